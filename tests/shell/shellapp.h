// The program started on the headless host for one test: fresh settings (a run after the first,
// so no language question), the English strings and a strict question host.
#pragma once
#include "base/cstart.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/reg.h"
#include "platform/res.h"
#include "shell/appglobals.h"
#include "shell/shbaseclient.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "shell/vt2mdichild.h"
#include "support/configfolder.h"
#include "support/doubleentryfile.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/kelwinmgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The placement a document stores for its first window.
struct StoredPlacement {
    bool maximized = false;
    pl::TRect rect;
};

class ShellApp : public ::testing::Test {
protected:
    ShellApp() { EXPECT_TRUE(config.WriteStartedBefore()); }
    ~ShellApp() override { app.reset(); }

    void Start(std::vector<const char*> argv = {"/opt/kelmor/kelmor"}) {
        app = std::make_unique<Vt2App>();
        app->SetArguments(static_cast<int>(argv.size()), argv.data());
        ASSERT_TRUE(app->Start());
        host.Flush();
    }
    // The program started on the book at path alone: its document and first window, its
    // words going to the Messages pane.
    void StartOn(const std::string& path, KelCartella*& book, KelDataWindow*& shown) {
        Start({"/opt/kelmor/kelmor", path.c_str()});
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        book = GetCartMgr()->GetAt(0);
        shown = WindowOf(path);
        ASSERT_NE(shown, nullptr);
        GetMsgMgr()->SetShowDialogs(false);
    }
    ShBaseClient* Client() const { return GetClient(); }
    ShBaseFrame* Frame() const { return GetFrame(); }

    // A double-entry file at name in the test's folder, with its first window's placement.
    std::string WriteBooks(const std::string& name, const StoredPlacement* placement = nullptr) {
        const std::string path = files.File(name);
        KelCartella doc;
        doc.GetBasicData().appDes = CartellaAppDes(100, 100, 100);
        doc.CreateBasicTable();
        doc.SetFirstTableId(103);
        AddDoubleEntryTables(doc);
        if (placement != nullptr) {
            auto put = [&doc](const char* key, int value) {
                CStringA text;
                text.SetInt(value, false);
                doc.SetBasicValue(text, "MAINWINDOW", "PLACEMENT", key);
            };
            put("IsMaximized", placement->maximized ? 1 : 0);
            put("PosLeft", placement->rect.left);
            put("PosTop", placement->rect.top);
            put("PosRight", placement->rect.right);
            put("PosBottom", placement->rect.bottom);
        }
        doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(doc, CStringA(path.c_str())));
        return path;
    }
    // The first window of the document opened from path.
    KelDataWindow* WindowOf(const std::string& path) const {
        KelCartella* doc = GetCartMgr()->FindByPath(CStringA(path.c_str()), false);
        KelWinMgr* windows = GetWinMgr();
        return doc != nullptr && windows != nullptr ? windows->FindDocumentWindow(doc) : nullptr;
    }

    ConfigFolder config;
    TempDir files;
    ProgramStrings strings;
    ScriptedUi ui;
    pl::HeadlessWinHost host;
    std::unique_ptr<Vt2App> app;
};
