#pragma once
#include <memory>
#include <string>

#include "platform/scene/Component.h"

class UiImage;
class UiText;
class UserEntry;

// One row of a leaderboard: medal or rank number, round picture, name and score.
class BoardItem : public Component {
public:
    UiImage* bg = nullptr;
    UiImage* avatarImage = nullptr;
    UiText* nameText = nullptr;
    UiText* scoreText = nullptr;
    UiImage* rankBg = nullptr;
    UiText* rankText = nullptr;
    std::string photoUrl;

    void Setup(const UserEntry& entry, const std::string& boardID);
    // The player's own row at the foot.
    void SetupMe(long long rank, int score, const std::string& url);
    void OnDestroy() override;

private:
    void ShowPicture(const std::string& url);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
