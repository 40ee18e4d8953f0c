// pictavo-show: plays the show packed onto the end of its own file, as an application or,
// with "/s", as a screen saver.
#include <QApplication>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Memory.h"
#include "pack/PackedShow.h"
#include "pack/ShowPlayerMode.h"
#include "pack/TemporaryFolder.h"
#include "platform/Dialogs.h"
#include "player/qt/PlayerWindow.h"
#include "showplayer/DisplaySize.h"
#include "showplayer/EarlyPicture.h"
#include "showplayer/PackedShowInput.h"
#include "showplayer/QuitOnSignals.h"
#include "showplayer/ScreenSaverInput.h"
#include "transitions/qt/DisplayProbe.h"

namespace {

int Fail(platform::Dialogs& dialogs, const std::string& message) {
    std::fprintf(stderr, "pictavo-show: %s\n", message.c_str());
    dialogs.Inform(nullptr, QString::fromStdString(message));
    return 1;
}

// Starts decoding the first picture before the program has even connected to the display,
// which takes a good part of its start. Without a caption bar the show area is the whole
// primary screen, whose size the X server gives; the player checks it and prepares the
// picture itself if it was wrong.
void StartFirstPicture(const pack::PackedShow& show,
                       std::optional<showplayer::EarlyPicture>& early) {
    const project::ShowParts& parts = show.Parts();
    if (show.PictureCount() == 0 || parts.Slots[settings::kCaptionSlot] != settings::kNo) return;
    const std::optional<showplayer::DisplaySize> screen = showplayer::DisplaySizeBeforeToolkit();
    if (!screen) return;
    const player::PictureTarget target{
        screen->Width, screen->Height, screen->Width, screen->Height,
        player::PictureSizePercent(parts.Slots[settings::kSizeSlot])};
    early.emplace([&show](size_t index) { return show.DecodePicture(index); }, 0, target);
}

}  // namespace

int main(int argc, char* argv[]) {
    const pack::ShowPlayerMode mode =
        pack::ParseShowPlayerMode(std::vector<std::string>(argv + 1, argv + argc));
    // A preview draws into a host's window, which this platform does not have.
    if (mode == pack::ShowPlayerMode::Preview) return 0;

    core::KeepLargeAllocations();
    const bool plays = mode != pack::ShowPlayerMode::Configure;
    // The show is read before the display is connected, so its first picture decodes
    // meanwhile; a damaged file is reported once there is a window system to report in.
    std::optional<pack::PackedShow> show;
    std::optional<showplayer::EarlyPicture> early;
    std::string damaged;
    if (plays) {
        try {
            show = pack::PackedShow::Open("/proc/self/exe");
            StartFirstPicture(*show, early);
        } catch (const core::Error& e) {
            damaged = e.what();
        }
    }

    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication application(argc, argv);
    transitions::ProbeDisplayPixelFormat();
    QApplication::setApplicationName("pictavo-show");
    platform::QtDialogs dialogs;

    if (!plays) {
        dialogs.Inform(nullptr, "This screen saver has no options.");
        return 0;
    }
    if (!damaged.empty()) return Fail(dialogs, damaged);

    std::optional<pack::TemporaryFolder> musicFolder;
    player::ShowInput input;
    try {
        musicFolder.emplace();
        input = showplayer::MakeShowInput(*show, *musicFolder);
    } catch (const core::Error& e) {
        return Fail(dialogs, e.what());
    }
    if (early)
        input.TakeEarly = [&early](size_t index, const player::PictureTarget& target) {
            return early->Take(index, target);
        };

    player::PlayerWindow player(dialogs);
    // Stopped from outside, the show still closes the normal way and cleans up.
    showplayer::QuitOnSignals quitOnSignals([&player] { player.reject(); });
    std::optional<showplayer::ScreenSaverInput> screenSaver;
    if (mode == pack::ShowPlayerMode::ScreenSaver) {
        // A screen saver runs until the user comes back.
        input.Settings.SetSlot(settings::kLoopSlot, std::string(settings::kLoop));
        screenSaver.emplace([&player] { player.reject(); });
        application.installEventFilter(&*screenSaver);
    }
    player.StartShow(input);
    if (screenSaver) application.removeEventFilter(&*screenSaver);
    return 0;
}
