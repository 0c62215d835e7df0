/*
 * Drives the loading and saving of a document over a record stream. Loading reads the file header,
 * picks a reader by its major and minor version and makes sure a failure is reported; saving
 * always writes the current format. The two functions at the end wrap this for a plain path,
 * opening and closing the stream themselves.
 */
#include "documents/storagetype.h"

#include "base/filepath.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "documents/tipofilevortan.h"

#include <string>

StorageType::StorageType(TipoFileVortan* stream, KelCartella* document)
    : m_document(document), m_stream(stream) {
    m_header.Init();
    if (document != nullptr) {
        const CartellaAppDes& type = document->GetBasicData().appDes;
        m_header.group = type.group;
        m_header.number = type.number;
        m_header.typeVersion = type.version;
    }
}

StorageType::~StorageType() = default;

CStringA StorageType::VersionText() const {
    const std::string text = std::to_string(m_header.major) + "." + std::to_string(m_header.minor);
    return CStringA(text.c_str());
}

void StorageType::Report(int messageId, const CStringA& text) const {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr || m_stream == nullptr) return;
    CStringA path;
    m_stream->GetPath(path);
    // A given text wins over messageId, which then goes unused; the id counts only when the text
    // is empty.
    if (text.HasText()) messages->ShowItemText(path, text);
    else messages->ShowItemMessage(path, messageId);
}

bool StorageType::Load() {
    bool reported = false;
    const bool ok = ReadVersion(reported);
    // A file that could not be read is never passed over in silence.
    if (!ok && !reported) Report(kMsgInvalidFormat, CStringA());
    return ok;
}

bool StorageType::ReadVersion(bool& reported) {
    if (m_stream == nullptr || m_document == nullptr) return false;
    if (!ReadFileHeader(*m_stream, m_header)) return false;
    // The stream is told the version before its first record is read; Save likewise sets it before
    // the tree is written. The record read next is the begin record on which the block readers
    // expect to be entered.
    m_stream->SetVersion(m_header.major);
    if (!m_stream->ReadRecord()) return false;

    CStringA path;
    m_stream->GetPath(path);
    const int fileSize = GetFileSize(path);
    WaitToolAccess progress(fileSize, kMsgLoading);
    m_progress = true;

    const i32 major = m_header.major;
    const i32 minor = m_header.minor;
    if ((major == 0 || major == 300) && minor == 0) {
        const bool read = ReadVersion300Document();
        // Whatever came of it, the document in hand is no longer the file as it stands.
        m_document->SetModified(true);
        m_document->SetConverted(true);
        // Any other failure of the conversion leaves reported false, so Load still shows
        // kMsgInvalidFormat.
        if (m_refused) reported = true;  // the user's answer, or a message already shown
        return read;
    }
    if (major == FileHeader::kMajor) {
        // A newer minor version only warns and the reading goes on. Since reported stays false, a
        // failure in the tree shows a second message.
        if (minor != 0) {
            CStringA text = LoadResString(kMsgNewerMinor);
            text.Replace("@1", VersionText());
            Report(kMsgNewerMinor, text);
        }
        return ReadDocumentTree();
    }
    if (major > FileHeader::kMajor) {
        CStringA text = LoadResString(kMsgNewerMajor);
        text.Replace("@1", VersionText());
        Report(kMsgNewerMajor, text);
        reported = true;
    }
    // A major below kMajor that the old reader did not take, such as 299, arrives here with
    // reported false, so Load gives the general message; a newer major has already had its own.
    return false;
}

bool StorageType::Save() {
    if (m_stream == nullptr || m_document == nullptr) return false;
    // Set on every save, because a header filled by Load may hold another version than the tree
    // written below.
    m_header.major = FileHeader::kMajor;
    m_header.minor = FileHeader::kMinor;
    if (!WriteFileHeader(*m_stream, m_header)) return false;
    m_stream->SetVersion(FileHeader::kMajor);
    return WriteDocumentTree();
}

bool SaveDocumentFile(KelCartella& document, const CStringA& path) {
    TipoFileVortan file(path);
    if (!file.Open(4, nullptr)) return false;
    StorageType storage(&file, &document);
    const bool ok = storage.Save();
    // Close stands first so that it runs even after a failed save; the other way round, && would
    // skip it. A failed close also makes the save fail.
    return file.Close() && ok;
}

bool LoadDocumentFile(KelCartella& document, const CStringA& path) {
    TipoFileVortan file(path);
    if (!file.Open(0, nullptr)) {
        if (MsgMgr* messages = GetMsgMgr()) messages->ShowItemMessage(path, StorageType::kMsgInvalidFormat);
        return false;
    }
    StorageType storage(&file, &document);
    // A file of an older format becomes another document, which this form cannot hand back.
    const bool ok = storage.Load() && storage.GetDocument() == &document;
    (void)file.Close();  // read only: closing cannot lose anything
    // What the document manager does before it reads: the document takes the file's type.
    if (ok) document.GetBasicData().appDes = storage.GetHeader().GetAppDes();
    return ok;
}
