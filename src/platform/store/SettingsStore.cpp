#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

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
bool g_openFailed = false;
bool g_movedAside = false;
bool g_writeFailTold = false;  // once per opened store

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

bool MoveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)) && n < 100; ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        Log::Line("SettingsStore.Open ex:cannot move " + path + " aside: " + ec.message());
        return false;
    }
    // The journal files belong to the broken file, not to the fresh one.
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

// Runs the cached lookup; calls f(kind, stmt) when the key exists.
template <typename F>
bool Lookup(const std::string& key, F&& f) {
    Store& st = S();
    StmtUse use(st.get);
    sqlite3_bind_text(use.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(use.s);
    if (rc == SQLITE_ROW) {
        f(sqlite3_column_int(use.s, 0), use.s);
        return true;
    }
    if (rc != SQLITE_DONE) LogFailure("Get", key);
    return false;
}

template <typename Bind>
void Write(const std::string& key, int kind, Bind&& bindValue) {
    Store& st = S();
    StmtUse use(st.set);
    sqlite3_bind_text(use.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(use.s, 2, kind);
    bindValue(use.s);
    if (sqlite3_step(use.s) != SQLITE_DONE) WriteFailed("Set", key);
}
}  // namespace

bool SettingsStore::Open(const std::string& path) {
    Close();
    OpenError err;
    auto st = TryOpen(path, true, err);
    if (!st && IsBrokenFile(err.code, path)) {
        Log::Line("SettingsStore.Open ex:" + path + ": " + err.message);
        st.reset();  // release the file before renaming it
        if (MoveAside(path)) {
            err = {};
            st = TryOpen(path, true, err);
            g_movedAside = st != nullptr;
        }
    }
    if (!st) {
        Log::Line("SettingsStore.Open ex:" + path + ": " + err.message + "; settings are kept in memory this run");
        g_openFailed = true;
        return false;
    }
    g_store = std::move(st);
    return true;
}

void SettingsStore::Close() {
    if (g_store && g_store->onFile) Save();
    g_store.reset();
    g_openFailed = false;
    g_movedAside = false;
    g_writeFailTold = false;
}

bool SettingsStore::IsOpen() { return g_store && g_store->onFile; }
bool SettingsStore::OpenFailed() { return g_openFailed; }
bool SettingsStore::StartedAfresh() { return g_movedAside; }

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
    Store& st = S();
    StmtUse use(st.has);
    sqlite3_bind_text(use.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(use.s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("HasKey", key);
    return rc == SQLITE_ROW;
}

void SettingsStore::DeleteKey(const std::string& key) {
    Store& st = S();
    StmtUse use(st.del);
    sqlite3_bind_text(use.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(use.s) != SQLITE_DONE) WriteFailed("DeleteKey", key);
}

void SettingsStore::DeleteAll() {
    Store& st = S();
    StmtUse use(st.delAll);
    if (sqlite3_step(use.s) != SQLITE_DONE) WriteFailed("DeleteAll", "");
}

void SettingsStore::Save() {
    if (!g_store || !g_store->onFile) return;
    int rc = sqlite3_wal_checkpoint_v2(g_store->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) LogFailure("Save", "");
}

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
