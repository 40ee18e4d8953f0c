#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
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
    // The whole show area once this picture is shown, composed ahead on the background of
    // generation LookGeneration, so the step need not paint it; empty without one.
    raster::Bitmap Look;
    uint64_t LookGeneration = 0;
};

// The show area without a picture or shadow, for composing a step's look ahead of it.
struct ShowBackground {
    uint64_t Generation = 0;
    raster::Bitmap Look;  // 32 bits, the show area's size in device pixels
    bool Shadow = false;  // the show draws the picture's shadow
};

// Hands the background the show has now from the window's thread to the worker that
// prepares pictures.
class BackgroundShare {
public:
    void Set(std::shared_ptr<const ShowBackground> background) {
        std::lock_guard lock(m_mutex);
        m_current = std::move(background);
    }
    std::shared_ptr<const ShowBackground> Get() const {
        std::lock_guard lock(m_mutex);
        return m_current;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const ShowBackground> m_current;
};

// Lays `picture` out for `target` and draws it at that size. A JPEG decodes at the
// smallest of its reduced scales that still covers the placed size, upright as its
// orientation tag says. Transparent GIF pixels come out transparent. Throws core::Error
// for damaged data. Safe on any thread for a picture no other thread uses.
PreparedPicture PreparePicture(codecs::Picture& picture, const PictureTarget& target);

// The show area's look with `picture` shown on `background`: the shadow (when the show has
// one), then the picture's pixels over it, transparent ones leaving what is beneath. This is
// what the player's widgets paint at one device pixel per logical pixel; the fourth byte of
// every pixel is 0.
raster::Bitmap ComposeShowLook(const ShowBackground& background, const PreparedPicture& picture);

}  // namespace player
