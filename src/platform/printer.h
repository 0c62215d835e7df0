// The program's printer object: which printer, paper and orientation, and the print set-up
// dialog over them. Pages are measured in tenths of a millimetre, as the program's page
// layouts are.
#pragma once
#include "platform/core.h"

#include <string>

namespace pl {

class TWindow;

// Paper and orientation codes keep their values: stored page set-ups quote them.
enum : int { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : int { DMPAPER_LETTER = 1, DMPAPER_LEGAL = 5, DMPAPER_A3 = 8, DMPAPER_A4 = 9, DMPAPER_A5 = 11 };

struct PrinterSettings {
    std::string deviceName;  // empty: the system's default printer
    int orientation = DMORIENT_PORTRAIT;
    int paperSize = DMPAPER_A4;
    int copies = 1;
    int resolution = 600;  // dots per inch
    // The paper in tenths of a millimetre, as the paper code gives it, portrait.
    TSize PaperTenthsMm() const;
    // The page as printed: landscape swaps the sides.
    TSize PageTenthsMm() const;
    TSize PagePixels() const;
    bool operator==(const PrinterSettings&) const = default;
};

class TPrinter {
public:
    TPrinter() = default;
    const PrinterSettings& GetSettings() const { return m_settings; }
    void SetSettings(const PrinterSettings& s) { m_settings = s; }
    // The set-up dialog over a copy of the settings; they change only on OK. True on OK.
    bool Setup(TWindow* parent);
    // The default printer changed: the next use starts from the system's default again.
    void ClearDevice() { m_settings = PrinterSettings(); }

private:
    PrinterSettings m_settings;
};

}  // namespace pl
