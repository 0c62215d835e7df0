// The smart-fill lists shown while a key cell is typed.
#include "accounting/smartfill.h"

#include "accounting/datibaseconta.h"

#include "base/contcampo.h"
#include "base/impostazionibase.h"
#include "platform/scopedinstall.h"
#include "support/recordingpane.h"
#include "support/textprint.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Rows carry the key in field 1 and the description in field 2. The recorder stands in as the
// installed pane, so a test reads from it what was listed, what was proposed and how often the
// list was cleared.
class SmartFill : public ::testing::Test {
protected:
    void Add(RigaList& rows, const char* key, const char* desc) {
        TipoRiga row;
        row.SetFieldText(1, key);
        row.SetFieldText(2, desc);
        rows.AddRow(row);
    }

    ScopedSettings settings;
    PaneRecorder pane;
    ScopedInstall<SmartFillPane> installed{&pane};
};

}  // namespace

TEST_F(SmartFill, PrefixMatchesComeBeforeTextMatches) {
    RigaList rows;
    Add(rows, "1000", "Cash");
    Add(rows, "1010", "Post office");
    Add(rows, "2000", "Suppliers 10");
    Add(rows, "1000", "Cash again");  // the same insert text is listed once
    // Two keys start with 10, so the description "Suppliers 10" does not bring 2000 into the list.
    // Descriptions count only when no key matches, as with "office" below.
    ShowSmartFillList(&rows, "10", 1, 2, "", "", "");
    EXPECT_EQ(pane.Inserts(), (std::vector<std::string>{"1000", "1010"}));
    EXPECT_EQ(pane.items[0].second, "1000       Cash");
    EXPECT_EQ(pane.proposed, 1);

    ShowSmartFillList(&rows, "office", 1, 2, "", "", "");
    EXPECT_EQ(pane.Inserts(), (std::vector<std::string>{"1010"}));

    // Passing the key's field for the description too is what makes the shown text the key alone.
    ShowSmartFillList(&rows, "", 1, 1, "", "", "");  // everything, key alone shown
    EXPECT_EQ(pane.Inserts(), (std::vector<std::string>{"1000", "1010", "2000"}));
    EXPECT_EQ(pane.items[2].second, "2000");
}

TEST_F(SmartFill, PrefixCharactersExclusionsAndInsertPrefix) {
    RigaList rows;
    Add(rows, "-A1", "minus");
    Add(rows, ";G1", "group one");
    Add(rows, ";G2", "group two");
    Add(rows, "3000", "plain");
    // The fifth argument lists first characters whose keys are left out, the sixth those cut from
    // the inserted text: ;g finds ;G1 whatever the case and inserts G1.
    ShowSmartFillList(&rows, ";g", 1, 2, "-", ";", "");
    EXPECT_EQ(pane.Inserts(), (std::vector<std::string>{"G1", "G2"}));
    // Nothing is cut now, so the semicolon stays, and the last argument is put before each
    // inserted text. The list is sorted by key, which brings 3000 ahead of the rows added before
    // it.
    ShowSmartFillList(&rows, "", 1, 2, "-", "", "=");
    EXPECT_EQ(pane.Inserts(), (std::vector<std::string>{"=3000", "=;G1", "=;G2"}));
}

TEST_F(SmartFill, ALargeTableLeavesThePaneAlone) {
    RigaList rows;
    Add(rows, "1", "a");
    Add(rows, "2", "b");
    // Two rows are below a limit of 3 and are listed. At a limit of 2 the same rows are already
    // too many, and the pane is not even cleared.
    settings->LimitSmartFill = 3;
    ShowSmartFillList(&rows, "", 1, 2, "", "", "");
    EXPECT_EQ(pane.cleared, 1);
    settings->LimitSmartFill = 2;
    ShowSmartFillList(&rows, "", 1, 2, "", "", "");
    EXPECT_EQ(pane.cleared, 1);
    EXPECT_EQ(pane.proposed, 1);
    settings->LimitSmartFill = 0;  // no limit
    ShowSmartFillList(&rows, "", 1, 2, "", "", "");
    EXPECT_EQ(pane.cleared, 2);
}

TEST_F(SmartFill, MemorizedLinesAreOfferedUpperCased) {
    KDTabDati table(nullptr, 103);
    RigaList lines;
    Add(lines, "abc", "rent");
    Add(lines, "abd", "power");
    Add(lines, "xyz", "other");
    Add(lines, "abc", "twice");
    table.SetMemorizedLines(lines);
    // The matches come from the memorized lines, not from the table's rows, which are empty here.
    // Unlike the list above, a repeated key is kept: abc, abd and abc again make three.
    ShowKeyPrefixMatches(&table, "ab", 1, 2);
    ASSERT_EQ(pane.items.size(), 3u);
    EXPECT_EQ(pane.items[0].first, "ABC");
    EXPECT_EQ(pane.items[0].second, "ABC       rent");
}

// The basic currency is proposed whenever it matches, even if another sorts before it: with
// nothing typed CHF is listed first but EUR is proposed. Otherwise the matching second currency is
// proposed.
TEST_F(SmartFill, DocumentCurrenciesThatStartWithWhatWasTyped) {
    DatiBaseConta base;
    base.DivisaBase = "EUR";
    base.Divisa2 = "CHF";
    struct Caso {
        const char* typed;
        std::vector<std::string> listed;
        const char* proposed;
    };
    const Caso casi[] = {
        {"", {"CHF", "EUR"}, "EUR"},
        {"e", {"EUR"}, "EUR"},
        {"CH", {"CHF"}, "CHF"},
        {"USD", {}, ""},
    };
    for (const Caso& c : casi) {
        // The recorder keeps the last proposal, so without this the USD case, which proposes
        // nothing, would still show CHF from the case before.
        pane.proposedText.clear();
        SmartFillDocumentCurrencies(c.typed, base);
        EXPECT_EQ(pane.Inserts(), c.listed) << c.typed;
        EXPECT_EQ(pane.proposedText, c.proposed) << c.typed;
    }
}

TEST_F(SmartFill, AccountCellsLeaveCostCentresOutAndCostCentreCellsOfferOnlyTheirs) {
    KDTabDati accounts(nullptr, 100);
    for (const char* key : {"1000", ".P1", ",P2", ";P3", ".P4"}) {
        TipoRiga row;
        row.SetFieldText(11, key);
        row.SetFieldText(12, "text");
        accounts.GetRows().AddRow(row);
    }
    // A sign of 0 stands for an account cell: keys that begin with a dot, comma or semicolon are
    // left out.
    SmartFillAccounts("", 0, &accounts);
    EXPECT_EQ(pane.Inserts(), (std::vector<std::string>{"1000"}));
    // With a sign only its own keys are offered, matched and inserted without it: p finds .P1 and
    // .P4 and gives P1 and P4.
    SmartFillAccounts("p", '.', &accounts);
    EXPECT_EQ(pane.Inserts(), (std::vector<std::string>{"P1", "P4"}));
    SmartFillAccounts("-p", '.', &accounts);  // a credit to a cost centre keeps its minus
    EXPECT_EQ(pane.Inserts(), (std::vector<std::string>{"-P1", "-P4"}));
    SmartFillAccounts("", ';', &accounts);
    EXPECT_EQ(pane.Inserts(), (std::vector<std::string>{"P3"}));
    const int cleared = pane.cleared;
    // Without an accounts table the call returns before touching the pane, so the previous list
    // stays.
    SmartFillAccounts("", 0, nullptr);
    EXPECT_EQ(pane.cleared, cleared);
}

TEST_F(SmartFill, RateCurrenciesAlwaysOfferTheBasicCurrency) {
    DatiBaseConta base;
    base.DivisaBase = "CHF";
    KDTabDati rates(nullptr, 105);
    for (const char* currency : {"USD", "EUR"}) {
        TipoRiga row;
        row.SetFieldText(10, currency);
        rates.GetRows().AddRow(row);
    }
    // CHF has no rate row, yet it is listed in its sorted place. Once the basic currency is EUR,
    // which has a row, it appears only once.
    SmartFillRateCurrencies("", base, &rates);
    EXPECT_EQ(pane.Inserts(), (std::vector<std::string>{"CHF", "EUR", "USD"}));
    EXPECT_EQ(rates.RowCount(), 2);  // the table itself is not touched
    base.DivisaBase = "EUR";
    SmartFillRateCurrencies("", base, &rates);
    EXPECT_EQ(pane.Inserts(), (std::vector<std::string>{"EUR", "USD"}));
    const int cleared = pane.cleared;
    // Here a missing table does clear the pane, unlike for accounts, and not even the basic
    // currency is offered.
    SmartFillRateCurrencies("", base, nullptr);  // cleared, nothing listed
    EXPECT_EQ(pane.cleared, cleared + 1);
    EXPECT_TRUE(pane.items.empty());
}
