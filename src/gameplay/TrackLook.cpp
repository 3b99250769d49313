/*
 * Keeps the background picture, the tile and decoy colours and the scenery tint in step, with
 * currentBg as the shared index into bgsIm, colors and colorSub. ResetColorScheme sets a scheme at
 * once, while SwitchBackGround starts a coroutine that blends to the next one frame by frame.
 * ResetScenery tints with currentBg, so for a new run it belongs after ResetColorScheme. The
 * colour lists may be shorter than the picture list, so they are checked before they are indexed.
 */
#include "gameplay/TrackLook.h"

#include <algorithm>

#include "gameplay/Spawner.h"
#include "gameplay/ThemeTraits.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/ScreenImage.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

TrackLook* TrackLook::On(SceneObject* obj) {
    if (auto* look = obj->GetComponent<TrackLook>()) return look;
    return obj->AddComponent<TrackLook>();
}

void TrackLook::ResetColorScheme() {
    int n = static_cast<int>(bgsIm.size());
    currentBg = (n > 0 && ThemeTraits::Of(track->themeId).randomFirstBackground) ? Random::Range(0, n) : 0;
    // A fade still running would go on writing alphas and tile colours over the new scheme, so it
    // is stopped before anything is reset.
    if (bgCoroutine) StopCoroutine(bgCoroutine);
    bgCoroutine = 0;
    onTransition = false;
    for (ScreenImage* im : bgsIm) {
        im->gameObject()->SetActive(false);
        // A fade stopped halfway leaves its two pictures partly transparent, hence full alpha for
        // each of them.
        im->color.a = 1;
    }
    if (currentBg < n) bgsIm[currentBg]->gameObject()->SetActive(true);
    if (currentBg < static_cast<int>(colors.size())) track->blockColor = colors[currentBg];
    for (Block& b : track->blockList) b.SetColor(track->blockColor);
    for (Block& c : track->cloneList) c.SetColor(Color::Lerp(track->blockColor, {0, 0, 0, 1}, 0.3f));
}

void TrackLook::ResetScenery() {
    if (makeTrees) {
        if (cloneTrees) SceneObject::Destroy(cloneTrees);
        cloneTrees = makeTrees();
        // The gathered pointers belong to the copy just destroyed, so they are dropped before the
        // new copy is searched.
        colorySprites.clear();
        if (ThemeTraits::Of(track->themeId).tintedScenery && cloneTrees && cloneTrees->childCount() >= 2) {
            SceneObject* a = cloneTrees->child(0);
            SceneObject* b = cloneTrees->child(1);
            // Stops at the shorter of the two groups: with 5 and 3 children, indices 0 to 2 are
            // taken from both.
            for (std::size_t i = 0; i < a->childCount() && i < b->childCount(); ++i) {
                if (auto* s = a->child(i)->GetComponent<SpriteRenderer>()) colorySprites.push_back(s);
                if (auto* s = b->child(i)->GetComponent<SpriteRenderer>()) colorySprites.push_back(s);
            }
        }
    }
    if (currentBg < static_cast<int>(colorSub.size())) TintSprites(colorSub[currentBg]);
}

void TrackLook::TintSprites(const Color& c) {
    for (SpriteRenderer* s : colorySprites) s->color = {c.r, c.g, c.b, s->color.a};
    if (coloryImage) coloryImage->color = {c.r, c.g, c.b, coloryImage->color.a};
}

void TrackLook::SwitchBackGround() {
    onTransition = true;
    int n = static_cast<int>(bgsIm.size());
    for (int i = 0; i < n; ++i)
        if (bgsIm[i]->gameObject()->activeSelf()) {
            // Wraps round: with three pictures the order is 0, 1, 2, 0.
            int next = i == n - 1 ? 0 : i + 1;
            if (EventLog::IsOpen()) EventLog::Write("background", {{"from", i}, {"to", next}, {"tile", track->run.spawnCount}});
            bgCoroutine = StartCoroutine(BackgroundTransition(i, next));
            return;
        }
    // No background shown: the background stays as it is for the rest of the run.
}

TimedTask TrackLook::BackgroundTransition(int current, int next) {
    ScreenImage* from = bgsIm[current];
    ScreenImage* to = bgsIm[next];
    to->gameObject()->SetActive(true);
    // Changed as the fade begins, so scenery rebuilt during it takes the incoming tint.
    currentBg = next;
    // The incoming picture is drawn over the outgoing one while both fade.
    int order = std::min(from->sortingOrder, to->sortingOrder);
    // Starting from the lower of the two orders keeps the values from climbing with each switch: 0
    // and 1 become 0 and 1 again with the roles swapped.
    from->sortingOrder = order;
    to->sortingOrder = order + 1;
    to->color.a = 0;
    bool tiles = current < static_cast<int>(colors.size()) && next < static_cast<int>(colors.size());
    bool tint = !colorSub.empty() && current < static_cast<int>(colorSub.size()) &&
                next < static_cast<int>(colorSub.size());
    float decoyDark = ThemeTraits::Of(track->themeId).decoyDarken;
    float t = 0;
    while (t < kBackgroundFade) {
        t += Time::deltaTime;
        // The last frame usually overshoots, so both alphas are clamped: at t = 4.1 this would
        // otherwise give -0.025.
        from->color.a = std::max(0.0f, 1 - t / kBackgroundFade);
        to->color.a = std::min(1.0f, t / kBackgroundFade);
        if (tiles) {
            Color c = Color::Lerp(colors[current], colors[next], t);
            track->blockColor = c;
            for (Block& b : track->blockList)
                if (b.obj->transform().position().z > track->burnPosition) b.SetColor(c);
            for (Block& d : track->cloneList) d.SetColor(Color::Lerp(c, {0, 0, 0, 1}, decoyDark));
        }
        if (tint) TintSprites(Color::Lerp(colorSub[current], colorSub[next], t));
        co_await NextFrame{};
    }
    from->gameObject()->SetActive(false);
    from->color.a = 1;
    to->color.a = 1;
    onTransition = false;
    bgCoroutine = 0;
}
