/*
 * Keeps named secrets in the desktop keyring or, where that is not usable, in one encrypted file.
 * Lookup, Store and Remove each ask KeyringUsable first and then work with that backend alone;
 * nothing is copied between the two. The file holds a JSON object sealed as a whole, so a change
 * reads and opens all entries, edits them, then seals and writes them again. Configure sets the
 * paths and must come before the first use if the defaults are not wanted. Paths and the keyring
 * result share one unlocked state.
 */
#include "platform/store/SecretStore.h"

#include <libsecret/secret.h>
#include <sodium.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace {
struct State {
    std::string file, keyFile;
    bool useKeyring = true;
    bool keyringChecked = false;
    bool keyringWorks = false;
};
State& S() {
    static State s{SecretStore::DefaultFile(), SecretStore::DefaultKeyFile()};
    return s;
}

// Entries are found by the single attribute "name". The null entry ends the attribute list for
// libsecret, and the schema is static because callers keep using the returned pointer.
const SecretSchema* Schema() {
    static const SecretSchema schema = {"com.beatbounce.Secret",
                                        SECRET_SCHEMA_NONE,
                                        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// The fallback is relative to HOME: with HOME=/home/x and no XDG_CONFIG_HOME, ".config" gives
// /home/x/.config. An empty variable counts as unset.
std::string Home(const char* xdg, const char* fallback) {
    if (const char* v = std::getenv(xdg); v && *v) return v;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + fallback;
}

// The secret service only where a session bus is announced: without one, D-Bus would try to
// start a bus of its own, which can hang for a long time on a desktop-less machine.
bool KeyringUsable() {
    State& s = S();
    if (!s.useKeyring) return false;
    if (s.keyringChecked) return s.keyringWorks;
    // Set before the probe, so a failure is remembered too and later calls neither wait for the
    // bus nor log again. Configure clears it.
    s.keyringChecked = true;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return false;
    GError* err = nullptr;
    // Only err matters here: a null result without an error means that the service answered and
    // has no such entry, which is enough to use it.
    gchar* v = secret_password_lookup_sync(Schema(), nullptr, &err, "name", "beatbounce-probe", nullptr);
    if (v) secret_password_free(v);
    if (err) {
        Log::Line(std::string("SecretStore.Keyring ex:") + err->message + ", using the encrypted file");
        g_error_free(err);
        return false;
    }
    s.keyringWorks = true;
    return true;
}

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::string> ReadKey(bool create) {
    State& s = S();
    // A key file of the wrong length is treated like a missing one. Readers pass create = false,
    // since a new key could not open an existing file anyway; only a write makes one.
    if (auto k = Files::ReadPrivate(s.keyFile); k && k->size() == crypto_secretbox_KEYBYTES) return k;
    if (!create) return std::nullopt;
    std::string key = SecretStore::NewKey();
    std::string error;
    if (!Files::WritePrivate(s.keyFile, key, error)) {
        Log::Line("SecretStore.Key ex:" + error);
        return std::nullopt;
    }
    return key;
}

nlohmann::json ReadEntries() {
    State& s = S();
    auto box = Files::ReadPrivate(s.file);
    // No file yet is the normal first run, so it gives no log line.
    if (!box) return nlohmann::json::object();
    auto key = ReadKey(false);
    if (!key) {
        Log::Line("SecretStore.Read ex:the secrets file cannot be opened with its key; starting empty");
        return nlohmann::json::object();
    }
    return SecretStore::OpenEntries(*box, *key);
}

bool WriteEntries(const nlohmann::json& entries) {
    State& s = S();
    auto key = ReadKey(true);
    if (!key) return false;
    std::string plain = entries.dump();
    std::string box = SecretStore::Seal(plain, *key);
    // Clears the readable text as soon as it is sealed, before the file write that may fail.
    sodium_memzero(plain.data(), plain.size());
    std::string error;
    bool ok = Files::WritePrivate(s.file, box, error);
    if (!ok) Log::Line("SecretStore.Write ex:" + error);
    return ok;
}
}  // namespace

std::optional<std::string> SecretStore::Unseal(std::string_view box, std::string_view key) {
    const std::size_t head = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // The length test must precede the subtraction below, which would wrap for a short box. With
    // 24 nonce and 16 MAC bytes, a 45-byte box holds 5 bytes of text.
    if (!SodiumReady() || key.size() != crypto_secretbox_KEYBYTES || box.size() < head) return std::nullopt;
    std::string plain(box.size() - head, '\0');
    auto* in = reinterpret_cast<const unsigned char*>(box.data());
    // Checks the MAC as well, so a changed box or a different key fails here instead of giving
    // garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, in,
                                   reinterpret_cast<const unsigned char*>(key.data())) != 0)
        return std::nullopt;
    return plain;
}

// The key is raw bytes and may contain zeros, so it must be handled by length, not as a C string.
std::string SecretStore::NewKey() {
    SodiumReady();
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    return key;
}

nlohmann::json SecretStore::OpenEntries(std::string_view box, std::string_view key) {
    auto plain = Unseal(box, key);
    if (!plain) {
        Log::Line("SecretStore.Read ex:the secrets file was changed or its key replaced; starting empty");
        return nlohmann::json::object();
    }
    // With exceptions turned off, bad JSON gives a discarded value, which the object test below
    // turns into an empty set.
    auto j = nlohmann::json::parse(*plain, nullptr, false);
    sodium_memzero(plain->data(), plain->size());
    if (!j.is_object()) return nlohmann::json::object();
    // Only text entries are secrets; anything else in a damaged file is dropped.
    nlohmann::json out = nlohmann::json::object();
    for (auto& [name, value] : j.items())
        if (value.is_string()) out[name] = value;
    return out;
}

std::string SecretStore::Seal(std::string_view plain, std::string_view key) {
    SodiumReady();
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    if (key.size() != crypto_secretbox_KEYBYTES) return "";
    auto* out = reinterpret_cast<unsigned char*>(box.data());
    // The new nonce goes in front of the ciphertext, where Unseal reads it. Sealing the same
    // entries twice therefore gives different files.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), out, reinterpret_cast<const unsigned char*>(key.data()));
    return box;
}

std::string SecretStore::DefaultFile() { return Home("XDG_STATE_HOME", ".local/state") + "/beatbounce/cloud-secrets.bin"; }
std::string SecretStore::DefaultKeyFile() { return Home("XDG_CONFIG_HOME", ".config") + "/beatbounce/cloud.key"; }

// An empty path selects the default. Forgetting the probe result makes the next access test the
// keyring again under the new setting.
void SecretStore::Configure(const std::string& file, const std::string& keyFile, bool useKeyring) {
    State& s = S();
    s.file = file.empty() ? DefaultFile() : file;
    s.keyFile = keyFile.empty() ? DefaultKeyFile() : keyFile;
    s.useKeyring = useKeyring;
    s.keyringChecked = false;
    s.keyringWorks = false;
}

SecretStore::Backend SecretStore::backend() { return KeyringUsable() ? Backend::Keyring : Backend::EncryptedFile; }

std::optional<std::string> SecretStore::Lookup(const std::string& name) {
    if (KeyringUsable()) {
        GError* err = nullptr;
        gchar* v = secret_password_lookup_sync(Schema(), nullptr, &err, "name", name.c_str(), nullptr);
        // A keyring error reads as not found; the file is not tried, as it may hold an older
        // value.
        if (err) {
            Log::Line(std::string("SecretStore.Lookup ex:") + err->message);
            g_error_free(err);
            return std::nullopt;
        }
        if (!v) return std::nullopt;
        // Copied first because the buffer belongs to libsecret and has to go back through its own
        // free function.
        std::string out(v);
        secret_password_free(v);
        return out;
    }
    if (!SodiumReady()) return std::nullopt;
    nlohmann::json e = ReadEntries();
    if (auto it = e.find(name); it != e.end() && it->is_string()) return it->get<std::string>();
    return std::nullopt;
}

bool SecretStore::Store(const std::string& name, const std::string& value) {
    if (KeyringUsable()) {
        GError* err = nullptr;
        // The third argument is the label that keyring tools show; lookups go by the name
        // attribute. Storing under an existing name replaces its value.
        bool ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, ("beatbounce " + name).c_str(),
                                             value.c_str(), nullptr, &err, "name", name.c_str(), nullptr);
        if (err) {
            Log::Line(std::string("SecretStore.Store ex:") + err->message);
            g_error_free(err);
            return false;
        }
        return ok;
    }
    if (!SodiumReady()) {
        Log::Line("SecretStore.Store ex:libsodium did not start");
        return false;
    }
    nlohmann::json e = ReadEntries();
    e[name] = value;
    return WriteEntries(e);
}

bool SecretStore::Remove(const std::string& name) {
    if (KeyringUsable()) {
        GError* err = nullptr;
        // The return value only says whether something was removed. It is ignored so that a
        // missing name counts as success, as it does for the file.
        secret_password_clear_sync(Schema(), nullptr, &err, "name", name.c_str(), nullptr);
        if (err) {
            g_error_free(err);
            return false;
        }
        return true;
    }
    if (!SodiumReady()) return false;
    nlohmann::json e = ReadEntries();
    // Nothing to remove, so the file is not sealed and written again.
    if (!e.contains(name)) return true;
    e.erase(name);
    return WriteEntries(e);
}

std::string RandomToken(std::size_t n, const char* alphabet) {
    SodiumReady();
    const std::string a(alphabet);
    std::string out;
    // randombytes_uniform picks each index with equal chance, which a plain remainder would not
    // for most alphabet sizes. A character listed twice in the alphabet comes up twice as often.
    for (std::size_t i = 0; i < n; ++i) out += a[randombytes_uniform(static_cast<std::uint32_t>(a.size()))];
    return out;
}
