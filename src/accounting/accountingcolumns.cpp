/*
 * Builds the column sets of the accounting tables from short tables of specs and assembles the VAT
 * codes and VAT report tables out of them. A spec passes through MakeColumn, which turns its flags
 * into column properties, and AppendColumn adds the result to a list in spec order. The sets for
 * locks, dates and VAT are bare lists meant to join a transactions table, while the exchange rates
 * and VAT codes start from NamedSystemList. For the report, AddVatReportColumns has to extend the
 * transactions columns first; CreateVatReportTable then derives its views from that list, and both
 * calls need the same base data.
 */
#include "accounting/accountingcolumns.h"

#include "accounting/columnspec.h"

#include "accounting/datibaseconta.h"
#include "accounting/tableids.h"
#include "base/loadresstring.h"
#include "documents/kelcartella.h"
#include "documents/systemcolumns.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <algorithm>

namespace colspec {

TipoDefCampo TextDef(bool caps) {
    TipoDefCampo def(TipoDefCampo::Text);
    def.SetAllCaps(caps);
    return def;
}

// Takes from rule just the rounding; the decimals come from the first argument. A VAT percentage
// thus keeps 2 decimals even in a document whose amounts have none. The bounds are texts, and a
// null one leaves that side without a limit.
TipoDefCampo NumberDef(int decimals, DecimalFormat rule, const char* minimum,
                       const char* maximum) {
    TipoDefCampo def(TipoDefCampo::Number);
    def.SetDecimalFormat(decimals, rule.RoundsHalfUp());
    if (minimum != nullptr) def.SetMinValue(minimum);
    if (maximum != nullptr) def.SetMaxValue(maximum);
    return def;
}

// Unlike NumberDef, takes both the decimals and the rounding from the format, so that amounts
// follow the document's or the foreign currency's own decimals.
TipoDefCampo AmountDef(DecimalFormat format, const char* minimum) {
    TipoDefCampo def(TipoDefCampo::Amount);
    def.SetDecimalFormat(format.decimals, format.RoundsHalfUp());
    if (minimum != nullptr) def.SetMinValue(minimum);
    return def;
}

// A null minimum is passed on and leaves the rate unbounded below; the multiplier uses that, while
// the rates proper ask for "0".
TipoDefCampo RateDef(const char* minimum, DecimalFormat rule) {
    return NumberDef(kRateDecimals, rule, minimum);
}

// Builds one column from its spec. A date or amount column is widened to the least width of its
// type, so a smaller width in a spec has no effect there. Without the User flag a column is a
// system column. The alignment flags are tested in turn, so if a spec had two of them the later
// test would win; with none, the column keeps the alignment it was constructed with.
TipoColonna MakeColumn(int language, const ColSpec& s) {
    double width = s.width;
    if (s.def.GetType() == TipoDefCampo::Date) width = std::max(width, kLeastDateWidth);
    if (s.def.GetType() == TipoDefCampo::Amount) width = std::max(width, kLeastAmountWidth);
    TipoColonna col(language, s.stringId, s.field, s.def, width);
    col.SetSystem((s.flags & User) == 0);
    if (s.flags & Hidden) col.SetVisible(false);
    if (s.flags & AlwaysProtected) col.SetAlwaysProtected(true);
    if (s.flags & Left) col.SetAlignment(TipoColonna::AlignLeft);
    if (s.flags & Centre) col.SetAlignment(TipoColonna::AlignCenter);
    if (s.flags & Right) col.SetAlignment(TipoColonna::AlignRight);
    if (s.flags & MultiLine) col.SetMultiLine(true);
    if (s.format != nullptr) col.SetFormat(s.format);
    return col;
}

void AppendColumn(ColonnaList& list, int language, const ColSpec& s) {
    list.InsertColumnAt(MakeColumn(language, s), -1);
}

// Start of a list that is a table's whole first view: the row id columns go in before the
// caller's, so they lead the list. The lock, date and VAT sets do not use it, as they are joined
// to a list that has its own beginning.
ColonnaList NamedSystemList(int language, int nameId) {
    ColonnaList list(LoadResStringLang(static_cast<u32>(nameId), language));
    list.SetViewId(kFirstViewId);
    AddRowIdSysCodColumns(language, &list);
    return list;
}

// Touches the named fields and no others, so calls add up: what an earlier call or a spec made
// visible stays so until a call with on set to false names it.
void ShowFields(ColonnaList& columns, std::initializer_list<int> fields, bool on) {
    for (int field : fields) columns.SetColumnVisible(field, on);
}

}  // namespace colspec

using namespace colspec;

// The specs are split in three arrays because the opening rate, present when history is false, has
// to stand between the current rate and the minimum. History also decides whether the date column
// starts visible; without history the column exists but is hidden.
ColonnaList AddExchangeRateColumns(int language, bool history) {
    ColonnaList list = NamedSystemList(language, 5130);
    const ColSpec before[] = {
        {kFieldRateDate, 5142, TipoDefCampo(TipoDefCampo::Date), 160, Left | (history ? 0u : Hidden), nullptr},
        {kFieldRateReference, 5141, TextDef(true), 200, 0, nullptr},
        {kFieldRateCurrency, 5132, TextDef(true), 200, 0, nullptr},
        {kFieldRateDescription, 5133, TextDef(false), 500, 0, nullptr},
        {kFieldRateFixed, 5143, TipoDefCampo(TipoDefCampo::TrueFalse), 100, 0, nullptr},
        {kFieldRateRounding, 5134, RateDef("0"), 200, Hidden, "0.000000"},
        {kFieldRateMult, 5135, RateDef(nullptr), 200, 0, "0.00"},
        {kFieldRate, 5136, RateDef("0"), 200, 0, "0.000000"},
    };
    AppendColumns(list, language, before);
    if (!history) {
        const ColSpec opening[] = {{kFieldRateOpening, 5138, RateDef("0"), 200, 0, "0.000000"}};
        AppendColumns(list, language, opening);
    }
    const ColSpec after[] = {
        {kFieldRateMin, 5139, RateDef("0"), 200, Hidden, "0.000000"},
        {kFieldRateMax, 5140, RateDef("0"), 200, Hidden, "0.000000"},
        {kFieldRateDecimals, 5137, NumberDef(0, DecimalFormat(), "0"), 200, 0, nullptr},
        {kFieldRateCountry, 5144, NumberDef(0, DecimalFormat(), "0"), 200, Hidden, nullptr},
    };
    AppendColumns(list, language, after);
    return list;
}

// Hidden and always protected throughout: these cells carry the lock's number, amount and
// checksums, which ClearTransactionLock and ClearRowLock remove together.
ColonnaList AddLockColumns(int language, DecimalFormat amountFormat) {
    ColonnaList list;
    const unsigned hp = Hidden | AlwaysProtected;
    const ColSpec specs[] = {
        {kFieldLockNum, 5088, TextDef(false), 100, hp | Centre, nullptr},
        {kFieldLockAmt, 5089, AmountDef(amountFormat), 200, hp | Right, nullptr},
        {kFieldLockCrcProgr, 5090, TextDef(false), 380, hp | Left, nullptr},
        {kFieldLockCrcLine, 5091, TextDef(false), 150, hp | Left, nullptr},
    };
    AppendColumns(list, language, specs);
    return list;
}

// Hidden like the lock columns but not protected, so a view that shows them lets the dates be
// typed in.
ColonnaList AddDateColumns(int language) {
    ColonnaList list;
    const TipoDefCampo date(TipoDefCampo::Date);
    const ColSpec specs[] = {
        {kFieldDateDoc, 5092, date, 160, Hidden | Left, nullptr},
        {kFieldDateExp, 5093, date, 160, Hidden | Left, nullptr},
        {kFieldDatePay, 5094, date, 160, Hidden | Left, nullptr},
        {kFieldDateValue, 5095, date, 160, Hidden | Left, nullptr},
    };
    AppendColumns(list, language, specs);
    return list;
}

// The protected columns are those ComputeRowVat fills, plus the account's description. The code,
// the two percentages that steer the computation and the VAT number stay open to input. A column
// added to the computed ones belongs in RemoveComputedVat as well.
ColonnaList AddVatColumns(int language, DecimalFormat amountFormat) {
    ColonnaList list;
    const unsigned hp = Hidden | AlwaysProtected;
    const ColSpec specs[] = {
        {kFieldVatCode, 5070, TextDef(true), 100, Hidden | Centre, nullptr},
        // Wide enough for the rates a row is given: a due code's below zero, up to "-100.00".
        {kFieldVatRate, 5071, NumberDef(2, amountFormat), 150, hp, nullptr},
        {kFieldVatRateEff, 5072, NumberDef(2, amountFormat, "0"), 150, hp, nullptr},
        {kFieldVatPercCc, 5073, NumberDef(2, amountFormat, "0"), 150, Hidden, nullptr},
        {kFieldVatTaxable, 5083, AmountDef(amountFormat), 200, hp, nullptr},
        {kFieldVatAmount, 5076, AmountDef(amountFormat, "0"), 200, hp, nullptr},
        {kFieldVatAccount, 5074, TextDef(true), 150, hp | Centre, nullptr},
        {kFieldVatAccountDes, 5075, TextDef(false), 300, hp, nullptr},
        {kFieldVatPercExempt, 5077, NumberDef(2, amountFormat, "0", "100"), 120, Hidden, nullptr},
        {kFieldVatPosted, 5078, AmountDef(amountFormat), 200, hp, nullptr},
        {kFieldVatNumber, 5079, TextDef(false), 200, Hidden, nullptr},
    };
    AppendColumns(list, language, specs);
    return list;
}

// The percentage has a minimum of 0 because the sign is not kept in it: a due code is marked by
// its own flag, and ComputeRowVat makes the row's rate negative from that. The flags are read
// there as texts, where having any text counts as set.
ColonnaList AddVatCodeColumns(int language) {
    ColonnaList list = NamedSystemList(language, 5042);
    const TipoDefCampo flag(TipoDefCampo::TrueFalse);
    const ColSpec specs[] = {
        {kFieldVatCodeGroup, 5046, TextDef(true), 125, 0, nullptr},
        {kFieldVatCodeCode, 5045, TextDef(true), 125, 0, nullptr},
        {kFieldVatCodeDescription, 5047, TextDef(false), 500, 0, nullptr},
        {kFieldVatCodeGr, 5048, TextDef(true), 125, 0, nullptr},
        {kFieldVatCodeDue, 5049, flag, 200, 0, nullptr},
        {kFieldVatCodeNet, 5050, flag, 150, 0, nullptr},
        {kFieldVatCodePercent, 5051, NumberDef(2, DecimalFormat(), "0"), 150, 0, nullptr},
        {kFieldVatCodeGross, 5052, flag, 150, 0, nullptr},
        {kFieldVatCodeAccount, 5053, TextDef(true), 200, 0, nullptr},
        {kFieldVatCodeNoWarn, 5054, flag, 200, 0, nullptr},
    };
    AppendColumns(list, language, specs);
    return list;
}

// Expects a list that already holds the VAT columns, three of which it makes visible before adding
// the report's own. The group columns start hidden.
void AddVatReportColumns(int language, ColonnaList& columns, DecimalFormat amountFormat,
                         const DatiBaseConta& base) {
    columns.SetName(LoadResStringLang(5103, language), true);
    ShowFields(columns, {kFieldVatCode, kFieldVatTaxable, kFieldVatRate});
    const unsigned p = AlwaysProtected;
    const ColSpec specs[] = {
        {kFieldReportGroup, 5046, TextDef(true), 125, p | Hidden, nullptr},
        {kFieldReportGr, 5048, TextDef(true), 125, p | Hidden, nullptr},
        {kFieldReportRecover, 5080, AmountDef(amountFormat), 220, p, nullptr},
        {kFieldReportDue, 5081, AmountDef(amountFormat), 220, p, nullptr},
        {kFieldReportBalance, 5082, AmountDef(amountFormat), 220, p, nullptr},
    };
    AppendColumns(columns, language, specs);
    // Without currencies the four columns below do not exist, which is why CreateVatReportTable
    // tests the same flag before making the view that shows them. With currencies they start
    // hidden and use the currency format, not the amount format.
    if (!base.conDivise) return;
    const DecimalFormat foreign = base.formatoDivise;
    const ColSpec currency[] = {
        {kFieldReportTaxable2, 5086, AmountDef(foreign), 220, p | Hidden, nullptr},
        {kFieldReportRecover2, 5084, AmountDef(foreign), 220, p | Hidden, nullptr},
        {kFieldReportDue2, 5085, AmountDef(foreign), 220, p | Hidden, nullptr},
        {kFieldReportBalance2, 5087, AmountDef(foreign), 220, p | Hidden, nullptr},
    };
    AppendColumns(columns, language, currency);
}

// The smallest of three nested sets: the partial view shows these four fields and four more, the
// total view those eight plus the VAT amount and account. None of the three hides anything, so the
// result also depends on what was visible before.
void SetVatViewColumns(ColonnaList& columns) {
    ShowFields(columns, {kFieldVatCode, kFieldVatRate, kFieldVatPercExempt, kFieldVatPosted});
}

void SetPartialVatViewColumns(ColonnaList& columns) {
    ShowFields(columns, {kFieldVatCode, kFieldVatPercCc, kFieldVatRate, kFieldVatTaxable,
                         kFieldVatPercExempt, kFieldVatPosted, kFieldVatNumber, kFieldVatRateEff});
}

void SetTotalVatViewColumns(ColonnaList& columns) {
    ShowFields(columns, {kFieldVatCode, kFieldVatPercCc, kFieldVatAmount, kFieldVatTaxable,
                         kFieldVatRate, kFieldVatRateEff, kFieldVatAccount, kFieldVatPercExempt,
                         kFieldVatPosted, kFieldVatNumber});
}

// Reads view 1 into a copy and stores it back unchanged, for the effect storing has on the active
// columns. View 1 has to be stored already, and the call belongs after the last StoreView.
void MakeFirstViewCurrent(KDTabDati& table) {
    TipoVisteList& views = table.GetViews();
    ColonnaList first;
    views.GetView(first, kFirstViewId);
    views.StoreView(first);
    views.SetCurrentView(kFirstViewId);
}

// The titles take the document's language at the time of the call. The key column is what
// ReadVatCode searches by, so lookups depend on it. The table starts with one empty row, and with
// a single view there is no need for MakeFirstViewCurrent.
std::unique_ptr<KDTabDati> CreateVatCodesTable(KelCartella& doc) {
    const int language = doc.GetBasicData().LangID_current;
    auto table = std::make_unique<KDTabDati>(&doc, kIdVatCodes);
    table->SetNamesFromResource(5042);
    table->SetKeyColumn(kFieldVatCodeCode);
    table->AddEmptyRow();
    ColonnaList columns = AddVatCodeColumns(language);
    columns.SetViewId(kFirstViewId);
    columns.SetName(LoadResStringLang(5044, language), true);
    table->GetViews().StoreView(columns);
    table->SetPersistent(true);
    table->GetViews().SetCurrentView(kFirstViewId);
    table->GetViews().SetHeaderLines(2);
    table->SetVisible(true);
    return table;
}

// Changes the caller's list too: its view id becomes that of the first view. The caller owns the
// returned table.
std::unique_ptr<KDTabDati> CreateVatReportTable(KelCartella& doc, ColonnaList& columns,
                                                const DatiBaseConta& base) {
    const int language = doc.GetBasicData().LangID_current;
    auto table = std::make_unique<KDTabDati>(&doc, kIdVatReport);
    table->SetNamesFromResource(5103);
    TipoVisteList& views = table->GetViews();
    columns.SetViewId(kFirstViewId);
    views.SetHeaderLines(2);
    views.StoreView(columns);

    // Derives a view from a fresh copy of the first one, so the changes of one view do not leak
    // into the next; change runs on that copy before it is stored.
    auto storeView = [&](int viewId, int nameId, auto change) {
        ColonnaList view(columns);
        view.SetViewId(viewId);
        view.SetName(LoadResStringLang(static_cast<u32>(nameId), language), true);
        change(view);
        views.StoreView(view);
    };
    // Drops the columns that tell single transactions and codes apart; the taxable amount and the
    // report's own totals stay visible, as AddVatReportColumns left them.
    storeView(5, 5059, [](ColonnaList& v) {
        ShowFields(v, {kFieldTransDate, kFieldTransDoc, kFieldVatCode, kFieldVatRate}, false);
    });
    storeView(2, 5056, [](ColonnaList& v) { SetVatViewColumns(v); });
    storeView(3, 5057, [](ColonnaList& v) { SetPartialVatViewColumns(v); });
    storeView(4, 5058, [](ColonnaList& v) {
        v.GetPageSetup().landscape = 1;
        SetTotalVatViewColumns(v);
    });
    // Must agree with the base data given to AddVatReportColumns: these four fields are in the
    // list just when that call saw currencies too.
    if (base.conDivise) {
        storeView(6, 5062, [](ColonnaList& v) {
            v.GetPageSetup().landscape = 1;
            ShowFields(v, {kFieldTransDate, kFieldTransDoc}, false);
            ShowFields(v, {kFieldReportTaxable2, kFieldReportRecover2, kFieldReportDue2,
                           kFieldReportBalance2});
        });
    }
    // Has to follow the last storeView, or the view stored last would remain the active one
    // instead of view 1.
    MakeFirstViewCurrent(*table);
    table->SetSecondSave(true);
    table->SetFieldDefinitionSourceId(kIdTransactions);
    return table;
}

// Covers the current rate alone: for the opening, minimum and maximum rates and the multiplier the
// answer is false.
bool RateTableRefusesZero(int tableId, int field) {
    return tableId == kIdExchangeRates && field == kFieldRate;
}

// The country number, also a whole number from 0, is not included and answers false.
bool RateTableKeepsZero(int tableId, int field) {
    return tableId == kIdExchangeRates && field == kFieldRateDecimals;
}

bool RateTableKeyDate(int tableId, int field) {
    return tableId == kIdExchangeRates && field == kFieldRateDate;
}
