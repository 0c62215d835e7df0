/*
 * Shows the about box's picture on top of the dialog and ends the dialog on a left click. The
 * picture is loaded once, in the constructor; each Paint then draws it where the hidden group box
 * stands.
 */
#include "shell/dlgaboutkelmor.h"

#include "platform/res.h"

namespace {

// The picture comes with the dialog's language; a library without one shows the program's.
std::unique_ptr<pl::TDib> LoadPicture() {
    std::unique_ptr<pl::TDib> dib =
        pl::TDib::Load(DlgAboutKelmor::kBitmapId, DialogTemplateModule(DlgAboutKelmor::kTemplateId));
    if (!dib) dib = pl::TDib::Load(DlgAboutKelmor::kBitmapId, pl::ProgramModule());
    return dib;
}

}  // namespace

DlgAboutKelmor::DlgAboutKelmor(pl::TWindow* parent)
    : KelDialogWindow(parent, kTemplateId), m_picture(LoadPicture()) {}

DlgAboutKelmor::~DlgAboutKelmor() = default;

void DlgAboutKelmor::SetupWindow() {
    KelDialogWindow::SetupWindow();
    // Hidden, the group box draws no border around the picture, but PictureOrigin can still read
    // its rectangle.
    ShowItem(kPictureFrameId, false);
}

pl::TPoint DlgAboutKelmor::PictureOrigin() const {
    const pl::TControl* frame = GetControl(kPictureFrameId);
    if (frame == nullptr) return {};
    const pl::TRect r = frame->GetWindowRect();
    return {r.left, r.top};
}

// Unscaled, at the group box's corner.
void DlgAboutKelmor::Paint(pl::TDC& dc, bool erase, pl::TRect& rect) {
    KelDialogWindow::Paint(dc, erase, rect);
    // Both loads can fail; the dialog then appears without a picture.
    if (m_picture) {
        const pl::TPoint at = PictureOrigin();
        pl::DrawDib(dc, at.x, at.y, *m_picture);
    }
}

void DlgAboutKelmor::EvLButtonDown(u32, pl::TPoint) { EndDialog(pl::IDOK); }
