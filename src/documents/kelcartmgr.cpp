#include "documents/kelcartmgr.h"

#include "base/canonicalpath.h"
#include "base/filepath.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "documents/fileheader.h"
#include "documents/importversion2.h"
#include "base/languagedll.h"
#include "documents/cartellahost.h"
#include "documents/kelcartella.h"
#include "documents/newfiletemplates.h"
#include "documents/kindmaker.h"
#include "documents/storiaundo.h"
#include "documents/passwordprompt.h"
#include "documents/storagetype.h"
#include "documents/tipofilevortan.h"
#include "documents/cartellaappdes.h"
#include "platform/fs.h"
#include "platform/modalloops.h"
#include "tables/dlgimpostazionibase.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/listacontcampo.h"
#include "tables/stileriga.h"
#include "platform/uihost.h"
#include "documents/kelaction.h"

#include <algorithm>

namespace {

KelCartMgr* g_cartMgr = nullptr;
constexpr int kMsgAlreadyLoaded = 3054;
constexpr int kMsgOlderFormatNotConverted = 9953;
constexpr int kMsgReadAgain = 9943;

CStringA PathOf(const KelCartella& doc) {
    CStringA path;
    doc.GetPath(path);
    return path;
}

CStringA Upper(CStringA s) {
    s.MakeUpper();
    return s;
}

bool IsListed(const std::vector<std::unique_ptr<KelCartella>>& list, const KelCartella* doc) {
    return std::any_of(list.begin(), list.end(),
                       [doc](const std::unique_ptr<KelCartella>& d) { return d.get() == doc; });
}

// The documents listed now, for a walk whose steps run code that may close some of them:
// each is asked IsListed before it is used.
std::vector<KelCartella*> ListedNow(const std::vector<std::unique_ptr<KelCartella>>& list) {
    std::vector<KelCartella*> docs;
    docs.reserve(list.size());
    for (const auto& d : list) docs.push_back(d.get());
    return docs;
}

// Minutes of the tick count, which wraps after about 49.7 days; a stamp taken before the wrap
// would otherwise lie in the future for as long again and the autosave would stop asking.
int MinutesSince(int stamp, int now) {
    constexpr int kMinutesPerWrap = static_cast<int>(0xFFFFFFFFull / 60000u) + 1;
    return now >= stamp ? now - stamp : now + kMinutesPerWrap - stamp;
}

// The path ends with part, and part begins a folder or file name there (or is a path itself).
bool EndsAtFolder(const CStringA& path, const CStringA& part) {
    const std::string_view p(path.CStr(), path.Length()), q(part.CStr(), part.Length());
    if (q.empty() || !p.ends_with(q)) return false;
    return p.size() == q.size() || q.front() == '/' || p[p.size() - q.size() - 1] == '/';
}

// The path without the extension of its file name ("books" of ".../books.ac2").
CStringA WithoutExtension(const CStringA& path) {
    const std::string_view p(path.CStr(), path.Length());
    const std::size_t slash = p.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = p.rfind('.');
    CStringA stem;
    if (dot == std::string_view::npos || dot <= start) return path;
    stem.AssignChars(p.data(), static_cast<u32>(dot));
    return stem;
}

CStringA FromView(std::string_view text) {
    CStringA out;
    out.AssignChars(text.data(), static_cast<u32>(text.size()));
    return out;
}

// A book a name fits: whether with the letter case as given, and by its file name without the
// extension.
struct NameFit {
    KelCartella* doc;
    bool sameCase;
    bool byStem;
};

// The one book fitted, or the one fitted in the same case among several; else none, with the
// books fitted listed.
const NameFit* OnlyOne(const std::vector<NameFit>& fits, std::vector<KelCartella*>* fitting) {
    if (fits.size() == 1) return &fits.front();
    const NameFit* sameCase = nullptr;
    int sameCaseCount = 0;
    for (const NameFit& f : fits)
        if (f.sameCase) {
            sameCase = &f;
            ++sameCaseCount;
        }
    if (sameCaseCount == 1) return sameCase;
    if (fitting != nullptr)
        for (const NameFit& f : fits) fitting->push_back(f.doc);
    return nullptr;
}

// The entry of the folder, other than own, that given names in other letters; empty when none.
CStringA OtherEntryInLetters(const CStringA& folder, const CStringA& own, const CStringA& given) {
    const CStringA upperGiven = Upper(given);
    for (const std::string& entry : pl::ListNames(ToFileSystemPath(ToOemFileName(folder)))) {
        CStringA name;
        if (!FromFileSystemPath(entry, name)) continue;  // no request can spell it
        name = ToAnsiFileName(name);
        if (name != own && Upper(name) == upperGiven) return name;
    }
    return CStringA();
}

// A name that fits a book only in other letters could mean a second file or folder whose name
// differs from the book's in letter case alone: the one found on the disk, else empty. Only
// the folders and file name where the letters differ are read.
CStringA OtherFileInLetters(const CStringA& path, const CStringA& name, bool byStem) {
    const std::string_view p = path.View(), q = name.View();
    const std::size_t dot = byStem ? WithoutExtension(path).Length() : p.size();
    const std::string_view extension = p.substr(dot);
    const std::size_t tailAt = dot - q.size();  // where the part the name fits begins
    for (std::size_t start = 0; start <= q.size();) {
        std::size_t end = q.find('/', start);
        if (end == std::string_view::npos) end = q.size();
        const std::string_view given = q.substr(start, end - start);
        const std::string_view own = p.substr(tailAt + start, end - start);
        if (given != own) {
            const bool last = end == q.size();
            const CStringA folder = FromView(p.substr(0, tailAt + start));
            const CStringA other =
                OtherEntryInLetters(folder, FromView(own) + FromView(last ? extension : ""),
                                    FromView(given) + FromView(last ? extension : ""));
            if (other.HasText()) return folder + other;
        }
        start = end + 1;
    }
    return CStringA();
}

// The name, read from the working folder, is a path: a full one, or one to a file on the disk.
bool NamesAFile(const CStringA& name, const CStringA& key) {
    return name.View().front() == '/' || pl::FileSizeOf(ToFileSystemPath(ToOemFileName(key))) >= 0;
}

}  // namespace

KelCartMgr* GetCartMgr() { return g_cartMgr; }

KelCartMgr* SetCartMgr(KelCartMgr* manager) {
    KelCartMgr* previous = g_cartMgr;
    g_cartMgr = manager;
    return previous;
}

KelCartMgr::KelCartMgr() = default;

KelCartMgr::~KelCartMgr() { DeleteAll(); }

bool KelCartMgr::Add(std::unique_ptr<KelCartella> doc) {
    if (!doc) return false;
    m_cartelle.insert(m_cartelle.begin(), std::move(doc));
    return true;
}

KelCartella* KelCartMgr::GetAt(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return m_cartelle[static_cast<size_t>(index)].get();
}

KelCartella* KelCartMgr::FindByPath(CStringA path, bool alsoPartial) const {
    if (alsoPartial) return FindByName(path);
    if (!path.HasText()) return nullptr;
    // The key is resolved once: a request names a book many times a second, and resolving
    // it again beside every open book's path tripled the calls to the file system.
    const CStringA key = GetCanonicalPath(path);
    auto same = [&key](const CStringA& p) { return p.Length() == key.Length() && p.View() == key.View(); };
    for (const auto& doc : m_cartelle) {
        const CStringA mine = PathOf(*doc);
        if (mine.HasText() && (same(mine) || same(GetCanonicalPath(mine)))) return doc.get();
    }
    return nullptr;
}

KelCartella* KelCartMgr::FindByName(const CStringA& name, std::vector<KelCartella*>* fitting,
                                    std::vector<CStringA>* onDisk) const {
    if (fitting != nullptr) fitting->clear();
    if (onDisk != nullptr) onDisk->clear();
    if (!name.HasText()) {
        // A command-server request without a name means the document without a file; where
        // there are several, it names none of them.
        std::vector<NameFit> untitled;
        for (const auto& doc : m_cartelle)
            if (!PathOf(*doc).HasText()) untitled.push_back({doc.get(), false, false});
        const NameFit* only = OnlyOne(untitled, fitting);
        return only != nullptr ? only->doc : nullptr;
    }
    // Each book's path is canonical as it was opened or saved: the name alone is resolved, and
    // only once, for a request names a book many times a second.
    const CStringA key = GetCanonicalPath(name);
    for (const auto& doc : m_cartelle)
        if (PathOf(*doc) == key) return doc.get();
    // A path names one file: a book that merely shares its file name is another book.
    if (NamesAFile(name, key)) return FindByPath(key, false);
    // The list holds the most recent first: taking the first that fits would hand a name to
    // whichever book was opened last. Only a name that fits one book alone is taken.
    const CStringA upperName = Upper(name);
    std::vector<NameFit> fits;
    for (const auto& doc : m_cartelle) {
        const CStringA path = PathOf(*doc);
        if (!path.HasText()) continue;
        const CStringA stem = WithoutExtension(path);
        const bool byName = EndsAtFolder(Upper(path), upperName);
        if (byName || EndsAtFolder(Upper(stem), upperName))
            fits.push_back(
                {doc.get(), EndsAtFolder(path, name) || EndsAtFolder(stem, name), !byName});
    }
    const NameFit* fit = OnlyOne(fits, fitting);
    if (fit == nullptr) return nullptr;
    const CStringA path = PathOf(*fit->doc);
    // Given its extension, a name without one may name a file of the working folder, which is
    // then the one meant, as it is for a name with one.
    if (fit->byStem) {
        const CStringA asFile = key + FromView(path.View().substr(WithoutExtension(path).Length()));
        if (pl::FileSizeOf(ToFileSystemPath(ToOemFileName(asFile))) >= 0 &&
            GetCanonicalPath(asFile) != path)
            return nullptr;
    }
    if (fit->sameCase) return fit->doc;
    // In other letters the name may mean a file that is not open, where the disk tells the two
    // names apart.
    const CStringA other = OtherFileInLetters(path, name, fit->byStem);
    if (!other.HasText()) return fit->doc;
    if (onDisk != nullptr) *onDisk = {path, other};
    return nullptr;
}

KindMaker* KelCartMgr::SetKindMaker(KindMaker* maker) {
    KindMaker* previous = m_kindMaker;
    m_kindMaker = maker;
    return previous;
}

OldFileConverter* KelCartMgr::SetOldFileConverter(OldFileConverter* converter) {
    OldFileConverter* previous = m_converter;
    m_converter = converter;
    return previous;
}

std::unique_ptr<KelCartella> KelCartMgr::CreateDocument(const CartellaAppDes& des) {
    auto doc = std::make_unique<KelCartella>();
    CartellaAppDes type = des;
    if (m_kindMaker == nullptr || m_kindMaker->CreateDocumentKind(doc.get(), type) == nullptr) {
        ShowMessageDialog(3057);
        return nullptr;
    }
    return doc;
}

KelCartella* KelCartMgr::NewDocument(const CartellaAppDes& des) {
    std::unique_ptr<KelCartella> doc = CreateDocument(des);
    if (!doc) return nullptr;
    doc->WriteCreationData();
    doc->SetModified(false);
    KelCartella* added = doc.get();
    Add(std::move(doc));
    return added;
}

KelCartella* KelCartMgr::OpenFile(CStringA path, bool* alreadyOpen, bool readOnlyIfInUse) {
    if (alreadyOpen != nullptr) *alreadyOpen = false;
    if (!path.HasText()) return nullptr;
    path = GetCanonicalPath(path);
    // A read-only copy the file on the disk has left behind, holding nothing of the user's,
    // gives way to the file as it is now, once that is read.
    KelCartella* outdated = nullptr;
    if (KelCartella* open = FindByPath(path, false); open != nullptr) {
        if (open->IsClosePending() && !open->IsInUse()) {
            // Its close was asked for (its save question answered), and only waits for the
            // loop: it goes first, and the file opens again as it is on disk.
            Close(open);
        } else if (!open->IsInUse() && !open->IsModified() && open->IsOutdatedCopy()) {
            outdated = open;
        } else {
            // A close that still waits for a command of the document cannot go first: the
            // open keeps the document, as whoever asked for it is told.
            open->ClearClosePending();
            if (alreadyOpen != nullptr) *alreadyOpen = true;
            return open;
        }
    }
    TipoFileVortan file(path);
    if (!file.Open(0, nullptr)) {
        ShowItemMessageDialog(path, 3059);
        return nullptr;
    }
    // Taken before reading: a change made while it is read is one the book does not hold.
    pl::FileIdentity read;
    const bool identified = file.IdentifyOpen(read);
    FileHeader header;
    header.Init();
    if (!ReadFileHeader(file, header) || !file.Seek(0)) {
        // Files of the oldest format carry no such header.
        (void)file.Close();  // read only: closing cannot lose anything
        if (outdated != nullptr) Close(outdated);
        return OpenVersion2File(path);
    }
    std::unique_ptr<KelCartella> doc = CreateDocument(header.GetAppDes());
    if (!doc) return nullptr;
    StorageType storage(&file, doc.get());
    if (!storage.Load()) return nullptr;  // the loader reported why
    (void)file.Close();  // read only: closing cannot lose anything
    // A file of the previous format was read into doc and converted into another document,
    // which takes its place; the old one goes here.
    if (std::unique_ptr<KelCartella> converted = storage.TakeReplacement())
        doc = std::move(converted);
    // Loaded as it stands; the kind may then mark it, when it upgrades an older layout.
    if (!doc->IsConverted()) doc->SetModified(false);
    if (!doc->AfterLoad()) {
        ShowItemMessageDialog(path, 3060);
        return nullptr;
    }
    doc->ReadBasicData();
    if (!doc->CheckPassword()) return nullptr;
    doc->SetPath(path);
    if (identified) doc->GetFile().SetKnownIdentity(read);
    if (readOnlyIfInUse && IsFileInUse(path)) {
        ShowItemMessageDialog(path, 3157);
        doc->SetReadOnly(true);
    } else {
        doc->GetFile().OpenLockHandle();
    }
    if (outdated != nullptr) {
        Close(outdated);
        if (MsgMgr* messages = GetMsgMgr()) messages->ShowItemMessage(path, kMsgReadAgain);
    }
    KelCartella* added = doc.get();
    Add(std::move(doc));
    GetSettings()->RemoveRecentFile(path);
    return added;
}

KelCartella* KelCartMgr::OpenVersion2File(const CStringA& path) {
    bool refused = false;
    std::unique_ptr<KelCartella> doc = ImportVersion2File(path, &refused);
    if (!doc) {
        if (!refused) ShowItemMessageDialog(path, 3060);
        return nullptr;
    }
    doc->GetFile().OpenLockHandle();
    KelCartella* added = doc.get();
    Add(std::move(doc));
    GetSettings()->RemoveRecentFile(path);
    return added;
}

KelCartella* KelCartMgr::ChooseAndOpen(CStringA proposedFile, bool* alreadyOpen, bool readOnlyIfInUse) {
    if (alreadyOpen != nullptr) *alreadyOpen = false;
    ImpostazioniBase* settings = GetSettings();
    pl::FileDialogData data;
    data.save = false;
    data.flags = pl::OFN_FILEMUSTEXIST | pl::OFN_HIDEREADONLY;
    data.defaultExt = LoadResString(3323);
    data.filter = LoadResString(3321);
    const bool fromFolder = !proposedFile.HasText();
    if (fromFolder) data.initialDir = settings->DocumentFolder;
    else data.fileName = proposedFile;
    if (pl::ChooseFile(nullptr, data) != pl::IDOK || data.fileName.empty()) return nullptr;
    const CStringA chosen(data.fileName);
    if (fromFolder) settings->DocumentFolder = GetPathDirectory(chosen);
    return OpenFile(chosen, alreadyOpen, readOnlyIfInUse);
}

KelCartella* KelCartMgr::ChooseAndOpenFile(bool* alreadyOpen, bool readOnlyIfInUse) {
    return ChooseAndOpen(CStringA(), alreadyOpen, readOnlyIfInUse);
}

KelCartella* KelCartMgr::ChooseAndOpenFileFrom(CStringA proposedFile, bool* alreadyOpen,
                                               bool readOnlyIfInUse) {
    return ChooseAndOpen(proposedFile, alreadyOpen, readOnlyIfInUse);
}

std::unique_ptr<KelCartella> KelCartMgr::TakeOff(KelCartella* doc) {
    auto it = std::find_if(m_cartelle.begin(), m_cartelle.end(),
                           [doc](const std::unique_ptr<KelCartella>& d) { return d.get() == doc; });
    if (it == m_cartelle.end()) return nullptr;
    std::unique_ptr<KelCartella> taken = std::move(*it);
    m_cartelle.erase(it);
    return taken;
}

bool KelCartMgr::Close(KelCartella* doc) {
    // A pointer to a document closed before is only compared, never read.
    if (IsListed(m_cartelle, doc) && doc->IsInUse()) {
        doc->SetClosePending();
        return true;
    }
    std::unique_ptr<KelCartella> taken = TakeOff(doc);
    if (!taken) return false;
    GetSettings()->AddRecentFile(PathOf(*taken));
    taken.reset();
    if (MsgMgr* messages = GetMsgMgr(); messages != nullptr) messages->RefreshWindow();
    return true;
}

void KelCartMgr::ClosePending() {
    for (std::size_t i = 0; i < m_cartelle.size();) {
        KelCartella* doc = m_cartelle[i].get();
        if (doc->IsClosePending() && !doc->IsInUse() && Close(doc))
            i = 0;  // closing runs code that may change the list: look again from the head
        else
            ++i;
    }
}

bool KelCartMgr::QuerySaveAll() {
    // The questions run code that may walk the list; walk a copy.
    for (KelCartella* doc : ListedNow(m_cartelle)) {
        if (!IsListed(m_cartelle, doc)) continue;
        UsoCartella uso(doc);  // its question and its save run the loop
        if (!doc->QuerySave()) return false;
    }
    return true;
}

void KelCartMgr::CloseAll() {
    if (!QuerySaveAll()) return;
    DeleteAll();
}

void KelCartMgr::DeleteAll() {
    while (!m_cartelle.empty()) {
        std::unique_ptr<KelCartella> doc = std::move(m_cartelle.front());
        m_cartelle.erase(m_cartelle.begin());
        GetSettings()->AddRecentFile(PathOf(*doc));
    }
}

bool KelCartMgr::ContainsDataUnit(const KelDataUnit* unit) const {
    for (const auto& doc : m_cartelle)
        if (doc->HasDataUnit(unit)) return true;
    return false;
}

// From a change of the settings, the colours or the zoom, outside any command of the documents.
void KelCartMgr::RefreshAllViews() {
    for (KelCartella* doc : ListedNow(m_cartelle)) {
        if (!IsListed(m_cartelle, doc)) continue;
        UsoCartella uso(doc);  // what a view runs may ask for its document's close
        doc->RefreshAllViews();
    }
}

bool KelCartMgr::AutoSave() {
    if (m_autoSaving) return false;
    m_autoSaving = true;
    // Read afresh for each document: the code a question runs may replace the settings. Not
    // from a box's loop: the command that opened it may be half way through a document, which
    // must not be saved so; the timer comes again.
    if (GetSettings()->SaveAutomatically && pl::ModalLoops() == 0) {
        const int now = static_cast<int>(pl::GetTickCount() / 60000u);
        for (KelCartella* doc : ListedNow(m_cartelle)) {
            // An earlier question runs other code, which may have closed this one. One whose
            // close waits keeps what the user chose then: unsaved changes go with it.
            if (!IsListed(m_cartelle, doc) || doc->IsClosePending()) continue;
            if (MinutesSince(doc->GetTimeStamp(), now) < GetSettings()->SaveInterval) continue;
            // A box of the save runs the loop, and a close carried out there would free the
            // document under it.
            UsoCartella uso(doc);
            AutoSaveDocument(*doc);
            doc->Stamp();
        }
    }
    m_autoSaving = false;
    return false;
}

void KelCartMgr::AutoSaveDocument(KelCartella& doc) {
    if (!doc.IsModified()) return;
    if (GetSettings()->SaveWithoutAsking) {
        doc.Save();
        return;
    }
    CStringA text = LoadResString(3108);
    text += '\n';
    text += PathOf(doc);
    const int answer =
        pl::MessageBox(nullptr, text, LoadResString(3151), pl::MB_YESNO | pl::MB_ICONQUESTION);
    // A close asked while the question was open wins: it was asked without saving.
    if (answer == pl::IDYES && !doc.IsClosePending()) doc.Save();
}

bool KelCartMgr::ApplyOptionsToAll(const ImpostazioniBase& newSettings) {
    const ImpostazioniBase old = *GetSettings();
    SetSettings(newSettings);
    CStringA fontName = newSettings.FontName;
    if (!fontName.HasText()) fontName = LoadResString(3333);
    bool languageChanged = false;
    if (LanguageDll* languages = TheLanguageDll(); languages != nullptr)
        languageChanged = languages->SelectLanguage(newSettings.LangIDProgram) != old.LangIDProgram;
    // The rows' fonts are made again, at the new zoom and in the new font, when next drawn.
    if (StiliList* styles = GetRowStyles()) styles->Clear();
    if (newSettings.MaxUndo != old.MaxUndo)
        for (const auto& doc : m_cartelle)
            if (StoriaUndo* history = doc->GetUndoHistory()) history->SetMaxLevels(newSettings.MaxUndo);
    if (!fontName.Equals(old.FontName) || newSettings.Zoom != old.Zoom) RefreshAllViews();
    if (newSettings.SaveAutomatically != old.SaveAutomatically)
        for (const auto& doc : m_cartelle) doc->Stamp();
    return languageChanged;
}

bool KelCartMgr::ApplyOptions(pl::TWindow* parent) {
    DlgImpostazioniBase dialog(parent, *GetSettings());
    if (dialog.Execute() != pl::IDOK) return false;
    const bool languageChanged = ApplyOptionsToAll(dialog.GetSettings());
    GetSettings()->KeepAccepted();
    return languageChanged;
}

bool AskNewFileSettings(const CartellaAppDes& type, pl::TWindow* parent) {
    return AskNewFileSettings(type, parent, *GetSettings());
}

bool AskNewFileSettings(const CartellaAppDes& type, pl::TWindow* parent,
                        const ImpostazioniBase& proposed) {
    DlgImpostazioniNuova dialog(parent, proposed);
    dialog.SetSecondCurrency(IsMultiCurrencyAppDes(type));
    if (dialog.Execute() != pl::IDOK) return false;
    SetSettings(dialog.GetSettings())->KeepAccepted();
    return true;
}

bool AskConvertedFileSettings(const CartellaAppDes& type, const CStringA& path) {
    // Not converted on defaults nobody saw, whether or not the user shows boxes: the open is
    // refused aloud, and the user converts it from the program.
    if (pl::Unattended::Active()) {
        ShowItemMessageDialog(path, kMsgOlderFormatNotConverted);
        return false;
    }
    if (MsgMgr* messages = GetMsgMgr(); messages != nullptr && !messages->GetShowDialogs())
        return true;
    CartellaHost* host = GetCartellaHost();
    DlgImpostazioniNuova dialog(host != nullptr ? host->GetClientWindow() : nullptr,
                                *GetSettings());
    dialog.SetSecondCurrency(IsMultiCurrencyAppDes(type));
    dialog.SetLanguageOnly(true);
    if (dialog.Execute() != pl::IDOK) return false;
    SetSettings(dialog.GetSettings())->KeepAccepted();
    return true;
}

KelCartella* KelCartMgr::NewFile() {
    CStringA programFolder;
    FromFileSystemPath(pl::ExecutableDirectory(), programFolder);
    if (m_kindMaker == nullptr) return nullptr;
    CartellaHost* host = GetCartellaHost();
    pl::TWindow* parent = host != nullptr ? host->GetClientWindow() : nullptr;
    ListaContCampo templateLines;
    ScanTemplateFiles(&templateLines, programFolder + CStringA("examples/"));
    NewFileChoice choice;
    if (m_kindMaker->ChooseNewFile(parent, templateLines, choice) != pl::IDOK) return nullptr;
    const CartellaAppDes type(choice.group, choice.number, CartellaAppDes::kCatalogueVersion);
    CStringA example = choice.example;
    example.Trim(' ');
    KelCartella* doc = nullptr;
    if (example.HasText()) {
        if (!FileExists(example) && FileExists(programFolder + example)) example = programFolder + example;
        bool alreadyOpen = false;
        doc = OpenFile(GetFullPath(example), &alreadyOpen, false);
    } else {
        if (!AskNewFileSettings(type, parent)) return nullptr;
        doc = NewDocument(type);
        if (doc == nullptr) ShowMessageDialog(3058);
    }
    if (doc == nullptr) return nullptr;
    {
        // Listed and still without a window: the dialog's loop may ask for its close.
        UsoCartella uso(doc);
        if (KelAction* kind = doc->GetAction()) kind->EditBasicData(parent);
        // An example is never overwritten by a later save.
        doc->MakeUntitled();
    }
    return doc->IsClosePending() ? nullptr : doc;
}

bool RefuseOpenDocumentFile(const CStringA& path, const KelCartella* writer) {
    if (!path.HasText()) return false;
    CStringA own;
    if (writer != nullptr) writer->GetPath(own);
    const KelCartMgr* manager = GetCartMgr();
    const bool held = (own.HasText() && SameDocumentPath(own, path)) ||
                      (manager != nullptr && manager->FindByPath(path, false) != nullptr) ||
                      IsFileInUse(path);
    if (held) ShowItemMessageDialog(path, kMsgAlreadyLoaded);
    return held;
}
