#pragma once

#include <functional>
#include <string>

#include "codecs/Picture.h"
#include "raster/Bitmap.h"
#include "settings/ShowSettings.h"

namespace video {

// Writes the caption's text centred into the bar (already filled and bevelled). Text needs a
// font engine, which lives above this layer; without a painter the bar shows no text.
using CaptionPainter =
    std::function<void(raster::Bitmap& bar, const std::string& text, raster::Rgb ink)>;

// Composes what the player's window shows, at a frame size instead of the screen's: the show
// area (background, shadow, picture) and, below it, the caption bar. Const after set-up, so
// the next picture can be composed on another thread while this one is on screen.
class FrameComposer {
public:
    // Sets up the background as a show start does. A background picture that cannot be read
    // throws core::Error; the caller decides whether to go on without it.
    FrameComposer(const settings::ShowSettings& settings, int width, int height,
                  CaptionPainter painter = {});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int AreaHeight() const { return m_areaHeight; }
    bool CaptionOn() const { return m_captionOn; }
    raster::Rgb AreaColour() const { return m_areaColour; }

    // The show area with only its background: what the first picture arrives over.
    const raster::Bitmap& EmptyArea() const { return m_emptyArea; }
    // The show area with the picture sized and centred as the player does, and its shadow.
    // A JPEG is decoded at the smallest scale that still covers its place on screen.
    raster::Bitmap ComposeArea(codecs::Picture& picture) const;
    // The caption bar with `text`; empty when the caption is off.
    raster::Bitmap CaptionBar(const std::string& text) const;
    // The whole frame: `area` (any format) above `bar`.
    void Assemble(const raster::Bitmap& area, const raster::Bitmap& bar,
                  raster::Bitmap& frame) const;

private:
    int m_width;
    int m_height;
    int m_areaHeight;
    bool m_captionOn = false;
    bool m_shadowOn = false;
    std::optional<int> m_sizePercent;
    raster::Rgb m_areaColour = 0;
    raster::Rgb m_barColour = 0xF0F0F0;
    raster::Bitmap m_emptyArea;
    CaptionPainter m_painter;
};

}  // namespace video
