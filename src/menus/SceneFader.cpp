/*
 * Covers the screen while one scene gives way to another, and gets the next song ready meanwhile.
 * FadeTo starts FadeOut, the scene load it triggers raises OnSceneLoaded, and that starts FadeIn.
 * A song already in place is decoded behind the fade while the scene loads held back; one that
 * must be fetched shows a progress bar, and its scene starts loading only when it is ready. The
 * isAnimated flag spans the whole change and is cleared by OnSceneLoaded or DownloadFailed.
 */
#include "menus/SceneFader.h"

#include <algorithm>
#include <cmath>

#include "audio/SongLoad.h"
#include "content/LocalizationManager.h"
#include "content/LocalizedText.h"
#include "menus/HomeManager.h"
#include "menus/Util.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace {
// Above every other layer: the fade covers popups too.
constexpr int kFaderOrder = 1000;
}  // namespace

SceneFader* SceneFader::Create(const Services& services) {
    SceneObject* root = SceneObject::Create("SceneFader");
    // The layer lives on a child so hiding it never stops the fader's own tasks.
    UiCanvas* layer = UiFactory::Canvas("FaderCanvas", kFaderOrder);
    layer->gameObject()->SetParent(root);
    SceneObject* c = layer->gameObject();

    UiImage* fade = UiFactory::Image(c, "Fade", {0, 0, 0, 0});
    UiFactory::Rt(fade)->Stretch();

    UiText* label = UiFactory::Text(c, "Loading", "LOADING", 40);
    UiFactory::Rt(label)->SetPoint({0.5f, 0}, {0, 240}, {600, 80});
    label->gameObject()->AddComponent<LocalizedText>("LOADING");

    RectTransform* bar = UiFactory::Element(c, "LoadingBar");
    bar->SetPoint({0.5f, 0}, {0, 160}, {560, 36});
    UiFactory::Rt(UiFactory::Image(bar->gameObject(), "Back", {1, 1, 1, 0.25f}))->Stretch();
    UiImage* fill = UiFactory::Image(bar->gameObject(), "Fill", {0, 0.878f, 0.192f, 1});
    UiFactory::Rt(fill)->Stretch();
    fill->type = UiImage::Type::Filled;
    fill->fillAmount = 0;
    UiText* pct = UiFactory::Text(bar->gameObject(), "Percent", "", 30);
    UiFactory::Rt(pct)->SetPoint({0.5f, 1}, {0, 36}, {300, 50});

    UiImage* block = UiFactory::Image(c, "Overlay", {0, 0, 0, 0.5f});
    UiFactory::Rt(block)->Stretch();

    auto* f = root->AddComponent<SceneFader>();
    // Only the address is kept, so the services must outlive the fader.
    f->services_ = &services;
    f->canvas = c;
    f->img = fade;
    f->text = label;
    f->loadingBar = bar->gameObject();
    f->loadingProgress = fill;
    f->percent = pct;
    f->overlay = block->gameObject();
    f->curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    bar->gameObject()->SetActive(false);
    block->gameObject()->SetActive(false);
    label->gameObject()->SetActive(false);
    // The layer starts hidden; FadeOut and ShowOverlay switch it on when needed.
    c->SetActive(false);
    return f;
}

void SceneFader::Awake() {
    if (!ClaimInstance()) return;
    // Takes over an error reported before the fader existed. The exchange empties the holding
    // place, so the error is handed on once.
    if (pendingError_) messageError = std::exchange(pendingError_, std::nullopt);
}

void SceneFader::Start() {
    if (!IsInstance()) return;
    // A fade lasts about a third of a second at the frame rate measured now. The start-up frame
    // can be far off the steady rate (first frame, a slow load), so it is kept within 30-240 fps.
    float frame = Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : 1.0f / 60;
    frame = std::clamp(frame, 1.0f / 240, 1.0f / 30);
    // This is a step per frame, not per second. At 60 fps it is 0.05, so a fade takes about 20
    // frames; the clamp keeps it between 0.0125 and 0.1. Unclamped, a half-second first frame
    // would give 1.5 and finish every fade in a single step.
    tSpeed = 3 * frame;
    sceneLoadedId_ = SceneManager::sceneLoaded().Connect([this](const std::string&) { OnSceneLoaded(); });
}

void SceneFader::OnDestroy() {
    // The handler holds this object's pointer, so it must not stay connected after the object is
    // gone.
    if (sceneLoadedId_) SceneManager::sceneLoaded().Disconnect(sceneLoadedId_);
}

void SceneFader::SetAlpha(float a) {
    // This is the colour's own alpha, separate from the renderer alpha that the fades set back to
    // 1.
    tColor.a = a;
    if (img) img->color = tColor;
}

void SceneFader::FadeTo(const std::string& scene, const std::optional<std::string>& song) {
    fadeOutStarted.Emit();  // the banner goes
    // A request made during a running change is dropped, so two FadeOut routines never share the
    // layer and async.
    if (isAnimated) return;
    isAnimated = true;
    StartCoroutine(FadeOut(scene, song));
}

// Both arguments are taken by value because the coroutine outlives the call; references could
// dangle after its first wait.
TimedTask SceneFader::FadeOut(std::string scene, std::optional<std::string> song) {
    // Set before anything can fail, since DownloadFailed reads the current song to choose its
    // message.
    if (song) services_->player->SetCurrentSong(*song);
    canvas->SetActive(true);
    loadingBar->SetActive(false);
    float t = 0;
    std::optional<SongLoad> load;
    if (song) load.emplace(*services_, *song, services_->catalogue->IsLocalSong(*song), loadSongTime);
    if (load && load->Unknown()) {
        DownloadFailed(scene);
        co_return;
    }
    const bool newData = load && load->Fetches();
    Log::Line("SceneFader.FadeOut song:" + song.value_or("") +
              " is nameData:" + (newData ? "True" : "False"));

    // The song decodes while the screen fades out, once its file is in place.
    if (!newData) {
        // A download during play leaves this at 0.7, which would keep the next fade from reaching
        // full black.
        img->SetRendererAlpha(1);
        while (t < 1) {
            t += tSpeed;
            // The last step can pass 1, so the curve's input is capped there.
            SetAlpha(curve.Evaluate(std::min(t, 1.0f)));
            if (load) load->Prefetch();
            co_await NextFrame{};
        }
    }

    if (newData) {
        services_->settings->SetLocation(LOCATION_NAME::DOWNLOAD_SONG);
        // On the home screen the tips (style 2, no close button) keep the player company while
        // the bar fills; during play the screen is covered while the song arrives.
        if (SceneManager::ActiveSceneName() == "Home") {
            if (HomeManager::instance) HomeManager::instance->ShowTips(2);
        } else {
            songDownloadInPlay.Emit();
            SetAlpha(1);
            img->SetRendererAlpha(0.7f);
        }
    } else {
        async = SceneManager::LoadSceneAsync(scene);
        // The scene loads in the background, but the switch waits until the song is ready, or
        // happens just below when there is no song.
        async->allowSceneActivation = false;
        text->gameObject()->SetActive(true);
    }

    if (!load) {
        async->allowSceneActivation = true;
        co_return;
    }

    if (newData) {
        load->StartFetch();
        percent->SetText("");
        // Must be reset for each download: ShowProgress ignores values that are not above the
        // current fill, so a full bar would stay full.
        loadingProgress->fillAmount = 0;
        loadingBar->SetActive(true);
    }
    for (;;) {
        // The load advances one step a frame until it reports Ready or Failed.
        const SongLoad::Stage stage = load->Step();
        if (newData) ShowProgress(load->Progress());
        if (stage == SongLoad::Stage::Failed) {
            DownloadFailed(scene);
            co_return;
        }
        if (stage == SongLoad::Stage::Ready) {
            if (newData) {
                // Started only now and not held back, so a failed download leaves the player in
                // the scene they were in.
                async = SceneManager::LoadSceneAsync(scene);
            } else {
                async->allowSceneActivation = true;
            }
            co_return;
        }
        co_await NextFrame{};
    }
}

void SceneFader::OnSceneLoaded() {
    // New requests are accepted from here, even while the fade-in is still running.
    isAnimated = false;
    if (allowFadeIn)
        StartCoroutine(FadeIn());
    else
        allowFadeIn = true;
}

TimedTask SceneFader::FadeIn() {
    img->SetRendererAlpha(1);
    text->gameObject()->SetActive(false);
    loadingBar->SetActive(false);
    float t = 1;
    while (t > 0) {
        t -= tSpeed;
        // The last step can go below 0, so the input is held there and the fade ends fully clear.
        SetAlpha(curve.Evaluate(std::max(t, 0.0f)));
        co_await NextFrame{};
    }
    canvas->SetActive(false);
    if (messageError) {
        // Shown after the layer is hidden, so the fade does not cover it. Emptying messageError
        // keeps it from returning after the next fade.
        std::string msg = std::exchange(messageError, std::nullopt).value();
        Util::ShowMessage(msg, 1);
    }
    fadeInFinished.Emit();  // the banner comes back
}

void SceneFader::UpdateProgress() { ShowProgress(services_->catalogue->FetchProgress()); }

void SceneFader::ShowProgress(float p) {
    if (p <= loadingProgress->fillAmount) return;  // the bar never moves backwards
    loadingProgress->fillAmount = p;
    percent->SetText(PercentText(p));
}

std::string SceneFader::PercentText(float share) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return std::to_string(static_cast<int>(std::nearbyint(share * 100))) + "%";
}

void SceneFader::DownloadFailed(const std::string& scene) {
    Log::Line("SceneFader.DownloadFailed scene:" + scene);
    canvas->SetActive(false);
    text->gameObject()->SetActive(false);
    std::string msg = LocalizationManager::Get("DOWNLOAD_FAILED");
    // A local song is not downloaded, so its failure gets a different text, with its path.
    if (auto song = services_->player->CurrentSong(); song && services_->catalogue->IsLocalSong(song->path))
        msg = LocalizationManager::Get("CANT_LOAD_SONG") + ": " + song->path;
    Util::ShowMessage(msg, 1);
    // No scene load follows a failure to clear the flag, so without this later FadeTo calls would
    // be dropped.
    isAnimated = false;
}

void SceneFader::ShowOverlay() {
    canvas->SetActive(true);
    overlay->SetActive(true);
}

void SceneFader::HideOverlay() {
    overlay->SetActive(false);
    // The overlay and the fade share this layer, so during a scene change it stays on and only the
    // overlay goes.
    if (!isAnimated) canvas->SetActive(false);
}

// The error waits for the end of the next fade-in. Before a fader exists it is held in
// pendingError_, which Awake collects; a later error replaces one still waiting.
void SceneFader::SetError(const std::string& error) {
    if (instance)
        instance->messageError = error;
    else
        pendingError_ = error;
}
