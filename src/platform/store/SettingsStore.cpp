#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

enum Kind { kInt = 0, kFloat = 1, kText = 2 };

// One open store with its prepared statements. Declaration order makes the statements finalize
// before the connection closes.
struct Store {
    Db db;
    Stmt get, has, set, del, delAll;
    bool onFile = false;
};

std::unique_ptr<Store> g_store;
std::string g_path;  // the opened file, for setting a damaged one aside
bool g_openFailed = false;
bool g_movedAside = false;
long long g_restoredFrom = 0;  // unix time of the copy a damaged store came back from
bool g_writeFailTold = false;  // once per opened store
std::chrono::steady_clock::time_point g_lastCopy;

// Resets a cached statement on scope exit so it never holds a read lock between calls.
struct StmtUse {
    sqlite3_stmt* s;
    explicit StmtUse(const Stmt& st) : s(st.get()) {}
    ~StmtUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

struct OpenError {
    int code = SQLITE_OK;
    std::string message;
};

bool Exec(sqlite3* db, const char* sql, OpenError& err) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        err.code = rc;
        err.message = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool Prepare(sqlite3* db, const char* sql, Stmt& out, OpenError& err) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    out.reset(s);
    if (rc != SQLITE_OK) {
        err.code = rc;
        err.message = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// SQLite's quick check of every page: SQLITE_CORRUPT (with the first problem) when one is damaged.
int QuickCheck(sqlite3* db, OpenError& err) {
    sqlite3_db_release_memory(db);
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    Stmt s(raw);
    if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s.get(), 0);
        std::string first = t ? reinterpret_cast<const char*>(t) : "";
        if (first == "ok") {
            s.reset();
            sqlite3_db_release_memory(db);
            return SQLITE_OK;
        }
        err.code = SQLITE_CORRUPT;
        err.message = "damaged: " + first;
        return SQLITE_CORRUPT;
    }
    err.code = rc;
    err.message = sqlite3_errmsg(db);
    return rc;
}

std::unique_ptr<Store> TryOpen(const std::string& path, bool onFile, OpenError& err) {
    auto st = std::make_unique<Store>();
    st->onFile = onFile;
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    st->db.reset(raw);
    if (rc != SQLITE_OK) {
        err.code = rc;
        err.message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3* db = st->db.get();
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, 250);
    // Exclusive: this process holds the file while it runs (a second copy of the game gets an
    // in-memory store instead of racing it), and reads skip the per-transaction file locks.
    // NORMAL in WAL mode: each commit is durable against a killed process; Save() adds the sync
    // that covers a power loss, without paying an fsync on every write.
    if (onFile &&
        !Exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", err))
        return nullptr;
    if (!Exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, value)", err))
        return nullptr;
    if (!Prepare(db, "SELECT kind, value FROM prefs WHERE key = ?1", st->get, err) ||
        !Prepare(db, "SELECT 1 FROM prefs WHERE key = ?1", st->has, err) ||
        !Prepare(db,
                 "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                 st->set, err) ||
        !Prepare(db, "DELETE FROM prefs WHERE key = ?1", st->del, err) ||
        !Prepare(db, "DELETE FROM prefs", st->delAll, err))
        return nullptr;
    // A file with a damaged page may still answer the first read: every page is checked once
    // at the start, then the cache is let go so later reads meet what is on the disk.
    if (onFile) {
        rc = QuickCheck(db, err);
        if (rc != SQLITE_OK) return nullptr;
    }
    // Reading the table proves the file is a database with the expected shape.
    {
        StmtUse use(st->has);
        sqlite3_bind_text(use.s, 1, "", 0, SQLITE_STATIC);
        rc = sqlite3_step(use.s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            err.code = rc;
            err.message = sqlite3_errmsg(db);
            return nullptr;
        }
    }
    return st;
}

// Failures that say the file itself is unusable; anything else (busy, read-only, I/O, full disk)
// leaves the file alone, since it may hold the player's progress.
// "Cannot open" is broken only for a directory in the way: a file the game may not open
// (permission denied) is the player's progress all the same.
bool IsBrokenFile(int code, const std::string& path) {
    std::error_code ec;
    if (code == SQLITE_CANTOPEN) return fs::is_directory(path, ec);
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR || code == SQLITE_FORMAT;
}

// Sets the unusable file at path aside as "<path>.corrupt-<unix time>", with its journal files.
// keepInPlace: the file is linked to its aside name and stays at path too, so the copy that
// replaces it can take its place in one rename (a kill in between leaves a store at path).
bool MoveAside(const std::string& path, bool keepInPlace = false) {
    std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)) && n < 100; ++n) target = base + "-" + std::to_string(n);
    ec.clear();
    if (!keepInPlace || ::link(path.c_str(), target.c_str()) != 0) fs::rename(path, target, ec);
    if (ec) {
        Log::Line("SettingsStore.Open ex:cannot move " + path + " aside: " + ec.message());
        return false;
    }
    // The journal files belong to the broken file, not to the one that comes in its place.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code e2;
        if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, target + suffix, e2);
    }
    Log::Line("SettingsStore.Open moved the unusable store aside to " + target);
    return true;
}

Store& S() {
    if (!g_store) {
        OpenError err;
        g_store = TryOpen(":memory:", false, err);
        if (!g_store) {
            // Only when out of memory; nothing sensible is left to do.
            Log::Line("SettingsStore ex:cannot create the in-memory store: " + err.message);
            std::abort();
        }
    }
    return *g_store;
}

void LogFailure(const char* op, const std::string& key) {
    Log::Line(std::string("SettingsStore.") + op + " ex:" + key + ": " + sqlite3_errmsg(S().db.get()));
}

// A write the file refused (full disk, I/O error): the player hears of it once.
void WriteFailed(const char* op, const std::string& key) {
    LogFailure(op, key);
    if (!S().onFile || std::exchange(g_writeFailTold, true)) return;
    SettingsStore::writeFailed().Emit();
}

bool IsDamage(int rc) { return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB; }

std::string CopyPath(const std::string& path) { return path + ".backup"; }

// The last good copy, by SQLite's online backup into a temporary that then takes the copy's name,
// so a crash while copying leaves the previous copy whole.
bool MakeCopy(Store& st, const std::string& path) {
    const std::string tmp = path + ".backup-new";
    std::error_code ec;
    fs::remove(tmp, ec);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Db dest(raw);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup* b = sqlite3_backup_init(dest.get(), "main", st.db.get(), "main")) {
            rc = sqlite3_backup_step(b, -1);
            int finished = sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? finished : rc;
        } else {
            rc = sqlite3_errcode(dest.get());
        }
    }
    dest.reset();
    // The copy read every page: let them go, so the next reads meet the disk again.
    sqlite3_db_release_memory(st.db.get());
    if (rc == SQLITE_OK) fs::rename(tmp, CopyPath(path), ec);
    g_lastCopy = std::chrono::steady_clock::now();
    if (rc != SQLITE_OK || ec) {
        Log::Line("SettingsStore.Copy ex:" + (ec ? ec.message() : std::string(sqlite3_errstr(rc))));
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

long long ModifiedUnixTime(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_mtime) : 0;
}

// Sets the damaged file at path aside and opens the last good copy in its place; without a usable
// copy, a fresh store. nullptr when not even that can be had.
std::unique_ptr<Store> ComeBack(const std::string& path) {
    const std::string copy = CopyPath(path);
    const std::string tmp = path + ".restore-new";
    std::error_code ec;
    if (fs::exists(copy, ec)) {
        const long long when = ModifiedUnixTime(copy);
        fs::copy_file(copy, tmp, fs::copy_options::overwrite_existing, ec);
        // The copy is checked before it takes the damaged file's place.
        OpenError err;
        if (!ec) {
            sqlite3* raw = nullptr;
            int rc = sqlite3_open_v2(tmp.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
            Db check(raw);
            if (rc != SQLITE_OK || QuickCheck(check.get(), err) != SQLITE_OK) {
                if (err.message.empty()) err.message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
                ec = std::make_error_code(std::errc::io_error);
            }
        }
        if (!ec && MoveAside(path, true)) {
            fs::rename(tmp, path, ec);
            auto st = ec ? nullptr : TryOpen(path, true, err);
            if (st) {
                Log::Line("SettingsStore.Open came back from the copy of " + std::to_string(when));
                g_restoredFrom = when;
                return st;
            }
        }
        Log::Line("SettingsStore.Open ex:the copy is not usable: " + (err.message.empty() ? ec.message() : err.message));
        fs::remove(tmp, ec);
        fs::remove(copy, ec);
    }
    // No usable copy: a fresh store (the damaged file, if still in place, goes aside first).
    if (fs::exists(fs::symlink_status(path, ec)) && !MoveAside(path)) return nullptr;
    OpenError err;
    auto st = TryOpen(path, true, err);
    if (st) g_movedAside = true;
    else Log::Line("SettingsStore.Open ex:" + path + ": " + err.message);
    return st;
}

// A read or write met a damaged page while the game runs: the store comes back from its copy
// and the player is told. False when there was no file store to mend.
bool Recover(const char* op) {
    if (!g_store || !g_store->onFile) return false;
    Log::Line(std::string("SettingsStore.") + op + " ex:the store is damaged (" + sqlite3_errmsg(g_store->db.get()) +
              "); setting it aside");
    g_store.reset();
    g_restoredFrom = 0;
    auto st = ComeBack(g_path);
    if (!st) {
        g_openFailed = true;
        S();  // in memory for the rest of the run
        SettingsStore::writeFailed().Emit();
        return true;
    }
    g_store = std::move(st);
    g_lastCopy = std::chrono::steady_clock::now();
    SettingsStore::recovered().Emit(g_restoredFrom);
    return true;
}

// Runs one statement; a damaged store is mended and the statement runs once more on the mended one.
template <typename Step>
int Run(const char* op, const std::string& key, bool write, Step&& step) {
    int rc = step(S());
    if (IsDamage(rc) && Recover(op)) rc = step(S());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        if (write)
            WriteFailed(op, key);
        else
            LogFailure(op, key);
    }
    return rc;
}

// Every few minutes of play, and at each pause and quit: check every page, then copy.
constexpr auto kCopyEvery = std::chrono::minutes(3);

void CheckAndCopy(const char* op, bool checkpoint) {
    if (!g_store || !g_store->onFile) return;
    OpenError err;
    int rc = QuickCheck(g_store->db.get(), err);
    if (IsDamage(rc)) {
        Recover(op);
        return;
    }
    if (checkpoint) {
        rc = sqlite3_wal_checkpoint_v2(g_store->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) LogFailure(op, "");
        if (IsDamage(rc)) {
            Recover(op);
            return;
        }
    }
    MakeCopy(*g_store, g_path);
}

// Runs the cached lookup; calls f(kind, stmt) when the key exists.
template <typename F>
bool Lookup(const std::string& key, F&& f) {
    return Run("Get", key, false, [&](Store& st) {
               StmtUse use(st.get);
               sqlite3_bind_text(use.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
               int rc = sqlite3_step(use.s);
               if (rc == SQLITE_ROW) f(sqlite3_column_int(use.s, 0), use.s);
               return rc;
           }) == SQLITE_ROW;
}

template <typename Bind>
void Write(const std::string& key, int kind, Bind&& bindValue) {
    int rc = Run("Set", key, true, [&](Store& st) {
        StmtUse use(st.set);
        sqlite3_bind_text(use.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(use.s, 2, kind);
        bindValue(use.s);
        return sqlite3_step(use.s);
    });
    if (rc == SQLITE_DONE && g_store->onFile && std::chrono::steady_clock::now() - g_lastCopy >= kCopyEvery)
        CheckAndCopy("Copy", false);
}
}  // namespace

bool SettingsStore::Open(const std::string& path) {
    Close();
    OpenError err;
    auto st = TryOpen(path, true, err);
    if (!st && IsBrokenFile(err.code, path)) {
        Log::Line("SettingsStore.Open ex:" + path + ": " + err.message);
        st.reset();  // release the file before renaming it
        st = ComeBack(path);
    }
    if (!st) {
        Log::Line("SettingsStore.Open ex:" + path + ": " + err.message + "; settings are kept in memory this run");
        g_openFailed = true;
        return false;
    }
    g_store = std::move(st);
    g_path = path;
    // Each start begins with a good copy, so what a damaged page costs is at most this session.
    MakeCopy(*g_store, g_path);
    return true;
}

void SettingsStore::Close() {
    if (g_store && g_store->onFile) Save();
    g_store.reset();
    g_openFailed = false;
    g_movedAside = false;
    g_restoredFrom = 0;
    g_writeFailTold = false;
    g_path.clear();
}

bool SettingsStore::IsOpen() { return g_store && g_store->onFile; }
bool SettingsStore::OpenFailed() { return g_openFailed; }
bool SettingsStore::StartedAfresh() { return g_movedAside; }
long long SettingsStore::RestoredFromCopy() { return g_restoredFrom; }

Signal<long long>& SettingsStore::recovered() {
    static Signal<long long> s;
    return s;
}

Signal<>& SettingsStore::writeFailed() {
    static Signal<> s;
    return s;
}

int SettingsStore::GetInt(const std::string& key, int def) {
    int out = def;
    Lookup(key, [&](int kind, sqlite3_stmt* s) {
        if (kind == kInt) out = sqlite3_column_int(s, 1);
    });
    return out;
}

float SettingsStore::GetFloat(const std::string& key, float def) {
    float out = def;
    Lookup(key, [&](int kind, sqlite3_stmt* s) {
        if (kind == kFloat) out = static_cast<float>(sqlite3_column_double(s, 1));
    });
    return out;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) {
    std::string out = def;
    Lookup(key, [&](int kind, sqlite3_stmt* s) {
        if (kind != kText) return;
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        out.assign(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
    });
    return out;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    Write(key, kInt, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    Write(key, kFloat, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, static_cast<double>(value)); });
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Write(key, kText, [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    });
}

bool SettingsStore::HasKey(const std::string& key) {
    return Run("HasKey", key, false, [&](Store& st) {
               StmtUse use(st.has);
               sqlite3_bind_text(use.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
               return sqlite3_step(use.s);
           }) == SQLITE_ROW;
}

void SettingsStore::DeleteKey(const std::string& key) {
    Run("DeleteKey", key, true, [&](Store& st) {
        StmtUse use(st.del);
        sqlite3_bind_text(use.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        return sqlite3_step(use.s);
    });
}

void SettingsStore::DeleteAll() {
    Run("DeleteAll", "", true, [&](Store& st) {
        StmtUse use(st.delAll);
        return sqlite3_step(use.s);
    });
}

void SettingsStore::Save() { CheckAndCopy("Save", true); }

bool SettingsStore::CheckIntegrity(std::string* problem) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(S().db.get(), "PRAGMA integrity_check", -1, &raw, nullptr) != SQLITE_OK) {
        if (problem) *problem = sqlite3_errmsg(S().db.get());
        return false;
    }
    Stmt s(raw);
    std::string first;
    if (sqlite3_step(s.get()) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s.get(), 0);
        first = t ? reinterpret_cast<const char*>(t) : "";
    }
    if (first == "ok") return true;
    if (problem) *problem = first.empty() ? "no answer" : first;
    return false;
}
