#pragma once
#include <string>

// What the game may do with its data folder this run: whether it can write there, and that no
// other copy of the game runs on it (a lock held on a file inside it while the process lives).
class DataFolder {
public:
    enum class LockResult { Held, HeldByAnother, Unavailable };

    // Tries a file in dir (created and removed); sets ReadOnly() from the result.
    static bool CheckWritable(const std::string& dir);
    static bool ReadOnly();
    // Takes the folder's lock for the rest of the process (released by Unlock or at exit).
    // Unavailable: the lock file could not be opened (a read-only folder without one).
    static LockResult Lock(const std::string& dir);
    static void Unlock();
    // Tests: back to a writable, unlocked folder.
    static void Reset();
};
