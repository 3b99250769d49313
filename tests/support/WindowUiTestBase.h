#pragma once
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"
#include "support/UiTestBase.h"

// The UI test screen in a software window of the same size, closed again with the UI's cached
// pictures and the render system, so the next test starts without them.
class WindowUiTestBase : public UiTestBase {
protected:
    void SetUp() override {
        UiTestBase::SetUp();
        Window::Options o;
        o.backend = Window::Backend::Software;
        ASSERT_TRUE(Window::Open(o));
    }
    void TearDown() override {
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
        UiTestBase::TearDown();
    }
};
