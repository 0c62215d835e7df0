/*
 * Reads and writes table data as text records, either delimited by a separator or laid out in
 * fixed widths. Create picks the format, and AddField describes the columns before any record is
 * handled. On reading, OpenRead looks at the file's bytes for their encoding, ReadLine brings one
 * record into m_line and converts it, and GetField cuts values out of it. On writing, AppendField
 * or SetField fills m_line, and WriteLine converts, writes and resets it. ScanField holds the
 * quoting rules on which value extraction, separator counting and the joining of broken lines all
 * rest.
 */
#include "documents/tipofileexport.h"

#include "base/loadresstring.h"
#include "base/setupinternazionale.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace {

// What a text holds that its quoting depends on, eight bytes at a time: the export looks at
// every text, and most are short.
struct Segni {
    bool quote = false;
    bool separator = false;
    bool lineBreak = false;
};
// XOR turns a wanted byte into zero, and (x - 1) & ~x & 0x80 then sets the top bit of a zero byte.
// For a quote, 0x22 ^ 0x22 is 0 and 0 - 1 is 0xFF, which leaves 0x80; for 'A', 0x63 - 1 is 0x62
// and leaves nothing. A borrow can mark a neighbour wrongly, but only above a real match, so the
// test of the whole word stays exact.
Segni FindMarks(std::string_view text, char separator) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const std::uint64_t quotes = kOnes * static_cast<u8>('"');
    const std::uint64_t separators = kOnes * static_cast<u8>(separator);
    std::uint64_t quote = 0, sep = 0, control = 0;  // nonzero once such a byte was met
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        // memcpy reads eight bytes from any alignment, and since only the presence of a mark
        // matters, byte order does not.
        std::memcpy(&w, text.data() + i, 8);
        const std::uint64_t q = w ^ quotes, s = w ^ separators;
        quote |= (q - kOnes) & ~q & kHighs;
        sep |= (s - kOnes) & ~s & kHighs;
        // A line feed, 0x0A, wraps to 0xEA when 0x20 is taken off, so its top bit stays. Bytes
        // from 0x80 up are masked out by ~w and do not count as controls.
        control |= (w - kOnes * 0x20) & ~w & kHighs;
    }
    Segni marks{quote != 0, sep != 0, false};
    bool anyControl = control != 0;
    for (; i < text.size(); ++i) {
        marks.quote |= text[i] == '"';
        marks.separator |= text[i] == separator;
        anyControl |= static_cast<u8>(text[i]) < 0x20;
    }
    // The two searches for a line break run only for a text that holds some control byte.
    if (anyControl)
        marks.lineBreak =
            text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
    return marks;
}

constexpr u32 kTypeNames[] = {1105, 1104, 1103, 1106};  // by type 1..4

void RemoveControls(CStringA& text) {
    for (char ch : text.View())
        if (static_cast<unsigned char>(ch) < 32) {
            text.RemoveControlChars();
            return;
        }
}

// The same, but a tab or a line break stays: a value that holds one is refused at its cell,
// never taken with its words joined.
void RemoveControlsButBreaks(CStringA& text) {
    // Without the cast, a byte such as 0xE9 would be negative where char is signed and would be
    // dropped as a control character.
    const auto drop = [](char c) { return static_cast<u8>(c) < 32 && c != '\t' && c != '\n'; };
    const std::string_view v = text.View();
    if (std::none_of(v.begin(), v.end(), drop)) return;
    std::string kept;
    std::copy_if(v.begin(), v.end(), std::back_inserter(kept), [&](char c) { return !drop(c); });
    text.AssignChars(kept.data(), static_cast<u32>(kept.size()));
}

}  // namespace

// Writers close explicitly and check it; here nobody is left to tell.
TipoFileExport::~TipoFileExport() { (void)Close(); }
TipoFileExportLineFeed::~TipoFileExportLineFeed() = default;
TipoFileExportTesto::~TipoFileExportTesto() = default;
TipoFileExportASCII::~TipoFileExportASCII() = default;
TipoFileExportCVS::~TipoFileExportCVS() = default;
TipoFileExportFisso::~TipoFileExportFisso() = default;

namespace {
// Only the first character of the regional separator counts; a semicolon stands in when there are
// no settings or the entry is empty.
char ListSeparator() {
    const SetupInternazionale* regional = GetSetupInternazionale();
    return regional != nullptr && regional->listSeparator[0] != 0 ? regional->listSeparator[0] : ';';
}
}  // namespace

TipoFileExportCVS::TipoFileExportCVS(const CStringA& path)
    : TipoFileExportLineFeed(path, ListSeparator(), false) {}

// The caller owns the object returned; an unknown type gives null.
TipoFileExport* TipoFileExport::Create(const CStringA& path, int type) {
    switch (type) {
    case kTypeTesto: return new TipoFileExportTesto(path);
    case kTypeASCII: return new TipoFileExportASCII(path);
    case kTypeFisso: return new TipoFileExportFisso(path);
    case kTypeCVS: return new TipoFileExportCVS(path);
    default: return nullptr;
    }
}

CStringA TipoFileExport::GetTypeName(int type) {
    // Types count from 1, so type 1 takes entry 0. The check uses kTypeCount, so a new type needs
    // its entry in kTypeNames as well.
    if (type < 1 || type > kTypeCount) return CStringA();
    return LoadResString(kTypeNames[type - 1]);
}

// Whatever index and start the caller filled in are replaced, as both follow from the order of the
// calls. Fields of length 10 and 5 get starts 0 and 10 and make a record of 15; a negative length
// adds nothing.
void TipoFileExport::AddField(const CampoFileExport& field) {
    CampoFileExport copy = field;
    copy.index = static_cast<i32>(m_fields.size());
    copy.start = static_cast<i32>(m_recordLength);
    m_recordLength += static_cast<u32>(field.length > 0 ? field.length : 0);
    m_fields.push_back(copy);
}

const CampoFileExport* TipoFileExport::FieldAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_fields.size())) return nullptr;
    return &m_fields[static_cast<std::size_t>(index)];
}

bool TipoFileExport::GetFieldDef(int index, CampoFileExport& out) const {
    const CampoFileExport* field = FieldAt(index);
    if (field == nullptr) return false;
    out = *field;
    return true;
}

// The search runs from the end, so the last of several fields with the same name is found. On
// failure index is 0, which is also a valid field, so the result has to be checked.
bool TipoFileExport::FindField(const CStringA& name, int& index) const {
    for (std::size_t i = m_fields.size(); i-- > 0;)
        if (m_fields[i].name.View() == name.View()) {
            index = static_cast<int>(i);
            return true;
        }
    index = 0;
    return false;
}

// Tells a read error from the end of the file once a read has come up short, relying on the error
// that ClearError stored. On an error the partial line is discarded, so that half a record cannot
// pass for a whole one.
bool TipoFileExport::ReadCutShort() {
    if (ErrorIndication() == 0) return false;
    m_line.Clear();
    return true;
}

// Mode 4 is "w+", which empties a file that already exists.
bool TipoFileExport::OpenWrite() { return Open(4, nullptr); }
bool TipoFileExport::OpenRead() { return Open(0, nullptr); }

// The flag stays set once a line read as 8-bit text holds what looks like a UTF-8 sequence, and
// later lines are then not examined.
void TipoFileExport::NoteEightBitLine(std::string_view bytes) {
    if (m_eightBitOverUtf8 == 0 && FormaTesto::HoldsUtf8Sequence(bytes)) m_eightBitOverUtf8 = 1;
}

bool TipoFileExport::GetFieldByName(const CStringA& name, CStringA& out) const {
    int index = 0;
    if (!FindField(name, index)) {
        out.Clear();
        return false;
    }
    return GetField(index, out);
}

// The base knows no record layout, so its versions of GetField, SetField, FormatField and
// AppendField refuse; a format overrides those it supports.
bool TipoFileExport::GetField(int, CStringA& out) const {
    out.Clear();
    return false;
}
bool TipoFileExport::SetField(int, const CStringA&) { return false; }
bool TipoFileExport::SetFieldByName(const CStringA& name, const CStringA& text) {
    int index = 0;
    return FindField(name, index) && SetField(index, text);
}
bool TipoFileExport::FormatField(CStringA&, const CampoFileExport&) const { return false; }
bool TipoFileExport::AppendField(const CStringA&) { return false; }

// --- delimited records ---

namespace {
constexpr int kFormPiece = 1 << 16;
}  // namespace

bool TipoFileExportLineFeed::OpenRead() {
    if (!TipoFileExport::OpenRead()) return false;
    // A first line alone cannot tell UTF-8 from 8-bit bytes that happen to look like it.
    const std::unique_ptr<char[]> piece(new char[kFormPiece]);
    m_form = FormaTesto();
    m_lookFrom = -1;
    int got = ReadChunk(piece.get(), kFormPiece);
    if (got > 0) m_form.Look(std::string_view(piece.get(), static_cast<std::size_t>(got)));
    // A large file of figures may never hold a byte beyond ASCII: it is not read twice. UTF-16
    // of such figures is ASCII with zeros between, and is refused at once.
    if (got == kFormPiece && m_form.AsciiSoFar() && !m_form.IsUtf16Head()) {
        // The form stays undecided here. m_lookFrom remembers the offset, 65536, from which
        // LookAtTheRest goes on when a line first holds a byte beyond ASCII; -1 means that the
        // form is settled.
        m_lookFrom = got;
    } else {
        while (m_form.NeedsMore() && (got = ReadChunk(piece.get(), kFormPiece)) > 0)
            m_form.Look(std::string_view(piece.get(), static_cast<std::size_t>(got)));
        m_form.Decide();
    }
    m_utf16Text = m_form.IsUtf16() ? 1 : 0;
    // Looking has moved the stream, so it goes back to just after the mark, which would otherwise
    // become part of the first value.
    return Seek(static_cast<long>(m_form.MarkLength()));
}

void TipoFileExportLineFeed::LookAtTheRest() {
    CStringA path;
    GetPath(path);
    // A second TipoFile does the looking, so the stream that ReadLine is in the middle of keeps
    // its position.
    TipoFile rest(path);
    if (rest.Open(0, nullptr) && rest.Seek(m_lookFrom)) {
        const std::unique_ptr<char[]> piece(new char[kFormPiece]);
        for (int got; m_form.NeedsMore() && (got = rest.ReadChunk(piece.get(), kFormPiece)) > 0;)
            m_form.Look(std::string_view(piece.get(), static_cast<std::size_t>(got)));
    } else {
        // The rest cannot be read apart: the line at hand decides, with the ASCII before it.
        m_form.Look(m_line.View());
    }
    (void)rest.Close();
    m_form.Decide();
    m_lookFrom = -1;
}

// The bytes up to the next LF onto the line, every CR dropped; false when the stream failed.
// Tells whether any byte came, whether an LF ended them, and ORs their bits into high.
bool TipoFileExportLineFeed::ReadLineBytes(bool& any, bool& ended, u8& high) {
    any = false;
    ended = false;
    char ch = 0;
    for (;;) {
        if (!ReadByte(ch)) return !ReadCutShort();
        // A CR is skipped before any is set, so trailing CRs alone make no line. An LF does set
        // it, which lets an empty line count as a record while the end of the file does not.
        if (ch == '\r') continue;
        any = true;
        if (ch == '\n') {
            ended = true;
            return true;
        }
        high |= static_cast<u8>(ch);
        m_line += ch;
    }
}

bool TipoFileExportLineFeed::ReadLine() {
    m_line.Clear();
    m_unmapped.clear();
    m_valuesMayHoldBreaks = 0;
    if (m_utf16Text != 0) return false;
    bool any = false;
    bool ended = false;  // by a line feed
    u8 high = 0;         // any byte beyond ASCII
    if (!ReadLineBytes(any, ended, high)) return false;
    if (!any) return false;
    // A lone 0x1A after the last line feed is the end-of-file mark of DOS text, not a record.
    if (!ended && m_line.View() == "\x1A") {
        m_line.Clear();
        return false;
    }
    // A line that the end of the file closed has nothing after it to take in, so only one ended by
    // a line feed can go on.
    if (ended && QuotesAtEnd(m_line.View(), m_separator, false) == FineRiga::Open &&
        !ReadQuotedBreaks(high))
        return false;
    // A tab stands between values of a TAB file, and only inside quotes within one.
    const std::string_view line = m_line.View();
    m_valuesMayHoldBreaks =
        line.find(m_separator == '\t' ? '"' : '\t') != std::string_view::npos ||
        line.find('\n') != std::string_view::npos;
    // The form must be settled before IsUtf8 is asked below. Conversion also has to wait until
    // broken lines are joined, because ReadQuotedBreaks measures and cuts the record in raw bytes.
    if ((high & 0x80) != 0 && m_lookFrom >= 0) LookAtTheRest();
    // Lines of ASCII read the same either way.
    if ((high & 0x80) != 0 && !m_form.IsUtf8()) NoteEightBitLine(m_line.View());
    if ((high & 0x80) != 0 && m_form.IsUtf8())
        DecodeUtf8Line();
    else if (!m_form.IsUtf8() && !IsAnsi())
        m_line.OemToAnsi();
    return true;
}

// A quoted value still open at the line's end holds the line break, as a spreadsheet writes a
// cell of several lines: the record goes on over the lines up to its closing quote, each break
// kept in the value for the import to refuse at its cell. Where no line closes it, well formed,
// the lines read on from where the record stood.
bool TipoFileExportLineFeed::ReadQuotedBreaks(u8& high) {
    const long next = Tell();
    const u32 firstLine = m_line.Length();
    // Where the record and the file stood after each line taken, should it end earlier.
    struct Dopo {
        u32 length;
        long next;
        u8 high;
    };
    std::vector<Dopo> after;
    u8 more = 0;
    bool failed = false, last = false;
    const int full = FullCount();
    // The callback appends one more line per call, and the result says how many of them belong to
    // the record. That can be fewer than were read, hence the notes in after. With a first line of
    // 10 bytes and further lines of 4 and 6, the lengths noted are 15 and 22; if one line belongs,
    // the record is cut back to 15 and the file returns to the position noted with it.
    const int lines = CarriedLines(m_line.View(), m_separator, full, [&](std::string_view& line) {
        if (last) return false;
        const u32 from = m_line.Length() + 1;
        m_line += '\n';
        bool any = false, ended = false;
        if (!ReadLineBytes(any, ended, more)) {
            failed = true;
            return false;
        }
        if (!any) return false;
        // A line without a line feed was the last of the file, so the next call stops without
        // reading.
        last = !ended;
        after.push_back({m_line.Length(), Tell(), more});
        line = m_line.View().substr(from);
        return true;
    });
    if (failed) return false;
    if (lines == 0) {
        m_line.SetLength(firstLine);
        return Seek(next);
    }
    const Dopo& end = after[static_cast<std::size_t>(lines) - 1];
    // Only the bits gathered up to the last line kept are merged, so a line that is handed back
    // cannot affect how this record is decoded.
    high |= end.high;
    if (m_line.Length() == end.length) return true;
    m_line.SetLength(end.length);
    return Seek(end.next);
}

// Finds the value at start: begin and end bound it without its quotes, and next is where the
// following value starts, or npos after the last. In "a;b";c with a semicolon, the first value has
// begin 1, end 4 and next 6. Doubled quotes stay inside the range for GetField to halve. With
// carried set, start already lies inside a quoted value from an earlier line.
CampoDelimitato TipoFileExportLineFeed::ScanField(std::string_view line, std::size_t start,
                                                  char separator, bool carried) {
    CampoDelimitato f;
    const char* const data = line.data();
    const std::size_t size = line.size();
    if (carried || (start < size && data[start] == '"')) {
        const std::size_t from = carried ? start : start + 1;
        for (std::size_t i = from; i < size;) {
            const void* quote = std::memchr(data + i, '"', size - i);
            if (quote == nullptr) break;
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(quote) - data);
            if (at + 1 < size && data[at + 1] == '"') {
                i = at + 2;
                continue;
            }
            if (at + 1 == size || data[at + 1] == separator) {
                f.begin = from;
                f.end = at;
                f.next = at + 1 == size ? std::string_view::npos : at + 2;
                f.quoted = true;
                return f;
            }
            // A quote followed by neither a separator, another quote nor the line's end does not
            // close the value. The scan goes on, and if no later quote closes it, the value is
            // read as plain text: "a"b;c gives "a"b, quotes included.
            f.stray = true;
            i = at + 1;
        }
        // A ditto mark opens nothing: a value that began with the separator or a line break
        // is far less likely than a quote standing for itself.
        f.openAtEnd = !f.stray && (carried || (from < size && data[from] != separator));
    }
    // After a trailing separator start equals the line's size, which yields one last empty value:
    // a; holds two values.
    const void* stop = start < size ? std::memchr(data + start, separator, size - start) : nullptr;
    f.begin = start;
    f.end =
        stop != nullptr ? static_cast<std::size_t>(static_cast<const char*>(stop) - data) : size;
    f.next = stop != nullptr ? f.end + 1 : std::string_view::npos;
    return f;
}

// Walks the values to tell whether the line ends inside quotes, counting in outside the separators
// between values. The line a;"b;c is Open with 1 outside, as its second semicolon lies within the
// open value. A carried line is Open while the old value goes on, Closed once it ends, Reopened if
// a later value opens in turn, and Stray if a misplaced quote turns up in the carried value.
TipoFileExportLineFeed::FineRiga TipoFileExportLineFeed::QuotesAtEnd(std::string_view line,
                                                                     char separator, bool carried,
                                                                     u32* outside) {
    u32 between = 0;
    if (outside == nullptr) outside = &between;
    *outside = 0;
    // Most lines hold no quote at all.
    if (line.find('"') == std::string_view::npos) {
        if (carried) return FineRiga::Open;
        if (outside != &between) *outside = SeparatorsIn(line, separator);
        return FineRiga::Closed;
    }
    std::size_t at = 0;
    if (carried) {
        const CampoDelimitato f = ScanField(line, 0, separator, true);
        if (f.stray) return FineRiga::Stray;
        if (!f.quoted) return FineRiga::Open;
        if (f.next == std::string_view::npos) return FineRiga::Closed;
        at = f.next;
        ++*outside;
    }
    for (;;) {
        const CampoDelimitato f = ScanField(line, at, separator);
        if (f.openAtEnd) return carried ? FineRiga::Reopened : FineRiga::Open;
        if (f.next == std::string_view::npos) return FineRiga::Closed;
        at = f.next;
        ++*outside;
    }
}

u32 TipoFileExportLineFeed::SeparatorsIn(std::string_view line, char separator) {
    return static_cast<u32>(std::count(line.begin(), line.end(), separator));
}

bool TipoFileExportLineFeed::Giunta::Holds(const Riga& first, int fullCount) const {
    if (lines == 0) return false;
    // Where no line of the file told a record's count, the record these lines make tells it.
    const u32 whole = fullCount >= 0 ? static_cast<u32>(fullCount) : outside;
    // Values alone on their lines: no separator tells a record from part of a value.
    if (whole == 0) return true;
    if (middle >= whole) return false;
    // With whole at 3 and middle at 0, first.all 1 and last 2 hold together. If first.all and last
    // are both 3, each line could be a full record by itself, and they do not.
    return first.all < whole || last < whole;
}

// Tallies lines by their number of separators outside quotes: a;b;c raises m_lines[2]. Empty lines
// are left out, and so is a line with irregular quotes, which may be a fragment of a longer record
// and would distort the tally.
void ConteggioSeparatori::See(std::string_view line) {
    if (line.empty()) return;
    u32 count = 0;
    if (line.find('"') == std::string_view::npos) {
        count = static_cast<u32>(std::count(line.begin(), line.end(), m_separator));
    } else {
        for (std::size_t at = 0;;) {
            const CampoDelimitato f = TipoFileExportLineFeed::ScanField(line, at, m_separator);
            const bool quoted = at < line.size() && line[at] == '"';
            // A quote that does not enclose its value well formed leaves the line unread.
            if (quoted ? !f.quoted || f.stray
                       : line.substr(f.begin, f.end - f.begin).find('"') != std::string_view::npos)
                return;
            if (f.next == std::string_view::npos) break;
            at = f.next;
            ++count;
        }
    }
    if (m_lines.size() <= count) m_lines.resize(count + 1, 0);
    ++m_lines[count];
}

// Picks the count that most lines share. The >= lets the higher count win a tie: tallies of 1, 0,
// 5, 5 give 3. With no line tallied the result is -1, on which Holds falls back to the joined
// record's own separators.
int ConteggioSeparatori::Full() const {
    int full = -1;
    u32 most = 0;
    for (std::size_t count = 0; count < m_lines.size(); ++count)
        if (m_lines[count] != 0 && m_lines[count] >= most) {
            most = m_lines[count];
            full = static_cast<int>(count);
        }
    return full;
}

// Goes through the whole file by way of a second TipoFile, leaving the record stream where it
// stands, and stores the count for later calls.
int TipoFileExportLineFeed::FullCount() {
    if (m_fullCount != kFullCountUnread) return m_fullCount;
    ConteggioSeparatori count(m_separator);
    CStringA path;
    GetPath(path);
    TipoFile all(path);
    // Lines as ReadLine gives them, every CR dropped; the form's mark and the end mark hold no
    // separator and no quote.
    if (all.Open(0, nullptr) && all.Seek(static_cast<long>(m_form.MarkLength()))) {
        const std::unique_ptr<char[]> piece(new char[kFormPiece]);
        // The line outlives each piece, because a line may begin in one piece and end in the next.
        std::string line;
        for (int got; (got = all.ReadChunk(piece.get(), kFormPiece)) > 0;) {
            for (int i = 0; i < got; ++i) {
                const char ch = piece[static_cast<std::size_t>(i)];
                if (ch == '\n') {
                    count.See(line);
                    line.clear();
                } else if (ch != '\r') {
                    line += ch;
                }
            }
        }
        if (line != "\x1A") count.See(line);
    }
    (void)all.Close();
    m_fullCount = count.Full();
    return m_fullCount;
}

// Splits a text in memory into records given as byte ranges, end exclusive, without the closing
// line break. In a;"x, y";b and c;d;e on three lines split by LF, the lines are 0 to 4, 5 to 9 and
// 10 to 15; when the second is carried into the first, their record is 0 to 9, with the inner
// break still in it. A line break at the very end of the text adds no empty record.
std::vector<TipoFileExportLineFeed::Estensione>
TipoFileExportLineFeed::RecordsOfText(std::string_view text, char separator) {
    std::vector<Estensione> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t lf = text.find('\n', at);
        const std::size_t past = lf == std::string_view::npos ? text.size() : lf + 1;
        if (lf == std::string_view::npos) lf = text.size();
        std::size_t end = lf;
        if (end > at && text[end - 1] == '\r') --end;
        lines.push_back({at, end});
        at = past;
    }
    const auto lineAt = [&](std::size_t i) {
        return text.substr(lines[i].begin, lines[i].end - lines[i].begin);
    };
    int full = kFullCountUnread;
    std::vector<Estensione> records;
    records.reserve(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string_view line = lineAt(l);
        std::size_t last = l;
        if (QuotesAtEnd(line, separator, false) == FineRiga::Open) {
            // The separator count over all lines is taken once, when the first open quote asks for
            // it.
            if (full == kFullCountUnread) {
                ConteggioSeparatori count(separator);
                for (std::size_t i = 0; i < lines.size(); ++i) count.See(lineAt(i));
                full = count.Full();
            }
            std::size_t next = l + 1;
            last += static_cast<std::size_t>(
                CarriedLines(line, separator, full, [&](std::string_view& carried) {
                    if (next >= lines.size()) return false;
                    carried = lineAt(next++);
                    return true;
                }));
        }
        records.push_back({lines[l].begin, lines[last].end});
        // Lines taken into this record are skipped, so they do not come out again as records of
        // their own.
        l = last;
    }
    return records;
}

void TipoFileExportLineFeed::DecodeUtf8Line() {
    pl::Utf8ToAnsi(m_line.View(), m_decoded, m_unmapped);
    m_line.AssignChars(m_decoded.data(), static_cast<u32>(m_decoded.size()));
}

// Each call scans the record from its start, and an index past the last value gives false with out
// empty. m_fieldLostCharacter describes the latest call only.
bool TipoFileExportLineFeed::GetField(int index, CStringA& out) const {
    out.Clear();
    m_fieldLostCharacter = 0;
    if (index < 0) return false;
    const std::string_view line = m_line.View();
    std::size_t start = 0;
    CampoDelimitato f = ScanField(line, start, m_separator);
    for (int field = 0; field < index; ++field) {
        if (f.next == std::string_view::npos) return false;
        start = f.next;
        f = ScanField(line, start, m_separator);
    }
    const std::string_view value = line.substr(f.begin, f.end - f.begin);
    if (f.quoted && value.find('"') != std::string_view::npos) {
        // Of each doubled quote the first is kept and the second skipped, so a""b comes out as
        // a"b.
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += value[i];
            if (value[i] == '"' && i + 1 < value.size() && value[i + 1] == '"') ++i;
        }
    } else {
        out.AssignChars(value.data(), static_cast<u32>(value.size()));
    }
    // The range covers the value with its quotes but not the separator, and is compared with
    // positions in the line as decoded.
    const std::size_t to = f.next == std::string_view::npos ? line.size() : f.next - 1;
    for (u32 at : m_unmapped)
        if (at >= start && at < to) m_fieldLostCharacter = 1;
    RemoveControlsButBreaks(out);
    return true;
}

bool TipoFileExportLineFeed::FormatField(CStringA& text, const CampoFileExport& field) const {
    if (field.nonText != 0) {
        if (WritesZero(text, field)) text = "0";
        return true;
    }
    QuoteText(text, m_separator, m_alwaysQuote != 0);
    return true;
}

// Quotes are added only where a reader would need them, since ScanField gives a quote meaning at
// the start of a value alone. So 5" pipe goes out unchanged, while "x" becomes """x""".
void TipoFileExportLineFeed::QuoteText(CStringA& text, char separator, bool always) {
    const Segni marks = FindMarks(text.View(), separator);
    const bool lineBreak = marks.lineBreak, quote = marks.quote;
    // A record is one line; a read would drop these control characters all the same.
    if (lineBreak) {
        text.RemoveChar('\n');
        text.RemoveChar('\r');
    }
    // The first character is tested after the breaks are gone, since removing one can bring a
    // quote to the front.
    const bool quoted = always || marks.separator || (text.HasText() && text.CharAt(0) == '"');
    if (!quoted) return;
    CStringA out;
    out.Reserve(text.Length() + 3);
    out += '"';
    if (quote) {
        for (char ch : text.View()) {
            if (ch == '"') out += ch;
            out += ch;
        }
    } else {
        out += text;
    }
    out += '"';
    text = out;
}

bool TipoFileExportLineFeed::AppendField(const CStringA& text) {
    const CampoFileExport* field = FieldAt(static_cast<int>(m_fieldIndex));
    if (field == nullptr) return false;
    CStringA value = text;
    FormatField(value, *field);
    // The separator goes before every field but the first, so no record ends in a spare one.
    if (m_fieldIndex != 0) m_line += m_separator;
    m_line += value;
    ++m_fieldIndex;
    return true;
}

// Conversion waits for the complete line. Line and field index are reset even if writing fails, so
// the next record starts empty.
bool TipoFileExportLineFeed::WriteLine() {
    if (!IsAnsi()) m_line.AnsiToOem();
    m_fieldIndex = 0;
    m_emptyRecord = 0;
    const bool ok = WriteText(m_line) && WriteNewLine();
    m_line.Clear();
    return ok;
}

// --- fixed records ---

void TipoFileExportFisso::FitLine() {
    // Makes the line exactly one record long; the offsets that AddField worked out hold only on
    // such a line.
    if (m_line.Length() > m_recordLength) m_line.SetLength(m_recordLength);
    else if (m_line.Length() < m_recordLength) m_line.PadWithChar(' ', m_recordLength, true);
}

bool TipoFileExportFisso::OpenRead() {
    if (!TipoFileExport::OpenRead()) return false;
    char head[1024];
    const int got = ReadChunk(head, static_cast<int>(sizeof head));
    FormaTesto form;
    if (got > 0) form.Look(std::string_view(head, static_cast<std::size_t>(got)));
    m_utf16Text = form.IsUtf16Head() ? 1 : 0;
    // Only the UTF-16 check needed these bytes. Records are counted from byte 0, so the stream
    // goes back there.
    return Seek(0);
}

// Records are told apart by length alone, so a line break in the file counts as data like any
// other byte. The fields have to be added beforehand, as a record length of 0 reads nothing.
bool TipoFileExportFisso::ReadLine() {
    m_line.Clear();
    if (m_recordLength == 0 || m_utf16Text != 0) return false;
    char ch = 0;
    u32 n = 0;
    for (; n < m_recordLength && ReadByte(ch); ++n) m_line += ch;
    // An error discards the record, but the plain end of the file does not: with a length of 20
    // and 12 bytes left, FitLine fills the missing 8 with spaces.
    if (n < m_recordLength && ReadCutShort()) return false;
    if (n == 0) return false;
    FitLine();
    if (FormaTesto::HasHighByte(m_line.View())) NoteEightBitLine(m_line.View());
    if (!IsAnsi()) m_line.OemToAnsi();
    return true;
}

bool TipoFileExportFisso::GetField(int index, CStringA& out) const {
    out.Clear();
    const CampoFileExport* field = FieldAt(index);
    if (field == nullptr) return false;
    const std::string_view line = m_line.View();
    const std::size_t start = static_cast<std::size_t>(field->start);
    // A field may start at or past the line's end, where substr would throw; one that merely runs
    // over it is cut short by substr.
    if (start < line.size()) {
        const std::string_view bytes = line.substr(start, static_cast<std::size_t>(field->length));
        out.AssignChars(bytes.data(), static_cast<u32>(bytes.size()));
    }
    // Padding cannot be told from spaces that belonged to the value's ends.
    out.Trim(' ');
    RemoveControls(out);
    return true;
}

bool TipoFileExportFisso::FormatField(CStringA& text, const CampoFileExport& field) const {
    if (WritesZero(text, field)) text = "0";
    const u32 length = static_cast<u32>(field.length > 0 ? field.length : 0);
    if (text.Length() > length) text.SetLength(length);
    // Values that are not text are filled to the full width here, whereas text stays short and
    // SetField leaves the rest of its field as the line had it.
    if (field.nonText != 0) text.PadWithChar(' ', length, false);
    return true;
}

bool TipoFileExportFisso::SetField(int index, const CStringA& text) {
    const CampoFileExport* field = FieldAt(index);
    if (field == nullptr) return false;
    CStringA value = text;
    FormatField(value, *field);
    // The line may still be empty before the first record; this lays out the blanks into which the
    // value is placed.
    FitLine();
    const u32 start = static_cast<u32>(field->start);
    for (u32 i = 0; i < value.Length() && start + i < m_line.Length(); ++i)
        m_line.SetCharAt(value.CharAt(i), start + i);
    return true;
}

bool TipoFileExportFisso::WriteLine() {
    m_fieldIndex = 0;
    m_emptyRecord = 0;
    if (!IsAnsi()) m_line.AnsiToOem();
    // The length is enforced after the conversion, on the bytes that really go out. No line break
    // follows them, and ReadLine expects none.
    FitLine();
    const bool ok = WriteText(m_line);
    m_line.Clear();
    // The next record starts as a full line of spaces, so fields that are not set go out blank.
    FitLine();
    return ok;
}
