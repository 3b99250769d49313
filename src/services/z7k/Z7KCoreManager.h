#pragma once
#include <string>

#include "common/SingleInstance.h"
#include "platform/core/Signal.h"
#include "services/z7k/Z7KConfigData.h"

class SceneObject;
class UiText;

namespace com::Z7K::MobileThird {

// The framework's core object: one second after start it fetches the framework configuration
// (or takes the shipped text), applies it to the process (log output, frame rate, screen saver,
// version label) and announces it; the ad mediation starts from that notice. Also shows short
// notices (toasts).
class Z7KCoreManager : public SingleInstance<Z7KCoreManager> {
public:
    // Per deployment: Z7KConfigUrl, Z7KIsOnline, Z7KRunInBackground; the shipped text is
    // assets/Z7K/Z7KConfig.json.
    std::string urlConfig;
    std::string textConfigDefault;
    bool isOnline = true;
    bool _isRunInBackground = false;
    Z7KConfigData configData;
    UiText* versionText = nullptr;
    SceneObject* toastPopup = nullptr;
    UiText* toastText = nullptr;
    SceneObject* rateUsPanel = nullptr;

    // Raised once per fetch with the record and whether a text was read.
    static inline Signal<const Z7KConfigData&, bool> OnDownloadZ7KConfigCompleted;

    // Builds the object with its notice layer under a new kept-alive root; reads the deployment.
    static Z7KCoreManager* Create();

    const Z7KConfigData& ConfigData() const { return configData; }

    // A notice on the screen: the short form for 2 seconds, else 4.
    void Toast(const std::string& message);
    void Toast(const std::string& message, bool shortDuration);

    // Applies the record to the process.
    void SetupCore();

    void Awake() override;
    void Start() override;

private:
    TimedTask AsyncDownloadZ7KConfig();
    TimedTask HideToastLater(double seconds, int serial);
    void Announce(bool success);
    int toastSerial_ = 0;
};

}  // namespace com::Z7K::MobileThird
