// What the transaction lock proves, as a user meets it: the cash book's lock says "valid" after
// every recalculation that left the locked rows' own figures as they were, whatever was put in
// above them, sorted or corrected around them; books locked by the previous release verify as
// they did; and a change of a column under locked or protected rows is refused, naming them.
#include "accounting/dlgbloccaregistrazioni.h"
#include "accounting/transactionlock.h"
#include "base/dlginputbox.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "documents/passworddigest.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/doubleentryledger.h"
#include "support/scopedglobals.h"
#include "support/viewcolumn.h"
#include "tables/colonnalist.h"
#include "tables/dlgcoldefdati.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/dlginputboxlista.h"
#include "tables/dlglistacampi.h"
#include "tables/dlgscegliordine.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kTransactions = 103, kStatistics = 1000;
constexpr int kDate = 10, kDescription = 12, kVatCode = 26, kCategory = 50, kIncrease = 51,
              kDecrease = 52, kBalance = 53, kBalance2 = 61;
constexpr int kCmLock = 5000, kCmRecalculate = 2258, kCmStatistics = 2230;

// A cash book of the variant (with VAT: 110; with a second currency: 140) with its categories
// in a group and, with VAT, the code V20 due at 20 % and P10 recoverable at 10 %; no
// transactions yet. The second currency is worth half the basic one: 1.00 CHF = 0.50 EUR.
std::string WriteEmptyCashBook(const std::string& path, int number) {
    CashBookDocument book(number);
    DatiBaseConta& base = book.Base();
    base.DataInizio = "20250101";
    base.DataFine = "20251231";
    if (base.conDivise) {
        base.DivisaBase = "CHF";
        base.Divisa2 = "EUR";
        base.Divisa2_Molt = "1";
        base.Divisa2_Cambio = "0.5";
    }
    CashBookDocument::SetRows(book.categories, {
                                                   {{10, "G1"}, {12, "Result"}},
                                                   {{11, "SALES"}, {12, "Sales"}, {14, "G1"}},
                                                   {{11, "RENT"}, {12, "Rent"}, {14, "G1"}},
                                                   {{11, "VATACC"}, {12, "VAT"}},
                                               });
    if (book.vatCodes != nullptr)
        CashBookDocument::SetRows(
            book.vatCodes, {{{11, "V20"}, {12, "Due 20"}, {15, "1"}, {16, "20"}, {17, "VATACC"}},
                            {{11, "P10"}, {12, "Recoverable 10"}, {16, "10"}, {17, "VATACC"}}});
    book.transactions->GetRows().RemoveAll();
    book.transactions->GetRows().AddRow(TipoRiga());
    book.book.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(book.book.doc, CStringA(path.c_str())));
    return path;
}

// A row as the user types it.
struct Typed {
    const char *date, *text, *category;
    int side;
    const char *amount, *code;
};
// January's two rows, then locked: Sale A brings 120.00 (VAT due 20.00 within), Rent Jan takes
// 110.00 (VAT recoverable 10.00 within). The cash runs 120.00, then 10.00.
const Typed kSaleA = {"1/10/2025", "Sale A", "SALES", kIncrease, "120.00", "V20"};
const Typed kRentJan = {"1/20/2025", "Rent Jan", "RENT", kDecrease, "110.00", "P10"};

class LockProof : public ShellApp {
protected:
    void TearDown() override { app.reset(); }

    KDTabDati& Table() const { return *doc->FindTable(kTransactions); }
    KDTView* GoTo(int row, int field) {
        KDTView* view = GoToFieldCell(*window, kTransactions, row, field);
        EXPECT_NE(view, nullptr) << "no view shows field " << field;
        if (view == nullptr) return nullptr;
        host.Flush();
        return view;
    }
    void Type(int row, int field, const char* text) {
        if (GoTo(row, field) == nullptr) return;
        host.TypeText(text);
        host.PressKey(pl::VK_RETURN);
    }
    void TypeRow(int row, const Typed& t) {
        while (Table().RowCount() <= row + 1) Table().AddEmptyRow();
        Type(row, kDate, t.date);
        Type(row, kDescription, t.text);
        Type(row, kCategory, t.category);
        Type(row, t.side, t.amount);
        if (vat) Type(row, kVatCode, t.code);
    }
    // Data › Insert rows, one, above the row.
    void InsertRowAbove(int row) {
        GoTo(row, kDescription);
        ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DlgInputBox::kEditId)->UserSetText("1");
            d.Press(pl::IDOK);
        });
        host.Command(CmInsertRowsId);
    }
    // The lock command through its dialog, to the date as typed.
    void LockTo(const char* date) {
        GoTo(0, kDate);
        ui.host.ScriptDialog(DlgBloccaRegistrazioni::kTemplateId, [date](pl::TDialog& d) {
            d.GetControl(DlgBloccaRegistrazioni::kNewDate)->UserSetText(date);
            d.Press(pl::IDOK);
        });
        host.Command(kCmLock);
    }
    void F9() {
        GoTo(0, kDescription);
        host.PressKey(pl::VK_F(9));
    }
    // Data › Statistics, recalculated first: its line "Transaction lock is valid".
    std::string LockValid() {
        ui.host.AnswerMessageBox(pl::IDYES);
        host.Command(kCmStatistics);
        GetMsgMgr()->SetShowDialogs(false);
        KDTabDati* statistics = doc->FindTable(kStatistics);
        if (statistics == nullptr) return "<no statistics>";
        for (int r = 0; r < statistics->RowCount(); ++r) {
            CStringA text, value;
            statistics->GetCellText(r, 10, text);
            statistics->GetCellText(r, 11, value);
            if (text == "Transaction lock is valid") return value.CStr();
        }
        return "<no line>";
    }
    std::string Cell(int row, int field) const {
        CStringA text;
        Table().GetCellText(row, field, text);
        return text.CStr();
    }
    std::vector<std::string> Column(int field, int rows) const {
        std::vector<std::string> out;
        for (int r = 0; r < rows; ++r) out.push_back(Cell(r, field));
        return out;
    }
    int Protection(int row) const { return Table().GetRows().RowAt(row)->GetProtection(); }
    int UndoSteps() const { return doc->GetUndoHistory()->CountUndo(); }
    std::vector<std::string> ToldSince(int count) const {
        std::vector<std::string> out;
        for (int i = GetMsgMgr()->GetMessageCount() - count - 1; i >= 0; --i)
            out.push_back(GetMsgMgr()->GetMessage(i)->text.CStr());
        return out;
    }

    std::vector<int> Fields() const {
        std::vector<int> out;
        const ColonnaList& columns = Table().GetColumnList();
        for (int i = 0; i < columns.GetColumnCount(); ++i) {
            int f = 0;
            if (columns.GetFieldNumberAt(i, f)) out.push_back(f);
        }
        return out;
    }
    // Format › Set up fields on the field's column: then presses the button and answers the
    // field's own dialog, if it opens, with edit; the list is confirmed.
    void SetUpFields(int field, int button, std::function<void(pl::TDialog&)> edit = {}) {
        GoTo(0, field);
        ui.host.ScriptDialog(DlgListaCampi::kTemplateId, [button](pl::TDialog& d) {
            d.Press(button);
            d.Press(pl::IDOK);
        });
        if (edit)
            ui.host.ScriptDialog(DlgColDefDati::kTemplateId, [edit](pl::TDialog& d) {
                edit(d);
                d.Press(pl::IDOK);
            });
        host.Command(CmSetUpFieldsId);
    }
    // A field added by Set up fields, of the type (its place in the list) and places.
    int AddField(const char* name, int type, const char* places) {
        const std::vector<int> before = Fields();
        SetUpFields(kDescription, DlgListaCampi::kAddId, [name, type, places](pl::TDialog& d) {
            d.GetControl(DlgColDefDati::kNameId)->UserSetText(name);
            d.GetControl(DlgColDefDati::kTypeId)->UserSelect(type);
            if (places != nullptr) d.GetControl(DlgColDefDati::kDecimalsId)->UserSetText(places);
        });
        for (int f : Fields())
            if (std::find(before.begin(), before.end(), f) == before.end()) return f;
        ADD_FAILURE() << "no field added";
        return 0;
    }
    static void Places(pl::TDialog& d, const char* places) {
        d.GetControl(DlgColDefDati::kDecimalsId)->UserSetText(places);
    }

    void OpenCashBook(int number) {
        path = WriteEmptyCashBook(files.File("cash" + std::to_string(number) + ".ac2"), number);
        StartOn(path, doc, window);
        const auto* kind = dynamic_cast<const ContCassaBase*>(doc->GetAction());
        ASSERT_NE(kind, nullptr);
        vat = kind->GetDatiBase().conIva != 0;
        currency2 = kind->GetDatiBase().conDivise != 0;
    }

    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
    std::string path;
    bool vat = false, currency2 = false;
};

// The roads of the report that made a valid lock say "No": each leaves January's two rows as
// they were typed and only the running balance worked out anew over the new order, written
// into the locked rows too. Balances by hand: a sale of 50.00 on 2/25 put in above January
// gives 50.00, 170.00, 60.00; corrected to 80.00, it gives 80.00, 200.00, 90.00; a sale of
// 300.00 on 2/10 below January, sorted by Increase descending, runs 300.00, 420.00 (Sale A),
// 310.00 (Rent Jan). The second currency's balance is half of each.
TEST_F(LockProof, TheCashBooksLockVerifiesWhateverIsRecalculatedAroundTheLockedRows) {
    struct Case {
        const char* name;
        bool lockBeforeF9;
        std::function<void()> road;
        std::vector<std::string> balances;  // of the rows, in table order, after the road
        std::vector<std::string> halves;    // the same in the second currency
        int saleARow, rentRow;
    };
    const std::vector<Case> cases = {
        {"locked before the first F9, then F9", true, [] {}, {"120.00", "10.00"},
         {"60.00", "5.00"}, 0, 1},
        {"a sale put in above the locked rows, F9", false,
         [this] {
             InsertRowAbove(0);
             TypeRow(0, {"2/25/2025", "Sale B", "SALES", kIncrease, "50.00", "V20"});
         },
         {"50.00", "170.00", "60.00"}, {"25.00", "85.00", "30.00"}, 1, 2},
        {"the sale above corrected, F9", false,
         [this] {
             InsertRowAbove(0);
             TypeRow(0, {"2/25/2025", "Sale B", "SALES", kIncrease, "50.00", "V20"});
             F9();
             Type(0, kIncrease, "80.00");
         },
         {"80.00", "200.00", "90.00"}, {"40.00", "100.00", "45.00"}, 1, 2},
        {"sorted by Increase, descending", false,
         [this] {
             TypeRow(2, {"2/10/2025", "Sale C", "SALES", kIncrease, "300.00", "V20"});
             F9();
             GoTo(0, kIncrease);
             ui.host.ScriptDialog(DlgScegliCampiPerSort::kTemplateId, [](pl::TDialog& d) {
                 d.Press(DlgScegliCampiPerSort::kDescending[0]);
                 d.Press(pl::IDOK);
             });
             host.Command(CmSortRowsId);
         },
         {"300.00", "420.00", "310.00"}, {"150.00", "210.00", "155.00"}, 1, 2},
    };
    for (const int number : {110, 140}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(number == 110 ? "with VAT, " : "second currency, ") + c.name);
            OpenCashBook(number);
            TypeRow(0, kSaleA);
            TypeRow(1, kRentJan);
            if (!c.lockBeforeF9) {
                F9();
                EXPECT_EQ(Column(kBalance, 2), (std::vector<std::string>{"120.00", "10.00"}));
            }
            LockTo("1/31/2025");
            ASSERT_EQ(Protection(0), 2);
            ASSERT_EQ(Protection(1), 2);
            const std::string sealedSale = Cell(0, 49), sealedRent = Cell(1, 49);
            c.road();
            F9();
            EXPECT_EQ(Cell(c.saleARow, kDescription), "Sale A");
            EXPECT_EQ(Cell(c.rentRow, kDescription), "Rent Jan");
            const int rows = static_cast<int>(c.balances.size());
            EXPECT_EQ(Column(kBalance, rows), c.balances);
            if (currency2) {
                EXPECT_EQ(Column(kBalance2, rows), c.halves);
            }
            EXPECT_EQ(Cell(c.saleARow, 49), sealedSale);
            EXPECT_EQ(Cell(c.rentRow, 49), sealedRent);
            EXPECT_EQ(LockValid(), "Yes");
            // A locked figure changed outside the program is what the lock is there to find.
            Table().GetRows().RowAt(c.rentRow)->SetFieldText(kDecrease, "100.00");
            EXPECT_EQ(LockValid(), "No");
            EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
            app.reset();
        }
    }
}

// The user's own field Qty (a number of 2 places) holds 2.50 in Rent Jan, locked, and 1.50 in
// Sale B of 2/5, which the user protected; Sale C of 2/10 holds 4.00 and is neither. A change of
// Qty's places would write 2.500 and 1.500 into them, its removal take their values: each is
// refused, naming the rows (Rent Jan is the second, Sale B the third), and leaves the book and
// its lock as they were. A change that meets no value of theirs goes through.
TEST_F(LockProof, AChangeOfAFieldUnderLockedOrProtectedRowsIsRefusedNamingThem) {
    OpenCashBook(110);
    TypeRow(0, kSaleA);
    TypeRow(1, kRentJan);
    TypeRow(2, {"2/5/2025", "Sale B", "SALES", kIncrease, "50.00", "V20"});
    TypeRow(3, {"2/10/2025", "Sale C", "SALES", kIncrease, "30.00", "V20"});
    const int qty = AddField("Qty", 1, "2");
    ASSERT_GT(qty, 0);
    Type(1, qty, "2.50");
    Type(2, qty, "1.50");
    Type(3, qty, "4.00");
    F9();
    LockTo("1/31/2025");
    GoTo(2, kDescription);
    ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
        d.GetControl(DlgInputBox::kEditId)->UserSetText("1");
        d.Press(pl::IDOK);
    });
    host.Command(CmProtectRowsId);
    ASSERT_EQ(Protection(1), 2);
    ASSERT_EQ(Protection(2), 1);
    ASSERT_EQ(Protection(3), 0);
    ASSERT_EQ(LockValid(), "Yes");

    struct Case {
        const char* name;
        int field, button;
        const char* places;  // for the field's own dialog
        const char* rows;    // as the refusal names them
    };
    const Case cases[] = {
        {"Qty with 3 places", qty, DlgListaCampi::kEditDataId, "3", "Rows: 2, 3"},
        {"Qty deleted", qty, DlgListaCampi::kDeleteId, nullptr, "Rows: 2, 3"},
    };
    const std::vector<std::string> qtys = {"", "2.50", "1.50", "4.00"};
    const std::vector<std::string> increases = {"120.00", "", "50.00", "30.00"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int told = GetMsgMgr()->GetMessageCount(), steps = UndoSteps();
        const std::vector<int> fields = Fields();
        const char* places = c.places;
        SetUpFields(c.field, c.button,
                    places != nullptr ? std::function<void(pl::TDialog&)>(
                                            [places](pl::TDialog& d) { Places(d, places); })
                                      : std::function<void(pl::TDialog&)>());
        const std::vector<std::string> said = ToldSince(told);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("Locked or protected rows hold values"), std::string::npos)
            << said[0];
        EXPECT_EQ(said[0].substr(said[0].size() - std::string(c.rows).size()), c.rows);
        EXPECT_EQ(Fields(), fields);
        EXPECT_EQ(Column(qty, 4), qtys);
        EXPECT_EQ(Column(kIncrease, 4), increases);
        EXPECT_EQ(UndoSteps(), steps) << "a refusal leaves nothing to undo";
        EXPECT_EQ(LockValid(), "Yes");
    }

    // A note only Sale C holds goes with its field.
    const int note = AddField("Note", 0, nullptr);
    Type(3, note, "Cash");
    ASSERT_EQ(Cell(3, note), "Cash");
    const int told = GetMsgMgr()->GetMessageCount();
    SetUpFields(note, DlgListaCampi::kDeleteId);
    EXPECT_EQ(ToldSince(told), std::vector<std::string>{});
    EXPECT_EQ(Cell(3, note), "");
    const std::vector<int> left = Fields();
    EXPECT_EQ(std::count(left.begin(), left.end(), note), 0);
    EXPECT_EQ(LockValid(), "Yes");
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
}

// Books locked by the previous release after an F9, so that their seals read the running
// balance as it then stood: January's Sale A (120.00) and Rent Jan (110.00) locked, Sale B of
// 2/5 (50.00) not. The cash runs 120.00, 10.00, 60.00.
TEST_F(LockProof, BooksLockedByThePreviousReleaseVerifyAsTheyDid) {
    struct Fixture {
        const char* file;
        bool cashBook;
    };
    for (const Fixture& f : {Fixture{"cashbook-vat-locked.ac2", true},
                             Fixture{"cashbook-currency2-locked.ac2", true},
                             Fixture{"doubleentry-vat-locked.ac2", false}}) {
        SCOPED_TRACE(f.file);
        std::ifstream in(std::string(KEL_FIXTURES_DIR) + "/" + f.file, std::ios::binary);
        ASSERT_TRUE(in.good());
        path = files.Write(f.file, std::string(std::istreambuf_iterator<char>(in), {}));
        StartOn(path, doc, window);
        ASSERT_EQ(Protection(0), 2);
        ASSERT_EQ(Protection(1), 2);
        ASSERT_EQ(Protection(2), 0);
        if (f.cashBook) {
            EXPECT_EQ(Column(kBalance, 3), (std::vector<std::string>{"120.00", "10.00", "60.00"}));
        }
        // Recalculated in the same order: the balances the seals read are those written.
        EXPECT_EQ(LockValid(), "Yes");
        F9();
        EXPECT_EQ(LockValid(), "Yes");
        // Locked on by this release: its seal of Sale B chains on from theirs; saved, opened.
        LockTo("2/28/2025");
        ASSERT_EQ(Protection(2), 2);
        EXPECT_EQ(LockValid(), "Yes");
        host.PressKey('S', pl::KeyMods{.ctrl = true});
        app.reset();
        StartOn(path, doc, window);
        EXPECT_EQ(LockValid(), "Yes");
        // A seal of theirs still proves the running balance it was made with: a row put in
        // above January moves it, and the lock fails until the row is taken out again.
        const int steps = UndoSteps();
        InsertRowAbove(0);
        Type(0, kDate, "3/5/2025");
        Type(0, kDescription, "Sale D");
        if (f.cashBook) {
            Type(0, kCategory, "SALES");
            Type(0, kIncrease, "40.00");
        } else {
            Type(0, 50, "1000");
            Type(0, 51, "3000");
            Type(0, 52, "40.00");
        }
        F9();
        if (f.cashBook) {
            EXPECT_EQ(Column(kBalance, 4),
                      (std::vector<std::string>{"40.00", "160.00", "50.00", "100.00"}));
        }
        EXPECT_EQ(LockValid(), f.cashBook ? "No" : "Yes");
        GoTo(0, kDescription);
        for (int i = UndoSteps(); i > steps; --i) host.Command(CmUndoId);
        ASSERT_EQ(UndoSteps(), steps);
        F9();
        EXPECT_EQ(LockValid(), "Yes");
        // A locked figure changed outside the program.
        Table().GetRows().RowAt(0)->SetFieldText(f.cashBook ? kIncrease : 52, "121.00");
        EXPECT_EQ(LockValid(), "No");
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
        app.reset();
    }
}

// File › Change password… "secret" twice and Ctrl+S, then File › Convert to new file… into the
// variant with VAT, and the new book saved as conv.ac2 and closed: opened again, it asks for the
// password, and the book it gives is kept by it. A cash book with a sale of 120.00, and a double
// entry with the same sale from the debtors to the sales.
TEST_F(LockProof, ABookConvertedFromAPasswordBookIsKeptByTheSamePassword) {
    constexpr int kCmChangePassword = 2232, kCmConvert = 2235, kCmSaveAs = 2146;
    for (const bool cashBook : {true, false}) {
        SCOPED_TRACE(cashBook ? "cash book" : "double entry");
        if (cashBook) {
            OpenCashBook(100);
            TypeRow(0, {"1/10/2025", "Sale A", "SALES", kIncrease, "120.00", ""});
        } else {
            path = files.File("books.ac2");
            {
                DoubleEntryLedger l(100);
                l.AddChartOfAccounts();
                l.AddStoredTransaction(
                    {{10, "20250110"}, {12, "Sale A"}, {50, "1100"}, {51, "3000"}, {52, "120.00"}});
                l.kind->RecheckAccounting();
                l.kind->WriteBasicData();
                ASSERT_TRUE(SaveDocumentFile(l.doc, CStringA(path.c_str())));
            }
            StartOn(path, doc, window);
        }
        for (int i = 0; i < 2; ++i)
            ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [](pl::TDialog& d) {
                d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText("secret");
                d.Press(pl::IDOK);
            });
        host.Command(kCmChangePassword);
        host.PressKey('S', pl::KeyMods{.ctrl = true});
        ASSERT_FALSE(doc->IsModified());

        ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DlgInputBoxLista::kListId)->UserSelect(1);  // the variant with VAT
            d.Press(pl::IDOK);
        });
        ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDOK);
        host.Command(kCmConvert);
        ASSERT_EQ(GetCartMgr()->Count(), 2);
        KelCartella* converted =
            GetCartMgr()->GetAt(0) != doc ? GetCartMgr()->GetAt(0) : GetCartMgr()->GetAt(1);
        EXPECT_EQ(converted->GetBasicData().appDes.number, 110);
        const std::string conv = files.File(cashBook ? "conv.ac2" : "conv books.ac2");
        ui.host.AnswerFileDialog(pl::IDOK, conv);
        ASSERT_TRUE(host.Command(kCmSaveAs));
        ASSERT_FALSE(converted->IsModified());
        GetCartMgr()->Close(converted);
        ASSERT_EQ(GetCartMgr()->Count(), 1);

        ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText("SeCrEt");
            d.Press(pl::IDOK);
        });
        ASSERT_TRUE(Client()->OpenFile(CStringA(conv.c_str())));
        EXPECT_EQ(ui.host.PendingAnswers(), 0) << "opened without asking for the password";
        KelCartella* reopened = GetCartMgr()->FindByPath(CStringA(conv.c_str()), false);
        ASSERT_NE(reopened, nullptr);
        EXPECT_TRUE(PasswordMatches(reopened->GetBasicData().PW, "SECRET"));
        CStringA sale;
        reopened->FindTable(kTransactions)->GetCellText(0, kDescription, sale);
        EXPECT_STREQ(sale.CStr(), "Sale A");
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
        app.reset();
    }
}

}  // namespace
