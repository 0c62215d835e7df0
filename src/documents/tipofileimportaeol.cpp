#include "documents/tipofileimportaeol.h"

#include "base/setupinternazionale.h"
#include "documents/tipofile.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int kScannedLines = 10;  // non-empty lines that decide the separator
constexpr int kScannedRecords = 20;

void AddLine(ListaCString& lines, CStringA& line, bool ansi) {
    if (!ansi) line.OemToAnsi();
    lines.Add(line);
    line.Clear();
}

void AppendBytes(CStringA& line, const char* bytes, u32 n) {
    if (!line.HasText()) {
        line.AssignChars(bytes, n);
        return;
    }
    CStringA piece;
    piece.AssignChars(bytes, n);
    line.Append(piece);
}

template <class Fn> void ForEachLine(ListaCString& lines, Fn fn) {
    lines.ForEachElement([&](void* e) { fn(*static_cast<const CStringA*>(e)); });
}

CStringA Trimmed(const ContCampo& record, int field) {
    CStringA v;
    record.GetField(field, v);
    v.Trim(' ');
    return v;
}

}  // namespace

bool TipoFileImportaEOL::Load(TipoFile& file) {
    const bool ok = ReadLines(file);
    if (m_separator == 0) DetectSeparator();
    SplitLines();
    return ok;
}

bool TipoFileImportaEOL::ReadLines(TipoFile& file) {
    // Large files are read in chunks: a call per byte was most of the time of an import.
    constexpr int kChunk = 1 << 16;
    const std::unique_ptr<char[]> chunk(new char[kChunk]);
    CStringA line;  // may have begun in an earlier chunk
    bool endedWithLf = false;
    // A short chunk is the last: the stream has reached its end or failed.
    for (int got = kChunk; got == kChunk;) {
        got = file.ReadChunk(chunk.get(), kChunk);
        const char* p = chunk.get();
        const char* const end = p + got;
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* const stop = lf != nullptr ? lf : end;
            // CRs are dropped wherever they stand; only other bytes make the line non-empty.
            while (p < stop) {
                const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
                const char* const runEnd = cr != nullptr ? cr : stop;
                if (runEnd > p) {
                    AppendBytes(line, p, static_cast<u32>(runEnd - p));
                    endedWithLf = false;
                }
                p = cr != nullptr ? cr + 1 : stop;
            }
            if (lf == nullptr) break;
            AddLine(m_lines, line, m_ansi != 0);
            endedWithLf = true;
            p = lf + 1;
        }
    }
    if (line.HasText() || endedWithLf) AddLine(m_lines, line, m_ansi != 0);
    // A short read ends alike at the end and on an error; the stream's error indication tells.
    return file.ErrorIndication() == 0;
}

void TipoFileImportaEOL::DetectSeparator() {
    struct Candidate { char ch = 0; bool seen = false, afterQuote = false; };
    Candidate candidates[4];
    candidates[0].ch = '\t';
    const SetupInternazionale* regional = GetSetupInternazionale();
    if (regional != nullptr) candidates[1].ch = regional->listSeparator[0];
    candidates[2].ch = ';';
    candidates[3].ch = ',';
    int scanned = 0;
    ForEachLine(m_lines, [&](const CStringA& line) {
        if (scanned >= kScannedLines || !line.HasText()) return;
        ++scanned;
        const std::string_view bytes = line.View();
        for (std::size_t i = 0; i < bytes.size(); ++i)
            for (Candidate& c : candidates) {
                if (c.ch == 0) continue;
                if (bytes[i] == c.ch) c.seen = true;
                if (bytes[i] == '"' && i + 1 < bytes.size() && bytes[i + 1] == c.ch) c.afterQuote = true;
            }
    });
    m_separator = '\t';
    if (candidates[0].seen) return;
    for (int i = 1; i < 4; ++i)
        if (candidates[i].ch != 0 && candidates[i].afterQuote) {
            m_separator = candidates[i].ch;
            return;
        }
    for (int i = 1; i < 4; ++i)
        if (candidates[i].ch != 0 && candidates[i].seen) {
            m_separator = candidates[i].ch;
            return;
        }
}

void TipoFileImportaEOL::SplitLines() {
    const char separator = m_separator != 0 ? m_separator : '\t';
    bool headerPending = m_header != 0;
    ForEachLine(m_lines, [&](const CStringA& line) {
        if (headerPending) {
            if (!line.HasText()) return;
            SplitLine(separator, line, m_headerRecord);
            headerPending = false;
            return;
        }
        ContCampo record;
        SplitLine(separator, line, record);
        m_records.Add(record);
        m_recordLineHasText.push_back(line.HasText());
    });
}

void TipoFileImportaEOL::SplitLine(char separator, const CStringA& line, ContCampo& record) {
    record = ContCampo();
    const std::string_view bytes = line.View();
    if (bytes.empty()) return;
    int field = 1;
    CStringA value;
    bool atStart = true;
    bool quoted = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (atStart) {
            if (ch == separator) {
                ++field;
                continue;
            }
            atStart = false;
            if (ch == '"') quoted = true;
            else value += ch;
            continue;
        }
        if (ch == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
            value += '"';
            ++i;
        } else if (quoted && ch == '"') {
            quoted = false;
        } else if (quoted || ch != separator) {
            value += ch;
        } else {
            record.SetField(field, value);
            ++field;
            value.Clear();
            atStart = true;
        }
    }
    record.SetField(field, value);
}

bool IsYmdDateColumn(const ListaContCampo& records, int field) {
    const int n = std::min(static_cast<int>(records.Count()), kScannedRecords);
    for (int i = 0; i < n; ++i) {
        ContCampo record;
        records.GetAt(i, record);
        const CStringA v = Trimmed(record, field);
        if (v.Length() <= 7 || v.CharAt(0) < '0' || v.CharAt(0) > '9') continue;
        for (u32 k = 0; k < 8; ++k)
            if (v.CharAt(k) < '0' || v.CharAt(k) > '9') return false;
        return true;
    }
    return false;
}

void NormaliseDateColumn(ListaContCampo& records, int field) {
    const bool ymd = IsYmdDateColumn(records, field);
    records.ForEachElement([&](void* e) {
        ContCampo& record = *static_cast<ContCampo*>(e);
        CStringA stored;
        record.GetField(field, stored);
        CStringA v = stored;
        v.Trim(' ');
        // A date already as it should be is left alone: rewriting it copies the record.
        const bool valid = ymd && v.IsValidDate();
        if (valid && v.Equals(stored)) return;
        if (!valid) {
            CStringA typed = v;
            v.Clear();
            if (typed.HasText() && typed.DateFromInput(CStringA()) && typed.IsValidDate()) v = typed;
        }
        record.SetField(field, v);
    });
}
