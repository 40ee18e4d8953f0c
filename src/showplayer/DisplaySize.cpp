#include "showplayer/DisplaySize.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <string_view>

namespace showplayer {
namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool Is(const char* name, std::string_view value) {
    const char* set = std::getenv(name);
    return set && value == set;
}

// Whether the toolkit will draw through X: chosen outright, or left to its default, which
// prefers Wayland in a Wayland session.
bool ToolkitUsesX() {
    if (Set("QT_QPA_PLATFORM")) return Is("QT_QPA_PLATFORM", "xcb");
    return Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Is("XDG_SESSION_TYPE", "wayland");
}

// The toolkit's primary screen: the only monitor, or the one marked primary.
std::optional<DisplaySize> PrimaryMonitor(Display* display) {
    int events = 0;
    int errors = 0;
    if (!XRRQueryExtension(display, &events, &errors)) {
        const int screen = DefaultScreen(display);
        return DisplaySize{DisplayWidth(display, screen), DisplayHeight(display, screen)};
    }
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    std::optional<DisplaySize> size;
    for (int i = 0; i < count; ++i)
        if (count == 1 || monitors[i].primary)
            size = DisplaySize{monitors[i].width, monitors[i].height};
    if (monitors) XRRFreeMonitors(monitors);
    return size;
}

}  // namespace

std::optional<DisplaySize> DisplaySizeBeforeToolkit() {
    if (!ToolkitUsesX()) return std::nullopt;
    // A scaled screen's device size is rounded from its logical size by the toolkit, which
    // need not give back the X size exactly.
    for (const char* scale : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
        if (Set(scale) && !Is(scale, "1")) return std::nullopt;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    std::optional<DisplaySize> size = PrimaryMonitor(display);
    XCloseDisplay(display);
    if (size && (size->Width <= 0 || size->Height <= 0)) return std::nullopt;
    return size;
}

}  // namespace showplayer
