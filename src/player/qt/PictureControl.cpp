/*
 * Shows one prepared picture as a child widget sized to the picture's logical bounds. Show keeps
 * the prepared pixels, wraps them in a QImage at the screen's ratio and moves the widget, and
 * paintEvent draws that image at an offset. A left release inside the widget calls OnClick.
 */
#include "player/qt/PictureControl.h"

#include <QMouseEvent>
#include <QPainter>

#include "transitions/qt/CanvasImage.h"
#include "transitions/qt/DevicePixels.h"

namespace player {

PictureControl::PictureControl(QWidget* parent) : QWidget(parent) {
    // Mouse movement shows the cursor again over the picture.
    setMouseTracking(true);
}

PictureControl::~PictureControl() = default;

void PictureControl::Show(PreparedPicture picture) {
    const qreal ratio = devicePixelRatioF();
    m_placed = picture.Layout.Picture;
    m_pixels = std::move(picture.Pixels);
    m_frame = QImage();
    if (!m_pixels.Empty()) {
        // The transparent branch wraps m_pixels' memory without copying, which is why m_pixels is
        // kept as a member.
        m_frame = picture.Transparent
                      ? QImage(m_pixels.Bits(), m_pixels.Width(), m_pixels.Height(),
                               qsizetype(m_pixels.Stride()), QImage::Format_ARGB32_Premultiplied)
                      : transitions::CanvasImage(m_pixels);
        m_frame.setDevicePixelRatio(ratio);
    }
    // The control covers its device pixels; on a fractional ratio the picture may start
    // inside the control's first logical pixel.
    const QRect bounds = transitions::LogicalRect(m_placed, ratio);
    // The offset from the bounds' whole logical pixels: at ratio 1.5, Visible.Left 301 is 200.67
    // logical, so with bounds starting at 200 the frame begins 0.67 in.
    m_frameOrigin = QPointF(picture.Visible.Left / ratio - bounds.left(),
                            picture.Visible.Top / ratio - bounds.top());
    setGeometry(bounds);
    update();
}

void PictureControl::Clear() {
    m_placed = {};
    m_pixels = raster::Bitmap();
    m_frame = QImage();
    update();
}

void PictureControl::paintEvent(QPaintEvent*) {
    if (m_frame.isNull()) return;
    QPainter painter(this);
    painter.drawImage(m_frameOrigin, m_frame);
}

void PictureControl::mouseMoveEvent(QMouseEvent*) {
    setCursor(Qt::ArrowCursor);
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the control, so a press dragged off the picture does not step.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick();
}

}  // namespace player
