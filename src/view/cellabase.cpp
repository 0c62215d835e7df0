#include "view/cellabase.h"

#include "platform/text.h"
#include "tables/tipodefcampo.h"

#include <string>

void CellaBase::Draw(pl::TDC& dc) {
    if (m_drawBackground) DrawBackground(dc);
    DrawText(dc);
}

int CellaBase::CountLines(pl::TDC& dc) {
    if (ShowsFigure()) {
        // A figure is never wrapped: it stands on one line, whole or as a fill mark.
        m_text = CStringA();
        return 0;
    }
    int n = 0;
    CStringA line;
    while (NextLine(line, dc)) ++n;
    return n < 2 ? 0 : n;
}

bool CellaBase::NextLine(CStringA& line, const pl::TDC& dc) {
    const int available = LineRoom();
    if (!m_text.HasText() || available <= 0) return false;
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

bool CellaBase::ShowsFigure() const {
    if (m_fieldDef == nullptr) return false;
    switch (m_fieldDef->GetType()) {
    case TipoDefCampo::Number:
    case TipoDefCampo::Amount:
    case TipoDefCampo::Date:
    case TipoDefCampo::Time: return true;
    case TipoDefCampo::Text: return ReadsAsFigure(m_text.View());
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
