// What the cash book knows about the row under the cursor, in the pane under the grid: its
// errors, the postings it makes with the balances they reach, and hints for the column.
#include "accounting/accountingcolumns.h"
#include "accounting/rowinfopane.h"
#include "accounting/tableids.h"
#include "base/loadresstring.h"
#include "cashbook/cassafields.h"
#include "cashbook/cassatext.h"
#include "cashbook/contcassabase.h"
#include "cashbook/tipoconticassa.h"
#include "cashbook/tipomovcassa.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

using namespace cassa;

namespace {

// Columns of the pane, in average character widths.
enum : int {
    // Widths are chosen so that parts of one line sit side by side: the code fills 1 to 15 and the
    // description starts at 16. The label ends at 40, well before the amount at 55, so a label, an
    // amount and a balance can share a line. Label and note start where the code does, since a
    // line holds one of the three.
    kCodeX = 1, kCodeWidth = 15,
    kDescriptionX = 16, kDescriptionWidth = 40,
    kAmountX = 55, kAmountWidth = 16,
    kBalanceX = 72, kBalanceWidth = 16,
    kLabelX = 1, kLabelWidth = 40,
    kNoteX = 1, kNoteWidth = 80,
};

enum : int {
    // Where contcassa_records.cpp lists the same message, the number is the same in both places,
    // so that the pane and the message list say the same thing about an error. Change the two
    // together.
    kMsgDiscrepancy = 5153,
    kMsgTotalsStale = 5152,
    kMsgAccountExists = 5251,
    kMsgGroupWithAccount = 5254,
    kMsgGroupExists = 5249,
    kNoteAccountInGroup = 5173,
    kNoteGroupInGroup = 5172,
    kMsgAccountNotFound = 5156,
    kNoteSimilarText = 5171,
    kNoteProgressive = 5170,
    kLabelTransactions = 6057,
    kLabelDifference = 6058,
    kMsgBeforeOpening = 5259,
    kMsgAfterClosing = 5260,
    kMsgNotAfterLock = 5262,
    kMsgNoDate = 5263,
    kMsgNotBalanced = 6062,
    kMsgRateNotCalculated = 5277,
    kMsgCategoryNotFound = 6063,
    kMsgVatCodeNotFound = 5250,
    kMsgVatAccountNotFound = 5255,
    kMsgCcThirdNotFound = 5256,
    kMsgCc1NotFound = 5257,
    kMsgCc2NotFound = 5258,
};

CStringA Text(int id) { return LoadResString(static_cast<u32>(id)); }

// The sign is put in front as text, so the amount must come in without one: "-5.00" would turn
// into "--5.00". Callers make it positive first. An empty amount stays empty instead of becoming a
// lone minus.
CStringA WithMinus(const CStringA& amount, bool minus) {
    return minus && amount.HasText() ? CStringA("-") + amount : amount;
}

// The document's difference between cash and postings, on a line of its own.
int ShowDifferenceLine(RowInfoPane& pane, const CStringA& difference, int line) {
    if (!difference.HasText()) return line;
    pane.AddText(line, kAmountX, kAmountWidth, difference, true, CStringA());
    pane.AddText(line, kLabelX, kLabelWidth, Text(kLabelDifference), false, kInfoRed);
    return line + 1;
}

// The line is not advanced here; a caller that writes more below must count it itself.
void ShowNote(RowInfoPane& pane, int line, const CStringA& text) {
    pane.AddText(line, kNoteX, kNoteWidth, text, false, kInfoBlue);
}

}  // namespace

// The account card goes through the same method as the transactions, with its own table passed in,
// because its rows are decoded in the same way.
void ContCassaBase::ShowRowInfo(int tableId, int row, int column) {
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr) return;
    pane->SetMode(RowInfoPane::ModeText);
    // Cleared before the table is looked at: the methods below return early when a row can't be
    // read, and the pane must then be empty rather than still show the previous row.
    pane->Clear();
    switch (tableId) {
        case kIdTransactions: ShowTransactionRowInfo(m_registrazioni, row, column); break;
        case kIdAccountCard: ShowTransactionRowInfo(m_schedaConto, row, column); break;
        case kIdAccounts: ShowCategoryRowInfo(row, column); break;
        case kIdVatCodes: ShowVatCodeRowInfo(row, column); break;
        default: break;
    }
    pane->Repaint();
}

// ---- categories ----

int ContCassaBase::ShowCategoryMessages(const TipoContiCassa& r) {
    // Returns the next free line, so the caller can write on below the messages. It uses m_conti
    // without a test, so the caller must have made sure that the table exists.
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr) return 0;
    int line = 0;
    // A full recalculation still to be done hides the hint about stale totals: one of the two
    // shows, not both.
    if (m_datiBase.DeveRicalcolareTutto) {
        pane->AddBlueMessage(line++, CStringA(), kMsgDiscrepancy);
    } else if (m_datiBase.DeveRicalcolareTotali) {
        // Showing the pane also changes state here: if no row has a group or belongs to one, the
        // pending flag is cleared, and the hint is not considered again until a category changes.
        const RigaList& rows = m_conti->GetRows();
        // A table without groups has no totals to bring up to date.
        if (rows.HasAnyField(kCatGroup, kCatGr, 0)) pane->AddBlueMessage(line++, CStringA(), kMsgTotalsStale);
        else m_datiBase.DeveRicalcolareTotali = 0;
    }
    line = ShowDifferenceLine(*pane, m_datiBase.DifferenzaMovimenti, line);
    // A duplicate account hides the message about group and account on the same row, while a
    // duplicate group is told in addition. A row with both codes and a repeated account therefore
    // shows one message, or two if its group is repeated too.
    if (r.duplicateAccount) pane->AddRedMessage(line++, r.account, kMsgAccountExists);
    else if (r.group.HasText() && r.account.HasText())
        pane->AddRedMessage(line++, CStringA(), kMsgGroupWithAccount);
    if (r.duplicateGroup) pane->AddRedMessage(line++, r.group, kMsgGroupExists);
    return line;
}

void ContCassaBase::ShowCategoryRowInfo(int row, int) {
    RowInfoPane* pane = GetRowInfoPane();
    TipoRiga r;
    if (pane == nullptr || m_conti == nullptr || !m_conti->GetRow(row, r)) return;
    // The row is decoded afresh at each call, so the messages follow the table as it is now and
    // not the mark left on the row earlier.
    TipoContiCassa record(row);
    ReadAccount(r, record);
    int line = ShowCategoryMessages(record);
    // Set by ReadAccount when the group was found in the table; without it there is no description
    // to fetch and no membership to explain.
    if (record.groupRow < 0) return;
    CStringA groupDescription;
    m_conti->GetCellText(record.groupRow, kCatDescription, groupDescription);
    pane->AddColumns(line++, record.belongsTo, groupDescription, CStringA());
    int noteId = 0;
    CStringA name;
    // The account comes first, so a row that carries both codes is explained as an account in its
    // group.
    if (record.account.HasText()) {
        noteId = kNoteAccountInGroup;
        name = record.account;
    } else if (record.group.HasText()) {
        noteId = kNoteGroupInGroup;
        name = record.group;
    }
    // A row that names a group to belong to but has neither code of its own keeps the group's line
    // and gets no sentence.
    if (noteId == 0) return;
    CStringA note = Text(noteId);
    // The resource text holds the two marks, @CN for the row's own code and @GN for the group it
    // sums into.
    note.Replace("@CN", name);
    note.Replace("@GN", record.belongsTo);
    ShowNote(*pane, line, note);
}

// ---- VAT codes ----

void ContCassaBase::ShowVatCodeRowInfo(int row, int) {
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr || !m_datiBase.conIva || m_codiciIva == nullptr || m_conti == nullptr) return;
    CStringA account;
    m_codiciIva->GetCellText(row, kFieldVatCodeAccount, account);
    // The minus says which way the VAT is posted and is no part of the account's code, so the
    // lookup would fail with it.
    account.StripLeadingChar('-');
    if (!account.HasText()) return;
    int found = -1;
    if (m_conti->FindRowByKey(kCatAccount, account, found)) {
        CStringA description;
        m_conti->GetCellText(found, kCatDescription, description);
        pane->AddColumns(0, account, description, CStringA());
    } else {
        pane->AddRedMessage(0, account, kMsgAccountNotFound);
    }
}

// ---- transactions and the account card ----

int ContCassaBase::ShowTransactionMessages(const TipoMovCassa& m) {
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr) return 0;
    int line = ShowDifferenceLine(*pane, m_datiBase.DifferenzaMovimenti, 0);
    // The table's order is the order on the pane. Blue is for dates outside the accounting period,
    // which do not raise the row's status; the red ones do. The items are pointers into m, and a
    // null one gives a message without an item.
    const TipoMovCassa::Voce* cc = m.costCentres;
    const struct {
        bool on;
        bool red;
        const CStringA* item;
        int message;
    } checks[] = {
        {m.dateBeforeOpening != 0, false, &m.date, kMsgBeforeOpening},
        {m.dateAfterClosing != 0, false, &m.date, kMsgAfterClosing},
        {m.dateMissing != 0, true, nullptr, kMsgNoDate},
        {m.dateNotAfterLock != 0, true, &m.date, kMsgNotAfterLock},
        {m.differenceNotZero != 0, true, &m.difference, kMsgNotBalanced},
        {m.currency2Mismatch != 0, true, nullptr, kMsgRateNotCalculated},
        {m.currency2WithoutRate != 0, true, nullptr, kMsgCurrency2RateMissing},
        {m.category.notFound != 0, true, &m.category.code, kMsgCategoryNotFound},
        {m.vatCode.notFound != 0, true, &m.vatCode.code, kMsgVatCodeNotFound},
        {m.vatAccount.notFound != 0, true, &m.vatAccount.code, kMsgVatAccountNotFound},
        {cc[TipoMovCassa::CcThird].notFound != 0, true, &cc[TipoMovCassa::CcThird].code, kMsgCcThirdNotFound},
        {cc[TipoMovCassa::Cc1].notFound != 0, true, &cc[TipoMovCassa::Cc1].code, kMsgCc1NotFound},
        {cc[TipoMovCassa::Cc2].notFound != 0, true, &cc[TipoMovCassa::Cc2].code, kMsgCc2NotFound},
    };
    // Lines are counted for shown messages alone, so that no gaps are left between them.
    for (const auto& c : checks) {
        if (!c.on) continue;
        const CStringA item = c.item != nullptr ? *c.item : CStringA();
        if (c.red) pane->AddRedMessage(line++, item, c.message);
        else pane->AddBlueMessage(line++, item, c.message);
    }
    return line;
}

void ContCassaBase::ShowTransactionRowInfo(KDTabDati* table, int row, int column) {
    RowInfoPane* pane = GetRowInfoPane();
    TipoRiga r;
    if (pane == nullptr || table == nullptr || !table->GetRow(row, r)) return;
    TipoMovCassa m(row);
    ReadTransaction(r, m);
    int line = ShowTransactionMessages(m);
    // These hints are about typing, so the account card, which shares this method, does not get
    // them.
    if (table == m_registrazioni) {
        if (column == kTrDescription) ShowNote(*pane, line++, Text(kNoteSimilarText));
        else if (column == kFieldTransDoc) ShowNote(*pane, line++, Text(kNoteProgressive));
    }
    // A row that is not registered moves nothing: the cash total shows without its amount.
    if (m.gross.HasText() && !m.notRegistered)
        pane->AddText(line, kAmountX, kAmountWidth, m.gross, true, CStringA());
    // Written on the same line as the gross above, which did not advance the count: label, amount
    // and balance read as one posting to cash.
    pane->AddText(line, kBalanceX, kBalanceWidth, m_datiBase.SaldoConto, true, CStringA());
    pane->AddText(line, kLabelX, kLabelWidth, Text(kLabelTransactions), false, CStringA());
    ++line;
    if (!m.notRegistered) line = ShowPostingLines(m, line);
    // The row number in vatCode is usable only when the code was found; otherwise it is no row of
    // the table.
    if (m_datiBase.conIva && m.vatCode.found && m_codiciIva != nullptr) {
        CStringA description;
        m_codiciIva->GetCellText(m.vatCode.row, kFieldVatCodeDescription, description);
        pane->AddColumns(line, m.vatCode.code, description, CStringA());
    }
}

// Each helper call that returns false leaves its line free for the next posting. For a receipt of
// 122 with net 100 and VAT 22 on an account written with '-', the lines show 100 and 22; for a
// payment of -122 with net -100 and a plain VAT account, they show -100 and -22.
int ContCassaBase::ShowPostingLines(const TipoMovCassa& m, int line) {
    if (m.category.found && ShowPostingLine(m.category.code, m.net, line)) ++line;
    // VAT posted to an account written with '-' goes the other way, and shows without minus.
    if (m.vatAccount.found &&
        ShowPostingLine(m.vatAccount.code, WithMinus(m.vatPosted, !m.vatAccount.negative), line))
        ++line;
    // A cost centre receives the whole amount the cash moves, VAT included, as the row's hook
    // posts it: only when the row has a category amount.
    CStringA gross = m.net.HasText() ? m.gross : CStringA();
    // The cash direction is dropped, because a cost centre's sign comes from the minus in its own
    // code: a payment of -122 shows as 122, or as -122 if the code was written with '-'.
    gross.MakePositive();
    for (int which : {TipoMovCassa::Cc1, TipoMovCassa::Cc2, TipoMovCassa::CcThird}) {
        const TipoMovCassa::Voce& cc = m.costCentres[which];
        // Without a net the amount is empty, yet the centre's line still appears with its balance.
        if (cc.code.HasText() && ShowPostingLine(cc.code, WithMinus(gross, cc.negative != 0), line))
            ++line;
    }
    return line;
}

// False means that nothing was drawn: the lookup comes before the first text, so the caller can
// reuse the line.
bool ContCassaBase::ShowPostingLine(const CStringA& code, const CStringA& amount, int line) {
    RowInfoPane* pane = GetRowInfoPane();
    int row = -1;
    if (pane == nullptr || m_conti == nullptr || !code.HasText() ||
        !m_conti->FindRowByKey(kCatAccount, code, row))
        return false;
    CStringA description, balance;
    m_conti->GetCellText(row, kCatDescription, description);
    // The balance is read from the table as it stands, so it may lag behind while a recalculation
    // is pending.
    m_conti->GetCellText(row, kCatBalance, balance);
    pane->AddText(line, kCodeX, kCodeWidth, code, false, CStringA());
    pane->AddText(line, kDescriptionX, kDescriptionWidth, description, false, CStringA());
    pane->AddText(line, kAmountX, kAmountWidth, amount, true, CStringA());
    pane->AddText(line, kBalanceX, kBalanceWidth, balance, true, CStringA());
    return true;
}
