// One label layout: the sheet's labels across and down, page and label margins (tenths of a
// millimetre), where printing starts on the first sheet, copies, how the text is placed and
// sized, and the field list whose codes make a row into the lines of a label.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"

#include <vector>

class KDTabDati;
class ListaContCampo;
class TipoRiga;

// Codes of a field list besides field numbers.
inline constexpr int kLabelBlank = 1000;       // a blank, when the line has text
inline constexpr int kLabelLineEnd = 1010;     // ends a line that has text
inline constexpr int kLabelAlwaysLine = 1020;  // ends the line; an empty one keeps a blank
inline bool IsLabelSeparator(int code) {
    return code == kLabelBlank || code == kLabelLineEnd || code == kLabelAlwaysLine;
}

// Message shown when a label has no field to print.
inline constexpr int kMsgNoLabelFields = 7226;

// Fifty labels across or down a sheet still leave each one a few millimetres of paper; more
// gives labels nothing can be printed on. A thousand copies of each label keep the texts of
// a whole address book within memory.
inline constexpr int kMaxLabelsOnASide = 50;
inline constexpr int kMaxLabelCopies = 999;

class StruStampaEtichette {
public:
    u8 centreHorizontally = 1;
    u8 centreVertically = 1;
    u8 automaticSize = 1;
    u8 size12 = 0;
    u8 size10 = 0;
    u8 landscape = 0;
    i32 labelsAcross = 3;
    i32 labelsDown = 8;
    i32 firstRow = 1;     // from 0; the print dialog sets it
    i32 firstColumn = 1;  // from 0; the print dialog sets it
    i32 copies = 1;
    long double pageRightMargin = 0;
    long double pageLeftMargin = 0;
    long double pageTopMargin = 0;
    long double pageBottomMargin = 0;
    long double labelRightMargin = 10;
    long double labelLeftMargin = 10;
    long double labelTopMargin = 10;
    long double labelBottomMargin = 10;
    ContCampo fields;  // entries from 1, each a code's decimal text; ends at the first 0

    // Writes the stored form into the record; tags of other things are left alone.
    void Store(ContCampo& record) const;
    // Reads the stored form; fields it does not hold keep their values. A record without any
    // field (a document written without a layout) leaves the layout as it is; counts beyond
    // what a sheet can hold are read as the nearest that it can.
    void Load(const ContCampo& record);

    long long LabelsPerPage() const { return static_cast<long long>(labelsAcross) * labelsDown; }
    // The label positions from the first label to the end of the first sheet.
    long long FirstPageLabels() const {
        return (static_cast<long long>(labelsDown) - firstRow) * labelsAcross - firstColumn;
    }
    void AppendEntry(int code);
    // The codes of the field list up to its end.
    int EntryCount() const;
    int EntryAt(int entry) const { return fields.GetFieldInt(entry); }  // from 1

    // One text per row that gives one, copies times each; false (and message 7226) when the
    // field list is empty. rowsOfTexts, when given, gets the table row of each text.
    bool BuildLabelTexts(const KDTabDati& table, ListaContCampo& texts,
                         std::vector<int>* rowsOfTexts = nullptr) const;
    // The label's lines under tags 1 to n; false when no line has text.
    bool BuildLabelText(const KDTabDati& table, const TipoRiga& row, ContCampo& lines) const;
};
