// The CSV reader: lines, the grid, and the song table read from it.
#include <cstdint>
#include <string_view>

#include "content/CSVReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CSVReader::SplitCsvLine(text.substr(0, text.find('\n')), true);
    CSVReader::SplitCsvLine(text.substr(0, text.find('\n')), false);
    CsvGrid grid = CSVReader::SplitCsvGrid(text, true);
    for (std::size_t y = 0; y < CSVReader::Height(grid); ++y) grid.Cell(0, y);
    CSVReader::GetConfig(text);
    return 0;
}
