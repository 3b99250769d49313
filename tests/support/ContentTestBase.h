#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "platform/loop/Engine.h"
#include "platform/core/Files.h"
#include "platform/scene/SceneObject.h"
#include "platform/net/WebRequests.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "support/ServicesTestBase.h"
#include "support/TempDir.h"

// Services of the loading scene over a fresh data folder and a package folder of the test's own.
class ContentTestBase : public ServicesTestBase {
  protected:
    void SetUp() override {
        ServicesTestBase::SetUp();
        if (getenv("CONTENT_LOG")) Log::SetQuiet(false);
        WebRequests::Reset();
        oldData_ = Files::DataDir();
        oldAssets_ = Files::AssetsDir();
        Files::SetDataDir(data_.path());
        Files::SetAssetsDir(package_.path());
        LocalizationManager::OnLanguageChange.Clear();
    }
    void TearDown() override {
        WebRequests::Reset();
        LocalizationManager::OnLanguageChange.Clear();
        ServicesTestBase::TearDown();
        Files::SetDataDir(oldData_);
        Files::SetAssetsDir(oldAssets_);
    }

    // A fresh process on a fresh device: no objects, an empty settings store and data folder.
    void Restart() {
        ResetEngine(fps());
        Clean();
        for (const auto& e : std::filesystem::directory_iterator(data_.path()))
            std::filesystem::remove_all(e.path());
        files_ = nullptr;
    }

    // A file of the package folder.
    void Package(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(Files::WriteWhole(package_.File(name), bytes));
    }
    std::string DataFile(const std::string& name) { return Files::ReadAll(data_.File(name)).value_or(""); }

    // Configuration, RemoteFilesData and CoreData as the loading scene creates them.
    void CreateServices() {
        SceneObject::Create("Configuration")->AddComponent<Configuration>();
        files_ = SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
        SceneObject::Create("CoreData")->AddComponent<CoreData>();
        Engine::RunFrame();
    }

    // Runs frames until the condition holds; the real-time limit only guards against a hung test.
    static bool RunUntil(const std::function<bool()>& condition, double limitSeconds = 20) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Engine::RunFrame();
            if (!condition() && WebRequests::ActiveCount() > 0) WebRequests::WaitForActivity(20);
        }
        return true;
    }

    TempDir data_, package_;
    RemoteFilesData* files_ = nullptr;

  private:
    std::string oldData_, oldAssets_;
};
