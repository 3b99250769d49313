/*
 * Loads one language of the table into a key-to-text map and answers lookups from it. Awake()
 * passes the table text to GetDictionary(), which splits it into a grid and starts Load(); that
 * task reads the grid through ReadTable(), stores the result and then signals the labels.
 * IsLanguageTable() runs the same ReadTable() on a candidate text without touching the loaded map.
 */
#include "content/LocalizationManager.h"

#include "content/ContentSettings.h"
#include "content/RemoteFilesData.h"
#include "platform/core/DeviceLanguage.h"
#include "platform/core/Log.h"

namespace {
// A table cell cannot hold a real line feed, so the two characters backslash and n stand for one.
// A backslash before any other character is kept.
std::string ReplaceLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

void LocalizationManager::Awake() {
    // A second copy stops here, before it loads a table or raises the signal.
    if (!ClaimInstance()) return;
    GetDictionary(RemoteFilesData::GetLanguageData(), std::nullopt);
}

// The first non-empty source wins: the argument, the stored setting, the device. Whether the table
// has that language is not checked here; ReadTable() falls back to the default column.
std::string LocalizationManager::ResolveLanguageID(const std::optional<std::string>& langID) {
    if (langID && !langID->empty()) return *langID;
    if (ContentSettings::current) {
        std::string stored = ContentSettings::current->GetLanguageID();
        if (!stored.empty()) return stored;
    }
    std::string device = DeviceLanguage::Get();
    return device == "Chinese" ? "ChineseSimplified" : device;
}

bool LocalizationManager::IsLanguageTable(const std::string& csvText) {
    std::string_view header(csvText);
    header = header.substr(0, header.find('\n'));
    bool key = false, language = false;
    for (const auto& cell : CSVReader::SplitCsvLine(header, true)) {
        std::string name = CSVReader::Trim(cell);
        key = key || name == "Key";
        language = language || name == "English";
    }
    if (!key || !language) return false;
    // A header without texts (a table cut short) would blank every text of the game.
    auto texts = ReadTable(CSVReader::SplitCsvGrid(csvText, true), "English", "Key", "English").texts;
    texts.erase("Key");  // the header line reads as a text of its own
    return !texts.empty();
}

bool LocalizationManager::GetDictionary(const std::string& csvText,
                                        const std::optional<std::string>& langID) {
    CsvGrid grid = CSVReader::SplitCsvGrid(csvText, true);
    bool hasCells = CSVReader::Width(grid) > 0 && CSVReader::Height(grid) > 0;
    if (hasCells) StartCoroutine(Load(std::move(grid), ResolveLanguageID(langID)));
    return hasCells;
}

// Finds the columns from the header row, then collects one text per key. Header names are trimmed
// before comparing but keys are not, so a key with a stray blank is a different key.
LocalizationManager::Table LocalizationManager::ReadTable(const CsvGrid& grid, const std::string& languageId,
                                                          const std::string& defaultKey,
                                                          const std::string& defaultLanguage) {
    Table table;
    std::optional<std::size_t> keyColumn, languageColumn, defaultColumn;

    for (std::size_t x = 0; x < CSVReader::Width(grid); ++x) {
        const std::string* cell = grid.Cell(x, 0);
        if (!cell) continue;
        std::string name = CSVReader::Trim(*cell);
        if (name.empty()) continue;
        if (name == defaultKey && !keyColumn) keyColumn = x;
        // A language's column is where its name stands (the same as its list position in a
        // well-formed table).
        if (name == languageId && !languageColumn) languageColumn = x;
        if (name == defaultLanguage && !defaultColumn) defaultColumn = x;
        // Each named header lands in this list, the key column's included.
        table.supported.push_back(std::move(name));
    }
    if (!languageColumn) languageColumn = defaultColumn;

    if (keyColumn && languageColumn) {
        const std::size_t lines = CSVReader::Height(grid) - 1;
        // Starts at the header row, so the map also gets an entry for the key column's own name,
        // with the language's header as its text.
        for (std::size_t y = 0; y < lines; ++y) {
            const std::string* key = grid.Cell(*keyColumn, y);
            if (!key || key->empty()) continue;
            // An untranslated cell shows the default language rather than the raw key.
            const std::string* text = grid.Cell(*languageColumn, y);
            // With no cell in the default column either, the key is left out and lookups show the
            // key itself.
            if ((!text || text->empty()) && defaultColumn) text = grid.Cell(*defaultColumn, y);
            if (!text) continue;
            // emplace() does not overwrite, so the first row of a repeated key stays and later
            // ones are only logged.
            if (!table.texts.emplace(*key, ReplaceLineBreaks(*text)).second)
                Log::Line("LocalizationManager.GetDictionary repeated key:" + *key);
        }
    } else {
        // The texts stay empty here, but the list of header names is still returned.
        Log::Line("LocalizationManager.GetDictionary no column for key or language:" + languageId);
    }
    return table;
}

// Both parameters are taken by value so that the coroutine owns them however long it is suspended.
TimedTask LocalizationManager::Load(CsvGrid grid, std::string languageId) {
    Table table = ReadTable(grid, languageId, defaultKey, defaultLanguage);
    // Stored before the signal, so labels that refresh on it read the new texts. Lookups made
    // during the wait already get them too.
    localizedText = std::move(table.texts);
    supportedList = std::move(table.supported);

    co_await WaitRealSeconds{0.25};
    OnLanguageChange.Emit();
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    // No map at all differs from a map lacking the key: before a load "level_up" comes back
    // unchanged, afterwards as "level up".
    if (!localizedText) return key;
    if (auto it = localizedText->find(key); it != localizedText->end()) return it->second;
    std::string shown = key;
    for (char& c : shown)
        if (c == '_') c = ' ';
    return shown;
}

std::string LocalizationManager::Get(const std::string& key) {
    return instance ? instance->GetLocalizedValue(key) : key;
}
