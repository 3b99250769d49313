#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "support/EngineTestBase.h"

// A small picture drawn by one backend (the parameter): the software surface, or the offscreen
// driver (skipped where it cannot start, since it falls back to software).
class RenderTestBase : public EngineTestBase, public ::testing::WithParamInterface<Window::Backend> {
protected:
    static constexpr int kW = 240, kH = 360;

    void SetUp() override {
        EngineTestBase::SetUp();
        Window::Options o;
        o.backend = GetParam();
        o.width = kW;
        o.height = kH;
        ASSERT_TRUE(Window::Open(o));
        if (Window::backend() != GetParam()) GTEST_SKIP() << "backend not available here";
    }
    void TearDown() override {
        SceneManager::Reset();
        RenderSystem::Reset();
        Window::Close();
        EngineTestBase::TearDown();
    }

    // A camera at `pos` with the given pitch (degrees down), plain background.
    Camera* MakeCamera(Vector3 pos, float pitch = 0, Color bg = {0, 0, 0, 1}) {
        SceneObject* o = SceneObject::Create("Camera");
        o->transform().localPosition = pos;
        o->transform().localRotation = Quaternion::Euler(pitch, 0, 0);
        auto* c = o->AddComponent<Camera>();
        c->backgroundColor = bg;
        return c;
    }

    PicturePtr Draw() {
        PicturePtr p = Screenshot::Capture();
        EXPECT_TRUE(p);
        return p;
    }

    // Screen pixel of a world point for the main camera.
    static std::pair<int, int> ScreenOf(const Vector3& world) {
        Vector3 s = Camera::main()->WorldToScreenPoint(world, kW, kH);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }

    static int Count(const Picture& p, const std::function<bool(const Color&)>& pred, int x0 = 0, int y0 = 0,
                     int x1 = kW, int y1 = kH) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(p.height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(p.width(), x1); ++x) n += pred(p.Get(x, y)) ? 1 : 0;
        return n;
    }
    static float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
};

inline std::string BackendName(const ::testing::TestParamInfo<Window::Backend>& info) {
    return Window::BackendName(info.param);
}
