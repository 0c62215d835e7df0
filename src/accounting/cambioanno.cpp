#include "accounting/cambioanno.h"

#include "accounting/amountarithmetic.h"
#include "accounting/eachrow.h"
#include "base/filepath.h"
#include "documents/kelcartella.h"
#include "platform/text.h"
#include "tables/convertabellatohtml.h"
#include "tables/defstrutabstampa.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipovistelist.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int NumberOf(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

std::string TwoDigits(int n) {
    const std::string text = std::to_string(n % 100);
    return text.size() < 2 ? "0" + text : text;
}

// The run of digits starting at i.
std::string_view DigitsAt(std::string_view text, std::size_t i) {
    std::size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    return text.substr(i, end - i);
}

// The run of digits ending just before end.
std::string_view DigitsBefore(std::string_view text, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && IsDigit(text[start - 1])) --start;
    return text.substr(start, end - start);
}

bool IsDateMark(char c) { return c == '.' || c == '/' || c == '-'; }

bool DayAndMonth(int a, int b) {
    return a >= 1 && b >= 1 && a <= 31 && b <= 31 && (a <= 12 || b <= 12);
}

// The year of a date: day and month before it (30.06.2025, 6/30/2025) or after it
// (2025-06-30), one or two digits each, one mark between all.
bool IsYearOfDate(std::string_view text, std::size_t start, std::size_t end) {
    if (start >= 2 && IsDateMark(text[start - 1])) {
        const char mark = text[start - 1];
        const std::string_view second = DigitsBefore(text, start - 1);
        const std::size_t at = start - 1 - second.size();
        if (!second.empty() && second.size() <= 2 && at >= 2 && text[at - 1] == mark) {
            const std::string_view first = DigitsBefore(text, at - 1);
            if (!first.empty() && first.size() <= 2 &&
                DayAndMonth(NumberOf(first), NumberOf(second)))
                return true;
        }
    }
    if (end + 1 < text.size() && IsDateMark(text[end])) {
        const char mark = text[end];
        const std::string_view month = DigitsAt(text, end + 1);
        const std::size_t at = end + 1 + month.size();
        if (!month.empty() && month.size() <= 2 && at + 1 < text.size() && text[at] == mark) {
            const std::string_view day = DigitsAt(text, at + 1);
            if (!day.empty() && day.size() <= 2 && NumberOf(month) <= 12 &&
                DayAndMonth(NumberOf(month), NumberOf(day)))
                return true;
        }
    }
    return false;
}

// Digits and a mark that groups them: a telephone number, an amount, an account.
bool IsGroupMark(char c) {
    return c == ' ' || c == '.' || c == ',' || c == '\'' || c == '/' || c == '-' || c == ':' ||
           c == '\xA0';
}

// Four digits beside the run over a slash or a dash are years side by side ("2025/2025").
bool JoinedToDigits(std::string_view text, std::size_t start, std::size_t end) {
    const auto grouped = [](char mark, std::string_view digits) {
        return IsGroupMark(mark) && !digits.empty() &&
               !((mark == '/' || mark == '-') && digits.size() == 4);
    };
    return (start >= 2 && grouped(text[start - 1], DigitsBefore(text, start - 1))) ||
           (end + 1 < text.size() && grouped(text[end], DigitsAt(text, end + 1)));
}

bool IsMonth(std::string_view digits) {
    return !digits.empty() && digits.size() <= 2 && NumberOf(digits) >= 1 && NumberOf(digits) <= 12;
}

// The year of a month: one or two digits of a month joined to it by a date's mark, before it
// (12/2025, 06.2025, Q4/2025) or after it (2025-12, 2025/06), the two joined to no other digits.
// A point after a year reads as an amount's (2025.10): where unsure, the text stays.
bool IsYearOfMonth(std::string_view text, std::size_t start, std::size_t end) {
    const bool digitsBefore = start >= 2 && IsGroupMark(text[start - 1]) && IsDigit(text[start - 2]);
    const bool digitsAfter =
        end + 1 < text.size() && IsGroupMark(text[end]) && IsDigit(text[end + 1]);
    if (start >= 2 && IsDateMark(text[start - 1]) && !digitsAfter) {
        const std::string_view month = DigitsBefore(text, start - 1);
        const std::size_t at = start - 1 - month.size();
        if (IsMonth(month) && !(at >= 2 && IsGroupMark(text[at - 1]) && IsDigit(text[at - 2])))
            return true;
    }
    if (end + 1 < text.size() && (text[end] == '-' || text[end] == '/') && !digitsBefore) {
        const std::string_view month = DigitsAt(text, end + 1);
        const std::size_t at = end + 1 + month.size();
        if (IsMonth(month) &&
            !(at + 1 < text.size() && IsGroupMark(text[at]) && IsDigit(text[at + 1])))
            return true;
    }
    return false;
}

bool IsCurrencyCode(std::string_view word) {
    static constexpr std::string_view kCodes =
        "AED AFN ALL AMD ANG AOA ARS AUD AWG AZN BAM BBD BDT BGN BHD BIF BMD BND BOB BRL BSD BTN "
        "BWP BYN BZD CAD CDF CHF CLP CNY COP CRC CUP CVE CZK DJF DKK DOP DZD EGP ERN ETB EUR FJD "
        "FKP GBP GEL GHS GIP GMD GNF GTQ GYD HKD HNL HTG HUF IDR ILS INR IQD IRR ISK JMD JOD JPY "
        "KES KGS KHR KMF KPW KRW KWD KYD KZT LAK LBP LKR LRD LSL LYD MAD MDL MGA MKD MMK MNT MOP "
        "MRU MUR MVR MWK MXN MYR MZN NAD NGN NIO NOK NPR NZD OMR PAB PEN PGK PHP PKR PLN PYG QAR "
        "RON RSD RUB RWF SAR SBD SCR SDG SEK SGD SHP SLE SLL SOS SRD SSP STN SVC SYP SZL THB TJS "
        "TMT TND TOP TRY TTD TWD TZS UAH UGX USD UYU UZS VES VND VUV WST XAF XCD XOF XPF YER ZAR "
        "ZMW ZWL";
    if (word.size() != 3) return false;
    for (std::size_t i = 0; i + 3 <= kCodes.size(); i += 4)
        if (kCodes.substr(i, 3) == word) return true;
    return false;
}

// Four digits after a word that says what they number: a box (Postfach 2025, P.O. Box 2025),
// an amount (CHF 2025, $ 2025) or a number (No. 2025, Nr. 2025, #2025, N° 2025).
bool NumberedByWord(std::string_view text, std::size_t start) {
    std::size_t at = start;
    while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\xA0')) --at;
    if (at == 0) return false;
    // #, $, €, £, ¥ and the signs after an N that make it a number (N°, Nº).
    static constexpr std::string_view kSigns = "#$\x80\xA3\xA5\xB0\xBA";
    if (kSigns.find(text[at - 1]) != std::string_view::npos) return true;
    const bool point = text[at - 1] == '.';
    if (point) --at;
    std::size_t from = at;
    while (from > 0 && pl::IsCharAlpha(static_cast<pl::u8>(text[from - 1]))) --from;
    if (from == at || (from > 0 && IsDigit(text[from - 1]))) return false;
    const std::string_view word = text.substr(from, at - from);
    if (IsCurrencyCode(word)) return true;
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>(pl::CharLower(static_cast<pl::u8>(c)));
    static constexpr std::string_view kWords[] = {
        "postfach", "box", "postbox", "postbus", "postboks", "postale", "apartado", "cp", "bp",
        "no", "nr", "nro", "num", "number", "nummer", "numero", "num\xE9ro"};
    for (std::string_view w : kWords)
        if (lower == w) return true;
    // "n. 2025", as an Italian number is written; a lone n without its point is no word.
    return point && lower == "n";
}

// A postcode before the name of its place: the text's start, a comma or a country's letters and
// a dash before it, a capital after it.
bool IsPostcode(std::string_view text, std::size_t start, std::size_t end) {
    std::size_t after = end;
    while (after < text.size() && text[after] == ' ') ++after;
    if (after == end || after == text.size() || !pl::IsCharUpper(static_cast<pl::u8>(text[after])))
        return false;
    std::size_t before = start;
    while (before > 0 && text[before - 1] == ' ') --before;
    if (before == 0 || text[before - 1] == ',' || text[before - 1] == ';') return true;
    if (before != start || text[before - 1] != '-') return false;
    std::size_t letters = before - 1;
    while (letters > 0 && pl::IsCharUpper(static_cast<pl::u8>(text[letters - 1]))) --letters;
    const std::size_t count = before - 1 - letters;
    return count >= 1 && count <= 3 &&
           (letters == 0 || !pl::IsCharAlphaNumeric(static_cast<pl::u8>(text[letters - 1])));
}

// A year that stands alone is the book's year only where nothing says it is part of a number
// or an address: where unsure, the text stays as typed.
bool StandsAsYear(std::string_view text, std::size_t start, std::size_t end, bool fileName) {
    if (!fileName && NumberedByWord(text, start)) return false;
    if (IsYearOfDate(text, start, end) || IsYearOfMonth(text, start, end)) return true;
    if (JoinedToDigits(text, start, end)) return false;
    // A file's name is no address, and one left unmoved is emptied: moved, it keeps its name.
    return fileName || !IsPostcode(text, start, end);
}

// See CambioAnno::MoveYears.
bool MoveYearsOf(CStringA& text, int closed, bool fileName) {
    const std::string_view in = text.View();
    std::string out;
    bool moved = false;
    for (std::size_t i = 0; i < in.size();) {
        if (!IsDigit(in[i])) {
            out += in[i++];
            continue;
        }
        const std::size_t start = i;
        const std::string_view run = DigitsAt(in, i);
        i += run.size();
        const int year = run.size() == 4 ? NumberOf(run) : -1;
        // The second half of a pair: the next year, in four digits or in its last two.
        std::string_view next;
        if (year >= 0 && i + 1 < in.size() && (in[i] == '/' || in[i] == '-') &&
            IsDigit(in[i + 1])) {
            const std::string_view after = DigitsAt(in, i + 1);
            if ((after.size() == 4 && NumberOf(after) == year + 1) ||
                (after.size() == 2 && NumberOf(after) == (year + 1) % 100))
                next = after;
        }
        const bool pair = !next.empty() && year >= closed - 2 && year <= closed;
        // A pair a word numbers (No. 2024/2025) stays whole, its second half with it.
        if (pair && !fileName && NumberedByWord(in, start)) {
            out += in.substr(start, i + 1 + next.size() - start);
            i += 1 + next.size();
            continue;
        }
        if (!pair &&
            (year < closed - 1 || year > closed || !StandsAsYear(in, start, i, fileName))) {
            out += run;
            continue;
        }
        moved = true;
        out += std::to_string(year + 1);
        if (!pair) continue;
        out += in[i];
        out += next.size() == 4 ? std::to_string(year + 2) : TwoDigits(year + 2);
        i += 1 + next.size();
    }
    if (moved) text = CStringA(out);
    return moved;
}

}  // namespace

bool CambioAnno::MoveYears(CStringA& text) const {
    if (!oldYear.HasText() || !text.HasText()) return false;
    return MoveYearsOf(text, oldYear.ToInt(), false);
}

void CambioAnno::MoveText(CStringA& text) const {
    if (!oldYear.HasText() || !text.HasText()) return;
    // A table's HTML export first takes both header lines as one heading.
    if (text == oldHeader1 + oldHeader2) {
        text = newHeader1 + newHeader2;
        return;
    }
    MoveYears(text);
}

void CambioAnno::MoveDateTitle(CStringA& text) const {
    // The long form's year is not always the period end's: a year from July to June.
    const std::pair<const CStringA*, const CStringA*> dates[] = {{&oldStart, &newStart},
                                                                 {&oldEnd, &newEnd}};
    for (const auto& [from, to] : dates) {
        if (from->HasText() && text == LongDate(*from)) {
            text = LongDate(*to);
            return;
        }
    }
    MoveText(text);
}

void CambioAnno::MoveFileName(CStringA& path) const {
    if (!oldYear.HasText() || !path.HasText()) return;
    CStringA name = GetPathName(path);
    if (MoveYearsOf(name, oldYear.ToInt(), true))
        path = GetPathDirectory(path) + name;
    else
        path.Clear();
}

namespace {

constexpr const char* kBaseKey = "CONTADATIBASE";
constexpr const char* kPeriodKey = "PERIODO_BILANCIO";

void MoveHtmlChoices(ConvertTabellaToHtml_Parametri& options, const CambioAnno& change) {
    change.MoveFileName(options.fileName);
    for (CStringA* heading : {&options.heading1, &options.heading2, &options.heading3})
        change.MoveText(*heading);
}

void CarryArchiveChoices(RigaList& rows, const CambioAnno& change) {
    ConvertTabellaToHtml_Parametri archive;
    if (!archive.LoadSave(false, rows, kArchiveKey1, kArchiveKey2)) return;
    CStringA besideOldBook = change.oldPath;
    const bool ownName =
        ChangeFileExtension(besideOldBook, "html") && archive.fileName == besideOldBook;
    // Written beside the new book once it has a name, not over last year's archive.
    if (ownName) archive.fileName.Clear();
    MoveHtmlChoices(archive, change);
    archive.LoadSave(true, rows, kArchiveKey1, kArchiveKey2);
}

void CarryTableExportChoices(RigaList& rows, const CambioAnno& change) {
    const CStringA key2 = ConvertTabellaToHtml_Parametri::kTableExportKey;
    std::vector<CStringA> tables;
    ForEachRowOf(rows, [&](const TipoRiga& row, int) {
        if (row.FieldText(RigaList::kKey2Field) == key2 &&
            row.FieldText(RigaList::kKey3Field) == ConvertTabellaToHtml_Parametri::kFileNameKey)
            tables.push_back(row.FieldText(RigaList::kKey1Field));
    });
    for (const CStringA& key1 : tables) {
        ConvertTabellaToHtml_Parametri options;
        if (!options.LoadSave(false, rows, key1, key2)) continue;
        MoveHtmlChoices(options, change);
        options.LoadSave(true, rows, key1, key2);
    }
}

// The files each table's Export data and Import data, Import to accounting and its export last
// took, of every table and every type.
void CarryChosenFiles(RigaList& rows, const CambioAnno& change) {
    const std::pair<const char*, const char*> kept[] = {
        {KDTabDati::kFileKey1, KDTabDati::kExportFileKey3},
        {KDTabDati::kFileKey1, KDTabDati::kImportFileKey3},
        {kImportFileKey1, kChosenFileKey3},
        {kExportFileKey1, kChosenFileKey3},
    };
    ForEachRowOf(rows, [&](TipoRiga& row, int) {
        const CStringA key1 = row.FieldText(RigaList::kKey1Field);
        const CStringA key3 = row.FieldText(RigaList::kKey3Field);
        for (const auto& [k1, k3] : kept) {
            if (key1 != k1 || key3 != k3) continue;
            CStringA path = row.FieldText(RigaList::kValueField);
            change.MoveFileName(path);
            row.SetFieldText(RigaList::kValueField, path);
            return;
        }
    });
}

// The header and footer texts of the page setup of every view of every table.
void CarryPageSetups(KelCartella& book, const CambioAnno& change) {
    for (int i = 0; i < book.CountDataUnits(); ++i) {
        auto* table = dynamic_cast<KDTabDati*>(book.GetDataUnitAt(i));
        if (table == nullptr) continue;
        table->GetViews().ForEachPageSetup([&](DefStruTabStampa& setup) {
            for (CStringA* text : {&setup.header1, &setup.header2, &setup.text3, &setup.text4,
                                   &setup.text5, &setup.text6})
                change.MoveText(*text);
        });
    }
}

}  // namespace

void CarryChoicesIntoNewYear(KelCartella& book, const CambioAnno& change) {
    KDTabDati* basic = book.GetBasicTable();
    if (basic == nullptr) return;
    RigaList& rows = basic->GetRows();
    rows.DeleteParameters(kBaseKey, kPeriodKey, CStringA());
    CarryArchiveChoices(rows, change);
    CarryTableExportChoices(rows, change);
    CarryChosenFiles(rows, change);
    CarryPageSetups(book, change);
}
