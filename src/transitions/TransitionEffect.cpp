/*
 * Gives transition effects their shared settings and a Prepare, Execute, Unprepare cycle. Prepare
 * finds the first visible control up the parent chain, opens a render window over the rectangle
 * and may capture the old look. Execute builds pass data from the old, intermediate and new
 * images, runs one or two passes through the effect's ExecuteTransition, then hides the window and
 * unprepares. A per-thread flag lets only one effect per thread be prepared at a time. PaintFrame
 * copies each frame's dirty area from the display bitmap onto the render window and flushes it.
 */
#include "transitions/TransitionEffect.h"

#include "raster/Blit.h"
#include "transitions/TransitionList.h"

namespace transitions {

namespace {

// Only one effect can be prepared at a time on the thread that shows them; an export renders
// headless on its own worker and must not lock the editor's previews out (or race them).
thread_local bool g_anyPrepared = false;

// Copies the variant's value only when it holds exactly T, so an int32_t given for a bool property
// returns false and leaves the field as it was.
template <typename T>
bool Take(const PropertyValue& value, T& field) {
    if (const T* v = std::get_if<T>(&value)) {
        field = *v;
        return true;
    }
    return false;
}

}  // namespace

bool TransitionEffect::AnyPrepared() {
    return g_anyPrepared;
}

TransitionEffect::TransitionEffect() = default;

// Leaves its list before it goes; Unprepare then releases the per-thread flag if this effect held
// it.
TransitionEffect::~TransitionEffect() {
    if (m_list) m_list->Remove(this);
    Unprepare();
}

// Disabling an enabled effect drops its preparation; enabling prepares nothing.
void TransitionEffect::SetEnabled(bool enabled) {
    if (m_enabled && !enabled) Unprepare();
    m_enabled = enabled;
}

void TransitionEffect::SetDirection(Direction direction) {
    // A direction outside the allowed mask is ignored and the current one stays.
    if (m_allowedDirections & DirectionBit(direction)) m_direction = direction;
}

Direction TransitionEffect::OppositeDirection(Direction d) const {
    using D = Direction;
    switch (d) {
        case D::Right:
            return D::Left;
        case D::Left:
            return D::Right;
        case D::Down:
            return D::Up;
        case D::Up:
            return D::Down;
        case D::DownRight:
            return D::UpLeft;
        case D::UpLeft:
            return D::DownRight;
        case D::DownLeft:
            return D::UpRight;
        case D::UpRight:
            return D::DownLeft;
        case D::In:
            return D::Out;
        case D::Out:
            return D::In;
        case D::None:
            return D::None;
    }
    // Reached only for a value that no case matches, which is returned unchanged.
    return d;
}

int TransitionEffect::PassCount() const {
    switch (Passes) {
        case PassSetting::OnePass:
            return 1;
        case PassSetting::TwoPasses:
            return 2;
        case PassSetting::PaletteDependent:
            // Two passes only on an 8-bit display; at 16 or 32 bits per pixel this gives 1.
            return DisplayBitsPerPixel() == 8 ? 2 : 1;
    }
    return 1;
}

bool TransitionEffect::ActualReversed() const {
    // With Reversed false, Pass2Options.Reversed true and two passes, the first pass runs reversed
    // and the second, once m_secondPass is set, runs as Reversed says.
    bool reversed = Reversed;
    // In the first of two passes the second pass's reversal option inverts it.
    if (Pass2Options.Reversed && PassCount() == 2 && UsesFirstPass() && !m_secondPass)
        reversed = !reversed;
    return reversed;
}

Direction TransitionEffect::ActualDirection() const {
    return ActualReversed() ? OppositeDirection(m_direction) : m_direction;
}

// Goes through SetEnabled and SetDirection, so disabling unprepares and a direction this effect
// does not allow is skipped; Tag and the callbacks are not copied.
void TransitionEffect::Assign(const TransitionEffect& source) {
    Milliseconds = source.Milliseconds;
    Pass2Options = source.Pass2Options;
    Passes = source.Passes;
    SetEnabled(source.Enabled());
    FlickerFreeWhenDisabled = source.FlickerFreeWhenDisabled;
    SetDirection(source.GetDirection());
    Reversed = source.Reversed;
    AbortOnClick = source.AbortOnClick;
    AbortOnEscape = source.AbortOnEscape;
}

// Returns false for an unknown name or a value of another type, leaving the effect unchanged.
bool TransitionEffect::SetProperty(std::string_view name, const PropertyValue& value) {
    if (name == "AbortOnClick") return Take(value, AbortOnClick);
    if (name == "AbortOnEscape") return Take(value, AbortOnEscape);
    if (name == "FlickerFreeWhenDisabled") return Take(value, FlickerFreeWhenDisabled);
    if (name == "Tag") return Take(value, Tag);
    if (name == "Enabled") {
        bool v;
        if (!Take(value, v)) return false;
        SetEnabled(v);
        return true;
    }
    if (name == "PassSetting") {
        int32_t v;
        // Only 0 to 2 are accepted; -1 or 3 returns false and Passes stays as it was.
        if (!Take(value, v) || v < 0 || v > 2) return false;
        Passes = PassSetting(v);
        return true;
    }
    if (name == "Pass2Options.DistributedTime") return Take(value, Pass2Options.DistributedTime);
    if (name == "Pass2Options.Reversed") return Take(value, Pass2Options.Reversed);
    if (name == "Pass2Options.UseSolidColor") return Take(value, Pass2Options.UseSolidColor);
    if (name == "Pass2Options.SolidColor") return Take(value, Pass2Options.SolidColor);
    return false;
}

bool TransitionEffect::SetDirectionProperty(const PropertyValue& value) {
    const int32_t* v = std::get_if<int32_t>(&value);
    // A value in range that the effect does not allow passes this check; SetDirection then ignores
    // it, yet true is still returned.
    if (!v || *v < 0 || *v > int32_t(Direction::Out)) return false;
    SetDirection(Direction(*v));
    return true;
}

bool TransitionEffect::SetReversedProperty(const PropertyValue& value) {
    return Take(value, Reversed);
}

// --- Prepare, Execute, Unprepare -------------------------------------------------------

void TransitionEffect::DestroyRenderWindow() {
    m_window.reset();
}

bool TransitionEffect::Prepare(TransitionControl& control, const core::Rect& rect) {
    m_finalLooks.clear();
    if (m_prepared) Unprepare();
    DestroyRenderWindow();
    // Refused when disabled and not flicker-free, or when another effect on this thread is still
    // prepared; this one was unprepared just above, so the flag can only be another's.
    if ((!m_enabled && !FlickerFreeWhenDisabled) || g_anyPrepared) return false;

    // The first visible control up the parent chain, the rectangle moved along.
    TransitionControl* target = &control;
    core::Rect r = rect;
    while (target && !target->IsVisible()) {
        core::Point p = target->Position();
        // A hidden control at (10,20) in its parent turns the rectangle {0,0,100,50} into
        // {10,20,110,70} in the parent's coordinates.
        r = {r.Left + p.X, r.Top + p.Y, r.Right + p.X, r.Bottom + p.Y};
        target = target->ParentControl();
    }
    // No visible control up the chain means nothing is prepared and the per-thread flag stays
    // clear.
    if (!target) return false;

    target->Update();
    m_window = target->CreateRenderWindow(r);
    m_control = target;
    m_rect = r;
    m_prepared = true;
    // Set before any capture, so the catch's Unprepare, which tests m_prepared, releases the flag
    // again.
    g_anyPrepared = true;
    try {
        if (m_enabled && NeedsOldImage()) {
            // Where the screen does not show the control, the old look is painted instead of
            // copied, when the effect paints it.
            if (PaintsOldImage() && target->IsCovered(r)) {
                m_oldImage = std::make_unique<raster::Bitmap>(PaintControl());
            } else if (GetPixelFormat() != raster::PixelFormat::Bits8 || PassCount() == 2) {
                m_oldImage = std::make_unique<raster::Bitmap>(CopyScreen());
            }
            // An 8-bit single pass copies the screen at the start of Execute instead.
        }
    } catch (...) {
        Unprepare();
        throw;
    }
    // Always true here: each earlier failure has returned or thrown.
    return m_prepared;
}

// The images and flag are reset only when this effect is prepared, so unpreparing an unprepared
// effect leaves another effect's hold on the flag alone; the window and control are cleared either
// way.
void TransitionEffect::Unprepare() {
    if (m_prepared) {
        m_oldImage.reset();
        m_pass2Image.reset();
        m_newImage.reset();
        m_prepared = false;
        g_anyPrepared = false;
    }
    DestroyRenderWindow();
    m_control = nullptr;
}

// Needs m_control, so it is only called between Prepare and Unprepare.
std::optional<raster::Bitmap> TransitionEffect::TakeKnownLook() {
    return m_control->TakeKnownLook(m_rect, GetPixelFormat(), GetBitmapWidth(m_rect.Width()));
}

raster::Bitmap TransitionEffect::PaintControl() {
    // A look the owner already holds is moved out; otherwise a fresh bitmap of the rectangle's
    // size is painted into.
    if (std::optional<raster::Bitmap> look = TakeKnownLook()) return std::move(*look);
    raster::Bitmap bitmap =
        MakeDisplayBitmap(GetBitmapWidth(m_rect.Width()), m_rect.Height(), GetPixelFormat());
    m_control->PaintInto(m_rect, bitmap);
    return bitmap;
}

raster::Bitmap TransitionEffect::CopyScreen() {
    // Uncovered, the screen shows the control's look.
    if (std::optional<raster::Bitmap> look = TakeKnownLook()) return std::move(*look);
    raster::Bitmap bitmap =
        MakeDisplayBitmap(GetBitmapWidth(m_rect.Width()), m_rect.Height(), GetPixelFormat());
    m_control->CopyScreen(m_rect, bitmap);
    return bitmap;
}

raster::Bitmap TransitionEffect::MakeIntermediateImage() {
    // Without a solid colour the intermediate image is the control's painted look; kClNone stands
    // for the control's own background colour.
    if (!Pass2Options.UseSolidColor) return PaintControl();
    raster::Bitmap bitmap =
        MakeDisplayBitmap(GetBitmapWidth(m_rect.Width()), m_rect.Height(), GetPixelFormat());
    // The fill keeps the old image's palette, when it has one.
    if (m_oldImage && !m_oldImage->Palette().empty()) bitmap.Palette() = m_oldImage->Palette();
    raster::ColorValue colour =
        Pass2Options.SolidColor == raster::kClNone ? m_control->Colour() : Pass2Options.SolidColor;
    bitmap.Fill(raster::ColorToRgb(colour));
    return bitmap;
}

void TransitionEffect::Execute() {
    if (OnBeforeTransition) OnBeforeTransition(*this);
    // A disabled but flicker-free effect still runs, to swap the picture in a single copy.
    bool runs = m_enabled || FlickerFreeWhenDisabled;
    // Unprepared, any leftover render window is removed; the before and after hooks still fire.
    if (runs && !m_prepared) DestroyRenderWindow();
    if (runs && m_prepared) {
        m_aborted = false;
        m_executing = true;
        m_secondPass = false;
        m_dirtyRect = {};
        m_dirtyHoleRect = {};
        // Used on every way out, so the per-thread flag is released even when a pass throws.
        auto cleanUp = [this] {
            m_executing = false;
            m_secondPass = false;
            Unprepare();
        };
        try {
            if (!m_enabled) {
                // Runs only to replace the picture without flicker: one copy.
                m_newImage = std::make_unique<raster::Bitmap>(PaintControl());
                raster::Bitmap& canvas = m_window->Canvas();
                raster::CopyBlock(canvas, 0, 0, canvas.Width(), canvas.Height(), *m_newImage, 0, 0);
                m_window->Flush({0, 0, canvas.Width(), canvas.Height()});
            } else {
                // Made only when no intermediate image exists yet.
                if (!m_pass2Image && PassCount() == 2)
                    m_pass2Image = std::make_unique<raster::Bitmap>(MakeIntermediateImage());
                if (m_pass2Image)
                    RunTwoPasses();
                else
                    RunOnePass();
            }
            if (m_window) m_window->Hide();
            // The last frame showed the new look, which the screen keeps.
            if (KeepFinalLook && m_enabled && m_newImage && !m_aborted && m_window) {
                // Both images are moved out, the new look first and then the canvas, leaving empty
                // bitmaps; they stay in m_finalLooks until the next Prepare clears it.
                m_finalLooks.push_back(std::exchange(*m_newImage, raster::Bitmap()));
                m_finalLooks.push_back(std::exchange(m_window->Canvas(), raster::Bitmap()));
            }
        } catch (const SilentAbort&) {
            cleanUp();
            if (OnAfterTransition) OnAfterTransition(*this);
            return;
        } catch (...) {
            cleanUp();
            if (OnAfterTransition) OnAfterTransition(*this);
            throw;
        }
        cleanUp();
    }
    if (OnAfterTransition) OnAfterTransition(*this);
}

// Owns only a bitmap it creates; when the effect works on the old image, work points at m_oldImage
// and nothing is returned. An old image Prepare skipped, as in an 8-bit single pass, is copied
// from the screen here.
std::unique_ptr<raster::Bitmap> TransitionEffect::SetUpWorkBitmap(raster::Bitmap*& work) {
    work = nullptr;
    if (!m_oldImage && NeedsOldImage()) m_oldImage = std::make_unique<raster::Bitmap>(CopyScreen());
    if (!NeedsWorkBitmap()) return nullptr;
    if (NeedsOldImage() && WorkOnOldImage()) {
        work = m_oldImage.get();
        return nullptr;
    }
    auto own = std::make_unique<raster::Bitmap>(MakeDisplayBitmap(
        GetBitmapWidth(m_rect.Width()), m_window->Canvas().Height(), GetPixelFormat()));
    work = own.get();
    return own;
}

void TransitionEffect::SetTimeSource(TimeSource& source) {
    // Ignored during Execute, so a pass never changes clocks partway.
    if (m_executing) return;
    m_time = &source;
    m_abortStopwatch.Reset();
    m_abortStopwatch.SetSource(source);
}

// The abort stopwatch runs only during ExecuteTransition and is reset on both normal and
// exceptional exit; the flags let two passes raise one start and one end.
void TransitionEffect::RunPass(PassData& data, bool fireStart, bool fireEnd) {
    if (fireStart && OnStartTransition) OnStartTransition(*this);
    m_abortStopwatch.Start();
    try {
        ExecuteTransition(data);
    } catch (...) {
        m_abortStopwatch.Reset();
        throw;
    }
    m_abortStopwatch.Reset();
    if (fireEnd && OnEndTransition) OnEndTransition(*this);
}

namespace {

PassData MakePassData(raster::Bitmap* work, const raster::Bitmap* src, const raster::Bitmap* dst,
                      RenderWindow* window, raster::PixelFormat format) {
    PassData data;
    data.WorkBitmap = work;
    data.SrcImage = src;
    data.DstImage = dst;
    data.Window = window;
    data.Width = window->Canvas().Width();
    data.Height = window->Canvas().Height();
    // Device is turned into the display's actual pixel format.
    data.PixelFormat = format == raster::PixelFormat::Device ? DisplayPixelFormat() : format;
    data.HighColour = DisplayIsHighColour();
    return data;
}

}  // namespace

void TransitionEffect::RunOnePass() {
    if (NeedsNewImage()) m_newImage = std::make_unique<raster::Bitmap>(PaintControl());
    raster::Bitmap* work = nullptr;
    std::unique_ptr<raster::Bitmap> ownWork = SetUpWorkBitmap(work);
    // Off a high-colour display, the work bitmap borrows the new image's palette.
    if (ownWork && !DisplayIsHighColour() && m_newImage) ownWork->Palette() = m_newImage->Palette();
    PassData data =
        MakePassData(work, m_oldImage.get(), m_newImage.get(), m_window.get(), GetPixelFormat());
    RunPass(data, true, true);
}

void TransitionEffect::RunTwoPasses() {
    int32_t savedMilliseconds = Milliseconds;
    // Each pass gets half the time: 1000 ms becomes 500 (1001 also gives 500); Restore puts the
    // full value back on any exit, exceptions included.
    if (Pass2Options.DistributedTime) Milliseconds /= 2;
    struct Restore {
        TransitionEffect* self;
        int32_t ms;
        ~Restore() { self->Milliseconds = ms; }
    } restore{this, savedMilliseconds};

    raster::Bitmap* work = nullptr;
    std::unique_ptr<raster::Bitmap> ownWork = SetUpWorkBitmap(work);
    {
        PassData data = MakePassData(work, m_oldImage.get(), m_pass2Image.get(), m_window.get(),
                                     GetPixelFormat());
        // A skipped first pass shows the intermediate image at once.
        if (UsesFirstPass()) RunPass(data, true, false);
        raster::Bitmap& canvas = data.DrawCanvas();
        // The intermediate image is the first pass's last frame; it is flushed here only when
        // there is no work bitmap.
        raster::CopyBlock(canvas, 0, 0, data.Width, data.Height, *m_pass2Image, 0, 0);
        if (!work) m_window->Flush({0, 0, data.Width, data.Height});
    }
    // work may point at m_oldImage, freed next, so it is cleared to avoid dangling.
    if (work == m_oldImage.get()) work = nullptr;
    m_oldImage.reset();
    m_secondPass = true;

    if (NeedsNewImage()) m_newImage = std::make_unique<raster::Bitmap>(PaintControl());
    if (!ownWork) {
        // Without its own work bitmap, the second pass works on the intermediate image itself.
        work = m_pass2Image.get();
    } else if (!DisplayIsHighColour()) {
        const raster::Bitmap* from = m_newImage ? m_newImage.get() : m_pass2Image.get();
        ownWork->Palette() = from->Palette();
    }
    // The intermediate image takes the new image's palette, so both images of the second pass
    // share it.
    if (m_newImage) m_pass2Image->Palette() = m_newImage->Palette();
    PassData data =
        MakePassData(work, m_pass2Image.get(), m_newImage.get(), m_window.get(), GetPixelFormat());
    // The start event fires here only when the first pass was skipped, giving one start per
    // Execute.
    RunPass(data, !UsesFirstPass(), true);
}

// --- Frames ----------------------------------------------------------------------------

void TransitionEffect::PaintFrame(PassData& data, bool wholeFrame) {
    core::Rect frame{0, 0, data.Width, data.Height};
    // With a 100x80 frame and dirty rectangle {-5,10,50,40}, {0,10,50,40} is copied; an empty
    // dirty rectangle copies the whole frame.
    core::Rect area =
        (wholeFrame || m_dirtyRect.IsEmpty()) ? frame : m_dirtyRect.Intersected(frame);
    // An effect drawing on the render window itself (m_drawOffscreen false, or no work
    // bitmap) has nothing to copy, but its frame must still reach the screen.
    if (m_drawOffscreen && m_displayBitmap) {
        raster::Bitmap& canvas = data.Window->Canvas();
        core::Rect hole = m_dirtyHoleRect.Intersected(area);
        auto copy = [&](const core::Rect& r) {
            if (!r.IsEmpty())
                raster::CopyBlock(canvas, r.Left, r.Top, r.Width(), r.Height(), *m_displayBitmap,
                                  r.Left, r.Top);
        };
        if (hole.IsEmpty()) {
            copy(area);
        } else {
            // The area minus the hole: the bands above, below, left and right of it.
            copy({area.Left, area.Top, area.Right, hole.Top});
            copy({area.Left, hole.Bottom, area.Right, area.Bottom});
            copy({area.Left, hole.Top, hole.Left, hole.Bottom});
            copy({hole.Right, hole.Top, area.Right, hole.Bottom});
        }
    }
    // Effects without a work bitmap drew on the render window itself; either way the
    // frame goes to the screen now.
    if (!area.IsEmpty()) data.Window->Flush(area);
    // Cleared, so the next frame starts with nothing dirty.
    m_dirtyRect = {};
    m_dirtyHoleRect = {};
}

void TransitionEffect::ShowFinalFrame(PassData& data) {
    raster::Bitmap& canvas = data.Window->Canvas();
    // Without a destination image the canvas is flushed as it stands.
    if (data.DstImage)
        raster::CopyBlock(canvas, 0, 0, data.Width, data.Height, *data.DstImage, 0, 0);
    data.Window->Flush({0, 0, data.Width, data.Height});
}

}  // namespace transitions
