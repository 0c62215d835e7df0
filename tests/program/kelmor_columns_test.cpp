// A new book on the Qt host, measured with the faces Qt really draws the table font with: the
// widest date of every regional date pattern, a six-digit document or account number and the
// largest amount stand whole in the columns it comes with, in the grid at every zoom from 100
// up and in a printed PDF; a value too wide is a fill mark, never a shorter value; and two
// printed values of neighbouring columns never run into one.
#include "platform/qt/qthost.h"

#include "accounting/accountingcolumns.h"
#include "accounting/kindregistry.h"
#include "accounting/tableids.h"
#include "doubleentry/contdoppiabase.h"
#include "reports/schedaconto.h"
#include "base/impostazionibase.h"
#include "cashbook/cassafields.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "doubleentry/contdoppiacampi.h"
#include "platform/displaylist.h"
#include "platform/input.h"
#include "platform/printer.h"
#include "platform/vkeys.h"
#include "shell/appglobals.h"
#include "support/commandoutput.h"
#include "support/configfolder.h"
#include "support/printtopdf.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/startedprogram.h"
#include "support/tablefontnote.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"
#include "view/cellaschermo.h"
#include "view/finestradati.h"
#include "view/kdtview.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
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
    // write makes the book at the path it is given.
    template <class Write>
    void Start(const char* name, Write&& write) {
        ASSERT_TRUE(config.WriteStartedBefore());
        const std::string book = files.File(name);
        ASSERT_TRUE(write(book));
        ASSERT_TRUE(StartProgram(app, {book}));
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        doc = GetCartMgr()->GetAt(0);
        window = dynamic_cast<FinestraDati*>(doc->GetMainWindow());
        ASSERT_NE(window, nullptr);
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
    TableFontTrace fonts;
    void SetUp() override {
        Start("new.ac2",
              [this](const std::string& book) { return WriteNewBook(book, GetParam()); });
    }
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

// The words of a PDF as pdftotext places them, in points.
struct Word {
    std::string text;
    double left, top, right;
};
std::vector<Word> PdfWords(const std::string& pdf) {
    const std::string html = CommandOutput("pdftotext -bbox '" + pdf + "' -");
    static const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
        "yMax=\"[0-9.]+\">([^<]*)</word>");
    std::vector<Word> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
         it != std::sregex_iterator(); ++it)
        out.push_back({(*it)[4], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    return out;
}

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
    TableFontTrace fonts;
    void SetUp() override {
        if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
        Start("quarter.ac2", [](const std::string& book) {
            return WriteNewBook(book, {100, 100}, FillQuarter);
        });
    }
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
    // The seven-digit document number is more than its column holds: a fill mark, never a
    // number short of a digit.
    for (const char* cut : {"1000000", "000000", "100000", "00000", "10000", "99952"})
        EXPECT_FALSE(HasToken(tokens, cut)) << cut;
    EXPECT_TRUE(std::any_of(tokens.begin(), tokens.end(), [](const std::string& t) {
        return t.size() >= 3 && t.find_first_not_of('#') == std::string::npos;
    }));
}

TEST_F(KelmorQuarter, OnThePrintedAccountCardADebitAndItsOffsetAccountStandApart) {
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    ShowAccountCard(*kind, CStringA("1000"));
    pl::QtHost::ProcessEvents();
    auto* card = dynamic_cast<KDTView*>(window->GetCurrentView());
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->GetTabDati()->GetId(), kIdAccountCard);
    const std::string pdf = files.File("card.pdf");
    ASSERT_TRUE(PrintToPdf(pdf));
    const std::string text = PdfText(pdf);
    EXPECT_EQ(text.find("312.316801"), std::string::npos) << text;
    // The right-aligned figure and the left-aligned account, and their headers, are words of
    // their own, half a millimetre or more apart.
    const std::vector<Word> words = PdfWords(pdf);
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
    const std::string debit = Formatted(TipoDefCampo::Amount, "312.31");
    for (const auto& [left, right] :
         {std::pair{debit, "6801"}, std::pair{std::string("Mouvement"), "Offset"}}) {
        const double points = gap(left, right);
        EXPECT_GE(points, 1.5) << left << " " << right;
    }
    // The card made the document modified: closing asks to save it.
    ScriptedUi closing;
    closing.host.AnswerMessageBox(pl::IDNO);
    CloseProgram();
}
