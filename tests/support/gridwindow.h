// A document shown in a data window on the headless host, as the shell shows it: a main frame
// with its MDI client, a child frame around the data window, the program's drawing resources
// and row styles, and fresh view and window managers. Header only, so that the benchmarks
// can use it.
#pragma once
#include "documents/kelcartella.h"
#include "platform/frame.h"
#include "platform/headless/headlessdc.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "tables/stacknotifychange.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stilebase.h"
#include "tables/stileriga.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/finestradati.h"
#include "view/kdtview.h"

#include <memory>
#include <string>
#include <vector>

namespace grid {

// The document frame passes its activations on to its data window, as the shell's does.
class ChildFrame : public pl::TMDIChild {
public:
    using pl::TMDIChild::TMDIChild;

protected:
    void EvMDIActivate(pl::TWindow* activated, pl::TWindow* deactivated) override {
        if (pl::TWindow* inner = GetClientWindow(); inner != nullptr && inner->IsWindow())
            inner->SendMessage(pl::WM_MDIACTIVATE, reinterpret_cast<pl::TParam1>(deactivated),
                               reinterpret_cast<pl::TParam2>(activated));
    }
};

struct Col {
    std::string name;
    int field;
    u32 type = TipoDefCampo::Text;
    int tenths = 254;  // defined width in tenths of a millimetre: 96 pixels at 96 dpi
    bool multiLine = false;
};

// A table with one view of those columns, its rows empty.
inline KDTabDati* AddTable(KelCartella& doc, int id, const std::string& name,
                           const std::vector<Col>& cols, int order) {
    auto table = std::make_unique<KDTabDati>(&doc, id);
    table->SetName(CStringA(name.c_str()));
    table->SetOrder(order);
    ColonnaList view(CStringA("Base"));
    view.SetViewId(1);
    for (const Col& c : cols) {
        TipoDefCampo def(c.type);
        def.SetMaxLength(100);
        if (c.type == TipoDefCampo::Amount) def.SetDecimalFormat(2, true);
        TipoColonna col(CStringA(c.name.c_str()), c.field, def, 0);
        col.SetHeader(CStringA(c.name.c_str()));
        col.SetDefinedWidth(c.tenths);
        col.SetMultiLine(c.multiLine);
        if (def.IsNonText()) col.SetAlignment(TipoColonna::AlignRight);
        view.InsertColumnAt(col, -1);
    }
    TipoVisteList views;
    views.StoreView(view);
    views.SetCurrentView(1);
    table->SetViews(views);
    KDTabDati* raw = table.get();
    doc.AddDataUnit(std::move(table));
    return raw;
}

// Rows whose cells are "r<row>c<field>" in every column of the table.
inline void FillRows(KDTabDati& table, int count) {
    RigaList& rows = table.GetRows();
    const ColonnaList& cols = table.GetColumnList();
    for (int r = 0; r < count; ++r) {
        TipoRiga row;
        for (int i = 0; i < cols.GetColumnCount(); ++i) {
            int field = 0;
            cols.GetFieldNumberAt(i, field);
            row.SetFieldText(
                field, CStringA(("r" + std::to_string(r) + "c" + std::to_string(field)).c_str()));
        }
        rows.AddRow(row);
    }
}

class GridWindow {
public:
    GridWindow() {
        m_previousScreen = pl::SetGdiHost(&m_screen);
        pl::HeadlessDC dc;
        m_drawing = std::make_unique<StileBase>(dc, false, 100);
        m_previousDrawing = SetStileBase(m_drawing.get());
        m_previousStyles = SetRowStyles(&styles);
        client = new pl::TMDIClient();
        frame = std::make_unique<pl::TMDIFrame>("Kelmor", 0, *client);
        frame->Attr.W = 1400;
        frame->Attr.H = 1100;
        frame->Create();
        frame->Show(pl::SW_SHOWNORMAL);
    }
    ~GridWindow() {
        frame.reset();
        pl::DeleteCondemnedWindows();
        SetRowStyles(m_previousStyles);
        SetStileBase(m_previousDrawing);
        pl::SetGdiHost(m_previousScreen);
    }
    GridWindow(const GridWindow&) = delete;
    GridWindow& operator=(const GridWindow&) = delete;

    // A data window for the document in a child frame of that size, listed and numbered as
    // the shell does; no table shown yet.
    FinestraDati* Open(KelCartella& doc, pl::TSize size = {800, 600}) {
        auto* window = new FinestraDati(&doc);
        CStringA caption;
        doc.GetCaption(caption);
        auto* child = new ChildFrame(*client, caption.View(), window);
        child->Create();
        child->Show(pl::SW_SHOWNORMAL);
        child->MoveWindow(pl::TRect(pl::TPoint(0, 0), size));
        winMgr->AddWindow(window);
        winMgr->NumberDocumentWindows(&doc);
        return window;
    }

    pl::HeadlessWinHost host;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    StiliList styles;
    pl::TMDIClient* client = nullptr;  // the frame owns it
    std::unique_ptr<pl::TMDIFrame> frame;

private:
    pl::HeadlessGdiHost m_screen;
    pl::GdiHost* m_previousScreen = nullptr;
    std::unique_ptr<StileBase> m_drawing;
    StileBase* m_previousDrawing = nullptr;
    StiliList* m_previousStyles = nullptr;
};

}  // namespace grid
