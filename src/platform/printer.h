// The program's printer: which printer, paper and orientation, the print set-up dialog over
// them, and print runs. A run draws each page of a printout on a recording device context; the
// pages then go to the host as display lists (a printer queue, a PDF file, or, in tests, a
// virtual A4 printer at 600 dpi that keeps them).
#pragma once
#include "platform/core.h"
#include "platform/displaylist.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

class TWindow;

// Paper and orientation codes keep their values: stored page set-ups quote them.
enum : int { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : int { DMPAPER_LETTER = 1, DMPAPER_LEGAL = 5, DMPAPER_A3 = 8, DMPAPER_A4 = 9, DMPAPER_A5 = 11 };
// Which fields of the set-up were set on purpose.
enum : u32 { DM_ORIENTATION = 0x00000001 };

// The device name of the printer that writes a PDF file; its port is the file.
inline constexpr const char* kPdfDevice = "PDF";

struct PrinterSettings {
    std::string deviceName;  // empty: no printer
    std::string driver;
    std::string port;        // the PDF printer: the file written (UTF-8); empty: asked for
    u32 fields = 0;          // DM_ORIENTATION, ...
    int orientation = DMORIENT_PORTRAIT;
    int paperSize = DMPAPER_A4;
    int copies = 1;
    int resolution = 600;  // dots per inch
    // Where the printable area starts on the sheet, in pixels; it ends as far from the
    // opposite edges.
    int offsetX = 0, offsetY = 0;
    // The paper in tenths of a millimetre, as the paper code gives it, portrait.
    TSize PaperTenthsMm() const;
    // The page as printed: landscape swaps the sides.
    TSize PageTenthsMm() const;
    // The sheet in pixels, truncated.
    TSize PagePixels() const;
    // What the printer's device context answers.
    PrinterCaps Caps() const;
    bool operator==(const PrinterSettings&) const = default;
};

// What prints: the printer asks it for its pages. The order of the calls of one run:
// SetPrintParams, GetDialogInfo, BeginPrinting, BeginDocument, then HasPage and PrintPage
// for each page, EndDocument, EndPrinting. A preview asks for single pages in any order, each
// in a run of its own.
class TPrintout {
public:
    explicit TPrintout(std::string_view title) : m_title(title) {}
    virtual ~TPrintout() = default;
    TPrintout(const TPrintout&) = delete;
    TPrintout& operator=(const TPrintout&) = delete;

    const std::string& GetTitle() const { return m_title; }
    TDC* GetDC() const { return m_dc; }
    TSize GetPageSize() const { return m_pageSize; }

    virtual void SetPrintParams(TDC* dc, TSize pageSize) {
        m_dc = dc;
        m_pageSize = pageSize;
    }
    // The pages there are and those to print (from 0: all).
    virtual void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
        minPage = maxPage = 1;
        selFromPage = selToPage = 0;
    }
    virtual void BeginPrinting() {}
    virtual void BeginDocument(int /*startPage*/, int /*endPage*/, unsigned /*flags*/) {}
    virtual bool HasPage(int page) { return page == 1; }
    virtual void PrintPage(int page, TRect& band, unsigned flags) = 0;
    virtual void EndDocument() {}
    virtual void EndPrinting() {}

private:
    std::string m_title;
    TDC* m_dc = nullptr;
    TSize m_pageSize;
};

// What a host does with printers.
class PrintHost {
public:
    virtual ~PrintHost() = default;
    // The printer a new printer object starts from; leaving the device empty means none.
    virtual void DefaultPrinter(PrinterSettings&) {}
    // A context that measures text in the printer's fonts at its resolution.
    virtual std::unique_ptr<TDC> CreateMeasuringDC(const PrinterSettings& settings) = 0;
    // Asked after every page of a run: the user cancelled from the abort box.
    virtual bool QueryAbort(int /*pagesDone*/) { return false; }
    // Sends the finished pages to the printer or the file; false when nothing was printed or
    // written (a PDF that could not be written leaves no file behind).
    virtual bool Output(const PrinterSettings& settings, std::string_view title,
                        const std::vector<DisplayList>& pages) = 0;
};
PrintHost* SetPrintHost(PrintHost* host);  // returns the previous one
PrintHost* GetPrintHost();
inline PrintHost* InstallGlobal(PrintHost* host) { return SetPrintHost(host); }

// Who may keep a print from writing a file: the application refuses one that an open document
// holds, so that a PDF never takes the place of a book.
class PrintFileGuard {
public:
    virtual ~PrintFileGuard() = default;
    // True when the file (UTF-8) must not be written; the user has been told why.
    virtual bool RefuseFile(const std::string& utf8Path) = 0;
};
PrintFileGuard* SetPrintFileGuard(PrintFileGuard* guard);  // returns the previous one
PrintFileGuard* GetPrintFileGuard();
inline PrintFileGuard* InstallGlobal(PrintFileGuard* guard) { return SetPrintFileGuard(guard); }

// A printer page's context made from the settings; null without a print host or a device.
std::unique_ptr<RecordingDC> CreatePrinterDC(const PrinterSettings& settings);

// Whether the printout has that page, asked in a run of its own on the printer's context;
// false without a print host or a device.
bool PrintoutHasPage(const PrinterSettings& settings, TPrintout& printout, int page);

class TPrinter {
public:
    // Starts from the host's default printer.
    TPrinter();
    const PrinterSettings& GetSettings() const { return m_settings; }
    PrinterSettings& GetSetup() { return m_settings; }
    void SetSettings(const PrinterSettings& s) { m_settings = s; }
    // The set-up dialog over a copy of the settings; they change only on OK. True on OK.
    bool Setup(TWindow* parent);
    // The default printer changed: the next use starts from the system's default again.
    void ClearDevice();

    // Prints the printout's pages (the dialog information's selection, else all it has), with
    // the set-up dialog first when prompt is set. True when every page went out; false without
    // a printer, on cancel, when the user aborted (GetUserAbort), when the selection holds no
    // page (GetNothingToPrint: no file is asked for or written) or the output failed
    // (GetFailedFile names a PDF that could not be written).
    bool Print(TWindow* parent, TPrintout& printout, bool prompt);
    // A run of jobs that make one printout (the cards of Print all cards): the PDF printer asks
    // for its file once, at the run's first job that has a page, and writes the pages of every
    // job into it, with that job's settings, when the run ends; a printer queue takes each job
    // as it comes. Runs nest, the outermost one writes. EndRun is false when the file could not
    // be written (GetFailedFile names it).
    void BeginRun();
    bool EndRun();
    bool GetUserAbort() const { return m_userAbort; }
    void SetUserAbort(bool abort) { m_userAbort = abort; }
    bool GetNothingToPrint() const { return m_nothingToPrint; }
    const std::string& GetFailedFile() const { return m_failedFile; }

private:
    PrinterSettings m_settings;
    bool m_userAbort = false;
    bool m_nothingToPrint = false;
    std::string m_failedFile;
    int m_runs = 0;
    PrinterSettings m_runSettings;  // its port: the run's file, once chosen
    std::string m_runTitle;
    std::vector<DisplayList> m_runPages;
};

}  // namespace pl
