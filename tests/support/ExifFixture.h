#pragma once

// Builds the Exif segment a camera writes: an orientation tag in the first directory and a
// small JPEG copy of the picture in the second, as JPEGInterchangeFormat and its length.
// Header-only, so codec tests, editor tests and benchmarks can all make such files.

#include <cstdint>
#include <string>

namespace fixture {

// An Exif segment's contents: "Exif\0\0" and a little-endian TIFF structure.
inline std::string ExifWithThumbnail(int orientation, const std::string& thumbnail) {
    std::string tiff;
    auto put16 = [&tiff](uint32_t v) { tiff += {char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    auto put32 = [&put16](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    tiff += "II";
    put16(42);
    put32(8);
    // First directory: one entry, then the link to the second at 8 + 2 + 12 + 4 = 26.
    put16(1);
    put16(0x0112), put16(3), put32(1), put16(uint32_t(orientation)), put16(0);
    put32(26);
    // Second directory: compression (JPEG), the thumbnail's offset and length; no third.
    const uint32_t thumbnailAt = 26 + 2 + 3 * 12 + 4;
    put16(3);
    put16(0x0103), put16(3), put32(1), put16(6), put16(0);
    put16(0x0201), put16(4), put32(1), put32(thumbnailAt);
    put16(0x0202), put16(4), put32(1), put32(uint32_t(thumbnail.size()));
    put32(0);
    return std::string("Exif\0\0", 6) + tiff + thumbnail;
}

// The JPEG file with that segment put right after its start marker.
inline std::string JpegWithExif(const std::string& jpeg, const std::string& exifContents) {
    const size_t length = exifContents.size() + 2;
    return jpeg.substr(0, 2) +
           std::string{'\xFF', '\xE1', char((length >> 8) & 0xFF), char(length & 0xFF)} +
           exifContents + jpeg.substr(2);
}

}  // namespace fixture
