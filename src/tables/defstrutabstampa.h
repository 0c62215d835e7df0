// The page setup of one view of a table. Measures are tenths of a millimetre.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

struct DefStruTabStampa {
    // Kept with the page setup and saved; nothing in the table engine reads them.
    i32 value1 = 0;
    i32 value2 = 0;
    i32 value3 = 0;
    u8 landscape = 0;
    // Print scale in percent; negative: reduce to the page width, at the absolute value.
    i32 zoom = -100;
    i32 value4 = 0;
    i32 marginLeft = 100;
    i32 marginRight = 100;
    i32 marginTop = 100;
    i32 marginBottom = 100;
    u8 includeFileHeader = 1;
    u8 includeTableHeader = 1;
    u8 includeAutotext = 1;
    u8 includeColumnHeaders = 1;
    u8 includePageNumbers = 1;
    u8 includePrintTime = 0;
    u8 includePrintDate = 0;
    u8 includeRowNumbers = 0;
    u8 includeGrid = 0;
    CStringA header1;  // the view's name when a named view is made
    CStringA header2;
    CStringA text3;
    CStringA text4;
    CStringA text5;
    CStringA text6;

    // The lines each page's header takes above the rows, in the height of a normal line.
    int PageHeaderLines() const {
        int lines = (includePageNumbers || includePrintTime || includePrintDate) ? 1 : 0;
        lines += (includeFileHeader ? 1 : 0) + (includeTableHeader ? 1 : 0) + (includeAutotext ? 1 : 0);
        return includeColumnHeaders ? lines + 3 : lines;
    }
};
