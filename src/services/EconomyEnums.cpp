/*
 * Two overloads of ToName turn an enum value into the spelling of its enumerator, so
 * Buy_Type::LOCAL_SONG becomes "LOCAL_SONG". They return string literals, which callers may keep
 * and must not free.
 */
#include "services/EconomyEnums.h"

const char* ToName(Income_Type t) {
    switch (t) {
        case Income_Type::PLAY: return "PLAY";
        case Income_Type::VIDEO: return "VIDEO";
        case Income_Type::VIDEO_X2: return "VIDEO_X2";
        case Income_Type::ACHIEVEMENT: return "ACHIEVEMENT";
        case Income_Type::SHARE: return "SHARE";
        case Income_Type::SHARING: return "SHARING";
        case Income_Type::DAILY_GIFT: return "DAILY_GIFT";
        case Income_Type::NONE: return "NONE";
        case Income_Type::HOURLY_GIFT: return "HOURLY_GIFT";
        case Income_Type::COLLECT_DIAMOND: return "COLLECT_DIAMOND";
        case Income_Type::COLLECT_STARS: return "COLLECT_STARS";
    }
    // Reached only by a number cast to the enum that matches no enumerator, such as 0.
    return "";
}

const char* ToName(Buy_Type t) {
    switch (t) {
        case Buy_Type::BALL: return "BALL";
        case Buy_Type::SONG: return "SONG";
        case Buy_Type::CONTINUE: return "CONTINUE";
        case Buy_Type::LOCAL_SONG: return "LOCAL_SONG";
    }
    return "";
}
