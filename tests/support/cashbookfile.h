// A cash book with VAT saved as a user keeps one: sales and costs in a group, a VAT account and
// the deductible code V22 at 22 %, the rows given posted and, with a lock date, those up to it
// locked.
#pragma once
#include "accounting/transactionlock.h"
#include "base/msgmgr.h"
#include "documents/storagetype.h"
#include "support/cashbookdocument.h"
#include "support/cashbookkinds.h"

#include <initializer_list>
#include <string>

inline bool WriteCashBookFile(const std::string& path, std::initializer_list<Cells> rows,
                              const char* lockDate) {
    NewCashBook book(110);
    CashBookDocument::SetRows(book.kind->GetCategoriesTable(),
                              {
                                  {{10, "G1"}, {12, "Group one"}},
                                  {{11, "SALES"}, {12, "Sales"}, {14, "G1"}},
                                  {{11, "COSTS"}, {12, "Costs"}, {14, "G1"}},
                                  {{11, "VATACC"}, {12, "VAT account"}},
                              });
    CashBookDocument::SetRows(book.kind->GetVatCodesTable(),
                              {{{11, "V22"}, {12, "Deductible 22"}, {16, "22"}, {17, "VATACC"}}});
    KDTabDati& transactions = *book.kind->GetTransactionsTable();
    CashBookDocument::SetRows(&transactions, rows);
    {
        // Posted as the user's rows were; what the recheck finds is for no box.
        const AvvisiNelPannello pane;
        book.kind->RecheckAccounting();
    }
    if (lockDate != nullptr &&
        !ApplyTransactionLock(book.kind->GetDatiBase(), transactions, lockDate, 51, 52))
        return false;
    book.doc.WriteBasicData();
    return SaveDocumentFile(book.doc, CStringA(path.c_str()));
}
