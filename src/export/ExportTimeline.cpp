/*
 * Plans the video by running the player's ShowSequence once with looping off. For each step it
 * draws an effect as the player does and appends a step of transition frames followed by still
 * frames. Each step begins where the one before it ends.
 */
#include "export/ExportTimeline.h"

#include <algorithm>

#include "core/Rounding.h"
#include "player/EffectChoice.h"
#include "player/ShowSequence.h"

namespace video {

int64_t FramesForMs(double milliseconds, int fps) {
    // Rounds halves to even: 50 ms at 30 fps is 1.5 frames and gives 2, and 5000 ms at 30 fps
    // gives 150.
    return core::RoundHalfEven(milliseconds * fps / 1000.0);
}

Timeline PlanTimeline(const core::StringList& pictures, const std::vector<int>& readable,
                      const settings::ShowSettings& settings, const core::StringList& effectSet,
                      const EffectDuration& duration, int fps, int manualSeconds,
                      core::Random& choice) {
    Timeline timeline;
    timeline.Fps = fps;
    const std::optional<int> advanceMs =
        player::AdvanceIntervalMs(settings.Slot(settings::kAdvanceSlot));
    // Without an advance interval ("Manual"), the still time is manualSeconds; 5 s at 30 fps is
    // 150 frames.
    const int64_t still = FramesForMs(advanceMs ? double(*advanceMs) : manualSeconds * 1000.0, fps);

    // One pass through the player's own stepping: the loop slot is what a video cannot do.
    core::StringList list;
    for (int index : readable) list.push_back(pictures.at(size_t(index)));
    settings::ShowSettings once = settings;
    once.SetSlot(settings::kLoopSlot, std::string(settings::kNo));
    player::ShowSequence sequence;
    sequence.Start(list, once);
    sequence.Activate();
    int64_t at = 0;
    for (;;) {
        // The effect is drawn before the close check on every pass, including the pass that
        // closes. This keeps the random draws in step with the player's.
        const std::optional<int> chosen = player::ChooseEffect(effectSet, choice);
        const player::ShowSequence::Step step = sequence.NextStep();
        if (step.Close) break;
        sequence.PictureShown();
        TimelineStep entry;
        entry.Picture = readable.at(size_t(step.Index));
        entry.Caption = player::CaptionText(entry.Picture, pictures.at(size_t(entry.Picture)));
        entry.Start = at;
        // An effect is used only when effects are on and duration answers a value. Otherwise
        // Effect stays -1 and TransitionFrames stays 0, which gives a cut.
        std::optional<int> ms = chosen && settings.EffectsOn() ? duration(*chosen) : std::nullopt;
        if (ms) {
            entry.Effect = *chosen;
            entry.TransitionFrames =
                std::max<int64_t>(1, FramesForMs(*ms > 0 ? *ms : kUntimedEffectMs, fps));
        }
        entry.StillFrames = still;
        at = entry.End();
        timeline.Steps.push_back(std::move(entry));
    }
    // TotalFrames is the sum of every step's transition and still frames.
    timeline.TotalFrames = at;
    return timeline;
}

}  // namespace video
