#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>

#include "player/PreparedPicture.h"
#include "raster/Bitmap.h"

namespace player {

// The player's picture control: shows one prepared picture, already drawn at the size it
// is shown, so painting and the transition's capture of the new look only copy pixels.
// Pictures are placed in the screen's device pixels, so on a high-density screen they are
// drawn one picture pixel to one screen pixel, not at the window's logical size and scaled
// up. Transparent GIF pixels show what lies beneath.
class PictureControl final : public QWidget {
public:
    explicit PictureControl(QWidget* parent = nullptr);
    ~PictureControl() override;

    // Puts the picture at its place (device pixels of the parent) and shows it.
    void Show(PreparedPicture picture);
    // Shows nothing.
    void Clear();
    // Where the picture is, in device pixels of the parent; empty when none is shown.
    const core::Rect& Placed() const { return m_placed; }
    // The pixels shown (a part of the picture when it reaches past the parent).
    const raster::Bitmap& Pixels() const { return m_pixels; }

    // A left click on the picture.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    core::Rect m_placed;
    raster::Bitmap m_pixels;
    QImage m_frame;         // m_pixels as Qt paints them
    QPointF m_frameOrigin;  // where m_frame starts in the control, logical pixels
};

}  // namespace player
