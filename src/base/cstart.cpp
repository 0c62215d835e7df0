#include "base/cstart.h"
#include "base/contcampo.h"
#include "base/cstringref.h"
#include "base/fontlist.h"
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "base/setupinternazionale.h"

namespace {

bool g_startedOnce = false;

}  // namespace

bool LibraryStartedOnce() { return g_startedOnce; }

CStart::CStart(const pl::ResModule* mainModule) {
    if (g_startedOnce) return;
    g_startedOnce = true;
    m_started = true;
    SetMainModule(mainModule);
    CreateStringPool();
    CreateSharedEmptyBuffers();
    CreateFontListRecord();
    CreateSetupInternazionale();
    SetTheLanguageDll(new LanguageDll(mainModule));
}

// The pool goes first, so that every buffer the other globals release afterwards is
// deleted at once rather than kept in a pool nobody will empty.
CStart::~CStart() {
    if (!m_started) return;
    DestroyStringPool();
    DestroySetupInternazionale();
    delete TheLanguageDll();
    SetTheLanguageDll(nullptr);
    DestroyFontListRecord();
    // A shared empty buffer still held by a string (a static one, say) stays alive for it.
    ReleaseSharedEmptyBuffers();
    SetMainModule(nullptr);
}
