// Label texts on sheets of labels: the sheet less its page margins is cut into labels across
// and down, the first sheet starts at the layout's first label, and each text is drawn
// inside its label, inset by the label margins, in a font fitted to it or of a fixed size.
// Every page is computed from its number, so a preview may ask for them in any order.
#pragma once
#include "addressbook/strustampaetichette.h"
#include "output/pagegeometry.h"
#include "platform/printer.h"

#include <set>
#include <string_view>

class ListaContCampo;

// Messages of a label run.
inline constexpr int kMsgTextTooLong = 7222;
inline constexpr int kMsgLabelSizeWrong = 7223;

class PrintoutEtichette : public pl::TPrintout {
public:
    // texts must outlive the printout.
    PrintoutEtichette(std::string_view title, const ListaContCampo& texts,
                      const StruStampaEtichette& layout);
    ~PrintoutEtichette() override;

    // Pages from 1 to as many as the texts fill, none chosen beforehand.
    void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    void BeginPrinting() override;
    bool HasPage(int page) override;
    void PrintPage(int page, pl::TRect& band, unsigned flags) override;

    // Index in the texts of the page's first label; -1 when the page has none.
    int FirstLabelIndex(int page) const;
    // Where the text of the label at (column, row) of a page goes, in printable coordinates.
    pl::TRect LabelRect(int column, int row) const;
    void SelectFont(int points);
    // The widest line and the sum of the line heights in the selected font.
    pl::TSize MeasureText(const ContCampo& lines) const;
    // Selects the font the label is drawn in; false when the text does not fit.
    bool FitText(const ContCampo& lines, const pl::TRect& rect, pl::TSize& size);
    // Draws the lines that fit whole; a line too wide keeps its start and shows the cut mark,
    // and the last line drawn shows it when lines below were left out. False when anything
    // of the text was cut or left out.
    bool DrawLabel(pl::TRect rect, const ContCampo& lines, pl::TSize size);

    // Indexes in the texts of the labels drawn cut since the last ForgetCutLabels.
    const std::set<int>& GetCutLabels() const { return m_cut; }
    void ForgetCutLabels() { m_cut.clear(); }
    // Lays out every page as the printer with those settings would, to learn which labels
    // it cuts; false when there is no such printer.
    bool FindCutLabels(const pl::PrinterSettings& settings);

    const pl::TRect& GetPageRect() const { return m_pageRect; }
    int GetLabelWidth() const { return m_labelWidth; }
    int GetLabelHeight() const { return m_labelHeight; }
    int GetFontPoints() const { return m_fontPoints; }  // 0 before the first label

private:
    pl::TRect m_pageRect;
    int m_fontPoints = 0;  // the font selected on the context, 0: none of ours
    int m_labelHeight = 0;
    int m_labelWidth = 0;
    PageGeometry m_geometry;
    const ListaContCampo* m_texts;
    StruStampaEtichette m_layout;
    std::set<int> m_cut;
};
