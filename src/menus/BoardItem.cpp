/*
 * Draws one leaderboard row, either for a listed player through Setup or for the player's own row
 * through SetupMe. Both end in the avatar code: ShowDefault puts up a coloured disc with initials
 * at once, and ShowPicture then requests the photo and replaces the disc if it arrives and
 * decodes. Rows are reused for other players while a request is still running, so photoUrl records
 * which picture the row wants now, and alive_ tells a late reply whether the row still exists.
 */
#include "menus/BoardItem.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "content/LocalizationManager.h"
#include "menus/BoardManager.h"
#include "menus/Util.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/CoreUser.h"

namespace {
// The placeholder's three characters are replaced by the number; a translation without "{0}" is
// returned unchanged.
std::string ScoreText(int score) {
    std::string t = LocalizationManager::Get("SCORE_X");
    if (auto at = t.find("{0}"); at != std::string::npos) t.replace(at, 3, std::to_string(score));
    return t;
}
constexpr std::size_t kPictureCap = 2u << 20;

// The length of the UTF-8 character starting at s[i].
std::size_t CharLength(const std::string& s, std::size_t i) {
    // The lead byte gives the length: 0xC3 means 2 and 0xF0 means 4. A stray continuation byte
    // (0x80 to 0xBF) counts as 1, so the caller's loop always advances, and the min keeps a
    // character cut off at the end inside the string.
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - i);
}
constexpr long kPictureDeadline = 8;  // seconds
}  // namespace

// Requests in flight hold their own copy of this shared flag, so they can read it after the row is
// gone.
void BoardItem::OnDestroy() { *alive_ = false; }

// Collects the first character of each word and joins the first and last of them: "blue green sky"
// gives b, g, s and so "BS", while "sky" gives "S". A name without letters, digits or non-ASCII
// characters gives "?".
std::string BoardItem::Initials(const std::string& name) {
    std::vector<std::string> firsts;
    bool start = true;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = CharLength(name, i);
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // ASCII that is not a letter or a digit separates words (and is no initial).
        const bool gap = c < 0x80 && !std::isalnum(c);
        if (!gap && start) firsts.push_back(name.substr(i, n));
        start = gap;
        i += n;
    }
    if (firsts.empty()) return "?";
    std::string out = firsts.front() + (firsts.size() > 1 ? firsts.back() : "");
    // Only ASCII letters are raised; the bytes of a multi-byte character lie outside a to z and
    // pass through intact.
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

Color BoardItem::AvatarColor(const std::string& name) {
    if (avatarColors.empty()) return {0.79f, 0.80f, 0.91f, 1};
    std::uint32_t h = 2166136261u;  // FNV-1a: the same colour for a name on every board and start
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // The index depends on the number of colours, so adding or removing one gives many names a
    // different disc.
    return avatarColors[h % avatarColors.size()];
}

void BoardItem::Setup(const UserEntry& entry, const std::string& boardID) {
    BoardManager* m = BoardManager::instance;
    if (nameText) nameText->SetText(entry.name);
    auto s = entry.scores.find(boardID);
    if (scoreText) scoreText->SetText(s == entry.scores.end() ? ScoreText(0) : ScoreText(s->second));
    auto r = entry.ranks.find(boardID);
    // A player without a rank on this board gets 0, which falls outside the medal range and is
    // shown as a number.
    long long rank = r == entry.ranks.end() ? 0 : r->second;
    if (rankBg && m) {
        bool total = boardID == CoreUser::kTotalBoard;
        if (rank >= 1 && rank <= 3) {
            const UiSpritePtr medals[2][3] = {{m->song_rank1, m->song_rank2, m->song_rank3},
                                              {m->total_rank1, m->total_rank2, m->total_rank3}};
            // Second place on the total board reads medals[1][1], which is total_rank2. Both
            // branches set sprite and text because a reused row may have held the other kind.
            rankBg->sprite = medals[total ? 1 : 0][rank - 1];
            if (rankText) rankText->SetText("");
        } else {
            rankBg->sprite = m->rankBgDefault;
            if (rankText) rankText->SetText(std::to_string(rank));
        }
    }
    ShowPicture(entry.photoUrl, entry.name);
    bool me = CoreUser::SignedIn() && CoreUser::instance->user->auId == entry.auId;
    if (bg && m) bg->sprite = me ? m->bgMe : m->bgDefault;
    // The ink comes from the rank text, whose colour is not changed here, so a row that was once
    // highlighted can return to its normal colours.
    Color ink = rankText ? rankText->color : Color{0.2f, 0.2f, 0.3f, 1};
    if (nameText) nameText->color = me ? Color{1, 1, 1, 1} : ink;
    if (scoreText) scoreText->color = me ? Color{1, 1, 1, 1} : Color{ink.r, ink.g, ink.b, 0.7f};
}

void BoardItem::SetupMe(long long rank, int score, const std::string& url, const std::string& name) {
    if (scoreText) scoreText->SetText(score > 0 ? ScoreText(score) : "--");
    if (rankText) rankText->SetText(score > 0 && rank > 0 ? std::to_string(rank) : "--");
    if (!url.empty() && gameObject()->activeInHierarchy())
        ShowPicture(url, name);
    else
        ShowDefault(name);
}

void BoardItem::ShowDefault(const std::string& name) {
    if (!avatarImage) return;
    if (BoardManager::instance) avatarImage->sprite = BoardManager::instance->avatarDefault;
    avatarImage->color = AvatarColor(name);
    if (initialsText) {
        initialsText->SetText(Initials(name));
        initialsText->gameObject()->SetActive(true);
    }
}

void BoardItem::ShowPicture(const std::string& url, const std::string& name) {
    if (!avatarImage) return;
    if (url.empty()) {
        // Forgetting the address also makes a reply still on its way fail the comparison in the
        // callback.
        photoUrl.clear();
        ShowDefault(name);
        return;
    }
    // The same address returns early, so a redraw neither falls back to the disc nor starts a
    // second request.
    if (url == photoUrl) return;
    photoUrl = url;
    ShowDefault(name);
    WebRequest::Options o;
    o.deadline = kPictureDeadline;
    o.bodyCap = kPictureCap;
    o.remoteOnly = true;  // an address another player set
    auto alive = alive_;
    WebRequest::Get(url, o)->OnComplete([this, alive, url](WebRequest& w) {
        // The flag is tested first because photoUrl belongs to the row and may not be read once
        // the row is destroyed.
        if (!*alive || url != photoUrl || !w.ok()) return;  // failures leave the default
        auto pic = Picture::FromBytes(w.bytes().data(), w.bytes().size());
        if (!pic) return;
        avatarImage->sprite = UiSprite::Make(Util::RoundTexture(*pic));
        avatarImage->color = {1, 1, 1, 1};
        if (initialsText) initialsText->gameObject()->SetActive(false);
    });
}
