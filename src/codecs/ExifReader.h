#pragma once

#include <string_view>

#include "codecs/Orientation.h"

namespace codecs {

// What a JPEG file's Exif segment (APP1 "Exif") holds that we use. Anything missing,
// damaged or out of range counts as absent: it only ever changes how a picture is shown,
// never whether it loads. Every read is checked against the data; nothing is allocated.
struct ExifData {
    Orientation StoredOrientation = Orientation::Upright;
    // The camera's small JPEG copy of the picture (the second directory's
    // JPEGInterchangeFormat), stored like the picture itself, so the orientation applies to
    // it too. A view into the data read; empty when there is none or it lies outside.
    std::string_view Thumbnail;
};

// The segments before a JPEG file's first scan that say what the picture is.
struct JpegHead {
    std::string_view Exif;  // the first Exif segment's contents, "Exif\0\0" first; or empty
    int Width = 0;          // of the frame header, as stored; 0 when none was found
    int Height = 0;
};

// Walks the segments up to the first scan. Data that ends early gives what was found so
// far, so the head of a large file is enough.
JpegHead ReadJpegHead(std::string_view jpeg);

// From an Exif segment's contents: "Exif\0\0" and a TIFF structure.
ExifData ReadExif(std::string_view exif);

// The orientation tag alone, from a whole JPEG file or from an Exif segment's contents.
Orientation ReadJpegOrientation(std::string_view jpeg);
Orientation ReadExifOrientation(std::string_view exif);

}  // namespace codecs
