// Text files of records in one of four types: TAB-separated, comma-separated with quoted
// texts, fixed-length records and the regional list separator. The table export and import
// write and read rows through them; the file-type catalogue reads its comma lists with them.
#pragma once
#include "base/cstringa.h"
#include "documents/formatesto.h"
#include "documents/tipofile.h"
#include "platform/core.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One field of a record.
struct CampoFileExport {
    CStringA name;
    i32 index = 0;    // assigned by AddField
    i32 length = 0;   // width in a fixed record
    i32 start = 0;    // byte offset in a fixed record, assigned by AddField
    u8 nonText = 0;   // 1: number, amount, date, time or true/false
    u8 zeroIsAValue = 0;  // 1: a 0 here is a value apart from an empty cell (0 decimals, a rate)
    i32 dataType = 0; // the column's field type, carried along
};

class TipoFileExport : public TipoFile {
public:
    static constexpr int kTypeTesto = 1;
    static constexpr int kTypeASCII = 2;
    static constexpr int kTypeFisso = 3;
    static constexpr int kTypeCVS = 4;
    static constexpr int kTypeCount = 4;

    explicit TipoFileExport(const CStringA& path) : TipoFile(path) {}
    ~TipoFileExport() override;

    // A new file of the type on the path, not opened; null for an unknown type.
    static TipoFileExport* Create(const CStringA& path, int type);
    // The type's display name in the current language; empty for an unknown type.
    static CStringA GetTypeName(int type);

    void AddField(const CampoFileExport& field);
    bool GetFieldDef(int index, CampoFileExport& out) const;
    // The definition added last wins when two share a name; index 0 when none.
    bool FindField(const CStringA& name, int& index) const;
    int FieldCount() const { return static_cast<int>(m_fields.size()); }

    bool IsAnsi() const { return m_ansi != 0; }
    // A text file found in UTF-16 on OpenRead: it gives no line, and the reader says so.
    bool IsUtf16Text() const { return m_utf16Text != 0; }
    // The lines read so far were taken as 8-bit text though some held UTF-8 characters: the
    // file is not UTF-8 throughout, and the reader says so once.
    bool ReadEightBitOverUtf8() const { return m_eightBitOverUtf8 != 0; }
    void SetAnsi(bool ansi) { m_ansi = ansi ? 1 : 0; }
    bool IsFixedPosition() const { return m_fixedPosition != 0; }
    // The record being built stands for a row that holds nothing: its empty number fields are
    // written empty rather than as "0". Writing the record ends it.
    void MarkEmptyRecord() { m_emptyRecord = 1; }

    [[nodiscard]] virtual bool OpenWrite();
    [[nodiscard]] virtual bool OpenRead();

    // False at the end of the file and on a read error, which ErrorIndication tells apart.
    virtual bool ReadLine() { return false; }
    const CStringA& GetLine() const { return m_line; }
    virtual bool GetFieldByName(const CStringA& name, CStringA& out) const;
    virtual bool GetField(int index, CStringA& out) const;
    // Whether the value GetField gave last held a character of a UTF-8 file that the code page
    // has no byte for (standing there as pl::kUnmappedAnsi): such a value is no value to keep.
    bool FieldLostCharacter() const { return m_fieldLostCharacter != 0; }
    // Whether a value of the line read last may hold a tab or a line break (inside quotes), which
    // no cell keeps: false spares the importer a look at every value.
    bool ValuesMayHoldBreaks() const { return m_valuesMayHoldBreaks != 0; }
    [[nodiscard]] virtual bool WriteLine() { return false; }
    virtual bool SetField(int index, const CStringA& text);
    virtual bool SetFieldByName(const CStringA& name, const CStringA& text);
    virtual bool FormatField(CStringA& text, const CampoFileExport& field) const;
    virtual bool AppendField(const CStringA& text);

protected:
    const CampoFileExport* FieldAt(int index) const;
    // An empty number field of a record with values reads as "0", unless a 0 there would be
    // read back as another value than the empty cell's.
    bool WritesZero(const CStringA& text, const CampoFileExport& field) const {
        return field.nonText != 0 && field.zeroIsAValue == 0 && !text.HasText() &&
               m_emptyRecord == 0;
    }
    // After a byte could not be read: true, the line emptied, when the stream failed rather
    // than ended. A record cut short by a failure is none; the error indication stays.
    bool ReadCutShort();
    // A line about to be read as 8-bit text: notes whether it holds UTF-8 characters.
    void NoteEightBitLine(std::string_view bytes);

    std::vector<CampoFileExport> m_fields;  // by index: lookups by index are the common case
    CStringA m_line;
    u32 m_fieldIndex = 0;
    u32 m_recordLength = 0;
    u8 m_ansi = 1;
    u8 m_fixedPosition = 0;
    u8 m_emptyRecord = 0;
    u8 m_utf16Text = 0;
    u8 m_eightBitOverUtf8 = 0;
    u8 m_valuesMayHoldBreaks = 0;
    mutable u8 m_fieldLostCharacter = 0;
};

// Where one value of a delimited line stands, as both readers of such lines read it (see
// TipoFileExportLineFeed::ScanField).
struct CampoDelimitato {
    std::size_t begin = 0, end = 0;  // the value's bytes, its enclosing quotes aside
    std::size_t next = 0;            // where the next value begins; npos after the line's last
    bool quoted = false;             // closed quotes enclose it: two quotes in it stand for one
    // Quotes opened it, or it goes on from the line before, and the line's end leaves it open
    // with every quote in it doubled: well formed so far, so its line break may be part of it.
    bool openAtEnd = false;
    // A lone quote inside its quotes, neither doubled nor closing them: whatever closes it
    // later, it is no value that goes on over a line break.
    bool stray = false;
};

// The separators a whole record of a delimited file holds: the count most of its lines hold
// that read as a record on their own, every quote in them opening and closing a value well
// formed or none at all (ties go to the larger). A line a spreadsheet's value runs over, or one
// an inch mark or a lone quote leaves open, tells nothing.
class ConteggioSeparatori {
public:
    explicit ConteggioSeparatori(char separator) : m_separator(separator) {}
    void See(std::string_view line);
    // -1 while no line told it.
    int Full() const;

private:
    char m_separator;
    std::vector<u32> m_lines;  // how many lines hold each count
};

// One record per line.
class TipoFileExportLineFeed : public TipoFileExport {
public:
    explicit TipoFileExportLineFeed(const CStringA& path, char separator = '\t', bool alwaysQuote = false)
        : TipoFileExport(path), m_separator(separator), m_alwaysQuote(alwaysQuote ? 1 : 0) {}
    ~TipoFileExportLineFeed() override;

    char Separator() const { return m_separator; }

    // Opens the file and looks at all of it (see FormaTesto) for the form its lines are in:
    // a file whose first piece is all ASCII has the rest looked at only when a line beyond
    // ASCII comes, as lines of ASCII read the same in either form.
    [[nodiscard]] bool OpenRead() override;
    // The next record: the line up to LF, every CR dropped, and on over the lines that a
    // quoted value open at its end goes on to (see CarriedLines), its breaks kept as LFs;
    // false only at the end of the file. The lines of a UTF-8 file are given in the code page;
    // the mark is no part of a line, and the DOS end mark alone on the last line is no line.
    bool ReadLine() override;
    // The index-th value (from 0), as ScanField finds it, two quotes inside quotes standing for
    // one; control characters are removed but for a tab or a line break, which the importer
    // refuses at its cell. False, out empty, when the line has fewer values.
    bool GetField(int index, CStringA& out) const override;
    [[nodiscard]] bool WriteLine() override;
    // A text that begins with a quote or holds the separator is quoted, its quotes doubled, so
    // that GetField gives it back; line breaks, which a read would remove, are left out.
    bool FormatField(CStringA& text, const CampoFileExport& field) const override;
    bool AppendField(const CStringA& text) override;
    // A text value as a line of these files holds it: quoted when it begins with a quote or
    // holds the separator (always, when asked), its quotes doubled; line breaks left out.
    static void QuoteText(CStringA& text, char separator, bool always);
    // The value of line that begins at start. A quote that begins it opens quotes, which a quote
    // just before the separator or the line's end closes; inside, two quotes stand for one and
    // a lone one for itself. A quote that nothing on the line closes is a character like any
    // other, and the value runs to the separator. carried: start is inside quotes opened on the
    // line before.
    static CampoDelimitato ScanField(std::string_view line, std::size_t start, char separator,
                                     bool carried = false);
    // What a line leaves at its end, its values read by ScanField. Open: a value opened by a
    // quote, well formed so far, which its line break may be part of; never by a quote that the
    // separator or the line's end follows at once, as a ditto mark. Closed: none. Where the line
    // goes on with such a value of the line before (carried): Stray when a quote of it is
    // neither doubled nor closing, Reopened when it closes and another is open at the end.
    // outside, when given, counts the separators between values: before the value left open, or
    // after the carried one closes.
    enum class FineRiga : u8 { Closed, Open, Reopened, Stray };
    static FineRiga QuotesAtEnd(std::string_view line, char separator, bool carried,
                                u32* outside = nullptr);
    // How many of the lines after first, whose end leaves a value open (QuotesAtEnd), make one
    // record with it: up to the line where the values carried over close, well formed, within
    // kLongestQuotedValue bytes; 0 when none does, and the quote that opened it is a character.
    // Never a line taken into a record that does not close, nor one that is a whole record of
    // the file: fullCount is the separators a whole record holds (ConteggioSeparatori), -1 when
    // no line told it, and then the record the lines would make tells it. A line the value takes
    // whole that holds as many, or a first and a last line that both do, are records of their
    // own, as an inch mark's lines are; a spreadsheet's value over lines leaves each of its
    // lines short of a record. next(std::string_view&) gives the following line at each call,
    // false after the last; first is read before the first call.
    template <class NextLine>
    static int CarriedLines(std::string_view first, char separator, int fullCount,
                            NextLine&& next);
    // The longest a quoted value may run over line breaks: longer than any cell holds.
    static constexpr std::size_t kLongestQuotedValue = 1 << 16;
    // A text held whole, as the clipboard gives one, parted into records as the files' readers
    // part theirs: a line ends at a line feed, a carriage return before it or one that ends the
    // text being part of its end, and a value a quote opens goes on over the lines CarriedLines
    // gives it, the text's lines telling the full count. Each record as where its bytes begin
    // and end in text, a final line end adding none.
    struct Estensione {
        std::size_t begin = 0, end = 0;
    };
    static std::vector<Estensione> RecordsOfText(std::string_view text, char separator);

private:
    // How many separators a line holds, quoted or not.
    static u32 SeparatorsIn(std::string_view line, char separator);
    // The lines a quoted value would join into one record (CarriedLines).
    struct Giunta {
        struct Riga {
            u32 all = 0;      // separators of the first line, quoted or not
            u32 outside = 0;  // those before the value it leaves open
        };
        int lines = 0;      // after the first; 0: none
        u32 outside = 0;    // separators of the record between its values
        u32 last = 0;       // separators of its last line
        u32 middle = 0;     // most separators of a line between its first and its last
        bool Holds(const Riga& first, int fullCount) const;
    };
    bool ReadLineBytes(bool& any, bool& ended, u8& high);
    bool ReadQuotedBreaks(u8& high);
    // The file's fullCount (see CarriedLines), found once from all its lines when a value first
    // goes on over a line break: files without one are read once only.
    int FullCount();
    void DecodeUtf8Line();
    // The look at the file's form, from the place it stopped to the end, through a handle of
    // its own, so that the lines read on where they were.
    void LookAtTheRest();

    char m_separator;
    u8 m_alwaysQuote;
    FormaTesto m_form;
    long m_lookFrom = -1;  // where the look at the form stopped, all ASCII; -1 when settled
    int m_fullCount = kFullCountUnread;
    static constexpr int kFullCountUnread = -2;
    std::string m_decoded;        // a UTF-8 line in the code page, its room reused line after line
    std::vector<u32> m_unmapped;  // offsets in m_line of characters the code page lacks
};

template <class NextLine>
int TipoFileExportLineFeed::CarriedLines(std::string_view first, char separator, int fullCount,
                                         NextLine&& next) {
    u32 outside = 0;
    (void)QuotesAtEnd(first, separator, false, &outside);
    const Giunta::Riga opening{SeparatorsIn(first, separator), outside};
    std::size_t length = 0;
    Giunta whole;  // up to the last line where a record could end
    u32 middle = 0;
    std::string_view line;
    for (int n = 1; next(line); ++n) {
        length += 1 + line.size();
        if (length > kLongestQuotedValue) break;
        u32 after = 0;
        const FineRiga end = QuotesAtEnd(line, separator, true, &after);
        const u32 all = SeparatorsIn(line, separator);
        switch (end) {
        case FineRiga::Closed: {
            const Giunta record{n, outside + after, all, middle};
            if (record.Holds(opening, fullCount)) return n;
            return whole.Holds(opening, fullCount) ? whole.lines : 0;
        }
        case FineRiga::Reopened:
            outside += after;
            whole = {n, outside, all, middle};
            break;
        case FineRiga::Open:
            // A whole record inside the value: no later line can close it as one.
            if (fullCount > 0 && all >= static_cast<u32>(fullCount))
                return whole.Holds(opening, fullCount) ? whole.lines : 0;
            break;
        case FineRiga::Stray: return whole.Holds(opening, fullCount) ? whole.lines : 0;
        }
        middle = std::max(middle, all);
    }
    return whole.Holds(opening, fullCount) ? whole.lines : 0;
}

class TipoFileExportTesto : public TipoFileExportLineFeed {
public:
    explicit TipoFileExportTesto(const CStringA& path) : TipoFileExportLineFeed(path, '\t', false) {}
    ~TipoFileExportTesto() override;
};

// Comma-separated, every text in double quotes.
class TipoFileExportASCII : public TipoFileExportLineFeed {
public:
    explicit TipoFileExportASCII(const CStringA& path) : TipoFileExportLineFeed(path, ',', true) {}
    ~TipoFileExportASCII() override;
};

// The regional list separator; ';' while the regional settings are not loaded.
class TipoFileExportCVS : public TipoFileExportLineFeed {
public:
    explicit TipoFileExportCVS(const CStringA& path);
    ~TipoFileExportCVS() override;
};

// Records of the summed field lengths, with no line end between them.
class TipoFileExportFisso : public TipoFileExport {
public:
    explicit TipoFileExportFisso(const CStringA& path) : TipoFileExport(path) { m_fixedPosition = 1; }
    ~TipoFileExportFisso() override;

    // Refuses a text in UTF-16 (IsUtf16Text), as the other types do.
    [[nodiscard]] bool OpenRead() override;
    // Exactly one record; a short last record is padded with blanks.
    bool ReadLine() override;
    bool GetField(int index, CStringA& out) const override;
    [[nodiscard]] bool WriteLine() override;
    bool SetField(int index, const CStringA& text) override;
    bool FormatField(CStringA& text, const CampoFileExport& field) const override;

private:
    void FitLine();
};
