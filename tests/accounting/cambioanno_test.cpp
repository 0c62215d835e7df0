// What a new year's book makes of the texts and files its dialogs kept in the closed year, and
// of the choices it keeps in its parameter rows.
#include "accounting/cambioanno.h"

#include "accounting/amountarithmetic.h"
#include "accounting/datibaseconta.h"
#include "base/filepath.h"
#include "documents/kelcartella.h"
#include "support/scopedglobals.h"
#include "support/stdstring.h"
#include "support/tempdir.h"
#include "tables/convertabellatohtml.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A year from July to June, its header lines naming the year it ends in.
CambioAnno FiscalYear() {
    DatiBaseConta base;
    base.DataInizio = "20240701";
    base.DataFine = "20250630";
    return base.NextYear("Books 2025", "Year 2025 closed");
}

}  // namespace

TEST(CambioAnno, EveryYearATextNamesOfTheClosedYearOrTheOneBeforeMovesOnAndAPairAsAPair) {
    const CambioAnno change = FiscalYear();
    ASSERT_EQ(S(change.oldYear), "2025");
    ASSERT_EQ(S(change.newYear), "2026");
    ASSERT_EQ(S(change.newHeader1), "Books 2026");
    struct Caso {
        const char *text, *moved;
    };
    const Caso casi[] = {
        {"Books 2025", "Books 2026"},
        {"2025/2025", "2026/2026"},
        // A pair of years moves as a pair, in either form, whichever half is one of the two.
        {"Statement 2024/2025", "Statement 2025/2026"},
        {"Year 2024-25", "Year 2025-26"},
        {"Prior year 2023/2024", "Prior year 2024/2025"},
        {"Budget 2025/2026", "Budget 2026/2027"},
        {"1999/00 to 2099/00", "1999/00 to 2099/00"},
        // The year before the closed one, alone, as a prior year's column names it.
        {"2024 and 2025", "2025 and 2026"},
        {"Closing of 30.06.2025", "Closing of 30.06.2026"},
        {"FY2025", "FY2026"},
        // No year of the two: older years, longer or shorter runs of digits.
        {"Founded 2023, account 20250, no. 025", "Founded 2023, account 20250, no. 025"},
        {"2022/2023", "2022/2023"},
        // Both header lines as one heading, as a table's HTML export first keeps them.
        {"Books 2025Year 2025 closed", "Books 2026Year 2026 closed"},
        {"Annual statement", "Annual statement"},
        {"", ""},
    };
    for (const Caso& c : casi) {
        CStringA text = c.text;
        change.MoveText(text);
        EXPECT_EQ(S(text), c.moved) << c.text;
    }
}

// Four digits that read as one of the two years move only where they stand as a year: in a
// pair, a title, a date; a postcode before its place and digits grouped with others (a telephone
// number, an amount, a longer run) stay as typed.
TEST(CambioAnno, FourDigitsPartOfAnAddressOrANumberStayAsTyped) {
    const CambioAnno change = FiscalYear();
    struct Caso {
        const char *text, *moved;
    };
    const Caso casi[] = {
        {"Rue du Port 1, 2024 Saint-Aubin", "Rue du Port 1, 2024 Saint-Aubin"},
        {"2024 Saint-Aubin", "2024 Saint-Aubin"},
        {"CH-2025 Saint-Aubin", "CH-2025 Saint-Aubin"},
        {"Rue du Port 1, 2024 \xC9vilard", "Rue du Port 1, 2024 \xC9vilard"},
        {"Tel 032 835 2025", "Tel 032 835 2025"},
        {"Tel 2025 835", "Tel 2025 835"},
        {"Fax 032.835.2025, 032/835-2024", "Fax 032.835.2025, 032/835-2024"},
        {"Reserve 2025.00, 1'2024", "Reserve 2025.00, 1'2024"},
        {"Ref 120245 and 20241", "Ref 120245 and 20241"},
        // Beside them, what stands as a year moves.
        {"Accounts 2024", "Accounts 2025"},
        {"Year 2025 Final", "Year 2026 Final"},
        {"2025 and after", "2026 and after"},
        {"Accounts 2024/2025, 2024-25", "Accounts 2025/2026, 2025-26"},
        {"Rue du Port 1, 2024 Saint-Aubin, accounts 2025",
         "Rue du Port 1, 2024 Saint-Aubin, accounts 2026"},
        {"Closing 30.06.2025, 6/30/2025, 2025-06-30", "Closing 30.06.2026, 6/30/2026, 2026-06-30"},
        {"From 1.7.2024", "From 1.7.2025"},
        {"Stand 12/2025, Abschluss 06.2025, Q4/2025, Budget 6-2025",
         "Stand 12/2026, Abschluss 06.2026, Q4/2026, Budget 6-2026"},
        // The month after its year, as the ISO order writes it.
        {"Stand 2025-12, Abschluss 2025-06, Plan 2024/1",
         "Stand 2026-12, Abschluss 2026-06, Plan 2025/1"},
        // No month: out of range, a day that is none, digits grouped with it, or a point that
        // reads as an amount's.
        {"Ref 2025-13, 2025-12-45, 3-2025-12, 2025-12.5, Reserve 2025.10",
         "Ref 2025-13, 2025-12-45, 3-2025-12, 2025-12.5, Reserve 2025.10"},
        // Not a date: day and month out of range.
        {"No. 45.13.2025", "No. 45.13.2025"},
        // Four digits that a word before them says are a box, an amount or a number.
        {"Postfach 2025, P.O. Box 2025, Case postale 2024, CHF 2025, EUR 2024, $2025",
         "Postfach 2025, P.O. Box 2025, Case postale 2024, CHF 2025, EUR 2024, $2025"},
        {"No. 2025, Nr. 2024, nr 2025, #2025, N\xB0 2025, n. 2024, Number 2025",
         "No. 2025, Nr. 2024, nr 2025, #2025, N\xB0 2025, n. 2024, Number 2025"},
        {"Invoice No. 2024/2025, CHF 2024-25", "Invoice No. 2024/2025, CHF 2024-25"},
        // Beside such words, a year stands as one: after the word that is no currency, a year
        // that names its currency after it, a word ending in the same letters.
        {"FY 2025, Budget 2025 CHF, Inbox 2025, Design 2025, Pn. 2025",
         "FY 2026, Budget 2026 CHF, Inbox 2026, Design 2026, Pn. 2026"},
    };
    for (const Caso& c : casi) {
        CStringA text = c.text;
        change.MoveText(text);
        EXPECT_EQ(S(text), c.moved) << c.text;
    }
}

// The period's dates in their long form are the new period's, also the start of a year that
// began in the year before its end; other titles move as texts.
TEST(CambioAnno, ATitleThatIsADateOfThePeriodBecomesTheNewPeriodsDate) {
    ScopedSetupInternazionale regional;
    const CambioAnno change = FiscalYear();
    struct Caso {
        CStringA title, moved;
    };
    const Caso casi[] = {
        {LongDate("20240701"), LongDate("20250701")},
        {LongDate("20250630"), LongDate("20260630")},
        {CStringA("Closing 2025"), CStringA("Closing 2026")},
        {LongDate("20250101"), LongDate("20260101")},  // no date of the period: a text
    };
    for (const Caso& c : casi) {
        CStringA title = c.title;
        change.MoveDateTitle(title);
        EXPECT_EQ(S(title), S(c.moved)) << S(c.title);
    }
}

TEST(CambioAnno, AFilesNameMovesOnItsFolderStaysAndANameWithoutAYearGoes) {
    const CambioAnno change = FiscalYear();
    struct Caso {
        const char *path, *moved;
    };
    const Caso casi[] = {
        {"/books/2025/books 2025.html", "/books/2025/books 2026.html"},
        {"/books/bank 2024-25.csv", "/books/bank 2025-26.csv"},
        {"/books/books 2025-12.ac2", "/books/books 2026-12.ac2"},
        // A name holds no postcode: moved, never last year's file again.
        {"/books/2025 Accounts.html", "/books/2026 Accounts.html"},
        // Digits grouped with the year's: no year, left for the first run.
        {"/books/rows 835 2025.txt", ""},
        // A name that names no year would be last year's file again: left for the first run.
        {"/books/2025/archive.html", ""},
        {"", ""},
    };
    for (const Caso& c : casi) {
        CStringA path = c.path;
        change.MoveFileName(path);
        EXPECT_EQ(S(path), c.moved) << c.path;
    }
}

// A period without an end, or one ending on 29 February, gives no year to move: nothing moves.
TEST(CambioAnno, WithoutAYearToMoveNothingMoves) {
    for (const char* end : {"", "20240229"}) {
        DatiBaseConta base;
        base.DataFine = end;
        const CambioAnno change = base.NextYear("Books 2024", "");
        CStringA text = "Books 2024", path = "/books/books 2024.html";
        change.MoveText(text);
        change.MoveFileName(path);
        EXPECT_EQ(S(text), "Books 2024") << end;
        EXPECT_EQ(S(path), "/books/books 2024.html") << end;
    }
}

// In the book's parameter rows: the period Calculate period kept goes; the archive's file
// beside the closed book goes, for the first run to name it beside the new one, another file
// of it moves on, as do its headings and each table's HTML export.
TEST(CambioAnno, TheKeptChoicesOfTheBookMoveOnOrGo) {
    TempDir dir;
    const std::string oldBook = dir.File("books 2025.ac2");
    struct Caso {
        std::string archive, moved;
    };
    const Caso casi[] = {
        {dir.File("books 2025.html"), ""},
        {dir.File("web/archive 2025.html"), dir.File("web/archive 2026.html")},
    };
    for (const Caso& c : casi) {
        KelCartella book;
        book.CreateBasicTable();
        RigaList& rows = book.GetBasicTable()->GetRows();
        book.SetBasicValue("20240701", "CONTADATIBASE", "PERIODO_BILANCIO", "DataInizio");
        book.SetBasicValue("20241231", "CONTADATIBASE", "PERIODO_BILANCIO", "DataFine");
        book.SetBasicValue("Mine", "CONTADATIBASE", "VARIA", "FileAnnoPrecedente");
        ConvertTabellaToHtml_Parametri archive;
        archive.fileName = c.archive.c_str();
        archive.heading1 = "Books 2025";
        archive.heading3 = "Closing of 2025";
        archive.withBorder = 0;
        archive.LoadSave(true, rows, kArchiveKey1, kArchiveKey2);
        ConvertTabellaToHtml_Parametri table;
        table.fileName = dir.File("accounts 2025.html").c_str();
        table.heading1 = "Books 2025Year 2025 closed";
        table.LoadSave(true, rows, "Accounts", ConvertTabellaToHtml_Parametri::kTableExportKey);

        CambioAnno change = FiscalYear();
        change.oldPath = oldBook.c_str();
        CarryChoicesIntoNewYear(book, change);

        EXPECT_FALSE(rows.HasParameter("CONTADATIBASE", "PERIODO_BILANCIO", "DataInizio"));
        EXPECT_FALSE(rows.HasParameter("CONTADATIBASE", "PERIODO_BILANCIO", "DataFine"));
        CStringA other;
        EXPECT_TRUE(book.GetBasicValue(other, "CONTADATIBASE", "VARIA", "FileAnnoPrecedente"));
        EXPECT_EQ(S(other), "Mine");
        ConvertTabellaToHtml_Parametri movedArchive, movedTable;
        ASSERT_TRUE(movedArchive.LoadSave(false, rows, kArchiveKey1, kArchiveKey2));
        EXPECT_EQ(S(movedArchive.fileName), c.moved);
        EXPECT_EQ(S(movedArchive.heading1), "Books 2026");
        EXPECT_EQ(S(movedArchive.heading3), "Closing of 2026");
        EXPECT_EQ(movedArchive.withBorder, 0);
        ASSERT_TRUE(movedTable.LoadSave(false, rows, "Accounts",
                                        ConvertTabellaToHtml_Parametri::kTableExportKey));
        EXPECT_EQ(S(movedTable.fileName), dir.File("accounts 2026.html"));
        EXPECT_EQ(S(movedTable.heading1), "Books 2026Year 2026 closed");
    }
}
