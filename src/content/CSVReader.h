#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/ItemList.h"

// Cells by column x and line y; a cell is absent where a line has no field. Only the fields that
// exist are held, so a wide header over many short lines costs what the text costs.
class CsvGrid {
  public:
    CsvGrid() = default;
    CsvGrid(std::vector<std::vector<std::string>> rows, std::size_t width)
        : rows_(std::move(rows)), width_(width) {}
    // One column and one row more than the text needs; those spare cells are absent.
    std::size_t Width() const { return width_ + 1; }
    std::size_t Height() const { return rows_.size() + 1; }
    // The cell, or null where it is absent.
    const std::string* Cell(std::size_t x, std::size_t y) const {
        if (y >= rows_.size() || x >= rows_[y].size()) return nullptr;
        return &rows_[y][x];
    }

  private:
    std::vector<std::vector<std::string>> rows_;
    std::size_t width_ = 0;
};

// The comma-separated reader behind the song table and the language table.
class CSVReader {
  public:
    // Fields of one line. With useCommas the fields are matched one after another as by the
    // pattern ((?=[,\r\n]+)|"([^"]|"")+"|[^,\r\n]+),? : an empty field in front of a comma, CR
    // or LF; a quoted field (value between the outer quotes, doubled quotes kept doubled); or
    // the longest run without comma, CR or LF. Without useCommas: split at blanks, tabs and
    // commas, empty pieces dropped.
    static std::vector<std::string> SplitCsvLine(std::string_view line, bool useCommas);
    // One column more and one row more than the text needs, the spare ones absent; doubled
    // quotes in the cells become single ones.
    static CsvGrid SplitCsvGrid(std::string_view csvText, bool useCommas);

    // Song records by path from a song table whose header names the columns "Path", "Name",
    // "BMP", "StartTime", "Diamonds", "Type" and "MP3 version" (in any order, others ignored).
    // Rows without a path or a name, and rows repeating a path, are dropped; numbers that do not
    // parse read as 0.
    static ItemList GetConfig(std::string_view csvText);

    // Without leading and trailing white space (blanks, tabs, CR, LF).
    static std::string Trim(std::string_view text);

    static std::size_t Width(const CsvGrid& grid) { return grid.Width(); }
    static std::size_t Height(const CsvGrid& grid) { return grid.Height(); }
};
