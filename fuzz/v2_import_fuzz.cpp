// Any bytes fed to the import of the oldest format's files, with the program's kinds and
// converter: it must give a document or nothing, never crash, read out of bounds or allocate
// what the file cannot hold. The program's headless host stands in for the screen and the user:
// every question is cancelled; the settings of a new document are taken as they are.
#include "accounting/kindregistry.h"
#include "base/msgmgr.h"
#include "documents/importversion2.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "exchange/oldfileconversion.h"
#include "platform/gdi.h"
#include "platform/headless/headlessdc.h"
#include "platform/headless/scripteduihost.h"
#include "platform/uihost.h"
#include "shell/appglobals.h"
#include "tables/stacknotifychange.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const std::string& InputPath() {
    static const std::string path = [] {
        std::string dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return dir + "/kel_fuzz_v2_" + std::to_string(::getpid()) + ".ac2";
    }();
    return path;
}

struct Globals {
    Globals() {
        pl::SetGdiHost(&screen);
        pl::SetUiHost(&user);
        RegisterAllKinds(kinds);
        manager.SetKindMaker(&kinds);
        manager.SetOldFileConverter(&converter);
        SetCartMgr(&manager);
        SetMsgMgr(&messages);
        SetStackNotifyChange(&guard);
    }
    pl::HeadlessGdiHost screen;
    pl::ScriptedUiHost user;  // no answers: every question is cancelled
    KindRegistry kinds;
    ConvertitoreFileVecchi converter;
    KelCartMgr manager;
    MsgMgr messages;
    StackNotifyChange guard;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Globals globals;
    std::FILE* f = std::fopen(InputPath().c_str(), "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    globals.messages.SetShowDialogs(false);
    bool refused = false;
    std::unique_ptr<KelCartella> doc = ImportVersion2File(InputPath().c_str(), &refused);
    globals.messages.ClearMessages();
    return 0;
}
