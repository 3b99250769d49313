#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/PopupUI.h"
#include "platform/ui/UiSprite.h"
#include "progress/UserEntry.h"

class BoardItem;
class RectTransform;
class UiScrollView;
class UiText;

// The leaderboard popup: one board in two tabs (the player's friends, everybody), a row per
// player and the player's own row at the foot; signed out, only the sign-in offer.
class BoardManager : public PopupUI {
public:
    static inline BoardManager* instance = nullptr;
    static constexpr float kRowStep = 105;

    std::string boardID;
    int myScore = 0;
    bool activedGlobal = false;
    std::optional<std::vector<UserEntry>> friendList, globalList;
    bool isLoadingFriend = false, isLoadingGlobal = false;
    std::vector<BoardItem*> boardItems;
    int currentEntry = 0;
    float positionY = 0;
    int limit = 10;
    // The player's rank on the global board when they are not among its first `limit`.
    long long globalMyRank = 0;

    // Makes a row under the given parent (rows are built, not copied).
    std::function<BoardItem*(SceneObject* parent)> makeRow;
    BoardItem* boardItemMe = nullptr;
    RectTransform* container = nullptr;
    UiScrollView* scroll = nullptr;
    SceneObject* loading = nullptr;
    SceneObject* offline = nullptr;  // the board could not be read
    SceneObject* facebookLogin = nullptr;
    UiText* loginText = nullptr;  // the offer's text: why to sign in, or that the cloud is out of reach
    SceneObject* tabs = nullptr;
    SceneObject* friendButton = nullptr;  // tab markers
    SceneObject* globalButton = nullptr;
    SceneObject* friendCodeButton = nullptr;
    UiText* titleText = nullptr;
    UiText* tab1Text = nullptr;
    UiText* tab2Text = nullptr;
    UiSpritePtr bgMe, bgDefault, avatarDefault, rankBgDefault;
    UiSpritePtr total_rank1, total_rank2, total_rank3, song_rank1, song_rank2, song_rank3;

    void Awake() override;
    void OnDestroy() override;

    void SetupBoard(const std::string& boardID, int myScore);
    void ShowFriendsBoard();
    void ShowGlobalBoard();
    void FacebookLogin_Click();
    void ShowFriendCode();
    void InsertEntries(const std::vector<UserEntry>& entries, bool isGlobal);
    void FriendLoaded();
    void UserLogged();

private:
    void ShowLeaderBoard(bool isGlobal);
    void LoadGlobal();
    void AddRow(const UserEntry& entry);
    void ClearRows();
    bool Shown() const;
    std::uint64_t friendLoadedId_ = 0, loggedId_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The home screen's leaderboard panel: the player's picture and "Total" rank, the sign-in offer.
class LeaderBoardUI : public Component {
public:
    static inline LeaderBoardUI* instance = nullptr;
    static constexpr float kEggBelow = 80;  // the event egg sits this far under a default picture

    UiText* titleText = nullptr;
    UiText* diamondText = nullptr;
    UiText* profileText = nullptr;
    // The picture; its parent holds the frame image (shown around a fetched picture) and the
    // "EventEgg", its parent's parent the frame's backing, made white then.
    class UiImage* avatar = nullptr;
    UiText* initials = nullptr;
    UiSpritePtr avatarDefault;     // the default picture (tinted with the player's colour)
    UiSpritePtr signedOutPicture;  // nobody signed in
    std::string photoUrl;          // the address shown or being fetched
    SceneObject* signInButton = nullptr;
    SceneObject* friendCodeButton = nullptr;

    // Opens the board popup unless one is open.
    static void ShowBoard(const std::string& boardID, int yourScore);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FriendLoadedTrigger();
    void Refresh();
    // The profile text: the player's rank on "Total".
    std::string RankText() const;

private:
    void ShowPicture();
    std::uint64_t languageId_ = 0, friendLoadedId_ = 0, loggedId_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
