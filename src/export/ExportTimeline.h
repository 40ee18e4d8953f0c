#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/StringList.h"
#include "settings/ShowSettings.h"

namespace video {

// Effects without a duration of their own (alpha blend draws its steps as fast as it can)
// are spread over this much video.
constexpr int kUntimedEffectMs = 1000;
// A "Manual" show has no advance seconds; the export stands each picture this long.
constexpr int kDefaultManualSeconds = 5;

// Whole frames for a span of milliseconds, halves to even.
int64_t FramesForMs(double milliseconds, int fps);

// One picture of the video: its transition from the look before it, then its still time.
struct TimelineStep {
    int Picture = 0;      // index in the show's picture list
    int Effect = -1;      // index in the effect list; -1 cuts without animation
    std::string Caption;  // "3. beach.jpg"
    int64_t Start = 0;    // first frame of the transition
    int64_t TransitionFrames = 0;
    int64_t StillFrames = 0;

    int64_t StillStart() const { return Start + TransitionFrames; }
    int64_t End() const { return StillStart() + StillFrames; }
};

struct Timeline {
    int Fps = 30;
    std::vector<TimelineStep> Steps;
    int64_t TotalFrames = 0;

    double Seconds() const { return double(TotalFrames) / Fps; }
};

// What the plan needs to know of an effect: the milliseconds one run lasts, or nothing when
// the effect is not available (the picture then cuts in).
using EffectDuration = std::function<std::optional<int>(int effect)>;

// Lays out one pass of the show, loop slot or not: each readable picture (`readable` holds
// their indexes in list order) arrives through an effect drawn from the effect set as the
// player draws it, and stands still for the advance seconds once its transition is over
// ("Manual" uses `manualSeconds`). "No effect" still draws, then cuts. The video ends when
// the last picture's still time ends.
Timeline PlanTimeline(const core::StringList& pictures, const std::vector<int>& readable,
                      const settings::ShowSettings& settings, const core::StringList& effectSet,
                      const EffectDuration& duration, int fps, int manualSeconds,
                      core::Random& choice);

}  // namespace video
