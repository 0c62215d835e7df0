// A fresh configuration folder for one test: XDG_CONFIG_HOME points into a temporary folder
// while the object lives, so the settings file of the test is its own.
#pragma once
#include "platform/reg.h"
#include "support/tempdir.h"

#include <cstdlib>
#include <optional>
#include <string>

class ConfigFolder {
public:
    ConfigFolder() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_old = old;
        ::setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    }
    ~ConfigFolder() {
        if (m_old) ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
    }
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

    std::string SettingsFile() const { return m_dir.Path() + "/kelmor/settings.ini"; }
    // The settings file as it stands now.
    pl::SettingsStore Read() const {
        pl::SettingsStore store(SettingsFile());
        store.Load();
        return store;
    }

private:
    TempDir m_dir;
    std::optional<std::string> m_old;
};
