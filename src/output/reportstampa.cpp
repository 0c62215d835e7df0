/*
 * Lays out a flat list of report items on pages and draws one page at a time. Paginate walks the
 * list, measures each block and writes page numbers into the items; PrintPageItems walks the same
 * list from its start and draws the blocks carrying the wanted number. Both begin with
 * ResetWorkingState and pass items through ProcessItem, so styles, headings and margins stand the
 * same at a given block in both walks. Measuring and drawing share MergeStyle, SelectItemFont and
 * WrappedText; if they parted, a block could outgrow the room counted for it.
 */
#include "output/reportstampa.h"

#include "base/impostazionibase.h"
#include "platform/drawtext.h"
#include "view/cellabase.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Attributes may hold any number (margins come from the document file): a length is kept
// within 1 km, so that no conversion to pixels overflows.
constexpr long double kLongestLength = 1e7L;

// NaN is answered with 0 first, because its comparisons are false and clamp would let it through.
long double Number(const ReportItem& item, int tag) {
    const long double v = item.Attr(tag).ToLongDouble();
    if (std::isnan(v)) return 0;
    return std::clamp(v, -kLongestLength, kLongestLength);
}

bool Has(const CStringA& words, const char* word) { return words.ContainsText(word); }

// Half the int range leaves room for a later sum, such as a left edge plus a width, to stay within
// int.
int ClampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

// A wrapped item breaks at blanks, a figure such as "0041 22 123 45 67" as any text. A word
// wider than the width goes on over as many lines as it needs, so that every character is
// printed; a word of digits, which cut in two would read as two numbers, keeps one line and
// is cut there with the mark, as a table cell cuts it. The word decides, not the whole text:
// the text is typed, and a fill mark would print none of it. The lines come back joined by
// line feeds, each as wide as the width at most, so that DrawText breaks them nowhere else.
CStringA WrappedText(const pl::TDC& dc, const CStringA& text, int width) {
    auto extent = [&dc](std::string_view s) { return dc.GetTextExtent(s).cx; };
    std::string joined;
    auto add = [&joined](std::string_view line) {
        if (!joined.empty()) joined += '\n';
        joined += line;
    };
    for (const std::string& line :
         pl::BreakTextLines(dc, text.View(), width, pl::DT_WORDBREAK | pl::DT_NOPREFIX)) {
        if (width <= 0 || extent(line) <= width || CellaBase::ReadsAsFigure(line)) {
            add(CellaBase::FitLine(dc, line, width, CellaBase::Sinistra, false).View());
            continue;
        }
        // A lone word too wide for a line: on each line the most of it that fits, at least a
        // character. A longer part is never narrower, so the most is found by halving.
        std::string_view rest = line;
        // Ten characters of which four fit: lo and hi start at 1 and 9, mid 5 is too wide so hi
        // becomes 4, mid 3 fits, mid 4 fits, and lo ends at 4. The middle rounds up, or lo would
        // stay put when hi is one above it. A single character is taken even where it does not
        // fit, so the loop ends.
        while (extent(rest) > width && rest.size() > 1) {
            std::size_t lo = 1, hi = rest.size() - 1;
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo + 1) / 2;
                if (extent(rest.substr(0, mid)) <= width)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            add(rest.substr(0, lo));
            rest.remove_prefix(lo);
        }
        add(rest);
    }
    return CStringA(joined);
}

}  // namespace

// The settings are copied, since settings items replace them during a walk; the source is just
// pointed to and must outlive the printout.
ReportStampa::ReportStampa(std::string_view title, ReportItemList& source)
    : pl::TPrintout(title), m_source(&source), m_settings(source.GetSettings()) {}

ReportStampa::~ReportStampa() = default;

void ReportStampa::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
    minPage = 1;
    maxPage = INT_MAX;
    selFromPage = 1;
    selToPage = 30000;
}

// A count of -1 means not yet paginated; once counted, later calls keep the page numbers. Without
// a device context the count stays -1 and HasPage answers false for page 1 and up.
void ReportStampa::BeginPrinting() {
    if (GetDC() != nullptr) m_geometry.Read(*GetDC());
    m_blockLeft = 0;
    m_y = 0;
    m_pageHeader.RemoveAll();
    m_heading.RemoveAll();
    if (m_pageCount == -1) Paginate();
}

bool ReportStampa::HasPage(int page) {
    if (m_pageCount == -1) BeginPrinting();
    return page <= m_pageCount;
}

void ReportStampa::PrintPage(int page, pl::TRect&, unsigned) {
    if (GetDC() == nullptr) return;
    m_geometry.Read(*GetDC());
    PrintPageItems(page);
}

// ---- areas ----

int ReportStampa::PixelsX(const ReportItem& item, int tag, int percent) const {
    return m_geometry.TenthMmToPixelsX(Number(item, tag), percent);
}

int ReportStampa::PixelsY(const ReportItem& item, int tag, int percent) const {
    return m_geometry.TenthMmToPixelsY(Number(item, tag), percent);
}

// Margins count from the paper's edges, so they come off the whole sheet first; then the rectangle
// is moved to the printable area's origin and cut to what the printer can reach.
pl::TRect ReportStampa::GetPrintArea() const {
    pl::TRect r(0, 0, m_geometry.paperWidthPx, m_geometry.paperHeightPx);
    r.left += PixelsX(m_settings, kSetLeftMargin, 100);
    r.top += PixelsY(m_settings, kSetTopMargin, 100);
    r.right -= PixelsX(m_settings, kSetRightMargin, 100);
    r.bottom -= PixelsY(m_settings, kSetBottomMargin, 100);
    return m_geometry.ClipToPrintable(m_geometry.ToPrintableOrigin(r));
}

pl::TRect ReportStampa::GetHeaderArea() const {
    pl::TRect r = GetPrintArea();
    r.top = m_geometry.TenthMmToDeviceY(Number(m_settings, kSetHeaderPosition), 100);
    return m_geometry.ClipToPrintable(r);
}

// ---- styles ----

ContCampo ReportStampa::FindStyle(const CStringA& name) const {
    ContCampo found;
    if (!name.HasText()) return found;
    // A chain of parents that leads back to itself stops after as many steps as there are
    // styles.
    CStringA wanted = name;
    bool first = true;
    for (u32 step = 0; step <= m_styles.Count() && wanted.HasText(); ++step) {
        const ReportItem* style = nullptr;
        m_styles.ForEachItem([&](const ReportItem& s) {
            if (style == nullptr && s.Attr(kAttrStyle) == wanted) style = &s;
        });
        if (style == nullptr) break;
        if (first) {
            // The style itself gives its whole field set; ancestors just fill gaps, so the nearest
            // value wins. A style of size 12 whose parent has size 9 and a face ends with size 12
            // and the parent's face.
            found = style->attributes;
            first = false;
        } else {
            for (int tag = kFirstStyledAttr; tag <= kLastStyledAttr; ++tag) {
                CStringA own;
                found.GetField(tag, own);
                if (!own.HasText()) found.CopyField(tag, style->attributes);
            }
        }
        wanted = style->Attr(kAttrParent);
    }
    return found;
}

ReportItem ReportStampa::MergeStyle(const ReportItem& item) const {
    ReportItem merged = item;
    const CStringA name = item.Attr(kAttrStyle);
    if (!name.HasText()) return merged;
    const ContCampo style = FindStyle(name);
    for (int tag = kFirstStyledAttr; tag <= kLastStyledAttr; ++tag) {
        CStringA own;
        merged.attributes.GetField(tag, own);
        if (!own.HasText()) merged.attributes.CopyField(tag, style);
    }
    return merged;
}

// ---- fonts, measuring and drawing ----

void ReportStampa::DropFont() {
    // A font still selected in the context must not be destroyed, so the context gets its former
    // font back first.
    if (m_font != nullptr && GetDC() != nullptr) GetDC()->RestoreFont();
    m_font.reset();
}

// Expects an item already merged with its style. It also fills m_metrics, which MeasureBlock reads
// right after.
void ReportStampa::SelectItemFont(const ReportItem& effective) {
    pl::TDC& dc = *GetDC();
    DropFont();
    const ImpostazioniBase* settings = GetSettings();
    CStringA face = effective.Attr(kAttrFace);
    if (!face.HasText() && settings != nullptr) face = settings->FontName;
    int size = std::clamp(effective.Attr(kAttrSize).ToInt(), -1000, 1000);
    if (size == 0) size = 10;
    const CStringA words = effective.Attr(kAttrFontStyle);
    // A negative height asks for the height of the characters without internal leading: 10 points
    // at 600 dots an inch give -10 * 600 / 72, rounded to -83.
    m_font = std::make_unique<pl::TFont>(
        face.CStr(), pl::MulDiv(-size, dc.GetDeviceCaps(pl::LOGPIXELSY), 72), 0, 0, 0,
        Has(words, "bold") ? pl::FW_BOLD : pl::FW_NORMAL, pl::FF_SWISS | pl::VARIABLE_PITCH,
        Has(words, "italic") ? 1 : 0, Has(words, "underline") ? 1 : 0);
    dc.SelectObject(*m_font);
    dc.GetTextMetrics(m_metrics);
    const bool colour = dc.GetDeviceCaps(pl::BITSPIXEL) * dc.GetDeviceCaps(pl::PLANES) > 2;
    if ((settings == nullptr || !settings->PrintAllBW) && colour) {
        const CStringA word = effective.Attr(kAttrColour);
        pl::TColor c = pl::TColor::Black;
        if (word == CStringA("red"))
            c = pl::TColor(255, 0, 0);
        else if (word == CStringA("blue"))
            c = pl::TColor(0, 0, 255);
        dc.SetTextColor(c);
    }
}

// A block is as tall as its tallest item, not the sum of them. An offset of 20 pixels, an extra
// height of 10 and a line of 83 make an extent of 113.
long long ReportStampa::MeasureBlock(const ReportItemList& block) {
    long long tallest = 0;
    block.ForEachItem([&](const ReportItem& item) {
        const ReportItem eff = MergeStyle(item);
        SelectItemFont(eff);
        long long line = m_metrics.tmHeight + m_metrics.tmExternalLeading;
        const CStringA text = eff.Attr(kAttrText);
        if (Has(eff.Attr(kAttrAlign), "wordbreak") && text.HasText()) {
            pl::TRect r(0, 0, PixelsX(eff, kAttrWidth, m_scale), 0);
            const CStringA shown = WrappedText(*GetDC(), text, r.Width());
            // The rectangle starts at height 0 and DT_CALCRECT stretches it to the wrapped lines
            // without drawing; the maximum below keeps the external leading for a text of one
            // line.
            pl::DrawText(*GetDC(), shown.View(), r, pl::DT_CALCRECT | pl::DT_WORDBREAK | pl::DT_NOPREFIX);
            line = std::max<long long>(line, r.Height());
        }
        const long long extent = static_cast<long long>(PixelsY(eff, kAttrYOffset, m_scale)) +
                                 PixelsY(eff, kAttrExtraHeight, m_scale) + line;
        tallest = std::max(tallest, extent);
    });
    return tallest;
}

long long ReportStampa::MeasureItems(const ReportItemList& items) {
    long long sum = 0;
    ReportItemList block;
    items.ForEachItem([&](const ReportItem& item) {
        AddReportItem(block, item);
        if (!item.endOfBlock) return;
        sum += MeasureBlock(block);
        block.RemoveAll();
    });
    return sum;
}

void ReportStampa::DrawItem(const ReportItem& effective) {
    const CStringA text = effective.Attr(kAttrText);
    // Without text nothing is drawn and m_y stays, though MeasureBlock still counts the item's
    // height, so an empty item can hold space.
    if (!text.HasText()) return;
    pl::TDC& dc = *GetDC();
    SelectItemFont(effective);
    const CStringA align = effective.Attr(kAttrAlign);
    int x = PixelsX(effective, kAttrX, m_scale);
    // For right alignment x is where the text ends, for centring its middle: with x 1000 and a
    // text 300 wide it starts at 700 or 850.
    const int oneLine = dc.GetTextExtent(text.View()).cx;
    if (Has(align, "right")) x -= oneLine;
    if (Has(align, "center")) x -= oneLine / 2;
    m_y += PixelsY(effective, kAttrYOffset, m_scale);
    const int left = ClampToInt(static_cast<long long>(m_blockLeft) + x);
    const int top = ClampToInt(m_y);
    if (Has(align, "wordbreak")) {
        pl::TRect r(left, top, left + PixelsX(effective, kAttrWidth, m_scale), top);
        const CStringA shown = WrappedText(dc, text, r.Width());
        // The text is measured first because DrawText cuts at the rectangle's bottom, which so far
        // equals its top.
        pl::TRect measured = r;
        pl::DrawText(dc, shown.View(), measured, pl::DT_CALCRECT | pl::DT_WORDBREAK | pl::DT_NOPREFIX);
        r.bottom = measured.bottom;
        pl::DrawText(dc, shown.View(), r, pl::DT_WORDBREAK | pl::DT_NOPREFIX);
    } else {
        dc.TextOut(left, top, text.View());
    }
}

void ReportStampa::DrawBlock(const ReportItemList& block) {
    block.ForEachItem([&](const ReportItem& item) { DrawItem(MergeStyle(item)); });
}

void ReportStampa::DrawItems(const ReportItemList& items, long long top, int left) {
    // DrawItem moves m_y, so each block starts again from top, which grows by the measured height.
    // Callers find m_y and m_blockLeft changed afterwards.
    ReportItemList block;
    items.ForEachItem([&](const ReportItem& item) {
        AddReportItem(block, item);
        if (!item.endOfBlock) return;
        const long long h = MeasureBlock(block);
        m_y = top;
        m_blockLeft = left;
        DrawBlock(block);
        top += h;
        block.RemoveAll();
    });
}

// ---- control items, pagination and pages ----

void ReportStampa::ProcessItem(const ReportItem& item) {
    switch (item.kind) {
    case kItemStyle: {
        const CStringA name = item.Attr(kAttrStyle);
        if (!name.HasText()) break;
        bool replaced = false;
        m_styles.ForEachItem([&](ReportItem& s) {
            if (!replaced && s.Attr(kAttrStyle) == name) {
                s = item;  // a redefinition keeps the place of the first
                replaced = true;
            }
        });
        if (!replaced) AddReportItem(m_styles, item);
        break;
    }
    case kItemPageHeader: AddReportItem(m_pageHeader, item); break;
    case kItemHeading: AddReportItem(m_heading, item); break;
    case kItemSettings: m_settings = item; break;
    case kItemRemoveStyle: {
        const CStringA name = item.Attr(kAttrStyle);
        if (!name.HasText()) break;
        Ring ring(m_styles);
        for (bool on = ring.First(); on;) {
            bool match = false;
            {
                // The lock is released at the end of this inner scope, before the item is removed.
                // After a removal the loop continues from where the ring then stands, without
                // Next.
                ReportItemLock s(ring);
                match = s != nullptr && s->Attr(kAttrStyle) == name;
            }
            on = match ? ring.RemoveCurrent() && ring.IsValid() : ring.Next();
        }
        break;
    }
    case kItemRemoveStyles: m_styles.RemoveAll(); break;
    case kItemClearPageHeader: m_pageHeader.RemoveAll(); break;
    case kItemClearHeading: m_heading.RemoveAll(); break;
    default: break;
    }
}

// Items processed in an earlier walk leave their effect here, so a walk must start by clearing it
// and taking the source's own settings again.
void ReportStampa::ResetWorkingState() {
    m_styles.RemoveAll();
    m_pageHeader.RemoveAll();
    m_heading.RemoveAll();
    m_block.RemoveAll();
    m_settings = m_source->GetSettings();
}

void ReportStampa::Paginate() {
    if (GetDC() == nullptr) return;
    ResetWorkingState();
    int page = 1;
    const u32 count = m_source->Count();
    long long y = GetPrintArea().top;
    bool started = false;
    int blocksOnPage = 0;
    u32 index = 0;
    m_source->ForEachItem([&](ReportItem& item) {
        ++index;
        ProcessItem(item);
        // A break that is the list's last item adds no blank page; two breaks in a row leave an
        // empty page between them.
        if (item.kind == kItemPageBreak && index < count) {
            ++page;
            started = false;
        }
        if (item.kind != kItemContent) return;
        AddReportItem(m_block, item);
        if (!item.endOfBlock) return;
        // Read for each block, since a settings item may have changed the margins after the last
        // one.
        const pl::TRect area = GetPrintArea();
        if (!started) {
            started = true;
            blocksOnPage = 0;
            y = area.top + MeasureItems(m_heading);
        }
        const long long h = MeasureBlock(m_block);
        // A block that does not fit an empty page stays there, cut at the bottom, rather
        // than leaving a blank page before it.
        if (y + h > area.bottom && blocksOnPage > 0) {
            // With the bottom at 6000, a block 150 high at y 5900 would end at 6050, so it opens
            // the next page below the heading.
            ++page;
            y = area.top + MeasureItems(m_heading) + h;
        } else {
            y += h;
        }
        ++blocksOnPage;
        item.page = page;
        m_block.RemoveAll();
    });
    m_pageCount = page;
    DropFont();
    // Every item of a block, and the control items before it, carry the page of the block's
    // closing item; what follows the last block has none.
    int later = 0;
    // Walking backwards, page numbers 0 0 1 0 2 0 become 1 1 1 2 2 0.
    Ring ring(*m_source);
    for (bool on = ring.Last(); on; on = ring.Prev()) {
        ReportItemLock item(ring);
        if (item == nullptr) continue;
        if (item->page < 1)
            item->page = later;
        else
            later = item->page;
    }
}

void ReportStampa::PrintPageItems(int page) {
    ResetWorkingState();
    bool first = true;
    m_source->ForEachItem([&](const ReportItem& item) {
        ProcessItem(item);
        // Control items are processed for the whole list whatever the page, so that pages can be
        // drawn in any order with the styles and heading in force at their blocks.
        if (item.kind != kItemContent || item.page != page) return;
        AddReportItem(m_block, item);
        if (!item.endOfBlock) return;
        const pl::TRect area = GetPrintArea();
        // Header and heading wait for the page's first whole block, the point where Paginate
        // measures the heading. m_y is set afterwards, because drawing them may have moved it.
        if (first) {
            first = false;
            PrintPageHeader();
            PrintHeading();
            m_y = area.top + MeasureItems(m_heading);
        }
        const long long top = m_y;
        const long long h = MeasureBlock(m_block);
        m_blockLeft = area.left;
        if (top + h > area.bottom) {
            // The clip spans the full printable width, so just the part below the bottom margin is
            // lost.
            const pl::TRect clip(0, 0, m_geometry.printableWidthPx, area.bottom);
            pl::ScopedClip cut(*GetDC(), clip);
            DrawBlock(m_block);
        } else {
            DrawBlock(m_block);
        }
        m_y = top + h;
        m_block.RemoveAll();
    });
    DropFont();
}

// Paginate leaves no room for the page header: it has to fit above the print area, or the heading
// and blocks are drawn over it.
void ReportStampa::PrintPageHeader() {
    const pl::TRect area = GetHeaderArea();
    DrawItems(m_pageHeader, area.top, area.left);
}

void ReportStampa::PrintHeading() {
    const pl::TRect area = GetPrintArea();
    DrawItems(m_heading, area.top, area.left);
}
