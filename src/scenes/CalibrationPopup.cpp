/*
 * Builds the latency calibration popup and wires it to the Calibration component. The widgets that
 * component works with are stored in its fields, while decorations stay local. Presses on the card
 * go to PointerTap with their time, and the buttons call Close, Retry, Save and Reset. Sibling
 * order matters: the tap area is made first so that the buttons come after it.
 */
#include "scenes/CalibrationPopup.h"

#include <string>

#include "menus/Calibration.h"
#include "menus/PopupTemplates.h"
#include "platform/core/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/LatencyCalibration.h"
#include "scenes/ShellStyle.h"
#include "scenes/UiArt.h"

namespace {
using F = UiFactory;
using S = ShellStyle;

SceneObject* BuildCalibration(SceneObject* parent) {
    auto* p = S::Popup<Calibration>(parent, "Calibration", static_cast<int>(PopUpAnimate::SLIDEDOWN), {660, 1040});
    SceneObject* w = p->gameObject()->Find("Window");

    // The whole card takes taps; the buttons on it take their own presses first.
    UiImage* pad = F::Image(w, "CalibrateTapArea", {1, 1, 1, 0});
    // The area is fully transparent but still a press target, stretched over the whole window.
    F::Rt(pad)->Stretch();
    auto* tap = pad->gameObject()->AddComponent<UiButton>();
    // A scale of 1 and a white tint switch off the pressed look, so the card does not react
    // visibly to each tap.
    tap->pressedScale = 1;
    tap->pressedTint = {1, 1, 1, 1};
    // Uses onDown, since a click would come only with the release, and passes the time recorded
    // for the press, not the time this handler runs. A delay here would count as player latency.
    tap->onDown.Connect([p] { p->PointerTap(Input::PointerDownTime()); });

    S::Label(w, "Title", "CALIBRATE", "", 60, S::kInk, true, {0.5f, 1}, {0, -70}, {540, 80});
    UiButton* close = S::IconButton(w, "CalibrateClose", UiArt::kRed, UiArt::IconSprite(UiArt::Icon::Back),
                                    {1, 1}, {-60, -60}, 80);
    close->onClick.Connect([p] { p->Close(); });

    p->resultText = S::Label(w, "Result", "", "", 36, S::kInk, true, {0.5f, 1}, {0, -210}, {580, 150});
    p->resultText->bestFit = true;

    // A drum pad to aim at; any tap anywhere on the card counts.
    UiImage* ring = F::Image(w, "Pad", UiArt::kCyan, UiArt::Circle());
    // Decorations must not be press targets, or a tap on the drum pad would miss the tap area
    // beneath it. The same holds for the disc, the meter and the marks.
    ring->raycastTarget = false;
    F::Rt(ring)->SetPoint({0.5f, 1}, {0, -430}, {250, 250});
    UiImage* disc = F::Image(ring->gameObject(), "Disc", {1, 1, 1, 0.35f}, UiArt::Circle());
    disc->raycastTarget = false;
    F::Rt(disc)->SetPoint({0.5f, 0.5f}, {0, 0}, {190, 190});

    p->tapsText = S::Label(w, "Taps", "", "", 32, S::kMuted, true, {0.5f, 1}, {0, -600}, {500, 50});

    // The offsets' scale: early to the left, late to the right, the heard click in the middle.
    UiImage* bar = F::Image(w, "Meter", Color::FromRGBA8(0xE4, 0xE7, 0xF5), UiArt::Pill());
    bar->raycastTarget = false;
    F::Rt(bar)->SetPoint({0.5f, 1}, {0, -670}, {540, 44});
    // The component gets the bar's rectangle as well as the marks, which are its children and
    // start at its centre, the zero of the scale.
    p->meter = F::Rt(bar);
    UiImage* centre = F::Image(bar->gameObject(), "Centre", UiArt::kGreen);
    centre->raycastTarget = false;
    F::Rt(centre)->SetPoint({0.5f, 0.5f}, {0, 0}, {4, 60});
    // One mark for each tap of a run, made up front and hidden, so marks[i] exists for each i
    // below kTaps.
    for (int i = 0; i < LatencyCalibration::kTaps; ++i) {
        UiImage* m = F::Image(bar->gameObject(), "Mark" + std::to_string(i), UiArt::kBlue, UiArt::Circle());
        m->raycastTarget = false;
        F::Rt(m)->SetPoint({0.5f, 0.5f}, {0, 0}, {24, 24});
        m->gameObject()->SetActive(false);
        p->marks.push_back(m);
    }
    // Seconds to milliseconds for the scale's end labels: a range of 0.2 would read -200 and +200
    // ms.
    const int ms = static_cast<int>(Calibration::kMeterRange * 1000);
    S::Label(w, "Early", "", "-" + std::to_string(ms), 24, S::kMuted, false, {0.5f, 1}, {-250, -712}, {120, 34});
    S::Label(w, "Zero", "", "0", 24, S::kMuted, false, {0.5f, 1}, {0, -712}, {120, 34});
    S::Label(w, "Late", "", "+" + std::to_string(ms) + " ms", 24, S::kMuted, false, {0.5f, 1}, {250, -712},
             {160, 34});
    p->offsetsText = S::Label(w, "Offsets", "", "", 28, S::kInk, false, {0.5f, 1}, {0, -765}, {600, 44});
    p->offsetsText->bestFit = true;
    p->inUseText = S::Label(w, "InUse", "", "", 28, S::kMuted, false, {0.5f, 0}, {0, 190}, {600, 44});

    // Three buttons of 190 at -205, 0 and 205 leave gaps of 15 and span -300 to 300, which keeps
    // 30 free on each side of the 660 card.
    UiButton* retry = S::Button(w, "CalibrateRetry", UiArt::kOrange, "RETRY", {0.5f, 0}, {-205, 90}, {190, 100}, 36);
    retry->onClick.Connect([p] { p->Retry(); });
    UiButton* save = S::Button(w, "CalibrateSave", UiArt::kGreen, "SAVE", {0.5f, 0}, {0, 90}, {190, 100}, 36);
    save->onClick.Connect([p] { p->Save(); });
    p->saveButton = save;
    UiButton* reset = S::Button(w, "CalibrateReset", UiArt::kPurple, "RESET", {0.5f, 0}, {205, 90}, {190, 100}, 36);
    reset->onClick.Connect([p] { p->Reset(); });
    // Every key is a tap here: no focus ring takes Space or Enter to press a button instead.
    for (UiButton* b : {tap, close, retry, save, reset}) b->focusable = false;
    return p->gameObject();
}
}  // namespace

void RegisterCalibrationPopup() { PopupTemplates::Register("Calibration", BuildCalibration); }
