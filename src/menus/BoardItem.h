#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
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
    UiText* initialsText = nullptr;  // over the default picture: the player's initials
    std::string photoUrl;

    // The discs players without a picture get, picked by their name (scene data).
    static inline std::vector<Color> avatarColors;
    // Up to two letters: the first of the name's first word and of its last word.
    static std::string Initials(const std::string& name);
    static Color AvatarColor(const std::string& name);

    void Setup(const UserEntry& entry, const std::string& boardID);
    // The player's own row at the foot.
    void SetupMe(long long rank, int score, const std::string& url, const std::string& name = "");
    void OnDestroy() override;

private:
    void ShowPicture(const std::string& url, const std::string& name);
    void ShowDefault(const std::string& name);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
