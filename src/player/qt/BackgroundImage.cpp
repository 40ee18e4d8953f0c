#include "player/qt/BackgroundImage.h"

#include <QPainter>

#include "codecs/Picture.h"
#include "raster/Blit.h"
#include "raster/StretchDraw.h"
#include "transitions/qt/CanvasImage.h"
#include "transitions/qt/DevicePixels.h"

namespace player {

// Without a background of its own, what the picture does not cover is the parent's colour.
BackgroundImage::BackgroundImage(QWidget* parent) : QWidget(parent) {
    // It paints every pixel itself, so Qt does not fill the show area beneath it first: a
    // capture of the show area then costs one full-screen copy less.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BackgroundImage::~BackgroundImage() = default;

void BackgroundImage::SetPicture(const raster::Bitmap& picture) {
    if (picture.Empty()) {
        m_picture = raster::Bitmap();
    } else if (picture.Format() == raster::PixelFormat::Bits32) {
        m_picture = picture;
    } else {
        m_picture = picture.ConvertTo(raster::PixelFormat::Bits32);
    }
    Changed();
}

void BackgroundImage::LoadPicture(const std::string& path) {
    std::unique_ptr<codecs::Picture> picture = codecs::LoadPicture(path);
    raster::Bitmap bitmap(picture->Width(), picture->Height(), raster::PixelFormat::Bits32);
    picture->Draw(bitmap, {0, 0, bitmap.Width(), bitmap.Height()});
    m_picture = std::move(bitmap);
    Changed();
}

void BackgroundImage::SetPlacement(const BackgroundPlacement& placement) {
    if (placement == m_placement) return;
    m_placement = placement;
    Changed();
}

void BackgroundImage::Changed() {
    m_composed = false;
    update();
}

void BackgroundImage::resizeEvent(QResizeEvent*) {
    Changed();
}

void BackgroundImage::Compose() {
    m_composed = true;
    m_image = raster::Bitmap();
    m_origin = {};
    // Composed in device pixels: a picture is placed at its own pixel size on the screen.
    const core::Rect area = transitions::DeviceRect(rect(), devicePixelRatioF());
    const int cw = area.Width();
    const int ch = area.Height();
    if (m_picture.Empty() || cw <= 0 || ch <= 0) return;
    if (m_placement.Tiled) {
        m_image = raster::Bitmap(cw, ch, raster::PixelFormat::Bits32);
        DrawBackground(m_image, m_picture, m_placement);
        return;
    }
    // Only the part of the placed picture inside the control is kept.
    const core::Rect rect =
        BackgroundRect(cw, ch, m_picture.Width(), m_picture.Height(), m_placement);
    const core::Rect visible = rect.Intersected({0, 0, cw, ch});
    if (visible.IsEmpty()) return;
    m_image = raster::Bitmap(visible.Width(), visible.Height(), raster::PixelFormat::Bits32);
    raster::StretchDraw(m_image,
                        core::Rect::FromSize(rect.Left - visible.Left, rect.Top - visible.Top,
                                             rect.Width(), rect.Height()),
                        m_picture);
    m_origin = QPoint(visible.Left, visible.Top);
}

raster::Bitmap BackgroundImage::Look(int width, int height) {
    if (devicePixelRatioF() != 1.0 || size() != QSize(width, height)) return {};
    if (!m_composed) Compose();
    raster::Bitmap look(width, height, raster::PixelFormat::Bits32);
    const QColor fill = AreaColour();
    look.Fill(raster::MakeRgb(uint8_t(fill.red()), uint8_t(fill.green()), uint8_t(fill.blue())));
    if (!m_image.Empty())
        raster::CopyBlock(look, m_origin.x(), m_origin.y(), m_image.Width(), m_image.Height(),
                          m_image, 0, 0);
    return look;
}

QColor BackgroundImage::AreaColour() const {
    const QWidget* area = parentWidget();
    return area ? area->palette().color(QPalette::Window) : QColor(Qt::black);
}

void BackgroundImage::paintEvent(QPaintEvent*) {
    if (!m_composed) Compose();
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    QImage image;
    QRectF placed;
    if (!m_image.Empty()) {
        image = transitions::CanvasImage(m_image);
        image.setDevicePixelRatio(ratio);
        placed = QRectF(QPointF(m_origin) / ratio, image.deviceIndependentSize());
    }
    // Around a centred picture the show area's own colour shows, as it would beneath. Only
    // pixels the picture covers whole are left out of the fill.
    QRegion uncovered(rect());
    if (!image.isNull()) uncovered -= placed.toAlignedRect().adjusted(1, 1, -1, -1);
    const QColor fill = AreaColour();
    for (const QRect& part : uncovered) painter.fillRect(part, fill);
    if (!image.isNull()) painter.drawImage(placed.topLeft(), image);
}

}  // namespace player
