// The printout of a report item list: it paginates the list once, measuring each block with
// the printer's fonts, and draws any page asked for, in any order, the same way each time.
#pragma once
#include "base/cstringa.h"
#include "output/pagegeometry.h"
#include "output/reportitem.h"
#include "platform/gdi.h"
#include "platform/printer.h"

#include <memory>
#include <string_view>

class ReportStampa : public pl::TPrintout {
public:
    ReportStampa(std::string_view title, ReportItemList& source);
    ~ReportStampa() override;

    void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    void BeginPrinting() override;
    bool HasPage(int page) override;
    void PrintPage(int page, pl::TRect& band, unsigned flags) override;

    int GetPageCount() const { return m_pageCount; }
    const PageGeometry& GetGeometry() const { return m_geometry; }
    pl::TRect GetPrintArea() const;
    pl::TRect GetHeaderArea() const;

    // The style's fields, its parent's filling what it lacks; empty when no style has the name.
    ContCampo FindStyle(const CStringA& name) const;
    // The item with the fields 3 to 14 it lacks taken from its style.
    ReportItem MergeStyle(const ReportItem& item) const;
    void SelectItemFont(const ReportItem& effective);
    // Pixels: the tallest extent of the block's items.
    long long MeasureBlock(const ReportItemList& block);
    // The sum of the list's blocks; items after the last end of block do not count.
    long long MeasureItems(const ReportItemList& items);
    void DrawItem(const ReportItem& effective);
    void DrawBlock(const ReportItemList& block);
    void Paginate();
    // The control effect of an item (styles, header and heading lists, settings).
    void ProcessItem(const ReportItem& item);
    void PrintPageItems(int page);
    void PrintPageHeader();
    void PrintHeading();

private:
    void DrawItems(const ReportItemList& items, long long top, int left);
    void ResetWorkingState();
    void DropFont();
    // An attribute of the item converted to pixels at the scale percent.
    int PixelsX(const ReportItem& item, int tag, int percent) const;
    int PixelsY(const ReportItem& item, int tag, int percent) const;

    pl::TTextMetric m_metrics;
    std::unique_ptr<pl::TFont> m_font;
    PageGeometry m_geometry;
    i32 m_pageCount = -1;
    i32 m_blockLeft = 0;
    long long m_y = 0;
    ReportItemList* m_source;
    ReportItemList m_styles;
    ReportItemList m_pageHeader;
    ReportItemList m_heading;
    ReportItemList m_block;
    ReportItem m_settings{kItemSettings};
    i32 m_scale = 100;
};
