#pragma once
#include <string>

#include "content/RemoteVariables.h"
#include "platform/core/DeploySettings.h"

// What a fresh device resolves offline for a row of the tuning table, in the stored form: the
// deployment's default when it sets one, else the built-in. kind as in the settings store: 0 int,
// 1 float, 2 text.
struct TuningDefault {
    int kind;
    double number;
    std::string text;
};

inline TuningDefault ExpectedDefault(const RemoteVariables::Row& row) {
    using K = RemoteVariables::Kind;
    const bool deployed = row.deployKey && DeploySettings::Has(row.deployKey);
    switch (row.kind) {
        case K::Int: return {0, deployed ? DeploySettings::GetInt(row.deployKey) : row.number, ""};
        case K::Float: return {1, deployed ? DeploySettings::GetFloat(row.deployKey) : row.number, ""};
        default: return {2, 0, deployed ? DeploySettings::GetString(row.deployKey) : std::string(row.text)};
    }
}
