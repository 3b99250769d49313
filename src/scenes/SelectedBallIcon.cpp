#include "scenes/SelectedBallIcon.h"

#include <map>

#include "platform/scene/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "progress/CoreData.h"
#include "scenes/CollectionArt.h"

int SelectedBallIcon::Chosen() { return CoreData::instance ? CoreData::instance->GetSelectedBall() : 0; }

UiSpritePtr SelectedBallIcon::Sprite(int ball) {
    static std::map<int, UiSpritePtr> sprites;
    auto& s = sprites[ball];
    if (!s) s = UiSprite::Make(CollectionArt::BallIcon(ball));
    return s;
}

void SelectedBallIcon::LateUpdate() {
    // After the lists refresh their icons in Update: the chosen ball is what is drawn.
    auto* image = gameObject()->GetComponent<UiImage>();
    if (!image) return;
    UiSpritePtr s = Sprite(Chosen());
    if (image->sprite != s) image->sprite = s;
}
