// What a command line tool prints on its standard output, for tests that read a written file
// back with an outside tool (pdfinfo, pdftotext); empty when it could not run.
#pragma once
#include <cstdio>
#include <string>

inline std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The text of a PDF file as pdftotext reads it, with the typographic ligatures some fonts draw
// ("fi", "fl", ...) spelt out again, so a check does not depend on the fonts of the machine.
inline std::string PdfText(const std::string& pdf) {
    std::string text = CommandOutput("pdftotext -raw '" + pdf + "' -");
    static const struct { const char* ligature; const char* letters; } kLigatures[] = {
        {"\xEF\xAC\x80", "ff"}, {"\xEF\xAC\x81", "fi"},  {"\xEF\xAC\x82", "fl"},
        {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"},
    };
    for (const auto& l : kLigatures)
        for (std::size_t at = text.find(l.ligature); at != std::string::npos; at = text.find(l.ligature, at))
            text.replace(at, 3, l.letters);
    return text;
}
