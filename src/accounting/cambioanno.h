// A new year's book and the choices its dialogs kept in the closed year: what named that year
// names the new one, and what only fitted that year's dates is left for the first run to take
// from the new book.
#pragma once
#include "base/cstringa.h"

class KelCartella;

// Where the HTML archive keeps its choices in a book's parameter rows.
inline constexpr const char* kArchiveKey1 = "CONTA";
inline constexpr const char* kArchiveKey2 = "ArchiviaHtml";

// The closed year and the new one, as the book's period moves on (DatiBaseConta::NextYear).
struct CambioAnno {
    CStringA oldYear, newYear;  // both empty when the period's end gives no year to move
    CStringA oldStart, oldEnd;  // the closed year's period
    CStringA newStart, newEnd;  // the new one's; the old dates where they could not move
    CStringA oldHeader1, oldHeader2;
    CStringA newHeader1, newHeader2;
    CStringA oldPath;  // the closed year's file, as the book held it

    // The first time the text names the old year, the new one, as the header lines take it; a
    // heading made of both header lines takes both.
    void MoveText(CStringA& text) const;
    // A title that is a date of the period in its long form becomes the new period's; another
    // one moves as a text.
    void MoveDateTitle(CStringA& text) const;
    // The year in the file's own name; the folder it lies in stays.
    void MoveFileName(CStringA& path) const;
};

// The choices the book keeps in its parameter rows made the new year's: the period Calculate
// period last took goes, so the first one proposes the new year's transactions; the HTML
// archive's file, where the closed book's own name gave it, goes too, for the first run to
// take it from the new book's; every other file and heading of the archive and of each table's
// HTML export moves on with the year.
void CarryChoicesIntoNewYear(KelCartella& book, const CambioAnno& change);
