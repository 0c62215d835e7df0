/*
 * Tests the parameter rows of RigaList, where a value in field 20 is addressed by three text keys
 * in fields 10, 11 and 12, and ParametriDlg, which loads and saves options through them. Most
 * tests start from the five rows of Sample and read results back with Param. An empty key has two
 * meanings: reading and writing take it literally, while deleting, copying and rekeying treat
 * trailing empty keys as wildcards. The dialog part reaches its rows through a lookup function
 * that must be installed before Load or Save.
 */
#include "tables/parametridlg.h"
#include "tables/rigalist.h"

#include "support/testdocument.h"
#include "tables/righe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const CStringA K(const char* t) { return CStringA(t); }

std::string Param(const RigaList& rows, const char* k1, const char* k2, const char* k3) {
    CStringA v("stale");
    if (!rows.GetParameter(v, K(k1), K(k2), K(k3))) return "<none>";
    return v.HasText() ? v.CStr() : "";
}

// Four rows share the first key, in two pairs by the second key; one row has an empty third key,
// so literal and wildcard matching give different results.
RigaList Sample() {
    RigaList rows;
    rows.SetParameter(K("de"), K("CARTELLA"), K("DATIBASECARTELLA"), K("LangID_current"));
    rows.SetParameter(K("2"), K("CARTELLA"), K("DATIBASECARTELLA"), K("Decimals"));
    rows.SetParameter(K("x"), K("CARTELLA"), K("ALTRO"), K("Item"));
    rows.SetParameter(K("y"), K("CARTELLA"), K("ALTRO"), K(""));
    rows.SetParameter(K("z"), K("MAINWINDOW"), K("PLACEMENT"), K("PosLeft"));
    return rows;
}

TEST(Parametri, ExactKeysFindTheirRowOnly) {
    const RigaList rows = Sample();
    EXPECT_EQ(Param(rows, "CARTELLA", "DATIBASECARTELLA", "LangID_current"), "de");
    EXPECT_EQ(Param(rows, "CARTELLA", "ALTRO", ""), "y");
    // An empty third key matches only a row whose own third key is empty, and this group has none.
    EXPECT_EQ(Param(rows, "CARTELLA", "DATIBASECARTELLA", ""), "<none>");
    EXPECT_EQ(Param(rows, "cartella", "DATIBASECARTELLA", "LangID_current"), "<none>");
    // Without a first key nothing is found, even though the other two match a row.
    EXPECT_EQ(Param(rows, "", "ALTRO", ""), "<none>");
    EXPECT_TRUE(rows.HasParameter(K("CARTELLA"), K("ALTRO"), K("Item")));
    EXPECT_FALSE(rows.HasParameter(K("CARTELLA"), K("ALTRO"), K("item")));
    EXPECT_FALSE(rows.HasParameter(K(""), K(""), K("")));
}

TEST(Parametri, SetParameterWritesOnceAndReportsChanges) {
    RigaList rows;
    EXPECT_TRUE(rows.SetParameter(K("v"), K("A"), K("B"), K("C")));
    // The result tells whether something changed, not whether the write worked, so the same value
    // again gives false.
    EXPECT_FALSE(rows.SetParameter(K("v"), K("A"), K("B"), K("C")));
    EXPECT_EQ(rows.RowCount(), 1);
    EXPECT_TRUE(rows.SetParameter(K("w"), K("A"), K("B"), K("C")));
    EXPECT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(Cell(rows, 0, 20), "w");
    EXPECT_EQ(Cell(rows, 0, 10), "A");
    EXPECT_EQ(Cell(rows, 0, 11), "B");
    EXPECT_EQ(Cell(rows, 0, 12), "C");
    // An empty value removes field 20 but keeps the row, and that counts as a change.
    EXPECT_TRUE(rows.SetParameter(K(""), K("A"), K("B"), K("C")));
    EXPECT_FALSE(rows.HasAnyField(20, 0, 0));
    // The first key is required: without it no row is added and the answer is false.
    EXPECT_FALSE(rows.SetParameter(K("v"), K(""), K("B"), K("C")));
    EXPECT_EQ(rows.RowCount(), 1);
}

TEST(Parametri, ANewRowHoldsTheValueFirstThenTheKeys) {
    RigaList rows;
    // The empty second key is not stored at all, so field 11 is missing from the expected tags 20,
    // 10, 12.
    rows.SetParameter(K("v"), K("A"), K(""), K("C"));
    TipoRiga row;
    rows.GetRow(0, row);
    const ContCampo& values = row.GetFieldStore();
    std::vector<int> tags;
    // Passing null starts the walk, and the first unit of each field is its tag.
    for (const WChar* f = values.NextField(nullptr); f != nullptr; f = values.NextField(f)) tags.push_back(*f);
    EXPECT_EQ(tags, (std::vector<int>{20, 10, 12}));
}

TEST(Parametri, IntegersAndFlags) {
    RigaList rows;
    // Zero is kept as a row without a value. The row still answers a lookup, so the flag reads as
    // found and false.
    EXPECT_TRUE(rows.SetParameterInt(0, K("S"), K("G"), K("Zero")));
    EXPECT_EQ(rows.RowCount(), 1);
    EXPECT_FALSE(rows.HasAnyField(20, 0, 0));
    bool flag = true;
    EXPECT_TRUE(rows.GetParameterBool(flag, K("S"), K("G"), K("Zero")));
    EXPECT_FALSE(flag);

    rows.SetParameterInt(-42, K("S"), K("G"), K("N"));
    EXPECT_EQ(Param(rows, "S", "G", "N"), "-42");
    int n = 0;
    EXPECT_TRUE(rows.GetParameterInt(n, K("S"), K("G"), K("N")));
    EXPECT_EQ(n, -42);

    rows.SetParameterBool(true, K("S"), K("G"), K("On"));
    // False is stored like zero: the row exists and its value is empty.
    rows.SetParameterBool(false, K("S"), K("G"), K("Off"));
    EXPECT_EQ(Param(rows, "S", "G", "On"), "1");
    EXPECT_EQ(Param(rows, "S", "G", "Off"), "");
    EXPECT_TRUE(rows.GetParameterBool(flag, K("S"), K("G"), K("On")));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(rows.GetParameterBool(flag, K("S"), K("G"), K("Off")));
    EXPECT_FALSE(flag);

    // A missing parameter returns false and also resets the output, here true to false and 7 to 0.
    // A caller with a default must therefore set it after the call, not before.
    flag = true;
    n = 7;
    EXPECT_FALSE(rows.GetParameterBool(flag, K("S"), K("G"), K("Missing")));
    EXPECT_FALSE(rows.GetParameterInt(n, K("S"), K("G"), K("Missing")));
    EXPECT_FALSE(flag);
    EXPECT_EQ(n, 0);
}

// Empty keys at the end match anything, so "CARTELLA" alone removes four of the five rows. An
// empty key before a filled one, or no key at all, is refused with false. Keys that match nothing
// still give true.
TEST(Parametri, DeleteWithWildcardKeys) {
    struct Caso { const char *k1, *k2, *k3; bool result; int left; };
    const Caso casi[] = {
        {"CARTELLA", "", "", true, 1},
        {"CARTELLA", "ALTRO", "", true, 3},  // deletes the row with key 3 too
        {"CARTELLA", "ALTRO", "Item", true, 4},
        {"CARTELLA", "", "Item", false, 5},
        {"", "", "", false, 5},
        {"NONE", "", "", true, 5},
    };
    for (const Caso& c : casi) {
        // Each case deletes from a fresh sample, so the remaining counts do not depend on their
        // order.
        RigaList rows = Sample();
        EXPECT_EQ(rows.DeleteParameters(K(c.k1), K(c.k2), K(c.k3)), c.result) << c.k1 << "/" << c.k2 << "/" << c.k3;
        EXPECT_EQ(rows.RowCount(), c.left) << c.k1 << "/" << c.k2 << "/" << c.k3;
    }
}

TEST(Parametri, CopyParametersWritesIntoThisList) {
    const RigaList source = Sample();
    RigaList target;
    target.SetParameter(K("de"), K("CARTELLA"), K("DATIBASECARTELLA"), K("LangID_current"));
    // A gap before a filled key is refused here too, and the target stays at its single row.
    EXPECT_FALSE(target.CopyParameters(source, K(""), K("ALTRO"), K("")));
    EXPECT_FALSE(target.CopyParameters(source, K("CARTELLA"), K(""), K("Item")));
    EXPECT_EQ(target.RowCount(), 1);

    // The target already has the language row with the same value, so only Decimals is added and
    // the count goes from 1 to 2. Repeating the call changes nothing and gives false.
    EXPECT_TRUE(target.CopyParameters(source, K("CARTELLA"), K("DATIBASECARTELLA"), K("")));
    EXPECT_EQ(target.RowCount(), 2);
    EXPECT_EQ(Param(target, "CARTELLA", "DATIBASECARTELLA", "Decimals"), "2");
    EXPECT_FALSE(target.CopyParameters(source, K("CARTELLA"), K("DATIBASECARTELLA"), K("")));

    RigaList all;
    // Three empty keys copy the whole source, whereas deleting with three empty keys is refused.
    EXPECT_TRUE(all.CopyParameters(source, K(""), K(""), K("")));
    EXPECT_EQ(all.RowCount(), 5);
    EXPECT_EQ(Param(all, "MAINWINDOW", "PLACEMENT", "PosLeft"), "z");
    EXPECT_EQ(source.RowCount(), 5);
}

TEST(Parametri, UpdateParametersChangesOnlyRowsThisListHas) {
    RigaList rows = Sample();
    RigaList from;
    from.SetParameter(K("fr"), K("CARTELLA"), K("DATIBASECARTELLA"), K("LangID_current"));
    from.SetParameter(K("2"), K("CARTELLA"), K("DATIBASECARTELLA"), K("Decimals"));
    from.SetParameter(K("new"), K("CARTELLA"), K("NUOVO"), K("X"));
    // Of the three incoming rows only "fr" makes a difference: Decimals already holds 2, and the
    // NUOVO row is unknown here and is not added. The second run finds nothing left to change.
    EXPECT_TRUE(rows.UpdateParameters(from));
    EXPECT_EQ(Param(rows, "CARTELLA", "DATIBASECARTELLA", "LangID_current"), "fr");
    EXPECT_EQ(Param(rows, "CARTELLA", "NUOVO", "X"), "<none>");
    EXPECT_EQ(rows.RowCount(), 5);
    EXPECT_FALSE(rows.UpdateParameters(from));
}

TEST(Parametri, RekeyByOneTwoOrThreeKeys) {
    RigaList rows = Sample();
    // With three keys given only the exact row moves; its neighbour with the empty third key
    // stays.
    EXPECT_TRUE(rows.RekeyParameters(K("CARTELLA"), K("ALTRO"), K("Item"), K("N1"), K("N2"), K("N3")));
    EXPECT_EQ(Param(rows, "N1", "N2", "N3"), "x");
    EXPECT_EQ(Param(rows, "CARTELLA", "ALTRO", ""), "y");

    // With two keys given only the first two are replaced, so both rows keep their own third key
    // and the new third key is not used.
    EXPECT_TRUE(rows.RekeyParameters(K("CARTELLA"), K("DATIBASECARTELLA"), K(""), K("DOC"), K("BASE"), K("ignored")));
    EXPECT_EQ(Param(rows, "DOC", "BASE", "Decimals"), "2");
    EXPECT_EQ(Param(rows, "DOC", "BASE", "LangID_current"), "de");

    // The row under ALTRO stays as it was, although the call returns true.
    EXPECT_TRUE(rows.RekeyParameters(K("CARTELLA"), K(""), K("Item"), K("X"), K("Y"), K("Z")));
    EXPECT_EQ(Param(rows, "CARTELLA", "ALTRO", ""), "y");

    // With one key given only the first is replaced: the row keeps ALTRO and is now found under
    // FILE.
    EXPECT_TRUE(rows.RekeyParameters(K("CARTELLA"), K(""), K(""), K("FILE"), K("ignored"), K("ignored")));
    EXPECT_EQ(Param(rows, "FILE", "ALTRO", ""), "y");
    EXPECT_EQ(Param(rows, "MAINWINDOW", "PLACEMENT", "PosLeft"), "z");
}

class Opzioni : public ParametriDlg {
public:
    // One method serves both directions, so the keys for a field stand side by side. Saving
    // answers whether any row changed; loading answers true even if a parameter is missing.
    bool LoadSave(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2) override {
        if (save) {  // both are written even when the first fails
            const bool flagSaved = rows.SetParameterBool(flag, key1, key2, K("Flag"));
            const bool nameSaved = rows.SetParameter(name, key1, key2, K("Name"));
            return flagSaved || nameSaved;
        }
        rows.GetParameterBool(flag, key1, key2, K("Flag"));
        rows.GetParameter(name, key1, key2, K("Name"));
        return true;
    }
    bool flag = false;
    CStringA name;
};

// The lookup is a plain function pointer and cannot carry data, so the rows it hands out are held
// in a global.
RigaList* g_docRows = nullptr;
RigaList* DocRows(OsservaTab*) { return g_docRows; }

TEST(ParametriDlg, LoadAndSaveGoThroughTheDocumentsParameterRows) {
    RigaList basic;
    g_docRows = &basic;
    // The former lookup is put back at the end, so later tests in the same program do not get this
    // one.
    auto previous = ParametriDlg::SetParameterRowsLookup(&DocRows);
    TestDocument document;
    OsservaTab* doc = &document;

    Opzioni saved;
    saved.flag = true;
    saved.name = K("report");
    EXPECT_TRUE(saved.Save(doc, K("TABELLA_103"), K("ExportHtml")));
    EXPECT_EQ(Param(basic, "TABELLA_103", "ExportHtml", "Flag"), "1");
    // False means that nothing changed, since the same options were saved just before.
    EXPECT_FALSE(saved.Save(doc, K("TABELLA_103"), K("ExportHtml")));

    Opzioni loaded;
    EXPECT_TRUE(loaded.Load(doc, K("TABELLA_103"), K("ExportHtml")));
    EXPECT_TRUE(loaded.flag);
    EXPECT_STREQ(loaded.name.CStr(), "report");

    // Loading fails without a document, and below also when the lookup has no rows for it;
    // LoadSave itself would have answered true.
    EXPECT_FALSE(loaded.Load(nullptr, K("TABELLA_103"), K("ExportHtml")));
    g_docRows = nullptr;
    EXPECT_FALSE(loaded.Load(doc, K("TABELLA_103"), K("ExportHtml")));
    ParametriDlg::SetParameterRowsLookup(previous);
}

}  // namespace
