#include "exchange/cd_importamovcassa.h"

#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "accounting/rowhelpers.h"
#include "accounting/tableids.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "cashbook/cassafields.h"
#include "cashbook/contcassabase.h"
#include "documents/altradivisa.h"
#include "documents/cifrearrotondate.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/limititesto.h"
#include "exchange/opzioniimporta.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kMsgDataPreparation = 3130;
constexpr int kMsgNothingImported = 3361;
constexpr int kIdTotalImported = 5110;
constexpr int kUndoImportCash = 5229;
constexpr int kPreparationSteps = 10;
constexpr int kOpAdd = 1;
const char* const kRateInBasicCurrency = "1.0";
constexpr int kMsgImportAllTheSame = 9963;
// The cash book's row a row taken one by one came from, for the words that name it.
constexpr int kCashRow = kFirstTempField;

// The columns a grouped row is told apart by, besides the account and the category: every
// one that makes the row's VAT among them, so that a group's VAT is worked out as its rows'.
constexpr int kGroupKeyFields[] = {mov::VatCode, mov::VatPercExempt, mov::VatPercCc,
                                   mov::Cc1,     mov::Cc2,           mov::CcThird};
// What the new transaction takes over from the work row as it is; the VAT fields are all
// those the cash book works the row's VAT out of, so that the accounting gives the same.
constexpr int kCopiedFields[] = {mov::Date,      mov::Description, mov::VatCode, mov::VatPercExempt,
                                 mov::VatPercCc, mov::Cc1,         mov::Cc2,     mov::CcThird};

void StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step();
}

// The currency the cash rows count in here: the destination account's where the accounting
// has currencies and the account names one, else the accounting's basic currency.
CStringA CurrencyHere(ContDoppiaBase& kind, const CStringA& account) {
    CStringA currency;
    if (kind.GetBaseData().conDivise != 0)
        if (KDTabDati* accounts = kind.GetAccountsTable())
            accounts->GetCellTextByKey(conto::Account, account, conto::Currency, currency);
    return currency.HasText() ? currency : kind.GetBaseData().DivisaBase;
}

}  // namespace

CD_ImportaMovCassa::CD_ImportaMovCassa(ContDoppiaBase* kind, ContCassaBase* cashBook)
    : m_kind(kind), m_cassa(cashBook) {}

bool CD_ImportaMovCassa::Run() {
    KelCartella* doc = m_kind != nullptr ? m_kind->GetCartella() : nullptr;
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    KelCartella* cashDoc = m_cassa != nullptr ? m_cassa->GetCartella() : nullptr;
    KDTabDati* basic = doc != nullptr ? doc->GetBasicTable() : nullptr;
    if (window == nullptr || cashDoc == nullptr || basic == nullptr) return false;
    CStringA path;
    doc->GetPath(path);
    const CStringA key2 = CStringA(DlgCD_RiprendiCassa_Parametri::kKey2Prefix) + path;
    m_param.LoadSave(false, basic->GetRows(), DlgCD_RiprendiCassa_Parametri::kKey1, key2);
    const long double lastNumber = GetColumnMaxNumber(m_kind->GetTransactionsTable(), mov::Doc);
    m_param.nextDocumentNumber.SetNumber(lastNumber + 1, DecimalFormat(0, true), true);
    m_param.firstDate = GetColumnMinimum(m_cassa->GetTransactionsTable(), mov::Date);
    m_param.lastDate = GetColumnMaximum(m_cassa->GetTransactionsTable(), mov::Date);

    DlgCD_RiprendiCassa dialog(window->GetWindow());
    dialog.GetParameters() = m_param;
    if (dialog.Execute() != pl::IDOK) return false;
    m_param = dialog.GetParameters();
    // A cash book that names another currency would bring its cash as this one: nothing is
    // taken over, nor the choices kept. One that names none keeps its cash in this book's basic
    // currency, as every book naming none does, never in the account's.
    CStringA theirs = m_cassa->GetDatiBase().DivisaBase;
    if (!theirs.HasText()) theirs = m_kind->GetBaseData().DivisaBase;
    const CStringA here = CurrencyHere(*m_kind, m_param.destinationAccount);
    if (OtherCurrency(theirs, here)) {
        TellOtherCurrency(*cashDoc, theirs, here);
        return false;
    }
    if (m_param.LoadSave(true, basic->GetRows(), DlgCD_RiprendiCassa_Parametri::kKey1, key2))
        doc->SetModified(true);

    if (MsgMgr* messages = GetMsgMgr()) {
        messages->ClearMessages();
        messages->SetShowDialogs(true);
    }
    // Each thing the rows bring to be told is told at its cell, in one box at most.
    const UnSoloAvviso oneBox;
    WaitToolAccess progress(kPreparationSteps, kMsgDataPreparation);
    KDTabDati* work = cashDoc->CreateDerivedTable(kIdWorkTable, kIdTransactions);
    if (work != nullptr) {
        CollectRows(*work);
        // An import that takes nothing says so rather than end as if it had done its work.
        if (work->RowCount() == 0) {
            if (MsgMgr* messages = GetMsgMgr()) messages->ShowMessage(kMsgNothingImported);
        } else {
            CreateTransactions(*work);
        }
    }
    // The work table never outlives the import, whatever becomes of the cash book.
    cashDoc->DeleteDataUnits(kIdWorkTable);
    return true;
}

void CD_ImportaMovCassa::CollectRows(KDTabDati& work) {
    KDTabDati* transactions = m_cassa->GetTransactionsTable();
    KDTabDati* categories = m_cassa->GetCategoriesTable();
    KelCartella* doc = m_kind->GetCartella();
    if (transactions == nullptr || doc == nullptr) return;
    const DlgCD_RiprendiCassa_Parametri& p = m_param;
    const bool grouped = p.monthsPerGroup != 0;
    const bool withoutVat = !m_kind->GetBaseData().conIva;
    const ContabilitaBase& cashBook = *m_cassa;
    const DecimalFormat cashAmounts = m_cassa->GetAmountFormat();
    const CStringA totalText = doc->LoadString(kIdTotalImported);
    if (categories != nullptr) categories->UpdateKeyIndex(false);

    RigaList& out = work.GetRows();
    out.RemoveAll();
    std::map<std::string, int> groupRows;  // group key -> row of the work table
    WaitToolAccess progress(transactions->RowCount());
    for (int r = 0; r < transactions->RowCount(); ++r) {
        StepProgress();
        TipoRiga row;
        transactions->GetRow(r, row);
        const CStringA date = row.FieldText(mov::Date);
        if (date.Less(p.startDate) || (p.endDate.HasText() && date.Greater(p.endDate))) continue;
        // What the cash book leaves out of its cash stays out of the accounting too.
        if (!m_cassa->Counts(row)) continue;

        const CStringA category = row.FieldText(cassa::kTrCategory);
        CStringA account, description;
        int categoryRow = -1;
        if (categories != nullptr && categories->FindRowByKey(cassa::kCatAccount, category, categoryRow)) {
            categories->GetCellText(categoryRow, cassa::kCatDeAccount, account);
            categories->GetCellText(categoryRow, cassa::kCatDescription, description);
        }
        if (!account.HasText()) account = category;
        row.SetFieldText(cassa::kTrCategory, account);
        // An accounting without VAT takes the cash the row moved, as a merge into one does,
        // and none of the VAT values it keeps no columns for.
        if (withoutVat) {
            cashBook.KeepCashWithoutVat(row);
            for (int f = kFieldVatTaxable; f <= kFieldVatIsNetCopy; ++f) row.RemoveField(f);
        }
        if (!p.costCentres)
            for (int f : {mov::Cc1, mov::Cc2, mov::CcThird}) row.RemoveField(f);
        if (!grouped) {
            CStringA index;
            index.SetInt(r, true);
            row.SetFieldText(kCashRow, index);
            out.AddRow(row);
            continue;
        }

        CStringA periodEnd = date;
        periodEnd.ToPeriodEnd(p.monthsPerGroup);
        CStringA key = account + "$";
        if (p.onePerCategory) key += category;
        key += "$";
        for (int f : kGroupKeyFields) key += row.FieldText(f) + "$";
        key += periodEnd;
        auto [at, isNew] = groupRows.try_emplace(std::string(key.View()), out.RowCount());
        if (isNew) {
            TipoRiga group = row;
            group.SetFieldText(mov::Date, periodEnd);
            CStringA text = totalText + " ";
            if (p.onePerCategory && p.destinationAccount.HasText()) text += category + " " + description;
            group.SetFieldText(mov::Description, text);
            group.RemoveField(cassa::kTrIncrease);
            group.RemoveField(cassa::kTrDecrease);
            out.AddRow(group);
        }
        TipoRiga sum;
        out.GetRow(at->second, sum);
        sum.CalcField(cassa::kTrIncrease, row.FieldText(cassa::kTrIncrease), cashAmounts, kOpAdd);
        sum.CalcField(cassa::kTrDecrease, row.FieldText(cassa::kTrDecrease), cashAmounts, kOpAdd);
        (void)out.SetRow(at->second, sum);
    }
}

void CD_ImportaMovCassa::CreateTransactions(KDTabDati& work) {
    KDTabDati* target = m_kind->GetTransactionsTable();
    if (target == nullptr) return;
    const DlgCD_RiprendiCassa_Parametri& p = m_param;
    const DatiBaseConta& base = m_kind->GetBaseData();
    const bool currencies = base.conDivise != 0;
    CStringA currency;
    TipoRiga rate;
    bool basicCurrency = true, haveRate = false;
    if (currencies) {
        if (KDTabDati* accounts = m_kind->GetAccountsTable())
            accounts->GetCellTextByKey(conto::Account, p.destinationAccount, conto::Currency, currency);
        basicCurrency = currency == base.DivisaBase;
        if (!basicCurrency) haveRate = m_kind->LookupExchangeRate(currency, &rate);
    }
    const bool ownDocument = p.monthsPerGroup == 0 && !p.documentNumber.HasText();

    // A text longer than its column here keeps (the two books' bounds need not agree) comes in
    // as no value and is told at its cell, never cut and never stored past the bound.
    struct Lungo {
        int row, field;
        CStringA text;
    };
    std::vector<Lungo> tooLong;
    const LimitiTesto bounds(*target);
    const auto keepBounds = [&](TipoRiga& row, int at) {
        for (int field : bounds.Bounded()) {
            CStringA text = row.FieldText(field);
            if (!bounds.TooLong(field, text.Length())) continue;
            tooLong.push_back({at, field, text});
            row.RemoveField(field);
        }
    };

    // A cash amount finer than this book keeps comes in rounded: named before anything does,
    // where the user finds it in the cash book (a sum by the day and words of its row).
    RigaList created;
    std::vector<CifraArrotondata> rounded;
    // ... and told at its cell once it is in: the row made and the cash book's figure.
    std::vector<std::pair<int, CStringA>> roundedAt;
    const DecimalFormat cashAmounts = m_cassa->GetAmountFormat();
    KelCartella* cashDoc = m_cassa->GetCartella();
    const KDTabDati* cashRows = m_cassa->GetTransactionsTable();
    const auto noteRounded = [&](const TipoRiga& from, long double amount, const CStringA& here) {
        CStringA theirs;
        theirs.SetNumber(amount, cashAmounts, false);
        if (theirs.ToLongDouble() == here.ToLongDouble()) return;
        roundedAt.emplace_back(created.RowCount(), theirs);
        const CStringA index = from.FieldText(kCashRow);
        CStringA where;
        if (index.HasText() && cashDoc != nullptr && cashRows != nullptr)
            where = CellPlace(*cashDoc, *cashRows, index.ToInt(),
                              from.FieldText(cassa::kTrIncrease).HasText() ? cassa::kTrIncrease
                                                                           : cassa::kTrDecrease);
        else
            where = LongDate(from.FieldText(mov::Date)) + " " + from.FieldText(mov::Description);
        // A sum's words end in a colon of their own.
        where.Trim(' ');
        where.StripChar(true, ':');
        rounded.push_back({where, theirs, here});
    };

    const RigaList& rows = work.GetRows();
    {
        WaitToolAccess progress(rows.RowCount(), kMsgDataPreparation);
        for (int r = 0; r < rows.RowCount(); ++r) {
            StepProgress();
            TipoRiga from;
            rows.GetRow(r, from);
            TipoRiga row;
            for (int f : kCopiedFields) row.CopyField(f, from);
            row.SetFieldText(mov::Doc, ownDocument ? from.FieldText(mov::Doc) : p.documentNumber);
            const long double amount = from.FieldText(cassa::kTrIncrease).ToLongDouble() -
                                       from.FieldText(cassa::kTrDecrease).ToLongDouble();
            const CStringA account = from.FieldText(cassa::kTrCategory);
            const bool intoDestination = amount >= 0;
            row.SetFieldText(mov::AcctDebit, intoDestination ? p.destinationAccount : account);
            row.SetFieldText(mov::AcctCredit, intoDestination ? account : p.destinationAccount);
            const CStringA text = m_kind->FormatAmount(intoDestination ? amount : -amount);
            noteRounded(from, intoDestination ? amount : -amount, text);
            if (!currencies) {
                row.SetFieldText(mov::Amount, text);
            } else {
                row.SetFieldText(mov::ChangeCurrency, currency);
                row.SetFieldText(mov::CurrencyAmt, text);
                if (basicCurrency) {
                    row.SetFieldText(mov::Amount, text);
                    row.SetFieldText(mov::ChangeRate, kRateInBasicCurrency);
                } else if (haveRate) {
                    // Without a rate the amount stays empty for the row checks to report.
                    CStringA converted;
                    m_kind->ConvertToBasicAmount(&rate, text, converted);
                    row.SetFieldText(mov::Amount, converted);
                    row.SetFieldText(mov::ChangeMult, rate.FieldText(kFieldRateMult));
                    row.SetFieldText(mov::ChangeRate, rate.FieldText(kFieldRate));
                }
            }
            keepBounds(row, created.RowCount());
            created.AddRow(row);
        }
    }
    // Kept to other places than the cash book, the accounting works out the VAT of a row taken
    // one by one otherwise than the cash book holds it: named with the amounts that round.
    // (A sum's VAT is worked out of the sum, at any places.)
    const DecimalFormat here = m_kind->GetAmountFormat();
    if (!(here == cashAmounts) && p.monthsPerGroup == 0 && base.conIva != 0 &&
        m_cassa->GetDatiBase().conIva != 0 && cashDoc != nullptr && cashRows != nullptr) {
        RigaList worked(created);
        // With the accounting's codes alone, as the rows will read them.
        const KDTabDati withoutCodes(nullptr, kIdTransactions);
        m_kind->WorkOutMergedRows(*target, withoutCodes, worked);
        for (int r = 0; r < rows.RowCount() && r < worked.RowCount(); ++r) {
            const TipoRiga& from = *rows.RowAt(r);
            for (int field : {int{kFieldVatAmount}, int{kFieldVatPosted}}) {
                const CStringA theirs = from.FieldText(field);
                const CStringA now = worked.RowAt(r)->FieldText(field);
                // The sides the two kinds give a figure are theirs: its size is the money.
                if (std::fabs(theirs.ToLongDouble()) == std::fabs(now.ToLongDouble())) continue;
                rounded.push_back({CellPlace(*cashDoc, *cashRows,
                                             from.FieldText(kCashRow).ToInt(), field),
                                   theirs, now, cashAmounts.decimals > here.decimals});
            }
        }
    }
    KelCartella* doc = m_kind->GetCartella();
    if (doc != nullptr && !ConfirmRoundedAmounts(*doc, rounded, kMsgImportAllTheSame)) return;
    const int start = target->RowCount();
    {
        // The rows the accounting will not count (within its lock) are listed in the Messages
        // pane, not in a box each.
        const RigheNelPannello pane;
        m_kind->InsertRows(target, kUndoImportCash, false, &created, -1);
    }
    MsgMgr* messages = GetMsgMgr();
    const int roundedField = currencies ? int{mov::CurrencyAmt} : int{mov::Amount};
    for (const auto& [at, theirs] : roundedAt)
        if (messages != nullptr)
            messages->ShowItemMessageAt(target, theirs, kMsgRoundedToColumn,
                                        Posizione(start + at, roundedField));
    TipoDefCampo def;
    for (const Lungo& l : tooLong)
        if (messages != nullptr && target->GetFieldDef(l.field, def))
            messages->TellRefusal(target, l.text,
                                  FieldErrorText(GetFieldErrorMessageId(FieldTooLong), def),
                                  Posizione(start + l.row, l.field));
}
