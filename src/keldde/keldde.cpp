// keldde: lets another program, a script or a test talk to a running Kelmor's command
// service. One transaction per call; the exit code says how it went:
// 0 acknowledged or data, 1 not acknowledged or no data (a request the server answers with
// its error text, written to standard error), 2 no server or refused, 3 protocol error or no
// answer in time (-w: how long to wait, in milliseconds).
#include "platform/dde.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr int kAnswerWaitMs = 120000;  // a command may wait for the user's answer to a question

int Usage() {
    std::fputs(
        "usage: keldde [-s SERVICE] [-t TOPIC] [-f FORMAT] [-w MILLISECONDS] [--raw] "
        "execute TEXT | request ITEM | poke ITEM DATA\n",
        stderr);
    return 3;
}

// The service names a file in the private folder: plain names only.
bool IsPlainName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

bool ParseWait(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || v < 1 || v > 24L * 3600 * 1000) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseFormat(const char* text, pl::u32& out) {
    if (std::strcmp(text, "CF_TEXT") == 0 || std::strcmp(text, "TEXT") == 0) {
        out = pl::CF_TEXT;
        return true;
    }
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (end == text || *end != 0 || v > 0xFFFFFFFFul) return false;
    out = static_cast<pl::u32>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    pl::DdeTransaction t;
    t.service = "KELWIN";
    t.topic = "CONNECT";
    t.format = pl::CF_TEXT;
    bool raw = false;
    int wait = kAnswerWaitMs;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--raw") {
            raw = true;
        } else if ((a == "-s" || a == "-t" || a == "-f" || a == "-w") && i + 1 < argc) {
            const char* v = argv[++i];
            if (a == "-s") t.service = v;
            if (a == "-t") t.topic = v;
            if (a == "-f" && !ParseFormat(v, t.format)) return Usage();
            if (a == "-w" && !ParseWait(v, wait)) return Usage();
        } else {
            break;
        }
    }
    if (i >= argc || !IsPlainName(t.service)) return Usage();
    const std::string verb = argv[i++];
    if (verb == "execute" && i + 1 == argc) {
        t.type = pl::XTYP_EXECUTE;
        t.data = argv[i];
    } else if (verb == "request" && i + 1 == argc) {
        t.type = pl::XTYP_REQUEST;
        t.item = argv[i];
    } else if (verb == "poke" && i + 2 == argc) {
        t.type = pl::XTYP_POKE;
        t.item = argv[i];
        t.data = argv[i + 1];
    } else {
        return Usage();
    }
    const std::string path = pl::DdeSocketPath(t.service);
    if (path.empty()) return 2;
    pl::DdeAnswer answer;
    const int result = pl::DdeClientTransact(path, t, answer, wait);
    if (result != 0) return result;
    if (t.type != pl::XTYP_REQUEST) return (answer.value & pl::DDE_FACK) != 0 ? 0 : 1;
    if (!answer.hasData) return 1;
    std::string out = answer.data;
    if (!raw) out = out.substr(0, out.find('\0'));
    // Without the acknowledgement the reply is the server's error, never a cell's value: a
    // script that reads the output as data must not get it.
    const bool data = (answer.value & pl::DDE_FACK) != 0;
    std::FILE* to = data ? stdout : stderr;
    std::fwrite(out.data(), 1, out.size(), to);
    if (!data) std::fputc('\n', to);
    if (std::fflush(to) != 0) return 3;
    return data ? 0 : 1;
}
