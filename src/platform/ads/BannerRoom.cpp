#include "platform/ads/BannerRoom.h"

#include "platform/ads/BannerView.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

void BannerRoom::Awake() {
    rect_ = gameObject()->GetComponent<RectTransform>();
    if (!rect_) return;
    baseY_ = rect_->anchoredPosition.y;
}

void BannerRoom::LateUpdate() {
    if (!rect_) return;
    float room = BannerView::RoomAtBottom();
    if (room == applied_) return;
    if (mode == Mode::Lift) {
        rect_->anchoredPosition.y = baseY_ + room;
    } else {
        float h = rect_->rect().h;
        float s = h > room && room > 0 ? (h - room) / h : 1;
        // Scaled round the top edge's middle: the top stays, the bottom rises by the room. (A
        // rectangle stretched over its parent stays where it is when its pivot moves.)
        rect_->pivot = {0.5f, 1};
        rect_->SetLocalScale({s, s});
    }
    applied_ = room;
}
