/*
 * Copies items into a report list, destroys them and dumps them as text; an item is built and
 * destroyed in place, in storage that the list's creator supplies.
 */
#include "output/reportitem.h"

// RemoveAll must run here: once the base destructor is reached, the DestroyElement below can no
// longer be called.
ReportItemList::~ReportItemList() { RemoveAll(); }

void ReportItemList::DestroyElement(void* element) {
    static_cast<ReportItem*>(element)->~ReportItem();
}

void AddReportItem(ReportItemList& list, const ReportItem& item) {
    ReportItemCreator creator(list);
    new (creator) ReportItem(item);
    creator.Commit();
}

std::string DumpReportItems(const ReportItemList& list) {
    std::string out;
    list.ForEachItem([&out](const ReportItem& item) {
        out += std::to_string(item.kind) + " " + (item.endOfBlock ? "E" : "-") + " " +
               std::to_string(item.page);
        const int last = item.attributes.MaxTag();
        for (int tag = 1; tag <= last; ++tag) {
            CStringA value;
            item.attributes.GetField(tag, value);
            if (value.HasText()) out += " " + std::to_string(tag) + "=" + value.CStr();
        }
        out += '\n';
    });
    return out;
}
