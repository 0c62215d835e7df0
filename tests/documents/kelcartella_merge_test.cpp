/*
 * Exercises merging, comparing and statistics of documents, mostly through real files in a
 * temporary directory. A test writes its documents, opens them through the document manager,
 * queues the answers to the dialogs and then calls the operation. The answers have to be queued
 * before the call that uses them up. Results are read back from cell texts, the questions asked,
 * the message list and the number of documents still open.
 */
#include "documents/kelcartella.h"

#include "base/msgmgr.h"
#include "base/paramdde.h"
#include "documents/kelcartmgr.h"
#include "documents/operazioneundo.h"
#include "documents/storagetype.h"
#include "documents/storiaundo.h"
#include "support/doubleentryfile.h"
#include "support/neutralkinds.h"
#include "support/programstrings.h"
#include "support/recordingprogress.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "documents/kelaction.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

CStringA A(const std::string& s) { return CStringA(s.c_str()); }

constexpr int kData = 200, kLocked = 201, kField = 10;

// Documents of a given type with two tables of their own: 200 (data) and 201 (protected).
class DocumentMerge : public ::testing::Test {
protected:
    // The setters hand back the managers they replace, and the destructor puts those back. The two
    // pointer members are declared last, so messages and mgr are already built when their
    // addresses are installed here.
    DocumentMerge() : m_previousMsg(SetMsgMgr(&messages)), m_previousMgr(SetCartMgr(&mgr)) {
        mgr.SetKindMaker(&kinds);
        messages.SetShowDialogs(false);
    }
    ~DocumentMerge() override {
        // The documents go first, while the fixture's own managers are still installed; the
        // earlier managers come back before the members are destroyed.
        mgr.DeleteAll();
        SetCartMgr(m_previousMgr);
        SetMsgMgr(m_previousMsg);
    }

    // Builds a document in memory, saves it and returns only its path; the document is gone when
    // the call ends. The same values go into both tables, so a merge shows in kData and its
    // absence in kLocked.
    std::string Write(const std::string& name, CartellaAppDes type, std::vector<const char*> values,
                      const char* header = "") {
        KelCartella doc;
        doc.GetBasicData().appDes = type;
        doc.GetBasicData().Intestazione1 = header;
        doc.CreateBasicTable();
        for (int id : {kData, kLocked}) {
            auto* table = new KDTabDati(&doc, id);
            table->SetPersistent(true);
            table->SetProtected(id == kLocked);
            ColonnaList columns;
            columns.SetViewId(1);
            columns.InsertColumnAt(TipoColonna("Value", kField, TipoDefCampo(TipoDefCampo::Text), 10), -1);
            table->GetViews().StoreView(columns);
            for (const char* v : values) {
                TipoRiga row;
                row.SetFieldText(kField, v);
                table->GetRows().AddRow(row);
            }
            doc.AddDataUnit(table);
        }
        // The type and the header set above have to be written before the save, since the tests
        // depend on finding them again in the opened file.
        doc.WriteBasicData();
        const std::string path = dir.File(name);
        AddDoubleEntryTables(doc);
        // A fatal ASSERT needs a function returning void, so a failed save is only recorded here
        // and the path is returned all the same.
        EXPECT_TRUE(SaveDocumentFile(doc, A(path)));
        return path;
    }
    // The document belongs to mgr and is closed through it, not deleted by the test. Callers
    // assert that the result is not null before they use it.
    KelCartella* Open(const std::string& path) {
        bool already = false;
        return mgr.OpenFile(A(path), &already, false);
    }
    // A missing table gives an empty list, just as a table without rows does.
    std::vector<std::string> Values(KelCartella* doc, int id) {
        std::vector<std::string> out;
        KDTabDati* t = doc->FindTable(id);
        for (int r = 0; t != nullptr && r < t->RowCount(); ++r) {
            CStringA v;
            t->GetCellText(r, kField, v);
            out.push_back(S(v));
        }
        return out;
    }
    // Lists the boxes shown since the start of the test, cut to 20 characters. Expected texts must
    // therefore be prefixes of that length, such as "Warning - this opera".
    std::vector<std::string> Questions() const {
        std::vector<std::string> out;
        for (const auto& box : ui.host.MessageBoxes()) out.push_back(S(box.text).substr(0, 20));
        return out;
    }
    // Index 0 has to hold the latest message: RefusalsMergeNothing reads two different refusals
    // there, one after the other. Without messages the text is empty, so a search in it fails
    // cleanly.
    std::string LastMessage() const {
        return messages.GetMessageCount() > 0 ? S(messages.GetMessage(0)->text) : std::string();
    }

    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;
    // Declared before mgr, which is given its address, so that it is destroyed after mgr.
    NeutralKinds kinds;
    KelCartMgr mgr;
    TempDir dir;

private:
    MsgMgr* m_previousMsg;
    KelCartMgr* m_previousMgr;
};

// The other three differ from kPlain in one number only: kVat and kFixed in the second, kCash in
// the first.
const CartellaAppDes kPlain(100, 100, 100), kVat(100, 110, 100), kCash(130, 100, 100), kFixed(100, 140, 100);

}  // namespace

// The cases show two rules. A different first number separates documents, as 130 does from 100. A
// different second number does not, as with 100 and 110, unless it is 140 on one side only: 140
// goes with 140 but not with 100.
TEST(Compatibility, FollowsTheKindGroups) {
    struct Caso {
        CartellaAppDes a, b;
        bool compatible;
    };
    const Caso casi[] = {
        {kPlain, kPlain, true},   {kPlain, kVat, true},   {CartellaAppDes(100, 130, 100), kPlain, true},
        {kFixed, kPlain, false},  {kFixed, kFixed, true}, {kCash, CartellaAppDes(130, 110, 100), true},
        {kCash, kPlain, false},   {CartellaAppDes(130, 140, 100), kCash, false},
        {CartellaAppDes(110, 100, 100), CartellaAppDes(110, 110, 100), true},
        {CartellaAppDes(400, 100, 100), CartellaAppDes(400, 120, 100), true},
        {CartellaAppDes(400, 100, 100), kPlain, false},
    };
    for (const Caso& c : casi) {
        KelCartella a, b;
        a.GetBasicData().appDes = c.a;
        b.GetBasicData().appDes = c.b;
        EXPECT_EQ(a.IsCompatible(&b), c.compatible) << c.a.group << "/" << c.a.number << " " << c.b.group << "/" << c.b.number;
        // Asked the other way round as well, because the answer must not depend on which document
        // is asked.
        EXPECT_EQ(b.IsCompatible(&a), c.compatible);
    }
    KelCartella a;
    EXPECT_FALSE(a.IsCompatible(nullptr));
}

TEST_F(DocumentMerge, ASimilarKindAsksTwiceTheSameKindOnce) {
    struct Caso {
        CartellaAppDes theirs;
        std::vector<std::string> questions;
    };
    const Caso casi[] = {
        {kVat, {"Warning: the two acc", "Warning - this opera"}},
        {kPlain, {"Warning - this opera"}},
    };
    int n = 0;
    for (const Caso& c : casi) {
        const std::string mine = Write("mine" + std::to_string(n) + ".ac2", kPlain, {""});
        // The counter moves on only after this second use, so mine0 is paired with theirs0 and the
        // next pass gets fresh names.
        const std::string theirs = Write("theirs" + std::to_string(n++) + ".ac2", c.theirs, {"a", "b"});
        KelCartella* doc = Open(mine);
        ASSERT_NE(doc, nullptr);
        const int basicRows = doc->GetBasicTable()->RowCount();
        // The list of boxes grows over the whole test, so the count is kept here and the questions
        // of earlier passes are cut off below. In the second pass two old ones go and one new one
        // stays.
        const std::size_t before = ui.host.MessageBoxes().size();
        ui.host.AnswerFileDialog(pl::IDOK, A(theirs));
        // One yes is queued for each expected question, so the number of answers follows from the
        // case.
        for (std::size_t i = 0; i < c.questions.size(); ++i) ui.host.AnswerMessageBox(pl::IDYES);
        ASSERT_TRUE(doc->MergeFile(nullptr, true));
        std::vector<std::string> asked = Questions();
        asked.erase(asked.begin(), asked.begin() + static_cast<long>(before));
        EXPECT_EQ(asked, c.questions);
        EXPECT_EQ(Values(doc, kData), (std::vector<std::string>{"a", "b"}));  // the empty row went
        EXPECT_EQ(Values(doc, kLocked), (std::vector<std::string>{""}));      // protected: untouched
        EXPECT_EQ(doc->GetBasicTable()->RowCount(), basicRows);                // never merged
        EXPECT_EQ(mgr.Count(), 1);  // the other file was closed again
        // Closes this pass's document, or the count of 1 could not hold in the next pass.
        mgr.DeleteAll();
    }
}

// Three refusals in a row on the same open document: an incompatible kind, the document's own
// file, and a question answered with no. The first two come before any question, so only the file
// dialog is scripted for them.
TEST_F(DocumentMerge, RefusalsMergeNothing) {
    const std::string mine = Write("mine.ac2", kPlain, {"x"});
    const std::string cash = Write("cash.ac2", kCash, {"c"});
    KelCartella* doc = Open(mine);
    ASSERT_NE(doc, nullptr);

    ui.host.AnswerFileDialog(pl::IDOK, A(cash));
    EXPECT_FALSE(doc->MergeFile(nullptr, true));
    EXPECT_NE(LastMessage().find("Applications incompatible"), std::string::npos);
    EXPECT_EQ(mgr.Count(), 1);

    // The chosen file is the open document itself. Closing "the other file" after this refusal
    // would close the one being worked on.
    ui.host.AnswerFileDialog(pl::IDOK, A(mine));
    EXPECT_FALSE(doc->MergeFile(nullptr, true));
    EXPECT_NE(LastMessage().find("Impossible to merge file with itself"), std::string::npos);
    EXPECT_EQ(mgr.Count(), 1);  // the document itself stays open

    const std::string same = Write("same.ac2", kPlain, {"s"});
    ui.host.AnswerFileDialog(pl::IDOK, A(same));
    ui.host.AnswerMessageBox(pl::IDNO);
    EXPECT_FALSE(doc->MergeFile(nullptr, true));
    // Checked once for all three attempts: a "c", an "s" or a second "x" would show that one of
    // them had merged rows.
    EXPECT_EQ(Values(doc, kData), (std::vector<std::string>{"x"}));
    EXPECT_EQ(mgr.Count(), 1);
}

TEST_F(DocumentMerge, AnAcceptedMergeEmptiesTheUndoHistory) {
    const std::string mine = Write("mine.ac2", kPlain, {"x"});
    const std::string theirs = Write("theirs.ac2", kPlain, {"y"});
    KelCartella* doc = Open(mine);
    ASSERT_NE(doc, nullptr);
    StoriaUndo* undo = doc->GetUndoHistory();
    // One operation is moved to the redo side and another pushed after it. The assertion below
    // takes the sum of both sides, so it holds whether or not a push keeps what was there to redo.
    undo->Push(new OperazioneUndo(2, doc->FindTable(kData), 0, 0));
    undo->MoveUndoToRedo();
    undo->Push(new OperazioneUndo(2, doc->FindTable(kData), 0, 0));
    ASSERT_GT(undo->CountUndo() + undo->CountRedo(), 0);
    ui.host.AnswerFileDialog(pl::IDOK, A(theirs));
    ui.host.AnswerMessageBox(pl::IDYES);
    ASSERT_TRUE(doc->MergeFile(nullptr, true));
    EXPECT_EQ(undo->CountUndo(), 0);
    EXPECT_EQ(undo->CountRedo(), 0);
    EXPECT_EQ(Values(doc, kData), (std::vector<std::string>{"x", "y"}));
}

// The other file is read, then its rows come in, each under a bar that says so.
TEST_F(DocumentMerge, TheBarOfAMergeSaysWhatItDoes) {
    const std::string mine = Write("mine.ac2", kPlain, {"x"});
    const std::string theirs = Write("theirs.ac2", kPlain, std::vector<const char*>(40, "y"));
    KelCartella* doc = Open(mine);
    ASSERT_NE(doc, nullptr);
    ui.host.AnswerFileDialog(pl::IDOK, A(theirs));
    ui.host.AnswerMessageBox(pl::IDYES);
    // Made only after the first document is open, so the loading label recorded here comes from
    // the other file alone.
    RecordingProgress progress;
    ASSERT_TRUE(doc->MergeFile(nullptr, true));
    // The document's own row and the 40 from the other file make 41.
    ASSERT_EQ(Values(doc, kData).size(), 41u);
    ASSERT_FALSE(progress.Drawings().empty());
    EXPECT_EQ(progress.Labels(),
              (std::vector<std::string>{"Wait! Loading file:", "Merging the file"}));
}

TEST_F(DocumentMerge, TheHeaderIsOfferedOnlyToADocumentWithoutOne) {
    const std::string theirs = Write("theirs.ac2", kPlain, {"y"}, "Their books");
    for (const char* header : {"", "Our books"}) {
        // The header becomes part of the name, so the two passes write different files.
        const std::string mine = Write(std::string("mine") + header + ".ac2", kPlain, {"x"}, header);
        KelCartella* doc = Open(mine);
        ASSERT_NE(doc, nullptr);
        KelCartella* other = Open(theirs);
        ASSERT_NE(other, nullptr);
        // Only the pass without a header expects a question, so only that one queues an answer.
        if (header[0] == 0) ui.host.AnswerMessageBox(pl::IDYES);
        // With false as second argument the usual warning before a merge does not appear: the
        // header question counted below is the only box of both passes.
        ASSERT_TRUE(doc->MergeFile(other, false));
        EXPECT_EQ(S(doc->GetBasicData().Intestazione1), header[0] == 0 ? "Their books" : "Our books");
        EXPECT_EQ(mgr.Count(), 1);  // a document handed in is closed like a chosen one
        mgr.DeleteAll();
    }
    const auto& boxes = ui.host.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(S(boxes[0].text), "Copy basic data too (Header)?");
}

TEST_F(DocumentMerge, DifferencesListEveryCellThatDiffers) {
    const std::string mine = Write("mine.ac2", kPlain, {"a", "b", "c"});
    const std::string theirs = Write("theirs.ac2", kPlain, {"a", "B"});
    KelCartella* doc = Open(mine);
    ASSERT_NE(doc, nullptr);
    // Write gives its tables no name, and the name set here is what starts the text of the
    // difference rows.
    doc->FindDataUnit(kData)->SetName("Data");
    ui.host.AnswerFileDialog(pl::IDOK, A(theirs));
    KDTabDati* diff = doc->BuildDifferences();
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(S(diff->GetName()), "Differences");
    std::vector<std::string> rows;
    for (int r = 0; r < diff->RowCount(); ++r) {
        CStringA text, actual, previous;
        diff->GetCellText(r, 10, text);
        diff->GetCellText(r, 11, actual);
        diff->GetCellText(r, 12, previous);
        rows.push_back(S(text) + "|" + S(actual) + "|" + S(previous));
    }
    // Rows are counted from 1 in the text. Index 0 is equal and gives nothing; index 1 has "b"
    // against "B", so case counts; index 2 exists only in the open document, which leaves the
    // previous value empty. Table 201 differs in the same way but adds no row.
    EXPECT_EQ(rows, (std::vector<std::string>{"Data: row 2, Value|b|B", "Data: row 3, Value|c|"}));
    // The path of the compared file stays in the basic data of the open document.
    CStringA remembered;
    doc->GetBasicValue(remembered, "CARTELLA", "VARIA", "NomeFileConfronto");
    EXPECT_NE(S(remembered).find("theirs.ac2"), std::string::npos);
    EXPECT_EQ(mgr.Count(), 1);
}

TEST_F(DocumentMerge, StatisticsReplaceTheTableAndTellTheFile) {
    const std::string mine = Write("mine.ac2", kPlain, {"x"}, "Books");
    KelCartella* doc = Open(mine);
    ASSERT_NE(doc, nullptr);
    doc->GetBasicData().DecimaliImporto = DecimalFormat(0, true);
    ParamDDE request("DOC_STATISTICS;mine");
    // The return value is false although the request was carried out; IsDone is what tells that it
    // was handled.
    EXPECT_FALSE(doc->ExecuteDdeCommand(&request));
    EXPECT_TRUE(request.IsDone());
    KDTabDati* stats = doc->FindTable(kIdSelections);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(S(stats->GetName()), "Statistics");
    // Finds a row by its text in field 10 and returns field 11. "(none)" keeps a missing row apart
    // from an empty value, which is the expected result for the decimals.
    auto value = [&](const char* text) {
        for (int r = 0; r < stats->RowCount(); ++r) {
            CStringA t, v;
            stats->GetCellText(r, 10, t);
            stats->GetCellText(r, 11, v);
            if (t == text) return S(v);
        }
        return std::string("(none)");
    };
    EXPECT_NE(value("File Name").find("mine.ac2"), std::string::npos);
    EXPECT_EQ(value("File size"), std::to_string(std::filesystem::file_size(mine)));
    EXPECT_EQ(value("Header 1"), "Books");
    // The 0 of the format set above is written as an empty text, while its true flag appears as
    // "Yes" in the next row.
    EXPECT_EQ(value("Decimal points for amounts"), "");
    EXPECT_EQ(value("Round 0.5 to 1"), "Yes");
    EXPECT_EQ(value("Group number"), "100");
    EXPECT_EQ(value("Language in use").substr(0, 4), "9 - ");
    CStringA first;
    stats->GetCellText(0, 10, first);
    EXPECT_EQ(S(first), "Statistics");
    TipoRiga heading;
    stats->GetRow(0, heading);
    EXPECT_NE(heading.GetStyle(), 0);

    KelCartella untitled;
    untitled.BuildStatistics(-1);
    KDTabDati* other = untitled.FindTable(kIdSelections);
    ASSERT_NE(other, nullptr);
    CStringA size;
    // The row is addressed by position, so its label is checked too; if the order of the rows
    // changes, that check fails first.
    other->GetCellText(8, 11, size);
    CStringA label;
    other->GetCellText(8, 10, label);
    EXPECT_EQ(S(label), "File size");
    EXPECT_EQ(S(size), "");  // no file: 0, written as nothing
}

namespace {

class StatisticsKind : public KelAction {
public:
    explicit StatisticsKind(KelCartella* doc) : KelAction(doc) {}
    void AddStatistics(KDTabDati* table, int option) override {
        // Noted before the null check, so the option is recorded even when there is no table to
        // write to.
        options.push_back(option);
        // A non-zero option is passed as "1" and zero as an empty text, which ends up in the table
        // as "No".
        if (table != nullptr) GetCartella()->AddStatisticsYesNo(3744, CStringA(option != 0 ? "1" : ""), 0);
    }
    bool ExecuteDdeCommand(ParamDDE* request) override {
        if (!(request->GetCommand() == "ACC_TEST")) return false;
        request->SetDone(true);
        return true;
    }
    std::vector<int> options;
};

}  // namespace

TEST(DocumentStatistics, TheOptionReachesTheKindAsANumber) {
    ProgramStrings strings;
    ScriptedUi ui;
    KelCartella doc;
    // The document takes over the kind, so a plain pointer is kept beforehand to read its options
    // later. It is valid while doc keeps this action.
    auto kind = std::make_unique<StatisticsKind>(&doc);
    StatisticsKind* k = kind.get();
    doc.SetAction(std::move(kind));
    // Covers blanks around the number, a command in lower case and a missing option, which counts
    // as 0.
    for (const char* text : {"DOC_STATISTICS;d; -3 ", "doc_statistics;d;7", "DOC_STATISTICS;d"}) {
        ParamDDE request(text);
        EXPECT_FALSE(doc.ExecuteDdeCommand(&request));
        EXPECT_TRUE(request.IsDone());
        EXPECT_EQ(request.ErrorCode(), 0) << text;
    }
    EXPECT_EQ(k->options, (std::vector<int>{-3, 7, 0}));
    KDTabDati* stats = doc.FindTable(kIdSelections);
    ASSERT_NE(stats, nullptr);
    CStringA last;
    stats->GetCellText(stats->RowCount() - 1, 11, last);
    EXPECT_EQ(S(last), "No");  // the kind's own row comes last; no option read as 0
    // An option not wholly a number reaches no kind: the request is refused with its text.
    for (const char* option : {"x", "-1x", "abc", "1.5", "4294967296"}) {
        ParamDDE request((std::string("DOC_STATISTICS;d;") + option).c_str());
        EXPECT_FALSE(doc.ExecuteDdeCommand(&request));
        EXPECT_TRUE(request.IsDone());
        // Trailing text, fractions and overflow are refused alike. 4294967296 is 2 to the power
        // 32, which would turn into 0 if it were cut to 32 bits.
        EXPECT_EQ(request.ErrorCode(), ParamDDE::kErrArgument) << option;
    }
    // Still the three options from the accepted requests, so no refused one got through.
    EXPECT_EQ(k->options.size(), 3u);
    // A command the document does not handle itself goes on to the kind, whose answer is returned.
    ParamDDE other("ACC_TEST;d");
    EXPECT_TRUE(doc.ExecuteDdeCommand(&other));
    ParamDDE unknown("ACC_NONE;d");
    EXPECT_FALSE(doc.ExecuteDdeCommand(&unknown));
    EXPECT_FALSE(unknown.IsDone());
}
