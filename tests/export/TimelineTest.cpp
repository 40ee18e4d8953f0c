// The export's timeline: where each picture's transition and still time fall, in frames.
#include <gtest/gtest.h>

#include "export/ExportTimeline.h"
#include "export/MusicTrack.h"
#include "player/EffectChoice.h"

namespace {

using video::PlanTimeline;
using video::Timeline;

struct Expected {
    int64_t Start;
    int64_t Transition;
    int64_t Still;
};

struct Case {
    const char* Name;
    const char* Advance;
    const char* EffectMode;
    core::StringList EffectSet;
    std::vector<int> Readable;
    int ManualSeconds;
    std::vector<Expected> Steps;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.Name;
}

// Effect 0 is untimed, 1 lasts 1500 ms, 5 lasts 1700 ms, 21 is not available.
std::optional<int> Duration(int effect) {
    switch (effect) {
        case 0:
            return 0;
        case 1:
            return 1500;
        case 21:
            return std::nullopt;
        default:
            return 1700;
    }
}

class TimelineTable : public testing::TestWithParam<Case> {};

TEST_P(TimelineTable, PlacesEveryStep) {
    const Case& c = GetParam();
    const core::StringList pictures = {"/p/a.jpg", "/p/b.bmp", "/p/c.gif"};
    settings::ShowSettings settings;
    settings.WriteStartDefaults();
    settings.SetSlot(settings::kAdvanceSlot, c.Advance);
    settings.SetSlot(settings::kEffectModeSlot, c.EffectMode);
    settings.SetSlot(settings::kLoopSlot, "Loop");  // a video makes one pass all the same
    core::Random choice;
    const Timeline timeline = PlanTimeline(pictures, c.Readable, settings, c.EffectSet, Duration,
                                           10, c.ManualSeconds, choice);
    ASSERT_EQ(timeline.Steps.size(), c.Steps.size());
    int64_t end = 0;
    for (size_t i = 0; i < c.Steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(timeline.Steps[i].Picture, c.Readable[i]);
        EXPECT_EQ(timeline.Steps[i].Start, c.Steps[i].Start);
        EXPECT_EQ(timeline.Steps[i].TransitionFrames, c.Steps[i].Transition);
        EXPECT_EQ(timeline.Steps[i].StillFrames, c.Steps[i].Still);
        end = timeline.Steps[i].End();
    }
    EXPECT_EQ(timeline.TotalFrames, end);
}

INSTANTIATE_TEST_SUITE_P(
    Export, TimelineTable,
    testing::Values(
        // The first picture arrives at 0 over the empty area; each stands its 3 s after its
        // transition; the video ends with the last still time.
        Case{
            "Timed", "3", "Random", {"5"}, {0, 1, 2}, 5, {{0, 17, 30}, {47, 17, 30}, {94, 17, 30}}},
        Case{"OtherDuration", "2", "Random", {"1"}, {0, 1}, 5, {{0, 15, 20}, {35, 15, 20}}},
        // Alpha blend has no duration of its own: it takes one second.
        Case{"Untimed", "1", "Random", {"0"}, {0, 1}, 5, {{0, 10, 10}, {20, 10, 10}}},
        // "No effect" still draws its effect, then cuts.
        Case{"NoEffect",
             "3",
             "No effect",
             {"5"},
             {0, 1, 2},
             5,
             {{0, 0, 30}, {30, 0, 30}, {60, 0, 30}}},
        // An effect that is not available, or an empty set, cuts too.
        Case{"Unavailable", "1", "Random", {"21"}, {0, 1}, 5, {{0, 0, 10}, {10, 0, 10}}},
        Case{"EmptySet", "1", "Random", {}, {0}, 5, {{0, 0, 10}}},
        // A manual show stands each picture for the export's seconds.
        Case{"Manual", "Manual", "Random", {"5"}, {0, 1}, 2, {{0, 17, 20}, {37, 17, 20}}},
        // A picture that could not be read is left out; the others keep their numbers.
        Case{"Skipped", "1", "No effect", {"5"}, {0, 2}, 5, {{0, 0, 10}, {10, 0, 10}}}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.Name); });

TEST(Timeline, ChoosesEffectsAsThePlayerDrawsThemAndKeepsListNumbersInCaptions) {
    const core::StringList pictures = {"/p/a.jpg", "/p/b.bmp", "/p/c.gif"};
    const core::StringList effects = {"1", "5", "9", "12"};
    settings::ShowSettings settings;
    settings.WriteStartDefaults();
    core::Random choice, expected;
    choice.SetSeed(99);
    expected.SetSeed(99);
    const Timeline timeline =
        PlanTimeline(pictures, {0, 2}, settings, effects, Duration, 25, 5, choice);
    ASSERT_EQ(timeline.Steps.size(), 2u);
    for (const video::TimelineStep& step : timeline.Steps)
        EXPECT_EQ(step.Effect, player::ChooseEffect(effects, expected));
    EXPECT_EQ(timeline.Steps[1].Caption, "3. c.gif");
}

TEST(MusicTrack, FadesOutOverTheLastTwoSeconds) {
    const int64_t total = 10 * video::kAudioRate;
    EXPECT_EQ(video::FadeGain(0, total), 1.0);
    EXPECT_EQ(video::FadeGain(8 * video::kAudioRate, total), 1.0);
    EXPECT_DOUBLE_EQ(video::FadeGain(9 * video::kAudioRate, total), 0.5);
    EXPECT_EQ(video::FadeGain(total, total), 0.0);
    // A track shorter than the fade fades over all of it.
    EXPECT_DOUBLE_EQ(video::FadeGain(video::kAudioRate / 2, video::kAudioRate), 0.5);
}

}  // namespace
