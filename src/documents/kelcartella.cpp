/*
 * Keeps a document together: its list of data units, its undo history, its kind, its file and its
 * modified state. Units are found by id, name or order, and the list owns them from AddDataUnit
 * until they are deleted. Two tables are derived from others on demand: Selections, filled with
 * the rows that match a value, and Memorized lines, an editable view of a table's second rows.
 * Edits to the latter reach their owner only through CommitMemorizedLines, which must therefore
 * run before a save. Windows and dialogs are reached through the window manager and the installed
 * host, and either may be absent.
 */
#include "documents/kelcartella.h"

#include "base/filepath.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/numeroletto.h"
#include "base/waittool.h"
#include "documents/cartellahost.h"
#include "documents/kelcartmgr.h"
#include "documents/storiaundo.h"
#include "platform/core.h"
#include "platform/winhost.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "documents/kelaction.h"
#include "tables/keldataunit.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr int kIdReadOnly = 3157;
constexpr int kIdSelectionsTitle = 3152;
constexpr int kIdMemorizedTitle = 3155;
constexpr int kIdAskMatchingValue = 3154;
constexpr int kHelpAskMatchingValue = 2406;
constexpr int kOrderSelections = 998;
constexpr int kOrderMemorized = 999;
constexpr int kOrderCeiling = 9999;
constexpr unsigned kCaptionPathLength = 90;
constexpr int kMsPerMinute = 60000;

int g_lastUntitled = 0;
CartellaHost* g_cartellaHost = nullptr;

void StepProgress() {
    if (WaitTool* w = GetWaitTool()) w->Step(1);
}

CStringA Upper(CStringA text) {
    text.MakeUpper();
    return text;
}

CStringA Titled(const CStringA& title, const CStringA& of) {
    return title + "(" + of + ")";
}

}  // namespace

// Counts from 1, also after a reset, so that 0 can mean a document without an untitled number, as
// GetCaption reads it.
int TakeUntitledNumber() { return ++g_lastUntitled; }
void ResetUntitledNumbers() { g_lastUntitled = 0; }

// Hands back the host that was installed, so a caller can put it back afterwards. Null is allowed,
// and the users of the host check for it.
CartellaHost* SetCartellaHost(CartellaHost* host) {
    CartellaHost* previous = g_cartellaHost;
    g_cartellaHost = host;
    return previous;
}

CartellaHost* GetCartellaHost() { return g_cartellaHost; }

// The id alone is not enough: CreateDerivedTable clears the source id, and only
// CreateMemorizedLines sets it again, so a table without a source holds nobody's lines.
bool HoldsMemorizedLines(const KelDataUnit& unit) {
    return unit.GetId() == kIdMemorizedLines && unit.GetSourceTableId() != 0;
}

// Null also for a unit whose document link is not a KelCartella.
KelCartella* CartellaOf(const KelDataUnit* unit) {
    return unit != nullptr ? dynamic_cast<KelCartella*>(unit->GetDocumentLinks()) : nullptr;
}

KelCartella::KelCartella() : m_file("") {
    const ImpostazioniBase* settings = GetSettings();
    m_undo = std::make_unique<StoriaUndo>(settings != nullptr ? settings->MaxUndo : StoriaUndo::kDefaultLevels);
    Stamp();
}

// The order follows who points at whom. Windows close while the units they show still exist, undo
// steps go before the units and views they were recorded on, and the kind goes last because a
// dying unit may still reach the document.
KelCartella::~KelCartella() {
    if (KelWinMgr* windows = GetWinMgr()) windows->CloseDocumentWindows(this);
    m_undo->Clear();
    DeleteAllDataUnits();
    m_kind.reset();
}

void KelCartella::SetAction(std::unique_ptr<KelAction> kind) { m_kind = std::move(kind); }

// Marks the document as in use while this object lives. Uses nest: two of them bring the count to
// 2, and only the end of the last brings it back to 0.
UsoCartella::UsoCartella(KelCartella* doc) : m_doc(doc) {
    if (m_doc != nullptr) ++m_doc->m_uses;
}

// The count drops first, whatever follows. Only the last use of a document whose close is pending
// goes on to ask for the closing.
UsoCartella::~UsoCartella() {
    if (m_doc == nullptr || --m_doc->m_uses > 0 || !m_doc->m_closePending) return;
    // Posted rather than called, because code further up the stack may still be working with the
    // document. The task captures nothing and looks up the manager when it runs, so it holds no
    // pointer that could be stale by then.
    if (pl::WindowHost* host = pl::GetWindowHost())
        host->PostTask([] {
            if (KelCartMgr* documents = GetCartMgr()) documents->ClosePending();
        });
}

CStringA KelCartella::LoadString(int id) const {
    return LoadResStringLang(static_cast<u32>(id), m_datiBase.LangID_current);
}

void KelCartella::TableRefilled(const KelDataUnit& table) {
    if (m_undo != nullptr) m_undo->DataUnitRefilled(&table);
}

KelDataWindow* KelCartella::GetMainWindow() const {
    KelWinMgr* windows = GetWinMgr();
    // The window may have closed since it was remembered. The pointer is only compared against the
    // manager's list, never followed, and is forgotten when it is not there or no manager exists.
    if (m_mainWindow != nullptr && (windows == nullptr || !windows->Contains(m_mainWindow)))
        m_mainWindow = nullptr;
    return m_mainWindow;
}

// --- data units ---

template <class Fn>
void KelCartella::ForEachUnit(Fn fn) const {
    // Over a snapshot: what fn calls may add or remove units.
    std::vector<KelDataUnit*> units;
    units.reserve(m_units.size());
    for (const auto& u : m_units) units.push_back(u.get());
    // Membership is checked by address just before each call, so a unit deleted by an earlier call
    // is skipped. Units added meanwhile are not visited.
    for (KelDataUnit* u : units)
        if (HasDataUnit(u)) fn(*u);
}

// Takes ownership. The unit goes to the front, so among units with the same id FindDataUnit
// returns the one added last; duplicates are not refused.
bool KelCartella::AddDataUnit(KelDataUnit* unit) {
    if (unit == nullptr) return false;
    m_units.insert(m_units.begin(), std::unique_ptr<KelDataUnit>(unit));
    return true;
}

KelDataUnit* KelCartella::GetDataUnitAt(int index) const {
    if (index < 0 || index >= CountDataUnits()) return nullptr;
    return m_units[static_cast<std::size_t>(index)].get();
}

KelDataUnit* KelCartella::FindDataUnit(int id) const {
    for (const auto& u : m_units)
        if (u->GetId() == id) return u.get();
    return nullptr;
}

KDTabDati* KelCartella::FindTable(int id) const {
    return dynamic_cast<KDTabDati*>(FindDataUnit(id));
}

KelDataUnit* KelCartella::FindDataUnitByName(CStringA name) const {
    name.MakeUpper();
    for (const auto& u : m_units)
        if (Upper(u->GetName()) == name) return u.get();
    return nullptr;
}

bool KelCartella::HasDataUnit(const KelDataUnit* unit) const {
    for (const auto& u : m_units)
        if (u.get() == unit) return true;
    return false;
}

// Removes every unit with this id, not just the first.
void KelCartella::DeleteDataUnits(int id) {
    for (auto it = m_units.begin(); it != m_units.end();) {
        if ((*it)->GetId() != id) {
            ++it;
            continue;
        }
        if (it->get() == m_basicTable) m_basicTable = nullptr;
        // Off the list before it dies: its destructor may reach the document.
        std::unique_ptr<KelDataUnit> gone = std::move(*it);
        // The iterator from erase is used again after the unit has died, so a unit's destructor
        // must not add or remove units here.
        it = m_units.erase(it);
        gone.reset();
    }
}

void KelCartella::DeleteAllDataUnits() {
    m_basicTable = nullptr;
    // Starts from the front again on each pass and keeps no iterator while a destructor runs.
    while (!m_units.empty()) {
        std::unique_ptr<KelDataUnit> gone = std::move(m_units.front());
        m_units.erase(m_units.begin());
        gone.reset();
    }
}

// Walks the units by their order number, not by their place in the list. With orders 1, 3 and 998,
// the unit after 3 is 998 and the one after 998 is null; null as current starts from 0 and gives
// 1. Units sharing the current one's order are passed over.
KelDataUnit* KelCartella::NextDataUnit(const KelDataUnit* current) const {
    const int from = current != nullptr ? current->GetOrder() : 0;
    KelDataUnit* best = nullptr;
    for (const auto& u : m_units) {
        const int order = u->GetOrder();
        if (order > from && (best == nullptr || order < best->GetOrder())) best = u.get();
    }
    return best;
}

KelDataUnit* KelCartella::PreviousDataUnit(const KelDataUnit* current) const {
    // Without a current unit the search starts from the ceiling and finds the highest order below
    // 9999.
    const int from = current != nullptr ? current->GetOrder() : kOrderCeiling;
    KelDataUnit* best = nullptr;
    for (const auto& u : m_units) {
        const int order = u->GetOrder();
        if (order < from && (best == nullptr || order > best->GetOrder())) best = u.get();
    }
    return best;
}

int KelCartella::CountVisibleUnits() const {
    int n = 0;
    for (const auto& u : m_units)
        if (u->IsVisible()) ++n;
    return n;
}

void KelCartella::RefreshAllViews() {
    KelDataViewMgr* views = GetDataViewMgr();
    if (views == nullptr) return;
    ForEachUnit([views](KelDataUnit& u) { views->NotifyViews(&u, HintTableChanged, 0, 0); });
}

void KelCartella::PropagateFieldDefinitions(int sourceTableId, const ColonnaList& definitions) {
    KelDataViewMgr* views = GetDataViewMgr();
    ForEachUnit([&](KelDataUnit& u) {
        auto* table = dynamic_cast<KDTabDati*>(&u);
        // Only tables that name this source for their field definitions take them over; other
        // kinds of unit fail the cast and are skipped.
        if (table == nullptr || table->GetFieldDefinitionSourceId() != sourceTableId) return;
        table->GetViews().ApplyFieldDefinitions(definitions);
        if (views != nullptr) views->NotifyViews(table, HintLayoutRestored, 0, 0);
    });
}

// Tries three readings in turn: the exact name, then part of an XML name, then a table id, the
// first two ignoring case. A text such as "12" therefore reaches the unit with id 12 only when no
// name equals it and no XML name contains it.
KelDataUnit* KelCartella::FindDataUnitForDde(CStringA name) const {
    name.MakeUpper();
    if (KelDataUnit* u = FindDataUnitByName(name)) return u;
    if (name.HasText()) {
        // The basic table is left out of the partial match, though its exact name or its id still
        // finds it.
        for (const auto& u : m_units)
            if (u->GetId() != kIdBasicTable && Upper(u->GetXmlName()).Contains(name))
                return u.get();
    }
    long long id = 0;
    // The upper limit of INT_MAX keeps the cast to int from losing anything.
    return ReadWholeNumber(name.View(), 1, INT_MAX, id) ? FindDataUnit(static_cast<int>(id))
                                                        : nullptr;
}

// --- state ---

int KelCartella::Stamp() {
    // Whole minutes of the tick count, rounded down: 150000 ms gives 2.
    m_minuteStamp = static_cast<i32>(pl::GetTickCount() / kMsPerMinute);
    return m_minuteStamp;
}

void KelCartella::SetModified(bool modified) {
    // Stamped only on the change from unmodified to modified; further edits keep the stamp of the
    // first.
    if (m_modified == 0 && modified) Stamp();
    m_modified = modified ? 1 : 0;
    if (modified) return;
    // Clearing reaches every unit, since IsModified would otherwise still answer true for a
    // modified one.
    for (const auto& u : m_units) u->SetModified(false);
    // Saved or loaded as it stands: undo and redo measure the modified mark from here.
    if (m_undo != nullptr) m_undo->MarkSavePoint();
}

bool KelCartella::IsModified() const {
    if (m_modified != 0) return true;
    // A derived table (Selections, statistics) is no part of the file; the Memorized lines
    // table is, once its table takes the lines back before the save.
    for (const auto& u : m_units)
        if (u->IsModified() && (u->IsPersistent() || u->IsSecondSave() || HoldsMemorizedLines(*u)))
            return true;
    return false;
}

// Applies only to a read-only document that has a path. A file that has since disappeared counts
// as outdated, just like one changed on the disk.
bool KelCartella::IsOutdatedCopy() const {
    CStringA path;
    GetPath(path);
    if (!IsReadOnly() || !path.HasText()) return false;
    return !FileExists(path) || m_file.ChangedOnDisk(path);
}

void KelCartella::RefreshWindows(int code) {
    if (KelWinMgr* windows = GetWinMgr()) windows->RefreshDocumentWindows(this, code, 0, 0);
}

// Cuts the document off from its file: lock, read-only state, converted mark and path all go, and
// the next untitled number takes their place in the caption.
void KelCartella::MakeUntitled() {
    m_file.CloseLockHandle();
    m_readOnly = 0;
    m_converted = 0;
    m_file.SetPath("");
    m_datiBase.untitledNumber = TakeUntitledNumber();
    RefreshWindows(KelWinMgr::RefreshCaptionOnly);
}

void KelCartella::GetCaption(CStringA& out) const {
    CartellaAppDes type = m_datiBase.appDes;
    // The names are loaded into a local copy in the document's language, so the stored type stays
    // as it is.
    type.LoadNames(m_datiBase.LangID_current);
    CStringA path;
    GetPath(path);
    // A document without a path shows its kind's name instead, followed by its number when it has
    // one, as in "name - 3".
    out = path.HasText() ? ShortenPathForDisplay(path, kCaptionPathLength) : type.kindName;
    if (m_datiBase.untitledNumber > 0) {
        CStringA n;
        n.SetInt(m_datiBase.untitledNumber, true);
        out += " - ";
        out += n;
    }
    if (m_readOnly != 0) out += LoadResString(kIdReadOnly);
}

// --- windows ---

KelDataView* KelCartella::GetMainView() const {
    KelDataWindow* w = GetMainWindow();
    return w != nullptr ? w->GetCurrentView() : nullptr;
}

KelDataUnit* KelCartella::GetMainDataUnit() const {
    KelDataView* v = GetMainView();
    return v != nullptr ? v->GetDataUnit() : nullptr;
}

// Falls back to the host's client window when there is no main window, and to null without a host.
pl::TWindow* KelCartella::GetParentWindow() const {
    if (KelDataWindow* w = GetMainWindow()) return w->GetWindow();
    CartellaHost* host = GetCartellaHost();
    return host != nullptr ? host->GetClientWindow() : nullptr;
}

KDTView* KelCartella::ShowTable(int tableId, int viewId, int row, int column) {
    KelDataWindow* w = GetMainWindow();
    return w != nullptr ? w->ShowTable(tableId, viewId, row, column) : nullptr;
}

// --- derived tables ---

KDTabDati* KelCartella::CreateDerivedTable(int id, int sourceId) {
    KDTabDati* source = FindTable(sourceId);
    if (source == nullptr) return nullptr;
    KDTabDati* table = FindTable(id);
    if (table != nullptr) {
        table->RemoveAllRows();
    } else {
        table = new KDTabDati(this, id);
        AddDataUnit(table);
    }
    // A reused table still carries the links of its last use. They are cleared here, so callers
    // must set theirs after this call.
    table->SetSourceTableId(0);
    table->SetReportBaseId(0);
    if (id == kIdSelections) {
        // The high orders 998 and 999 place the two derived tables behind tables with lower ones
        // when units are walked by order.
        table->SetOrder(kOrderSelections);
        table->SetNamesFromResource(kIdSelectionsTitle);
    } else if (id == kIdMemorizedLines) {
        table->SetOrder(kOrderMemorized);
        table->SetNamesFromResource(kIdMemorizedTitle);
    } else {
        table->SetName("");
        table->SetXmlName("");
    }
    table->SetViews(source->GetViews());
    return table;
}

// Refuses a table that is itself derived: the Memorized lines table, one with a source table and
// one with a report base.
KDTabDati* KelCartella::CreateMemorizedLines(int tableId) {
    KDTabDati* source = FindTable(tableId);
    if (source == nullptr || tableId == kIdMemorizedLines || source->GetSourceTableId() != 0 ||
        source->GetReportBaseId() != 0)
        return nullptr;
    // Read before the table is made anew: the lines being edited there come in first.
    const RigaList lines(source->GetSecondRows());
    KDTabDati* table = CreateDerivedTable(kIdMemorizedLines, tableId);
    if (table == nullptr) return nullptr;
    // Set again after CreateDerivedTable cleared it: CommitMemorizedLines finds the owner through
    // this id, and HoldsMemorizedLines tests it.
    table->SetSourceTableId(tableId);
    table->GetRows().Assign(lines);
    // Gives the user a line to type in. It is added to the shown table only; the owner's second
    // rows stay empty until something is committed.
    if (table->GetRows().RowCount() == 0) table->AddEmptyRow();
    // Shown as its table keeps them: nothing the user changed yet.
    table->SetModified(false);
    table->SetName(Titled(LoadResString(kIdMemorizedTitle), source->GetName()));
    table->SetProtected(false);
    table->SetVisible(true);
    RefreshWindows(KelWinMgr::RefreshViewAndCaption);
    return table;
}

// Carries edited lines back to the table they came from. Unmodified lines are left alone, so
// calling it again without a further edit does nothing.
void KelCartella::CommitMemorizedLines() {
    KDTabDati* lines = FindTable(kIdMemorizedLines);
    if (lines == nullptr || !lines->IsModified()) return;
    if (KDTabDati* owner = FindTable(lines->GetSourceTableId()))
        owner->SetMemorizedLines(lines->GetRows());
    lines->SetModified(false);
}

KDTabDati* KelCartella::SelectMatchingRows(int tableId, int fieldNumber, CStringA value) {
    // Checked before the question below, so the user is not asked for a value when there is no
    // table to search.
    if (FindTable(tableId) == nullptr) return nullptr;
    bool matchAll = false;
    // An empty value means the user is asked; declining ends with null. An empty answer that is
    // confirmed goes on as a value and matches the rows whose field is empty.
    if (!value.HasText()) {
        CartellaHost* host = GetCartellaHost();
        if (host == nullptr ||
            !host->AskInputValue(GetParentWindow(), LoadResString(kIdAskMatchingValue),
                                 kHelpAskMatchingValue, value))
            return nullptr;
        // Only a typed "*" means every row; a caller's "*" is a value like any other.
        matchAll = value == "*";
    }
    if (matchAll) return SelectRowsWhere(tableId, fieldNumber, nullptr);
    // The predicate refers to the local value, which works because SelectRowsWhere uses it only
    // during the call.
    return SelectRowsWhere(tableId, fieldNumber,
                           [&value](const CStringA& text) { return text == value; });
}

// Fills Selections with copies of the matching source rows or, when Selections is itself the table
// searched, removes its rows that do not match. An empty function matches every row.
KDTabDati* KelCartella::SelectRowsWhere(int tableId, int fieldNumber,
                                        const std::function<bool(const CStringA&)>& matches) {
    KDTabDati* source = FindTable(tableId);
    if (source == nullptr) return nullptr;
    const bool matchAll = matches == nullptr;
    KDTabDati* selections = FindTable(kIdSelections);
    CStringA from;
    if (selections != nullptr && tableId == kIdSelections) {
        // Read before the rename below, so repeated narrowing nests the titles: a selection from
        // Cash is named Title(Cash), and narrowing it gives Title(Title(Cash)).
        from = selections->GetName();
        if (!matchAll) {
            RigaList& rows = selections->GetRows();
            WaitToolAccess progress(rows.RowCount(), LabelIfNone(kIdSelectionsTitle));
            // Runs backwards because a removal shifts the rows behind it: once row 5 is gone, the
            // former row 6 stands at 5, and it has been tested already.
            for (int r = rows.RowCount() - 1; r >= 0; --r) {
                CStringA text;
                rows.GetCellText(r, fieldNumber, text);
                if (!matches(text)) rows.RemoveRow(r);
                StepProgress();
            }
            // Narrowed without a step: what was recorded for its rows no longer fits them.
            TableRefilled(*selections);
        }
    } else {
        selections = CreateDerivedTable(kIdSelections, tableId);
        if (selections == nullptr) return nullptr;
        // Comes after CreateDerivedTable, which cleared the report base.
        selections->SetReportBase(*source);
        from = source->GetName();
        const RigaList& rows = source->GetRows();
        RigaList& into = selections->GetRows();
        WaitToolAccess progress(rows.RowCount(), LabelIfNone(kIdSelectionsTitle));
        for (int r = 0; r < rows.RowCount(); ++r) {
            TipoRiga row;
            rows.GetRow(r, row);
            CStringA text;
            row.GetFieldText(fieldNumber, text);
            if (matchAll || matches(text)) {
                row.SetProtection(1);
                // Records the row's index in the source: if only source rows 2 and 7 match, rows 0
                // and 1 of the selection carry 2 and 7.
                row.SetOriginalRow(r);
                into.AddRow(row);
            }
            StepProgress();
        }
    }
    selections->SetName(Titled(LoadString(kIdSelectionsTitle), from));
    selections->SetProtected(false);
    selections->SetVisible(true);
    RefreshWindows(KelWinMgr::RefreshViewAndCaption);
    return selections;
}

// Goes by the units this document already has, matched by id. A unit without a counterpart keeps
// its content, and units found only in the source are not added.
bool KelCartella::AssignTablesFrom(KelCartella* source) {
    if (source == nullptr) return false;
    WaitToolAccess progress(CountDataUnits(), 0);
    ForEachUnit([&](KelDataUnit& u) {
        if (KelDataUnit* theirs = source->FindDataUnit(u.GetId())) u.Assign(*theirs);
        StepProgress();
    });
    return true;
}

KelCartella* KelCartella::CreateCopy() {
    CartellaHost* host = GetCartellaHost();
    if (host == nullptr) return nullptr;
    KelCartella* copy = host->CreateDocument(m_datiBase.appDes);
    if (copy == nullptr) return nullptr;
    // Written out first, so that the Basic rows copied below carry the current basic data of this
    // document.
    WriteBasicData();
    copy->CreateBasicTable();
    if (m_basicTable != nullptr && copy->m_basicTable != nullptr)
        copy->m_basicTable->GetRows().Assign(m_basicTable->GetRows());
    // The Basic rows do not hold the extra header items (the kinds' stored records): they
    // must be in place before the kind reads its basic data.
    for (int i = 0; i < DatiBaseCartella::kExtraHeaderItems; ++i)
        copy->m_datiBase.extraHeader[i] = m_datiBase.extraHeader[i];
    copy->ReadBasicData();
    copy->WriteCreationData();
    host->AddDocument(copy);
    // Fills the tables only after the copy has its own basic data and is registered with the host.
    // It assigns the Basic table as well if both have one, which is why the window placement is
    // deleted after this step and not before.
    copy->AssignTablesFrom(this);
    // The new window takes its own place, not this document's.
    if (copy->m_basicTable != nullptr)
        copy->m_basicTable->GetRows().DeleteParameters("MAINWINDOW", "PLACEMENT", "");
    host->NewDocumentWindow(copy);
    return copy;
}
