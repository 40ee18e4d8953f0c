#include <gtest/gtest.h>

#include <vector>

#include "export/Yuv.h"

namespace {

// BT.709 limited range: the values a player turns back into these colours.
TEST(ConvertToI420, GivesTheLimitedRangeBt709Values) {
    struct Row {
        raster::Rgb colour;
        int y, u, v;
    };
    for (const Row& row :
         {Row{0xFFFFFF, 235, 128, 128}, Row{0x000000, 16, 128, 128}, Row{0xFF0000, 63, 102, 240},
          Row{0x00FF00, 173, 42, 26}, Row{0x0000FF, 32, 240, 118}, Row{0x808080, 126, 128, 128}}) {
        SCOPED_TRACE(row.colour);
        raster::Bitmap frame(4, 2, raster::PixelFormat::Bits32);
        frame.Fill(row.colour);
        const video::I420Layout layout = video::LayOutI420(4, 2);
        std::vector<uint8_t> block(layout.Bytes);
        video::ConvertToI420(frame, layout, block.data());
        EXPECT_EQ(block[0], row.y);
        EXPECT_EQ(block[layout.Offset[1]], row.u);
        EXPECT_EQ(block[layout.Offset[2]], row.v);
    }
}

// Odd sizes: planes laid out as GStreamer lays out I420, the last chroma column and row made
// of the pixels there are.
TEST(ConvertToI420, OddSizesKeepGStreamersLayoutAndTheirEdges) {
    const video::I420Layout layout = video::LayOutI420(5, 3);
    EXPECT_EQ(layout.Stride[0], 8u);
    EXPECT_EQ(layout.Stride[1], 4u);
    EXPECT_EQ(layout.Offset[1], 8u * 4);
    EXPECT_EQ(layout.Offset[2], 8u * 4 + 4 * 2);
    EXPECT_EQ(layout.Bytes, 8u * 4 + 4 * 2 * 2);

    raster::Bitmap frame(5, 3, raster::PixelFormat::Bits32);
    frame.Fill(0x000000);
    frame.SetPixel(4, 2, 0xFF0000);  // alone in its chroma sample
    std::vector<uint8_t> block(layout.Bytes, 0xAA);
    video::ConvertToI420(frame, layout, block.data());
    EXPECT_EQ(block[2 * layout.Stride[0] + 4], 63);
    EXPECT_EQ(block[layout.Offset[2] + layout.Stride[2] + 2], 240);  // red, not a quarter of it
    EXPECT_EQ(block[0], 16);
}

}  // namespace
