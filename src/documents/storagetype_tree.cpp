// The tree of blocks of the current format, written and read by the document's driver.
#include "documents/storagetype.h"

#include "base/contcampo.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "documents/tipofilevortan.h"
#include "tables/colonnalist.h"
#include "tables/defstrutabstampa.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <memory>

namespace {

// Rows between two moves of the progress bar while loading.
constexpr int kRowsPerProgressMove = 15;

ContCampo Ints(std::initializer_list<std::pair<int, int>> fields) {
    ContCampo record;
    for (const auto& [tag, value] : fields) record.SetFieldInt(tag, value);
    return record;
}

int Flag(bool b) { return b ? 1 : 0; }

bool IsSavedTable(const KDTabDati& table) { return table.IsPersistent() || table.IsSecondSave(); }

}  // namespace

// --- writers ---

bool StorageType::WriteValue(const ContCampo& record, int number) {
    return m_stream->WriteRecord(record, number);
}

void StorageType::StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step(1);
}

bool StorageType::WriteDocumentTree() {
    if (m_document == nullptr || m_stream == nullptr) return false;
    int total = 0;
    for (int i = 0; i < m_document->CountDataUnits(); ++i) {
        auto* table = dynamic_cast<KDTabDati*>(m_document->GetDataUnitAt(i));
        if (table != nullptr && table->IsPersistent())
            total += table->GetRows().RowCount() + table->GetSecondRows().RowCount();
    }
    WaitToolAccess progress(total, kMsgSaving);

    if (!m_stream->BeginBlock(kTagDocument)) return false;
    m_stream->EnterLevel();
    if (!WriteValue(Ints({{1, m_document->GetFirstTableId()}}), 1)) return false;
    if (!WriteBasicDataBlock(m_document->GetBasicData())) return false;
    if (!WriteApplicationData()) return false;
    for (int i = 0; i < m_document->CountDataUnits(); ++i) {
        auto* table = dynamic_cast<KDTabDati*>(m_document->GetDataUnitAt(i));
        if (table != nullptr && IsSavedTable(*table) && !WriteTableBlock(*table)) return false;
    }
    if (!m_stream->BeginBlock(kTagEndOfDocument)) return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteBasicDataBlock(const DatiBaseCartella& data) {
    if (!m_stream->BeginBlock(kTagBasicData)) return false;
    m_stream->EnterLevel();
    ContCampo record;
    record.SetField(10, data.Intestazione1);
    record.SetField(11, data.Intestazione2);
    record.SetFieldInt(20, data.DecimaliImporto.decimals);
    record.SetField(21, data.PW);
    record.SetFieldInt(25, data.StileDefault);
    if (!WriteValue(record, 1)) return false;
    for (int i = 0; i < DatiBaseCartella::kExtraHeaderItems; ++i)
        if (!WriteValue(data.extraHeader[i], 10 + i)) return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteApplicationData() {
    if (!m_stream->BeginBlock(kTagApplicationData)) return false;
    m_stream->EnterLevel();
    if (!WriteValue(ContCampo(), 1)) return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteTableBlock(KDTabDati& table) {
    if (!m_stream->BeginBlock(kTagTable)) return false;
    m_stream->EnterLevel();
    if (!WriteDataUnitBlock(table)) return false;
    if (!WriteValue(Ints({{1, table.GetKeyColumn()}, {2, Flag(table.IsProtected())}}), 1)) return false;
    if (table.IsPersistent()) {
        table.GetSecondRows().SetListId(kListIdMemorized);
        if (!WriteRowListBlock(table.GetSecondRows())) return false;
        table.GetRows().SetListId(kListIdRows);
        if (!WriteRowListBlock(table.GetRows())) return false;
    }
    if (!WriteViewListBlock(table.GetViews())) return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteDataUnitBlock(KDTabDati& table) {
    if (!m_stream->BeginBlock(kTagDataUnit)) return false;
    m_stream->EnterLevel();
    ContCampo record;
    record.SetFieldInt(1, table.GetId());
    record.SetField(2, table.GetName());
    record.SetField(3, table.GetXmlName());
    record.SetFieldInt(10, Flag(table.IsPersistent()));
    record.SetFieldInt(11, Flag(table.IsSecondSave()));
    record.SetFieldInt(12, Flag(table.IsVisible()));
    record.SetFieldInt(21, table.GetFieldDefinitionSourceId());
    record.SetFieldInt(22, table.GetReportBaseId());
    record.SetFieldInt(23, table.GetSourceTableId());
    record.SetFieldInt(24, table.GetOrder());
    if (!WriteValue(record, 1)) return false;
    if (!WriteRowListBlock(table.GetOwnRows())) return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteRowListBlock(const RigaList& rows) {
    if (!m_stream->BeginBlock(kTagRowList)) return false;
    m_stream->EnterLevel();
    if (!WriteValue(Ints({{1, rows.RowCount()}, {2, rows.GetTag()}, {3, rows.GetListId()}}), 1))
        return false;
    Ring ring(rows);
    for (bool on = ring.First(); on; on = ring.Next()) {
        LockDi<const TipoRiga> row(ring);
        if (row.Get() == nullptr) continue;
        if (!WriteRowBlock(*row)) return false;
        StepProgress();
    }
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteRowBlock(const TipoRiga& row) {
    if (!m_stream->BeginBlock(kTagRow)) return false;
    m_stream->EnterLevel();
    const ContCampo numbers = Ints({{1, row.GetStoredLines()},
                                    {2, row.GetExtra2()},
                                    {3, row.GetProtection()},
                                    {4, Flag(row.HasPageBreak())},
                                    {5, row.GetStyle()},
                                    {6, row.GetExtra()},
                                    {7, row.GetStatus()},
                                    {8, static_cast<int>(row.GetKind())}});
    if (!WriteValue(numbers, 1)) return false;
    if (!WriteValue(row.GetFieldStore(), 2)) return false;
    if (row.GetEnteredTexts().HasText() && !WriteValue(row.GetEnteredTexts(), 3)) return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteViewListBlock(const TipoVisteList& views) {
    if (!m_stream->BeginBlock(kTagViewList)) return false;
    m_stream->EnterLevel();
    if (!WriteValue(Ints({{1, views.GetCurrentViewId()}, {2, views.GetHeaderLines()}}), 1)) return false;
    Ring ring(views);
    for (bool on = ring.First(); on; on = ring.Next()) {
        LockDi<const ColonnaList> view(ring);
        if (view.Get() != nullptr && !WriteViewBlock(*view)) return false;
    }
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteViewBlock(const ColonnaList& view) {
    if (!m_stream->BeginBlock(kTagView)) return false;
    m_stream->EnterLevel();
    ContCampo record;
    record.SetField(1, view.GetName());
    record.SetFieldInt(2, view.GetViewId());
    record.SetFieldInt(3, Flag(!view.IsVisible()));
    if (!WriteValue(record, 1)) return false;
    if (!WritePrintSettingsBlock(view.GetPageSetup())) return false;
    Ring ring(view);
    for (bool on = ring.First(); on; on = ring.Next()) {
        LockDi<const TipoColonna> column(ring);
        if (column.Get() != nullptr && !WriteColumnBlock(*column)) return false;
    }
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WritePrintSettingsBlock(const DefStruTabStampa& s) {
    if (!m_stream->BeginBlock(kTagPageSetup)) return false;
    m_stream->EnterLevel();
    // The fourth value is stored before the zoom.
    const ContCampo values = Ints({{1, s.value1}, {2, s.value2}, {3, s.value3},
                                   {4, s.landscape}, {5, s.value4}, {6, s.zoom}});
    const ContCampo margins = Ints({{1, s.marginLeft}, {2, s.marginRight}, {3, s.marginTop},
                                    {4, s.marginBottom}});
    const ContCampo include = Ints({{1, s.includeFileHeader}, {2, s.includeTableHeader},
                                    {3, s.includeAutotext}, {4, s.includeColumnHeaders},
                                    {5, s.includePageNumbers}, {6, s.includePrintTime},
                                    {7, s.includePrintDate}, {8, s.includeRowNumbers},
                                    {9, s.includeGrid}});
    ContCampo headers, texts34, texts56;
    headers.SetField(1, s.header1);
    headers.SetField(2, s.header2);
    texts34.SetField(1, s.text3);
    texts34.SetField(2, s.text4);
    texts56.SetField(1, s.text5);
    texts56.SetField(2, s.text6);
    if (!WriteValue(values, 1) || !WriteValue(margins, 2) || !WriteValue(include, 3) ||
        !WriteValue(headers, 10) || !WriteValue(texts34, 11) || !WriteValue(texts56, 12))
        return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteColumnBlock(const TipoColonna& c) {
    if (!m_stream->BeginBlock(kTagColumn)) return false;
    m_stream->EnterLevel();
    ContCampo record;
    record.SetField(1, c.GetName());
    record.SetField(2, c.GetHeader());
    record.SetField(3, c.GetDescription());
    record.SetField(4, c.GetFormat());
    record.SetFieldInt(5, c.GetAlignment());
    record.SetFieldInt(6, Flag(c.IsSystem()));
    record.SetFieldInt(7, Flag(c.IsAlwaysProtected()));
    record.SetFieldInt(8, c.GetWidth());
    record.SetFieldInt(9, c.GetDefinedWidth());
    record.SetFieldInt(10, c.GetFieldNumber());
    record.SetFieldInt(11, Flag(c.IsProtected()));
    record.SetFieldInt(12, Flag(c.IsVisible()));
    record.SetFieldInt(13, Flag(c.IsMultiLine()));
    record.SetFieldInt(14, c.GetStyle());
    record.SetField(15, c.GetHeader2());
    record.SetField(16, c.GetXmlName());
    if (!WriteValue(record, 1)) return false;
    if (!WriteFieldDefBlock(c.GetFieldDef())) return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteFieldDefBlock(const TipoDefCampo& def) {
    if (!m_stream->BeginBlock(kTagFieldDef)) return false;
    m_stream->EnterLevel();
    DecimalFormat format;
    def.GetDecimalFormat(format);
    ContCampo record;
    record.SetField(1, def.GetMinValue());
    record.SetField(2, def.GetMaxValue());
    record.SetFieldInt(3, static_cast<int>(def.GetType()));
    record.SetFieldInt(4, def.GetMaxLength());
    record.SetFieldInt(5, def.GetMinLength());
    record.SetFieldInt(6, format.decimals);
    record.SetFieldInt(7, Flag(def.IsAllCaps()));
    if (!WriteValue(record, 1)) return false;
    m_stream->LeaveLevel();
    return true;
}

// --- readers ---
//
// Every reader follows one protocol: entered on its begin record, it reads the next record,
// whose level is that of the block's content; it takes the records it knows at that level,
// hands the blocks it knows to their readers and skips everything else, and returns on the
// first record above that level, which stays current for its caller. Any failed read fails
// the whole load.

bool StorageType::Next() { return m_stream->ReadRecord(); }

bool StorageType::EnterBlock(int& childLevel) {
    const int blockLevel = m_stream->GetLevel();
    if (!Next()) return false;
    childLevel = m_stream->GetLevel();
    // A block without content: its first record already belongs to the caller.
    if (childLevel <= blockLevel) childLevel = blockLevel + 1;
    return true;
}

void StorageType::MoveProgress() {
    if (!m_progress) return;
    if (WaitTool* tool = GetWaitTool()) tool->SetPosition(static_cast<int>(m_stream->Tell()));
}

bool StorageType::ReadDocumentTree() {
    if (m_document == nullptr || m_stream == nullptr) return false;
    return ReadDocumentBlock();
}

template <class OnChild>
bool StorageType::WalkBlock(int blockTag, OnChild&& onChild) {
    if (m_stream->GetTag() != blockTag) return true;
    int level = 0;
    if (!EnterBlock(level)) return false;
    while (m_stream->GetLevel() >= level) {
        BlockStep step = BlockStep::ReadOn;
        if (m_stream->GetLevel() == level) step = onChild(m_stream->GetTag(), m_stream->GetRecord());
        switch (step) {
        case BlockStep::ReadOn:
            if (!Next()) return false;
            break;
        case BlockStep::Stay:  // a sub-block reader left the record after its block current
            break;
        case BlockStep::Fail:
            return false;
        case BlockStep::Done:
            return true;
        }
    }
    return true;
}

bool StorageType::ReadDocumentBlock() {
    return WalkBlock(kTagDocument, [this](int tag, const ContCampo& r) {
        if (tag == kTagEndOfDocument) return BlockStep::Done;
        if (tag == 1) {
            m_document->SetFirstTableId(r.GetFieldInt(1));
        } else if (tag == kTagBasicData) {
            return After(ReadBasicDataBlock(m_document->GetBasicData()));
        } else if (tag == kTagApplicationData) {
            return After(SkipApplicationData());
        } else if (tag == kTagTable) {
            auto table = std::make_unique<KDTabDati>(m_document, 0);
            // A table that fails is dropped here; those read before it go with the document.
            if (!ReadTableBlock(*table)) return BlockStep::Fail;
            KDTabDati* added = table.release();
            m_document->AddDataUnit(added);
            if (added->GetId() == kIdBasicTable) {
                // The Basic table never has a tab, whatever the visible-follows-persistent
                // rule of the data unit gives it.
                added->SetVisible(false);
                m_document->SetBasicTable(added);
            }
            return BlockStep::Stay;
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadBasicDataBlock(DatiBaseCartella& data) {
    return WalkBlock(kTagBasicData, [&data](int tag, const ContCampo& r) {
        if (tag == 1) {
            r.GetField(10, data.Intestazione1);
            r.GetField(11, data.Intestazione2);
            data.DecimaliImporto.decimals = r.GetFieldInt(20);
            r.GetField(21, data.PW);
            data.StileDefault = r.GetFieldInt(25);
        } else if (tag >= 10 && tag < 10 + DatiBaseCartella::kExtraHeaderItems) {
            data.extraHeader[tag - 10] = r;
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::SkipApplicationData() {
    return WalkBlock(kTagApplicationData, [](int, const ContCampo&) { return BlockStep::ReadOn; });
}

bool StorageType::ReadTableBlock(KDTabDati& table) {
    if (m_stream->GetTag() != kTagTable) return true;
    const bool read = WalkBlock(kTagTable, [this, &table](int tag, const ContCampo& r) {
        if (tag == 1) {
            table.SetKeyColumn(r.GetFieldInt(1));
            table.SetProtected(r.GetFieldInt(2) != 0);
        } else if (tag == kTagRowList) {
            return After(ReadRowList(nullptr, &table));
        } else if (tag == kTagViewList) {
            table.GetViews().RemoveAll();
            return After(ReadViewListBlock(table.GetViews()));
        } else if (tag == kTagDataUnit) {
            return After(ReadDataUnitBlock(table));
        }
        return BlockStep::ReadOn;
    });
    if (!read) return false;
    table.UpdateKeyIndex(true);
    return true;
}

bool StorageType::ReadDataUnitBlock(KDTabDati& table) {
    if (m_stream->GetTag() != kTagDataUnit) return true;
    MoveProgress();
    return WalkBlock(kTagDataUnit, [this, &table](int tag, const ContCampo& r) {
        if (tag == 1) {
            CStringA text;
            table.SetId(r.GetFieldInt(1));
            r.GetField(2, text);
            table.SetName(text);
            r.GetField(3, text);
            table.SetXmlName(text);
            table.SetPersistent(r.GetFieldInt(10) != 0);
            table.SetSecondSave(r.GetFieldInt(11) != 0);
            // What the file says about visibility is not used: saved tables are shown.
            table.SetVisible(table.IsPersistent());
            table.SetFieldDefinitionSourceId(r.GetFieldInt(21));
            table.SetReportBaseId(r.GetFieldInt(22));
            table.SetSourceTableId(r.GetFieldInt(23));
            table.SetOrder(r.GetFieldInt(24));
        } else if (tag == kTagRowList) {
            return After(ReadRowListBlock(table.GetOwnRows()));
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadRowListBlock(RigaList& rows) { return ReadRowList(&rows, nullptr); }

// A table's list goes where its id says: 1 the rows, 2 the memorized lines, any other id
// nowhere. The id comes with the list's first record, so the rows are read straight into
// their place; a list that names its id only after some rows has those moved over.
bool StorageType::ReadRowList(RigaList* into, KDTabDati* table) {
    if (m_stream->GetTag() != kTagRowList) return true;
    MoveProgress();
    RigaList scratch;
    RigaList* rows = into != nullptr ? into : &scratch;
    return WalkBlock(kTagRowList, [&](int tag, const ContCampo& r) {
        if (tag == 1) {
            const int listId = r.GetFieldInt(3);
            if (table != nullptr) {
                RigaList* place = listId == kListIdRows         ? &table->GetRows()
                                  : listId == kListIdMemorized ? &table->GetSecondRows()
                                                               : &scratch;
                if (place != rows) {
                    place->RemoveAll();
                    place->AppendRows(*rows);
                    rows->RemoveAll();
                    rows = place;
                }
            }
            rows->SetTag(r.GetFieldInt(2));
            rows->SetListId(listId);
        } else if (tag == kTagRow) {
            if (rows->RowCount() % kRowsPerProgressMove == 0) MoveProgress();
            TipoRigaCreator creator(*rows);
            auto* row = new (creator) TipoRiga();
            if (row == nullptr || !ReadRowBlock(*row)) return BlockStep::Fail;
            creator.Commit();
            return BlockStep::Stay;
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadRowBlock(TipoRiga& row) {
    return WalkBlock(kTagRow, [&row](int tag, const ContCampo& r) {
        if (tag == 1) {
            row.SetLines(r.GetFieldInt(1));
            row.SetExtra2(r.GetFieldInt(2));
            row.SetProtection(r.GetFieldInt(3));
            row.SetPageBreak(r.GetFieldInt(4) != 0);
            row.SetStyle(r.GetFieldInt(5));
            row.SetExtra(r.GetFieldInt(6));
            row.SetMark(r.GetFieldInt(7));
            row.SetKind(static_cast<u32>(r.GetFieldInt(8)));
        } else if (tag == 2) {
            row.GetFieldStore() = r;
        } else if (tag == 3) {
            row.GetEnteredTexts() = r;
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadViewListBlock(TipoVisteList& views) {
    if (m_stream->GetTag() != kTagViewList) return true;
    views.RemoveAll();
    return WalkBlock(kTagViewList, [this, &views](int tag, const ContCampo& r) {
        if (tag == 1) {
            views.SetCurrentViewId(r.GetFieldInt(1));
            views.SetHeaderLines(r.GetFieldInt(2));
        } else if (tag == kTagView) {
            ColonnaList view;
            if (!ReadViewBlock(view)) return BlockStep::Fail;
            views.StoreView(view);
            return BlockStep::Stay;
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadViewBlock(ColonnaList& view) {
    return WalkBlock(kTagView, [this, &view](int tag, const ContCampo& r) {
        if (tag == 1) {
            CStringA name;
            r.GetField(1, name);
            view.SetName(name, false);
            view.SetViewId(r.GetFieldInt(2));
            view.SetVisible(r.GetFieldInt(3) == 0);
        } else if (tag == kTagColumn) {
            TipoColonnaCreator creator(view);
            auto* column = new (creator) TipoColonna();
            if (column == nullptr || !ReadColumnBlock(*column)) return BlockStep::Fail;
            creator.Commit();
            return BlockStep::Stay;
        } else if (tag == kTagPageSetup) {
            return After(ReadPrintSettingsBlock(view.GetPageSetup()));
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadColumnBlock(TipoColonna& c) {
    return WalkBlock(kTagColumn, [this, &c](int tag, const ContCampo& r) {
        if (tag == 1) {
            CStringA text;
            r.GetField(1, text);
            c.SetName(text, false);
            r.GetField(2, text);
            c.SetHeader(text);
            r.GetField(3, text);
            c.SetDescription(text);
            r.GetField(4, text);
            c.SetFormat(text);
            c.SetAlignment(r.GetFieldInt(5));
            c.SetSystem(r.GetFieldInt(6) != 0);
            c.SetAlwaysProtected(false);
            c.SetProtected(r.GetFieldInt(11) != 0);
            c.SetAlwaysProtected(r.GetFieldInt(7) != 0);
            c.SetWidth(r.GetFieldInt(8));
            c.SetDefinedWidth(r.GetFieldInt(9));
            c.SetFieldNumber(r.GetFieldInt(10));
            c.SetVisible(r.GetFieldInt(12) != 0);
            c.SetMultiLine(r.GetFieldInt(13) != 0);
            c.SetStyle(r.GetFieldInt(14));
            r.GetField(15, text);
            c.SetHeader2(text);
            r.GetField(16, text);
            c.SetXmlName(text);
        } else if (tag == kTagFieldDef) {
            TipoDefCampo def = c.GetFieldDef();
            if (!ReadFieldDefBlock(def)) return BlockStep::Fail;
            c.SetFieldDef(def);
            return BlockStep::Stay;
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadFieldDefBlock(TipoDefCampo& def) {
    return WalkBlock(kTagFieldDef, [&def](int tag, const ContCampo& r) {
        if (tag != 1) return BlockStep::ReadOn;
        CStringA text;
        r.GetField(1, text);
        def.SetMinValue(text);
        r.GetField(2, text);
        def.SetMaxValue(text);
        def.SetType(static_cast<u32>(r.GetFieldInt(3)));
        def.SetMaxLength(r.GetFieldInt(4));
        def.SetMinLength(r.GetFieldInt(5));
        // The rounding rule is not stored: the definition keeps its own.
        DecimalFormat format;
        def.GetDecimalFormat(format);
        def.SetDecimalFormat(r.GetFieldInt(6), format.RoundsHalfUp());
        def.SetAllCaps(r.GetFieldInt(7) != 0);
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadPrintSettingsBlock(DefStruTabStampa& s) {
    return WalkBlock(kTagPageSetup, [&s](int tag, const ContCampo& r) {
        switch (tag) {
        case 1:
            s.value1 = r.GetFieldInt(1);
            s.value2 = r.GetFieldInt(2);
            s.value3 = r.GetFieldInt(3);
            s.landscape = static_cast<u8>(r.GetFieldInt(4) != 0);
            s.value4 = r.GetFieldInt(5);
            s.zoom = r.GetFieldInt(6);
            break;
        case 2:
            s.marginLeft = r.GetFieldInt(1);
            s.marginRight = r.GetFieldInt(2);
            s.marginTop = r.GetFieldInt(3);
            s.marginBottom = r.GetFieldInt(4);
            break;
        case 3: {
            u8* flags[] = {&s.includeFileHeader, &s.includeTableHeader, &s.includeAutotext,
                           &s.includeColumnHeaders, &s.includePageNumbers, &s.includePrintTime,
                           &s.includePrintDate, &s.includeRowNumbers, &s.includeGrid};
            for (int i = 0; i < 9; ++i) *flags[i] = static_cast<u8>(r.GetFieldInt(i + 1) != 0);
            break;
        }
        case 10:
            r.GetField(1, s.header1);
            r.GetField(2, s.header2);
            break;
        case 11:
            r.GetField(1, s.text3);
            r.GetField(2, s.text4);
            break;
        case 12:
            r.GetField(1, s.text5);
            r.GetField(2, s.text6);
            break;
        default:
            break;
        }
        return BlockStep::ReadOn;
    });
}
