// The Basic table and the keys the document keeps in it.
#include "documents/kelcartella.h"
#include "documents/storiaundo.h"

#include "base/loadresstring.h"
#include "base/impostazionibase.h"
#include "base/programidentity.h"
#include "platform/placement.h"
#include "platform/res.h"
#include "support/textprint.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/recordingview.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Covers the Basic table, in which a document keeps settings as rows of three keys (fields 10, 11,
// 12) and a value (field 20). The fixture creates the table first, since without it nothing is
// kept. The tests then write base data, creation data or window placement from the document and
// read the rows back through Key, or load them into the document again. The last test needs no
// table: it checks the base data a new document starts with.
class TabellaBase : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the table
    // without a null check.
    void SetUp() override {
        doc.CreateBasicTable();
        ASSERT_NE(doc.GetBasicTable(), nullptr);
    }

    // Drops the result of the lookup, so a missing key and an empty value look the same. Tests
    // that must tell them apart call GetBasicValue directly.
    CStringA Key(const char* k1, const char* k2, const char* k3) const {
        CStringA v;
        doc.GetBasicValue(v, k1, k2, k3);
        return v;
    }

    ProgramStrings strings;
    KelCartella doc;
};

// A frame whose placement the test sets.
class FramePlacements : public pl::PlacementHost {
public:
    pl::WindowPlacement placement;
    // Remembers which window was asked about, so the test can check that it was the document's
    // own.
    pl::TWindow* asked = nullptr;
    bool GetWindowPlacement(pl::TWindow* window, pl::WindowPlacement& out) override {
        asked = window;
        out = placement;
        return true;
    }
};

}  // namespace

TEST_F(TabellaBase, TheBasicTableIsMadeOnceWithItsKeyColumns) {
    KDTabDati* basic = doc.GetBasicTable();
    EXPECT_EQ(basic->GetId(), 50);
    EXPECT_EQ(basic->GetName(), CStringA("System key"));
    EXPECT_TRUE(basic->IsPersistent());
    EXPECT_FALSE(basic->IsVisible());
    EXPECT_EQ(basic->GetOrder(), 100);
    // The second call must find the existing table and leave the count at one.
    doc.CreateBasicTable();
    EXPECT_EQ(doc.CountDataUnits(), 1);
    // Its current view is the key view.
    EXPECT_EQ(basic->GetColumnList().GetColumnCount(), 6);
    EXPECT_EQ(basic->GetViews().GetViewCount(), 1);

    ColonnaList cols;
    doc.MakeBasicColumns(cols, 0);
    EXPECT_EQ(cols.GetName(), CStringA("Basic"));
    EXPECT_EQ(cols.GetViewId(), 1);
    // The two leading columns are not system columns, unlike the keys and the value; SysCod alone
    // is always protected.
    struct Col { int field; const char* header; bool system; bool alwaysProtected; };
    const Col expected[] = {{1, "RowID", false, false}, {2, "SysCod", false, true},
                            {10, "Key1", true, false},  {11, "Key2", true, false},
                            {12, "Key3", true, false},  {20, "Value", true, false}};
    ASSERT_EQ(cols.GetColumnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        TipoColonna c;
        ASSERT_TRUE(cols.GetColumnAt(i, c));
        EXPECT_EQ(c.GetFieldNumber(), expected[i].field);
        EXPECT_EQ(c.GetHeader(), CStringA(expected[i].header)) << i;
        EXPECT_EQ(c.IsSystem(), expected[i].system) << i;
        EXPECT_EQ(c.IsAlwaysProtected(), expected[i].alwaysProtected) << i;
    }
}

TEST_F(TabellaBase, WriteThenReadRoundTripsEveryKey) {
    DatiBaseCartella& d = doc.GetBasicData();
    d.Intestazione1 = "Firm Ltd";
    d.Intestazione2 = "2026";
    d.PW = "digest$1";
    d.DecimaliImporto = DecimalFormat(3, false);
    d.StileDefault = 0x400;
    d.LangID_current = 1040;
    d.LangID_creazione = 1033;
    d.NazioneNr = 41;
    // A copy by value, while d refers to the live data that is overwritten below.
    const DatiBaseCartella written = d;
    doc.WriteBasicData();
    EXPECT_EQ(Key("CARTELLA", "DATIBASECARTELLA", "Intestazione1"), CStringA("Firm Ltd"));
    EXPECT_EQ(Key("CARTELLA", "DATIBASECARTELLA", "ArrotondaSu05"), CStringA(""));
    // Numbers are stored as decimal text: 0x400 becomes 1024. The false rounding flag above it is
    // stored as an empty value.
    EXPECT_EQ(Key("CARTELLA", "DATIBASECARTELLA", "StileDefault"), CStringA("1024"));

    // Clears the live data so that matching values can only have come from the table.
    d = DatiBaseCartella(ImpostazioniBase());
    d.Intestazione1 = "stale";
    doc.ReadBasicData();
    EXPECT_EQ(d.Intestazione1, written.Intestazione1);
    EXPECT_EQ(d.Intestazione2, written.Intestazione2);
    EXPECT_EQ(d.PW, written.PW);
    EXPECT_EQ(d.DecimaliImporto, written.DecimaliImporto);
    EXPECT_EQ(d.StileDefault, written.StileDefault);
    EXPECT_EQ(d.LangID_current, written.LangID_current);
    EXPECT_EQ(d.LangID_creazione, written.LangID_creazione);
    EXPECT_EQ(d.NazioneNr, written.NazioneNr);

    // The same again with round-half-up and zeros, which are stored as empty values.
    d.DecimaliImporto = DecimalFormat(0, true);
    d.NazioneNr = 0;
    doc.WriteBasicData();
    EXPECT_EQ(Key("CARTELLA", "DATIBASECARTELLA", "DecimaliImporto"), CStringA(""));
    EXPECT_EQ(Key("CARTELLA", "DATIBASECARTELLA", "ArrotondaSu05"), CStringA("1"));
    // Values other than zero, so that reading an empty value must actively set 0. Skipping empty
    // values would leave 5 and 9 behind.
    d.DecimaliImporto = DecimalFormat(5, false);
    d.NazioneNr = 9;
    doc.ReadBasicData();
    EXPECT_EQ(d.DecimaliImporto, DecimalFormat(0, true));
    EXPECT_EQ(d.NazioneNr, 0);
}

TEST_F(TabellaBase, KeyWritesLeaveTheDocumentUnmodified) {
    // Sets a known state first, so a later change can come just from the key writes. These must
    // neither mark the document or table as modified nor add an undo step.
    doc.SetModified(false);
    doc.WriteBasicData();
    doc.SetBasicValue("x", "A", "B", "C");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.GetBasicTable()->IsModified());
    ASSERT_NE(doc.GetUndoHistory(), nullptr);
    EXPECT_EQ(doc.GetUndoHistory()->CountUndo(), 0);
}

TEST_F(TabellaBase, NewKeysAreAppendedInWritingOrder) {
    doc.WriteBasicData();
    const char* const order[] = {"Intestazione1", "Intestazione2", "PW", "DecimaliImporto",
                                 "ArrotondaSu05", "StileDefault", "LangID_creazione",
                                 "LangID_current", "NazioneNr", "LastSaved", "MaxSaved"};
    const RigaList& rows = doc.GetBasicTable()->GetRows();
    // Fatal, because the loop reads eleven rows. The table starts empty, so row order equals
    // writing order; field 12 holds the third key.
    ASSERT_EQ(rows.RowCount(), 11);
    for (int i = 0; i < 11; ++i) {
        CStringA k3;
        rows.GetCellText(i, 12, k3);
        EXPECT_EQ(k3, CStringA(order[i]));
    }
}

TEST_F(TabellaBase, LookupsNeedAFirstKeyAndMatchExactly) {
    doc.SetBasicValue("v", "", "", "");
    // Filled beforehand to show that a failed lookup empties the result and does not leave the old
    // text.
    CStringA out = "junk";
    EXPECT_FALSE(doc.GetBasicValue(out, "", "", ""));
    EXPECT_FALSE(out.HasText());
    doc.SetBasicValue("1", "A", "B", "");
    EXPECT_TRUE(doc.GetBasicValue(out, "A", "B", ""));
    EXPECT_EQ(out, CStringA("1"));
    // Case counts in a key, and the empty third key of the stored row is no wildcard: asking for C
    // finds nothing.
    EXPECT_FALSE(doc.GetBasicValue(out, "a", "B", ""));
    EXPECT_FALSE(doc.GetBasicValue(out, "A", "B", "C"));
    doc.SetBasicValue("2", "A", "B", "");  // the same row again
    EXPECT_EQ(Key("A", "B", ""), CStringA("2"));

    KelCartella bare;  // without a Basic table nothing is kept
    bare.SetBasicValue("1", "A", "B", "C");
    EXPECT_FALSE(bare.GetBasicValue(out, "A", "B", "C"));
}

TEST_F(TabellaBase, MaxSavedIsOnlyRaised) {
    // Below the program's version, so writing raises it. The 4.01.02 further down must stay, so
    // this test holds only while ProgramVersion() is not above that value.
    doc.SetBasicValue("4.00.09", "CARTELLA", "VERSIONEPROGR", "MaxSaved");
    doc.WriteBasicData();
    EXPECT_EQ(Key("CARTELLA", "VERSIONEPROGR", "MaxSaved"), CStringA(ProgramVersion()));
    EXPECT_EQ(Key("CARTELLA", "VERSIONEPROGR", "LastSaved"), CStringA(ProgramVersion()));
    doc.SetBasicValue("4.01.02", "CARTELLA", "VERSIONEPROGR", "MaxSaved");
    doc.WriteBasicData();
    EXPECT_EQ(Key("CARTELLA", "VERSIONEPROGR", "MaxSaved"), CStringA("4.01.02"));
}

TEST_F(TabellaBase, CreationDataWithoutAKindFails) {
    // The call reports failure for want of a kind, yet date, time and version are written all the
    // same. Of date and time just the length is checked, as their values depend on the clock.
    EXPECT_FALSE(doc.WriteCreationData());
    EXPECT_EQ(Key("CARTELLA", "DATICREAZIONE", "DateCreazione").Length(), 8u);
    EXPECT_EQ(Key("CARTELLA", "DATICREAZIONE", "TimeCreazione").Length(), 9u);
    EXPECT_EQ(Key("CARTELLA", "VERSIONEPROGR", "Created"), CStringA(ProgramVersion()));
}

TEST_F(TabellaBase, AfterLoadNeedsTheBasicTable) {
    KelCartella loaded;
    // A document with no table 50 cannot be completed after loading.
    EXPECT_FALSE(loaded.AfterLoad());
    auto* t = new KDTabDati(&loaded, 50);
    // Made visible on purpose, to show that AfterLoad hides the table when it adopts it.
    t->SetVisible(true);
    loaded.AddDataUnit(t);
    EXPECT_TRUE(loaded.AfterLoad());
    EXPECT_EQ(loaded.GetBasicTable(), t);
    EXPECT_FALSE(t->IsVisible());
}

TEST_F(TabellaBase, WindowPlacementKeepsTheLastRestoredPosition) {
    KelWinMgr windows;
    ScopedInstall<KelWinMgr> installedWindows(&windows);
    FramePlacements frames;
    ScopedInstall<pl::PlacementHost> installedFrames(&frames);
    RecordingWindow window(&doc);

    doc.WriteWindowPlacement();  // no main window: nothing
    CStringA out;
    EXPECT_FALSE(doc.GetBasicValue(out, "MAINWINDOW", "PLACEMENT", "PosLeft"));

    windows.AddWindow(&window);
    doc.SetMainWindow(&window);
    // Maximized with a restored rectangle: left 10, top 20, right 610, bottom 420. The flag and
    // the rectangle are both stored.
    frames.placement = {pl::SW_SHOWMAXIMIZED, pl::TRect(10, 20, 610, 420)};
    doc.WriteWindowPlacement();
    EXPECT_EQ(frames.asked, window.GetWindow());  // the frame of the document's main window
    EXPECT_EQ(Key("MAINWINDOW", "PLACEMENT", "IsMaximized"), CStringA("1"));
    EXPECT_EQ(Key("MAINWINDOW", "PLACEMENT", "PosLeft"), CStringA("10"));
    EXPECT_EQ(Key("MAINWINDOW", "PLACEMENT", "PosBottom"), CStringA("420"));

    // The empty rectangle of a minimized window must not replace the stored one: 10 and 610
    // remain, while the maximized flag is cleared.
    frames.placement = {pl::SW_SHOWMINIMIZED, pl::TRect(0, 0, 0, 0)};
    doc.WriteWindowPlacement();
    EXPECT_EQ(Key("MAINWINDOW", "PLACEMENT", "IsMaximized"), CStringA(""));
    EXPECT_EQ(Key("MAINWINDOW", "PLACEMENT", "PosLeft"), CStringA("10"));
    EXPECT_EQ(Key("MAINWINDOW", "PLACEMENT", "PosRight"), CStringA("610"));

    // A window the manager no longer lists is forgotten.
    windows.RemoveWindow(&window);
    EXPECT_EQ(doc.GetMainWindow(), nullptr);
}

TEST(DatiBaseCartella, ANewDocumentStartsFromTheNewFileSettings) {
    ScopedSettings fresh;
    // The settings must be changed before the document is constructed, because its base data takes
    // them over at that moment.
    fresh->DecimalAmount = 3;
    fresh->Round05Up = false;
    fresh->CountryIDNewFile = 41;
    KelCartella doc;
    const DatiBaseCartella& d = doc.GetBasicData();
    EXPECT_EQ(d.DecimaliImporto, DecimalFormat(3, false));
    EXPECT_EQ(d.NazioneNr, 41);
    EXPECT_EQ(d.untitledNumber, 0);
    EXPECT_EQ(d.LangID_creazione, d.LangID_current);
    EXPECT_FALSE(d.PW.HasText());
}
