/*
 * Splits comma-separated text into a grid of cells and builds the song list from such a grid. The
 * text is cut into lines first, then each line into fields, and only then are doubled quotes made
 * single, because the field splitter leaves them doubled. GetConfig() finds its columns by header
 * name and reads the cells through the grid, where a short row gives absent cells instead of an
 * error.
 */
#include "content/CSVReader.h"

#include <memory>

#include "platform/core/TextNumber.h"

namespace {
bool IsBreak(char c) {
    return c == ',' || c == '\r' || c == '\n';
}

// Length of a quoted field starting at p (a quote), closing quote included, or 0 when the
// quoted alternative does not match. Mirrors the backtracking of "([^"]|"")+": the units are
// fixed by the text, and the last unit boundary holding a quote closes the field.
std::size_t MatchQuoted(std::string_view s, std::size_t p) {
    // For "a""b" with its outer quotes, q passes a, then the doubled pair at 2 and 3, then b, and
    // close ends at 5, which gives a length of 6. A closing quote stands at p + 2 or later, so 0
    // can mean that none was found.
    std::size_t q = p + 1;
    std::size_t close = 0;
    bool anyUnit = false;
    for (;;) {
        if (anyUnit && q < s.size() && s[q] == '"') close = q;  // a boundary where a quote could close
        if (q >= s.size()) break;
        if (s[q] != '"') {
            ++q;
        } else if (q + 1 < s.size() && s[q + 1] == '"') {
            // The pair counts as one unit, but its first quote stays noted in close: if no later
            // quote ends the field, the field ends there.
            q += 2;
        } else {
            break;
        }
        anyUnit = true;
    }
    return close ? close - p + 1 : 0;
}

std::string Unquote(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        out += cell[i];
        if (cell[i] == '"' && i + 1 < cell.size() && cell[i + 1] == '"') ++i;
    }
    return out;
}
}  // namespace

std::vector<std::string> CSVReader::SplitCsvLine(std::string_view line, bool useCommas) {
    std::vector<std::string> fields;
    if (!useCommas) {
        std::string piece;
        for (char c : line) {
            if (c == ' ' || c == '\t' || c == ',') {
                if (!piece.empty()) fields.push_back(std::move(piece));
                piece.clear();
            } else {
                piece += c;
            }
        }
        if (!piece.empty()) fields.push_back(std::move(piece));
        return fields;
    }

    std::size_t p = 0;
    const std::size_t n = line.size();
    while (p < n) {
        char c = line[p];
        // "a,,b" gives a, an empty field and b, since the first comma went with a. "a,b," gives
        // only two fields, while a CR at the end of a line adds an empty one.
        if (IsBreak(c)) {
            // Empty field; a comma is consumed with it, a CR or LF is stepped over.
            fields.emplace_back();
            ++p;
            continue;
        }
        std::size_t len = c == '"' ? MatchQuoted(line, p) : 0;
        if (len) {
            // Drops the two outer quotes; commas between them stay in the value.
            fields.emplace_back(line.substr(p + 1, len - 2));
            p += len;
        } else {
            std::size_t e = p;
            while (e < n && !IsBreak(line[e])) ++e;
            fields.emplace_back(line.substr(p, e - p));
            p = e;
        }
        // Eats just one comma, so a second one in a row is seen above as an empty field.
        if (p < n && line[p] == ',') ++p;
    }
    return fields;
}

CsvGrid CSVReader::SplitCsvGrid(std::string_view csvText, bool useCommas) {
    // Lines are cut at each LF before quotes are looked at, so not even a quoted cell can hold a
    // line feed. Text ending in LF gives a last row without cells.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = csvText.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.push_back(csvText.substr(start));
            break;
        }
        lines.push_back(csvText.substr(start, nl - start));
        start = nl + 1;
    }

    std::vector<std::vector<std::string>> rows;
    rows.reserve(lines.size());
    std::size_t width = 0;
    for (auto l : lines) {
        rows.push_back(SplitCsvLine(l, useCommas));
        if (!l.empty()) width = std::max(width, rows.back().size());
        for (auto& cell : rows.back()) cell = Unquote(cell);
    }
    return CsvGrid(std::move(rows), width);
}

std::string CSVReader::Trim(std::string_view text) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    std::size_t b = 0, e = text.size();
    while (b < e && space(text[b])) ++b;
    while (e > b && space(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

ItemList CSVReader::GetConfig(std::string_view csvText) {
    ItemList result;
    if (csvText.empty()) return result;
    CsvGrid grid = SplitCsvGrid(csvText, true);
    // Width() and Height() count one more than there is, so taking 1 off gives the real columns
    // and rows; neither can fall below 0.
    const std::size_t width = Width(grid) - 1;  // all but the spare column
    const std::size_t lines = Height(grid) - 1;

    // The enum order must match kHeaders, as one index serves both; Count stays last because it
    // sizes the arrays.
    enum Col { Path, Name, BMP, StartTime, Diamonds, Type, Version, Count };
    static const char* const kHeaders[Count] = {"Path",     "Name", "BMP",        "StartTime",
                                                "Diamonds", "Type", "MP3 version"};
    std::optional<std::size_t> column[Count];
    for (std::size_t x = 0; x < width; ++x) {
        const std::string* top = grid.Cell(x, 0);
        if (!top) continue;
        std::string head = Trim(*top);
        for (int c = 0; c < Count; ++c)
            if (head == kHeaders[c]) column[c] = x;  // the last such column wins
    }

    for (std::size_t y = 1; y < lines; ++y) {
        auto song = std::make_shared<Item>();
        // Nothing comes back for a missing column or a short row, and the record then keeps its
        // default for that field.
        auto cell = [&](Col c) -> std::optional<std::string> {
            const std::string* v = column[c] ? grid.Cell(*column[c], y) : nullptr;
            if (!v) return std::nullopt;
            return Trim(*v);
        };
        if (auto v = cell(Path)) song->path = *v;
        if (auto v = cell(Name)) song->name = *v;
        if (auto v = cell(Type)) song->type = *v;
        if (auto v = cell(BMP)) song->bmp = TextNumber::ToFloat(*v).value_or(0);
        if (auto v = cell(StartTime)) song->startTime = TextNumber::ToFloat(*v).value_or(0);
        if (auto v = cell(Diamonds)) song->diamonds = TextNumber::ToInt(*v).value_or(0);
        if (auto v = cell(Version); v && !v->empty()) song->version = TextNumber::ToInt(*v).value_or(0);
        // Set() would replace an earlier record of the same path, so the Contains() test is what
        // lets the first row win.
        if (!song->name.empty() && !song->path.empty() && !result.Contains(song->path))
            result.Set(std::move(song));
    }
    return result;
}
