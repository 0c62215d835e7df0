// A fresh configuration folder for one test: XDG_CONFIG_HOME points into a temporary folder
// while the object lives, so the settings file of the test is its own; XDG_RUNTIME_DIR too,
// so that a program started by the test serves its command socket there.
#pragma once
#include "platform/reg.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

class ConfigFolder {
public:
    ConfigFolder() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_old = old;
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_oldRuntime = old;
        ::setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
    }
    ~ConfigFolder() {
        if (m_old) ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        if (m_oldRuntime) ::setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

    std::string SettingsFile() const { return m_dir.Path() + "/kelmor/settings.ini"; }
    // The settings file as it stands now.
    pl::SettingsStore Read() const {
        pl::SettingsStore store(SettingsFile());
        EXPECT_TRUE(store.Load()) << SettingsFile();
        return store;
    }
    // The settings of a program started before, so that it asks none of its first-start
    // questions.
    bool WriteStartedBefore() const {
        pl::SettingsStore store(SettingsFile());
        store.SetNumber("Software\\Dravel\\Kelmor\\4.0\\General", "ProgramVersionStarted", 40011);
        return store.Save();
    }

private:
    TempDir m_dir;
    TempDir m_runtime;
    std::optional<std::string> m_old;
    std::optional<std::string> m_oldRuntime;
};
