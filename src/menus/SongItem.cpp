/*
 * Turns a song and its state into a visible row and turns clicks on that row into play, try,
 * unlock or preview. SetSong stores the song and fills the parts that depend on the state, then
 * ShowState refreshes what can change later; OnEnable runs ShowState again and adds the rank
 * badge. The rows share diskAnimPlaying and GroundMusic::loadingImg, so starting one preview has
 * to reset the row that played before, and a destroyed row has to clear what still points to it.
 */
#include "menus/SongItem.h"
#include "menus/BoardManager.h"
#include "progress/UserEntry.h"
#include "progress/CoreUser.h"


#include "audio/GroundMusic.h"
#include "audio/SongLoad.h"
#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "menus/DiskAnim.h"
#include "menus/HomeManager.h"
#include "menus/SongDetails.h"
#include "menus/SongList.h"
#include "menus/TopBar.h"
#include "menus/UnlockPushSong.h"
#include "menus/Util.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/CoreData.h"
#include "services/AnalyticHelper.h"

namespace {
std::uint64_t g_serial = 0;

void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

void StopMusic() {
    if (HomeManager::instance && HomeManager::instance->groundMusic)
        HomeManager::instance->groundMusic->StopMusic(false);
}
}  // namespace

void SongItem::Awake() {
    // Counting starts at 1, so 0 stays the number of a row that has not been through Awake.
    serial_ = ++g_serial;
}

// Runs again whenever the row is enabled and whenever the friends-loaded signal fires. A nonzero
// friendsLoaded_ means the handler is already connected, which keeps repeated calls from adding a
// second one.
void SongItem::FillRank() {
    if (!rankPanel) return;
    // Follows the friends as they load (connected once the row knows it has a badge).
    if (!friendsLoaded_ && CoreUser::instance)
        friendsLoaded_ = CoreUser::instance->onFriendLoaded.Connect([this] { FillRank(); });
    long long rank = 0;
    // The rank stays 0, shown as "--", unless the song is open, has a score above 0, and the user
    // is signed in with friends loaded. SignedIn() is tested before the user is read.
    const int best = CoreData::instance ? CoreData::instance->GetBestScore(songID) : 0;
    if (type == SONGTYPE::OPEN && best > 0 && CoreUser::SignedIn() && CoreUser::instance->loadedFriend)
        rank = CoreUser::instance->user->GetMyRank(CoreUser::SongToBoardId(songID));
    if (SceneObject* t = rankPanel->Find("Text"))
        if (auto* text = t->GetComponent<UiText>()) text->SetText(rank >= 1 ? std::to_string(rank) : "--");
    Show(rankPanel, type == SONGTYPE::OPEN && !(RemoteFilesData::instance && RemoteFilesData::instance->IsLocalSong(songID)));
}

void SongItem::OnDestroy() {
    // The handler holds this row's pointer, so it has to go before the row does.
    if (friendsLoaded_ && CoreUser::instance) CoreUser::instance->onFriendLoaded.Disconnect(friendsLoaded_);
    friendsLoaded_ = 0;
    if (diskAnimPlaying && diskAnimPlaying == diskAnim) diskAnimPlaying = nullptr;
    if (SceneObject* parent = diskParent())
        if (GroundMusic::loadingImg && GroundMusic::loadingImg == parent->Find("Disk/Loading"))
            GroundMusic::loadingImg = nullptr;
    if (SongList* list = SongList::instance) {
        for (auto* map : {&list->items, &list->localItems}) {
            auto it = map->find(songID);
            // The entry is erased only while it still points to this row. A replacement may
            // already stand under the same path, as after OpenSong, and must stay listed.
            if (it != map->end() && it->second == this) map->erase(it);
        }
    }
}

SceneObject* SongItem::diskParent() const {
    return diskAnim ? diskAnim->gameObject()->parent() : nullptr;
}

void SongItem::SetSong(SONGTYPE t, std::shared_ptr<Item> s) {
    if (!s) return;
    type = t;
    song = std::move(s);
    // The path is the row's identity: scores, the maps of SongList and the object names below all
    // use it, so it is set before anything is looked up.
    songID = song->path;
    gameObject()->SetName(songID);  // scripted clicks find a row by its song
    if (previewButton) previewButton->gameObject()->SetName("Preview " + songID);
    if (detailsButton) detailsButton->gameObject()->SetName("Details " + songID);
    if (rankPanel) rankPanel->SetName("Rank " + songID);
    if (nameText) nameText->SetText(song->name);
    if (SceneObject* parent = diskParent())
        if (SceneObject* disk = parent->Find("Disk"))
            if (auto* img = disk->GetComponent<UiImage>()) img->sprite = Util::GetThemeDisk(songID);
    CoreData* data = CoreData::instance;
    switch (type) {
        case SONGTYPE::OPEN: {
            SceneObject* stars[] = {star1, star2, star3};
            for (auto* star : stars) Show(star, false);
            const int best = data ? data->GetBestStars(songID) : 0;
            // With 2 stars the first two light up; a stored value above 3 still lights three.
            for (int i = 0; i < 3 && i < best; ++i) Show(stars[i], true);
            break;
        }
        case SONGTYPE::PUSH: {
            // A pushed song can be tried until it has a score; after that the video button takes
            // the place of the try button.
            const bool tried = data && data->GetBestScore(songID) > 0;
            Show(gameObject()->Find("TryButton"), !tried);
            Show(gameObject()->Find("VideoButton"), tried && SongList::VideoRewardsAvailable());
            break;
        }
        case SONGTYPE::LOCK:
            price = song->diamonds;
            if (priceText) priceText->SetText(std::to_string(price));
            break;
        default:
            break;
    }
    ShowState();
}

void SongItem::OnEnable() {
    // A row can be enabled before SetSong has given it a song; there is nothing to show then.
    if (!song) return;
    ShowState();
    FillRank();
}

void SongItem::SetPlaying(bool playing) {
    SceneObject* parent = diskParent();
    if (!parent) return;
    Show(parent->Find("Play"), !playing);
    Show(parent->Find("Pause"), playing);
}

void SongItem::ShowState() {
    // A disk already marked as playing goes first, whichever row it belongs to. If none is marked,
    // the row of the current song claims the mark.
    if (diskAnimPlaying) {
        diskAnimPlaying->Play();
    } else if (diskAnim && CoreData::instance) {
        auto current = CoreData::instance->GetCurrentSong();
        if (current && current->path == songID) {
            diskAnim->Play();
            diskAnimPlaying = diskAnim;
            if (SceneObject* parent = diskParent(); parent && parent->Find("Pause")) SetPlaying(true);
        }
    }
    if (type == SONGTYPE::OPEN && bestScoreText) {
        const int best = CoreData::instance ? CoreData::instance->GetBestScore(songID) : 0;
        std::string text = LocalizationManager::Get("BEST_X");
        // The placeholder is three characters long: a text like "Best {0}" with a best of 1200
        // becomes "Best 1200", and without a score "Best --".
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, best > 0 ? std::to_string(best) : "--");
        bestScoreText->SetText(text);
    }
    // Without rewarded videos a video row has nothing to offer yet: it shows, but does not click.
    if (mainButton) {
        // A pushed song needs the video only once it has a score, so an untried one stays
        // clickable without rewarded videos.
        const bool needsVideo =
            type == SONGTYPE::VIDEO ||
            (type == SONGTYPE::PUSH && CoreData::instance && CoreData::instance->GetBestScore(songID) > 0);
        const bool can = !needsVideo || SongList::VideoRewardsAvailable();
        mainButton->SetInteractable(can);
        if (type == SONGTYPE::VIDEO) Show(gameObject()->Find("Video"), can);
    }
}

void SongItem::ItemClick() {
    CoreData* data = CoreData::instance;
    switch (type) {
        case SONGTYPE::PUSH:
            Util::PlayButtonSound();
            // Score 0 means not tried yet: the song is played and remembered in
            // UnlockPushSong::songid, which makes the next BuildListNew offer the unlock popup.
            // With a score the click asks for the unlock video instead.
            if (data && data->GetBestScore(songID) <= 0) {
                AnalyticHelper::FireString("PushNewSong_Try");
                Util::GoToGamePlay(songID);
                UnlockPushSong::songid = songID;
            } else if (SongList::instance) {
                SongList::instance->RequestUnlockVideo(this);
            }
            break;
        case SONGTYPE::OPEN: {
            const bool local = RemoteFilesData::instance && RemoteFilesData::instance->IsLocalSong(songID);
            // An imported song may have lost its file since it was added, so this is checked
            // before the scene changes.
            if (local && SongLoad::Missing(songID)) {
                Util::ShowMessage(LocalizationManager::Get("MISSING_SONG_FILE") + "\n<color='#00E031'>" + songID +
                                      "</color>",
                                  0);
                break;
            }
            Util::GoToGamePlay(songID);
            StopMusic();
            break;
        }
        case SONGTYPE::LOCK: {
            // The price was set by SetSong for the locked state; the row opens only when
            // SpendDiamonds returns true.
            if (Util::SpendDiamonds(price) && SongList::instance) SongList::instance->OpenSong(this);
            break;
        }
        case SONGTYPE::VIDEO:
            Util::PlayButtonSound();
            if (SongList::instance) SongList::instance->RequestUnlockVideo(this);
            break;
        default:
            break;
    }
}

void SongItem::ItemPlaySong() {
    // Hides the loading sign of the preview requested before, which may sit in another row.
    if (GroundMusic::loadingImg) GroundMusic::loadingImg->SetActive(false);
    SceneObject* parent = diskParent();
    if (!parent || !diskAnim) return;
    SceneObject* play = parent->Find("Play");
    GroundMusic* music = HomeManager::instance ? HomeManager::instance->groundMusic : nullptr;
    // A hidden "Play" icon is the sign that this row is already playing, so the click turns it
    // off.
    if (play && !play->activeSelf()) {
        // Its preview (or the menu music of this song) is on: off.
        if (music) music->StopMusic(false);
        diskAnim->Stop();
        diskAnimPlaying = nullptr;
        SetPlaying(false);
        return;
    }
    GroundMusic::loadingImg = parent->Find("Disk/Loading");
    if (music) music->PlayMusicOnline(songID);
    diskAnim->Play();
    SetPlaying(true);
    // Only the other row's disk is known here, not its SongItem, so its icons are reset through
    // the disk's parent.
    if (diskAnimPlaying && diskAnimPlaying != diskAnim) {
        DiskAnim* other = diskAnimPlaying;
        other->Stop();
        if (SceneObject* p = other->gameObject()->parent()) {
            Show(p->Find("Play"), true);
            Show(p->Find("Pause"), false);
        }
    }
    diskAnimPlaying = diskAnim;
}

void SongItem::ShowBoard() {
    Util::PlayButtonSound();
    const int best = CoreData::instance ? CoreData::instance->GetBestScore(songID) : 0;
    LeaderBoardUI::ShowBoard(CoreUser::SongToBoardId(songID), best);
}

void SongItem::ShowDetails_Click() {
    Util::PlayButtonSound();
    auto local = RemoteFilesData::instance ? RemoteFilesData::instance->localSongList.Find(songID) : nullptr;
    // A song outside the player's own list gets no popup.
    if (!local) return;
    if (SceneObject* obj = Util::ShowPopUp("SongDetails"))
        if (auto* details = obj->GetComponent<SongDetails>()) details->SetSong(local);
}
