// Text files as a user's other programs write them, read by the two roads that bring a file's
// lines into a book as rows: File > Import data into the transactions, and Import to accounting.
// A table of files, each read under English and German settings in every type of file it names
// (TAB, ASCII, fixed records, the list separator; Import to accounting reads the delimited ones):
// a column of figures that mixes the forms of the point, a book that keeps three decimals, a
// book of two currencies with its currency and rate fields, quoted values of several lines or
// holding a tab, stray quotes (an inch mark, a ditto mark, a quote inside a value, one nothing
// closes), UTF-16 with and without its mark of Latin, Greek, Cyrillic and Chinese text, UTF-8
// with and without its mark, the 8-bit form, CR LF or LF, a last line without its break. Each
// value of each line states the one value stored or the one refusal told at its cell; a file in
// UTF-16 is refused whole, naming it.
#include "accounting/accountingcolumns.h"
#include "accounting/kindregistry.h"
#include "accounting/tableids.h"
#include "addressbook/kelrubrica.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/setupinternazionale.h"
#include "cashbook/cassafields.h"
#include "documents/kelcartmgr.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/serviziscambio.h"
#include "exchange/cd_importaconti.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_importamov.h"
#include "exchange/scambiocontdoppia.h"
#include "platform/locale.h"
#include "platform/scopedinstall.h"
#include "platform/text.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryledger.h"
#include "support/gridwindow.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "view/dlgdatitabexport.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kTransactions = 103;
constexpr int kCmImportToAccounting = 9042;
constexpr int kNotANumber = 3026, kNotHeld = 9740, kUtf16NotRead = 9742, kBreakInCell = 9821,
              kTwoWays = 9882, kRounded = 9883;

// What a value of a line comes to: the text stored (UTF-8, as the user sees it), or the message
// told at its cell, which keeps what a new row holds.
struct Esito {
    const char* stored = nullptr;
    int refused = 0;
    int told = 0;  // a word said at the cell of a value stored
};
Esito Taken(const char* stored) { return {stored, 0}; }
// kept: what the book puts in the cell of a row the value did not come into.
Esito Refused(int messageId, const char* kept = nullptr) { return {kept, messageId}; }
// Finer than its column: stored rounded to the column's places, which is said at the cell.
Esito Rounded(const char* stored) { return {stored, 0, kRounded}; }

// A value as the file writes it (UTF-8, quoted where the file quotes it), and what it comes to
// under English and under German settings.
struct Valore {
    const char* text;
    Esito english, german;
};
Valore Same(const char* text, Esito both) { return {text, both, both}; }

// A value of a field of the transactions other than the description and the amount.
struct Altro {
    int field;
    Valore value;
};

// A line of the file: its description and its amount, and in a book of two currencies the
// amount in the currency, the currency and the rate; the rest of it is a valid transaction.
struct Riga {
    Valore description, amount;
    std::vector<Altro> more = {};
};

// How the file's characters are written. UTF-16 is refused whole, with its mark or without.
enum class Forma { EightBit, Utf8, Utf8Mark, Utf16Le, Utf16LeMark, Utf16Be, Utf16BeMark };
bool IsUtf16(Forma f) { return f >= Forma::Utf16Le; }

// The types of file of File > Import data, in the order its dialog lists them.
enum class Tipo { Tab, Ascii, Fixed, ListSeparator };
const char* NameOf(Tipo t) {
    switch (t) {
    case Tipo::Tab: return "TAB";
    case Tipo::Ascii: return "ASCII";
    case Tipo::Fixed: return "fixed records";
    case Tipo::ListSeparator: return "list separator";
    }
    return "";
}
const std::vector<Tipo> kDelimited = {Tipo::Tab, Tipo::Ascii, Tipo::ListSeparator};
const std::vector<Tipo> kEveryType = {Tipo::Tab, Tipo::Ascii, Tipo::Fixed, Tipo::ListSeparator};

// The book the rows go into: francs kept to the hundredth, to the thousandth, or francs and
// dollars (0.9 a dollar, the cash account 1010 held in dollars).
enum class Libro { Hundredths, Thousandths, Dollars };

struct Caso {
    const char* name;
    Forma form;
    const char* lineEnd;
    bool lastLineEnds;
    std::vector<Riga> lines;
    std::vector<Tipo> types = {Tipo::Tab};
    Libro book = Libro::Hundredths;
};

// "Rent of the office for the month of March" in Greek.
const char* const kGreekWords =
    "\xCE\x95\xCE\xBD\xCE\xBF\xCE\xAF\xCE\xBA\xCE\xB9\xCE\xBF "
    "\xCF\x84\xCE\xBF\xCF\x85 \xCE\xB3\xCF\x81\xCE\xB1\xCF\x86\xCE\xB5\xCE\xAF\xCE\xBF\xCF\x85 "
    "\xCE\xB3\xCE\xB9\xCE\xB1 \xCF\x84\xCE\xBF\xCE\xBD \xCE\xBC\xCE\xAE\xCE\xBD\xCE\xB1 "
    "\xCE\x9C\xCE\xAC\xCF\x81\xCF\x84\xCE\xB9\xCE\xBF "
    "\xCE\xBA\xCE\xB1\xCE\xB9 \xCF\x84\xCE\xB1 \xCE\xBA\xCE\xBF\xCE\xB9\xCE\xBD\xCE\xAC "
    "\xCE\xAD\xCE\xBE\xCE\xBF\xCE\xB4\xCE\xB1 \xCF\x84\xCE\xBF\xCF\x85 "
    "\xCE\xBA\xCF\x84\xCE\xB9\xCF\x81\xCE\xAF\xCE\xBF\xCF\x85";
// "Rent of the office for March" in Russian.
const char* const kCyrillicWords =
    "\xD0\x90\xD1\x80\xD0\xB5\xD0\xBD\xD0\xB4\xD0\xB0 \xD0\xBE\xD1\x84\xD0\xB8\xD1\x81\xD0\xB0 "
    "\xD0\xB7\xD0\xB0 \xD0\xBC\xD0\xB0\xD1\x80\xD1\x82";
const char* const kCrLf = "\r\n";
const char* const kLf = "\n";
const Riga kPlain = {Same("Rent", Taken("Rent")), Same("12.50", Taken("12.50"))};

// Add a line for another file a user's program writes.
const Caso kCasi[] = {
    // One column mixing the forms of the point: a figure that can mean nothing else decides
    // the column, under German settings as under English ones.
    {"a point column, round figures without their zeros",
     Forma::Utf8,
     kCrLf,
     true,
     {{Same("Rent", Taken("Rent")), Same("1.500", Taken("1.50"))},
      {Same("Fee", Taken("Fee")), Same("2.5", Taken("2.50"))}}},
    {"a decimal comma column",
     Forma::Utf8,
     kCrLf,
     true,
     {{Same("Rent", Taken("Rent")), {"1.500", Taken("1.50"), Taken("1500.00")}},
      {Same("Fee", Taken("Fee")), {"2,5", Refused(kNotANumber), Taken("2.50")}}}},
    {"a column of both forms",
     Forma::Utf8,
     kCrLf,
     true,
     {{Same("A", Taken("A")), {"1.500", Taken("1.50"), Refused(kTwoWays)}},
      {Same("B", Taken("B")), Same("2.5", Taken("2.50"))},
      {Same("C", Taken("C")), {"1,5", Refused(kNotANumber), Taken("1.50")}}}},
    // Quoted values as a spreadsheet writes them: kept whole, a break or a tab refused at its
    // cell, the rest of the line in its places and no line of its own made of the value's end.
    {"a quoted value of two lines",
     Forma::Utf8,
     kCrLf,
     true,
     {{Same("\"Line one\nline two\"", Refused(kBreakInCell)), Same("2", Taken("2.00"))},
      {Same("Next", Taken("Next")), Same("3", Taken("3.00"))}}},
    {"a quoted value of two lines ending in CR LF, in a file of LFs",
     Forma::Utf8,
     kLf,
     true,
     {{Same("\"a\r\nb\"", Refused(kBreakInCell)), Same("2", Taken("2.00"))}, kPlain}},
    {"a quoted value holding a tab",
     Forma::Utf8,
     kCrLf,
     true,
     {{Same("\"a\tb\"", Refused(kBreakInCell)), Same("2", Taken("2.00"))}, kPlain}},
    {"quotes doubled in a quoted value",
     Forma::EightBit,
     kCrLf,
     true,
     {{Same("\"Say \"\"hi\"\"\"", Taken("Say \"hi\"")), Same("2", Taken("2.00"))}}},
    {"a quoted last value of two lines on the last line without its break",
     Forma::Utf8,
     kCrLf,
     false,
     {kPlain, {Same("Last", Taken("Last")), Same("\"4\n5\"", Refused(kBreakInCell))}}},
    // Stray quotes, as a user writes an inch mark or a ditto mark: a character like any other,
    // and every line a row of its own.
    {"an opening quote nothing closes well formed, an inch mark two lines on",
     Forma::EightBit,
     kCrLf,
     true,
     {{Same("\"Sale\" of goods", Taken("\"Sale\" of goods")), Same("12.50", Taken("12.50"))},
      {Same("Rent", Taken("Rent")), Same("100.00", Taken("100.00"))},
      {Same("Monitor 27\"", Taken("Monitor 27\"")), Same("300.00", Taken("300.00"))}},
     kEveryType},
    {"a ditto mark, an inch mark on the next line",
     Forma::EightBit,
     kLf,
     true,
     {kPlain,
      {Same("\"", Taken("\"")), Same("6", Taken("6.00"))},
      {Same("Screen 27\"", Taken("Screen 27\"")), Same("7", Taken("7.00"))}},
     kEveryType},
    {"quotes inside a value",
     Forma::EightBit,
     kCrLf,
     true,
     {{Same("Sale \"A\" goods", Taken("Sale \"A\" goods")), Same("5", Taken("5.00"))},
      {Same("12\" pipe \"", Taken("12\" pipe \"")), Same("6", Taken("6.00"))}},
     kEveryType},
    {"an unclosed quote on the last line, without its break",
     Forma::EightBit,
     kCrLf,
     false,
     {kPlain, {Same("\"Monitor 27", Taken("\"Monitor 27")), Same("300", Taken("300.00"))}},
     kEveryType},
    {"a quoted value of two lines whose second line is UTF-8 text",
     Forma::Utf8,
     kCrLf,
     true,
     {{Same("\"Line one\nCaf\xC3\xA9 Z\xC3\xBCrich\"", Refused(kBreakInCell)),
       Same("2", Taken("2.00"))},
      {Same("Caf\xC3\xA9", Taken("Caf\xC3\xA9")), Same("3", Taken("3.00"))}},
     kDelimited},
    // A book kept to the thousandth holds "1.500" as the program writes it, under German
    // settings too; a finer figure comes in rounded and said.
    {"a book of three decimals",
     Forma::EightBit,
     kCrLf,
     true,
     {{Same("A", Taken("A")), Same("1.500", Taken("1.500"))},
      {Same("B", Taken("B")), Same("12.345", Taken("12.345"))},
      {Same("C", Taken("C")), Same("1.23456", Rounded("1.235"))}},
     kEveryType,
     Libro::Thousandths},
    {"a figure finer than the amount",
     Forma::EightBit,
     kCrLf,
     true,
     {{Same("A", Taken("A")), Same("2.5", Taken("2.50"))},
      {Same("B", Taken("B")), Same("0.125", Rounded("0.13"))}},
     kEveryType},
    // Dollars: the amount in the currency, the currency and the rate, each read as itself.
    {"a book of two currencies",
     Forma::EightBit,
     kCrLf,
     true,
     {{Same("Dollars", Taken("Dollars")),
       Same("90.00", Taken("90.00")),
       {{mov::CurrencyAmt, Same("100.00", Taken("100.00"))},
        {mov::ChangeCurrency, Same("USD", Taken("USD"))},
        {mov::ChangeRate, Same("0.9", Taken("0.9"))}}},
      {Same("A rate of four places", Taken("A rate of four places")),
       Same("182.50", Taken("182.50")),
       {{mov::CurrencyAmt, Same("200.00", Taken("200.00"))},
        {mov::ChangeCurrency, Same("USD", Taken("USD"))},
        {mov::ChangeRate, Same("0.9125", Taken("0.9125"))}}},
      {Same("A rate finer than kept", Taken("A rate finer than kept")),
       Same("90.00", Taken("90.00")),
       {{mov::CurrencyAmt, Same("100.00", Taken("100.00"))},
        {mov::ChangeCurrency, Same("USD", Taken("USD"))},
        {mov::ChangeRate, Same("0.90000000000004", Rounded("0.9"))}}},
      {Same("German figures", Taken("German figures")),
       {"45,00", Refused(kNotANumber), Taken("45.00")},
       {{mov::CurrencyAmt, {"50,00", Refused(kNotANumber), Taken("50.00")}},
        {mov::ChangeCurrency, Same("USD", Taken("USD"))},
        // A row brought without its rate takes the dollar's.
        {mov::ChangeRate, {"0,9", Refused(kNotANumber, "0.9"), Taken("0.9")}}}}},
     kDelimited,
     Libro::Dollars},
    // The forms of the characters.
    {"UTF-8 with its mark",
     Forma::Utf8Mark,
     kCrLf,
     true,
     {{Same("Caf\xC3\xA9 Z\xC3\xBCrich", Taken("Caf\xC3\xA9 Z\xC3\xBCrich")),
       Same("1", Taken("1.00"))},
      {Same("\xCE\xA0\xCE\xB5\xCF\x81\xCE\xB9\xCE\xB3\xCF\x81\xCE\xB1\xCF\x86\xCE\xAE",
            Refused(kNotHeld)),
       Same("2", Taken("2.00"))}}},
    {"UTF-8 without its mark",
     Forma::Utf8,
     kLf,
     false,
     {{Same("\xE4\xB8\x89\xE6\x9C\x88\xE6\x88\xBF\xE7\xA7\x9F", Refused(kNotHeld)),
       Same("1", Taken("1.00"))},
      {Same("Caf\xC3\xA9", Taken("Caf\xC3\xA9")), {"2,5", Refused(kNotANumber), Taken("2.50")}}}},
    {"the 8-bit form",
     Forma::EightBit,
     kCrLf,
     false,
     {{Same("Caf\xC3\xA9 Z\xC3\xBCrich", Taken("Caf\xC3\xA9 Z\xC3\xBCrich")),
       Same("1", Taken("1.00"))}}},
    {"UTF-16LE of Latin text with its mark",
     Forma::Utf16LeMark,
     kCrLf,
     true,
     {{Same("Caf\xC3\xA9", {}), Same("1", {})}}},
    {"UTF-16LE of Latin text without its mark",
     Forma::Utf16Le,
     kCrLf,
     false,
     {{Same("Caf\xC3\xA9", {}), Same("1", {})}}},
    // Descriptions of more letters than the line has digits, blanks and tabs.
    {"UTF-16LE of Greek text without its mark",
     Forma::Utf16Le,
     kCrLf,
     true,
     {{Same(kGreekWords, {}), Same("1", {})}, {Same(kGreekWords, {}), Same("2", {})}}},
    {"UTF-16BE of Greek text without its mark",
     Forma::Utf16Be,
     kLf,
     true,
     {{Same(kGreekWords, {}), Same("1", {})}}},
    {"UTF-16LE of Cyrillic text without its mark",
     Forma::Utf16Le,
     kCrLf,
     true,
     {{Same(kCyrillicWords, {}), Same("1", {})}, {Same(kCyrillicWords, {}), Same("2", {})}}},
    {"UTF-16BE of Cyrillic text without its mark",
     Forma::Utf16Be,
     kLf,
     false,
     {{Same(kCyrillicWords, {}), Same("1", {})}}},
    {"UTF-16BE of Greek text with its mark",
     Forma::Utf16BeMark,
     kCrLf,
     true,
     {{Same("\xCE\xA0\xCE\xB5\xCF\x81\xCE\xB9\xCE\xB3\xCF\x81\xCE\xB1\xCF\x86\xCE\xAE", {}),
       Same("1", {})}}},
    {"UTF-16LE of Chinese text without its mark",
     Forma::Utf16Le,
     kCrLf,
     true,
     {{Same("\xE4\xB8\x89\xE6\x9C\x88\xE6\x88\xBF\xE7\xA7\x9F\xE4\xB8\x80\xE6\x9C\x88", {}),
       Same("1", {})}}},
    {"UTF-16LE of Chinese text with its mark",
     Forma::Utf16LeMark,
     kLf,
     false,
     {{Same("\xE4\xB8\x89\xE6\x9C\x88\xE6\x88\xBF\xE7\xA7\x9F", {}), Same("1", {})}}},
};

// ---- the file's bytes ---------------------------------------------------------------------------

std::u16string Utf16Of(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1Fu : n == 3 ? b & 0x0Fu : b & 0x07u;
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        i += static_cast<std::size_t>(n);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string InCodePage(const std::string& utf8) {
    std::string ansi;
    std::vector<u32> unmapped;
    pl::Utf8ToAnsi(utf8, ansi, unmapped);
    return ansi;
}

std::string Encoded(const std::string& utf8, Forma form) {
    switch (form) {
    case Forma::EightBit: return InCodePage(utf8);
    case Forma::Utf8: return utf8;
    case Forma::Utf8Mark: return "\xEF\xBB\xBF" + utf8;
    default: break;
    }
    const bool bigEndian = form == Forma::Utf16Be || form == Forma::Utf16BeMark;
    std::u16string units = Utf16Of(utf8);
    if (form == Forma::Utf16LeMark || form == Forma::Utf16BeMark) units.insert(0, 1, u'\xFEFF');
    std::string bytes;
    for (char16_t u : units) {
        const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// ---- the roads ----------------------------------------------------------------------------------

struct Parametro {
    const Caso* file;
    const char* settings;
    Tipo type;
    friend void PrintTo(const Parametro& p, std::ostream* os) {
        *os << p.file->name << " under " << p.settings << " as " << NameOf(p.type);
    }
};

// A ledger of the book's kind, its amounts kept to the places the book keeps.
std::unique_ptr<DoubleEntryLedger> MakeBook(Libro book) {
    ImpostazioniBase* settings = GetSettings();
    const int decimals = settings->DecimalAmount;
    if (book == Libro::Thousandths) settings->DecimalAmount = 3;
    auto ledger = std::make_unique<DoubleEntryLedger>(book == Libro::Dollars ? 120 : 100);
    settings->DecimalAmount = decimals;
    if (book == Libro::Thousandths) ledger->doc.GetBasicData().DecimaliImporto.decimals = 3;
    return ledger;
}

class FileReading : public ::testing::TestWithParam<Parametro> {
public:
    FileReading()
        : locale(pl::LocaleForPosixName(GetParam().settings)),
          book(MakeBook(GetParam().file->book)) {
        gw.msgMgr->SetShowDialogs(false);
        book->AddChartOfAccounts();
        book->Transactions().GetRows().RemoveAll();
        book->kind->RecheckAccounting();
        window = gw.Open(book->doc, {400, 300});
        book->doc.SetMainWindow(window);
    }
    ~FileReading() override { book->doc.SetMainWindow(nullptr); }

    const Caso& File() const { return *GetParam().file; }
    Tipo Type() const { return GetParam().type; }
    bool German() const { return std::string(GetParam().settings) == "de_DE"; }
    const Esito& Expected(const Valore& v) const { return German() ? v.german : v.english; }
    // The cash account of the book's currency rows.
    const char* Debit() const { return File().book == Libro::Dollars ? "1010" : "1000"; }

    char Separator() const {
        switch (Type()) {
        case Tipo::Ascii: return ',';
        case Tipo::ListSeparator: return GetSetupInternazionale()->listSeparator[0];
        default: return '\t';
        }
    }
    // A value as a program writes it into the file: one holding the separator quoted, unless
    // the case quotes it itself.
    std::string Delimited(const std::string& value) const {
        if (value.find(Separator()) == std::string::npos || value.rfind('"', 0) == 0) return value;
        std::string quoted = "\"";
        for (char ch : value) quoted += ch == '"' ? std::string(2, ch) : std::string(1, ch);
        return quoted + "\"";
    }

    // The file of the lines, each as fields lays it out; in fixed records each value takes the
    // width widths gives it.
    std::string Write(const char* name,
                      const std::function<std::vector<std::string>(int, const Riga&)>& fields,
                      const std::vector<int>& widths = {}) {
        std::string text;
        for (std::size_t i = 0; i < File().lines.size(); ++i) {
            std::string line;
            const std::vector<std::string> values = fields(static_cast<int>(i), File().lines[i]);
            for (std::size_t k = 0; k < values.size(); ++k) {
                if (Type() != Tipo::Fixed) {
                    line += (k > 0 ? std::string(1, Separator()) : "") + Delimited(values[k]);
                    continue;
                }
                const std::size_t width = static_cast<std::size_t>(widths.at(k));
                const std::string value = InCodePage(values[k]);
                EXPECT_LE(value.size(), width) << values[k];
                line += value + std::string(width - std::min(width, value.size()), ' ');
            }
            text += line;
            if (Type() != Tipo::Fixed && (i + 1 < File().lines.size() || File().lastLineEnds))
                text += File().lineEnd;
        }
        return dir.Write(name, Encoded(text, File().form));
    }
    static std::string Doc(int i) { return "R" + std::to_string(i + 1); }

    // The value of the line for a field, as the file writes it; empty where the line gives none.
    std::string ValueOf(int field, const Riga& r) const {
        for (const Altro& a : r.more)
            if (a.field == field) return a.value.text;
        return {};
    }

    // File > Import data: the view's columns in its order, in the case's type of file.
    int ImportData() {
        KDTView* view = window->ShowTable(kTransactions, -1, -1, -1);
        EXPECT_NE(view, nullptr);
        if (view == nullptr) return 0;
        std::vector<int> widths;
        TipoColonna column;
        for (int c = 0; view->GetColumns().GetColumnAt(c, column); ++c)
            widths.push_back(column.GetFieldDef().GetMaxLength());
        const std::string path = Write(
            "import.txt",
            [this, view](int i, const Riga& r) {
                std::vector<std::string> values;
                TipoColonna col;
                for (int c = 0; view->GetColumns().GetColumnAt(c, col); ++c) {
                    switch (col.GetFieldNumber()) {
                    case mov::Date: values.emplace_back("20250320"); break;
                    case mov::Doc: values.push_back(Doc(i)); break;
                    case mov::Description: values.emplace_back(r.description.text); break;
                    case mov::AcctDebit: values.emplace_back(Debit()); break;
                    case mov::AcctCredit: values.emplace_back("3000"); break;
                    case mov::Amount: values.emplace_back(r.amount.text); break;
                    default: values.push_back(ValueOf(col.GetFieldNumber(), r)); break;
                    }
                }
                return values;
            },
            widths);
        paths.push_back(path);
        const int format = static_cast<int>(Type());
        ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [path, format](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(path);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(format);
            d.Press(pl::IDOK);
        });
        const int before = book->Transactions().RowCount();
        window->RouteCommand(CmImportDataId);
        return before;
    }

    // Import to accounting: date, document, description, debit, credit, then the amount, or the
    // amount in the currency, the currency, the rate and the amount.
    int ImportToAccounting() {
        const bool dollars = File().book == Libro::Dollars;
        const std::string path = Write("accounting.txt", [this, dollars](int i, const Riga& r) {
            std::vector<std::string> values = {"20250320", Doc(i), r.description.text, Debit(),
                                               "3000"};
            if (dollars)
                for (int field : {mov::CurrencyAmt, mov::ChangeCurrency, mov::ChangeRate})
                    values.push_back(ValueOf(field, r));
            values.emplace_back(r.amount.text);
            return values;
        });
        paths.push_back(path);
        ui.host.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [path](pl::TDialog& d) {
            d.GetControl(DlgCD_ImportaFile::kTransactions)->UserClick();
            d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(2);
            d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(path);
            d.Press(pl::IDOK);
        });
        if (!IsUtf16(File().form))
            ui.host.ScriptDialog(DlgCD_ImportaMov::kTemplateId, [](pl::TDialog& d) {
                if (d.IsDlgButtonChecked(DlgCD_ImportaMov::kSkipExisting) == pl::BST_CHECKED)
                    d.GetControl(DlgCD_ImportaMov::kSkipExisting)->UserClick();
                d.Press(pl::IDOK);
            });
        const int before = book->Transactions().RowCount();
        window->RouteCommand(kCmImportToAccounting);
        return before;
    }

    // What the road made of the file from row first on, and what it told since message said.
    void Check(const char* road, int first, int said) {
        const std::string where = std::string(File().name) + " under " + GetParam().settings +
                                  " as " + NameOf(Type()) + " by " + road;
        KDTabDati& table = book->Transactions();
        std::vector<std::string> told;
        for (int i = gw.msgMgr->GetMessageCount() - said - 1; i >= 0; --i) {
            const TipoMessaggio& m = *gw.msgMgr->GetMessage(i);
            told.push_back(std::to_string(m.pos.GetRow()) + "," +
                           std::to_string(m.pos.GetColumn()) + " " + m.text.CStr());
        }
        if (IsUtf16(File().form)) {
            EXPECT_EQ(table.RowCount(), first) << where << ": rows came";
            const std::string refusal = "\"" + paths.back() + "\" " +
                                        LoadResString(kUtf16NotRead).CStr();
            EXPECT_EQ(told, std::vector<std::string>{"-1,-1 " + refusal}) << where;
            return;
        }
        ASSERT_EQ(table.RowCount() - first, static_cast<int>(File().lines.size()))
            << where << ": rows";
        const auto saidAt = [&](int row, int field, int id) {
            const std::string at = std::to_string(row) + "," + std::to_string(field) + " ";
            const std::string words = LoadResString(static_cast<u32>(id)).CStr();
            for (const std::string& t : told)
                if (t.rfind(at, 0) == 0 && t.find(words) != std::string::npos) return true;
            return false;
        };
        for (std::size_t i = 0; i < File().lines.size(); ++i) {
            const int row = first + static_cast<int>(i);
            const std::string line = where + ", line " + std::to_string(i + 1);
            // Nothing of another line came into this row.
            EXPECT_EQ(DoubleEntryLedger::Cell(table, row, mov::Doc), Doc(static_cast<int>(i)))
                << line;
            const Riga& r = File().lines[i];
            std::vector<std::pair<int, const Valore*>> values = {{mov::Description, &r.description},
                                                                 {mov::Amount, &r.amount}};
            for (const Altro& a : r.more) values.emplace_back(a.field, &a.value);
            for (const auto& [field, value] : values) {
                const Esito& expected = Expected(*value);
                const std::string now = DoubleEntryLedger::Cell(table, row, field);
                const std::string stored = expected.stored != nullptr ? expected.stored : "";
                // A rate by its value: one road stores its twelve places, the other not.
                if (field == mov::ChangeRate && !stored.empty())
                    EXPECT_EQ(std::strtold(now.c_str(), nullptr),
                              std::strtold(stored.c_str(), nullptr))
                        << line << ": " << now;
                else
                    EXPECT_EQ(now, InCodePage(stored)) << line << ": \"" << value->text << "\"";
                if (expected.refused != 0) {
                    EXPECT_TRUE(saidAt(row, field, expected.refused))
                        << line << ": \"" << value->text << "\" not refused at its cell: "
                        << ::testing::PrintToString(told);
                    continue;
                }
                for (int id : {kNotANumber, kNotHeld, kBreakInCell, kTwoWays, kRounded})
                    EXPECT_EQ(saidAt(row, field, id), id == expected.told)
                        << line << ": " << value->text << " " << ::testing::PrintToString(told);
            }
        }
    }

    ScopedUserLocale locale;
    ScopedSetupInternazionale regional;
    grid::GridWindow gw;
    ScriptedUi ui;
    ScopedInstall<ServiziScambioContDoppia> exchange{std::make_unique<ScambioContDoppia>()};
    TempDir dir;
    std::unique_ptr<DoubleEntryLedger> book;
    FinestraDati* window = nullptr;
    std::vector<std::string> paths;
};

TEST_P(FileReading, EveryValueIsStoredOrRefusedAtItsCell) {
    // Every word goes to the Messages pane: Import to accounting would show its first in a box.
    AvvisiNelPannello inThePane;
    int said = gw.msgMgr->GetMessageCount();
    int first = ImportData();
    Check("File > Import data", first, said);
    // Import to accounting reads delimited text only.
    if (Type() == Tipo::Fixed) return;
    said = gw.msgMgr->GetMessageCount();
    first = ImportToAccounting();
    Check("Import to accounting", first, said);
}

std::vector<Parametro> AllFiles() {
    std::vector<Parametro> out;
    for (const Caso& c : kCasi)
        for (const char* settings : {"en_US", "de_DE"})
            for (Tipo type : c.types) out.push_back({&c, settings, type});
    return out;
}

std::string Name(const ::testing::TestParamInfo<Parametro>& info) {
    std::string name = std::string(info.param.settings) + "_" + NameOf(info.param.type) + "_" +
                       info.param.file->name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, FileReading, ::testing::ValuesIn(AllFiles()), Name);

// ---- every kind that imports --------------------------------------------------------------------

// Lines of records another program wrote, a text and a figure each, where a value opens with a
// quote that nothing on its line closes and an inch mark stands some lines on: every line is a
// record of its own, the quote a character, in every table that imports and by every road. A
// spreadsheet's quoted value over a line break still comes in whole, refused at its cell, the
// rest of its record in its places.
struct Linea {
    std::string text, figure;  // as the file writes them
};
struct FileRighe {
    const char* name;
    std::vector<Linea> lines;
    bool fixed = true;  // also in fixed records, where a quote is a character as any
};

std::vector<Linea> WithPlainLines(int plain) {
    std::vector<Linea> lines = {{"\"Sale of goods", "12.50"}};
    for (int n = 101; n < 101 + plain; ++n)
        lines.push_back({"Rent " + std::to_string(n), std::to_string(n) + ".00"});
    lines.push_back({"Monitor 27\"", "300.00"});
    return lines;
}

const FileRighe kFileRighe[] = {
    {"a text opening with a quote, an inch mark two lines on",
     {{"\"Sale of goods", "12.50"}, {"Rent", "100.00"}, {"Monitor 27\"", "300.00"}}},
    {"a figure opening with a quote, an inch mark two lines on",
     {{"Sale of goods", "\"12.50"}, {"Rent", "100.00"}, {"Monitor 27\"", "300.00"}}},
    {"19 plain lines between", WithPlainLines(19)},
    // The inch mark in a value before the one the quote opened: the two lines would make one
    // record of more values than the file's records hold.
    {"a figure opening with a quote, an inch mark in the text of the next line",
     {{"Rent", "100.00"}, {"Sale of goods", "\"12.50"}, {"Monitor 27\"", "300.00"}}},
    {"a spreadsheet's text over a line break",
     {{"\"Line one\nline two\"", "2.00"}, {"Rent", "100.00"}},
     false},
};

// The roads a file of records takes into a book.
enum class Via { ImportData, Transactions, Receipts, Accounts };
const char* NameOf(Via v) {
    switch (v) {
    case Via::ImportData: return "File > Import data";
    case Via::Transactions: return "Import to accounting, transactions";
    case Via::Receipts: return "Import to accounting, receipts and payments";
    case Via::Accounts: return "Import to accounting, accounts";
    }
    return "";
}

// A table that imports: the book it belongs to, the fields each line's key, text and figure
// go to, what the other fields a record needs hold, and the roads into it besides File > Import
// data.
enum class Libro2 { Ledger, LedgerVatCurrencies, CashBook, AddressBook };
struct Genere {
    const char* name;
    Libro2 book;
    int table;
    int key, text, figure;
    bool figureIsNumber;
    std::vector<std::pair<int, const char*>> fixed;  // File > Import data's other values
    std::vector<Via> roads;
};

const Genere kGeneri[] = {
    {"transactions", Libro2::Ledger, kTransactions, mov::Doc, mov::Description, mov::Amount, true,
     {{mov::Date, "20250320"}, {mov::AcctDebit, "1000"}, {mov::AcctCredit, "3000"}},
     {Via::ImportData, Via::Transactions, Via::Receipts}},
    {"accounts", Libro2::Ledger, kIdAccounts, conto::Account, conto::Description, conto::Opening,
     true, {{conto::BClass, "1"}}, {Via::ImportData, Via::Accounts}},
    {"cash rows", Libro2::CashBook, kTransactions, kFieldTransDoc, cassa::kTrDescription,
     cassa::kTrIncrease, true, {{kFieldTransDate, "20250320"}}, {Via::ImportData}},
    {"addresses", Libro2::AddressBook, kIdAddresses, kFieldCode, kFieldName, kFieldTown, false,
     {}, {Via::ImportData}},
    {"rates", Libro2::LedgerVatCurrencies, kIdExchangeRates, kFieldRateCurrency,
     kFieldRateDescription, kFieldRate, true, {{kFieldRateMult, "1"}}, {Via::ImportData}},
    {"VAT codes", Libro2::LedgerVatCurrencies, kIdVatCodes, 11, 12, 16, true, {{17, "2100"}},
     {Via::ImportData}},
};

struct ParametroGenere {
    const FileRighe* file;
    const Genere* kind;
    Via road;
    const char* settings;
    Tipo type;
    friend void PrintTo(const ParametroGenere& p, std::ostream* os) {
        *os << p.file->name << ", " << p.kind->name << " by " << NameOf(p.road) << " under "
            << p.settings << " as " << NameOf(p.type);
    }
};

// A book of the kind shown in a window, and the file's lines brought into it by the road.
class Importazione {
public:
    explicit Importazione(const ParametroGenere& p)
        : param(p), locale(pl::LocaleForPosixName(p.settings)) {
        gw.msgMgr->SetShowDialogs(false);
        RegisterAddressBookKinds(kinds);
        mgr.SetKindMaker(&kinds);
        switch (Kind().book) {
        case Libro2::Ledger:
        case Libro2::LedgerVatCurrencies:
            ledger = std::make_unique<DoubleEntryLedger>(Kind().book == Libro2::Ledger ? 100 : 130);
            ledger->AddChartOfAccounts();
            ledger->Transactions().GetRows().RemoveAll();
            ledger->kind->RecheckAccounting();
            doc = &ledger->doc;
            break;
        case Libro2::CashBook:
            cash = std::make_unique<NewCashBook>(100);
            doc = &cash->doc;
            break;
        case Libro2::AddressBook: doc = mgr.NewDocument(CartellaAppDes(400, 120, 100)); break;
        }
        if (doc == nullptr) return;
        window = gw.Open(*doc, {400, 300});
        doc->SetMainWindow(window);
    }
    ~Importazione() {
        if (doc != nullptr) doc->SetMainWindow(nullptr);
        mgr.DeleteAll();
    }
    Importazione(const Importazione&) = delete;
    Importazione& operator=(const Importazione&) = delete;

    const FileRighe& File() const { return *param.file; }
    const Genere& Kind() const { return *param.kind; }
    Via Road() const { return param.road; }
    Tipo Type() const { return param.type; }
    KDTabDati& Table() const { return *doc->FindTable(Kind().table); }
    static std::string Key(const Genere& kind, int i) {
        char key[16];
        std::snprintf(key, sizeof key, kind.table == kIdAccounts ? "50%02d" : "S%d", i + 1);
        return key;
    }
    char Separator() const {
        switch (Type()) {
        case Tipo::Ascii: return ',';
        case Tipo::ListSeparator: return GetSetupInternazionale()->listSeparator[0];
        default: return '\t';
        }
    }

    // The file of the lines, each as fields lays it out: values apart by the type's separator
    // and CR LF, or each value in its width.
    std::string Write(const std::function<std::vector<std::string>(int, const Linea&)>& fields,
                      const std::vector<int>& widths = {}) {
        std::string text;
        for (std::size_t i = 0; i < File().lines.size(); ++i) {
            const std::vector<std::string> values = fields(static_cast<int>(i), File().lines[i]);
            for (std::size_t k = 0; k < values.size(); ++k) {
                if (Type() != Tipo::Fixed) {
                    text += (k > 0 ? std::string(1, Separator()) : "") + values[k];
                    continue;
                }
                const std::size_t width = static_cast<std::size_t>(widths.at(k));
                EXPECT_LE(values[k].size(), width) << values[k];
                text += values[k] + std::string(width - std::min(width, values[k].size()), ' ');
            }
            if (Type() != Tipo::Fixed) text += "\r\n";
        }
        return dir.Write("lines.txt", text);
    }

    // File > Import data: the view's columns in its order.
    void ImportData() {
        KDTView* view = window->ShowTable(Kind().table, -1, -1, -1);
        ASSERT_NE(view, nullptr);
        std::vector<int> widths, fields;
        TipoColonna column;
        for (int c = 0; view->GetColumns().GetColumnAt(c, column); ++c) {
            widths.push_back(column.GetFieldDef().GetMaxLength());
            fields.push_back(column.GetFieldNumber());
        }
        const std::string path = Write(
            [&](int i, const Linea& line) {
                std::vector<std::string> values;
                for (int field : fields) {
                    std::string value;
                    if (field == Kind().key) value = Key(Kind(), i);
                    else if (field == Kind().text) value = line.text;
                    else if (field == Kind().figure) value = line.figure;
                    for (const auto& [f, fixed] : Kind().fixed)
                        if (f == field) value = fixed;
                    values.push_back(value);
                }
                return values;
            },
            widths);
        const int format = static_cast<int>(Type());
        ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [path, format](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(path);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(format);
            d.Press(pl::IDOK);
        });
        window->RouteCommand(CmImportDataId);
    }

    // Import to accounting's text imports, each reading its own order of values.
    void ImportToAccounting(Via road) {
        ASSERT_NE(window->ShowTable(Kind().table, -1, -1, -1), nullptr);
        const std::string path = Write([&](int i, const Linea& line) {
            switch (road) {
            case Via::Receipts:
                return std::vector<std::string>{"20250320", Key(Kind(), i), line.text, line.figure,
                                                ""};
            case Via::Accounts:
                return std::vector<std::string>{Key(Kind(), i), line.text, line.figure};
            default:
                return std::vector<std::string>{"20250320", Key(Kind(), i), line.text, "1000",
                                                "3000", line.figure};
            }
        });
        ui.host.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [path, road](pl::TDialog& d) {
            d.GetControl(road == Via::Accounts ? DlgCD_ImportaFile::kAccounts
                                               : DlgCD_ImportaFile::kTransactions)
                ->UserClick();
            d.GetControl(DlgCD_ImportaFile::kTypes)
                ->UserSelect(road == Via::Accounts ? 1 : road == Via::Receipts ? 3 : 2);
            d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(path);
            d.Press(pl::IDOK);
        });
        if (road == Via::Accounts) {
            ui.host.ScriptDialog(DlgCD_ImportaConti::kTemplateId,
                                 [](pl::TDialog& d) { d.Press(pl::IDOK); });
        } else {
            ui.host.ScriptDialog(DlgCD_ImportaMov::kTemplateId, [road](pl::TDialog& d) {
                if (road == Via::Receipts)
                    d.GetControl(DlgCD_ImportaMov::kDestinationAccount)->UserSetText("3000");
                if (d.IsDlgButtonChecked(DlgCD_ImportaMov::kSkipExisting) == pl::BST_CHECKED)
                    d.GetControl(DlgCD_ImportaMov::kSkipExisting)->UserClick();
                d.Press(pl::IDOK);
            });
        }
        window->RouteCommand(kCmImportToAccounting);
    }

    // What the road made of the file: one row for each line, found by its key, holding the
    // line's text and figure as the file wrote them, or the refusal told at the cell.
    void Check(int rowsBefore, int said) {
        const Via road = Road();
        const std::string where = std::string(File().name) + ", " + Kind().name + " under " +
                                  param.settings + " as " + NameOf(Type()) + " by " +
                                  NameOf(road);
        KDTabDati& table = Table();
        const std::vector<std::string> told = ToldSince(said);
        const auto saidAt = [&](int row, int field, int id) {
            const std::string at = std::to_string(row) + "," + std::to_string(field) + " ";
            const std::string words = LoadResString(static_cast<u32>(id)).CStr();
            for (const std::string& t : told)
                if (t.rfind(at, 0) == 0 && t.find(words) != std::string::npos) return true;
            return false;
        };
        const int textField = road == Via::ImportData || road == Via::Accounts ? Kind().text
                                                                                 : mov::Description;
        const int figureField = road == Via::ImportData || road == Via::Accounts ? Kind().figure
                                                                                   : mov::Amount;
        const int keyField = road == Via::ImportData || road == Via::Accounts ? Kind().key : mov::Doc;
        EXPECT_EQ(table.RowCount() - rowsBefore, static_cast<int>(File().lines.size()))
            << where << ": rows " << ::testing::PrintToString(told);
        for (std::size_t i = 0; i < File().lines.size(); ++i) {
            const std::string line = where + ", line " + std::to_string(i + 1);
            const std::string key = Key(Kind(), static_cast<int>(i));
            std::vector<int> rows;
            for (int r = 0; r < table.RowCount(); ++r)
                if (DoubleEntryLedger::Cell(table, r, keyField) == key) rows.push_back(r);
            ASSERT_EQ(rows.size(), 1u) << line << ": rows of " << key;
            const int row = rows.front();
            const Linea& l = File().lines[i];
            if (l.text.find('\n') != std::string::npos) {
                EXPECT_EQ(DoubleEntryLedger::Cell(table, row, textField), "") << line;
                EXPECT_TRUE(saidAt(row, textField, kBreakInCell))
                    << line << ": " << ::testing::PrintToString(told);
            } else {
                EXPECT_EQ(DoubleEntryLedger::Cell(table, row, textField), l.text) << line;
            }
            const std::string figure = DoubleEntryLedger::Cell(table, row, figureField);
            if (!Kind().figureIsNumber) {
                EXPECT_EQ(figure, l.figure) << line;
            } else if (l.figure.front() == '"') {
                EXPECT_EQ(figure, "") << line;
                EXPECT_TRUE(saidAt(row, figureField, kNotANumber))
                    << line << ": " << ::testing::PrintToString(told);
            } else {
                EXPECT_EQ(std::strtold(figure.c_str(), nullptr),
                          std::strtold(l.figure.c_str(), nullptr))
                    << line << ": " << figure;
            }
        }
    }

    // The messages since said, oldest first, each "row,field words".
    std::vector<std::string> ToldSince(int said) const {
        std::vector<std::string> told;
        for (int i = gw.msgMgr->GetMessageCount() - said - 1; i >= 0; --i) {
            const TipoMessaggio& m = *gw.msgMgr->GetMessage(i);
            told.push_back(std::to_string(m.pos.GetRow()) + "," +
                           std::to_string(m.pos.GetColumn()) + " " + m.text.CStr());
        }
        return told;
    }
    void Run() {
        if (Road() == Via::ImportData) ImportData();
        else ImportToAccounting(Road());
    }

    const ParametroGenere param;
    ScopedUserLocale locale;
    ScopedSetupInternazionale regional;
    grid::GridWindow gw;
    ScriptedUi ui;
    ScopedInstall<ServiziScambioContDoppia> exchange{std::make_unique<ScambioContDoppia>()};
    KindRegistry kinds;
    KelCartMgr mgr;
    TempDir dir;
    std::unique_ptr<DoubleEntryLedger> ledger;
    std::unique_ptr<NewCashBook> cash;
    KelCartella* doc = nullptr;
    FinestraDati* window = nullptr;
};

class FileReadingEveryKind : public ::testing::TestWithParam<ParametroGenere> {};

TEST_P(FileReadingEveryKind, EveryLineIsARecordOfItsOwnAndAValueOverLinesStaysWhole) {
    Importazione book(GetParam());
    ASSERT_NE(book.doc, nullptr);
    AvvisiNelPannello inThePane;
    const int said = book.gw.msgMgr->GetMessageCount();
    const int before = book.Table().RowCount();
    book.Run();
    book.Check(before, said);
}

std::vector<ParametroGenere> EveryKind() {
    std::vector<ParametroGenere> out;
    for (const FileRighe& f : kFileRighe)
        for (const Genere& k : kGeneri)
            for (Via road : k.roads)
                for (const char* settings : {"en_US", "de_DE"})
                    // Import to accounting reads delimited text only.
                    for (Tipo type : road == Via::ImportData ? kEveryType : kDelimited)
                        if (f.fixed || type != Tipo::Fixed)
                            out.push_back({&f, &k, road, settings, type});
    return out;
}

// ---- a figure that reads two ways -----------------------------------------------------------

// A column of figures of a file none of whose texts tells how the column writes its point, under
// settings that group thousands by it: each of its texts that reads two ways is read one way, as
// the program's own export writes it, and the import tells so once for the column, naming it and
// both readings, as typing such a text in a field tells it. A column another text decides is
// read as it says, without a word.
struct DueModi {
    const char* name;
    const Genere* kind;
    Via road;
    std::vector<const char*> figures;
    std::vector<const char*> english, german;  // as stored
    const char* toldText;  // the text named, with its readings: null when nothing is told
    const char* taken;
    const char* other;
    int copies = 1;  // the figures, one line each, so many times over
};

constexpr int kMenge = 512;  // the address book's user column, a quantity of three places
const Genere kMengeDegliIndirizzi = {
    "addresses", Libro2::AddressBook, kIdAddresses, kFieldCode, kFieldName, kMenge, true, {},
    {Via::ImportData}};

// Under English settings the point is the decimal mark, and a finer figure comes in rounded to
// the column's places, half up: 1.125 is 1.13 and 3.333 is 3.33; 2.005, held as 2.00499999...
// in the binary form, is 2.01 all the same, as the program rounds a written figure.
const std::vector<const char*> kEnglishAmounts = {"1.13", "2.01", "3.33"};
const DueModi kDueModi[] = {
    {"quantities of whole units", &kMengeDegliIndirizzi, Via::ImportData, {"1.000", "2.000"},
     {"1.000", "2.000"}, {"1.000", "2.000"}, "1.000", "1", "1000"},
    {"quantities of whole units and one of a decimal comma", &kMengeDegliIndirizzi,
     Via::ImportData, {"1.000", "2.000", "2,5"}, {"1.000", "2.000", ""},
     {"1000.000", "2000.000", "2.500"}, nullptr, nullptr, nullptr},
    {"quantities of whole units and one of a decimal point", &kMengeDegliIndirizzi,
     Via::ImportData, {"1.000", "2.000", "0.5"}, {"1.000", "2.000", "0.500"},
     {"1.000", "2.000", "0.500"}, nullptr, nullptr, nullptr},
    // The figures have more places than the amount keeps: read between thousands.
    {"amounts of three places", &kGeneri[0], Via::ImportData, {"1.125", "2.005", "3.333"},
     kEnglishAmounts, {"1125.00", "2005.00", "3333.00"}, "1.125", "1125", "1,125"},
    {"amounts of three places", &kGeneri[0], Via::Transactions, {"1.125", "2.005", "3.333"},
     kEnglishAmounts, {"1125.00", "2005.00", "3333.00"}, "1.125", "1125", "1,125"},
    {"amounts of three places", &kGeneri[0], Via::Receipts, {"1.125", "2.005", "3.333"},
     kEnglishAmounts, {"1125.00", "2005.00", "3333.00"}, "1.125", "1125", "1,125"},
    {"amounts of three places", &kGeneri[1], Via::ImportData, {"1.125", "2.005", "3.333"},
     kEnglishAmounts, {"1125.00", "2005.00", "3333.00"}, "1.125", "1125", "1,125"},
    {"amounts of three places", &kGeneri[1], Via::Accounts, {"1.125", "2.005", "3.333"},
     kEnglishAmounts, {"1125.00", "2005.00", "3333.00"}, "1.125", "1125", "1,125"},
    {"amounts of three places", &kGeneri[2], Via::ImportData, {"1.125", "2.005", "3.333"},
     kEnglishAmounts, {"1125.00", "2005.00", "3333.00"}, "1.125", "1125", "1,125"},
    // Lines enough that helper threads make the rows of all but the first block: the word is
    // said once, at the first line's row.
    {"amounts of three places over blocks of lines", &kGeneri[0], Via::Transactions,
     {"1.125", "2.005", "3.333"}, kEnglishAmounts, {"1125.00", "2005.00", "3333.00"}, "1.125",
     "1125", "1,125", 3000},
    {"amounts of three places and one of two", &kGeneri[0], Via::Transactions,
     {"1.125", "2.375", "3.50"}, {"1.13", "2.38", "3.50"}, {"1.13", "2.38", "3.50"}, nullptr,
     nullptr, nullptr},
};

struct ParametroDueModi {
    const DueModi* file;
    const char* settings;
    friend void PrintTo(const ParametroDueModi& p, std::ostream* os) {
        *os << p.file->name << ", " << p.file->kind->name << " by " << NameOf(p.file->road)
            << " under " << p.settings;
    }
};

constexpr int kTwoWaysInColumn = 9897;

// The lines of the file: each a record of its key, a text and its figure, under English
// settings a TAB file, under German ones the list separator's, as a spreadsheet writes them.
class FigureReadTwoWays : public ::testing::TestWithParam<ParametroDueModi> {};

TEST_P(FigureReadTwoWays, ATextThatReadsTwoWaysIsToldOnceWhereNothingDecidesItsColumn) {
    const DueModi& f = *GetParam().file;
    const bool german = std::string(GetParam().settings) == "de_DE";
    std::vector<Linea> lines;
    const std::size_t count = f.figures.size() * static_cast<std::size_t>(f.copies);
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back({"Line " + std::to_string(i + 1), f.figures[i % f.figures.size()]});
    const FileRighe file{f.name, lines, false};
    Importazione book(
        {&file, f.kind, f.road, GetParam().settings, german ? Tipo::ListSeparator : Tipo::Tab});
    ASSERT_NE(book.doc, nullptr);
    if (f.kind == &kMengeDegliIndirizzi) {
        // Menge, a column the user added to his address book.
        KDTabDati& table = book.Table();
        TipoVisteList views = table.GetViews();
        ColonnaList current;
        views.GetView(current, views.GetCurrentViewId());
        TipoDefCampo def(TipoDefCampo::Number);
        def.SetDecimalFormat(3, true);
        TipoColonna menge(CStringA("Menge"), kMenge, def, 20);
        menge.SetHeader(CStringA("Menge"));
        menge.SetVisible(true);
        current.InsertColumnAt(menge, -1);
        views.StoreView(current);
        table.SetViews(views);
        table.ApplyFieldDefinitions(current);
    }
    AvvisiNelPannello inThePane;
    const int said = book.gw.msgMgr->GetMessageCount();
    book.Run();
    const std::vector<std::string> told = book.ToldSince(said);
    KDTabDati& table = book.Table();
    const int keyField = f.road == Via::ImportData || f.road == Via::Accounts ? f.kind->key : mov::Doc;
    const int figureField =
        f.road == Via::ImportData || f.road == Via::Accounts ? f.kind->figure : mov::Amount;
    std::map<std::string, std::vector<std::string>> byKey;  // the figures held under each key
    for (int r = 0; r < table.RowCount(); ++r)
        byKey[DoubleEntryLedger::Cell(table, r, keyField)].push_back(
            DoubleEntryLedger::Cell(table, r, figureField));
    for (std::size_t i = 0; i < count; ++i) {
        const std::string key = Importazione::Key(*f.kind, static_cast<int>(i));
        const std::vector<std::string>& held = byKey[key];
        const std::size_t at = i % f.figures.size();
        const std::string expected = german ? f.german[at] : f.english[at];
        EXPECT_EQ(held, std::vector<std::string>{expected})
            << key << " " << f.figures[at] << ": " << ::testing::PrintToString(told);
    }
    std::string words = LoadResString(kTwoWaysInColumn).CStr();
    const std::string head = words.substr(words.find(':'), 30);
    std::vector<std::string> twoWays;
    for (const std::string& t : told)
        if (t.find(head) != std::string::npos) twoWays.push_back(t);
    if (!german || f.toldText == nullptr) {
        EXPECT_EQ(twoWays, std::vector<std::string>()) << ::testing::PrintToString(told);
        return;
    }
    ASSERT_EQ(twoWays.size(), 1u) << ::testing::PrintToString(told);
    TipoColonna column;
    ASSERT_TRUE(table.GetColumnList().GetColumn(figureField, column));
    for (const auto& [at, text] : {std::pair<const char*, std::string>{"@1", column.GetHeader().CStr()},
                                   {"@2", f.taken}, {"@3", f.other}})
        words.replace(words.find(at), 2, text);
    // Said at the cell of the first line's figure.
    int first = -1;
    for (int r = 0; r < table.RowCount() && first < 0; ++r)
        if (DoubleEntryLedger::Cell(table, r, keyField) == Importazione::Key(*f.kind, 0)) first = r;
    const CStringA at = book.gw.msgMgr->FormatPosition(&table, Posizione(first, figureField));
    EXPECT_EQ(twoWays.front(), std::to_string(first) + "," + std::to_string(figureField) + " " +
                                   at.CStr() + "\"" + f.toldText + "\" " + words);
}

std::vector<ParametroDueModi> TwoWayFiles() {
    std::vector<ParametroDueModi> out;
    for (const DueModi& f : kDueModi)
        for (const char* settings : {"en_US", "de_DE"}) out.push_back({&f, settings});
    return out;
}

std::string TwoWaysName(const ::testing::TestParamInfo<ParametroDueModi>& info) {
    std::string name = std::string(info.param.file->kind->name) + "_" +
                       NameOf(info.param.file->road) + "_" + info.param.settings + "_" +
                       info.param.file->name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, FigureReadTwoWays, ::testing::ValuesIn(TwoWayFiles()),
                         TwoWaysName);

std::string KindName(const ::testing::TestParamInfo<ParametroGenere>& info) {
    std::string name = std::string(info.param.kind->name) + "_" + NameOf(info.param.road) + "_" +
                       info.param.settings + "_" + NameOf(info.param.type) + "_" +
                       info.param.file->name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileReadingEveryKind, ::testing::ValuesIn(EveryKind()), KindName);

}  // namespace
