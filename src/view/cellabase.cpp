#include "view/cellabase.h"

#include "platform/text.h"
#include "tables/tipodefcampo.h"

#include <string>

void CellaBase::Draw(pl::TDC& dc) {
    if (m_drawBackground) DrawBackground(dc);
    DrawText(dc);
}

int CellaBase::CountLines(pl::TDC& dc) {
    if (IsFigureValue()) {
        // A number, amount, date or time is never wrapped: it stands on one line, whole or as
        // a fill mark.
        m_text = CStringA();
        return 0;
    }
    m_lineFollows = true;
    int n = 0;
    CStringA line;
    while (NextLine(line, dc)) ++n;
    return n < 2 ? 0 : n;
}

bool CellaBase::NextLine(CStringA& line, const pl::TDC& dc) {
    const int available = LineRoom();
    if (!m_text.HasText() || available <= 0) return false;
    if (heading) return NextWords(line, dc, available);
    const std::string_view text = m_text.View();
    auto width = [&dc](std::string_view s) { return dc.GetTextExtent(s).cx; };
    const bool hasLineFeed = text.find('\n') != std::string_view::npos;
    if (!hasLineFeed && width(text) <= available) {
        line = m_text;
        m_text = CStringA();
        return true;
    }
    if (width(text.substr(0, 1)) >= available) {
        m_text = CStringA();
        return false;
    }
    std::size_t taken = 0, breakAfter = 0;
    int sum = 0;
    while (taken < text.size()) {
        const int w = width(text.substr(taken, 1));
        if (sum + w >= available) break;
        const char ch = text[taken];
        if (ch == '\n') {
            line = CStringA(std::string(text.substr(0, taken)));
            m_text = CStringA(std::string(text.substr(taken + 1)));
            return true;
        }
        if (!pl::IsCharAlphaNumeric(static_cast<u8>(ch))) breakAfter = taken + 1;
        sum += w;
        ++taken;
    }
    const std::size_t cut = breakAfter > 0 ? breakAfter : taken;
    line = CStringA(std::string(text.substr(0, cut)));
    m_text = CStringA(std::string(text.substr(cut)));
    return true;
}

// Breaks where a reader expects a break: at blanks, and after the backslash that joins the two
// dates of a period ("1/5/2025\12/31/2025"). A word wider than the line goes on over the next
// line when one follows and it is no figure or date; else it stands alone on the line, for
// FitLine to mark. The blanks at a break belong to neither line.
bool CellaBase::NextWords(CStringA& line, const pl::TDC& dc, int available) {
    const std::string_view text = m_text.View();
    const std::size_t feed = text.find('\n');
    const std::string_view para = text.substr(0, feed);
    auto width = [&dc, para](std::size_t n) { return dc.GetTextExtent(para.substr(0, n)).cx; };
    std::size_t end = 0;  // the end of the last piece that fitted
    for (std::size_t at = 0; at < para.size();) {
        std::size_t next = at;
        while (next < para.size() && para[next] == ' ') ++next;
        while (next < para.size() && para[next] != ' ' && para[next] != '\\') ++next;
        if (next < para.size() && para[next] == '\\') ++next;
        if (end > 0 && width(next) > available) break;
        end = next;
        at = next;
    }
    if (m_lineFollows && width(end) > available) {
        // The line's one word is too wide: it keeps what fits and goes on below, unless a part
        // of it would read as another figure.
        std::string_view word = para.substr(0, end);
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        if (!word.empty() && word.back() == '\\') word.remove_suffix(1);
        if (!ReadsAsFigure(word)) {
            std::size_t fits = 0;
            while (fits + 1 < end && width(fits + 1) <= available) ++fits;
            if (fits > 0 && para.substr(0, fits).find_first_not_of(' ') != std::string_view::npos)
                end = fits;
        }
    }
    std::size_t rest = end;
    while (rest < para.size() && para[rest] == ' ') ++rest;
    if (rest == para.size() && feed != std::string_view::npos) ++rest;  // the feed is used up
    std::size_t shown = end;
    while (shown > 0 && para[shown - 1] == ' ') --shown;
    line = CStringA(std::string(para.substr(0, shown)));
    m_text = CStringA(std::string(text.substr(rest)));
    return true;
}

bool CellaBase::IsBlank(std::string_view text) {
    return text.find_first_not_of(" \r\n") == std::string_view::npos;
}

CStringA CellaBase::DisplayText(int language, bool& negative) const {
    CStringA shown = m_text;
    negative = false;
    if (m_fieldDef == nullptr) return shown;
    static const CStringA noFormat;
    m_fieldDef->ApplyFormat(shown, m_format != nullptr ? *m_format : noFormat, language);
    const u32 type = m_fieldDef->GetType();
    negative =
        (type == TipoDefCampo::Number || type == TipoDefCampo::Amount) && shown.CharAt(0) == '-';
    return shown;
}

bool CellaBase::IsFigureValue() const {
    if (m_fieldDef == nullptr) return false;
    switch (m_fieldDef->GetType()) {
    case TipoDefCampo::Number:
    case TipoDefCampo::Amount:
    case TipoDefCampo::Date:
    case TipoDefCampo::Time: return true;
    default: return false;
    }
}

bool CellaBase::ReadsAsFigure(std::string_view text) {
    // The regional thousands separators include the apostrophe and the no-break space.
    constexpr std::string_view kSeparators = " .,-+/:'\xA0";
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (kSeparators.find(c) == std::string_view::npos)
            return false;
    }
    return digit;
}

CStringA CellaBase::FigureOrFillMark(const pl::TDC& dc, const CStringA& figure, int room) {
    if (dc.GetTextExtent(figure.View()).cx <= room) return figure;
    const int one = dc.GetTextExtent("#").cx;
    if (one <= 0 || room < one) return CStringA();
    // Kerning and rounding can make a run of n marks differ from n times one: start from the
    // estimate and settle on the longest run that is measured to fit.
    std::string mark(static_cast<std::size_t>(room / one), '#');
    auto width = [&dc, &mark] { return dc.GetTextExtent(mark).cx; };
    while (!mark.empty() && width() > room) mark.pop_back();
    while (static_cast<int>(mark.size()) < room) {
        mark.push_back('#');
        if (width() > room) {
            mark.pop_back();
            break;
        }
    }
    return CStringA(mark);
}

namespace {

// What a cut line shows after dropping characters from its start and its end: the rest, less
// the blanks next to a mark, with a mark at each end that lost some.
struct Taglio {
    std::size_t start = 0, end = 0;  // characters dropped at each end
    bool markStart = false, markEnd = false;

    std::string Shown(std::string_view text) const {
        std::size_t from = start, to = text.size() - end;
        if (markStart)
            while (from < to && text[from] == ' ') ++from;
        if (markEnd)
            while (to > from && text[to - 1] == ' ') --to;
        std::string out;
        if (from == to) return out;
        out.reserve(to - from + 2);
        if (markStart) out.push_back(CellaBase::kCutMark);
        out.append(text.substr(from, to - from));
        if (markEnd) out.push_back(CellaBase::kCutMark);
        return out;
    }
};

}  // namespace

CStringA CellaBase::FitLine(const pl::TDC& dc, std::string_view line, int room, int alignment,
                            bool figure, Resto rest) {
    auto width = [&dc](std::string_view s) { return dc.GetTextExtent(s).cx; };
    const bool goesOn = rest == Resto::Continua;
    if (!goesOn && width(line) <= room) return CStringA(std::string(line));
    if (figure && !goesOn) return FigureOrFillMark(dc, CStringA(std::string(line)), room);
    // A text keeps its start, which names it, and is cut at its end; a right-aligned one keeps
    // its end, where the column's values line up. Where the text goes on past the line, the
    // line's end is where it is cut.
    const bool fromStart = alignment == Destra && !goesOn;
    const std::size_t n = line.size();
    auto cut = [&](std::size_t j) {
        Taglio t;
        if (fromStart)
            t.start = j;
        else
            t.end = j;
        t.markStart = t.start > 0;
        t.markEnd = t.end > 0 || goesOn;
        return t;
    };
    auto fits = [&](std::size_t j) { return width(cut(j).Shown(line)) <= room; };
    // Past its first drop (which adds the mark), dropping one more character never makes the
    // line wider: the fewest drops that fit are found by halving.
    std::size_t lo = goesOn ? 0 : 1;
    std::size_t hi = n;  // everything dropped: Shown is empty and "fits"
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (fits(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    std::string shown = lo < n ? cut(lo).Shown(line) : std::string();
    if (shown.empty()) {
        // Nothing of the text fits beside its marks: one mark alone says a text is there.
        const std::string mark(1, kCutMark);
        if (width(mark) <= room) shown = mark;
    }
    return CStringA(shown);
}
