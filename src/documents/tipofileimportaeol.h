// Reads a whole delimited text file into records, one per line, field k holding the k-th
// value (from 1). The separator is found from the content unless given; a doubled double
// quote stands for one. The accounting imports read their text files through it.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "platform/core.h"
#include "tables/listacontcampo.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TipoFile;

class TipoFileImportaEOL {
public:
    TipoFileImportaEOL() = default;
    TipoFileImportaEOL(const TipoFileImportaEOL&) = delete;
    TipoFileImportaEOL& operator=(const TipoFileImportaEOL&) = delete;

    void SetSeparator(char separator) { m_separator = separator; }  // 0: found when loading
    char Separator() const { return m_separator; }
    void SetAnsi(bool ansi) { m_ansi = ansi ? 1 : 0; }
    void SetHeader(bool header) { m_header = header ? 1 : 0; }
    // Lines with nothing on them make no record (a line of separators alone still does).
    void SetSkipEmptyLines(bool skip) { m_skipEmpty = skip ? 1 : 0; }

    // Reads every line of a file opened for reading, finds the separator and splits the
    // lines, whose text is then let go. False when a read failed; what was read before is
    // split all the same.
    bool Load(TipoFile& file);

    bool ReadLines(TipoFile& file);
    void DetectSeparator();
    void SplitLines();
    static void SplitLine(char separator, const CStringA& line, ContCampo& record);

    int LineCount() const { return static_cast<int>(m_lineEnds.size()); }
    // Line i as read: without its line break and without any CR; empty beyond the last.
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
    // Builds a record in scratch, field after field, and stores it in one exact buffer.
    static void SplitInto(char separator, std::string_view line, const WChar (&wide)[256],
                          std::u16string& scratch, ContCampo& record);

    char m_separator = 0;
    ContCampo m_headerRecord;
    ListaContCampo m_records;
    // Every line's bytes one after another; line i ends at m_lineEnds[i].
    std::string m_text;
    std::vector<std::size_t> m_lineEnds;
    std::vector<bool> m_recordLineHasText;
    u8 m_ansi = 1;
    u8 m_header = 0;
    u8 m_skipEmpty = 0;
};

// Whether field n of the first records already holds dates of eight digits (year, month, day).
bool IsYmdDateColumn(const ListaContCampo& records, int field);
// Rewrites field n of every record as a valid eight-digit date, or empty when it cannot be read.
void NormaliseDateColumn(ListaContCampo& records, int field);
