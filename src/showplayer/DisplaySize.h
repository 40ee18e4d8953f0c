#pragma once

#include <optional>

namespace showplayer {

// The size of the primary monitor of the X display, asked of the X server directly, before
// the program's toolkit has connected to it (loading the toolkit's display plug-in is a good
// part of the program's start). Nothing when the toolkit will not use X (a Wayland session,
// another platform chosen), when the screen is scaled, or when there are several monitors
// and none is primary. Only a guess, for work the player checks against the real size.
struct DisplaySize {
    int Width = 0;
    int Height = 0;
};
std::optional<DisplaySize> DisplaySizeBeforeToolkit();

}  // namespace showplayer
