/*
 * Plays named clips on a scene object by writing curve values into its transform and renderers.
 * Play picks a state and start time, Update advances that time through Step, and both end in
 * Apply, which poses the object. Position tracks add to a base pose and scale tracks multiply it;
 * Play captures that base, so it must run before Step has any effect.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

namespace {
const std::string kNone;
// Overwrites alpha through the whole subtree, so differing alphas among the children are lost.
void SetAlpha(SceneObject* obj, float a) {
    for (auto& c : obj->components())
        if (auto* r = ComponentAs<Renderer>(c.get())) r->alpha = a;
    for (std::size_t i = 0; i < obj->childCount(); ++i) SetAlpha(obj->child(i), a);
}
}  // namespace

// Replacing a clip in place keeps the state's index, so current_ stays valid even while that state
// plays.
void Animator::AddState(std::string name, AnimationClip clip) {
    for (auto& s : states_)
        if (s.name == name) {
            s.clip = std::move(clip);
            return;
        }
    states_.push_back({std::move(name), std::move(clip)});
}

bool Animator::HasState(std::string_view name) const {
    for (auto& s : states_)
        if (s.name == name) return true;
    return false;
}

void Animator::Play(std::string_view name, float normalizedTime) {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) {
            // Interrupting a running clip keeps the old base. With base x 2 and offset 3,
            // recapturing would make 5 the new base and the object would creep.
            if (!playing_ || current_ < 0) {
                basePosition_ = transform().localPosition;
                baseScale_ = transform().localScale;
            }
            current_ = static_cast<int>(i);
            time_ = normalizedTime * states_[i].clip.length;
            playing_ = true;
            Apply();
            return;
        }
    Log::Line("Animator.Play ex:no state " + std::string(name) + " on " + gameObject()->name());
}

const std::string& Animator::currentState() const { return current_ >= 0 ? states_[current_].name : kNone; }

float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    float len = states_[current_].clip.length;
    return len > 0 ? time_ / len : 1;
}

void Animator::Step(float dt) {
    if (!playing_ || current_ < 0) return;
    const AnimationClip& clip = states_[current_].clip;
    time_ += dt * speed;
    if (time_ >= clip.length) {
        if (clip.loop && clip.length > 0) {
            // Keeps the overshoot: 2.5 in a clip of length 2 resumes at 0.5.
            time_ = std::fmod(time_, clip.length);
        } else {
            // Clamping lets the Apply below write the exact end pose; current_ stays, so the
            // finished state is still reported.
            time_ = clip.length;
            playing_ = false;
        }
    }
    Apply();
}

void Animator::Apply() {
    const AnimationClip& clip = states_[current_].clip;
    Transform& t = transform();
    for (const auto& tr : clip.tracks) {
        float v = tr.curve.Evaluate(time_);
        switch (tr.property) {
            case AnimationClip::Property::Alpha:
                SetAlpha(gameObject(), v);
                for (auto& s : alphaSinks_) s(v);
                break;
            // Sets all three axes, so a single-axis track takes effect only if it comes later in
            // the clip.
            case AnimationClip::Property::Scale: t.localScale = baseScale_ * v; break;
            case AnimationClip::Property::ScaleX: t.localScale.x = baseScale_.x * v; break;
            case AnimationClip::Property::ScaleY: t.localScale.y = baseScale_.y * v; break;
            case AnimationClip::Property::ScaleZ: t.localScale.z = baseScale_.z * v; break;
            case AnimationClip::Property::PositionX: t.localPosition.x = basePosition_.x + v; break;
            case AnimationClip::Property::PositionY: t.localPosition.y = basePosition_.y + v; break;
            case AnimationClip::Property::PositionZ: t.localPosition.z = basePosition_.z + v; break;
        }
    }
}

void Animator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::Start() {
    // A default state set after the component was enabled still plays.
    if (current_ < 0 && !defaultState.empty()) Play(defaultState);
}

void Animator::Update() { Step(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }
