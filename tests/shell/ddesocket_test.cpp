// The command service end to end: the keldde client as its own process against the server
// running in this test's loop, over a socket in a private temporary runtime folder.
#include "shell/tddeserver.h"

#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "base/impostazionibase.h"
#include "cashbook/contcassabase.h"
#include "documents/cartellaappdes.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/locale.h"
#include "shell/appglobals.h"
#include "documents/passworddigest.h"
#include "support/cashbookfile.h"
#include "support/doubleentryfile.h"
#include "support/doubleentryledger.h"
#include "support/faultydisk.h"
#include "support/kelddeclient.h"
#include "support/olderbooks.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "support/slowclient.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <tuple>
#include <utility>
#include <vector>


namespace {



class ScopedRuntimeDir {
public:
    explicit ScopedRuntimeDir(const std::string& dir) {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_had = old != nullptr;
        if (m_had) m_old = old;
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    ~ScopedRuntimeDir() {
        if (m_had)
            ::setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

private:
    bool m_had = false;
    std::string m_old;
};

// Serves until the client is done; false when it never finished.
bool Serve(TDDEInstance* instance, KelddeRun& c) {
    for (int i = 0; i < kMaxRounds; ++i) {
        if (c.Finished()) return true;
        if (instance != nullptr)
            instance->Poll(kPollMs);
        else
            return c.Wait();  // nothing to serve: the client ends by itself
    }
    return c.Finished();
}

class TestHost : public DdeServerHost {
public:
    bool OpenDocument(const CStringA& path) override {
        bool already = false;
        return GetCartMgr()->OpenFile(path, &already, true) != nullptr;
    }
    void Quit() override { ++quits; }
    int quits = 0;
};

class DdeSocketTest : public ::testing::Test {
protected:
    DdeSocketTest() : runtime(dir.Path()) {}
    ~DdeSocketTest() override {
        for (auto& window : bookWindows) GetWinMgr()->RemoveWindow(window.get());
        mgr.DeleteAll();
    }
    // A new book of that type shown in a window: francs with amounts of two decimals and a
    // fixed second currency, currency2 at that rate a franc and at its decimals; its kind.
    template <class Kind>
    Kind* NewFixedRateBook(CartellaAppDes type, const char* currency2, const char* rate,
                           int decimals2) {
        KelCartella* doc = mgr.NewDocument(type);
        auto* kind = doc != nullptr ? dynamic_cast<Kind*>(doc->GetAction()) : nullptr;
        if (kind == nullptr) return nullptr;
        bookWindows.push_back(std::make_unique<RecordingWindow>(doc));
        GetWinMgr()->AddWindow(bookWindows.back().get());
        doc->SetMainWindow(bookWindows.back().get());
        doc->GetBasicData().DecimaliImporto.decimals = 2;
        DatiBaseConta& base = kind->GetDatiBase();
        base.DivisaBase = "CHF";
        base.Divisa2 = currency2;
        base.Divisa2_Molt = "1";
        base.Divisa2_Cambio = rate;
        base.formatoDivise.decimals = 2;
        base.formatoDivisa2.decimals = decimals2;
        return kind;
    }
    // The open book named so, given a window of its own, as the accounting requests need one.
    KelCartella* ShownInAWindow(const std::string& name) {
        KelCartella* doc = mgr.FindByPath(CStringA(name.c_str()), true);
        if (doc == nullptr || doc->GetMainWindow() != nullptr) return doc;
        bookWindows.push_back(std::make_unique<RecordingWindow>(doc));
        GetWinMgr()->AddWindow(bookWindows.back().get());
        doc->SetMainWindow(bookWindows.back().get());
        return doc;
    }
    std::string WriteBooks() {
        const std::string path = files.File("books.ac2");
        EXPECT_TRUE(WriteBooksWithDataValue(path, "caf\xE9"));
        return path;
    }
    // Runs one keldde call against the instance; its exit code and output.
    std::pair<int, std::string> Run(TDDEInstance* instance, const std::vector<std::string>& args) {
        KelddeRun c(args);
        EXPECT_TRUE(Serve(instance, c)) << args.back();
        return {c.exitCode, c.output};
    }

    TempDir dir;    // the runtime folder
    TempDir files;  // documents
    ScopedRuntimeDir runtime;
    ProgramStrings strings;
    ScriptedUi ui;
    AppGlobals globals;
    MsgMgr& messages = globals.Messages();
    KelCartMgr& mgr = globals.CartMgr();
    TestHost host;
    TDDEServer server{&host};
    std::vector<std::unique_ptr<RecordingWindow>> bookWindows;
};

using Result = std::pair<int, std::string>;

// A long last request makes every LASTERROR reply long, so that few fill the socket.
const std::string kLongCommand = "DOC_SAVE;" + std::string(480, 'x');
const std::string kLongLastError = "8\t008: DDE ERROR:\t" + kLongCommand + "\t";

// Sends LASTERROR requests from the client, letting the loop serve them, until the server
// holds replies for it that the socket would not take; false when that never happened.
bool FillUntilTheServerHoldsReplies(pl::HeadlessWinHost& windows, pl::DdeServerSocket& socket,
                                    SlowClient& slow) {
    slow.Send(pl::XTYP_EXECUTE, "", kLongCommand);
    for (int i = 0; i < 100000 && socket.WaitingOutput() == 0; ++i) {
        slow.Send(pl::XTYP_REQUEST, "LASTERROR", "");
        if (!slow.Flush()) return false;
        windows.PumpIo(0);
    }
    return socket.WaitingOutput() > 0;
}

TipoRiga RowWith(std::initializer_list<std::pair<int, const char*>> cells) {
    TipoRiga row;
    for (const auto& [field, text] : cells) row.SetFieldText(field, text);
    return row;
}

// The table's rows as a file brings them: the kind is told of none.
void SetRows(KDTabDati& table, const std::vector<TipoRiga>& rows) {
    table.GetRows().RemoveAll();
    for (const TipoRiga& row : rows) table.GetRows().AddRow(row);
    table.UpdateKeyIndex(true);
}

// A double-entry book with VAT and a foreign currency: the chart with its groups and openings
// (cash 1000.00, stock 250.00), the rent of 500.00 locked, a return of goods of 108.00 with
// recoverable VAT (8.00) between a stock and an expense account, which the recheck warns of as
// VAT recorded in debit, and 40.00 paid from the cash to an account that is not in the chart.
// By hand: cash 1000.00 - 500.00 - 40.00 = 460.00, stock 250.00 + 100.00 = 350.00, VAT 8.00.
std::string WriteWarnedDoubleEntry(const std::string& path, const char* password = nullptr) {
    DoubleEntryLedger ledger(130);
    ledger.AddChartOfAccounts();
    ledger.AddStoredTransaction(
        {{10, "20250110"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "500.00"}});
    ledger.AddStoredTransaction({{10, "20250115"},
                                 {12, "Goods returned"},
                                 {50, "1200"},
                                 {51, "4000"},
                                 {52, "108.00"},
                                 {26, "V1"}});
    ledger.AddStoredTransaction(
        {{10, "20250120"}, {12, "Paid to whom?"}, {50, "9999"}, {51, "1000"}, {52, "40.00"}});
    {
        // Locked as its rows were posted; what the recheck finds is for no box.
        const AvvisiNelPannello pane;
        ledger.kind->RecheckAccounting();
    }
    EXPECT_TRUE(
        ApplyTransactionLock(ledger.kind->GetDatiBase(), ledger.Transactions(), "20250110", 52, 0));
    if (password != nullptr) ledger.doc.GetBasicData().PW = MakePasswordDigest(password);
    ledger.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    return path;
}

// A cash book with VAT: sales 500.00 locked, 80.00 taken in for a category that does not exist
// (the recheck says so) and costs of 122.00 with deductible VAT at 22 %. By hand: sales 500.00,
// costs -100.00, the VAT account -22.00, their group 400.00.
std::string WriteWarnedCashBook(const std::string& path) {
    EXPECT_TRUE(WriteCashBookFile(
        path,
        {
            {{10, "20250105"}, {12, "Sales"}, {50, "SALES"}, {51, "500.00"}},
            {{10, "20250112"}, {12, "Taken in"}, {50, "NOSUCH"}, {51, "80.00"}},
            {{10, "20250120"}, {12, "Costs"}, {50, "COSTS"}, {26, "V22"}, {52, "122.00"}},
        },
        "20250110"));
    return path;
}

// A double-entry book of that type on the ledger's chart with the rows given, rechecked as its
// rows were posted (what the recheck finds is for no box), saved at path.
bool WriteChartBook(const std::string& path, int number,
                    std::initializer_list<DoubleEntryLedger::Cells> rows) {
    DoubleEntryLedger ledger(number);
    ledger.AddChartOfAccounts();
    for (const DoubleEntryLedger::Cells& row : rows) ledger.AddStoredTransaction(row);
    {
        const AvvisiNelPannello pane;
        ledger.kind->RecheckAccounting();
    }
    ledger.doc.WriteBasicData();
    return SaveDocumentFile(ledger.doc, CStringA(path.c_str()));
}

// The balance of the row whose ACCOUNT (or GROUP) is the code; the same columns in both kinds.
std::string BalanceOf(KelCartella& doc, const char* code) {
    KDTabDati* accounts = doc.FindTable(100);
    int row = -1;
    if (accounts == nullptr || (!accounts->GetRows().FindRow(11, CStringA(code), row) &&
                                !accounts->GetRows().FindRow(10, CStringA(code), row)))
        return std::string("<no ") + code + ">";
    CStringA text;
    accounts->GetCellText(row, 25, text);
    return text.CStr();
}

// The messages since the count, oldest first.
std::vector<std::string> ToldSince(const MsgMgr& messages, int count) {
    std::vector<std::string> out;
    for (int i = messages.GetMessageCount() - count - 1; i >= 0; --i)
        out.push_back(messages.GetMessage(i)->text.CStr());
    return out;
}

bool AnyEndsWith(const std::vector<std::string>& lines, const std::string& end) {
    for (const std::string& line : lines)
        if (line.size() >= end.size() &&
            line.compare(line.size() - end.size(), end.size(), end) == 0)
            return true;
    return false;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(DdeSocketTest, OpensReadsSavesAndClosesADocument) {
    const std::string books = WriteBooks();
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    struct stat st{};
    ASSERT_EQ(::stat((dir.Path() + "/kelmor").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(Run(&instance, {"execute", "DOC_OPEN;" + books}), Result(0, ""));
    ASSERT_EQ(mgr.Count(), 1);
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;books;Data;1;VALUE"}), Result(0, "caf\xC3\xA9"));
    EXPECT_EQ(Run(&instance, {"--raw", "-t", "DATA", "request", "books;Data;1;VALUE"}),
              Result(0, std::string("caf\xC3\xA9\0", 6)));
    mgr.GetAt(0)->SetModified(true);
    EXPECT_EQ(Run(&instance, {"execute", "[DOC_SAVE;books]"}), Result(0, ""));
    EXPECT_FALSE(mgr.GetAt(0)->IsModified());
    EXPECT_EQ(Run(&instance, {"execute", "DOC_CLOSE;books"}), Result(0, ""));
    EXPECT_EQ(mgr.Count(), 0);
    EXPECT_EQ(Run(&instance, {"execute", "DOC_CLOSE;books"}), Result(1, ""));
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}), Result(0, "8\t008: DDE ERROR:\tDOC_CLOSE;books\t"));
    // The server's error is no cell: "not", and nothing on the output a script reads as data.
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;books;Data;1;VALUE"}), Result(1, ""));
    EXPECT_EQ(Run(&instance, {"-t", "DATA", "request", "books;Data;1;VALUE"}), Result(1, ""));
    EXPECT_EQ(Run(&instance, {"poke", "x", "y"}).first, 1);
    EXPECT_EQ(Run(&instance, {"-t", "SYSTEM", "request", "LASTERROR"}).first, 1);
    EXPECT_EQ(Run(&instance, {"-s", "OTHER", "request", "LASTERROR"}).first, 2);  // no such socket
    EXPECT_EQ(Run(&instance, {"-t", "NOPE", "request", "LASTERROR"}).first, 2);   // topic refused
    EXPECT_EQ(Run(&instance, {"request"}).first, 3);
}

// The program runs in a folder other than the books'. A name is the book whose path, file name
// or last folders and file name it is: never the book opened last whose name holds it, whose
// unsaved typing a close would lose. A name that fits two books alike (the same file
// name in two folders) is refused naming both, and neither is touched.
TEST_F(DdeSocketTest, ARequestActsOnTheOneBookItsNameFits) {
    GetSettings()->CreateBackup = false;
    for (const char* folder : {"pn", "x", "y"}) std::filesystem::create_directories(files.File(folder));
    const std::string a = files.File("pn/a.ac2"), ba = files.File("pn/ba.ac2");
    const std::string x = files.File("x/twin.ac2"), y = files.File("y/twin.ac2");
    for (const auto& [path, value] : {std::pair{a, "a"}, {ba, "ba"}, {x, "x"}, {y, "y"}})
        ASSERT_TRUE(WriteBooksWithDataValue(path, value)) << path;
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    for (const std::string& path : {a, ba, x, y})
        ASSERT_EQ(Run(&instance, {"execute", "DOC_OPEN;" + path}), Result(0, "")) << path;
    KelCartella* typedInto = mgr.FindByPath(CStringA(ba.c_str()), false);
    ASSERT_NE(typedInto, nullptr);
    CStringA typed("ba typed");
    ASSERT_TRUE(typedInto->FindTable(200)->SetCellText(0, 10, typed));
    typedInto->SetModified(true);
    const std::string baBytes = Bytes(ba);

    EXPECT_EQ(Run(&instance, {"request", "GETCELL;a.ac2;Data;1;VALUE"}), Result(0, "a"));
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;A;Data;1;VALUE"}), Result(0, "a"));
    EXPECT_EQ(Run(&instance, {"-t", "DATA", "request", "ba;Data;1;VALUE"}), Result(0, "ba typed"));
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;x/twin;Data;1;VALUE"}), Result(0, "x"));
    mgr.FindByPath(CStringA(a.c_str()), false)->SetModified(true);
    EXPECT_EQ(Run(&instance, {"execute", "DOC_SAVE;a.ac2"}), Result(0, ""));
    EXPECT_FALSE(mgr.FindByPath(CStringA(a.c_str()), false)->IsModified());
    EXPECT_EQ(Run(&instance, {"execute", "DOC_CLOSE;a.ac2"}), Result(0, ""));
    EXPECT_EQ(mgr.FindByPath(CStringA(a.c_str()), false), nullptr);
    ASSERT_EQ(mgr.FindByPath(CStringA(ba.c_str()), false), typedInto);
    EXPECT_TRUE(typedInto->IsModified());
    EXPECT_TRUE(Bytes(ba) == baBytes);
    // Sent again, the closed book's name reaches no other book, though ba.ac2's name holds it.
    for (const std::string request : {"DOC_SAVE;a.ac2", "DOC_CLOSE;a.ac2", "DOC_CLOSE;a"}) {
        EXPECT_EQ(Run(&instance, {"execute", request}), Result(1, "")) << request;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}).second.substr(0, 2), "8\t") << request;
    }
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;a.ac2;Data;1;VALUE"}).first, 1);
    ASSERT_EQ(mgr.FindByPath(CStringA(ba.c_str()), false), typedInto);
    EXPECT_TRUE(typedInto->IsModified());
    EXPECT_TRUE(Bytes(ba) == baBytes);

    const std::string both = "\"" + y + "\", \"" + x + "\"";
    for (const std::string request :
         {"DOC_CLOSE;twin.ac2", "DOC_SAVE;TWIN", "DOC_STATISTICS;twin.ac2", "ACC_RECALCULATEALL;twin"}) {
        EXPECT_EQ(Run(&instance, {"execute", request}), Result(1, "")) << request;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                  Result(0, "1\t001: DDE ERROR:The name fits more than one open file: " + both +
                                "\t" + request + "\t"))
            << request;
    }
    for (const std::string request : {"GETCELL;twin.ac2;Data;1;VALUE", "TABLEINFO;TWIN;Data"}) {
        EXPECT_EQ(Run(&instance, {"request", request}), Result(1, "")) << request;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                  Result(0, "1\t001: DDE ERROR:The name fits more than one open file: " + both +
                                "\t" + request + "\t"))
            << request;
    }
    EXPECT_EQ(mgr.Count(), 3);
    EXPECT_EQ(mgr.FindByPath(CStringA(x.c_str()), false)->FindTable(1000), nullptr);
    EXPECT_EQ(Run(&instance, {"execute", "DOC_CLOSE;x/twin.ac2"}), Result(0, ""));
    EXPECT_EQ(mgr.FindByPath(CStringA(x.c_str()), false), nullptr);
    EXPECT_NE(mgr.FindByPath(CStringA(y.c_str()), false), nullptr);
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;twin.ac2;Data;1;VALUE"}), Result(0, "y"));
    // Two books without a file: a request without a name closes neither, and says how to name
    // them, not by their windows' titles, which no request can give.
    KelCartella* older = mgr.NewDocument(CartellaAppDes(100, 100, CartellaAppDes::kCatalogueVersion));
    KelCartella* newer = mgr.NewDocument(CartellaAppDes(100, 100, CartellaAppDes::kCatalogueVersion));
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    const int open = mgr.Count();
    const std::string untitled =
        "1\t001: DDE ERROR:The request names no file, and 2 open files have "
        "none: save them, then name each by its file\t";
    EXPECT_EQ(Run(&instance, {"execute", "DOC_CLOSE;"}), Result(1, ""));
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}), Result(0, untitled + "DOC_CLOSE;\t"));
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;;Data;1;VALUE"}), Result(1, ""));
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
              Result(0, untitled + "GETCELL;;Data;1;VALUE\t"));
    EXPECT_EQ(mgr.Count(), open);
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
}

// A text of 512 bytes or more is refused whole, and LASTERROR then answers for it, not for the
// request before it.
TEST_F(DdeSocketTest, TextsOf512BytesAreRefusedNotCut) {
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    const Result notFound(0, "8\t008: DDE ERROR:\tDOC_SAVE;nothere\t");
    const Result refused(0, "8\t008: DDE ERROR:\t\t");
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR;" + std::string(501, 'x')}).first, 0);
    EXPECT_EQ(Run(&instance, {"execute", "DOC_SAVE;nothere"}).first, 1);
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}), notFound);
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR;" + std::string(502, 'x')}).first, 1);
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}), refused);
    EXPECT_EQ(Run(&instance, {"execute", "DOC_SAVE;nothere"}).first, 1);
    EXPECT_EQ(Run(&instance, {"execute", "DOC_SAVE;" + std::string(503, 'x')}).first, 1);
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}), refused);
}

TEST_F(DdeSocketTest, NoServerMeansExitCode2) {
    EXPECT_EQ(Run(nullptr, {"request", "LASTERROR"}).first, 2);
}

TEST_F(DdeSocketTest, AnotherUsersConnectionIsRefused) {
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    const pl::PeerUidReader previous = pl::SetPeerUidReader([](int, uid_t& uid) {
        uid = ::geteuid() + 1;
        return true;
    });
    const Result refused = Run(&instance, {"request", "LASTERROR"});
    pl::SetPeerUidReader(previous);
    EXPECT_EQ(refused.first, 2);
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}).first, 0);
}

TEST_F(DdeSocketTest, ASecondInstanceLeavesTheFirstReachable) {
    TDDEInstance first(&host);
    ASSERT_EQ(first.Start(), pl::DdeServerSocket::State::Serving);
    {
        TDDEInstance second(&host);
        EXPECT_EQ(second.Start(), pl::DdeServerSocket::State::OtherInstance);
        EXPECT_EQ(Run(&first, {"request", "LASTERROR"}).first, 0);
    }
    EXPECT_EQ(Run(&first, {"request", "LASTERROR"}).first, 0);
}

TEST_F(DdeSocketTest, ARestartTakesOverTheSocketOfAKilledInstance) {
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pl::DdeServerSocket socket([](const pl::DdeTransaction&) { return pl::DdeAnswer{}; });
        const char ok = socket.Start("KELWIN") == pl::DdeServerSocket::State::Serving ? 1 : 0;
        if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
        char c;
        while (::read(hold[0], &c, 1) < 0) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(hold[0]);
    ::close(hold[1]);
    EXPECT_EQ(Run(nullptr, {"request", "LASTERROR"}).first, 2);  // the dead one's socket answers nobody

    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}), Result(0, "\t\t\t"));
}

// A request that comes while the user answers a box of the program's own (here the message of
// an open from the menu that failed) waits for the box, and is then served.
TEST_F(DdeSocketTest, ARequestDuringTheUsersBoxWaitsForIt) {
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    const std::string missing = files.File("missing.ac2");
    std::unique_ptr<KelddeRun> second;
    bool waited = false;
    ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
        second = std::make_unique<KelddeRun>(std::vector<std::string>{"request", "LASTERROR"});
        for (int i = 0; i < kMaxRounds && instance.GetSocket()->PendingCount() < 1; ++i) instance.Poll(kPollMs);
        waited = instance.GetSocket()->PendingCount() == 1 && !second->Finished();
        d.Press(pl::IDOK);
    });
    bool alreadyOpen = false;
    EXPECT_EQ(mgr.OpenFile(CStringA(missing.c_str()), &alreadyOpen, true), nullptr);
    EXPECT_TRUE(waited);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(Serve(&instance, *second));
    EXPECT_EQ(second->exitCode, 0);
    EXPECT_EQ(second->output, "\t\t\t");
}

// While the user has not yet answered a box, a client whose wait runs out first is told that
// no answer came in time: the server is there, only busy.
TEST_F(DdeSocketTest, AClientKeptWaitingByTheUsersBoxHearsNoAnswerInTime) {
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    int late = -1;
    ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
        KelddeRun second({"-w", "200", "request", "LASTERROR"});
        for (int i = 0; i < kMaxRounds && !second.Finished(); ++i) instance.Poll(kPollMs);
        late = second.exitCode;
        d.Press(pl::IDOK);
    });
    bool alreadyOpen = false;
    EXPECT_EQ(mgr.OpenFile(CStringA(files.File("missing.ac2").c_str()), &alreadyOpen, true),
              nullptr);
    EXPECT_EQ(late, 3);
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}).first, 0);
}

TEST_F(DdeSocketTest, TheServiceNameComparesWithoutCase) {
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    for (const char* name : {"KELWIN", "kelwin", "KelWin"})
        EXPECT_EQ(Run(&instance, {"-s", name, "request", "LASTERROR"}), Result(0, "\t\t\t"))
            << name;
    EXPECT_EQ(Run(&instance, {"-s", "KELWINX", "request", "LASTERROR"}).first, 2);
}

// The server on the test host's loop, with a client that has sent until the socket took no
// more of its replies and reads none of them.
class DdeSlowClientTest : public DdeSocketTest {
protected:
    void SetUp() override {
        ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
        slow = std::make_unique<SlowClient>(Socket().SocketPath());
        ASSERT_TRUE(slow->Connected());
        ASSERT_TRUE(FillUntilTheServerHoldsReplies(windows, Socket(), *slow));
    }
    pl::DdeServerSocket& Socket() { return *instance.GetSocket(); }
    // Another client's LASTERROR request, served by the loop.
    Result ServeAnother() {
        KelddeRun other({"request", "LASTERROR"});
        for (int i = 0; i < kMaxRounds && !other.Finished(); ++i) windows.PumpIo(kPollMs);
        return {other.exitCode, other.output};
    }

    pl::HeadlessWinHost windows;  // before the instance, which it watches
    TDDEInstance instance{&host};
    std::unique_ptr<SlowClient> slow;
};

// A client that sends and never reads holds up only itself: the loop goes on serving others,
// and its replies wait for it, whole and in order.
TEST_F(DdeSlowClientTest, ItDelaysNobodyAndLosesNoReply) {
    EXPECT_EQ(ServeAnother(), Result(0, kLongLastError));
    EXPECT_GT(Socket().WaitingOutput(), 0u);

    for (int i = 0; i < kMaxRounds && static_cast<int>(slow->answers.size()) < slow->Sent(); ++i) {
        ASSERT_TRUE(slow->Receive());
        windows.PumpIo(kPollMs);
    }
    ASSERT_EQ(static_cast<int>(slow->answers.size()), slow->Sent());
    EXPECT_EQ(slow->answers[0].value, 1u);  // the connect
    EXPECT_EQ(slow->answers[1].value, 0u);  // the save of a document that is not open
    for (std::size_t i = 2; i < slow->answers.size(); ++i)
        ASSERT_EQ(slow->answers[i].data, kLongLastError + std::string(1, '\0')) << i;
    EXPECT_EQ(Socket().WaitingOutput(), 0u);
}

TEST_F(DdeSlowClientTest, PastTheBoundOfUnreadRepliesItIsDropped) {
    const int firstHeld = slow->Sent();
    bool dropped = false;
    for (int i = 0; i < 100000 && !dropped; ++i) {
        slow->Send(pl::XTYP_REQUEST, "LASTERROR", "");
        dropped = !slow->Flush();
        windows.PumpIo(0);
    }
    ASSERT_TRUE(dropped);
    EXPECT_EQ(Socket().WaitingOutput(), 0u);
    // Not before its held replies passed the bound.
    pl::DdeAnswer reply;
    reply.hasData = true;
    reply.item = TDDEServer::kItemReply;
    reply.data = kLongLastError + std::string(1, '\0');
    const std::size_t frame = 4 + pl::EncodeDdeAnswer(reply).size();
    EXPECT_GE(static_cast<std::size_t>(slow->Sent() - firstHeld + 1) * frame,
              pl::kDdeMaxWaitingOutput);
    EXPECT_EQ(ServeAnother().first, 0);
}

TEST_F(DdeSocketTest, NoFolderForTheSocketEndsTheProgram) {
    const std::string file = files.Write("not-a-folder", "x");
    ScopedRuntimeDir broken(file);
    ui.host.AnswerMessageBox(pl::IDOK);
    TDDEInstance instance(&host);
    EXPECT_EQ(instance.Start(), pl::DdeServerSocket::State::Failed);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "Initialization failed.");
    EXPECT_EQ(ui.host.MessageBoxes()[0].caption, "DDEML Server");
    EXPECT_EQ(host.quits, 1);
}

TEST_F(DdeSocketTest, TheFolderMustBeOursAndPrivate) {
    const std::string folder = dir.Path() + "/kelmor";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(pl::DdeServiceDirectory(), folder);
    struct stat st{};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // narrowed

    TempDir other;
    ASSERT_EQ(::symlink(folder.c_str(), (other.Path() + "/kelmor").c_str()), 0);
    ScopedRuntimeDir linked(other.Path());
    EXPECT_EQ(pl::DdeServiceDirectory(), "");  // a link is not a folder of ours
}

TEST_F(DdeSocketTest, TheHeadlessHostsLoopServesTheSocket) {
    pl::HeadlessWinHost windows;
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    KelddeRun c({"request", "LASTERROR"});
    for (int i = 0; i < kMaxRounds && !c.Finished(); ++i) windows.PumpIo(kPollMs);
    EXPECT_EQ(c.exitCode, 0);
    EXPECT_EQ(c.output, "\t\t\t");
}

// A cash book's accounting commands reach its kind through the socket: the card of a cost
// centre is built, and a report it does not have stays an error.
TEST_F(DdeSocketTest, ACashBookAnswersItsAccountingCommands) {
    KelCartella* doc = mgr.NewDocument(CartellaAppDes(130, 100, CartellaAppDes::kCatalogueVersion));
    ASSERT_NE(doc, nullptr);
    auto* kind = dynamic_cast<ContCassaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    RecordingWindow window(doc);
    GetWinMgr()->AddWindow(&window);
    doc->SetMainWindow(&window);
    KDTabDati* categories = kind->GetCategoriesTable();
    categories->GetRows().RemoveAll();
    categories->GetRows().AddRow(RowWith({{11, "SALES"}}));
    categories->GetRows().AddRow(RowWith({{11, ".100"}, {12, "Workshop"}}));
    categories->UpdateKeyIndex(true);
    KDTabDati* transactions = kind->GetTransactionsTable();
    for (auto [field, text] : std::vector<std::pair<int, const char*>>{
             {10, "20260105"}, {12, "Repair"}, {50, "SALES"}, {20, "100"}, {51, "40"}}) {
        CStringA value(text);
        ASSERT_TRUE(transactions->SetCellText(0, field, value));
    }
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    EXPECT_EQ(Run(&instance, {"execute", "ACC_ACCOUNTCARD;;.100"}), Result(0, ""));
    KDTabDati* card = kind->GetAccountCardTable();
    ASSERT_EQ(card->RowCount(), 2);  // the line and the totals
    CStringA increase;
    card->GetCellText(0, 51, increase);
    EXPECT_EQ(increase, "40.00");
    EXPECT_EQ(std::string(card->GetName().CStr()), "Account card: .100 Workshop");
    EXPECT_EQ(Run(&instance, {"execute", "ACC_EXTERNALREPORT;;x"}).first, 1);
    GetWinMgr()->RemoveWindow(&window);
}

// The double-entry reports through the socket: a card and its totals row, and an external
// report from a definition file read back line by line.
TEST_F(DdeSocketTest, ADoubleEntryCardAndExternalReportAreReadBack) {
    KelCartella* definition = mgr.NewDocument(CartellaAppDes(100, 500, CartellaAppDes::kCatalogueVersion));
    ASSERT_NE(definition, nullptr);
    KDTabDati* groups = definition->FindTable(100);
    ASSERT_NE(groups, nullptr);
    groups->GetRows().RemoveAll();
    groups->GetRows().AddRow(RowWith({{10, "11"}, {12, "Current assets"}}));
    const std::string definitionPath = files.File("assets.ac2");
    ASSERT_TRUE(definition->SaveToFile(CStringA(definitionPath)));
    mgr.Close(definition);

    KelCartella* doc = mgr.NewDocument(CartellaAppDes(100, 100, CartellaAppDes::kCatalogueVersion));
    ASSERT_NE(doc, nullptr);
    RecordingWindow window(doc);
    GetWinMgr()->AddWindow(&window);
    doc->SetMainWindow(&window);
    KDTabDati* accounts = doc->FindTable(100);
    accounts->GetRows().RemoveAll();
    accounts->GetRows().AddRow(RowWith({{11, "1000"}, {12, "Cash"}, {13, "1"}, {14, "11"}}));
    accounts->GetRows().AddRow(RowWith({{11, "3000"}, {12, "Sales"}, {13, "4"}, {14, "31"}}));
    accounts->UpdateKeyIndex(true);
    KDTabDati* transactions = doc->FindTable(103);
    for (auto [field, text] : std::vector<std::pair<int, const char*>>{
             {10, "20260105"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "150"}}) {
        CStringA value(text);
        ASSERT_TRUE(transactions->SetCellText(0, field, value));
    }
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    EXPECT_EQ(Run(&instance, {"execute", "ACC_ACCOUNTCARD;;1000"}), Result(0, ""));
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;;120;SysCod=TOTALS;DEBIT"}), Result(0, "150.00"));

    EXPECT_EQ(Run(&instance, {"execute", "ACC_EXTERNALREPORT;;" + definitionPath + ";GR"}), Result(0, ""));
    const Result line = Run(&instance, {"request", "GETLINE;;151;1"});
    EXPECT_EQ(line.first, 0);
    EXPECT_NE(line.second.find("1000"), std::string::npos) << line.second;
    EXPECT_NE(line.second.find("150.00"), std::string::npos) << line.second;
    const Result total = Run(&instance, {"request", "GETLINE;;151;2"});
    EXPECT_NE(total.second.find("Current assets"), std::string::npos) << total.second;

    // Its options are whole numbers, true when not 0, empty false; any other text is refused
    // with the text, before the report is touched. Sales' group 31 is not in the definition:
    // signalled (the fourth option), it is named.
    messages.SetShowDialogs(false);
    for (const char* options : {" 1 ;0;0;0", "1;;;"}) {
        const std::string request = "ACC_EXTERNALREPORT;;" + definitionPath + ";GR;" + options;
        EXPECT_EQ(Run(&instance, {"execute", request}), Result(0, "")) << options;
    }
    const std::string signalled = "ACC_EXTERNALREPORT;;" + definitionPath + ";GR;0;1;;5";
    EXPECT_EQ(Run(&instance, {"execute", signalled}), Result(1, ""));
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
              Result(0, "7\t007: DDE ERROR:Argument not valid: 3000\t" + signalled + "\t"));
    struct Refused {
        const char* options;
        const char* argument;
    };
    const Refused refused[] = {
        {"abc", "abc"},       {"1;150%", "150%"}, {"1O0", "1O0"}, {"0;0;12abc", "12abc"},
        {"0;0;0;0x1", "0x1"}, {"1.5", "1.5"},     {"2 3", "2 3"}, {"yes", "yes"},
    };
    for (const Refused& r : refused) {
        const std::string request = "ACC_EXTERNALREPORT;;" + definitionPath + ";GR;" + r.options;
        EXPECT_EQ(Run(&instance, {"execute", request}).first, 1) << r.options;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                  Result(0, std::string("7\t007: DDE ERROR:Argument not valid: ") + r.argument +
                                "\t" + request + "\t"))
            << r.options;
        EXPECT_EQ(Run(&instance, {"request", "GETLINE;;151;1"}), line) << r.options;
    }

    // A cash book is no report definition: said, and closed again.
    KelCartella* cash =
        mgr.NewDocument(CartellaAppDes(130, 100, CartellaAppDes::kCatalogueVersion));
    ASSERT_NE(cash, nullptr);
    const std::string cashPath = files.File("cash.ac2");
    ASSERT_TRUE(cash->SaveToFile(CStringA(cashPath)));
    mgr.Close(cash);
    // A definition that is missing or no report builds nothing: exit 1, and LASTERROR says which,
    // with no box on the screen to hold the requests after it.
    const int open = mgr.Count();
    messages.SetShowDialogs(true);
    const std::string notReport = "ACC_EXTERNALREPORT;;" + cashPath + ";GR";
    EXPECT_EQ(Run(&instance, {"execute", notReport}).first, 1);
    EXPECT_EQ(
        Run(&instance, {"request", "LASTERROR"}),
        Result(0, "7\t007: DDE ERROR:Argument not valid: " + cashPath + "\t" + notReport + "\t"));
    EXPECT_EQ(std::string(messages.GetLast().CStr()), "\"" + cashPath + "\" File is not a report");
    EXPECT_EQ(mgr.Count(), open);
    const std::string missing =
        "ACC_EXTERNALREPORT;;" + files.File("nothere.ac2") + ";BCLASS;0;0;0;1";
    EXPECT_EQ(Run(&instance, {"execute", missing}).first, 1);
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
              Result(0, "1\t001: DDE ERROR:File not found\t" + missing + "\t"));
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
    // The definition loaded is a request carried out: nothing left of the errors before it.
    const std::string loaded = "ACC_EXTERNALREPORT;;" + definitionPath + ";GR";
    EXPECT_EQ(Run(&instance, {"execute", loaded}), Result(0, ""));
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}), Result(0, "\t\t" + loaded + "\t"));
    GetWinMgr()->RemoveWindow(&window);
}

// A report over a slip of its definition is built as the window builds it, but its total is no
// answer: the request exits 1 and LASTERROR names the first group or account the report told,
// which the window's user reads in the Messages pane. By hand, by BCLASS: assets 1000.00 +
// 500.00 + 250.00 + 150.00 - 500.00 = 1400.00, liabilities -1750.00, costs 500.00, revenue
// -150.00, CHECK 0; revenue into ZZ leaves CHECK at 150.00; without a revenue row the sales
// account has no group and CHECK is 150.00 too. Groups that sum into each other leave every
// total empty: named where the totalling found the loop.
TEST_F(DdeSocketTest, AReportOverASlipOfItsDefinitionIsBuiltAndTheSlipNamed) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    const std::string bookPath = files.File("books.ac2");
    ASSERT_TRUE(WriteChartBook(
        bookPath, 100,
        {{{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "150.00"}},
         {{10, "20250120"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "500.00"}}}));
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    ASSERT_EQ(Run(&instance, {"execute", "DOC_OPEN;" + bookPath}), Result(0, ""));
    KelCartella* book = ShownInAWindow(bookPath);
    ASSERT_NE(book, nullptr);
    // A definition of {GROUP, GR} rows; the row of no GR is kept (KEEPROW) with its total.
    const auto definition = [&](const std::string& name,
                                const std::vector<std::pair<const char*, const char*>>& rows) {
        KelCartella* doc =
            mgr.NewDocument(CartellaAppDes(100, 500, CartellaAppDes::kCatalogueVersion));
        EXPECT_NE(doc, nullptr);
        if (doc == nullptr) return std::string();
        KDTabDati* table = doc->FindTable(100);
        table->GetRows().RemoveAll();
        for (const auto& [group, gr] : rows)
            table->GetRows().AddRow(
                RowWith({{10, group}, {12, group}, {14, gr}, {19, gr[0] == 0 ? "1" : ""}}));
        const std::string path = files.File(name);
        EXPECT_TRUE(doc->SaveToFile(CStringA(path.c_str())));
        mgr.Close(doc);
        return path;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> rows;
        const char* options;
        const char* named;  // nothing: carried out
        const char* check;
    };
    const Case cases[] = {
        {"sound",
         {{"1", "CHECK"}, {"2", "CHECK"}, {"3", "CHECK"}, {"4", "CHECK"}, {"CHECK", ""}},
         "0;0;0;1",
         "",
         ""},
        {"revenue into ZZ",
         {{"1", "CHECK"}, {"2", "CHECK"}, {"3", "CHECK"}, {"4", "ZZ"}, {"CHECK", ""}},
         "0;0;0;0",
         "ZZ",
         "150.00"},
        {"liabilities twice",
         {{"1", "CHECK"},
          {"2", "CHECK"},
          {"3", "CHECK"},
          {"2", "CHECK"},
          {"4", "CHECK"},
          {"CHECK", ""}},
         "0;0;0;1",
         "2",
         ""},
        {"twice, then into ZZ",
         {{"2", "CHECK"},
          {"1", "CHECK"},
          {"2", "CHECK"},
          {"3", "ZZ"},
          {"4", "CHECK"},
          {"CHECK", ""}},
         "0;0;0;1",
         "2",
         "-500.00"},
        {"no revenue, signalled",
         {{"1", "CHECK"}, {"2", "CHECK"}, {"3", "CHECK"}, {"CHECK", ""}},
         "0;0;0;1",
         "3000",
         "150.00"},
        {"no revenue, not signalled",
         {{"1", "CHECK"}, {"2", "CHECK"}, {"3", "CHECK"}, {"CHECK", ""}},
         "0;0;0;0",
         "",
         "150.00"},
        // Nothing is totalled: an empty CHECK would read as balanced.
        {"groups that sum into each other",
         {{"1", "BS"},
          {"2", "BS"},
          {"3", "BS"},
          {"4", "BS"},
          {"BS", "ALL"},
          {"ALL", "BS"},
          {"CHECK", ""}},
         "0;0;0;1",
         "BS",
         ""},
    };
    for (const bool boxes : {true, false}) {
        for (const Case& c : cases) {
            messages.SetShowDialogs(boxes);
            const std::string path = definition(std::string(c.name) + ".ac2", c.rows);
            const std::string request =
                "ACC_EXTERNALREPORT;" + bookPath + ";" + path + ";BCLASS;" + c.options;
            const std::string named = c.named;
            EXPECT_EQ(Run(&instance, {"execute", request}), Result(named.empty() ? 0 : 1, ""))
                << c.name;
            EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                      Result(0, (named.empty()
                                     ? std::string("\t")
                                     : "7\t007: DDE ERROR:Argument not valid: " + named) +
                                    "\t" + request + "\t"))
                << c.name;
            EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{}) << c.name;
            EXPECT_EQ(messages.GetShowDialogs(), boxes) << c.name;
            // Built all the same: the report the user would see in the window.
            EXPECT_EQ(Run(&instance, {"request", "GETCELL;" + bookPath + ";151;Group=CHECK;Balance;NOFMT"}),
                      Result(0, c.check))
                << c.name;
        }
    }
}

// A request the server did not carry out exits 1 whatever its cause: card dates it cannot read
// as a date cell reads them (shown form or stored form), a row that is not wholly a number, a
// request word it does not know. The program that sent it reads the cause in LASTERROR.
// The statistics' option is a whole number, empty being 0; a text read by its first digits
// ("-1x") would be taken as another option.
TEST_F(DdeSocketTest, TheStatisticsOptionIsReadWholeOrRefused) {
    KelCartella* doc = mgr.NewDocument(CartellaAppDes(100, 100, CartellaAppDes::kCatalogueVersion));
    ASSERT_NE(doc, nullptr);
    RecordingWindow window(doc);
    GetWinMgr()->AddWindow(&window);
    doc->SetMainWindow(&window);
    messages.SetShowDialogs(false);
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    for (const char* option : {"", ";0", "; 2 "}) {
        const std::string request = std::string("DOC_STATISTICS;") + option;
        EXPECT_EQ(Run(&instance, {"execute", request}), Result(0, "")) << request;
        EXPECT_NE(doc->FindTable(1000), nullptr) << request;
    }
    for (const char* option : {"abc", "-1x", "1.5", "12abc", "0x1"}) {
        const std::string request = std::string("DOC_STATISTICS;;") + option;
        EXPECT_EQ(Run(&instance, {"execute", request}).first, 1) << request;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                  Result(0, std::string("7\t007: DDE ERROR:Argument not valid: ") + option + "\t" +
                                request + "\t"))
            << request;
    }
    GetWinMgr()->RemoveWindow(&window);
}

TEST_F(DdeSocketTest, ARequestNotCarriedOutExitsOneAndSaysWhy) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    KelCartella* doc = mgr.NewDocument(CartellaAppDes(100, 100, CartellaAppDes::kCatalogueVersion));
    ASSERT_NE(doc, nullptr);
    RecordingWindow window(doc);
    GetWinMgr()->AddWindow(&window);
    doc->SetMainWindow(&window);
    KDTabDati* accounts = doc->FindTable(100);
    accounts->GetRows().RemoveAll();
    accounts->GetRows().AddRow(RowWith({{11, "1000"}, {12, "Cash"}, {13, "1"}}));
    accounts->GetRows().AddRow(RowWith({{11, "3000"}, {12, "Sales"}, {13, "4"}}));
    accounts->UpdateKeyIndex(true);
    KDTabDati* transactions = doc->FindTable(103);
    for (auto [field, text] : std::vector<std::pair<int, const char*>>{
             {10, "20260105"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "150"}}) {
        CStringA value(text);
        ASSERT_TRUE(transactions->SetCellText(0, field, value));
    }
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    // The card of the period, in either form of its dates: the sale's debit is in its totals
    // only when the period holds its day.
    const std::pair<const char*, const char*> periods[] = {
        {"20260101;20261231", "150.00"}, {"1/1/2026;12/31/2026", "150.00"},
        {";1/31/2026", "150.00"},        {"2/1/2026;12/31/2026", ""},
        {"20260201;20261231", ""},
    };
    for (const auto& [period, debit] : periods) {
        EXPECT_EQ(Run(&instance, {"execute", std::string("ACC_ACCOUNTCARD;;1000;") + period}),
                  Result(0, ""))
            << period;
        EXPECT_EQ(Run(&instance, {"request", "GETCELL;;120;SysCod=TOTALS;DEBIT;NOFMT"}),
                  Result(0, debit))
            << period;
    }
    struct Refused {
        const char* period;
        const char* argument;
    };
    const Refused refused[] = {
        {"abc;xyz", "abc"},
        {"20260101;xyz", "xyz"},
        {"1/1/2026;12/32/2026", "12/32/2026"},
        {"20261301;", "20261301"},
    };
    // Refused as an argument not valid, naming it: keldde exits 1 and LASTERROR tells.
    const auto expectRefused = [&](const std::string& request, const Refused& r) {
        EXPECT_EQ(Run(&instance, {"execute", request}).first, 1) << request;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                  Result(0, std::string("7\t007: DDE ERROR:Argument not valid: ") + r.argument +
                                "\t" + request + "\t"))
            << request;
    };
    for (const Refused& r : refused)
        expectRefused(std::string("ACC_ACCOUNTCARD;;1000;") + r.period, r);
    EXPECT_EQ(Run(&instance, {"execute", "ACC_BALANCEPERIOD;;1/1/2026;abc"}).first, 1);
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}).second.substr(0, 2), "7\t");
    EXPECT_EQ(Run(&instance, {"execute", "ACC_BALANCEPERIOD;;1/1/2026;12/31/2026"}), Result(0, ""));
    // A book without VAT has no VAT report to build: said, not answered as done.
    EXPECT_EQ(Run(&instance, {"execute", "ACC_VATREPORT;;"}).first, 1);
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
              Result(0, "2\t002: DDE ERROR:Table not found\tACC_VATREPORT;;\t"));

    EXPECT_EQ(Run(&instance, {"request", "GETCELL;;100;2;ACCOUNT"}), Result(0, "3000"));
    for (const char* row : {"2abc", "1.9", "2 3"}) {
        EXPECT_EQ(Run(&instance, {"request", std::string("GETCELL;;100;") + row + ";ACCOUNT"}),
                  Result(1, ""))
            << row;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}).second.substr(0, 2), "4\t") << row;
    }
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;;100abc;2;ACCOUNT"}), Result(1, ""));
    // A request word no one knows is no empty cell.
    EXPECT_EQ(Run(&instance, {"request", "GETNOTHING;;100;2;ACCOUNT"}), Result(1, ""));
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
              Result(0, "8\t008: DDE ERROR:\tGETNOTHING;;100;2;ACCOUNT\t"));
    EXPECT_EQ(Run(&instance, {"execute", "ACC_NOTHING;;1000"}).first, 1);
    GetWinMgr()->RemoveWindow(&window);
}

// The VAT report by request on a book with VAT: its type wholly one of the four, its dates read
// as the card's are and a period that ends before it starts refused; codes read as the dialog
// reads them (upper-cased, without blanks), one the table lacks refused. Nothing it does waits on
// a box: what it tells goes to the Messages pane, and a row it left out is named.
TEST_F(DdeSocketTest, TheVatReportRequestIsBuiltOrSaysWhyNot) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    KelCartella* doc = mgr.NewDocument(CartellaAppDes(100, 110, CartellaAppDes::kCatalogueVersion));
    ASSERT_NE(doc, nullptr);
    RecordingWindow window(doc);
    GetWinMgr()->AddWindow(&window);
    doc->SetMainWindow(&window);
    KDTabDati* accounts = doc->FindTable(100);
    accounts->GetRows().RemoveAll();
    for (const char* account : {"1000", "2100", "3000"})
        accounts->GetRows().AddRow(RowWith({{11, account}, {13, "1"}}));
    accounts->UpdateKeyIndex(true);
    KDTabDati* codes = doc->FindTable(110);
    ASSERT_NE(codes, nullptr);
    codes->GetRows().RemoveAll();
    codes->GetRows().AddRow(
        RowWith({{11, "V77"}, {12, "Sales"}, {15, "1"}, {16, "7.7"}, {17, "2100"}}));
    codes->GetRows().AddRow(RowWith({{11, "R25"}, {12, "Goods"}, {16, "2.5"}, {17, "2100"}}));
    codes->UpdateKeyIndex(true);
    KDTabDati* transactions = doc->FindTable(103);
    messages.SetShowDialogs(false);  // the row with an unknown code is told as it is typed
    const std::vector<std::vector<std::pair<int, const char*>>> rows = {
        {{10, "20260105"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "1077"}, {26, "V77"}},
        {{10, "20260110"}, {12, "Goods"}, {50, "3000"}, {51, "1000"}, {52, "205"}, {26, "R25"}},
        {{10, "20260115"},
         {12, "Unknown code"},
         {50, "1000"},
         {51, "3000"},
         {52, "50"},
         {26, "ZZ"}},
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        if (static_cast<int>(r) >= transactions->RowCount())
            transactions->InsertEmptyRows(static_cast<int>(r), 1);
        for (auto [field, text] : rows[r]) {
            CStringA value(text);
            (void)transactions->SetCellText(static_cast<int>(r), field, value);
        }
    }
    messages.SetShowDialogs(true);
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    KDTabDati* report = doc->FindTable(111);
    ASSERT_NE(report, nullptr);
    // The report's row whose GROUP is the key, its field as stored.
    const auto total = [&](const char* key, int field) {
        int row = -1;
        CStringA text;
        if (report->FindRowByKey(41, key, row)) report->GetCellText(row, field, text);
        return std::string(text.CStr());
    };
    for (const char* accepted : {";;3", "20260105;20260105;0"}) {
        const std::string request = std::string("ACC_VATREPORT;;") + accepted;
        EXPECT_EQ(Run(&instance, {"execute", request}), Result(0, "")) << accepted;
    }
    // The whole VAT of a period that holds the row of ZZ leaves it out: built, and ZZ named.
    for (const char* leftOut : {";;0", "1/1/2026;20261231; 1 ", ";;"}) {
        const std::string request = std::string("ACC_VATREPORT;;") + leftOut;
        EXPECT_EQ(Run(&instance, {"execute", request}), Result(1, "")) << leftOut;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                  Result(0, "7\t007: DDE ERROR:Argument not valid: ZZ\t" + request + "\t"))
            << leftOut;
    }
    EXPECT_EQ(Run(&instance, {"execute", "ACC_VATREPORT;;;;2;;v77&SEMICOLON& r25"}), Result(0, ""));
    EXPECT_EQ(total("V77", 39), "77.00");
    EXPECT_EQ(total("R25", 38), "5.00");
    EXPECT_EQ(Run(&instance, {"execute", "ACC_VATREPORT;;;;0"}), Result(1, ""));
    EXPECT_EQ(total("_tot_", 39), "77.00");
    EXPECT_EQ(total("_tot_", 38), "5.00");
    EXPECT_NE(std::string(messages.GetLast().CStr()).find("\"ZZ\" VAT code not found"),
              std::string::npos);
    struct Refused {
        const char* tail;
        const char* why;
    };
    const Refused refused[] = {
        {";;abc", "7\t007: DDE ERROR:Argument not valid: abc"},
        {";;1x", "7\t007: DDE ERROR:Argument not valid: 1x"},
        {";;4", "7\t007: DDE ERROR:Argument not valid: 4"},
        {";;-1", "7\t007: DDE ERROR:Argument not valid: -1"},
        {";;1.5", "7\t007: DDE ERROR:Argument not valid: 1.5"},
        {"abc;;0", "7\t007: DDE ERROR:Argument not valid: abc"},
        {";12/32/2026;0", "7\t007: DDE ERROR:Argument not valid: 12/32/2026"},
        {"20261231;20260101;0", "7\t007: DDE ERROR:Argument not valid: 20260101"},
        {";;2;;V77&SEMICOLON&zz", "7\t007: DDE ERROR:Argument not valid: ZZ"},
    };
    for (const Refused& r : refused) {
        const std::string request = std::string("ACC_VATREPORT;;") + r.tail;
        EXPECT_EQ(Run(&instance, {"execute", request}).first, 1) << r.tail;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                  Result(0, std::string(r.why) + "\t" + request + "\t"))
            << r.tail;
    }
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
    GetWinMgr()->RemoveWindow(&window);
}

// A book whose second currency is the yen at a fixed 158.37 a franc with 0 decimals, with a yen
// account beside the francs': after ACC_VATREPORT another program reads the yen figures as whole
// yen, as they were rounded, not with ".00". The sale's 1000.00 / 77.00 are 158370 / 12194
// (12194.49), the credit note's -100.00 / -7.70 are -15837 / -1219 (-1219.449); V77's VAT 10975
// yen.
TEST_F(DdeSocketTest, TheVatReportsSecondCurrencyIsReadWithItsOwnDecimals) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    auto* kind = NewFixedRateBook<ContDoppiaBase>(
        CartellaAppDes(100, 150, CartellaAppDes::kCatalogueVersion), "JPY", "158.37", 0);
    ASSERT_NE(kind, nullptr);
    KelCartella* doc = kind->GetCartella();
    KDTabDati* accounts = kind->GetAccountsTable();
    accounts->GetRows().RemoveAll();
    for (auto [account, group, currency] :
         std::vector<std::tuple<const char*, const char*, const char*>>{{"1000", "11", "CHF"},
                                                                        {"1010", "11", "JPY"},
                                                                        {"2100", "21", "CHF"},
                                                                        {"3000", "31", "CHF"}})
        accounts->GetRows().AddRow(
            RowWith({{11, account}, {13, "1"}, {14, group}, {50, currency}}));
    for (const char* group : {"11", "21", "31"})
        accounts->GetRows().AddRow(RowWith({{10, group}, {14, "T"}}));
    accounts->GetRows().AddRow(RowWith({{10, "T"}}));
    accounts->UpdateKeyIndex(true);
    KDTabDati* codes = kind->GetVatCodesTable();
    codes->GetRows().RemoveAll();
    codes->GetRows().AddRow(RowWith({{10, "G1"}, {12, "Sales"}}));
    codes->GetRows().AddRow(
        RowWith({{11, "V77"}, {12, "Sales"}, {13, "G1"}, {15, "1"}, {16, "7.7"}, {17, "2100"}}));
    codes->UpdateKeyIndex(true);
    KDTabDati* transactions = kind->GetTransactionsTable();
    transactions->GetRows().RemoveAll();
    transactions->GetRows().AddRow(RowWith({{10, "20260105"},
                                            {12, "Sale"},
                                            {50, "1000"},
                                            {51, "3000"},
                                            {52, "1077.00"},
                                            {26, "V77"}}));
    transactions->GetRows().AddRow(RowWith({{10, "20260210"},
                                            {12, "Credit note"},
                                            {50, "3000"},
                                            {51, "1000"},
                                            {52, "107.70"},
                                            {26, "-V77"}}));
    messages.SetShowDialogs(false);
    const int told = messages.GetMessageCount();
    kind->RecheckAccounting();
    EXPECT_EQ(messages.GetMessageCount(), told);
    messages.SetShowDialogs(true);
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    EXPECT_EQ(Run(&instance, {"execute", "ACC_VATREPORT;;;;2;;V77"}), Result(0, ""));
    KDTabDati* report = doc->FindTable(111);
    ASSERT_NE(report, nullptr);
    const auto name = [&](int field) {
        TipoColonna column;
        EXPECT_TRUE(report->GetColumnList().GetColumn(field, column)) << field;
        return std::string(column.GetXmlName().CStr());
    };
    const std::string taxable2 = name(43), due2 = name(45);
    struct Read {
        const char* row;
        const std::string& column;
        const char* shown;
    };
    const Read reads[] = {
        {"1", taxable2, "158370"}, {"1", due2, "12194"},      {"2", taxable2, "-15837"},
        {"2", due2, "-1219"},      {"3", taxable2, "142533"}, {"3", due2, "10975"},
    };
    for (const Read& r : reads)
        EXPECT_EQ(
            Run(&instance, {"request", std::string("GETCELL;;111;") + r.row + ";" + r.column}),
            Result(0, r.shown))
            << r.row << " " << r.column;
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
}

// A period that ends before it starts holds no day: the card and the period balances refuse it
// with the request's own error on either kind, as the VAT report does, and what the last
// request built stays as it was; one day at both ends is a period. Boxes are on, as the program
// starts: nothing may wait on one.
TEST_F(DdeSocketTest, APeriodThatEndsBeforeItStartsIsRefusedByEveryRequest) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    // A book with VAT and a fixed second currency (euros at 0.95 a franc, an account in euros
    // opening at 475 euros, 500.00 francs): accounts with openings in groups, a sale at 7.7 % VAT
    // due and goods at 2.5 % recoverable in January, locked to its end, and a rent in February.
    // Cash: 1000.00 + 1077.00 - 205.00 in January, 1872.00 on 1 February, 1572.00 after the rent.
    auto* kind = NewFixedRateBook<ContDoppiaBase>(
        CartellaAppDes(100, 150, CartellaAppDes::kCatalogueVersion), "EUR", "0.95", 2);
    ASSERT_NE(kind, nullptr);
    KelCartella* doc = kind->GetCartella();
    DatiBaseConta& base = kind->GetDatiBase();
    KDTabDati* accounts = kind->GetAccountsTable();
    accounts->GetRows().RemoveAll();
    for (auto [account, group, currency, opening] :
         std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
             {"1000", "11", "CHF", "1000"},
             {"1010", "11", "EUR", "475"},
             {"2100", "21", "CHF", ""},
             {"2800", "21", "CHF", "-1500"},
             {"3000", "31", "CHF", ""},
             {"4000", "31", "CHF", ""},
             {"4200", "31", "CHF", ""}})
        accounts->GetRows().AddRow(
            RowWith({{11, account}, {13, "1"}, {14, group}, {50, currency}, {51, opening}}));
    for (const char* group : {"11", "21", "31"})
        accounts->GetRows().AddRow(RowWith({{10, group}, {14, "T"}}));
    accounts->GetRows().AddRow(RowWith({{10, "T"}}));
    accounts->UpdateKeyIndex(true);
    KDTabDati* codes = kind->GetVatCodesTable();
    SetRows(*codes, {RowWith({{11, "V77"}, {12, "Sales"}, {15, "1"}, {16, "7.7"}, {17, "2100"}}),
                     RowWith({{11, "R25"}, {12, "Goods"}, {16, "2.5"}, {17, "2100"}})});
    KDTabDati* transactions = kind->GetTransactionsTable();
    SetRows(*transactions, {RowWith({{10, "20260105"},
                                     {12, "Sale"},
                                     {50, "1000"},
                                     {51, "3000"},
                                     {52, "1077.00"},
                                     {26, "V77"}}),
                            RowWith({{10, "20260110"},
                                     {12, "Goods"},
                                     {50, "4000"},
                                     {51, "1000"},
                                     {52, "205.00"},
                                     {26, "R25"}})});
    kind->RecheckAccounting();
    ASSERT_TRUE(ApplyTransactionLock(base, *transactions, "20260131", 52, 0));
    transactions->GetRows().AddRow(
        RowWith({{10, "20260210"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "300.00"}}));
    kind->RecheckAccounting();

    // A cash book with VAT and the same second currency: a sale of 215.40 (204.63 euros) with
    // 7.7 % due on the gross in January, 200.00 net, locked, and costs of 120.00 in February.
    auto* cash = NewFixedRateBook<ContCassaBase>(
        CartellaAppDes(130, 150, CartellaAppDes::kCatalogueVersion), "EUR", "0.95", 2);
    ASSERT_NE(cash, nullptr);
    KelCartella* cashDoc = cash->GetCartella();
    DatiBaseConta& cashBase = cash->GetDatiBase();
    KDTabDati* categories = cash->GetCategoriesTable();
    SetRows(*categories,
            {RowWith({{10, "G1"}, {12, "Operations"}}), RowWith({{11, "SALES"}, {14, "G1"}}),
             RowWith({{11, "COSTS"}, {14, "G1"}}), RowWith({{11, "VATACC"}})});
    SetRows(*cash->GetVatCodesTable(),
            {RowWith({{11, "S77"}, {12, "Due"}, {15, "1"}, {16, "7.7"}, {17, "VATACC"}})});
    KDTabDati* cashRows = cash->GetTransactionsTable();
    SetRows(*cashRows, {RowWith({{10, "20260105"},
                                 {12, "Sale"},
                                 {50, "SALES"},
                                 {51, "215.40"},
                                 {60, "204.63"},
                                 {26, "S77"}})});
    cash->RecheckAccounting();
    ASSERT_TRUE(ApplyTransactionLock(cashBase, *cashRows, "20260131", 51, 52));
    cashRows->GetRows().AddRow(
        RowWith({{10, "20260210"}, {12, "Costs"}, {50, "COSTS"}, {52, "120.00"}}));
    cash->RecheckAccounting();

    EXPECT_EQ(messages.GetMessageCount(), 0);
    // Named, so that each request finds its book.
    ASSERT_TRUE(doc->SaveToFile(CStringA(files.File("books.ac2"))));
    ASSERT_TRUE(cashDoc->SaveToFile(CStringA(files.File("cash.ac2"))));

    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    const auto cell = [](KDTabDati* table, int keyField, const char* key, int field) {
        int row = -1;
        CStringA text;
        if (table->GetRows().FindRow(keyField, CStringA(key), row))
            table->GetCellText(row, field, text);
        return std::string(text.CStr());
    };
    // The five period columns of an account or category, joined by "|".
    const auto period = [&](KDTabDati* table, const char* key) {
        std::string out;
        for (int f = 30; f <= 34; ++f) out += (f > 30 ? "|" : "") + cell(table, 11, key, f);
        return out;
    };
    KDTabDati* card = kind->GetAccountCardTable();
    KDTabDati* cashCard = cash->GetAccountCardTable();
    const auto built = [&] {
        return period(accounts, "1000") + " " + cell(card, 2, "TOTALS", 61) + " " +
               period(categories, "COSTS") + " " + cell(cashCard, 2, "TOTALS", 51);
    };
    for (const char* request : {"ACC_BALANCEPERIOD;books;20260201;20260228",
                                "ACC_ACCOUNTCARD;books;3000;20260101;20260131",
                                "ACC_BALANCEPERIOD;cash;20260201;20260228",
                                "ACC_ACCOUNTCARD;cash;SALES;20260101;20260131"})
        ASSERT_EQ(Run(&instance, {"execute", request}), Result(0, "")) << request;
    // February's rent out of the cash; January's sale of 1000.00 net; the sale's 200.00 net
    // before February, the costs in it.
    const std::string before =
        "1872.00||300.00|1572.00|-300.00 1000.00 ||120.00|-120.00|-120.00 200.00";
    ASSERT_EQ(built(), before);
    EXPECT_EQ(period(categories, "SALES"), "200.00|||200.00|");

    struct Refused {
        const char* request;
        const char* argument;
    };
    const Refused refused[] = {
        {"ACC_BALANCEPERIOD;books;20260228;20260201", "20260201"},
        {"ACC_BALANCEPERIOD;books;2/28/2026;2/1/2026", "2/1/2026"},
        {"ACC_ACCOUNTCARD;books;3000;20270101;20261231", "20261231"},
        {"ACC_ACCOUNTCARD;books;3000;1/31/2026;1/1/2026", "1/1/2026"},
        {"ACC_VATREPORT;books;20260228;20260201", "20260201"},
        {"ACC_BALANCEPERIOD;cash;20260228;20260201", "20260201"},
        {"ACC_ACCOUNTCARD;cash;SALES;20270101;20261231", "20261231"},
        {"ACC_VATREPORT;cash;20261231;20260101", "20260101"},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(Run(&instance, {"execute", r.request}).first, 1) << r.request;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                  Result(0, std::string("7\t007: DDE ERROR:Argument not valid: ") + r.argument +
                                "\t" + r.request + "\t"))
            << r.request;
        EXPECT_EQ(built(), before) << r.request;
    }
    // The day of the sale alone: the cash it brought is the period's.
    EXPECT_EQ(Run(&instance, {"execute", "ACC_BALANCEPERIOD;books;20260105;20260105"}),
              Result(0, ""));
    EXPECT_EQ(period(accounts, "1000"), "1000.00|1077.00||2077.00|1077.00");
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
}

// Requests that recheck a book or build its statistics, sent with the boxes on as the program
// starts: the recheck's findings go to the Messages pane, nothing waits for a click (the strict
// host fails on any box or question), the request is carried out with the book's figures, and
// afterwards the boxes are on or off as the user had them.
TEST_F(DdeSocketTest, ARequestThatRechecksOpensNoBoxAndLeavesTheUsersChoice) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    const std::string ledger = WriteWarnedDoubleEntry(files.File("ledger.ac2"));
    const std::string cash = WriteWarnedCashBook(files.File("cash.ac2"));
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    for (const std::string& path : {ledger, cash})
        ASSERT_EQ(Run(&instance, {"execute", "DOC_OPEN;" + path}), Result(0, "")) << path;
    ASSERT_NE(ShownInAWindow("ledger"), nullptr);
    ASSERT_NE(ShownInAWindow("cash"), nullptr);
    using Figures = std::vector<std::pair<const char*, const char*>>;
    const Figures ledgerFigures = {{"1000", "460.00"}, {"1200", "350.00"}, {"2100", "8.00"}};
    const Figures cashFigures = {{"SALES", "500.00"}, {"COSTS", "-100.00"}, {"VATACC", "-22.00"}};
    const std::vector<std::string> ledgerTold = {"Warning: VAT recorded in debit",
                                                 "\"9999\" Debit account not found"};
    const std::vector<std::string> cashTold = {"\"NOSUCH\" Category not found"};
    struct Case {
        const char* request;
        const char* book;
        const std::vector<std::string>& told;
        const Figures& figures;
    };
    const Case cases[] = {
        {"ACC_RECALCULATEALL;ledger", "ledger", ledgerTold, ledgerFigures},
        {"DOC_STATISTICS;ledger;1", "ledger", ledgerTold, ledgerFigures},
        {"DOC_STATISTICS;ledger;-1", "ledger", ledgerTold, ledgerFigures},
        {"ACC_RECALCULATEALL;cash", "cash", cashTold, cashFigures},
        {"DOC_STATISTICS;cash;1", "cash", cashTold, cashFigures},
        {"DOC_STATISTICS;cash;-1", "cash", cashTold, cashFigures},
        {"ACC_BALANCEPERIOD;cash;20250101;20251231", "cash", cashTold, cashFigures},
    };
    for (const bool boxes : {true, false}) {
        for (const Case& c : cases) {
            messages.SetShowDialogs(boxes);
            const int before = messages.GetMessageCount();
            EXPECT_EQ(Run(&instance, {"execute", c.request}), Result(0, "")) << c.request;
            EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{}) << c.request;
            EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                      Result(0, std::string("\t\t") + c.request + "\t"))
                << c.request;
            EXPECT_EQ(messages.GetShowDialogs(), boxes) << c.request;
            const std::vector<std::string> told = ToldSince(messages, before);
            for (const std::string& finding : c.told)
                EXPECT_TRUE(AnyEndsWith(told, finding)) << c.request << ": " << finding;
            KelCartella* doc = mgr.FindByPath(CStringA(c.book), true);
            ASSERT_NE(doc, nullptr) << c.book;
            for (const auto& [code, balance] : c.figures)
                EXPECT_EQ(BalanceOf(*doc, code), balance) << c.request << " " << code;
        }
    }
    KelCartella* cashBook = mgr.FindByPath(CStringA("cash"), true);
    ASSERT_NE(cashBook, nullptr);
    EXPECT_EQ(BalanceOf(*cashBook, "G1"), "400.00");
    EXPECT_NE(cashBook->FindTable(1000), nullptr);
}

// An open by request that fails tells the Messages pane, not a box, and the program that
// asked: a file that is not there, a book kept by a password nobody is at the screen to type,
// and books of the two older formats, which are converted only where the user chooses the
// converted book's settings. The SYSTEM topic's open is held the same way; it keeps no last
// error, so its answer alone says the file did not open. Boxes on or off, nothing is opened,
// nothing waits on a box (the strict host fails on any), the request after it is served, and
// the user's choice of boxes stays.
TEST_F(DdeSocketTest, AnOpenThatFailsTellsThePaneAndTheClientAndOpensNoBox) {
    const std::string books = WriteBooks();
    const std::string missing = files.File("missing.ac2");
    const std::string kept = WriteWarnedDoubleEntry(files.File("kept.ac2"), "SECRET");
    const std::string v300 = olderbooks::WriteVersion300(files, "v300.ac2");
    const std::string v2 = olderbooks::WriteVersion2(files, "v2.ac2");
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    ASSERT_EQ(Run(&instance, {"execute", "DOC_OPEN;" + books}), Result(0, ""));
    const std::string older =
        " Older file format: it is converted only when opened in the program, where the settings "
        "of the converted file are chosen";
    // No attempt was made: none is said to be used up.
    const std::string password =
        "Kept by a password: it opens only in the program, where the password is typed";
    struct Case {
        std::string path, told, lastError;
    };
    const Case cases[] = {
        {missing, "\"" + missing + "\" File not found: Cannot load",
         "1\t001: DDE ERROR:File not found"},
        {kept, password, "7\t007: DDE ERROR:Argument not valid: \"" + kept + "\" " + password},
        {v300, "\"" + v300 + "\"" + older,
         "7\t007: DDE ERROR:Argument not valid: \"" + v300 + "\"" + older},
        {v2, "\"" + v2 + "\"" + older,
         "7\t007: DDE ERROR:Argument not valid: \"" + v2 + "\"" + older},
    };
    for (const bool boxes : {true, false}) {
        for (const Case& c : cases) {
            messages.SetShowDialogs(boxes);
            const std::string request = "DOC_OPEN;" + c.path;
            EXPECT_EQ(Run(&instance, {"execute", request}), Result(1, "")) << request;
            EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{}) << request;
            EXPECT_EQ(std::string(messages.GetLast().CStr()), c.told) << request;
            const Result lastError(0, c.lastError + "\t" + request + "\t");
            EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}), lastError) << request;
            messages.ClearMessages();
            EXPECT_EQ(Run(&instance, {"-t", "SYSTEM", "execute", c.path}), Result(1, "")) << c.path;
            EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{}) << c.path;
            EXPECT_EQ(std::string(messages.GetLast().CStr()), c.told) << c.path;
            EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}), lastError) << c.path;
            EXPECT_EQ(Run(&instance, {"request", "GETCELL;books;Data;1;VALUE"}),
                      Result(0, "caf\xC3\xA9"))
                << c.path;
            EXPECT_EQ(messages.GetShowDialogs(), boxes) << c.path;
            EXPECT_EQ(mgr.Count(), 1) << c.path;
        }
    }
    // What did open answers so on either road.
    EXPECT_EQ(Run(&instance, {"-t", "SYSTEM", "execute", books}), Result(0, ""));
    EXPECT_EQ(mgr.Count(), 1);
}

// A save by request that would ask asks nothing: over a change another program made to the
// file nothing is written, for a book without a file no chooser opens. Either is refused,
// naming the book by its file or its caption, where it was answered as carried out; the book
// stays as it was.
TEST_F(DdeSocketTest, ASaveThatWouldAskIsRefusedAndWritesNothing) {
    FaultyDisk disk;
    disk.noLocks = true;  // where nothing keeps a second writer out
    GetSettings()->CreateBackup = false;
    const std::string ledger = WriteWarnedDoubleEntry(files.File("ledger.ac2"));
    const std::string theirs = WriteWarnedCashBook(files.File("theirs.ac2"));
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    ASSERT_EQ(Run(&instance, {"execute", "DOC_OPEN;" + ledger}), Result(0, ""));
    KelCartella* doc = mgr.FindByPath(CStringA("ledger"), true);
    ASSERT_NE(doc, nullptr);
    doc->GetBasicData().Intestazione1 = "Mine";
    doc->SetModified(true);
    const std::string next = ledger + ".next";
    std::filesystem::copy_file(theirs, next);
    std::filesystem::rename(next, ledger);
    KelCartella* untitled =
        mgr.NewDocument(CartellaAppDes(100, 110, CartellaAppDes::kCatalogueVersion));
    ASSERT_NE(untitled, nullptr);
    untitled->SetModified(true);
    // Named by its file, or by its caption when it has none.
    CStringA caption;
    untitled->GetCaption(caption);
    const struct {
        std::string name, named;
        KelCartella* book;
    } cases[] = {{"ledger", ledger, doc}, {"", caption.CStr(), untitled}};
    for (const auto& [name, named, book] : cases) {
        const std::string request = "DOC_SAVE;" + name;
        EXPECT_EQ(Run(&instance, {"execute", request}), Result(1, "")) << request;
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{}) << request;
        EXPECT_EQ(
            Run(&instance, {"request", "LASTERROR"}),
            Result(0, "7\t007: DDE ERROR:Argument not valid: " + named + "\t" + request + "\t"))
            << request;
        EXPECT_TRUE(book->IsModified()) << request;
        EXPECT_TRUE(messages.GetShowDialogs()) << request;
    }
    EXPECT_TRUE(Bytes(ledger) == Bytes(theirs));
}

namespace {

// The report's rows whose GROUP is the key, and the first one's field as stored.
std::pair<int, std::string> KeyRows(KDTabDati& report, const char* key, int field) {
    int count = 0;
    std::string first = "(none)";
    for (int r = 0; r < report.RowCount(); ++r) {
        CStringA group, text;
        report.GetCellText(r, 41, group);
        if (group != key) continue;
        report.GetCellText(r, field, text);
        if (count++ == 0) first = text.CStr();
    }
    return {count, first};
}

}  // namespace

// A request that names an account, a code or a group the book does not have, or none, did
// nothing that was asked: it exits 1 and LASTERROR names what was not found (an account not
// given is told as empty), the card or report shown before left as it was. A code or group named twice is reported once, its total its rows' VAT: the
// sale's 77.00 less the credit note's 7.70. Boxes are on, as the program starts: none appears.
TEST_F(DdeSocketTest, ARequestNamingWhatTheBookLacksExitsOneAndNamesIt) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    KelCartella* doc = mgr.NewDocument(CartellaAppDes(100, 110, CartellaAppDes::kCatalogueVersion));
    ASSERT_NE(doc, nullptr);
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    RecordingWindow window(doc);
    GetWinMgr()->AddWindow(&window);
    doc->SetMainWindow(&window);
    KDTabDati* accounts = kind->GetAccountsTable();
    accounts->GetRows().RemoveAll();
    for (auto [account, description, opening] :
         std::vector<std::tuple<const char*, const char*, const char*>>{{"1000", "Cash", "500"},
                                                                        {"2100", "VAT due", ""},
                                                                        {"3000", "Sales", ""},
                                                                        {".10", "Shop", ""}})
        accounts->GetRows().AddRow(RowWith(
            {{11, account}, {12, description}, {13, *account == '.' ? "" : "1"}, {24, opening}}));
    accounts->UpdateKeyIndex(true);
    KDTabDati* codes = kind->GetVatCodesTable();
    codes->GetRows().RemoveAll();
    codes->GetRows().AddRow(RowWith({{10, "G1"}, {12, "Sales"}}));
    codes->GetRows().AddRow(
        RowWith({{11, "V77"}, {12, "Sales"}, {13, "G1"}, {15, "1"}, {16, "7.7"}, {17, "2100"}}));
    codes->GetRows().AddRow(RowWith({{11, "R25"}, {12, "Goods"}, {16, "2.5"}, {17, "2100"}}));
    codes->UpdateKeyIndex(true);
    KDTabDati* transactions = kind->GetTransactionsTable();
    transactions->GetRows().RemoveAll();
    transactions->GetRows().AddRow(RowWith({{10, "20260105"},
                                            {12, "Sale"},
                                            {50, "1000"},
                                            {51, "3000"},
                                            {52, "1077.00"},
                                            {26, "V77"}}));
    transactions->GetRows().AddRow(RowWith({{10, "20260210"},
                                            {12, "Credit note"},
                                            {50, "3000"},
                                            {51, "1000"},
                                            {52, "107.70"},
                                            {26, "-V77"},
                                            {20, "10"}}));
    transactions->GetRows().AddRow(RowWith({{10, "20260220"},
                                            {12, "Goods"},
                                            {50, "3000"},
                                            {51, "1000"},
                                            {52, "205.00"},
                                            {26, "R25"}}));
    messages.SetShowDialogs(false);
    const int told = messages.GetMessageCount();
    kind->RecheckAccounting();
    EXPECT_EQ(messages.GetMessageCount(), told);
    messages.SetShowDialogs(true);
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    KDTabDati* report = doc->FindTable(111);
    ASSERT_NE(report, nullptr);

    // Cash takes the sale's 1077.00 in; V77's VAT is its 77.00 less the credit note's 7.70.
    EXPECT_EQ(Run(&instance, {"execute", "ACC_ACCOUNTCARD;;1000"}), Result(0, ""));
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;;120;SysCod=TOTALS;DEBIT;NOFMT"}),
              Result(0, "1077.00"));
    EXPECT_EQ(Run(&instance, {"execute", "ACC_VATREPORT;;;;3;;g1"}), Result(0, ""));
    EXPECT_EQ(KeyRows(*report, "G1", 39), std::make_pair(1, std::string("69.30")));
    const int reportRows = report->RowCount();
    struct Refused {
        const char* request;
        const char* named;
    };
    const Refused refused[] = {
        {"ACC_ACCOUNTCARD;", "(empty)"},
        {"ACC_ACCOUNTCARD;;;20260101;20261231", "(empty)"},
        {"ACC_ACCOUNTCARD;;NOSUCH", "NOSUCH"},
        {"ACC_ACCOUNTCARD;;nosuch;20260101;20261231", "NOSUCH"},
        {"ACC_ACCOUNTCARD;;.99", ".99"},
        {"ACC_VATREPORT;;;;3;;ZZ", "ZZ"},
        {"ACC_VATREPORT;;;;3;;G1&SEMICOLON& zz", "ZZ"},
        {"ACC_VATREPORT;;;;2;;V77&SEMICOLON&G1", "G1"},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(Run(&instance, {"execute", r.request}).first, 1) << r.request;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                  Result(0, std::string("7\t007: DDE ERROR:Argument not valid: ") + r.named + "\t" +
                                r.request + "\t"))
            << r.request;
    }
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;;120;SysCod=TOTALS;DEBIT;NOFMT"}),
              Result(0, "1077.00"));
    EXPECT_EQ(std::string(kind->GetAccountCardTable()->GetName().CStr()), "1000 Cash");
    EXPECT_EQ(report->RowCount(), reportRows);
    EXPECT_EQ(KeyRows(*report, "G1", 39), std::make_pair(1, std::string("69.30")));

    // Named twice, reported once with its own rows' VAT.
    for (const char* twice :
         {"ACC_VATREPORT;;;;2;;V77&SEMICOLON&V77", "ACC_VATREPORT;;;;2;;V77&SEMICOLON& v77"}) {
        EXPECT_EQ(Run(&instance, {"execute", twice}), Result(0, "")) << twice;
        EXPECT_EQ(KeyRows(*report, "V77", 39), std::make_pair(1, std::string("69.30"))) << twice;
    }
    EXPECT_EQ(Run(&instance, {"execute", "ACC_VATREPORT;;;;3;;G1&SEMICOLON&G1"}), Result(0, ""));
    EXPECT_EQ(KeyRows(*report, "G1", 39), std::make_pair(1, std::string("69.30")));
    // The cost centre's card is there to be asked for.
    EXPECT_EQ(Run(&instance, {"execute", "ACC_ACCOUNTCARD;;.10"}), Result(0, ""));
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;;120;SysCod=TOTALS;DEBIT;NOFMT"}),
              Result(0, "107.70"));
    // An account whose balance its card does not give: the card is built from the rows, and
    // the answer says the two disagree rather than that all was done.
    int cash = -1;
    ASSERT_TRUE(accounts->FindRowByKey(11, "1000", cash));
    accounts->GetRows().RowAt(cash)->SetFieldText(25, "1.00");
    const std::string stale = "ACC_ACCOUNTCARD;;1000";
    EXPECT_EQ(Run(&instance, {"execute", stale}).first, 1);
    EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
              Result(0, "7\t007: DDE ERROR:The balance on the account is not equal to the total on "
                        "the card: Recalculate the accounting Shift+F9\t" +
                            stale + "\t"));
    EXPECT_EQ(Run(&instance, {"request", "GETCELL;;120;SysCod=TOTALS;DEBIT;NOFMT"}),
              Result(0, "1077.00"));
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
    GetWinMgr()->RemoveWindow(&window);
}

// The cash book's twins: a category, cost centre or VAT account it does not have (or none), and
// a VAT group it does not have, exit 1 naming it; the categories it has are answered.
TEST_F(DdeSocketTest, ACashBookRequestNamingWhatTheBookLacksExitsOneAndNamesIt) {
    KelCartella* doc = mgr.NewDocument(CartellaAppDes(130, 110, CartellaAppDes::kCatalogueVersion));
    ASSERT_NE(doc, nullptr);
    auto* kind = dynamic_cast<ContCassaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    RecordingWindow window(doc);
    GetWinMgr()->AddWindow(&window);
    doc->SetMainWindow(&window);
    KDTabDati* categories = kind->GetCategoriesTable();
    categories->GetRows().RemoveAll();
    for (const char* code : {"SALES", "VATACC", ".100"})
        categories->GetRows().AddRow(RowWith({{11, code}, {12, code}}));
    categories->UpdateKeyIndex(true);
    KDTabDati* codes = kind->GetVatCodesTable();
    ASSERT_NE(codes, nullptr);
    codes->GetRows().RemoveAll();
    codes->GetRows().AddRow(RowWith({{10, "GS"}, {12, "Sales"}}));
    codes->GetRows().AddRow(
        RowWith({{11, "S22"}, {12, "Due 22"}, {13, "GS"}, {15, "1"}, {16, "22"}, {17, "VATACC"}}));
    codes->UpdateKeyIndex(true);
    KDTabDati* transactions = kind->GetTransactionsTable();
    messages.SetShowDialogs(false);
    for (auto [field, text] : std::vector<std::pair<int, const char*>>{{10, "20260105"},
                                                                       {12, "Repair"},
                                                                       {50, "SALES"},
                                                                       {20, "100"},
                                                                       {26, "S22"},
                                                                       {51, "122"}}) {
        CStringA value(text);
        ASSERT_TRUE(transactions->SetCellText(0, field, value));
    }
    messages.SetShowDialogs(true);
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    for (const char* known : {"ACC_ACCOUNTCARD;;.100", "ACC_ACCOUNTCARD;;sales",
                              "ACC_ACCOUNTCARD;;VATACC", "ACC_VATREPORT;;;;3;;GS"})
        EXPECT_EQ(Run(&instance, {"execute", known}), Result(0, "")) << known;
    const struct {
        const char* request;
        const char* named;
    } refused[] = {
        {"ACC_ACCOUNTCARD;", "(empty)"},
        {"ACC_ACCOUNTCARD;;NOSUCH", "NOSUCH"},
        {"ACC_ACCOUNTCARD;;.999", ".999"},
        {"ACC_ACCOUNTCARD;;100", "100"},
        {"ACC_VATREPORT;;;;3;;ZZ", "ZZ"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(Run(&instance, {"execute", r.request}).first, 1) << r.request;
        EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                  Result(0, std::string("7\t007: DDE ERROR:Argument not valid: ") + r.named + "\t" +
                                r.request + "\t"))
            << r.request;
    }
    // The group's report of before stands: the repair's 22.00 due.
    EXPECT_EQ(KeyRows(*doc->FindTable(111), "GS", 39), std::make_pair(1, std::string("22.00")));
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
    GetWinMgr()->RemoveWindow(&window);
}

// A row of a VAT code the codes table lacks is left out of the whole VAT; the window tells it
// at the row. The request builds the report all the same, but a complete or totals report is no
// answer: it exits 1 naming the code. A period without that row, and the blocks of codes asked
// for, are carried out. By hand: V1 takes 8.00 recoverable from 108.00 in double entry, V22
// 22.00 from 122.00 in the cash book; the rows of V9 in February are in neither.
TEST_F(DdeSocketTest, AVatReportLeavingOutARowOfAnUnknownCodeIsBuiltAndNamesTheCode) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    const std::string ledgerPath = files.File("ledger.ac2");
    ASSERT_TRUE(WriteChartBook(
        ledgerPath, 110,
        {{{10, "20250115"}, {12, "Goods"}, {50, "1200"}, {51, "1000"}, {52, "108.00"}, {26, "V1"}},
         {{10, "20250210"}, {12, "Odd"}, {50, "1200"}, {51, "1000"}, {52, "54.00"}, {26, "V9"}}}));
    const std::string cashPath = files.File("cash.ac2");
    ASSERT_TRUE(WriteCashBookFile(
        cashPath,
        {
            {{10, "20250105"}, {12, "Sales"}, {50, "SALES"}, {51, "500.00"}},
            {{10, "20250120"}, {12, "Costs"}, {50, "COSTS"}, {26, "V22"}, {52, "122.00"}},
            {{10, "20250210"}, {12, "Odd"}, {50, "COSTS"}, {26, "V9"}, {52, "50.00"}},
        },
        nullptr));
    TDDEInstance instance(&host);
    ASSERT_EQ(instance.Start(), pl::DdeServerSocket::State::Serving);
    const struct {
        const std::string& path;
        const char* code;
        const char* vat;
    } books[] = {{ledgerPath, "V1", "8.00"}, {cashPath, "V22", "22.00"}};
    for (const auto& book : books) {
        ASSERT_EQ(Run(&instance, {"execute", "DOC_OPEN;" + book.path}), Result(0, ""));
        KelCartella* doc = ShownInAWindow(book.path);
        ASSERT_NE(doc, nullptr);
        KDTabDati* report = doc->FindTable(111);
        ASSERT_NE(report, nullptr);
        const struct {
            std::string fields;
            bool named;
        } cases[] = {
            {"", true},
            {";;;1", true},
            {";20250101;20250131", false},
            {";;;2;;" + std::string(book.code), false},
        };
        for (const bool boxes : {true, false}) {
            for (const auto& c : cases) {
                messages.SetShowDialogs(boxes);
                report->RemoveAllRows();
                const std::string request = "ACC_VATREPORT;" + book.path + c.fields;
                EXPECT_EQ(Run(&instance, {"execute", request}), Result(c.named ? 1 : 0, ""))
                    << request;
                EXPECT_EQ(Run(&instance, {"request", "LASTERROR"}),
                          Result(0, std::string(c.named ? "7\t007: DDE ERROR:Argument not valid: V9"
                                                        : "\t") +
                                        "\t" + request + "\t"))
                    << request;
                EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{}) << request;
                EXPECT_EQ(messages.GetShowDialogs(), boxes) << request;
                EXPECT_EQ(KeyRows(*report, book.code, 38), std::make_pair(1, std::string(book.vat)))
                    << request;
            }
        }
    }
}
