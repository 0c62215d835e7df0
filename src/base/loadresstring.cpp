/*
 * Finds a text by number in a resource module and hands it back in its 8-bit form. The three
 * loaders end in LoadResStringFrom, which replaces a null module first with the current language
 * module, then with the registered main one. A failed lookup gives an empty text, with no other
 * sign of the failure.
 */
#include "base/loadresstring.h"
#include "base/languagedll.h"
#include "platform/res.h"
#include "platform/text.h"
#include <string>

namespace {

const pl::ResModule* g_mainModule = nullptr;

// The loader's buffer holds 512 bytes with the terminating zero.
constexpr std::size_t kMaxTextBytes = 511;

}  // namespace

const pl::ResModule* MainModule() { return g_mainModule; }
void SetMainModule(const pl::ResModule* module) { g_mainModule = module; }

CStringA LoadResString(u32 id) { return LoadResStringFrom(nullptr, id, 0); }

CStringA LoadResStringLang(u32 id, int lcid) {
    const LanguageDll* dll = TheLanguageDll();
    const pl::ResModule* module = dll != nullptr ? dll->ModuleFor(lcid) : nullptr;
    return LoadResStringFrom(module, id, 0);
}

CStringA LoadResStringFrom(const pl::ResModule* module, u32 id, int language) {
    if (module == nullptr) {
        const LanguageDll* dll = TheLanguageDll();
        module = dll != nullptr ? dll->CurrentModule() : nullptr;
        if (module == nullptr) module = MainModule();
    }
    if (module == nullptr) return CStringA();
    std::u16string units;
    if (!module->FindString(id, static_cast<u16>(language & 0xFFFF), units) || units.empty())
        return CStringA();
    std::string ansi;
    pl::WideToAnsi(units, ansi);
    // The text ends at its first zero, as the loader's zero-terminated buffer would.
    const std::size_t zero = ansi.find('\0');
    if (zero != std::string::npos) ansi.resize(zero);
    // Too long gives nothing rather than a shortened text: 511 bytes pass, 512 do not. The cut at
    // the zero comes first, so bytes after it don't count.
    if (ansi.size() > kMaxTextBytes) return CStringA();
    return CStringA(ansi.c_str());
}
