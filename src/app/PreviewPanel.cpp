/*
 * Shows a decoded picture in a child image widget that the panel sizes and places within itself.
 * Pictures are decoded by DecodeForPreview, which may reduce large JPEG pictures. A failure goes
 * to the error reporter, or to a message box when there is none. Only a successful ShowPicture
 * refits, and a resize refits only while a picture is shown.
 */
#include "app/PreviewPanel.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <exception>
#include <memory>

#include "app/PictureImage.h"
#include "app/PreviewFit.h"
#include "codecs/JpegPicture.h"
#include "codecs/Picture.h"

namespace app {

namespace {

// A JPEG picture wider or taller than this many pixels is decoded at a quarter scale for the
// preview.
constexpr int kLargeJpegSide = 1000;

// Decodes the picture into a 32-bit QImage, reducing JPEG pictures over 1000 pixels on a
// side to a quarter. Throws core::Error (and FileError) as the codecs do.
QImage DecodeForPreview(const QString& path, bool reduceLargeJpeg) {
    std::unique_ptr<codecs::Picture> picture = codecs::LoadPicture(path.toStdString());
    // Only a JPEG picture gets its scale set and is decoded here; other kinds go to ImageOfPicture
    // as loaded.
    if (picture->Kind() == codecs::PictureKind::Jpeg) {
        auto& jpeg = static_cast<codecs::JpegPicture&>(*picture);
        if (reduceLargeJpeg && (jpeg.Width() > kLargeJpegSide || jpeg.Height() > kLargeJpegSide))
            jpeg.SetScale(codecs::JpegScale::Quarter);
        jpeg.DecodeNow();
    }
    return ImageOfPicture(*picture);
}

}  // namespace

PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent) {
    setObjectName("PreviewImage");
    // Without a picture nothing is painted, so Qt must not assume the widget covers its whole
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PreviewImage::SetPicture(QImage picture) {
    m_picture = std::move(picture);
    update();
}

void PreviewImage::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is stretched over the whole widget, so the geometry set by Fit decides its
    // proportions.
    painter.drawImage(rect(), m_picture);
}

PreviewPanel::PreviewPanel(QWidget* parent, ErrorReporter reportError)
    : QWidget(parent), m_reportError(std::move(reportError)) {
    setObjectName("PreviewPanel");
    setMinimumSize(20, 20);
    m_image = new PreviewImage(this);
    // The image starts 5 pixels in and empty, until the first Fit.
    m_image->setGeometry(5, 5, 0, 0);
}

void PreviewPanel::ShowPicture(const QString& path) {
    if (Load(path, Reduce::LargeJpeg)) Fit();
}

void PreviewPanel::LoadPictureUnfitted(const QString& path) {
    // Decodes at full size and leaves the geometry as it is; the caller fits it if needed.
    Load(path, Reduce::Never);
}

void PreviewPanel::Clear() {
    m_image->SetPicture(QImage());
}

bool PreviewPanel::Load(const QString& path, Reduce reduce) {
    QString message;
    try {
        m_image->SetPicture(DecodeForPreview(path, reduce == Reduce::LargeJpeg));
        return true;
    } catch (const std::exception& error) {
        // "JPEG error #53" alone does not say which file of the folder is at fault.
        message = QString::fromStdString(error.what());
        const QString name = QFileInfo(path).fileName();
        // E.g. "bad.jpg: JPEG error #53". The name is added only when the message does not already
        // contain it.
        if (!message.contains(name)) message = name + QStringLiteral(": ") + message;
    }
    if (m_reportError)
        m_reportError(message);
    else
        QMessageBox::critical(window(), QString(), message);
    return false;
}

void PreviewPanel::Fit() {
    const QSize picture = PictureSize();
    const core::Rect bounds = FitPreview(picture.width(), picture.height(), width(), height());
    m_image->setGeometry(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

void PreviewPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_image->HasPicture()) Fit();
}

}  // namespace app
