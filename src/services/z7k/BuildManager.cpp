/*
 * Keeps the build table down to one Android record and answers the game's name and version from
 * it, with fixed demo texts while no such record exists.
 */
#include "services/z7k/BuildManager.h"

#include "platform/core/OsServices.h"

namespace com::Z7K::MobileThird {

namespace {
const InfoPlatformBuild* Android() {
    for (const auto& b : BuildManager::builds)
        if (b.TypePlatform == ETypePlatform::Android) return &b;
    return nullptr;
}
}  // namespace

void BuildManager::InitForThisBuild() {
    InfoPlatformBuild b;
    b.TypePlatform = ETypePlatform::Android;
    b.ProductName = "beatbounce";
    b.CompanyName = "beatbounce";
    b.GameName = "Beat Bounce";
    b.BundleIdentifier = OsServices::ApplicationIdentifier();
    b.Version = OsServices::ApplicationVersion();
    b.BundleVersionCode = 1;
    // Assigning replaces the whole table, so a repeated call still leaves one record, but pointers
    // got from Android() before it no longer hold.
    builds = {b};
}

std::string BuildManager::GetGameName() {
    const InfoPlatformBuild* b = Android();
    return b ? b->GameName : "Game Name Demo";
}

std::string BuildManager::GetVersion() {
    const InfoPlatformBuild* b = Android();
    return b ? b->Version : "Version Demo";
}

}  // namespace com::Z7K::MobileThird
