// The grid view's text export and import of the table it shows: every visible column of the
// current view is a field of the file, in view order.
#include "view/kdtview.h"

#include "base/datetime.h"
#include "base/filepath.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/numeroletto.h"
#include "base/setupinternazionale.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/operazioneundo.h"
#include "documents/salvasicuro.h"
#include "documents/storiaundo.h"
#include "documents/tipofileexport.h"
#include "platform/uihost.h"
#include "tables/kdtabdati.h"
#include "tables/azionitabella.h"
#include "tables/keldataunit.h"
#include "tables/colonnalist.h"
#include "tables/keldataview.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "view/dlgdatitabexport.h"
#include "view/finestradati.h"
#include "view/gridops.h"
#include "view/zonaselezione.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

enum : int {
    kFileExists = 3063,
    kCaption = 3151,
    kCannotSave = 3061,
    kNotFound = 3059,
    kSaving = 3114,
    kLoading = 3113,
    kCharacterNotHeld = 9740,
    kColumnsLeftOut = 9741,
    kUtf16NotRead = 9742,
    kRowKeyDateRefused = 9743,
    kNotUtf8Throughout = 9822,
    kRoundedToColumn = 9883,
};

const CStringA kTableKey = KDTabDati::kFileKey1;
const CStringA kExportName = KDTabDati::kExportFileKey3;
const CStringA kImportName = KDTabDati::kImportFileKey3;

CStringA Decimal(int n) { return CStringA(std::to_string(n)); }

RigaList* ParameterRows(KelCartella* doc) {
    KDTabDati* basic = doc != nullptr ? doc->GetBasicTable() : nullptr;
    return basic != nullptr ? &basic->GetRows() : nullptr;
}

std::unique_ptr<TipoFileExport> MakeFile(const CStringA& path, const DefStrutDatiExport& values,
                                         const ColonnaList& columns, const KDTabDati& table) {
    std::unique_ptr<TipoFileExport> file(TipoFileExport::Create(path, values.format));
    if (file == nullptr) return nullptr;
    const AzioniTabella* kind = table.GetAction();
    TipoColonna col;
    for (int i = 0; columns.GetColumnAt(i, col); ++i) {
        CampoFileExport field;
        field.name = col.GetName();
        field.length = col.GetFieldDef().GetMaxLength();
        field.dataType = static_cast<i32>(col.GetFieldDef().GetType());
        field.nonText = col.GetFieldDef().GetType() != TipoDefCampo::Text ? 1 : 0;
        // Where the kind keeps a 0 apart from an empty cell, or refuses it, an empty cell is
        // written empty: a "0" would come back as another value, or not at all.
        const int number = col.GetFieldNumber();
        field.zeroIsAValue = kind != nullptr && (kind->KeepsZero(table.GetId(), number) ||
                                                 kind->RefusesZero(table.GetId(), number))
                                 ? 1
                                 : 0;
        file->AddField(field);
    }
    return file;
}

// The places of a number column; -1 for a column of another type.
int NumberPlaces(const TipoColonna& col) {
    const TipoDefCampo& def = col.GetFieldDef();
    if (!def.HoldsNumbers()) return -1;
    DecimalFormat format;
    def.GetDecimalFormat(format);
    return format.decimals;
}

// A value written with zeros beyond its column's places, as a column whose places were lowered
// by an older release still holds it ("1.250" in a column of two), is written without them: a
// read of the file takes a figure with more places than its column for one grouped in
// thousands. One with digits of its own there ("1.125") gets a fourth place, a zero, which no
// grouping has: read back, it is the same figure, rounded to its column as a typed one is,
// never a thousand times larger.
void WriteFigureToReadBack(CStringA& value, int places) {
    u32 point = 0;
    if (places < 0 || !value.FindChar('.', point)) return;
    const u32 keep = point + 1 + static_cast<u32>(places);
    if (value.Length() <= keep) return;
    bool zeros = true;
    for (u32 i = keep; i < value.Length() && zeros; ++i) zeros = value.CharAt(i) == '0';
    if (zeros)
        value.SetLength(places == 0 ? point : keep);
    else if (value.Length() - point - 1 == 3)
        value += "0";
}

// A file that failed is said even with message dialogs off: the user must not take a
// half-written or half-read file for a whole one.
void ReportFileError(const CStringA& path, int messageId) {
    if (MsgMgr* messages = GetMsgMgr()) {
        messages->SetShowDialogs(true);
        messages->ShowItemMessage(path, messageId);
    }
}

}  // namespace

// Asks whether an existing file may be written over; true when it may, or when there is none.
bool KDTView::MayOverwrite(const CStringA& path) {
    if (!FileExists(path)) return true;
    CStringA text = path;
    text += CStringA("\n\r  ");
    text += LoadResString(kFileExists);
    return pl::MessageBox(m_window, text.View(), LoadResString(kCaption).View(), pl::MB_YESNO) == pl::IDYES;
}

// Stores the name the dialog confirmed; a changed name marks the table, so the document keeps it.
void KDTView::StoreFileName(const CStringA& key, const CStringA& name) {
    RigaList* rows = ParameterRows(GetDocument());
    if (rows != nullptr && rows->SetParameter(name, kTableKey, Decimal(m_table->GetId()), key))
        m_table->SetModified(true);
}

void KDTView::ExportData() {
    DefStrutDatiExport values;
    if (const RigaList* rows = ParameterRows(GetDocument()))
        rows->GetParameter(values.fileName, kTableKey, Decimal(m_table->GetId()), kExportName);
    DlgDatiTabExport dialog(m_window, values);
    dialog.SetExportMode();
    if (dialog.Execute() != pl::IDOK) return;
    values = DefStrutDatiExport::InitFromDialog(dialog);
    StoreFileName(kExportName, values.fileName);
    if (values.format == 0 || RefuseOpenDocumentFile(values.fileName, GetDocument())) return;
    if (!MayOverwrite(values.fileName)) return;
    if (!WriteTextFile(values)) ReportFileError(values.fileName, kCannotSave);
}

// The rows go to a temporary file that replaces the old one only once every byte is on disk.
bool KDTView::WriteTextFile(const DefStrutDatiExport& values) {
    SalvaSicuro safe(values.fileName);
    if (!safe.Begin()) return false;
    std::unique_ptr<TipoFileExport> file =
        MakeFile(safe.GetTempPath(), values, m_columns, *m_table);
    if (file == nullptr || !file->OpenWrite()) return false;
    if (values.charset == 1) file->SetAnsi(false);
    int first = 0;
    int last = m_table->GetRows().RowCount() - 1;
    if (values.selectedRowsOnly != 0) {
        first = GetSelection().GetTopLeft().GetRow();
        last = GetSelection().GetBottomRight().GetRow();
    }
    const int count = m_columns.GetColumnCount();
    std::vector<TipoColonna> columns(static_cast<std::size_t>(count));
    std::vector<int> places(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        m_columns.GetColumnAt(i, columns[at]);
        places[at] = NumberPlaces(columns[at]);
    }
    if (values.withHeader != 0 && !file->IsFixedPosition()) {
        for (const TipoColonna& col : columns) file->AppendField(col.GetName());
        if (!file->WriteLine()) return false;
    }
    WaitToolAccess progress(last - first, kSaving);
    WaitTool* wait = GetWaitTool();
    CStringA value;
    for (int r = first; r <= last; ++r) {
        const TipoRiga* row = m_table->GetRows().RowAt(r);
        if (row == nullptr) break;
        if (wait != nullptr) wait->Step(1);
        // The grid's new row holds nothing: a "0" in it would be a value no one entered.
        if (row->GetFieldStore().NextField(nullptr) == nullptr) file->MarkEmptyRecord();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const TipoColonna& col = columns[i];
            row->GetFieldText(col.GetFieldNumber(), value);
            WriteFigureToReadBack(value, places[i]);
            if (file->IsFixedPosition()) file->SetFieldByName(col.GetName(), value);
            else file->AppendField(value);
        }
        if (!file->WriteLine()) return false;
    }
    if (!file->SyncToDisk() || !file->Close()) return false;
    return safe.Commit(false);
}

void KDTView::ImportData() {
    DefStrutDatiExport values;
    if (const RigaList* rows = ParameterRows(GetDocument()))
        rows->GetParameter(values.fileName, kTableKey, Decimal(m_table->GetId()), kImportName);
    DlgDatiTabExport dialog(m_window, values);
    if (dialog.Execute() != pl::IDOK) return;
    values = DefStrutDatiExport::InitFromDialog(dialog);
    if (values.format == 0) return;
    StoreFileName(kImportName, values.fileName);
    if (!FileExists(values.fileName)) {
        if (MsgMgr* messages = GetMsgMgr()) messages->ShowMessage(kNotFound);
        return;
    }
    std::unique_ptr<TipoFileExport> file = MakeFile(values.fileName, values, m_columns, *m_table);
    if (file == nullptr || !file->OpenRead()) {
        if (MsgMgr* messages = GetMsgMgr()) messages->ShowMessage(kNotFound);
        return;
    }
    if (file->IsUtf16Text()) {
        ReportFileError(values.fileName, kUtf16NotRead);
        return;
    }
    if (values.charset == 1) file->SetAnsi(false);
    ReadTextFile(*file);
}

namespace {

// The columns of the view that typing could not change, with whether the file gave any of them
// a value: the import leaves those out and says so, as a paste would leave them.
struct ColonneEscluse {
    std::vector<u8> calculated, given;

    void Tell(const ColonnaList& columns) const {
        CStringA names;
        TipoColonna col;
        for (std::size_t i = 0; i < given.size(); ++i) {
            if (given[i] == 0 || !columns.GetColumnAt(static_cast<int>(i), col)) continue;
            if (names.HasText()) names += CStringA(", ");
            names += col.GetHeader().HasText() ? col.GetHeader() : col.GetName();
        }
        if (names.HasText())
            if (MsgMgr* messages = GetMsgMgr()) messages->ShowItemMessage(names, kColumnsLeftOut);
    }
};

}  // namespace

void KDTView::ReadTextFile(TipoFileExport& file) {
    // What the lines bring to be told (each figure rounded, each value refused) is told at its
    // cell, in one box at most; a read error is told apart, once they are.
    std::optional<UnSoloAvviso> oneBox(std::in_place);
    const bool wasModified = m_table->IsModified();
    const u64 rowsBefore = m_table->GetRows().GetChangeMark();
    const int firstNew = m_table->GetRows().RowCount();
    int records = 0;
    CStringA path;
    file.GetPath(path);
    const int count = m_columns.GetColumnCount();
    // A column of figures reads its point one way throughout the file. Only a text that reads
    // two ways waits for what the whole column says; every other text reads as it would then.
    const char decimal = RegionalDecimalSeparator();
    const char thousands = RegionalThousandsSeparator();
    std::vector<char> figure(static_cast<std::size_t>(count), 0);
    std::vector<LetturaPunto> seen(static_cast<std::size_t>(count));
    struct TwoWays {
        int row, column;
        CStringA text;
    };
    std::vector<TwoWays> waiting;
    TipoColonna col;
    for (int i = 0; i < count; ++i)
        figure[static_cast<std::size_t>(i)] =
            LetturaPunto::Matters(thousands) && m_columns.GetColumnAt(i, col) &&
            col.GetFieldDef().HoldsNumbers();
    // A text that reads one way only is read that way under any decision but Undecided (a
    // column stays undecided only where no such text holds a mark); the form the column has
    // shown so far is merely tried first.
    const Provenienza oneWay = Provenienza::WrittenIn(FormaPunto::Both);
    const Provenienza oneWayGrouped = Provenienza::WrittenIn(FormaPunto::Grouping);
    WaitToolAccess progress(GetFileSize(path), kLoading);
    WaitTool* wait = GetWaitTool();
    std::vector<CStringA> names(static_cast<std::size_t>(count));
    ColonneEscluse leftOut;
    leftOut.calculated.assign(static_cast<std::size_t>(count), 0);
    leftOut.given.assign(static_cast<std::size_t>(count), 0);
    std::vector<int> keyDates;
    const AzioniTabella* kind = m_table->GetAction();
    for (int i = 0; i < count; ++i) {
        if (m_columns.GetColumnAt(i, col)) {
            names[static_cast<std::size_t>(i)] = col.GetName();
            if (kind != nullptr && col.GetFieldDef().GetType() == TipoDefCampo::Date &&
                kind->IsRowKeyDate(m_table->GetId(), col.GetFieldNumber()))
                keyDates.push_back(i);
        }
        leftOut.calculated[static_cast<std::size_t>(i)] = m_columns.IsColumnEditableAt(i) ? 0 : 1;
    }
    CStringA value;
    {
        // The views hear of the appended rows once, when all are in: told of every cell, each
        // view would measure and repaint the grid as many times.
        NotificheSospese quiet(*m_table);
        while (file.ReadLine()) {
            if (wait != nullptr) wait->SetPosition(static_cast<int>(file.Tell()));
            if (!keyDates.empty() && RefusesKeyDate(file, firstNew + records, keyDates, names))
                continue;
            if (!m_table->AddEmptyRow()) break;
            const int row = firstNew + records++;
            for (int i = 0; i < count; ++i) {
                const std::size_t at = static_cast<std::size_t>(i);
                if (!file.GetFieldByName(names[at], value)) continue;
                if (leftOut.calculated[at] != 0) {
                    if (value.HasText()) leftOut.given[at] = 1;
                    continue;
                }
                if (file.FieldLostCharacter()) {
                    TellLostCharacter(row, i, value);
                    continue;
                }
                // A quoted value of several lines: its words would join in the cell.
                if (file.ValuesMayHoldBreaks() && gridops::HoldsBreak(value.View())) {
                    TellAtCell(row, i, gridops::OnOneLine(value.View()), gridops::kMsgBreakInCell);
                    continue;
                }
                if (figure[at] != 0) {
                    if (seen[at].SeeReadsTwoWays(value.View(), decimal, thousands)) {
                        waiting.push_back({row, i, value});
                        continue;
                    }
                }
                // A refused value is told at its cell, by the table or here.
                WriteImportedCell(row, i, value,
                                  figure[at] == 0                               ? Provenienza()
                                  : seen[at].Form() == FormaPunto::Grouping ? oneWayGrouped
                                                                            : oneWay);
            }
        }
        std::vector<u8> told(static_cast<std::size_t>(count), 0);
        for (const TwoWays& w : waiting) {
            const std::size_t at = static_cast<std::size_t>(w.column);
            WriteImportedCell(w.row, w.column, w.text, Provenienza::WrittenIn(seen[at].Form()));
            // Read one of its ways where nothing decides: said once for the column, at the cell
            // of its first such text.
            if (told[at] == 0 && seen[at].Form() == FormaPunto::Undecided) {
                told[at] = 1;
                TellTwoWays(w.row, w.column, seen[at].TwoWaysText());
            }
        }
    }
    if (records > 0)
        if (KelDataViewMgr* views = GetDataViewMgr())
            views->NotifyViews(m_table, HintRowsInserted, firstNew, records);
    // One step removes exactly the appended rows and gives back the modified flag of before.
    auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::RemoveRows, this, firstNew, records);
    step->SetName(kUndoImport);
    step->SetSavedModified(wasModified);
    step->SetRowsBefore(rowsBefore);
    if (KelCartella* doc = GetDocument(); doc != nullptr && doc->GetUndoHistory() != nullptr)
        doc->GetUndoHistory()->Push(std::move(step));
    leftOut.Tell(m_columns);
    // Read as asked, but the file may have been meant as UTF-8: its accents are for the user
    // to check.
    if (file.ReadEightBitOverUtf8())
        if (MsgMgr* messages = GetMsgMgr()) messages->ShowItemMessage(path, kNotUtf8Throughout);
    oneBox.reset();
    // The rows read before a read error stay, and the step takes them back.
    if (file.ErrorIndication() != 0) ReportFileError(path, kNotFound);
}

// The file's text read once, as every road a file or a program writes by: the table tells a
// refusal at its cell, and here a figure finer than its column, which comes in rounded to it (as
// an older release may have left one, and File > Export data writes it).
void KDTView::WriteImportedCell(int row, int columnIndex, const CStringA& value, Provenienza from) {
    bool rounded = false;
    from.rounded = &rounded;
    if (SetCellTextAt(row, columnIndex, value, from) && rounded)
        TellAtCell(row, columnIndex, value, kRoundedToColumn);
}

void KDTView::TellTwoWays(int row, int columnIndex, std::string_view text) {
    TipoColonna col;
    int field = 0;
    if (!m_columns.GetColumnAt(columnIndex, col) || !m_columns.GetFieldNumberAt(columnIndex, field))
        return;
    const CStringA words = TwoWaysColumnText(
        col.GetHeader().HasText() ? col.GetHeader() : col.GetName(), text, NumberPlaces(col));
    if (words.HasText())
        if (MsgMgr* messages = GetMsgMgr())
            messages->ShowItemTextAt(m_table, CStringA(std::string(text)), words,
                                     Posizione(row, field));
}

// A date that gives the row its meaning and reads as none leaves the whole line out: brought in
// undated, a rate of June would become a current one.
bool KDTView::RefusesKeyDate(TipoFileExport& file, int row, const std::vector<int>& keyDates,
                             const std::vector<CStringA>& names) const {
    TipoColonna col;
    CStringA value;
    for (int i : keyDates) {
        if (!file.GetFieldByName(names[static_cast<std::size_t>(i)], value) ||
            !m_columns.GetColumnAt(i, col))
            continue;
        CStringA text = value;
        const RiferimentoData reference =
            IsStoredDate(text) ? RiferimentoData() : DateReferenceAt(row, i);
        if (col.GetFieldDef().ReadIncoming(text, Provenienza(), &reference) == FieldOk) continue;
        if (MsgMgr* messages = GetMsgMgr())
            messages->TellRefusal(m_table, value, kRowKeyDateRefused,
                                  Posizione(-1, col.GetFieldNumber()));
        return true;
    }
    return false;
}

// A character the program's text cannot hold is not turned into another: the cell stays as it
// was, and the value is shown with its place marked.
void KDTView::TellLostCharacter(int row, int columnIndex, const CStringA& value) {
    TellAtCell(row, columnIndex, value, kCharacterNotHeld);
}

void KDTView::TellAtCell(int row, int columnIndex, const CStringA& value, int messageId) {
    int field = 0;
    if (!m_columns.GetFieldNumberAt(columnIndex, field)) return;
    if (MsgMgr* messages = GetMsgMgr())
        messages->ShowItemMessageAt(m_table, value, messageId, Posizione(row, field));
}
