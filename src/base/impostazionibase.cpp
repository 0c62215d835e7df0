#include "base/impostazionibase.h"

#include "base/canonicalpath.h"
#include "base/contcampo.h"
#include "base/fontlist.h"
#include "base/loadresstring.h"
#include "base/programidentity.h"
#include "base/setupinternazionale.h"
#include "platform/reg.h"
#include "platform/res.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <variant>

namespace {

constexpr u32 kKeyPathString = 3330;
constexpr u32 kTableFontString = 3333;
constexpr u32 kInterfaceFontString = 3334;
constexpr const char* kGeneral = "General";
constexpr const char* kRecentList = "Recent File List";
// Longer stored texts do not fit the buffer they are read into and count as unreadable.
constexpr std::size_t kMaxStoredText = 2047;

int RegionalCurrencyDigits() {
    const SetupInternazionale* regional = GetSetupInternazionale();
    return regional != nullptr ? regional->currencyDigits : 2;
}

bool SamePath(const CStringA& a, const CStringA& b) {
    return a.Length() == b.Length() && a.View() == b.View();
}

bool SameStoredValue(const pl::RegValue& a, const pl::RegValue& b) {
    return a.type == b.type && a.number == b.number && a.text == b.text;
}

std::unique_ptr<ImpostazioniBase>& Settings() {
    static std::unique_ptr<ImpostazioniBase> settings;
    return settings;
}

// The stored numbers and switches, in the order they are read and written. One table drives
// both directions, so the two can never disagree.
// A stored value outside its range (a hand-edited or damaged file) is taken as the default, as
// a missing one is: used as it stands it would cover the window with the info pane or keep
// millions of undo steps. The ranges are those Basic setup accepts.
using NumberMember = std::variant<int ImpostazioniBase::*, u16 ImpostazioniBase::*, bool ImpostazioniBase::*>;
using Range = ImpostazioniBase::Range;
constexpr Range kAnyInt{0, 0x7FFFFFFF};
constexpr Range kAnyU16{0, 0xFFFF};
constexpr Range kSwitch{0, 0x7FFFFFFF};  // any non-zero value is on
struct StoredNumber {
    const char* name;
    NumberMember member;
    Range range;
};
const StoredNumber kStoredNumbers[] = {
    {"DecimalAmount", &ImpostazioniBase::DecimalAmount, ImpostazioniBase::kDecimalsRange},
    {"DecimalAmountCurrency", &ImpostazioniBase::DecimalAmountCurrency,
     ImpostazioniBase::kDecimalsRange},
    {"Round05Up", &ImpostazioniBase::Round05Up, kSwitch},
    {"LangIDProgram", &ImpostazioniBase::LangIDProgram, kAnyU16},
    {"LangIDNewFile", &ImpostazioniBase::LangIDNewFile, kAnyU16},
    {"CountryIDNewFile", &ImpostazioniBase::CountryIDNewFile, kAnyInt},
    {"MaxUndo", &ImpostazioniBase::MaxUndo, ImpostazioniBase::kMaxUndoRange},
    {"CreateBackup", &ImpostazioniBase::CreateBackup, kSwitch},
    {"SaveAutomatically", &ImpostazioniBase::SaveAutomatically, kSwitch},
    {"SaveInterval", &ImpostazioniBase::SaveInterval, ImpostazioniBase::kSaveIntervalRange},
    {"Zoom", &ImpostazioniBase::Zoom, ImpostazioniBase::kZoomRange},
    {"LinesInfoWin", &ImpostazioniBase::LinesInfoWin, ImpostazioniBase::kLinesInfoWinRange},
    {"SumSelection", &ImpostazioniBase::SumSelection, kSwitch},
    {"LimitSmartFill", &ImpostazioniBase::LimitSmartFill, ImpostazioniBase::kLimitSmartFillRange},
    {"PrintAllBW", &ImpostazioniBase::PrintAllBW, kSwitch},
    {"RecentUsedFileList", &ImpostazioniBase::RecentUsedFileList, kSwitch},
};

// The texts stored only when they differ from their defaults.
struct StoredText {
    const char* name;
    CStringA ImpostazioniBase::*member;
};
const StoredText kStoredTexts[] = {
    {"FontName", &ImpostazioniBase::FontName},
    {"LastDirectory", &ImpostazioniBase::LastDirectory},
    {"CountryExamples", &ImpostazioniBase::CountryExamples},
    {"WebServer", &ImpostazioniBase::WebServer},
};

u32 NumberOf(const ImpostazioniBase& s, const NumberMember& m) {
    return std::visit([&](auto member) { return static_cast<u32>(s.*member); }, m);
}

void SetNumberOf(ImpostazioniBase& s, const NumberMember& m, u32 value) {
    std::visit(
        [&](auto member) {
            using Field = std::remove_reference_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<Field, bool>) s.*member = value != 0;
            else if constexpr (std::is_same_v<Field, u16>) s.*member = static_cast<u16>(value);
            else s.*member = static_cast<int>(static_cast<i32>(value));
        },
        m);
}

// A stored text in the program's code page; false when it cannot be read: missing, of another
// type, too long, or holding a character the code page has no byte for.
bool ReadText(const pl::SettingsStore& store, const std::string& key, const char* name, CStringA& out) {
    std::string utf8;
    if (!store.GetText(key, name, utf8) || utf8.size() > kMaxStoredText) return false;
    std::string ansi;
    if (pl::Utf8ToAnsi(utf8, ansi) != 0) return false;
    out = CStringA(ansi.c_str());
    return true;
}

void WriteText(pl::SettingsStore& store, const std::string& key, const char* name, const CStringA& text) {
    store.SetText(key, name, pl::AnsiToUtf8(text.View()));
}

CStringA Number(int value) {
    CStringA text;
    text.SetInt(value, false);
    return text;
}

}  // namespace

ImpostazioniBase::ImpostazioniBase()
    : DecimalAmount(RegionalCurrencyDigits()), DecimalAmountCurrency(RegionalCurrencyDigits()) {
    FontName = LoadResString(kTableFontString);
    InterfaceFontName = LoadResString(kInterfaceFontString);
    ContCampo installed;
    if (FontName.HasText() && ListInstalledFonts(installed, FontName) == 0) {
        // The table font is missing: the GUI font stands in. This platform offers no stock GUI
        // font to ask, so the query keeps the values it starts from.
        InterfaceFontHeight = 9;
        InterfaceFontPitchAndFamily = 0;
        InterfaceFontCharSet = 0;
        FontName = InterfaceFontName;
    }
}

void ImpostazioniBase::AddRecentFile(CStringA path) {
    if (!path.HasText()) return;
    const CStringA canonical = GetCanonicalPath(path);
    std::erase_if(m_recentFiles, [&](const CStringA& e) { return SamePath(e, canonical); });
    while (static_cast<int>(m_recentFiles.size()) >= kMaxRecentFiles) m_recentFiles.pop_back();
    m_recentFiles.insert(m_recentFiles.begin(), canonical);
    NoteRecentChange(canonical, true);
}

void ImpostazioniBase::RemoveRecentFile(CStringA path) {
    if (!path.HasText()) return;
    const CStringA canonical = GetCanonicalPath(path);
    std::erase_if(m_recentFiles, [&](const CStringA& e) { return SamePath(e, canonical); });
    NoteRecentChange(canonical, false);
}

// Only the last change of a path counts, and only the order of the last additions.
void ImpostazioniBase::NoteRecentChange(const CStringA& canonical, bool added) {
    std::erase_if(m_recentChanges,
                  [&](const auto& change) { return SamePath(change.first, canonical); });
    m_recentChanges.emplace_back(canonical, added);
}

CStringA ImpostazioniBase::GetRecentFile(int n) const {
    if (n < 1 || n > static_cast<int>(m_recentFiles.size())) return {};
    return m_recentFiles[static_cast<std::size_t>(n - 1)];
}

std::string ImpostazioniBase::StoreKeyPath() const {
    const CStringA path = KeyPath.HasText() ? KeyPath : LoadResStringFrom(pl::ProgramModule(), kKeyPathString, 0);
    return pl::AnsiToUtf8(path.View());
}

void ImpostazioniBase::LoadFrom(const pl::SettingsStore& store) {
    const std::string general = StoreKeyPath() + kGeneral;
    for (const StoredText& t : kStoredTexts) ReadText(store, general, t.name, this->*t.member);
    u32 version = 0;
    ProgramVersionStarted = store.GetNumber(general, "ProgramVersionStarted", version) ? static_cast<int>(version) : 0;
    const ImpostazioniBase defaults;
    for (const StoredNumber& n : kStoredNumbers) {
        u32 value = 0;
        if (!store.GetNumber(general, n.name, value)) continue;
        // Compared before any narrowing: 4294967396 must not pass as 100.
        const bool inRange =
            value >= static_cast<u32>(n.range.low) && value <= static_cast<u32>(n.range.high);
        SetNumberOf(*this, n.member, inRange ? value : NumberOf(defaults, n.member));
    }
    // Automatic saving needs an interval; the dialog offers ten minutes for it too.
    if (SaveAutomatically && SaveInterval < kSaveIntervalRange.low) SaveInterval = 10;
    ReadText(store, general, "DirAtStart", DirAtStart);
    DocumentFolder = DirAtStart;
    u32 caret = 0;
    if (store.GetNumber(general, "CaretAlwaysOn", caret)) CaretAlwaysOn = caret != 0;
    CStringA placement;
    if (ReadText(store, general, "MainWindow", placement)) ParseMainWindow(placement, MainWindowMaximized, MainWindowRect);

    // Stored oldest first, so adding them in turn leaves the highest number the newest.
    const std::string recent = StoreKeyPath() + kRecentList;
    for (int i = 1; i <= kMaxRecentFiles; ++i) {
        CStringA path;
        if (ReadText(store, recent, ("File" + std::to_string(i)).c_str(), path)) AddRecentFile(path);
    }
}

void ImpostazioniBase::SaveTo(pl::SettingsStore& store) const {
    const std::string general = StoreKeyPath() + kGeneral;
    store.DeleteKey(general);
    WriteGeneral(store, general);
    WriteRecentFiles(store);
}

void ImpostazioniBase::WriteGeneral(pl::SettingsStore& store, const std::string& general) const {
    const ImpostazioniBase defaults;
    store.CreateKey(general);
    store.SetNumber(general, "ProgramVersionStarted", static_cast<u32>(ProgramVersionNumber()));
    for (const StoredText& t : kStoredTexts) {
        const CStringA& value = this->*t.member;
        if (value.HasText() && !value.Equals(defaults.*t.member)) WriteText(store, general, t.name, value);
    }
    for (const StoredNumber& n : kStoredNumbers)
        if (NumberOf(*this, n.member) != NumberOf(defaults, n.member))
            store.SetNumber(general, n.name, NumberOf(*this, n.member));
    if (DirAtStart.HasText()) WriteText(store, general, "DirAtStart", DirAtStart);
    if (CaretAlwaysOn != defaults.CaretAlwaysOn) store.SetNumber(general, "CaretAlwaysOn", CaretAlwaysOn ? 1 : 0);
    WriteText(store, general, "MainWindow", FormatMainWindow(MainWindowMaximized, MainWindowRect));
}

void ImpostazioniBase::WriteRecentFiles(pl::SettingsStore& store) const {
    const std::string recent = StoreKeyPath() + kRecentList;
    store.DeleteKey(recent);
    if (!RecentUsedFileList) return;
    store.CreateKey(recent);
    int position = 0;
    for (auto it = m_recentFiles.rbegin(); it != m_recentFiles.rend(); ++it) {
        ++position;
        if (it->HasText()) WriteText(store, recent, ("File" + std::to_string(position)).c_str(), *it);
    }
}

// What another instance wrote since this record last met the store stays, unless this
// record changed the same value since.
void ImpostazioniBase::MergeInto(pl::SettingsStore& store) const {
    const std::string general = StoreKeyPath() + kGeneral;
    pl::SettingsStore mine{std::string()}, before{std::string()};
    WriteGeneral(mine, general);
    m_stored->WriteGeneral(before, general);
    store.CreateKey(general);
    for (const pl::RegValue& value : mine.FindKey(general)->values) {
        const pl::RegValue* old = before.FindValue(general, value.name);
        if (old != nullptr && SameStoredValue(*old, value)) continue;
        if (value.type == pl::RegValue::Type::Number)
            store.SetNumber(general, value.name, value.number);
        else
            store.SetText(general, value.name, value.text);
    }
    // Back to its default here: stored no more.
    for (const pl::RegValue& value : before.FindKey(general)->values)
        if (mine.FindValue(general, value.name) == nullptr) store.DeleteValue(general, value.name);
    // The instance that writes ran this version, and its window is the one closed last.
    store.SetNumber(general, "ProgramVersionStarted", static_cast<u32>(ProgramVersionNumber()));
    WriteText(store, general, "MainWindow", FormatMainWindow(MainWindowMaximized, MainWindowRect));

    // The list as stored now, under the switch as it stands after the merge, with what this
    // instance closed in front and what it opened taken off.
    ImpostazioniBase merged;
    merged.KeyPath = KeyPath;
    merged.LoadFrom(store);
    for (const auto& [path, added] : m_recentChanges) {
        if (added)
            merged.AddRecentFile(path);
        else
            merged.RemoveRecentFile(path);
    }
    merged.WriteRecentFiles(store);
}

void ImpostazioniBase::MarkStored() {
    m_recentChanges.clear();
    auto stored = std::make_shared<ImpostazioniBase>(*this);
    stored->m_stored.reset();
    m_stored = std::move(stored);
}

void ImpostazioniBase::Load() {
    pl::SettingsStore store(pl::SettingsStore::DefaultPath());
    // An unreadable file leaves the defaults, as a missing one does; the save at exit says
    // so if it cannot write either.
    (void)store.Load();
    LoadFrom(store);
    MarkStored();
}

void ImpostazioniBase::KeepAccepted() {
    // A failed write has been told on stderr, as at exit; the exit tries again.
    if (m_stored) (void)Save();
}

bool ImpostazioniBase::Save() {
    pl::SettingsStore store(pl::SettingsStore::DefaultPath());
    std::string error = "cannot read " + store.Path();
    // Another instance saving at the same moment has written all it will before this reads.
    const pl::SettingsUpdateLock lock(store.Path());
    // Keys of other programs or later versions share the file; they survive the rewrite, so
    // a file that cannot be read is not overwritten.
    if (store.Load()) {
        if (m_stored)
            MergeInto(store);
        else
            SaveTo(store);
        if (store.Save(&error)) {
            if (m_stored) MarkStored();
            return true;
        }
    }
    // Nothing else would ever tell the user that every change of this run is lost.
    std::fprintf(stderr, "kelmor: settings not saved: %s\n", error.c_str());
    return false;
}

CStringA FormatMainWindow(bool maximized, const pl::TRect& rect) {
    CStringA text = maximized ? CStringA("1") : CStringA();
    for (int v : {rect.left, rect.top, rect.right, rect.bottom}) {
        text += ',';
        text += Number(v);
    }
    return text;
}

void ParseMainWindow(const CStringA& text, bool& maximized, pl::TRect& rect) {
    int parts[5] = {};
    std::size_t part = 0, start = 0;
    const std::string s(text.View());
    for (std::size_t i = 0; i <= s.size() && part < 5; ++i) {
        if (i < s.size() && s[i] != ',') continue;
        parts[part++] = pl::TextToInt(s.substr(start, i - start).c_str());
        start = i + 1;
    }
    maximized = parts[0] != 0;
    rect = pl::TRect(parts[1], parts[2], parts[3], parts[4]);
}

ImpostazioniBase* GetSettings() {
    if (!Settings()) Settings() = std::make_unique<ImpostazioniBase>();
    return Settings().get();
}

ImpostazioniBase* SetSettings(const ImpostazioniBase& settings) {
    Settings() = std::make_unique<ImpostazioniBase>(settings);
    return Settings().get();
}

void ResetSettings() { Settings().reset(); }

ScopedSettings::ScopedSettings() : m_previous(std::move(Settings())) {}

ScopedSettings::ScopedSettings(const ImpostazioniBase& settings) : m_previous(std::move(Settings())) {
    Settings() = std::make_unique<ImpostazioniBase>(settings);
}

ScopedSettings::~ScopedSettings() { Settings() = std::move(m_previous); }
