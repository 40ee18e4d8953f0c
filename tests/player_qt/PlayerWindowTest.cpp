#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <map>
#include <set>

#include "codecs/BmpPicture.h"
#include "codecs/JpegPicture.h"
#include "core/Error.h"
#include "core/Random.h"
#include "core/StringList.h"
#include "player/EffectChoice.h"
#include "player/PictureLayout.h"
#include "player/PicturePrefetcher.h"
#include "player/qt/BackgroundImage.h"
#include "player/qt/PictureControl.h"
#include "player/qt/PlayerHelpDialog.h"
#include "player/qt/PlayerWindow.h"
#include "support/ScriptedDialogs.h"
#include "transitions/DisplayFormat.h"
#include "transitions/TransitionEffect.h"
#include "transitions/qt/QtControl.h"

namespace {

using player::PlayerWindow;

// Records what the player asks of its music device; plays nothing.
class FakeMusic : public player::MusicDevice {
public:
    explicit FakeMusic(std::vector<std::string>& log) : m_log(log) {}
    void Open(const std::string& path) override {
        m_log.push_back("open " + path);
        if (path.find("missing") != std::string::npos)
            throw core::Error("The music file \"" + path + "\" cannot be opened.");
    }
    void Play() override { m_log.push_back("play"); }
    void Stop() override { m_log.push_back("stop"); }
    int64_t LengthMs() override { return 60000; }
    int64_t PositionMs() override { return 0; }

private:
    std::vector<std::string>& m_log;
};

void WriteFile(const std::string& path, const std::string& bytes) {
    core::WriteFileAtomically(path, bytes);
}

raster::Bitmap Plain(int w, int h, raster::Rgb colour) {
    raster::Bitmap b(w, h, raster::PixelFormat::Bits24);
    b.Fill(colour);
    return b;
}

// Processes events until `done` or the deadline.
template <typename Pred>
bool WaitFor(Pred done, int ms = 30000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class PlayerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        WriteFile(Path("a.bmp"), codecs::WriteBmp(Plain(200, 100, 0xFF0000)));
        WriteFile(Path("b.bmp"), codecs::WriteBmp(Plain(100, 200, 0x00FF00)));
        WriteFile(Path("c.jpg"), codecs::EncodeJpeg(Plain(640, 480, 0x0000FF), 90));
        WriteFile(Path("tile.bmp"), codecs::WriteBmp(Plain(300, 300, 0x808000)));
        m_input.Pictures = {Path("a.bmp"), Path("b.bmp"), Path("c.jpg")};
        m_input.Settings.WriteStartDefaults();
        m_input.Settings.SetSlot(settings::kAdvanceSlot, "Manual");
        // No animation unless a test asks for it: the steps stay quick.
        m_input.Settings.SetSlot(settings::kEffectModeSlot, "No effect");
        m_input.EffectSet = {"11", "12"};
        m_show = std::make_unique<PlayerWindow>(
            m_dialogs, [this] { return std::make_unique<FakeMusic>(m_music); });
    }
    void TearDown() override {
        if (m_show->Running()) m_show->HandleKey(Qt::Key_Escape);
    }

    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    // Starts the show as "Play Now!" does, without the modal loop.
    bool Start() {
        if (!m_show->BeginShow(m_input)) return false;
        m_show->ShowFullScreen();
        m_show->BeginPlayback();
        return true;
    }
    QString Caption() const { return m_show->CaptionBar()->text(); }
    QSize Screen() const { return m_show->screen()->geometry().size(); }
    QImage Look() { return m_show->ShowArea()->grab().toImage(); }

    QTemporaryDir m_dir;
    platform::ScriptedDialogs m_dialogs;
    std::vector<std::string> m_music;
    player::ShowInput m_input;
    std::unique_ptr<PlayerWindow> m_show;
};

TEST_F(PlayerWindowTest, StepsThroughTheListAndLoopsOrCloses) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        m_input.Settings.SetSlot(settings::kLoopSlot, loop ? "Loop" : "No");
        ASSERT_TRUE(Start());
        EXPECT_EQ(Caption(), "1. a.bmp");
        m_show->HandleKey(Qt::Key_Right);
        EXPECT_EQ(Caption(), "2. b.bmp");
        m_show->HandleKey(Qt::Key_Return);
        EXPECT_EQ(Caption(), "3. c.jpg");
        m_show->Step();
        EXPECT_EQ(m_show->Running(), loop);
        EXPECT_EQ(m_show->isVisible(), loop);
        if (loop) {
            EXPECT_EQ(Caption(), "1. a.bmp");
            m_show->HandleKey(Qt::Key_Escape);
            EXPECT_FALSE(m_show->isVisible());
        }
    }
    EXPECT_TRUE(m_dialogs.Shown().isEmpty());
}

TEST_F(PlayerWindowTest, BackKeysShowThePreviousPictureAndStopAtTheFirst) {
    ASSERT_TRUE(Start());
    m_show->HandleKey(Qt::Key_Right);
    m_show->HandleKey(Qt::Key_Right);
    EXPECT_EQ(Caption(), "3. c.jpg");
    m_show->HandleKey(Qt::Key_Left);
    EXPECT_EQ(Caption(), "2. b.bmp");
    m_show->HandleKey(Qt::Key_Backspace);
    EXPECT_EQ(Caption(), "1. a.bmp");
    m_show->HandleKey(Qt::Key_Left);
    EXPECT_EQ(Caption(), "1. a.bmp");
    m_show->HandleKey(Qt::Key_Right);
    EXPECT_EQ(Caption(), "2. b.bmp");
}

TEST_F(PlayerWindowTest, PicturesAreSizedCentredAndShadowed) {
    m_input.Pictures = {Path("a.bmp"), Path("c.jpg"), Path("b.bmp")};
    struct Case {
        const char* size;
        const char* shadow;
    };
    for (Case c : {Case{"80", "Shadow"}, Case{"100", "No"}, Case{"No", "Shadow"}}) {
        SCOPED_TRACE(c.size);
        m_input.Settings.SetSlot(settings::kSizeSlot, c.size);
        m_input.Settings.SetSlot(settings::kShadowSlot, c.shadow);
        ASSERT_TRUE(Start());
        for (auto [w, h] : {std::pair{200, 100}, std::pair{640, 480}, std::pair{100, 200}}) {
            player::PictureLayout layout = player::LayOutPicture(
                w, h, Screen().width(), Screen().height(), player::PictureSizePercent(c.size));
            QWidget* image = m_show->Picture();
            EXPECT_EQ(image->geometry(), QRect(layout.Picture.Left, layout.Picture.Top,
                                               layout.Picture.Width(), layout.Picture.Height()));
            QWidget* shadow = m_show->Shadow();
            EXPECT_EQ(shadow->isVisible(), std::string(c.shadow) == "Shadow");
            if (shadow->isVisible()) {
                EXPECT_EQ(shadow->geometry(), image->geometry().translated(10, 10));
            }
            m_show->HandleKey(Qt::Key_Right);
        }
        m_show->HandleKey(Qt::Key_Escape);
    }
    // The picture fills its control (a "No" picture keeps its own pixels).
    m_input.Settings.SetSlot(settings::kSizeSlot, "100");
    ASSERT_TRUE(Start());
    QImage look = Look();
    QPoint centre = m_show->Picture()->geometry().center();
    EXPECT_EQ(look.pixel(centre) & 0xFFFFFF, 0xFF0000u);
    // Size 100 is three pixels wider than the screen, so the picture starts left of it.
    const QRect placed = m_show->Picture()->geometry();
    EXPECT_LT(placed.left(), 0);
    EXPECT_EQ(look.pixel(0, placed.top()) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(PlayerWindowTest, EffectIsDrawnOnEveryStepFromTheSharedGenerator) {
    core::Random& shared = core::ProgramRandom();
    const uint32_t saved = shared.Seed();
    m_input.Settings.SetSlot(settings::kLoopSlot, "Loop");
    m_input.EffectSet = {"3", "11", "12", "19"};
    std::vector<int> chosen;
    m_show->OnStepStart = [&](int effect) { chosen.push_back(effect); };
    shared.SetSeed(12345);
    // Effects off: nothing reseeds the generator between the draws.
    ASSERT_TRUE(Start());
    for (int i = 0; i < 5; ++i) m_show->HandleKey(Qt::Key_Return);
    core::Random expected;
    expected.SetSeed(12345);
    std::vector<int> want;
    for (int i = 0; i < 6; ++i) want.push_back(*player::ChooseEffect(m_input.EffectSet, expected));
    EXPECT_EQ(chosen, want);
    shared.SetSeed(saved);
}

TEST_F(PlayerWindowTest, TransitionAnimatesToTheNewPicture) {
    m_input.Settings.SetSlot(settings::kEffectModeSlot, "Random");
    m_input.Settings.SetSlot(settings::kSizeSlot, "100");
    m_input.EffectSet = {"11"};
    m_show->Effects().Transitions(11)->Milliseconds = 150;
    int frames = 0;
    m_show->OnFrame = [&](const raster::Bitmap&, const core::Rect&) { ++frames; };
    ASSERT_TRUE(Start());
    EXPECT_GT(frames, 0);
    frames = 0;
    m_show->HandleKey(Qt::Key_Right);
    EXPECT_GT(frames, 0);
    EXPECT_FALSE(m_show->Effects().Transitions(11)->Prepared());
    QImage look = Look();
    EXPECT_EQ(look.pixel(m_show->Picture()->geometry().center()) & 0xFFFFFF, 0x00FF00u);
}

// Each picture stands still for the advance seconds after its transition has finished; the
// timer used to run during the transition and cut the still time by the transition's length.
TEST_F(PlayerWindowTest, EveryPictureStandsStillForTheAdvanceSecondsAfterItsTransition) {
    m_input.Settings.SetSlot(settings::kAdvanceSlot, "1");
    m_input.Settings.SetSlot(settings::kEffectModeSlot, "Random");
    m_input.EffectSet = {"11"};
    m_show->Effects().Transitions(11)->Milliseconds = 400;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> starts, ends;
    m_show->OnStepStart = [&](int) { starts.push_back(clock.elapsed()); };
    m_show->OnStepEnd = [&] { ends.push_back(clock.elapsed()); };
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitFor([&] { return starts.size() >= 3; }));
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(ends[i - 1] - starts[i - 1], 390);  // the transition itself
        // A late timer (a loaded machine) only lengthens the still time; it never shortens it.
        EXPECT_GE(starts[i] - ends[i - 1], 999);
    }
}

TEST_F(PlayerWindowTest, ManualShowWaitsAndCtrlPausesOrResumes) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(m_show->AdvanceTimer()->isActive());
    m_show->HandleKey(Qt::Key_Control);  // resume: a step now, then the timer
    EXPECT_EQ(Caption(), "2. b.bmp");
    EXPECT_TRUE(m_show->AdvanceTimer()->isActive());
    EXPECT_EQ(m_show->AdvanceTimer()->interval(), 500);
    EXPECT_FALSE(m_show->PausedMark()->isVisible());
    m_show->HandleKey(Qt::Key_Control);  // pause: the mark shows until the show resumes
    EXPECT_FALSE(m_show->AdvanceTimer()->isActive());
    EXPECT_EQ(Caption(), "2. b.bmp");
    EXPECT_TRUE(m_show->PausedMark()->isVisible());
    m_show->HandleKey(Qt::Key_Control);
    EXPECT_FALSE(m_show->PausedMark()->isVisible());
    m_show->HandleKey(Qt::Key_Control);
    m_show->HandleKey(Qt::Key_Escape);
    EXPECT_FALSE(m_show->PausedMark()->isVisible());

    m_input.Settings.SetSlot(settings::kAdvanceSlot, "1");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_show->AdvanceTimer()->isActive());
    EXPECT_EQ(m_show->AdvanceTimer()->interval(), 1000);
    EXPECT_TRUE(WaitFor([&] { return Caption() == "2. b.bmp"; }));
}

TEST_F(PlayerWindowTest, HelpWindowRestartsTheShowFromTheFirstPicture) {
    EXPECT_EQ(m_show->HelpDialog()->windowTitle(), "Help");
    EXPECT_EQ(m_show->HelpDialog()->TextBox()->toPlainText().split('\n'),
              player::PlayerHelpDialog::Lines());
    for (const char* advance : {"2", "Manual"}) {
        SCOPED_TRACE(advance);
        m_input.Settings.SetSlot(settings::kAdvanceSlot, advance);
        ASSERT_TRUE(Start());
        m_show->HandleKey(Qt::Key_Right);
        EXPECT_EQ(Caption(), "2. b.bmp");
        bool pausedMeanwhile = false;
        QTimer::singleShot(0, m_show->HelpDialog(), [&] {
            pausedMeanwhile = !m_show->AdvanceTimer()->isActive();
            m_show->HelpDialog()->accept();
        });
        m_show->HandleKey(Qt::Key_F1);
        EXPECT_TRUE(pausedMeanwhile);
        EXPECT_EQ(Caption(), "1. a.bmp");
        EXPECT_EQ(m_show->AdvanceTimer()->isActive(), std::string(advance) != "Manual");
        m_show->HandleKey(Qt::Key_Escape);
        EXPECT_FALSE(m_show->AdvanceTimer()->isActive());
    }
}

TEST_F(PlayerWindowTest, CaptionBarAndCursor) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(m_show->CaptionBar()->isVisible());  // "No"
    EXPECT_EQ(m_show->Picture()->cursor().shape(), Qt::BlankCursor);
    m_show->HandleKey(Qt::Key_Escape);

    m_input.Settings.SetSlot(settings::kCaptionSlot, "$0000FFFF");  // yellow
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_show->CaptionBar()->isVisible());
    EXPECT_EQ(m_show->CaptionBar()->height(), 26);
    EXPECT_EQ(m_show->CaptionBar()->palette().color(QPalette::Window), QColor(255, 255, 0));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_show->Picture(), &move);
    EXPECT_EQ(m_show->Picture()->cursor().shape(), Qt::ArrowCursor);
    m_show->HandleKey(Qt::Key_Right);
    EXPECT_EQ(m_show->Picture()->cursor().shape(), Qt::BlankCursor);
}

TEST_F(PlayerWindowTest, BackgroundColourGradientOrPicture) {
    m_input.Settings.SetSlot(settings::kSizeSlot, "No");
    m_input.Settings.SetSlot(settings::kShadowSlot, "No");
    const QSize screen = Screen();
    // Plain colour: no picture, the show area's colour.
    m_input.Settings.SetSlot(settings::kBackDataSlot, "$00281800_$00281800");
    ASSERT_TRUE(Start());
    EXPECT_FALSE(m_show->Background()->HasPicture());
    EXPECT_EQ(Look().pixel(0, 0) & 0xFFFFFF, 0x001828u);
    m_show->HandleKey(Qt::Key_Escape);
    // Gradient: a screen-sized picture from the top colour to the bottom colour.
    m_input.Settings.SetSlot(settings::kBackDataSlot, "$00D5E7EA_clWhite");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(m_show->Background()->HasPicture());
    EXPECT_EQ(m_show->Background()->Picture().Width(), screen.width());
    EXPECT_EQ(m_show->Background()->Picture().Height(), screen.height());
    QImage look = Look();
    EXPECT_EQ(look.pixel(0, 0) & 0xFFFFFF, 0xEAE7D5u);
    EXPECT_EQ(look.pixel(0, look.height() - 1) & 0xFFFFFF, 0xFFFFFFu);
    m_show->HandleKey(Qt::Key_Escape);
    // A picture file, tiled or centred; the colour of the earlier show stays behind it.
    m_input.Settings.SetSlot(settings::kBackKindSlot, "BackFile");
    m_input.Settings.SetSlot(settings::kBackDataSlot, Path("tile.bmp"));
    ASSERT_TRUE(Start());
    look = Look();
    EXPECT_EQ(look.pixel(0, 0) & 0xFFFFFF, 0x808000u);
    EXPECT_EQ(look.pixel(look.width() - 1, look.height() - 1) & 0xFFFFFF, 0x808000u);
    m_show->HandleKey(Qt::Key_Escape);
    m_input.Settings.SetSlot(settings::kPlacementSlot, "Center");
    ASSERT_TRUE(Start());
    look = Look();
    EXPECT_EQ(look.pixel(0, 0) & 0xFFFFFF, 0x001828u);
    const QPoint corner(look.width() / 2 - 150, look.height() / 2 - 150);
    EXPECT_EQ(look.pixel(corner) & 0xFFFFFF, 0x808000u);
    EXPECT_EQ(look.pixel(corner - QPoint(1, 0)) & 0xFFFFFF, 0x001828u);
    EXPECT_EQ(look.pixel(corner - QPoint(0, 1)) & 0xFFFFFF, 0x001828u);
}

TEST_F(PlayerWindowTest, SetUpFailuresAreReportedAndNoShowStarts) {
    m_input.Settings.SetSlot(settings::kMusicModeSlot, "NoRepeat");
    m_input.Music = {"/music/missing.wav", "/music/two.wav"};
    EXPECT_FALSE(m_show->BeginShow(m_input));
    ASSERT_EQ(m_dialogs.Shown().size(), 1);
    EXPECT_TRUE(m_dialogs.Shown()[0].contains("missing.wav"));
    EXPECT_FALSE(m_show->MusicPollTimer()->isActive());

    // A background that cannot be read also stops the music it started.
    m_input.Music = {"/music/one.wav"};
    m_input.Settings.SetSlot(settings::kBackKindSlot, "BackFile");
    m_input.Settings.SetSlot(settings::kBackDataSlot, Path("nothing.bmp"));
    m_music.clear();
    EXPECT_FALSE(m_show->BeginShow(m_input));
    EXPECT_EQ(m_dialogs.Shown().size(), 2);
    EXPECT_EQ(m_music, (std::vector<std::string>{"open /music/one.wav", "play", "stop"}));
    EXPECT_FALSE(m_show->MusicPollTimer()->isActive());

    m_input.Pictures.clear();
    EXPECT_FALSE(m_show->BeginShow(m_input));
    EXPECT_FALSE(m_show->Shadow()->isVisible());
}

TEST_F(PlayerWindowTest, MusicPlaysWhileTheShowRunsAndStopsOnClose) {
    m_input.Settings.SetSlot(settings::kMusicModeSlot, "RepeatMusic");
    m_input.Music = {"/music/one.wav", "/music/two.wav"};
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_show->MusicPollTimer()->isActive());
    EXPECT_EQ(m_show->MusicPollTimer()->interval(), 100);
    EXPECT_EQ(m_show->Music()->Position(), 1);
    m_show->HandleKey(Qt::Key_Escape);
    EXPECT_FALSE(m_show->MusicPollTimer()->isActive());
    EXPECT_EQ(m_music, (std::vector<std::string>{"open /music/one.wav", "play", "stop"}));
}

TEST_F(PlayerWindowTest, PictureThatFailsIsReported) {
    m_input.Pictures = {Path("a.bmp"), Path("gone.bmp"), Path("b.bmp")};
    // By hand: reported each time, and the position stays on it. The first failure is the
    // worker's, met while it prepared the picture ahead.
    ASSERT_TRUE(Start());
    m_show->Prefetch().WaitUntilIdle();
    m_show->HandleKey(Qt::Key_Right);
    EXPECT_EQ(m_show->Prefetch().LastSource(), player::PicturePrefetcher::Source::Ready);
    ASSERT_EQ(m_dialogs.Shown().size(), 1);
    EXPECT_TRUE(m_dialogs.Shown()[0].contains("gone.bmp")) << m_dialogs.Shown()[0].toStdString();
    m_show->HandleKey(Qt::Key_Right);
    EXPECT_EQ(m_dialogs.Shown().size(), 2);
    EXPECT_EQ(Caption(), "2. gone.bmp");
    m_show->HandleKey(Qt::Key_Escape);
    // Automatic: no message box stops the show; a notice inside it names the file, and the
    // show goes on by itself to the next picture.
    m_input.Settings.SetSlot(settings::kAdvanceSlot, "1");
    m_input.Settings.SetSlot(settings::kLoopSlot, "Loop");
    ASSERT_TRUE(Start());
    EXPECT_EQ(Caption(), "1. a.bmp");
    // While the notice names the skipped file, the caption still names the picture shown.
    ASSERT_TRUE(WaitFor([&] { return m_show->Notice()->isVisible(); }));
    EXPECT_EQ(Caption(), "1. a.bmp");
    ASSERT_TRUE(WaitFor([&] { return Caption() == "3. b.bmp"; }));
    EXPECT_EQ(m_dialogs.Shown().size(), 2);
    EXPECT_TRUE(m_show->Notice()->isVisible());
    EXPECT_TRUE(m_show->Notice()->text().startsWith("Skipped gone.bmp"))
        << m_show->Notice()->text().toStdString();
    EXPECT_TRUE(m_show->AdvanceTimer()->isActive());
}

}  // namespace

namespace {

TEST_F(PlayerWindowTest, PictureLargerThanTheScreenKeepsItsSizeAndShowsItsMiddle) {
    const QSize screen = Screen();
    // Left half red, right half blue, twice the screen's size.
    raster::Bitmap big(2 * screen.width(), 2 * screen.height(), raster::PixelFormat::Bits24);
    big.Fill(0xFF0000);
    for (int y = 0; y < big.Height(); ++y)
        for (int x = screen.width(); x < big.Width(); ++x) big.SetPixel(x, y, 0x0000FF);
    WriteFile(Path("big.bmp"), codecs::WriteBmp(big));
    m_input.Pictures = {Path("big.bmp")};
    m_input.Settings.SetSlot(settings::kSizeSlot, "No");
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_show->Picture()->geometry(),
              QRect(-screen.width() / 2, -screen.height() / 2, big.Width(), big.Height()));
    QImage look = Look();
    EXPECT_EQ(look.pixel(screen.width() / 2 - 1, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(look.pixel(screen.width() / 2, screen.height() - 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(look.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace

namespace {

TEST_F(PlayerWindowTest, TransparentGifPixelsShowTheBackground) {
    // The fixture's two diagonals use its transparent index.
    m_input.Pictures = {PICTAVO_TEST_DATA "/gif/pil_transparent.gif"};
    m_input.Settings.SetSlot(settings::kSizeSlot, "No");
    m_input.Settings.SetSlot(settings::kShadowSlot, "No");
    m_input.Settings.SetSlot(settings::kBackDataSlot, "$0000FF00_$0000FF00");
    ASSERT_TRUE(Start());
    const QImage look = Look();
    const QPoint origin = m_show->Picture()->geometry().topLeft();
    EXPECT_EQ(look.pixel(origin) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(look.pixel(origin + QPoint(11, 0)) & 0xFFFFFF, 0x00FF00u);
    EXPECT_NE(look.pixel(origin + QPoint(1, 0)) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace

namespace {

// The picture prepared while the last one was on screen is the one the next step shows;
// after a step back the step shows the picture it asked for, and the one prepared ahead in
// the other direction goes.
TEST_F(PlayerWindowTest, NextPictureIsPreparedAheadAndAStepBackShowsTheRightOne) {
    using Source = player::PicturePrefetcher::Source;
    WriteFile(Path("d.bmp"), codecs::WriteBmp(Plain(300, 200, 0xFFFF00)));
    m_input.Pictures = {Path("a.bmp"), Path("b.bmp"), Path("c.jpg"), Path("d.bmp")};
    player::PicturePrefetcher& prefetch = m_show->Prefetch();
    // Plain colours; the JPEG's blue may be off by a little.
    auto centre = [&] {
        const QPoint middle = m_show->Picture()->geometry().center() * m_show->devicePixelRatioF();
        return Look().pixel(middle) & 0xF0F0F0;
    };
    ASSERT_TRUE(Start());
    // Without a caption bar the first picture is prepared while the window is being shown.
    EXPECT_NE(prefetch.LastSource(), Source::Here);
    for (auto [caption, colour] : {std::pair{"2. b.bmp", 0x00F000u}, {"3. c.jpg", 0x0000F0u}}) {
        prefetch.WaitUntilIdle();  // the picture's still time
        m_show->HandleKey(Qt::Key_Right);
        EXPECT_EQ(Caption(), caption);
        EXPECT_EQ(prefetch.LastSource(), Source::Ready);
        EXPECT_EQ(centre(), colour);
    }
    prefetch.WaitUntilIdle();
    EXPECT_TRUE(prefetch.IsReady(3));
    m_show->HandleKey(Qt::Key_Left);
    EXPECT_EQ(Caption(), "2. b.bmp");
    EXPECT_EQ(prefetch.LastSource(), Source::Here);
    EXPECT_EQ(centre(), 0x00F000u);
    // Now the next picture and the previous one; d is not needed any more.
    prefetch.WaitUntilIdle();
    EXPECT_FALSE(prefetch.IsReady(3));
    EXPECT_TRUE(prefetch.IsReady(2));
    EXPECT_TRUE(prefetch.IsReady(0));
    m_show->HandleKey(Qt::Key_Left);
    EXPECT_EQ(Caption(), "1. a.bmp");
    EXPECT_EQ(prefetch.LastSource(), Source::Ready);
    EXPECT_EQ(centre(), 0xF00000u);
    // A new show does not reuse what was prepared for this one.
    m_show->HandleKey(Qt::Key_Escape);
    EXPECT_EQ(prefetch.ReadyCount(), 0u);
}

// On a screen of twice the density (CTest runs this program again with QT_SCALE_FACTOR=2)
// the show is drawn at the screen's device pixels: the transition's frames, the picture
// and the background are not drawn at the window's logical size and scaled up.
TEST_F(PlayerWindowTest, HiDpiShowIsDrawnAtDevicePixels) {
    const qreal ratio = m_show->devicePixelRatioF();
    if (ratio < 2) GTEST_SKIP() << "needs a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2)";
    // Columns one pixel wide, black and white by turns: scaled up, they would come in pairs.
    raster::Bitmap stripes(64, 32, raster::PixelFormat::Bits24);
    for (int y = 0; y < stripes.Height(); ++y)
        for (int x = 0; x < stripes.Width(); ++x)
            stripes.SetPixel(x, y, x % 2 ? 0xFFFFFF : 0x000000);
    WriteFile(Path("stripes.bmp"), codecs::WriteBmp(stripes));
    m_input.Pictures = {Path("a.bmp"), Path("stripes.bmp")};
    m_input.Settings.SetSlot(settings::kSizeSlot, "No");
    m_input.Settings.SetSlot(settings::kShadowSlot, "No");
    m_input.Settings.SetSlot(settings::kEffectModeSlot, "Random");
    m_input.EffectSet = {"11"};
    m_show->Effects().Transitions(11)->Milliseconds = 100;
    QSize frameSize;
    raster::Bitmap lastFrame;
    m_show->OnFrame = [&](const raster::Bitmap& canvas, const core::Rect&) {
        frameSize = QSize(canvas.Width(), canvas.Height());
        lastFrame = canvas;
    };
    ASSERT_TRUE(Start());
    m_show->HandleKey(Qt::Key_Right);
    ASSERT_EQ(Caption(), "2. stripes.bmp");
    const QWidget* area = m_show->ShowArea();
    EXPECT_EQ(frameSize, area->size() * ratio);

    // The picture keeps its own pixels, centred on the screen's device pixels.
    const QSize device = Screen() * ratio;
    const core::Rect placed = m_show->Picture()->Placed();
    EXPECT_EQ(placed,
              player::LayOutPicture(64, 32, device.width(), device.height(), std::nullopt).Picture);
    const QImage look = Look();
    ASSERT_EQ(look.size(), area->size() * ratio);
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        const uint32_t want = x % 2 ? 0xFFFFFFu : 0u;
        EXPECT_EQ(lastFrame.GetPixel(placed.Left + x, placed.Top + 5), want);
        EXPECT_EQ(look.pixel(placed.Left + x, placed.Top + 5) & 0xFFFFFF, want);
    }
    // The gradient behind it is painted at the screen's device size too.
    EXPECT_EQ(m_show->Background()->Picture().Width(), device.width());
    EXPECT_EQ(m_show->Background()->Picture().Height(), device.height());
}

}  // namespace

namespace {

// A step hands the engine the look it composed ahead for the new picture, and keeps what the
// transition ended on for the next step's old look, so neither is painted. Each must be
// exactly what the widgets paint, or a transition would start from, or end on, another
// picture than the screen shows.
TEST_F(PlayerWindowTest, LooksKeptAndComposedAheadAreWhatTheWidgetsPaint) {
    const QSize screen = Screen();
    WriteFile(Path("big.bmp"),
              codecs::WriteBmp(Plain(2 * screen.width() + 1, 2 * screen.height(), 0x123456)));
    WriteFile(Path("small.bmp"), codecs::WriteBmp(Plain(64, 48, 0xA0A0FF)));
    m_input.Pictures = {Path("a.bmp"), PICTAVO_TEST_DATA "/gif/pil_transparent.gif",
                        Path("big.bmp"), Path("c.jpg")};
    m_input.Settings.SetSlot(settings::kEffectModeSlot, "Random");
    struct Case {
        const char* name;
        const char* kind;
        std::string data;
        const char* placement;
        const char* shadow;
        const char* effect;  // a wipe, a puzzle, a circle, the untimed blend
    };
    const std::vector<Case> cases = {
        {"colour", "Color", "$00406080_$00406080", "Tile", "Shadow", "11"},
        {"gradient", "Color", "$00281800_$00603010", "Tile", "No", "1"},
        {"tiled", "BackFile", Path("tile.bmp"), "Tile", "Shadow", "5"},
        {"centred", "BackFile", Path("small.bmp"), "Center", "Shadow", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_input.Settings.SetSlot(settings::kBackKindSlot, c.kind);
        m_input.Settings.SetSlot(settings::kBackDataSlot, c.data);
        m_input.Settings.SetSlot(settings::kPlacementSlot, c.placement);
        m_input.Settings.SetSlot(settings::kShadowSlot, c.shadow);
        m_input.EffectSet = {c.effect};
        transitions::TransitionEffect* effect = m_show->Effects().Transitions(std::stoi(c.effect));
        const int32_t milliseconds = effect->Milliseconds;
        if (milliseconds > 0) effect->Milliseconds = 60;
        ASSERT_TRUE(Start());
        transitions::QtControl& control = m_show->ShowAreaControl();
        const core::Rect area = control.ClientRect();
        for (size_t step = 1; step <= m_input.Pictures.size(); ++step) {
            SCOPED_TRACE(step);
            m_show->Prefetch().WaitUntilIdle();
            const int paints = control.PaintCount();
            m_show->HandleKey(Qt::Key_Right);
            // From the second step on the background is known and the picture was composed
            // ahead: the step paints nothing. Looks are composed at one device pixel per
            // logical pixel only; elsewhere the new look is painted once.
            if (step > 1) {
                EXPECT_EQ(control.PaintCount(), paints + (control.Ratio() == 1.0 ? 0 : 1));
            }
            raster::Bitmap painted(area.Width(), area.Height(), transitions::DisplayPixelFormat());
            transitions::QtControl(*m_show->ShowArea()).PaintInto(area, painted);
            ASSERT_EQ(control.KnownLooks().size(), 2u);
            for (const raster::Bitmap& look : control.KnownLooks()) {
                ASSERT_GE(look.Width(), area.Width());
                ASSERT_EQ(look.Height(), area.Height());
                for (int y = 0; y < area.Height(); ++y)
                    ASSERT_EQ(std::memcmp(look.Scanline(y), painted.Scanline(y),
                                          size_t(area.Width()) * 4),
                              0)
                        << "row " << y;
            }
        }
        // A mark over the show area changes its look: nothing kept holds then. (Ctrl in a
        // show stepped by hand first starts it going, then pauses it.)
        m_show->HandleKey(Qt::Key_Control);
        m_show->HandleKey(Qt::Key_Control);
        ASSERT_TRUE(m_show->PausedMark()->isVisible());
        EXPECT_TRUE(control.KnownLooks().empty());
        m_show->HandleKey(Qt::Key_Escape);
        effect->Milliseconds = milliseconds;
    }
}

}  // namespace
