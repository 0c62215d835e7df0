/*
 * Lays label texts out on sheets and draws them, working each page out from its number alone.
 * BeginPrinting must run first: it turns the margins into pixels and sets the label size that the
 * page methods use. PrintPage then takes each text through LabelRect, FitText and DrawLabel, the
 * last drawing in the font that FitText left selected. FindCutLabels sends the same path to a
 * recording context, and both ways of drawing add the labels they cut to one set.
 */
#include "addressbook/printoutetichette.h"

#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "platform/drawtext.h"
#include "platform/fonts.h"
#include "tables/listacontcampo.h"
#include "view/cellabase.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

constexpr int kLargestPoints = 14;
constexpr int kSmallestPoints = 6;

// A page is being drawn, perhaps inside a preview's paint: the message goes to the Messages
// pane, never into a modal warning dialog.
void ShowWhileDrawing(int resId) {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr) return;
    // The setting is put back afterwards, so messages shown outside drawing keep the user's choice
    // of dialogs.
    const bool dialogs = messages->GetShowDialogs();
    messages->SetShowDialogs(false);
    messages->ShowMessage(resId);
    messages->SetShowDialogs(dialogs);
}

CStringA Line(const ContCampo& lines, int n) {
    CStringA text;
    lines.GetField(n, text);
    return text;
}

}  // namespace

// The texts are held by pointer but the layout is copied, so later changes to the caller's layout
// do not reach this run.
PrintoutEtichette::PrintoutEtichette(std::string_view title, const ListaContCampo& texts,
                                     const StruStampaEtichette& layout)
    : pl::TPrintout(title), m_texts(&texts), m_layout(layout) {}

PrintoutEtichette::~PrintoutEtichette() = default;

void PrintoutEtichette::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
    minPage = 1;
    maxPage = INT_MAX;
    selFromPage = selToPage = 0;
}

void PrintoutEtichette::BeginPrinting() {
    pl::TDC* dc = GetDC();
    // With the old size left here, the first SelectFont would restore a font on a context where
    // none of ours was selected.
    m_fontPoints = 0;  // a new run brings a new context
    if (dc == nullptr) return;
    m_geometry.Read(*dc);
    const PageGeometry& g = m_geometry;
    // Still in paper coordinates, with right and bottom margins measured from the far edges;
    // LabelRect makes the shift to printable ones.
    m_pageRect = pl::TRect(g.TenthMmToPixelsX(m_layout.pageLeftMargin, 100),
                           g.TenthMmToPixelsY(m_layout.pageTopMargin, 100),
                           g.paperWidthPx - g.TenthMmToPixelsX(m_layout.pageRightMargin, 100),
                           g.paperHeightPx - g.TenthMmToPixelsY(m_layout.pageBottomMargin, 100));
    // Whole pixels only: 1000 pixels for 3 labels give 333 each, and the odd pixel stays unused at
    // the edge.
    m_labelHeight = m_pageRect.Height() / std::max(1, m_layout.labelsDown);
    m_labelWidth = m_pageRect.Width() / std::max(1, m_layout.labelsAcross);
    if (m_labelHeight <= 0 || m_labelWidth <= 0 || m_labelHeight > g.paperHeightPx ||
        m_labelWidth > g.paperWidthPx)
        ShowWhileDrawing(kMsgLabelSizeWrong);
}

// With 3 across, 8 down, firstRow 2 and firstColumn 1, the first sheet takes (8 - 2) * 3 - 1 = 17
// texts, so page 2 starts at index 17 and page 3 at 17 + 24 = 41.
int PrintoutEtichette::FirstLabelIndex(int page) const {
    const int count = m_texts != nullptr ? static_cast<int>(m_texts->Count()) : 0;
    if (count == 0 || page < 1) return -1;
    // Counted in 64 bits: pages are asked for up to the largest int, and a product that
    // wrapped would bring the first labels back on every page.
    long long index = 0;
    // A start row below the sheet would make this negative; at 0, page 2 begins with the first
    // text.
    if (page >= 2) index = std::max(0LL, m_layout.FirstPageLabels());
    // At least one text a page, so the index keeps growing and a loop over HasPage ends.
    if (page > 2) index += (page - 2LL) * std::max(1LL, m_layout.LabelsPerPage());
    return index < count ? static_cast<int>(index) : -1;
}

bool PrintoutEtichette::HasPage(int page) { return FirstLabelIndex(page) >= 0; }

void PrintoutEtichette::PrintPage(int page, pl::TRect&, unsigned) {
    int index = FirstLabelIndex(page);
    if (index < 0 || GetDC() == nullptr) return;
    // Must agree with FirstPageLabels, which counts from the same position; otherwise page 2 would
    // repeat or skip texts.
    int column = page == 1 ? m_layout.firstColumn : 0;
    int row = page == 1 ? m_layout.firstRow : 0;
    const int count = static_cast<int>(m_texts->Count());
    for (; index < count && row < m_layout.labelsDown; ++index) {
        ContCampo lines;
        m_texts->GetAt(index, lines);
        const pl::TRect rect = LabelRect(column, row);
        pl::TSize size;
        // The result is not needed: a text too large even at the smallest size is still drawn as
        // far as it goes, and DrawLabel reports the cut.
        FitText(lines, rect, size);
        if (!DrawLabel(rect, lines, size)) m_cut.insert(index);
        if (++column >= m_layout.labelsAcross) {
            column = 0;
            ++row;
        }
    }
}

pl::TRect PrintoutEtichette::LabelRect(int column, int row) const {
    const PageGeometry& g = m_geometry;
    pl::TRect r;
    r.left = m_pageRect.left + column * m_labelWidth;
    r.right = r.left + m_labelWidth;
    r.top = m_pageRect.top + row * m_labelHeight;
    r.bottom = r.top + m_labelHeight;
    // The margins come off each label's own cell, so two neighbours with 10 tenths each have 2 mm
    // between their texts. Clipping comes last, so a label at the sheet's edge may end up smaller
    // than the others, and its text is fitted to what remains.
    r.left += g.TenthMmToPixelsX(m_layout.labelLeftMargin, 100);
    r.right -= g.TenthMmToPixelsX(m_layout.labelRightMargin, 100);
    r.top += g.TenthMmToPixelsY(m_layout.labelTopMargin, 100);
    r.bottom -= g.TenthMmToPixelsY(m_layout.labelBottomMargin, 100);
    return g.ClipToPrintable(g.ToPrintableOrigin(r));
}

void PrintoutEtichette::SelectFont(int points) {
    pl::TDC* dc = GetDC();
    if (dc == nullptr) return;
    // Our previous font comes off before the next goes on, as automatic sizing may select several
    // for one label.
    if (m_fontPoints != 0) dc->RestoreFont();
    const ImpostazioniBase* settings = GetSettings();
    const CStringA face = settings != nullptr ? settings->FontName : CStringA();
    // Points are 1/72 inch and a negative height means character height: 10 points at 600 dots per
    // inch give -83.
    const pl::TFont font(face.CStr(), pl::MulDiv(-points, dc->GetDeviceCaps(pl::LOGPIXELSY), 72), 0, 0,
                         0, pl::FW_NORMAL, pl::FF_SWISS | pl::VARIABLE_PITCH);
    dc->SelectObject(font);
    m_fontPoints = points;
}

// Stops at the first line without text, as DrawLabel does; the two must agree or centring would
// use the wrong size.
pl::TSize PrintoutEtichette::MeasureText(const ContCampo& lines) const {
    pl::TSize size(0, 0);
    const pl::TDC* dc = GetDC();
    if (dc == nullptr) return size;
    for (int n = 1; n <= ContCampo::kMaxTag; ++n) {
        const CStringA line = Line(lines, n);
        if (!line.HasText()) break;
        const pl::TSize extent = dc->GetTextExtent(line.View());
        size.cx = std::max(size.cx, extent.cx);
        size.cy += extent.cy;
    }
    return size;
}

bool PrintoutEtichette::FitText(const ContCampo& lines, const pl::TRect& rect, pl::TSize& size) {
    // Strictly smaller: in a label 300 pixels wide, a line of 299 fits and one of 300 does not.
    auto fits = [&](pl::TSize s) { return s.cx < rect.Width() && s.cy < rect.Height(); };
    if (m_layout.automaticSize) {
        // Largest first, so the first size that fits is the best; when none does, the smallest
        // stays selected.
        for (int points = kLargestPoints; points >= kSmallestPoints; --points) {
            SelectFont(points);
            if (fits(MeasureText(lines))) break;
        }
    } else {
        // The size-10 option is not read: 10 points is simply the size when 12 is off.
        SelectFont(m_layout.size12 ? 12 : 10);
    }
    size = MeasureText(lines);
    return fits(size);
}

bool PrintoutEtichette::DrawLabel(pl::TRect rect, const ContCampo& lines, pl::TSize size) {
    pl::TDC* dc = GetDC();
    if (dc == nullptr) return false;
    // Only a smaller text is centred; a larger one would start outside the label. A text 80 high
    // in 200 moves down by 60.
    if (m_layout.centreVertically && size.cy < rect.Height()) rect.top += (rect.Height() - size.cy) / 2;
    // The block moves by its widest line, so the lines stay aligned at the left with each other.
    if (m_layout.centreHorizontally && size.cx < rect.Width()) rect.left += (rect.Width() - size.cx) / 2;
    std::vector<CStringA> all;
    for (int n = 1; n <= ContCampo::kMaxTag; ++n) {
        CStringA line = Line(lines, n);
        if (!line.HasText()) break;
        all.push_back(std::move(line));
    }
    // Lines from the top while each fits whole: one cut through its middle would show half
    // its letters, and what the lower half held could be read as other letters.
    std::size_t shown = 0;
    int bottom = rect.top;
    while (shown < all.size()) {
        bottom += dc->GetTextExtent(all[shown].View()).cy;
        // A line ending exactly on the bottom edge still counts as whole. In a label 100 high,
        // lines of 40 end at 40, 80 and 120, so two are drawn.
        if (bottom > rect.bottom) break;
        ++shown;
    }
    const bool leftOut = shown < all.size();
    bool whole = !leftOut;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto rest = i + 1 == shown && leftOut ? CellaBase::Resto::Continua : CellaBase::Resto::Nessuno;
        const CStringA text = CellaBase::FitLine(*dc, all[i].View(), rect.Width(), CellaBase::Sinistra, false, rest);
        // FitLine hands back a different text when it had to shorten the line, which is how a cut
        // in width is noticed.
        if (!(text == all[i])) whole = false;
        pl::TRect r = rect;
        // Drawn as measured: an "&" in a name is a letter, not a mnemonic marker.
        pl::DrawText(*dc, text.View(), r, pl::DT_NOPREFIX);
        rect.top += dc->GetTextExtent(all[i].View()).cy;
    }
    return whole;
}

// True means only that the layout was done; the cut labels are in GetCutLabels, added to those of
// earlier runs unless ForgetCutLabels was called.
bool PrintoutEtichette::FindCutLabels(const pl::PrinterSettings& settings) {
    std::unique_ptr<pl::RecordingDC> dc = pl::CreatePrinterDC(settings);
    if (dc == nullptr) return false;
    const pl::TSize extent(dc->GetCaps().horzRes, dc->GetCaps().vertRes);
    SetPrintParams(dc.get(), extent);
    BeginPrinting();
    for (int page = 1; HasPage(page); ++page) {
        pl::TRect band(0, 0, extent.cx, extent.cy);
        PrintPage(page, band, 0);
        dc->TakePage();
    }
    EndPrinting();
    // The context dies with this method, so the printout must not keep pointing to it.
    SetPrintParams(nullptr, {});
    return true;
}
