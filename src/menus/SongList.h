#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/TimedTask.h"
#include "platform/ui/Vector2.h"

class Item;
class RectTransform;
class SceneObject;
class SongItem;
class UiScrollView;

// The song list of the home scene: the add-song row, the player's own songs, a separator, then
// the catalogue in its order, one row per song in its current state. Reveals the catalogue's
// hidden songs one at a time ("push" songs) and offers to unlock a pushed song after trying it.
// Catalogue rows are kept across rebuilds; rows of the player's own songs are made anew.
class SongList : public Component {
public:
    static inline SongList* instance = nullptr;

    static constexpr float kRowPitch = 105;
    static constexpr float kAddRow = 110;
    static constexpr float kLine = 25;
    static constexpr float kTail = 450;
    static constexpr float kUpButtonFrom = 350;  // scroll offset above which the up button shows
    static inline const std::string kFirstOpenTime = "first_open_time";

    // Diamonds to add a song, and songs that can be added free.
    static inline int localItemPrice = 50;
    static inline int freeAdding = 1;

    // Row templates: each makes a row under the parent and returns it.
    using RowTemplate = std::function<SongItem*(SceneObject* parent)>;
    RowTemplate openedItem, lockedItem, videoItem, pushItem, localItem;

    RectTransform* container = nullptr;  // the scrolled content; its anchored position is the offset
    UiScrollView* scrollView = nullptr;  // the child "ScrollView"
    SceneObject* facebookButton = nullptr;  // hidden; its local position is where rows start
    SceneObject* lineObj = nullptr;
    SceneObject* upButton = nullptr;
    // The add buttons (siblings of the imported-song rows): free, by video, for diamonds.
    SceneObject* button1 = nullptr;
    SceneObject* button2 = nullptr;
    SceneObject* button3 = nullptr;
    // The home tab's content, hidden while the list shows (the list opens over it).
    SceneObject* homeContainer = nullptr;

    std::map<std::string, SongItem*> items;       // catalogue rows by song path
    std::map<std::string, SongItem*> localItems;  // imported-song rows by song path
    float positionY = 0;
    int buttonType = 0;  // the offer that started the current import: 1 free, 2 video, 3 diamonds
    SceneObject* fileSelector = nullptr;
    TaskId fileSelectorTask = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void BuildListNew();
    void ReloadSongs() { BuildListNew(); }
    // Marks the row's song open and puts an open row in its place.
    void OpenSong(SongItem* row);
    void OpenSongByID(const std::string& path);
    void ScrollChange();
    void ScrollToTop();
    // Scrolls the content to target, after delay seconds, over 0.3 s.
    void StartScroll(float delay, Vector2 target);

    // The add buttons: 1 free, 2 by video, 3 for diamonds.
    void UploadButton_Click(int type);
    void PrepareShowFileSelector(float waitTime);

    // The list over the home tab, and back.
    void Show();
    void Hide();
    bool Visible() const;

    // Whether rewarded videos can be asked for (the video buttons show only then).
    static bool VideoRewardsAvailable();
    // Asks for an unlock video with the row as its source; opens the song when it completes.
    void RequestUnlockVideo(SongItem* row);

    // The row of a song (catalogue or imported), if listed.
    SongItem* RowOf(const std::string& path) const;

private:
    void LayOutAddButtons();
    void Place(SongItem* row, Vector2 position, bool fresh);
    Vector2 RowPosition() const;
    bool PushDue();
    TimedTask PlaceLater(SongItem* row, std::uint64_t serial, Vector2 position);
    TimedTask ScrollTask(float delay, Vector2 target);
    TimedTask OpenFileSelector(float waitTime);
    TaskId scrollTask_ = 0;
    std::vector<std::uint64_t> rewardHandlers_;
    std::uint64_t catalogueLoaded_ = 0;
    std::uint64_t restored_ = 0;  // the cloud user's restore notice, while connected
    bool built_ = false;
};
