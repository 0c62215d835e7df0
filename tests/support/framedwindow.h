// A recording data window whose frame is a real window of the model, so that dialogs and
// sheets shown over it are its children. Needs a window host (HeadlessWinHost).
#pragma once
#include "platform/window.h"
#include "support/recordingview.h"

class FramedWindow : public RecordingWindow {
public:
    explicit FramedWindow(KelCartella* document) : RecordingWindow(document) { frame.Create(); }
    pl::TWindow* GetWindow() override { return &frame; }
    KelDataView* GetCurrentView() const override { return current; }

    KelDataView* current = nullptr;
    pl::TWindow frame{nullptr, "Accounting"};
};
