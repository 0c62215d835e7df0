#include "documents/kelcartmgr.h"

#include "base/canonicalpath.h"
#include "base/dlgavvisamessaggi.h"
#include "base/dlgdatibase.h"
#include "base/dlginputbox.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/cartmgrmsglinks.h"
#include "documents/dlgproprietacartella.h"
#include "tables/dlgimpostazionibase.h"
#include "tables/dlgimpostazioninuova.h"
#include "documents/fileheader.h"
#include "documents/kelcartella.h"
#include "documents/passworddigest.h"
#include "documents/operazioneundo.h"
#include "documents/passwordprompt.h"
#include "documents/storiaundo.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "documents/kelaction.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "documents/salvasicuro.h"
#include "documents/storagetype.h"
#include "documents/tipofile.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/scopedinstall.h"
#include "platform/core.h"
#include "platform/fs.h"
#include "support/configfolder.h"
#include "support/doubleentryfile.h"
#include "support/faultydisk.h"
#include "support/filesizelimit.h"
#include "support/italianlibrary.h"
#include "support/neutralkinds.h"
#include "support/programstrings.h"
#include "support/recordingprogress.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

CStringA A(const std::string& s) { return CStringA(s.c_str()); }

u32 g_ticks = 0;
u32 FakeTicks() { return g_ticks; }
constexpr u32 kMinute = 60000;

const CartellaAppDes kDoubleEntry(100, 100, 100);

class KelCartMgrTest : public ::testing::Test {
protected:
    KelCartMgrTest() {
        mgr.SetKindMaker(&kinds);
        g_ticks = 0;
        pl::SetTickCountSource(&FakeTicks);
    }
    ~KelCartMgrTest() override {
        mgr.DeleteAll();
        pl::SetTickCountSource(nullptr);
    }

    // Autosave on, asking after the given number of minutes.
    static void UseAutoSave(int intervalMinutes) {
        ImpostazioniBase settings;
        settings.SaveAutomatically = true;
        settings.SaveInterval = intervalMinutes;
        SetSettings(settings);
    }

    void ExpectMessage() { ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK); }
    std::string LastMessage() const {
        return messages.GetMessageCount() > 0 ? S(messages.GetMessage(0)->text) : std::string();
    }
    void EnterPassword(const char* text) {
        ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [text](pl::TDialog& d) {
            d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText(text);
            d.Press(pl::IDOK);
        });
    }

    // A saved document file of the type, with a header line and a key, written without the
    // manager.
    std::string WriteDocument(const std::string& name, CartellaAppDes type, bool basicTable = true,
                              const char* password = "") {
        KelCartella doc;
        doc.GetBasicData().appDes = type;
        doc.GetBasicData().Intestazione1 = "Books 2026";
        doc.GetBasicData().PW = password;
        if (basicTable) {
            doc.CreateBasicTable();
            doc.SetBasicValue("kept", "TEST", "A", "B");
            doc.WriteBasicData();
        }
        AddDoubleEntryTables(doc);
        const std::string path = dir.File(name);
        EXPECT_TRUE(SaveDocumentFile(doc, A(path)));
        return path;
    }

    ScopedSettings freshSettings;  // whatever a test sets is gone with it
    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;
    NeutralKinds kinds;
    KelCartMgr mgr;
    ScopedInstall<MsgMgr> installedMessages{&messages};
    ScopedInstall<KelCartMgr> installedManager{&mgr};
    TempDir dir;
};

}  // namespace

TEST_F(KelCartMgrTest, NewSaveAsCloseOpenReproducesTheDocument) {
    KelCartella* doc = mgr.NewDocument(kDoubleEntry);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsModified());
    doc->GetBasicData().Intestazione1 = "Books 2026";
    doc->SetBasicValue("kept", "TEST", "A", "B");
    doc->SetModified(true);
    const std::string path = dir.File("books.ac2");
    ui.host.AnswerFileDialog(pl::IDOK, A(path));
    ASSERT_TRUE(doc->ChooseFileAndSave());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->GetFile().HasLockHandle());
    EXPECT_EQ(S(GetSettings()->DocumentFolder), std::filesystem::canonical(dir.Path()).string() + "/");
    ASSERT_TRUE(mgr.Close(doc));
    EXPECT_EQ(mgr.Count(), 0);
    ASSERT_EQ(GetSettings()->RecentFiles().size(), 1u);
    EXPECT_EQ(S(GetSettings()->RecentFiles()[0]), S(GetCanonicalPath(A(path))));

    bool alreadyOpen = true;
    KelCartella* again = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(alreadyOpen);
    EXPECT_FALSE(again->IsModified());
    EXPECT_FALSE(again->IsReadOnly());
    EXPECT_EQ(S(again->GetBasicData().Intestazione1), "Books 2026");
    EXPECT_EQ(again->GetBasicData().appDes, kDoubleEntry);
    EXPECT_EQ(again->GetFirstTableId(), 103);
    CStringA value;
    EXPECT_TRUE(again->GetBasicValue(value, "TEST", "A", "B"));
    EXPECT_EQ(S(value), "kept");
    EXPECT_TRUE(GetSettings()->RecentFiles().empty());  // open files are not recent files

    // The same file by a relative name is found, not read twice.
    const std::string here = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    KelCartella* found = mgr.OpenFile("./sub/../books.ac2", &alreadyOpen, true);
    ASSERT_EQ(::chdir(here.c_str()), 0);
    EXPECT_EQ(found, again);
    EXPECT_TRUE(alreadyOpen);
    EXPECT_EQ(mgr.Count(), 1);
    // Another letter case is another file.
    EXPECT_EQ(mgr.FindByPath(A(dir.File("BOOKS.ac2")), false), nullptr);
    EXPECT_EQ(mgr.FindByPath(A("BOOKS.AC2"), true), again);  // partial names ignore case
    EXPECT_EQ(mgr.FindByPath("", true), nullptr);
}

namespace {

// The offset of the n-th record of the tree (after the 100-byte header) with the tag and level.
size_t RecordAt(const std::string& bytes, int tag, int level, int n) {
    size_t at = 100;
    while (at + 10 <= bytes.size()) {
        const int t = static_cast<u8>(bytes[at]) | (static_cast<u8>(bytes[at + 1]) << 8);
        i32 length = 0;
        std::memcpy(&length, bytes.data() + at + 4, 4);
        if (t == tag && static_cast<u8>(bytes[at + 2]) == level && n-- == 0) return at;
        at += 10 + 2 * static_cast<size_t>(length);
    }
    return std::string::npos;
}

}  // namespace

TEST_F(KelCartMgrTest, EachOpenFailureGivesItsMessageAndListsNothing) {
    const std::string junk = dir.Write("junk.ac2", std::string(200, 'x'));
    // One level byte changed: the document block would end before its last table, one the
    // kind does not require, so the rest would open as if complete.
    const std::string damaged = dir.File("damaged.ac2");
    {
        KelCartella doc;
        doc.GetBasicData().appDes = kDoubleEntry;
        auto* table = new KDTabDati(&doc, 7000);
        table->SetPersistent(true);
        doc.AddDataUnit(table);  // the list holds the newest first: this table is written last
        AddDoubleEntryTables(doc);
        doc.CreateBasicTable();
        doc.WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(doc, A(damaged)));
        std::string bytes = ReadFileBytes(damaged);
        size_t last = std::string::npos;
        for (int n = 0; RecordAt(bytes, kTagTable, 1, n) != std::string::npos; ++n)
            last = RecordAt(bytes, kTagTable, 1, n);
        ASSERT_NE(last, std::string::npos);
        bytes[last + 2] = 0;
        dir.Write("damaged.ac2", bytes);
    }
    const std::string unknown = WriteDocument("unknown.ac2", CartellaAppDes(410, 100, 100));
    const std::string noBasic = WriteDocument("nobasic.ac2", kDoubleEntry, false);
    // A file of the older format, whose reader is not there: its header says 300.0.
    const std::string older = WriteDocument("older.ac2", kDoubleEntry);
    {
        std::string bytes = ReadFileBytes(older);
        FileHeader header;
        u8 raw[FileHeader::kSize];
        std::copy(bytes.begin(), bytes.begin() + FileHeader::kSize, raw);
        header.Decode(raw);
        header.major = 300;
        header.minor = 0;
        header.checksum = header.Checksum();
        header.Encode(raw);
        std::copy(raw, raw + FileHeader::kSize, bytes.begin());
        dir.Write("older.ac2", bytes);
    }
    struct Caso {
        std::string path;
        const char* message;
    };
    const Caso casi[] = {
        {dir.File("missing.ac2"), "File not found: Cannot load"},
        {junk, "Invalid file format"},
        {older, "Invalid file format"},
        {unknown, "Cannot create file: Incompatible type or version"},
        {noBasic, "Invalid file format"},
        {damaged, "Invalid file format"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.path);
        const int before = messages.GetMessageCount();
        ExpectMessage();
        bool alreadyOpen = true;
        EXPECT_EQ(mgr.OpenFile(A(c.path), &alreadyOpen, true), nullptr);
        EXPECT_FALSE(alreadyOpen);
        EXPECT_EQ(messages.GetMessageCount(), before + 1);
        EXPECT_NE(LastMessage().find(c.message), std::string::npos) << LastMessage();
        EXPECT_EQ(mgr.Count(), 0);
    }
}

TEST_F(KelCartMgrTest, AFileHeldByAnotherOpensReadOnlyAndSavesThroughSaveAs) {
    const std::string path = WriteDocument("held.ac2", kDoubleEntry);
    const int other = pl::OpenReadLock(path);
    ASSERT_GE(other, 0);
    ExpectMessage();
    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_FALSE(doc->GetFile().HasLockHandle());
    EXPECT_NE(LastMessage().find("[Read only]"), std::string::npos);
    CStringA caption;
    doc->GetCaption(caption);
    EXPECT_NE(S(caption).find("[Read only]"), std::string::npos) << S(caption);
    ui.host.AnswerFileDialog(pl::IDCANCEL);
    doc->Save();
    ASSERT_EQ(ui.host.FileDialogs().size(), 1u);
    EXPECT_TRUE(ui.host.FileDialogs()[0].save);
    // Saving over the file the other holds is refused, whether backups are kept or not.
    const std::string before = ReadFileBytes(path);
    for (bool backup : {true, false}) {
        GetSettings()->CreateBackup = backup;
        ExpectMessage();
        EXPECT_FALSE(doc->SaveToFile(A(path)));
        EXPECT_NE(LastMessage().find("Error: saving to disk not possible"), std::string::npos);
        EXPECT_EQ(ReadFileBytes(path), before);
        EXPECT_TRUE(doc->IsReadOnly());
    }
    pl::CloseHandle(other);

    // Without asking for read-only marking it opens writable, without a handle of its own.
    mgr.DeleteAll();
    const int again = pl::OpenReadLock(path);
    KelCartella* writable = mgr.OpenFile(A(path), &alreadyOpen, false);
    ASSERT_NE(writable, nullptr);
    EXPECT_FALSE(writable->IsReadOnly());
    pl::CloseHandle(again);
}

TEST_F(KelCartMgrTest, AutoSaveWithoutAskingSavesAtOnce) {
    const std::string path = WriteDocument("quiet.ac2", kDoubleEntry);
    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    ImpostazioniBase settings;
    settings.SaveAutomatically = true;
    settings.SaveWithoutAsking = true;
    settings.CreateBackup = false;
    SetSettings(settings);
    const std::string original = ReadFileBytes(path);
    doc->GetBasicData().Intestazione1 = "changed";
    doc->SetModified(true);
    mgr.AutoSave();  // an unscripted question would fail here
    EXPECT_TRUE(ui.host.MessageBoxes().empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(ReadFileBytes(path), original);
}

TEST_F(KelCartMgrTest, AutoSaveAsksAfterTheIntervalAndSavesOnlyOnYes) {
    const std::string path = WriteDocument("auto.ac2", kDoubleEntry);
    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    ImpostazioniBase settings;
    settings.SaveAutomatically = true;
    settings.SaveInterval = 5;
    settings.CreateBackup = false;
    SetSettings(settings);
    const std::string original = ReadFileBytes(path);

    g_ticks = 2 * kMinute;
    doc->GetBasicData().Intestazione1 = "changed";
    doc->SetModified(true);  // stamped at minute 2
    g_ticks = 6 * kMinute;
    mgr.AutoSave();  // 4 minutes: nothing asked
    g_ticks = 7 * kMinute;
    int nested = 0;
    ui.host.AnswerMessageBox(pl::IDNO, [&] {
        EXPECT_TRUE(mgr.IsAutoSaving());
        EXPECT_FALSE(mgr.AutoSave());  // a timer tick while the question is open
        ++nested;
    });
    EXPECT_FALSE(mgr.AutoSave());
    EXPECT_EQ(nested, 1);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_NE(S(ui.host.MessageBoxes()[0].text).find("Save?:  \n"), std::string::npos);
    EXPECT_EQ(S(ui.host.MessageBoxes()[0].caption), "Kelmor");
    EXPECT_EQ(ReadFileBytes(path), original);  // No saves nothing
    EXPECT_TRUE(doc->IsModified());

    g_ticks = 11 * kMinute;
    mgr.AutoSave();  // stamped at 7 by the question: not yet
    EXPECT_EQ(ui.host.MessageBoxes().size(), 1u);
    g_ticks = 12 * kMinute;
    ui.host.AnswerMessageBox(pl::IDYES);
    mgr.AutoSave();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(ReadFileBytes(path), original);

    // A clean document is only stamped; with autosave off nothing is asked at all.
    g_ticks = 30 * kMinute;
    mgr.AutoSave();
    settings.SaveAutomatically = false;
    SetSettings(settings);
    doc->SetModified(true);
    g_ticks = 60 * kMinute;
    mgr.AutoSave();
    EXPECT_EQ(ui.host.MessageBoxes().size(), 2u);
}

TEST_F(KelCartMgrTest, AFailedSaveLeavesTheOldFileAndReportsIt) {
    const std::string path = WriteDocument("safe.ac2", kDoubleEntry);
    const std::string original = ReadFileBytes(path);
    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    doc->GetBasicData().Intestazione1 = std::string(5000, 'z').c_str();
    doc->SetModified(true);
    ExpectMessage();
    {
        FileSizeLimit full(static_cast<rlim_t>(original.size()));
        doc->Save();
    }
    EXPECT_NE(LastMessage().find("Error: saving to disk not possible"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetFile().HasLockHandle());
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"safe.ac2"});

    // Then a save that works keeps the old file under its backup name.
    doc->Save();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ReadFileBytes(path + ".bak"), original);
    EXPECT_NE(ReadFileBytes(path), original);
}

// The folder's names, sorted.
std::vector<std::string> NamesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A save is a success only once every byte of the new file reached the disk, however late the
// disk tells that one did not.
TEST_F(KelCartMgrTest, ASaveWhoseFileDidNotReachTheDiskFailsAndKeepsTheOldFile) {
    using Fault = FaultyDisk::Fault;
    struct Case {
        const char* name;
        Fault flusherSync;
        bool partFails;
        bool closingSyncFails;
    };
    const Case cases[] = {
        {"flusher-at-once", Fault::AtOnce, false, false},
        {"flusher-while-the-writer-goes-on", Fault::WhenWriterGoesOn, false, false},
        {"flusher-while-it-is-stopped", Fault::WhenJoined, false, false},
        {"part", Fault::None, true, false},
        {"closing-sync", Fault::None, false, true},
    };
    for (const Case& c : cases) {
        const std::string path = WriteDocument(std::string(c.name) + ".ac2", kDoubleEntry);
        const std::string original = ReadFileBytes(path);
        bool alreadyOpen = false;
        KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
        ASSERT_NE(doc, nullptr) << c.name;
        doc->GetBasicData().Intestazione1 = std::string(8000, 'z').c_str();
        doc->SetModified(true);
        ExpectMessage();
        {
            FaultyDisk disk;
            disk.flusherSync = c.flusherSync;
            disk.partFails = c.partFails;
            disk.closingSyncFails = c.closingSyncFails;
            EXPECT_FALSE(doc->SaveToFile(A(path))) << c.name;
            if (c.flusherSync != Fault::None) {
                EXPECT_GE(disk.FlusherSyncs(), 1) << c.name;
            }
            EXPECT_TRUE(disk.Steps().empty()) << c.name;  // no step of the commit was taken
        }
        EXPECT_NE(LastMessage().find("Error: saving to disk not possible"), std::string::npos) << c.name;
        EXPECT_TRUE(ReadFileBytes(path) == original) << c.name;
        EXPECT_TRUE(doc->IsModified()) << c.name;
        EXPECT_TRUE(doc->GetFile().HasLockHandle()) << c.name;
        mgr.DeleteAll();
    }
    for (const std::string& name : NamesIn(dir)) EXPECT_EQ(name.find(".kelsave."), std::string::npos) << name;
}

TEST_F(KelCartMgrTest, ASaveGoesOnWithoutTheFlusherWhenTheSystemHasNoThread) {
    const std::string path = WriteDocument("book.ac2", kDoubleEntry);
    const std::string original = ReadFileBytes(path);
    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    doc->GetBasicData().Intestazione1 = std::string(8000, 'z').c_str();
    doc->SetModified(true);
    FaultyDisk disk;
    disk.noThread = true;
    EXPECT_TRUE(doc->SaveToFile(A(path)));
    EXPECT_GE(disk.ThreadsAsked(), 1);
    EXPECT_GE(disk.ClosingSyncs(), 1);  // which covers the whole file
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(ReadFileBytes(path + ".bak") == original);
    mgr.DeleteAll();
    doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(S(doc->GetBasicData().Intestazione1), std::string(8000, 'z'));
}

// The save's bar, each drawing beside what of the backup copy had reached the disk then.
class ProgressBesideTheCopy : public RecordingProgress {
public:
    explicit ProgressBesideTheCopy(const FaultyDisk& disk) : m_disk(disk) {}
    void Draw(const CStringA& label, int position, int total) override {
        RecordingProgress::Draw(label, position, total);
        reached.push_back(m_disk.CopyReached());
    }
    std::vector<u64> reached;  // one for each drawing

private:
    const FaultyDisk& m_disk;
};

// Where links are refused the backup is a copy that writes the old book once more: the save's
// bar keeps room for it and the copy moves it, one bar that only goes forward and ends full.
// The copy goes to the disk in parts as the book does, and the bar counts what reached it:
// it never runs ahead of the disk to stand still at a closing sync.
TEST_F(KelCartMgrTest, ABackupCopyMovesTheSavesBarAsItReachesTheDisk) {
    const std::string path = WriteDocument("book.ac2", kDoubleEntry);
    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    for (int i = 0; i < 300; ++i)
        doc->SetBasicValue("v", "TEST", "ROWS", std::to_string(i).c_str());
    doc->SetModified(true);
    const std::string original = ReadFileBytes(path);
    FaultyDisk disk;
    ProgressBesideTheCopy progress(disk);
    disk.noLinks = true;
    std::optional<std::size_t> drawnBeforeCopy;
    disk.onCopyWrite = [&](std::size_t) {
        if (!drawnBeforeCopy) drawnBeforeCopy = progress.Drawings().size();
    };
    ASSERT_TRUE(doc->SaveToFile(A(path)));
    EXPECT_TRUE(ReadFileBytes(path + ".bak") == original);
    ASSERT_TRUE(drawnBeforeCopy.has_value());
    const std::vector<RecordingProgress::Shown> drawn = progress.Drawings();
    ASSERT_GT(*drawnBeforeCopy, 0u);
    const double atCopy = RecordingProgress::Share(drawn[*drawnBeforeCopy - 1]);
    EXPECT_GT(atCopy, 0.3);  // the rows moved it
    EXPECT_LT(atCopy, 0.7);  // and left room for the copy
    int duringCopy = 0;
    for (std::size_t i = *drawnBeforeCopy; i < drawn.size(); ++i) {
        const double share = RecordingProgress::Share(drawn[i]);
        if (share > atCopy + 0.1 && share < 0.95) ++duringCopy;
    }
    EXPECT_GE(duringCopy, 3);
    EXPECT_EQ(progress.Faults(), "");
    const double size = static_cast<double>(original.size());
    const double step = 1.0 / drawn.back().total;  // a drawing is one step of the bar at least
    for (std::size_t i = *drawnBeforeCopy; i < drawn.size(); ++i) {
        const double copiedShare = (RecordingProgress::Share(drawn[i]) - atCopy) / (1 - atCopy);
        EXPECT_LE(copiedShare, progress.reached[i] / size + 2 * step / (1 - atCopy) + 1e-9)
            << "drawing " << i << " with " << progress.reached[i] << " of " << size
            << " bytes on the disk";
    }
    EXPECT_EQ(disk.CopyReached(), original.size());
}

// Where the file system gives no open-file-description locks, where links are refused, or
// where the folder may be written but not read, a save goes on: it writes the book, keeps
// its backup and leaves nothing beside it.
TEST_F(KelCartMgrTest, ASaveSucceedsWhereTheFileSystemLacksLinksLocksOrAReadableFolder) {
    struct Case {
        const char* name;
        bool noLinks, noLocks, folderUnreadable;
    };
    const Case cases[] = {{"no-links", true, false, false},
                          {"no-locks", false, true, false},
                          {"folder-unreadable", false, false, true},
                          {"all", true, true, true}};
    for (const Case& c : cases) {
        TempDir folder;
        const std::string path = folder.File("book.ac2");
        std::filesystem::copy_file(WriteDocument(std::string(c.name) + ".ac2", kDoubleEntry), path);
        const std::string original = ReadFileBytes(path);
        bool alreadyOpen = false;
        KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
        ASSERT_NE(doc, nullptr) << c.name;
        FaultyDisk disk;
        disk.noLinks = c.noLinks;
        disk.noLocks = c.noLocks;
        disk.folderUnreadable = c.folderUnreadable;
        doc->GetBasicData().Intestazione1 = "Saved";
        doc->SetModified(true);
        EXPECT_TRUE(doc->SaveToFile(A(path))) << c.name;
        EXPECT_FALSE(doc->IsModified()) << c.name;
        EXPECT_TRUE(ReadFileBytes(path + ".bak") == original) << c.name;
        EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"book.ac2", "book.ac2.bak"}))
            << c.name;
        mgr.DeleteAll();
        doc = mgr.OpenFile(A(path), &alreadyOpen, true);
        ASSERT_NE(doc, nullptr) << c.name;
        EXPECT_EQ(S(doc->GetBasicData().Intestazione1), "Saved") << c.name;
        mgr.DeleteAll();
    }
}

// A lock the file system cannot give says nothing of another holder: the book opens for
// writing, File > Save writes it in place, and it opens again as saved.
TEST_F(KelCartMgrTest, WhereTheFileSystemGivesNoLocksABookOpensForWritingAndSavesInPlace) {
    for (const int error : {ENOLCK, EINVAL, EOPNOTSUPP}) {
        TempDir folder;
        const std::string path = folder.File("book.ac2");
        std::filesystem::copy_file(
            WriteDocument("book" + std::to_string(error) + ".ac2", kDoubleEntry), path);
        const std::string original = ReadFileBytes(path);
        FaultyDisk disk;
        disk.noLocks = true;
        disk.lockError = error;
        bool alreadyOpen = false;
        KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
        ASSERT_NE(doc, nullptr) << error;
        EXPECT_FALSE(doc->IsReadOnly()) << error;
        CStringA caption;
        doc->GetCaption(caption);
        EXPECT_EQ(S(caption).find("[Read only]"), std::string::npos) << S(caption);
        doc->GetBasicData().Intestazione1 = "Saved";
        doc->SetModified(true);
        doc->Save();  // no Save As, no message
        EXPECT_FALSE(doc->IsModified()) << error;
        EXPECT_TRUE(ReadFileBytes(path + ".bak") == original) << error;
        mgr.DeleteAll();
        doc = mgr.OpenFile(A(path), &alreadyOpen, true);
        ASSERT_NE(doc, nullptr) << error;
        EXPECT_EQ(S(doc->GetBasicData().Intestazione1), "Saved") << error;
        mgr.DeleteAll();
    }
    EXPECT_TRUE(ui.host.FileDialogs().empty());
    EXPECT_TRUE(ui.host.MessageBoxes().empty());
}

// Where no lock keeps a second writer out, a save first looks whether the file under the name
// is still the one read or last saved, and asks before writing over another's change to it:
// No keeps that change and the book modified, Yes saves. Without backups that change would
// otherwise be gone without a word.
TEST_F(KelCartMgrTest, ASaveAsksBeforeWritingOverAChangeAnotherMadeToTheFile) {
    struct Case {
        const char* name;
        std::function<void(const std::string&, const std::string&)> change;  // path, other book
    };
    const Case cases[] = {
        {"another file put under the name",
         [](const std::string& path, const std::string& other) {
             const std::string next = path + ".next";
             std::filesystem::copy_file(other, next);
             std::filesystem::rename(next, path);
         }},
        {"the file written in place, longer",
         [](const std::string& path, const std::string&) {
             std::ofstream(path, std::ios::binary | std::ios::app) << "appended";
         }},
        {"the file written in place, as long",
         [](const std::string& path, const std::string&) {
             const auto time = std::filesystem::last_write_time(path);
             const std::string bytes = ReadFileBytes(path);
             std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
             std::filesystem::last_write_time(path, time + std::chrono::seconds(2));
         }},
    };
    GetSettings()->CreateBackup = false;
    const std::string other = WriteDocument("other.ac2", kDoubleEntry);
    for (const Case& c : cases) {
        TempDir folder;
        const std::string path = folder.File("book.ac2");
        std::filesystem::copy_file(WriteDocument("book.ac2", kDoubleEntry), path,
                                   std::filesystem::copy_options::overwrite_existing);
        FaultyDisk disk;
        disk.noLocks = true;
        bool alreadyOpen = false;
        KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
        ASSERT_NE(doc, nullptr) << c.name;
        doc->GetBasicData().Intestazione1 = "Mine";
        doc->SetModified(true);
        c.change(path, other);
        const std::string theirs = ReadFileBytes(path);
        const std::size_t asked = ui.host.MessageBoxes().size();
        ui.host.AnswerMessageBox(pl::IDNO);
        doc->Save();
        ASSERT_EQ(ui.host.MessageBoxes().size(), asked + 1) << c.name;
        const std::string question =
            "The file was changed by another program since it was opened or saved here. "
            "Replace it with this document?\n";
        EXPECT_EQ(S(ui.host.MessageBoxes().back().text), question + path) << c.name;
        EXPECT_TRUE(ReadFileBytes(path) == theirs) << c.name;
        EXPECT_TRUE(doc->IsModified()) << c.name;
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"book.ac2"}) << c.name;
        ui.host.AnswerMessageBox(pl::IDYES);
        doc->Save();
        EXPECT_FALSE(doc->IsModified()) << c.name;
        // Its own save is what it knows now: the next one asks nothing.
        doc->SetModified(true);
        doc->Save();
        EXPECT_FALSE(doc->IsModified()) << c.name;
        EXPECT_EQ(ui.host.MessageBoxes().size(), asked + 2) << c.name;
        mgr.DeleteAll();
        doc = mgr.OpenFile(A(path), &alreadyOpen, true);
        ASSERT_NE(doc, nullptr) << c.name;
        EXPECT_EQ(S(doc->GetBasicData().Intestazione1), "Mine") << c.name;
        mgr.DeleteAll();
    }
}

// A save whose folder is gone fails, naming the file it could not write.
TEST_F(KelCartMgrTest, ASaveIntoAFolderThatIsGoneNamesTheFile) {
    TempDir folder;
    const std::string sub = folder.File("books");
    std::filesystem::create_directory(sub);
    const std::string path = sub + "/book.ac2";
    std::filesystem::copy_file(WriteDocument("gone.ac2", kDoubleEntry), path);
    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    doc->GetFile().CloseLockHandle();
    std::filesystem::remove_all(sub);
    doc->SetModified(true);
    ExpectMessage();
    doc->Save();
    EXPECT_NE(LastMessage().find("Error: saving to disk not possible"), std::string::npos);
    EXPECT_NE(LastMessage().find(path), std::string::npos) << LastMessage();
    EXPECT_TRUE(doc->IsModified());
}

// Killed anywhere in the commit, a save leaves a complete book under its name; the next open
// and save of it find nothing missing and nothing left over.
TEST_F(KelCartMgrTest, ASaveKilledAtAnyStepOfItsCommitLeavesACompleteBookUnderItsName) {
    struct Case {
        pl::CommitStep step;
        const char* name;
        bool replaced;  // the new book already took the old one's place
    };
    const Case cases[] = {
        {pl::CommitStep::Backup, "backup", false},
        {pl::CommitStep::Replace, "replace", false},
        {pl::CommitStep::SyncFolder, "sync-folder", true},
    };
    for (const Case& c : cases) {
        TempDir folder;
        const std::string path = folder.File("book.ac2");
        std::filesystem::copy_file(WriteDocument(std::string(c.name) + ".ac2", kDoubleEntry), path);
        const std::string original = ReadFileBytes(path);
        bool alreadyOpen = false;
        KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
        ASSERT_NE(doc, nullptr) << c.name;
        doc->GetBasicData().Intestazione1 = "Killed while saving";
        doc->SetModified(true);
        ExpectMessage();
        {
            FaultyDisk disk;
            disk.killBefore = c.step;
            EXPECT_FALSE(doc->SaveToFile(A(path))) << c.name;
        }
        mgr.DeleteAll();  // what the killed process held is gone with it

        ASSERT_TRUE(FileExists(A(path))) << c.name;
        EXPECT_EQ(ReadFileBytes(path) == original, !c.replaced) << c.name;
        if (c.step != pl::CommitStep::Backup) {
            EXPECT_TRUE(ReadFileBytes(path + ".bak") == original) << c.name;
        }
        doc = mgr.OpenFile(A(path), &alreadyOpen, true);
        ASSERT_NE(doc, nullptr) << c.name;
        EXPECT_EQ(S(doc->GetBasicData().Intestazione1), c.replaced ? "Killed while saving" : "Books 2026") << c.name;
        doc->GetBasicData().Intestazione1 = "Saved again";
        doc->SetModified(true);
        EXPECT_TRUE(doc->SaveToFile(A(path))) << c.name;
        EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"book.ac2", "book.ac2.bak"})) << c.name;
        mgr.DeleteAll();
    }
}

// What killed saves left beside a book goes with its next save; what is not a save's
// temporary file, or is one that another save is still writing, stays.
TEST_F(KelCartMgrTest, ASaveRemovesWhatKilledSavesLeftButNoFileASaveStillWrites) {
    const std::string path = WriteDocument("book.ac2", kDoubleEntry);
    dir.Write(".kelsave.k1LLed", std::string(3000, 'k'));
    dir.Write(".kelsave.Z9z9Z9", "");
    const std::vector<std::string> notLeftOvers = {".kelsave.short", ".kelsave.toolong", "kelsave.abcdef",
                                                    ".kelsave.ab-def", ".kelsave.folder", ".kelsave.link01"};
    for (std::size_t i = 0; i < 4; ++i) dir.Write(notLeftOvers[i], "not a save's");
    std::filesystem::create_directory(dir.File(".kelsave.folder"));
    const std::string linked = dir.Write("linked.txt", "linked");
    std::filesystem::create_symlink(linked, dir.File(".kelsave.link01"));

    SalvaSicuro running(A(dir.File("other.ac2")));  // another save, still writing
    ASSERT_TRUE(running.Begin());
    const std::string runningTemp = S(running.GetTempPath());

    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    doc->SetModified(true);
    EXPECT_TRUE(doc->SaveToFile(A(path)));

    std::vector<std::string> expected = notLeftOvers;
    expected.push_back("book.ac2");
    expected.push_back("book.ac2.bak");
    expected.push_back("linked.txt");
    expected.push_back(std::filesystem::path(runningTemp).filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(dir), expected);
    EXPECT_EQ(ReadFileBytes(linked), "linked");

    // The other save is not disturbed.
    {
        TipoFile out(running.GetTempPath());
        ASSERT_TRUE(out.Open(4, nullptr));
        ASSERT_TRUE(out.WriteText("other") && out.SyncToDisk() && out.Close());
    }
    ASSERT_TRUE(running.Commit(false));
    EXPECT_EQ(ReadFileBytes(dir.File("other.ac2")), "other");
}

TEST_F(KelCartMgrTest, AProtectedFileOpensOnlyWithItsPassword) {
    const std::string path = WriteDocument("secret.ac2", kDoubleEntry, true, "SECRET");  // the old plain form
    bool alreadyOpen = false;
    for (int i = 0; i < 4; ++i) {
        EnterPassword("wrong");
        ExpectMessage();
    }
    ExpectMessage();
    EXPECT_EQ(mgr.OpenFile(A(path), &alreadyOpen, true), nullptr);
    EXPECT_NE(LastMessage().find("Number of possible attempts"), std::string::npos);
    EXPECT_EQ(mgr.Count(), 0);

    EnterPassword("sEcReT");
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(IsPasswordDigest(doc->GetBasicData().PW));
    EXPECT_FALSE(doc->IsModified());  // the digest waits for the next save
    doc->Save();
    mgr.DeleteAll();
    EnterPassword("secret");
    doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(IsPasswordDigest(doc->GetBasicData().PW));

    // A change asks for the old password first and marks the document modified.
    EnterPassword("secret");
    EnterPassword("new");
    EnterPassword("new");
    doc->ChangePassword();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(PasswordMatches(doc->GetBasicData().PW, "NEW"));
}

TEST_F(KelCartMgrTest, TheLanguageChangeIsOneUndoStepAndTheSameLanguageChangesNothing) {
    ItalianLibraryGermanUser languages;
    KelCartella* doc = mgr.NewDocument(kDoubleEntry);
    ASSERT_NE(doc, nullptr);
    doc->GetBasicData().LangID_current = 9;
    doc->GetBasicData().LangID_creazione = 0;
    doc->SetModified(false);
    const std::string italian = S(languages.dll->LanguageName(16, 0));
    std::vector<std::string> lines;
    std::string selected = "?", creation = "?";
    ui.host.ScriptDialog(DlgProprietaCartella::kTemplateId, [&](pl::TDialog& d) {
        pl::TControl* combo = d.GetControl(DlgProprietaCartella::kLanguageId);
        lines = combo->Items();
        selected = combo->GetSelIndex() >= 0 ? combo->GetString(combo->GetSelIndex()) : "";
        creation = d.GetDlgItemText(DlgProprietaCartella::kCreationLanguageId);
        d.Press(pl::IDOK);
    });
    doc->EditFileProperties();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoHistory()->GetUndoOp(), nullptr);
    EXPECT_EQ(lines.size(), 2u);  // no automatic entry: English and Italian
    EXPECT_EQ(selected, S(languages.dll->LanguageName(9, 0)));
    EXPECT_EQ(creation, "");  // creation language 0

    auto choose = [&](int button) {
        ui.host.ScriptDialog(DlgProprietaCartella::kTemplateId, [&, button](pl::TDialog& d) {
            pl::TControl* combo = d.GetControl(DlgProprietaCartella::kLanguageId);
            combo->UserSelect(combo->FindStringExact(italian));
            d.Press(button);
        });
        doc->EditFileProperties();
    };
    choose(pl::IDCANCEL);
    EXPECT_EQ(doc->GetBasicData().LangID_current, 9);
    EXPECT_FALSE(doc->IsModified());
    choose(pl::IDOK);
    EXPECT_EQ(doc->GetBasicData().LangID_current, 16);
    EXPECT_TRUE(doc->IsModified());
    OperazioneUndo* step = doc->GetUndoHistory()->GetUndoOp();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetName(), kUndoEditBasicData);
    ASSERT_TRUE(doc->GetUndoHistory()->Undo(doc->GetBasicTable()));
    EXPECT_EQ(doc->GetBasicData().LangID_current, 9);
}

TEST_F(KelCartMgrTest, SavingAConvertedDocumentAsksFirstAndNoKeepsTheFile) {
    const std::string path = WriteDocument("conv.ac2", kDoubleEntry);
    const std::string original = ReadFileBytes(path);
    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    doc->SetConverted(true);
    doc->SetModified(true);
    ui.host.AnswerMessageBox(pl::IDNO);
    doc->Save();
    EXPECT_NE(S(ui.host.MessageBoxes()[0].text).find("Replace the old file with new version?\n"),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_TRUE(doc->IsModified());
    // On closing, No to the same question leads to Save As instead.
    ui.host.AnswerMessageBox(pl::IDYES);  // Save?
    ui.host.AnswerMessageBox(pl::IDNO);   // replace the old file?
    ui.host.AnswerFileDialog(pl::IDCANCEL);
    EXPECT_FALSE(doc->QuerySave());
    ui.host.AnswerMessageBox(pl::IDYES);
    doc->Save();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->IsConverted());
}

TEST_F(KelCartMgrTest, TheCloseQuestionSavesOnYesKeepsOnCancelAndPassesOnNo) {
    const std::string path = WriteDocument("q.ac2", kDoubleEntry);
    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->QuerySave());  // clean: nothing asked
    doc->SetModified(true);
    ui.host.AnswerMessageBox(pl::IDCANCEL);
    EXPECT_FALSE(mgr.QuerySaveAll());
    EXPECT_NE(S(ui.host.MessageBoxes()[0].text).find("Save?:  "), std::string::npos);
    ui.host.AnswerMessageBox(pl::IDNO);
    EXPECT_TRUE(doc->QuerySave());
    EXPECT_TRUE(doc->IsModified());
    ui.host.AnswerMessageBox(pl::IDYES);
    mgr.CloseAll();
    EXPECT_EQ(mgr.Count(), 0);
    bool ignored = false;
    KelCartella* reopened = mgr.OpenFile(A(path), &ignored, true);
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->IsModified());
}

TEST_F(KelCartMgrTest, SaveAsRefusesTheFileOfAnotherOpenDocumentButNotItsOwn) {
    const std::string first = WriteDocument("first.ac2", kDoubleEntry);
    const std::string second = WriteDocument("second.ac2", kDoubleEntry);
    bool alreadyOpen = false;
    KelCartella* a = mgr.OpenFile(A(first), &alreadyOpen, true);
    KelCartella* b = mgr.OpenFile(A(second), &alreadyOpen, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ui.host.AnswerFileDialog(pl::IDOK, A(second));
    ExpectMessage();
    ui.host.AnswerFileDialog(pl::IDCANCEL);
    EXPECT_FALSE(a->ChooseFileAndSave());
    EXPECT_NE(LastMessage().find("File already loaded."), std::string::npos);
    EXPECT_EQ(S(ui.host.FileDialogs()[0].fileName), S(GetCanonicalPath(A(first))));  // preset
    const int messagesBefore = messages.GetMessageCount();
    ui.host.AnswerFileDialog(pl::IDOK, A(first));
    EXPECT_TRUE(a->ChooseFileAndSave());
    EXPECT_EQ(messages.GetMessageCount(), messagesBefore);
}

TEST_F(KelCartMgrTest, SavingUnderANewNameMakesTheOldFileRecent) {
    const std::string oldPath = WriteDocument("old.ac2", kDoubleEntry);
    const std::string newPath = dir.File("new.ac2");
    GetSettings()->AddRecentFile(A(newPath));
    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(oldPath), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    ui.host.AnswerFileDialog(pl::IDOK, A(newPath));
    doc->SaveAs();
    ASSERT_EQ(GetSettings()->RecentFiles().size(), 1u);
    EXPECT_EQ(S(GetSettings()->RecentFiles()[0]), S(GetCanonicalPath(A(oldPath))));
    CStringA path;
    doc->GetPath(path);
    EXPECT_EQ(S(path), S(GetCanonicalPath(A(newPath))));
    EXPECT_EQ(mgr.FindByPath(A(newPath), false), doc);
    EXPECT_EQ(mgr.FindByPath(A(oldPath), false), nullptr);
}

TEST_F(KelCartMgrTest, NewOptionsReachEveryOpenDocument) {
    KelCartella* a = mgr.NewDocument(kDoubleEntry);
    KelCartella* b = mgr.NewDocument(kDoubleEntry);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->SetBasicValue("x", "TEST", "A", "B");
    RigaList rows;
    TipoRiga row;
    row.SetFieldText(10, "v");
    rows.AddRow(row);
    a->GetAction()->InsertRows(a->GetBasicTable(), kUndoImport, false, &rows, -1);
    ASSERT_NE(a->GetUndoHistory()->GetUndoOp(), nullptr);

    ImpostazioniBase changed = *GetSettings();
    changed.MaxUndo = 0;
    changed.SaveAutomatically = true;
    g_ticks = 42 * kMinute;
    EXPECT_FALSE(mgr.ApplyOptionsToAll(changed));  // no language libraries: no reload
    EXPECT_EQ(GetSettings()->MaxUndo, 0);
    for (KelCartella* doc : {a, b}) {
        EXPECT_EQ(doc->GetUndoHistory()->GetMaxLevels(), 0);
        EXPECT_EQ(doc->GetUndoHistory()->GetUndoOp(), nullptr);
        EXPECT_EQ(doc->GetTimeStamp(), 42);  // the autosave interval starts now
    }
}

// The rows' fonts are made again at the zoom the options chose, as the grids draw next.
TEST_F(KelCartMgrTest, NewOptionsMakeTheRowFontsAgainAtTheirZoom) {
    ScopedInstall<StiliList> styles;
    const StileRiga* before = GetRowStyle(0);
    ASSERT_NE(before, nullptr);
    const int height = before->GetLineHeight();
    ImpostazioniBase changed = *GetSettings();
    changed.Zoom = GetSettings()->Zoom * 2;
    mgr.ApplyOptionsToAll(changed);
    EXPECT_EQ(styles->FindStyle(0), nullptr);
    const StileRiga* after = GetRowStyle(0);
    ASSERT_NE(after, nullptr);
    EXPECT_GT(after->GetLineHeight(), height);
}

TEST_F(KelCartMgrTest, TheOptionsDialogAppliesItsCopyOnlyOnOk) {
    KelCartella* doc = mgr.NewDocument(kDoubleEntry);
    ASSERT_NE(doc, nullptr);
    const int before = GetSettings()->MaxUndo;
    const int levels = doc->GetUndoHistory()->GetMaxLevels();
    auto answer = [this](int button) {
        ui.host.ScriptDialog(DlgImpostazioniBase::kTemplateId, [button](pl::TDialog& d) {
            d.GetControl(DlgImpostazioniBase::kMaxUndoId)->UserSetText("50");
            d.Press(button);
        });
    };
    answer(pl::IDCANCEL);
    EXPECT_FALSE(mgr.ApplyOptions(nullptr));
    EXPECT_EQ(GetSettings()->MaxUndo, before);
    answer(pl::IDOK);
    EXPECT_FALSE(mgr.ApplyOptions(nullptr));  // no language change
    EXPECT_EQ(GetSettings()->MaxUndo, 50);    // passes the dialog; histories keep at most 30
    EXPECT_EQ(doc->GetUndoHistory()->GetMaxLevels(), levels);  // above 30: ignored
}

TEST_F(KelCartMgrTest, NewFileOfATypeTakesTheNewFileSettings) {
    kinds.AnswerNewFile(pl::IDOK, {130, 110, ""});
    bool currencyShown = true;
    ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, [&](pl::TDialog& d) {
        currencyShown = d.GetControl(DlgImpostazioniNuova::kCurrencyDecimalsId)->IsShown();
        d.GetControl(DlgImpostazioniNuova::kDecimalsId)->UserSetText("3");
        d.Press(DlgImpostazioniNuova::kRoundUpId);  // on by default: now off
        d.Press(pl::IDOK);
    });
    ui.host.ScriptDialog(DlgDatiBase::kTemplateId, [](pl::TDialog& d) {
        d.GetControl(DlgDatiBase::kHeader1Id)->UserSetText("Cash 2026");
        d.Press(pl::IDOK);
    });
    const int currencyDecimals = GetSettings()->DecimalAmountCurrency;
    KelCartella* doc = mgr.NewFile();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(currencyShown);  // not a multi-currency type
    EXPECT_EQ(doc->GetBasicData().appDes, CartellaAppDes(130, 110, 100));
    EXPECT_EQ(doc->GetBasicData().DecimaliImporto, DecimalFormat(3, false));
    EXPECT_EQ(GetSettings()->DecimalAmount, 3);
    EXPECT_EQ(GetSettings()->DecimalAmountCurrency, currencyDecimals);
    EXPECT_GT(doc->GetBasicData().untitledNumber, 0);
    EXPECT_EQ(S(doc->GetBasicData().Intestazione1), "Cash 2026");  // the kind's basic-data dialog
    EXPECT_EQ(mgr.Count(), 1);
    kinds.AnswerNewFile(pl::IDCANCEL);
    EXPECT_EQ(mgr.NewFile(), nullptr);
    EXPECT_EQ(mgr.Count(), 1);
}

// The settings of new files, accepted with OK, are in the settings file at once when the
// program's settings came from there; a record that never did (a fresh one) writes nothing.
TEST_F(KelCartMgrTest, NewFileSettingsAcceptedAreInTheSettingsFileAtOnce) {
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    const std::string general = "Software\\Dravel\\Kelmor\\4.0\\General";
    auto newFile = [&] {
        kinds.AnswerNewFile(pl::IDOK, {130, 110, ""});
        ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, [](pl::TDialog& d) {
            d.Press(DlgImpostazioniNuova::kRoundUpId);  // on by default: now off
            d.Press(pl::IDOK);
        });
        ui.host.PressInDialog(DlgDatiBase::kTemplateId, pl::IDOK);
        EXPECT_NE(mgr.NewFile(), nullptr);
    };
    pl::u32 stored = 1;
    newFile();
    EXPECT_FALSE(config.Read().GetNumber(general, "Round05Up", stored));

    SetSettings(ImpostazioniBase())->Load();  // as the program starts
    newFile();
    EXPECT_TRUE(config.Read().GetNumber(general, "Round05Up", stored));
    EXPECT_EQ(stored, 0u);
}

TEST_F(KelCartMgrTest, NewFileFromAnExampleNeverKeepsTheExamplesPath) {
    const std::string example = WriteDocument("example.ac2", kDoubleEntry);
    kinds.AnswerNewFile(pl::IDOK, {100, 110, A("  " + example + " ")});
    ui.host.PressInDialog(DlgDatiBase::kTemplateId, pl::IDCANCEL);
    KelCartella* doc = mgr.NewFile();
    ASSERT_NE(doc, nullptr);
    CStringA path;
    doc->GetPath(path);
    EXPECT_FALSE(path.HasText());
    EXPECT_EQ(S(doc->GetBasicData().Intestazione1), "Books 2026");
    EXPECT_FALSE(doc->GetFile().HasLockHandle());
    // An example named by itself is looked for in the program's folder.
    pl::SetExecutableDirectory(dir.Path() + "/");
    kinds.AnswerNewFile(pl::IDOK, {100, 110, "example.ac2"});
    ui.host.PressInDialog(DlgDatiBase::kTemplateId, pl::IDCANCEL);
    KelCartella* second = mgr.NewFile();
    pl::SetExecutableDirectory("");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, doc);
    EXPECT_EQ(mgr.Count(), 2);
}

TEST_F(KelCartMgrTest, TheOpenDialogStartsInTheDocumentFolderAndRemembersTheChoice) {
    const std::string path = WriteDocument("chosen.ac2", kDoubleEntry);
    GetSettings()->DocumentFolder = "/somewhere/";
    bool alreadyOpen = true;
    ui.host.AnswerFileDialog(pl::IDCANCEL);
    EXPECT_EQ(mgr.ChooseAndOpenFile(&alreadyOpen, true), nullptr);
    EXPECT_FALSE(alreadyOpen);
    ui.host.AnswerFileDialog(pl::IDOK, A(path));
    KelCartella* doc = mgr.ChooseAndOpenFile(&alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    const auto& asked = ui.host.FileDialogs();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(S(asked[0].initialDir), "/somewhere/");
    EXPECT_EQ(asked[0].flags, pl::OFN_FILEMUSTEXIST | pl::OFN_HIDEREADONLY);
    EXPECT_EQ(S(asked[0].defaultExt), "ac2");
    EXPECT_EQ(S(GetSettings()->DocumentFolder), std::filesystem::canonical(dir.Path()).string() + "/");
    // With a proposed file the folder setting stays as it is.
    GetSettings()->DocumentFolder = "/kept/";
    ui.host.AnswerFileDialog(pl::IDOK, A(path));
    EXPECT_EQ(mgr.ChooseAndOpenFileFrom(A(path), &alreadyOpen, false), doc);
    EXPECT_TRUE(alreadyOpen);
    EXPECT_EQ(S(ui.host.FileDialogs()[2].fileName), path);
    EXPECT_EQ(S(GetSettings()->DocumentFolder), "/kept/");
}

TEST_F(KelCartMgrTest, ClosingTakesTheDocumentAndItsTablesOffTheList) {
    KelCartella* doc = mgr.NewDocument(kDoubleEntry);
    ASSERT_NE(doc, nullptr);
    KDTabDati* basic = doc->GetBasicTable();
    ASSERT_NE(basic, nullptr);
    EXPECT_TRUE(mgr.ContainsDataUnit(basic));
    EXPECT_TRUE(mgr.CloseUnlessKept(doc, true));
    EXPECT_EQ(mgr.Count(), 1);
    EXPECT_TRUE(mgr.CloseUnlessKept(doc, false));
    EXPECT_EQ(mgr.Count(), 0);
    EXPECT_FALSE(mgr.Close(doc));  // no longer listed
    EXPECT_TRUE(GetSettings()->RecentFiles().empty());  // a document without a file leaves no entry
}

TEST_F(KelCartMgrTest, WithANoughtIntervalEveryTickAsksForEveryModifiedDocument) {
    UseAutoSave(0);
    KelCartella* a = mgr.NewDocument(kDoubleEntry);
    KelCartella* b = mgr.NewDocument(kDoubleEntry);
    a->SetModified(true);
    b->SetModified(true);
    for (int tick = 0; tick < 2; ++tick) {
        ui.host.AnswerMessageBox(pl::IDNO);
        ui.host.AnswerMessageBox(pl::IDNO);
        mgr.AutoSave();
    }
    EXPECT_EQ(ui.host.MessageBoxes().size(), 4u);
}

TEST_F(KelCartMgrTest, MessagesAboutTablesOfAClosedDocumentLeaveThePane) {
    struct Pane : MsgPane {
        void InsertLine(const CStringA& text) override { lines.insert(lines.begin(), S(text)); }
        void DeleteLine(int index) override { lines.erase(lines.begin() + index); }
        void Clear() override { lines.clear(); }
        void SetMsgMgr(MsgMgr*) override {}
        std::vector<std::string> lines;
    } pane;
    CartMgrMsgLinks links;
    messages.SetLinks(&links);
    messages.SetWindow(&pane);
    messages.SetShowDialogs(false);
    KelCartella* kept = mgr.NewDocument(kDoubleEntry);
    KelCartella* closed = mgr.NewDocument(kDoubleEntry);
    messages.AddMessage(kept->GetBasicTable(), "about the kept one", Posizione());
    messages.AddMessage(closed->GetBasicTable(), "about the closed one", Posizione());
    ASSERT_EQ(pane.lines.size(), 2u);
    mgr.Close(closed);
    ASSERT_EQ(pane.lines.size(), 1u);
    EXPECT_NE(pane.lines[0].find("about the kept one"), std::string::npos);
    messages.SetWindow(nullptr);
    messages.SetLinks(nullptr);
}

TEST_F(KelCartMgrTest, ADocumentClosedWhileTheAutoSaveQuestionIsOpenIsNotAskedAbout) {
    UseAutoSave(0);
    KelCartella* older = mgr.NewDocument(kDoubleEntry);
    KelCartella* newer = mgr.NewDocument(kDoubleEntry);
    older->SetModified(true);
    newer->SetModified(true);
    ui.host.AnswerMessageBox(pl::IDNO, [&] { mgr.Close(older); });
    mgr.AutoSave();
    EXPECT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(mgr.Count(), 1);
}

TEST_F(KelCartMgrTest, AutoSaveStillAsksAfterTheTickCountWrapsAround) {
    UseAutoSave(5);
    KelCartella* doc = mgr.NewDocument(kDoubleEntry);
    g_ticks = 0xFFFFFFFFu - 2 * kMinute;
    doc->SetModified(true);
    g_ticks = kMinute;  // about three minutes later
    mgr.AutoSave();
    EXPECT_TRUE(ui.host.MessageBoxes().empty());
    g_ticks = 4 * kMinute;
    ui.host.AnswerMessageBox(pl::IDNO);
    mgr.AutoSave();
    EXPECT_EQ(ui.host.MessageBoxes().size(), 1u);
}

TEST_F(KelCartMgrTest, ADocumentClosedWhileTheCloseQuestionIsOpenIsNotAskedAbout) {
    KelCartella* older = mgr.NewDocument(kDoubleEntry);
    KelCartella* newer = mgr.NewDocument(kDoubleEntry);
    older->SetModified(true);
    newer->SetModified(true);
    ui.host.AnswerMessageBox(pl::IDNO, [&] { mgr.Close(older); });
    EXPECT_TRUE(mgr.QuerySaveAll());
    EXPECT_EQ(ui.host.MessageBoxes().size(), 1u);
}

TEST_F(KelCartMgrTest, TheDocumentAskedAboutMayBeClosedOrTheSettingsReplacedWhileTheQuestionIsOpen) {
    pl::HeadlessWinHost loop;  // carries out the close once the autosave has let go of it
    UseAutoSave(0);
    const ImpostazioniBase settings = *GetSettings();
    KelCartella* older = mgr.NewDocument(kDoubleEntry);
    KelCartella* newer = mgr.NewDocument(kDoubleEntry);
    older->SetModified(true);
    newer->SetModified(true);
    ImpostazioniBase later = settings;
    later.SaveInterval = 1000;
    ui.host.AnswerMessageBox(pl::IDYES, [&] {
        mgr.Close(newer);
        SetSettings(later);
    });
    mgr.AutoSave();
    EXPECT_EQ(ui.host.MessageBoxes().size(), 1u);  // the new interval holds for the rest of the pass
    EXPECT_EQ(mgr.Count(), 2);
    EXPECT_TRUE(newer->IsModified());  // the close came first: Yes saves nothing
    loop.Flush();
    EXPECT_EQ(mgr.Count(), 1);
    EXPECT_TRUE(older->IsModified());
}

TEST_F(KelCartMgrTest, AnEmptyNameFindsTheOneDocumentWithoutAFile) {
    bool alreadyOpen = false;
    KelCartella* named = mgr.OpenFile(A(WriteDocument("named.ac2", kDoubleEntry)), &alreadyOpen, true);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(mgr.FindByPath("", true), nullptr);  // never a named document
    KelCartella* older = mgr.NewDocument(kDoubleEntry);
    KelCartella* newer = mgr.NewDocument(kDoubleEntry);
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(mgr.FindByPath("", true), nullptr);  // two fit: never the newest of them
    EXPECT_EQ(mgr.FindByPath("", false), nullptr);
    ASSERT_TRUE(mgr.Close(newer));
    EXPECT_EQ(mgr.FindByPath("", true), older);
}

// Another program names a book by its path, its file name (with or without the extension), or
// its last folders and file name; never by a folder alone, which would hand it a book inside
// that folder. Only a name that fits one book alone finds it: the list holds the newest first,
// and the one opened last is never taken for a name that fits it as well. Letter case tells
// apart books the name fits alike, and a name in other letters is refused where the disk holds
// a second file or folder in those letters beside the book's. A full path names its file alone.
TEST_F(KelCartMgrTest, ANameFindsTheOneBookItFitsAndNoneWhenItFitsSeveral) {
    for (const char* folder : {"pn", "x", "y", "c", "d", "s/ledger", "b", "f/Sub", "f/sub"})
        std::filesystem::create_directories(dir.File(folder));
    // Beside the open books, files of the disk that no request may reach through them.
    for (const char* name : {"d/Acme.ac2", "s/ledger.ac2"}) WriteDocument(name, kDoubleEntry);
    std::map<std::string, KelCartella*> books;
    for (const char* name :
         {"pn/a.ac2", "pn/ba.ac2", "x/twin.ac2", "y/twin.ac2", "c/Case.ac2", "c/case.ac2",
          "d/acme.ac2", "s/ledger/2024.ac2", "b/my books.2024.ac2", "f/Sub/book.ac2"}) {
        bool alreadyOpen = false;
        books[name] = mgr.OpenFile(A(WriteDocument(name, kDoubleEntry)), &alreadyOpen, true);
        ASSERT_NE(books[name], nullptr) << name;
    }
    struct Case {
        std::string name;
        const char* found;                 // nullptr: none
        std::vector<const char*> fitting;  // when none: the books the name fits alike
        std::vector<std::string> onDisk;   // when none: the book and the name in other letters
    };
    const Case cases[] = {
        {"a.ac2", "pn/a.ac2", {}, {}},
        {"A.AC2", "pn/a.ac2", {}, {}},
        {"a", "pn/a.ac2", {}, {}},
        {"ba", "pn/ba.ac2", {}, {}},
        {"pn/a.ac2", "pn/a.ac2", {}, {}},
        {"PN/A", "pn/a.ac2", {}, {}},
        {dir.File("pn/ba.ac2"), "pn/ba.ac2", {}, {}},
        {dir.File("pn/./a.ac2"), "pn/a.ac2", {}, {}},
        {"x/twin", "x/twin.ac2", {}, {}},
        {"y/tw", nullptr, {}, {}},
        {"y", nullptr, {}, {}},
        {"pn/", nullptr, {}, {}},
        {"pn", nullptr, {}, {}},
        {"case.ac2", "c/case.ac2", {}, {}},
        {"Case", "c/Case.ac2", {}, {}},
        {"twin.ac2", nullptr, {"y/twin.ac2", "x/twin.ac2"}, {}},
        {"win.ac2", nullptr, {}, {}},
        {"CASE.AC2", nullptr, {"c/case.ac2", "c/Case.ac2"}, {}},
        {"nothere", nullptr, {}, {}},
        // Two files on the disk whose names differ in letter case alone, one of them open.
        {"acme", "d/acme.ac2", {}, {}},
        {"d/acme.ac2", "d/acme.ac2", {}, {}},
        {"Acme.ac2", nullptr, {}, {dir.File("d/acme.ac2"), dir.File("d/Acme.ac2")}},
        {"ACME", nullptr, {}, {dir.File("d/acme.ac2"), dir.File("d/Acme.ac2")}},
        {"D/acme.ac2", "d/acme.ac2", {}, {}},
        {dir.File("d/Acme.ac2"), nullptr, {}, {}},
        {dir.File("D/acme.ac2"), nullptr, {}, {}},
        {"SUB/book", nullptr, {}, {dir.File("f/Sub/book.ac2"), dir.File("f/sub")}},
        {"Sub/BOOK", "f/Sub/book.ac2", {}, {}},
        // A folder named as the stem of a book that is not open.
        {"ledger", nullptr, {}, {}},
        {"s/ledger", nullptr, {}, {}},
        {"ledger/2024", "s/ledger/2024.ac2", {}, {}},
        // Blanks and dots.
        {"my books.2024.ac2", "b/my books.2024.ac2", {}, {}},
        {"my books.2024", "b/my books.2024.ac2", {}, {}},
        {"MY BOOKS.2024", "b/my books.2024.ac2", {}, {}},
        {"my books", nullptr, {}, {}},
        {"books.2024", nullptr, {}, {}},
        {"b/my books", nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<KelCartella*> fitting{books["pn/a.ac2"]};  // cleared by the look-up
        std::vector<CStringA> onDisk{A("stale")};
        EXPECT_EQ(mgr.FindByName(A(c.name), &fitting, &onDisk),
                  c.found != nullptr ? books[c.found] : nullptr)
            << c.name;
        std::vector<KelCartella*> expected;
        for (const char* f : c.fitting) expected.push_back(books[f]);
        EXPECT_EQ(fitting, expected) << c.name;
        std::vector<std::string> listed;
        for (const CStringA& path : onDisk) listed.push_back(path.CStr());
        EXPECT_EQ(listed, c.onDisk) << c.name;
        EXPECT_EQ(mgr.FindByPath(A(c.name), true), c.found != nullptr ? books[c.found] : nullptr)
            << c.name;
    }
    // Once a.ac2 is closed its name finds nothing: never the one book left whose name holds it.
    ASSERT_TRUE(mgr.Close(books["pn/a.ac2"]));
    for (const char* name : {"a.ac2", "a", "pn/a.ac2", "A.AC2", "pn"}) {
        std::vector<KelCartella*> fitting;
        EXPECT_EQ(mgr.FindByName(A(name), &fitting), nullptr) << name;
        EXPECT_TRUE(fitting.empty()) << name;
    }
    // No name means the book without a file, when there is one only: never the newest of two.
    KelCartella* first = mgr.NewDocument(kDoubleEntry);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mgr.FindByName(CStringA()), first);
    KelCartella* second = mgr.NewDocument(kDoubleEntry);
    ASSERT_NE(second, nullptr);
    std::vector<KelCartella*> fitting;
    EXPECT_EQ(mgr.FindByName(CStringA(), &fitting), nullptr);
    EXPECT_EQ(fitting, (std::vector<KelCartella*>{second, first}));
}

// The program started in the books' own folder: a name that names a file there, with its
// extension or given the extension of the book it fits, is that file, open or not; never a book
// of the same name in another folder. Through a linked folder a book is the one its real
// folder holds.
TEST_F(KelCartMgrTest, ANameOfAFileInTheWorkingFolderIsThatFileAlone) {
    for (const char* folder : {"w", "o", "real"})
        std::filesystem::create_directories(dir.File(folder));
    std::filesystem::create_directory_symlink(dir.File("real"), dir.File("link"));
    for (const char* name : {"w/a.ac2", "w/both.ac2"}) WriteDocument(name, kDoubleEntry);
    std::map<std::string, KelCartella*> books;
    for (const char* name : {"o/a.ac2", "w/both.ac2", "o/other.ac2", "link/linked.ac2"}) {
        bool alreadyOpen = false;
        const std::string path =
            name == std::string("w/both.ac2") ? dir.File(name) : WriteDocument(name, kDoubleEntry);
        books[name] = mgr.OpenFile(A(path), &alreadyOpen, true);
        ASSERT_NE(books[name], nullptr) << name;
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.File("w"));
    struct Case {
        std::string name;
        const char* found;
    };
    const Case cases[] = {
        {"a.ac2", nullptr},
        {"a", nullptr},
        {"./a.ac2", nullptr},
        {"../o/a.ac2", "o/a.ac2"},
        {"o/a", "o/a.ac2"},
        {"both.ac2", "w/both.ac2"},
        {"both", "w/both.ac2"},
        {"BOTH", "w/both.ac2"},
        {"other", "o/other.ac2"},
        {"../link/linked.ac2", "link/linked.ac2"},
        {dir.File("link/linked.ac2"), "link/linked.ac2"},
        {dir.File("real/linked.ac2"), "link/linked.ac2"},
        {"linked", "link/linked.ac2"},
        {dir.File("link/a.ac2"), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mgr.FindByName(A(c.name)), c.found != nullptr ? books[c.found] : nullptr)
            << c.name;
    std::filesystem::current_path(before);
    // From another folder the file name is the open book's again.
    EXPECT_EQ(mgr.FindByName(A("a.ac2")), books["o/a.ac2"]);
    EXPECT_EQ(mgr.FindByName(A("a")), books["o/a.ac2"]);
}

TEST_F(KelCartMgrTest, ADocumentWithTheLongestFileNameSavesInPlace) {
    const std::string name = std::string(251, 'n') + ".ac2";  // 255 bytes, the file system's limit
    const std::string path = WriteDocument(name, kDoubleEntry);
    const std::string original = ReadFileBytes(path);
    ASSERT_FALSE(original.empty());
    bool alreadyOpen = false;
    KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(doc, nullptr);
    doc->GetBasicData().Intestazione1 = "Books 2027";
    doc->SetModified(true);
    doc->Save();
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(mgr.Close(doc));
    KelCartella* again = mgr.OpenFile(A(path), &alreadyOpen, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(S(again->GetBasicData().Intestazione1), "Books 2027");
    // Beside it only the backup of the old file: no temporary file is left.
    std::vector<std::string> others;
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string() != name) others.push_back(e.path().string());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(ReadFileBytes(others[0]), original);
}

namespace {

// A view whose refresh asks for its document's close, as code run from a view may.
class ClosingView : public KelDataView {
public:
    ClosingView(KelCartella& doc, KelDataViewMgr& views, std::function<void()> onRefresh)
        : m_unit(doc.GetBasicTable()), m_onRefresh(std::move(onRefresh)) {
        views.AddView(this);
    }
    KelDataUnit* GetDataUnit() const override { return m_unit; }
    KelDataWindow* GetDataWindow() const override { return nullptr; }
    void DataChanged(int code, int, int) override {
        if (code == HintTableChanged) m_onRefresh();
    }
    bool CalculateRowHeights(int) override { return true; }

private:
    KelDataUnit* m_unit;
    std::function<void()> m_onRefresh;
};

}  // namespace

// A change of the settings, the colours or the zoom refreshes every document from outside
// their commands: a close asked meanwhile waits for the refresh, then the loop carries it out.
TEST_F(KelCartMgrTest, ADocumentClosedWhileEveryViewIsRefreshedGoesOnceTheRefreshHasEnded) {
    pl::HeadlessWinHost loop;
    KelDataViewMgr views;
    ScopedInstall<KelDataViewMgr> installedViews(&views);
    KelCartella* closed = mgr.NewDocument(kDoubleEntry);
    mgr.NewDocument(kDoubleEntry);
    int listedAfterTheClose = -1;
    new ClosingView(*closed, views, [&] {  // the view manager owns it
        EXPECT_TRUE(mgr.Close(closed));
        listedAfterTheClose = mgr.Count();
    });
    mgr.RefreshAllViews();
    EXPECT_EQ(listedAfterTheClose, 2);
    EXPECT_EQ(mgr.Count(), 2);
    loop.Flush();
    EXPECT_EQ(mgr.Count(), 1);
}

// An open of a file whose close was asked for: once that close waits only for the loop, it
// goes first and the file is read again; while a command of the document still runs, the open
// keeps the document. Either way the document is open after the loop's next turn.
TEST_F(KelCartMgrTest, AnOpenOfAFileWhoseCloseWaitsLeavesItOpen) {
    for (bool inUse : {false, true}) {
        SCOPED_TRACE(inUse ? "its command runs" : "its command has ended");
        pl::HeadlessWinHost loop;
        const std::string path = WriteDocument("books.ac2", kDoubleEntry);
        bool alreadyOpen = false;
        KelCartella* doc = mgr.OpenFile(A(path), &alreadyOpen, true);
        ASSERT_NE(doc, nullptr);
        doc->GetBasicData().Intestazione1 = "not saved";
        doc->SetModified(true);
        KelCartella* again = nullptr;
        {
            // The command that asked for the close, still running or ended.
            std::optional<UsoCartella> command(std::in_place, doc);
            EXPECT_TRUE(mgr.Close(doc));
            if (!inUse) command.reset();
            again = mgr.OpenFile(A(path), &alreadyOpen, true);
        }
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(alreadyOpen, inUse);
        EXPECT_FALSE(again->IsClosePending());
        EXPECT_EQ(S(again->GetBasicData().Intestazione1), inUse ? "not saved" : "Books 2026");
        loop.Flush();
        EXPECT_EQ(mgr.Count(), 1);
        EXPECT_EQ(mgr.FindByPath(A(path), false), again);
        mgr.DeleteAll();
    }
}

// File › New shows the new document's basic data before the document has a window: a close
// asked meanwhile (the command service's, for the first untitled document) waits for the
// dialog, and no window is made for a document about to go.
TEST_F(KelCartMgrTest, ANewDocumentClosedFromItsBasicDataDialogGoesOnceTheDialogHasEnded) {
    pl::HeadlessWinHost loop;
    kinds.AnswerNewFile(pl::IDOK, {130, 110, ""});
    ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDOK);
    int listedAfterTheClose = -1;
    ui.host.ScriptDialog(DlgDatiBase::kTemplateId, [&](pl::TDialog& d) {
        EXPECT_TRUE(mgr.Close(mgr.FindByPath("", true)));
        listedAfterTheClose = mgr.Count();
        d.Press(pl::IDOK);
    });
    EXPECT_EQ(mgr.NewFile(), nullptr);
    EXPECT_EQ(listedAfterTheClose, 1);
    loop.Flush();
    EXPECT_EQ(mgr.Count(), 0);
}
