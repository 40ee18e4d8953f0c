#include "player/PreparedPicture.h"

#include <algorithm>
#include <cstdint>

#include "codecs/JpegPicture.h"
#include "codecs/Picture.h"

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
    if (prepared.Visible.IsEmpty()) return prepared;
    if (jpeg) {
        jpeg->ScaleToCover(rect.Width(), rect.Height());
        jpeg->DecodeNow();
    }
    const core::Rect& visible = prepared.Visible;
    prepared.Pixels =
        raster::Bitmap(visible.Width(), visible.Height(), raster::PixelFormat::Bits32);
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

}  // namespace player
