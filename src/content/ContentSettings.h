#pragma once
#include <string>

// The settings the content services read and record: the chosen language and the versions of
// the catalogue and language table on the device. The settings (Configuration, a layer above)
// provide them while they are up; with none, the content services act as with no settings.
class ContentSettings {
public:
    static inline ContentSettings* current = nullptr;

    virtual std::string GetLanguageID() const = 0;
    virtual std::string GetDataVersion() const = 0;
    virtual void SetDataVersion(const std::string& version) = 0;
    virtual std::string GetLanguageVersion() const = 0;
    virtual void SetLanguageVersion(const std::string& version) = 0;

protected:
    ~ContentSettings() = default;
};
