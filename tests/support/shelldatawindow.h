// A document window for the shell's tests: a real window inside its document frame that shows
// a table by remembering which, makes itself its document's main window as the grid's window
// does, and carries the window number in its frame's caption.
#pragma once
#include "documents/kelcartella.h"
#include "platform/frame.h"
#include "tables/kelwinmgr.h"

#include <string>
#include <vector>

class ShellDataWindow : public pl::TWindow, public KelDataWindow {
public:
    explicit ShellDataWindow(KelCartella& doc) : pl::TWindow(nullptr), m_doc(&doc) {}
    ~ShellDataWindow() override {
        if (KelWinMgr* windows = GetWinMgr()) windows->RemoveWindow(this);
        if (m_doc != nullptr && m_doc->GetMainWindow() == this) m_doc->SetMainWindow(nullptr);
    }

    OsservaTab* GetDocument() const override { return m_doc; }
    void ForgetDocument() override { m_doc = nullptr; }
    pl::TWindow* GetWindow() override { return GetParent(); }
    KDTView* ShowTable(int tableId, int, int, int) override {
        shown.push_back(tableId);
        if (m_doc != nullptr) m_doc->SetMainWindow(this);
        if (pl::TWindow* frame = GetParent()) {
            if (frame->IsIconic()) frame->Show(pl::SW_RESTORE);
            frame->BringWindowToTop();
        }
        return nullptr;
    }
    KelDataView* GetCurrentView() const override { return nullptr; }
    KelDataUnit* GetCurrentDataUnit() const override { return nullptr; }
    void UpdateCaption() override {
        if (m_doc == nullptr || GetParent() == nullptr) return;
        CStringA caption;
        m_doc->GetCaption(caption);
        std::string text(caption.View());
        if (GetWindowNumber() > 0) text += ":" + std::to_string(GetWindowNumber());
        GetParent()->SetCaption(text);
    }
    void RefreshCurrentView() override {}
    void Destroy() override {
        if (pl::TWindow* frame = GetParent()) frame->CloseWindow();
    }

    std::vector<int> shown;  // table ids, in order

private:
    KelCartella* m_doc;
};
