#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Where secrets (the cloud account's credentials) are kept, never in the clear: the desktop's
// secret service (libsecret) when a session bus offers one, else a file encrypted with libsodium
// (secretbox) whose key is kept in a different folder from the file, both outside the game's
// data folder. Entries are named; values are opaque texts. Nothing here logs a value.
class SecretStore {
public:
    enum class Backend { Keyring, EncryptedFile };

    // file: the encrypted entries; keyFile: its key (made on first use, owner-only).
    // useKeyring false skips the secret service (tests).
    static void Configure(const std::string& file, const std::string& keyFile, bool useKeyring);
    // Defaults: $XDG_STATE_HOME/beatbounce/cloud-secrets.bin and $XDG_CONFIG_HOME/beatbounce/cloud.key.
    static std::string DefaultFile();
    static std::string DefaultKeyFile();

    static std::optional<std::string> Lookup(const std::string& name);
    // False (with a log line naming the failure, not the value) when it could not be kept.
    static bool Store(const std::string& name, const std::string& value);
    static bool Remove(const std::string& name);
    static Backend backend();

    // The secrets file's form: secretbox (nonce, then the box) of a JSON object of texts.
    // OpenEntries gives an empty object for anything that does not open with key.
    static nlohmann::json OpenEntries(std::string_view box, std::string_view key);
    // libsodium's secretbox under a key of NewKey(): nonce, then the box. Unseal gives nullopt for
    // anything changed or sealed under another key.
    static std::string Seal(std::string_view plain, std::string_view key);
    static std::optional<std::string> Unseal(std::string_view box, std::string_view key);
    static std::string NewKey();
};

// Unpredictable text of n characters from [a-z0-9] (account names, passwords, codes).
std::string RandomToken(std::size_t n, const char* alphabet = "abcdefghijklmnopqrstuvwxyz0123456789");
