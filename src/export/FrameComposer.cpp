/*
 * Builds frames shaped like the player's window at a chosen size. The constructor reads the
 * settings once and prepares a show area holding only the background. ComposeArea copies that area
 * and draws the shadow and the picture onto the copy. CaptionBar paints a bevelled bar. Assemble
 * copies the area and the bar into one 32-bit frame. No member changes after construction, so
 * calls from several threads do not change one another's results.
 */
#include "export/FrameComposer.h"

#include <cstring>

#include "codecs/JpegPicture.h"
#include "player/Background.h"
#include "player/CaptionColour.h"
#include "player/PictureLayout.h"
#include "raster/ColorValue.h"
#include "raster/Shapes.h"
#include "settings/ColorText.h"

namespace video {

namespace {

// The lowered bevel of the caption bar: shadow above and left, highlight below and right.
constexpr raster::Rgb kBevelShadow = 0xA0A0A0;
constexpr raster::Rgb kBevelLight = 0xFFFFFF;

}  // namespace

FrameComposer::FrameComposer(const settings::ShowSettings& settings, int width, int height,
                             CaptionPainter painter)
    : m_width(width), m_height(height), m_painter(std::move(painter)) {
    // Caption, shadow, size and colours are read here once, so later calls never look at the
    // settings again.
    m_captionOn = settings.CaptionOn();
    m_shadowOn = settings.ShadowOn();
    m_sizePercent = player::PictureSizePercent(settings.Slot(settings::kSizeSlot));
    if (m_captionOn) {
        // A caption colour that does not parse leaves the default bar colour 0xF0F0F0.
        if (auto colour = settings::StringToColor(settings.Slot(settings::kCaptionSlot)))
            m_barColour = raster::ColorToRgb(*colour);
    }
    // The area is the frame minus the bar when the caption is on, and never less than one row
    // tall.
    m_areaHeight = std::max(1, m_height - (m_captionOn ? player::kCaptionBarHeight : 0));
    m_emptyArea = raster::Bitmap(m_width, m_areaHeight, raster::PixelFormat::Bits32);

    player::BackgroundPlacement placement;
    placement.Apply(settings.Slot(settings::kPlacementSlot));
    raster::Bitmap backPicture;
    const std::string& data = settings.Slot(settings::kBackDataSlot);
    // A plain colour only sets the fill. A gradient is painted on a bitmap of the full frame size
    // and placed later like a background picture.
    if (settings.Slot(settings::kBackKindSlot) == settings::kColor) {
        const player::BackgroundColours colours = player::ParseBackgroundColours(data);
        if (colours.Plain) {
            m_areaColour = colours.Top;
        } else {
            // The player paints the gradient at the screen's size: here the frame is the screen.
            backPicture = raster::Bitmap(m_width, m_height, raster::PixelFormat::Bits32);
            player::PaintGradient(backPicture, colours.Top, colours.Bottom);
        }
    }
    // The fill happens before any background picture is drawn over it. m_areaColour stays 0 unless
    // a plain colour was set.
    m_emptyArea.Fill(m_areaColour);
    if (settings.BackgroundFile()) {
        auto picture = codecs::LoadPicture(data);
        // The background file's picture is assigned into backPicture, taking the place of any
        // gradient bitmap.
        picture->AssignTo(backPicture);
    }
    // With neither a gradient nor a file, the area keeps only its fill.
    if (!backPicture.Empty()) player::DrawBackground(m_emptyArea, backPicture, placement);
}

raster::Bitmap FrameComposer::ComposeArea(codecs::Picture& picture) const {
    const player::PictureLayout layout =
        player::LayOutPicture(picture.Width(), picture.Height(), m_width, m_height, m_sizePercent);
    // Each call works on a copy of the prepared area, which leaves the composer unchanged.
    raster::Bitmap area = m_emptyArea;
    // The shadow is drawn first, so the picture covers any part they share.
    if (m_shadowOn) raster::FillRect(area, layout.Shadow, player::kShadowColour);
    // A JPEG is scaled to its on-screen size before it is drawn; other pictures are drawn as they
    // are.
    if (auto* jpeg = dynamic_cast<codecs::JpegPicture*>(&picture))
        jpeg->ScaleToCover(layout.Picture.Width(), layout.Picture.Height());
    picture.Draw(area, layout.Picture);
    return area;
}

raster::Bitmap FrameComposer::CaptionBar(const std::string& text) const {
    // The empty bitmap tells Assemble to skip the bar.
    if (!m_captionOn) return {};
    raster::Bitmap bar(m_width, player::kCaptionBarHeight, raster::PixelFormat::Bits32);
    bar.Fill(m_barColour);
    const int w = m_width, h = player::kCaptionBarHeight;
    // One-pixel edges are drawn in order: top, left, bottom, right. The later light edges
    // overwrite the shadow at the top-right and bottom-left corners.
    raster::FillRect(bar, {0, 0, w, 1}, kBevelShadow);
    raster::FillRect(bar, {0, 0, 1, h}, kBevelShadow);
    raster::FillRect(bar, {0, h - 1, w, h}, kBevelLight);
    raster::FillRect(bar, {w - 1, 0, w, h}, kBevelLight);
    // The ink colour is derived from the bar colour, so the text stays readable on it.
    if (m_painter) m_painter(bar, text, player::CaptionTextColour(m_barColour));
    return bar;
}

void FrameComposer::Assemble(const raster::Bitmap& area, const raster::Bitmap& bar,
                             raster::Bitmap& frame) const {
    // The frame is reallocated only when its size or format differs, so a frame passed in again is
    // reused as it is.
    if (frame.Width() != m_width || frame.Height() != m_height ||
        frame.Format() != raster::PixelFormat::Bits32)
        frame = raster::Bitmap(m_width, m_height, raster::PixelFormat::Bits32);
    auto copyRows = [&](const raster::Bitmap& from, int top) {
        const raster::Bitmap* source = &from;
        raster::Bitmap converted;
        // A source in another format is converted into a temporary that lives only for this copy.
        if (from.Format() != raster::PixelFormat::Bits32) {
            converted = from.ConvertTo(raster::PixelFormat::Bits32);
            source = &converted;
        }
        // Rows and width are clipped to the frame: a bar taller than the rows left below
        // m_areaHeight is cut off. Each row copies 4 bytes per pixel.
        const int rows = std::min(source->Height(), m_height - top);
        const size_t bytes = size_t(std::min(source->Width(), m_width)) * 4;
        for (int y = 0; y < rows; ++y)
            std::memcpy(frame.Scanline(top + y), source->Scanline(y), bytes);
    };
    copyRows(area, 0);
    // The bar starts at m_areaHeight, directly under the area.
    if (!bar.Empty()) copyRows(bar, m_areaHeight);
}

}  // namespace video
