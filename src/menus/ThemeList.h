#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "services/AdsManager.h"

class RectTransform;
class SceneObject;
class ThemeItem;
class UiScrollView;

// The themes tab: a strip of theme cards dragged sideways (or turned by the wheel, or stepped
// with the arrows) that settles on the card nearest the centre; the centre card is shown at full
// size, its neighbours smaller and fainter. The buttons under the strip act on the centre card.
class ThemeList : public Component {
  public:
    static inline ThemeList* instance = nullptr;

    RectTransform* panel = nullptr;  // its anchored x is the scroll position
    UiScrollView* scrollRect = nullptr;
    std::vector<ThemeItem*> bttn;
    std::vector<float> distance;
    bool dragging = false;
    int bttnDistance = 0;
    int minButtonNum = 0;
    float clickSpeed = 0.4f;
    float startDragAnchored = 0;
    double startDragTime = 0;
    float realDistance = 0;
    float previewAnchored = -1;
    bool allowScroll = true;
    // Spacing of the cards when they are laid out.
    float layoutSpacing = 260;
    // Under the strip, for the centre card: buy with diamonds, buy with a video, select.
    SceneObject* buyDiamondsBtn = nullptr;
    SceneObject* buyVideoBtn = nullptr;
    SceneObject* selectBtn = nullptr;

    void MapClicked(int num);
    void NextBtn();
    void PrevBtn();
    void StartDrag();
    void EndDrag();
    void SetSelectedItem(int num, bool effect);
    void MoveToBttn(int position, float time);
    void UnlockTheme();
    void UnSelectTheme();
    void Close();
    // The card's own button: a click on a side card brings it to the centre, on the centre card
    // it chooses the theme.
    void CardClicked(int num);
    ThemeItem* CenterCard() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    TimedTask Move(float target, float time);
    float StripX() const;
    // Distance of card i from the centre mark, in strip units.
    float CardOffset(int i) const;
    void SetStripX(float x);
    void UpdateLooks(int i);
    void UpdateButtons();
    AdsManager::HandlerId videoHandler_ = 0;
    TaskId move_ = 0;
};
