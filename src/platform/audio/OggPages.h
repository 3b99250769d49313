#pragma once
#include <string_view>

class ByteSource;

// A look at an Ogg file's pages from outside the codec libraries, which play a cut-off file to
// where it breaks without a word.
namespace OggPages {
// The identification packet at the start of the first page (empty when it is no Ogg page).
std::string_view FirstPacket(std::string_view head);
// Whether the file ends with a whole page that closes its stream (the end-of-stream flag).
bool EndsWhole(ByteSource& source);
}  // namespace OggPages
