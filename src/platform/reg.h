// The per-user settings store: keys (sections) holding named values, each a 32-bit number or
// a text, kept in one UTF-8 file under the user's configuration folder. It stands where the
// program's code expects a registry: the same key paths, value names and value types.
#pragma once
#include "platform/core.h"

#include <string>
#include <vector>

namespace pl {

struct RegValue {
    enum class Type { Number, Text, Other };
    std::string name;
    Type type = Type::Text;
    u32 number = 0;
    std::string text;  // UTF-8; for Other, the stored form as found, kept untouched
};

struct RegKey {
    std::string path;  // e.g. "Software\Maker\Program\4.0\General"
    std::vector<RegValue> values;
};

class SettingsStore {
public:
    // "$XDG_CONFIG_HOME/kelmor/settings.ini", else "$HOME/.config/kelmor/settings.ini"; empty
    // when neither variable is set.
    static std::string DefaultPath();

    explicit SettingsStore(std::string path) : m_path(std::move(path)) {}

    // A missing file is an empty store (true); an unreadable one gives false and an empty
    // store. Lines that cannot be understood are kept, so a save never loses them.
    [[nodiscard]] bool Load();
    // Writes a temporary file beside the old one, flushes it to disk and renames it into place;
    // the folder is made when missing. On failure the old file is left untouched and error
    // says why.
    [[nodiscard]] bool Save(std::string* error = nullptr) const;

    const std::string& Path() const { return m_path; }
    const std::vector<RegKey>& Keys() const { return m_keys; }

    // Key paths and value names compare without regard to ASCII case, as registry names do.
    const RegKey* FindKey(const std::string& path) const;
    RegKey& CreateKey(const std::string& path);  // the existing one when present
    void DeleteKey(const std::string& path);

    const RegValue* FindValue(const std::string& key, const std::string& name) const;
    bool GetNumber(const std::string& key, const std::string& name, u32& out) const;
    bool GetText(const std::string& key, const std::string& name, std::string& out) const;
    void SetNumber(const std::string& key, const std::string& name, u32 value);
    void SetText(const std::string& key, const std::string& name, const std::string& value);
    void DeleteValue(const std::string& key, const std::string& name);

private:
    RegValue& Slot(const std::string& key, const std::string& name);

    std::string m_path;
    std::vector<std::string> m_preamble;  // lines before the first key
    std::vector<RegKey> m_keys;
};

// Held while an instance reads the settings file, changes it and writes it back, so that two
// instances saving at once each build on what the other wrote: the second waits for the
// first. It locks the file's folder, which leaves nothing behind there. Where no lock can be
// had (an empty path, a file system without locks) the update runs unguarded.
class SettingsUpdateLock {
public:
    explicit SettingsUpdateLock(const std::string& settingsPath);
    ~SettingsUpdateLock();
    SettingsUpdateLock(const SettingsUpdateLock&) = delete;
    SettingsUpdateLock& operator=(const SettingsUpdateLock&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace pl
