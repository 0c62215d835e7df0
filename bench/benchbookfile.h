// The benchmark book (benchbook.h) as a rechecked document saved to a file, for the benchmarks
// that load it and run a job on it: made once by a child process, so the benchmark's own
// process never holds the document that made it.
#pragma once
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/cartellaappdes.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "doubleentry/contdoppiabase.h"
#include "support/doubleentrykinds.h"
#include "tables/stacknotifychange.h"

#include "benchbook.h"
#include "benchrun.h"

#include <cstdlib>
#include <string>

namespace benchbook {

// KEL_BOOK_ROWS makes a smaller book, for profiling and for the sanitizers.
inline int SavedBookTransactions() {
    const char* n = std::getenv("KEL_BOOK_ROWS");
    const int rows = n != nullptr ? std::atoi(n) : 0;
    return rows > 0 ? rows : kTransactions;
}

// The application-wide objects a document's kind reaches while it is made, loaded, checked
// and posted.
struct Globals {
    Globals() {
        ResetSettings();
        SetMsgMgr(&messages);
        SetStackNotifyChange(&guard);
        SetCartMgr(&manager);
        manager.SetKindMaker(&kinds);
        messages.SetShowDialogs(false);
    }
    ~Globals() {
        manager.DeleteAll();
        SetCartMgr(nullptr);
        SetStackNotifyChange(nullptr);
        SetMsgMgr(nullptr);
    }
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;
    MsgMgr messages;
    StackNotifyChange guard;
    KelCartMgr manager;
    DoubleEntryKinds kinds;
};

// The book with that many transactions, rechecked and saved at path; false when it does not
// balance or cannot be written.
inline bool WriteSavedBook(const std::string& path, int transactions) {
    Globals globals;
    KelCartella doc;
    CartellaAppDes type(100, kVariant, 100);
    doc.CreateBasicTable();
    auto* kind = dynamic_cast<ContDoppiaBase*>(globals.kinds.CreateDocumentKind(&doc, type));
    if (kind == nullptr || !kind->CreateTables()) return false;
    doc.GetBasicData().DecimaliImporto.decimals = 2;
    kind->GetDatiBase().DataInizio = "20250101";
    kind->GetDatiBase().DataFine = "20251231";
    FillAccounts(*kind->GetAccountsTable());
    FillTransactions(*kind->GetTransactionsTable(), transactions);
    kind->RecheckAccounting();
    if (kind->GetDatiBase().DifferenzaDareAvere.HasText() ||
        kind->GetDatiBase().DifferenzaSaldiIniziali.HasText())
        return false;
    doc.WriteBasicData();
    return SaveDocumentFile(doc, path.c_str());
}

// The saved book of SavedBookTransactions() rows, named after the benchmark that uses it and
// made on the first call; empty when it could not be made.
inline const std::string& SavedBook(const std::string& name) {
    return benchrun::FileMadeInChild(name, "ac2", [](const std::string& path) {
        return WriteSavedBook(path, SavedBookTransactions());
    });
}

}  // namespace benchbook
