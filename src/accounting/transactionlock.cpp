/*
 * Seals transactions into a chain of digests, checks that chain and takes the seals away again.
 * Locking and resealing pass rows through one LockRun, which carries the next number, the running
 * total and the previous link from row to row; verification follows the lock numbers from 1
 * upwards and recomputes each link through the same DigestRow. As a link takes in the one before
 * it, rows have to be sealed and checked in the order of their numbers. The lock and unlock
 * commands save rows and the old lock date in an undo step, when the document keeps a history,
 * before they change either.
 */
#include "accounting/transactionlock.h"

#include "accounting/accountingcolumns.h"
#include "accounting/datibaseconta.h"
#include "accounting/dlgbloccaregistrazioni.h"
#include "accounting/eachrow.h"
#include "accounting/rowhelpers.h"
#include "accounting/tableids.h"
#include "base/contcampo.h"
#include "base/impostazionibase.h"
#include "base/md5hex.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "platform/text.h"
#include "platform/uihost.h"
#include "tables/azionitabella.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <initializer_list>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

// Counted in characters: a total of 19 is still stored, one of 20 makes LockRun start again from
// an empty total.
constexpr u32 kMaxLockAmtLength = 19;
constexpr int kIdLockStep = 5225;
constexpr int kIdUnlockStep = 5226;
constexpr int kIdCheckingLock = 3284;
constexpr int kIdUnlockQuestion = 5159;
constexpr int kIdProgramName = 3151;

// Together these name the one parameter of the Basic table that SaveLockDate copies into an undo
// step.
const char* const kKeyBase = "CONTADATIBASE";
const char* const kKeyPeriod = "PERIODOCONTA";
const char* const kKeyLockDate = "DataMaxBloccoRegistrazioni";

// The two digests cannot contain themselves, and the number and total enter the chain separately
// in DigestRow, so CollectValues must meet none of the four.
bool IsLockField(int field) {
    return field == kFieldLockNum || field == kFieldLockAmt || field == kFieldLockCrcProgr ||
           field == kFieldLockCrcLine;
}

// Which fields the row digest reads: every column's field but the lock fields and the figures
// the book works out from the rows' order (a running balance). A recalculation writes those
// into every row, locked or not, after whatever was inserted, deleted or sorted around it:
// sealed, they would make the lock fail where no locked figure changed. Seals of earlier
// releases read them too; the legacy reading is kept to verify those.
class DigestFields {
public:
    // Marks fields in vectors indexed by field number, so that the walk over a record can ask
    // Reads without a search. A field of 40 met first resizes both vectors to 41, which makes
    // index 40 valid in each.
    DigestFields(const ColonnaList& columns, const KDTabDati& transactions) {
        const AzioniTabella* kind = transactions.GetAction();
        for (int i = 0; i < columns.GetColumnCount(); ++i) {
            int field = 0;
            if (!columns.GetFieldNumberAt(i, field) || field < 1 || IsLockField(field)) continue;
            // Also bounds how far the two vectors can grow.
            if (field > ContCampo::kMaxTag) continue;
            if (static_cast<size_t>(field) >= m_read.size()) {
                m_read.resize(field + 1, false);
                m_legacy.resize(field + 1, false);
            }
            // The legacy set takes in every field that gets this far; the present one leaves out
            // the book's own figures, which go to m_running instead.
            m_legacy[field] = true;
            if (kind != nullptr && kind->IsBookFigure(transactions.GetId(), field))
                m_running.push_back(field);
            else
                m_read[field] = true;
        }
    }
    // A field beyond the end of the vector counts as not read, so a value stored in a row without
    // a column for it stays out of the seal.
    bool Reads(int field, bool legacy) const {
        const std::vector<bool>& read = legacy ? m_legacy : m_read;
        return field >= 0 && static_cast<size_t>(field) < read.size() && read[field];
    }
    // Whether the legacy reading of the row differs from the present one.
    bool HoldsRunningFigure(const TipoRiga& row) const {
        CStringA value;
        // An empty running figure adds no characters to the digested text, so the two readings
        // differ only if one of these fields holds something.
        for (int field : m_running) {
            row.GetFieldText(field, value);
            if (value.HasText()) return true;
        }
        return false;
    }

private:
    // Both vectors are resized together and have the same length.
    std::vector<bool> m_read;
    std::vector<bool> m_legacy;
    std::vector<int> m_running;
};

// The digest's working storage, kept from row to row.
struct DigestBuffer {
    // A piece refers to its value by offset, not by pointer, because the string it lies in may
    // move as later values are appended.
    struct Piece {
        int field;
        u32 at, length;
    };
    std::string values;  // the 8-bit values of the row, in record order
    std::vector<Piece> pieces;
    std::string data;    // the digested text
};

// The row's values of the digested fields, highest field number first, without separators.
// One walk over the row's record instead of a search per column.
void CollectValues(const DigestFields& fields, bool legacy, const TipoRiga& row,
                   DigestBuffer& buf) {
    // One buffer serves row after row, so what the previous row left must go first.
    buf.values.clear();
    buf.pieces.clear();
    buf.data.clear();
    const ContCampo& record = row.GetFieldStore();
    const WChar* begin = record.CStr();
    const WChar* end = begin + record.Length();
    // Each stored field begins with three units: its number, then the low and high halves of its
    // length, with the value behind them. Halves of 5 and 0 mean 5 units; 2 and 1 mean 65538.
    for (const WChar* f = record.NextField(nullptr); f != nullptr; f = record.NextField(f)) {
        const int field = *f;
        // A field whose header would reach past the end of the record is passed over.
        if (!fields.Reads(field, legacy) || f + 3 > end) continue;
        const u32 units = static_cast<u32>(f[1]) | static_cast<u32>(f[2]) << 16;
        const WChar* value = f + 3;
        // The length is cut to what is left of the record, so the conversion does not read beyond
        // it.
        const size_t count = std::min<size_t>(units, static_cast<size_t>(end - value));
        const size_t at = buf.values.size();
        // Makes room for one byte per unit, lets the conversion write in place, then trims to the
        // bytes actually written.
        buf.values.resize(at + count);
        size_t written = 0;
        pl::WideToAnsi(std::u16string_view(value, count), buf.values.data() + at, count, written);
        buf.values.resize(at + written);
        buf.pieces.push_back({field, static_cast<u32>(at), static_cast<u32>(written)});
    }
    // The sort has to be stable: fields stored as 3, 7, 3 become 7, 3, 3 with the two 3s still in
    // record order, and the loop below then drops the later one.
    std::stable_sort(buf.pieces.begin(), buf.pieces.end(),
                     [](const DigestBuffer::Piece& a, const DigestBuffer::Piece& b) {
                         return a.field > b.field;
                     });
    // A field stored twice reads as its first occurrence, as a look-up by tag does.
    int last = -1;
    for (const DigestBuffer::Piece& p : buf.pieces) {
        if (p.field == last) continue;
        last = p.field;
        buf.data.append(buf.values, p.at, p.length);
    }
}

// Turns 32 hex digits into four groups of eight joined by dots, 35 characters in all; text of
// another length comes back as it is. The dotted form is both what the row stores and what the
// next link digests, so changing it would break existing chains.
CStringA DottedChain(const CStringA& hex) {
    if (hex.Length() != 32) return hex;
    const std::string_view v = hex.View();
    std::string dotted;
    dotted.reserve(35);
    for (u32 i = 0; i < 4; ++i) {
        if (i != 0) dotted += '.';
        dotted.append(v.substr(i * 8, 8));
    }
    return CStringA(dotted.c_str());
}

// One link: the row digest of its values, then the chain over them, its lock number, its
// running total and the previous link. chain may be previous itself.
void DigestRow(const DigestFields& fields, const TipoRiga& row, DigestBuffer& buf,
               const CStringA& previous, CStringA& chain, CStringA& rowDigest,
               bool legacy = false) {
    // The row digest is taken while the buffer holds only the row's values. The number, the total
    // and the previous link are appended to the same buffer afterwards, and that order is part of
    // every stored seal.
    CollectValues(fields, legacy, row, buf);
    rowDigest = Md5HexBytes(buf.data, false);
    // Only the first 8 hex digits are kept for the single row; the chain keeps the whole digest.
    if (rowDigest.Length() > 8) rowDigest.SetLength(8);
    CStringA value;
    // Read from the row, so whoever seals it must have written the number and total before this
    // call.
    row.GetFieldText(kFieldLockNum, value);
    buf.data.append(value.View());
    row.GetFieldText(kFieldLockAmt, value);
    buf.data.append(value.View());
    // The previous link is used up here, before the next line overwrites chain; this is what lets
    // a caller pass one object for both.
    buf.data.append(previous.View());
    chain = DottedChain(Md5HexBytes(buf.data, false));
}

// Lock numbers are matched as text: a look-up for 7 finds a row only if its field reads exactly
// "7", the form NumberText writes.
std::string Key(const TipoRiga& row) {
    CStringA number;
    row.GetFieldText(kFieldLockNum, number);
    return std::string(number.View());
}

// Lock number -> the first row carrying it in table order, built in one pass.
template <class Rows,
          class Row = std::conditional_t<std::is_const_v<Rows>, const TipoRiga, TipoRiga>>
std::unordered_map<std::string, Row*> IndexByLockNumber(Rows& rows) {
    // The map points at the rows themselves, so the table's rows must stay in place for as long as
    // it is used.
    std::unordered_map<std::string, Row*> index;
    index.reserve(static_cast<size_t>(rows.RowCount()));
    ForEachRowOf(rows, [&](Row& row, int) {
        std::string key = Key(row);
        // Rows without a number are left out, and emplace keeps an entry that is already there,
        // which makes the first row win over a later duplicate.
        if (!key.empty()) index.emplace(std::move(key), &row);
    });
    return index;
}

// 24 characters are enough for a 64-bit long, which takes at most 20 with its sign, and the
// closing zero.
CStringA NumberText(long n) {
    CStringA text;
    char buf[24];
    const int len = std::snprintf(buf, sizeof buf, "%ld", n);
    text.AssignChars(buf, len > 0 ? static_cast<u32>(len) : 0);
    return text;
}

// A table inside a document follows that document's amount format; one without a document falls
// back to the program settings.
DecimalFormat AmountFormatOf(const KDTabDati& table) {
    if (const KelCartella* document = CartellaOf(&table))
        return document->GetBasicData().DecimaliImporto;
    const ImpostazioniBase* settings = GetSettings();
    return DecimalFormat(settings->DecimalAmount, settings->Round05Up);
}

// Null without a document, without a history or with a history of zero levels. Callers then build
// no step and save no rows, and the change goes ahead without undo.
StoriaUndo* ActiveHistory(const KDTabDati& table) {
    KelCartella* document = CartellaOf(&table);
    StoriaUndo* history = document != nullptr ? document->GetUndoHistory() : nullptr;
    return history != nullptr && history->GetMaxLevels() != 0 ? history : nullptr;
}

// The lock date as it is now, so that undoing brings it back. The kind's base data are
// written to the Basic table first: what it held may be older than the last lock.
void SaveLockDate(OperazioneUndo& step, const KDTabDati& table) {
    KelCartella* document = CartellaOf(&table);
    if (document == nullptr) return;
    // This writes the date the base data hold at this moment, so callers must come here before
    // they set or clear it; otherwise undoing would bring back the new date.
    document->WriteBasicData();
    KDTabDati* basic = document->GetBasicTable();
    if (basic == nullptr) return;
    RigaList saved;
    saved.CopyParameters(basic->GetRows(), kKeyBase, kKeyPeriod, kKeyLockDate);
    step.SetSavedParameters(saved);
}

void AfterLockChange(KDTabDati& table) {
    table.SetModified(true);
    NotifyWholeUnit(&table);
    if (KelCartella* document = CartellaOf(&table)) document->SetModified(true);
}

void Step() {
    if (WaitTool* tool = GetWaitTool()) tool->Step(1);
}

// What one sealing pass carries from row to row. As constructed it starts a new chain: number 1,
// no previous link, an empty total. The caller sets the format and columns, and to continue an
// earlier lock also next, chain and total, before the first call of Lock.
struct LockRun {
    explicit LockRun(DigestFields digested) : fields(std::move(digested)) {}

    DigestFields fields;
    DecimalFormat format;
    CStringA chain;
    CStringA total;
    long next = 1;
    int addColumn = 0;
    int subtractColumn = 0;
    DigestBuffer buffer;

    void Lock(TipoRiga& row) {
        // Number and total go into the row before the digests are made, because DigestRow reads
        // them back from it. With next at 5 the row gets "5" and the following one "6".
        row.SetFieldText(kFieldLockNum, NumberText(next++));
        CStringA value;
        if (addColumn > 0) {
            row.GetFieldText(addColumn, value);
            total.Calculate(value, format.decimals, format.RoundsHalfUp(), 1);
        }
        if (subtractColumn > 0) {
            row.GetFieldText(subtractColumn, value);
            total.Calculate(value, format.decimals, format.RoundsHalfUp(), 2);
        }
        // Too long to store: the running total starts again from zero.
        if (total.Length() > kMaxLockAmtLength) total.Clear();
        row.SetFieldText(kFieldLockAmt, total);
        CStringA rowDigest;
        // chain goes in as the previous link and comes out as this row's, ready for the next row.
        DigestRow(fields, row, buffer, chain, chain, rowDigest);
        row.SetFieldText(kFieldLockCrcProgr, chain);
        row.SetFieldText(kFieldLockCrcLine, rowDigest);
        // ApplyTransactionLock passes over rows with this protection, so a sealed row is not
        // numbered a second time.
        row.SetProtection(kLockedProtection);
    }
};

}  // namespace

// DigestFields only marks which field numbers occur and CollectValues sorts the values itself, so
// a seal does not depend on how the columns are arranged in the table.
ColonnaList SortedLockColumns(const KDTabDati& transactions) {
    return ColonnaList::SortColumns(transactions.GetColumnList(), ColonnaList::ByFieldNumber);
}

// Builds the field set anew on each call. For a whole table it is cheaper to keep one
// DigestFields, as VerifyTransactionLock does.
void ComputeRowDigest(const KDTabDati& transactions, const TipoRiga& row, CStringA& chain,
                      CStringA& rowDigest) {
    DigestBuffer buffer;
    DigestRow(DigestFields(SortedLockColumns(transactions), transactions), row, buffer, chain,
              chain, rowDigest);
}

// Rows are sealed in table order, not by date. If the highest number so far is 12 and three rows
// qualify, they become 13, 14 and 15, linked to row 12.
bool ApplyTransactionLock(DatiBaseConta& base, KDTabDati& transactions, const CStringA& newDate,
                          int addColumn, int subtractColumn) {
    LockRun run(DigestFields(SortedLockColumns(transactions), transactions));
    run.format = AmountFormatOf(transactions);
    run.addColumn = addColumn;
    run.subtractColumn = subtractColumn;
    RigaList& rows = transactions.GetRows();
    const long last = static_cast<long>(GetColumnMaxNumber(&transactions, kFieldLockNum));
    // Continues the earlier lock: the link and running total are taken from the row with the
    // highest number.
    if (last > 0) {
        const auto index = IndexByLockNumber(rows);
        if (auto it = index.find(std::string(NumberText(last).View())); it != index.end()) {
            it->second->GetFieldText(kFieldLockCrcProgr, run.chain);
            it->second->GetFieldText(kFieldLockAmt, run.total);
        }
    }
    run.next = last + 1;

    StoriaUndo* history = ActiveHistory(transactions);
    std::unique_ptr<OperazioneUndo> step;
    if (history != nullptr) {
        step = std::make_unique<OperazioneUndo>(OperazioneUndo::PutRowsBack,
                                                static_cast<KelDataUnit*>(&transactions), -1, 0);
        step->SetName(kIdLockStep);
    }
    int locked = 0;
    {
        WaitToolAccess progress(rows.RowCount(), kIdLockStep);
        CStringA date;
        ForEachRowOf(rows, [&](TipoRiga& row, int index) {
            Step();
            if (row.GetProtection() == kLockedProtection) return;
            row.GetFieldText(kFieldTransDate, date);
            // Dates are compared as text and the lock date itself is included: with 20240331, a
            // row of that day is locked and one of 20240401 is not. Undated rows stay unlocked.
            if (!date.HasText() || date.Greater(newDate)) return;
            // Has to come before Lock, which overwrites the fields the step is to bring back.
            if (step != nullptr) step->SaveRow(row, index);
            run.Lock(row);
            ++locked;
        });
    }
    // The unfinished step is simply dropped here, and the lock date stays as it was.
    if (locked == 0) return false;
    if (step != nullptr) {
        SaveLockDate(*step, transactions);
        history->Push(std::move(step));
    }
    base.DataMaxBloccoRegistrazioni = newDate;
    AfterLockChange(transactions);
    return true;
}

// Works on the table alone: no undo step is made and the lock date is not touched.
bool ResealTransactionLock(KDTabDati& transactions, int addColumn, int subtractColumn) {
    const long last = static_cast<long>(GetColumnMaxNumber(&transactions, kFieldLockNum));
    if (last <= 0) return true;
    RigaList& rows = transactions.GetRows();
    const auto index = IndexByLockNumber(rows);
    std::vector<TipoRiga*> sealed;
    sealed.reserve(static_cast<size_t>(last));
    for (long n = 1; n <= last; ++n) {
        const auto it = index.find(std::string(NumberText(n).View()));
        // All rows are gathered before the first is sealed, so a gap in the numbers ends the call
        // with nothing written.
        if (it == index.end()) return false;
        sealed.push_back(it->second);
    }
    LockRun run(DigestFields(SortedLockColumns(transactions), transactions));
    run.format = AmountFormatOf(transactions);
    run.addColumn = addColumn;
    run.subtractColumn = subtractColumn;
    // The run starts at 1 with an empty link and total, and the rows come in number order, so each
    // gets its own number back.
    for (TipoRiga* row : sealed) run.Lock(*row);
    transactions.SetModified(true);
    return true;
}

bool LockTransactions(DatiBaseConta& base, KDTabDati* transactions, int addColumn,
                      int subtractColumn) {
    if (transactions == nullptr) return false;
    KelCartella* document = CartellaOf(transactions);
    KelDataWindow* window = document != nullptr ? document->GetMainWindow() : nullptr;
    // The dialog needs a parent window. ApplyTransactionLock does the locking without one.
    if (window == nullptr) return false;
    document->WriteBasicData();
    DlgBloccaRegistrazioni dialog(window->GetWindow(), base.DataMaxBloccoRegistrazioni,
                                  GetColumnMinimum(transactions, kFieldTransDate));
    if (dialog.Execute() != pl::IDOK) return false;
    return ApplyTransactionLock(base, *transactions, dialog.GetNewDate(), addColumn,
                                subtractColumn);
}

bool VerifyTransactionLock(const DatiBaseConta& base, KDTabDati& transactions) {
    if (!base.DataMaxBloccoRegistrazioni.HasText()) return true;
    const DigestFields fields(SortedLockColumns(transactions), transactions);
    const long last = static_cast<long>(GetColumnMaxNumber(&transactions, kFieldLockNum));
    const auto index = IndexByLockNumber(transactions.GetRows());
    WaitToolAccess progress(static_cast<int>(last > 0 ? last : 0), LabelIfNone(kIdCheckingLock));
    DigestBuffer buffer;
    CStringA chain, next, rowDigest, storedChain, storedRow;
    for (long n = 1; n <= last; ++n) {
        Step();
        const auto it = index.find(std::string(NumberText(n).View()));
        // Each number from 1 to the highest must be there, so a locked row that has been removed
        // from between others fails the check.
        if (it == index.end()) return false;
        const TipoRiga& row = *it->second;
        row.GetFieldText(kFieldLockCrcProgr, storedChain);
        row.GetFieldText(kFieldLockCrcLine, storedRow);
        // The result goes to next, not to chain, so the previous link is still at hand if the row
        // has to be digested a second time.
        DigestRow(fields, row, buffer, chain, next, rowDigest);
        if (storedChain != next || storedRow != rowDigest) {
            // A seal of an earlier release read the running figures as they stood then.
            if (!fields.HoldsRunningFigure(row)) return false;
            DigestRow(fields, row, buffer, chain, next, rowDigest, true);
            if (storedChain != next || storedRow != rowDigest) return false;
        }
        // Whichever reading matched, next equals the stored link here, so rows sealed either way
        // can follow one another in the same chain.
        chain = next;
    }
    return true;
}

bool UnlockTransactions(DatiBaseConta& base, KDTabDati* transactions) {
    if (transactions == nullptr) return false;
    KelCartella* document = CartellaOf(transactions);
    KelDataWindow* window = document != nullptr ? document->GetMainWindow() : nullptr;
    if (window == nullptr) return false;
    const int answer =
        pl::MessageBox(window->GetWindow(), document->LoadString(kIdUnlockQuestion),
                       document->LoadString(kIdProgramName), pl::MB_YESNO | pl::MB_DEFBUTTON2);
    if (answer != pl::IDYES) return false;
    if (!base.DataMaxBloccoRegistrazioni.HasText()) return false;
    StoriaUndo* history = ActiveHistory(*transactions);
    std::unique_ptr<OperazioneUndo> step;
    if (history != nullptr) {
        step = std::make_unique<OperazioneUndo>(OperazioneUndo::PutRowsBack,
                                                static_cast<KelDataUnit*>(transactions), -1, 0);
        step->SetName(kIdUnlockStep);
        // Must run before the lock date is cleared further down.
        SaveLockDate(*step, *transactions);
    }
    // A row the checks refused that was not locked and lies within the lock (or has no date)
    // may count once the lock date is gone, which only a recheck finds: the book asks for one.
    bool leftOut = false;
    CStringA date;
    ForEachRowOf(transactions->GetRows(), [&](TipoRiga& row, int index) {
        if (row.GetProtection() != kLockedProtection) {
            row.GetFieldText(kFieldTransDate, date);
            // An empty date is not greater than the lock date, so undated rows are caught by the
            // same test.
            if (row.GetStatus() == 2 && !date.Greater(base.DataMaxBloccoRegistrazioni)) leftOut = true;
            return;
        }
        if (step != nullptr) step->SaveRow(row, index);
        // With the numbers gone, a later lock finds nothing to continue and begins a new chain.
        for (int f : std::initializer_list<int>{kFieldLockNum, kFieldLockAmt, kFieldLockCrcProgr, kFieldLockCrcLine})
            row.RemoveField(f);
        row.SetProtection(0);
    });
    // Pushed even if no row was locked, since the step also carries the old lock date.
    if (step != nullptr) history->Push(std::move(step));
    base.DataMaxBloccoRegistrazioni.Clear();
    if (leftOut) base.DeveRicalcolareTutto = 1;
    AfterLockChange(*transactions);
    return true;
}
