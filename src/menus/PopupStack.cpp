#include "menus/PopupStack.h"

#include <algorithm>

#include "menus/PopupUI.h"
#include "platform/scene/SceneObject.h"

namespace {
std::vector<PopupUI*>& Stack() {
    static std::vector<PopupUI*> s;
    return s;
}

bool Removed(const SceneObject* o) {
    for (; o; o = o->parent())
        if (o->destroyed()) return true;
    return false;
}
}  // namespace

void PopupStack::Push(PopupUI* popup) {
    Remove(popup);
    Stack().push_back(popup);
}

void PopupStack::Remove(PopupUI* popup) { std::erase(Stack(), popup); }

PopupUI* PopupStack::Top() {
    auto& s = Stack();
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        PopupUI* p = *it;
        // One on its way out (its hide animation, or removed at the end of the frame) is passed
        // over, so a second press reaches the one below.
        if (p->closing() || p->destroyed() || Removed(p->gameObject()) || !p->isActiveAndEnabled()) continue;
        return p;
    }
    return nullptr;
}

bool PopupStack::Back() {
    PopupUI* top = Top();
    if (!top) return false;
    top->Back();
    return true;
}

const std::vector<PopupUI*>& PopupStack::Popups() { return Stack(); }
