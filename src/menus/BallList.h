#pragma once
#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiSprite.h"
#include "services/AdsManager.h"

class SceneObject;
class UiImage;
class UiText;

// The balls tab: a grid of the balls, each with its "Lock" overlay while locked. Clicking a ball
// highlights it in the try-out preview; an open one becomes the ball of every run, a locked one
// offers its price in diamonds or, for the video set, a rewarded video.
class BallList : public Component {
  public:
    static inline BallList* instance = nullptr;
    // The only balls unlocked by a video.
    static inline const std::vector<int> videoItems = {6, 7, 10, 15, 20};
    static bool IsVideoBall(int id);

    UiSpritePtr selected, normal, lockVideo;
    std::vector<SceneObject*> balls;
    SceneObject* ballContainer = nullptr;
    SceneObject* videoBtn = nullptr;
    SceneObject* purchaseBtn = nullptr;
    SceneObject* selectedBtn = nullptr;
    UiText* priceText = nullptr;
    int selectedid = 0;
    // The try-out preview: the highlighted ball as it looks in play, even before it is bought.
    UiImage* preview = nullptr;
    UiText* previewName = nullptr;

    void Click(int id);
    void PayDiamonds();
    void PlayVideo();
    void UnlockBall();
    void Close();
    // The "Select" button: the highlighted open ball becomes the ball in use (a second press
    // closes the list, as a click on the selected ball does).
    void SelectHighlighted();

    // The icon of a ball: the picture of the first child of its item.
    UiSpritePtr Icon(int id) const;
    // The same from anywhere: the list's when it is up, else the scenes' drawing of it.
    static inline std::function<UiSpritePtr(int id)> iconProvider;
    static UiSpritePtr IconOf(int id);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the stored locks and selection (each time the list is shown, and after a ball was
    // opened elsewhere while it is up).
    void Refresh();

  private:
    void SetBackground(int id, const UiSpritePtr& sprite);
    void ShowPreview(int id);
    AdsManager::HandlerId videoHandler_ = 0;
    float bob_ = 0;
};
