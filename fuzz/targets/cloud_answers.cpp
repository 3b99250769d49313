// The cloud database's answers: a player's document, a board view's rows and a rank count.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "services/CloudService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    auto body = nlohmann::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (body.is_discarded()) return 0;
    auto me = CloudService::FromDoc(body);
    for (const auto& [board, score] : me.scores)
        if (score < 0) __builtin_trap();  // scores are whole numbers from 0
    std::vector<CloudService::Record> list;
    if (CloudService::BoardRows(body, "Total", list))
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].rank != static_cast<long long>(i) + 1 || list[i].scores.at("Total") < 0) __builtin_trap();
    long long above = 0;
    if (CloudService::RankRows(body, above) && above < 0) __builtin_trap();
    return 0;
}
