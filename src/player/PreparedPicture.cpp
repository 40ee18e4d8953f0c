/*
 * Lays a picture out for a show target and draws only the part inside the show area into a 32-bit
 * bitmap, then composes that bitmap over a background to make the whole show area's look.
 * PreparePicture sizes the layout from the picture's full size, clips it to the area, and decodes
 * a JPEG only at the scale the placed size needs. GIFs are drawn twice to recover transparency.
 * ComposeShowLook copies the background, fills the clipped shadow, then copies the picture rows or
 * only their opaque pixels.
 */
#include "player/PreparedPicture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "codecs/JpegPicture.h"
#include "codecs/Picture.h"
#include "player/PictureLayout.h"

namespace player {
namespace {

// Drawn on black and on white: the pixels that differ are transparent.
void DrawWithOpacity(codecs::Picture& picture, raster::Bitmap& pixels, const core::Rect& placed) {
    const int w = pixels.Width();
    const int h = pixels.Height();
    pixels.Fill(0x000000);
    picture.Draw(pixels, placed);
    raster::Bitmap onWhite(w, h, raster::PixelFormat::Bits32);
    onWhite.Fill(0xFFFFFF);
    picture.Draw(onWhite, placed);
    // A pixel that matches on black and on white keeps its colour with opacity 255; one that
    // differs becomes 0, so fully transparent.
    for (int y = 0; y < h; ++y) {
        auto* black = reinterpret_cast<uint32_t*>(pixels.Scanline(y));
        const auto* white = reinterpret_cast<const uint32_t*>(onWhite.Scanline(y));
        for (int x = 0; x < w; ++x)
            black[x] = (black[x] & 0xFFFFFF) == (white[x] & 0xFFFFFF)
                           ? 0xFF000000u | (black[x] & 0xFFFFFF)
                           : 0u;
    }
}

}  // namespace

PreparedPicture PreparePicture(codecs::Picture& picture, const PictureTarget& target) {
    auto* jpeg = dynamic_cast<codecs::JpegPicture*>(&picture);
    // The layout needs the picture's own size, whatever scale JPEGs decode at by default.
    if (jpeg) jpeg->SetScale(codecs::JpegScale::Full);
    PreparedPicture prepared;
    prepared.Layout = LayOutPicture(picture.Width(), picture.Height(), target.ScreenWidth,
                                    target.ScreenHeight, target.Percent);
    const core::Rect& rect = prepared.Layout.Picture;
    prepared.Visible = rect.Intersected({0, 0, target.AreaWidth, target.AreaHeight});
    // Nothing lands in the area, so Pixels stays empty and ComposeShowLook returns the background
    // and shadow only.
    if (prepared.Visible.IsEmpty()) return prepared;
    if (jpeg) {
        jpeg->ScaleToCover(rect.Width(), rect.Height());
        jpeg->DecodeNow();
    }
    const core::Rect& visible = prepared.Visible;
    prepared.Pixels =
        raster::Bitmap(visible.Width(), visible.Height(), raster::PixelFormat::Bits32);
    // Places the picture relative to the visible part's corner: a rect at Left -100 clipped to
    // Visible.Left 0 is drawn starting 100 pixels left of the bitmap.
    const core::Rect placed = core::Rect::FromSize(rect.Left - visible.Left, rect.Top - visible.Top,
                                                   rect.Width(), rect.Height());
    if (picture.Kind() == codecs::PictureKind::Gif) {
        DrawWithOpacity(picture, prepared.Pixels, placed);
        prepared.Transparent = true;
    } else {
        picture.Draw(prepared.Pixels, placed);
    }
    return prepared;
}

raster::Bitmap ComposeShowLook(const ShowBackground& background, const PreparedPicture& picture) {
    raster::Bitmap look = background.Look;
    const core::Rect area{0, 0, look.Width(), look.Height()};
    if (background.Shadow) {
        const core::Rect shadow = picture.Layout.Shadow.Intersected(area);
        // The shadow is clipped to the area first, so the scanline writes stay inside the look.
        for (int y = shadow.Top; y < shadow.Bottom; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(look.Scanline(y)) + shadow.Left, shadow.Width(),
                        uint32_t(kShadowColour));
    }
    const core::Rect visible = picture.Visible.Intersected(area);
    if (visible.IsEmpty() || picture.Pixels.Empty()) return look;
    // The background may be smaller than Visible, so the copy starts this far into the picture's
    // own pixels.
    const int dx = visible.Left - picture.Visible.Left;
    const int dy = visible.Top - picture.Visible.Top;
    for (int y = visible.Top; y < visible.Bottom; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(look.Scanline(y)) + visible.Left;
        const auto* in =
            reinterpret_cast<const uint32_t*>(picture.Pixels.Scanline(y - visible.Top + dy)) + dx;
        if (!picture.Transparent) {
            std::memcpy(out, in, size_t(visible.Width()) * sizeof(uint32_t));
            continue;
        }
        // Only opaque pixels are copied, with the opacity byte cleared so every look pixel's
        // fourth byte stays 0.
        for (int x = 0; x < visible.Width(); ++x)
            if (in[x] >> 24) out[x] = in[x] & 0xFFFFFFu;
    }
    return look;
}

}  // namespace player
