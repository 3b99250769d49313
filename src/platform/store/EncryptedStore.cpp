/*
 * Seals setting values with a secret key and keeps them as text in SettingsStore. Open has to
 * succeed first: it loads or makes the key for one data folder, and until then SetString drops the
 * value and GetString gives the default. SetString encrypts and then encodes; GetString reverses
 * this and gives the default if a step fails. The key stays in one process-wide array until Close
 * wipes it.
 */
#include "platform/store/EncryptedStore.h"

#include <sodium.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace {
std::array<unsigned char, crypto_secretbox_KEYBYTES> g_key{};
bool g_open = false;

std::string StoreKey(const std::string& key) { return "enc:" + key; }

// Hashes the resolved folder path to 16 bytes, written as 32 hex digits. A data folder that is
// moved gets another file name, and so a new key that cannot open the values sealed before.
std::string KeyFileName(const std::string& dataDir) {
    std::error_code ec;
    std::string abs = std::filesystem::weakly_canonical(dataDir, ec).string();
    if (ec || abs.empty()) abs = dataDir;
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(abs.data()), abs.size(), nullptr, 0);
    char hex[sizeof hash * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return std::string("store-") + hex + ".key";
}
}  // namespace

std::string EncryptedStore::DefaultKeyFolder() {
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // An empty variable counts as unset: with only HOME=/home/x the base is /home/x/.config.
    std::string base = cfg && *cfg ? cfg : std::string(home && *home ? home : "/tmp") + "/.config";
    return base + "/beatbounce/keys";
}

bool EncryptedStore::Open(const std::string& dataDir, const std::string& keyFolder) {
    Close();
    if (sodium_init() < 0) {
        Log::Line("EncryptedStore.Open ex:libsodium cannot start");
        return false;
    }
    Files::EnsurePrivateDir(keyFolder);
    const std::string path = keyFolder + "/" + KeyFileName(dataDir);
    // A file of another length cannot be a key and is replaced; values sealed under the former key
    // then read as absent.
    if (auto bytes = Files::ReadPrivate(path); bytes && bytes->size() == g_key.size()) {
        std::copy(bytes->begin(), bytes->end(), g_key.begin());
    } else {
        if (bytes) Log::Line("EncryptedStore.Open " + path + " is not a key: a new one is made");
        crypto_secretbox_keygen(g_key.data());
        std::string raw(g_key.begin(), g_key.end());
        std::string error;
        bool ok = Files::WritePrivate(path, raw, error);
        // Wiped before ok is tested, so the copy is cleared on success and failure alike.
        sodium_memzero(raw.data(), raw.size());
        if (!ok) {
            sodium_memzero(g_key.data(), g_key.size());
            Log::Line("EncryptedStore.Open ex:cannot write the key in " + keyFolder);
            return false;
        }
    }
    g_open = true;
    return true;
}

void EncryptedStore::Close() {
    sodium_memzero(g_key.data(), g_key.size());
    g_open = false;
}

bool EncryptedStore::IsOpen() { return g_open; }

void EncryptedStore::SetString(const std::string& key, const std::string& value) {
    if (!g_open) return;
    // Holds the nonce, then the MAC and ciphertext. The value "true" takes 24 + 16 + 4 = 44 bytes,
    // which become 60 base64 characters.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + value.size());
    unsigned char* nonce = box.data();
    // A nonce must not repeat under one key, so each write draws a new one. It is no secret and is
    // stored in front, where GetString finds it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(value.data()),
                          value.size(), nonce, g_key.data());
    std::string text(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length includes the terminating zero, which must not end up in the setting.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    SettingsStore::SetString(StoreKey(key), text);
}

std::string EncryptedStore::GetString(const std::string& key, const std::string& def) {
    if (!g_open || !SettingsStore::HasKey(StoreKey(key))) return def;
    std::string text = SettingsStore::GetString(StoreKey(key));
    std::vector<unsigned char> box(text.size());
    size_t len = 0;
    if (sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        Log::Line("EncryptedStore.GetString " + key + " is not a sealed value");
        return def;
    }
    // The length check above keeps this subtraction from wrapping around.
    std::string out(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()), box.data() + crypto_secretbox_NONCEBYTES,
                                   len - crypto_secretbox_NONCEBYTES, box.data(), g_key.data()) != 0) {
        Log::Line("EncryptedStore.GetString " + key + " does not open with this folder's key");
        return def;
    }
    return out;
}

void EncryptedStore::SetBool(const std::string& key, bool value) { SetString(key, value ? "true" : "false"); }

bool EncryptedStore::GetBool(const std::string& key, bool def) {
    std::string v = GetString(key, "");
    if (v == "true") return true;
    if (v == "false") return false;
    return def;
}

// Looks only for the entry and needs no key, so true does not promise that GetString can open the
// value.
bool EncryptedStore::HasKey(const std::string& key) { return SettingsStore::HasKey(StoreKey(key)); }
void EncryptedStore::DeleteKey(const std::string& key) { SettingsStore::DeleteKey(StoreKey(key)); }
