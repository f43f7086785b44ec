// The per-user key store: a small file of keys, each holding named string values. It stands
// in for the per-user settings registry of the desktop that the IDE association writes to.
// Keys are byte strings compared exactly; a key is only written when it already exists,
// except through CreateKey (used by whoever installs the IDE side, and by tests).
//
// File format, one entry per line:  "[" key "]"  then  name "=" value  lines.
// The bytes '%', '[', ']', '=', CR and LF inside keys, names and values are written as %HH.
#pragma once

#include <stdexcept>
#include <string>

class TKeyStore {
public:
    explicit TKeyStore(std::string path);

    // QUARVEL_REGISTRY when set, else $XDG_CONFIG_HOME/quarvel/registry
    // (~/.config/quarvel/registry).
    static std::string DefaultPath();

    const std::string& FileName() const { return Path; }

    bool KeyExists(const std::string& key) const;
    // Adds an empty key when it is missing. Throws std::runtime_error when the file cannot be written.
    void CreateKey(const std::string& key);
    // Sets the value in an existing key. Throws std::runtime_error when the key does not
    // exist or the file cannot be written.
    void WriteString(const std::string& key, const std::string& name, const std::string& value);
    // The value, or def when the key or the name is missing.
    std::string ReadString(const std::string& key, const std::string& name, const std::string& def) const;

private:
    std::string Path;
};
