#pragma once

#include "export/FrameComposer.h"

namespace video {

// Writes the caption as the player's bar shows it: "MS Sans Serif" (or what the system
// matches for it) at 16 pixels, centred. Needs a QGuiApplication.
CaptionPainter QtCaptionPainter();

}  // namespace video
