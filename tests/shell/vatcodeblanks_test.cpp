// A VAT code is read alike in every kind with VAT, on every road in: " V20" and "P10 " typed,
// imported, pasted or merged are V20 and P10, never other codes that show as the same. A book
// that already holds such a code opens and tells it in the Messages pane, also when a request
// opens it. The books: V20, due at 20 %, and P10, recoverable at 10 %.
#include "accounting/accountingcolumns.h"
#include "documents/kelcartella.h"
#include "documents/storagetype.h"
#include "platform/clip.h"
#include "platform/dialog.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
#include "reports/dichiarazioneiva.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "support/scopedglobals.h"
#include "support/viewcolumn.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/dlgdatitabexport.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kTransactions = 103, kCodes = 110;
constexpr int kDate = 10, kDescription = 12;
const char* const kCodeWithBlanks =
    "Blank before or after the code: another code than the one it shows";

using Rows = std::vector<std::map<int, std::string>>;

struct Kind {
    const char* name;
    // The kind's own cells of a transaction of 100.00 (its code added to them) and the account
    // its codes post to.
    std::map<int, std::string> transaction;
    const char* account;
};

// The book's codes and transactions as a file holds them: no road reads them on their way.
void Fill(KDTabDati& table, const Rows& rows) {
    table.GetRows().RemoveAll();
    for (const auto& cells : rows) {
        TipoRiga row;
        for (const auto& [field, text] : cells) row.SetFieldText(field, CStringA(text.c_str()));
        table.GetRows().AddRow(row);
    }
    table.GetRows().AddRow(TipoRiga());
    table.UpdateKeyIndex(true);
}

Rows Codes(const Kind& k, const char* due, const char* recoverable) {
    return {
        {{kFieldVatCodeCode, due}, {12, "Due 20"}, {15, "1"}, {16, "20"}, {17, k.account}},
        {{kFieldVatCodeCode, recoverable}, {12, "Recoverable 10"}, {16, "10"}, {17, k.account}}};
}

std::map<int, std::string> Transaction(const Kind& k, const char* code, const std::string& book) {
    std::map<int, std::string> row = k.transaction;
    row[kDate] = "20250310";
    row[kDescription] = "Sale of the " + book + " book";
    row[kFieldVatCode] = code;
    return row;
}

const Kind kKinds[] = {
    {"cash book", {{50, "SALES"}, {51, "100.00"}}, "VATACC"},
    {"double entry", {{50, "1000"}, {51, "3000"}, {52, "100.00"}}, "2100"},
    {"VAT declaration", {{50, "100.00"}}, ""},
};

class VatCodeBlanks : public ShellApp {
public:
    // The kind's book with the codes named so and one transaction naming the first, saved.
    std::string WriteBook(const Kind& k, const std::string& name, const char* due,
                          const char* recoverable) {
        const std::string path = files.File(std::string(k.name) + " " + name + ".ac2");
        const CartellaAppDes types[] = {
            CartellaAppDes(130, 110, CartellaAppDes::kCatalogueVersion),
            CartellaAppDes(100, 110, CartellaAppDes::kCatalogueVersion),
            CartellaAppDes(135, 100, CartellaAppDes::kCatalogueVersion)};
        Start();
        KelCartella* made = GetCartMgr()->NewDocument(types[&k - kKinds]);
        EXPECT_NE(made, nullptr);
        if (made == nullptr) return path;
        if (k.account[0] == 'V') {
            KDTabDati& categories = *made->FindTable(100);
            Fill(categories, {{{11, "SALES"}, {12, "Sales"}}, {{11, "VATACC"}, {12, "VAT"}}});
        } else if (k.account[0] == '2') {
            KDTabDati& accounts = *made->FindTable(100);
            Fill(accounts, {{{11, "1000"}, {12, "Cash"}, {13, "1"}},
                            {{11, "2100"}, {12, "VAT"}, {13, "2"}},
                            {{11, "3000"}, {12, "Sales"}, {13, "4"}}});
        }
        Fill(*made->FindTable(kCodes), Codes(k, due, recoverable));
        Fill(*made->FindTable(kTransactions), {Transaction(k, due, name)});
        {
            const AvvisiNelPannello pane;
            made->GetAction()->RecheckAll();
        }
        made->WriteBasicData();
        EXPECT_TRUE(made->SaveToFile(CStringA(path.c_str())));
        GetCartMgr()->Close(made);
        app.reset();
        host.Flush();
        return path;
    }
    void Open(const std::string& path) {
        StartOn(path, doc, window);
        pl::SetClipboardHost(&clipboard);
    }
    ~VatCodeBlanks() override { pl::SetClipboardHost(nullptr); }
    KDTView* GoTo(int tableId, int row, int field) {
        KDTView* view = GoToFieldCell(*window, tableId, row, field);
        if (view == nullptr) return nullptr;
        host.Flush();
        return view;
    }
    void Type(int tableId, int row, int field, const char* text) {
        ASSERT_NE(GoTo(tableId, row, field), nullptr) << field;
        host.TypeText(text);
        host.PressKey(pl::VK_RETURN);
        host.Flush();
    }
    std::string Cell(KelCartella* book, int tableId, int row, int field) const {
        CStringA text;
        book->FindTable(tableId)->GetCellText(row, field, text);
        return text.CStr();
    }
    // Every code the book's table holds, in order, quoted so that a blank shows.
    std::vector<std::string> CodesOf(KelCartella* book) const {
        std::vector<std::string> out;
        for (int r = 0; r < book->FindTable(kCodes)->RowCount(); ++r) {
            const std::string code = Cell(book, kCodes, r, kFieldVatCodeCode);
            if (!code.empty()) out.push_back("'" + code + "'");
        }
        return out;
    }
    // What the Messages pane holds, as "table row field: text", oldest first.
    std::vector<std::string> Told() const {
        std::vector<std::string> out;
        for (int i = GetMsgMgr()->GetMessageCount() - 1; i >= 0; --i) {
            const TipoMessaggio* m = GetMsgMgr()->GetMessage(i);
            std::string text = m->text.CStr();
            const std::size_t at = text.find("] ");
            if (at != std::string::npos) text = text.substr(at + 2);
            const int table = m->unit != nullptr ? m->unit->GetId() : 0;
            out.push_back(std::to_string(table) + " " + std::to_string(m->pos.GetRow()) + " " +
                          std::to_string(m->pos.GetColumn()) + ": " + text);
        }
        return out;
    }
    static std::string ImportLines(KDTView& view, const Rows& rows) {
        std::string lines;
        for (const auto& row : rows) {
            TipoColonna col;
            for (int i = 0; view.GetColumns().GetColumnAt(i, col); ++i) {
                if (i > 0) lines += '\t';
                const auto found = row.find(col.GetFieldNumber());
                if (found != row.end()) lines += found->second;
            }
            lines += "\r\n";
        }
        return lines;
    }
    int Request(const std::vector<std::string>& args) {
        KelddeRun c(args);
        for (int i = 0; i < kMaxRounds * 10 && !c.Finished(); ++i) host.PumpIo(kPollMs / 10);
        return c.exitCode;
    }

    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    pl::MemoryClipboard clipboard;
    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
};

}  // namespace

// File › Import data into the VAT codes of " V20" at 30 % and "P10 " at 50 %: the codes come in
// as V20 and P10, told as codes already there; a transaction's code typed as " V20" or pasted
// as "P10 " is the code the table holds first, at its rate.
TEST_F(VatCodeBlanks, ImportedTypedAndPastedCodesLoseTheBlanksAroundThem) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Open(WriteBook(k, "plain", "V20", "P10"));
        KDTView* view = GoTo(kCodes, 2, kFieldVatCodeCode);
        ASSERT_NE(view, nullptr);
        const std::string file = files.Write(
            std::string(k.name) + " codes.txt",
            ImportLines(*view, {{{kFieldVatCodeCode, " V20"}, {16, "30"}, {17, k.account}},
                                {{kFieldVatCodeCode, "P10 "}, {16, "50"}}}));
        ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [&](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
            d.Press(pl::IDOK);
        });
        ASSERT_TRUE(host.Command(CmImportDataId));
        host.Flush();
        EXPECT_EQ(CodesOf(doc), (std::vector<std::string>{"'V20'", "'P10'", "'V20'", "'P10'"}));
        const std::vector<std::string> told = Told();
        EXPECT_EQ(std::count_if(told.begin(), told.end(),
                                [](const std::string& t) {
                                    return t.find("VAT code already exists") != std::string::npos;
                                }),
                  2);

        // A code typed into the table's code and account cells of its empty row.
        int empty = 0;
        while (Cell(doc, kCodes, empty, kFieldVatCodeCode) != "") ++empty;
        Type(kCodes, empty, kFieldVatCodeCode, " r5 ");
        EXPECT_EQ(Cell(doc, kCodes, empty, kFieldVatCodeCode), "R5");
        if (k.account[0] != '\0') {
            Type(kCodes, empty, kFieldVatCodeAccount, (std::string(" ") + k.account).c_str());
            EXPECT_EQ(Cell(doc, kCodes, empty, kFieldVatCodeAccount), k.account);
        }

        // A transaction's code typed, then one pasted into the cell.
        Type(kTransactions, 0, kFieldVatCode, " V20");
        EXPECT_EQ(Cell(doc, kTransactions, 0, kFieldVatCode), "V20");
        EXPECT_EQ(Cell(doc, kTransactions, 0, kFieldVatRate), "-20");
        ASSERT_NE(GoTo(kTransactions, 0, kFieldVatCode), nullptr);
        clipboard.SetForeignText("P10 \r\n");
        ASSERT_TRUE(host.Command(CmPasteId));
        host.Flush();
        EXPECT_EQ(Cell(doc, kTransactions, 0, kFieldVatCode), "P10");
        EXPECT_EQ(Cell(doc, kTransactions, 0, kFieldVatRate), "10");
        app.reset();
        host.Flush();
    }
}

// A book kept before the codes were read so holds " V20" at 30 % beside V20 and "P10 " at 50 %
// beside P10, and a transaction naming " V20": it opens, on the program's start and on a
// request's DOC_OPEN alike, and the Messages pane names each code with blanks where it stands.
TEST_F(VatCodeBlanks, ABookHoldingACodeWithBlanksTellsItWhenItOpens) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string held = WriteBook(k, "held", " V20", "P10 ");
        const std::string other = WriteBook(k, "held too", " V20", "P10 ");
        const std::vector<std::string> expected = {
            "110 0 11: \" V20\" " + std::string(kCodeWithBlanks),
            "110 1 11: \"P10 \" " + std::string(kCodeWithBlanks),
            "103 0 26: \" V20\" " + std::string(kCodeWithBlanks),
        };
        Open(held);
        EXPECT_EQ(Told(), expected);
        EXPECT_EQ(CodesOf(doc), (std::vector<std::string>{"' V20'", "'P10 '"}));
        GetMsgMgr()->ClearMessages();
        EXPECT_EQ(Request({"execute", "DOC_OPEN;" + other}), 0);
        EXPECT_EQ(Told(), expected);
        app.reset();
        host.Flush();
    }
}

// File › Merge file of such a book into one of the same kind: its codes and its transaction's
// code come in without their blanks, as the codes of the book they join.
TEST_F(VatCodeBlanks, MergedCodesLoseTheBlanksAroundThem) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string held = WriteBook(k, "merged", " V20", "P10 ");
        Open(WriteBook(k, "merging", "V20", "P10"));
        ui.host.AnswerFileDialog(pl::IDOK, held);
        ui.host.AnswerMessageBox(pl::IDYES);  // cannot be undone
        ASSERT_TRUE(host.Command(CmMergeFileId));
        host.Flush();
        for (const std::string& code : CodesOf(doc))
            EXPECT_TRUE(code == "'V20'" || code == "'P10'") << code;
        const int rows = doc->FindTable(kTransactions)->RowCount();
        int named = 0;
        for (int r = 0; r < rows; ++r) {
            const std::string code = Cell(doc, kTransactions, r, kFieldVatCode);
            if (code.empty()) continue;
            EXPECT_EQ(code, "V20") << r;
            ++named;
        }
        EXPECT_EQ(named, 2);
        app.reset();
        host.Flush();
    }
}
