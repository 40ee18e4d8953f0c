#include "export/ExportEngine.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "codecs/Picture.h"
#include "transitions/DisplayFormat.h"
#include "transitions/EffectTable.h"
#include "transitions/HeadlessControl.h"
#include "transitions/TimeSource.h"
#include "transitions/TransitionList.h"

namespace video {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The effects' clock during an export: it stands at the time of the video frame being made.
// Putting a frame on the "screen" costs exactly one frame of time, and waiting lets whole
// frames pass with the screen unchanged, so an effect paces itself to the frame rate and the
// same show always gives the same frames, however fast the machine is.
class FrameClock : public transitions::TimeSource {
public:
    explicit FrameClock(int fps) : m_frameMs(1000.0 / fps) {}

    double NowMs() const override { return double(m_frame) * m_frameMs; }
    void WaitUntil(double ms) override {
        while (NowMs() < ms) {
            ++m_frame;
            if (OnIdleFrame) OnIdleFrame();
        }
    }
    void FrameShown() { ++m_frame; }
    void SetFrame(int64_t frame) { m_frame = frame; }

    // A frame passed while the effect waited: the screen shows what it showed.
    std::function<void()> OnIdleFrame;

private:
    double m_frameMs;
    int64_t m_frame = 0;
};

// One run's duration as the effect plays it: untimed effects are spread over a second, and a
// second pass takes its own time unless the effect shares its time between the two.
std::optional<int> PlannedMs(transitions::TransitionEffect* effect) {
    if (!effect) return std::nullopt;
    int ms = effect->Milliseconds > 0 ? effect->Milliseconds : kUntimedEffectMs;
    if (effect->PassCount() == 2 && effect->UsesFirstPass() &&
        !effect->Pass2Options.DistributedTime)
        ms *= 2;
    return ms;
}

void LoadEffects(transitions::TransitionList& list) {
    transitions::RegisterAllEffectClasses();
    transitions::LoadEffectList(list, transitions::ShowEffectTable());
}

struct ComposedPicture {
    raster::Bitmap Area;
    std::string Error;
    double Seconds = 0;
};

ComposedPicture Compose(const FrameComposer& composer, const std::string& path) {
    ComposedPicture result;
    const auto start = Clock::now();
    try {
        auto picture = codecs::LoadPicture(path);
        result.Area = composer.ComposeArea(*picture);
    } catch (const std::exception& e) {
        result.Error = e.what();
    }
    result.Seconds = SecondsSince(start);
    return result;
}

// Composes the next picture while the current one is on screen, on one helper thread for the
// whole export: a new thread per picture would each get a heap of its own, and every such
// heap keeps its picture-sized blocks, so memory would grow with the number of pictures.
class Prefetcher {
public:
    explicit Prefetcher(const FrameComposer& composer)
        : m_composer(composer), m_thread([this] { Run(); }) {}
    ~Prefetcher() {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void Request(const std::string& path) {
        {
            std::lock_guard lock(m_lock);
            m_path = path;
            m_requested = true;
            m_ready = false;
        }
        m_wake.notify_all();
    }
    ComposedPicture Take() {
        std::unique_lock lock(m_lock);
        m_wake.wait(lock, [this] { return m_ready; });
        m_ready = false;
        return std::move(m_result);
    }

private:
    void Run() {
        std::unique_lock lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_requested; });
            if (m_stop) return;
            m_requested = false;
            const std::string path = m_path;
            lock.unlock();
            ComposedPicture result = Compose(m_composer, path);
            lock.lock();
            m_result = std::move(result);
            m_ready = true;
            m_wake.notify_all();
        }
    }

    const FrameComposer& m_composer;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::string m_path;
    bool m_requested = false;
    bool m_ready = false;
    bool m_stop = false;
    ComposedPicture m_result;
    std::thread m_thread;  // last: starts once the rest is set up
};

// Restores the thread's generator hook when the render ends, however it ends.
struct RandomClockScope {
    ~RandomClockScope() { core::ProgramRandom().SetRandomizeClock({}); }
};

}  // namespace

ExportPlan PlanExport(const ShowToExport& show, const ExportOptions& options,
                      const ExportObserver& observer) {
    ExportPlan plan;
    plan.Seed = options.Seed ? *options.Seed : uint32_t(Clock::now().time_since_epoch().count());
    std::vector<int> readable;
    for (size_t i = 0; i < show.Pictures.size(); ++i) {
        if (observer.Cancel && observer.Cancel->load()) throw ExportCancelled();
        try {
            codecs::LoadPicture(show.Pictures[i]);
            readable.push_back(int(i));
        } catch (const std::exception& e) {
            ++plan.Skipped;
            observer.Warn("Skipped picture " + show.Pictures[i] + ": " + e.what());
        }
    }
    if (readable.empty())
        throw core::Error(show.Pictures.empty() ? "The show has no pictures to export."
                                                : "None of the show's pictures can be read.");
    transitions::TransitionList list;
    LoadEffects(list);
    core::Random choice;
    choice.SetSeed(plan.Seed);
    plan.Timeline = PlanTimeline(
        show.Pictures, readable, show.Settings, show.EffectSet,
        [&](int effect) { return PlannedMs(list.Transitions(effect)); }, options.Fps,
        options.ManualSeconds, choice);
    return plan;
}

RenderTimes RenderShow(const ShowToExport& show, const ExportOptions& options,
                       const ExportPlan& plan, FrameSink& sink, const ExportObserver& observer,
                       CaptionPainter painter) {
    RenderTimes times;
    const Timeline& timeline = plan.Timeline;
    const uint32_t seed = plan.Seed;

    std::unique_ptr<FrameComposer> composer;
    try {
        composer =
            std::make_unique<FrameComposer>(show.Settings, options.Width, options.Height, painter);
    } catch (const std::exception& e) {
        observer.Warn(std::string("Background left out: ") + e.what());
        settings::ShowSettings plain = show.Settings;
        plain.SetSlot(settings::kBackKindSlot, std::string(settings::kColor));
        plain.SetSlot(settings::kBackDataSlot, "clBlack_clBlack");
        composer = std::make_unique<FrameComposer>(plain, options.Width, options.Height, painter);
    }

    // The export's own draws: the wipes and block orders draw from this thread's generator,
    // and the masked effects reseed it from the frame clock instead of the time of day.
    FrameClock clock(options.Fps);
    RandomClockScope restoreRandom;
    core::ProgramRandom().SetSeed(seed);
    core::ProgramRandom().SetRandomizeClock(
        [&clock, seed] { return seed + uint32_t(int64_t(clock.NowMs())); });

    transitions::TransitionList list;
    LoadEffects(list);
    transitions::HeadlessControl control(composer->Width(), composer->AreaHeight());
    control.BackgroundColour = raster::ColorValue((composer->AreaColour() >> 16 & 0xFF) |
                                                  (composer->AreaColour() & 0xFF00) |
                                                  (composer->AreaColour() & 0xFF) << 16);
    control.Look = composer->EmptyArea();

    raster::Bitmap frame;
    int64_t sent = 0;
    auto send = [&](bool repeat) {
        if (observer.Cancel && observer.Cancel->load()) throw ExportCancelled();
        const auto start = Clock::now();
        sink.Frame(frame, repeat);
        times.Sending += SecondsSince(start);
        ++sent;
        if (observer.Progress) observer.Progress(sent, timeline.TotalFrames);
    };

    // The caption bar of the picture on screen.
    raster::Bitmap bar = composer->CaptionBar("");
    Prefetcher prefetcher(*composer);
    auto startCompose = [&](size_t step) {
        prefetcher.Request(show.Pictures.at(size_t(timeline.Steps[step].Picture)));
    };
    if (!timeline.Steps.empty()) startCompose(0);

    for (size_t s = 0; s < timeline.Steps.size(); ++s) {
        const TimelineStep& step = timeline.Steps[s];
        ComposedPicture composed = prefetcher.Take();
        times.Decoding += composed.Seconds;
        if (s + 1 < timeline.Steps.size()) startCompose(s + 1);
        const auto renderStart = Clock::now();
        double renderSending = times.Sending;
        const bool damaged = !composed.Error.empty();
        if (damaged) {
            // Its header read, yet the picture is damaged: the picture before stays, caption
            // and all, for the damaged one's time, with no transition to itself.
            observer.Warn("Skipped picture " + show.Pictures.at(size_t(step.Picture)) + ": " +
                          composed.Error);
            composed.Area = control.Look;
        } else {
            bar = composer->CaptionBar(step.Caption);
        }

        int64_t shown = 0;
        transitions::TransitionEffect* effect =
            step.Effect >= 0 && !damaged ? list.Transitions(step.Effect) : nullptr;
        if (effect && step.TransitionFrames > 0) {
            if (effect->Milliseconds <= 0) effect->Milliseconds = kUntimedEffectMs;
            effect->SetTimeSource(clock);
            clock.SetFrame(step.Start);
            // Frames past the planned length are dropped: the still picture takes over then.
            control.OnFrame = [&](const raster::Bitmap& canvas, const core::Rect&) {
                if (shown < step.TransitionFrames) {
                    composer->Assemble(canvas, bar, frame);
                    send(false);
                    ++shown;
                }
                clock.FrameShown();
            };
            clock.OnIdleFrame = [&] {
                if (shown < step.TransitionFrames && shown > 0) {
                    send(true);
                    ++shown;
                }
            };
            try {
                if (effect->Prepare(control, {0, 0, control.Look.Width(), control.Look.Height()})) {
                    control.Look = composed.Area;
                    effect->Execute();
                }
                effect->Unprepare();
            } catch (...) {
                effect->Unprepare();
                control.OnFrame = nullptr;
                clock.OnIdleFrame = nullptr;
                throw;
            }
            control.OnFrame = nullptr;
            clock.OnIdleFrame = nullptr;
        }
        control.Look = std::move(composed.Area);
        // What the transition left unused, and the still time, show the new look.
        composer->Assemble(control.Look, bar, frame);
        bool repeat = false;
        for (int64_t i = shown; i < step.TransitionFrames + step.StillFrames; ++i) {
            send(repeat);
            repeat = true;
        }
        times.Rendering += SecondsSince(renderStart) - (times.Sending - renderSending);
    }
    return times;
}

}  // namespace video
