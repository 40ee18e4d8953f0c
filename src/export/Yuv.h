#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/Bitmap.h"

namespace video {

// Where the three planes of a 4:2:0 picture lie in one block, as GStreamer lays out I420
// when a buffer carries no layout of its own: rows padded to four bytes, the chroma planes
// half the size (rounded up) after the luma plane.
struct I420Layout {
    int Width = 0;
    int Height = 0;
    size_t Stride[3] = {};
    size_t Offset[3] = {};
    size_t Bytes = 0;
};
I420Layout LayOutI420(int width, int height);

// Converts a 32-bit frame (blue, green, red, unused) to 4:2:0 in `block` with the BT.709
// limited-range colours a high-definition video is marked with; each chroma sample is the
// mean of its two by two pixels.
void ConvertToI420(const raster::Bitmap& frame, const I420Layout& layout, uint8_t* block);

}  // namespace video
