// A document as the table engine sees it, for tests: it counts the stamps of its first
// change and hands out the kind hooks it was given.
#pragma once
#include "tables/osservatab.h"

#include <map>
#include <vector>

class TestDocument : public OsservaTab {
public:
    explicit TestDocument(AzioniTabella* kind = nullptr) : m_kind(kind) {}

    void StampTime() override { ++stamps; }
    AzioniTabella* GetAction() const override { return m_kind; }
    CStringA LoadString(int id) const override {
        auto it = texts.find(id);
        return it == texts.end() ? CStringA() : it->second;
    }
    KelDataWindow* GetMainWindow() const override { return mainWindow; }
    void TableRefilled(const KelDataUnit& table) override { refilled.push_back(&table); }

    void SetKind(AzioniTabella* kind) { m_kind = kind; }

    int stamps = 0;
    std::map<int, CStringA> texts;  // the document's language
    KelDataWindow* mainWindow = nullptr;
    std::vector<const KelDataUnit*> refilled;  // in the order told

private:
    AzioniTabella* m_kind;
};
