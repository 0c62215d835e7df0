// The main window: the multiple-document frame around the MDI client. It takes its menu and
// accelerators from the language in use, opens where the user last left it and remembers
// that place when it closes.
#pragma once
#include "platform/frame.h"

#include <string_view>

class ShBaseClient;

class ShBaseFrame : public pl::TMDIFrame {
public:
    static constexpr int kMenuId = 3050;
    static constexpr int kAcceleratorsId = 2501;

    ShBaseFrame(std::string_view title, int menuId, ShBaseClient& client);

    // After the program language changed: accelerators and menu of the new language.
    void ReloadLanguageResources();

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void CleanupWindow() override;
    void EvSize(pl::u32 sizeType, pl::TSize size) override;
    void EvDropFiles(const std::vector<std::string>& utf8Paths) override;

private:
    void RestorePlacement();
    pl::TResult EvWinIniChange(pl::TParam1, pl::TParam2 section);

    pl::TRect m_normal;  // the last rectangle the window had while neither maximized nor minimized
};
