/*
 * Component behaviour that depends on the owning object or on engine services. Activation and
 * removal go through Lifecycle, coroutines through TaskScheduler with the component as their key,
 * and owner_ stays null until SceneObject::Attach sets it.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Lifecycle.h"
#include "platform/scene/SceneObject.h"

Component::~Component() = default;

void Component::FixedUpdate() { emptyHandlers_ |= Lifecycle::kNoFixedUpdate; }
void Component::Update() { emptyHandlers_ |= Lifecycle::kNoUpdate; }
void Component::LateUpdate() { emptyHandlers_ |= Lifecycle::kNoLateUpdate; }

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // On an inactive object only the flag changes; Lifecycle::Activate reads it once the object
    // becomes active.
    if (!owner_ || !owner_->activeInHierarchy() || destroyPending_) return;
    if (e) {
        Lifecycle::Activate(this);
    } else if (enabledCalled_) {
        // Cleared before the handler, so an OnDisable that enables the component again gets a
        // fresh OnEnable.
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::Destroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    Lifecycle::MarkDestroy(this);
}

TaskId Component::StartCoroutine(TimedTask task) {
    // Like the engines we mirror: a routine can't start on an inactive object.
    if (!owner_ || !owner_->activeInHierarchy()) return 0;
    return TaskScheduler::Start(this, std::move(task));
}

void Component::StopCoroutine(TaskId id) { TaskScheduler::Stop(id); }

void Component::StopAllCoroutines() { TaskScheduler::StopAll(this); }
