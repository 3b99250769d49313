#pragma once
#include <string>

// The settings store's encrypting form, for the values the framework keeps (unlocked
// achievement flags): each value is sealed with libsodium's secretbox under a key that lives
// apart from the data folder ($XDG_CONFIG_HOME/beatbounce/keys, one key per data folder, readable
// by the user only), and kept in the settings store as text under "enc:" + key. A value that was
// changed on disk, or sealed under another key, reads as absent.
class EncryptedStore {
public:
    // Loads the key for this data folder from the key folder, or makes one. False (with a log
    // line) when no key can be had: the store then holds nothing and every read gives the default.
    static bool Open(const std::string& dataDir, const std::string& keyFolder = DefaultKeyFolder());
    static void Close();
    static bool IsOpen();
    static std::string DefaultKeyFolder();

    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key, bool def = false);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
};
