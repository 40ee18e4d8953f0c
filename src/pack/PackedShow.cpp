/*
 * Reads a packed show backward from its last four bytes. A little-endian trailer gives the size
 * table's length plus its own four bytes, the table's lines give each block's length, and
 * everything before the blocks is the player. Parse then slices the settings block, parses it into
 * parts, checks that the block count matches what the settings call for, and cuts views for the
 * background, music and pictures in that order. Open keeps the mapped file in m_file; FromBytes
 * leaves it null, so Forget does nothing there.
 */
#include "pack/PackedShow.h"

#include "codecs/BmpPicture.h"
#include "codecs/GifPicture.h"
#include "codecs/JpegPicture.h"
#include "core/StringList.h"
#include "pack/BlockFormat.h"
#include "settings/ShowSettings.h"

namespace pack {

namespace {

// A byte count is 1 to 19 decimal digits, so it fits 64 bits without overflow checks.
std::optional<uint64_t> ParseByteCount(std::string_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

PackedShow PackedShow::Open(const std::string& path) {
    PackedShow show;
    show.m_file = std::make_shared<const MappedFile>(path);
    show.Parse(show.m_file->Bytes());
    return show;
}

PackedShow PackedShow::FromBytes(std::string_view bytes) {
    PackedShow show;
    show.Parse(bytes);
    return show;
}

void PackedShow::Parse(std::string_view file) {
    if (file.size() < 4) throw DamagedShowError("it is too short to hold a show.");
    const auto* tail = reinterpret_cast<const unsigned char*>(file.data() + file.size() - 4);
    const uint64_t trailer = uint64_t(tail[0]) | uint64_t(tail[1]) << 8 | uint64_t(tail[2]) << 16 |
                             uint64_t(tail[3]) << 24;
    // The trailer counts its own four bytes, so a smaller value is impossible; a trailer of 2 is
    // reported as a table of -2 bytes.
    if (trailer < 4)
        throw DamagedShowError("its trailer gives a size table of " +
                               std::to_string(static_cast<int64_t>(trailer) - 4) + " bytes.");
    if (trailer > file.size()) throw DamagedShowError("its size table does not fit in the file.");
    // Example: a 1000-byte file with trailer 20 has its 16-byte table at offsets 980 to 995, which
    // makes room 980.
    const std::string_view table = file.substr(file.size() - trailer, trailer - 4);

    core::StringList lines = core::SplitLines(table);
    if (lines.empty()) throw DamagedShowError("its size table is empty.");
    // Everything before the table: the player and the blocks.
    const uint64_t room = file.size() - trailer;
    uint64_t sum = 0;
    m_blockSizes.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::optional<uint64_t> n = ParseByteCount(lines[i]);
        if (!n)
            throw DamagedShowError("line " + std::to_string(i + 1) +
                                   " of its size table is not a byte count.");
        // Checked one by one, so the sum never wraps.
        if (*n > room - sum) throw DamagedShowError("its blocks are larger than the file.");
        sum += *n;
        m_blockSizes.push_back(*n);
    }
    // Example: room 980 with sizes 300 and 200 leaves 480 player bytes, so the settings block
    // starts at offset 480.
    m_playerBytes = room - sum;

    uint64_t offset = m_playerBytes;
    // The sizes add up to at most room, so every offset taken here stays inside the part of the
    // file before the table.
    auto take = [&](uint64_t length) {
        std::string_view block = file.substr(offset, length);
        offset += length;
        return block;
    };
    // The table has at least one line, so index 0 always exists.
    m_settingsBlock = take(m_blockSizes[0]);
    if (m_settingsBlock.size() > project::kMaxProjectFileBytes)
        throw DamagedShowError("its settings block is too large.");
    try {
        m_parts = project::ParseSettingsBlock(core::SplitLines(m_settingsBlock), "show");
    } catch (const core::Error&) {
        throw DamagedShowError("its settings block is not a show's settings.");
    }

    const bool background = m_parts.Slots[settings::kBackKindSlot] == settings::kBackFile;
    const size_t musicCount = m_parts.Music ? m_parts.Music->size() : 0;
    // One settings block, an optional background, then music and pictures: a background, 2 songs
    // and 3 pictures expect 7 sizes.
    const size_t expected = 1 + (background ? 1 : 0) + musicCount + m_parts.Pictures.size();
    if (expected != m_blockSizes.size())
        throw DamagedShowError("its size table lists " + std::to_string(m_blockSizes.size()) +
                               " blocks, but its settings call for " + std::to_string(expected) +
                               ".");

    // The blocks are cut in table order, so this sequence has to match the order in which the
    // sizes are listed.
    size_t next = 1;
    if (background) m_background = take(m_blockSizes[next++]);
    for (size_t i = 0; i < musicCount; ++i) m_music.push_back(take(m_blockSizes[next++]));
    for (size_t i = 0; i < m_parts.Pictures.size(); ++i)
        m_pictures.push_back(take(m_blockSizes[next++]));
}

std::unique_ptr<codecs::Picture> PackedShow::DecodePicture(size_t index) const {
    const std::string& path = m_parts.Pictures.at(index);
    const std::string_view block = m_pictures.at(index);
    std::unique_ptr<codecs::Picture> picture;
    switch (BlockFormatOf(path)) {
        case BlockFormat::Bmp:
            picture = codecs::ReadBmp(block);
            break;
        case BlockFormat::Gif:
            picture = codecs::ReadGif(block);
            break;
        case BlockFormat::Jpeg: {
            // The JPEG picture decodes its compressed bytes in place, at any scale, for as
            // long as it lives; then the block's pages go back to the system.
            std::shared_ptr<const void> lease(nullptr, [file = m_file, block](const void*) {
                if (file) file->Forget(block);
            });
            return codecs::ReadJpeg(block, std::move(lease));
        }
        case BlockFormat::None:
            break;
    }
    // BMP and GIF pictures hold their own copy of what they need from the block.
    Forget(block);
    if (picture) return picture;
    throw core::Error(
        core::Format("Unknown picture file extension (.%s)", std::string(ExtensionOf(path))));
}

std::unique_ptr<codecs::Picture> PackedShow::DecodeBackground() const {
    // A missing background and a zero-length block both give an empty view and return null without
    // decoding.
    if (BackgroundBlock().empty()) return nullptr;
    std::unique_ptr<codecs::Picture> picture = codecs::ReadBmp(BackgroundBlock());
    Forget(BackgroundBlock());
    return picture;
}

}  // namespace pack
