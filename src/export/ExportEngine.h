#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/StringList.h"
#include "export/ExportTimeline.h"
#include "export/FrameComposer.h"
#include "raster/Bitmap.h"
#include "settings/ShowSettings.h"

namespace video {

enum class Quality { Draft, Normal, High };

struct ExportOptions {
    int Width = 1920;
    int Height = 1080;
    int Fps = 30;
    int ManualSeconds = kDefaultManualSeconds;
    // Fixes every random draw of the export; without one the clock picks a seed.
    std::optional<uint32_t> Seed;
    video::Quality Quality = video::Quality::Normal;
};

// The show as the editor or a project file holds it.
struct ShowToExport {
    settings::ShowSettings Settings;
    core::StringList Pictures;
    core::StringList EffectSet;
    core::StringList Music;
};

// The user (or a dying pipeline) stopped the export.
class ExportCancelled : public core::Error {
public:
    ExportCancelled() : core::Error("The export was cancelled.") {}
};

// How an export reports while it runs. Every member is optional.
struct ExportObserver {
    std::function<void(const std::string& warning)> Warning;
    // After each frame sent: frames done and the video's total.
    std::function<void(int64_t done, int64_t total)> Progress;
    // Polled once per frame; set it from any thread to stop at the next frame.
    const std::atomic<bool>* Cancel = nullptr;

    void Warn(const std::string& text) const {
        if (Warning) Warning(text);
    }
};

// Receives the frames in order, each exactly once per frame of video.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // `frame` is a 32-bit top-down bitmap of the export's size. `repeat` says it is the very
    // frame sent just before, unchanged (a still picture): a sink can re-send what it made of
    // it instead of converting it again.
    virtual void Frame(const raster::Bitmap& frame, bool repeat) = 0;
};

// Where the time spent goes, in seconds of wall time.
struct RenderTimes {
    double Decoding = 0;   // reading and composing pictures (partly on a helper thread)
    double Rendering = 0;  // running the effects and assembling frames
    double Sending = 0;    // inside the sink (encoding, when it encodes inline)
};

// The plan of an export: the pictures that can be read, the timeline they make, and the
// seed of every random draw, chosen once so the effects drawn and their runs agree.
struct ExportPlan {
    video::Timeline Timeline;
    int Skipped = 0;
    uint32_t Seed = 0;
};

// Reads every picture's header (a picture that cannot be read is skipped with one warning)
// and lays out the timeline. Throws core::Error when no picture is left, ExportCancelled
// when the observer's flag is set.
ExportPlan PlanExport(const ShowToExport& show, const ExportOptions& options,
                      const ExportObserver& observer);

// Renders the planned video frame by frame into `sink`: the player's look at each frame's
// moment, effects driven by a clock that stands at each frame's time. Throws ExportCancelled
// when the observer's flag is set.
RenderTimes RenderShow(const ShowToExport& show, const ExportOptions& options,
                       const ExportPlan& plan, FrameSink& sink, const ExportObserver& observer,
                       CaptionPainter painter = {});

}  // namespace video
