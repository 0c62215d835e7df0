/*
 * Keeps settings as keys with named values in memory and reads and writes them as a text file of
 * [path] sections. Load fills m_keys through ParseValue, the getters and setters work on memory
 * alone, and Save writes everything back through FormatValue. Lines that cannot be parsed are
 * carried along and written out unchanged. SettingsUpdateLock is a separate advisory lock between
 * processes; Load and Save do not take it themselves.
 */
#include "platform/reg.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pl {

namespace {

// The file's form, one value a line:  name=dword:40011  or  name=sz:some text
// Texts and names escape backslash, line feed and carriage return, names '=' too, so every
// value fits on its line and reads back byte for byte.
constexpr const char* kNumberTag = "dword:";
constexpr const char* kTextTag = "sz:";

// Folds only ASCII letters, whatever the locale: "Size" matches "SIZE", while bytes above 127 must
// be equal.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A name a=b is written as a\=b, because the first unescaped '=' ends the name. In a text '='
// needs no escape, as nothing after the tag is split again.
std::string Escape(const std::string& s, bool name) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (name && c == '=') out += "\\=";
        else out += c;
    }
    return out;
}

// Unescapes s from pos up to an unescaped stop character (or the end); pos ends on the stop.
std::string Unescape(const std::string& s, std::size_t& pos, char stop) {
    std::string out;
    for (; pos < s.size() && s[pos] != stop; ++pos) {
        // A backslash that ends the string has nothing to escape and is kept as it is.
        if (s[pos] != '\\' || pos + 1 == s.size()) {
            out += s[pos];
            continue;
        }
        const char next = s[++pos];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

bool StartsWith(const std::string& s, std::size_t pos, const char* prefix) {
    return s.compare(pos, std::strlen(prefix), prefix) == 0;
}

// A number as the registry keeps it: decimal digits that fit 32 bits.
bool ParseNumber(const std::string& digits, u32& out) {
    // The limit of ten digits keeps the sum far below the 64-bit range, so only the check after
    // the loop must guard 32 bits: 4294967295 passes and 4294967296 is refused.
    if (digits.empty() || digits.size() > 10) return false;
    unsigned long long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    out = static_cast<u32>(v);
    return true;
}

// The result starts as Other holding the whole line, so each early return preserves what was read.
// For size=dword:42 the name stops at position 4, the tag starts at 5 and the digits at 11, giving
// Number 42 with the text cleared.
RegValue ParseValue(const std::string& line) {
    RegValue v;
    v.type = RegValue::Type::Other;
    v.text = line;
    std::size_t pos = 0;
    std::string name = Unescape(line, pos, '=');
    if (pos >= line.size()) return v;  // no '=': kept as it stands
    ++pos;
    if (StartsWith(line, pos, kNumberTag)) {
        u32 n = 0;
        if (!ParseNumber(line.substr(pos + std::strlen(kNumberTag)), n)) return v;
        v.type = RegValue::Type::Number;
        v.number = n;
        v.text.clear();
    } else if (StartsWith(line, pos, kTextTag)) {
        pos += std::strlen(kTextTag);
        v.type = RegValue::Type::Text;
        v.text = Unescape(line, pos, '\0');
    } else {
        return v;
    }
    // The name is set only for a parsed value; Other keeps it inside the raw line.
    v.name = std::move(name);
    return v;
}

std::string FormatValue(const RegValue& v) {
    switch (v.type) {
        case RegValue::Type::Number: return Escape(v.name, true) + "=" + kNumberTag + std::to_string(v.number);
        case RegValue::Type::Text: return Escape(v.name, true) + "=" + kTextTag + Escape(v.text, false);
        case RegValue::Type::Other: break;
    }
    return v.text;
}

// a/b.ini gives a, b.ini gives "." and /b.ini gives "/". The last two results are their own
// folder, which ends the recursion in MakeFolders.
std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Makes the folder and its parents, private to the user as configuration folders are.
bool MakeFolders(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string parent = Folder(dir);
    if (parent != dir && !MakeFolders(parent)) return false;
    // EEXIST counts as success because another process may have made the folder since the stat
    // above.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// One write may take only part of the data, so the loop goes on from what is done and repeats a
// call that a signal interrupted.
bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads errno, so call it before any cleanup that could change it.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

// A relative XDG_CONFIG_HOME is passed over in favour of HOME. With neither usable the path is
// empty, which Load and Save both answer with false.
std::string SettingsStore::DefaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/kelmor/settings.ini";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/kelmor/settings.ini";
    return {};
}

bool SettingsStore::Load() {
    m_preamble.clear();
    m_keys.clear();
    if (m_path.empty()) return false;
    struct stat st {};
    // A file that does not exist yet is a successful load of an empty store; any other stat error
    // is a failure.
    if (::stat(m_path.c_str(), &st) != 0) return errno == ENOENT;
    std::ifstream in(m_path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Accepts CRLF line ends. Escape writes a carriage return within a name or text as \r, so
        // no such data is lost here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            CreateKey(line.substr(1, line.size() - 2));
            continue;
        }
        // Lines ahead of the first section belong to no key; Save puts them back at the top.
        if (m_keys.empty()) m_preamble.push_back(line);
        else m_keys.back().values.push_back(ParseValue(line));
    }
    return !in.bad();
}

// Writes a complete new file beside the old one and then renames it into place, so a failure on
// the way leaves the previous settings as they were.
bool SettingsStore::Save(std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    if (m_path.empty()) return fail("no settings file: neither XDG_CONFIG_HOME nor HOME is set");
    std::ostringstream text;
    for (const std::string& line : m_preamble) text << line << '\n';
    for (const RegKey& key : m_keys) {
        text << '[' << key.path << "]\n";
        for (const RegValue& v : key.values) text << FormatValue(v) << '\n';
        text << '\n';
    }
    const std::string dir = Folder(m_path);
    if (!MakeFolders(dir)) return fail(SystemError("cannot create " + dir));
    // The temporary file shares the folder because rename cannot cross file systems; mkstemp
    // replaces the X's with a unique ending.
    std::string temp = m_path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(SystemError("cannot create a file in " + dir));
    // The data is flushed to disk before the rename, so the settings name does not come to refer
    // to contents still unwritten.
    const bool written = WriteAll(fd, text.str()) && ::fsync(fd) == 0;
    // Built before close and unlink can overwrite errno, and used only if something failed.
    const std::string why = SystemError("cannot write " + temp);
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return fail(why);
    }
    if (::rename(temp.c_str(), m_path.c_str()) != 0) {
        const std::string renameWhy = SystemError("cannot replace " + m_path);
        ::unlink(temp.c_str());
        return fail(renameWhy);
    }
    return true;
}

// Waits until no other holder is left. The lock is on the folder, since Save replaces the settings
// file and a lock on the file would stay with the old one.
SettingsUpdateLock::SettingsUpdateLock(const std::string& settingsPath) {
    if (settingsPath.empty()) return;
    const std::string dir = Folder(settingsPath);
    if (!MakeFolders(dir)) return;
    m_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) return;
    int locked;
    do locked = ::flock(m_fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(m_fd);
        // A negative descriptor tells the destructor that nothing is held.
        m_fd = -1;
    }
}

SettingsUpdateLock::~SettingsUpdateLock() {
    // Closing the descriptor also gives up the lock.
    if (m_fd >= 0) ::close(m_fd);
}

// The result points into m_keys, so do not keep it across a change to the keys.
const RegKey* SettingsStore::FindKey(const std::string& path) const {
    for (const RegKey& k : m_keys)
        if (SameName(k.path, path)) return &k;
    return nullptr;
}

// An existing key keeps the spelling it was first given; a new one goes to the end, so Save keeps
// the order of creation.
RegKey& SettingsStore::CreateKey(const std::string& path) {
    for (RegKey& k : m_keys)
        if (SameName(k.path, path)) return k;
    m_keys.push_back(RegKey{path, {}});
    return m_keys.back();
}

// Only the key with this very path goes; keys whose paths merely begin with it stay.
void SettingsStore::DeleteKey(const std::string& path) {
    std::erase_if(m_keys, [&](const RegKey& k) { return SameName(k.path, path); });
}

// Other entries are skipped because their name was never set.
const RegValue* SettingsStore::FindValue(const std::string& key, const std::string& name) const {
    const RegKey* k = FindKey(key);
    if (k == nullptr) return nullptr;
    for (const RegValue& v : k->values)
        if (v.type != RegValue::Type::Other && SameName(v.name, name)) return &v;
    return nullptr;
}

// Does not convert between types: a missing value or a text returns false and leaves out
// untouched, so a caller can preset its default.
bool SettingsStore::GetNumber(const std::string& key, const std::string& name, u32& out) const {
    const RegValue* v = FindValue(key, name);
    if (v == nullptr || v->type != RegValue::Type::Number) return false;
    out = v->number;
    return true;
}

bool SettingsStore::GetText(const std::string& key, const std::string& name, std::string& out) const {
    const RegValue* v = FindValue(key, name);
    if (v == nullptr || v->type != RegValue::Type::Text) return false;
    out = v->text;
    return true;
}

// Finds the value to overwrite, creating key and value when absent. The Text type of a new entry
// is provisional, as both setters assign the type at once.
RegValue& SettingsStore::Slot(const std::string& key, const std::string& name) {
    RegKey& k = CreateKey(key);
    for (RegValue& v : k.values)
        if (v.type != RegValue::Type::Other && SameName(v.name, name)) return v;
    k.values.push_back(RegValue{name, RegValue::Type::Text, 0, {}});
    return k.values.back();
}

void SettingsStore::SetNumber(const std::string& key, const std::string& name, u32 value) {
    RegValue& v = Slot(key, name);
    v.type = RegValue::Type::Number;
    v.number = value;
    // Clears the field the new type does not use, so nothing of a former text remains.
    v.text.clear();
}

void SettingsStore::SetText(const std::string& key, const std::string& name, const std::string& value) {
    RegValue& v = Slot(key, name);
    v.type = RegValue::Type::Text;
    v.number = 0;
    v.text = value;
}

// Unlike the setters this creates no key, so an unknown key or name changes nothing.
void SettingsStore::DeleteValue(const std::string& key, const std::string& name) {
    for (RegKey& k : m_keys)
        if (SameName(k.path, key))
            std::erase_if(k.values, [&](const RegValue& v) {
                return v.type != RegValue::Type::Other && SameName(v.name, name);
            });
}

}  // namespace pl
