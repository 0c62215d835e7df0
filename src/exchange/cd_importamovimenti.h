// Adds transactions to a double-entry document from a transactions text file, a receipt and
// payment text file or another double-entry document, after the user confirmed the period
// and whether rows already in the table are left out; all in one undo step.
#pragma once
#include "base/cstringa.h"
#include "base/datetime.h"
#include "documents/cifrearrotondate.h"
#include "base/numeroletto.h"
#include "exchange/dlgcd_importamov.h"
#include "exchange/limititesto.h"
#include "exchange/opzioniimporta.h"
#include "tables/rigalist.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class ContCampo;
class ContDoppiaBase;
class KDTabDati;
class ListaContCampo;
class TipoFileImportaEOL;
class TipoRiga;
class WaitTool;

class CD_ImportaMovimenti {
public:
    // Loads the options stored for this source path.
    CD_ImportaMovimenti(ContDoppiaBase* kind, CStringA path);

    // The transactions text file made rows, the options asked and the rows added; false
    // (nothing read or the options cancelled) ends the import.
    bool ImportTransactionsText();
    // The text file's records, blank lines left out, dates as yyyymmdd; false (nothing read
    // or the options cancelled) ends the import.
    bool ReadTextFile(ListaContCampo& records);
    // The records become rows and are let go before the rows go in, so that a large file's
    // records are not held through the recheck.
    bool MapReceiptPaymentRecords(ListaContCampo& records);
    bool ImportFromDocument(ContDoppiaBase* source);

    bool EditOptions();
    // false when every row is known to lie in the period chosen.
    bool Finish(bool rowsMayLieOutside = true);
    // The steps of leaving out rows of so many, and of the recheck after they go in.
    int StepsLeavingOut(bool rowsMayLieOutside, int rows) const;
    int StepsOfRecheck(int rows) const;
    void RemoveExisting();
    // Whether the table held the row's date and amount when RemoveExisting began; a row with
    // neither never exists.
    bool ExistsInTable(const TipoRiga& row) const;

    DlgCD_ImportaMov_Parametri& GetOptions() { return m_options; }
    const RigaList& GetRows() const { return m_rows; }
    // Receipts and payments need the account they go to: the options dialog asks for it.
    void SetSingleAccount(bool on) { m_singleAccount = on; }

private:
    struct RowPair;
    // A date of the file that gave no date, with the place of its row among the rows inserted.
    struct UnreadDate {
        int index;
        CStringA text;
    };
    // A number of the file that was refused, a value that held a character the code page lacks
    // or a text longer than its column keeps: its row's place among the rows inserted (-1 for a
    // row left out), the column it was for and the message's id.
    struct RefusedNumber {
        int index;
        int column;
        int message;
        CStringA text;
    };
    struct Mappatore;
    struct BloccoRighe;
    RiferimentoData PeriodReference() const;
    bool MapTransactionLines();  // the rows and the period of the transactions text file
    void MapLine(Mappatore& m, ContCampo& record, bool ymd, BloccoRighe& out) const;
    std::array<LetturaPunto, 16> ReadColumnPoints(const TipoFileImportaEOL& reader, int blocks,
                                                  int slots, std::vector<Mappatore>& tools) const;
    void AddRows(BloccoRighe& block, bool currencies, WaitTool* wait);
    // Notes column in columns where text is the one its column of the file reads two ways.
    void SpotTwoWays(int column, std::string_view text, std::string& columns) const;
    void CompleteCurrency(TipoRiga& row, int index);
    bool Exists(const TipoRiga& row, RowPair& pair) const;
    void RemoveOutsidePeriod();
    bool InsertAndRecheck(KDTabDati& table);
    // The source's row at index sourceRow as this book takes it.
    TipoRiga CopyFromSource(const TipoRiga& source, ContDoppiaBase& from, int sourceRow);
    // The VAT this book works out, at its places, of the rows taken from source (from: the
    // source's row of each) where it comes otherwise than source holds it: noted on the row
    // to be named with the amounts that come rounded.
    void NoteVatWorkedOtherwise(ContDoppiaBase& source, const std::vector<int>& from);
    // The amounts of the rows still to go in that come rounded, and the VAT worked out
    // otherwise, named to the user; true when there are none or he will have them all the same.
    bool ConfirmRounded();
    void NoteLeftOut(const TipoRiga& row);
    std::vector<UnreadDate> TakeUnreadDates();
    void SayUnreadDates(KDTabDati& table, int start, const std::vector<UnreadDate>& unread) const;
    void TakeRefusedNumbers(const TipoRiga& row, int index, std::vector<RefusedNumber>& into) const;
    void SayRefusedNumbers(KDTabDati& table, int start,
                           const std::vector<RefusedNumber>& refused) const;
    // The text columns' length bounds, read before the rows are made, on the calling thread; a
    // text beyond its column's bound comes in as no value and is told at its cell.
    void ReadTextBounds();
    // The text into the row's field, or, beyond the field's bound, noted in tooLong; one that
    // holds a tab or a line break, noted in broken.
    void TakeText(TipoRiga& row, int field, const CStringA& text, std::string& tooLong,
                  std::string& broken) const;

    ContDoppiaBase* m_kind;
    DlgCD_ImportaMov_Parametri m_options;
    RigaList m_rows;
    CStringA m_path;
    bool m_singleAccount = false;
    std::unordered_set<std::string> m_existing;  // "date\x1famount" of the table's rows
    int m_unreadDates = 0;                       // rows whose file date gave no date
    std::vector<CStringA> m_unreadLeftOut;       // such dates of rows left out
    int m_refusedRows = 0;                       // rows with a refused number or text, or a lost character
    std::vector<RefusedNumber> m_refusedLeftOut;  // such numbers of rows left out
    LimitiTesto m_textBounds;
    std::vector<CifraArrotondata> m_rounded;      // amounts of another book taken rounded
    std::vector<DettoDueModi> m_twoWays;          // columns of the file read one of two ways
};
