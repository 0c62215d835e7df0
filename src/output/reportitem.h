// Reports that are not tables are a flat list of items: style definitions, page-header and
// heading items, content items grouped into blocks that never split across pages, page breaks
// and the report settings. The builder appends them; ReportStampa paginates and draws them.
// Positions and sizes are tenths of a millimetre; every attribute is text read as a number.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "base/lock.h"
#include "base/navigator.h"

#include <string>

// What an item does when the list reaches it.
enum ReportItemKind : int {
    kItemContent = 0,
    kItemStyle = 1,  // defines the style named by attribute 1
    kItemPageBreak = 2,
    kItemPageHeader = 3,
    kItemHeading = 4,
    kItemSettings = 7,  // replaces the report settings
    kItemRemoveStyle = 9,
    kItemRemoveStyles = 10,
    kItemClearPageHeader = 11,
    kItemClearHeading = 12,
};

// Attribute tags of content, page-header, heading and style items.
enum ReportAttr : int {
    kAttrStyle = 1,        // style name; on a style item the style defined
    kAttrParent = 2,       // style items: the style this one inherits from
    kAttrX = 3,            // from the area's left edge, at the scale percent
    kAttrWidth = 4,        // for word wrapping
    kAttrYOffset = 6,      // moves the drawing position down before the item
    kAttrExtraHeight = 7,  // added to the item's extent when its block is measured
    kAttrAlign = 8,        // "wordbreak", "right", "center"
    kAttrFace = 9,         // empty: the program's table font
    kAttrSize = 10,        // points; 0: 10
    kAttrFontStyle = 11,   // "bold", "italic", "underline"
    kAttrColour = 12,      // exactly "red" or "blue"; else black
    kAttrText = 128,
};
// Fields a style fills in where the item lacks them.
inline constexpr int kFirstStyledAttr = 3;
inline constexpr int kLastStyledAttr = 14;

// Tags of the report settings (kind 7); not scaled, from the paper's edges.
enum ReportSettingsAttr : int {
    kSetTopMargin = 1,
    kSetBottomMargin = 2,
    kSetLeftMargin = 3,
    kSetRightMargin = 4,
    kSetHeaderPosition = 7,  // from the paper's top edge
};

struct ReportItem {
    explicit ReportItem(int k = kItemContent) : kind(k) {}
    i32 page = 0;  // 0 until pagination
    i32 kind;
    u8 endOfBlock = 0;
    ContCampo attributes;

    CStringA Attr(int tag) const {
        CStringA out;
        attributes.GetField(tag, out);
        return out;
    }
    void SetAttr(int tag, const char* text) { attributes.SetField(tag, CStringA(text)); }
    void SetAttr(int tag, const CStringA& text) { attributes.SetField(tag, text); }
};

using ReportItemLock = LockDi<ReportItem>;
using ReportItemCreator = CreatorDi<ReportItem>;

class ReportItemList : public ListContainer {
public:
    ReportItemList() = default;
    ~ReportItemList() override;

    ReportItem& GetSettings() { return m_settings; }
    const ReportItem& GetSettings() const { return m_settings; }
    // Calls fn(item) for each item in order; the item may be changed in place.
    template <class Fn>
    void ForEachItem(Fn&& fn) const {
        Ring ring(*this);
        for (bool on = ring.First(); on; on = ring.Next()) {
            ReportItemLock item(ring);
            if (item != nullptr) fn(*item.Get());
        }
    }

protected:
    void DestroyElement(void* element) override;

private:
    ReportItem m_settings{kItemSettings};
};

// Appends a copy of the item: page, kind, end-of-block flag and attributes.
void AddReportItem(ReportItemList& list, const ReportItem& item);

// One line per item, "kind end page tag=text ...", attributes in tag order: what a test
// compares.
std::string DumpReportItems(const ReportItemList& list);
