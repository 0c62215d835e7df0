// One Qt application for a whole test program on the Qt host, gone before the program's exit:
// Qt's own objects must not outlive it. Included by every test file that needs it; the program
// gets one.
#pragma once
#include "platform/qt/qthost.h"

#include <gtest/gtest.h>

#include <memory>

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        host = std::make_unique<pl::QtHost>(argc, argv);
        Current() = host.get();
    }
    void TearDown() override {
        Current() = nullptr;
        host.reset();
    }
    static pl::QtHost*& Current() {
        static pl::QtHost* current = nullptr;
        return current;
    }

private:
    int argc = 1;
    char name[16] = "kelmor_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<pl::QtHost> host;
};

inline ::testing::Environment* const g_qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
