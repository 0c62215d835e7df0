#include "documents/importversion2.h"

#include "base/contcampo.h"
#include "base/impostazionibase.h"
#include "base/waittool.h"
#include "documents/fileheader.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/oldfileconverter.h"
#include "documents/storagetype.h"
#include "documents/tipofilevortanver2.h"
#include "tables/colonnalist.h"
#include "tables/defstrutabstampa.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <memory>

namespace {

// Codes of the version-2 tree. One code names different blocks by where it stands.
enum : int {
    kCodeIdentification = 1114,
    kCodeDocument = 1113,
    kCodeDocumentData = 1115,
    kCodePageSetup = 1111,
    kCodeTable = 1108,
    kCodeTableData = 1107,
    kCodeRowList = 1102,
    kCodeRow = 1103,
    kCodeViewList = 1106,
    kCodeView = 1104,
    kCodeColumn = 1105,
    kCodeFieldDef = 1110,
    kCodeEnd = 9999,
};
constexpr int kRecordPassword = 4;
constexpr int kRecordDecimals = 5;
constexpr int kLastRowField = 5;  // no entered texts, no fields 6 to 8
constexpr int kLastColumnField = 13;
constexpr int kRowsPerProgressMove = 15;
constexpr int kMsgDataConversion = 3131;

// The reader of one file: the block protocol of the document files, on the version-2 stream.
// Each reader is entered with its begin record current and leaves the first record after its
// block current.
class LettoreVer2 {
public:
    LettoreVer2(TipoFileVortanVer2& file, KelCartella& document, ContCampo& applicationData)
        : m_file(file), m_document(document), m_applicationData(applicationData) {}

    bool ReadDocument();
    bool Refused() const { return m_refused; }

private:
    enum class Passo { ReadOn, Stay, Fail };
    static Passo After(bool read) { return read ? Passo::Stay : Passo::Fail; }
    bool Next() { return m_file.ReadRecord(); }
    template <class OnChild>
    bool Walk(int code, OnChild&& onChild);
    void MoveProgress();

    bool ReadVersion2DocumentBlock();
    bool ReadVersion2DocumentData();
    bool ReadVersion2PrintSettings();
    bool ReadVersion2TableBlock();
    bool ReadVersion2TableData(KDTabDati& table);
    bool ReadVersion2RowList(RigaList& rows);
    bool ReadVersion2Row(TipoRiga& row);
    bool ReadVersion2ViewList(TipoVisteList& views);
    bool ReadVersion2View(ColonnaList& view);
    bool ReadVersion2Column(TipoColonna& column);
    bool ReadVersion2FieldDef(TipoDefCampo& def);

    TipoFileVortanVer2& m_file;
    KelCartella& m_document;
    ContCampo& m_applicationData;
    bool m_refused = false;
    // What a whole file brings: a document block whose data block holds tables.
    bool m_documentData = false;
    int m_tables = 0;
};

template <class OnChild>
bool LettoreVer2::Walk(int code, OnChild&& onChild) {
    if (m_file.GetCode() != code) return true;
    const int blockLevel = m_file.GetLevel();
    if (!Next()) return false;
    int level = m_file.GetLevel();
    if (level <= blockLevel) level = blockLevel + 1;  // an empty block
    while (m_file.GetLevel() >= level) {
        Passo step = Passo::ReadOn;
        if (m_file.GetLevel() == level) step = onChild(m_file.GetCode(), m_file.GetRecord());
        if (step == Passo::Fail) return false;
        if (step == Passo::ReadOn && !Next()) return false;
    }
    return true;
}

void LettoreVer2::MoveProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->SetPosition(static_cast<int>(m_file.Tell()));
}

bool LettoreVer2::ReadDocument() {
    if (!Next()) return false;
    const int level = m_file.GetLevel();
    for (;;) {
        if (m_file.GetLevel() == level && m_file.GetCode() == kCodeDocument) {
            if (!ReadVersion2DocumentBlock()) return false;
            continue;
        }
        // A damaged code makes a block one nobody knows, read over up to the end record:
        // a file without its document or its tables is as damaged as one cut short.
        if (m_file.GetLevel() == level && m_file.GetCode() == kCodeEnd &&
            m_file.GetRecord().GetFieldInt(1) == kCodeEnd)
            return m_documentData && m_tables > 0;
        // The end of the file before the end record is a file cut short.
        if (!Next()) return false;
    }
}

bool LettoreVer2::ReadVersion2DocumentBlock() {
    return Walk(kCodeDocument, [this](int code, const ContCampo& r) {
        if (code == 1)
            m_applicationData = r;
        else if (code == kCodeDocumentData)
            return After(ReadVersion2DocumentData());
        return Passo::ReadOn;
    });
}

bool LettoreVer2::ReadVersion2DocumentData() {
    if (m_file.GetCode() == kCodeDocumentData) m_documentData = true;
    return Walk(kCodeDocumentData, [this](int code, const ContCampo& r) {
        if (code == kRecordPassword) {
            r.GetField(1, m_document.GetBasicData().PW);
            // The password guards the import, and then the document made from the file.
            if (!m_document.CheckPassword()) {
                m_refused = true;
                return Passo::Fail;
            }
        } else if (code == kRecordDecimals) {
            m_document.GetBasicData().DecimaliImporto.decimals = r.GetFieldInt(1);
        } else if (code == kCodePageSetup) {
            return After(ReadVersion2PrintSettings());
        } else if (code == kCodeTable) {
            return After(ReadVersion2TableBlock());
        }
        return Passo::ReadOn;
    });
}

bool LettoreVer2::ReadVersion2PrintSettings() {
    DefStruTabStampa setup;
    const bool read = Walk(kCodePageSetup, [&setup](int code, const ContCampo& r) {
        AssignPageSetupRecord(setup, code, r, true);
        return Passo::ReadOn;
    });
    if (!read) return false;
    m_document.GetBasicData().Intestazione1 = setup.text3;
    m_document.GetBasicData().Intestazione2 = setup.text4;
    return true;
}

bool LettoreVer2::ReadVersion2TableBlock() {
    auto table = std::make_unique<KDTabDati>(&m_document, 0);
    bool data = false;
    const bool read = Walk(kCodeTable, [this, &table, &data](int code, const ContCampo& r) {
        if (code == 1) {
            table->SetId(r.GetFieldInt(1));
        } else if (code == kCodeTableData) {
            if (!ReadVersion2TableData(*table)) return Passo::Fail;
            data = true;
            table->SetVisible(true);
            table->SetOrder(table->GetId());
            return Passo::Stay;
        }
        return Passo::ReadOn;
    });
    // Without its data block a table would be converted without its rows.
    if (!read || !data) return false;  // the table dies here
    ++m_tables;
    if (m_document.GetFirstTableId() == 0) m_document.SetFirstTableId(table->GetId());
    table->UpdateKeyIndex(true);
    m_document.AddDataUnit(table.release());
    return true;
}

bool LettoreVer2::ReadVersion2TableData(KDTabDati& table) {
    int lists = 0;
    const bool read = Walk(kCodeTableData, [this, &table, &lists](int code, const ContCampo&) {
        MoveProgress();
        if (code == kCodeRowList) {
            // Placed by their order: memorized lines, then rows; any further list is dropped.
            RigaList dropped;
            RigaList* place = lists == 0   ? &table.GetSecondRows()
                              : lists == 1 ? &table.GetRows()
                                           : &dropped;
            ++lists;
            place->RemoveAll();
            return After(ReadVersion2RowList(*place));
        }
        if (code == kCodeViewList) {
            table.GetViews().RemoveAll();
            return After(ReadVersion2ViewList(table.GetViews()));
        }
        return Passo::ReadOn;
    });
    // Memorized lines without rows: the program that wrote these files never did that.
    return read && lists != 1;
}

bool LettoreVer2::ReadVersion2RowList(RigaList& rows) {
    return Walk(kCodeRowList, [this, &rows](int code, const ContCampo&) {
        if (code != kCodeRow) return Passo::ReadOn;
        if (rows.RowCount() % kRowsPerProgressMove == 0) MoveProgress();
        TipoRigaCreator creator(rows);
        auto* row = new (creator) TipoRiga();
        if (row == nullptr || !ReadVersion2Row(*row)) return Passo::Fail;
        creator.Commit();
        return Passo::Stay;
    });
}

bool LettoreVer2::ReadVersion2Row(TipoRiga& row) {
    return Walk(kCodeRow, [&row](int code, const ContCampo& r) {
        if (code == 1) {
            AssignOldRowRecord(row, r, kLastRowField);
        } else if (code == 2) {
            row.GetFieldStore().AssignExact(r.CStr(), r.Length());
        }
        return Passo::ReadOn;
    });
}

bool LettoreVer2::ReadVersion2ViewList(TipoVisteList& views) {
    return Walk(kCodeViewList, [this, &views](int code, const ContCampo&) {
        if (code != kCodeView) return Passo::ReadOn;
        ColonnaList view;
        if (!ReadVersion2View(view)) return Passo::Fail;
        views.StoreView(view);
        return Passo::Stay;
    });
}

bool LettoreVer2::ReadVersion2View(ColonnaList& view) {
    return Walk(kCodeView, [this, &view](int code, const ContCampo& r) {
        if (code == 1) {
            CStringA name;
            r.GetField(1, name);
            view.SetName(name, false);
            view.SetViewId(r.GetFieldInt(2));
        } else if (code == kCodeColumn) {
            TipoColonnaCreator creator(view);
            auto* column = new (creator) TipoColonna();
            if (column == nullptr || !ReadVersion2Column(*column)) return Passo::Fail;
            creator.Commit();
            return Passo::Stay;
        }
        return Passo::ReadOn;
    });
}

bool LettoreVer2::ReadVersion2Column(TipoColonna& c) {
    return Walk(kCodeColumn, [this, &c](int code, const ContCampo& r) {
        if (code == 1) {
            AssignColumnRecord(c, r, kLastColumnField);
            c.SetFieldNumber(FieldFromOldNumber(c.GetFieldNumber()));
        } else if (code == kCodeFieldDef) {
            TipoDefCampo def = c.GetFieldDef();
            if (!ReadVersion2FieldDef(def)) return Passo::Fail;
            c.SetFieldDef(def);
            return Passo::Stay;
        }
        return Passo::ReadOn;
    });
}

bool LettoreVer2::ReadVersion2FieldDef(TipoDefCampo& def) {
    return Walk(kCodeFieldDef, [&def](int code, const ContCampo& r) {
        if (code == 1) AssignFieldDefRecord(def, r);
        return Passo::ReadOn;
    });
}

}  // namespace

void MapVersion2Type(int& group, int& number) {
    // In this order, each rule seeing what the ones before made of the type.
    if (group == 100 && number == 100) number = 110;
    if (group == 105 && number == 100) {
        group = 100;
        number = 130;
    }
    if (group == 110 && number == 100) number = 110;
    if (group == 100 && number == 120) number = 500;
    if (group == 400) number = 100;
    if (group == 200 && number == 200) {
        // A development type of the old program; no kind is made for it.
        group = 410;
        number = 100;
    }
}

bool ReadVersion2Header(TipoFileVortanVer2& file, FileHeader& header) {
    if (!file.ReadRecord()) return false;
    if (file.GetCode() != kCodeIdentification || file.GetLevel() != 0) return false;
    if (!file.ReadRecord()) return false;
    if (file.GetCode() == 1 && file.GetLevel() == 0) {
        header.group = file.GetRecord().GetFieldInt(1);
        header.number = file.GetRecord().GetFieldInt(2);
        header.typeVersion = 0;
    }
    MapVersion2Type(header.group, header.number);
    return true;
}

bool ReadVersion2Document(TipoFileVortanVer2& file, KelCartella& document,
                          ContCampo& applicationData, bool* refused) {
    const long long size = file.GetSize();
    WaitToolAccess progress(size > 0 && size < 0x7FFFFFFF ? static_cast<int>(size) : 0,
                            kMsgDataConversion);
    LettoreVer2 reader(file, document, applicationData);
    const bool read = reader.ReadDocument();
    if (refused != nullptr) *refused = reader.Refused();
    return read;
}

std::unique_ptr<KelCartella> ImportVersion2File(const CStringA& path, bool* refused) {
    if (refused != nullptr) *refused = false;
    KelCartMgr* manager = GetCartMgr();
    OldFileConverter* converter = manager != nullptr ? manager->GetOldFileConverter() : nullptr;
    if (converter == nullptr) return nullptr;  // nothing here could turn it into a document
    TipoFileVortanVer2 file(path);
    if (!file.Open(0, nullptr)) return nullptr;
    FileHeader header;
    header.Init();
    header.group = header.number = header.typeVersion = 0;
    if (!ReadVersion2Header(file, header)) return nullptr;
    const CartellaAppDes type = header.GetAppDes();
    std::unique_ptr<KelCartella> old = manager->CreateDocument(type);
    if (!old) return nullptr;
    ContCampo applicationData;
    bool declined = false;
    const bool read = ReadVersion2Document(file, *old, applicationData, &declined);
    (void)file.Close();  // read only: closing cannot lose anything
    if (!read) {
        if (refused != nullptr) *refused = declined;
        return nullptr;
    }
    if (!AskConvertedFileSettings(type, path)) {
        if (refused != nullptr) *refused = true;
        return nullptr;
    }
    std::unique_ptr<KelCartella> converted = manager->CreateDocument(type);
    if (!converted) {
        if (refused != nullptr) *refused = true;  // the manager said why
        return nullptr;
    }
    DatiBaseCartella& mine = converted->GetBasicData();
    const DatiBaseCartella& theirs = old->GetBasicData();
    mine.DecimaliImporto = theirs.DecimaliImporto;
    mine.DecimaliImporto.roundHalfUp = GetSettings()->Round05Up ? 1 : 0;
    mine.Intestazione1 = theirs.Intestazione1;
    mine.Intestazione2 = theirs.Intestazione2;
    // What the file kept by its password stays kept by it: its new document takes the file's
    // place on the disk at the next save. The check left a digest of the password given.
    mine.PW = theirs.PW;
    converted->WriteCreationData();
    converted->SetPath(file.GetFullPath());
    // A conversion that stops half-way still leaves a document to work on.
    (void)converter->ConvertVersion2Data(converted.get(), old.get(), applicationData);
    converted->SetModified(true);
    converted->SetConverted(true);
    return converted;
}
