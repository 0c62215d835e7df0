// Reads a whole delimited text file into records, one per line, field k holding the k-th
// value (from 1). The separator is found from the content unless given; a value opened by a
// quote is quoted as File > Export data writes it, its doubled quotes standing for one. A UTF-8
// file (see FormaTesto) gives its characters in the code page. The accounting imports read their
// text files through it.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "base/datetime.h"
#include "documents/formatesto.h"
#include "platform/core.h"
#include "tables/listacontcampo.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TipoFile;

class TipoFileImportaEOL {
public:
    // A value that held a character the code page lacks makes no field k: its text, with
    // pl::kUnmappedAnsi where the character stood, goes to field LostField(k) instead (for
    // the values up to kLostFieldTag), so that the import leaves it out and can say so.
    static constexpr int kLostFieldTag = 16384;
    static constexpr int LostField(int field) { return kLostFieldTag + field; }

    TipoFileImportaEOL();
    TipoFileImportaEOL(const TipoFileImportaEOL&) = delete;
    TipoFileImportaEOL& operator=(const TipoFileImportaEOL&) = delete;

    void SetSeparator(char separator) { m_separator = separator; }  // 0: found when loading
    char Separator() const { return m_separator; }
    void SetAnsi(bool ansi) { m_ansi = ansi ? 1 : 0; }
    void SetHeader(bool header) { m_header = header ? 1 : 0; }
    // Lines with nothing on them make no record (a line of separators alone still does).
    void SetSkipEmptyLines(bool skip) { m_skipEmpty = skip ? 1 : 0; }
    // Without splitting on load the lines stay, and ForEachLineRecord hands their records
    // out one at a time: nothing holds every record at once.
    void SetSplitOnLoad(bool split) { m_splitOnLoad = split ? 1 : 0; }

    // Reads every line of a file opened for reading, finds the separator and splits the
    // lines, whose text is then let go. False when a read failed; what was read before is
    // split all the same. The progress moves with the file's bytes in each pass over them.
    bool Load(TipoFile& file);

    // steps: the progress steps each pass over the file's bytes makes (reading, parting into
    // lines, splitting), none by default. False, and no line taken, for a file in UTF-16
    // (IsUtf16), which is not read.
    bool ReadLines(TipoFile& file, int steps = 0);
    bool IsUtf16() const { return m_form.IsUtf16(); }
    // The file was read as 8-bit text, not being UTF-8 throughout, though it holds UTF-8
    // characters: the importer says so once.
    bool ReadEightBitOverUtf8() const { return m_eightBitOverUtf8; }
    void DetectSeparator();
    // The lines that a quoted value open at a line's end goes on over make one record, the
    // breaks inside it kept as LFs (see TipoFileExportLineFeed::CarriedLines): a value is never
    // split with the rest of its record shifted onto a line of its own.
    void JoinQuotedLines();
    void SplitLines(int steps = 0);
    static void SplitLine(char separator, const CStringA& line, ContCampo& record);

    // The records the kept lines make, and each of them in turn in one reused record (valid
    // until the next) while fn(record) answers true.
    int LineRecordCount() const;
    template <class Fn> void ForEachLineRecord(Fn fn);
    // The same over lines from to end (FirstRecordLine() on), in the caller's record and
    // scratch: the reader is only read, so several threads may each take a run of lines.
    int FirstRecordLine() const { return m_firstRecordLine; }
    template <class Fn>
    void ForEachLineRecordIn(int from, int end, std::u16string& scratch, ContCampo& record,
                             Fn fn) const;
    // Whether field holds eight-digit dates in the first of those records (IsYmdDateColumn).
    bool LinesHaveYmdDates(int field);

    int LineCount() const { return static_cast<int>(m_lineEnds.size()); }
    // Line i as read: without its line break and without any CR; empty beyond the last. Once
    // joined, a line is a record, which may hold LFs inside a quoted value.
    std::string_view Line(int i) const;

    const ContCampo& Header() const { return m_headerRecord; }
    ListaContCampo& Records() { return m_records; }
    const ListaContCampo& Records() const { return m_records; }
    // Whether record index came from a line with something on it: the reader drops empty
    // fields, so a line of separators alone and an empty line both give an empty record.
    bool RecordLineHasText(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < m_recordLineHasText.size() &&
               m_recordLineHasText[static_cast<std::size_t>(index)];
    }

private:
    // Where in a line the characters the code page lacks stand: offsets in the text from
    // the line's start on, sorted; base is the line's own offset.
    struct Perdite {
        const std::size_t* next = nullptr;
        const std::size_t* end = nullptr;
        std::size_t base = 0;
    };
    Perdite LostIn(int line) const { return m_lost.empty() ? Perdite() : FindLost(line); }
    Perdite FindLost(int line) const;
    // Builds a record in scratch, field after field, and stores it in one buffer: an exact
    // one for a record that is kept.
    static void SplitInto(char separator, std::string_view line, const WChar (&wide)[256],
                          Perdite lost, std::u16string& scratch, ContCampo& record, bool exact);
    // The line from lineStart to lineEnd read as the file's form says: a UTF-8 line beyond
    // ASCII is rewritten in place in the code page, which takes fewer bytes, and lineEnd moves.
    void DecodeLine(char* text, std::size_t lineStart, std::size_t& lineEnd);
    // The first non-empty line becomes the header when one is expected; records begin after it.
    void TakeHeader();
    char SplitSeparator() const { return m_separator != 0 ? m_separator : '\t'; }
    bool MakesRecord(std::string_view line) const { return !line.empty() || m_skipEmpty == 0; }

    char m_separator = 0;
    ContCampo m_headerRecord;
    ListaContCampo m_records;
    struct FreeText {
        void operator()(char* text) const { std::free(text); }
    };
    // Every line's bytes one after another; line i ends at m_lineEnds[i]. Grown by realloc,
    // which moves a large block by remapping its pages rather than copying them.
    std::unique_ptr<char, FreeText> m_text;
    std::size_t m_textSize = 0;
    std::vector<std::size_t> m_lineEnds;
    // Offsets in the text of the characters of a UTF-8 file that the code page lacks.
    std::vector<std::size_t> m_lost;
    FormaTesto m_form;
    bool m_eightBitOverUtf8 = false;
    std::string m_decoded;           // a UTF-8 line in the code page, its room reused
    std::vector<u32> m_decodedLost;  // such characters of that line, its room reused
    std::vector<bool> m_recordLineHasText;
    int m_firstRecordLine = 0;
    WChar m_wide[256];  // every byte as the records hold it
    std::u16string m_scratch;
    u8 m_ansi = 1;
    u8 m_header = 0;
    u8 m_skipEmpty = 0;
    u8 m_splitOnLoad = 1;
};

template <class Fn> void TipoFileImportaEOL::ForEachLineRecord(Fn fn) {
    ContCampo record;
    ForEachLineRecordIn(m_firstRecordLine, LineCount(), m_scratch, record, fn);
}

template <class Fn>
void TipoFileImportaEOL::ForEachLineRecordIn(int from, int end, std::u16string& scratch,
                                             ContCampo& record, Fn fn) const {
    if (from < m_firstRecordLine) from = m_firstRecordLine;
    if (end > LineCount()) end = LineCount();
    for (int l = from; l < end; ++l) {
        const std::string_view line = Line(l);
        if (!MakesRecord(line)) continue;
        SplitInto(SplitSeparator(), line, m_wide, LostIn(l), scratch, record, false);
        if (!fn(record)) return;
    }
}

// Whether field n of the first records already holds dates of eight digits (year, month, day).
bool IsYmdDateColumn(const ListaContCampo& records, int field);
// Rewrites field n of every record as a valid eight-digit date, or empty when it cannot be read;
// the text of such a date, trimmed, goes to field unreadField when one is given. A date read
// as typed takes its left-out parts from reference (see ParseDateInput), the clock's without
// one. Returns how many dates could not be read.
int NormaliseDateColumn(ListaContCampo& records, int field, int unreadField = 0,
                        const RiferimentoData& reference = RiferimentoData());
// The same for one record, ymd telling what IsYmdDateColumn said. False when the field held a
// text that gives no date (see MeansNoDate); stored then holds that text as the record had it.
bool NormaliseDate(ContCampo& record, int field, bool ymd, CStringA& stored,
                   const RiferimentoData& reference = RiferimentoData());
// Whether NormaliseDate would read the field by the regional date settings, which belong to
// the program's own thread: never for a date already of eight digits.
bool DateNeedsRegionalSettings(const ContCampo& record, int field, bool ymd);
