#pragma once
#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/core/Color.h"
#include "platform/core/Signal.h"
#include "platform/ui/Vector2.h"

class SceneObject;
class UiImage;

// How a popup enters and leaves.
enum class PopUpAnimate : std::int32_t { SLIDEDOWN = 0, FADEIN = 1 };

// Base of every popup. Shows itself with its animation each time it becomes visible; Close()
// plays the hide animation, then removes the popup (destroyOnClose) or hides it.
// A child named "Window" is the dialog body: the slide moves it, or the whole popup without one.
// Popups that override OnEnable or OnDisable call these first; Close may be overridden to run
// a follow-up before calling PopupUI::Close. A shown popup is on the PopupStack; the back key
// reaches only the topmost one, through Back().
class PopupUI : public Component {
public:
    PopUpAnimate animate = PopUpAnimate::SLIDEDOWN;
    UiImage* bg = nullptr;  // the dimming backdrop (on this object or below it)
    bool destroyOnClose = true;
    float moveY = 820;
    // The animations run on real time, so a popup opened while the game is paused (time scale 0)
    // still comes and goes; false puts them on game time.
    bool realTime = true;

    static constexpr float kDuration = 0.3f;

    virtual void Close();
    // The back key, when this popup is the top one: closes it. A popup whose back means
    // something else (declining an offer, answering no) overrides it.
    virtual void Back();
    bool closing() const { return closing_; }
    bool showing() const { return showing_; }

    // Raised at the start of every Close (the button sound and the analytics location listen).
    static Signal<PopupUI*>& closed();
    // A full-screen popup: a dimming backdrop "bg" that takes every press, and a "Window" child.
    static PopupUI* Create(SceneObject* parent, const std::string& name, PopUpAnimate animate, Vector2 windowSize,
                           Color dim = {0, 0, 0, 0.6f});

    void OnEnable() override;
    void OnDisable() override;
    ~PopupUI() override;

protected:
    SceneObject* window() const;

private:
    TimedTask Show();
    TimedTask Hide();
    TimedTask Wait();
    void CancelAnimations();
    bool closing_ = false;
    bool showing_ = false;
    TaskId task_ = 0;
};
