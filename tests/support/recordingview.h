// A view and a data window that record what the table engine tells them.
#pragma once
#include "tables/keldataunit.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "platform/window.h"

#include <vector>

// Compares member by member, so a test can check a whole vector of hints against the expected
// codes and arguments in one step.
struct Hint {
    int code, first, second;
    bool operator==(const Hint&) const = default;
};

class RecordingView : public KelDataView {
public:
    // Registers itself with the application's view manager.
    RecordingView(KelDataUnit* unit, KelDataWindow* window, int* deletions = nullptr)
        : m_unit(unit), m_window(window), m_deletions(deletions) {
        // Without a view manager the view is still usable, but is not registered anywhere.
        if (KelDataViewMgr* views = GetDataViewMgr()) views->AddView(this);
    }
    ~RecordingView() override {
        // Counts through the pointer, so the deletion can still be seen once the view and its
        // hints are gone.
        if (m_deletions != nullptr) ++*m_deletions;
    }
    KelDataUnit* GetDataUnit() const override { return m_unit; }
    KelDataWindow* GetDataWindow() const override { return m_window; }
    void DataChanged(int code, int first, int second) override {
        hints.push_back({code, first, second});
    }
    bool CalculateRowHeights(int) override { return true; }

    std::vector<Hint> hints;

private:
    KelDataUnit* m_unit;
    KelDataWindow* m_window;
    int* m_deletions;
};

class RecordingWindow : public KelDataWindow {
public:
    explicit RecordingWindow(OsservaTab* document) : m_document(document) { m_frame.Create(); }
    OsservaTab* GetDocument() const override { return m_document; }
    // From here on GetDocument() returns null; the document itself is not touched.
    void ForgetDocument() override { m_document = nullptr; }
    pl::TWindow* GetWindow() override { return &m_frame; }
    // Only notes the request: no view is opened, and the caller gets null as the resulting view.
    KDTView* ShowTable(int tableId, int viewId, int row, int column) override {
        shown.push_back({tableId, viewId, row, column});
        return nullptr;
    }
    KelDataView* GetCurrentView() const override { return nullptr; }
    KelDataUnit* GetCurrentDataUnit() const override { return nullptr; }
    void UpdateCaption() override { ++captions; }
    void RefreshCurrentView() override { ++refreshes; }
    // Sets a flag and nothing else, so the object, its frame and its records stay readable
    // afterwards.
    void Destroy() override { destroyed = true; }

    struct Shown {
        int tableId, viewId, row, column;
    };
    std::vector<Shown> shown;
    int captions = 0;
    int refreshes = 0;
    bool destroyed = false;

private:
    OsservaTab* m_document;
    // Has no parent window; the constructor creates it in its body, after all members are
    // initialised.
    pl::TWindow m_frame{nullptr};  // the window's frame, so that dialogs can stand over it
};
