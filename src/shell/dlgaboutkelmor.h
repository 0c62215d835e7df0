// The about box: the program's name and version beside its picture. It runs modally for the
// About command and modeless as the splash at start-up; a click anywhere closes it as OK does.
#pragma once
#include "base/keldialogwindow.h"
#include "platform/dib.h"

#include <memory>

class DlgAboutKelmor : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4001;
    static constexpr int kPictureFrameId = 30;  // a group box that only marks the picture's place
    static constexpr int kBitmapId = 3008;

    explicit DlgAboutKelmor(pl::TWindow* parent);
    ~DlgAboutKelmor() override;

    // Where the picture's top-left corner goes, in the dialog's client terms.
    pl::TPoint PictureOrigin() const;
    const pl::TDib* GetPicture() const { return m_picture.get(); }

protected:
    void SetupWindow() override;
    void Paint(pl::TDC& dc, bool erase, pl::TRect& rect) override;
    void EvLButtonDown(u32 modKeys, pl::TPoint p) override;

private:
    std::unique_ptr<pl::TDib> m_picture;
};
