// A document as the table engine sees it, for tests: it counts the stamps of its first
// change, hands out the kind it was given and stands for a KelCartella by address only.
#pragma once
#include "tables/osservatab.h"

#include <map>

class TestDocument : public OsservaTab {
public:
    explicit TestDocument(KelAction* kind = nullptr) : m_kind(kind) {}

    KelCartella* GetCartella() override { return reinterpret_cast<KelCartella*>(&m_identity); }
    void StampTime() override { ++stamps; }
    KelAction* GetAction() const override { return m_kind; }
    CStringA LoadString(int id) const override {
        auto it = texts.find(id);
        return it == texts.end() ? CStringA() : it->second;
    }
    KelDataWindow* GetMainWindow() const override { return mainWindow; }

    void SetKind(KelAction* kind) { m_kind = kind; }

    int stamps = 0;
    std::map<int, CStringA> texts;  // the document's language
    KelDataWindow* mainWindow = nullptr;

private:
    KelAction* m_kind;
    alignas(8) char m_identity = 0;
};
