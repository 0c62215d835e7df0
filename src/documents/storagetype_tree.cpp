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
#include <span>
#include <vector>

namespace {

bool IsSavedTable(const KDTabDati& table) { return table.IsPersistent() || table.IsSecondSave(); }

// --- the stored records, one table each ---
//
// A record of the tree is a list of fields, each with its tag, its type and how it is taken
// from and put back into the object. The writer and the reader walk the same list, so they
// can never disagree on a tag or a type. Integers and texts are stored only when not 0 or
// empty, flags as 1 or absent; an absent field reads as 0, empty or false. A field without
// a setter is written but not read back.

enum class Tipo { Testo, Intero, Flag };

template <class T>
struct Campo {
    int tag = 0;
    Tipo tipo = Tipo::Intero;
    CStringA (*testo)(const T&) = nullptr;
    void (*setTesto)(T&, const CStringA&) = nullptr;
    int (*intero)(const T&) = nullptr;
    void (*setIntero)(T&, int) = nullptr;
    bool (*flag)(const T&) = nullptr;
    void (*setFlag)(T&, bool) = nullptr;
};

template <class T>
constexpr Campo<T> Testo(int tag, CStringA (*get)(const T&), void (*set)(T&, const CStringA&)) {
    Campo<T> c;
    c.tag = tag;
    c.tipo = Tipo::Testo;
    c.testo = get;
    c.setTesto = set;
    return c;
}

template <class T>
constexpr Campo<T> Intero(int tag, int (*get)(const T&), void (*set)(T&, int)) {
    Campo<T> c;
    c.tag = tag;
    c.tipo = Tipo::Intero;
    c.intero = get;
    c.setIntero = set;
    return c;
}

template <class T>
constexpr Campo<T> Flag(int tag, bool (*get)(const T&), void (*set)(T&, bool)) {
    Campo<T> c;
    c.tag = tag;
    c.tipo = Tipo::Flag;
    c.flag = get;
    c.setFlag = set;
    return c;
}

template <class T>
using Campi = std::span<const Campo<T>>;

// Fields are written in the table's order, which is the order of their bytes in the file.
template <class T>
ContCampo RecordOf(const T& object, Campi<T> campi) {
    ContCampo record;
    for (const Campo<T>& c : campi) {
        switch (c.tipo) {
        case Tipo::Testo: record.SetField(c.tag, c.testo(object)); break;
        case Tipo::Intero: record.SetFieldInt(c.tag, c.intero(object)); break;
        case Tipo::Flag: record.SetFieldInt(c.tag, c.flag(object) ? 1 : 0); break;
        }
    }
    return record;
}

// An empty record, as most of a table's row records are, sets everything to 0 without
// looking for each field.
template <class T>
void AssignFrom(T& object, const ContCampo& record, Campi<T> campi) {
    const bool empty = !record.HasText();
    for (const Campo<T>& c : campi) {
        switch (c.tipo) {
        case Tipo::Testo:
            if (c.setTesto != nullptr) {
                CStringA text;
                if (!empty) record.GetField(c.tag, text);
                c.setTesto(object, text);
            }
            break;
        case Tipo::Intero:
            if (c.setIntero != nullptr) c.setIntero(object, empty ? 0 : record.GetFieldInt(c.tag));
            break;
        case Tipo::Flag:
            if (c.setFlag != nullptr) c.setFlag(object, !empty && record.GetFieldInt(c.tag) != 0);
            break;
        }
    }
}

// A block whose content is several numbered records of one object (the page setup).
template <class T>
struct Registro {
    int number;
    Campi<T> campi;
};

using Doc = KelCartella;
const Campo<Doc> kDocumento[] = {
    Intero<Doc>(1, [](const Doc& d) { return d.GetFirstTableId(); },
                [](Doc& d, int v) { d.SetFirstTableId(v); }),
};

using Dbc = DatiBaseCartella;
const Campo<Dbc> kDatiBase[] = {
    Testo<Dbc>(10, [](const Dbc& d) { return d.Intestazione1; },
               [](Dbc& d, const CStringA& v) { d.Intestazione1 = v; }),
    Testo<Dbc>(11, [](const Dbc& d) { return d.Intestazione2; },
               [](Dbc& d, const CStringA& v) { d.Intestazione2 = v; }),
    Intero<Dbc>(20, [](const Dbc& d) { return d.DecimaliImporto.decimals; },
                [](Dbc& d, int v) { d.DecimaliImporto.decimals = v; }),
    Testo<Dbc>(21, [](const Dbc& d) { return d.PW; }, [](Dbc& d, const CStringA& v) { d.PW = v; }),
    Intero<Dbc>(25, [](const Dbc& d) { return d.StileDefault; },
                [](Dbc& d, int v) { d.StileDefault = v; }),
};

using Tab = KDTabDati;
const Campo<Tab> kTabella[] = {
    Intero<Tab>(1, [](const Tab& t) { return t.GetKeyColumn(); },
                [](Tab& t, int v) { t.SetKeyColumn(v); }),
    Flag<Tab>(2, [](const Tab& t) { return t.IsProtected(); },
              [](Tab& t, bool on) { t.SetProtected(on); }),
};

// What the file says about visibility is not read: saved tables are shown (see the reader).
const Campo<Tab> kDataUnit[] = {
    Intero<Tab>(1, [](const Tab& t) { return t.GetId(); }, [](Tab& t, int v) { t.SetId(v); }),
    Testo<Tab>(2, [](const Tab& t) { return t.GetName(); },
               [](Tab& t, const CStringA& v) { t.SetName(v); }),
    Testo<Tab>(3, [](const Tab& t) { return t.GetXmlName(); },
               [](Tab& t, const CStringA& v) { t.SetXmlName(v); }),
    Flag<Tab>(10, [](const Tab& t) { return t.IsPersistent(); },
              [](Tab& t, bool on) { t.SetPersistent(on); }),
    Flag<Tab>(11, [](const Tab& t) { return t.IsSecondSave(); },
              [](Tab& t, bool on) { t.SetSecondSave(on); }),
    Flag<Tab>(12, [](const Tab& t) { return t.IsVisible(); }, nullptr),
    Intero<Tab>(21, [](const Tab& t) { return t.GetFieldDefinitionSourceId(); },
                [](Tab& t, int v) { t.SetFieldDefinitionSourceId(v); }),
    Intero<Tab>(22, [](const Tab& t) { return t.GetReportBaseId(); },
                [](Tab& t, int v) { t.SetReportBaseId(v); }),
    Intero<Tab>(23, [](const Tab& t) { return t.GetSourceTableId(); },
                [](Tab& t, int v) { t.SetSourceTableId(v); }),
    Intero<Tab>(24, [](const Tab& t) { return t.GetOrder(); }, [](Tab& t, int v) { t.SetOrder(v); }),
};

// The number of rows is not taken from here: the list holds the rows it brings, and the
// reader only checks that it brought as many (ReadRowList).
const Campo<RigaList> kListaRighe[] = {
    Intero<RigaList>(1, [](const RigaList& l) { return l.RowCount(); }, nullptr),
    Intero<RigaList>(2, [](const RigaList& l) { return l.GetTag(); },
                     [](RigaList& l, int v) { l.SetTag(v); }),
    Intero<RigaList>(3, [](const RigaList& l) { return l.GetListId(); },
                     [](RigaList& l, int v) { l.SetListId(v); }),
};

using Riga = TipoRiga;
const Campo<Riga> kRiga[] = {
    Intero<Riga>(1, [](const Riga& r) { return r.GetStoredLines(); },
                 [](Riga& r, int v) { r.SetLines(v); }),
    Intero<Riga>(2, [](const Riga& r) { return r.GetExtra2(); },
                 [](Riga& r, int v) { r.SetExtra2(v); }),
    Intero<Riga>(3, [](const Riga& r) { return r.GetProtection(); },
                 [](Riga& r, int v) { r.SetProtection(v); }),
    Flag<Riga>(4, [](const Riga& r) { return r.HasPageBreak(); },
               [](Riga& r, bool on) { r.SetPageBreak(on); }),
    Intero<Riga>(5, [](const Riga& r) { return r.GetStyle(); }, [](Riga& r, int v) { r.SetStyle(v); }),
    Intero<Riga>(6, [](const Riga& r) { return r.GetExtra(); },
                 [](Riga& r, int v) { r.SetExtra(v); }),
    Intero<Riga>(7, [](const Riga& r) { return r.GetStatus(); }, [](Riga& r, int v) { r.SetMark(v); }),
    Intero<Riga>(8, [](const Riga& r) { return static_cast<int>(r.GetKind()); },
                 [](Riga& r, int v) { r.SetKind(static_cast<u32>(v)); }),
};

const Campo<TipoVisteList> kListaViste[] = {
    Intero<TipoVisteList>(1, [](const TipoVisteList& v) { return v.GetCurrentViewId(); },
                          [](TipoVisteList& v, int id) { v.SetCurrentViewId(id); }),
    Intero<TipoVisteList>(2, [](const TipoVisteList& v) { return v.GetHeaderLines(); },
                          [](TipoVisteList& v, int n) { v.SetHeaderLines(n); }),
};

using Vista = ColonnaList;
const Campo<Vista> kVista[] = {
    Testo<Vista>(1, [](const Vista& v) { return v.GetName(); },
                 [](Vista& v, const CStringA& name) { v.SetName(name, false); }),
    Intero<Vista>(2, [](const Vista& v) { return v.GetViewId(); },
                  [](Vista& v, int id) { v.SetViewId(id); }),
    // Stored as "hidden", so a visible view leaves the field out.
    Flag<Vista>(3, [](const Vista& v) { return !v.IsVisible(); },
                [](Vista& v, bool hidden) { v.SetVisible(!hidden); }),
};

using Stampa = DefStruTabStampa;
// The fourth value is stored before the zoom.
const Campo<Stampa> kStampaValori[] = {
    Intero<Stampa>(1, [](const Stampa& s) { return s.value1; }, [](Stampa& s, int v) { s.value1 = v; }),
    Intero<Stampa>(2, [](const Stampa& s) { return s.value2; }, [](Stampa& s, int v) { s.value2 = v; }),
    Intero<Stampa>(3, [](const Stampa& s) { return s.value3; }, [](Stampa& s, int v) { s.value3 = v; }),
    Flag<Stampa>(4, [](const Stampa& s) { return s.landscape != 0; },
                 [](Stampa& s, bool on) { s.landscape = on ? 1 : 0; }),
    Intero<Stampa>(5, [](const Stampa& s) { return s.value4; }, [](Stampa& s, int v) { s.value4 = v; }),
    Intero<Stampa>(6, [](const Stampa& s) { return s.zoom; }, [](Stampa& s, int v) { s.zoom = v; }),
};
const Campo<Stampa> kStampaMargini[] = {
    Intero<Stampa>(1, [](const Stampa& s) { return s.marginLeft; },
                   [](Stampa& s, int v) { s.marginLeft = v; }),
    Intero<Stampa>(2, [](const Stampa& s) { return s.marginRight; },
                   [](Stampa& s, int v) { s.marginRight = v; }),
    Intero<Stampa>(3, [](const Stampa& s) { return s.marginTop; },
                   [](Stampa& s, int v) { s.marginTop = v; }),
    Intero<Stampa>(4, [](const Stampa& s) { return s.marginBottom; },
                   [](Stampa& s, int v) { s.marginBottom = v; }),
};
const Campo<Stampa> kStampaInclude[] = {
    Flag<Stampa>(1, [](const Stampa& s) { return s.includeFileHeader != 0; },
                 [](Stampa& s, bool on) { s.includeFileHeader = on ? 1 : 0; }),
    Flag<Stampa>(2, [](const Stampa& s) { return s.includeTableHeader != 0; },
                 [](Stampa& s, bool on) { s.includeTableHeader = on ? 1 : 0; }),
    Flag<Stampa>(3, [](const Stampa& s) { return s.includeAutotext != 0; },
                 [](Stampa& s, bool on) { s.includeAutotext = on ? 1 : 0; }),
    Flag<Stampa>(4, [](const Stampa& s) { return s.includeColumnHeaders != 0; },
                 [](Stampa& s, bool on) { s.includeColumnHeaders = on ? 1 : 0; }),
    Flag<Stampa>(5, [](const Stampa& s) { return s.includePageNumbers != 0; },
                 [](Stampa& s, bool on) { s.includePageNumbers = on ? 1 : 0; }),
    Flag<Stampa>(6, [](const Stampa& s) { return s.includePrintTime != 0; },
                 [](Stampa& s, bool on) { s.includePrintTime = on ? 1 : 0; }),
    Flag<Stampa>(7, [](const Stampa& s) { return s.includePrintDate != 0; },
                 [](Stampa& s, bool on) { s.includePrintDate = on ? 1 : 0; }),
    Flag<Stampa>(8, [](const Stampa& s) { return s.includeRowNumbers != 0; },
                 [](Stampa& s, bool on) { s.includeRowNumbers = on ? 1 : 0; }),
    Flag<Stampa>(9, [](const Stampa& s) { return s.includeGrid != 0; },
                 [](Stampa& s, bool on) { s.includeGrid = on ? 1 : 0; }),
};
const Campo<Stampa> kStampaIntestazioni[] = {
    Testo<Stampa>(1, [](const Stampa& s) { return s.header1; },
                  [](Stampa& s, const CStringA& v) { s.header1 = v; }),
    Testo<Stampa>(2, [](const Stampa& s) { return s.header2; },
                  [](Stampa& s, const CStringA& v) { s.header2 = v; }),
};
const Campo<Stampa> kStampaTesti34[] = {
    Testo<Stampa>(1, [](const Stampa& s) { return s.text3; },
                  [](Stampa& s, const CStringA& v) { s.text3 = v; }),
    Testo<Stampa>(2, [](const Stampa& s) { return s.text4; },
                  [](Stampa& s, const CStringA& v) { s.text4 = v; }),
};
const Campo<Stampa> kStampaTesti56[] = {
    Testo<Stampa>(1, [](const Stampa& s) { return s.text5; },
                  [](Stampa& s, const CStringA& v) { s.text5 = v; }),
    Testo<Stampa>(2, [](const Stampa& s) { return s.text6; },
                  [](Stampa& s, const CStringA& v) { s.text6 = v; }),
};
const Registro<Stampa> kStampa[] = {
    {1, kStampaValori},        {2, kStampaMargini},  {3, kStampaInclude},
    {10, kStampaIntestazioni}, {11, kStampaTesti34}, {12, kStampaTesti56},
};

using Col = TipoColonna;
// Each flag is read back as stored: the rules between protected and always protected are
// for the user's changes, not for a load.
const Campo<Col> kColonna[] = {
    Testo<Col>(1, [](const Col& c) { return c.GetName(); },
               [](Col& c, const CStringA& v) { c.SetName(v, false); }),
    Testo<Col>(2, [](const Col& c) { return c.GetHeader(); },
               [](Col& c, const CStringA& v) { c.SetHeader(v); }),
    Testo<Col>(3, [](const Col& c) { return c.GetDescription(); },
               [](Col& c, const CStringA& v) { c.SetDescription(v); }),
    Testo<Col>(4, [](const Col& c) { return c.GetFormat(); },
               [](Col& c, const CStringA& v) { c.SetFormat(v); }),
    Intero<Col>(5, [](const Col& c) { return c.GetAlignment(); },
                [](Col& c, int v) { c.SetAlignment(v); }),
    Flag<Col>(6, [](const Col& c) { return c.IsSystem(); }, [](Col& c, bool on) { c.SetSystem(on); }),
    Flag<Col>(7, [](const Col& c) { return c.IsAlwaysProtected(); },
              [](Col& c, bool on) { c.SetAlwaysProtectedAsStored(on); }),
    Intero<Col>(8, [](const Col& c) { return c.GetWidth(); }, [](Col& c, int v) { c.SetWidth(v); }),
    Intero<Col>(9, [](const Col& c) { return c.GetDefinedWidth(); },
                [](Col& c, int v) { c.SetDefinedWidth(v); }),
    Intero<Col>(10, [](const Col& c) { return c.GetFieldNumber(); },
                [](Col& c, int v) { c.SetFieldNumber(v); }),
    Flag<Col>(11, [](const Col& c) { return c.IsProtected(); },
              [](Col& c, bool on) { c.SetProtectedAsStored(on); }),
    Flag<Col>(12, [](const Col& c) { return c.IsVisible(); }, [](Col& c, bool on) { c.SetVisible(on); }),
    Flag<Col>(13, [](const Col& c) { return c.IsMultiLine(); },
              [](Col& c, bool on) { c.SetMultiLine(on); }),
    Intero<Col>(14, [](const Col& c) { return c.GetStyle(); }, [](Col& c, int v) { c.SetStyle(v); }),
    Testo<Col>(15, [](const Col& c) { return c.GetHeader2(); },
               [](Col& c, const CStringA& v) { c.SetHeader2(v); }),
    Testo<Col>(16, [](const Col& c) { return c.GetXmlName(); },
               [](Col& c, const CStringA& v) { c.SetXmlName(v); }),
};

using Def = TipoDefCampo;
// The rounding rule is not stored: a loaded definition keeps its own.
const Campo<Def> kDefCampo[] = {
    Testo<Def>(1, [](const Def& d) { return d.GetMinValue(); },
               [](Def& d, const CStringA& v) { d.SetMinValue(v); }),
    Testo<Def>(2, [](const Def& d) { return d.GetMaxValue(); },
               [](Def& d, const CStringA& v) { d.SetMaxValue(v); }),
    Intero<Def>(3, [](const Def& d) { return static_cast<int>(d.GetType()); },
                [](Def& d, int v) { d.SetType(static_cast<u32>(v)); }),
    Intero<Def>(4, [](const Def& d) { return d.GetMaxLength(); },
                [](Def& d, int v) { d.SetMaxLength(v); }),
    Intero<Def>(5, [](const Def& d) { return d.GetMinLength(); },
                [](Def& d, int v) { d.SetMinLength(v); }),
    Intero<Def>(6,
                [](const Def& d) {
                    DecimalFormat format;
                    d.GetDecimalFormat(format);
                    return format.decimals;
                },
                [](Def& d, int v) {
                    DecimalFormat format;
                    d.GetDecimalFormat(format);
                    d.SetDecimalFormat(v, format.RoundsHalfUp());
                }),
    Flag<Def>(7, [](const Def& d) { return d.IsAllCaps(); }, [](Def& d, bool on) { d.SetAllCaps(on); }),
};

}  // namespace

// --- writers ---

bool StorageType::WriteValue(const ContCampo& record, int number) {
    return m_stream->WriteRecord(record, number);
}

void StorageType::StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step(1);
}

int StorageType::RowsToWrite() const {
    int total = 0;
    for (int i = 0; m_document != nullptr && i < m_document->CountDataUnits(); ++i) {
        auto* table = dynamic_cast<KDTabDati*>(m_document->GetDataUnitAt(i));
        if (table != nullptr && table->IsPersistent())
            total += table->GetRows().RowCount() + table->GetSecondRows().RowCount();
    }
    return total;
}

bool StorageType::WriteDocumentTree() {
    if (m_document == nullptr || m_stream == nullptr) return false;
    WaitToolAccess progress(RowsToWrite(), kMsgSaving);

    if (!m_stream->BeginBlock(kTagDocument)) return false;
    m_stream->EnterLevel();
    if (!WriteValue(RecordOf<Doc>(*m_document, kDocumento), 1)) return false;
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
    if (!WriteValue(RecordOf<Dbc>(data, kDatiBase), 1)) return false;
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
    if (!WriteValue(RecordOf<Tab>(table, kTabella), 1)) return false;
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
    if (!WriteValue(RecordOf<Tab>(table, kDataUnit), 1)) return false;
    if (!WriteRowListBlock(table.GetOwnRows())) return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteRowListBlock(const RigaList& rows) {
    if (!m_stream->BeginBlock(kTagRowList)) return false;
    m_stream->EnterLevel();
    if (!WriteValue(RecordOf<RigaList>(rows, kListaRighe), 1)) return false;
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
    if (!WriteValue(RecordOf<Riga>(row, kRiga), 1)) return false;
    if (!WriteValue(row.GetFieldStore(), 2)) return false;
    if (row.GetEnteredTexts().HasText() && !WriteValue(row.GetEnteredTexts(), 3)) return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteViewListBlock(const TipoVisteList& views) {
    if (!m_stream->BeginBlock(kTagViewList)) return false;
    m_stream->EnterLevel();
    if (!WriteValue(RecordOf<TipoVisteList>(views, kListaViste), 1)) return false;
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
    if (!WriteValue(RecordOf<Vista>(view, kVista), 1)) return false;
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
    for (const Registro<Stampa>& r : kStampa)
        if (!WriteValue(RecordOf<Stampa>(s, r.campi), r.number)) return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteColumnBlock(const TipoColonna& c) {
    if (!m_stream->BeginBlock(kTagColumn)) return false;
    m_stream->EnterLevel();
    if (!WriteValue(RecordOf<Col>(c, kColonna), 1)) return false;
    if (!WriteFieldDefBlock(c.GetFieldDef())) return false;
    m_stream->LeaveLevel();
    return true;
}

bool StorageType::WriteFieldDefBlock(const TipoDefCampo& def) {
    if (!m_stream->BeginBlock(kTagFieldDef)) return false;
    m_stream->EnterLevel();
    if (!WriteValue(RecordOf<Def>(def, kDefCampo), 1)) return false;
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
    if (m_stream->GetTag() != kTagDocument) return true;
    // Only the end block closes the document: a damaged level that ends the block early
    // would otherwise open the document without the tables after it.
    bool ended = false;
    const bool read = WalkBlock(kTagDocument, [this, &ended](int tag, const ContCampo& r) {
        if (tag == kTagEndOfDocument) {
            ended = true;
            return BlockStep::Done;
        }
        if (tag == 1) {
            AssignFrom<Doc>(*m_document, r, kDocumento);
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
    return read && ended;
}

bool StorageType::ReadBasicDataBlock(DatiBaseCartella& data) {
    return WalkBlock(kTagBasicData, [&data](int tag, const ContCampo& r) {
        if (tag == 1) {
            AssignFrom<Dbc>(data, r, kDatiBase);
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
    bool rowsList = false;
    const bool read = WalkBlock(kTagTable, [this, &table, &rowsList](int tag, const ContCampo& r) {
        if (tag == 1) {
            AssignFrom<Tab>(table, r, kTabella);
        } else if (tag == kTagRowList) {
            int listId = 0;
            const bool listRead = ReadRowList(nullptr, &table, &listId);
            rowsList = rowsList || listId == kListIdRows;
            return After(listRead);
        } else if (tag == kTagViewList) {
            table.GetViews().RemoveAll();
            return After(ReadViewListBlock(table.GetViews()));
        } else if (tag == kTagDataUnit) {
            return After(ReadDataUnitBlock(table));
        }
        return BlockStep::ReadOn;
    });
    // A persistent table is always saved with its rows list, empty or not: a table without
    // one lost the list's begin record, and would open empty and be saved so.
    if (!read || (table.IsPersistent() && !rowsList)) return false;
    table.UpdateKeyIndex(true);
    return true;
}

bool StorageType::ReadDataUnitBlock(KDTabDati& table) {
    if (m_stream->GetTag() != kTagDataUnit) return true;
    MoveProgress();
    return WalkBlock(kTagDataUnit, [this, &table](int tag, const ContCampo& r) {
        if (tag == 1) {
            AssignFrom<Tab>(table, r, kDataUnit);
            // What the file says about visibility is not used: saved tables are shown.
            table.SetVisible(table.IsPersistent());
        } else if (tag == kTagRowList) {
            return After(ReadRowListBlock(table.GetOwnRows()));
        }
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadRowListBlock(RigaList& rows) { return ReadRowList(&rows, nullptr, nullptr); }

// A table's list goes where its id says: 1 the rows, 2 the memorized lines, any other id
// nowhere. The id comes with the list's first record, so the rows are read straight into
// their place; a list that names its id only after some rows has those moved over.
bool StorageType::ReadRowList(RigaList* into, KDTabDati* table, int* readId) {
    if (m_stream->GetTag() != kTagRowList) return true;
    MoveProgress();
    RigaList scratch;
    RigaList* rows = into != nullptr ? into : &scratch;
    const int before = rows->RowCount();
    int counted = 0;
    m_formerPositions = false;
    const bool read = WalkBlock(kTagRowList, [&](int tag, const ContCampo& r) {
        if (tag == 1) {
            const int listId = r.GetFieldInt(3);
            counted = r.GetFieldInt(1);
            if (readId != nullptr) *readId = listId;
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
            AssignFrom<RigaList>(*rows, r, kListaRighe);
        } else if (tag == kTagRow) {
            return After(ReadRows(*rows));
        }
        return BlockStep::ReadOn;
    });
    // A row whose begin record was damaged is skipped as an unknown block, and a row whose
    // length grew swallows the next: the count the list was saved with tells either.
    const int brought = rows == into ? rows->RowCount() - before : rows->RowCount();
    // A sort that saved the order leaves each row's former position in it, and only such a
    // sort does: the rows that carry one can have their order restored after a reopening.
    if (read)
        rows->SetOrderSaved(m_formerPositions ||
                            (rows == into && before > 0 &&
                             rows->CarriesField(RigaList::kFieldFormerPosition)));
    return read && brought >= counted;
}

// WalkBlock's protocol, with the values and the typed texts going from the file straight
// into the row rather than through the stream's record.
bool StorageType::ReadRowBlock(TipoRiga& row) {
    if (m_stream->GetTag() != kTagRow) return true;
    int level = 0;
    if (!EnterBlock(level)) return false;
    bool attributes = false;  // a new row's are all 0: an empty record leaves them so
    while (m_stream->GetLevel() >= level) {
        if (m_stream->GetLevel() == level) {
            const int tag = m_stream->GetTag();
            if (tag == 1) {
                const ContCampo& record = m_stream->GetRecord();
                if (attributes || record.HasText()) AssignFrom<Riga>(row, record, kRiga);
                attributes = attributes || record.HasText();
            } else if (tag == 2) {
                TakeRecordInto(row.GetFieldStore(), kRowValuesRoom);
            } else if (tag == 3) {
                TakeRecordInto(row.GetEnteredTexts());
            }
        }
        if (!Next()) return false;
    }
    return true;
}

// Into just the room the record needs, and the room asked for: rows are most of a document's
// memory, and a rounded buffer would leave a quarter of each unused.
void StorageType::TakeRecordInto(ContCampo& into, u32 room) {
    if (m_stream->HasPayload()) {
        const VortanPayload& payload = m_stream->GetPayload();
        if (WChar* units = into.FillInWithRoom(payload.units, payload.units + room))
            payload.Decode(units);
        return;
    }
    const ContCampo& record = m_stream->GetRecord();
    into.AssignWithRoom(record.CStr(), record.Length(), record.Length() + room);
}

bool StorageType::ReadViewListBlock(TipoVisteList& views) {
    if (m_stream->GetTag() != kTagViewList) return true;
    views.RemoveAll();
    return WalkBlock(kTagViewList, [this, &views](int tag, const ContCampo& r) {
        if (tag == 1) {
            AssignFrom<TipoVisteList>(views, r, kListaViste);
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
            AssignFrom<Vista>(view, r, kVista);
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
            AssignFrom<Col>(c, r, kColonna);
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
        if (tag == 1) AssignFrom<Def>(def, r, kDefCampo);
        return BlockStep::ReadOn;
    });
}

bool StorageType::ReadPrintSettingsBlock(DefStruTabStampa& s) {
    return WalkBlock(kTagPageSetup, [&s](int tag, const ContCampo& r) {
        for (const Registro<Stampa>& record : kStampa)
            if (record.number == tag) AssignFrom<Stampa>(s, r, record.campi);
        return BlockStep::ReadOn;
    });
}

bool StorageType::WalkBlockWith(int blockTag, const OnChildFn& onChild) {
    return WalkBlock(blockTag, onChild);
}

// --- the same records for the readers of the older formats ---

namespace {

template <class T>
void AssignFirst(T& object, const ContCampo& record, Campi<T> campi, int lastTag) {
    std::vector<Campo<T>> some;
    for (const Campo<T>& c : campi)
        if (c.tag <= lastTag) some.push_back(c);
    AssignFrom<T>(object, record, some);
}

}  // namespace

void AssignTableRecord(KDTabDati& table, const ContCampo& record) {
    AssignFrom<Tab>(table, record, kTabella);
}

void AssignDataUnitRecordOld(KDTabDati& table, const ContCampo& record) {
    std::vector<Campo<Tab>> some;
    for (const Campo<Tab>& c : kDataUnit)
        if (c.tag != 3) some.push_back(c);
    AssignFrom<Tab>(table, record, some);
}

void AssignRowAttributes(TipoRiga& row, const ContCampo& record) {
    AssignFrom<Riga>(row, record, kRiga);
}

void AssignRowRecord(TipoRiga& row, const ContCampo& record, int lastField) {
    AssignFirst<Riga>(row, record, kRiga, lastField);
}

void AssignColumnRecord(TipoColonna& column, const ContCampo& record, int lastField) {
    AssignFirst<Col>(column, record, kColonna, lastField);
}

void AssignFieldDefRecord(TipoDefCampo& def, const ContCampo& record) {
    AssignFrom<Def>(def, record, kDefCampo);
}

void AssignPageSetupRecord(DefStruTabStampa& setup, int number, const ContCampo& record,
                           bool oldValues) {
    if (number == 1 && oldValues) {
        // The older record has the four values only: no landscape, no zoom.
        std::vector<Campo<Stampa>> some;
        for (const Campo<Stampa>& c : kStampaValori)
            if (c.tag != 4 && c.tag != 6) some.push_back(c);
        AssignFrom<Stampa>(setup, record, some);
        return;
    }
    for (const Registro<Stampa>& r : kStampa)
        if (r.number == number) AssignFrom<Stampa>(setup, record, r.campi);
}
