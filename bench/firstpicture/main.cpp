// Starts a command and measures, from outside every program, how long it takes until a photo
// is on screen: the centre of the X screen turns from anything flat (a black screen, a
// window, a background) into the fine noise of the benchmark's photos. Prints milliseconds.
// Usage: pictavo-firstpicture TIMEOUT-SECONDS COMMAND [ARGUMENTS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace {

constexpr int kPatch = 32;

// The standard deviation of the grey levels in a patch at the screen's centre: near zero on
// flat colour and on widgets' faces, tens of levels on a noise photo at any scale.
double CentreSpread(Display* display, Window root, int width, int height) {
    XImage* image = XGetImage(display, root, (width - kPatch) / 2, (height - kPatch) / 2, kPatch,
                              kPatch, AllPlanes, ZPixmap);
    if (!image) return 0;
    double sum = 0, squares = 0;
    for (int y = 0; y < kPatch; ++y) {
        for (int x = 0; x < kPatch; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const double grey = ((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff)) / 3.0;
            sum += grey;
            squares += grey * grey;
        }
    }
    XDestroyImage(image);
    const double n = kPatch * kPatch;
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pictavo-firstpicture TIMEOUT-SECONDS COMMAND [ARGS...]\n");
        return 2;
    }
    const double timeout = std::atof(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "pictavo-firstpicture: no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::fprintf(stderr, "pictavo-firstpicture: cannot start %s\n", argv[2]);
        return 2;
    }
    for (;;) {
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (CentreSpread(display, root, width, height) > 12) {
            std::printf("%.0f\n", elapsed);
            break;
        }
        if (elapsed > timeout * 1000) {
            std::fprintf(stderr, "pictavo-firstpicture: no photo after %.0f s\n", timeout);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The command was a key press or a program the caller ends; reap it if it is done.
    waitpid(child, nullptr, WNOHANG);
    XCloseDisplay(display);
    return 0;
}
