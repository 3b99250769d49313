#pragma once
#include "platform/core/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineTestBase.h"

// A 540 x 960 screen (scale 0.75: the canvas is exactly 720 x 1280) with a canvas "Canvas", and a
// pointer driven through the real input path (injected events, the Input pump, the UI's routing
// step). Positions are canvas units; Tap(path) taps the middle of an element found by path.
class UiTestBase : public EngineTestBase {
protected:
    void SetUp() override {
        EngineTestBase::SetUp();
        Input::Install();
        UiSystem::Install();
        Input::Reset();
        Input::SetScreenSize(540, 960);
        UiCanvas::SetScreenSize(540, 960);
        UiInput::Reset();
        canvas = UiFactory::Canvas("Canvas");
        root = canvas->gameObject();
    }
    void TearDown() override {
        Input::Reset();
        UiInput::Reset();
        EngineTestBase::TearDown();
    }

    // One frame with the pointer at a canvas point.
    void Down(Vector2 at) {
        Vector2 px = canvas->CanvasToScreen(at);
        Input::InjectPress(px.x, px.y);
        Engine::RunFrame();
    }
    void Hold(Vector2 at) {
        Vector2 px = canvas->CanvasToScreen(at);
        Input::InjectMove(px.x, px.y);
        Engine::RunFrame();
    }
    void Up(Vector2 at) {
        Vector2 px = canvas->CanvasToScreen(at);
        Input::InjectMove(px.x, px.y);
        Input::InjectRelease();
        Engine::RunFrame();
    }
    void Tap(Vector2 at) {
        Down(at);
        Up(at);
    }
    // Taps the middle of the element at a scene path ("Canvas/Popup/Window/Ok"); false when
    // there is no such element.
    bool Tap(const char* path) {
        SceneObject* o = SceneManager::Find(path);
        if (!o || !o->GetComponent<RectTransform>()) return false;
        Tap(o->GetComponent<RectTransform>()->CanvasRect().center());
        return true;
    }
    // Presses at a, drags to b in steps, releases there.
    void Drag(Vector2 a, Vector2 b, int steps = 10) {
        Down(a);
        for (int i = 1; i <= steps; ++i) Hold(Vector2::Lerp(a, b, static_cast<float>(i) / steps));
        Up(b);
    }

    UiCanvas* canvas = nullptr;
    SceneObject* root = nullptr;
};
