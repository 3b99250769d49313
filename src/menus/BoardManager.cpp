/*
 * Runs the leaderboard popup and the home panel that leads to it. SetupBoard picks a board and
 * resets its cached lists; ShowLeaderBoard then shows the sign-in offer, the loading mark or the
 * cached rows, and starts a load when a tab has none. Global results come back in LoadGlobal's
 * callback and friends through the onFriendLoaded signal, and both reach the rows through
 * InsertEntries. Replies may arrive after a change of tab or board or after the popup is gone, so
 * each is checked against activedGlobal, boardID or alive_. LeaderBoardUI listens to the same
 * login and friend signals for its own texts and avatar.
 */
#include "menus/BoardManager.h"

#include <algorithm>

#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "menus/BoardItem.h"
#include "menus/Util.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "progress/AchievementObj.h"
#include "progress/Configuration.h"
#include "progress/CoreUser.h"
#include "services/AnalyticHelper.h"
#include "services/CloudService.h"

namespace {
// The record carries one rank, for the board that was asked for, so it is filed under that board's
// id; the scores come over as a whole map.
UserEntry FromRecord(const CloudService::Record& r, const std::string& board) {
    UserEntry e;
    e.auId = r.auId;
    e.name = r.name;
    e.photoUrl = r.photoUrl;
    e.scores = r.scores;
    e.ranks[board] = r.rank;
    return e;
}

void LogBoard(const std::string& board, bool global, const std::vector<UserEntry>& entries) {
    // Leaves before any JSON is built when no log is open.
    if (!EventLog::IsOpen()) return;
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& e : entries) {
        auto s = e.scores.find(board);
        auto r = e.ranks.find(board);
        rows.push_back({{"name", e.name},
                        {"score", s == e.scores.end() ? 0 : s->second},
                        {"rank", r == e.ranks.end() ? 0 : r->second},
                        {"me", CoreUser::SignedIn() && CoreUser::instance->user->auId == e.auId}});
    }
    EventLog::Write("board", {{"board", board}, {"tab", global ? "global" : "friends"}, {"rows", rows}});
}
}  // namespace

void BoardManager::Awake() {
    instance = this;
    if (CoreUser::instance) {
        // The handlers capture this, so the ids are kept for OnDestroy to disconnect them;
        // otherwise a later signal would call into a destroyed popup.
        friendLoadedId_ = CoreUser::instance->onFriendLoaded.Connect([this] { FriendLoaded(); });
        loggedId_ = CoreUser::instance->onLogged.Connect([this] { UserLogged(); });
    }
    Util::UpdateBannerContent(gameObject());
    if (Configuration::instance) Configuration::instance->SetCurrentLocation(LOCATION_NAME::LEADERBOARD, true);
}

// The flag covers cloud replies, which cannot be disconnected here, while the signal handlers are
// removed by id.
void BoardManager::OnDestroy() {
    *alive_ = false;
    if (CoreUser::instance) {
        CoreUser::instance->onFriendLoaded.Disconnect(friendLoadedId_);
        CoreUser::instance->onLogged.Disconnect(loggedId_);
    }
    // A newer popup may have registered itself already, and its entry must survive this one's end.
    if (instance == this) instance = nullptr;
}

// A popup that is closing can still be active, but it no longer counts as shown, so late replies
// leave its rows alone.
bool BoardManager::Shown() const { return gameObject()->activeInHierarchy() && !closing(); }

void BoardManager::SetupBoard(const std::string& id, int score) {
    if (scroll) scroll->SetVerticalNormalizedPosition(1);
    gameObject()->SetActive(true);
    // The cached lists belong to one board. The same id keeps them, along with the score given
    // earlier, and a new id drops them.
    if (id != boardID) {
        if (titleText) {
            if (id == CoreUser::kTotalBoard) {
                titleText->SetText(LocalizationManager::Get("LEADERBOARD"));
            } else {
                auto song = RemoteFilesData::instance ? RemoteFilesData::instance->songList.Find(CoreUser::BoardToSongId(id))
                                                      : nullptr;
                // A song missing from the list, or no list at all, leaves the raw id as the title.
                titleText->SetText(song ? song->name : id);
            }
        }
        boardID = id;
        myScore = score;
        // Clearing both flags lets the new board start its own loads. Global replies for the old
        // board are dropped by their board id and would never clear them.
        isLoadingFriend = isLoadingGlobal = false;
        friendList.reset();
        globalList.reset();
        globalMyRank = 0;
    }
    ShowFriendsBoard();
}

void BoardManager::ShowFriendsBoard() {
    if (friendButton) friendButton->SetActive(true);
    if (globalButton) globalButton->SetActive(false);
    ShowLeaderBoard(false);
}

void BoardManager::ShowGlobalBoard() {
    if (friendButton) friendButton->SetActive(false);
    if (globalButton) globalButton->SetActive(true);
    ShowLeaderBoard(true);
}

void BoardManager::FacebookLogin_Click() {
    Util::PlayButtonSound();
    if (CoreUser::instance) CoreUser::instance->FacebookLogin();
}

void BoardManager::ShowFriendCode() {
    Util::PlayButtonSound();
    if (!Util::FindPopUp("FriendCode")) Util::ShowPopUp("FriendCode");
}

// Rows are hidden and kept; AddRow hands them out again from index 0, so boardItems grows only
// when a longer list comes.
void BoardManager::ClearRows() {
    for (BoardItem* row : boardItems) row->gameObject()->SetActive(false);
    currentEntry = 0;
}

void BoardManager::ShowLeaderBoard(bool isGlobal) {
    activedGlobal = isGlobal;
    // The own row and the offline note start hidden on every path. InsertEntries brings the row
    // back, and a failed global load the note.
    if (boardItemMe) boardItemMe->gameObject()->SetActive(false);
    if (offline) offline->SetActive(false);
    if (!CoreUser::SignedIn()) {
        if (facebookLogin) facebookLogin->SetActive(true);
        // A sign-in that could not reach the cloud (the database is down): say so, and offer it again.
        const bool unreachable = CoreUser::instance && CoreUser::instance->firebaseStatus == "SIGN_IN_FAILED";
        if (loginText) loginText->SetText(LocalizationManager::Get(unreachable ? "OFFLINE" : "LOGIN_DESC"));
        if (tabs) tabs->SetActive(false);
        if (loading) loading->SetActive(false);
        ClearRows();
        return;
    }
    if (facebookLogin) facebookLogin->SetActive(false);
    if (tabs) tabs->SetActive(true);
    ClearRows();
    if (isGlobal) {
        // The loading flag is tested before the list because globalList already holds an empty
        // vector during a load; the other way round the tab would show an empty board instead of
        // the loading mark.
        if (isLoadingGlobal) {
            if (loading) loading->SetActive(true);
        } else if (globalList) {
            InsertEntries(*globalList, true);
        } else {
            AnalyticHelper::Rank_View(FIRE_EVENT::Global_Rank_View, boardID);
            globalList = std::vector<UserEntry>();
            if (loading) loading->SetActive(true);
            // Set before the call, since LoadGlobal's callback clears it: if the answer came
            // within the call, setting it afterwards would leave the tab loading for good.
            isLoadingGlobal = true;
            LoadGlobal();
        }
    } else {
        if (isLoadingFriend) {
            if (loading) loading->SetActive(true);
        } else if (friendList) {
            InsertEntries(*friendList, false);
        } else {
            if (loading) loading->SetActive(true);
            // FriendLoaded clears this flag when the friends arrive, so it too has to be set
            // before the request.
            isLoadingFriend = true;
            AnalyticHelper::Rank_View(FIRE_EVENT::Friend_Rank_View, boardID);
            if (CoreUser::instance) CoreUser::instance->ReloadFriends(false);
        }
    }
}

void BoardManager::LoadGlobal() {
    auto alive = alive_;
    // The callback needs its own copy of the id to tell whether boardID has changed since the
    // request.
    const std::string board = boardID;
    CloudService::Get().GlobalBoard(board, limit, [this, alive, board](bool ok, const std::string& error,
                                                                       const std::vector<CloudService::Record>& list) {
        // The flag comes first, because boardID is a member and may not be read after the popup is
        // destroyed.
        if (!*alive || board != boardID) return;
        if (!ok) {
            Log::Line("BoardManager.LoadGlobal ex:" + error);
            isLoadingGlobal = false;
            globalList.reset();  // tried again next time the tab is opened
            // The cached state is corrected even when the other tab is open; only the visible
            // marks depend on the tab.
            if (activedGlobal && Shown()) {
                if (loading) loading->SetActive(false);
                if (offline) offline->SetActive(true);
            }
            return;
        }
        auto entries = std::make_shared<std::vector<UserEntry>>();
        bool meListed = false;
        for (const auto& r : list) {
            entries->push_back(FromRecord(r, board));
            meListed = meListed || (CoreUser::SignedIn() && r.auId == CoreUser::instance->user->auId);
        }
        auto finish = [this, alive, board, entries] {
            if (!*alive || board != boardID) return;
            isLoadingGlobal = false;
            globalList = *entries;
            if (activedGlobal && Shown()) InsertEntries(*globalList, true);
        };
        finish();
        // No separate rank is asked for when the player is already among the rows, whose entry
        // carries it, or has no score to rank.
        if (meListed || myScore <= 0) return;
        // The own rank below the first rows comes after them: on a big board its count takes longer.
        CloudService::Get().GlobalRank(board, myScore, [this, alive, board](bool rankOk, long long rank) {
            // The rows are already up by now, so the rank is kept for later redraws and the own
            // row is patched in place. A failed count leaves "--" there.
            if (!*alive || board != boardID || !rankOk) return;
            globalMyRank = rank;
            if (activedGlobal && Shown() && boardItemMe && boardItemMe->gameObject()->activeSelf())
                boardItemMe->SetupMe(rank, myScore, CoreUser::SignedIn() ? CoreUser::instance->user->photoUrl : "",
                                     CoreUser::SignedIn() ? CoreUser::instance->user->name : "");
        });
    });
}

// This runs for every friend signal, including ones this popup did not ask for. The flag must be
// cleared and the list stored before ShowFriendsBoard, which then finds the list and draws it
// instead of taking the loading branch again.
void BoardManager::FriendLoaded() {
    isLoadingFriend = false;
    if (CoreUser::instance) friendList = CoreUser::instance->GetFriendList(boardID);
    if (Shown() && !activedGlobal) ShowFriendsBoard();
}

// Only switches the sign-in offer to the loading mark; the rows follow when FriendLoaded runs.
void BoardManager::UserLogged() {
    if (!Shown()) return;
    if (loading) loading->SetActive(true);
    if (facebookLogin) facebookLogin->SetActive(false);
}

void BoardManager::InsertEntries(const std::vector<UserEntry>& given, bool isGlobal) {
    // Rows are shared by both tabs, so a list for the tab that is not open must not touch them.
    if (isGlobal != activedGlobal) return;
    // Sorting works on this copy, which leaves the cached list in the order it arrived.
    std::vector<UserEntry> entries = given;
    // Ascending by rank, with a missing rank counted as 0 and so placed first. The stable sort
    // keeps tied players in the order they were given.
    if (isGlobal)
        std::stable_sort(entries.begin(), entries.end(), [this](const UserEntry& a, const UserEntry& b) {
            auto ra = a.ranks.find(boardID), rb = b.ranks.find(boardID);
            return (ra == a.ranks.end() ? 0 : ra->second) < (rb == b.ranks.end() ? 0 : rb->second);
        });
    ClearRows();
    if (loading) loading->SetActive(false);
    positionY = 0;
    currentEntry = 0;
    if (!Shown()) return;
    long long rank = 0;
    // The first row sits 50 below the top and each further one kRowStep lower, so the third is at
    // 50 + 2 * kRowStep.
    positionY += 50;
    const std::string me = CoreUser::SignedIn() ? CoreUser::instance->user->auId : "";
    for (const auto& e : entries) {
        if (!me.empty() && e.auId == me) {
            auto r = e.ranks.find(boardID);
            rank = r == e.ranks.end() ? 0 : r->second;
        }
        AddRow(e);
    }
    // A player outside the listed rows has no rank from the loop, so the one from GlobalRank is
    // used. It is still 0 on the first drawing, and SetupMe then shows "--".
    if (isGlobal && rank == 0) rank = globalMyRank;
    // After the last row positionY already points at the next free place, and 150 more is left at
    // the foot: three rows give 200 + 3 * kRowStep.
    if (container) container->sizeDelta = {container->sizeDelta.x, positionY + 150};
    if (boardItemMe) {
        boardItemMe->gameObject()->SetActive(true);
        boardItemMe->SetupMe(rank, myScore, CoreUser::SignedIn() ? CoreUser::instance->user->photoUrl : "",
                                     CoreUser::SignedIn() ? CoreUser::instance->user->name : "");
    }
    LogBoard(boardID, isGlobal, entries);
    // Leading the friends tab does not count; the stored mark and the achievement check need rank
    // 1 on a global board.
    if (isGlobal && rank == 1) {
        SettingsStore::SetInt("istop1", 1);
        AchievementObj::CheckTypes({AchievementType::HIGHEST_SCORE});
    }
}

void BoardManager::AddRow(const UserEntry& entry) {
    BoardItem* row = nullptr;
    if (currentEntry < static_cast<int>(boardItems.size())) {
        // An existing row is reused before makeRow is asked for another. With no row to be had,
        // the entry is skipped and takes up no space.
        row = boardItems[static_cast<std::size_t>(currentEntry)];
    } else if (makeRow) {
        row = makeRow(container ? container->gameObject() : gameObject());
        if (row) boardItems.push_back(row);
    }
    if (!row) return;
    row->gameObject()->SetActive(true);
    row->Setup(entry, boardID);
    if (auto* rt = row->gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition = {0, -positionY};
    positionY += kRowStep;
    ++currentEntry;
}

// --- the home panel ---

void LeaderBoardUI::ShowBoard(const std::string& boardID, int yourScore) {
    // BoardManager sets instance in Awake and clears it in OnDestroy, so while one popup exists a
    // second call does nothing, even for another board.
    if (BoardManager::instance) return;
    SceneObject* popup = Util::ShowPopUp("LeaderBoard");
    if (!popup) return;
    if (auto* m = popup->GetComponent<BoardManager>()) m->SetupBoard(boardID, yourScore);
}

void LeaderBoardUI::Awake() {
    instance = this;
    languageId_ = LocalizationManager::OnLanguageChange.Connect([this] { Refresh(); });
    if (CoreUser::instance) {
        friendLoadedId_ = CoreUser::instance->onFriendLoaded.Connect([this] { FriendLoadedTrigger(); });
        loggedId_ = CoreUser::instance->onLogged.Connect([this] { Refresh(); });
    }
}

void LeaderBoardUI::Start() {
    Refresh();
    // The friends may have been loaded before Awake connected the handler, in which case no signal
    // would come for them.
    if (CoreUser::SignedIn() && CoreUser::instance->loadedFriend) FriendLoadedTrigger();
}

void LeaderBoardUI::OnDestroy() {
    *alive_ = false;
    LocalizationManager::OnLanguageChange.Disconnect(languageId_);
    if (CoreUser::instance) {
        CoreUser::instance->onFriendLoaded.Disconnect(friendLoadedId_);
        CoreUser::instance->onLogged.Disconnect(loggedId_);
    }
    if (instance == this) instance = nullptr;
}

void LeaderBoardUI::Refresh() {
    const bool in = CoreUser::SignedIn();
    if (titleText) titleText->SetText(LocalizationManager::Get(in ? "SHARE_YOUR_FRIENDS" : "LOGIN_DESC"));
    if (diamondText) {
        std::string t = LocalizationManager::Get("GET_FREE_X_DIAMONDS");
        // The translated text carries the amount "10", and its first occurrence is swapped for
        // "20"; a translation without it stays as it is.
        if (auto at = t.find("10"); at != std::string::npos) t.replace(at, 2, "20");
        diamondText->SetText(t);
        // The offer is shown only to a signed-out player whose settings do not record the bonus as
        // 1.
        diamondText->gameObject()->SetActive(!in && SettingsStore::GetInt("bonus_fb_login", 0) != 1);
    }
    if (profileText) {
        profileText->gameObject()->SetActive(in);
        if (in) profileText->SetText(RankText());
    }
    if (signInButton) signInButton->SetActive(!in);
    if (friendCodeButton) friendCodeButton->SetActive(in);
    ShowPicture();
}

// Before the friends are loaded, or while signed out, the rank is taken as 0 and shown as "--";
// rank 12 puts "12" in place of "{0}".
std::string LeaderBoardUI::RankText() const {
    const long long rank = CoreUser::SignedIn() && CoreUser::instance->loadedFriend
                               ? CoreUser::instance->user->GetMyRank(CoreUser::kTotalBoard)
                               : 0;
    std::string t = LocalizationManager::Get("RANK_X");
    if (auto at = t.find("{0}"); at != std::string::npos) t.replace(at, 3, rank > 0 ? std::to_string(rank) : "--");
    return t;
}

void LeaderBoardUI::FriendLoadedTrigger() {
    Refresh();
    if (profileText && CoreUser::SignedIn()) profileText->SetText(RankText());
}

void LeaderBoardUI::ShowPicture() {
    if (!avatar) return;
    const bool in = CoreUser::SignedIn();
    const std::string url = in ? CoreUser::instance->user->photoUrl : "";
    const std::string name = in ? CoreUser::instance->user->name : "";
    if (!url.empty()) {
        // Refresh runs on each login, friend and language signal, and this keeps those calls from
        // fetching the same picture again.
        if (url == photoUrl) return;
        // Stored before the request, as the callback accepts a picture only while its address is
        // still the current one.
        photoUrl = url;
        auto alive = alive_;
        WebRequest::Options o;
        o.deadline = 8;
        o.bodyCap = 2u << 20;
        o.remoteOnly = true;
        WebRequest::Get(url, o)->OnComplete([this, alive, url](WebRequest& w) {
            // The flag is tested before photoUrl, which is gone with the panel. A reply for an
            // earlier address is dropped here too.
            if (!*alive || url != photoUrl || !w.ok()) return;  // failures leave the default
            auto pic = Picture::FromBytes(w.bytes().data(), w.bytes().size());
            if (!pic) return;
            avatar->sprite = UiSprite::Make(Util::RoundTexture(*pic));
            avatar->color = {1, 1, 1, 1};
            if (initials) initials->gameObject()->SetActive(false);
            // The frame of the picture's parent, and white around it.
            if (auto* frame = avatar->gameObject()->parent() ? avatar->gameObject()->parent()->GetComponent<UiImage>() : nullptr)
                frame->SetEnabled(true);
            // The background is two levels above the avatar, and either level may be missing.
            SceneObject* outer = avatar->gameObject()->parent() ? avatar->gameObject()->parent()->parent() : nullptr;
            if (auto* back = outer ? outer->GetComponent<UiImage>() : nullptr) back->color = {1, 1, 1, 1};
        });
        return;
    }
    // No address: the default picture (the signed-in player's initials on their colour) with the
    // event egg below it.
    photoUrl.clear();
    avatar->gameObject()->SetActive(true);
    // A signed-out player gets signedOutPicture, or avatarDefault where that is not set. The tint
    // below is white then, since the name colour belongs to the initials of a signed-in player.
    if (avatarDefault) avatar->sprite = in ? avatarDefault : (signedOutPicture ? signedOutPicture : avatarDefault);
    avatar->color = in ? BoardItem::AvatarColor(name) : Color{1, 1, 1, 1};
    if (initials) {
        initials->SetText(BoardItem::Initials(name));
        initials->gameObject()->SetActive(in);
    }
    // The egg is looked up under the avatar's parent and placed kEggBelow under the avatar's own
    // position. Without an egg, or with a RectTransform missing on either object, nothing moves.
    if (SceneObject* parent = avatar->gameObject()->parent())
        if (SceneObject* egg = parent->Find("EventEgg"))
            if (auto* e = egg->GetComponent<RectTransform>(); e && avatar->gameObject()->GetComponent<RectTransform>())
                e->anchoredPosition = avatar->gameObject()->GetComponent<RectTransform>()->anchoredPosition - Vector2{0, kEggBelow};
}
