/*
 * Splits text into lines and draws them aligned in a rectangle. DrawText has BreakTextLines clean
 * the text and cut it, then measures each line with the same DC to place it. Nothing is kept
 * between calls, so the font must be selected in the DC beforehand and stay the same between
 * measuring and drawing.
 */
#include "platform/drawtext.h"

#include <algorithm>

namespace pl {

namespace {

// "&x" shows x (underlined by the system; here plainly), "&&" shows one '&'.
std::string StripPrefixes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The character after '&' is copied unseen, which is how "&&" yields one '&'. A single '&'
        // at the very end has nothing to mark and stays: "AT&" is unchanged.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out.push_back(text[i]);
    }
    return out;
}

std::string ExpandTabs(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Fills up to the next multiple of eight characters: "ab" and a tab gives six blanks, and
        // a tab already on a stop gives eight.
        if (c == '\t') out.append(8 - out.size() % 8, ' ');
        else out.push_back(c);
    }
    return out;
}

int Width(const TDC& dc, std::string_view s) { return dc.GetTextExtent(s).cx; }

// Greedy: as many whole words as fit, the breaking blanks left out.
void BreakParagraph(const TDC& dc, std::string_view para, int width, std::vector<std::string>& out) {
    std::size_t at = 0;
    while (at < para.size()) {
        std::size_t end = at;  // end of the last word that fitted
        std::size_t probe = at;
        for (;;) {
            std::size_t wordEnd = probe;
            while (wordEnd < para.size() && para[wordEnd] == ' ') ++wordEnd;
            while (wordEnd < para.size() && para[wordEnd] != ' ') ++wordEnd;
            if (wordEnd == probe) break;
            // The first word is taken whatever its width, so every line moves forward and the loop
            // ends even at width 0. With characters 10 wide and a width of 70, "one two three"
            // gives "one two" and "three".
            if (end != at && Width(dc, para.substr(at, wordEnd - at)) > width) break;
            end = wordEnd;
            probe = wordEnd;
            if (Width(dc, para.substr(at, end - at)) > width) break;  // a lone long word
        }
        out.emplace_back(para.substr(at, end - at));
        at = end;
        while (at < para.size() && para[at] == ' ') ++at;
    }
}

std::string WithEllipsis(const TDC& dc, const std::string& line, int width) {
    if (Width(dc, line) <= width) return line;
    std::string cut = line;
    while (!cut.empty() && Width(dc, cut + "...") > width) cut.pop_back();
    // When not even the dots fit, the dots alone are returned, still wider than the width.
    return cut + "...";
}

}  // namespace

std::vector<std::string> BreakTextLines(const TDC& dc, std::string_view text, int width, u32 format) {
    std::string body = (format & DT_NOPREFIX) ? std::string(text) : StripPrefixes(text);
    if (format & DT_EXPANDTABS) body = ExpandTabs(body);
    std::vector<std::string> lines;
    // A single line is never split: line ends stay in it and DT_WORDBREAK has no effect.
    if (format & DT_SINGLELINE) {
        lines.push_back(body);
        return lines;
    }
    std::size_t at = 0;
    for (;;) {
        const std::size_t nl = body.find_first_of("\r\n", at);
        const std::string_view para = std::string_view(body).substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        if ((format & DT_WORDBREAK) && !para.empty()) BreakParagraph(dc, para, width, lines);
        else lines.emplace_back(para);
        if (nl == std::string::npos) break;
        // A "\r\n" pair counts as one line end. Text that ends in a line end gives a last empty
        // line, and empty text gives one empty line.
        at = nl + ((body[nl] == '\r' && nl + 1 < body.size() && body[nl + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

int DrawText(TDC& dc, std::string_view text, TRect& rect, u32 format) {
    TTextMetric tm;
    dc.GetTextMetrics(tm);
    const int lineHeight = tm.tmHeight;
    std::vector<std::string> lines = BreakTextLines(dc, text, rect.Width(), format);
    const int height = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const std::string& l : lines) widest = std::max(widest, Width(dc, l));
        rect.right = rect.left + widest;
        rect.bottom = rect.top + height;
        return height;
    }
    int y = rect.top;
    if (format & DT_SINGLELINE) {
        // In a rectangle 40 high from top 10, a line of 16 starts at 10 + 24 / 2 = 22.
        if (format & DT_VCENTER) y = rect.top + (rect.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM) y = rect.bottom - lineHeight;
    }
    const u32 clip = (format & DT_NOCLIP) ? 0u : u32{ETO_CLIPPED};
    for (std::string& line : lines) {
        if (format & DT_END_ELLIPSIS) line = WithEllipsis(dc, line, rect.Width());
        const int w = Width(dc, line);
        int x = rect.left;
        if (format & DT_CENTER) x = rect.left + (rect.Width() - w) / 2;
        else if (format & DT_RIGHT) x = rect.right - w;
        dc.ExtTextOut(x, y, clip, &rect, line);
        y += lineHeight;
    }
    return height;
}

}  // namespace pl
