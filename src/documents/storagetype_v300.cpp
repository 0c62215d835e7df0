// The tree of files of the previous format (300): the same blocks as the current tree with
// fewer fields, row lists placed by their order and the basic data in an older record. What is
// read becomes a new document of the same type through the conversion.
#include "documents/storagetype.h"

#include "base/contcampo.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/oldfileconverter.h"
#include "documents/tipofilevortan.h"
#include "tables/colonnalist.h"
#include "tables/defstrutabstampa.h"
#include "tables/kdtabdati.h"
#include "tables/stileriga.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int kRowsPerProgressMove = 15;
// Field numbers above this were shifted by the old tagged text; columns shift the same way.
constexpr int kLastLowField = 127;
constexpr int kHighFieldShift = 384;
constexpr int kLastColumnField = 15;  // no XML name yet
constexpr int kLastRowField = 7;      // no row kind yet

// Where the fields of the old basic-data record go in the parameter rows.
struct ChiaveVecchia {
    int field;
    const char* key1;
    const char* key2;
    const char* key3;
};
const ChiaveVecchia kDatiBaseVecchi[] = {
    {10, "CARTELLA", "DATIBASECARTELLA", "Intestazione1"},
    {11, "CARTELLA", "DATIBASECARTELLA", "Intestazione2"},
    {21, "CARTELLA", "DATIBASECARTELLA", "PW"},
    {20, "CARTELLA", "DATIBASECARTELLA", "DecimaliImporto"},
    {25, "CARTELLA", "DATIBASECARTELLA", "StileDefault"},
    {30, "CARTELLA", "DATICREAZIONE", "DateCreazione"},
    {31, "CARTELLA", "DATICREAZIONE", "TimeCreazione"},
    {32, "CARTELLA", "DATICREAZIONE", "UniqueNumber"},
    {40, "MAINWINDOW", "PLACEMENT", "PosLeft"},
    {41, "MAINWINDOW", "PLACEMENT", "PosTop"},
    {42, "MAINWINDOW", "PLACEMENT", "PosRight"},
    {43, "MAINWINDOW", "PLACEMENT", "PosBottom"},
    {44, "MAINWINDOW", "PLACEMENT", "IsMaximized"},
};

}  // namespace

// The old style codes 0 to 11: normal, bold and italic in the sizes 10, 12, 14 and 8 points.
int StyleFromOldCode(int code) {
    struct Stile {
        int size;
        bool bold;
        bool italic;
    };
    static const Stile kStili[] = {
        {0, false, false},  {0, true, false},   {0, false, true},    {120, false, false},
        {120, true, false}, {120, false, true}, {140, false, false}, {140, true, false},
        {140, false, true}, {80, false, false}, {80, true, false},   {80, false, true},
    };
    if (code < 0 || code >= static_cast<int>(std::size(kStili))) return 0;
    const Stile& s = kStili[code];
    return MakeStyleNumber(s.size, s.bold, s.italic);
}

void AssignOldRowRecord(TipoRiga& row, const ContCampo& record, int lastField) {
    AssignRowRecord(row, record, lastField);
    if (row.GetProtection() == 2) row.SetProtection(0);
    row.SetStyle(StyleFromOldCode(row.GetStyle()));
}

int FieldFromOldNumber(int field) {
    return field > kLastLowField ? field + kHighFieldShift : field;
}

bool StorageType::ReadVersion300Document() {
    m_refused = false;
    if (m_document == nullptr || !ReadVersion300Block()) return false;
    return ReplaceByConverted();
}

bool StorageType::ReplaceByConverted() {
    KelCartMgr* manager = GetCartMgr();
    OldFileConverter* converter = manager != nullptr ? manager->GetOldFileConverter() : nullptr;
    if (converter == nullptr) return false;  // nothing here could turn it into a document
    const CartellaAppDes type = m_header.GetAppDes();
    CStringA path;
    m_stream->GetPath(path);
    if (!AskConvertedFileSettings(type, path)) {
        m_refused = true;
        return false;
    }
    std::unique_ptr<KelCartella> converted = manager->CreateDocument(type);
    if (!converted) {
        m_refused = true;  // the manager said why
        return false;
    }
    // A conversion that stops half-way still leaves a document to work on.
    (void)converter->ConvertVersion3Document(*this, converted.get(), m_document);
    converted->SetPath(path);
    converted->SetModified(true);
    // The old document belongs to the caller, who drops it once it takes the replacement;
    // the manager opens the replacement's lock handle when it lists it.
    m_replacement = std::move(converted);
    m_document = m_replacement.get();
    return true;
}

bool StorageType::ReadVersion300Block() {
    // Without the document block there is nothing to convert: an empty document in its place
    // would be saved over the file.
    if (m_stream->GetTag() != kTagDocument) return false;
    bool ended = false;
    const bool read = WalkBlockWith(kTagDocument, [this, &ended](int tag, const ContCampo& r) {
        if (tag == kTagEndOfDocument) {
            ended = true;
            return BlockStep::Done;
        }
        if (tag == 1) {
            m_document->SetFirstTableId(r.GetFieldInt(1));
        } else if (tag == kTagBasicData) {
            return After(ReadVersion300BasicDataBlock(m_document->GetBasicData()));
        } else if (tag == kTagApplicationData) {
            return After(SkipVersion300ApplicationData());
        } else if (tag == kTagTable) {
            auto table = std::make_unique<KDTabDati>(m_document, 0);
            if (!ReadVersion300TableBlock(*table)) return BlockStep::Fail;
            // These files have no Basic table; one with its id is an ordinary table here.
            m_document->AddDataUnit(table.release());
            return BlockStep::Stay;
        }
        return BlockStep::ReadOn;
    });
    return read && ended;
}

bool StorageType::ReadVersion300BasicDataBlock(DatiBaseCartella& extraItems) {
    return WalkBlockWith(kTagBasicData, [this, &extraItems](int tag, const ContCampo& r) {
        if (tag == 1) {
            CStringA value;
            for (const ChiaveVecchia& k : kDatiBaseVecchi) {
                r.GetField(k.field, value);
                m_oldBasicData.SetParameter(value, k.key1, k.key2, k.key3);
            }
        } else if (tag >= 10 && tag < 10 + DatiBaseCartella::kExtraHeaderItems) {
            extraItems.extraHeader[tag - 10] = r;
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::SkipVersion300ApplicationData() { return SkipApplicationData(); }

bool StorageType::ReadVersion300TableBlock(KDTabDati& table) {
    if (m_stream->GetTag() != kTagTable) return true;
    int lists = 0;
    const bool read = WalkBlockWith(kTagTable, [this, &table, &lists](int tag, const ContCampo& r) {
        if (tag == 1) {
            AssignTableRecord(table, r);
        } else if (tag == kTagRowList) {
            // Placed by their order: memorized lines, then rows; any further list is dropped.
            RigaList dropped;
            RigaList* place = lists == 0   ? &table.GetSecondRows()
                              : lists == 1 ? &table.GetRows()
                                           : &dropped;
            ++lists;
            place->RemoveAll();
            return After(ReadVersion300RowListBlock(*place));
        } else if (tag == kTagViewList) {
            table.GetViews().RemoveAll();
            return After(ReadVersion300ViewListBlock(table.GetViews()));
        } else if (tag == kTagDataUnit) {
            return After(ReadVersion300DataUnitBlock(table));
        }
        return BlockStep::ReadOn;
    });
    if (!read) return false;
    table.UpdateKeyIndex(true);
    return true;
}

bool StorageType::ReadVersion300DataUnitBlock(KDTabDati& table) {
    if (m_stream->GetTag() != kTagDataUnit) return true;
    MoveProgress();
    return WalkBlockWith(kTagDataUnit, [&table](int tag, const ContCampo& r) {
        if (tag == 1) {
            AssignDataUnitRecordOld(table, r);
            table.SetVisible(table.IsPersistent());
        }
        return BlockStep::ReadOn;  // a row list of the unit itself is read over
    });
}

bool StorageType::ReadVersion300RowListBlock(RigaList& rows) {
    if (m_stream->GetTag() != kTagRowList) return true;
    MoveProgress();
    return WalkBlockWith(kTagRowList, [this, &rows](int tag, const ContCampo&) {
        if (tag != kTagRow) return BlockStep::ReadOn;  // the row count is not needed
        if (rows.RowCount() % kRowsPerProgressMove == 0) MoveProgress();
        TipoRigaCreator creator(rows);
        auto* row = new (creator) TipoRiga();
        if (row == nullptr || !ReadVersion300RowBlock(*row)) return BlockStep::Fail;
        creator.Commit();
        return BlockStep::Stay;
    });
}

bool StorageType::ReadVersion300RowBlock(TipoRiga& row) {
    return WalkBlockWith(kTagRow, [&row](int tag, const ContCampo& r) {
        if (tag == 1) {
            AssignOldRowRecord(row, r, kLastRowField);
        } else if (tag == 2) {
            row.GetFieldStore().AssignExact(r.CStr(), r.Length());
        } else if (tag == 3) {
            row.GetEnteredTexts().AssignExact(r.CStr(), r.Length());
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadVersion300ViewListBlock(TipoVisteList& views) {
    if (m_stream->GetTag() != kTagViewList) return true;
    return WalkBlockWith(kTagViewList, [this, &views](int tag, const ContCampo& r) {
        if (tag == 1) {
            views.SetCurrentViewId(r.GetFieldInt(1));  // the header lines keep their value
        } else if (tag == kTagView) {
            ColonnaList view;
            if (!ReadVersion300ViewBlock(view)) return BlockStep::Fail;
            views.StoreView(view);
            return BlockStep::Stay;
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadVersion300ViewBlock(ColonnaList& view) {
    return WalkBlockWith(kTagView, [this, &view](int tag, const ContCampo& r) {
        if (tag == 1) {
            CStringA name;
            r.GetField(1, name);
            view.SetName(name, false);
            view.SetViewId(r.GetFieldInt(2));
        } else if (tag == kTagColumn) {
            TipoColonnaCreator creator(view);
            auto* column = new (creator) TipoColonna();
            if (column == nullptr || !ReadVersion300ColumnBlock(*column)) return BlockStep::Fail;
            creator.Commit();
            return BlockStep::Stay;
        } else if (tag == kTagPageSetup) {
            return After(ReadVersion300PrintSettingsBlock(view.GetPageSetup()));
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadVersion300ColumnBlock(TipoColonna& c) {
    return WalkBlockWith(kTagColumn, [this, &c](int tag, const ContCampo& r) {
        if (tag == 1) {
            AssignColumnRecord(c, r, kLastColumnField);
            c.SetFieldNumber(FieldFromOldNumber(c.GetFieldNumber()));
        } else if (tag == kTagFieldDef) {
            TipoDefCampo def = c.GetFieldDef();
            if (!ReadVersion300FieldDefBlock(def)) return BlockStep::Fail;
            c.SetFieldDef(def);
            return BlockStep::Stay;
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadVersion300FieldDefBlock(TipoDefCampo& def) { return ReadFieldDefBlock(def); }

bool StorageType::ReadVersion300PrintSettingsBlock(DefStruTabStampa& setup) {
    return ReadPrintSettingsBlock(setup);
}
