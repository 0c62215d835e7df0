// A new cash book with fresh engine globals for one test: a few categories in a group, the
// three kinds of cost centre and a VAT account, VAT codes where the variant has them, and
// helpers that write cells as the user does (validated, through the kind's hooks).
#pragma once
#include "accounting/datibaseconta.h"
#include "base/cstringa.h"
#include "cashbook/contcassabase.h"
#include "support/cashbookkinds.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "tables/stacknotifychange.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using Cells = std::initializer_list<std::pair<int, const char*>>;

inline TipoRiga RowOf(Cells cells) {
    TipoRiga row;
    for (const auto& [field, value] : cells) row.SetFieldText(field, value);
    return row;
}

class CashBookDocument {
public:
    explicit CashBookDocument(int number) : book(number) {
        msgMgr->SetShowDialogs(false);
        kind = book.kind;
        categories = kind->GetCategoriesTable();
        transactions = kind->GetTransactionsTable();
        vatCodes = kind->GetVatCodesTable();
        SetRows(categories, {
                                {{10, "G1"}, {12, "Group one"}},
                                {{11, "SALES"}, {12, "Sales"}, {14, "G1"}},
                                {{11, "COSTS"}, {12, "Costs"}, {14, "G1"}},
                                {{11, "VATACC"}, {12, "VAT account"}},
                                {{11, ".ADMIN"}, {12, "Administration"}},
                                {{11, ",SHOP"}, {12, "Shop"}},
                                {{11, ";CLIENT"}, {12, "Client"}},
                            });
        if (vatCodes != nullptr)
            SetRows(vatCodes, {
                                  {{11, "V22"}, {12, "Deductible 22"}, {16, "22"}, {17, "VATACC"}},
                                  {{11, "S22"}, {12, "Due 22"}, {15, "1"}, {16, "22"}, {17, "VATACC"}},
                                  {{11, "N150"}, {12, "Net 150"}, {16, "150"}, {17, "VATACC"}, {18, "1"}},
                              });
    }

    // The rows of the table, as a file would bring them: no hooks run.
    static void SetRows(KDTabDati* table, std::initializer_list<Cells> rows) {
        table->GetRows().RemoveAll();
        for (Cells cells : rows) table->GetRows().AddRow(RowOf(cells));
        table->UpdateKeyIndex(true);
    }

    // A typed write of the transactions table, the row made first when it is missing.
    bool Write(int row, int field, const char* text) { return WriteTo(transactions, row, field, text); }
    bool WriteTo(KDTabDati* table, int row, int field, const char* text) {
        while (table->RowCount() <= row) table->AddEmptyRow();
        CStringA value(text);
        return table->SetCellText(row, field, value);
    }

    std::string Cell(KDTabDati* table, int row, int field) const {
        CStringA text;
        table->GetCellText(row, field, text);
        return text.CStr();
    }
    std::string Tr(int row, int field) const { return Cell(transactions, row, field); }
    // A cell of the category row with that ACCOUNT (or GROUP).
    std::string Cat(const char* code, int field) const {
        int row = -1;
        if (!categories->GetRows().FindRow(11, CStringA(code), row) &&
            !categories->GetRows().FindRow(10, CStringA(code), row))
            return "<no row " + std::string(code) + ">";
        return Cell(categories, row, field);
    }
    int Mark(KDTabDati* table, int row) const {
        TipoRiga r;
        table->GetRow(row, r);
        return r.GetStatus();
    }
    // The messages collected since the last ForgetMessages, oldest first, without their
    // position prefix. (Without a Messages pane the manager keeps every message.)
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (int i = msgMgr->GetMessageCount() - 1 - m_seen; i >= 0; --i) {
            std::string text = msgMgr->GetMessage(i)->text.CStr();
            if (const size_t end = text.find("] "); text.rfind('[', 0) == 0 && end != std::string::npos)
                text = text.substr(end + 2);
            out.push_back(text);
        }
        return out;
    }
    void ForgetMessages() { m_seen = msgMgr->GetMessageCount(); }
    DatiBaseConta& Base() { return kind->GetDatiBase(); }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    NewCashBook book;
    ContCassaBase* kind = nullptr;
    KDTabDati* categories = nullptr;
    KDTabDati* transactions = nullptr;
    KDTabDati* vatCodes = nullptr;

private:
    int m_seen = 0;
};
