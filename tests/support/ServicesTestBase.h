#pragma once
#include "content/RemoteVariables.h"
#include "platform/store/AnalyticsService.h"
#include "platform/core/DeploySettings.h"
#include "platform/core/Random.h"
#include "platform/store/SettingsStore.h"
#include "support/EngineTestBase.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Engine reset plus an empty in-memory settings store, no deployment overrides, no tuning values
// applied and no reported events.
class ServicesTestBase : public EngineTestBase {
protected:
    void SetUp() override {
        EngineTestBase::SetUp();
        Clean();
    }
    void TearDown() override {
        EngineTestBase::TearDown();
        Clean();
    }
    static void Clean() {
        SettingsStore::Close();
        SettingsStore::DeleteAll();
        DeploySettings::Clear();
        RemoteVariables::ResetValues();
        AnalyticsService::ClearRecent();
        Random::Seed(1234);
    }

    // Names of the events reported since the last ClearRecent.
    static std::vector<std::string> EventNames() {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsService::Recent()) out.push_back(e.at("event").get<std::string>());
        return out;
    }
    // The last event of that name; null when none.
    static nlohmann::json LastEvent(const std::string& name) {
        const auto& r = AnalyticsService::Recent();
        for (auto it = r.rbegin(); it != r.rend(); ++it)
            if ((*it).at("event") == name) return *it;
        return nullptr;
    }
};
