#include "codecs/ExifReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace codecs {

namespace {

constexpr std::string_view kExifHeader{"Exif\0\0", 6};
constexpr uint16_t kOrientationTag = 0x0112;
// In the second directory: where the thumbnail's JPEG stream starts, from the TIFF header,
// and its length in bytes.
constexpr uint16_t kThumbnailOffsetTag = 0x0201;
constexpr uint16_t kThumbnailLengthTag = 0x0202;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
constexpr size_t kIfdEntrySize = 12;
// Cameras write a few dozen entries into the first directory; this many is damage, and
// the scan stops there even when the segment would hold more.
constexpr size_t kMaxIfdEntries = 512;

// Reads of the TIFF structure in its byte order. Callers check every offset first.
class TiffData {
public:
    TiffData(std::string_view bytes, bool littleEndian)
        : m_bytes(bytes), m_littleEndian(littleEndian) {}

    size_t Size() const { return m_bytes.size(); }
    uint16_t U16(size_t at) const {
        const uint16_t a = Byte(at), b = Byte(at + 1);
        return m_littleEndian ? uint16_t(a | (b << 8)) : uint16_t((a << 8) | b);
    }
    uint32_t U32(size_t at) const {
        const uint32_t a = U16(at), b = U16(at + 2);
        return m_littleEndian ? a | (b << 16) : (a << 16) | b;
    }

private:
    uint8_t Byte(size_t at) const { return static_cast<uint8_t>(m_bytes[at]); }

    std::string_view m_bytes;
    bool m_littleEndian;
};

Orientation OrientationOf(uint32_t value) {
    if (value < 1 || value > 8) return Orientation::Upright;
    return static_cast<Orientation>(value);
}

uint8_t ByteAt(std::string_view bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]);
}

// The directory at `at` and how many of its entries we look at: at most what the data
// holds and at most kMaxIfdEntries. `at` is checked by the caller to leave two bytes.
size_t EntriesOf(const TiffData& data, size_t at) {
    return std::min<size_t>({data.U16(at), (data.Size() - at - 2) / kIfdEntrySize, kMaxIfdEntries});
}

bool IsDirectoryOffset(const TiffData& data, uint32_t offset) {
    return offset >= 8 && data.Size() >= 2 && offset <= data.Size() - 2;
}

// A single SHORT or LONG value, which sits in the entry itself.
bool SingleNumber(const TiffData& data, size_t entry, uint32_t& value) {
    if (data.U32(entry + 4) != 1) return false;
    const uint16_t type = data.U16(entry + 2);
    if (type == kTypeShort) {
        value = data.U16(entry + 8);
        return true;
    }
    if (type == kTypeLong) {
        value = data.U32(entry + 8);
        return true;
    }
    return false;
}

}  // namespace

ExifData ReadExif(std::string_view exif) {
    ExifData result;
    if (exif.substr(0, kExifHeader.size()) != kExifHeader) return result;
    const std::string_view tiff = exif.substr(kExifHeader.size());
    // Byte order, the number 42 and the offset of the first directory.
    if (tiff.size() < 8) return result;
    const std::string_view order = tiff.substr(0, 2);
    if (order != "II" && order != "MM") return result;
    const TiffData data(tiff, order == "II");
    if (data.U16(2) != 42) return result;
    const uint32_t first = data.U32(4);
    if (!IsDirectoryOffset(data, first)) return result;

    // The first directory holds the orientation. The standard type is SHORT; a few writers
    // use LONG.
    const size_t firstEntries = EntriesOf(data, first);
    for (size_t i = 0; i < firstEntries; ++i) {
        const size_t entry = size_t(first) + 2 + i * kIfdEntrySize;
        if (data.U16(entry) != kOrientationTag) continue;
        uint32_t value = 0;
        if (SingleNumber(data, entry, value)) result.StoredOrientation = OrientationOf(value);
        break;
    }

    // The offset of the second directory follows all the first one's entries, as many as
    // it says it has; a directory cut short has no second one. Only this one link is
    // followed, so damaged offsets cannot make the reader go round in circles.
    const size_t link = size_t(first) + 2 + size_t(data.U16(first)) * kIfdEntrySize;
    if (link + 4 > data.Size()) return result;
    const uint32_t second = data.U32(link);
    if (!IsDirectoryOffset(data, second)) return result;
    uint32_t offset = 0, length = 0;
    bool haveOffset = false, haveLength = false;
    const size_t secondEntries = EntriesOf(data, second);
    for (size_t i = 0; i < secondEntries; ++i) {
        const size_t entry = size_t(second) + 2 + i * kIfdEntrySize;
        const uint16_t tag = data.U16(entry);
        if (tag == kThumbnailOffsetTag) haveOffset = SingleNumber(data, entry, offset);
        if (tag == kThumbnailLengthTag) haveLength = SingleNumber(data, entry, length);
    }
    if (!haveOffset || !haveLength || length < 4) return result;
    if (offset > data.Size() || length > data.Size() - offset) return result;
    const std::string_view thumbnail = tiff.substr(offset, length);
    // Only a JPEG stream is of use; anything else is damage.
    if (ByteAt(thumbnail, 0) != 0xFF || ByteAt(thumbnail, 1) != 0xD8) return result;
    result.Thumbnail = thumbnail;
    return result;
}

Orientation ReadExifOrientation(std::string_view exif) {
    return ReadExif(exif).StoredOrientation;
}

JpegHead ReadJpegHead(std::string_view jpeg) {
    JpegHead head;
    if (jpeg.size() < 2 || ByteAt(jpeg, 0) != 0xFF || ByteAt(jpeg, 1) != 0xD8) return head;
    // Every turn of the loop moves forward by at least one byte.
    size_t at = 2;
    while (at + 2 <= jpeg.size()) {
        // Stray bytes before a marker and fill bytes are skipped, as libjpeg skips them.
        if (ByteAt(jpeg, at) != 0xFF || ByteAt(jpeg, at + 1) == 0xFF) {
            ++at;
            continue;
        }
        const uint8_t marker = ByteAt(jpeg, at + 1);
        at += 2;
        // SOI again, TEM and the restart markers stand alone.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        // What we look for comes before the first scan; the end of the file ends the search.
        if (marker == 0xDA || marker == 0xD9 || marker == 0x00) return head;
        if (at + 2 > jpeg.size()) return head;
        const size_t length = (size_t(ByteAt(jpeg, at)) << 8) | ByteAt(jpeg, at + 1);
        if (length < 2 || length > jpeg.size() - at) return head;
        const std::string_view contents = jpeg.substr(at + 2, length - 2);
        if (marker == 0xE1 && head.Exif.empty() &&
            contents.substr(0, kExifHeader.size()) == kExifHeader)
            head.Exif = contents;
        // Frame headers: SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC). Precision,
        // height, width.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && head.Width == 0 && contents.size() >= 5) {
            head.Height = (ByteAt(contents, 1) << 8) | ByteAt(contents, 2);
            head.Width = (ByteAt(contents, 3) << 8) | ByteAt(contents, 4);
        }
        if (!head.Exif.empty() && head.Width > 0) return head;
        at += length;
    }
    return head;
}

Orientation ReadJpegOrientation(std::string_view jpeg) {
    return ReadExifOrientation(ReadJpegHead(jpeg).Exif);
}

}  // namespace codecs
