/*
 * Shakes the button around the pose stored in Awake while the gift is due, and puts that pose back
 * when it is not. A burst fades as intensity drops to zero, then Rest waits a second and refills
 * it. The waiting flag keeps Update from starting another Rest on every frame of that pause.
 */
#include "gameplay/ItweenShakeEffect.h"

#include <chrono>

#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "progress/CONFIG_STRING.h"
#include "progress/Configuration.h"

bool ItweenShakeEffect::GiftDue() {
    auto* config = Configuration::instance;
    if (!config) return false;
    auto since = Configuration::Now() - config->GetGiftTime(CONFIG_STRING::HourlyGiftTime);
    return std::chrono::duration<double>(since).count() > kGiftSeconds;
}

void ItweenShakeEffect::Awake() {
    originPosition = transform().localPosition;
    originRotation = transform().localRotation;
    if (SceneObject* parent = gameObject()->parent()) badge = parent->Find("Badge");
}

void ItweenShakeEffect::OnEnable() {
    if (!GiftDue()) return;
    intensity = shake_intensity;
    waiting = false;
}

void ItweenShakeEffect::Update() {
    if (!GiftDue()) {
        transform().localPosition = originPosition;
        transform().localRotation = originRotation;
        if (badge) badge->SetActive(false);
        return;
    }
    if (intensity > 0) {
        Vector3 p;
        // Points of the cube that lie outside the unit sphere are drawn again, so no direction is
        // favoured.
        do {
            p = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        } while (p.x * p.x + p.y * p.y + p.z * p.z > 1);
        transform().localPosition = originPosition + p * (intensity * 20);
        auto jitter = [this] { return Random::Range(-intensity, intensity) * 0.2f; };
        Quaternion r = originRotation;
        r.x += jitter();
        r.y += jitter();
        r.z += jitter();
        r.w += jitter();
        transform().localRotation = r;
        // The decay is per frame, not per second: from 0.2 in steps of 0.001 a burst takes about
        // 200 frames.
        intensity -= shake_decay;
    } else if (!waiting) {
        waiting = true;
        StartCoroutine(Rest());
    }
    if (badge) badge->SetActive(true);
}

TimedTask ItweenShakeEffect::Rest() {
    co_await WaitSeconds{1};
    intensity = shake_intensity;
    waiting = false;
}
