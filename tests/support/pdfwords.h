// The words of a PDF file and their boxes as pdftotext places them, in points, for the tests
// that read where a printout put what it printed.
#pragma once
#include "support/commandoutput.h"

#include <cstring>
#include <regex>
#include <string>
#include <utility>
#include <vector>

struct PdfWord {
    std::string text;
    double left, top, right;
};

inline std::vector<PdfWord> PdfWords(const std::string& pdf) {
    const std::string html = CommandOutput("pdftotext -bbox '" + pdf + "' -");
    static const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
        "yMax=\"[0-9.]+\">([^<]*)</word>");
    // The box file writes a word's text as HTML.
    auto unescaped = [](std::string text) {
        static const std::pair<const char*, const char*> kEntities[] = {
            {"&apos;", "'"}, {"&#39;", "'"}, {"&quot;", "\""},
            {"&lt;", "<"},   {"&gt;", ">"},  {"&amp;", "&"}};
        for (const auto& [entity, character] : kEntities)
            for (std::size_t at = text.find(entity); at != std::string::npos;
                 at = text.find(entity, at + 1))
                text.replace(at, std::strlen(entity), character);
        return text;
    };
    std::vector<PdfWord> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
         it != std::sregex_iterator(); ++it)
        out.push_back(
            {unescaped((*it)[4]), std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    return out;
}

// The first page's width in points, as the box file gives it; 0 when it cannot be read.
inline double PdfPageWidth(const std::string& pdf) {
    const std::string html = CommandOutput("pdftotext -bbox -l 1 '" + pdf + "' -");
    static const std::regex page("<page width=\"([0-9.]+)\"");
    std::smatch m;
    return std::regex_search(html, m, page) ? std::stod(m[1]) : 0;
}

// pdftotext writes the cut mark as the Unicode horizontal ellipsis.
inline const std::string kPrintedCutMark = "\xE2\x80\xA6";
