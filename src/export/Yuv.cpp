/*
 * Converts 32-bit blue, green, red frames into one I420 block. LayOutI420 computes where the luma
 * plane and the two chroma planes sit, and ConvertToI420 fills them through that layout, so the
 * caller sizes the block by layout.Bytes before converting. Luma is computed per pixel; each
 * chroma pair comes from the summed components of up to two by two pixels, weighted once per
 * plane.
 */
#include "export/Yuv.h"

#include <algorithm>

namespace video {

namespace {

// Rounds up to a multiple of four by adding three and clearing the low two bits: 5 becomes 8, 8
// stays 8.
size_t RoundUp4(size_t n) {
    return (n + 3) & ~size_t(3);
}

// BT.709 in 16-bit fixed point, scaled to the limited ranges: 219 luma and 224 chroma levels.
constexpr int kYr = 11966, kYg = 40254, kYb = 4064;
constexpr int kUr = -6596, kUg = -22189, kUb = 28784;
constexpr int kVr = 28784, kVg = -26145, kVb = -2639;

uint8_t Luma(int r, int g, int b) {
    return uint8_t(16 + ((kYr * r + kYg * g + kYb * b + 32768) >> 16));
}

// From the sums of `n` pixels' components.
uint8_t Chroma(int cr, int cg, int cb, int sumR, int sumG, int sumB, int n) {
    const int weighted = cr * sumR + cg * sumG + cb * sumB;
    // For a full two by two group the division is a shift; edge groups of one or two pixels divide
    // by their count.
    const int value = n == 4 ? weighted >> 2 : weighted / n;
    // Adding 32768 before the shift rounds to the nearest level, and the clamp keeps the result
    // inside the limited chroma range.
    return uint8_t(std::clamp(128 + ((value + 32768) >> 16), 16, 240));
}

}  // namespace

I420Layout LayOutI420(int width, int height) {
    I420Layout layout;
    layout.Width = width;
    layout.Height = height;
    const size_t chromaWidth = size_t(width + 1) / 2;
    const size_t chromaHeight = size_t(height + 1) / 2;
    layout.Stride[0] = RoundUp4(size_t(width));
    layout.Stride[1] = layout.Stride[2] = RoundUp4(chromaWidth);
    // The luma plane is sized for twice the chroma rows, which is one extra row when the height is
    // odd. For example, 5 by 3 gives strides 8 and 4, Offset[1] 32, Offset[2] 40 and Bytes 48.
    layout.Offset[1] = layout.Stride[0] * chromaHeight * 2;
    layout.Offset[2] = layout.Offset[1] + layout.Stride[1] * chromaHeight;
    layout.Bytes = layout.Offset[2] + layout.Stride[2] * chromaHeight;
    return layout;
}

void ConvertToI420(const raster::Bitmap& frame, const I420Layout& layout, uint8_t* block) {
    // Only the overlap of frame and layout is written; any rows or columns beyond it keep whatever
    // the block already held.
    const int w = std::min(frame.Width(), layout.Width);
    const int h = std::min(frame.Height(), layout.Height);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = frame.Scanline(y);
        uint8_t* out = block + size_t(y) * layout.Stride[0];
        for (int x = 0; x < w; ++x) out[x] = Luma(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
    }
    for (int cy = 0; cy * 2 < h; ++cy) {
        const uint8_t* rows[2] = {frame.Scanline(cy * 2),
                                  frame.Scanline(std::min(cy * 2 + 1, h - 1))};
        // On an odd height the last chroma row averages a single pixel row; rows[1] is clamped
        // only so the pointer stays valid.
        const int rowCount = cy * 2 + 1 < h ? 2 : 1;
        uint8_t* u = block + layout.Offset[1] + size_t(cy) * layout.Stride[1];
        uint8_t* v = block + layout.Offset[2] + size_t(cy) * layout.Stride[2];
        for (int cx = 0; cx * 2 < w; ++cx) {
            const int columns = cx * 2 + 1 < w ? 2 : 1;
            int r = 0, g = 0, b = 0;
            for (int j = 0; j < rowCount; ++j)
                for (int i = 0; i < columns; ++i) {
                    const uint8_t* p = rows[j] + 4 * (cx * 2 + i);
                    b += p[0];
                    g += p[1];
                    r += p[2];
                }
            const int n = rowCount * columns;
            u[cx] = Chroma(kUr, kUg, kUb, r, g, b, n);
            v[cx] = Chroma(kVr, kVg, kVb, r, g, b, n);
        }
    }
}

}  // namespace video
