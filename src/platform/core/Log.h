#pragma once
#include <string>
#include <string_view>

// One line per event to stderr and, once the data folder is known, to log.txt.
class Log {
public:
    static void Line(std::string_view text);
    // Opens (appends to) the log file; lines written before are kept in memory and flushed into it.
    static void SetFile(const std::string& path);
    static void CloseFile();
    // Silences stderr (tests); the file and the capture still receive lines.
    static void SetQuiet(bool quiet);
    // Test support: every line since the last call to StartCapture.
    static void StartCapture();
    static std::string Captured();
};
