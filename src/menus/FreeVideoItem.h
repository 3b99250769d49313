#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"

class UiImage;
class UiText;

// What a free-gift item gives.
enum class FREEVIDEO_TYPE : std::int32_t { SONG = 0, BALL = 1, THEME = 2, DIAMOND = 3, HOURLY = 4 };
const char* ToName(FREEVIDEO_TYPE t);

// One row of the free gifts: a song, a ball, a theme or diamonds for one video each, or the
// hourly gift (free every half hour, a countdown in between). A row unlocked in this opening
// shows its "Play" child and plays or uses what it unlocked on the next click.
class FreeVideoItem : public Component {
  public:
    static constexpr double kHourlySeconds = 1800;
    static constexpr int kHourlyDiamonds = 5;

    UiText* title = nullptr;
    UiText* text = nullptr;
    UiImage* bg = nullptr;
    UiImage* ballPreview = nullptr;
    FREEVIDEO_TYPE type = FREEVIDEO_TYPE::DIAMOND;
    std::string idString;
    int idInt = 0;
    int index = 0;
    UiImage* giftImg = nullptr;
    Color giftColor{1, 1, 1, 1};
    Color giftColorInactive{0.55f, 0.58f, 0.7f, 1};
    std::string freeText;
    static constexpr const char* TIMEFORMAT = "{0:00} : {1:00}";

    // Seconds until the hourly gift is ready (0 when it is).
    static double HourlySecondsLeft();
    static std::string Countdown(double secondsLeft);

    void Button_Click();
    bool Unlocked() const;

    void Awake() override;
    void Update() override;
};
