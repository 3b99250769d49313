/*
 * Maps song states to names and back through one shared table.
 */
#include "content/SONGTYPE.h"

namespace {
// Order must follow the enum's numbers: LOCK = 2 reads the third entry.
constexpr const char* kNames[] = {"VIDEO", "OPEN", "LOCK", "PUSH", "HIDE"};
}

const char* ToName(SONGTYPE t) {
    auto i = static_cast<std::int32_t>(t);
    // A value cast from outside 0 to 4 gives "", not null.
    return i >= 0 && i < 5 ? kNames[i] : "";
}

std::optional<SONGTYPE> ParseSONGTYPE(std::string_view name) {
    for (std::int32_t i = 0; i < 5; ++i)
        if (name == kNames[i]) return static_cast<SONGTYPE>(i);
    return std::nullopt;
}
