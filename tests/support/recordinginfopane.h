// A row-information pane for tests: it records every text item it is given, installed for
// the life of the object.
#pragma once
#include "accounting/rowinfopane.h"

#include <ostream>
#include <string>
#include <vector>

class RecordingInfoPane : public RowInfoPane {
public:
    struct Item {
        int line, x, width;
        std::string text;
        bool number;
        std::string colour;
        bool operator==(const Item&) const = default;
        friend void PrintTo(const Item& i, std::ostream* out) {
            *out << "{" << i.line << ", " << i.x << ", " << i.width << ", \"" << i.text << "\", "
                 << i.number << ", \"" << i.colour << "\"}";
        }
    };

    RecordingInfoPane() : m_saved(SetRowInfoPane(this)) {}
    ~RecordingInfoPane() override { SetRowInfoPane(m_saved); }
    RecordingInfoPane(const RecordingInfoPane&) = delete;
    RecordingInfoPane& operator=(const RecordingInfoPane&) = delete;

    void SetMode(int m) override { mode = m; }
    void Clear() override {
        ++cleared;
        items.clear();
    }
    void AddText(int line, int x, int width, const CStringA& text, bool number,
                 const CStringA& colour) override {
        items.push_back({line, x, width, text.CStr(), number, colour.CStr()});
    }
    void Repaint() override { ++repainted; }

    // The texts of one line, in the order they were added.
    std::vector<std::string> Line(int line) const {
        std::vector<std::string> out;
        for (const Item& i : items)
            if (i.line == line) out.push_back(i.text);
        return out;
    }
    // The first item with this text; null when there is none.
    const Item* Find(const std::string& text) const {
        for (const Item& i : items)
            if (i.text == text) return &i;
        return nullptr;
    }

    int mode = -1;
    int cleared = 0;
    int repainted = 0;
    std::vector<Item> items;

private:
    RowInfoPane* m_saved;
};
