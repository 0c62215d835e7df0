// Every command a user gives, at random, in the program, on the three kinds that keep no
// accounts: the exchange-rate history, the report definitions and the address book, each as a
// user keeps it (rates of several currencies and dates, groups that total other groups,
// addresses with umlauts and leading zeros, columns of every type the user added, a protected
// row, now and then a password), under English or German settings. After each step the test
// checks what a bookkeeper relies on, each from what it typed and did itself:
// - every text and figure typed is still in its row, unless a step of the test took it away;
// - undo and redo give back exactly the rows they took;
// - a protected row changes by no road;
// - a currency or a group is held in the one form the user sees (no blanks around it, upper
//   case), so that no two codes differ only by these;
// - a close asks about the work done since the last save;
// - a save then a reopen give back the rows, the columns, the memorized lines, the label layouts
//   and the password; a book saved under another name asks the same password;
// - the label layouts hold what their dialogs were told, or what they held when cancelled.
// Each seed runs in a bounded child; its steps go to a file, so a failure names its seed and
// the steps that replay it.
#include "accounting/accountingcolumns.h"
#include "accounting/storicocambi.h"
#include "accounting/tableids.h"
#include "addressbook/datilabeldlg.h"
#include "addressbook/disponicampilabeldlg.h"
#include "addressbook/kelrubrica.h"
#include "addressbook/stampalabeldlg.h"
#include "addressbook/strustampaetichette.h"
#include "base/dlginputbox.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/passworddigest.h"
#include "documents/storiaundo.h"
#include "documents/tipofileexport.h"
#include "output/prevwin.h"
#include "platform/clip.h"
#include "platform/headless/scripteduihost.h"
#include "platform/locale.h"
#include "platform/scopedinstall.h"
#include "platform/text.h"
#include "platform/vkeys.h"
#include "reports/contprosp1.h"
#include "shell/shellapp.h"
#include "support/commanddriver.h"
#include "support/scopedglobals.h"
#include "tables/colonnalist.h"
#include "tables/dlgcoldativis.h"
#include "tables/dlgcoldefdati.h"
#include "tables/dlgfindreplaceprendidati.h"
#include "tables/dlglistacampi.h"
#include "tables/dlglistaviste.h"
#include "tables/dlgscegliordine.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/barratesto.h"
#include "view/cursore.h"
#include "view/dlgdatitabexport.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"
#include "view/sorgentecopy.h"
#include "view/zonaselezione.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using driver::Row;
using driver::Rows;

// Command numbers the steps send through Command. The enum is unnamed and unscoped so its values
// pass straight to the int parameter. They are literals here, so the compiler does not notice if
// the program numbers its commands anew; a step sent with a wrong number would then exercise
// something else.
enum : int {
    kCmClose = 2143,
    kCmSave = 2145,
    kCmSaveAs = 2146,
    kCmStatistics = 2230,
    kCmChangePassword = 2232,
    kCmConvertToNewFile = 2235,
    kCmRecalculate = 2258,
    kCmRecheck = 2259,
};
// Template id the password dialogs are scripted under. SaveOrReopen also counts the dialogs shown
// with this id, which is how it learns whether an open asked for the password at all.
constexpr int kPasswordPrompt = DlgInputBoxPassword::kTemplateId;
// String resource with the heading text of a new rate series. NewRateSeries loads it through
// LoadResString instead of spelling the text out, so the expected row does not depend on the
// language of the resources.
constexpr int kIdNewSeriesHeading = 7411;
constexpr int kMsgWrongPassword = 3064;
// The columns a user adds to each book: a figure of 3 places, a date, a time and a mark.
constexpr int kQuantity = 512, kSince = 513, kAt = 514, kChecked = 515, kRemark = 516;

// The order counts: Run casts seed % 3 to this type, so seed 3 gives Rates, seed 4 Report and seed
// 5 Addresses. Reordering the values changes the book behind a seed, and an old failing seed would
// no longer replay.
enum class Kind { Rates, Report, Addresses };

// A text the user gives a column and what the column keeps of it; none when it is refused.
struct Typed {
    // The text as keystrokes, in UTF-8, while the other member holds the code page's bytes:
    // "M\xC3\xBCller" is typed and "M\xFCller" is kept.
    std::string text;
    // None and the empty string differ. None means the column refuses the text and the cell keeps
    // what it had; an empty string means the entry is taken and the cell ends up empty, as with
    // "No" in a column of marks.
    std::optional<std::string> stored;
};

// Works in place on its own copy, byte for byte, so the length stays the same. Replace relies on
// that: a position found in the upper-cased text is used on the original. The same function makes
// the expected form of codes and all-caps columns, and the form of the password that WriteBook
// digests.
std::string Upper(std::string s) {
    pl::CharUpperBuff(s.data(), static_cast<u32>(s.size()));
    return s;
}

// Takes away blanks only, not tabs or line ends, and leaves those inside the text. For " eur " the
// first letter is at 1 and the last at 3, which gives substr(1, 3), "eur". A text of nothing but
// blanks gives an empty one; the early return is needed because find_first_not_of then has no
// position to offer.
std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// An empty cell counts as 0, so that a cleared figure and a stored zero compare equal. strtold
// stops at the first character it cannot read, so a text that is no number also gives 0; callers
// look at the column's type first where that matters.
long double Number(const std::string& stored) {
    return stored.empty() ? 0 : std::strtold(stored.c_str(), nullptr);
}

bool IsFigure(u32 type) { return type == TipoDefCampo::Number || type == TipoDefCampo::Amount; }

// A text that reads whole as the figure 0, which a column of figures keeps empty.
bool ReadsAsZero(const std::string& text) {
    // The character filter comes first because strtold also accepts "0x0" and leading blanks,
    // which are not plain zeros here. The end pointer then demands that the whole text was read:
    // "00" and "-0.0" pass, "0-" passes the filter but stops at the last sign and fails.
    if (text.empty() || text.find_first_not_of("+-0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const long double value = std::strtold(text.c_str(), &end);
    return *end == '\0' && value == 0;
}

// A time as the program keeps it: nine digits.
std::string NineDigits(const std::string& time) {
    // Zeros are added at the right end, since the digits start with the hours: "1230" becomes
    // "123000000". Callers keep empty times away from it, because an empty text would come out as
    // midnight.
    std::string t = time;
    t.resize(9, '0');
    return t;
}

// What a column compares and sorts by.
long double OrderValue(u32 type, const std::string& stored) {
    // Without the padding "1230" would be 1230 and sort before "093000000", though half past
    // twelve is later than half past nine; padded it is 123000000 and sorts after. An empty value
    // counts as 0 and so comes before dates and later times.
    return type == TipoDefCampo::Time && !stored.empty() ? Number(NineDigits(stored))
                                                         : Number(stored);
}

// The same value, as a column of that type holds it: figures by their value.
bool SameValue(u32 type, const std::string& a, const std::string& b) {
    // Figures may differ in form, so "1.5" equals "1.500" and an empty cell equals "0". Times are
    // padded only when both are present; otherwise the plain comparison decides, which keeps an
    // empty cell apart from midnight, "000000000". Everything else must match byte for byte.
    if (IsFigure(type)) return Number(a) == Number(b);
    if (type == TipoDefCampo::Time && !a.empty() && !b.empty()) return NineDigits(a) == NineDigits(b);
    return a == b;
}

// Everything the checks compare of a book besides its rows' order.
struct State {
    Rows rows;   // the book's table, the user's fields
    Rows lines;  // its memorized lines
    // Kept in the order of the table's list, so a column that moved counts as a change just as a
    // renamed or retyped one does.
    std::vector<std::string> columns;  // each column's definition, as text
    std::string layouts;               // the address book's two labels
};

// A fresh host of dialogs and boxes for each step.
struct StepUi {
    // Declared before the install, which holds a pointer to it: members are destroyed in reverse
    // order, so the host is taken out of use before it goes away. Swapping the two lines would
    // leave the program pointing at a dead host for a moment.
    pl::ScriptedUiHost host;
    ScopedInstall<pl::UiHost> install{&host};
};

// What a step must leave; the invariants that hold after every step are checked besides.
struct Expect {
    // Same is the default, so a step that sets nothing, such as a search, F6 or the statistics,
    // must leave the rows as they were. Exactly compares with the rows reckoned by the step,
    // Shuffled accepts any order of the rows there were, and Unchecked leaves the row comparison
    // out, while columns, codes and protected rows are still judged by their own flags.
    enum What { Same, Exactly, Unchecked, Shuffled };
    What what = Same;
    Rows rows;                   // Exactly: the rows after the step
    std::optional<Rows> lines;   // the memorized lines after it, when the step changes them
    // Check then accepts the rows and the memorized lines as they were before the step too, beside
    // those reckoned. A step sets it where the test cannot tell beforehand whether the command
    // will refuse.
    bool orSame = false;         // the command may also be refused whole
    bool mayAddEmptyRow = false; // Enter past the last cell may add an empty row
    bool columnsChange = false;  // the step may change the columns
    bool protectionChanges = false;
    // Settle asks just whether one of them is set, to know that the step moved along the history
    // instead of adding to it. Both empty means an ordinary command.
    std::optional<int> undo, redo;  // an undo or a redo was given
    // Any text here fails the run, in Check or, after a reopen, in Run. Steps use it for what
    // cannot be put as rows, such as a close that asked nothing.
    std::string mismatch;           // what the command did against the test's reckoning
};

// Run makes a book for the seed, opens it as a user would and then loops: it takes a State, lets
// Act draw a step that fills an Expect while sending the commands, and takes a State again. Settle
// brings the test's picture of the undo history up to date and completes the Expect of an undo or
// redo; Check then compares. After a reopen the comparison is with the state last saved instead.
class OtherKinds : public ShellApp, public ::testing::WithParamInterface<unsigned> {
protected:
    // --- the books -----------------------------------------------------------------------

    static TipoColonna UserColumn(const char* name, int field, u32 type) {
        // The limit of 24 is what the reckoning later reads back through GetMaxLength: TypedText
        // cuts a long text to it, while the F2 and replace steps leave the old text in place.
        TipoDefCampo def(type);
        def.SetMaxLength(24);
        if (type == TipoDefCampo::Number) def.SetDecimalFormat(3, true);
        TipoColonna column(CStringA(name), field, def, 200);
        column.SetHeader(CStringA(name));
        return column;
    }
    // The user's columns after a field: a quantity, a date, a time, a mark and a remark.
    static void AddUserColumns(KDTabDati& table, int after) {
        // Listed in the order they shall appear; the loop walks them backwards because each is
        // inserted directly after the same field and pushes the former ones to the right. Remark
        // goes in first and ends up last, Quantity goes in last and ends up next to the field.
        const TipoColonna columns[] = {UserColumn("Quantity", kQuantity, TipoDefCampo::Number),
                                       UserColumn("Since", kSince, TipoDefCampo::Date),
                                       UserColumn("At", kAt, TipoDefCampo::Time),
                                       UserColumn("Checked", kChecked, TipoDefCampo::TrueFalse),
                                       UserColumn("Remark", kRemark, TipoDefCampo::Text)};
        for (auto it = std::rbegin(columns); it != std::rend(columns); ++it)
            table.GetViews().InsertColumnAfter(*it, after);
    }
    static TipoRiga RowFrom(const std::vector<std::pair<int, std::string>>& cells) {
        // Texts are given in the stored form, with points in figures and dates as year, month and
        // day, since they go into the row without passing through typing. Fields not listed stay
        // unset.
        TipoRiga row;
        for (const auto& [field, text] : cells) row.SetFieldText(field, CStringA(text.c_str()));
        return row;
    }

    // Rates against the euro, today's and two earlier series, in currencies of 0, 2 and 3
    // places, one quoted per 100 units; today's pound and December's Swiss franc protected.
    void FillRates(KDTabDati& table) {
        AddUserColumns(table, kFieldRateDescription);
        // The mix matters to NewRateSeries: the first four rows have a currency and no date and so
        // count as current, the empty row is skipped, and the dated ones belong to earlier series.
        const std::vector<std::vector<std::pair<int, std::string>>> rows = {
            {{kFieldRateCurrency, "USD"}, {kFieldRateDescription, "US Dollar"},
             {kFieldRate, "1.085000000000"}, {kFieldRateDecimals, "2"}, {kQuantity, "1.125"},
             {kSince, "20250102"}},
            {{kFieldRateCurrency, "GBP"}, {kFieldRateDescription, "Pound sterling"},
             {kFieldRate, "0.842000000000"}, {kFieldRateDecimals, "2"}},
            {{kFieldRateCurrency, "JPY"}, {kFieldRateDescription, "Yen"},
             {kFieldRateMult, "-100.000000000000"}, {kFieldRate, "0.620000000000"},
             {kFieldRateDecimals, "0"}, {kChecked, "1"}},
            {{kFieldRateReference, "USD"}, {kFieldRateCurrency, "KWD"},
             {kFieldRateDescription, "Kuwaiti dinar"}, {kFieldRate, "0.308000000000"},
             {kFieldRateDecimals, "3"}, {kRemark, "via USD"}, {kAt, "083000000"}},
            {},
            {{kFieldRateDate, "20241231"}, {kFieldRateDescription, "Year end 2024"}},
            {{kFieldRateDate, "20241231"}, {kFieldRateCurrency, "CHF"},
             {kFieldRateDescription, "Swiss franc"}, {kFieldRate, "0.941200000000"},
             {kFieldRateFixed, "1"}, {kFieldRateDecimals, "2"}, {kQuantity, "250.250"}},
            {{kFieldRateDate, "20241231"}, {kFieldRateCurrency, "USD"},
             {kFieldRateDescription, "US Dollar"}, {kFieldRate, "1.039000000000"},
             {kFieldRateDecimals, "2"}},
            {{kFieldRateDate, "20240630"}, {kFieldRateCurrency, "USD"},
             {kFieldRateDescription, "US Dollar"}, {kFieldRate, "1.070500000000"},
             {kFieldRateDecimals, "2"}, {kSince, "20240701"}},
        };
        // A new book may bring rows of its own. They are removed first so that the numbers given
        // to RowAt below match the list above.
        table.GetRows().RemoveAll();
        for (const auto& cells : rows) table.GetRows().AddRow(RowFrom(cells));
        // Row 1 is the pound and row 6 the Swiss franc, counted from 0 with the empty row as
        // number 4. Adding or moving a row in the list means changing these two numbers too.
        table.GetRows().RowAt(1)->SetProtection(1);
        table.GetRows().RowAt(6)->SetProtection(1);
    }

    // A balance sheet's groups: accounts' groups total into sections, sections into the sides,
    // the sides into the result; the liquid assets protected.
    void FillReport(KDTabDati& table) {
        AddUserColumns(table, 12);
        // Field 10 names a row's group and field 14 the group it totals into: 100 goes into 10, 10
        // into 1 and 1 into 00. These are the two fields CodesHeld later watches, as a link holds
        // only while both sides spell the code alike.
        const std::vector<std::vector<std::pair<int, std::string>>> rows = {
            {{10, "100"}, {12, "Liquid assets"}, {14, "10"}, {kQuantity, "3.000"}},
            {{10, "110"}, {12, "Receivables"}, {14, "10"}, {19, "1"}},
            {{10, "10"}, {12, "Current assets"}, {14, "1"}, {18, "1"}},
            {{10, "140"}, {12, "Fixed assets"}, {14, "1"}, {20, "1"}, {kSince, "20250101"}},
            {{10, "1"}, {12, "Total assets"}, {14, "00"}},
            {{10, "200"}, {12, "Short-term debts"}, {14, "2"}, {kRemark, "due < 1 year"}},
            {{10, "280"}, {12, "Equity"}, {14, "2"}, {kChecked, "1"}, {kAt, "120000000"}},
            {{10, "2"}, {12, "Total liabilities"}, {14, "00"}},
            {{10, "00"}, {12, "Difference"}, {18, "1"}, {19, "1"}},
        };
        table.GetRows().RemoveAll();
        for (const auto& cells : rows) table.GetRows().AddRow(RowFrom(cells));
        table.GetRows().RowAt(0)->SetProtection(1);
    }

    // Addresses with umlauts, postal codes of leading zeros, a company without a name, the
    // user's columns; the first label laid out for a sheet of 2 by 7, the second to be set.
    void FillAddresses(KelCartella& book, KDTabDati& table) {
        AddUserColumns(table, kFieldTown);
        // The texts are bytes of the code page, not UTF-8. The literal around \xDF is split in two
        // because a hex escape takes every hex digit that follows: written in one piece, the e of
        // the next word would become part of the escape.
        const std::vector<std::vector<std::pair<int, std::string>>> rows = {
            {{kFieldSalutation, "Frau"}, {kFieldName, "J\xFCrgen"}, {kFieldSurname, "M\xFCller"},
             {kFieldStreet, "Hauptstra\xDF" "e 5"}, {kFieldPostalCode, "01067"},
             {kFieldTown, "Dresden"}, {kFieldCountry, "Deutschland"}, {kSince, "19850317"}},
            {{kFieldSurname, "\xD6lwerk AG"}, {kFieldAddress1, "c/o Buchhaltung"},
             {kFieldPostalCode, "08001"}, {kFieldTown, "Barcelona"}, {kFieldPhone, "0034 93 1"},
             {kFieldCode, "007"}, {kQuantity, "12.500"}},
            {{kFieldName, "Anna"}, {kFieldSurname, "Berg"}, {kFieldStreet, "Main Street 1"},
             {kFieldPostalCode, "8000"}, {kFieldTown, "Z\xFCrich"}, {kChecked, "1"},
             {kAt, "093000000"}},
            {{kFieldSalutation, "Herrn"}, {kFieldName, "Bo"}, {kFieldSurname, "Lind"},
             {kFieldTown, "Bern"}, {kFieldNotes, "calls \"after 5\""}, {kRemark, "B\xE4r"}},
        };
        table.GetRows().RemoveAll();
        for (const auto& cells : rows) table.GetRows().AddRow(RowFrom(cells));
        table.GetRows().RowAt(1)->SetProtection(1);
        auto& labels = dynamic_cast<KelRubrica&>(*book.GetAction());
        // A copy is changed and handed back with SetLayout; editing it alone would leave the book
        // as it was. Setting a layout here gives the first reopen something besides defaults to
        // bring back.
        StruStampaEtichette layout = labels.GetLayout(1);
        layout.labelsAcross = 2;
        layout.labelsDown = 7;
        // Hundredths of the unit the layout dialog shows: PrintLabel reckons a typed "1,25" as 125
        // and a typed "2" as 200.
        layout.pageLeftMargin = 125;
        labels.SetLayout(1, layout);
    }

    // The book of the seed's kind, made by the running program and written to its file.
    void WriteBook() {
        // The book is made through the running program's own manager, filled, saved and closed,
        // and Run opens the file afterwards. The steps thus start from a book that has already
        // been through one save and one open, with the password prompt where there is one.
        const CartellaAppDes type = kind == Kind::Rates    ? CartellaAppDes(100, 200, 100)
                                    : kind == Kind::Report ? CartellaAppDes(100, 500, 100)
                                                           : CartellaAppDes(400, 120, 100);
        KelCartella* made = GetCartMgr()->NewDocument(type);
        ASSERT_NE(made, nullptr);
        // Table and ShowBook look the table up by this id from here on, also in the document that
        // comes back after a reopen.
        tableId = kind == Kind::Rates ? kIdExchangeRates : kind == Kind::Report
                                                               ? kIdReportDefinitions
                                                               : kIdAddresses;
        KDTabDati* table = made->FindTable(tableId);
        ASSERT_NE(table, nullptr);
        if (kind == Kind::Rates) FillRates(*table);
        if (kind == Kind::Report) FillReport(*table);
        if (kind == Kind::Addresses) FillAddresses(*made, *table);
        // A line the user keeps to copy from.
        RigaList lines;
        // The town's constant is converted with int{} so that both branches of the choice are
        // plain int. The line gives the memorized-lines steps something to take from the start,
        // and its quantity shows whether figures survive there.
        lines.AddRow(RowFrom({{kind == Kind::Addresses ? int{kFieldTown} : 12, "Kept line"},
                              {kQuantity, "2.000"}}));
        table->SetMemorizedLines(lines);
        // The digest is taken from the upper-case form, so "Kassa" is stored as the digest of
        // "KASSA". ChangePassword counts on this when it gives the old password with its letters'
        // case turned round.
        if (!password.empty()) made->GetBasicData().PW = MakePasswordDigest(CStringA(Upper(password).c_str()));
        ASSERT_TRUE(made->SaveToFile(CStringA(path.c_str())));
        GetCartMgr()->Close(made);
    }

    // --- the program's side ----------------------------------------------------------------

    KDTView* View() const { return dynamic_cast<KDTView*>(window->GetCurrentView()); }
    // Looked up at every call instead of kept in a member, because a reopen replaces the document
    // and a kept pointer would belong to the closed one.
    KDTabDati* Table() const { return doc->FindTable(tableId); }
    StoriaUndo& History() const { return *doc->GetUndoHistory(); }
    // Usable only between the making of a step's host and its reset: Run drops it after each step,
    // and SaveOrReopen replaces it halfway.
    pl::ScriptedUiHost& Ui() { return step->host; }
    void Command(int id) { host.Command(id); }
    void Key(u32 vk, pl::KeyMods mods = {}) { host.PressKey(vk, mods); }
    pl::TWindow& Grid() const { return *dynamic_cast<FinestraDati*>(window); }

    // The book's table in front, its view kept.
    void ShowBook() {
        // The table is brought forward only when another one is in front. Calling ShowTable each
        // time could change the view or the cursor the former steps left, and those are part of
        // what the random steps try out.
        if (View() == nullptr || View()->GetTabDati() != Table())
            window->ShowTable(tableId, -1, -1, -1);
        host.Flush();
    }
    // The column is a position in the view in front, not in the table's list, and the answer
    // changes with the view. Positions outside the view give 0, for which ColumnOf is expected to
    // find nothing.
    int FieldAt(int column) const {
        TipoColonna shown;
        if (column < 0 || column >= View()->GetColumnCount() ||
            !View()->GetColumns().GetColumnAt(column, shown))
            return 0;
        return shown.GetFieldNumber();
    }
    // Asks the table's own list, so it also finds a column the present view hides, and gives the
    // definition as the table holds it. False means the field is no longer a column, and the steps
    // then do nothing.
    bool ColumnOf(int field, TipoColonna& out) const {
        return Table()->GetColumnList().GetColumn(field, out);
    }
    // A field that is gone, for instance after a deleted column, is treated as text. SameRows then
    // compares it byte for byte, the strictest way.
    u32 TypeOf(int field) const {
        TipoDefCampo def;
        return Table()->GetFieldDef(field, def) ? def.GetType() : u32{TipoDefCampo::Text};
    }
    // GoToCell sets one corner and SetExtent the other. The far corner is cut to the last row and
    // column, and the max with 0 keeps it from going negative in a table without rows. The first
    // corner is not cut, so callers draw it within the view.
    void Select(int r1, int c1, int r2, int c2) {
        KDTView* v = View();
        v->GoToCell(r1, c1);
        v->GetSelection().SetExtent(Posizione(std::min(r2, std::max(v->GetRowCount() - 1, 0)),
                                              std::min(c2, std::max(v->GetColumnCount() - 1, 0))));
    }
    // Selects as a user does at the keyboard: Shift+Space takes the whole row, then each
    // Shift+Down adds one. From row 2 to row 4 that is two presses. Commands that ask for a count
    // behave differently for such a selection, so this is not the same as Select over one column.
    void SelectRows(int r1, int r2) {
        View()->GoToCell(r1, 0);
        Key(pl::VK_SPACE, {.shift = true});
        for (int r = r1; r < r2; ++r) Key(pl::VK_DOWN, {.shift = true});
    }

    // The fields the user edits: those of the table's columns the kind does not keep.
    std::set<int> Editable() const {
        // Worked out anew at each call, since steps add and delete columns. Columns that are
        // always protected are left out because the user cannot write them, so the test has no
        // figure of its own to hold against them.
        std::set<int> out;
        const ColonnaList& columns = Table()->GetColumnList();
        for (int i = 0; i < columns.GetColumnCount(); ++i) {
            TipoColonna column;
            if (columns.GetColumnAt(i, column) && !column.IsAlwaysProtected())
                out.insert(column.GetFieldNumber());
        }
        return out;
    }
    Rows Only(const Rows& rows, const std::set<int>& fields) const {
        Rows out;
        // Each row is taken by value and thinned out, so the source keeps its cells. Protection,
        // style and page break stay on the copy and are still compared.
        for (Row r : rows) {
            std::erase_if(r.cells, [&](const auto& c) { return fields.count(c.first) == 0; });
            out.push_back(r);
        }
        return out;
    }
    // The memorized lines as the user sees them: the Memorized lines table while it is there.
    const RigaList& LinesNow() const {
        // While that table is open it holds the lines as edited so far. The check of its source
        // matters because it could show the lines of some other table. The reference points into
        // the document, so callers copy the rows with RowsOf before they send the next command.
        if (const KDTabDati* lines = doc->FindTable(kIdMemorizedLines);
            lines != nullptr && lines->GetSourceTableId() == tableId)
            return lines->GetRows();
        return Table()->GetSecondRows();
    }
    // Turns a record into "number=text;" for each field it holds, to be read in a failure message.
    // NextField starts at null and ends with null.
    static std::string Record(const ContCampo& record) {
        std::string out;
        for (const WChar* f = record.NextField(nullptr); f != nullptr; f = record.NextField(f)) {
            CStringA text;
            record.GetField(*f, text);
            out += std::to_string(*f) + "=" + text.CStr() + ";";
        }
        return out;
    }
    // Other kinds give an empty text, so their layouts compare equal without a special case. For
    // each label the layout record is followed by the record of its fields.
    std::string LayoutsNow() const {
        if (kind != Kind::Addresses) return {};
        const auto& book = dynamic_cast<const KelRubrica&>(*doc->GetAction());
        std::string out;
        for (int label : {1, 2}) {
            for (const ContCampo* record : {&book.GetLayoutRecord(label), &book.GetFieldsRecord(label)})
                for (const WChar* f = record->NextField(nullptr); f != nullptr;
                     f = record->NextField(f)) {
                    CStringA text;
                    record->GetField(*f, text);
                    out += std::to_string(*f) + "=" + text.CStr() + ";";
                }
            // Marks where a label ends; without it a field lost from label 1 and gained by label 2
            // could produce the same text.
            out += "|";
        }
        return out;
    }
    // Reads the document, not the view, so hidden columns are included and the view in front has
    // no influence. Run takes one before and one after each step, and SaveOrReopen takes what a
    // save is expected to have written.
    State TakeState() const {
        State s;
        const std::set<int> fields = Editable();
        s.rows = Only(driver::RowsOf(Table()->GetRows()), fields);
        s.lines = Only(driver::RowsOf(LinesNow()), fields);
        const ColonnaList& columns = Table()->GetColumnList();
        for (int i = 0; i < columns.GetColumnCount(); ++i) {
            TipoColonna c;
            if (!columns.GetColumnAt(i, c)) continue;
            DecimalFormat format;
            c.GetFieldDef().GetDecimalFormat(format);
            // Only number, name, type, places and the all-caps mark go into the text. Whether a
            // column is shown or how wide it is does not, so a change of display is not taken for
            // a change of definition.
            s.columns.push_back(std::to_string(c.GetFieldNumber()) + " " + c.GetName().CStr() +
                                " type " + std::to_string(c.GetFieldDef().GetType()) + " places " +
                                std::to_string(format.decimals) + " caps " +
                                std::to_string(c.GetFieldDef().IsAllCaps()));
        }
        s.layouts = LayoutsNow();
        return s;
    }

    // Rows equal, figures by value.
    bool SameRows(const Rows& a, const Rows& b) const {
        if (a.size() != b.size()) return false;
        for (size_t r = 0; r < a.size(); ++r) {
            const Row &x = a[r], &y = b[r];
            if (x.protection != y.protection || x.style != y.style || x.pageBreak != y.pageBreak)
                return false;
            // The fields of both rows are gathered before comparing, so a cell present in just one
            // of them is looked at too. Going through the first row's cells alone would miss a
            // text that appeared from nowhere.
            std::set<int> fields;
            for (const auto& c : x.cells) fields.insert(c.first);
            for (const auto& c : y.cells) fields.insert(c.first);
            for (int f : fields)
                if (!SameValue(TypeOf(f), x.Text(f), y.Text(f))) return false;
        }
        return true;
    }

    // --- what the user types -----------------------------------------------------------------

    int Below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // The list must not be empty: Below gives 0 for it and the access would run past its end. The
    // result refers into the list, and the callers pass lists written on the spot, so they copy
    // the value within the same statement.
    template <class T>
    const T& Pick(const std::vector<T>& from) {
        return from[static_cast<size_t>(Below(static_cast<int>(from.size())))];
    }

    // Whether the kind's table takes every typed text without its blanks around it.
    bool Trims() const { return kind != Kind::Addresses; }

    // A text the user types into the column, in the settings of the run, and what the column
    // keeps of it. Figures in either form and with the thousands shortcut, dates and times,
    // texts with umlauts, leading zeros and blanks around them, and a character the code page
    // lacks.
    Typed TypedText(const TipoColonna& column) {
        // Works in two parts: the switch draws a text with what its type makes of it, and the
        // block after it fits figures to the column's places and limits. The caller decides
        // whether the cell may be written at all; this answers only for the column.
        const TipoDefCampo& def = column.GetFieldDef();
        const int field = column.GetFieldNumber();
        Typed t;
        switch (def.GetType()) {
        case TipoDefCampo::Amount:
        case TipoDefCampo::Number:
            // A pair whose second half is {} is a refused entry, one whose second half is ""
            // empties the cell. The two lists hold the same values in either notation, so a draw
            // means the same figure under both settings; "1,5m" and "1.5m" both stand for 1500.
            t = german ? Pick<Typed>({{"1.234,5", "1234.5"},
                                      {"12", "12"},
                                      {"0,125", "0.125"},
                                      {"-2,5", "-2.5"},
                                      {"x", {}},
                                      {"", ""},
                                      {"0", "0"},
                                      {"1,5m", "1500"}})
                       : Pick<Typed>({{"1,234.5", "1234.5"},
                                      {"12", "12"},
                                      {"0.125", "0.125"},
                                      {"-2.5", "-2.5"},
                                      {"x", {}},
                                      {"", ""},
                                      {"0", "0"},
                                      {"1.5m", "1500"}});
            break;
        case TipoDefCampo::Date:
            // The day that does not exist, 30 February, is in both lists to be refused. The other
            // two are given in the settings' order of day and month and are kept as year, month
            // and day.
            t = german ? Pick<Typed>({{"01.03.2025", "20250301"},
                                      {"31.12.2024", "20241231"},
                                      {"30.02.2025", {}},
                                      {"", ""}})
                       : Pick<Typed>({{"3/1/2025", "20250301"},
                                      {"12/31/2024", "20241231"},
                                      {"2/30/2025", {}},
                                      {"", ""}});
            break;
        case TipoDefCampo::Time:
            t = Pick<Typed>({{"12:30", "123000000"},
                             {"23:59:59", "235959000"},
                             {"25:00", {}},
                             {"", ""}});
            break;
        case TipoDefCampo::TrueFalse:
            t = Pick<Typed>({{"Yes", "1"}, {"No", ""}, {"1", "1"}, {"maybe", {}}});
            break;
        default:
            t = Pick<Typed>({{"M\xC3\xBCller", "M\xFCller"},
                             {"Stra\xC3\x9F" "e 7", "Stra\xDF" "e 7"},
                             {"00123", "00123"},
                             {"usd", "usd"},
                             {" eur ", " eur "},
                             {"10", "10"},
                             {"1", "1"},
                             {"Sale", "Sale"},
                             {"", ""},
                             {"\xC5\x81\xC3\xB3\x64\xC5\xBA", {}}});
            // The order is trim, upper case, cut. In a trimmed all-caps column of three letters "
            // eur " ends as "EUR"; cut first it would be " eu" and end as "EU". A negative length
            // means the column has no limit.
            if (t.stored && Trims()) t.stored = Trimmed(*t.stored);
            if (t.stored && def.IsAllCaps()) t.stored = Upper(*t.stored);
            if (t.stored && def.GetMaxLength() >= 0 &&
                static_cast<int>(t.stored->size()) > def.GetMaxLength())
                t.stored = t.stored->substr(0, static_cast<size_t>(def.GetMaxLength()));
            break;
        }
        const u32 type = def.GetType();
        if (IsFigure(type) && t.stored && !t.stored->empty()) {
            // Rounded to the column's places; below the column's least value, or a rate of
            // zero, refused.
            DecimalFormat format;
            def.GetDecimalFormat(format);
            // Rounds half away from zero, as std::round does: 0.125 at two places is 12.5
            // hundredths, becomes 13 and is printed "0.13"; at three places it stays "0.125". A
            // negative number of places skips the scaling. The least value and the zero are judged
            // on the rounded figure, since that is what would be stored.
            long double value = Number(*t.stored);
            if (format.decimals >= 0) {
                const long double scale = std::pow(10.0L, format.decimals);
                value = std::round(value * scale) / scale;
            }
            char rounded[64];
            std::snprintf(rounded, sizeof rounded, "%.*Lf", std::max(format.decimals, 0), value);
            t.stored = rounded;
            // Three cases in this order: below the column's least value is refused; a rate of zero
            // is refused; any other zero empties the cell. The decimals of a currency are the
            // exception, because a "0" there says something, as for the yen, and has to stay.
            if (def.GetMinValue().HasText() && value < Number(def.GetMinValue().CStr()))
                t.stored.reset();
            else if (kind == Kind::Rates && field == kFieldRate && value == 0)
                t.stored.reset();
            else if (value == 0 && !(kind == Kind::Rates && field == kFieldRateDecimals))
                t.stored = "";
        }
        return t;
    }

    bool Writable(const Rows& rows, int row, int column) const {
        TipoColonna shown;
        // The row is looked up in the rows handed in, while the column is a position in the view
        // now in front, so the call has to come before a command that changes the view. A cell
        // counts as closed when its row is protected, or its column is protected in the view or
        // always.
        return row >= 0 && row < static_cast<int>(rows.size()) &&
               rows[static_cast<size_t>(row)].protection == 0 &&
               View()->GetColumns().GetColumnAt(column, shown) && !shown.IsProtected() &&
               !shown.IsAlwaysProtected();
    }

    // --- the steps -------------------------------------------------------------------------

    std::string Type(Expect& e, const Rows& now) {
        // Draws a cell and a text, reckons the rows first and only then sends the keys. A return
        // of "nothing" leaves the Expect at Same, so the step must have no effect.
        KDTView* v = View();
        if (v->GetColumnCount() == 0 || v->GetRowCount() == 0) return "nothing";
        const int row = Below(v->GetRowCount()), column = Below(v->GetColumnCount());
        v->GoToCell(row, column);
        TipoColonna shown;
        const int field = FieldAt(column);
        if (!ColumnOf(field, shown)) return "nothing";
        const Typed t = TypedText(shown);
        e.what = Expect::Exactly;
        e.rows = now;
        // Enter moves on from the cell, and past the last one the program may add a row. Check
        // then tolerates one empty row at the end, and Settle works out which undo steps came of
        // it.
        e.mayAddEmptyRow = true;
        if (t.stored && Writable(now, row, column))
            e.rows[static_cast<size_t>(row)].Set(field, *t.stored);
        const std::string at = " at " + std::to_string(row) + "," + std::to_string(column);
        // An empty draw is given with Del: typing no letters and pressing Enter would enter
        // nothing and leave the old value.
        if (t.text.empty()) {
            Key(pl::VK_DELETE);
            return "Del" + at;
        }
        Grid().SetFocus();
        host.TypeUtf8(t.text);
        Key(pl::VK_RETURN);
        // A refused text can leave the text bar open. Escape ends that edit, otherwise the keys of
        // the next step would go into the bar instead of the table.
        if (bar() != nullptr && bar()->IsEditing()) Key(pl::VK_ESCAPE);
        return "type \"" + t.text + "\"" + at;
    }

    // F2 on a text: the user adds letters at its end.
    std::string EditWithF2(Expect& e, const Rows& now) {
        KDTView* v = View();
        if (v->GetColumnCount() == 0 || v->GetRowCount() == 0) return "nothing";
        const int row = Below(v->GetRowCount()), column = Below(v->GetColumnCount());
        v->GoToCell(row, column);
        TipoColonna shown;
        const int field = FieldAt(column);
        if (!ColumnOf(field, shown)) return "nothing";
        e.what = Expect::Exactly;
        e.rows = now;
        e.mayAddEmptyRow = true;
        const std::string at = " at " + std::to_string(row) + "," + std::to_string(column);
        Grid().SetFocus();
        Key(pl::VK_F(2));
        // For figures, dates, times and marks the edit is only opened and left again, and the rows
        // must stay as they are. Appending a letter to such a value would need a reckoning of its
        // own.
        if (shown.GetFieldDef().GetType() != TipoDefCampo::Text) {
            Key(pl::VK_ESCAPE);
            return "F2, Esc" + at;
        }
        const std::string added = Pick<std::string>({"x", "\xC3\xA4", "9"});
        host.TypeUtf8(added);
        Key(pl::VK_RETURN);
        if (bar() != nullptr && bar()->IsEditing()) Key(pl::VK_ESCAPE);
        if (Writable(now, row, column)) {
            const TipoDefCampo& def = shown.GetFieldDef();
            const std::string old = now[static_cast<size_t>(row)].Text(field);
            // The typed ä is two bytes of UTF-8 but one byte in the cell, so the length is tested
            // on the stored form. In a column of 24 that is already full the text would have 25
            // letters, and the old one is expected to remain.
            std::string text = old + (added == "\xC3\xA4" ? std::string("\xE4") : added);
            if (def.GetMaxLength() >= 0 && static_cast<int>(text.size()) > def.GetMaxLength())
                text = old;
            if (def.IsAllCaps()) text = Upper(text);
            e.rows[static_cast<size_t>(row)].Set(field, text);
        }
        return "F2, type \"" + added + "\", Enter" + at;
    }

    // Del or Ctrl+X on a block: its cells emptied in the rows the user may write.
    std::string Empty(Expect& e, const Rows& now) {
        KDTView* v = View();
        if (v->GetColumnCount() == 0 || v->GetRowCount() == 0) return "nothing";
        const int row = Below(v->GetRowCount()), column = Below(v->GetColumnCount());
        // The block reaches at most two rows down and one column right of the cell drawn, and is
        // cut at the edges of the view. The same corners serve the selection and the reckoning, so
        // both speak of the same cells.
        const int bottom = std::min(row + Below(3), v->GetRowCount() - 1),
                  right = std::min(column + Below(2), v->GetColumnCount() - 1);
        Select(row, column, bottom, right);
        e.what = Expect::Exactly;
        e.orSame = true;
        e.rows = now;
        // Protected rows and columns within the block are passed over while their neighbours are
        // emptied. A refusal of the whole command is accepted too, through orSame, but a block
        // emptied in some other part fails.
        for (int r = row; r <= bottom; ++r)
            for (int c = column; c <= right; ++c)
                if (Writable(now, r, c)) e.rows[static_cast<size_t>(r)].Set(FieldAt(c), "");
        const std::string at = " at " + std::to_string(row) + "," + std::to_string(column) +
                               "-" + std::to_string(bottom) + "," + std::to_string(right);
        if (Below(2) == 0) {
            Key('X', {.ctrl = true});
            return "Ctrl+X" + at;
        }
        Key(pl::VK_DELETE);
        return "Del" + at;
    }

    // F4: the row above the block copied into each of its rows; a block with a protected row
    // is refused whole.
    std::string CopyFromAbove(Expect& e, const Rows& now) {
        KDTView* v = View();
        if (v->GetColumnCount() == 0 || v->GetRowCount() < 2) return "nothing";
        // Drawn from 1 upwards, because the command needs a row above the block; that is also why
        // a table of fewer than two rows is left alone.
        const int row = 1 + Below(v->GetRowCount() - 1), column = Below(v->GetColumnCount());
        const int bottom = std::min(row + Below(2), v->GetRowCount() - 1),
                  right = std::min(column + Below(2), v->GetColumnCount() - 1);
        Select(row, column, bottom, right);
        e.what = Expect::Exactly;
        e.rows = now;
        bool guarded = false;
        for (int r = row; r <= bottom; ++r) guarded |= now[static_cast<size_t>(r)].protection != 0;
        // The value is read from the row above the whole block, not from the row above each one:
        // with rows 3 and 4 selected both receive row 2. With a protected row in the block the
        // loop does not run and the rows are expected unchanged.
        for (int r = row; !guarded && r <= bottom; ++r)
            for (int c = column; c <= right; ++c)
                if (Writable(now, r, c))
                    e.rows[static_cast<size_t>(r)].Set(
                        FieldAt(c), now[static_cast<size_t>(row - 1)].Text(FieldAt(c)));
        Key(pl::VK_F(4));
        return "F4 at " + std::to_string(row) + "," + std::to_string(column) + "-" +
               std::to_string(bottom) + "," + std::to_string(right);
    }

    // Ctrl+C on a cell, Ctrl+V on cells of its column or of another column of texts.
    std::string CopyPaste(Expect& e, const Rows& now) {
        KDTView* v = View();
        if (v->GetColumnCount() == 0 || v->GetRowCount() == 0) return "nothing";
        const int row = Below(v->GetRowCount()), column = Below(v->GetColumnCount());
        Select(row, column, row, column);
        Key('C', {.ctrl = true});
        const int field = FieldAt(column);
        TipoColonna from;
        if (!ColumnOf(field, from)) return "nothing";
        int c2 = column;
        // Half of the time a text goes to some other text column. The list cannot be empty, since
        // the copied column is itself one of the view's text columns; it may also be drawn again,
        // which is then a paste into the same column.
        if (from.GetFieldDef().GetType() == TipoDefCampo::Text && Below(2) == 0) {
            std::vector<int> texts;
            for (int c = 0; c < v->GetColumnCount(); ++c)
                if (TipoColonna t; ColumnOf(FieldAt(c), t) &&
                                   t.GetFieldDef().GetType() == TipoDefCampo::Text)
                    texts.push_back(c);
            c2 = Pick(texts);
        }
        const int r2 = Below(v->GetRowCount());
        const int bottom = std::min(r2 + Below(2), v->GetRowCount() - 1);
        Select(r2, c2, bottom, c2);
        Key('V', {.ctrl = true});
        e.what = Expect::Exactly;
        e.rows = now;
        bool guarded = false;
        // One protected row among the targets is enough to expect no change at all, unlike the
        // emptying of a block, which passes over such rows.
        for (int r = r2; r <= bottom; ++r) guarded |= now[static_cast<size_t>(r)].protection != 0;
        TipoColonna into;
        ColumnOf(FieldAt(c2), into);
        std::string value = now[static_cast<size_t>(row)].Text(field);
        if (FieldAt(c2) != field) {
            // A text entering an all-caps column is expected in upper case, "usd" as "USD". Within
            // one column the value goes over as it stands, for it already has the column's form.
            if (into.GetFieldDef().IsAllCaps()) value = Upper(value);
            if (into.GetFieldDef().GetMaxLength() >= 0 &&
                static_cast<int>(value.size()) > into.GetFieldDef().GetMaxLength())
                guarded = true;  // refused at its cell: the test does not reckon which
        }
        for (int r = r2; !guarded && r <= bottom; ++r)
            if (Writable(now, r, c2)) e.rows[static_cast<size_t>(r)].Set(FieldAt(c2), value);
        if (guarded) e.orSame = true;
        return "Ctrl+C at " + std::to_string(row) + "," + std::to_string(column) + ", Ctrl+V at " +
               std::to_string(r2) + "-" + std::to_string(bottom) + "," + std::to_string(c2);
    }

    // A block another program put on the clipboard, pasted from the cursor.
    std::string PasteForeign(Expect& e, const Rows& now) {
        KDTView* v = View();
        if (v->GetColumnCount() == 0 || v->GetRowCount() == 0) return "nothing";
        const int r0 = Below(v->GetRowCount()), c0 = Below(v->GetColumnCount());
        v->GoToCell(r0, c0);
        const int lines = 1 + Below(2), width = 1 + Below(3);
        // The paste is reckoned only when the block fits the view and meets no protected row. In a
        // table of 9 rows a block of two lines from row 8 would need 10 rows, so nothing is
        // expected to change. This is settled before the text is built, as the text is put
        // together either way.
        bool whole = r0 + lines <= v->GetRowCount() && c0 + width <= v->GetColumnCount();
        for (int r = r0; whole && r < r0 + lines; ++r)
            whole = now[static_cast<size_t>(r)].protection == 0;
        e.what = Expect::Exactly;
        e.rows = now;
        std::string text;
        for (int r = 0; r < lines; ++r) {
            for (int c = 0; c < width; ++c) {
                if (c > 0) text += '\t';
                TipoColonna column;
                // The tab has been written already, so a column that cannot be found leaves an
                // empty place and the cells after it keep their positions.
                if (!ColumnOf(FieldAt(c0 + c), column)) continue;
                const Typed t = TypedText(column);
                text += t.text;
                // Each cell stands for itself: a text its column refuses leaves that one cell as
                // it was, while the rest of the block is taken.
                if (whole && t.stored && Writable(now, r0 + r, c0 + c))
                    e.rows[static_cast<size_t>(r0 + r)].Set(FieldAt(c0 + c), *t.stored);
            }
            text += "\r\n";
        }
        Command(CmEscapeId);
        clipboard.SetForeignText(text);
        Command(CmPasteId);
        // Tabs and line ends are replaced so that the step stays on one line of the trace; each
        // line of the block ends with two slashes, one for \r and one for \n.
        std::string shown = text;
        for (char& ch : shown)
            if (ch == '\t')
                ch = '|';
            else if (ch == '\r' || ch == '\n')
                ch = '/';
        return "Paste from another program at " + std::to_string(r0) + "," + std::to_string(c0) +
               " \"" + shown + "\"";
    }

    // Replace all of a piece of letters by another, in the view or the selection.
    std::string Replace(Expect& e, const Rows& now) {
        KDTView* v = View();
        if (v->GetColumnCount() == 0 || v->GetRowCount() == 0) return "nothing";
        const int row = Below(v->GetRowCount()), column = Below(v->GetColumnCount());
        Select(row, column, std::min(row + Below(3), v->GetRowCount() - 1),
               std::min(column + Below(3), v->GetColumnCount() - 1));
        auto [find, with] = Pick<std::pair<std::string, std::string>>(
            {{"e", "E"}, {"Sale", "Sold"}, {"US", "EU"}, {"er", "ER"}, {"l", "ll"}, {"zz", "y"}});
        const bool ignoreCase = Below(3) == 0, wholeWords = Below(4) == 0, area = Below(3) == 0;
        // Shared with the dialog's script, which runs later, inside the command. It tells whether
        // Replace all was really accepted; if the dialog stayed open the step expects no change.
        auto ran = std::make_shared<bool>(false);
        Ui().ScriptDialog(DlgFindReplacePrendiDati::kTemplateId, [=](pl::TDialog& d) {
            d.GetControl(DlgFindReplacePrendiDati::kFindId)->UserSetText(find);
            d.GetControl(DlgFindReplacePrendiDati::kReplaceId)->UserSetText(with);
            // A click turns the box over, and the dialog may open with the choices of an earlier
            // replace. It is clicked only when its present state differs from the one wanted. The
            // next two boxes are handled the same way.
            if ((d.IsDlgButtonChecked(DlgFindReplacePrendiDati::kIgnoreCaseId) != 0) != ignoreCase)
                d.GetControl(DlgFindReplacePrendiDati::kIgnoreCaseId)->UserClick();
            if ((d.IsDlgButtonChecked(DlgFindReplacePrendiDati::kWholeWordsId) != 0) != wholeWords)
                d.GetControl(DlgFindReplacePrendiDati::kWholeWordsId)->UserClick();
            if ((d.IsDlgButtonChecked(DlgFindReplacePrendiDati::kSelectedAreaId) != 0) != area)
                d.GetControl(DlgFindReplacePrendiDati::kSelectedAreaId)->UserClick();
            d.Press(DlgFindReplacePrendiDati::kReplaceAllButton);
            *ran = d.HasEnded();
            // A dialog that refused must still be closed, or the command would never return from
            // it. The same pattern ends the other scripted dialogs.
            if (!*ran) d.Press(pl::IDCANCEL);
        });
        // The corners and the fields are copied before the command is sent, because it may move
        // the cursor or the selection this reference looks at.
        const ZonaSelezione& s = v->GetSelection();
        const Posizione from = area ? s.GetTopLeft() : Posizione(0, 0);
        const Posizione to =
            area ? s.GetBottomRight() : Posizione(v->GetRowCount() - 1, v->GetColumnCount() - 1);
        std::vector<int> fields;
        for (int c = 0; c < v->GetColumnCount(); ++c) fields.push_back(FieldAt(c));
        Command(CmReplaceId);
        std::string name = "Replace all \"" + find + "\" by \"" + with + "\"" +
                           (ignoreCase ? ", any case" : "") + (wholeWords ? ", whole words" : "") +
                           (area ? ", selection" : "");
        e.what = Expect::Exactly;
        e.rows = now;
        if (!*ran) return name + ", not run";
        const std::string key = ignoreCase ? Upper(find) : find;
        for (int c = from.GetColumn(); c <= to.GetColumn() && c < static_cast<int>(fields.size()); ++c) {
            TipoColonna col;
            if (!ColumnOf(fields[static_cast<size_t>(c)], col) ||
                col.GetFieldDef().GetType() != TipoDefCampo::Text)
                continue;
            for (int r = from.GetRow(); r <= to.GetRow() && r < static_cast<int>(now.size()); ++r) {
                const std::string text = now[static_cast<size_t>(r)].Text(col.GetFieldNumber());
                // The first occurrence alone counts.
                const size_t at = (ignoreCase ? Upper(text) : text).find(key);
                // The position comes from the upper-cased text when case is ignored and is then
                // used on the original; that fits because upper-casing does not change the length.
                if (at == std::string::npos) continue;
                // The code page's letters count as letters: "ß" is inside a word.
                auto inWord = [&](size_t i) {
                    const unsigned char ch = static_cast<unsigned char>(i < text.size() ? text[i] : 0);
                    // Bytes from 0xC0 up are letters except 0xD7 and 0xF7, the multiplication and
                    // division signs. A position past the end gives 0, which is no letter, so a
                    // match at the end of the text counts as a whole word. In "M\xFCller" the "er"
                    // follows an l and is skipped when whole words are asked.
                    return std::isalnum(ch) || (ch >= 0xC0 && ch != 0xD7 && ch != 0xF7);
                };
                if (wholeWords && ((at > 0 && inWord(at - 1)) || inWord(at + key.size()))) continue;
                std::string replaced = text;
                replaced.replace(at, key.size(), with);
                // Upper case is applied before the comparison of lengths, and the replaced text is
                // measured, not the old one: "l" by "ll" makes a text one letter longer and can
                // push it over the limit.
                if (col.GetFieldDef().IsAllCaps()) replaced = Upper(replaced);
                if (!Writable(now, r, c)) continue;
                if (col.GetFieldDef().GetMaxLength() >= 0 &&
                    static_cast<int>(replaced.size()) > col.GetFieldDef().GetMaxLength())
                    continue;  // refused at its cell
                e.rows[static_cast<size_t>(r)].Set(col.GetFieldNumber(), replaced);
            }
        }
        return name;
    }

    // Leaves the Expect untouched: a search and its repetition with F3 may move the cursor, but
    // not a row may differ afterwards.
    std::string Find() {
        const std::string what = Pick<std::string>({"USD", "e", "zzz", "00", "M\xC3\xBC"});
        Ui().ScriptDialog(DlgFindReplacePrendiDati::kTemplateId, [what](pl::TDialog& d) {
            d.GetControl(DlgFindReplacePrendiDati::kFindId)->UserSetText(what);
            d.Press(DlgFindReplacePrendiDati::kFindButton);
        });
        Command(CmSearchId);
        Key(pl::VK_F(3));
        return "Find \"" + what + "\", F3";
    }

    // A row command that asks for its count unless whole rows are selected.
    struct RowCount {
        // What the command really worked with. A count of 0 says it was refused or given as
        // nothing, and the callers then expect no change.
        int start = 0, count = 0;
    };
    std::string WithRowCount(int commandId, const std::string& name, RowCount& rc) {
        const ZonaSelezione& s = View()->GetSelection();
        rc.start = s.GetTopLeft().GetRow();
        // Starts as the number of rows selected, which holds for whole rows, where no dialog asks.
        // Otherwise the dialog's script overwrites it: "x" and "0" both come out as 0, and so does
        // a count with which the dialog would not close. "99" is passed on as it is, and callers
        // that act on existing rows cut it at the table's end.
        auto counted = std::make_shared<int>(s.RowCount());
        std::string given = "whole rows";
        if (!s.IsRowSelection()) {
            const std::string count = Pick<std::string>({"1", "2", "3", "0", "x", "99"});
            given = "count " + count;
            Ui().ScriptDialog(DlgInputBox::kTemplateId, [count, counted](pl::TDialog& d) {
                d.GetControl(DlgInputBox::kEditId)->UserSetText(count);
                d.Press(pl::IDOK);
                *counted = d.HasEnded() ? std::max(std::atoi(count.c_str()), 0) : 0;
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            });
        }
        Command(commandId);
        rc.count = *counted;
        return name + ", " + given;
    }

    std::string ActOnRows(Expect& e, const Rows& now) {
        KDTView* v = View();
        const int rows = v->GetRowCount();
        const int row = Below(std::max(rows, 1));
        if (Below(2) == 0)
            SelectRows(row, std::min(row + Below(3), std::max(rows - 1, 0)));
        else
            Select(row, 0, std::min(row + Below(3), std::max(rows - 1, 0)), 0);
        // The corners are read back from the view instead of taken from the drawn numbers, so the
        // reckoning starts from the selection the command will see. They are copied at once
        // because the reference follows the selection as it moves.
        const ZonaSelezione& s = v->GetSelection();
        const int top = s.GetTopLeft().GetRow(), bottom = s.GetBottomRight().GetRow();
        const int n = static_cast<int>(now.size());
        auto protectedIn = [&](int from, int to) {
            for (int r = std::max(from, 0); r <= to && r < n; ++r)
                if (now[static_cast<size_t>(r)].protection != 0) return true;
            return false;
        };
        e.what = Expect::Exactly;
        e.rows = now;
        const std::string at = " at " + std::to_string(top) + "-" + std::to_string(bottom);
        RowCount rc;
        switch (Below(7)) {
        case 0: {
            const bool add = Below(2) == 0;
            const std::string name =
                WithRowCount(add ? CmAddRowsId : CmInsertRowsId, add ? "Add rows" : "Insert rows", rc);
            // Added rows go below the selection and inserted ones above it: with rows 2 to 4
            // selected, the new ones start at 5 or at 2. The clamp keeps the place within the
            // table when it has no rows.
            const int where = std::clamp(add ? bottom + 1 : top, 0, n);
            e.rows.insert(e.rows.begin() + where, static_cast<size_t>(rc.count), Row());
            return name + at;
        }
        case 1: {
            // With whole rows selected as many empty rows are expected as are selected, otherwise
            // one. The number has to be read before the command, which changes the selection.
            const int count = s.IsRowSelection() ? s.RowCount() : 1;
            Command(CmAddRowId);
            e.rows.insert(e.rows.begin() + std::clamp(bottom + 1, 0, n), static_cast<size_t>(count),
                          Row());
            return "Ctrl+Enter" + at;
        }
        case 2: {
            const std::string name = WithRowCount(CmDeleteRowsId, "Delete rows", rc);
            // Cuts the count at the table's end: start 5 and count 99 in 9 rows give min(103, 8),
            // so rows 5 to 8 go. One protected row in that range and none is expected to go.
            const int end = std::min(rc.start + rc.count - 1, n - 1);
            if (rc.count > 0 && end >= rc.start && !protectedIn(rc.start, end)) {
                // Deleting also cuts: the rows go to the row clipboard.
                copiedRows.assign(now.begin() + rc.start, now.begin() + end + 1);
                e.rows.erase(e.rows.begin() + rc.start, e.rows.begin() + end + 1);
                // A table is not left without rows: when the last one goes, a single empty row
                // takes its place.
                if (e.rows.empty()) e.rows.push_back(Row());
            }
            return name + at;
        }
        case 3: {
            Key('D', {.ctrl = true});
            if (top < n) {
                // The rows go through the row clipboard, and stay there.
                Rows copies(now.begin() + top, now.begin() + std::min(bottom + 1, n));
                copiedRows = copies;
                // New copies are open for writing even when their original was protected. The rows
                // kept in copiedRows still carry the mark, which is why the paste below clears it
                // again.
                for (Row& r : copies) r.protection = 0;
                e.rows.insert(e.rows.begin() + std::min(bottom + 1, n), copies.begin(), copies.end());
            }
            return "Duplicate rows" + at;
        }
        case 4: {
            // Copy rows: what Paste rows later inserts.
            const std::string name = WithRowCount(CmCopyRowsId, "Copy rows", rc);
            const int end = std::min(rc.start + rc.count - 1, n - 1);
            // A count refused copies nothing: the rows copied before stay.
            if (rc.count > 0 && end >= rc.start)
                copiedRows.assign(now.begin() + rc.start, now.begin() + end + 1);
            return name + at;
        }
        case 5: {
            // Paste rows: the rows of the last Copy rows, while the program holds them.
            const bool held = History().GetCurrentUnit() == Table() && GetCopySource() == nullptr;
            // Whether the program still holds the copied rows is determined before this key, as
            // the paste itself may change what that looks at. If it does not hold them, no change
            // is expected.
            Key('V', {.shift = true, .ctrl = true});
            if (held) {
                // A column deleted since the copy takes its values with it.
                Rows pasted = Only(copiedRows, Editable());
                for (Row& r : pasted) r.protection = 0;
                e.rows.insert(e.rows.begin() + std::clamp(top, 0, n), pasted.begin(), pasted.end());
            }
            return "Paste rows (" + std::to_string(copiedRows.size()) + " copied)" + at;
        }
        default: {
            const bool protect = Below(2) == 0;
            const std::string name = WithRowCount(protect ? CmProtectRowsId : CmUnprotectRowsId,
                                                  protect ? "Protect rows" : "Unprotect rows", rc);
            const int end = std::min(rc.start + rc.count - 1, n - 1);
            // The one kind of step among these that may alter the set of protected rows; without
            // this flag Check would report it as a protected row changed.
            e.protectionChanges = true;
            if (rc.count > 0)
                for (int r = rc.start; r <= end; ++r) {
                    // Only rows at 0 are protected and only rows at 1 are opened. A row with any
                    // other value of protection keeps it under both commands.
                    int& p = e.rows[static_cast<size_t>(r)].protection;
                    if (p == (protect ? 0 : 1)) p = protect ? 1 : 0;
                }
            return name + at;
        }
        }
    }

    // The order the test gives the rows for sort keys (field, descending), stable.
    Rows Sorted(const Rows& rows, int first, int last,
                const std::vector<std::pair<int, bool>>& keys, bool natural) const {
        // Puts the rows from first to last, both included, in order and leaves the rest in place.
        // Rows equal in every key keep their former order, since the comparison says false for
        // them and the sort is stable. One choice of text order holds for all keys, which is
        // enough for SortRates.
        Rows out = rows;
        if (first >= last) return out;
        std::stable_sort(out.begin() + first, out.begin() + last + 1, [&](const Row& a, const Row& b) {
            for (const auto& [field, down] : keys) {
                const u32 type = TypeOf(field);
                int c = 0;
                if (type != TipoDefCampo::Text) {
                    const long double x = OrderValue(type, a.Text(field)),
                                      y = OrderValue(type, b.Text(field));
                    c = x < y ? -1 : (y < x ? 1 : 0);
                } else {
                    c = natural ? pl::CompareNatural(a.Text(field), b.Text(field))
                                : pl::CompareText(a.Text(field), b.Text(field));
                }
                if (down) c = -c;
                if (c != 0) return c < 0;
            }
            return false;
        });
        return out;
    }

    std::string Sort(Expect& e, const Rows& now) {
        KDTView* v = View();
        const ColonnaList& list = Table()->GetColumnList();
        // Within this method the name hides the Key method that sends keystrokes, so the step
        // works through Command and the dialog alone.
        struct Key {
            int entry = 0;
            bool descending = false, natural = false;
        };
        std::vector<Key> keys(1 + Below(2));
        for (Key& k : keys) {
            // Counted from 1, as position 0 of the combo is no column; the list's own index is one
            // lower, hence the k.entry - 1 further down.
            k.entry = 1 + Below(list.GetColumnCount());
            k.descending = Below(2) == 0;
            k.natural = Below(2) == 0;
        }
        // Holds what the dialog showed when OK was pressed, read back from its controls. That is
        // what the program sorts by, even where a control kept an older choice or did not take the
        // new one.
        struct Chosen {
            bool confirmed = false;
            std::vector<Key> keys;
        };
        auto chosen = std::make_shared<Chosen>();
        Ui().ScriptDialog(DlgScegliCampiPerSort::kTemplateId, [keys, chosen](pl::TDialog& d) {
            for (size_t i = 0; i < keys.size(); ++i) {
                d.GetControl(DlgScegliCampiPerSort::kKeyCombo[i])->UserSelect(keys[i].entry);
                d.Press(keys[i].descending ? DlgScegliCampiPerSort::kDescending[i]
                                           : DlgScegliCampiPerSort::kAscending[i]);
                if (keys[i].natural) d.GetControl(DlgScegliCampiPerSort::kNumber[i])->UserClick();
            }
            // Always turned off, so the sort covers the whole table and the reckoning need not
            // know the selection.
            if (d.IsDlgButtonChecked(DlgScegliCampiPerSort::kSelectedRowsId) != 0)
                d.GetControl(DlgScegliCampiPerSort::kSelectedRowsId)->UserClick();
            // All three keys are read though at most two were set, because the third may still
            // hold a column from before and would then take part in the sort.
            for (int i = 0; i < 3; ++i) {
                const int entry = d.GetControl(DlgScegliCampiPerSort::kKeyCombo[i])->GetSelIndex();
                if (entry < 1) continue;
                chosen->keys.push_back(
                    {entry, d.IsDlgButtonChecked(DlgScegliCampiPerSort::kAscending[i]) == 0,
                     d.IsDlgButtonChecked(DlgScegliCampiPerSort::kNumber[i]) != 0});
            }
            d.Press(pl::IDOK);
            chosen->confirmed = d.HasEnded();
            if (!chosen->confirmed) d.Press(pl::IDCANCEL);
        });
        v->GoToCell(Below(std::max(v->GetRowCount(), 1)), 0);
        Command(CmSortRowsId);
        std::string name = "Sort";
        std::vector<std::pair<int, bool>> fields;
        bool natural = false;
        for (const Key& k : chosen->keys) {
            TipoColonna column;
            list.GetColumnAt(k.entry - 1, column);
            fields.emplace_back(column.GetFieldNumber(), k.descending);
            natural = k.natural;  // one choice for the texts of every key would be the test's
            name += " field " + std::to_string(column.GetFieldNumber()) +
                    (k.descending ? " down" : " up") + (k.natural ? " natural" : "");
        }
        e.what = Expect::Exactly;
        e.rows = now;
        if (!chosen->confirmed) return name + ", not run";
        // Each key with the choice made for it.
        e.rows = now;
        // Row numbers are sorted instead of rows, with a comparison that takes each key's own
        // choice of natural order, which Sorted cannot express. The first key that tells two rows
        // apart decides; the rows are then laid out in the order of the numbers.
        std::vector<size_t> order(now.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            for (size_t i = 0; i < chosen->keys.size(); ++i) {
                const int field = fields[i].first;
                const u32 type = TypeOf(field);
                int c = 0;
                const std::string x = now[a].Text(field), y = now[b].Text(field);
                if (type != TipoDefCampo::Text) {
                    const long double vx = OrderValue(type, x), vy = OrderValue(type, y);
                    c = vx < vy ? -1 : (vy < vx ? 1 : 0);
                } else {
                    c = chosen->keys[i].natural ? pl::CompareNatural(x, y) : pl::CompareText(x, y);
                }
                if (chosen->keys[i].descending) c = -c;
                if (c != 0) return c < 0;
            }
            return false;
        });
        (void)natural;
        e.rows.clear();
        for (size_t i : order) e.rows.push_back(now[i]);
        return name;
    }

    // An extraction of the rows whose text holds a piece, or equals a value; a table with a
    // protected row refuses it before its dialog.
    std::string Extract(Expect& e, const Rows& now) {
        const ColonnaList& list = Table()->GetColumnList();
        std::vector<int> texts;
        for (int i = 0; i < list.GetColumnCount(); ++i)
            if (TipoColonna c; list.GetColumnAt(i, c) &&
                               c.GetFieldDef().GetType() == TipoDefCampo::Text &&
                               !c.GetFieldDef().IsAllCaps())
                texts.push_back(i);
        if (texts.empty()) return "nothing";
        // The combo counts from 1 and the list from 0, so one is added here and taken off again to
        // read the column.
        const int entry = Pick(texts) + 1;
        TipoColonna column;
        list.GetColumnAt(entry - 1, column);
        const int field = column.GetFieldNumber();
        const std::string piece = Pick<std::string>({"e", "er", "a", "Sale", "zzz"});
        auto confirmed = std::make_shared<bool>(false);
        Ui().ScriptDialog(DlgScegliPerEstrazione::kTemplateId, [=](pl::TDialog& d) {
            d.GetControl(DlgScegliPerEstrazione::kFieldId)->UserSelect(entry);
            d.GetControl(DlgScegliPerEstrazione::kOperatorId)->UserSelect(7);
            d.GetControl(DlgScegliPerEstrazione::kTextId)->UserSetText(piece);
            d.Press(pl::IDOK);
            *confirmed = d.HasEnded();
            if (!*confirmed) d.Press(pl::IDCANCEL);
        });
        const bool yes = Below(2) == 0;
        // An answer laid ready for the question that comes when no row matches. With No the rows
        // stay; with Yes the extraction goes ahead and the table is expected to end without rows.
        Ui().AnswerMessageBox(yes ? pl::IDYES : pl::IDNO);
        const bool guarded =
            std::any_of(now.begin(), now.end(), [](const Row& r) { return r.protection != 0; });
        Command(CmExtractRowsId);
        const std::string name =
            "Extract field " + std::to_string(field) + " holding \"" + piece + "\"";
        e.what = Expect::Exactly;
        e.rows = now;
        if (guarded) {
            // The dialog must not even have opened on such a table. The script sets the flag only
            // when it runs, so a set flag is proof that the refusal did not happen.
            if (*confirmed) e.mismatch = "the extraction ran on a table with a protected row";
            return name + ", refused";
        }
        if (!*confirmed) return name + ", not run";
        Rows kept;
        // Case counts: "e" is found in "Berg" but not in a text that has just a capital E.
        for (const Row& r : now)
            if (r.Text(field).find(piece) != std::string::npos) kept.push_back(r);
        if (kept.empty() && !yes) return name + ", asked, No";
        e.rows = kept;
        return name;
    }

    // Views, the column set-up and a column's display.
    std::string ActOnColumns(Expect& e, const Rows& now) {
        KDTView* v = View();
        ColonnaList list;
        Table()->GetViews().GetView(list, v->GetCurrentViewId());
        if (list.GetColumnCount() == 0) return "nothing";
        int entry = Below(list.GetColumnCount());
        // Half of the time one of the columns the user added is taken. The program's own columns
        // make up most of the list, and the commands that delete or retype would otherwise meet a
        // user's column too seldom.
        std::vector<int> own;
        for (int i = 0; i < list.GetColumnCount(); ++i)
            if (TipoColonna c; list.GetColumnAt(i, c) && c.GetFieldNumber() >= kFirstUserField)
                own.push_back(i);
        if (!own.empty() && Below(2) == 0) entry = Pick(own);
        TipoColonna listed;
        list.GetColumnAt(entry, listed);
        const int field = listed.GetFieldNumber();
        const std::string of = " of field " + std::to_string(field);
        for (int c = 0; c < v->GetColumnCount(); ++c)
            if (FieldAt(c) == field) v->GoToCell(v->GetCursor().GetRow(), c);
        // Scripts the list of fields: choose the entry, do what the case asks, then OK, and Cancel
        // if OK was refused. The dialog a button opens needs its own script, which the cases give
        // before they send the command, since all of it runs inside that one call.
        auto setUpFields = [&](std::function<void(pl::TDialog&)> then) {
            Ui().ScriptDialog(DlgListaCampi::kTemplateId, [entry, then](pl::TDialog& d) {
                d.GetControl(DlgListaCampi::kListId)->UserSelect(entry);
                then(d);
                if (!d.HasEnded()) d.Press(pl::IDOK);
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            });
        };
        auto ok = [](pl::TDialog& d) {
            d.Press(pl::IDOK);
            if (!d.HasEnded()) d.Press(pl::IDCANCEL);
        };
        e.what = Expect::Exactly;
        e.rows = now;
        // Set for the set-up commands; the two cases that merely switch the view take it back, so
        // there the definitions must stay the same.
        e.columnsChange = true;
        switch (Below(7)) {
        case 0:
            Key(Below(2) == 0 ? pl::VK_NEXT : pl::VK_PRIOR, {.alt = true});
            e.columnsChange = false;
            return "Next/previous view";
        case 1:
            Ui().ScriptDialog(DlgListaViste::kTemplateId, [ok](pl::TDialog& d) {
                d.GetControl(DlgListaViste::kListId)->UserSelect(0);
                d.Press(DlgListaViste::kSelectId);
                ok(d);
            });
            Command(CmSelectViewId);
            e.columnsChange = false;
            return "Views, the first";
        case 2: {
            // The rows are still expected in full, for hiding a column removes nothing from them
            // and the State reads the table, not the view.
            setUpFields([](pl::TDialog& d) { d.Press(DlgListaCampi::kEditAttributesId); });
            Ui().ScriptDialog(DlgColDatiVis::kTemplateId, [ok](pl::TDialog& d) {
                d.GetControl(DlgColDatiVis::kVisibleId)->UserClick();
                ok(d);
            });
            Command(CmSetUpFieldsId);
            return "Set up fields, show/hide" + of;
        }
        case 3: {
            // A new column of a type the user picks.
            const int type = Below(6);
            const std::string places = std::to_string(Below(4));
            setUpFields([](pl::TDialog& d) { d.Press(DlgListaCampi::kAddId); });
            Ui().ScriptDialog(DlgColDefDati::kTemplateId, [type, places, ok](pl::TDialog& d) {
                d.GetControl(DlgColDefDati::kNameId)->UserSetText("Added");
                d.GetControl(DlgColDefDati::kTypeId)->UserSelect(type);
                d.GetControl(DlgColDefDati::kDecimalsId)->UserSetText(places);
                ok(d);
            });
            Command(CmSetUpFieldsId);
            return "Set up fields, add a column of type " + std::to_string(type) + ", places " +
                   places;
        }
        case 4: {
            // Another type or other places: every value kept, read in the new type, or the
            // change refused whole.
            TipoDefCampo before;
            Table()->GetFieldDef(field, before);
            const bool figures = IsFigure(before.GetType());
            // A column of figures keeps its type two times out of three, so that a change of
            // places alone is tried often. The type's number is used as the combo's position,
            // which takes the entries to stand in the order of the type numbers.
            const int type = figures && Below(3) != 0 ? static_cast<int>(before.GetType()) : Below(6);
            const int places = Below(5);
            setUpFields([](pl::TDialog& d) { d.Press(DlgListaCampi::kEditDataId); });
            Ui().ScriptDialog(DlgColDefDati::kTemplateId, [type, places, ok](pl::TDialog& d) {
                d.GetControl(DlgColDefDati::kTypeId)->UserSelect(type);
                d.GetControl(DlgColDefDati::kDecimalsId)->UserSetText(std::to_string(places));
                ok(d);
            });
            const Rows lines = Only(driver::RowsOf(LinesNow()), Editable());
            Command(CmSetUpFieldsId);
            // Leaves a note for Run, which calls RetypeKept after the step. The definition before
            // the change is needed there to know how the old texts are to be read.
            retyped = Retype{field, before, lines};
            e.what = Expect::Unchecked;  // settled by RetypeKept after the step
            return "Set up fields, type " + std::to_string(type) + ", places " +
                   std::to_string(places) + of;
        }
        default: {
            // Deleted: the column's values leave the rows and the memorized lines, or the
            // change is refused.
            setUpFields([](pl::TDialog& d) { d.Press(DlgListaCampi::kDeleteId); });
            Command(CmSetUpFieldsId);
            // Either all values of the column are gone or nothing changed at all; a refusal for
            // some rows and not others would fail.
            e.orSame = true;
            for (Row& r : e.rows) r.Set(field, "");
            Rows lines = Only(driver::RowsOf(LinesNow()), Editable());
            for (Row& r : lines) r.Set(field, "");
            e.lines = lines;
            return "Set up fields, delete" + of;
        }
        }
    }

    // After a retype: each value kept in its row, a figure by its value, in the new form of the
    // column; or the change refused and every text as it was.
    std::string RetypeKept(const Rows& was, const Rows& now) const {
        // Gives an empty text when all is well and otherwise the first thing lost. Rows are
        // compared by position, so a retype may neither move nor add any.
        const int field = retyped.field;
        TipoDefCampo after;
        if (!Table()->GetFieldDef(field, after)) return "the retyped column went";
        if (was.size() != now.size()) return "rows came or went";
        const u32 from = retyped.before.GetType(), to = after.GetType();
        for (size_t r = 0; r < was.size(); ++r) {
            Row a = was[r], b = now[r];
            const std::string x = a.Text(field), y = b.Text(field);
            // The column is blanked on both copies so that the rest of the row can be compared
            // exactly, protection and style included.
            a.Set(field, "");
            b.Set(field, "");
            if (!(a == b)) return "row " + std::to_string(r) + " changed outside the column";
            // A value may turn empty, or an empty one turn up as a zero, only where it amounts to
            // 0: "0.000" leaving a column of figures, or the text "00" read into one. A text such
            // as "Sale" has to survive or the whole change be refused.
            if (x.empty() != y.empty() && !(IsFigure(from) && Number(x) == 0) &&
                !(IsFigure(to) && y.empty() && ReadsAsZero(x)))
                return "row " + std::to_string(r) + ": \"" + x + "\" became \"" + y + "\"";
            // Figures must keep their full value, so 1.125 may not become 1.13 when the places are
            // lowered; the change then has to be refused. "1.5" becoming "1.500" is fine.
            if (IsFigure(from) && IsFigure(to) && Number(x) != Number(y))
                return "row " + std::to_string(r) + ": the figure " + x + " became " + y;
            if (from == to && !IsFigure(from) && x != y)
                return "row " + std::to_string(r) + ": \"" + x + "\" became \"" + y + "\"";
        }
        return {};
    }

    // To memorized lines, or from them through their table.
    std::string Memorized(Expect& e, const Rows& now) {
        KDTView* v = View();
        const int rows = v->GetRowCount();
        const int row = Below(std::max(rows, 1));
        e.what = Expect::Exactly;
        e.rows = now;
        // Read before the command, as both directions add to or take from the lines as they were.
        const Rows lines = Only(driver::RowsOf(LinesNow()), Editable());
        if (Below(2) == 0) {
            SelectRows(row, std::min(row + Below(2), std::max(rows - 1, 0)));
            const ZonaSelezione& s = v->GetSelection();
            Rows after = lines;
            // Copies go to the end of the memorized lines, without protection. The range comes
            // from the selection and is cut at the table's rows.
            for (int r = s.GetTopLeft().GetRow();
                 r <= s.GetBottomRight().GetRow() && r < static_cast<int>(now.size()); ++r) {
                Row copy = now[static_cast<size_t>(r)];
                copy.protection = 0;
                after.push_back(copy);
            }
            e.lines = after;
            Command(CmToMemorizedId);
            return "To memorized lines at " + std::to_string(row);
        }
        Command(CmMemorizedLinesId);
        host.Flush();
        KDTView* shown = View();
        // Going on makes sense only when the lines' own table really came to the front and there
        // is a line to take. Otherwise the rows and lines must be unchanged.
        if (shown == nullptr || shown->GetTabDati() == Table() || lines.empty()) {
            ShowBook();
            return "Memorized lines shown";
        }
        const int first = Below(static_cast<int>(lines.size()));
        const int last = std::min(first + Below(2), static_cast<int>(lines.size()) - 1);
        // Works on the view in front, which at this point is the table of the memorized lines, so
        // first and last count lines and not rows of the book.
        SelectRows(first, last);
        Command(CmFromMemorizedId);
        for (int r = first; r <= last; ++r) {
            Row copy = lines[static_cast<size_t>(r)];
            copy.protection = 0;
            // The lines arrive below the last row of the book's table wherever the cursor was
            // there. The Expect's lines stay unset, so Check demands that taking them from the
            // store leaves the store as it was.
            e.rows.push_back(copy);
        }
        ShowBook();
        return "From memorized lines " + std::to_string(first) + "-" + std::to_string(last);
    }

    // File › Export data in a format the dialog offers, then File › Import data of that file:
    // the rows exported come back as new rows, in the view's columns.
    std::string ExportImport(Expect& e, const Rows& now) {
        KDTView* v = View();
        const int format = 1 + Below(4), charset = Below(2);
        const bool header = Below(4) == 0, selected = Below(4) == 0;
        const int row = Below(std::max(v->GetRowCount(), 1));
        Select(row, 0, std::min(row + Below(3), std::max(v->GetRowCount() - 1, 0)), 0);
        const int top = v->GetSelection().GetTopLeft().GetRow(),
                  bottom = v->GetSelection().GetBottomRight().GetRow();
        // The step's number is part of the name, so an import cannot read the file of an earlier
        // export.
        const std::string file = files.File("export" + std::to_string(stepNumber) + ".txt");
        // Builds the script for both directions from the same file, format and character set; a
        // difference between the two would make the import misread the file. Header and row
        // selection concern the export alone.
        auto dialog = [=](bool exporting) {
            return [=](pl::TDialog& d) {
                d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
                d.GetControl(DlgDatiTabExport::kFormat)->UserSelect(format - 1);
                if ((d.IsDlgButtonChecked(DlgDatiTabExport::kCharset) != 0) != (charset == 1))
                    d.GetControl(DlgDatiTabExport::kCharset)->UserClick();
                if (exporting) {
                    if ((d.IsDlgButtonChecked(DlgDatiTabExport::kHeader) != 0) != header)
                        d.GetControl(DlgDatiTabExport::kHeader)->UserClick();
                    if ((d.IsDlgButtonChecked(DlgDatiTabExport::kSelectedRows) != 0) != selected)
                        d.GetControl(DlgDatiTabExport::kSelectedRows)->UserClick();
                }
                d.Press(pl::IDOK);
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            };
        };
        Ui().ScriptDialog(DlgDatiTabExport::kTemplateId, dialog(true));
        Command(CmExportDataId);
        Ui().ScriptDialog(DlgDatiTabExport::kTemplateId, dialog(false));
        Command(CmImportDataId);
        const std::string name = "Export data and import it, format " + std::to_string(format) +
                                 (charset ? ", OEM" : "") + (header ? ", header" : "") +
                                 (selected ? ", rows " + std::to_string(top) + "-" +
                                                 std::to_string(bottom)
                                           : "");
        e.what = Expect::Exactly;
        e.rows = now;
        std::vector<TipoColonna> columns;
        for (int c = 0; c < v->GetColumnCount(); ++c)
            if (TipoColonna column; v->GetColumns().GetColumnAt(c, column)) columns.push_back(column);
        if (columns.empty()) return name + ", no column";
        // A file of fixed records has no line of names.
        if (header && format != TipoFileExport::kTypeFisso) {
            // The names come in as a row of their own where a column reads them as text; a
            // date that gives a rate its meaning leaves the line out.
            Row names;
            bool leftOut = false;
            for (const TipoColonna& c : columns) {
                const TipoDefCampo& def = c.GetFieldDef();
                // This flag drops the expected line of names altogether, not just its cell for the
                // date.
                if (kind == Kind::Rates && c.GetFieldNumber() == kFieldRateDate) leftOut = true;
                if (def.GetType() != TipoDefCampo::Text || c.IsAlwaysProtected()) continue;
                std::string text = Trims() ? Trimmed(c.GetName().CStr()) : c.GetName().CStr();
                if (def.IsAllCaps()) text = Upper(text);
                // A name longer than the column can hold is not taken into its cell, while the
                // other cells of the line still are.
                if (def.GetMaxLength() >= 0 && static_cast<int>(text.size()) > def.GetMaxLength())
                    continue;
                names.Set(c.GetFieldNumber(), text);
            }
            if (!leftOut) e.rows.push_back(names);
        }
        const int first = selected ? top : 0, last = selected ? bottom : static_cast<int>(now.size()) - 1;
        for (int r = first; r <= last && r < static_cast<int>(now.size()); ++r) {
            // Begins as an unprotected row without a style, since a data file carries texts only.
            // Columns outside the view are not exported, so their cells stay empty in the new rows
            // as well.
            Row copy;
            for (const TipoColonna& c : columns) {
                if (c.IsAlwaysProtected()) continue;
                std::string value = now[static_cast<size_t>(r)].Text(c.GetFieldNumber());
                // A fixed record pads its fields with blanks, which the reading takes away.
                if (format == TipoFileExport::kTypeFisso) value = Trimmed(value);
                copy.Set(c.GetFieldNumber(), value);
            }
            e.rows.push_back(copy);
        }
        return name;
    }

    // Change password through its prompts, the old one first where there is one.
    std::string ChangePassword(Expect& e) {
        e.what = Expect::Same;
        std::string name = "Change password";
        if (!password.empty()) {
            // The old one, now and then wrong first.
            if (Below(4) == 0) {
                // Answers are used up in the order they are laid ready: the wrong entry, its
                // warning, then the prompt asked again. The answers for the right password and the
                // new one follow further down.
                Ui().ScriptDialog(kPasswordPrompt, [](pl::TDialog& d) {
                    d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText("wrong");
                    d.Press(pl::IDOK);
                });
                Ui().AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
                name += ", a wrong one first";
            }
            // Leaves through Cancel before anything was chosen, so the password member stays as it
            // is and later prompts still expect the old one.
            if (Below(6) == 0) {
                Ui().AnswerDialog(kPasswordPrompt, pl::IDCANCEL);
                Ui().AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
                Command(kCmChangePassword);
                return name + ", cancelled";
            }
            const std::string old = Below(2) == 0 ? password : CaseTurned(password);
            Ui().ScriptDialog(kPasswordPrompt, [old](pl::TDialog& d) {
                d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText(old);
                d.Press(pl::IDOK);
            });
        }
        const std::string chosen = Pick<std::string>({"Geheim", "s3cret", "", "\xC3\xA4pfel"});
        const bool agree = Below(5) != 0;
        const std::string again = agree ? chosen : chosen + "x";
        // The new password is asked twice. When the second entry differs by the added x, a warning
        // follows and the old password must remain in force.
        for (const std::string& entry : {chosen, again})
            Ui().ScriptDialog(kPasswordPrompt, [entry](pl::TDialog& d) {
                d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText(entry);
                d.Press(pl::IDOK);
            });
        if (!agree) Ui().AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        Command(kCmChangePassword);
        // Changes only what the open book asks for. savedPassword follows at the next save, so a
        // close without saving brings the former password back. An empty choice takes the password
        // away.
        if (agree) password = chosen;
        return name + " to \"" + chosen + "\"" + (agree ? "" : ", the second differs");
    }
    static std::string CaseTurned(std::string s) {
        // The casts are needed because the character functions are undefined for negative values,
        // which bytes above 127 are where char is signed. "Kassa" becomes "kASSA".
        for (char& c : s)
            c = std::isupper(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                    : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    // The password prompts of an open: a wrong entry now and then, then the right one.
    void AnswerPasswordAtOpen(std::string& name) {
        // To be called before the file is opened, as the prompts run inside that call. A wrong
        // entry needs three answers in a row: the entry, the warning and the entry that follows.
        if (password.empty()) return;
        if (Below(3) == 0) {
            Ui().ScriptDialog(kPasswordPrompt, [](pl::TDialog& d) {
                d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText("nope");
                d.Press(pl::IDOK);
            });
            Ui().AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
            name += ", a wrong password first";
        }
        const std::string entry = password;
        Ui().ScriptDialog(kPasswordPrompt, [entry](pl::TDialog& d) {
            d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText(entry);
            d.Press(pl::IDOK);
        });
    }

    // Save, Save as, or Close with the question answered as the user likes and the book opened
    // again: what the file gives back is what was saved, and a book with a password asks it.
    std::string SaveOrReopen(Expect& e) {
        e.what = Expect::Same;
        // One in four is a plain save, one in four a save under another name that goes on to a
        // close, and the other half a close alone.
        const int how = Below(4);
        if (how == 0) {
            // The state is taken after the save and becomes the measure for the next close and
            // reopen, together with the password of that moment.
            Key('S', {.ctrl = true});
            saved = TakeState();
            savedPassword = password;
            return "Ctrl+S";
        }
        std::string name;
        if (how == 1) {
            // Saved under another name: the book made from it asks the same password.
            path = files.File("copy" + std::to_string(stepNumber) + ".ac2");
            Ui().AnswerFileDialog(pl::IDOK, path);
            Command(kCmSaveAs);
            saved = TakeState();
            savedPassword = password;
            name = "Save as " + path;
        }
        const State now = TakeState();
        // The password counts as work too: a book whose rows are as saved but whose password was
        // changed must ask before it closes.
        const bool changed = !(now.rows == saved.rows && now.lines == saved.lines &&
                               now.columns == saved.columns && now.layouts == saved.layouts &&
                               password == savedPassword);
        // Yes stands twice, so about half of the closes save and a quarter each lose the work or
        // are called off.
        const int answer = Pick<int>({pl::IDYES, pl::IDNO, pl::IDYES, pl::IDCANCEL});
        Ui().AnswerMessageBox(answer);
        const size_t asked = Ui().MessageBoxes().size();
        Command(kCmClose);
        host.Flush();
        const bool question = Ui().MessageBoxes().size() > asked;
        name += std::string(name.empty() ? "" : ", ") + "Close";
        // Only a missing question is a failure. A question without a difference is allowed, for
        // instance after work that was undone again.
        if (changed && !question) e.mismatch = "a close did not ask about the work since the save";
        if (question) {
            name += answer == pl::IDYES ? ", saved" : answer == pl::IDNO ? ", not saved" : ", cancelled";
            // The book is still open and nothing was given up, so the step ends with the Expect at
            // Same and without a reopen.
            if (answer == pl::IDCANCEL) return name;
            if (answer == pl::IDYES) {
                // Answering Yes makes the state before the close the one the file must give back.
                // With No, saved stays at the last save, and Run expects the later work to be
                // gone.
                saved = now;
                savedPassword = password;
            }
        }
        if (GetCartMgr()->Count() != 0) {
            e.mismatch = "the book stayed open after Close";
            return name;
        }
        // Both pointed at things the close destroyed. They are cleared so that a failed open is
        // noticed as a null document in Run instead of being used.
        doc = nullptr;
        window = nullptr;
        // The file knows only the password it was last saved with; one chosen since then went with
        // the closed book.
        password = savedPassword;
        // The open's questions apart from the close's: an answer the close left is no answer
        // to them.
        step.reset();
        step = std::make_unique<StepUi>();
        const size_t prompts = Ui().Dialogs().size();
        AnswerPasswordAtOpen(name);
        const bool opened = Client()->OpenFile(CStringA(path.c_str()));
        host.Flush();
        size_t asked2 = 0;
        for (size_t i = prompts; i < Ui().Dialogs().size(); ++i)
            asked2 += Ui().Dialogs()[i].templateId == kPasswordPrompt;
        doc = GetCartMgr()->Count() == 1 ? GetCartMgr()->GetAt(0) : nullptr;
        // The message collects unanswered questions, boxes, the last message and the dialogs
        // shown, because the book is gone and nothing else would tell why the open failed.
        if (!opened || doc == nullptr) {
            e.mismatch = "the book did not open again";
            for (const std::string& u : Ui().Unexpected()) e.mismatch += "; unanswered: " + u;
            for (const auto& b : Ui().MessageBoxes()) e.mismatch += "; box: " + b.text;
            e.mismatch += "; said: " + std::string(GetMsgMgr()->GetLast().CStr());
            for (const auto& d : Ui().Dialogs()) e.mismatch += " dialog " + std::to_string(d.templateId);
            return name + ", reopen";
        }
        window = WindowOf(path);
        GetMsgMgr()->SetShowDialogs(false);
        if (password.empty() && asked2 != 0) e.mismatch = "a book without a password asked one";
        if (!password.empty() && asked2 == 0) e.mismatch = "a book with a password opened without it";
        // Tells Run to compare with the saved state instead of the one before the step, which may
        // hold work the close gave up.
        reopened = true;
        return name + ", reopen";
    }

    // --- the kinds' own commands ---------------------------------------------------------------

    // Create new foreign exchange rate series: the current rates copied under the date given.
    std::string NewRateSeries(Expect& e, const Rows& now) {
        const std::string typed =
            Pick<std::string>(german ? std::vector<std::string>{"31.12.2025", "01.07.2025", "x", ""}
                                     : std::vector<std::string>{"12/31/2025", "7/1/2025", "x", ""});
        // "x" and the empty entry have no date, so even a dialog that closes with them is expected
        // to add nothing.
        const std::string date = typed == "31.12.2025" || typed == "12/31/2025" ? "20251231"
                                 : typed == "01.07.2025" || typed == "7/1/2025" ? "20250701"
                                                                                 : "";
        auto confirmed = std::make_shared<bool>(false);
        const bool cancel = Below(6) == 0;
        Ui().ScriptDialog(DlgInputBox::kTemplateId, [=](pl::TDialog& d) {
            d.GetControl(DlgInputBox::kEditId)->UserSetText(typed);
            d.Press(cancel ? pl::IDCANCEL : pl::IDOK);
            *confirmed = d.HasEnded() && !cancel;
            if (!d.HasEnded()) d.Press(pl::IDCANCEL);
        });
        Command(kCmNewRateSeries);
        e.what = Expect::Exactly;
        e.rows = now;
        const std::string name = "New rate series \"" + typed + "\"";
        if (!*confirmed || date.empty()) return name + ", not run";
        bool first = true;
        // A current rate names a currency or a reference and has no date; the other rows are
        // passed over. The empty row and the heading are added once, before the first copy, so a
        // book without current rates gets neither. The untouched starting book has four current
        // rates and grows from 9 rows to 15.
        for (const Row& r : now) {
            if ((r.Text(kFieldRateCurrency).empty() && r.Text(kFieldRateReference).empty()) ||
                !r.Text(kFieldRateDate).empty())
                continue;
            if (first) {
                e.rows.push_back(Row());
                Row heading;
                heading.Set(kFieldRateDescription, LoadResString(kIdNewSeriesHeading).CStr());
                heading.Set(kFieldRateDate, date);
                heading.style = BoldStyleNumber();
                e.rows.push_back(heading);
                first = false;
            }
            Row copy = r;
            // The copy of a protected rate can be edited at first, while the original stays
            // protected.
            copy.protection = 0;
            copy.Set(kFieldRateDate, date);
            e.rows.push_back(copy);
        }
        return name;
    }

    std::string SortRates(Expect& e, const Rows& now) {
        const bool byDate = Below(2) == 0;
        Command(byDate ? kCmSortByDate : kCmSortByCurrency);
        e.what = Expect::Exactly;
        // The same three fields in both orders, all ascending: by date the series stay together,
        // by currency each pair of currencies shows its history. The rest of the order is the
        // stable sort's: rows equal in all three keep their places.
        const std::vector<std::pair<int, bool>> keys =
            byDate ? std::vector<std::pair<int, bool>>{{kFieldRateDate, false},
                                                       {kFieldRateReference, false},
                                                       {kFieldRateCurrency, false}}
                   : std::vector<std::pair<int, bool>>{{kFieldRateReference, false},
                                                       {kFieldRateCurrency, false},
                                                       {kFieldRateDate, false}};
        // The kind's sort reads texts in natural order, digit runs by value.
        e.rows = Sorted(now, 0, static_cast<int>(now.size()) - 1, keys, true);
        return byDate ? "Sort by date" : "Sort by currency";
    }

    // Print label 1 or 2 through its dialogs, each answered as the user likes.
    std::string PrintLabel(Expect& e) {
        e.what = Expect::Same;
        const int label = 1 + Below(2);
        auto& book = dynamic_cast<KelRubrica&>(*doc->GetAction());
        // Begins as the layout the book holds and is changed below by each answer expected to be
        // taken. The copy kept beside it is what must remain when the print dialog is cancelled.
        StruStampaEtichette want = book.GetLayout(label);
        const StruStampaEtichette was = want;
        std::string name = "Print label " + std::to_string(label);
        const bool layout = Below(2) == 0, fields = Below(2) == 0;
        const int end = Pick<int>({pl::IDOK, StampaLabelDlg::PreviewButton, pl::IDCANCEL});
        // The print dialog asks first; the others open from its buttons.
        Ui().ScriptDialog(StampaLabelDlg::kTemplateId, [=](pl::TDialog& d) {
            if (layout) d.Press(StampaLabelDlg::LayoutButton);
            if (fields) d.Press(StampaLabelDlg::FieldsButton);
            d.Press(end);
            if (!d.HasEnded()) d.Press(pl::IDCANCEL);
        });
        // The layout dialog: counts and margins in the settings' form, a font size, landscape.
        struct LayoutAnswer {
            std::string across, down, left;
            int size = 0;
            bool landscape = false, ok = true;
        } a;
        if (layout) {
            // "0", "x" and a count above kMaxLabelsOnASide are there to be refused.
            a.across = Pick<std::string>({"2", "4", "0", "51", "x"});
            a.down = Pick<std::string>({"7", "10", "1"});
            a.left = german ? Pick<std::string>({"0,5", "1,25", "2"}) : Pick<std::string>({"0.5", "1.25", "2"});
            a.size = Below(3);
            a.landscape = Below(2) == 0;
            a.ok = Below(5) != 0;
            const int across = a.across == "x" ? -1 : std::atoi(a.across.c_str());
            // A refused count leaves the dialog open, the script then cancels it, and none of its
            // other answers may be held either, which is why everything hangs on this one flag.
            const bool taken = a.ok && across >= 1 && across <= kMaxLabelsOnASide;
            name += ", layout across " + a.across + " down " + a.down + " left " + a.left +
                    " size " + std::to_string(a.size) + (a.landscape ? " landscape" : "") +
                    (taken ? "" : ", not taken");
            if (taken) {
                want.labelsAcross = across;
                want.labelsDown = std::atoi(a.down.c_str());
                // The typed texts are told apart by form: "2" is 200, a text of three characters
                // is "0,5" or "0.5" and gives 50, and what remains is 1.25 and gives 125. A new
                // choice in the list above needs its own case here.
                want.pageLeftMargin = a.left == "2" ? 200 : a.left.size() == 3 ? 50 : 125;
                want.automaticSize = a.size == 0;
                want.size10 = a.size == 1;
                want.size12 = a.size == 2;
                // The script clicks the box without looking at it, so the expected value is the
                // opposite of the one held and not simply true.
                if (a.landscape) want.landscape = !want.landscape;
            }
            Ui().ScriptDialog(DatiLabelDlg::kTemplateId, [a](pl::TDialog& d) {
                d.GetControl(DatiLabelDlg::Across)->UserSetText(a.across);
                d.GetControl(DatiLabelDlg::Down)->UserSetText(a.down);
                d.GetControl(DatiLabelDlg::PageLeft)->UserSetText(a.left);
                d.Press(a.size == 0   ? DatiLabelDlg::SizeAutomatic
                        : a.size == 1 ? DatiLabelDlg::Size10
                                      : DatiLabelDlg::Size12);
                if (a.landscape) d.GetControl(DatiLabelDlg::Landscape)->UserClick();
                d.Press(a.ok ? pl::IDOK : pl::IDCANCEL);
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            });
        }
        // The field dialog: the list emptied or its last entry taken, a column and a separator
        // added.
        struct FieldAnswer {
            bool all = false, ok = true;
            int column = 0, separator = 0;
        } f;
        if (fields) {
            f.all = Below(2) == 0;
            const ColonnaList& columns = Table()->GetColumnList();
            f.column = Below(columns.GetColumnCount());
            f.separator = Below(3);
            f.ok = Below(5) != 0;
            TipoColonna column;
            columns.GetColumnAt(f.column, column);
            name += std::string(", fields ") + (f.all ? "emptied" : "last taken") + ", column " +
                    std::to_string(f.column) + " and separator " + std::to_string(f.separator) +
                    (f.ok ? "" : ", cancelled");
            if (f.ok) {
                StruStampaEtichette list;
                // Entries count from 1. Running to one short of the count leaves out the last
                // entry, as the button for it does; with an empty list the loop does not run. The
                // chosen column and then the separator are appended in the order the script
                // presses their buttons.
                const int count = want.EntryCount();
                if (!f.all)
                    for (int i = 1; i < count; ++i) list.AppendEntry(want.EntryAt(i));
                if (column.GetFieldNumber() != 0) list.AppendEntry(column.GetFieldNumber());
                list.AppendEntry(f.separator == 0 ? kLabelBlank
                                 : f.separator == 1 ? kLabelLineEnd
                                                    : kLabelAlwaysLine);
                want.fields = list.fields;
            }
            Ui().ScriptDialog(DisponiCampiLabelDlg::kTemplateId, [f](pl::TDialog& d) {
                d.Press(f.all ? DisponiCampiLabelDlg::DeleteAll : DisponiCampiLabelDlg::DeleteLast);
                d.GetControl(DisponiCampiLabelDlg::FieldList)->UserSelect(f.column);
                d.Press(DisponiCampiLabelDlg::AddField);
                d.GetControl(DisponiCampiLabelDlg::SeparatorList)->UserSelect(f.separator);
                d.Press(DisponiCampiLabelDlg::AddSeparator);
                d.Press(f.ok ? pl::IDOK : pl::IDCANCEL);
            });
        }
        if (end == StampaLabelDlg::PreviewButton)
            host.AnswerModal([](pl::TWindow& w) { w.RouteCommand(DovraPreviewWin::CmClosePreview); });
        // Printing goes as far as the print set-up and is cancelled there, so no page is sent. The
        // layouts are expected to be kept all the same.
        Ui().AnswerPrintSetup(pl::IDCANCEL);
        Command(label == 1 ? kCmPrintLabel1 : kCmPrintLabel2);
        // Cancel in the first dialog also drops what the layout and field dialogs had accepted.
        if (end == pl::IDCANCEL) want = was;
        name += end == pl::IDOK ? ", Print" : end == pl::IDCANCEL ? ", Cancel" : ", Preview";
        const StruStampaEtichette held = book.GetLayout(label);
        // Both layouts are compared in the form they are stored in, field by field, which can also
        // be printed when they differ.
        ContCampo a1, a2;
        held.Store(a1);
        want.Store(a2);
        if (!(a1 == a2) || !(held.fields == want.fields))
            e.mismatch = "label " + std::to_string(label) +
                         " does not hold what its dialogs were told: " + Record(a1) + " " +
                         Record(held.fields) + " where " + Record(a2) + " " + Record(want.fields);

        return name;
    }

    // --- one step ------------------------------------------------------------------------------

    std::string Undo(Expect& e) {
        // What the rows must be is not known here. Settle looks up the state on the other side of
        // the step and turns this into Exactly where it can.
        e.what = Expect::Unchecked;
        e.undo = History().CountUndo();
        // Read before the key, because the undo moves this step to the other list; its number goes
        // into the trace.
        const OperazioneUndo* head = History().GetUndoOp();
        Key('Z', {.ctrl = true});
        return "Undo" + (head != nullptr ? " " + std::to_string(head->GetName()) : std::string());
    }
    std::string Redo(Expect& e) {
        e.what = Expect::Unchecked;
        e.redo = History().CountRedo();
        const OperazioneUndo* head = History().GetRedoOp();
        Key('Y', {.ctrl = true});
        return "Redo" + (head != nullptr ? " " + std::to_string(head->GetName()) : std::string());
    }

    std::string Act(Expect& e) {
        ShowBook();
        // The rows as the step starts, which each step copies and changes to what it expects.
        // ShowBook comes before it so that positions drawn in the view refer to the book's table.
        const Rows now = Only(driver::RowsOf(Table()->GetRows()), Editable());
        // After an ordinary step one in three is undone at once, and after an undo one in three is
        // redone. Left to the draw below, a step and its undo would seldom meet with nothing in
        // between.
        if (offerUndo && Below(3) == 0) return Undo(e);
        if (offerRedo && Below(3) == 0) return Redo(e);
        // Cases listed together make a step more frequent: typing has four chances, most others
        // one. Report books draw from 30 because the default case holds only commands of the two
        // other kinds.
        switch (Below(kind == Kind::Report ? 30 : 33)) {
        case 0:
        case 1:
        case 2:
        case 3: return Type(e, now);
        case 4: return EditWithF2(e, now);
        case 5: return Empty(e, now);
        case 6: return CopyFromAbove(e, now);
        case 7:
            Key(pl::VK_F(6));
            return "F6";
        case 8: return CopyPaste(e, now);
        case 9: return PasteForeign(e, now);
        case 10: return Replace(e, now);
        case 11: return Find();
        case 12:
        case 13: return ActOnRows(e, now);
        case 14: return Sort(e, now);
        case 15:
            e.what = Expect::Shuffled;
            Command(CmRestoreSortId);
            return "Restore sort";
        case 16: return Extract(e, now);
        case 17: return ActOnColumns(e, now);
        case 18: return Memorized(e, now);
        case 19:
            Command(kCmStatistics);
            ShowBook();
            return "Statistics";
        case 20: {
            const bool shift = Below(2) == 0;
            Key(pl::VK_F(9), {.shift = shift});
            return shift ? "Shift+F9" : "F9";
        }
        case 21:
            Command(kCmConvertToNewFile);
            return "Convert to new file";
        case 22: return ExportImport(e, now);
        case 23: return ChangePassword(e);
        case 24:
        case 25: return SaveOrReopen(e);
        case 26:
        case 27: return Undo(e);
        // A redo is tried only if the history offers one for this table; otherwise the chance goes
        // to an undo.
        case 28: return History().CanRedo(Table()) ? Redo(e) : Undo(e);
        case 29: return ActOnRows(e, now);
        default:
            if (kind == Kind::Rates) return Below(2) == 0 ? NewRateSeries(e, now) : SortRates(e, now);
            return PrintLabel(e);
        }
    }

    // --- the checks ----------------------------------------------------------------------------

    // Every code a row names in the one form the user sees: no blanks around it, upper case.
    std::string CodesHeld(const Rows& rows) const {
        // Address books have no codes, so their list stays empty and the answer is an empty text.
        // Every row is looked at after every step, whichever command ran: a "usd" typed, pasted or
        // imported must be held as "USD".
        std::vector<int> fields;
        if (kind == Kind::Rates) fields = {kFieldRateCurrency, kFieldRateReference};
        if (kind == Kind::Report) fields = {10, 14};
        for (size_t r = 0; r < rows.size(); ++r)
            for (int f : fields) {
                const std::string code = rows[r].Text(f);
                if (code != Upper(Trimmed(code)))
                    return "row " + std::to_string(r) + " names the code \"" + code +
                           "\", which another row may name as \"" + Upper(Trimmed(code)) + "\"";
            }
        return {};
    }

    // Compares what the protected rows say and not where they stand, as rows above them may come
    // and go or be sorted. A multiset is used so that two protected rows of equal content count as
    // two.
    static std::multiset<std::string> ProtectedOf(const Rows& rows) {
        std::multiset<std::string> out;
        for (const Row& r : rows)
            if (r.protection != 0) out.insert(driver::Show(r));
        return out;
    }

    // Undo and redo: the states on either side of each step the history holds, in its order.
    struct Taken {
        std::optional<State> before, after;  // unknown where a command made several steps
        int name = 0;
    };
    // Two lists that run beside the program's undo and redo lists, with the next step to take at
    // the back. Their lengths must match the counts of the history; Settle falls back to unknown
    // entries when they cannot.
    std::vector<Taken> undoMirror, redoMirror;

    // Must run before Check: for an undo or redo it fills in the expected rows and lines, and for
    // other steps it records the states on both sides so that a later undo can be judged.
    void Settle(Expect& e, const State& was, State& now, int undoCount, int redoCount,
                const OperazioneUndo* undoHead, const std::string& trace) {
        StoriaUndo& h = History();
        if (e.undo || e.redo) {
            const bool undo = e.undo.has_value();
            std::vector<Taken>& from = undo ? undoMirror : redoMirror;
            std::vector<Taken>& to = undo ? redoMirror : undoMirror;
            const int fromNow = undo ? h.CountUndo() : h.CountRedo();
            const int toNow = undo ? h.CountRedo() : h.CountUndo();
            const int fromWas = undo ? undoCount : redoCount;
            const int toWas = undo ? redoCount : undoCount;
            // Exactly one step went from one list to the other, and the test's list is as long as
            // the program's was. Only then does the entry at the back belong to the step just
            // taken.
            if (fromNow == fromWas - 1 && toNow == toWas + 1 && !from.empty() &&
                static_cast<int>(from.size()) == fromWas) {
                Taken t = from.back();
                from.pop_back();
                const std::optional<State>& want = undo ? t.before : t.after;
                if (want) {
                    e.what = Expect::Exactly;
                    e.rows = want->rows;
                    e.lines = want->lines;
                    // Columns may differ from those before an undo, so Check is told to let them
                    // be; they are compared here with the columns recorded for that state.
                    e.columnsChange = true;
                    if (want->columns != now.columns)
                        e.mismatch = std::string(undo ? "undo" : "redo") +
                                     " did not give back the columns";
                }
                // Taking back a protection step is the only undo or redo followed step by step
                // that may change which rows are protected.
                e.protectionChanges = t.name == kUndoProtectRows || t.name == kUndoUnprotectRows;
                to.push_back(t);
            } else if (fromNow == fromWas && toNow == toWas) {
                e.what = Expect::Same;  // nothing to take back
            } else {
                e.what = Expect::Unchecked;
                e.protectionChanges = true;
                // The history moved in a way the test cannot follow, so what it recorded no longer
                // lines up and is forgotten rather than used against the wrong step.
                undoMirror.clear();
                redoMirror.clear();
            }
            return;
        }
        (void)trace;
        const OperazioneUndo* head = h.GetUndoOp();
        const int count = h.CountUndo();
        // A new step ends the chance to redo, and the test's list must go with the program's, or a
        // later redo would be judged by an outdated state.
        if (h.CountRedo() == 0) redoMirror.clear();
        // With the same head and the same count no step was recorded. Both are needed: a full
        // history keeps its count when the oldest step makes room, and then only the head shows
        // that something came.
        if (head == undoHead && count == undoCount) return;
        // Enter past the last cell adds an empty row after the typing's own step.
        const bool grew = e.mayAddEmptyRow && now.rows.size() == was.rows.size() + 1 &&
                          now.rows.back() == Row();
        // The state between the two steps of an entry at the last cell: the text typed, the empty
        // row not yet added.
        State mid = now;
        if (grew) mid.rows.pop_back();
        // As many steps as came, though the oldest went to make room for them.
        int pushed = count > undoCount ? count - undoCount : count == h.GetMaxLevels() ? 1 : 0;
        // If the typing changed nothing, the added row is the only step; otherwise there are two,
        // and one undo must take back the row alone.
        if (grew && pushed > 0) pushed = SameRows(mid.rows, was.rows) ? 1 : 2;
        if (pushed == 1) {
            undoMirror.push_back({was, now, head != nullptr ? head->GetName() : 0});
        } else if (pushed == 2 && grew) {
            undoMirror.push_back({was, mid, kUndoEdit});
            undoMirror.push_back({mid, now, head != nullptr ? head->GetName() : 0});
        } else {
            // Steps dropped, or more than the test can tell apart: none of them is reckoned.
            undoMirror.assign(static_cast<size_t>(count), Taken{});
        }
        while (static_cast<int>(undoMirror.size()) > count) undoMirror.erase(undoMirror.begin());
    }

    void Check(const Expect& e, const State& was, const State& now, const std::string& trace) {
        ASSERT_EQ(e.mismatch, "") << trace;
        if (!e.columnsChange) {
            ASSERT_EQ(now.columns, was.columns) << "the columns changed\n" << trace;
        }
        const Rows want = e.what == Expect::Same ? was.rows : e.rows;
        switch (e.what) {
        case Expect::Same:
        case Expect::Exactly: {
            // The tolerated row is taken off a copy, and only when there is exactly one row too
            // many, it is the last and it is empty.
            Rows got = now.rows;
            if (e.mayAddEmptyRow && got.size() == want.size() + 1 && got.back() == Row())
                got.pop_back();
            if (e.orSame && SameRows(got, was.rows)) break;
            ASSERT_TRUE(SameRows(got, want)) << "the rows, against those the test reckoned:\n"
                                             << driver::Diff(got, want) << trace;
            break;
        }
        case Expect::Shuffled: {
            // Rows are ordered by their text form on both sides, so any arrangement passes but a
            // lost, doubled or altered row does not.
            auto sorted = [](Rows rows) {
                std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
                    return driver::Show(a) < driver::Show(b);
                });
                return rows;
            };
            ASSERT_EQ(sorted(now.rows), sorted(was.rows)) << "rows came or went\n" << trace;
            break;
        }
        case Expect::Unchecked: break;
        }
        // A step that says nothing of the memorized lines must leave them as they were, so work on
        // the book's rows cannot spill into them unnoticed.
        const Rows& wantLines = e.lines ? *e.lines : was.lines;
        if (e.what != Expect::Unchecked && !(e.orSame && now.lines == was.lines)) {
            ASSERT_TRUE(SameRows(now.lines, wantLines))
                << "the memorized lines, against those the test reckoned:\n"
                << driver::Diff(now.lines, wantLines) << trace;
        }
        if (!e.protectionChanges) {
            ASSERT_EQ(ProtectedOf(now.rows), ProtectedOf(was.rows))
                << "a protected row changed\n" << trace;
        }
        const std::string codes = CodesHeld(now.rows);
        ASSERT_EQ(codes, "") << trace;
        // The layouts are not judged here after an undo or redo, since going through the history
        // may change them.
        if (e.undo || e.redo) return;
        if (kind == Kind::Addresses && now.layouts != was.layouts && trace.find("Print label") == std::string::npos &&
            !reopened)
            FAIL() << "the label layouts changed\n" << trace;
    }

    void Run(unsigned seed, int steps, const std::string& tracePath) {
        // Every choice of the run comes from this one generator, so a seed replays its steps as
        // long as the draws come in the same order. A draw added or moved in any step changes what
        // the seeds after it do, and the standard leaves the distribution's exact results to the
        // library.
        rng.seed(seed);
        // The seed is read like a number of mixed base: kind by threes, language next, then the
        // password. Seed 7 is 7 % 3 = 1, a report book; 7 / 3 % 2 = 0, German; 7 / 6 % 2 = 1, with
        // a password. Any twelve seeds in a row cover every combination once.
        kind = static_cast<Kind>(seed % 3);
        german = seed / 3 % 2 == 0;
        password = seed / 6 % 2 == 1 ? "Kassa" : "";
        // Set before the program starts and held to the end of the run, because the typed texts
        // and the program's reading of them must follow the same settings.
        ScopedUserLocale locale{pl::LocaleForPosixName(german ? "de_DE" : "en_US")};
        ScopedSetupInternazionale regional;
        pl::SetClipboardHost(&clipboard);
        path = files.File("book.ac2");
        Start();
        // A failed assertion leaves only the function it stands in, so the caller has to ask
        // before it goes on. The same holds after WriteBook and Check.
        if (HasFatalFailure()) return;
        GetMsgMgr()->SetShowDialogs(false);
        WriteBook();
        if (HasFatalFailure()) return;
        std::string trace = "seed " + std::to_string(seed) + ", " + (german ? "German" : "English") +
                            ", " +
                            (kind == Kind::Rates    ? "exchange-rate history"
                             : kind == Kind::Report ? "report definitions"
                                                    : "address book") +
                            (password.empty() ? "" : ", password \"" + password + "\"") + "\n";
        // Written to a file and flushed at each piece, because the process may be ended from
        // outside or die; the copy in memory would be lost with it.
        std::ofstream out(tracePath);
        out << trace << std::flush;
        step = std::make_unique<StepUi>();
        std::string opening;
        AnswerPasswordAtOpen(opening);
        ASSERT_TRUE(Client()->OpenFile(CStringA(path.c_str()))) << trace;
        // The host that answered the first prompts goes, and each step brings its own, so an
        // answer left over cannot serve a later question.
        step.reset();
        doc = GetCartMgr()->GetAt(0);
        window = WindowOf(path);
        ASSERT_NE(window, nullptr);
        GetMsgMgr()->SetShowDialogs(false);
        Frame()->MoveWindow(pl::TRect(0, 0, 800, 500));
        host.Flush();
        ShowBook();
        saved = TakeState();
        savedPassword = password;
        for (int n = 0; n < steps; ++n) {
            stepNumber = n;
            ShowBook();
            // Taken after ShowBook and before the step, together with the head and the counts of
            // the history. Settle needs all of them from the same moment.
            const State was = TakeState();
            const OperazioneUndo* undoHead = History().GetUndoOp();
            const int undoCount = History().CountUndo(), redoCount = History().CountRedo();
            Expect e;
            reopened = false;
            step = std::make_unique<StepUi>();
            // The number is written before the step runs and the name after it, so a file that
            // ends with a bare number points at the step that did not come back.
            out << "step " << n << ": " << std::flush;
            const std::string name = Act(e);
            // Work still waiting is done while the step's host can answer its dialogs; resetting
            // the host first would leave them without their script.
            host.Flush();
            step.reset();
            trace += "step " + std::to_string(n) + ": " + name + "\n";
            out << name << "\n" << std::flush;
            ASSERT_NE(doc, nullptr) << e.mismatch << "\n" << trace;
            GetMsgMgr()->SetShowDialogs(false);
            ShowBook();
            State now = TakeState();
            // A reopened book is held against the saved state and skips Settle and Check, as the
            // state before the step may contain work that was rightly given up.
            if (reopened) {
                // What the file gives back is what was saved.
                ASSERT_EQ(e.mismatch, "") << trace;
                ASSERT_TRUE(SameRows(now.rows, saved.rows))
                    << "the rows, against those saved:\n" << driver::Diff(now.rows, saved.rows) << trace;
                ASSERT_TRUE(SameRows(now.lines, saved.lines))
                    << "the memorized lines, against those saved:\n"
                    << driver::Diff(now.lines, saved.lines) << trace;
                ASSERT_EQ(now.columns, saved.columns) << "the columns, against those saved\n" << trace;
                ASSERT_EQ(now.layouts, saved.layouts) << "the label layouts, against those saved\n"
                                                      << trace;
                ASSERT_EQ(CodesHeld(now.rows), "") << trace;
                // The reopened book is another document with its own history, so the steps
                // recorded for the closed one mean nothing for it.
                undoMirror.clear();
                redoMirror.clear();
                offerUndo = offerRedo = false;
                continue;
            }
            Settle(e, was, now, undoCount, redoCount, undoHead, trace);
            // A field of 0 means no retype is waiting. The note is cleared before the assertion,
            // and the rows are judged here because their Expect is Unchecked.
            if (retyped.field != 0) {
                const std::string kept = RetypeKept(was.rows, now.rows);
                retyped = Retype();
                ASSERT_EQ(kept, "") << trace;
            }
            Check(e, was, now, trace);
            if (HasFatalFailure()) return;
            // An undo is offered only after a step that was neither undo nor redo, and a redo only
            // directly after an undo. Both flags act on the next step's draw alone.
            offerUndo = !e.undo && !e.redo && History().CountUndo() > 0;
            offerRedo = e.undo.has_value() && History().CountRedo() > 0;
        }
    }

    static BarraTesto* bar() { return GetTextBar(); }

    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
    // Empty between steps. A call of Ui outside a step would go through a null pointer.
    std::unique_ptr<StepUi> step;
    std::mt19937 rng;
    Kind kind = Kind::Rates;
    int tableId = 0;
    bool german = false;
    // The path follows Save as, so a reopen takes the newest file. password is what the open book
    // asks for, savedPassword what the file on disk asks for; the two differ between a change and
    // the next save.
    std::string path, password, savedPassword;
    State saved;
    // The test's picture of the rows the program holds for Paste rows. Copying, duplicating and
    // deleting rows all replace it, so a step that comes to use that clipboard has to be added
    // here as well.
    Rows copiedRows;
    bool offerUndo = false, offerRedo = false, reopened = false;
    int stepNumber = -1;
    struct Retype {
        int field = 0;
        TipoDefCampo before;
        Rows lines;
    } retyped;
    pl::MemoryClipboard clipboard;
};

TEST_P(OtherKinds, EveryCommandKeepsWhatTheBookkeeperReliesOn) {
    const unsigned seed = GetParam();
    // The body runs 50 steps for the seed through RunSeed, which hands it the path of the steps
    // file. An empty answer means the run passed; any other text is reported as the failure.
    const std::string failed =
        driver::RunSeed(seed, [&](const std::string& steps) { Run(seed, 50, steps); }, 512, 60);
    if (!failed.empty()) ADD_FAILURE() << failed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, OtherKinds, ::testing::ValuesIn(driver::SeedsToRun(1, 30)));

}  // namespace
