/*
 * Builds the rows of the song list and keeps them in step with the catalogue and the player's
 * progress. BuildListNew walks the own songs and then the catalogue, adding up the height in
 * positionY, and records the rows by path in localItems and items; other methods find rows through
 * these maps. A single unlock takes the shorter way through OpenSong, which swaps one row in
 * place. Delayed work (placing new rows, scrolling, opening the file selector) runs in coroutines,
 * which check on resuming that their target is still there.
 */
#include "menus/SongList.h"

#include <chrono>
#include <set>

#include "common/DateTimeText.h"
#include "content/Item.h"
#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "menus/FileSelector.h"
#include "menus/FolderListing.h"
#include "menus/HomeManager.h"
#include "menus/SongItem.h"
#include "menus/UnlockPushSong.h"
#include "menus/Util.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiScrollView.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "progress/CoreUser.h"
#include "services/AdsManager.h"
#include "services/AnalyticHelper.h"

namespace {
RectTransform* Rt(SceneObject* o) {
    return o ? o->GetComponent<RectTransform>() : nullptr;
}

void PlaceAt(SceneObject* o, Vector2 position) {
    if (RectTransform* r = Rt(o)) r->anchoredPosition = position;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

void SongList::Awake() {
    instance = this;
}

void SongList::OnDestroy() {
    // The reward handlers and the two signal connections below capture this list, so they are
    // removed before it goes.
    for (auto id : rewardHandlers_) AdsManager::RemoveRewardHandler(id);
    rewardHandlers_.clear();
    if (catalogueLoaded_ && RemoteFilesData::instance) RemoteFilesData::instance->onSongListLoaded.Disconnect(catalogueLoaded_);
    if (restored_ && CoreUser::instance) CoreUser::instance->onGameDataRestored.Disconnect(restored_);
    if (instance == this) instance = nullptr;
    // The playing disk belongs to a row of this list; a pointer left here would be used by the
    // ShowState of the next list's rows.
    SongItem::diskAnimPlaying = nullptr;
}

void SongList::Start() {
    Util::UpdateBannerContent(gameObject());
    if (scrollView) scrollView->onValueChanged.Connect([this](Vector2) { ScrollChange(); });
    if (upButton) upButton->SetActive(false);
    // A cloud restore changes the songs' states and best scores under the rows.
    if (CoreUser::instance) restored_ = CoreUser::instance->onGameDataRestored.Connect([this] { ReloadSongs(); });
    // Videos watched for the list: the row's song opens; the added song's file is chosen.
    rewardHandlers_.push_back(AdsManager::AddRewardHandler(VIDEOREWARD::UNLOCKSONG, 0, [this](SceneObject* src) {
        SongItem* row = src ? src->GetComponent<SongItem>() : nullptr;
        // The row may have been replaced while the video ran. Only the one the list still holds
        // under that path is opened.
        if (!row || RowOf(row->songID) != row) return false;
        OpenSong(row);
        return true;
    }));
    rewardHandlers_.push_back(AdsManager::AddRewardHandler(VIDEOREWARD::UPLOADSONG, 0, [this](SceneObject*) {
        PrepareShowFileSelector(0.3f);
        return true;
    }));
    if (RemoteFilesData::instance)
        catalogueLoaded_ = RemoteFilesData::instance->onSongListLoaded.Connect([this] { BuildListNew(); });
    BuildListNew();
    // Set after the first build, so that a first showing which comes before Start does not build
    // the list twice.
    built_ = true;
}

bool SongList::Visible() const {
    return gameObject()->activeInHierarchy();
}

void SongList::Show() {
    Util::PlayButtonSound();
    if (homeContainer) homeContainer->SetActive(false);
    gameObject()->SetActive(true);
    // Built at its first showing; later ones bring states and offers up to date (diamonds from
    // the shop, a song opened elsewhere).
    if (built_) BuildListNew();
}

void SongList::Hide() {
    gameObject()->SetActive(false);
    if (homeContainer) homeContainer->SetActive(true);
}

SongItem* SongList::RowOf(const std::string& path) const {
    // The catalogue is searched first, so its row wins if a path stands in both maps.
    if (auto it = items.find(path); it != items.end()) return it->second;
    if (auto it = localItems.find(path); it != localItems.end()) return it->second;
    return nullptr;
}

// The slot for the next row. The place of facebookButton is the origin, even though BuildListNew
// hides the button, and positionY counts downwards from it: an origin at y -50 with 300 already
// used gives y -350.
Vector2 SongList::RowPosition() const {
    RectTransform* origin = Rt(facebookButton);
    Vector2 p = origin ? origin->anchoredPosition : Vector2{};
    return {p.x, p.y - positionY};
}

void SongList::Place(SongItem* row, Vector2 position, bool fresh) {
    if (!row) return;
    if (!Visible()) {
        row->gameObject()->SetActive(true);
        PlaceAt(row->gameObject(), position);
        return;
    }
    // On screen a new row comes a frame later, already in its place; a kept one stays in view.
    if (fresh) row->gameObject()->SetActive(false);
    // The serial is taken now, while the row surely exists, and travels with the pointer into the
    // coroutine.
    StartCoroutine(PlaceLater(row, row->serial(), position));
}

TimedTask SongList::PlaceLater(SongItem* row, std::uint64_t serial, Vector2 position) {
    co_await NextFrame{};
    // Only a row still listed is touched: one destroyed meanwhile is gone from the maps.
    bool listed = false;
    // The pointer is compared before anything is read through it, since the row may be gone by
    // now. The serial then rules out a new row that was created at the same address.
    for (auto* map : {&items, &localItems})
        for (auto& [path, r] : *map)
            if (r == row && r->serial() == serial) listed = true;
    if (!listed) co_return;
    row->gameObject()->SetActive(true);
    PlaceAt(row->gameObject(), position);
}

void SongList::LayOutAddButtons() {
    const Vector2 at = RowPosition();
    // The three add buttons share one slot and exactly one choice is shown there.
    PlaceAt(button1, at);
    PlaceAt(button2, at);
    const int n = RemoteFilesData::instance ? static_cast<int>(RemoteFilesData::instance->localSongList.size()) : 0;
    const bool freeOn = Configuration::instance && Configuration::instance->FreeAddSongIsOn();
    const int diamonds = CoreData::instance ? CoreData::instance->GetDiamonds() : 0;
    // 1 is the free offer, 2 the video, 3 the diamonds. With freeAdding 1 and Video_LocalSong 2, a
    // player without own songs gets the free offer if it is on, one with one or two songs the
    // video, and one with three or more the diamonds, or the video again when short of
    // localItemPrice.
    int show = 3;
    if (n < freeAdding && freeOn)
        show = 1;
    else if (n < freeAdding + RemoteVariables::Video_LocalSong || diamonds < localItemPrice)
        show = 2;
    else
        PlaceAt(button3, at);
    // The video offer needs rewarded videos; without them the diamonds offer stands in.
    if (show == 2 && !VideoRewardsAvailable()) {
        // The branch above did not move button3 in this case, so it is placed here.
        show = 3;
        PlaceAt(button3, at);
    }
    if (button1) button1->SetActive(show == 1);
    if (button2) button2->SetActive(show == 2);
    if (button3) button3->SetActive(show == 3);
}

// Tells whether the wait for the next pushed song is over. It also writes: a missing or unreadable
// mark is replaced by the present time, and the answer is then no.
bool SongList::PushDue() {
    const std::string mark = SettingsStore::GetString(kFirstOpenTime, "");
    const auto now = DateTimeText::Now();
    auto when = mark.empty() ? std::nullopt : DateTimeText::Parse(mark);
    if (!when) {
        // First build, or a mark that no longer reads as a date: the clock starts now.
        if (!mark.empty()) Log::Line("SongList.BuildListNew ex:first_open_time is no date: " + mark);
        SettingsStore::SetString(kFirstOpenTime, DateTimeText::Format(now));
        return false;
    }
    // The wait is given in days and turned into hours: 2 days make 48 hours, and the mark must be
    // strictly older than that.
    const auto wait = std::chrono::duration<double, std::ratio<3600>>(RemoteVariables::PushNewSongDate * 24.0);
    return *when < now - std::chrono::duration_cast<std::chrono::system_clock::duration>(wait);
}

// Rebuilds from the top down: the add buttons, the own songs, the dividing line, the catalogue.
// Own rows are made anew on each call, while a catalogue row is kept as long as its state is the
// same. positionY must grow right after each placed part, because RowPosition takes the next slot
// from it.
void SongList::BuildListNew() {
    if (container) container->anchoredPosition = {0, 0};
    ScrollChange();  // back at the top: no up button
    positionY = 0;
    for (auto& [path, row] : localItems) SceneObject::Destroy(row->gameObject());
    localItems.clear();
    if (facebookButton) facebookButton->SetActive(false);

    LayOutAddButtons();
    positionY += kAddRow;

    RemoteFilesData* files = RemoteFilesData::instance;
    CoreData* data = CoreData::instance;
    if (files && localItem) {
        for (const auto& song : files->localSongList) {
            SongItem* row = localItem(container ? container->gameObject() : gameObject());
            if (!row) continue;
            // Without CoreData an own song counts as open, while a catalogue song below counts as
            // locked.
            row->SetSong(data ? data->GetSongType(song->path, song->type) : SONGTYPE::OPEN, song);
            localItems[song->path] = row;
            Place(row, RowPosition(), true);
            positionY += kRowPitch;
        }
    }
    if (lineObj) {
        // The line parts own songs from the catalogue, so without own songs it is hidden and takes
        // no height.
        const bool any = files && !files->localSongList.empty();
        lineObj->SetActive(any);
        if (any) {
            PlaceAt(lineObj, RowPosition());
            positionY += kLine;
        }
    }

    // Asked once before the loop, because the loop itself moves the mark forward when it pushes a
    // song.
    const bool pushDue = PushDue();
    bool pushed = false;
    std::set<std::string> built;
    if (files) {
        for (const auto& song : files->songList) {
            SONGTYPE type = data ? data->GetSongType(song->path, song->type) : SONGTYPE::LOCK;
            if (type == SONGTYPE::HIDE) {
                // At most one hidden song is revealed per build, the first in catalogue order. Its
                // new state is saved under its path and the waiting time starts again; the other
                // hidden songs are skipped and get no row.
                if (pushDue && !pushed) {
                    pushed = true;
                    StartScroll(0.7f, {0, positionY});
                    SettingsStore::SetString(song->path, "PUSH");
                    SettingsStore::SetString(kFirstOpenTime, DateTimeText::Format(DateTimeText::Now()));
                    Log::Line("SongList.BuildListNew push:" + song->path);
                    type = SONGTYPE::PUSH;
                } else {
                    if (pushed) SettingsStore::SetString(kFirstOpenTime, DateTimeText::Format(DateTimeText::Now()));
                    continue;
                }
            }
            // The player has tried this pushed song, as ItemClick noted. StartScroll cancels a
            // scroll begun earlier in the loop, so the list ends up at whichever of the two rows
            // comes later.
            if (!UnlockPushSong::songid.empty() && song->path == UnlockPushSong::songid) {
                Util::ShowPopUp("UnlockPushSong");
                StartScroll(0, {0, positionY});
                AnalyticHelper::FireString("PushNewSong");
            }
            SongItem* row = nullptr;
            bool fresh = false;
            if (auto it = items.find(song->path); it != items.end()) {
                // The templates differ by state, so a row whose state changed cannot be refilled.
                // Its entry leaves the map before the object is destroyed and a new row is made
                // below.
                if (it->second->type == type) {
                    row = it->second;
                } else {
                    SongItem* old = it->second;
                    items.erase(it);
                    SceneObject::Destroy(old->gameObject());
                }
            }
            if (!row) {
                const RowTemplate& make = type == SONGTYPE::PUSH    ? pushItem
                                          : type == SONGTYPE::OPEN  ? openedItem
                                          : type == SONGTYPE::VIDEO ? videoItem
                                                                    : lockedItem;
                // Without a template the song is skipped before positionY grows, so it leaves no
                // gap.
                if (!make) continue;
                row = make(container ? container->gameObject() : gameObject());
                if (!row) continue;
                fresh = true;
            }
            row->SetSong(type, song);
            items[song->path] = row;
            built.insert(song->path);
            Place(row, RowPosition(), fresh);
            positionY += kRowPitch;
        }
    }
    // Rows of songs no longer in the catalogue (a refreshed one) go.
    for (auto it = items.begin(); it != items.end();) {
        // The last test also catches songs that are still in the catalogue but were skipped in
        // this pass, such as one that is now hidden: its old row was not added to built and goes.
        if (!files || !files->songList.Contains(it->first) || built.count(it->first) == 0) {
            SceneObject::Destroy(it->second->gameObject());
            it = items.erase(it);
        } else {
            ++it;
        }
    }
    // Set once all the parts are counted, so the scroll range covers the last row plus the tail.
    if (container) container->sizeDelta.y = positionY + kTail;
    std::string rows;
    for (const auto& [path, row] : localItems) rows += " " + path + ":" + ToName(row->type);
    if (files)
        for (const auto& song : files->songList)
            if (auto it = items.find(song->path); it != items.end()) rows += " " + song->path + ":" + ToName(it->second->type);
    Log::Line("SongList.BuildListNew own:" + std::to_string(localItems.size()) + " rows:" + FolderListing::ValidUtf8(rows));
}

// Swaps a row for an open one without a rebuild. The new row takes the old one's position, so the
// rows below stay where they are.
void SongList::OpenSong(SongItem* row) {
    if (!row || !row->song) return;
    // With the unlock-song achievement checks: the fifth song opens the new challenge.
    if (CoreData::instance) CoreData::instance->SetOpenSong(row->songID, true);
    SongItem* open = openedItem ? openedItem(container ? container->gameObject() : gameObject()) : nullptr;
    if (open) {
        open->SetSong(SONGTYPE::OPEN, row->song);
        open->gameObject()->SetActive(true);
        if (RectTransform* from = Rt(row->gameObject())) PlaceAt(open->gameObject(), from->anchoredPosition);
    }
    // The new row takes the old one's place in the map before the old one goes.
    auto& map = localItems.count(row->songID) ? localItems : items;
    if (open)
        map[row->songID] = open;
    else
        map.erase(row->songID);
    // Destroyed last, because the song, the path and the position are read from the old row until
    // here. If no open row could be made, the song is simply left without one until the next
    // build.
    SceneObject::Destroy(row->gameObject());
}

void SongList::OpenSongByID(const std::string& path) {
    // Looks among the catalogue rows only; a path without a row there does nothing.
    if (auto it = items.find(path); it != items.end()) OpenSong(it->second);
}

void SongList::ScrollChange() {
    if (!container || !upButton) return;
    if (container->anchoredPosition.y > kUpButtonFrom) {
        // Runs for each scroll change, so the slide-in starts only when the button was hidden;
        // otherwise it would begin again with every movement.
        if (!upButton->activeSelf()) {
            RectTransform* r = Rt(upButton);
            if (r) r->SetLocalY(100);
            upButton->SetActive(true);
            if (r) Tween::MoveLocalY(r, 0, 0.3f).SetEase(EaseType::EaseOutExpo).SetRealTime();
        }
    } else {
        upButton->SetActive(false);
    }
}

void SongList::ScrollToTop() {
    Util::PlayButtonSound();
    StartScroll(0, {0, 0});
}

void SongList::StartScroll(float delay, Vector2 target) {
    // Two running scrolls would both write the container's position, so the earlier one is stopped
    // first.
    if (scrollTask_) StopCoroutine(scrollTask_);
    scrollTask_ = StartCoroutine(ScrollTask(delay, target));
}

TimedTask SongList::ScrollTask(float delay, Vector2 target) {
    if (scrollView) scrollView->StopMovement();
    if (delay > 0) co_await WaitRealSeconds{delay};
    if (!container) co_return;
    // Read after the wait, so the move starts from wherever the player has scrolled meanwhile.
    const Vector2 from = container->anchoredPosition;
    const float duration = 0.3f;
    for (float t = 0; t < duration;) {
        co_await NextFrame{};
        t += Time::unscaledDeltaTime;
        // Halfway, at 0.15 of 0.3 seconds, k is 0.5 and a move from y 600 to 0 stands at 300. The
        // last frame may overshoot the duration, so k is capped at 1.
        const float k = std::min(1.0f, t / duration);
        container->anchoredPosition = {Lerp(from.x, target.x, k), Lerp(from.y, target.y, k)};
        // Stopped in every step, so that the view's own motion does not pull against this one.
        if (scrollView) scrollView->StopMovement();
        ScrollChange();
    }
    container->anchoredPosition = target;
    ScrollChange();
}

// --- adding the player's own songs

bool SongList::VideoRewardsAvailable() {
    // The ad placements decide per request whether a video is there (and say so when not).
    return AdsManager::instance != nullptr;
}

void SongList::RequestUnlockVideo(SongItem* row) {
    if (!row || !AdsManager::instance) return;
    // The row's object goes along as the source, from which the UNLOCKSONG handler finds the row
    // to open.
    AdsManager::instance->ShowRewardAds(VIDEOREWARD::UNLOCKSONG, row->gameObject(), true);
}

void SongList::UploadButton_Click(int type) {
    buttonType = type;
    Util::PlayButtonSound();
    if (type == 2) {
        // The selector opens when the video completes (the UPLOADSONG handler).
        if (AdsManager::instance) AdsManager::instance->ShowRewardAds(VIDEOREWARD::UPLOADSONG, nullptr, true);
        return;
    }
    if (type == 1) {
        PrepareShowFileSelector(0);
        return;
    }
    // Types other than 1 and 2 take the diamonds offer. With a price of 50 and 30 diamonds the
    // player is told that 20 are missing. Nothing is spent here; the balance is only checked.
    const int have = CoreData::instance ? CoreData::instance->GetDiamonds() : 0;
    if (have < localItemPrice)
        Util::ShowNeedMore(localItemPrice - have);
    else
        PrepareShowFileSelector(0);
}

void SongList::PrepareShowFileSelector(float waitTime) {
    // A second request replaces the one still waiting, so its wait starts over.
    if (fileSelectorTask) StopCoroutine(fileSelectorTask);
    fileSelectorTask = StartCoroutine(OpenFileSelector(waitTime));
}

TimedTask SongList::OpenFileSelector(float waitTime) {
    // One selector at a time: while one exists, the request is dropped.
    if (FileSelector::instance) co_return;
    SceneObject* obj = Util::ShowPopUp("FileSelector");
    if (!obj) co_return;
    fileSelector = obj;
    // Hidden until the wait is over; the selector shows its first folder then.
    obj->SetActive(false);
    // The popup may be closed during the wait, so obj is shown afterwards only if the current
    // selector is still that object; the comparison does not read through obj.
    if (waitTime > 0) co_await WaitRealSeconds{waitTime};
    // A desktop reads the user's folders without asking.
    if (FileSelector::instance && FileSelector::instance->gameObject() == obj) obj->SetActive(true);
}
