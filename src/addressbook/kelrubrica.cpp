/*
 * Runs an address book document whose rows print as labels in either of two layouts. Each layout
 * is kept as two records, its geometry and its field list, which are carried in the document's
 * basic data. A print command rebuilds the layout from its records, lets the dialog edit it,
 * builds the label texts from the table, previews or prints them, and stores the layout back,
 * marking the document modified only if it changed. Labels cut at their edge are reported after
 * the preview or print has ended.
 */
#include "addressbook/kelrubrica.h"

#include "accounting/columnspec.h"
#include "accounting/kindbasicdata.h"
#include "accounting/kindregistry.h"
#include "addressbook/printoutetichette.h"
#include "addressbook/stampalabeldlg.h"
#include "addressbook/strustampaetichette.h"
#include "base/appprinter.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "output/prevwin.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/tipovistelist.h"
#include "view/cellabase.h"

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kHelpContext = 1106;
constexpr int kTableName = 7209;
constexpr int kDataViewName = 7230;
constexpr int kLabelLinesName = 7235;
constexpr int kAddressesName = 7249;
constexpr int kFirstLabelRowString = 7240;
constexpr int kTabOrder = 1;
constexpr int kMsgNotWritten = 3061;  // "Error: saving to disk not possible"
constexpr int kTextLength = 1024;
// The four records travel as these extra header items of the basic data.
constexpr int kFirstHeaderItem = 1;
constexpr int kIdProgramName = 3151;
constexpr int kIdRow = 3202;
constexpr int kMsgLabelsCut = 9870;  // "These labels do not fit and are cut at their edge:"
constexpr int kMsgMore = 9863;       // "and @1 more"
constexpr std::size_t kLabelsNamed = 8;
constexpr std::size_t kNameLength = 60;

// Types 100, 110 and 120 are the variants 0, 1 and 2.
std::unique_ptr<KelAction> NewKelRubricaKind(KelCartella* document, int number) {
    auto kind = std::make_unique<KelRubrica>(document);
    kind->SetVariant((number - 100) / 10);
    return kind;
}

TipoDefCampo LongText() {
    TipoDefCampo def(TipoDefCampo::Text);
    def.SetMaxLength(kTextLength);
    return def;
}

ColonnaList AddressColumns(int language) {
    using namespace colspec;
    ColonnaList list = NamedSystemList(language, kAddressesName);
    // AddressFields builds the default label from these field numbers. Phone, fax, code and notes
    // are columns of the table only; that label leaves them out.
    const ColSpec specs[] = {
        {kFieldSalutation, 7250, LongText(), 250, 0, nullptr},
        {kFieldName, 7251, LongText(), 250, 0, nullptr},
        {kFieldSurname, 7252, LongText(), 450, 0, nullptr},
        {kFieldAddress1, 7253, LongText(), 450, 0, nullptr},
        {kFieldAddress2, 7254, LongText(), 450, 0, nullptr},
        {kFieldStreet, 7255, LongText(), 450, 0, nullptr},
        {kFieldPostalCode, 7256, LongText(), 150, 0, nullptr},
        {kFieldTown, 7257, LongText(), 250, 0, nullptr},
        {kFieldCountry, 7258, LongText(), 250, 0, nullptr},
        {kFieldPhone, 7259, LongText(), 250, 0, nullptr},
        {kFieldFax, 7260, LongText(), 250, 0, nullptr},
        {kFieldCode, 7261, LongText(), 150, 0, nullptr},
        {kFieldNotes, 7262, LongText(), 500, 0, nullptr},
    };
    AppendColumns(list, language, specs);
    return list;
}

ColonnaList LabelLineColumns(int language) {
    using namespace colspec;
    ColonnaList list = NamedSystemList(language, kLabelLinesName);
    // Row i takes the name string 7240 + i, so the strings must be consecutive; a tenth row would
    // land on 7249, the name of the address table.
    for (int i = 0; i < kLabelRows; ++i)
        AppendColumn(list, language, {kFieldFirstLabelRow + i, kFirstLabelRowString + i, LongText(), 300, 0, nullptr});
    return list;
}

// Goes through AppendEntry, as the field list dialog does, so default lists and edited ones are
// built alike.
ContCampo FieldList(std::initializer_list<int> codes) {
    StruStampaEtichette layout;
    for (int code : codes) layout.AppendEntry(code);
    return layout.fields;
}

// One row a line.
ContCampo LabelLineFields() {
    StruStampaEtichette layout;
    for (int i = 0; i < kLabelRows; ++i) {
        // Puts line ends only between rows: three rows give row, end, row, end, row.
        if (i > 0) layout.AppendEntry(kLabelLineEnd);
        layout.AppendEntry(kFieldFirstLabelRow + i);
    }
    return layout.fields;
}

// Salutation; name and surname; both address lines; street; postal code and town; country.
ContCampo AddressFields() {
    return FieldList({kFieldSalutation, kLabelLineEnd, kFieldName, kLabelBlank, kFieldSurname,
                      kLabelLineEnd, kFieldAddress1, kLabelLineEnd, kFieldAddress2, kLabelLineEnd,
                      kFieldStreet, kLabelLineEnd, kFieldPostalCode, kLabelBlank, kFieldTown,
                      kLabelLineEnd, kFieldCountry, kLabelLineEnd});
}

// Lets CmPrintLabel compare two layouts by the record they would be stored as; it compares the
// field lists separately.
ContCampo StoredForm(const StruStampaEtichette& layout) {
    ContCampo record;
    layout.Store(record);
    return record;
}

// A label as the user finds it again in the table: its lines one after another, its start
// enough to name it.
CStringA LabelName(const ContCampo& lines) {
    std::string name;
    for (int n = 1; n <= ContCampo::kMaxTag; ++n) {
        CStringA line;
        lines.GetField(n, line);
        // An empty line ends the name, while a line of blanks is only skipped: "A", " ", "B" gives
        // "A, B".
        if (!line.HasText()) break;
        if (line.View().find_first_not_of(' ') == std::string_view::npos) continue;
        if (!name.empty()) name += ", ";
        name += line.View();
    }
    // Cuts to 60 characters and then drops trailing blanks and commas, so that the cut mark
    // directly follows text. The mark comes on top of the 60.
    if (name.size() > kNameLength) {
        name.resize(kNameLength);
        while (!name.empty() && (name.back() == ' ' || name.back() == ',')) name.pop_back();
        name += CellaBase::kCutMark;
    }
    return CStringA(name);
}

// Told once the print or the preview ended, not while pages are drawn: each label cut, once
// for all its copies, at its row in the Messages pane, and the first of them by name in a box.
void TellCutLabels(KDTabDati& table, const ListaContCampo& texts, const std::vector<int>& rowsOfTexts,
                   const std::set<int>& cut, pl::TWindow* parent) {
    std::vector<std::pair<int, CStringA>> labels;  // row, name
    for (int index : cut) {
        // Skips an index that has no row recorded for it.
        if (index < 0 || static_cast<std::size_t>(index) >= rowsOfTexts.size()) continue;
        const int row = rowsOfTexts[static_cast<std::size_t>(index)];
        // The set yields indexes in ascending order, so comparing with the last row is enough:
        // with rows 0, 0, 1 and all three texts cut, rows 0 and 1 are listed once each.
        if (!labels.empty() && labels.back().first == row) continue;  // copies follow each other
        ContCampo lines;
        texts.GetAt(index, lines);
        labels.emplace_back(row, LabelName(lines));
    }
    if (labels.empty()) return;
    if (MsgMgr* messages = GetMsgMgr()) {
        const AvvisiNelPannello paneOnly;
        for (const auto& [row, name] : labels)
            messages->ShowItemMessageAt(&table, name, kMsgTextTooLong, Posizione(row, -1));
    }
    CStringA text = LoadResString(kMsgLabelsCut);
    for (std::size_t i = 0; i < labels.size() && i < kLabelsNamed; ++i) {
        CStringA number;
        // Rows count from 0 in the table and from 1 in the box.
        number.SetInt(labels[i].first + 1, true);
        text += CStringA("\n") + LoadResString(kIdRow) + CStringA(" ") + number + CStringA(": ") + labels[i].second;
    }
    // With 11 labels cut, the box names 8 and this line reports 3 more.
    if (labels.size() > kLabelsNamed) {
        CStringA more;
        more.SetInt(static_cast<int>(labels.size() - kLabelsNamed), true);
        CStringA line = LoadResString(kMsgMore);
        line.Replace("@1", more);
        text += CStringA("\n") + line;
    }
    pl::MessageBox(parent, text.View(), LoadResString(kIdProgramName).View(), pl::MB_OK | pl::MB_ICONEXCLAMATION);
}

}  // namespace

void RegisterAddressBookKinds(KindRegistry& registry) {
    // The factory derives the variant as (number - 100) / 10, so a further number here must keep
    // the step of ten.
    registry.Add({400, {100, 110, 120}, &NewKelRubricaKind, kIdAddresses, kHelpContext});
}

KelRubrica::KelRubrica(KelCartella* document) : KelAction(document) {
    // Without a document only the geometry defaults below are set. The field list records stay
    // empty until CreateTables or ReadBasicData fills them.
    if (document != nullptr) {
        document->SetFirstTableId(kIdAddresses);
        document->SetHelpContextId(kHelpContext);
    }
    const StruStampaEtichette defaults;
    defaults.Store(m_records[RecordIndex(1, false)]);
    defaults.Store(m_records[RecordIndex(2, false)]);
}

KelRubrica::~KelRubrica() = default;

// Only binds the handler; the caller runs it. The lambda captures this, so the command must not be
// run after the kind is gone.
bool KelRubrica::Find(KindCommand& command) {
    switch (command.id) {
    case kCmPrintLabel1: command.handler = [this] { CmPrintLabel(1); }; return true;
    case kCmPrintLabel2: command.handler = [this] { CmPrintLabel(2); }; return true;
    default: return KelAction::Find(command);
    }
}

bool KelRubrica::CreateTables() {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return false;
    const int language = doc->GetLanguageId();
    auto table = std::make_unique<KDTabDati>(doc, kIdAddresses);
    table->SetNamesFromResource(kTableName);
    table->AddEmptyRow();
    ColonnaList view;
    switch (m_variant) {
    case kAddress:
        table->SetNamesFromResource(kAddressesName);
        view = AddressColumns(language);
        // Both labels start from the same field list; their records are separate, so later edits
        // to one leave the other as it was.
        m_records[RecordIndex(1, true)] = m_records[RecordIndex(2, true)] = AddressFields();
        break;
    case kSimple:
        table->SetNamesFromResource(kLabelLinesName);
        view = LabelLineColumns(language);
        m_records[RecordIndex(1, true)] = m_records[RecordIndex(2, true)] = LabelLineFields();
        break;
    // This variant gets a view without columns of its own and no default field lists.
    default: view = colspec::NamedSystemList(language, kDataViewName); break;
    }
    // The id is set before the view is stored, because the next lines select the view by that same
    // id.
    view.SetViewId(colspec::kFirstViewId);
    table->GetViews().StoreView(view);
    table->GetViews().SetCurrentView(colspec::kFirstViewId);
    table->SetPersistent(true);
    table->SetVisible(true);
    table->SetOrder(kTabOrder);
    // Taken before the move, which empties the unique_ptr. The document owns the table from then
    // on; m_tabella only points to it.
    m_tabella = table.get();
    doc->AddDataUnit(std::move(table));
    return true;
}

int KelRubrica::GetMenuId(int index) { return index == 0 ? kMenuLabels : 0; }

int KelRubrica::GetMenuTitleId(int index) { return index == 0 ? kMenuTitleLabels : 0; }

void KelRubrica::ReadBasicData() {
    KelAction::ReadBasicData();
    if (KelCartella* doc = GetCartella(); doc != nullptr) {
        // Header items 1 to 4 hold m_records[0] to m_records[3], replacing the constructor's
        // defaults. WriteBasicData must keep the same mapping, or geometry and field lists would
        // change places.
        for (int i = 0; i < 4; ++i) m_records[i] = doc->GetBasicData().extraHeader[kFirstHeaderItem + i];
    }
}

void KelRubrica::WriteBasicData() {
    KelAction::WriteBasicData();
    if (KelCartella* doc = GetCartella(); doc != nullptr) {
        for (int i = 0; i < 4; ++i) doc->GetBasicData().extraHeader[kFirstHeaderItem + i] = m_records[i];
    }
}

bool KelRubrica::AttachTables() {
    // A loaded document already has its table, so it is looked up by id instead of created;
    // without one, attaching fails.
    m_tabella = FindKindTable(GetCartella(), kIdAddresses);
    return m_tabella != nullptr;
}

StruStampaEtichette KelRubrica::GetLayout(int label) const {
    StruStampaEtichette layout;
    layout.Load(GetLayoutRecord(label));
    // The field list comes from its own record and is set after Load, so it is the one that
    // counts.
    layout.fields = GetFieldsRecord(label);
    return layout;
}

void KelRubrica::SetLayout(int label, const StruStampaEtichette& layout) {
    layout.Store(m_records[RecordIndex(label, false)]);
    m_records[RecordIndex(label, true)] = layout.fields;
}

void KelRubrica::CmPrintLabel(int label) {
    StruStampaEtichette layout = GetLayout(label);
    // Kept for the comparison below, since PrintLabels changes the layout in place. After a cancel
    // the two are equal and the document stays unmodified.
    const StruStampaEtichette before = layout;
    PrintLabels(layout);
    SetLayout(label, layout);
    // Printing alone changes nothing worth saving; a layout or field list changed through
    // the dialogs is, or closing the document would lose it without a question.
    const bool changed = !(StoredForm(before) == StoredForm(layout)) || !(before.fields == layout.fields);
    if (changed && GetCartella() != nullptr) GetCartella()->SetModified(true);
}

// Returns 0 when there is no window or table, the dialog is cancelled or no printer is set up.
// Otherwise it returns 1, even if building the texts or printing fails, so 1 does not mean that
// pages came out.
int KelRubrica::PrintLabels(StruStampaEtichette& layout) {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    KDTabDati* table = doc != nullptr ? dynamic_cast<KDTabDati*>(doc->GetMainDataUnit()) : nullptr;
    if (window == nullptr || table == nullptr) return 0;
    pl::TWindow* parent = window->GetWindow();

    // Declared before the dialog, so it outlives it.
    const ColonnaList columns(table->GetColumnList());
    StampaLabelDlg dialog(parent, columns, layout);
    if (dialog.Execute() != pl::IDOK) return 0;
    // Handed to the caller before anything can fail below, so edits confirmed with OK are kept
    // even when no printer is found.
    layout = dialog.GetLayout();
    bool printRequested = true;
    const bool preview = dialog.IsPreview();

    ListaContCampo texts;
    // Runs parallel to texts: entry i is the table row that label i was built from, which
    // TellCutLabels needs to point at the row.
    std::vector<int> rowsOfTexts;
    if (!layout.BuildLabelTexts(*table, texts, &rowsOfTexts)) return 1;
    const std::string title = table->GetName().HasText() ? std::string(table->GetName().View()) : "Printer";
    PrintoutEtichette printout(title, texts, layout);

    AppPrinterHost* host = GetAppPrinterHost();
    pl::TPrinter* printer = host != nullptr ? host->GetPrinter() : nullptr;
    if (printer == nullptr || printer->GetSettings().deviceName.empty()) return 0;
    pl::PrinterSettings& setup = printer->GetSetup();
    setup.orientation = layout.landscape ? pl::DMORIENT_LANDSCAPE : pl::DMORIENT_PORTRAIT;
    // Flags the orientation as a field that is set, so that the printer driver takes it into
    // account.
    setup.fields |= pl::DM_ORIENTATION;

    bool tellCut = false;
    if (preview) {
        // Leaves in printRequested whether the user asked for a print from the preview. If so, the
        // cut labels are reported after that print instead, and not twice.
        ShowPrintPreview(*printer, printout, title.c_str(), printRequested);
        // A preview shows the pages the user paged to; the labels cut are those of them all.
        printout.ForgetCutLabels();
        tellCut = !printRequested && printout.FindCutLabels(printer->GetSettings());
    }
    if (printRequested) {
        // Drops what the preview collected, so that the report covers this print run alone.
        printout.ForgetCutLabels();
        bool done = false;
        {
            // The inner block ends the wait state before a message can be shown.
            WaitToolAccess busy(0);
            // Clears an abort left from an earlier job, which could otherwise stop this one.
            printer->SetUserAbort(false);
            done = printer->Print(parent, printout, true);
        }
        // A failed print is reported here only if it names a file; one without a file name ends
        // without a message from this method.
        if (!done && !printer->GetFailedFile().empty()) {
            std::string name;  // as the code page shows it
            pl::Utf8ToAnsi(printer->GetFailedFile(), name);
            if (MsgMgr* messages = GetMsgMgr())
                messages->ShowItemMessage(CStringA(name.c_str()), kMsgNotWritten);
        }
        // After an incomplete print no cut labels are reported.
        tellCut = done;
    }
    if (tellCut) TellCutLabels(*table, texts, rowsOfTexts, printout.GetCutLabels(), parent);
    return 1;
}
