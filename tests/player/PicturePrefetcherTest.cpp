/*
 * Tests two things: the prefetcher that prepares pictures ahead on a worker thread, and
 * PreparePicture, which lays out, clips and draws a picture for its place. The prefetcher tests
 * follow one order: Reset installs a preparer, Want names the indices to hold, WaitUntilIdle waits
 * for the worker, and Take hands over a picture. Take reports in LastSource whether the picture
 * came from the held set (Ready) or was prepared on the calling thread (Here). The tests check
 * that Want drops held pictures it no longer names, that Take removes what it returns, and that
 * Reset empties the set.
 */
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "codecs/BmpPicture.h"
#include "codecs/JpegPicture.h"
#include "codecs/Picture.h"
#include "core/Error.h"
#include "player/PicturePrefetcher.h"
#include "player/PreparedPicture.h"

namespace {

using player::PicturePrefetcher;
using player::PreparedPicture;
using Source = PicturePrefetcher::Source;

// A preparer that marks each picture with its index (its left edge), counts the calls per
// index and notes whether any ran off the caller's thread. Index 9 is a damaged file.
class CountingPreparer {
public:
    PicturePrefetcher::Preparer Make() {
        // The lambda holds this, so each test declares the CountingPreparer before the prefetcher.
        // Locals are destroyed in reverse order, so the preparer outlives every call the
        // prefetcher makes.
        return [this](size_t index) {
            {
                std::lock_guard lock(m_mutex);
                ++m_calls[index];
                // m_owner is the thread that built this object, which is the test's thread, so any
                // other thread counts as the worker.
                if (std::this_thread::get_id() != m_owner) ++m_onWorker[index];
            }
            if (index == 9) throw core::Error("The JPEG file is damaged: d.jpg");
            PreparedPicture picture;
            // The left edge carries the index so a test can tell which picture Take returned:
            // index 3 gives FromSize(3, 0, 1, 1) and Left 3.
            picture.Layout.Picture = core::Rect::FromSize(int(index), 0, 1, 1);
            picture.Pixels = raster::Bitmap(4, 4, raster::PixelFormat::Bits32);
            return picture;
        };
    }
    int Calls(size_t index) {
        std::lock_guard lock(m_mutex);
        return m_calls[index];
    }
    int OnWorker(size_t index) {
        std::lock_guard lock(m_mutex);
        return m_onWorker[index];
    }

private:
    std::mutex m_mutex;
    std::map<size_t, int> m_calls;
    std::map<size_t, int> m_onWorker;
    std::thread::id m_owner = std::this_thread::get_id();
};

TEST(PicturePrefetcher, NextPictureIsPreparedOnTheWorkerAndTakenReady) {
    CountingPreparer preparer;
    PicturePrefetcher prefetch;
    prefetch.Reset(preparer.Make());
    prefetch.Want({1});
    prefetch.WaitUntilIdle();
    EXPECT_TRUE(prefetch.IsReady(1));
    EXPECT_EQ(prefetch.Take(1).Layout.Picture.Left, 1);
    EXPECT_EQ(prefetch.LastSource(), Source::Ready);
    EXPECT_EQ(preparer.Calls(1), 1);
    EXPECT_EQ(preparer.OnWorker(1), 1);
    EXPECT_EQ(prefetch.ReadyCount(), 0u);  // taken, not kept twice
}

TEST(PicturePrefetcher, PictureInPreparationIsWaitedForNotPreparedTwice) {
    std::promise<void> started, release;
    // The future is shared so the preparer can wait on it while this thread keeps the promise to
    // release it.
    std::shared_future<void> go = release.get_future().share();
    int calls = 0;
    PicturePrefetcher prefetch;
    prefetch.Reset([&](size_t index) {
        ++calls;  // only ever on one thread at a time here
        started.set_value();
        go.wait();
        PreparedPicture picture;
        picture.Layout.Picture = core::Rect::FromSize(int(index), 0, 1, 1);
        return picture;
    });
    prefetch.Want({2});
    started.get_future().wait();
    // The release comes from another thread because Take may block this one until the preparer
    // returns.
    std::thread releaser([&] { release.set_value(); });
    EXPECT_EQ(prefetch.Take(2).Layout.Picture.Left, 2);
    releaser.join();
    EXPECT_NE(prefetch.LastSource(), Source::Here);
    // A single call shows that Take waited for the picture already in preparation instead of
    // starting a second one.
    EXPECT_EQ(calls, 1);
}

// Picture 4 is on screen and 5 was prepared when the user steps back: the step shows 3,
// and the picture prepared for the other direction goes.
TEST(PicturePrefetcher, JumpBackTakesTheRightPictureAndDropsTheOther) {
    CountingPreparer preparer;
    PicturePrefetcher prefetch;
    prefetch.Reset(preparer.Make());
    prefetch.Want({5});
    prefetch.WaitUntilIdle();
    // Only 5 is held, so 3 is prepared here. Picture 5 stays held until the next Want leaves it
    // out.
    EXPECT_EQ(prefetch.Take(3).Layout.Picture.Left, 3);
    EXPECT_EQ(prefetch.LastSource(), Source::Here);
    // After a step back: the next picture and the previous one.
    prefetch.Want({4, 2});
    prefetch.WaitUntilIdle();
    EXPECT_FALSE(prefetch.IsReady(5));
    EXPECT_TRUE(prefetch.IsReady(4));
    EXPECT_TRUE(prefetch.IsReady(2));
    EXPECT_EQ(prefetch.ReadyCount(), 2u);
    EXPECT_EQ(prefetch.Take(2).Layout.Picture.Left, 2);
    EXPECT_EQ(prefetch.LastSource(), Source::Ready);
    // Asked for again, a picture held is kept, not prepared anew.
    prefetch.Want({4, 4});
    prefetch.WaitUntilIdle();
    EXPECT_EQ(preparer.Calls(4), 1);
    EXPECT_EQ(prefetch.ReadyCount(), 1u);
}

TEST(PicturePrefetcher, FailureOnTheWorkerIsThrownWhenTheStepTakesThePicture) {
    CountingPreparer preparer;
    PicturePrefetcher prefetch;
    prefetch.Reset(preparer.Make());
    prefetch.Want({9});
    prefetch.WaitUntilIdle();
    try {
        // The preparer threw on the worker; Take rethrows that error with the message unchanged.
        prefetch.Take(9);
        ADD_FAILURE() << "no error";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "The JPEG file is damaged: d.jpg");
    }
    EXPECT_EQ(prefetch.LastSource(), Source::Ready);
    EXPECT_EQ(preparer.OnWorker(9), 1);
    // Without a prepared picture the failure comes from here, the same way.
    EXPECT_THROW(prefetch.Take(9), core::Error);
    EXPECT_EQ(prefetch.LastSource(), Source::Here);
}

TEST(PicturePrefetcher, ResetDropsWhatWasPreparedForTheLastShow) {
    CountingPreparer first, second;
    PicturePrefetcher prefetch;
    prefetch.Reset(first.Make());
    prefetch.Want({1});
    prefetch.WaitUntilIdle();
    prefetch.Reset(second.Make());
    EXPECT_EQ(prefetch.ReadyCount(), 0u);
    // Nothing is held after Reset, so this Take goes to the second preparer.
    prefetch.Take(1);
    EXPECT_EQ(second.Calls(1), 1);
    // No preparer: nothing is prepared ahead.
    prefetch.Reset({});
    prefetch.Want({1, 2});
    prefetch.WaitUntilIdle();
    EXPECT_EQ(prefetch.ReadyCount(), 0u);
}

// --- Preparing a picture for its place ----------------------------------------------------

raster::Bitmap TwoColours(int w, int h) {
    // Left half red, right half blue.
    raster::Bitmap b(w, h, raster::PixelFormat::Bits24);
    b.Fill(0xFF0000);
    // The split column is w / 2: for w = 200, columns 100 to 199 are blue.
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) b.SetPixel(x, y, 0x0000FF);
    return b;
}

TEST(PreparePicture, PlacesClipsAndDrawsAtTheShownSize) {
    struct Case {
        const char* name;
        const char* extension;
        int w, h;
        std::optional<int> percent;
    };
    const Case cases[] = {
        {"fitted", "bmp", 200, 100, 80},
        {"own size, centred", "bmp", 50, 30, std::nullopt},
        {"larger than the area: only the visible part", "bmp", 900, 400, std::nullopt},
        {"JPEG fitted", "jpg", 1600, 800, 50},
    };
    // The first pair is the size LayOutPicture is compared against; the second bounds what is
    // visible (0, 0, 640, 454 below); Percent is set for each case.
    const player::PictureTarget target{640, 480, 640, 454, {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const raster::Bitmap bitmap = TwoColours(c.w, c.h);
        std::string bytes = std::string(c.extension) == "jpg" ? codecs::EncodeJpeg(bitmap, 95)
                                                              : codecs::WriteBmp(bitmap);
        auto picture = codecs::LoadPictureFromBytes(c.extension, std::move(bytes));
        player::PictureTarget t = target;
        t.Percent = c.percent;
        const PreparedPicture prepared = player::PreparePicture(*picture, t);
        const player::PictureLayout layout = player::LayOutPicture(c.w, c.h, 640, 480, c.percent);
        EXPECT_EQ(prepared.Layout.Picture, layout.Picture);
        const core::Rect visible = layout.Picture.Intersected({0, 0, 640, 454});
        EXPECT_EQ(prepared.Visible, visible);
        ASSERT_EQ(prepared.Pixels.Width(), visible.Width());
        ASSERT_EQ(prepared.Pixels.Height(), visible.Height());
        EXPECT_FALSE(prepared.Transparent);
        // The colours change at the picture's middle, wherever the visible part starts.
        const int middle = (layout.Picture.Left + layout.Picture.Right) / 2 - visible.Left;
        const int y = prepared.Pixels.Height() / 2;
        // Sampling 4 pixels to each side of the middle keeps the blended seam out of the check.
        EXPECT_EQ(prepared.Pixels.GetPixel(middle - 4, y) & 0xF0F0F0, 0xF00000u);
        EXPECT_EQ(prepared.Pixels.GetPixel(middle + 4, y) & 0xF0F0F0, 0x0000F0u);
    }
}

TEST(PreparePicture, TransparentGifPixelsHaveNoOpacity) {
    auto picture = codecs::LoadPicture(PICTAVO_TEST_DATA "/gif/pil_transparent.gif");
    const PreparedPicture prepared =
        player::PreparePicture(*picture, {640, 480, 640, 480, std::nullopt});
    ASSERT_TRUE(prepared.Transparent);
    // The fixture's diagonals use its transparent index.
    const auto* row = reinterpret_cast<const uint32_t*>(prepared.Pixels.Scanline(0));
    EXPECT_EQ(row[0] >> 24, 0u);
    EXPECT_EQ(row[1] >> 24, 0xFFu);
}

}  // namespace
