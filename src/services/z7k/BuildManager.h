#pragma once
#include <string>
#include <vector>

namespace com::Z7K::MobileThird {

enum class ETypePlatform { Android = 0, IOS = 1, Editor = 2, Amazon = 3, Samsung = 4 };

struct InfoPlatformBuild {
    ETypePlatform TypePlatform = ETypePlatform::Android;
    std::string ProductName, CompanyName, GameName, BundleIdentifier, Version;
    int BundleVersionCode = 0;
};

// What the framework knows of the game's builds. The desktop build stands in the Android record
// (the store pages and the support mail name that build).
class BuildManager {
public:
    static inline std::vector<InfoPlatformBuild> builds;
    // One record for this build, from the application's own name, identifier and version.
    static void InitForThisBuild();
    static std::string GetGameName();
    static std::string GetVersion();
};

}  // namespace com::Z7K::MobileThird
