#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/SingleInstance.h"
#include "content/CSVReader.h"
#include "platform/core/Signal.h"

// The language table: the column of the chosen language of "localization.csv" as a key-to-text
// map. Every shown text is looked up here; OnLanguageChange tells labels to refresh.
class LocalizationManager : public SingleInstance<LocalizationManager> {
  public:
    // Raised after each load (a quarter second after the map is filled).
    static inline Signal<> OnLanguageChange;

    // Empty (no map) until the first load has filled it.
    std::optional<std::unordered_map<std::string, std::string>> localizedText;
    std::vector<std::string> supportedList;  // non-empty header names, in column order
    std::string defaultLanguage = "English";
    std::string defaultKey = "Key";

    // Loads the downloaded or packaged table.
    void Awake() override;

    // Starts loading the table text for a language (none: the stored choice, else the device's).
    // Answers whether the text gave a grid, which any text does.
    bool GetDictionary(const std::string& csvText, const std::optional<std::string>& langID);
    // The text of a key; the key itself before any table has loaded, and the key with blanks for
    // underscores when the table lacks it.
    std::string GetLocalizedValue(const std::string& key) const;
    // The same through the instance; the key itself when there is no manager.
    static std::string Get(const std::string& key);

    // Whether a text is a language table at all: its header names the key column and the
    // default language. A fetched page that is not one must not replace a working table.
    static bool IsLanguageTable(const std::string& csvText);

    // The texts of one language of a table grid and the table's language names (what a load
    // puts in localizedText and supportedList).
    struct Table {
        std::unordered_map<std::string, std::string> texts;
        std::vector<std::string> supported;
    };
    static Table ReadTable(const CsvGrid& grid, const std::string& languageId, const std::string& defaultKey,
                           const std::string& defaultLanguage);

    // The language a load uses when none is given.
    static std::string ResolveLanguageID(const std::optional<std::string>& langID);

  private:
    TimedTask Load(CsvGrid grid, std::string languageId);
};
