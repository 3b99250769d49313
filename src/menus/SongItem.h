#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "content/Item.h"
#include "content/SONGTYPE.h"
#include "platform/scene/Component.h"

class DiskAnim;
class SceneObject;
class UiButton;
class UiText;

// One row of the song list: a song in one state (open with its best score and stars, locked with
// a price, unlockable by a video, newly pushed), its spinning disk with the preview control, and
// the main button (the row itself, named after the song's path) that plays, unlocks or tries it.
// Rows of the player's own songs also have a details button.
class SongItem : public Component {
public:
    std::string songID;
    SONGTYPE type = SONGTYPE::LOCK;
    int price = 0;
    std::shared_ptr<Item> song;

    UiText* nameText = nullptr;
    UiText* bestScoreText = nullptr;
    UiText* priceText = nullptr;
    SceneObject* star1 = nullptr;
    SceneObject* star2 = nullptr;
    SceneObject* star3 = nullptr;
    SceneObject* rankPanel = nullptr;  // optional: the leaderboard rank badge
    DiskAnim* diskAnim = nullptr;      // its parent holds "Play", "Pause" and "Disk/Loading"
    UiButton* mainButton = nullptr;    // the row's own button
    UiButton* previewButton = nullptr;
    UiButton* detailsButton = nullptr;  // imported songs

    // The disk animation that plays now (one for all rows).
    static inline DiskAnim* diskAnimPlaying = nullptr;

    // Fills the row for a song in a state and names its buttons after the song.
    void SetSong(SONGTYPE t, std::shared_ptr<Item> s);

    void ItemClick();
    void ItemPlaySong();
    void ShowBoard();
    void ShowDetails_Click();

    // Every row gets a number of its own, so a placement planned for a row never reaches another
    // that took its place.
    std::uint64_t serial() const { return serial_; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowState();
    // The badge: the player's rank among the friends on the song's board, "--" without one.
    void FillRank();
    SceneObject* diskParent() const;
    void SetPlaying(bool playing);
    std::uint64_t serial_ = 0;
    std::uint64_t friendsLoaded_ = 0;  // the cloud user's friends-loaded notice, while connected
};
