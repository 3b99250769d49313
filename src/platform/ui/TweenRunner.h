#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Easing.h"
#include "platform/ui/Vector2.h"

class SceneObject;

// What a tween animates, so a new fade can replace a running one on the same target.
enum class TweenProperty { Position, LocalY, Scale, Alpha, RendererAlpha, GroupAlpha, Value };

// Steps every tween once per frame (in its Update). Lives on a kept-alive object created with the
// first tween, so tweens survive scene loads while their targets do.
class TweenRunner : public Component {
public:
    struct Entry {
        std::uint64_t id = 0;
        const Component* target = nullptr;
        const SceneObject* object = nullptr;
        TweenProperty property = TweenProperty::Value;
        double startGame = 0, startReal = 0;
        float delay = 0;
        float duration = 0;
        EaseType ease = EaseType::Linear;
        bool realTime = false;
        bool begun = false;
        bool dead = false;
        // Start and end values (x only for single values). Kept here rather than in the
        // callables' captures so those stay small enough not to allocate.
        Vector2 from{}, to{};
        // Called once when the delay has passed: reads the start value into `from`.
        std::function<void(Entry&)> begin;
        // Sets the eased progress.
        std::function<void(const Entry&, float)> apply;
        std::function<void()> onComplete;
    };

    static std::uint64_t Add(Entry e);
    static Entry* FindEntry(std::uint64_t id);
    static void CancelWhere(const std::function<bool(const Entry&)>& pred);
    static bool Any(const std::function<bool(const Entry&)>& pred);
    static std::size_t Count();

    // Advances every tween to the current frame's time.
    static void StepAll();

    void Update() override { StepAll(); }
    ~TweenRunner() override;

private:
    static TweenRunner* Get(bool create);
    void EraseDead();
    // Entries by pointer: tweens started while stepping are appended without moving the running
    // ones. Ended entries are kept in spare_ for the next tweens (landings must not allocate).
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> spare_;
    int stepping_ = 0;
};
