// A new book on the Qt host, measured with the faces Qt really draws the table font with: the
// widest date of every regional date pattern, a six-digit document or account number, the
// largest amount and a due code's VAT rate stand whole in the columns they come with, in the
// grid at every zoom from 100 up and in a printed PDF; a value too wide is a fill mark, never a
// shorter value; and two printed values of neighbouring columns never run into one.
#include "platform/qt/qthost.h"

#include "accounting/accountingcolumns.h"
#include "accounting/columnspec.h"
#include "accounting/kindregistry.h"
#include "accounting/tableids.h"
#include "addressbook/kelrubrica.h"
#include "doubleentry/contdoppiabase.h"
#include "reports/schedaconto.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/setupinternazionale.h"
#include "cashbook/cassafields.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "doubleentry/contdoppiacampi.h"
#include "accounting/amountarithmetic.h"
#include "platform/displaylist.h"
#include "platform/input.h"
#include "platform/printer.h"
#include "platform/vkeys.h"
#include "shell/appglobals.h"
#include "support/commandoutput.h"
#include "support/pdfwords.h"
#include "support/configfolder.h"
#include "support/printtopdf.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/startedprogram.h"
#include "support/tablefontnote.h"
#include "support/tempdir.h"
#include "output/pagegeometry.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/pixelspertenthmm.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"
#include "view/cellaschermo.h"
#include "view/finestradati.h"
#include "view/kdtview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Kind {
    int group, number;
};

// A new book of that kind, filled by fill when one is given, saved at path.
bool WriteNewBook(const std::string& path, Kind kind,
                  const std::function<void(KelCartella&)>& fill = {}) {
    ScopedSettings settings;
    KindRegistry kinds;
    RegisterAllKinds(kinds);
    KelCartMgr mgr;
    mgr.SetKindMaker(&kinds);
    KelCartella* doc = mgr.NewDocument(CartellaAppDes(kind.group, kind.number, 100));
    if (doc != nullptr && fill) fill(*doc);
    const bool saved = doc != nullptr && doc->SaveToFile(path.c_str());
    mgr.DeleteAll();
    return saved;
}

// The day and month patterns of the regional settings the program knows, each with the
// widest dates: two-digit days and months.
const char* const kDatePatterns[] = {"m/d/yyyy", "d/mm/yyyy",  "dd/mm/yyyy", "dd.mm.yyyy",
                                     "d.m.yyyy", "dd-mm-yyyy", "d-m-yyyy",   "yyyy-mm-dd"};
const char* const kDates[] = {"20241010", "20241231", "20241128", "20881220"};

// The values a column is made for, stored form and the format to show them with; none for a
// column that holds other texts.
struct Sample {
    CStringA value, format;
};
std::vector<Sample> SamplesFor(const TipoColonna& col, int tableId) {
    std::vector<Sample> out;
    const int field = col.GetFieldNumber();
    switch (col.GetFieldDef().GetType()) {
    case TipoDefCampo::Date:
        for (const char* pattern : kDatePatterns)
            for (const char* date : kDates) out.push_back({date, pattern});
        break;
    case TipoDefCampo::Amount:
        for (const char* amount : {"999999999.99", "-999999999.99"})
            out.push_back({amount, col.GetFormat()});
        break;
    case TipoDefCampo::Number:
        // The rates the program writes into a row: a due code's below zero, up to a whole 100.
        if (field == kFieldVatRate || field == kFieldVatRateEff)
            for (const char* rate : {"-100.00", "-20.00", "7.70"})
                out.push_back({rate, col.GetFormat()});
        break;
    case TipoDefCampo::Text: {
        const bool transactions = tableId == kIdTransactions || tableId == kIdAccountCard;
        const bool doc = transactions && field == kFieldTransDoc;
        const bool account =
            (transactions && (field == mov::AcctDebit || field == mov::AcctCredit ||
                              field == mov::CardOffset || field == cassa::kTrCategory)) ||
            (tableId == kIdAccounts && field == conto::Account);
        if (doc || account) out.push_back({"999999", col.GetFormat()});
        break;
    }
    default: break;
    }
    return out;
}

// What a grid cell of the column shows of the value, drawn by the grid's own painter on a
// context that measures with the screen's.
std::string Shown(pl::RecordingDC& dc, KDTView& view, const TipoColonna& col, int width,
                  const Sample& sample) {
    CellaNormale painter(&view);
    painter.SetText(sample.value);
    painter.SetRect(pl::TPoint(0, 0), pl::TSize(width, 40));
    painter.SetAlignment(col.GetAlignment());
    painter.SetFormat(&sample.format);
    painter.SetFieldDef(&col.GetFieldDef());
    painter.SetStyle(col.GetStyle());
    painter.Draw(dc);
    std::string shown;
    const pl::DisplayList page = dc.TakePage();
    for (const pl::DisplayOp& op : page.Ops())
        if (op.kind == pl::DisplayOp::Kind::Text) shown += op.text;
    return shown;
}

// The value as the column formats it, whole.
std::string Whole(const TipoColonna& col, const Sample& sample) {
    CStringA shown = sample.value;
    col.GetFieldDef().ApplyFormat(shown, sample.format, 0);
    return std::string(shown.View());
}

}  // namespace

// The program started on one book written by the test.
template <class Base>
class KelmorOnABook : public Base {
protected:
    void TearDown() override { CloseProgram(); }
    // What every test here finds hangs on the faces installed.
    TableFontTrace fonts;
    // A new book of that kind, filled by fill when one is given, written and opened.
    void Start(const char* name, Kind kind, void (*fill)(KelCartella&) = nullptr) {
        ASSERT_TRUE(config.WriteStartedBefore());
        const std::string book = files.File(name);
        ASSERT_TRUE(WriteNewBook(book, kind, fill));
        ASSERT_TRUE(StartProgram(app, {book}));
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        doc = GetCartMgr()->GetAt(0);
        window = dynamic_cast<FinestraDati*>(doc->GetMainWindow());
        ASSERT_NE(window, nullptr);
    }
    // The same for a test that reads back what the program prints: skipped without pdftotext.
    void StartToPrint(const char* name, Kind kind, void (*fill)(KelCartella&) = nullptr) {
        if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
        Start(name, kind, fill);
    }

    ConfigFolder config;
    ProgramStrings strings;
    TempDir files;
    Vt2App app;
    KelCartella* doc = nullptr;
    FinestraDati* window = nullptr;
};

class KelmorColumns : public KelmorOnABook<::testing::TestWithParam<Kind>> {
protected:
    void SetUp() override { Start("new.ac2", GetParam()); }
};

TEST_P(KelmorColumns, DatesNumbersAndAmountsStandWholeInEveryViewAtZoomsFrom100To300) {
    const int tables[] = {kIdAccounts, kIdTransactions, kIdAccountCard};
    pl::RecordingDC dc(pl::PrinterCaps{}, pl::CreateScreenDC());
    int checked = 0;
    // Every wheel step up to 150, where a pixel lost to rounding weighs most; fewer above.
    for (int zoom : {100, 105, 110, 115, 120, 125, 130, 135, 140, 145, 150, 175, 200, 250, 300}) {
        // Ctrl and the wheel, a notch at a time.
        while (GetSettings()->Zoom != zoom) {
            const int before = GetSettings()->Zoom;
            pl::DeliverWheel(GetSettings()->Zoom < zoom ? -pl::WHEEL_DELTA : pl::WHEEL_DELTA, {},
                             pl::MK_CONTROL);
            ASSERT_NE(GetSettings()->Zoom, before) << zoom;
        }
        for (int id : tables) {
            KDTabDati* table = doc->FindTable(id);
            if (table == nullptr) continue;
            KDTView* view = dynamic_cast<KDTView*>(window->ShowTable(id, -1, -1, -1));
            ASSERT_NE(view, nullptr) << id;
            const TipoVisteList& views = table->GetViews();
            for (int v = 0; v < views.GetViewCount(); ++v) {
                view->Activate(views.GetViewIdAt(v), -1, -1);
                const ColonnaList& columns = view->GetColumns();
                for (int c = 0; c < view->GetColumnCount(); ++c) {
                    TipoColonna col;
                    ASSERT_TRUE(columns.GetColumnAt(c, col));
                    for (const Sample& sample : SamplesFor(col, id)) {
                        EXPECT_EQ(Shown(dc, *view, col, view->GetColumnWidth(c), sample),
                                  Whole(col, sample))
                            << "table " << id << " view " << views.GetViewIdAt(v) << " column "
                            << col.GetName().CStr() << " zoom " << zoom;
                        ++checked;
                    }
                }
            }
        }
        if (HasFailure()) break;  // one zoom's failures tell enough
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(NewBooks, KelmorColumns,
                         ::testing::Values(Kind{100, 100}, Kind{100, 130}, Kind{130, 110}),
                         [](const ::testing::TestParamInfo<Kind>& p) {
                             return "Kind" + std::to_string(p.param.group) + "_" +
                                    std::to_string(p.param.number);
                         });

namespace {

void AddRows(KDTabDati& table,
             std::initializer_list<std::vector<std::pair<int, const char*>>> rows) {
    RigaList& list = table.GetRows();
    list.RemoveAll();
    for (const auto& cells : rows) {
        TipoRiga row;
        for (const auto& [field, text] : cells) row.SetFieldText(field, text);
        list.AddRow(row);
    }
}

// A double-entry book of three transactions in the last quarter, with document numbers of six
// and seven digits, a six-digit account and the largest amount.
void FillQuarter(KelCartella& doc) {
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
    ASSERT_NE(kind, nullptr);
    kind->GetDatiBase().DataInizio = "20240101";
    kind->GetDatiBase().DataFine = "20241231";
    AddRows(*kind->GetAccountsTable(),
            {{{conto::Account, "1000"}, {conto::Description, "Bank"}},
             {{conto::Account, "6801"}, {conto::Description, "Office"}},
             {{conto::Account, "999999"}, {conto::Description, "Sales"}}});
    AddRows(*kind->GetTransactionsTable(), {{{mov::Date, "20241231"},
                                             {mov::Doc, "999999"},
                                             {mov::Description, "Refund"},
                                             {mov::AcctDebit, "1000"},
                                             {mov::AcctCredit, "6801"},
                                             {mov::Amount, "312.31"}},
                                            {{mov::Date, "20241010"},
                                             {mov::Doc, "1000000"},
                                             {mov::Description, "Sale"},
                                             {mov::AcctDebit, "1000"},
                                             {mov::AcctCredit, "999999"},
                                             {mov::Amount, "999999999.99"}},
                                            {{mov::Date, "20241128"},
                                             {mov::Doc, "999520"},
                                             {mov::Description, "Fee"},
                                             {mov::AcctDebit, "6801"},
                                             {mov::AcctCredit, "1000"},
                                             {mov::Amount, "26.73"}}});
    kind->RecheckAccounting();
}

using Word = PdfWord;

// How much the print was reduced: a word's width on the page over its width in the table font
// at 100 %, as the printer measures it.
double PrintedScale(const std::vector<Word>& words, const std::string& word) {
    const auto found =
        std::find_if(words.begin(), words.end(), [&word](const Word& w) { return w.text == word; });
    if (found == words.end()) return 0;
    const pl::PrinterSettings settings;
    std::unique_ptr<pl::TDC> measure = pl::GetPrintHost()->CreateMeasuringDC(settings);
    StileRiga style(*measure, 0, GetSettings()->FontName, 100);
    measure->SelectObject(style.GetFont());
    const double points = measure->GetTextExtent(word).cx * 72.0 / settings.Caps().logPixelsX;
    measure->RestoreFont();
    return points > 0 ? (found->right - found->left) / points : 0;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
bool EndsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// A blank of the table font at 100 %, as the printer measures it, in points: the least two
// printed neighbours stand apart, times the print's scale.
double WordSpacePoints() {
    const pl::PrinterSettings settings;
    std::unique_ptr<pl::TDC> measure = pl::GetPrintHost()->CreateMeasuringDC(settings);
    StileRiga style(*measure, 0, GetSettings()->FontName, 100);
    measure->SelectObject(style.GetFont());
    const double points = measure->GetTextExtent(" ").cx * 72.0 / settings.Caps().logPixelsX;
    measure->RestoreFont();
    return points;
}

// Where the glyphs of a word fall on the printer's pixels and the rounding of the scaled font:
// what a measured gap may lose against the word space, in points.
constexpr double kGlyphPlacement = 0.15;

std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

bool HasToken(const std::vector<std::string>& tokens, const std::string& t) {
    return std::find(tokens.begin(), tokens.end(), t) != tokens.end();
}

// The value as the program shows a stored date or amount.
std::string Formatted(u32 type, const char* value) {
    TipoDefCampo def(type);
    def.SetDecimalFormat(2, true);
    CStringA text(value);
    def.ApplyFormat(text, CStringA(), 0);
    return std::string(text.View());
}

}  // namespace

// The program started on a book of the last quarter.
class KelmorQuarter : public KelmorOnABook<::testing::Test> {
protected:
    void SetUp() override { StartToPrint("quarter.ac2", {100, 100}, FillQuarter); }
};

TEST_F(KelmorQuarter, ThePrintedTransactionsShowEveryDateNumberAndAmountWholeOrAsAFillMark) {
    ASSERT_NE(window->ShowTable(kIdTransactions, -1, -1, -1), nullptr);
    const std::string pdf = files.File("transactions.pdf");
    ASSERT_TRUE(PrintToPdf(pdf));
    const std::vector<std::string> tokens = Tokens(PdfText(pdf));
    for (const char* date : {"20241231", "20241010", "20241128"})
        EXPECT_TRUE(HasToken(tokens, Formatted(TipoDefCampo::Date, date))) << date;
    for (const std::string& whole :
         {std::string("999999"), std::string("999520"), std::string("6801"),
          Formatted(TipoDefCampo::Amount, "999999999.99"),
          Formatted(TipoDefCampo::Amount, "312.31")})
        EXPECT_TRUE(HasToken(tokens, whole)) << whole;
    // The seven-digit document number is more than its column holds: typed as text, it keeps
    // its start and shows where it was cut, never a number short of a digit.
    for (const char* cut : {"1000000", "000000", "100000", "00000", "10000", "99952"})
        EXPECT_FALSE(HasToken(tokens, cut)) << cut;
    EXPECT_TRUE(std::any_of(tokens.begin(), tokens.end(), [](const std::string& t) {
        return t.size() > 2 + kPrintedCutMark.size() && EndsWith(t, kPrintedCutMark) &&
               std::string("1000000").rfind(t.substr(0, t.size() - kPrintedCutMark.size()), 0) == 0;
    })) << PdfText(pdf);
}

TEST_F(KelmorQuarter, OnThePrintedAccountCardADebitAndItsOffsetAccountStandAWordSpaceApart) {
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    ShowAccountCard(*kind, CStringA("1000"));
    pl::QtHost::ProcessEvents();
    auto* card = dynamic_cast<KDTView*>(window->GetCurrentView());
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->GetTabDati()->GetId(), kIdAccountCard);
    const std::string pdf = files.File("card.pdf");
    ASSERT_TRUE(PrintToPdf(pdf));
    // Read as a program reads a page: two words only where they stand apart.
    const std::string debit = Formatted(TipoDefCampo::Amount, "312.31");
    const std::string widest = Formatted(TipoDefCampo::Amount, "999999999.99");
    const std::vector<std::string> tokens = Tokens(PdfText(pdf));
    for (const std::string& value : {debit, widest, std::string("6801"), std::string("999999")})
        EXPECT_TRUE(HasToken(tokens, value)) << value << " in " << PdfText(pdf);
    // The right-aligned figure and the left-aligned account, and their headers, stand at least
    // a word space of the print's font apart, as much less as the card is reduced to fit.
    const std::vector<Word> words = PdfWords(pdf);
    const double scale = PrintedScale(words, debit);
    ASSERT_GT(scale, 0.5);
    ASSERT_LE(scale, 1.0);
    const double space = WordSpacePoints() * scale;
    ASSERT_GT(space, 1.5);
    // The nearest word named right that follows a word named left on its line, in points.
    auto gap = [&words](const std::string& left, const std::string& right) {
        double nearest = -1;
        for (const Word& l : words)
            for (const Word& r : words)
                if (l.text == left && r.text == right && std::abs(r.top - l.top) < 2 &&
                    r.left > l.left && (nearest < 0 || r.left - l.right < nearest))
                    nearest = r.left - l.right;
        return nearest;
    };
    for (const auto& [left, right] : {std::pair{debit, "6801"}, std::pair{widest, "999999"},
                                      std::pair{std::string("Mouvement"), "Offset"}}) {
        const double points = gap(left, right);
        EXPECT_GE(points, space - kGlyphPlacement)
            << left << " " << right << " at " << scale << "\n"
            << PdfText(pdf);
    }
    // The card made the document modified: closing asks to save it.
    ScriptedUi closing;
    closing.host.AnswerMessageBox(pl::IDNO);
    CloseProgram();
}

// A table printout with a left page text of 120 characters and the right one "Right side":
// the left one ends a word space before the right one, whole or cut with the mark, or the
// right one goes below; the right one stays whole.
TEST_F(KelmorQuarter, ALongLeftPageTextNeverRunsIntoTheRightOne) {
    const std::string left =
        "Statements of the accounts kept by the branch in the northern "
        "regions, as read and approved by the board in May and June";
    ASSERT_EQ(left.size(), 120u);
    KDTabDati* accounts = doc->FindTable(kIdAccounts);
    ASSERT_NE(accounts, nullptr);
    TipoVisteList& views = accounts->GetViews();
    ColonnaList view;
    views.GetView(view, views.GetCurrentViewId());
    DefStruTabStampa setup = view.GetPageSetup();
    setup.zoom = 100;
    setup.includeTableHeader = 1;
    setup.header1 = left.c_str();
    setup.header2 = "Right side";
    view.SetPageSetup(setup);
    views.StoreView(view);
    ASSERT_NE(window->ShowTable(kIdAccounts, -1, -1, -1), nullptr);
    const std::string pdf = files.File("pagetexts.pdf");
    ASSERT_TRUE(PrintToPdf(pdf));
    const std::vector<Word> words = PdfWords(pdf);
    const auto right = std::find_if(words.begin(), words.end(), [&words](const Word& w) {
        return w.text == "Right" && std::any_of(words.begin(), words.end(), [&w](const Word& s) {
                   return s.text == "side" && std::abs(s.top - w.top) < 2 && s.left > w.right;
               });
    });
    ASSERT_NE(right, words.end()) << PdfText(pdf);
    // The left text's words in their order, and none of them near the right text on its line.
    const auto first = std::find_if(words.begin(), words.end(),
                                    [](const Word& w) { return w.text == "Statements"; });
    ASSERT_NE(first, words.end()) << PdfText(pdf);
    const double space = WordSpacePoints();
    std::string printed;
    for (const Word& w : words) {
        if (std::abs(w.top - first->top) >= 2 || w.text == "Right" || w.text == "side") continue;
        if (std::abs(w.top - right->top) < 2) {
            EXPECT_LE(w.right, right->left - space + kGlyphPlacement) << w.text;
        }
        printed += (printed.empty() ? "" : " ") + w.text;
    }
    if (EndsWith(printed, kPrintedCutMark)) {
        const std::string kept = printed.substr(0, printed.size() - kPrintedCutMark.size());
        EXPECT_EQ(left.rfind(kept, 0), 0u) << printed;
        EXPECT_GT(kept.size(), 60u) << printed;
    } else {
        EXPECT_EQ(printed, left) << PdfText(pdf);
    }
}

namespace {

// The kinds whose tables carry amounts: the double-entry and cash-book variants and the VAT
// declaration.
const Kind kAmountKinds[] = {{100, 100}, {100, 110}, {100, 120}, {100, 130}, {100, 140}, {100, 150},
                             {130, 100}, {130, 110}, {130, 140}, {130, 150}, {135, 100}};

// The amount columns of a table's current view, each made as narrow as an amount column is
// allowed to be; their fields.
std::vector<int> NarrowestAmountColumns(KDTabDati& table) {
    TipoVisteList& views = table.GetViews();
    ColonnaList view;
    views.GetView(view, views.GetCurrentViewId());
    std::vector<int> fields;
    for (int c = 0; c < view.GetColumnCount(); ++c) {
        TipoColonna col;
        if (!view.GetColumnAt(c, col) || !col.IsVisible() ||
            col.GetFieldDef().GetType() != TipoDefCampo::Amount)
            continue;
        EXPECT_GE(col.GetDefinedWidth(), colspec::kLeastAmountWidth)
            << "table " << table.GetId() << " column " << col.GetName().CStr();
        col.SetDefinedWidth(static_cast<int>(colspec::kLeastAmountWidth));
        view.ReplaceColumn(col);
        fields.push_back(col.GetFieldNumber());
    }
    views.StoreView(view);
    return fields;
}

// The regional settings, with the short date pattern and the separators given, and back.
class ScopedRegional {
public:
    ScopedRegional(const char* shortDate, char thousands, char decimal)
        : m_made(GetSetupInternazionale() == nullptr),
          m_setup(m_made ? &CreateSetupInternazionale() : GetSetupInternazionale()),
          m_saved(*m_setup) {
        std::snprintf(m_setup->shortDate, sizeof m_setup->shortDate, "%s", shortDate);
        m_setup->thousands[0] = thousands;
        m_setup->decimal[0] = decimal;
    }
    ~ScopedRegional() {
        *m_setup = m_saved;
        if (m_made) DestroySetupInternazionale();
    }
    ScopedRegional(const ScopedRegional&) = delete;
    ScopedRegional& operator=(const ScopedRegional&) = delete;

private:
    bool m_made;
    SetupInternazionale* m_setup;
    SetupInternazionale m_saved;
};

int Count(const std::vector<std::string>& tokens, const std::string& t) {
    return static_cast<int>(std::count(tokens.begin(), tokens.end(), t));
}

}  // namespace

// A book of each kind whose tables carry amounts, each printed with the widest negative amount.
class KelmorAmountsOnPaper : public KelmorOnABook<::testing::TestWithParam<Kind>> {
protected:
    // Every table whose current view shows amount columns, as columns(table) leaves them and
    // names them, printed into a PDF with one row of the widest negative amount in each: each
    // prints whole, a word space apart from its neighbour.
    void ExpectTheWidestNegativeWholeInEveryAmountTable(std::vector<int> (*columns)(KDTabDati&)) {
        // Commas between the digit groups, as wide as any separator the regional settings give.
        ScopedRegional commas("M/d/yyyy", ',', '.');
        const std::string widest = Formatted(TipoDefCampo::Amount, "-999999999.99");
        ASSERT_EQ(widest, "-999,999,999.99");
        int printed = 0;
        for (KelDataUnit* unit = doc->NextDataUnit(nullptr); unit != nullptr;
             unit = doc->NextDataUnit(unit)) {
            KDTabDati* table = doc->FindTable(unit->GetId());
            if (table == nullptr) continue;
            const std::vector<int> fields = columns(*table);
            if (fields.empty()) continue;
            TipoRiga row;
            for (int field : fields) row.SetFieldText(field, "-999999999.99");
            table->GetRows().RemoveAll();
            table->GetRows().AddRow(row);
            ASSERT_NE(window->ShowTable(table->GetId(), -1, -1, -1), nullptr) << table->GetId();
            const std::string pdf = files.File("table" + std::to_string(table->GetId()) + ".pdf");
            ASSERT_TRUE(PrintToPdf(pdf)) << table->GetId();
            const std::string text = PdfText(pdf);
            EXPECT_EQ(Count(Tokens(text), widest), static_cast<int>(fields.size()))
                << "table " << table->GetId() << ":\n"
                << text;
            // Side by side, each as wide as its column allows, they stand a word space apart.
            std::vector<Word> side;
            for (const Word& w : PdfWords(pdf))
                if (w.text == widest) side.push_back(w);
            std::sort(side.begin(), side.end(),
                      [](const Word& a, const Word& b) { return a.left < b.left; });
            const double space = WordSpacePoints() * PrintedScale(side, widest);
            for (std::size_t i = 1; i < side.size(); ++i) {
                if (std::abs(side[i].top - side[i - 1].top) >= 2) continue;
                EXPECT_GE(side[i].left - side[i - 1].right, space - kGlyphPlacement)
                    << "table " << table->GetId() << " amount " << i;
            }
            ++printed;
        }
        EXPECT_GT(printed, 0);
    }
};

class KelmorPrintedAmounts : public KelmorAmountsOnPaper {
protected:
    void SetUp() override { StartToPrint("amounts.ac2", GetParam()); }
};

TEST_P(KelmorPrintedAmounts, TheWidestNegativeAmountPrintsWholeInEveryAmountColumnAtItsLeastWidth) {
    ExpectTheWidestNegativeWholeInEveryAmountTable(NarrowestAmountColumns);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KelmorPrintedAmounts, ::testing::ValuesIn(kAmountKinds),
                         [](const ::testing::TestParamInfo<Kind>& p) {
                             return "Kind" + std::to_string(p.param.group) + "_" +
                                    std::to_string(p.param.number);
                         });

namespace {

// The least width the previous release gave an amount column, where this one gives 27 mm:
// with the margins that part printed neighbours, -999,999,999.99 no longer fits it on paper.
constexpr int kPreviousLeastAmountWidth = 265;

// A new book made as the previous release stored it: every amount column at the least width
// of this release, in every table and view, at that release's least instead.
void StoreAsThePreviousRelease(KelCartella& doc) {
    for (KelDataUnit* unit = doc.NextDataUnit(nullptr); unit != nullptr;
         unit = doc.NextDataUnit(unit)) {
        KDTabDati* table = doc.FindTable(unit->GetId());
        if (table == nullptr) continue;
        TipoVisteList& views = table->GetViews();
        const int current = views.GetCurrentViewId();
        for (int v = 0; v < views.GetViewCount(); ++v) {
            ColonnaList view;
            views.GetView(view, views.GetViewIdAt(v));
            for (int c = 0; c < view.GetColumnCount(); ++c) {
                TipoColonna col;
                if (!view.GetColumnAt(c, col) ||
                    col.GetFieldDef().GetType() != TipoDefCampo::Amount ||
                    col.GetDefinedWidth() != static_cast<int>(colspec::kLeastAmountWidth))
                    continue;
                col.SetDefinedWidth(kPreviousLeastAmountWidth);
                view.ReplaceColumn(col);
            }
            views.StoreView(view);
        }
        ColonnaList shown;
        views.GetView(shown, current);
        views.StoreView(shown);  // the active columns are the current view's again
    }
}

// The amount columns of a table's current view, as the program opened them; their fields.
std::vector<int> AmountColumnsAsOpened(KDTabDati& table) {
    ColonnaList view;
    table.GetViews().GetView(view, table.GetViews().GetCurrentViewId());
    std::vector<int> fields;
    for (int c = 0; c < view.GetColumnCount(); ++c) {
        TipoColonna col;
        if (view.GetColumnAt(c, col) && col.IsVisible() &&
            col.GetFieldDef().GetType() == TipoDefCampo::Amount)
            fields.push_back(col.GetFieldNumber());
    }
    return fields;
}

}  // namespace

class KelmorBookOfThePreviousRelease : public KelmorAmountsOnPaper {
protected:
    void SetUp() override { StartToPrint("previous.ac2", GetParam(), StoreAsThePreviousRelease); }
};

// Accounts, totals, cards, the cash book's balance, the VAT amounts and the VAT report of a
// book the previous release saved print their widest amounts whole at the default scale.
TEST_P(KelmorBookOfThePreviousRelease, PrintsTheWidestNegativeAmountWholeInEveryAmountColumn) {
    ExpectTheWidestNegativeWholeInEveryAmountTable(AmountColumnsAsOpened);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KelmorBookOfThePreviousRelease,
                         ::testing::ValuesIn(kAmountKinds),
                         [](const ::testing::TestParamInfo<Kind>& p) {
                             return "Kind" + std::to_string(p.param.group) + "_" +
                                    std::to_string(p.param.number);
                         });

namespace {

// A double-entry book whose documents carry codes with a letter: one that fits the Doc column
// and one that does not.
void FillCodes(KelCartella& doc) {
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
    ASSERT_NE(kind, nullptr);
    AddRows(*kind->GetAccountsTable(),
            {{{conto::Account, "1000"}, {conto::Description, "Bank"}},
             {{conto::Account, "6801"}, {conto::Description, "Office"}}});
    AddRows(*kind->GetTransactionsTable(), {{{mov::Date, "20241231"},
                                             {mov::Doc, "A12345"},
                                             {mov::Description, "Invoice 123456 paid"},
                                             {mov::AcctDebit, "1000"},
                                             {mov::AcctCredit, "6801"},
                                             {mov::Amount, "312.31"}},
                                            {{mov::Date, "20241231"},
                                             {mov::Doc, "A12345678"},
                                             {mov::Description, "Fee"},
                                             {mov::AcctDebit, "6801"},
                                             {mov::AcctCredit, "1000"},
                                             {mov::Amount, "26.73"}}});
    kind->RecheckAccounting();
}

}  // namespace

class KelmorCodes : public KelmorOnABook<::testing::Test> {
protected:
    void SetUp() override { StartToPrint("codes.ac2", {100, 110}, FillCodes); }
};

TEST_F(KelmorCodes, ACodeTooWideForTheDocColumnKeepsItsStartAndAHeaderWordGoesOnBelow) {
    auto* view = dynamic_cast<KDTView*>(window->ShowTable(kIdTransactions, -1, -1, -1));
    ASSERT_NE(view, nullptr);
    // On screen, at zoom 100, with the faces Qt draws.
    const ColonnaList& columns = view->GetColumns();
    int docColumn = -1;
    for (int c = 0; c < view->GetColumnCount(); ++c) {
        TipoColonna col;
        if (columns.GetColumnAt(c, col) && col.GetFieldNumber() == mov::Doc) docColumn = c;
    }
    ASSERT_GE(docColumn, 0);
    TipoColonna docCol;
    ASSERT_TRUE(columns.GetColumnAt(docColumn, docCol));
    ASSERT_EQ(docCol.GetAlignment(), CellaBase::Centro);
    pl::RecordingDC screen(pl::PrinterCaps{}, pl::CreateScreenDC());
    const int width = view->GetColumnWidth(docColumn);
    const std::string mark(1, CellaBase::kCutMark);
    EXPECT_EQ(Shown(screen, *view, docCol, width, {"A12345", docCol.GetFormat()}), "A12345");
    // The longer code keeps the letter that tells it from a number, and is marked at its end.
    auto keepsItsStart = [](const std::string& cut, const std::string& end) {
        return cut.size() >= end.size() + 4 && StartsWith(cut, "A123") && EndsWith(cut, end) &&
               std::string("A12345678").find(cut.substr(0, cut.size() - end.size())) == 0;
    };
    const std::string cut = Shown(screen, *view, docCol, width, {"A12345678", docCol.GetFormat()});
    EXPECT_TRUE(keepsItsStart(cut, mark)) << cut;

    const std::string pdf = files.File("codes.pdf");
    ASSERT_TRUE(PrintToPdf(pdf));
    // The print is reduced to the page's width; the codes are as much wider than the column
    // as on screen, and a word space parts them from their neighbours.
    const std::vector<std::string> tokens = Tokens(PdfText(pdf));
    EXPECT_TRUE(HasToken(tokens, "A12345")) << PdfText(pdf);
    EXPECT_TRUE(std::any_of(tokens.begin(), tokens.end(), [&](const std::string& t) {
        return keepsItsStart(t, kPrintedCutMark);
    })) << PdfText(pdf);
    for (const std::string& t : tokens) EXPECT_FALSE(StartsWith(t, kPrintedCutMark)) << t;
    for (const char* shorter : {"A1234", "A123456", "A1234567", "12345678"})
        EXPECT_FALSE(HasToken(tokens, shorter)) << shorter;
    // The VAT code's header, wider than its column, goes on over the header's next line.
    const std::vector<Word> words = PdfWords(pdf);
    bool whole = false;
    for (const Word& top : words)
        for (const Word& below : words)
            if (top.text + below.text == "VATCode" && below.top > top.top &&
                below.top - top.top < 12 && below.left < top.right && top.left < below.right)
                whole = true;
    EXPECT_TRUE(whole) << PdfText(pdf);
    for (const std::string& t : tokens) EXPECT_NE(t, "VAT" + kPrintedCutMark);
}

namespace {

// The Doc column at 13 mm in every view of the transactions, as every earlier release stored
// the column it made; one transaction with a six-character code.
void StoreDocAtThirteenMillimetres(KelCartella& doc) {
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
    ASSERT_NE(kind, nullptr);
    AddRows(*kind->GetAccountsTable(),
            {{{conto::Account, "1000"}, {conto::Description, "Bank"}},
             {{conto::Account, "6801"}, {conto::Description, "Office"}}});
    AddRows(*kind->GetTransactionsTable(), {{{mov::Date, "20241231"},
                                             {mov::Doc, "A12345"},
                                             {mov::Description, "Invoice paid"},
                                             {mov::AcctDebit, "1000"},
                                             {mov::AcctCredit, "6801"},
                                             {mov::Amount, "312.31"}}});
    kind->RecheckAccounting();
    KDTabDati* table = doc.FindTable(kIdTransactions);
    ASSERT_NE(table, nullptr);
    TipoVisteList& views = table->GetViews();
    const int current = views.GetCurrentViewId();
    for (int v = 0; v < views.GetViewCount(); ++v) {
        ColonnaList view;
        views.GetView(view, views.GetViewIdAt(v));
        TipoColonna col;
        if (!view.GetColumn(mov::Doc, col) || col.GetDefinedWidth() <= 0) continue;
        col.SetDefinedWidth(130);
        view.ReplaceColumn(col);
        views.StoreView(view);
    }
    ColonnaList shown;
    views.GetView(shown, current);
    views.StoreView(shown);
}

}  // namespace

// A book of an earlier release prints a six-character code whole at every scale: the Doc
// column the program made is raised at open as narrow amount columns are.
class KelmorEarlierDocColumn : public KelmorOnABook<::testing::TestWithParam<int>> {
protected:
    void SetUp() override { StartToPrint("earlier.ac2", {100, 110}, StoreDocAtThirteenMillimetres); }
};

TEST_P(KelmorEarlierDocColumn, ASixCharacterCodePrintsWhole) {
    KDTabDati* table = doc->FindTable(kIdTransactions);
    ASSERT_NE(table, nullptr);
    TipoVisteList& views = table->GetViews();
    ColonnaList view;
    views.GetView(view, views.GetCurrentViewId());
    TipoColonna docCol;
    ASSERT_TRUE(view.GetColumn(mov::Doc, docCol));
    EXPECT_EQ(docCol.GetDefinedWidth(), static_cast<int>(colspec::kDocWidth));
    DefStruTabStampa setup = view.GetPageSetup();
    setup.zoom = GetParam();
    view.SetPageSetup(setup);
    views.StoreView(view);
    ASSERT_NE(window->ShowTable(kIdTransactions, -1, -1, -1), nullptr);
    const std::string pdf = files.File("earlier.pdf");
    ASSERT_TRUE(PrintToPdf(pdf));
    const std::vector<std::string> tokens = Tokens(PdfText(pdf));
    EXPECT_TRUE(HasToken(tokens, "A12345")) << PdfText(pdf);
    for (const std::string& t : tokens) EXPECT_FALSE(StartsWith(t, "A1") && t != "A12345") << t;
}

INSTANTIATE_TEST_SUITE_P(AtScale, KelmorEarlierDocColumn, ::testing::Values(100, 130, 200),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Percent" + std::to_string(p.param);
                         });

TEST_F(KelmorCodes, PrintedHeadersBreakBetweenWordsAndBetweenTheDatesOfAPeriod) {
    // The transactions' headers, and the VAT report's with the period it was made for, its
    // dates written with two-digit days and months, too wide for one line of the column.
    ScopedRegional dates("dd/MM/yyyy", ',', '.');
    KDTabDati* report = doc->FindTable(kIdVatReport);
    ASSERT_NE(report, nullptr);
    const CStringA period = FormatPeriod("20250105", "20251231");
    for (int f : {kFieldReportRecover, kFieldReportDue, kFieldReportBalance})
        report->GetViews().SetColumnHeader2(f, period);
    AddRows(*report, {{{kFieldReportDue, "312.31"}}});
    NarrowestAmountColumns(*report);
    const std::string range(period.View());
    const std::size_t between = range.find('\\');
    ASSERT_NE(between, std::string::npos);
    struct Printed {
        int id;
        std::vector<std::string> whole, broken;
    };
    const Printed tables[] = {
        {kIdTransactions, {"Credit", "A/C"}, {"A/", "C"}},
        {kIdVatReport,
         {range.substr(0, between + 1), range.substr(between + 1)},
         {range, range.substr(0, between + 7), range.substr(between + 7)}},
    };
    for (const Printed& t : tables) {
        ASSERT_NE(window->ShowTable(t.id, -1, -1, -1), nullptr) << t.id;
        const std::string pdf = files.File("headers" + std::to_string(t.id) + ".pdf");
        ASSERT_TRUE(PrintToPdf(pdf));
        std::vector<std::string> words;
        for (const Word& w : PdfWords(pdf)) words.push_back(w.text);
        for (const std::string& w : t.whole) EXPECT_TRUE(HasToken(words, w)) << t.id << ": " << w;
        for (const std::string& w : t.broken) EXPECT_FALSE(HasToken(words, w)) << t.id << ": " << w;
        if (t.id == kIdTransactions) {
            // "SysCod", wider than its column, goes on over the header's next line.
            const std::vector<Word> boxes = PdfWords(pdf);
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&boxes](const Word& top) {
                return std::any_of(boxes.begin(), boxes.end(), [&top](const Word& below) {
                    return top.text + below.text == "SysCod" && below.top > top.top &&
                           below.top - top.top < 12 && below.left < top.right &&
                           top.left < below.right;
                });
            })) << PdfText(pdf);
        }
    }
}

namespace {

void FillAddress(KelCartella& doc) {
    KDTabDati* addresses = doc.FindTable(kIdAddresses);
    ASSERT_NE(addresses, nullptr);
    AddRows(*addresses, {{{kFieldPostalCode, "SW1A 1AA"},
                          {kFieldTown, "London"},
                          {kFieldCountry, "United Kingdom"},
                          {kFieldPhone, "020 7946 0958"}},
                         {{kFieldTown, "Geneva"},
                          {kFieldCountry, "Switzerland"},
                          {kFieldPhone, "0041 22 123 45 67"}}});
}

}  // namespace

class KelmorAddresses : public KelmorOnABook<::testing::Test> {
protected:
    void SetUp() override { StartToPrint("addresses.ac2", {400, 120}, FillAddress); }
};

TEST_F(KelmorAddresses, TheCountryAndThePhoneStandAWordSpaceApartOrTheCountryIsMarkedCut) {
    ASSERT_NE(window->ShowTable(kIdAddresses, -1, -1, -1), nullptr);
    const std::string pdf = files.File("addresses.pdf");
    ASSERT_TRUE(PrintToPdf(pdf));
    // The default address table is reduced to under half its size to fit the page.
    const std::string text = PdfText(pdf);
    const std::vector<std::string> tokens = Tokens(text);
    EXPECT_TRUE(HasToken(tokens, "London")) << text;
    EXPECT_TRUE(HasToken(tokens, "SW1A" + kPrintedCutMark)) << text;
    for (const char* joined : {"1AA", "1ALondon", "Kingdom020", "Kingdo020"})
        EXPECT_FALSE(HasToken(tokens, joined)) << joined << " in " << text;
    // What is left of the country, whole or marked, ends a word space before the phone.
    const std::vector<Word> words = PdfWords(pdf);
    const auto phone =
        std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "020"; });
    ASSERT_NE(phone, words.end()) << text;
    const Word* country = nullptr;
    for (const Word& w : words)
        if ((StartsWith(w.text, "King") || StartsWith(w.text, "Unit")) &&
            std::abs(w.top - phone->top) < 2 && w.left < phone->left &&
            (country == nullptr || w.left > country->left))
            country = &w;
    ASSERT_NE(country, nullptr) << text;
    EXPECT_TRUE(country->text == "Kingdom" || EndsWith(country->text, kPrintedCutMark))
        << country->text;
    const double scale = PrintedScale(words, "London");
    ASSERT_GT(scale, 0.2);
    EXPECT_GE(phone->left - country->right, WordSpacePoints() * scale - kGlyphPlacement)
        << country->text << " at " << scale;
}

TEST_F(KelmorAddresses, APhoneNumberTooWideForItsColumnKeepsWhatFitsOnScreenAndOnPaper) {
    auto* view = dynamic_cast<KDTView*>(window->ShowTable(kIdAddresses, -1, -1, -1));
    ASSERT_NE(view, nullptr);
    const std::string number = "0041 22 123 45 67";
    // On screen, at the column's default width.
    int phoneColumn = -1;
    TipoColonna phoneCol;
    for (int c = 0; c < view->GetColumnCount(); ++c)
        if (view->GetColumns().GetColumnAt(c, phoneCol) &&
            phoneCol.GetFieldNumber() == kFieldPhone) {
            phoneColumn = c;
            break;
        }
    ASSERT_GE(phoneColumn, 0);
    pl::RecordingDC screen(pl::PrinterCaps{}, pl::CreateScreenDC());
    const std::string mark(1, CellaBase::kCutMark);
    const std::string shown = Shown(screen, *view, phoneCol, view->GetColumnWidth(phoneColumn),
                                    {number.c_str(), phoneCol.GetFormat()});
    ASSERT_TRUE(EndsWith(shown, mark)) << shown;
    const std::string kept = shown.substr(0, shown.size() - 1);
    EXPECT_GE(kept.size(), 7u) << shown;  // "0041 22" at least
    EXPECT_EQ(number.rfind(kept, 0), 0u) << shown;

    // On paper: the digits that fit, and the mark; never a fill mark.
    const std::string pdf = files.File("phones.pdf");
    ASSERT_TRUE(PrintToPdf(pdf));
    const std::string text = PdfText(pdf);
    EXPECT_EQ(text.find('#'), std::string::npos) << text;
    const std::size_t at = text.find("0041 22");
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t markAt = text.find(kPrintedCutMark, at);
    ASSERT_NE(markAt, std::string::npos) << text;
    const std::string printed = text.substr(at, markAt - at);
    EXPECT_EQ(number.rfind(printed, 0), 0u) << printed;
    EXPECT_LT(printed.size(), number.size()) << printed;
}

// A double-entry book with VAT, whose transactions view is wider than the page.
struct Scale {
    int percent;
    bool columnsLeftOut;  // the view reaches past the paper's edge by more than a column
};
class KelmorPapersEdge : public KelmorOnABook<::testing::TestWithParam<Scale>> {
protected:
    void SetUp() override { StartToPrint("edge.ac2", {100, 110}); }
};

TEST_P(KelmorPapersEdge, WithoutReductionNoFigureIsCutByTheEdgeAndThePageNamesTheColumnsLeftOut) {
    ScopedRegional commas("M/d/yyyy", ',', '.');
    const std::string figure = Formatted(TipoDefCampo::Amount, "-6492912.67");
    ASSERT_EQ(figure, "-6,492,912.67");
    KDTabDati* table = doc->FindTable(kIdTransactions);
    ASSERT_NE(table, nullptr);
    // Every column of the view with a value: the figure in the amount columns, a long text
    // in the others; printed at the scale given, not reduced to the page's width.
    TipoVisteList& views = table->GetViews();
    ColonnaList view;
    views.GetView(view, views.GetCurrentViewId());
    TipoRiga row;
    std::vector<std::string> headers;
    std::vector<int> widths;
    for (int c = 0; c < view.GetColumnCount(); ++c) {
        TipoColonna col;
        if (!view.GetColumnAt(c, col) || !col.IsVisible()) continue;
        headers.push_back(
            std::string((col.GetHeader().HasText() ? col.GetHeader() : col.GetName()).View()));
        widths.push_back(col.GetDefinedWidth());
        const u32 type = col.GetFieldDef().GetType();
        if (type == TipoDefCampo::Amount)
            row.SetFieldText(col.GetFieldNumber(), "-6492912.67");
        else if (type == TipoDefCampo::Text)
            row.SetFieldText(col.GetFieldNumber(), "Abcdefghijklmnopqrstuvwxyz");
    }
    DefStruTabStampa setup = view.GetPageSetup();
    setup.zoom = GetParam().percent;
    view.SetPageSetup(setup);
    views.StoreView(view);
    table->GetRows().RemoveAll();
    table->GetRows().AddRow(row);
    ASSERT_NE(window->ShowTable(kIdTransactions, -1, -1, -1), nullptr);
    const std::string pdf = files.File("edge.pdf");
    ASSERT_TRUE(PrintToPdf(pdf));
    const std::string text = PdfText(pdf);
    // The figure stands whole, or as a fill mark where the paper leaves it too little room;
    // never its first digits alone, and nothing reaches past the paper.
    for (const std::string& t : Tokens(text))
        if (t != figure && t.size() > 1 && figure.rfind(t, 0) == 0)
            ADD_FAILURE() << t << "\n" << text;
    const double page = PdfPageWidth(pdf);
    ASSERT_GT(page, 500);
    std::vector<Word> words = PdfWords(pdf);
    for (const Word& w : words) EXPECT_LE(w.right, page + 0.01) << w.text;
    // The columns the page cannot hold are named on it, their count first, so that the line
    // tells how many even where the paper cuts the names.
    const std::string many(LoadResString(9780).View());
    const std::string one(LoadResString(9781).View());
    ASSERT_EQ(many.rfind("@1", 0), 0u) << many;
    const std::string afterCount = many.substr(2);
    const std::size_t at = text.find(afterCount);
    if (!GetParam().columnsLeftOut) {
        EXPECT_EQ(at, std::string::npos) << text;
        EXPECT_EQ(text.find(one), std::string::npos) << text;
        // The premise: the last column starts on the page and would end past its edge.
        const DefStruTabStampa shown = view.GetPageSetup();
        pl::PrinterSettings settings;
        settings.deviceName = pl::kPdfDevice;
        settings.orientation = shown.landscape ? pl::DMORIENT_LANDSCAPE : pl::DMORIENT_PORTRAIT;
        const std::unique_ptr<pl::RecordingDC> paper = pl::CreatePrinterDC(settings);
        ASSERT_NE(paper, nullptr);
        PageGeometry geometry;
        geometry.Read(*paper);
        const long double perTenth = PixelsPerTenthMmX(*paper, GetParam().percent);
        int start = geometry
                        .ToPrintableOrigin(
                            pl::TRect(geometry.TenthMmToPixelsX(shown.marginLeft, 100), 0, 1, 1))
                        .left;
        for (std::size_t i = 0; i + 1 < widths.size(); ++i)
            start += TruncatedWidth(widths[i] * perTenth);
        EXPECT_LT(start, geometry.printableWidthPx);
        EXPECT_GT(start + TruncatedWidth(widths.back() * perTenth), geometry.printableWidthPx);
        return;
    }
    ASSERT_NE(at, std::string::npos) << text;
    std::size_t digits = at;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1]))) --digits;
    ASSERT_LT(digits, at) << text;
    const std::size_t count = std::stoul(text.substr(digits, at - digits));
    ASSERT_GE(count, 2u);
    ASSERT_LT(count, headers.size());
    EXPECT_TRUE(digits == 0 || text[digits - 1] == '\n') << text;
    // The first column named is the first one left out.
    const std::string named =
        text.substr(at + afterCount.size(), text.find('\n', at) - at - afterCount.size());
    EXPECT_EQ(named.rfind(" " + headers[headers.size() - count], 0), 0u) << named;
    // Whole on this page, so the last column is named too.
    EXPECT_NE(named.find(headers.back()), std::string::npos) << named;
}

// At 95 % the last column starts on the page and ends past its edge; at 130 % columns are left out.
INSTANTIATE_TEST_SUITE_P(AtScale, KelmorPapersEdge,
                         ::testing::Values(Scale{95, false}, Scale{130, true}),
                         [](const ::testing::TestParamInfo<Scale>& p) {
                             return "Percent" + std::to_string(p.param.percent);
                         });
