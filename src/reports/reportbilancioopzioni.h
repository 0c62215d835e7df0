// The choices of one run of the enhanced balance sheet: the report texts, margins, header
// lines, column titles, sections and contents. Between runs they live in three records of the
// double-entry kind, saved with the document.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"

class KelCartella;
struct CambioAnno;

// Tags of the report texts record.
enum ReportBilancioTesto : int {
    kTextAssets = 1,
    kTextTotalAssets = 2,
    kTextLiabilities = 3,
    kTextTotalLiabilities = 4,
    kTextExpenses = 5,
    kTextTotalExpenses = 6,
    kTextRevenues = 7,
    kTextTotalRevenues = 8,
    kTextProfit = 9,
    kTextLoss = 10,
    kTextProfitAndLoss = 11,
    kTextPlaceholder = 12,  // printed for an empty amount
    kTextOffBalance = 13,
    kTextOffBalanceAssets = 14,
    kTextTotalOffBalanceAssets = 15,
    kTextOffBalanceLiabilities = 16,
    kTextTotalOffBalanceLiabilities = 17,
    kTextCount = 17,
};

// Tags of the margins record, tenths of a millimetre.
enum ReportBilancioMargine : int {
    kMarginTop = 1,
    kMarginBottom = 2,
    kMarginLeft = 3,
    kMarginRight = 4,
    kMarginHeader = 7,
    kMarginFooter = 8,
};

struct ReportBilancioOpzioni {
    // The defaults, the texts in the document's language (the placeholder in the program's).
    explicit ReportBilancioOpzioni(const KelCartella* document);

    // Flags "1" when on, absent when off; the texts and margins are records of their own.
    ContCampo ToStoredForm() const;
    void FromStoredForm(const ContCampo& stored);
    // The header lines and column titles of a stored form moved on with the year; the rest of
    // the record stays as it was.
    static void MoveTitles(ContCampo& stored, const CambioAnno& change);
    // The report texts of a texts record that name the year, moved on with it.
    static void MoveTexts(ContCampo& texts, const CambioAnno& change);

    ContCampo texts;
    ContCampo defaultTexts;
    ContCampo margins;
    CStringA fontFace;
    CStringA row1, row2, row3, row4;
    CStringA balanceColumn;
    CStringA previousColumn;
    bool assets = true, liabilities = true, expenses = true, revenues = true;
    bool offBalanceAssets = false, offBalanceLiabilities = false;
    bool accountNumber = false;
    bool zeroBalance = false;
    bool withTransactions = true;
    bool previousYear = false;
    bool percentages = true;
    bool foreignCurrency = true;
    bool firstPage = false;
    bool twoPerPage = false;
};
