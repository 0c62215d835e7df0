// Line-by-line reading of comma-separated text files. The import and export of tables
// build on this; the file-type catalogue reads its template lists with it.
#pragma once
#include "base/cstringa.h"
#include "documents/tipofile.h"

class TipoFileExport : public TipoFile {
public:
    explicit TipoFileExport(const CStringA& path, char separator = ',')
        : TipoFile(path), m_separator(separator) {}
    ~TipoFileExport() override;

    // The next line, up to a line feed, carriage returns dropped. True when anything was
    // read, the line feed included, so an empty line is true and only the end is false.
    bool ReadLine();
    const CStringA& GetLine() const { return m_line; }

    // The index-th value (from 0) of the current line. A value opening with a double quote
    // runs to the quote that is followed by the separator or the end of the line; the quotes
    // are dropped. Control characters are removed. False, out empty, past the last value.
    bool GetField(int index, CStringA& out) const;

private:
    CStringA m_line;
    char m_separator;
};

// Comma-separated, values in double quotes.
class TipoFileExportASCII : public TipoFileExport {
public:
    explicit TipoFileExportASCII(const CStringA& path) : TipoFileExport(path, ',') {}
    ~TipoFileExportASCII() override;
};
