// The language table "localization.csv": the check that a text is one, and the texts of a language.
#include <cstdint>
#include <string>

#include "content/CSVReader.h"
#include "content/LocalizationManager.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    LocalizationManager::IsLanguageTable(text);
    CsvGrid grid = CSVReader::SplitCsvGrid(text, true);
    for (const char* language : {"English", "French", "Nope"})
        LocalizationManager::ReadTable(grid, language, "Key", "English");
    return 0;
}
