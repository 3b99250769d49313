/*
 * Reads Ogg page headers byte by byte, without a codec library. FirstPacket works on bytes the
 * caller already holds, while EndsWhole fetches the tail of the source and searches it backwards.
 * Both rely on the segment table at offset 27, whose entry count is byte 26.
 */
#include "platform/audio/OggPages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/audio/ByteSource.h"

namespace OggPages {

std::string_view FirstPacket(std::string_view head) {
    // 27 fixed header bytes and at least one segment entry.
    if (head.size() < 28 || head.substr(0, 4) != "OggS") return {};
    const auto segments = static_cast<unsigned char>(head[26]);
    std::size_t at = 27 + segments;
    if (at > head.size()) return {};
    std::size_t len = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        // A packet's length is the sum of its entries up to the first below 255: 255, 255, 40
        // makes 550.
        len += static_cast<unsigned char>(head[27 + i]);
        if (static_cast<unsigned char>(head[27 + i]) < 255) break;
    }
    // Cut to what head holds; the view points into the caller's data.
    return head.substr(at, std::min(len, head.size() - at));
}

bool EndsWhole(ByteSource& source) {
    // A page is at most 65307 bytes: the last one starts within that distance of the end.
    constexpr std::int64_t kMaxPage = 27 + 255 + 255 * 255;
    const std::int64_t size = source.Size();
    const std::int64_t from = std::max<std::int64_t>(0, size - kMaxPage);
    const std::string tail = source.ReadAt(from, static_cast<std::size_t>(size - from));
    // "OggS" can also occur inside packet data, so a match that fails the tests leads to the next
    // one further back. At 0 the search stops, as at - 1 would wrap.
    for (std::size_t at = tail.rfind("OggS"); at != std::string::npos; at = at ? tail.rfind("OggS", at - 1) : std::string::npos) {
        if (at + 27 > tail.size()) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(tail.data() + at);
        const unsigned segments = p[26];
        if (at + 27 + segments > tail.size()) continue;
        std::size_t body = 0;
        for (unsigned i = 0; i < segments; ++i) body += p[27 + i];
        // The last page must reach exactly to the end of the file.
        if (at + 27 + segments + body != tail.size()) continue;
        return (p[5] & 0x04) != 0;
    }
    return false;
}

}  // namespace OggPages
