#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "player/Background.h"
#include "raster/Bitmap.h"

namespace player {

// The show's background control: an optional picture tiled, centred or stretched over the
// control. Where it has no picture it paints its parent's colour.
// The placed picture is composed off screen once per change and copied in one operation.
// Placement is in the screen's device pixels: the picture's own pixels are the screen's.
class BackgroundImage final : public QWidget {
public:
    explicit BackgroundImage(QWidget* parent = nullptr);
    ~BackgroundImage() override;

    // The picture to place, in any format; an empty bitmap clears it.
    void SetPicture(const raster::Bitmap& picture);
    void ClearPicture() { SetPicture(raster::Bitmap()); }
    // Loads a BMP, JPEG or GIF file as the picture. Throws core::Error (the picture stays
    // as it was) when the file cannot be read.
    void LoadPicture(const std::string& path);
    bool HasPicture() const { return !m_picture.Empty(); }
    const raster::Bitmap& Picture() const { return m_picture; }

    void SetPlacement(const BackgroundPlacement& placement);
    const BackgroundPlacement& Placement() const { return m_placement; }

    // What the control paints over its whole width x height device pixels: the placed
    // picture on the show area's colour, 32 bits. Empty unless the control has that size at
    // one device pixel per logical pixel.
    raster::Bitmap Look(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Changed();
    void Compose();
    // The show area's own colour, which shows around a centred picture.
    QColor AreaColour() const;

    raster::Bitmap m_picture;  // 32 bits
    BackgroundPlacement m_placement;
    bool m_composed = false;
    raster::Bitmap m_image;  // what the control shows, at m_origin
    QPoint m_origin;         // device pixels
};

}  // namespace player
