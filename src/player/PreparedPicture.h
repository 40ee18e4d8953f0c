#pragma once

#include <optional>

#include "core/Geometry.h"
#include "player/PictureLayout.h"
#include "raster/Bitmap.h"

namespace codecs {
class Picture;
}

namespace player {

// Where the show puts its pictures, in the screen's device pixels: the screen sizes them,
// the show area clips them.
struct PictureTarget {
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int AreaWidth = 0;
    int AreaHeight = 0;
    std::optional<int> Percent;  // the size slot; nothing keeps the picture's own size

    bool operator==(const PictureTarget&) const = default;
};

// A picture decoded, sized and drawn for its place in the show area, so showing it only
// copies pixels. Only the part inside the area is kept: a picture larger than the screen
// costs no more memory than the screen.
struct PreparedPicture {
    PictureLayout Layout;      // the picture and its shadow, show-area device pixels
    core::Rect Visible;        // the part of Layout.Picture inside the area; Pixels covers it
    raster::Bitmap Pixels;     // 32 bits, the size of Visible
    bool Transparent = false;  // Pixels' fourth byte is opacity, 0 or 255 (premultiplied)
};

// Lays `picture` out for `target` and draws it at that size. A JPEG decodes at the
// smallest of its reduced scales that still covers the placed size, upright as its
// orientation tag says. Transparent GIF pixels come out transparent. Throws core::Error
// for damaged data. Safe on any thread for a picture no other thread uses.
PreparedPicture PreparePicture(codecs::Picture& picture, const PictureTarget& target);

}  // namespace player
