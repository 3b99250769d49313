#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// One line per event to stderr and, once the data folder is known, to log.txt. A burst of lines
// of one kind (the same text before the first ':') is cut after kRepeatLimit lines in a window,
// with one line saying how many were left out; log.txt is rotated to log.txt.1 at kFileCap, so the
// log stays small whatever the input.
class Log {
public:
    static constexpr int kRepeatLimit = 100;
    static constexpr int kRepeatWindowSeconds = 60;
    static constexpr std::size_t kFileCap = 2u << 20;
    static constexpr std::size_t kLineCap = 4096;

    static void Line(std::string_view text);
    // Opens (appends to) the log file; lines written before are kept in memory and flushed into it.
    static void SetFile(const std::string& path);
    static void CloseFile();
    // Silences stderr (tests); the file and the capture still receive lines.
    static void SetQuiet(bool quiet);
    // Test support: every line since the last call to StartCapture (before any summarising).
    static void StartCapture();
    static std::string Captured();
};
