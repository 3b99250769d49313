#pragma once
#include <cstdint>

// Source of a diamond income; its name is reported as the income's source (all but NONE).
enum class Income_Type : std::int32_t {
    PLAY = 1,
    VIDEO = 2,
    VIDEO_X2 = 3,
    ACHIEVEMENT = 4,
    SHARE = 5,
    SHARING = 6,
    DAILY_GIFT = 7,
    NONE = 8,  // spending and other changes that are not reported
    HOURLY_GIFT = 9,
    COLLECT_DIAMOND = 10,
    COLLECT_STARS = 11,
};

// Kind of item in the buy and usage reports.
enum class Buy_Type : std::int32_t { BALL = 0, SONG = 1, CONTINUE = 2, LOCAL_SONG = 3 };

const char* ToName(Income_Type t);
const char* ToName(Buy_Type t);
