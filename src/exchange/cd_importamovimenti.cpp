#include "exchange/cd_importamovimenti.h"

#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "accounting/tableids.h"
#include "base/filepath.h"
#include "base/lavoroinblocchi.h"
#include "base/msgmgr.h"
#include "base/setupinternazionale.h"
#include "base/waittool.h"
#include "documents/altradivisa.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "documents/tipofile.h"
#include "documents/tipofileimportaeol.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipomovdoppia.h"
#include "exchange/opzioniimporta.h"
#include "platform/text.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/listacstring.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "view/gridops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

const char* const kSection = "IMPORTACONTA_MOV";
// The text of a file date that gave no date rides with its row until the row has its place.
constexpr int kUnreadDate = kFirstTempField;
// A number of the file that was refused rides with its row the same way, one field per column
// it was for: the message's code as a digit, then the file's text.
constexpr int kRefusedNumber = kFirstTempField + 1;
const int kRefusedColumns[] = {mov::Amount, mov::CurrencyAmt, mov::ChangeRate};
constexpr int kRefusedAmount = 0, kRefusedCurrencyAmt = 1, kRefusedRate = 2;
// A value that held a character the code page lacks came as no value: its text rides with the
// row, after the column it was for (one byte), each such text apart from the next by '\x1e'.
constexpr int kLostText = kRefusedNumber + static_cast<int>(std::size(kRefusedColumns));
// A text longer than its column keeps came as no value, never cut: its text rides with the row
// the same way.
constexpr int kLongText = kLostText + 1;
// An amount of another book taken rounded to this book's places: the places in m_rounded of
// the row's such amounts ride with it the same way, each a note of its own.
constexpr int kRoundedAmounts = kLongText + 1;
constexpr int kMsgImportAllTheSame = 9963;
// A text that holds a tab or a line break (a quoted value of several lines), which no cell
// keeps, came as no value, its words never joined: its text rides with the row the same way.
constexpr int kBrokenText = kRoundedAmounts + 1;
// A figure finer than its column, which comes in rounded to the column's places: its text rides
// with the row the same way, to be told at its cell.
constexpr int kRoundedText = kBrokenText + 1;
// The columns (one byte each) where the row holds the text that read two ways in a column of
// the file nothing decides, which is said once, at its first row.
constexpr int kTwoWaysColumns = kRoundedText + 1;
constexpr int kRateDecimals = 12;  // as FormatRate writes it
constexpr int kUndoImportTransactions = 5234;
constexpr int kLabelImporting = 3149;  // "Importing rows"
constexpr int kLabelReading = 3148;    // "Reading the file"
// The fewest bytes a line of transactions takes, for the room the bar keeps for the rows
// before the file is read: more rows than the file holds only make the reading's part shorter.
constexpr int kLeastBytesPerLine = 32;
constexpr int kBulkRows = 2000;

// What a transaction copied from another document keeps of its source.
const int kCopiedFields[] = {mov::Date, mov::Doc,  mov::Description, 19 /*DOC_PROT*/, 24 /*DOC_ORIGINAL*/,
                             16 /*DATE_EXP*/, 17 /*DATE_PAY*/, 18 /*DATE_VALUE*/, mov::Cc1, mov::Cc2,
                             mov::CcThird, mov::AcctDebit, mov::AcctCredit, mov::Amount};
const int kCopiedVatFields[] = {mov::VatCode, mov::VatPercCc, mov::VatPercExempt, 33 /*VAT_NUMBER*/};
const int kCopiedCurrencyFields[] = {mov::ChangeCurrency, mov::CurrencyAmt, mov::ChangeRate, mov::ChangeMult};

CStringA Field(const ContCampo& record, int field) {
    CStringA value;
    record.GetField(field, value);
    return value;
}

}  // namespace

// A row's date and amount, read into texts kept from row to row.
struct CD_ImportaMovimenti::RowPair {
    CStringA date, amount;
    std::string key;

    const std::string& Of(const TipoRiga& row) {
        row.GetFieldText(mov::Date, date);
        row.GetFieldText(mov::Amount, amount);
        key.assign(date.View());
        key += '\x1f';
        key += amount.View();
        return key;
    }
};

namespace {

// The rate rounded to the rate format's places, without the zeros that end it: a rate the
// table holds as "0.9" comes back as "0.9".
CStringA RateText(CStringA text) {
    if (!text.ContainsChar('.')) return text;
    text.StripChar(true, '0');
    text.StripChar(true, '.');
    return text;
}

bool OutsidePeriod(const CStringA& date, const CStringA& start, const CStringA& end) {
    return (start.HasText() && date < start) || (end.HasText() && date > end);
}

// A file record's values by field number, found in one walk of the record instead of one
// search and one new text per field.
class RecordValues {
public:
    explicit RecordValues(int lastField) : m_spans(static_cast<std::size_t>(lastField) + 1) {}

    void Read(const ContCampo& record) {
        for (Span& s : m_spans) s = Span();
        m_anyLost = false;
        const WChar* d = record.CStr();
        const u32 len = record.Length();
        for (const WChar* f = record.NextField(nullptr); f != nullptr; f = record.NextField(f)) {
            const std::size_t tag = *f;
            if (tag >= m_spans.size()) {
                m_anyLost = m_anyLost || tag >= TipoFileImportaEOL::kLostFieldTag;
                continue;
            }
            // The first field of a tag is the one a search finds.
            if (m_spans[tag].units != nullptr) continue;
            const u32 at = static_cast<u32>(f - d);
            Span& s = m_spans[tag];
            s.units = f;
            if (static_cast<u64>(at) + 3 > len) continue;  // a damaged record's cut field
            const u64 n = static_cast<u32>(f[1]) | static_cast<u32>(f[2]) << 16;
            s.units = f + 3;
            s.count = static_cast<u32>(std::min<u64>(n, len - at - 3));
        }
    }

    // Field k's text, as the record's GetField gives it.
    const std::string& Text(int k) {
        std::string& out = m_text;
        out.clear();
        const Span s = static_cast<std::size_t>(k) < m_spans.size() ? m_spans[static_cast<std::size_t>(k)] : Span();
        bool ascii = true;
        for (u32 i = 0; i < s.count && ascii; ++i) ascii = s.units[i] < 0x80;
        if (ascii) {
            out.resize(s.count);
            for (u32 i = 0; i < s.count; ++i) out[i] = static_cast<char>(s.units[i]);
        } else {
            ContCampo::ValueText(s.units, s.count, m_narrow);
            out.assign(m_narrow.View());
        }
        return out;
    }
    // Field k as a code: see ImportedCode.
    const std::string& Code(int k) {
        Text(k);
        MakeImportedCode(m_text);
        return m_text;
    }
    // Whether a value of the record held a character the code page lacks.
    bool AnyLost() const { return m_anyLost; }

private:
    struct Span {
        const WChar* units = nullptr;
        u32 count = 0;
    };
    std::vector<Span> m_spans;
    std::string m_text;
    CStringA m_narrow;
    bool m_anyLost = false;
};

// A new row's values written in one buffer, field after field in the order given, as
// setting them one by one on an empty row would leave them. Each tag is given once.
class RowValues {
public:
    RowValues() {
        for (int b = 0; b < 256; ++b) m_wide[b] = pl::AnsiCharToWide(static_cast<u8>(b));
    }
    // An empty text makes no field.
    void Add(int tag, std::string_view text) {
        if (text.empty()) return;
        const std::size_t n = text.size();
        const std::size_t at = m_units.size();
        m_units.resize(at + 3 + n);
        WChar* out = m_units.data() + at;
        out[0] = static_cast<WChar>(tag);
        out[1] = static_cast<WChar>(n & 0xFFFF);
        out[2] = static_cast<WChar>(n >> 16);
        for (std::size_t k = 0; k < n; ++k) out[3 + k] = m_wide[static_cast<u8>(text[k])];
    }
    void StoreIn(TipoRiga& row) {
        // Room for what completing the row adds (VAT, descriptions), so that the recheck
        // rewrites it in place rather than in a second buffer.
        const u32 n = static_cast<u32>(m_units.size());
        row.GetFieldStore().AssignWithRoom(m_units.data(), n, n + n / 2);
        m_units.clear();
    }

private:
    std::u16string m_units;
    WChar m_wide[256];
};

}  // namespace

CD_ImportaMovimenti::CD_ImportaMovimenti(ContDoppiaBase* kind, CStringA path)
    : m_kind(kind), m_path(std::move(path)) {
    LoadOptions(m_kind, m_options, kSection, m_path);
    m_options.fileName = m_path;
}

bool CD_ImportaMovimenti::ReadTextFile(ListaContCampo& records) {
    TipoFileImportaEOL reader;
    // A line with nothing on it (the end of a file after its last line break, or a blank
    // line) is no transaction; a line of TABs alone still is one.
    reader.SetSkipEmptyLines(true);
    if (!LoadTextFile(m_path, reader)) return false;
    records.RemoveAll();
    if (!records.TakeAll(reader.Records())) records.CopyFrom(reader.Records());
    m_unreadDates = NormaliseDateColumn(records, 1, kUnreadDate, PeriodReference());
    m_options.startDate = records.MinFieldText(1, true);
    m_options.endDate = records.MaxFieldText(1);
    m_options.rowCount = static_cast<u32>(records.Count());
    return EditOptions();
}

// A file's date without its year is read as one typed into the book's first row: the year that
// keeps it inside the book's period, not the clock's.
RiferimentoData CD_ImportaMovimenti::PeriodReference() const {
    const DatiBaseConta& base = m_kind->GetDatiBase();
    return {base.DataInizio, base.DataInizio, base.DataFine};
}

bool CD_ImportaMovimenti::ImportTransactionsText() {
    if (!MapTransactionLines()) return false;
    // The period offered is the one the rows' own dates span: while it is kept, no row lies
    // outside it and the rows need no second look.
    const CStringA spanStart = m_options.startDate;
    const CStringA spanEnd = m_options.endDate;
    if (!EditOptions()) {
        m_rows.RemoveAll();
        return false;
    }
    return Finish(!m_options.startDate.Equals(spanStart) || !m_options.endDate.Equals(spanEnd));
}

// One thread's tools for making rows of the file's lines.
struct CD_ImportaMovimenti::Mappatore {
    RecordValues field{13};  // the last a record can have: with currencies and VAT
    RowValues values;
    CStringA date, stored;
    RiferimentoData period;  // what a date without its year takes it from
    std::u16string scratch;
    ContCampo record;
    char decimal = '.', thousands = ',';  // the regional form, read on the calling thread
    // How each field of figures writes its point, decided for the whole file.
    std::array<FormaPunto, 16> points{};
    std::string refused[std::size(kRefusedColumns)];
    std::string lost;
    CStringA lostText;
    std::string tooLong;
    std::string broken;
    std::string rounded;
    std::string twoWays;
};

// What a run of lines comes to: its rows in line order, the span of their dates as a list
// of the records would give it (MinFieldText(1, true) and MaxFieldText(1)), and how many
// dates gave no date. The rows are made where the run is mapped, so the memory they take is
// cleared on that thread, not on the calling one.
struct CD_ImportaMovimenti::BloccoRighe {
    RigaList rows;
    CStringA first, last;
    int unread = 0;
    int refused = 0;  // rows with a number refused or a value that lost a character
    // A date needs the regional settings, which only the calling thread reads: it makes the
    // block's rows itself.
    bool left = false;
};

namespace {

// Lines a block of the file takes: enough that handing blocks over costs nothing, few
// enough that the helpers keep busy to the end.
constexpr int kLinesPerBlock = 4096;
const char kNoDateYet[] = "999999999";  // above any date

}  // namespace

// Each line's record is made, its date put right, and mapped to a row in turn, so the
// records of a large file are never all held. Runs of lines are mapped on helper threads and
// their rows taken back in line order; whatever reads the document's tables (completing a
// row in another currency) and the progress stay on this thread.
bool CD_ImportaMovimenti::MapTransactionLines() {
    TipoFileImportaEOL reader;
    // A line with nothing on it (the end of a file after its last line break, or a blank
    // line) is no transaction; a line of TABs alone still is one.
    reader.SetSkipEmptyLines(true);
    reader.SetSplitOnLoad(false);
    // Reading the file and making its rows are one bar, with room for the rows from the
    // start; once the file is read, the room is what its lines need.
    WaitToolAccess job(0, kLabelReading);
    WaitTool* wait = GetWaitTool();
    if (wait != nullptr) wait->Expect(GetFileSize(m_path) / kLeastBytesPerLine);
    if (!LoadTextFile(m_path, reader)) return false;
    m_rows.RemoveAll();
    ReadTextBounds();
    const bool currencies = m_kind->GetDatiBase().conDivise != 0;
    const int count = reader.LineRecordCount();
    if (wait != nullptr) wait->Expect(count);
    WaitToolAccess progress(count, kLabelImporting);
    const bool ymd = reader.LinesHaveYmdDates(1);

    const int firstLine = reader.FirstRecordLine();
    const int lines = reader.LineCount() - firstLine;
    const int blocks = lines > 0 ? (lines + kLinesPerBlock - 1) / kLinesPerBlock : 0;
    const int helpers = LavoroInBlocchi::HelperThreads();
    const int slots = std::max(1, std::min(blocks, 2 * helpers + 2));
    std::vector<BloccoRighe> done(static_cast<std::size_t>(slots));
    std::vector<Mappatore> tools(static_cast<std::size_t>(helpers + 1));
    Mappatore& mine = tools.back();
    const RiferimentoData period = PeriodReference();
    for (Mappatore& m : tools) {
        m.decimal = RegionalDecimalSeparator();
        m.thousands = RegionalThousandsSeparator();
        // A buffer of its own for each thread's tools, as the other texts they hold.
        m.period.date.AssignCopy(period.date);
        m.period.first.AssignCopy(period.first);
        m.period.last.AssignCopy(period.last);
    }
    if (LetturaPunto::Matters(mine.thousands)) {
        const std::array<LetturaPunto, 16> seen = ReadColumnPoints(reader, blocks, slots, tools);
        std::array<FormaPunto, 16> points{};
        for (std::size_t k = 0; k < seen.size(); ++k) points[k] = seen[k].Form();
        for (Mappatore& m : tools) m.points = points;
        const DatiBaseConta& base = m_kind->GetDatiBase();
        const KDTabDati* table = m_kind->GetTransactionsTable();
        const int amount = m_kind->GetAmountFormat().decimals;
        if (currencies) {
            NoteTwoWays(seen[6], table, mov::CurrencyAmt, base.formatoDivise.decimals, m_twoWays);
            NoteTwoWays(seen[8], table, mov::ChangeRate, kRateDecimals, m_twoWays);
            NoteTwoWays(seen[9], table, mov::Amount, amount, m_twoWays);
        } else {
            NoteTwoWays(seen[6], table, mov::Amount, amount, m_twoWays);
        }
    }
    const CStringA limit(kNoDateYet);
    CStringA first = limit, last;
    auto mapBlock = [&](Mappatore& m, int block, BloccoRighe& out, bool onHelper) {
        out.rows.RemoveAll();
        out.rows.ExpectElements(kLinesPerBlock);
        out.first.AssignCopy(limit);
        out.last.Clear();
        out.unread = 0;
        out.refused = 0;
        out.left = false;
        const int from = firstLine + block * kLinesPerBlock;
        reader.ForEachLineRecordIn(from, from + kLinesPerBlock, m.scratch, m.record,
                                   [&](ContCampo& record) {
                                       if (onHelper && DateNeedsRegionalSettings(record, 1, ymd)) {
                                           out.left = true;
                                           return false;
                                       }
                                       MapLine(m, record, ymd, out);
                                       return true;
                                   });
    };
    LavoroInBlocchi work(blocks, slots, helpers);
    work.Run(
        [&](int helper, int block, int slot) {
            // Without helpers the calling thread prepares the blocks, with its own settings.
            const bool onHelper = helpers > 0 && blocks > 1;
            mapBlock(onHelper ? tools[static_cast<std::size_t>(helper)] : mine, block,
                     done[static_cast<std::size_t>(slot)], onHelper);
        },
        [&](int block, int slot) {
            BloccoRighe& taken = done[static_cast<std::size_t>(slot)];
            if (taken.left) mapBlock(mine, block, taken, false);
            if (taken.first < first) first.AssignCopy(taken.first);
            if (taken.last > last) last.AssignCopy(taken.last);
            m_unreadDates += taken.unread;
            m_refusedRows += taken.refused;
            AddRows(taken, currencies, wait);
            return true;
        });
    m_options.startDate = first == limit ? CStringA() : first;
    m_options.endDate = last;
    m_options.rowCount = static_cast<u32>(count);
    return true;
}

// How each field of figures of the lines (an amount, a rate) writes its point, from all its
// lines, looked at in blocks on the helpers as they are mapped.
std::array<LetturaPunto, 16> CD_ImportaMovimenti::ReadColumnPoints(const TipoFileImportaEOL& reader,
                                                                   int blocks, int slots,
                                                                   std::vector<Mappatore>& tools) const {
    const bool currencies = m_kind->GetDatiBase().conDivise != 0;
    const std::vector<int> figures = currencies ? std::vector<int>{6, 8, 9} : std::vector<int>{6};
    const int helpers = static_cast<int>(tools.size()) - 1;
    const int firstLine = reader.FirstRecordLine();
    std::vector<std::array<LetturaPunto, 16>> seen(static_cast<std::size_t>(slots));
    std::array<LetturaPunto, 16> all{};
    LavoroInBlocchi look(blocks, slots, helpers);
    look.Run(
        [&](int helper, int block, int slot) {
            const bool onHelper = helpers > 0 && blocks > 1;
            Mappatore& m = onHelper ? tools[static_cast<std::size_t>(helper)] : tools.back();
            std::array<LetturaPunto, 16>& here = seen[static_cast<std::size_t>(slot)];
            here.fill(LetturaPunto());
            const int from = firstLine + block * kLinesPerBlock;
            for (int l = from; l < from + kLinesPerBlock && l < reader.LineCount(); ++l) {
                // Only a line with a point or a decimal mark can say anything.
                const std::string_view line = reader.Line(l);
                if (line.find('.') == std::string_view::npos &&
                    line.find(m.decimal) == std::string_view::npos)
                    continue;
                reader.ForEachLineRecordIn(l, l + 1, m.scratch, m.record, [&](ContCampo& record) {
                    m.field.Read(record);
                    for (int k : figures)
                        here[static_cast<std::size_t>(k)].See(m.field.Text(k), m.decimal,
                                                              m.thousands);
                    return true;
                });
            }
        },
        [&](int, int slot) {
            for (std::size_t k = 0; k < all.size(); ++k)
                all[k].Add(seen[static_cast<std::size_t>(slot)][k]);
            return true;
        });
    return all;
}

// A block's rows at the end of the import's, in order.
void CD_ImportaMovimenti::AddRows(BloccoRighe& block, bool currencies, WaitTool* wait) {
    if (currencies) {
        Ring ring(block.rows);  // gone before the rows move: a list walked moves nothing
        int index = static_cast<int>(m_rows.Count());
        for (bool on = ring.First(); on; on = ring.Next(), ++index) {
            TipoRigaLock row(ring);
            if (row != nullptr) CompleteCurrency(*row, index);
        }
    }
    // Row by row, so the bar moves as it always has.
    for (int r = 0; wait != nullptr && r < block.rows.RowCount(); ++r) wait->Step(1);
    if (!m_rows.TakeAll(block.rows)) m_rows.AppendRows(block.rows);
    block.rows.RemoveAll();
}

// One line's record mapped to a row at the end of the block's; on any thread.
void CD_ImportaMovimenti::MapLine(Mappatore& m, ContCampo& record, bool ymd,
                                  BloccoRighe& out) const {
    const DatiBaseConta& base = m_kind->GetDatiBase();
    const bool currencies = base.conDivise != 0;
    const bool vat = base.conIva != 0;
    RecordValues& field = m.field;
    RowValues& values = m.values;
    const bool unread = !NormaliseDate(record, 1, ymd, m.stored, m.period);
    record.GetField(1, m.date);
    if (m.date < out.first) out.first.AssignCopy(m.date);
    if (m.date > out.last) out.last.AssignCopy(m.date);
    field.Read(record);
    m.lost.clear();
    m.tooLong.clear();
    m.broken.clear();
    m.rounded.clear();
    m.twoWays.clear();
    const auto lostAt = [&](int k, int column) {
        if (field.AnyLost()) NoteLostValue(record, k, column, m.lostText, m.lost);
    };
    const auto keep = [&](int column, const std::string& text) {
        if (gridops::HoldsBreak(text))
            AddNote(m.broken, static_cast<char>(column), text);
        else if (m_textBounds.TooLong(column, text.size()))
            AddNote(m.tooLong, static_cast<char>(column), text);
        else
            values.Add(column, text);
    };
    const auto takeText = [&](int column, int k) {
        lostAt(k, column);
        keep(column, field.Text(k));
    };
    const auto takeCode = [&](int column, int k) {
        lostAt(k, column);
        keep(column, field.Code(k));
    };
    takeText(mov::Date, 1);
    takeText(mov::Doc, 2);
    takeText(mov::Description, 3);
    takeCode(mov::AcctDebit, 4);
    takeCode(mov::AcctCredit, 5);
    // A text that is not wholly a number, or one past what its column holds, is refused and
    // the column left as an empty field leaves it; its text rides with the row to be told.
    unsigned refused = 0;
    auto number = [&](int k, int slot, int decimals) {
        lostAt(k, kRefusedColumns[slot]);
        const std::string& text = field.Text(k);
        long double value = 0;
        if (gridops::HoldsBreak(text)) {
            AddNote(m.broken, static_cast<char>(kRefusedColumns[slot]), text);
            return value;
        }
        bool finer = false;
        const int code =
            ReadImportedNumber(text, decimals, m.decimal, m.thousands, value, m.points[k], &finer);
        if (code != FieldOk) {
            m.refused[slot].clear();
            AddNote(m.refused[slot], static_cast<char>('0' + code), text);
            refused |= 1u << slot;
        } else if (finer) {
            AddNote(m.rounded, static_cast<char>(kRefusedColumns[slot]), text);
        }
        if (code == FieldOk) SpotTwoWays(kRefusedColumns[slot], text, m.twoWays);
        return std::fabs(value);
    };
    int n = 7;
    if (currencies) {
        values.Add(mov::CurrencyAmt, m_kind
                                         ->FormatCurrencyAmount(number(6, kRefusedCurrencyAmt,
                                                                       base.formatoDivise.decimals))
                                         .View());
        takeCode(mov::ChangeCurrency, 7);
        values.Add(mov::ChangeRate,
                   RateText(m_kind->FormatRate(number(8, kRefusedRate, kRateDecimals))).View());
        values.Add(
            mov::Amount,
            m_kind->FormatAmount(number(9, kRefusedAmount, m_kind->GetAmountFormat().decimals))
                .View());
        n = 10;
    } else {
        values.Add(
            mov::Amount,
            m_kind->FormatAmount(number(6, kRefusedAmount, m_kind->GetAmountFormat().decimals))
                .View());
    }
    if (vat) takeCode(mov::VatCode, n++);
    takeCode(mov::Cc1, n);
    takeCode(mov::Cc2, n + 1);
    takeCode(mov::CcThird, n + 2);
    if (unread && gridops::HoldsBreak(m.stored.View())) {
        AddNote(m.broken, static_cast<char>(mov::Date), m.stored.View());
    } else if (unread) {
        m.stored.Trim(' ');
        values.Add(kUnreadDate, m.stored.View());
        ++out.unread;
    }
    if (refused != 0)
        for (int slot = 0; slot < static_cast<int>(std::size(kRefusedColumns)); ++slot)
            if ((refused & (1u << slot)) != 0) values.Add(kRefusedNumber + slot, m.refused[slot]);
    values.Add(kLostText, m.lost);
    values.Add(kLongText, m.tooLong);
    values.Add(kBrokenText, m.broken);
    values.Add(kRoundedText, m.rounded);
    values.Add(kTwoWaysColumns, m.twoWays);
    if (refused != 0 || !m.lost.empty() || !m.tooLong.empty() || !m.broken.empty() ||
        !m.rounded.empty())
        ++out.refused;
    TipoRigaCreator creator(out.rows);
    values.StoreIn(*new (creator) TipoRiga());
}

// A row in another currency takes its amount in the basic currency from the document's rates.
void CD_ImportaMovimenti::CompleteCurrency(TipoRiga& row, int index) {
    TipoMovDoppia decoded(index);
    m_kind->ReadTransaction(&row, &decoded);
    m_kind->CompleteImportedTransactionCurrency(&row, &decoded);
}

bool CD_ImportaMovimenti::MapReceiptPaymentRecords(ListaContCampo& records) {
    m_rows.RemoveAll();
    ReadTextBounds();
    const bool currencies = m_kind->GetDatiBase().conDivise != 0;
    // Making the rows and finishing the import are one bar, with room for the rest from the
    // start.
    const int count = static_cast<int>(records.Count());
    WaitToolAccess progress(count, kLabelImporting);
    WaitTool* wait = GetWaitTool();
    if (wait != nullptr) wait->Expect(StepsLeavingOut(true, count) + StepsOfRecheck(count));
    const std::vector<LetturaPunto> seen = ColumnReadings(records, {4, 5});
    const std::vector<FormaPunto> points = PointsOf(seen);
    {
        const int column = currencies ? mov::CurrencyAmt : mov::Amount;
        const int places = currencies ? m_kind->GetDatiBase().formatoDivise.decimals
                                      : m_kind->GetAmountFormat().decimals;
        for (const LetturaPunto& s : seen)
            NoteTwoWays(s, m_kind->GetTransactionsTable(), column, places, m_twoWays);
    }
    for (int i = 0; i < static_cast<int>(records.Count()); ++i) {
        if (wait != nullptr) wait->Step(1);
        ContCampo record;
        records.GetAt(i, record);
        TipoRiga row;
        const int slot = currencies ? kRefusedCurrencyAmt : kRefusedAmount;
        std::string lost, tooLong, broken;
        CStringA lostText;
        const bool anyLost = HasLostValue(record);
        const auto lostAt = [&](int k, int column) {
            if (anyLost) NoteLostValue(record, k, column, lostText, lost);
        };
        const auto take = [&](int column, int k) {
            lostAt(k, column);
            TakeText(row, column, Field(record, k), tooLong, broken);
        };
        take(mov::Date, 1);
        take(mov::Doc, 2);
        take(mov::Description, 3);
        const CStringA unreadDate = Field(record, kUnreadDate);
        if (gridops::HoldsBreak(unreadDate.View()))
            AddNote(broken, static_cast<char>(mov::Date), unreadDate.View());
        else
            row.SetFieldText(kUnreadDate, unreadDate);
        const int decimals = currencies ? m_kind->GetDatiBase().formatoDivise.decimals
                                        : m_kind->GetAmountFormat().decimals;
        // A receipt and a payment go to one column: the refused ones are told one after the other.
        std::string note, rounded, twoWays;
        auto number = [&](int k) {
            lostAt(k, kRefusedColumns[slot]);
            const CStringA text = Field(record, k);
            long double value = 0;
            if (gridops::HoldsBreak(text.View())) {
                AddNote(broken, static_cast<char>(kRefusedColumns[slot]), text.View());
                return value;
            }
            bool finer = false;
            const int code = ReadImportedNumber(text.View(), decimals, value,
                                                points[static_cast<std::size_t>(k - 4)], &finer);
            if (code != FieldOk) AddNote(note, static_cast<char>('0' + code), text.View());
            else if (finer)
                AddNote(rounded, static_cast<char>(kRefusedColumns[slot]), text.View());
            if (code == FieldOk) SpotTwoWays(kRefusedColumns[slot], text.View(), twoWays);
            return value;
        };
        long double net = number(4);
        net -= number(5);
        if (!note.empty()) row.SetFieldText(kRefusedNumber + slot, CStringA(note.c_str()));
        if (!lost.empty()) row.SetFieldText(kLostText, CStringA(lost.c_str()));
        if (!tooLong.empty()) row.SetFieldText(kLongText, CStringA(tooLong.c_str()));
        if (!broken.empty()) row.SetFieldText(kBrokenText, CStringA(broken.c_str()));
        if (!rounded.empty()) row.SetFieldText(kRoundedText, CStringA(rounded.c_str()));
        if (!twoWays.empty()) row.SetFieldText(kTwoWaysColumns, CStringA(twoWays.c_str()));
        if (!note.empty() || !lost.empty() || !tooLong.empty() || !broken.empty() ||
            !rounded.empty())
            ++m_refusedRows;
        if (net >= 0) {
            row.SetFieldText(mov::AcctDebit, m_options.destinationAccount);
        } else {
            row.SetFieldText(mov::AcctCredit, m_options.destinationAccount);
            net = -net;
        }
        if (currencies) row.SetFieldText(mov::CurrencyAmt, m_kind->FormatCurrencyAmount(net));
        else row.SetFieldText(mov::Amount, m_kind->FormatAmount(net));
        m_rows.AddRow(row);
    }
    records.RemoveAll();
    return Finish();
}

TipoRiga CD_ImportaMovimenti::CopyFromSource(const TipoRiga& given, ContDoppiaBase& from,
                                             int sourceRow) {
    const DatiBaseConta& base = m_kind->GetDatiBase();
    // A book without VAT takes the cash the row moved, as a merge into it does.
    // It is worked out at the other book's places, and where that is finer than this book's
    // the rounding is named below at the column that holds the cash there.
    TipoRiga cash;
    int cashField = mov::Amount;
    if (base.conIva == 0 && from.GetDatiBase().conIva != 0) {
        cash = given;
        from.KeepCashWithoutVat(cash);
        const CStringA gross = cash.FieldText(mov::Amount);
        if (!(gross == given.FieldText(mov::Amount)))
            cashField = gross == given.FieldText(mov::DebitPosting) ? int{mov::DebitPosting}
                                                                     : int{mov::CreditPosting};
    }
    const TipoRiga& source = base.conIva == 0 && from.GetDatiBase().conIva != 0 ? cash : given;
    TipoRiga row;
    std::string tooLong, broken;
    auto take = [&](int field) {
        TakeText(row, field, source.FieldText(field), tooLong, broken);
    };
    for (int field : kCopiedFields) take(field);
    if (base.conIva != 0)
        for (int field : kCopiedVatFields) take(field);
    // The amounts come in at the value this book gives them, as typed or text-imported ones
    // do: an amount finer than its format would show one figure and post another. Each is
    // named before it comes in, and told at its cell once it is in.
    std::string rounded, roundedText;
    auto noteRounded = [&](int field, int here, const CStringA& theirs, const CStringA& held) {
        const KelCartella* book = from.GetCartella();
        const KDTabDati* table = from.GetTransactionsTable();
        if (book == nullptr || table == nullptr) return;
        CStringA place;
        place.SetInt(static_cast<int>(m_rounded.size()), true);
        AddNote(rounded, static_cast<char>(field), place.View());
        AddNote(roundedText, static_cast<char>(here), theirs.View());
        const int there = field == mov::Amount ? cashField : field;
        m_rounded.push_back({CellPlace(*book, *table, sourceRow, there), theirs, held});
    };
    auto inFormat = [&](int field, DecimalFormat format) {
        const CStringA theirs = row.FieldText(field);
        CStringA amount = theirs;
        if (!RoundAmountToFormat(amount, format)) return;
        row.SetFieldText(field, amount);
        // Zeros past the places ("100.000") change no figure: nothing to name.
        if (ImportedNumber(theirs) != ImportedNumber(amount))
            noteRounded(field, field, theirs, amount);
    };
    auto keepNotes = [&] {
        if (!rounded.empty()) row.SetFieldText(kRoundedAmounts, CStringA(rounded.c_str()));
        if (!roundedText.empty()) row.SetFieldText(kRoundedText, CStringA(roundedText.c_str()));
        if (!tooLong.empty() || !broken.empty() || !roundedText.empty()) ++m_refusedRows;
    };
    inFormat(mov::Amount, m_kind->GetAmountFormat());
    if (base.conDivise != 0 && from.GetDatiBase().conDivise != 0) {
        for (int field : kCopiedCurrencyFields) take(field);
        inFormat(mov::CurrencyAmt, base.formatoDivise);
    }
    if (!tooLong.empty()) row.SetFieldText(kLongText, CStringA(tooLong.c_str()));
    if (!broken.empty()) row.SetFieldText(kBrokenText, CStringA(broken.c_str()));
    if (base.conDivise == 0 || from.GetDatiBase().conDivise != 0) {
        keepNotes();
        return row;
    }
    // The source knows only its basic currency: that becomes the transaction's currency. A book
    // that names none keeps its figures in this book's.
    const CStringA amount = source.FieldText(mov::Amount);
    const CStringA currency =
        from.GetDatiBase().DivisaBase.HasText() ? from.GetDatiBase().DivisaBase : base.DivisaBase;
    row.SetFieldText(mov::CurrencyAmt, m_kind->FormatCurrencyAmount(ImportedNumber(amount)));
    // The figure that comes rounded is the one in the currency's column here.
    roundedText.clear();
    if (ImportedNumber(row.FieldText(mov::CurrencyAmt)) != ImportedNumber(amount)) {
        if (rounded.empty())
            noteRounded(mov::Amount, mov::CurrencyAmt, amount, row.FieldText(mov::CurrencyAmt));
        else
            AddNote(roundedText, static_cast<char>(mov::CurrencyAmt), amount.View());
    }
    keepNotes();
    row.SetFieldText(mov::ChangeCurrency, currency);
    TipoRiga rate;
    if (currency.HasText() && m_kind->LookupExchangeRate(currency, &rate)) {
        CStringA basic;
        m_kind->ConvertToBasicAmount(&rate, row.FieldText(mov::CurrencyAmt), basic);
        row.SetFieldText(mov::Amount, basic);
        row.SetFieldText(mov::ChangeRate, rate.FieldText(kFieldRate));
        row.SetFieldText(mov::ChangeMult, rate.FieldText(kFieldRateMult));
    }
    return row;
}

bool CD_ImportaMovimenti::ImportFromDocument(ContDoppiaBase* source) {
    KDTabDati* table = source != nullptr ? source->GetTransactionsTable() : nullptr;
    if (table == nullptr) return false;
    // The other book's amounts come as this book's, unless this book takes each row in the
    // other's basic currency at its rate (it has currencies, the other none): another basic
    // currency refuses the import before anything is asked.
    const DatiBaseConta& theirs = source->GetDatiBase();
    const DatiBaseConta& ours = m_kind->GetDatiBase();
    const bool inTheirCurrency = ours.conDivise != 0 && theirs.conDivise == 0;
    if (!inTheirCurrency && OtherCurrency(theirs.DivisaBase, ours.DivisaBase)) {
        if (const KelCartella* book = source->GetCartella())
            TellOtherCurrency(*book, theirs.DivisaBase, ours.DivisaBase);
        return false;
    }
    const RigaList& rows = table->GetRows();
    CStringA first, last;
    for (int r = 0; r < rows.RowCount(); ++r) {
        const CStringA date = rows.RowAt(r)->FieldText(mov::Date);
        if (!date.HasText()) continue;
        if (!first.HasText() || date < first) first = date;
        if (date > last) last = date;
    }
    m_options.startDate = first;
    m_options.endDate = last;
    m_options.rowCount = static_cast<u32>(rows.RowCount());
    if (!EditOptions()) return false;
    if (MsgMgr* messages = GetMsgMgr()) {
        messages->ClearMessages();
        messages->SetShowDialogs(true);
    }
    m_rows.RemoveAll();
    ReadTextBounds();
    std::vector<int> from;
    for (int r = 0; r < rows.RowCount(); ++r) {
        const TipoRiga& row = *rows.RowAt(r);
        if (OutsidePeriod(row.FieldText(mov::Date), m_options.startDate, m_options.endDate)) continue;
        // What the other book leaves out of its balances stays out of this one too.
        if (!source->Counts(row)) continue;
        m_rows.AddRow(CopyFromSource(row, *source, r));
        from.push_back(r);
    }
    NoteVatWorkedOtherwise(*source, from);
    return Finish();
}

void CD_ImportaMovimenti::NoteVatWorkedOtherwise(ContDoppiaBase& source,
                                                  const std::vector<int>& from) {
    // Books of the same places give the same VAT of the same amounts: nothing to work out.
    const DecimalFormat here = m_kind->GetAmountFormat(), there = source.GetAmountFormat();
    const DatiBaseConta& ours = m_kind->GetDatiBase();
    const DatiBaseConta& theirs = source.GetDatiBase();
    if (here == there || ours.conIva == 0 || theirs.conIva == 0) return;
    // Rows taken in the other book's currency at a rate change their VAT with it.
    if (ours.conDivise != 0 && theirs.conDivise == 0 &&
        OtherCurrency(theirs.DivisaBase, ours.DivisaBase))
        return;
    KDTabDati* table = m_kind->GetTransactionsTable();
    const KDTabDati* held = source.GetTransactionsTable();
    const KelCartella* book = source.GetCartella();
    if (table == nullptr || held == nullptr || book == nullptr) return;
    RigaList worked(m_rows);
    // With this book's codes alone: a code it lacks gives no VAT here.
    const KDTabDati withoutCodes(nullptr, kIdTransactions);
    m_kind->WorkOutMergedRows(*table, withoutCodes, worked);
    CStringA note;
    for (int i = 0; i < worked.RowCount(); ++i) {
        const int r = from[static_cast<std::size_t>(i)];
        const TipoRiga& was = *held->GetRows().RowAt(r);
        TipoRiga& row = *m_rows.RowAt(i);
        for (int field : {int{kFieldVatAmount}, int{kFieldVatPosted}}) {
            const CStringA figure = was.FieldText(field), now = worked.RowAt(i)->FieldText(field);
            if (ImportedNumber(figure) == ImportedNumber(now)) continue;
            CStringA place;
            place.SetInt(static_cast<int>(m_rounded.size()), true);
            // The note's column is not read; the VAT's own number would read as the notes'
            // separator.
            std::string notes(row.FieldText(kRoundedAmounts).View());
            AddNote(notes, static_cast<char>(mov::Amount), place.View());
            row.SetFieldText(kRoundedAmounts, CStringA(notes.c_str()));
            m_rounded.push_back({CellPlace(*book, *held, r, field), figure, now,
                                 there.decimals > here.decimals});
        }
    }
}

bool CD_ImportaMovimenti::EditOptions() {
    pl::TWindow* parent = MainWindowOf(m_kind);
    if (parent == nullptr) return false;
    DlgCD_ImportaMov dialog(parent, m_options, m_singleAccount);
    if (dialog.Execute() != pl::IDOK) return false;
    m_options = dialog.GetOptions();
    SaveOptions(m_kind, m_options, kSection, m_path);
    return true;
}

namespace {

// The rows the test keeps; the list is rebuilt only when one of them goes, so a large import
// that keeps every row is not copied.
template <class Drops>
void KeepRows(RigaList& rows, Drops drops) {
    int first = -1;
    for (int r = 0; r < rows.RowCount() && first < 0; ++r)
        if (drops(*rows.RowAt(r))) first = r;
    if (first < 0) return;
    RigaList kept;
    for (int r = 0; r < rows.RowCount(); ++r)
        if (r != first && (r < first || !drops(*rows.RowAt(r)))) kept.AddRow(*rows.RowAt(r));
    rows.Assign(kept);
}

}  // namespace

void CD_ImportaMovimenti::RemoveOutsidePeriod() {
    if (!m_options.startDate.HasText() && !m_options.endDate.HasText()) return;
    WaitToolAccess progress(m_rows.RowCount(), kLabelImporting);
    WaitTool* wait = GetWaitTool();
    CStringA date;  // one text for every row's date
    KeepRows(m_rows, [this, &date, wait](const TipoRiga& row) {
        if (wait != nullptr) wait->Step(1);
        row.GetFieldText(mov::Date, date);
        const bool out = OutsidePeriod(date, m_options.startDate, m_options.endDate);
        if (out) NoteLeftOut(row);
        return out;
    });
}

// The table's (date, amount) pairs are gathered once: a row of the import is left out when
// the table holds its pair, whatever else the import brings.
void CD_ImportaMovimenti::RemoveExisting() {
    const KDTabDati* table = m_kind->GetTransactionsTable();
    if (table == nullptr) return;
    m_existing.clear();
    const RigaList& rows = table->GetRows();
    WaitToolAccess progress(rows.RowCount() + m_rows.RowCount(), kLabelImporting);
    WaitTool* wait = GetWaitTool();
    RowPair pair;
    // A row with neither a date nor an amount matches none (see Exists): the empty row a new
    // table holds does not make every imported row be looked at.
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (wait != nullptr) wait->Step(1);
        const std::string& key = pair.Of(*rows.RowAt(r));
        if (pair.date.HasText() || pair.amount.HasText()) m_existing.insert(key);
    }
    if (!m_existing.empty())
        KeepRows(m_rows, [this, &pair, wait](const TipoRiga& row) {
            if (wait != nullptr) wait->Step(1);
            const bool exists = Exists(row, pair);
            if (exists) NoteLeftOut(row);
            return exists;
        });
    m_existing.clear();
}

bool CD_ImportaMovimenti::ExistsInTable(const TipoRiga& row) const {
    RowPair pair;
    return Exists(row, pair);
}

bool CD_ImportaMovimenti::Exists(const TipoRiga& row, RowPair& pair) const {
    const std::string& key = pair.Of(row);
    return (pair.date.HasText() || pair.amount.HasText()) && m_existing.count(key) != 0;
}

bool CD_ImportaMovimenti::Finish(bool rowsMayLieOutside) {
    // Each thing the rows bring to be told is told at its cell, in one box at most, whatever
    // the recheck of a large import switches on.
    const UnSoloAvviso oneBox;
    // The rows left out, the rows going in and the recheck after them under one bar, which
    // keeps room for each from the start.
    WaitToolAccess progress(0, kLabelImporting);
    WaitTool* wait = GetWaitTool();
    if (wait != nullptr)
        wait->Expect(StepsLeavingOut(rowsMayLieOutside, m_rows.RowCount()) +
                     StepsOfRecheck(m_rows.RowCount()));
    if (rowsMayLieOutside) RemoveOutsidePeriod();
    if (m_options.skipExisting != 0) RemoveExisting();
    if (!ConfirmRounded()) return false;
    KDTabDati* table = m_kind->GetTransactionsTable();
    if (table == nullptr) return false;
    if (wait != nullptr) wait->Expect(StepsOfRecheck(m_rows.RowCount()));
    const int start = table->RowCount();
    const std::vector<UnreadDate> unread = TakeUnreadDates();
    std::vector<RefusedNumber> refused;
    for (int r = 0; m_refusedRows != 0 && r < m_rows.RowCount(); ++r) {
        TipoRiga& row = *m_rows.RowAt(r);
        TakeRefusedNumbers(row, r, refused);
        for (int slot = 0; slot < static_cast<int>(std::size(kRefusedColumns)); ++slot)
            row.RemoveField(kRefusedNumber + slot);
        row.RemoveField(kLostText);
        row.RemoveField(kLongText);
        row.RemoveField(kBrokenText);
        row.RemoveField(kRoundedText);
    }
    // Each column's text that reads two ways, said at the first row that holds it.
    std::vector<std::pair<const DettoDueModi*, int>> twoWays;
    for (int r = 0; !m_twoWays.empty() && r < m_rows.RowCount(); ++r) {
        TipoRiga& row = *m_rows.RowAt(r);
        const CStringA columns = row.FieldText(kTwoWaysColumns);
        if (!columns.HasText()) continue;
        row.RemoveField(kTwoWaysColumns);
        for (const DettoDueModi& d : m_twoWays)
            if (columns.View().find(static_cast<char>(d.field)) != std::string_view::npos &&
                std::none_of(twoWays.begin(), twoWays.end(),
                             [&](const auto& t) { return t.first == &d; }))
                twoWays.emplace_back(&d, r);
    }
    if (m_rows.RowCount() >= kBulkRows) {
        if (!InsertAndRecheck(*table)) return false;
    } else {
        // What the rows' checks find (a row within the lock) is listed in the Messages pane,
        // as a large import's recheck lists it, not in a box each.
        const RigheNelPannello pane;
        m_kind->InsertRows(table, kUndoImportTransactions, false, &m_rows, start);
    }
    // Said once the rows are in: the recheck of a large import empties the messages first.
    SayUnreadDates(*table, start, unread);
    SayRefusedNumbers(*table, start, refused);
    for (const auto& [told, r] : twoWays) TellTwoWays(table, *told, start + r);
    return true;
}

void CD_ImportaMovimenti::SpotTwoWays(int column, std::string_view text,
                                      std::string& columns) const {
    for (const DettoDueModi& d : m_twoWays)
        if (d.field == column && text == d.text) NoteTwoWaysColumn(columns, column);
}

bool CD_ImportaMovimenti::ConfirmRounded() {
    if (m_rounded.empty()) return true;
    std::vector<CifraArrotondata> named;
    CStringA note;
    for (int r = 0; r < m_rows.RowCount(); ++r) {
        TipoRiga& row = *m_rows.RowAt(r);
        row.GetFieldText(kRoundedAmounts, note);
        if (!note.HasText()) continue;
        ForEachNote(note.View(), [&](u8, std::string_view place) {
            named.push_back(m_rounded[std::stoul(std::string(place))]);
        });
        row.RemoveField(kRoundedAmounts);
    }
    m_rounded.clear();
    KelCartella* book = m_kind->GetCartella();
    return book == nullptr || ConfirmRoundedAmounts(*book, named, kMsgImportAllTheSame);
}

int CD_ImportaMovimenti::StepsLeavingOut(bool rowsMayLieOutside, int rows) const {
    const KDTabDati* table = m_kind->GetTransactionsTable();
    const bool outside =
        rowsMayLieOutside && (m_options.startDate.HasText() || m_options.endDate.HasText());
    const bool existing = m_options.skipExisting != 0 && table != nullptr;
    return (outside ? rows : 0) + (existing ? table->RowCount() + rows : 0);
}

// A large import is rechecked over every transaction and every account.
int CD_ImportaMovimenti::StepsOfRecheck(int rows) const {
    const KDTabDati* table = m_kind->GetTransactionsTable();
    const KDTabDati* accounts = m_kind->GetAccountsTable();
    if (rows < kBulkRows || table == nullptr) return 0;
    return table->RowCount() + rows + (accounts != nullptr ? accounts->RowCount() : 0);
}

void CD_ImportaMovimenti::NoteLeftOut(const TipoRiga& row) {
    if (m_refusedRows != 0) TakeRefusedNumbers(row, -1, m_refusedLeftOut);
    if (m_unreadDates == 0) return;
    CStringA text;
    row.GetFieldText(kUnreadDate, text);
    if (text.HasText()) m_unreadLeftOut.push_back(text);
}

// The dates that gave no date leave the rows before they go into the table.
std::vector<CD_ImportaMovimenti::UnreadDate> CD_ImportaMovimenti::TakeUnreadDates() {
    std::vector<UnreadDate> unread;
    if (m_unreadDates == 0) return unread;
    CStringA text;
    for (int r = 0; r < m_rows.RowCount(); ++r) {
        TipoRiga& row = *m_rows.RowAt(r);
        row.GetFieldText(kUnreadDate, text);
        if (!text.HasText()) continue;
        unread.push_back({r, text});
        row.RemoveField(kUnreadDate);
    }
    return unread;
}

// Each at its row and DATE column with the text the file held, as a refused date is said; a
// row left out has no row to be said at.
void CD_ImportaMovimenti::SayUnreadDates(KDTabDati& table, int start,
                                         const std::vector<UnreadDate>& unread) const {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr) return;
    const int message = GetFieldErrorMessageId(FieldInvalidDate);
    for (const UnreadDate& d : unread)
        messages->ShowItemMessageAt(&table, d.text, message, Posizione(start + d.index, mov::Date));
    for (const CStringA& text : m_unreadLeftOut)
        messages->ShowItemMessageAt(&table, text, message, Posizione(-1, mov::Date));
}

void CD_ImportaMovimenti::TakeRefusedNumbers(const TipoRiga& row, int index,
                                             std::vector<RefusedNumber>& into) const {
    CStringA note;
    const auto said = [&](int column, int message, std::string_view text) {
        CStringA held;
        held.AssignChars(text.data(), static_cast<u32>(text.size()));
        into.push_back({index, column, message, held});
    };
    for (int slot = 0; slot < static_cast<int>(std::size(kRefusedColumns)); ++slot) {
        row.GetFieldText(kRefusedNumber + slot, note);
        ForEachNote(note.View(), [&](u8 code, std::string_view text) {
            said(kRefusedColumns[slot], GetFieldErrorMessageId(code - '0'), text);
        });
    }
    row.GetFieldText(kLostText, note);
    ForEachNote(note.View(), [&](u8 column, std::string_view text) {
        said(column, kMsgCharacterNotHeld, text);
    });
    row.GetFieldText(kLongText, note);
    ForEachNote(note.View(), [&](u8 column, std::string_view text) {
        said(column, GetFieldErrorMessageId(FieldTooLong), text);
    });
    row.GetFieldText(kBrokenText, note);
    ForEachNote(note.View(), [&](u8 column, std::string_view text) {
        said(column, gridops::kMsgBreakInCell, gridops::OnOneLine(text).View());
    });
    // A row left out brought no figure in, rounded or not.
    if (index < 0) return;
    row.GetFieldText(kRoundedText, note);
    ForEachNote(note.View(),
                [&](u8 column, std::string_view text) { said(column, kMsgRoundedToColumn, text); });
}

// Each at its row and column with the text the file held, as a refused cell write is said; a
// row left out has no row to be said at.
void CD_ImportaMovimenti::SayRefusedNumbers(KDTabDati& table, int start,
                                            const std::vector<RefusedNumber>& refused) const {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr) return;
    // The words of the message, with the column's length bound where it names one.
    const auto why = [&table](const RefusedNumber& n) {
        TipoDefCampo def;
        (void)table.GetFieldDef(n.column, def);
        return FieldErrorText(n.message, def);
    };
    for (const RefusedNumber& n : refused)
        messages->ShowItemTextAt(&table, n.text, why(n), Posizione(start + n.index, n.column));
    for (const RefusedNumber& n : m_refusedLeftOut)
        messages->ShowItemTextAt(&table, n.text, why(n), Posizione(-1, n.column));
}

void CD_ImportaMovimenti::ReadTextBounds() {
    const KDTabDati* table = m_kind->GetTransactionsTable();
    m_textBounds = table != nullptr ? LimitiTesto(*table) : LimitiTesto();
}

void CD_ImportaMovimenti::TakeText(TipoRiga& row, int field, const CStringA& text,
                                   std::string& tooLong, std::string& broken) const {
    if (gridops::HoldsBreak(text.View()))
        AddNote(broken, static_cast<char>(field), text.View());
    else if (m_textBounds.TooLong(field, text.Length()))
        AddNote(tooLong, static_cast<char>(field), text.View());
    else
        row.SetFieldText(field, text);
}

// Posting row by row moves the accounts and totals once for every row; past a few thousand
// rows one recheck of the whole book, which checks and posts every transaction in one pass,
// ends in the same balances and findings much sooner.
bool CD_ImportaMovimenti::InsertAndRecheck(KDTabDati& table) {
    const int start = table.RowCount();
    const int count = m_rows.RowCount();
    RigaList& rows = table.GetRows();
    const u64 rowsBefore = rows.GetChangeMark();
    // The rows themselves move into the table: nothing is copied, and no second set of rows
    // is held through the recheck.
    if (!rows.TakeAll(m_rows)) rows.AppendRows(m_rows);
    m_rows.RemoveAll();
    KelCartella* doc = m_kind->GetCartella();
    StoriaUndo* history = doc != nullptr ? doc->GetUndoHistory() : nullptr;
    if (history != nullptr && history->IsEnabled()) {
        auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::RemoveRows, static_cast<KelDataUnit*>(&table),
                                                     start, count - 1);
        step->SetName(kUndoImportTransactions);
        step->SetRowsBefore(rowsBefore);
        history->Push(std::move(step));
    }
    table.SetModified(true);
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(&table, HintRowsInserted, start, count - 1);
    m_kind->RecheckAllInPane();
    return true;
}
