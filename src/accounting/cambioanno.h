// A new year's book and the choices its dialogs kept in the closed year: what named that year
// names the new one, and what only fitted that year's dates is left for the first run to take
// from the new book.
#pragma once
#include "base/cstringa.h"

class KelCartella;

// Where the HTML archive keeps its choices in a book's parameter rows.
inline constexpr const char* kArchiveKey1 = "CONTA";
inline constexpr const char* kArchiveKey2 = "ArchiviaHtml";

// Where Import to accounting and the export of the accounting keep the file last chosen for
// each type, in a book's parameter rows: key 1 one of the two, key 2 the type, key 3 the last.
inline constexpr const char* kImportFileKey1 = "IMPORTACONTA";
inline constexpr const char* kExportFileKey1 = "ESPORTACONTA";
inline constexpr const char* kChosenFileKey3 = "FILENAME";

// The closed year and the new one, as the book's period moves on (DatiBaseConta::NextYear).
struct CambioAnno {
    CStringA oldYear, newYear;  // both empty when the period's end gives no year to move
    CStringA oldStart, oldEnd;  // the closed year's period
    CStringA newStart, newEnd;  // the new one's; the old dates where they could not move
    CStringA oldHeader1, oldHeader2;
    CStringA newHeader1, newHeader2;
    CStringA oldPath;  // the closed year's file, as the book held it

    // Each year the text names that is the closed one or the one before it, one year on: a
    // year of four digits standing alone, in a date, beside its month (12/2025, 2025-12), and a
    // pair of years ("2024/2025", "2024-25") as a pair, either half of it one of those two. Four
    // digits grouped with other digits (a telephone number, an amount), a postcode before its
    // place, or after a word that makes them a box, an amount or a number (Postfach, CHF, No.)
    // are no year. False when the text names none.
    bool MoveYears(CStringA& text) const;
    // MoveYears; a heading made of both header lines takes both, as the header lines moved.
    void MoveText(CStringA& text) const;
    // A title that is a date of the period in its long form becomes the new period's; another
    // one moves as a text.
    void MoveDateTitle(CStringA& text) const;
    // The years in the file's own name move on, as in a text but that a name holds no postcode;
    // the folder it lies in stays; a name that names no year is emptied, so that the first run
    // proposes one rather than last year's file.
    void MoveFileName(CStringA& path) const;
};

// The choices the book keeps made the new year's: the period Calculate period last took goes,
// so the first one proposes the new year's transactions; every file they name, of the HTML
// archive, of each table's HTML export, Export data and Import data, of Import to accounting and
// of its export, moves on with the year or is left for the first run to name (the archive's
// beside the new book); the headings of the archive and of the HTML exports and the page
// setup's headers of every view of every table move on with the year.
void CarryChoicesIntoNewYear(KelCartella& book, const CambioAnno& change);
