// Every request of the command service, sent by the keldde client over the socket to the whole
// program on the headless host, against a book of every kind, in the states where a request
// goes wrong: books whose names hold each other, the same file name in two folders, unsaved
// work, read-only, changed on disk, an older format, a password, a box of the user's already
// up, boxes on and off. Each request acts on the one book it names: every other book keeps its
// rows, its modified and read-only marks and its file's bytes; its exit code and LASTERROR say
// what was and was not done; no box or dialog opens (the strict host fails on any); the user's
// settings and choice of boxes stay as they were.
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "cashbook/contcassabase.h"
#include "documents/passworddigest.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/frame.h"
#include "platform/fs.h"
#include "platform/scopedinstall.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "support/olderbooks.h"
#include "support/slowclient.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Sort { DoubleEntry, CashBook, Other };

struct BookKind {
    // The book's file is one/<tag>.ac2, the one whose name holds it one/x<tag>.ac2; some tags
    // hold blanks and dots.
    const char* tag;
    int group, number;
    Sort sort;
};

const BookKind kKinds[] = {
    {"de100", 100, 100, Sort::DoubleEntry},  {"de110", 100, 110, Sort::DoubleEntry},
    {"de120", 100, 120, Sort::DoubleEntry},  {"de130", 100, 130, Sort::DoubleEntry},
    {"de 140", 100, 140, Sort::DoubleEntry}, {"de150", 100, 150, Sort::DoubleEntry},
    {"cb100", 130, 100, Sort::CashBook},     {"cb110", 130, 110, Sort::CashBook},
    {"cb140", 130, 140, Sort::CashBook},     {"cb.150", 130, 150, Sort::CashBook},
    {"vatreturn", 135, 100, Sort::Other},    {"rates", 100, 200, Sort::Other},
    {"reportdefs", 100, 500, Sort::Other},   {"addr100", 400, 100, Sort::Other},
    {"addr110", 400, 110, Sort::Other},      {"addr 1.20", 400, 120, Sort::Other},
};

using Result = std::pair<int, std::string>;

std::string PathOf(const KelCartella& doc) {
    CStringA path;
    doc.GetPath(path);
    return path.CStr();
}

// Every row of every table of the book, as one text.
std::string RowsOf(const KelCartella& doc) {
    std::string out;
    for (int u = 0; u < doc.CountDataUnits(); ++u) {
        const auto* table = dynamic_cast<const KDTabDati*>(doc.GetDataUnitAt(u));
        if (table == nullptr) continue;
        out += "table " + std::to_string(table->GetId()) + "\n";
        for (int r = 0; r < table->RowCount(); ++r) {
            TipoRiga row;
            table->GetRow(r, row);
            out += std::to_string(row.GetStatus()) + "/" + std::to_string(row.GetProtection());
            for (int f = 1; f <= row.GetFieldStore().MaxTag(); ++f) {
                CStringA text;
                row.GetFieldText(f, text);
                if (text.HasText()) out += " " + std::to_string(f) + "=" + text.CStr();
            }
            out += "\n";
        }
    }
    return out;
}

// What another book's request must leave of a book as it was.
struct Seen {
    std::string rows;
    bool modified = false;
    bool readOnly = false;
    std::string bytes;
    bool operator==(const Seen&) const = default;
};

Seen SeenOf(const KelCartella& doc) {
    return {RowsOf(doc), doc.IsModified(), doc.IsReadOnly(), ReadFileBytes(PathOf(doc))};
}

// The user's settings as the program keeps them, but for the recent files, which a close adds to.
std::string UserSettings() {
    pl::SettingsStore store("");
    GetSettings()->SaveTo(store);
    std::string out;
    for (const pl::RegKey& key : store.Keys()) {
        if (key.path.find("Recent File List") != std::string::npos) continue;
        out += key.path + "\n";
        for (const pl::RegValue& v : key.values)
            out += " " + v.name + "=" + std::to_string(v.number) + ":" + v.text + "\n";
    }
    return out;
}

// A double entry of the variant as a user keeps one: the chart with its groups, cost centres
// and openings, a rent, a sale (with VAT where the variant has it) and a payment, posted, the
// rent locked; more rows, when given, before it is posted.
bool WriteDoubleEntry(const std::string& path, int number,
                      const std::function<void(DoubleEntryLedger&)>& more = {}) {
    DoubleEntryLedger ledger(number);
    if (ledger.kind == nullptr) return false;
    ledger.AddChartOfAccounts();
    const bool vat = ledger.kind->GetDatiBase().conIva != 0;
    ledger.AddStoredTransaction(
        {{10, "20250110"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "500.00"}});
    ledger.AddStoredTransaction({{10, "20250115"},
                                 {12, "Sale"},
                                 {50, "1100"},
                                 {51, "3000"},
                                 {52, "108.00"},
                                 {26, vat ? "V1" : ""},
                                 {20, ".10"}});
    ledger.AddStoredTransaction(
        {{10, "20250120"}, {12, "Paid"}, {50, "2000"}, {51, "1000"}, {52, "40.00"}});
    if (more) more(ledger);
    {
        const AvvisiNelPannello pane;
        ledger.kind->RecheckAccounting();
    }
    if (!ApplyTransactionLock(ledger.kind->GetDatiBase(), ledger.Transactions(), "20250110", 52, 0))
        return false;
    ledger.doc.WriteBasicData();
    return SaveDocumentFile(ledger.doc, CStringA(path.c_str()));
}

// A cash book of the variant: a group of sales and costs, a VAT account and code where the
// variant has VAT, a sale locked, costs after it; more rows, when given, before it is posted.
bool WriteCashBook(const std::string& path, int number,
                   const std::function<void(NewCashBook&)>& more = {}) {
    NewCashBook book(number);
    if (!book.created) return false;
    CashBookDocument::SetRows(book.kind->GetCategoriesTable(),
                              {
                                  {{10, "G1"}, {12, "Group one"}},
                                  {{11, "SALES"}, {12, "Sales"}, {14, "G1"}},
                                  {{11, "COSTS"}, {12, "Costs"}, {14, "G1"}},
                                  {{11, "VATACC"}, {12, "VAT account"}},
                              });
    const bool vat = book.kind->GetVatCodesTable() != nullptr;
    if (vat)
        CashBookDocument::SetRows(book.kind->GetVatCodesTable(),
                                  {{{11, "V22"}, {12, "Deductible 22"}, {16, "22"}, {17, "VATACC"}}});
    CashBookDocument::SetRows(
        book.kind->GetTransactionsTable(),
        {
            {{10, "20250105"}, {12, "Sales"}, {50, "SALES"}, {51, "500.00"}},
            {{10, "20250120"}, {12, "Costs"}, {50, "COSTS"}, {26, vat ? "V22" : ""}, {52, "122.00"}},
        });
    if (more) more(book);
    {
        const AvvisiNelPannello pane;
        book.kind->RecheckAccounting();
    }
    if (!ApplyTransactionLock(book.kind->GetDatiBase(), *book.kind->GetTransactionsTable(),
                              "20250110", 51, 52))
        return false;
    book.doc.WriteBasicData();
    return SaveDocumentFile(book.doc, CStringA(path.c_str()));
}

// A new book of any other kind, its first table given two rows of text in its text columns.
bool WriteOtherBook(const std::string& path, int group, int number) {
    KelCartella* doc = GetCartMgr()->NewDocument(CartellaAppDes(group, number, CartellaAppDes::kCatalogueVersion));
    if (doc == nullptr) return false;
    KDTabDati* table = doc->FindTable(doc->GetFirstTableId());
    bool written = table != nullptr;
    if (written) {
        table->GetRows().RemoveAll();
        for (int r = 1; r <= 2; ++r) {
            TipoRiga row;
            TipoColonna column;
            for (int i = 0; table->GetColumnList().GetColumnAt(i, column); ++i)
                if (!column.GetFieldDef().IsNonText())
                    row.SetFieldText(column.GetFieldNumber(),
                                     CStringA(("R" + std::to_string(r) + "C" + std::to_string(i)).c_str()));
            table->GetRows().AddRow(row);
        }
        table->UpdateKeyIndex(true);
        written = doc->SaveToFile(CStringA(path.c_str()));
    }
    GetCartMgr()->Close(doc);
    return written;
}

bool WriteBook(const BookKind& k, const std::string& path) {
    if (k.sort == Sort::DoubleEntry) return WriteDoubleEntry(path, k.number);
    if (k.sort == Sort::CashBook) return WriteCashBook(path, k.number);
    return WriteOtherBook(path, k.group, k.number);
}

using RowCells = std::vector<std::pair<int, const char*>>;

// A row appended as a file would bring it: no hooks run.
void AppendRow(KDTabDati* table, const RowCells& cells) {
    TipoRiga row;
    for (const auto& [field, value] : cells) row.SetFieldText(field, value);
    table->GetRows().AddRow(row);
    table->UpdateKeyIndex(true);
}

// A report definition of groups of the double entries' chart.
bool WriteDefinition(const std::string& path, const std::vector<RowCells>& rows) {
    KelCartella* doc = GetCartMgr()->NewDocument(CartellaAppDes(100, 500, CartellaAppDes::kCatalogueVersion));
    if (doc == nullptr) return false;
    KDTabDati* groups = doc->FindTable(100);
    bool written = groups != nullptr;
    if (written) {
        groups->GetRows().RemoveAll();
        for (const RowCells& row : rows) AppendRow(groups, row);
        written = doc->SaveToFile(CStringA(path.c_str()));
    }
    GetCartMgr()->Close(doc);
    return written;
}

// The program's progress indicator, which runs what it is given the first time a job draws it:
// what comes meanwhile comes while the job runs.
class WhileItRuns : public WaitToolDisplay {
public:
    explicit WhileItRuns(std::function<void()> meanwhile)
        : m_meanwhile(std::move(meanwhile)), m_tool(this), m_installed(&m_tool) {}
    void Draw(const CStringA&, int, int) override {
        if (!m_meanwhile) return;
        const std::function<void()> once = std::move(m_meanwhile);
        m_meanwhile = nullptr;
        once();
        ran = true;
    }
    void Clear() override {}
    bool ran = false;

private:
    std::function<void()> m_meanwhile;
    WaitTool m_tool;
    ScopedInstall<WaitTool> m_installed;
};

class RequestRoads : public ShellApp {
protected:
    // The program started in the tests' folder, not the books', and every kind's book opened by
    // request: its own first, then the one whose name holds its name, with unsaved typing.
    void SetUp() override {
        startedIn = std::filesystem::current_path();
        Start();
        for (const char* folder : {"one", "two", "defs"})
            std::filesystem::create_directories(files.File(folder));
        for (const BookKind& k : kKinds) {
            for (const std::string& name : {std::string(k.tag), "x" + std::string(k.tag)}) {
                const std::string path = files.File("one/" + name + ".ac2");
                ASSERT_TRUE(WriteBook(k, path)) << path;
            }
        }
        definition = files.File("defs/groups.ac2");
        ASSERT_TRUE(WriteDefinition(definition, {{{10, "11"}, {12, "Current assets"}},
                                                 {{10, "21"}, {12, "Liabilities"}}}));
        // Slips: group 11 written twice, and a Gr that names no row.
        slips = files.File("defs/slips.ac2");
        ASSERT_TRUE(WriteDefinition(slips, {{{10, "11"}, {12, "Current assets"}},
                                            {{10, "21"}, {12, "Liabilities"}},
                                            {{10, "11"}, {12, "Again"}},
                                            {{10, "31"}, {12, "Result"}, {14, "99"}}}));
        GetMsgMgr()->ClearMessages();
        for (const BookKind& k : kKinds) {
            for (const std::string& name : {std::string(k.tag), "x" + std::string(k.tag)}) {
                const std::string path = files.File("one/" + name + ".ac2");
                ASSERT_EQ(Run({"execute", "DOC_OPEN;" + path}), Result(0, "")) << path;
                if (name[0] == 'x') Type(*Book(path));
            }
        }
        ASSERT_EQ(GetCartMgr()->Count(), 2 * static_cast<int>(std::size(kKinds)));
        settings = UserSettings();
        // Another program that reads LASTERROR over a connection it keeps.
        pl::DdeServerSocket* socket = GetClient()->DdeSocket();
        ASSERT_NE(socket, nullptr);
        watcher = std::make_unique<SlowClient>(socket->SocketPath());
        ASSERT_TRUE(watcher->Connected());
        ServeWatcher();
        ASSERT_EQ(watcher->answers.size(), 1u);
    }

    void TearDown() override { std::filesystem::current_path(startedIn); }

    void ServeWatcher() {
        const std::size_t awaited = static_cast<std::size_t>(watcher->Sent());
        for (int i = 0; i < kMaxRounds && watcher->answers.size() < awaited; ++i) {
            ASSERT_TRUE(watcher->Flush());
            host.PumpIo(kPollMs);
            watcher->Receive();
        }
    }
    std::string LastError() {
        watcher->Send(pl::XTYP_REQUEST, "LASTERROR", "");
        ServeWatcher();
        if (watcher->answers.size() != static_cast<std::size_t>(watcher->Sent())) return "(no answer)";
        const std::string data = watcher->answers.back().data;
        return data.substr(0, data.find('\0'));
    }

    // One keldde run served by the program's loop.
    Result Run(const std::vector<std::string>& args) {
        KelddeRun c(args);
        // Short turns: the client's end is seen at once, not after a turn's wait.
        for (int i = 0; i < kMaxRounds * 10 && !c.Finished(); ++i) host.PumpIo(kPollMs / 10);
        EXPECT_GE(c.exitCode, 0) << args.back();
        return {c.exitCode, c.output};
    }

    KelCartella* Book(const std::string& path) const {
        return GetCartMgr()->FindByPath(CStringA(path.c_str()), false);
    }
    bool HasTable(const std::string& path, int id) const {
        return Book(path) != nullptr && Book(path)->FindTable(id) != nullptr;
    }

    // Unsaved work: a text cell of the first row of the book's first table changed.
    void Type(KelCartella& doc) {
        known.reset();
        KDTabDati* table = doc.FindTable(doc.GetFirstTableId());
        ASSERT_NE(table, nullptr);
        TipoColonna column;
        for (int i = 0; table->GetColumnList().GetColumnAt(i, column); ++i) {
            if (column.GetFieldDef().IsNonText()) continue;
            CStringA typed("typed, not saved");
            if (table->SetCellText(0, column.GetFieldNumber(), typed)) {
                doc.SetModified(true);
                return;
            }
        }
        ADD_FAILURE() << "nothing could be typed into " << PathOf(doc);
    }

    std::map<std::string, Seen> AllBooks() const {
        std::map<std::string, Seen> out;
        for (int i = 0; i < GetCartMgr()->Count(); ++i)
            out[PathOf(*GetCartMgr()->GetAt(i))] = SeenOf(*GetCartMgr()->GetAt(i));
        return out;
    }

    // What one request must answer: its exit code and output, and LASTERROR afterwards (its
    // code and text, then the request as recorded); no LASTERROR for the SYSTEM topic, which
    // keeps none.
    struct Expected {
        int exit = 0;
        std::string output;
        std::optional<std::string> lastError = "\t";
    };

    // Sends the request about the book at named (empty: about none) and checks what it did.
    void Check(const std::vector<std::string>& args, const std::string& recorded,
               const std::string& named, const Expected& expected, bool boxes) {
        const std::string what = args.back() + (boxes ? " (boxes on)" : " (boxes off)");
        GetMsgMgr()->SetShowDialogs(boxes);
        const std::map<std::string, Seen> before = known ? *known : AllBooks();
        const std::string lastBefore = expected.lastError ? std::string() : LastError();
        EXPECT_EQ(Run(args), Result(expected.exit, expected.output)) << what;
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{}) << what;
        const std::string lastError = LastError();
        if (expected.lastError)
            EXPECT_EQ(lastError, *expected.lastError + "\t" + recorded + "\t") << what;
        else
            EXPECT_EQ(lastError, lastBefore) << what;
        known = AllBooks();
        // A request for data changes no book, the one it names included.
        const bool reads = std::find(args.begin(), args.end(), "request") != args.end();
        for (const auto& [path, seen] : before) {
            if (path == named && !reads) continue;
            const auto now = known->find(path);
            if (now == known->end())
                ADD_FAILURE() << what << " closed " << path;
            else
                EXPECT_TRUE(now->second == seen) << what << " changed " << path;
        }
        const bool closed = args.back().starts_with("DOC_CLOSE") && expected.exit == 0;
        const bool opened = before.count(named) == 0 && Book(named) != nullptr;
        EXPECT_EQ(GetCartMgr()->Count(),
                  static_cast<int>(before.size()) - (closed ? 1 : 0) + (opened ? 1 : 0))
            << what;
        EXPECT_EQ(GetMsgMgr()->GetShowDialogs(), boxes) << what;
        EXPECT_EQ(UserSettings(), settings) << what;
    }

    // The book's first table and its TABLEINFO answer, as the book holds them.
    std::pair<std::string, std::string> FirstTableInfo(const std::string& path) const {
        KelCartella* doc = Book(path);
        const KDTabDati* table = doc != nullptr ? doc->FindTable(doc->GetFirstTableId()) : nullptr;
        if (table == nullptr) return {};
        CStringA rows, fields;
        rows.SetInt(table->RowCount(), false);
        fields.SetInt(table->GetColumnList().GetColumnCount(), false);
        return {std::to_string(table->GetId()),
                std::string("LINECOUNT\t") + rows.CStr() + "\r\nFIELDCOUNT\t" + fields.CStr() +
                    "\r\nTABLENAME\t" + table->GetName().CStr() + "\r\n\r\n"};
    }

    // The name a request gives the book, in one of the forms another program uses.
    static std::string NameOf(const std::string& path, int form) {
        const std::string file = std::filesystem::path(path).filename().string();
        const std::string stem = std::filesystem::path(path).stem().string();
        std::string upper = file;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        switch (form % 5) {
        case 0: return file;
        case 1: return stem;
        case 2: return path;
        case 3: return std::filesystem::path(path).parent_path().filename().string() + "/" + file;
        default: return upper;
        }
    }

    std::filesystem::path startedIn;
    std::string definition, slips;
    std::string settings;
    std::unique_ptr<SlowClient> watcher;
    // The books as the last request left them; reset by whatever the test does to them itself.
    std::optional<std::map<std::string, Seen>> known;
};

const std::string kNotDone = "8\t008: DDE ERROR:";
const std::string kEmptyAccount = "7\t007: DDE ERROR:Argument not valid: (empty)";

}  // namespace

// Every request against every kind, named in every form by which its name is held in the name
// of the book opened after it. Boxes on for every other kind, off for the rest; the program
// working in the books' own folder for every other pair of kinds, elsewhere for the rest.
TEST_F(RequestRoads, EveryRequestActsOnTheBookItNamesOfEveryKind) {
    int form = 0;
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        const BookKind& kind = kKinds[k];
        const bool boxes = k % 2 == 0;
        std::filesystem::current_path(k % 4 >= 2 ? std::filesystem::path(files.File("one"))
                                                 : startedIn);
        const std::string path = files.File(std::string("one/") + kind.tag + ".ac2");
        KelCartella* doc = Book(path);
        ASSERT_NE(doc, nullptr) << path;
        auto name = [&] { return NameOf(path, form++); };

        // The cells it answers, read from the book itself.
        KDTabDati* table = doc->FindTable(doc->GetFirstTableId());
        ASSERT_NE(table, nullptr) << path;
        std::string column, cell;
        TipoColonna c;
        for (int i = 0; cell.empty() && table->GetColumnList().GetColumnAt(i, c); ++i) {
            CStringA text;
            table->GetCellText(0, c.GetFieldNumber(), text);
            if (text.HasText() && c.GetXmlName().HasText()) {
                column = c.GetXmlName().CStr();
                cell = text.CStr();
            }
        }
        ASSERT_FALSE(cell.empty()) << path;
        const std::string id = std::to_string(table->GetId());
        CStringA rows, fields;
        rows.SetInt(table->RowCount(), false);
        fields.SetInt(table->GetColumnList().GetColumnCount(), false);
        const std::string info = std::string("LINECOUNT\t") + rows.CStr() + "\r\nFIELDCOUNT\t" +
                                 fields.CStr() + "\r\nTABLENAME\t" + table->GetName().CStr() +
                                 "\r\n\r\n";
        for (const std::string& request :
             {"GETCELL;" + name() + ";" + id + ";1;" + column + ";NOFMT",
              "TABLEINFO;" + name() + ";" + id}) {
            const Expected answer{0, request.starts_with("GETCELL") ? cell : info};
            Check({"request", request}, request, path, answer, boxes);
        }
        const std::string item = name() + ";" + id + ";1;" + column + ";NOFMT";
        Check({"-t", "DATA", "request", item}, "GETCELL;" + item, path, {0, cell}, boxes);
        std::string wholeLine = "LINENUM\t1\r\n";
        for (int i = 0; table->GetColumnList().GetColumnAt(i, c); ++i) {
            CStringA text;
            table->GetCellText(0, c.GetFieldNumber(), text);
            wholeLine += std::string(c.GetXmlName().CStr()) + "\t" + text.CStr() + "\r\n";
        }
        const std::string line = "GETLINE;" + name() + ";" + id + ";1;NOFMT";
        Check({"request", line}, line, path, {0, wholeLine}, boxes);

        // The commands, as the kind knows them or not.
        const bool accounting = kind.sort != Sort::Other;
        bool vat = false;
        if (auto* de = dynamic_cast<ContDoppiaBase*>(doc->GetAction())) vat = de->GetDatiBase().conIva != 0;
        if (auto* cb = dynamic_cast<ContCassaBase*>(doc->GetAction())) vat = cb->GetDatiBase().conIva != 0;
        const char* account = kind.sort == Sort::CashBook ? "SALES" : "1000";
        struct Command {
            std::string text;
            std::string lastError;  // "\t" done
        };
        const std::vector<Command> commands = {
            {"DOC_STATISTICS;" + name() + ";1", "\t"},
            {"ACC_ACCOUNTCARD;" + name() + ";" + account, accounting ? "\t" : kNotDone},
            {"ACC_ACCOUNTCARD;" + name(), accounting ? kEmptyAccount : kNotDone},
            {"ACC_BALANCEPERIOD;" + name() + ";20250101;20251231", accounting ? "\t" : kNotDone},
            {"ACC_RECALCULATESIMPLE;" + name(), accounting ? "\t" : kNotDone},
            {"ACC_RECALCULATEALL;" + name(), accounting ? "\t" : kNotDone},
            {"ACC_VATREPORT;" + name(),
             !accounting ? kNotDone : vat ? "\t" : "2\t002: DDE ERROR:Table not found"},
            {"ACC_EXTERNALREPORT;" + name() + ";" + definition + ";GR",
             kind.sort == Sort::DoubleEntry ? "\t" : kNotDone},
            // Built, but its total is no answer: the first slip is named.
            {"ACC_EXTERNALREPORT;" + name() + ";" + slips + ";GR",
             kind.sort == Sort::DoubleEntry ? "7\t007: DDE ERROR:Argument not valid: 11" : kNotDone},
        };
        for (const Command& command : commands)
            Check({"execute", command.text}, command.text, path,
                  {command.lastError == "\t" ? 0 : 1, "", command.lastError}, boxes);
        if (kind.sort == Sort::DoubleEntry) {
            const KDTabDati* report = Book(path) != nullptr ? Book(path)->FindTable(151) : nullptr;
            EXPECT_TRUE(report != nullptr && report->RowCount() > 0) << path;
        }

        // Its own unsaved work saved, the book closed, opened again, and found open.
        doc = Book(path);
        ASSERT_NE(doc, nullptr) << path;
        Type(*doc);
        const std::string bytes = ReadFileBytes(path);
        const std::string save = "DOC_SAVE;" + name();
        Check({"execute", save}, save, path, {0, ""}, boxes);
        EXPECT_TRUE(Book(path) != nullptr && !Book(path)->IsModified()) << save;
        EXPECT_NE(ReadFileBytes(path), bytes) << save;
        const std::string close = "DOC_CLOSE;" + name();
        Check({"execute", close}, close, path, {0, ""}, boxes);
        EXPECT_EQ(Book(path), nullptr) << close;
        // Sent again, the closed book's name reaches none of the books left, though the name of
        // the one opened after it holds it.
        for (const std::string& again : {"DOC_SAVE;" + NameOf(path, form), "DOC_CLOSE;" + NameOf(path, 0),
                                        "DOC_CLOSE;" + NameOf(path, 1), "DOC_CLOSE;" + NameOf(path, 3),
                                        "DOC_CLOSE;" + NameOf(path, 4)})
            Check({"execute", again}, again, path, {1, "", kNotDone}, boxes);
        Check({"execute", "DOC_OPEN;" + path}, "DOC_OPEN;" + path, path, {0, ""}, boxes);
        ASSERT_NE(Book(path), nullptr) << path;
        EXPECT_NE(Book(path)->GetMainWindow(), nullptr) << path;
        Check({"-t", "SYSTEM", "execute", path}, "", path, {0, "", std::nullopt}, boxes);
    }
}

// A name reaches only the file it names, for every kind. Refused, and no book touched: a full
// path, or a name in other letters, of a file that is not open beside its twin in other letters
// that is, with typing; the name of a book that is not open beside a folder of that name that
// holds an open book, with typing. A book opened through a linked folder is the one its real
// folder holds. With the program working in the books' own folder, a name of a file there is
// that file, open or not.
TEST_F(RequestRoads, ARequestReachesOnlyTheFileItNames) {
    // The books whose names hold each other have their own test: each request here compares
    // fewer books.
    while (GetCartMgr()->Count() > 0) ASSERT_TRUE(GetCartMgr()->Close(GetCartMgr()->GetAt(0)));
    for (const char* folder : {"case", "stem", "real"})
        std::filesystem::create_directories(files.File(folder));
    std::filesystem::create_directory_symlink(files.File("real"), files.File("link"));
    for (const BookKind& k : kKinds) {
        const std::string tag = k.tag;
        const std::string lower = files.File("case/c" + tag + ".ac2");
        const std::string inFolder = files.File("stem/s" + tag + "/2024.ac2");
        std::filesystem::create_directories(files.File("stem/s" + tag));
        for (const std::string& path : {lower, files.File("stem/s" + tag + ".ac2"), inFolder,
                                        files.File("real/l" + tag + ".ac2")})
            ASSERT_TRUE(WriteBook(k, path)) << path;
        std::filesystem::copy_file(lower, files.File("case/C" + tag + ".ac2"));
        for (const std::string& path : {lower, inFolder, files.File("link/l" + tag + ".ac2")})
            ASSERT_EQ(Run({"execute", "DOC_OPEN;" + path}), Result(0, "")) << path;
        Type(*Book(lower));
        Type(*Book(inFolder));
    }
    const std::string inLetters =
        "1\t001: DDE ERROR:The name fits an open file and another on the disk whose name differs "
        "in "
        "letter case alone: ";
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        const bool boxes = k % 2 == 0;
        const std::string tag = kKinds[k].tag;
        const std::string lower = files.File("case/c" + tag + ".ac2");
        const std::string upper = files.File("case/C" + tag + ".ac2");
        const std::string twins = inLetters + "\"" + lower + "\", \"" + upper + "\"";
        std::string upperCase = "C" + tag + ".AC2";
        for (char& c : upperCase)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Each name, and what a request that gives it is told.
        const std::pair<std::string, std::string> names[] = {
            {upper, kNotDone},
            {"C" + tag + ".ac2", twins},
            {"C" + tag, twins},
            {"case/C" + tag, twins},
            {upperCase, twins},
            {"s" + tag, kNotDone},
            {"stem/s" + tag, kNotDone},
            {"s" + tag + ".ac2", kNotDone},
            {files.File("stem/s" + tag + ".ac2"), kNotDone},
        };
        const auto& [id, info] = FirstTableInfo(lower);
        ASSERT_FALSE(id.empty()) << lower;
        // Each request, "@" its book's name; reads first, then commands.
        const std::vector<std::string> reads = {"TABLEINFO;@;" + id, "GETLINE;@;" + id + ";1",
                                                "DATA:@;" + id + ";1;DATE"};
        const std::vector<std::string> commands = {
            "DOC_SAVE;@",         "DOC_CLOSE;@",
            "DOC_STATISTICS;@;1", "ACC_RECALCULATEALL;@",
            "ACC_VATREPORT;@",    "ACC_EXTERNALREPORT;@;" + definition + ";GR"};
        // Each name with another request from one kind to the next.
        std::size_t n = k;
        for (const std::vector<std::string>* list : {&reads, &commands}) {
            for (const std::string& request : *list) {
                const auto& [name, told] = names[n++ % std::size(names)];
                std::string text = request;
                text.replace(text.find('@'), 1, name);
                if (text.starts_with("DATA:"))
                    Check({"-t", "DATA", "request", text.substr(5)}, "GETCELL;" + text.substr(5),
                          "", {1, "", told}, boxes);
                else
                    Check({list == &reads ? "request" : "execute", text}, text, "", {1, "", told},
                          boxes);
            }
        }

        // Through the linked folder, and through its real one, it is the book opened.
        const std::string real = files.File("real/l" + tag + ".ac2");
        const auto& [linkedId, linkedInfo] = FirstTableInfo(real);
        for (const std::string& name : {files.File("link/l" + tag + ".ac2"), real, "l" + tag}) {
            const std::string request = "TABLEINFO;" + name + ";" + linkedId;
            Check({"request", request}, request, real, {0, linkedInfo}, boxes);
        }
        Type(*Book(real));
        const std::string save = "DOC_SAVE;" + files.File("link/l" + tag + ".ac2");
        Check({"execute", save}, save, real, {0, ""}, boxes);
        EXPECT_TRUE(Book(real) != nullptr && !Book(real)->IsModified()) << save;

        // Working in the twins' folder: the name of the one that is not open is no other book's.
        std::filesystem::current_path(files.File("case"));
        const std::string other[] = {"C" + tag + ".ac2", "C" + tag, "./C" + tag + ".ac2"};
        const std::string close = "DOC_CLOSE;" + other[k % 3];
        Check({"execute", close}, close, "", {1, "", kNotDone}, boxes);
        const std::string read = "TABLEINFO;" + other[(k + 1) % 3] + ";" + id;
        Check({"request", read}, read, "", {1, "", kNotDone}, boxes);
        const std::string own =
            "TABLEINFO;" + std::string(k % 2 == 0 ? "c" + tag + ".ac2" : "c" + tag) + ";" + id;
        Check({"request", own}, own, lower, {0, info}, boxes);
        std::filesystem::current_path(startedIn);
    }
}

// Every slip a report tells the user on the dialog road reaches the answer of the request that
// builds it, for every kind that has the report: the report is built, but its totals are no
// answer, and the request exits 1 naming the first slip. An external report over a definition
// that names a group twice, sums into a group that is not there, sums groups into each other, or
// leaves an account without a group that is to be signalled; one over a definition that cannot
// be read (missing, no definition, kept by a password, of an older format). The VAT report of
// books that hold a transaction of a code the codes lack, or a code named as the report's own
// totals, which sums them into each other. The recalculations of books whose chart's groups sum
// into each other or into a group that is not there.
TEST_F(RequestRoads, EverySlipAReportTellsIsInItsAnswer) {
    struct Definition {
        std::string name;
        std::vector<RowCells> rows;
        std::string options;
        std::string lastError;  // "\t": carried out
    };
    const auto refused = [](const std::string& what) {
        return "7\t007: DDE ERROR:Argument not valid: " + what;
    };
    std::vector<Definition> definitions = {
        {"sound", {{{10, "11"}}, {{10, "21"}}, {{10, "31"}}}, "0;0;0;1", "\t"},
        {"twice",
         {{{10, "11"}}, {{10, "21"}}, {{10, "11"}, {12, "Again"}}, {{10, "31"}}},
         "",
         refused("11")},
        {"no such group",
         {{{10, "11"}, {14, "99"}}, {{10, "21"}}, {{10, "31"}}},
         "",
         refused("99")},
        {"into each other",
         {{{10, "11"}, {14, "BS"}},
          {{10, "21"}, {14, "BS"}},
          {{10, "31"}, {14, "BS"}},
          {{10, "BS"}, {14, "ALL"}},
          {{10, "ALL"}, {14, "BS"}}},
         "",
         refused("BS")},
        {"no group, signalled", {{{10, "11"}}, {{10, "21"}}}, "0;0;0;1", refused("3000")},
    };
    for (Definition& d : definitions) {
        d.name = files.File("defs/" + d.name + ".ac2");
        ASSERT_TRUE(WriteDefinition(d.name, d.rows)) << d.name;
    }
    // Definitions that cannot be read: the open tells the pane why, the answer names the file.
    const std::string missing = files.File("defs/missing.ac2");
    definitions.push_back({missing, {}, "", "1\t001: DDE ERROR:File not found"});
    const std::string cash = files.File("defs/cash.ac2");
    ASSERT_TRUE(WriteCashBook(cash, 100));
    definitions.push_back({cash, {}, "", refused(cash)});
    const std::string v300 = olderbooks::WriteVersion300(files, "defs/v300.ac2");
    definitions.push_back({v300, {}, "", refused(v300)});
    const std::string kept = files.File("defs/kept.ac2");
    {
        KelCartella* doc =
            GetCartMgr()->NewDocument(CartellaAppDes(100, 500, CartellaAppDes::kCatalogueVersion));
        ASSERT_NE(doc, nullptr);
        doc->GetBasicData().PW = MakePasswordDigest("SECRET");
        doc->WriteBasicData();
        ASSERT_TRUE(doc->SaveToFile(CStringA(kept.c_str())));
        GetCartMgr()->Close(doc);
    }
    definitions.push_back({kept, {}, "", refused(kept)});

    std::filesystem::create_directories(files.File("vat"));
    std::size_t turn = 0;
    for (const BookKind& k : kKinds) {
        if (k.sort != Sort::DoubleEntry) continue;
        const std::string path = files.File(std::string("one/") + k.tag + ".ac2");
        for (const Definition& d : definitions) {
            const bool boxes = turn++ % 2 == 0;
            const std::string request =
                "ACC_EXTERNALREPORT;" + path + ";" + d.name + ";GR;" + d.options;
            Check({"execute", request}, request, path,
                  {d.lastError == "\t" ? 0 : 1, "", d.lastError}, boxes);
            // Built where it was read, as the window builds it.
            if (d.rows.empty()) continue;
            const KDTabDati* report = Book(path) != nullptr ? Book(path)->FindTable(151) : nullptr;
            EXPECT_TRUE(report != nullptr && report->RowCount() > 0) << request;
        }
    }

    // The VAT report: a code the codes lack, and a code the report's totals are kept under.
    const char* const totalsKey = "_tot_";
    for (const BookKind& k : kKinds) {
        if (k.sort == Sort::Other) continue;
        const bool doubleEntry = k.sort == Sort::DoubleEntry;
        const std::string tag = k.tag;
        const std::string unknown = files.File("vat/unknown " + tag + ".ac2");
        const std::string clashing = files.File("vat/clashing " + tag + ".ac2");
        bool vat = false;
        if (doubleEntry) {
            ASSERT_TRUE(WriteDoubleEntry(unknown, k.number, [&vat](DoubleEntryLedger& ledger) {
                vat = ledger.kind->GetDatiBase().conIva != 0;
                ledger.AddStoredTransaction({{10, "20250125"},
                                             {12, "Unknown code"},
                                             {50, "4000"},
                                             {51, "1000"},
                                             {52, "10.00"},
                                             {26, "V9"}});
            }));
            ASSERT_TRUE(
                WriteDoubleEntry(clashing, k.number, [totalsKey](DoubleEntryLedger& ledger) {
                    if (KDTabDati* codes = ledger.kind->GetVatCodesTable())
                        AppendRow(codes,
                                  {{11, totalsKey}, {12, "Clashing"}, {16, "8"}, {17, "2100"}});
                    ledger.AddStoredTransaction({{10, "20250125"},
                                                 {12, "Clashing code"},
                                                 {50, "4000"},
                                                 {51, "1000"},
                                                 {52, "10.00"},
                                                 {26, totalsKey}});
                }));
        } else {
            ASSERT_TRUE(WriteCashBook(unknown, k.number, [&vat](NewCashBook& book) {
                vat = book.kind->GetVatCodesTable() != nullptr;
                AppendRow(book.kind->GetTransactionsTable(), {{10, "20250125"},
                                                              {12, "Unknown code"},
                                                              {50, "COSTS"},
                                                              {26, "V9"},
                                                              {52, "10.00"}});
            }));
            ASSERT_TRUE(WriteCashBook(clashing, k.number, [totalsKey](NewCashBook& book) {
                if (KDTabDati* codes = book.kind->GetVatCodesTable())
                    AppendRow(codes,
                              {{11, totalsKey}, {12, "Clashing"}, {16, "22"}, {17, "VATACC"}});
                AppendRow(book.kind->GetTransactionsTable(), {{10, "20250125"},
                                                              {12, "Clashing code"},
                                                              {50, "COSTS"},
                                                              {26, totalsKey},
                                                              {52, "10.00"}});
            }));
        }
        if (!vat) continue;
        for (const std::string& path : {unknown, clashing})
            Check({"execute", "DOC_OPEN;" + path}, "DOC_OPEN;" + path, path, {0, ""}, true);
        const std::string own = doubleEntry ? "V1" : "V22";
        // The code shares the overall total's key: the report names it, in either kind.
        const std::string loopAt = totalsKey;
        const std::pair<std::string, std::string> cases[] = {
            {"ACC_VATREPORT;" + unknown, refused("V9")},
            {"ACC_VATREPORT;" + unknown + ";;;1", refused("V9")},
            {"ACC_VATREPORT;" + unknown + ";;;2;;" + own, "\t"},
            {"ACC_VATREPORT;" + unknown + ";;;2;;V9", refused("V9")},
            {"ACC_VATREPORT;" + unknown + ";;;3;;G9", refused("G9")},
            {"ACC_VATREPORT;" + clashing, refused(loopAt)},
            {"ACC_VATREPORT;" + clashing + ";;;1", refused(loopAt)},
            {"ACC_VATREPORT;" + clashing + ";;;2;;" + own, "\t"},
        };
        for (const auto& [request, lastError] : cases) {
            const bool boxes = turn++ % 2 == 0;
            const std::string& path =
                request.find(unknown) != std::string::npos ? unknown : clashing;
            Check({"execute", request}, request, path, {lastError == "\t" ? 0 : 1, "", lastError},
                  boxes);
            // The answer names what the pane tells the user.
            if (lastError.ends_with(loopAt)) {
                EXPECT_EQ(std::string(GetMsgMgr()->GetLast().CStr()),
                          "[VAT Report] \"" + loopAt + "\" " + LoadResString(9944).CStr())
                    << request;
            }
        }
    }

    // The chart's own groups, which every recalculation totals: a top group of the accounts that
    // sums into one of its own groups, and an account that sums into a group that is not there;
    // a group of the categories that sums into itself, and one that sums into a group that is
    // not there.
    std::filesystem::create_directories(files.File("chart"));
    for (const BookKind& k : kKinds) {
        if (k.sort == Sort::Other) continue;
        std::vector<std::pair<std::string, std::string>> books;  // path, the key named
        if (k.sort == Sort::DoubleEntry) {
            const std::string path = files.File("chart/loop " + std::string(k.tag) + ".ac2");
            ASSERT_TRUE(WriteDoubleEntry(path, k.number, [](DoubleEntryLedger& ledger) {
                int top = -1;
                ASSERT_TRUE(ledger.Accounts().GetRows().FindRow(10, "T", top));
                ledger.Accounts().GetRows().SetCellText(top, 14, "11");
            }));
            books.emplace_back(path, "T");
            const std::string missingGroup =
                files.File("chart/missing " + std::string(k.tag) + ".ac2");
            ASSERT_TRUE(WriteDoubleEntry(missingGroup, k.number, [](DoubleEntryLedger& ledger) {
                AppendRow(&ledger.Accounts(), {{11, "1999"}, {12, "Other cash"}, {14, "99"}});
            }));
            books.emplace_back(missingGroup, "99");
        } else {
            const std::string loop = files.File("chart/loop " + std::string(k.tag) + ".ac2");
            ASSERT_TRUE(WriteCashBook(loop, k.number, [](NewCashBook& book) {
                int group = -1;
                ASSERT_TRUE(book.kind->GetCategoriesTable()->GetRows().FindRow(10, "G1", group));
                book.kind->GetCategoriesTable()->GetRows().SetCellText(group, 14, "G1");
            }));
            books.emplace_back(loop, "G1");
            const std::string missingGroup =
                files.File("chart/missing " + std::string(k.tag) + ".ac2");
            ASSERT_TRUE(WriteCashBook(missingGroup, k.number, [](NewCashBook& book) {
                AppendRow(book.kind->GetCategoriesTable(),
                          {{11, "OTHER"}, {12, "Other"}, {14, "G9"}});
            }));
            books.emplace_back(missingGroup, "G9");
        }
        for (const auto& [path, key] : books) {
            Check({"execute", "DOC_OPEN;" + path}, "DOC_OPEN;" + path, path, {0, ""}, true);
            for (const std::string& request :
                 {"ACC_RECALCULATESIMPLE;" + path, "ACC_RECALCULATEALL;" + path,
                  "ACC_BALANCEPERIOD;" + path + ";20250101;20251231"}) {
                const bool boxes = turn++ % 2 == 0;
                Check({"execute", request}, request, path, {1, "", refused(key)}, boxes);
            }
        }
    }
}

// Requests that change books, sent while the user works: during a long command (Shift+F9 of a
// book with typing) and while a box of the program is up. What a client sends meanwhile waits
// and is carried out after, on the book it names, once; a client that gave up meanwhile has its
// request dropped: the typing it would have closed away stays.
TEST_F(RequestRoads, RequestsThatComeWhileTheUserWorks) {
    constexpr int kCmRecheck = 2259, kCmFirstRecentFile = 2164;
    const std::string missing = files.File("one/missing.ac2");
    struct Situation {
        const char* name;
        const char* underway;  // the book the user works on
        const char* saved;     // saved by a client that waits
        const char* kept;      // closed by a client that gives up
    };
    const Situation situations[] = {
        {"a long command", "de100", "de100", "xde110"},
        {"a box", "cb100", "de 140", "xcb110"},
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.name);
        const std::string underway = files.File(std::string("one/") + s.underway + ".ac2");
        const std::string saved = files.File(std::string("one/") + s.saved + ".ac2");
        const std::string kept = files.File(std::string("one/") + s.kept + ".ac2");
        ASSERT_NE(Book(underway), nullptr);
        Type(*Book(underway));
        if (saved != underway) Type(*Book(saved));
        ASSERT_TRUE(Book(kept) != nullptr && Book(kept)->IsModified());
        const std::string save = "DOC_SAVE;" + std::string(s.saved);
        const std::string close = "DOC_CLOSE;" + std::string(s.kept) + ".ac2";
        std::unique_ptr<KelddeRun> waits, givesUp;
        bool meanwhile = false;
        // A job runs on without the loop, which turns while a box is up: the service reads the
        // requests then, and holds them.
        const bool loopTurns = std::string(s.name) == "a box";
        const auto send = [&] {
            waits = std::make_unique<KelddeRun>(std::vector<std::string>{"execute", save});
            givesUp = std::make_unique<KelddeRun>(
                std::vector<std::string>{"-w", "200", "execute", close});
            if (loopTurns)
                for (int i = 0; i < kMaxRounds && !givesUp->Finished(); ++i) host.PumpIo(kPollMs);
            else
                EXPECT_TRUE(givesUp->Wait());
            const std::size_t held = GetClient()->DdeSocket()->PendingCount();
            meanwhile = givesUp->exitCode == 3 && !waits->Finished() && Book(kept) != nullptr &&
                        Book(underway)->IsModified() && held == (loopTurns ? 1u : 0u);
        };
        const std::map<std::string, Seen> before = AllBooks();
        const std::string bytes = ReadFileBytes(saved);
        if (!loopTurns) {
            GetMsgMgr()->SetShowDialogs(false);
            // What the recheck finds in the book (a cost centre it lacks) it tells in a box.
            ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
            WhileItRuns job(send);
            pl::TMDIChild* frame = dynamic_cast<pl::TMDIChild*>(WindowOf(underway)->GetWindow());
            ASSERT_NE(frame, nullptr);
            GetClient()->ActivateChild(frame);
            ASSERT_TRUE(host.Command(kCmRecheck));
            EXPECT_TRUE(job.ran);
        } else {
            GetMsgMgr()->SetShowDialogs(true);
            GetSettings()->AddRecentFile(CStringA(missing.c_str()));
            ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
                send();
                d.Press(pl::IDOK);
            });
            ASSERT_TRUE(host.Command(kCmFirstRecentFile));
        }
        EXPECT_TRUE(meanwhile);
        ASSERT_NE(waits, nullptr);
        for (int i = 0; i < kMaxRounds * 10 && !waits->Finished(); ++i) host.PumpIo(kPollMs / 10);
        for (int i = 0; i < 5; ++i) host.PumpIo(kPollMs);
        EXPECT_EQ(waits->exitCode, 0);
        EXPECT_EQ(LastError(), "\t\t" + save + "\t");
        // Saved once the user's work was done: nothing of it left unsaved.
        EXPECT_TRUE(Book(saved) != nullptr && !Book(saved)->IsModified());
        EXPECT_NE(ReadFileBytes(saved), bytes);
        ASSERT_NE(Book(kept), nullptr);
        EXPECT_TRUE(Book(kept)->IsModified());
        const std::map<std::string, Seen> after = AllBooks();
        for (const auto& [path, seen] : before) {
            if (path == saved || path == underway) continue;
            EXPECT_TRUE(after.count(path) == 1 && after.at(path) == seen) << path;
        }
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
        known.reset();
    }
}

// The states where requests went wrong, with boxes on and off: the same file name in two
// folders is refused naming both, and nothing is touched; a save that cannot be made (read-only,
// changed on disk by another program) writes nothing and keeps the typing; an open that cannot
// be made (missing, a password, an older format) opens nothing; a request that comes while the
// user answers a box of the program waits for it and is then carried out.
TEST_F(RequestRoads, RequestsInTheStatesWhereTheyWentWrong) {
    const std::string one = files.File("one/twin.ac2"), two = files.File("two/twin.ac2");
    const std::string readOnly = files.File("one/readonly.ac2"), onDisk = files.File("one/ondisk.ac2");
    const std::string theirs = files.File("two/theirs.ac2");
    ASSERT_TRUE(WriteDoubleEntry(one, 130));
    ASSERT_TRUE(WriteDoubleEntry(two, 130));
    ASSERT_TRUE(WriteCashBook(readOnly, 140));
    ASSERT_TRUE(WriteDoubleEntry(onDisk, 120));
    ASSERT_TRUE(WriteCashBook(theirs, 100));
    const std::string v300 = olderbooks::WriteVersion300(files, "one/v300.ac2");
    const std::string v2 = olderbooks::WriteVersion2(files, "one/v2.ac2");
    const std::string kept = files.File("one/kept.ac2");
    {
        DoubleEntryLedger ledger(110);
        ledger.AddChartOfAccounts();
        ledger.doc.GetBasicData().PW = MakePasswordDigest("SECRET");
        ledger.doc.WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(ledger.doc, CStringA(kept.c_str())));
    }
    const std::string missing = files.File("one/missing.ac2");
    // Another instance holds the one book, another program rewrites the other.
    struct Held {
        int fd;
        ~Held() {
            if (fd >= 0) pl::CloseHandle(fd);
        }
    } held{pl::OpenReadLock(readOnly)};
    ASSERT_GE(held.fd, 0);
    for (const std::string& path : {one, two, readOnly, onDisk})
        Check({"execute", "DOC_OPEN;" + path}, "DOC_OPEN;" + path, path, {0, ""}, true);
    ASSERT_NE(Book(readOnly), nullptr);
    ASSERT_NE(Book(onDisk), nullptr);
    ASSERT_TRUE(Book(readOnly)->IsReadOnly());
    const KDTabDati& categories = *Book(readOnly)->FindTable(100);
    const std::string readOnlyInfo =
        "LINECOUNT\t4\r\nFIELDCOUNT\t" + std::to_string(categories.GetColumnList().GetColumnCount()) +
        "\r\nTABLENAME\t" + categories.GetName().CStr() + "\r\n\r\n";
    Type(*Book(readOnly));
    Type(*Book(onDisk));
    std::filesystem::copy_file(theirs, onDisk + ".next");
    std::filesystem::rename(onDisk + ".next", onDisk);
    known.reset();

    const std::string both = "1\t001: DDE ERROR:The name fits more than one open file: \"" + two +
                             "\", \"" + one + "\"";
    const std::string older = " Older file format: it is converted only when opened in the program, "
                              "where the settings of the converted file are chosen";
    const std::string password =
        "\"" + kept +
        "\" Kept by a password: it opens only in the program, where the password is typed";
    auto refused = [](const std::string& path) {
        return "7\t007: DDE ERROR:Argument not valid: " + path;
    };
    const std::string heldElsewhere =
        "7\t007: DDE ERROR:Open read-only (another instance of the program holds the file, or it "
        "may not be written), not saved: " +
        readOnly;
    for (const bool boxes : {true, false}) {
        // Twins: every request that names a book, refused; neither twin nor any other touched.
        for (const std::string& name : {std::string("twin.ac2"), std::string("TWIN")}) {
            for (const std::string& request :
                 {"GETCELL;" + name + ";103;1;DATE", "GETLINE;" + name + ";103;1",
                  "TABLEINFO;" + name + ";103"})
                Check({"request", request}, request, "", {1, "", both}, boxes);
            Check({"-t", "DATA", "request", name + ";103;1;DATE"}, "GETCELL;" + name + ";103;1;DATE",
                  "", {1, "", both}, boxes);
            for (const std::string& command :
                 {"DOC_SAVE;" + name, "DOC_CLOSE;" + name, "DOC_STATISTICS;" + name + ";1",
                  "ACC_ACCOUNTCARD;" + name + ";1000", "ACC_BALANCEPERIOD;" + name,
                  "ACC_RECALCULATESIMPLE;" + name, "ACC_RECALCULATEALL;" + name,
                  "ACC_VATREPORT;" + name, "ACC_EXTERNALREPORT;" + name + ";" + definition + ";GR"})
                Check({"execute", command}, command, "", {1, "", both}, boxes);
        }
        // Named by its folder too, it is the one meant.
        Check({"execute", "DOC_STATISTICS;one/twin;1"}, "DOC_STATISTICS;one/twin;1", one, {0, ""},
              boxes);
        EXPECT_TRUE(HasTable(one, 1000));
        EXPECT_FALSE(HasTable(two, 1000));

        // Saves that cannot be made: refused naming the book, nothing written, the typing kept.
        for (const std::string& path : {readOnly, onDisk}) {
            const std::string save = "DOC_SAVE;" + NameOf(path, 0);
            const std::string bytes = ReadFileBytes(path);
            Check({"execute", save}, save, path,
                  {1, "", path == readOnly ? heldElsewhere : refused(path)}, boxes);
            EXPECT_TRUE(Book(path) != nullptr && Book(path)->IsModified()) << path;
            EXPECT_TRUE(ReadFileBytes(path) == bytes) << path;
        }
        EXPECT_TRUE(ReadFileBytes(onDisk) == ReadFileBytes(theirs));
        // The read-only book still answers what it holds.
        Check({"request", "TABLEINFO;readonly;100"}, "TABLEINFO;readonly;100", readOnly,
              {0, readOnlyInfo}, boxes);

        // Opens that cannot be made, by either topic: nothing opened, said why.
        const std::pair<std::string, std::string> notOpened[] = {
            {missing, "1\t001: DDE ERROR:File not found"},
            {kept, refused(password)},
            {v300, refused("\"" + v300 + "\"" + older)},
            {v2, refused("\"" + v2 + "\"" + older)},
        };
        for (const auto& [path, why] : notOpened) {
            Check({"execute", "DOC_OPEN;" + path}, "DOC_OPEN;" + path, path, {1, "", why}, boxes);
            Check({"-t", "SYSTEM", "execute", path}, "", path, {1, "", std::nullopt}, boxes);
            EXPECT_EQ(Book(path), nullptr) << path;
        }
    }

    // The user's box up (File › a recent file that is gone): a request sent meanwhile waits for
    // it, and is carried out once it is answered.
    GetMsgMgr()->SetShowDialogs(true);
    GetSettings()->AddRecentFile(CStringA(missing.c_str()));
    const std::string book = files.File("one/de110.ac2");
    const std::string request = "DOC_STATISTICS;de110.ac2;1";
    ASSERT_NE(Book(book), nullptr);
    ASSERT_FALSE(HasTable(book, 1000));
    pl::DdeServerSocket* socket = GetClient()->DdeSocket();
    std::unique_ptr<KelddeRun> client;
    bool waited = false;
    ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
        client = std::make_unique<KelddeRun>(std::vector<std::string>{"execute", request});
        for (int i = 0; i < kMaxRounds && socket->PendingCount() == 0; ++i) host.PumpIo(kPollMs);
        for (int i = 0; i < 5; ++i) host.PumpIo(kPollMs);
        waited = socket->PendingCount() > 0 && !client->Finished() &&
                 !HasTable(book, 1000);
        d.Press(pl::IDOK);
    });
    constexpr int kCmFirstRecentFile = 2164;
    known.reset();
    const std::map<std::string, Seen> before = AllBooks();
    ASSERT_TRUE(host.Command(kCmFirstRecentFile));
    ASSERT_NE(client, nullptr) << "no box came up";
    EXPECT_TRUE(waited);
    for (int i = 0; i < kMaxRounds * 10 && !client->Finished(); ++i) host.PumpIo(kPollMs / 10);
    EXPECT_EQ(client->exitCode, 0);
    EXPECT_EQ(LastError(), "\t\t" + request + "\t");
    EXPECT_TRUE(HasTable(book, 1000));
    const std::map<std::string, Seen> after = AllBooks();
    for (const auto& [path, seen] : before) {
        if (path == book) continue;
        EXPECT_TRUE(after.count(path) == 1 && after.at(path) == seen) << path;
    }
    EXPECT_TRUE(GetMsgMgr()->GetShowDialogs());
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
}
