#pragma once
#include <string>

#include "platform/scene/Component.h"

class AchievementObj;
class UiButton;
class UiImage;
class UiText;

// One row of the achievements tab: title, reward, progress and the status mark, which claims a
// reached goal, starts the sign-in (first sign-in) or the share (daily quests).
class AchievementItem : public Component {
public:
    AchievementObj* obj = nullptr;
    UiText* title = nullptr;
    UiText* subLabel = nullptr;
    UiText* diamondLabel = nullptr;
    SceneObject* reward = nullptr;
    UiImage* icon = nullptr;
    UiText* progressLabel = nullptr;
    UiImage* progressBar = nullptr;  // filled to current / value
    SceneObject* progress = nullptr;  // bar and label
    SceneObject* statusMark = nullptr;  // the claim button
    UiImage* statusIcon = nullptr;
    SceneObject* receivedMark = nullptr;
    bool waitReturn = false;

    static constexpr const char* kTweetShortLink = "https://beatbounce.example/get";
    static constexpr const char* kProductName = "Beat Bounce";

    void SetValues(AchievementObj* record);
    void Claim();
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // Seconds until the quest is available again (0 or less: available).
    static long long QuestSecondsLeft(const std::string& key);
    static bool IsFacebookShareAvailable();
    static bool IsTwitterAvailable();
    static std::string TimeFormat(long long seconds);
    static std::string TweetUrl();
};
