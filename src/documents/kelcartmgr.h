// The document manager: owns every open document, opens files (finding a document that is
// already open by its canonical path), creates new documents from a file type or an example,
// closes them, keeps the recent-file list to files that are not open, and runs the autosave
// pass of the 60-second timer.
#pragma once
#include "base/cstringa.h"

#include <memory>
#include <vector>

class CartellaAppDes;
class ImpostazioniBase;
class KelAction;
class KelCartella;
class KelDataUnit;
class KindMaker;
class OldFileConverter;
namespace pl {
class TWindow;
}

// The settings a new document of the type takes, edited on a copy of the program settings
// that replaces them on OK; false on Cancel.
bool AskNewFileSettings(const CartellaAppDes& type, pl::TWindow* parent);
// The same, the dialog proposing the given settings in place of the program's.
bool AskNewFileSettings(const CartellaAppDes& type, pl::TWindow* parent,
                        const ImpostazioniBase& proposed);

// The settings of a document converted from the older file at path (language only), over the
// MDI client; they replace the program settings on OK. While dialogs are suppressed the
// settings stay as they are, as if confirmed. False on Cancel, and for a request of another
// program, which has nobody to choose them: the Messages pane tells why.
bool AskConvertedFileSettings(const CartellaAppDes& type, const CStringA& path);

class KelCartMgr {
public:
    static constexpr unsigned kAutoSaveTimerMs = 60000;

    KelCartMgr();
    ~KelCartMgr();  // deletes the remaining documents without questions
    KelCartMgr(const KelCartMgr&) = delete;
    KelCartMgr& operator=(const KelCartMgr&) = delete;

    // Who makes the kinds of new and opened documents (not owned); without one no type has a
    // kind. Returns the previous one.
    KindMaker* SetKindMaker(KindMaker* maker);
    KindMaker* GetKindMaker() const { return m_kindMaker; }
    // Who converts documents of the older formats (not owned); without one such files do
    // not open. Returns the previous one.
    OldFileConverter* SetOldFileConverter(OldFileConverter* converter);
    OldFileConverter* GetOldFileConverter() const { return m_converter; }

    bool Add(std::unique_ptr<KelCartella> doc);  // at the head of the list
    int Count() const { return static_cast<int>(m_cartelle.size()); }
    KelCartella* GetAt(int index) const;  // 0 is the most recently added

    // By canonical path, exactly; with alsoPartial, by name as FindByName finds it. An empty
    // path finds nothing (alsoPartial: the one document without a file, when there is one only).
    KelCartella* FindByPath(CStringA path, bool alsoPartial) const;
    // The one document another program means by name. A name that is a full path, or that,
    // read from the working folder, names a file on the disk (given the extension of the book
    // it fits, when it has none), names that file alone: the document open from it, or none. Any
    // other name fits a document by its file name (with or without its extension) or its last
    // folders and file name, never by a folder alone. Letter case tells apart the books a name fits
    // alike; a fit in other letters is not taken where the disk holds a second name in those
    // letters beside the book's own, listed in onDisk. A name that fits more than one book finds
    // none, and those it fits are listed in fitting. An empty name finds the document without a
    // file when there is one only.
    KelCartella* FindByName(const CStringA& name, std::vector<KelCartella*>* fitting = nullptr,
                            std::vector<CStringA>* onDisk = nullptr) const;

    std::unique_ptr<KelCartella> CreateDocument(const CartellaAppDes& des);
    KelCartella* NewDocument(const CartellaAppDes& des);
    // The document of the file at path, opened or found open. One whose close was asked for
    // and waits only for the loop is closed first and opened again from the file; one whose
    // close waits for a command of its own stays open, its close dropped.
    KelCartella* OpenFile(CStringA path, bool* alreadyOpen, bool readOnlyIfInUse);
    KelCartella* ChooseAndOpenFile(bool* alreadyOpen, bool readOnlyIfInUse);
    KelCartella* ChooseAndOpenFileFrom(CStringA proposedFile, bool* alreadyOpen, bool readOnlyIfInUse);

    // The New command: a document of a file type, or an example opened as a document
    // without a file; null when cancelled or failed, or when its close was asked for meanwhile.
    KelCartella* NewFile();

    // Takes the document off the list and deletes it; while a command of it runs (IsInUse)
    // the close is only noted and carried out from the loop once the command has ended. False
    // when the document is not listed.
    bool Close(KelCartella* doc);
    // Carries out the closes noted for documents whose commands have ended.
    void ClosePending();
    bool CloseUnlessKept(KelCartella* doc, bool keep) { return keep ? true : Close(doc); }
    bool QuerySaveAll();
    void CloseAll();
    void DeleteAll();

    bool ContainsDataUnit(const KelDataUnit* unit) const;
    void RefreshAllViews();
    // New program settings for every open document. True when the program language changed,
    // so that the frame reloads its language resources.
    bool ApplyOptionsToAll(const ImpostazioniBase& newSettings);
    // The program options dialog over a copy of the settings; on OK the copy is applied to
    // every open document. True when the program language changed.
    bool ApplyOptions(pl::TWindow* parent);

    // One autosave pass; always false. A document whose close waits is left as it is.
    bool AutoSave();  // false only when already running
    bool IsAutoSaving() const { return m_autoSaving; }

private:
    // A file without the header of the current formats, tried as one of the oldest format.
    KelCartella* OpenVersion2File(const CStringA& path);
    KelCartella* ChooseAndOpen(CStringA proposedFile, bool* alreadyOpen, bool readOnlyIfInUse);
    std::unique_ptr<KelCartella> TakeOff(KelCartella* doc);
    void AutoSaveDocument(KelCartella& doc);

    std::vector<std::unique_ptr<KelCartella>> m_cartelle;  // front: the most recent
    bool m_autoSaving = false;
    KindMaker* m_kindMaker = nullptr;
    OldFileConverter* m_converter = nullptr;
};

// The application's manager; tests install a fresh one.
KelCartMgr* GetCartMgr();
KelCartMgr* SetCartMgr(KelCartMgr* manager);  // returns the previous one
inline KelCartMgr* InstallGlobal(KelCartMgr* manager) { return SetCartMgr(manager); }

// An export, an HTML page or an archive never takes the place of a book: true, the file named
// to the user, when path is the file of an open document (writer's own, an other one listed,
// or one another instance holds).
[[nodiscard]] bool RefuseOpenDocumentFile(const CStringA& path, const KelCartella* writer);
