#include <gtest/gtest.h>

#include "codecs/BmpPicture.h"
#include "core/Error.h"
#include "showplayer/EarlyPicture.h"

namespace {

using player::PictureTarget;

std::unique_ptr<codecs::Picture> RedPicture(size_t) {
    raster::Bitmap bitmap(40, 30, raster::PixelFormat::Bits24);
    bitmap.Fill(0xFF0000);
    return codecs::ReadBmp(codecs::WriteBmp(bitmap));
}

// The picture prepared while the program starts is handed over once, and only for the
// index and target it was made for; anything else, or a picture that could not be read,
// leaves the work (and the error report) to the player.
TEST(EarlyPictureTest, IsTakenOnceForItsOwnIndexAndTarget) {
    const PictureTarget target{200, 100, 200, 100, 50};
    showplayer::EarlyPicture early(RedPicture, 0, target);
    EXPECT_FALSE(early.Take(1, target));
    std::optional<player::PreparedPicture> picture = early.Take(0, target);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Pixels.Width(), picture->Visible.Width());
    EXPECT_GT(picture->Pixels.Width(), 0);
    EXPECT_FALSE(early.Take(0, target));  // a looping show reads it again itself

    showplayer::EarlyPicture damaged(
        [](size_t) -> std::unique_ptr<codecs::Picture> {
            throw core::Error("The BMP file is damaged");
        },
        0, target);
    EXPECT_FALSE(damaged.Take(0, target));

    // Made for a wrong guess of the screen: the player's own target never matches it, so it
    // is dropped at the first ask rather than held for the whole show.
    showplayer::EarlyPicture wrongScreen(RedPicture, 0, {1920, 1200, 1920, 1200, 50});
    EXPECT_FALSE(wrongScreen.Take(0, target));
    EXPECT_FALSE(wrongScreen.Take(0, {1920, 1200, 1920, 1200, 50}));
}

}  // namespace
