// A small accounting document for tests and benchmarks: a real document with its Basic
// table, an accounting kind that keeps its base data there, and the transactions, VAT codes,
// accounts and VAT report tables with the columns the accounting helpers read. Header only,
// so that the benchmarks can use it.
#pragma once
#include "accounting/datibaseconta.h"
#include "accounting/kindbasicdata.h"
#include "documents/kelcartella.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "documents/kelaction.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace conta {

// The accounting kind as far as these tests need one: its base data live in the Basic
// table, so that undo can restore them.
class ContaKind : public KelAction {
public:
    explicit ContaKind(KelCartella* document) : KelAction(document) {}
    void ReadBasicData() override { LoadKindBasicData(GetCartella(), base); }
    void WriteBasicData() override { SaveKindBasicData(GetCartella(), base); }
    DatiBaseConta base;
};

struct Col {
    const char* name;
    int field;
    u32 type;
};

inline TipoColonna Column(const Col& c) {
    TipoDefCampo def(c.type);
    def.SetMaxLength(c.type == TipoDefCampo::Text ? 120 : 30);
    if (c.type == TipoDefCampo::Amount) def.SetDecimalFormat(2, true);
    TipoColonna col(CStringA(c.name), c.field, def, 100);
    col.SetHeader(CStringA((std::string(c.name) + " head").c_str()));
    col.SetDescription(CStringA((std::string("About ") + c.name).c_str()));
    return col;
}

inline KDTabDati* AddTable(KelCartella& doc, int id, std::initializer_list<Col> cols) {
    auto* table = new KDTabDati(&doc, id);
    ColonnaList view(CStringA("Base"));
    view.SetViewId(1);
    for (const Col& c : cols) view.InsertColumnAt(Column(c), -1);
    TipoVisteList views;
    views.StoreView(view);
    views.SetCurrentView(1);
    table->SetViews(views);
    table->GetColumnList() = view;
    table->SetPersistent(true);
    doc.AddDataUnit(table);
    return table;
}

constexpr u32 T = TipoDefCampo::Text;
constexpr u32 N = TipoDefCampo::Number;
constexpr u32 A = TipoDefCampo::Amount;
constexpr u32 D = TipoDefCampo::Date;

// Double-entry transactions: the lock columns hidden among the others, and the VAT columns.
inline KDTabDati* AddTransactions(KelCartella& doc) {
    return AddTable(doc, 103,
                    {{"DATE", 10, D}, {"DOC", 11, T}, {"DESCRIPTION", 12, T},
                     {"LOCK_NUM", 13, N}, {"LOCK_CRCPROGR", 14, T}, {"CC1", 20, T},
                     {"CC2", 21, T}, {"CC_THIRD", 22, T}, {"VAT_TAXABLE", 25, A},
                     {"VAT_CODE", 26, T}, {"VAT_RATE", 27, N}, {"VAT_PERC_CC", 28, N},
                     {"VAT_ACCT", 29, T}, {"VAT_AMOUNT", 30, A}, {"VAT_PERC_EXEMPT", 31, N},
                     {"VAT_POSTED", 32, A}, {"VAT_NUMBER", 33, T}, {"VAT_RATE_EFF", 34, N},
                     {"LOCK_AMT", 48, A}, {"LOCK_CRCLINE", 49, T}, {"ACCT_DEBIT", 50, T},
                     {"ACCT_CREDIT", 51, T}, {"AMOUNT", 52, A}, {"DUE_DATE", 60, D}});
}

inline KDTabDati* AddVatCodes(KelCartella& doc) {
    KDTabDati* t = AddTable(doc, 110,
                            {{"GROUP", 10, T}, {"CODE", 11, T}, {"DESCRIPTION", 12, T},
                             {"GR", 13, T}, {"ISDUE", 15, T}, {"PERC_RATE", 16, N},
                             {"ACCOUNT", 17, T}, {"ISNET_AMOUNT", 18, T},
                             {"PERC_ISGROSS", 19, T}});
    t->SetKeyColumn(11);
    return t;
}

inline KDTabDati* AddAccounts(KelCartella& doc) {
    KDTabDati* t = AddTable(doc, 100,
                            {{"GROUP", 10, T}, {"ACCOUNT", 11, T}, {"DESCRIPTION", 12, T},
                             {"OPENING", 30, A}, {"DEBIT", 31, A}, {"CREDIT", 32, A},
                             {"BALANCE", 33, A}, {"BUDGET", 34, A}, {"VAT_NUMBER", 40, T}});
    t->SetKeyColumn(11);
    return t;
}

inline KDTabDati* AddVatReport(KelCartella& doc) {
    return AddTable(doc, 111,
                    {{"DATE", 10, D}, {"DOC", 11, T}, {"DESCRIPTION", 12, T},
                     {"VAT_TAXABLE", 25, A}, {"VAT_CODE", 26, T}, {"VAT_AMOUNT", 30, A},
                     {"VAT_POSTED", 32, A}, {"VAT_NUMBER", 33, T}, {"VAT_RECOVER", 38, A},
                     {"VAT_DUE", 39, A}, {"VAT_BALANCE", 40, A}, {"GROUP", 41, T},
                     {"GR", 42, T}, {"AMOUNT", 52, A}});
}

// One row from {field, value} pairs.
inline TipoRiga Row(std::initializer_list<std::pair<int, const char*>> cells) {
    TipoRiga row;
    for (const auto& [field, value] : cells) row.SetFieldText(field, value);
    return row;
}

inline std::string Cell(const KDTabDati& table, int row, int field) {
    CStringA text;
    table.GetCellText(row, field, text);
    return text.CStr();
}

inline std::vector<std::string> ColumnOf(const KDTabDati& table, int field) {
    std::vector<std::string> out;
    for (int r = 0; r < table.RowCount(); ++r) out.push_back(Cell(table, r, field));
    return out;
}

// A document with its Basic table and kind, amounts with two decimals.
struct Documento {
    Documento() {
        doc.CreateBasicTable();
        auto owned = std::make_unique<ContaKind>(&doc);
        kind = owned.get();
        doc.SetAction(std::move(owned));
        doc.GetBasicData().DecimaliImporto = DecimalFormat(2, true);
        kind->base.codiceTipo = 1;
    }
    KelCartella doc;
    ContaKind* kind = nullptr;
};

}  // namespace conta
