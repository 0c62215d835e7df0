// A document kind as the table sees it: it records every hook the table calls, in order, and
// can be told to change the input or to refuse at any hook.
#pragma once
#include "tables/azionitabella.h"

#include <functional>
#include <string>
#include <vector>

class RecordingKind : public AzioniTabella {
public:
    struct Call {
        std::string hook;
        int tableId, row, field;
        std::string text;  // the text AdjustCellInput received
    };

    bool AdjustCellInput(int tableId, int field, CStringA& text) override {
        calls.push_back({"adjust", tableId, -1, field, text.CStr()});
        if (adjust) adjust(text);
        return acceptAdjust;
    }
    bool RowChanging(int tableId, int row, int field) override {
        calls.push_back({"changing", tableId, row, field, {}});
        if (onChanging) onChanging();
        return acceptChanging;
    }
    bool RowChanged(int tableId, int row, int field) override {
        calls.push_back({"changed", tableId, row, field, {}});
        if (onChanged) onChanged();
        return acceptChanged;
    }

    std::vector<std::string> Hooks() const {
        std::vector<std::string> names;
        for (const Call& c : calls) names.push_back(c.hook);
        return names;
    }

    std::vector<Call> calls;
    std::function<void(CStringA&)> adjust;
    std::function<void()> onChanging, onChanged;  // look at the table while the hook runs
    bool acceptAdjust = true, acceptChanging = true, acceptChanged = true;
};
