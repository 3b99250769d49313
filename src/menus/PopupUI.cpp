/*
 * Runs a popup's entrance and exit as coroutines, with tweens that move the window and fade the
 * backdrop. Becoming visible starts Show, and Close starts Hide, which destroys or deactivates the
 * object at its end. One task id stands for whichever routine is running, so CancelAnimations can
 * stop it before the other begins. The popup stack is kept in step from the enable and disable
 * handlers.
 */
#include "menus/PopupUI.h"

#include "menus/PopupStack.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"

Signal<PopupUI*>& PopupUI::closed() {
    static Signal<PopupUI*> s;
    return s;
}

SceneObject* PopupUI::window() const { return gameObject()->Find("Window"); }

// Lasts as long as the tweens and follows the same clock, so the code after it runs when they are
// due to end.
TimedTask PopupUI::Wait() {
    if (realTime)
        co_await WaitRealSeconds{kDuration};
    else
        co_await WaitSeconds{kDuration};
}

void PopupUI::CancelAnimations() {
    if (task_) StopCoroutine(task_);
    task_ = 0;
    if (bg) Tween::Cancel(bg, TweenProperty::RendererAlpha);
    if (SceneObject* w = window())
        if (auto* rt = w->GetComponent<RectTransform>()) Tween::Cancel(rt, TweenProperty::LocalY);
    // The slide moves either the window or the whole popup, so both are cancelled.
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) Tween::Cancel(rt, TweenProperty::LocalY);
}

// The stack holds plain pointers, so a popup must be off it before its memory goes.
PopupUI::~PopupUI() { PopupStack::Remove(this); }

void PopupUI::OnEnable() {
    PopupStack::Push(this);
    closing_ = false;
    // A popup shown again may still have a routine or tweens from before, which would pull against
    // the new entrance.
    CancelAnimations();
    task_ = StartCoroutine(Show());
}

void PopupUI::OnDisable() {
    PopupStack::Remove(this);
    showing_ = false;
    CancelAnimations();
}

TimedTask PopupUI::Show() {
    showing_ = true;
    SceneObject* w = window();
    if (animate == PopUpAnimate::FADEIN) {
        // A popup hidden by its fade-out and shown again gets its window back.
        if (w) w->SetActive(true);
        if (bg) bg->CrossFadeAlpha(1, kDuration, realTime);
        co_await Wait();
    } else {
        RectTransform* slid = w ? w->GetComponent<RectTransform>() : gameObject()->GetComponent<RectTransform>();
        if (w && bg) {
            bg->SetRendererAlpha(0);
            bg->CrossFadeAlpha(1, kDuration, realTime);
        }
        if (slid) {
            // Starts moveY away from its resting place and slides to 0; Hide makes the same trip
            // the other way.
            slid->SetLocalY(moveY);
            Tween::MoveLocalY(slid, 0, kDuration).SetEase(EaseType::EaseOutExpo).SetRealTime(realTime);
        }
        co_await Wait();
    }
    showing_ = false;
}

void PopupUI::Close() {
    if (closing_) return;
    // Set before the signal, so a listener that calls Close again returns at once and the signal
    // is raised once per closing.
    closing_ = true;
    closed().Emit(this);
    if (!isActiveAndEnabled()) {
        // Not shown: nothing to animate.
        if (destroyOnClose) SceneObject::Destroy(gameObject());
        // A popup that is kept must be able to close again later.
        closing_ = false;
        return;
    }
    // Closing may come in the middle of the entrance, so that routine and its tweens stop first.
    CancelAnimations();
    showing_ = false;
    task_ = StartCoroutine(Hide());
}

void PopupUI::Back() { Close(); }

TimedTask PopupUI::Hide() {
    SceneObject* w = window();
    if (animate == PopUpAnimate::FADEIN) {
        if (w) w->SetActive(false);
        if (bg) bg->CrossFadeAlpha(0, kDuration, realTime);
        co_await Wait();
    } else {
        RectTransform* slid = w ? w->GetComponent<RectTransform>() : gameObject()->GetComponent<RectTransform>();
        if (w && bg) bg->CrossFadeAlpha(0, kDuration, realTime);
        if (slid) Tween::MoveLocalY(slid, moveY, kDuration).SetEase(EaseType::EaseInExpo).SetRealTime(realTime);
        co_await Wait();
    }
    // Cleared first, because deactivating the object runs OnDisable, whose CancelAnimations would
    // otherwise stop this routine by its id while it is still running.
    task_ = 0;
    closing_ = false;
    if (destroyOnClose)
        SceneObject::Destroy(gameObject());
    else
        gameObject()->SetActive(false);  // ends this routine too
}

PopupUI* PopupUI::Create(SceneObject* parent, const std::string& name, PopUpAnimate animate, Vector2 windowSize,
                         Color dim) {
    SceneObject* root = UiFactory::Element(parent, name)->gameObject();
    UiFactory::Rt(root)->Stretch();
    UiImage* bg = UiFactory::Image(root, "bg", dim);
    UiFactory::Rt(bg)->Stretch();
    RectTransform* win = UiFactory::Element(root, "Window");
    win->SetPoint({0.5f, 0.5f}, {0, 0}, windowSize);
    auto* p = root->AddComponent<PopupUI>();
    p->animate = animate;
    p->bg = bg;
    return p;
}
