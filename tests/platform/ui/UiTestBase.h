#pragma once
#include "platform/SceneObject.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiInput.h"
#include "support/EngineTestBase.h"

// A 540 x 960 screen (scale 0.75: the canvas is exactly 720 x 1280) and a pointer to drive.
class UiTestBase : public EngineTestBase {
protected:
    void SetUp() override {
        EngineTestBase::SetUp();
        UiCanvas::SetScreenSize(540, 960);
        UiInput::Reset();
        canvas = UiFactory::Canvas("Canvas");
        root = canvas->gameObject();
    }
    void TearDown() override {
        UiInput::Reset();
        EngineTestBase::TearDown();
    }

    // One frame with the pointer at a canvas point.
    void Frame(Vector2 at, bool began, bool held, bool released) {
        UiPointer p;
        p.position = canvas->CanvasToScreen(at);
        p.began = began;
        p.held = held;
        p.released = released;
        UiInput::Process(p);
        Engine::RunFrame();
    }
    void Down(Vector2 at) { Frame(at, true, true, false); }
    void Hold(Vector2 at) { Frame(at, false, true, false); }
    void Up(Vector2 at) { Frame(at, false, false, true); }
    void Tap(Vector2 at) {
        Down(at);
        Up(at);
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
