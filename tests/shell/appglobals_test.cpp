/*
 * Checks the program's one set of shared objects: building an AppGlobals installs managers and
 * services behind free Get functions, and ending it takes them back. Some tests build one on the
 * stack and let its scope end it; another goes through CreateAppGlobals and DestroyAppGlobals. The
 * installed pointers are global to the process, so a test that left one behind would disturb the
 * tests after it. The later tests use a live AppGlobals to carry a document, a document host and a
 * dialog's settings through it.
 */
#include "shell/appglobals.h"

#include "accounting/kindregistry.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/cartellahost.h"
#include "documents/kelaction.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/servizireport.h"
#include "doubleentry/serviziscambio.h"
#include "support/configfolder.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/parametridlg.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/stilebase.h"
#include "tables/stileriga.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Asks ten getters. GetCartellaHost and GetAppGlobals are not among them, so the tests that need
// those ask them separately.
bool NothingInstalled() {
    return GetStileBase() == nullptr && GetRowStyles() == nullptr && GetCartMgr() == nullptr &&
           GetDataViewMgr() == nullptr && GetWinMgr() == nullptr && GetMsgMgr() == nullptr &&
           GetStackNotifyChange() == nullptr && GetWaitTool() == nullptr &&
           GetServiziReportContDoppia() == nullptr && GetServiziScambioContDoppia() == nullptr;
}

TEST(AppGlobals, InstallsEveryEngineObjectAndTakesThemAllBack) {
    // Stops here if something was already installed, since the checks below could then pass on
    // another object's pointers.
    ASSERT_TRUE(NothingInstalled());
    {
        // The inner block ends the object before the last check, which sees what its destructor
        // left.
        AppGlobals globals;
        EXPECT_EQ(GetCartMgr(), &globals.CartMgr());
        EXPECT_EQ(GetMsgMgr(), &globals.Messages());
        EXPECT_NE(GetStileBase(), nullptr);
        EXPECT_NE(GetRowStyles(), nullptr);
        EXPECT_NE(GetDataViewMgr(), nullptr);
        EXPECT_NE(GetWinMgr(), nullptr);
        EXPECT_NE(GetStackNotifyChange(), nullptr);
        EXPECT_NE(GetWaitTool(), nullptr);
        EXPECT_NE(GetServiziReportContDoppia(), nullptr);
        EXPECT_NE(GetServiziScambioContDoppia(), nullptr);
        EXPECT_NE(globals.Messages().GetLinks(), nullptr);
        EXPECT_EQ(globals.CartMgr().GetKindMaker(), &globals.Kinds());
        EXPECT_FALSE(globals.Kinds().Rows().empty());
    }
    EXPECT_TRUE(NothingInstalled());
}

TEST(AppGlobals, CreateMakesOneAndDestroyEndsIt) {
    ConfigFolder config;
    // The tests that build an AppGlobals on the stack do not ask this getter; here it must go from
    // null to an object and back.
    EXPECT_EQ(GetAppGlobals(), nullptr);
    CreateAppGlobals(nullptr);
    AppGlobals* first = GetAppGlobals();
    ASSERT_NE(first, nullptr);
    CreateAppGlobals(nullptr);  // a second call makes nothing new
    EXPECT_EQ(GetAppGlobals(), first);
    // Read before DestroyAppGlobals, as first must not be followed after it.
    EXPECT_EQ(GetCartMgr(), &first->CartMgr());
    DestroyAppGlobals();
    EXPECT_EQ(GetAppGlobals(), nullptr);
    EXPECT_TRUE(NothingInstalled());
}

// The whole road of a document through the program's own objects: made with its kind,
// saved, closed while windows and views still exist, opened again.
TEST(AppGlobals, TheDocumentManagerMakesSavesClosesAndOpensAFile) {
    // Locals end in reverse order, so globals goes first, while the temporary folder and the
    // scripted answers still exist.
    ProgramStrings strings;
    ScriptedUi ui;
    TempDir dir;
    AppGlobals globals;
    KelCartMgr& mgr = globals.CartMgr();
    KelCartella* doc = mgr.NewDocument(CartellaAppDes(100, 110, 100));
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(dynamic_cast<ContDoppiaIva*>(doc->GetAction()), nullptr);
    doc->GetBasicData().Intestazione1 = "Books 2026";
    // The title is written straight into the record, so the document is marked as changed by hand.
    doc->SetModified(true);
    const std::string path = dir.File("books.ac2");
    // The answer is queued before the save, because the file dialog asks for it during that call.
    ui.host.AnswerFileDialog(pl::IDOK, path);
    ASSERT_TRUE(doc->ChooseFileAndSave());
    ASSERT_TRUE(mgr.Close(doc));
    EXPECT_EQ(mgr.Count(), 0);

    // Starts as true, so the false expected below must have been written by OpenFile.
    bool alreadyOpen = true;
    KelCartella* again = mgr.OpenFile(CStringA(path), &alreadyOpen, true);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(alreadyOpen);
    EXPECT_STREQ(again->GetBasicData().Intestazione1.CStr(), "Books 2026");
    EXPECT_EQ(again->GetBasicData().appDes, CartellaAppDes(100, 110, 100));
    EXPECT_NE(dynamic_cast<ContDoppiaIva*>(again->GetAction()), nullptr);
    EXPECT_EQ(again->GetFirstTableId(), 103);
}

// A host that answers nothing: only which one is installed matters here.
class SilentHost : public CartellaHost {
public:
    pl::TWindow* GetClientWindow() override { return nullptr; }
    bool AskInputValue(pl::TWindow*, const CStringA&, int, CStringA&) override { return false; }
    KelCartella* CreateDocument(const CartellaAppDes&) override { return nullptr; }
    void AddDocument(KelCartella*) override {}
    KelDataWindow* NewDocumentWindow(KelCartella*) override { return nullptr; }
};

// A kind that notes which host its document could still ask while it closed.
class HostWatchingKind : public KelAction {
public:
    // seen must point to a variable that outlives the document, since the destructor writes
    // through it.
    HostWatchingKind(KelCartella* document, CartellaHost** seen)
        : KelAction(document), m_seen(seen) {}
    ~HostWatchingKind() override { *m_seen = GetCartellaHost(); }

private:
    CartellaHost** m_seen;
};

TEST(AppGlobals, TheDocumentsHostGoesRightAfterTheDocumentsAndTheOneBeforeComesBack) {
    SilentHost outer, client, second;
    ScopedInstall<CartellaHost> outerInstalled(&outer);
    // Stays null if the kind's destructor never runs, which fails the check after the block.
    CartellaHost* seenWhileClosing = nullptr;
    {
        AppGlobals globals;
        EXPECT_EQ(GetCartellaHost(), &outer);
        globals.InstallCartellaHost(&client);
        EXPECT_EQ(GetCartellaHost(), &client);
        globals.InstallCartellaHost(nullptr);  // the client went first
        EXPECT_EQ(GetCartellaHost(), &outer);
        globals.InstallCartellaHost(&client);
        globals.InstallCartellaHost(&second);  // replaces it, never stacks on it
        EXPECT_EQ(GetCartellaHost(), &second);

        auto doc = std::make_unique<KelCartella>();
        doc->SetAction(std::make_unique<HostWatchingKind>(doc.get(), &seenWhileClosing));
        // The manager takes the document over, so it and its kind live until globals ends.
        ASSERT_TRUE(globals.CartMgr().Add(std::move(doc)));
    }
    EXPECT_EQ(seenWhileClosing, &second);  // still there while the last document closed
    // Had second been stacked on client, undoing one install would have brought client back
    // instead of outer.
    EXPECT_EQ(GetCartellaHost(), &outer);
}

// A dialog's settings: kept among the parameter rows of its document's Basic table.
class Remembered : public ParametriDlg {
public:
    // Saving adds one blank row and succeeds; loading succeeds only with a row present and both
    // keys holding text.
    bool LoadSave(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2) override {
        if (save) {
            rows.AddRow(TipoRiga());
            return true;
        }
        return rows.RowCount() > 0 && key1.HasText() && key2.HasText();
    }
};

TEST(AppGlobals, DialogSettingsGoToTheDocumentsBasicTable) {
    ProgramStrings strings;
    AppGlobals globals;
    KelCartella* doc = globals.CartMgr().NewDocument(CartellaAppDes(400, 110, 100));
    ASSERT_NE(doc, nullptr);
    Remembered dialog;
    KelCartella loose;  // without a Basic table
    // LoadSave returns true whenever it saves, so this false can only come from Save itself.
    EXPECT_FALSE(dialog.Save(&loose, "TABELLA_100", "Print"));
    ASSERT_NE(doc->GetBasicTable(), nullptr);
    // Counted first, so the check holds whatever rows a new document's table starts with.
    const int before = doc->GetBasicTable()->RowCount();
    EXPECT_TRUE(dialog.Save(doc, "TABELLA_100", "Print"));
    EXPECT_EQ(doc->GetBasicTable()->RowCount(), before + 1);
    EXPECT_TRUE(dialog.Load(doc, "TABELLA_100", "Print"));
}

}  // namespace
