#pragma once
#include <string>

#include "platform/core/Signal.h"

// The persistent key-value store: prefs.db (SQLite, WAL), table prefs(key TEXT PRIMARY KEY, kind INTEGER,
// value) with kind 0 int, 1 float, 2 text. Every write is its own committed transaction, so a crash right
// after a Set keeps the value. A typed read of a key stored with another kind gives the default.
// Until Open succeeds (and after Close) the store is an in-memory database, so tests and tools work
// without a data folder. Main thread only.
// A damaged file (SQLite's corrupt or not-a-database answers, at the start or at any read or
// write) is set aside and the store comes back from its last good copy, "<path>.backup", made
// with SQLite's online backup at each start, pause and quit and every few minutes of play.
class SettingsStore {
public:
    // Opens (creating it if needed) the store at path. A file that is not a usable database, or a
    // directory in the way, is moved aside to "<path>.corrupt-<unix time>" with a log line and a fresh
    // store is created. If no file store can be had (locked, read-only folder ...) the store stays in
    // memory for this run with a log line, the file is left untouched, and the result is false.
    static bool Open(const std::string& path);
    // Saves and closes the file; later calls use a fresh in-memory store.
    static void Close();
    // True while a file store is open.
    static bool IsOpen();
    // True after an Open that left the store in memory (until the next Open or Close).
    static bool OpenFailed();
    // True after an Open that found the file unreadable, moved it aside and began an empty store
    // (no usable copy).
    static bool StartedAfresh();
    // The unix time of the copy the store came back from after an Open that found the file
    // damaged; 0 when it did not.
    static long long RestoredFromCopy();
    // A read or write met a damaged page while running: the file was set aside and the store came
    // back from its last good copy (the copy's unix time), or started afresh (0).
    static Signal<long long>& recovered();
    // Emitted at the first write of an opened store file that fails (a full disk).
    static Signal<>& writeFailed();

    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes are already committed; this checks every page, folds the write-ahead log into the
    // database file and syncs it, so the values also survive a power loss from here on, and makes
    // the copy a damaged store comes back from (the game calls it on pause and quit).
    static void Save();
    // SQLite's full integrity check of the open store; false with the first problem in problem.
    static bool CheckIntegrity(std::string* problem = nullptr);
};
