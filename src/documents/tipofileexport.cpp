#include "documents/tipofileexport.h"

// Writers close explicitly and check it; here nobody is left to tell.
TipoFileExport::~TipoFileExport() { (void)Close(); }

TipoFileExportASCII::~TipoFileExportASCII() = default;

bool TipoFileExport::ReadLine() {
    m_line.Clear();
    bool any = false;
    char ch = 0;
    while (ReadByte(ch)) {
        any = true;
        if (ch == '\n') break;
        if (ch == '\r') continue;
        m_line += ch;
    }
    if (!any) ClearError();
    return any;
}

bool TipoFileExport::GetField(int index, CStringA& out) const {
    out.Clear();
    const std::string_view line = m_line.View();
    std::size_t at = 0;
    for (int i = 0;; ++i) {
        if (at > line.size()) return false;
        std::size_t begin = at;
        std::size_t end = 0;  // one past the value
        std::size_t next = 0; // where the following value starts
        if (at < line.size() && line[at] == '"') {
            begin = at + 1;
            std::size_t q = begin;
            end = line.size();
            next = line.size() + 1;
            for (; q < line.size(); ++q) {
                if (line[q] != '"') continue;
                if (q + 1 == line.size() || line[q + 1] == m_separator) {
                    end = q;
                    next = q + 2;
                    break;
                }
            }
        } else {
            const std::size_t sep = line.find(m_separator, at);
            end = sep == std::string_view::npos ? line.size() : sep;
            next = sep == std::string_view::npos ? line.size() + 1 : sep + 1;
        }
        if (i == index) {
            for (std::size_t k = begin; k < end; ++k)
                if (static_cast<unsigned char>(line[k]) >= 0x20) out += line[k];
            return true;
        }
        at = next;
    }
}
