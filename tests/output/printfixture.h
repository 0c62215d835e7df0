// A table shown in a grid view on the headless host, and the virtual A4 printer's context to
// print it on, for the printout and print command tests.
#pragma once
#include "output/tabdatistampa.h"
#include "platform/displaylist.h"
#include "platform/headless/headlessdc.h"
#include "platform/printer.h"
#include "support/gridwindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

class PrintFixture : public testing::Test {
protected:
    // A new table of that id each time, in a window of its own.
    KDTView* Show(int rows, std::vector<grid::Col> cols = {{"Date", 10}, {"Text", 11}, {"Amount", 12, TipoDefCampo::Amount}},
                  int id = 103) {
        table = grid::AddTable(doc, id, "Transactions", cols, 10);
        grid::FillRows(*table, rows);
        window = gw.Open(doc);
        view = window->ShowTable(id, -1, -1, -1);
        return view;
    }
    // Every include flag off, zoom 100.
    static DefStruTabStampa Plain() {
        DefStruTabStampa s;
        s.zoom = 100;
        s.includeFileHeader = s.includeTableHeader = s.includeAutotext = 0;
        s.includeColumnHeaders = s.includePageNumbers = 0;
        return s;
    }
    std::unique_ptr<TabDatiStampa> Printout(const DefStruTabStampa& setup, int scale = 0) {
        auto p = std::make_unique<TabDatiStampa>("Transactions", *view, setup);
        p->SetPrintParams(dc.get(), pl::TSize(dc->GetCaps().horzRes, dc->GetCaps().vertRes));
        p->SetScalePercent(scale != 0 ? scale : setup.zoom);
        p->SetRowRange(0, table->GetRows().RowCount() - 1);
        return p;
    }
    // One page as the preview draws it: on a context of its own, printing begins anew, then
    // the page.
    pl::DisplayList Page(TabDatiStampa& p, int page) {
        dc = std::make_unique<pl::RecordingDC>(a4.Caps(), std::make_unique<pl::HeadlessDC>(600));
        p.SetPrintParams(dc.get(), p.GetPageSize());
        p.BeginPrinting();
        pl::TRect band;
        p.PrintPage(page, band, 0);
        return dc->TakePage();
    }
    void SetPageBreak(int row) {
        TipoRiga r;
        ASSERT_TRUE(table->GetRow(row, r));
        r.SetPageBreak(true);
        ASSERT_TRUE(table->SetRow(row, r));
    }
    // The width of a text in the printout's style-0 font on the printer.
    int Extent(TabDatiStampa& p, const std::string& text) {
        pl::HeadlessDC measure(600);
        measure.SelectObject(p.GetStyle(0)->GetFont());
        return measure.GetTextExtent(text).cx;
    }
    // The room a printed cell keeps free at its left and its right: half a blank of the
    // print's font at its scale, rounded up, so that neighbours stand a word space apart.
    int Margin(TabDatiStampa& p) { return (Extent(p, " ") + 1) / 2; }
    static const pl::DisplayOp* FindText(const pl::DisplayList& page, const std::string& text) {
        for (const pl::DisplayOp& op : page.Ops())
            if (op.kind == pl::DisplayOp::Kind::Text && op.text == text) return &op;
        return nullptr;
    }

    grid::GridWindow gw;
    KelCartella doc;
    KDTabDati* table = nullptr;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;
    pl::PrinterSettings a4;
    std::unique_ptr<pl::RecordingDC> dc =
        std::make_unique<pl::RecordingDC>(a4.Caps(), std::make_unique<pl::HeadlessDC>(600));
};
