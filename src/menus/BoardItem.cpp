/*
 * Fills one leaderboard row, either from a player entry or, for the player's own row, from
 * separate values. Both ways can go through ShowPicture, which shows the default avatar at once
 * and swaps in the downloaded picture when it arrives. Rows are reused for other players, so
 * photoUrl records which picture the row wants now, and a late reply for another address is
 * dropped.
 */
#include "menus/BoardItem.h"

#include "content/LocalizationManager.h"
#include "menus/BoardManager.h"
#include "menus/Util.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/CoreUser.h"

namespace {
std::string ScoreText(int score) {
    std::string t = LocalizationManager::Get("SCORE_X");
    // Only the first placeholder is filled; a translation without one is shown as it stands.
    if (auto at = t.find("{0}"); at != std::string::npos) t.replace(at, 3, std::to_string(score));
    return t;
}
constexpr std::size_t kPictureCap = 2u << 20;
constexpr long kPictureDeadline = 8;  // seconds
}  // namespace

// Download callbacks hold their own share of this flag, so they can still read it after the row is
// gone.
void BoardItem::OnDestroy() { *alive_ = false; }

void BoardItem::Setup(const UserEntry& entry, const std::string& boardID) {
    BoardManager* m = BoardManager::instance;
    if (nameText) nameText->SetText(entry.name);
    auto s = entry.scores.find(boardID);
    if (scoreText) scoreText->SetText(s == entry.scores.end() ? ScoreText(0) : ScoreText(s->second));
    auto r = entry.ranks.find(boardID);
    // A player with no rank on this board counts as 0, which misses the medal range and shows as a
    // plain 0 on the default background.
    long long rank = r == entry.ranks.end() ? 0 : r->second;
    if (rankBg && m) {
        bool total = boardID == CoreUser::kTotalBoard;
        if (rank >= 1 && rank <= 3) {
            const UiSpritePtr medals[2][3] = {{m->song_rank1, m->song_rank2, m->song_rank3},
                                              {m->total_rank1, m->total_rank2, m->total_rank3}};
            // The first index picks song or total medals: rank 2 on a song board gives
            // medals[0][1], which is song_rank2.
            rankBg->sprite = medals[total ? 1 : 0][rank - 1];
            if (rankText) rankText->SetText("");
        } else {
            rankBg->sprite = m->rankBgDefault;
            if (rankText) rankText->SetText(std::to_string(rank));
        }
    }
    ShowPicture(entry.photoUrl);
    bool me = CoreUser::SignedIn() && CoreUser::instance->user->auId == entry.auId;
    if (bg && m) bg->sprite = me ? m->bgMe : m->bgDefault;
    Color ink = rankText ? rankText->color : Color{0.2f, 0.2f, 0.3f, 1};
    if (nameText) nameText->color = me ? Color{1, 1, 1, 1} : ink;
    if (scoreText) scoreText->color = me ? Color{1, 1, 1, 1} : Color{ink.r, ink.g, ink.b, 0.7f};
}

void BoardItem::SetupMe(long long rank, int score, const std::string& url) {
    if (scoreText) scoreText->SetText(score > 0 ? ScoreText(score) : "--");
    if (rankText) rankText->SetText(score > 0 && rank > 0 ? std::to_string(rank) : "--");
    if (!url.empty() && gameObject()->activeInHierarchy())
        ShowPicture(url);
    else if (avatarImage && BoardManager::instance)
        avatarImage->sprite = BoardManager::instance->avatarDefault;
}

void BoardItem::ShowPicture(const std::string& url) {
    if (!avatarImage) return;
    if (url.empty()) {
        photoUrl.clear();
        if (BoardManager::instance) avatarImage->sprite = BoardManager::instance->avatarDefault;
        return;
    }
    // A reused row given the same address keeps its picture instead of dropping to the default and
    // downloading again.
    if (url == photoUrl) return;
    photoUrl = url;
    if (BoardManager::instance) avatarImage->sprite = BoardManager::instance->avatarDefault;
    WebRequest::Options o;
    o.deadline = kPictureDeadline;
    o.bodyCap = kPictureCap;
    o.remoteOnly = true;  // an address another player set
    auto alive = alive_;
    WebRequest::Get(url, o)->OnComplete([this, alive, url](WebRequest& w) {
        // The alive test has to come first, because photoUrl belongs to the row and may be gone
        // with it.
        if (!*alive || url != photoUrl || !w.ok()) return;  // failures leave the default
        if (auto pic = Picture::FromBytes(w.bytes().data(), w.bytes().size())) avatarImage->sprite = UiSprite::Make(Util::RoundTexture(*pic));
    });
}
