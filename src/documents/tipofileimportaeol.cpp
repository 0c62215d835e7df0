#include "documents/tipofileimportaeol.h"

#include "base/datetime.h"
#include "base/filepath.h"
#include "base/setupinternazionale.h"
#include "base/waittool.h"
#include "documents/tipofile.h"
#include "documents/tipofileexport.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int kScannedLines = 10;  // non-empty lines that decide the separator
constexpr int kScannedRecords = 20;
constexpr u32 kHeaderUnits = 3;    // a field's tag and its two length units

bool HasDigit(const CStringA& text) {
    const std::string_view v = text.View();
    return std::any_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

CStringA Trimmed(const ContCampo& record, int field) {
    CStringA v;
    record.GetField(field, v);
    v.Trim(' ');
    return v;
}

// The progress moves a step for every so many bytes a pass over the file has gone through.
constexpr std::size_t kBytesPerStep = 4096;
constexpr int kLabelReading = 3148;  // "Reading the file"

std::uint64_t PassUnits(int steps) { return static_cast<std::uint64_t>(steps) * kBytesPerStep; }

// Every byte as the field records hold it, so a line is widened without a call per byte.
void WideTable(WChar (&wide)[256]) {
    for (int b = 0; b < 256; ++b) wide[b] = pl::AnsiCharToWide(static_cast<u8>(b));
}

}  // namespace

TipoFileImportaEOL::TipoFileImportaEOL() { WideTable(m_wide); }

std::string_view TipoFileImportaEOL::Line(int i) const {
    if (i < 0 || i >= LineCount()) return {};
    const std::size_t begin = i == 0 ? 0 : m_lineEnds[static_cast<std::size_t>(i) - 1];
    return std::string_view(m_text.get() + begin, m_lineEnds[static_cast<std::size_t>(i)] - begin);
}

// A file of a million lines takes a while to read and to part into lines before anything
// else can move the bar.
bool TipoFileImportaEOL::Load(TipoFile& file) {
    CStringA path;
    file.GetPath(path);
    const int steps =
        static_cast<int>(static_cast<std::size_t>(GetFileSize(path)) / kBytesPerStep) + 1;
    WaitToolAccess progress((m_splitOnLoad != 0 ? 3 : 2) * steps, kLabelReading);
    const bool ok = ReadLines(file, steps);
    if (m_separator == 0) DetectSeparator();
    JoinQuotedLines();
    if (m_splitOnLoad == 0) {
        TakeHeader();
        return ok;
    }
    SplitLines(steps);
    // The records hold everything the lines said.
    m_text.reset();
    m_textSize = 0;
    std::vector<std::size_t>().swap(m_lineEnds);
    std::vector<std::size_t>().swap(m_lost);
    return ok;
}

bool TipoFileImportaEOL::ReadLines(TipoFile& file, int steps) {
    // The whole file is read in large chunks, then its line breaks and CRs are taken out in
    // place: a call per byte, or a copy per line, was most of the time of an import.
    constexpr std::size_t kChunk = 1 << 16;
    const std::size_t start = m_textSize;
    std::size_t size = start;
    std::size_t room = start + kChunk;
    char* text = static_cast<char*>(std::realloc(m_text.get(), room));
    if (text == nullptr) return false;
    m_text.release();
    m_text.reset(text);
    PassataAvanzamento reading(GetWaitTool(), steps, PassUnits(steps));
    // A short chunk is the last: the stream has reached its end or failed.
    for (;;) {
        if (room - size < kChunk) {
            char* bigger = static_cast<char*>(std::realloc(text, room * 2));
            if (bigger == nullptr) break;  // what was read is kept
            m_text.release();
            m_text.reset(bigger);
            text = bigger;
            room *= 2;
        }
        const int got = file.ReadChunk(text + size, static_cast<int>(kChunk));
        size += static_cast<std::size_t>(got > 0 ? got : 0);
        reading.At(size - start);
        if (got != static_cast<int>(kChunk)) break;
    }
    reading.End();
    // The whole file is at hand, so all of it decides whether it is UTF-8.
    m_form = FormaTesto();
    m_form.Look(std::string_view(text + start, size - start));
    m_form.Decide();
    if (m_form.IsUtf16()) {
        m_textSize = start;
        return false;
    }
    // Only a file with a byte beyond ASCII that is not UTF-8 is looked at again; the look
    // ended at its first byte that is not UTF-8.
    if (!m_form.IsUtf8() && !m_form.AsciiSoFar())
        m_eightBitOverUtf8 =
            m_form.SawUtf8Sequence() ||
            FormaTesto::HoldsUtf8Sequence(std::string_view(text + start, size - start));
    const std::size_t mark = m_form.MarkLength();
    // The DOS end mark alone on the last line ends the text; it is no line of its own.
    if (size > start + mark && text[size - 1] == '\x1A' &&
        (size - 1 == start + mark || text[size - 2] == '\n'))
        --size;
    PassataAvanzamento parting(GetWaitTool(), steps, PassUnits(steps));
    const char* p = text + start + mark;
    const char* const end = text + size;
    char* to = text + start;
    char* lineStart = to;
    bool endedWithLf = false;
    // Every line of a UTF-8 file is looked at while its bytes are at hand.
    const auto endLine = [&] {
        if (!m_form.IsUtf8()) return;
        std::size_t lineEnd = static_cast<std::size_t>(to - text);
        DecodeLine(text, static_cast<std::size_t>(lineStart - text), lineEnd);
        to = text + lineEnd;
    };
    while (p < end) {
        parting.At(static_cast<std::size_t>(p - (text + start)));
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* const stop = lf != nullptr ? lf : end;
        // CRs are dropped wherever they stand; only other bytes make the line non-empty.
        while (p < stop) {
            const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
            const char* const runEnd = cr != nullptr ? cr : stop;
            if (runEnd > p) {
                const auto n = static_cast<std::size_t>(runEnd - p);
                if (to != p) std::memmove(to, p, n);
                to += n;
                endedWithLf = false;
            }
            p = cr != nullptr ? cr + 1 : stop;
        }
        if (lf == nullptr) break;
        endLine();
        m_lineEnds.push_back(static_cast<std::size_t>(to - text));
        lineStart = to;
        endedWithLf = true;
        p = lf + 1;
    }
    if (to > lineStart) endLine();
    if (to > lineStart || endedWithLf) m_lineEnds.push_back(static_cast<std::size_t>(to - text));
    m_textSize = static_cast<std::size_t>(to - text);
    // The conversion goes byte by byte, so the whole text converts as its lines would.
    if (m_ansi == 0 && !m_form.IsUtf8() && m_textSize > start)
        pl::OemToAnsiBuff(text + start, m_textSize - start);
    // A short read ends alike at the end and on an error; the stream's error indication tells.
    return file.ErrorIndication() == 0;
}

void TipoFileImportaEOL::DecodeLine(char* text, std::size_t lineStart, std::size_t& lineEnd) {
    const std::string_view line(text + lineStart, lineEnd - lineStart);
    if (!FormaTesto::HasHighByte(line)) return;
    pl::Utf8ToAnsi(line, m_decoded, m_decodedLost);
    std::memcpy(text + lineStart, m_decoded.data(), m_decoded.size());
    lineEnd = lineStart + m_decoded.size();
    for (u32 at : m_decodedLost) m_lost.push_back(lineStart + at);
}

TipoFileImportaEOL::Perdite TipoFileImportaEOL::FindLost(int line) const {
    if (line < 0 || line >= LineCount()) return {};
    const std::size_t end = m_lineEnds[static_cast<std::size_t>(line)];
    const std::size_t begin = line == 0 ? 0 : m_lineEnds[static_cast<std::size_t>(line) - 1];
    const auto from = std::lower_bound(m_lost.begin(), m_lost.end(), begin);
    const auto to = std::lower_bound(from, m_lost.end(), end);
    return {m_lost.data() + (from - m_lost.begin()), m_lost.data() + (to - m_lost.begin()), begin};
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
    for (int l = 0; l < LineCount() && scanned < kScannedLines; ++l) {
        const std::string_view bytes = Line(l);
        if (bytes.empty()) continue;
        ++scanned;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            for (Candidate& c : candidates) {
                if (c.ch == 0) continue;
                if (bytes[i] == c.ch) c.seen = true;
                if (bytes[i] == '"' && i + 1 < bytes.size() && bytes[i + 1] == c.ch) c.afterQuote = true;
            }
    }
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

// Found after the lines were parted, as the separator is: the lines a quoted value goes on over
// become one, their breaks put back as LFs. A quote that opened no such value, well formed and
// closed, leaves its line as it stands, as the table import reads it.
void TipoFileImportaEOL::JoinQuotedLines() {
    const char separator = SplitSeparator();
    std::vector<int> lastOf;  // for each record whose value goes on, the line it ends on
    std::vector<int> firstOf;
    constexpr int kUnread = -2;
    int full = kUnread;  // looked for only once a value goes on: most files have none
    for (int l = 0; l < LineCount(); ++l) {
        if (TipoFileExportLineFeed::QuotesAtEnd(Line(l), separator, false) !=
            TipoFileExportLineFeed::FineRiga::Open)
            continue;
        if (full == kUnread) {
            ConteggioSeparatori count(separator);
            for (int i = 0; i < LineCount(); ++i) count.See(Line(i));
            full = count.Full();
        }
        int next = l + 1;
        const int lines = TipoFileExportLineFeed::CarriedLines(
            Line(l), separator, full, [&](std::string_view& line) {
                if (next >= LineCount()) return false;
                line = Line(next++);
                return true;
            });
        if (lines == 0) continue;
        firstOf.push_back(l);
        lastOf.push_back(l + lines);
        l += lines;
    }
    if (firstOf.empty()) return;
    // One LF for each line end inside a record: the text grows by that many bytes.
    std::size_t breaks = 0;
    for (std::size_t j = 0; j < firstOf.size(); ++j)
        breaks += static_cast<std::size_t>(lastOf[j] - firstOf[j]);
    char* text = static_cast<char*>(std::realloc(m_text.get(), m_textSize + breaks));
    if (text == nullptr) return;  // the lines read as they stand
    m_text.release();
    m_text.reset(text);
    // From the end backwards, so that every byte moves once and lands past where it was.
    std::vector<std::size_t> ends;
    ends.reserve(m_lineEnds.size() - breaks);
    std::size_t shift = breaks;
    std::size_t j = firstOf.size();
    std::size_t lost = m_lost.size();
    for (int l = LineCount() - 1; l >= 0; --l) {
        const std::size_t begin = l == 0 ? 0 : m_lineEnds[static_cast<std::size_t>(l) - 1];
        const std::size_t end = m_lineEnds[static_cast<std::size_t>(l)];
        if (shift != 0) std::memmove(text + begin + shift, text + begin, end - begin);
        for (; lost > 0 && m_lost[lost - 1] >= begin; --lost) m_lost[lost - 1] += shift;
        const bool inRecord = j > 0 && l > firstOf[j - 1] && l <= lastOf[j - 1];
        const bool recordEnd = !(j > 0 && l >= firstOf[j - 1] && l < lastOf[j - 1]);
        if (recordEnd) ends.push_back(end + shift);
        if (inRecord) text[begin + --shift] = '\n';
        if (j > 0 && l == firstOf[j - 1]) --j;
    }
    std::reverse(ends.begin(), ends.end());
    m_lineEnds.swap(ends);
    m_textSize += breaks;
}

void TipoFileImportaEOL::TakeHeader() {
    m_firstRecordLine = 0;
    if (m_header == 0) return;
    for (int l = 0; l < LineCount(); ++l) {
        if (Line(l).empty()) continue;
        SplitInto(SplitSeparator(), Line(l), m_wide, LostIn(l), m_scratch, m_headerRecord, true);
        m_firstRecordLine = l + 1;
        return;
    }
    m_firstRecordLine = LineCount();
}

void TipoFileImportaEOL::SplitLines(int steps) {
    PassataAvanzamento splitting(GetWaitTool(), steps, PassUnits(steps));
    TakeHeader();
    for (int l = m_firstRecordLine; l < LineCount(); ++l) {
        splitting.At(m_lineEnds[static_cast<std::size_t>(l)]);
        const std::string_view line = Line(l);
        if (!MakesRecord(line)) continue;
        ContCampoCreator creator(m_records);
        SplitInto(SplitSeparator(), line, m_wide, LostIn(l), m_scratch, *new (creator) ContCampo(),
                  true);
        creator.Commit();
        m_recordLineHasText.push_back(!line.empty());
    }
}

int TipoFileImportaEOL::LineRecordCount() const {
    int count = 0;
    for (int l = m_firstRecordLine; l < LineCount(); ++l) count += MakesRecord(Line(l)) ? 1 : 0;
    return count;
}

bool TipoFileImportaEOL::LinesHaveYmdDates(int field) {
    ListaContCampo first;
    ForEachLineRecord([&](const ContCampo& record) {
        first.Add(record);
        return first.Count() < static_cast<u32>(kScannedRecords);
    });
    return IsYmdDateColumn(first, field);
}

void TipoFileImportaEOL::SplitLine(char separator, const CStringA& line, ContCampo& record) {
    WChar wide[256];
    WideTable(wide);
    std::u16string scratch;
    SplitInto(separator, line.View(), wide, Perdite(), scratch, record, true);
}

// Field k holds the k-th value; empty values and those beyond the last tag make no field. The
// values stand where File > Export data reads them (TipoFileExportLineFeed::ScanField).
void TipoFileImportaEOL::SplitInto(char separator, std::string_view bytes, const WChar (&wide)[256],
                                   Perdite lost, std::u16string& scratch, ContCampo& record,
                                   bool exact) {
    scratch.clear();
    std::size_t from = 0;  // where the value begins in the line, its quote among it
    // Whether a character the code page lacks stands before the line's byte at: those before
    // from belong to earlier values.
    const auto lostBefore = [&](std::size_t at) {
        bool any = false;
        for (; lost.next != lost.end && *lost.next - lost.base < at; ++lost.next)
            any = any || *lost.next - lost.base >= from;
        return any;
    };
    const std::size_t size = bytes.size();
    for (int field = 1;; ++field) {
        scratch.append(kHeaderUnits, WChar(0));
        const std::size_t value = scratch.size();
        std::size_t next = std::string_view::npos;
        // One push for every character that goes in, so that it stays inline in this loop.
        if (from < size && bytes[from] == '"') {
            const CampoDelimitato f = TipoFileExportLineFeed::ScanField(bytes, from, separator);
            for (std::size_t i = f.begin; i < f.end; ++i) {
                const char ch = bytes[i];
                if (f.quoted && ch == '"' && i + 1 < f.end && bytes[i + 1] == '"') ++i;
                scratch.push_back(wide[static_cast<u8>(ch)]);
            }
            next = f.next;
        } else {
            // A value no quote begins runs to the separator, as ScanField reads it: copied as the
            // separator is looked for, which most values of a large file are.
            std::size_t i = from;
            for (; i < size; ++i) {
                const char ch = bytes[i];
                if (ch == separator) break;
                scratch.push_back(wide[static_cast<u8>(ch)]);
            }
            if (i < size) next = i + 1;
        }
        const std::size_t to = next == std::string_view::npos ? size : next - 1;
        const std::size_t n = scratch.size() - value;
        const int tag =
            n != 0 && lost.next != lost.end && lostBefore(to) ? LostField(field) : field;
        if (n == 0 || !ContCampo::IsTag(tag)) {
            scratch.resize(value - kHeaderUnits);
        } else {
            scratch[value - 3] = static_cast<WChar>(tag);
            scratch[value - 2] = static_cast<WChar>(n & 0xFFFF);
            scratch[value - 1] = static_cast<WChar>(n >> 16);
        }
        if (next == std::string_view::npos) break;
        from = next;
    }
    if (exact) record.AssignExact(scratch.data(), static_cast<u32>(scratch.size()));
    else record.AssignChars(scratch.data(), static_cast<u32>(scratch.size()));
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

bool DateNeedsRegionalSettings(const ContCampo& record, int field, bool ymd) {
    CStringA v;
    record.GetField(field, v);
    v.Trim(' ');
    return !(ymd && v.IsValidDate()) && HasDigit(v);
}

bool NormaliseDate(ContCampo& record, int field, bool ymd, CStringA& stored,
                   const RiferimentoData& reference) {
    record.GetField(field, stored);
    CStringA v = stored;
    v.Trim(' ');
    // A date already as it should be is left alone: rewriting it copies the record.
    const bool valid = ymd && v.IsValidDate();
    if (valid && v.Equals(stored)) return true;
    if (!valid) {
        CStringA typed = v;
        v.Clear();
        // Read as a typed date cell is: a word or "R2" is no date, never one made from today.
        if (!ParseDateInput(typed, v, reference)) v.Clear();
    }
    record.SetField(field, v);
    return v.HasText() || MeansNoDate(stored);
}

int NormaliseDateColumn(ListaContCampo& records, int field, int unreadField,
                        const RiferimentoData& reference) {
    const bool ymd = IsYmdDateColumn(records, field);
    CStringA stored;  // one text for every record's date
    int unread = 0;
    records.ForEachElement([&](void* e) {
        ContCampo& record = *static_cast<ContCampo*>(e);
        if (NormaliseDate(record, field, ymd, stored, reference)) return;
        ++unread;
        stored.Trim(' ');
        if (unreadField != 0) record.SetField(unreadField, stored);
    });
    return unread;
}
