// The information pane, a strip of the main window under the documents. In text mode it
// shows positioned, coloured lines about the current row, which the document kinds write; in
// list mode, while a cell is typed, a list of choices whose value goes into the cell when the
// user picks one. One pane per program, made by the main window.
#pragma once
#include "accounting/rowinfopane.h"
#include "accounting/smartfill.h"
#include "base/cstringa.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "tables/listacontcampo.h"
#include "view/infolist.h"

#include <memory>
#include <vector>

class InfoWindow;

// The pane's list box: unsorted, so its lines stand in the order the pane adds them.
class ListBoxInfoWindow : public pl::TListBox {
public:
    static constexpr int kId = 10;
    explicit ListBoxInfoWindow(InfoWindow& pane);

protected:
    void EvKeyDown(u32 key, u32 repeat, u32 flags) override;

private:
    InfoWindow& m_pane;
};

class InfoWindow : public pl::TWindow, public RowInfoPane, public SmartFillPane, public InfoList {
public:
    static constexpr int kAcceleratorsId = 2502;
    static constexpr int kCellCommand = 2553;  // F6, "Execute command"
    static constexpr int kFontPoints = 9;
    // Tags of an item's record.
    enum Tag : int { TagColour = 1, TagLeft = 2, TagWidth = 3, TagLine = 4, TagText = 5,
                     TagNumber = 6, TagValue = 7 };

    explicit InfoWindow(pl::TWindow* parent);
    ~InfoWindow() override;

    // --- both modes ---
    void SetMode(int mode) override;  // 0 list, 1 text
    void Clear() override;
    int GetMode() const { return m_mode; }

    // --- text mode ---
    void AddItem(const ContCampo& item);
    void AddText(int line, int left, int width, const CStringA& text, bool number,
                 const CStringA& colour) override;
    void Repaint() override;
    const ListaContCampo& GetItems() const { return m_items; }

    // --- list mode ---
    void AddListItem(const ContCampo& item) override;
    void SetListItems(const ListaContCampo& items) override;
    void FillListBox() override;
    void ProposeFirstItem() override;
    void ProposeText(const CStringA& text) override;
    bool FocusList() override;
    // The value of the selected line's first item with that text goes into the cell.
    void ChooseSelected();
    // The selection is dropped and the keyboard goes back to the grid.
    void LeaveList();
    const CStringA& GetFirstEntry() const { return m_firstEntry; }
    ListBoxInfoWindow* GetListBox() const { return m_list; }

    int GetLineHeight() const { return m_lineHeight; }
    int GetCharWidth() const { return m_charWidth; }

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void Paint(pl::TDC& dc, bool erase, pl::TRect& rect) override;
    void EvSize(u32 sizeType, pl::TSize size) override;
    void EvKeyDown(u32 key, u32 repeat, u32 flags) override;

private:
    void CmCellCommand();
    void DrawItem(pl::TDC& dc, const ContCampo& item);
    void PlaceList();

    ListaContCampo m_items;
    ListaContCampo m_listItems;
    std::vector<CStringA> m_lineValues;  // the value of each line of the list box
    CStringA m_firstEntry;
    pl::TFont m_font;
    ListBoxInfoWindow* m_list;  // a child: the window tree owns it
    int m_mode = ModeText;
    int m_lineHeight = 0;
    int m_charWidth = 0;
    bool m_listFilled = false;
};
