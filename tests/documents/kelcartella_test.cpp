// The document: its tables in tab order, modified state, caption, derived tables and
// look-ups.
#include "documents/kelcartella.h"

#include "base/loadresstring.h"
#include "documents/cartellahost.h"
#include "platform/res.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/recordingprogress.h"
#include "support/textprint.h"
#include "tables/kdtabdati.h"
#include "tables/keldataunit.h"
#include "tables/keldataview.h"
#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Answers the input question from a script; a question nobody expected fails the test.
class ScriptedCartellaHost : public CartellaHost {
public:
    std::vector<std::pair<bool, CStringA>> answers;  // OK?, text
    std::vector<CStringA> prompts;

    pl::TWindow* GetClientWindow() override { return nullptr; }
    bool AskInputValue(pl::TWindow*, const CStringA& prompt, int, CStringA& out) override {
        prompts.push_back(prompt);
        // ADD_FAILURE records the failure but does not leave the function, so an unexpected
        // question is then answered like a Cancel.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << prompt.CStr();
            return false;
        }
        // The pair is copied, not referenced, because the next line erases it from the vector.
        auto [ok, text] = answers.front();
        answers.erase(answers.begin());
        // On Cancel the output text is left as the caller passed it.
        if (ok) out = text;
        return ok;
    }
    // Hands out a plain pointer while made keeps ownership, so a second call destroys the document
    // of the first. With makeDocuments off it returns null, which is how a failed creation is
    // tested.
    KelCartella* CreateDocument(const CartellaAppDes& type) override {
        if (!makeDocuments) return nullptr;
        made = std::make_unique<KelCartella>();
        made->GetBasicData().appDes = type;
        return made.get();
    }
    void AddDocument(KelCartella* doc) override { registered.push_back(doc); }
    KelDataWindow* NewDocumentWindow(KelCartella* doc) override {
        shown.push_back(doc);
        return nullptr;
    }

    bool makeDocuments = false;
    std::unique_ptr<KelCartella> made;  // the manager's part, in this test
    std::vector<KelCartella*> registered;
    std::vector<KelCartella*> shown;
};

class Documento : public ::testing::Test {
protected:
    // The numbers of untitled documents run on from one document to the next, so they are reset to
    // let a test expect "1" for its first.
    void SetUp() override { ResetUntitledNumbers(); }

    // A table of the document with rows whose field 10 holds the given texts.
    KDTabDati* AddTable(KelCartella& doc, int id, const char* name, int order,
                        std::vector<const char*> keys = {}) {
        auto* t = new KDTabDati(&doc, id);
        t->SetName(name);
        t->SetOrder(order);
        // Only a table that is persistent, or saved in the second pass, can make the document
        // count as modified.
        t->SetPersistent(true);
        for (const char* k : keys) {
            TipoRiga row;
            row.SetFieldText(10, k);
            // Field 11 is the same in all rows, so a selection on it with "x" takes the whole
            // table.
            row.SetFieldText(11, "x");
            t->GetRows().AddRow(row);
        }
        doc.AddDataUnit(t);
        return t;
    }

    static std::vector<std::string> Keys(KDTabDati* t) {
        std::vector<std::string> out;
        for (int r = 0; r < t->GetRows().RowCount(); ++r) {
            CStringA k;
            t->GetRows().GetCellText(r, 10, k);
            out.emplace_back(k.CStr());
        }
        return out;
    }

    ProgramStrings strings;
    ScriptedCartellaHost host;
    // Declared after host, so host exists when it is installed here and is destroyed only after
    // the installation has ended.
    ScopedInstall<CartellaHost> installedHost{&host};
};

}  // namespace

// The orders are 10, 20, 20 and 30. From 10 the walk goes to the next higher value, 20, and takes
// C, the later of the two; from either unit with 20 it goes on to 30. Backwards it follows the
// same path, D, C, A. Null as argument starts at the matching end, and null as result means that
// the walk is over.
TEST_F(Documento, TabOrderTakesTheUnitAddedLastAmongEqualValues) {
    KelCartella doc;
    KelDataUnit* a = AddTable(doc, 100, "A", 10);
    KelDataUnit* b = AddTable(doc, 103, "B", 20);
    KelDataUnit* c = AddTable(doc, 110, "C", 20);
    KelDataUnit* d = AddTable(doc, 120, "D", 30);
    EXPECT_EQ(doc.NextDataUnit(nullptr), a);
    EXPECT_EQ(doc.NextDataUnit(a), c);  // c was added after b
    EXPECT_EQ(doc.NextDataUnit(c), d);
    EXPECT_EQ(doc.NextDataUnit(b), d);  // b is never reached, but leads on
    EXPECT_EQ(doc.NextDataUnit(d), nullptr);
    EXPECT_EQ(doc.PreviousDataUnit(nullptr), d);
    EXPECT_EQ(doc.PreviousDataUnit(d), c);
    EXPECT_EQ(doc.PreviousDataUnit(c), a);
    EXPECT_EQ(doc.PreviousDataUnit(a), nullptr);
}

// Null is refused by AddDataUnit and leaves no empty slot behind, as the count of 0 shows.
TEST_F(Documento, AnEmptyDocumentHasNoTabs) {
    KelCartella doc;
    EXPECT_EQ(doc.NextDataUnit(nullptr), nullptr);
    EXPECT_EQ(doc.PreviousDataUnit(nullptr), nullptr);
    EXPECT_EQ(doc.CountVisibleUnits(), 0);
    EXPECT_FALSE(doc.AddDataUnit(nullptr));
    EXPECT_EQ(doc.CountDataUnits(), 0);
}

TEST_F(Documento, DerivedTablesDoNotMakeTheDocumentModified) {
    KelCartella doc;
    KDTabDati* accounts = AddTable(doc, 100, "Accounts", 10, {"1000"});
    KDTabDati* selections = doc.CreateDerivedTable(kIdSelections, 100);
    ASSERT_NE(selections, nullptr);
    EXPECT_FALSE(selections->IsPersistent());
    // The table is marked as changed, but being derived and not persistent it does not count for
    // the document.
    selections->SetModified(true);
    EXPECT_FALSE(doc.IsModified());

    selections->SetSecondSave(true);  // saved in the second pass: part of the file
    EXPECT_TRUE(doc.IsModified());
    // Switched off again, so that the next check depends on the accounts table alone.
    selections->SetSecondSave(false);

    accounts->SetModified(true);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModified(false);  // a save clears every table too
    EXPECT_FALSE(accounts->IsModified());
    EXPECT_FALSE(selections->IsModified());
    EXPECT_FALSE(doc.IsModified());
    // The document can be marked directly, without a change to one of its tables.
    doc.SetModified(true);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(Documento, CaptionsOfUntitledAndReadOnlyDocuments) {
    KelCartella first, second;
    MakeAppDesContDoppiaIva(first.GetBasicData().appDes);
    MakeAppDesContCassaConIva(second.GetBasicData().appDes);
    // The number is given here and not when the caption is asked for: the captions are read in
    // reverse order below and still show 2 and 1.
    first.MakeUntitled();
    second.MakeUntitled();
    CStringA caption;
    second.GetCaption(caption);
    EXPECT_EQ(caption, CStringA("Cash book with VAT - 2"));
    first.GetCaption(caption);
    EXPECT_EQ(caption, CStringA("Double-Entry with VAT - 1"));

    // Saved under a name, it keeps its number.
    ASSERT_TRUE(first.SetPath("/data/firm.ac2"));
    first.GetCaption(caption);
    EXPECT_EQ(caption, CStringA("/data/firm.ac2 - 1"));

    // Never untitled, so it has no number, and the read-only mark follows the path directly.
    KelCartella opened;
    ASSERT_TRUE(opened.SetPath("/data/shop.ac2"));
    opened.SetReadOnly(true);
    opened.GetCaption(caption);
    EXPECT_EQ(caption, CStringA("/data/shop.ac2[Read only]"));

    // Untitled again: path, read-only and converted state go, a new number comes.
    opened.SetConverted(true);
    MakeAppDesContDoppiaSemplice(opened.GetBasicData().appDes);
    opened.MakeUntitled();
    EXPECT_FALSE(opened.IsReadOnly());
    EXPECT_FALSE(opened.IsConverted());
    opened.GetCaption(caption);
    // The number is 3 because 1 and 2 are taken; saving the first document under a name did not
    // free its 1.
    EXPECT_EQ(caption, CStringA("Double-Entry without VAT - 3"));
}

TEST_F(Documento, SelectionsAreBuiltFromATableAndReplacedByTheNext) {
    KelCartella doc;
    AddTable(doc, 103, "Transactions", 20, {"A", "B", "A", "*"});
    AddTable(doc, 100, "Accounts", 10, {"A", "C"});

    // "A" stands in rows 0 and 2 of the source. Row 1 of the selection therefore gives 2 as its
    // original row, counted from 0, which leads back to where it came from.
    KDTabDati* sel = doc.SelectMatchingRows(103, 10, "A");
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->GetId(), kIdSelections);
    EXPECT_EQ(Keys(sel), (std::vector<std::string>{"A", "A"}));
    TipoRiga second;
    ASSERT_TRUE(sel->GetRows().GetRow(1, second));
    EXPECT_EQ(second.GetProtection(), 1);
    EXPECT_EQ(second.GetOriginalRow(), 2);
    EXPECT_EQ(sel->GetName(), CStringA("Selections(Transactions)"));
    // The selection keeps the id of the table it was taken from.
    EXPECT_EQ(sel->GetReportBaseId(), 103);
    EXPECT_EQ(sel->GetOrder(), 998);
    EXPECT_TRUE(sel->IsVisible());

    // A selection from another table replaces it: one table 1000 at a time.
    KDTabDati* again = doc.SelectMatchingRows(100, 10, "C");
    // The same table object is filled again, so a pointer from an earlier selection stays usable
    // but shows the new rows.
    EXPECT_EQ(again, sel);
    EXPECT_EQ(Keys(again), (std::vector<std::string>{"C"}));
    EXPECT_EQ(again->GetName(), CStringA("Selections(Accounts)"));
    int count1000 = 0;
    for (int i = 0; i < doc.CountDataUnits(); ++i)
        if (doc.GetDataUnitAt(i)->GetId() == kIdSelections) ++count1000;
    EXPECT_EQ(count1000, 1);

    // An unknown source table gives null.
    EXPECT_EQ(doc.SelectMatchingRows(999, 10, "A"), nullptr);
}

// Picking the rows, from a table or within the selections, shows a bar that says so.
TEST_F(Documento, TheBarsOfASelectionSayWhatTheyDo) {
    KelCartella doc;
    AddTable(doc, 103, "Transactions", 20, std::vector<const char*>(40, "A"));
    // The order of the two passes matters: the second selects within table 1000, which exists only
    // after the first.
    for (int table : {103, kIdSelections}) {
        // A fresh recorder in each pass, so the labels belong to that selection alone.
        RecordingProgress progress;
        ASSERT_NE(doc.SelectMatchingRows(table, 11, "x"), nullptr) << table;
        ASSERT_FALSE(progress.Drawings().empty()) << table;
        EXPECT_EQ(progress.Labels(), std::vector<std::string>{"Selections"}) << table;
    }
}

// Source and target are the same table here. The first selection takes all three rows through
// field 11, the second leaves only "B" of them, and the name is wrapped once more.
TEST_F(Documento, SelectingWithinTheSelectionsFiltersInPlace) {
    KelCartella doc;
    AddTable(doc, 103, "Transactions", 20, {"A", "B", "A"});
    KDTabDati* sel = doc.SelectMatchingRows(103, 11, "x");
    ASSERT_EQ(Keys(sel).size(), 3u);
    KDTabDati* inner = doc.SelectMatchingRows(kIdSelections, 10, "B");
    EXPECT_EQ(inner, sel);
    EXPECT_EQ(Keys(inner), (std::vector<std::string>{"B"}));
    EXPECT_EQ(inner->GetName(), CStringA("Selections(Selections(Transactions))"));
}

TEST_F(Documento, AStarTypedMatchesEveryRowButAStarPassedIsLiteral) {
    KelCartella doc;
    AddTable(doc, 103, "Transactions", 20, {"A", "*", "B"});

    EXPECT_EQ(Keys(doc.SelectMatchingRows(103, 10, "*")), (std::vector<std::string>{"*"}));

    // An empty key makes the document ask the host for the value, which is why an answer is
    // queued.
    host.answers = {{true, "*"}};
    KDTabDati* all = doc.SelectMatchingRows(103, 10, "");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(Keys(all), (std::vector<std::string>{"A", "*", "B"}));
    // One prompt in all so far, so the earlier call with a passed "*" asked nothing.
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0], CStringA("Insert column matching value (* = all dates)"));

    host.answers = {{true, "B"}};
    EXPECT_EQ(Keys(doc.SelectMatchingRows(103, 10, "")), (std::vector<std::string>{"B"}));

    // Cancel leaves the earlier selection as it was.
    host.answers = {{false, ""}};
    EXPECT_EQ(doc.SelectMatchingRows(103, 10, ""), nullptr);
    // The rows from the "B" selection are still there, so the question has to come before the old
    // selection is cleared.
    EXPECT_EQ(Keys(doc.FindTable(kIdSelections)), (std::vector<std::string>{"B"}));
}

TEST_F(Documento, MemorizedLinesAreAnEditableCopyCommittedBack) {
    KelCartella doc;
    KDTabDati* trans = AddTable(doc, 103, "Transactions", 20, {"A"});
    KDTabDati* lines = doc.CreateMemorizedLines(103);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetId(), kIdMemorizedLines);
    EXPECT_EQ(lines->GetRows().RowCount(), 1);  // nothing memorized: one empty row
    EXPECT_EQ(lines->GetName(), CStringA("Memorized lines(Transactions)"));
    // The source id links the copy to its table, and the commit below brings the lines back to
    // table 103.
    EXPECT_EQ(lines->GetSourceTableId(), 103);

    lines->GetRows().SetCellText(0, 10, "RENT");
    lines->SetModified(true);
    doc.CommitMemorizedLines();
    EXPECT_FALSE(lines->IsModified());
    // The memorized lines are kept in the table's second set of rows, apart from its ordinary
    // ones.
    ASSERT_EQ(trans->GetSecondRows().RowCount(), 1);
    CStringA k;
    trans->GetSecondRows().GetCellText(0, 10, k);
    EXPECT_EQ(k, CStringA("RENT"));

    // Refused on derived tables and on itself.
    EXPECT_EQ(doc.CreateMemorizedLines(kIdMemorizedLines), nullptr);
    // The selections are created first, so that the refusal below cannot be put down to a missing
    // table.
    ASSERT_NE(doc.SelectMatchingRows(103, 10, "A"), nullptr);
    EXPECT_EQ(doc.CreateMemorizedLines(kIdSelections), nullptr);
}

TEST_F(Documento, TablesAreFoundByNameXmlNameOrNumber) {
    KelCartella doc;
    // Added first and with "1001" in its XML name, so a search that included this table would find
    // it before the memorized lines.
    KDTabDati* basic = AddTable(doc, kIdBasicTable, "System key", 100);
    basic->SetXmlName("SYSTEM_KEY_1001");
    KDTabDati* accounts = AddTable(doc, 100, "Accounts", 10);
    accounts->SetXmlName("ACCOUNTS");
    KDTabDati* lines = AddTable(doc, kIdMemorizedLines, "Memorized lines", 999);
    lines->SetXmlName("MEMORIZED");

    EXPECT_EQ(doc.FindDataUnitByName("aCCounts"), accounts);
    // A part of a name is not enough here, unlike in the DDE look-up below.
    EXPECT_EQ(doc.FindDataUnitByName("ACC"), nullptr);
    EXPECT_EQ(doc.FindTable(100), accounts);
    EXPECT_EQ(doc.FindTable(7), nullptr);

    // "count" lies within ACCOUNTS and "memor" within MEMORIZED, both without regard to case. A
    // text that fits no name is tried as a table id, and null is the answer when that fails too.
    struct Case { const char* name; KelDataUnit* found; };
    const Case cases[] = {
        {"accounts", accounts},   // display name, any case
        {"count", accounts},      // part of an XML name
        {"memor", lines},
        {"1001", lines},          // the Basic table's XML name is not searched: by number
        {"50", basic},
        {"nothing", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(doc.FindDataUnitForDde(CStringA(c.name)), c.found) << c.name;
}

TEST_F(Documento, DeletingUnitsByIdRemovesEveryOne) {
    KelCartella doc;
    AddTable(doc, 151, "one", 1);
    AddTable(doc, 151, "two", 2);
    KDTabDati* keep = AddTable(doc, 100, "keep", 3);
    // The two units lie next to each other, so a loop that stepped on after a removal would skip
    // the second.
    doc.DeleteDataUnits(151);
    EXPECT_EQ(doc.CountDataUnits(), 1);
    EXPECT_TRUE(doc.HasDataUnit(keep));
    EXPECT_EQ(doc.FindDataUnit(151), nullptr);
}

TEST_F(Documento, AssignTablesFromTakesTheSameIdsOnly) {
    KelCartella source, target;
    AddTable(source, 100, "Accounts", 10, {"1000", "2000"});
    AddTable(source, 110, "Vat", 10, {"V1"});
    KDTabDati* mine = AddTable(target, 100, "Accounts", 10, {"9"});
    KDTabDati* other = AddTable(target, 120, "Card", 10, {"C"});
    EXPECT_FALSE(target.AssignTablesFrom(nullptr));
    // Table 100 exists on both sides and has its rows replaced, so the "9" is gone. Table 120 has
    // no counterpart and keeps its row, and table 110 is not created in the target.
    EXPECT_TRUE(target.AssignTablesFrom(&source));
    EXPECT_EQ(Keys(mine), (std::vector<std::string>{"1000", "2000"}));
    EXPECT_EQ(Keys(other), (std::vector<std::string>{"C"}));
    EXPECT_EQ(target.FindTable(110), nullptr);
}

TEST_F(Documento, ACopyHoldsTheTablesAndBasicDataButNotTheWindowPlace) {
    KelCartella doc;
    MakeAppDesContCassaConIva(doc.GetBasicData().appDes);
    doc.CreateBasicTable();
    // Puts the creation data into the basic table, where the unique number compared below is read.
    doc.WriteCreationData();
    doc.GetBasicData().Intestazione1 = "Shop";
    doc.SetBasicValue("1", "MAINWINDOW", "PLACEMENT", "IsMaximized");
    doc.SetBasicValue("5", "MAINWINDOW", "PLACEMENT", "PosLeft");
    doc.GetBasicData().extraHeader[3].SetField(2, "kept record");

    EXPECT_EQ(doc.CreateCopy(), nullptr);  // no document could be made

    host.makeDocuments = true;
    KelCartella* copy = doc.CreateCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBasicData().appDes, CartellaAppDes(130, 110, 100));
    EXPECT_EQ(copy->GetBasicData().Intestazione1, CStringA("Shop"));
    CStringA record;
    copy->GetBasicData().extraHeader[3].GetField(2, record);
    EXPECT_EQ(record, CStringA("kept record"));
    // Exactly one entry, so the failed attempt above registered nothing.
    EXPECT_EQ(host.registered, (std::vector<KelCartella*>{copy}));
    EXPECT_EQ(host.shown, (std::vector<KelCartella*>{copy}));
    CStringA mine, theirs;
    ASSERT_TRUE(doc.GetBasicValue(mine, "CARTELLA", "DATICREAZIONE", "UniqueNumber"));
    ASSERT_TRUE(copy->GetBasicValue(theirs, "CARTELLA", "DATICREAZIONE", "UniqueNumber"));
    // The copy carries the same unique number as its source and is not given one of its own.
    EXPECT_EQ(theirs, mine);
    EXPECT_FALSE(copy->GetBasicValue(theirs, "MAINWINDOW", "PLACEMENT", "IsMaximized"));
    EXPECT_FALSE(copy->GetBasicValue(theirs, "MAINWINDOW", "PLACEMENT", "PosLeft"));
    // The window place is left out of the copy only; the source still has it.
    EXPECT_TRUE(doc.GetBasicValue(mine, "MAINWINDOW", "PLACEMENT", "PosLeft"));
}

namespace {

// Records the change codes a table's view receives.
class VistaRegistrata : public KelDataView {
public:
    // The view registers itself with the manager, which then holds its address, so it must be
    // removed before it goes out of scope.
    VistaRegistrata(KelDataUnit* unit, KelDataViewMgr& mgr) : m_unit(unit) { mgr.AddView(this); }
    KelDataUnit* GetDataUnit() const override { return m_unit; }
    KelDataWindow* GetDataWindow() const override { return nullptr; }
    void DataChanged(int code, int, int) override { codes.push_back(code); }
    bool CalculateRowHeights(int) override { return true; }
    std::vector<int> codes;

private:
    KelDataUnit* m_unit;
};

}  // namespace

TEST_F(Documento, FieldDefinitionsReachTheTablesThatFollowTheirSource) {
    KelDataViewMgr views;
    // Installed outside the inner block, so the manager is still in place while the document and
    // its tables are destroyed.
    ScopedInstall<KelDataViewMgr> installed(&views);
    {
        KelCartella doc;
        KDTabDati* trans = AddTable(doc, 103, "Transactions", 20);
        KDTabDati* card = AddTable(doc, 120, "Card", 30);
        KDTabDati* accounts = AddTable(doc, 100, "Accounts", 10);
        // From here on the card takes its field definitions from table 103, while accounts has the
        // same field 20 but no such link.
        card->SetFieldDefinitionSourceId(103);
        for (KDTabDati* t : {trans, card, accounts})
            t->GetColumnList().InsertColumnAt(TipoColonna("Amount", 20, TipoDefCampo(), 200), -1);
        // Declared after the document, so the views are destroyed before the tables they point to.
        VistaRegistrata onCard(card, views), onAccounts(accounts, views);

        ColonnaList defs;
        TipoColonna amount("Amount", 20, TipoDefCampo(TipoDefCampo::Amount), 200);
        defs.InsertColumnAt(amount, -1);
        doc.PropagateFieldDefinitions(103, defs);
        TipoDefCampo def;
        ASSERT_TRUE(card->GetColumnList().GetFieldDef(20, def));
        EXPECT_EQ(def.GetType(), TipoDefCampo::Amount);
        ASSERT_TRUE(accounts->GetColumnList().GetFieldDef(20, def));
        // The field keeps the default type it was created with, because accounts does not follow
        // table 103.
        EXPECT_EQ(def.GetType(), TipoDefCampo::Text);
        EXPECT_EQ(onCard.codes, (std::vector<int>{HintLayoutRestored}));
        EXPECT_TRUE(onAccounts.codes.empty());

        doc.RefreshAllViews();
        // The last code is compared, since this view already holds the one from the new
        // definitions.
        EXPECT_EQ(onCard.codes.back(), HintTableChanged);
        EXPECT_EQ(onAccounts.codes, (std::vector<int>{HintTableChanged}));
        // The manager outlives this block, so both views are taken out by hand before they are
        // destroyed.
        views.RemoveView(&onCard);
        views.RemoveView(&onAccounts);
    }
}
