// A smart-fill pane for tests that records what it was asked to show, installed for the
// life of the object.
#pragma once
#include "accounting/smartfill.h"
#include "base/contcampo.h"
#include "tables/listacontcampo.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// Records what the pane was asked to show.
class PaneRecorder : public SmartFillPane {
public:
    // Counts calls of Clear() only; SetListItems() empties the list too but leaves this count
    // alone.
    int cleared = 0;
    int proposed = 0;
    std::string proposedText;
    std::vector<std::pair<std::string, std::string>> items;  // insert, shown

    void SetMode(int) override {}
    void Clear() override {
        ++cleared;
        items.clear();
    }
    // Replaces the whole list. Each entry goes through AddListItem(), so the same filter applies
    // and items can end up shorter than the list passed in.
    void SetListItems(const ListaContCampo& list) override {
        items.clear();
        for (int i = 0; i < static_cast<int>(list.Count()); ++i) {
            ContCampo r;
            list.GetAt(i, r);
            AddListItem(r);
        }
    }
    void AddListItem(const ContCampo& item) override {
        CStringA insert, shown;
        item.GetField(kTagItemInsert, insert);
        item.GetField(kTagItemShown, shown);
        // An entry whose shown text is empty is dropped, even when it has text to insert.
        if (shown.HasText()) items.emplace_back(insert.CStr(), shown.CStr());
    }
    void FillListBox() override {
        // Orders by the shown text, compared byte by byte; the stable sort keeps entries with
        // equal shown texts in the order they were added.
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    }
    void ProposeFirstItem() override { ++proposed; }
    void ProposeText(const CStringA& text) override { proposedText = text.CStr(); }

    std::vector<std::string> Inserts() const {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(i.first);
        return out;
    }
};

class ScopedPane {
public:
    // The pane is declared before m_saved and so is already constructed when its address is
    // installed. Nested scopes must end in reverse order, or a pane that is gone gets installed
    // again.
    ScopedPane() : m_saved(SetSmartFillPane(&pane)) {}
    ~ScopedPane() { SetSmartFillPane(m_saved); }
    ScopedPane(const ScopedPane&) = delete;
    ScopedPane& operator=(const ScopedPane&) = delete;

    PaneRecorder pane;

private:
    SmartFillPane* m_saved;
};
