// The whole way in of an own song on bytes: the format told by the content, the decoder it picks
// and the title of its tags.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/ByteSource.h"
#include "platform/audio/SongDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto clip = SongDecoder::DecodeBytes(bytes, "fuzz", &error);
    if (clip && (clip->channels() < 1 || clip->channels() > 2)) __builtin_trap();
    auto src = ByteSource::OfBytes(bytes);
    if (auto t = SongDecoder::TitleOf(*src))
        if (t->empty() || t->front() == ' ' || t->back() == ' ') __builtin_trap();
    return 0;
}
