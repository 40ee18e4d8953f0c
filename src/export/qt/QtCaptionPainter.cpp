/*
 * Builds the caption painter as a closure that wraps the bar's own pixels in a QImage without
 * copying, so the text drawn by QPainter lands directly in the bar.
 */
#include "export/qt/QtCaptionPainter.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace video {

CaptionPainter QtCaptionPainter() {
    return [](raster::Bitmap& bar, const std::string& text, raster::Rgb ink) {
        // Other pixel formats are left unpainted, because only the 32-bit rows match the QImage
        // format used below.
        if (bar.Format() != raster::PixelFormat::Bits32) return;
        // The bitmap's B, G, R, x rows are exactly what QImage calls RGB32.
        QImage image(bar.Bits(), bar.Width(), bar.Height(), qsizetype(bar.Stride()),
                     QImage::Format_RGB32);
        // Declared after the image, so the painter is destroyed first and finishes drawing while
        // the borrowed pixels are still wrapped.
        QPainter painter(&image);
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(16);
        painter.setFont(font);
        painter.setPen(
            QColor(int(raster::RedOf(ink)), int(raster::GreenOf(ink)), int(raster::BlueOf(ink))));
        painter.drawText(QRect(0, 0, bar.Width(), bar.Height()), Qt::AlignCenter,
                         QString::fromStdString(text));
    };
}

}  // namespace video
