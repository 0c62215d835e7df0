// The copy source of the last table copy: the range a view put on the clipboard, marked by a
// marquee until another program takes the clipboard, its document closes or a new copy starts.
#pragma once
#include "base/cstringa.h"

class TipoDefCampo;

class SorgenteCopy {
public:
    // Clipboard formats a source renders.
    static constexpr int kFormatText = 1000;  // tab between cells, line feed after rows
    static constexpr int kFormatHtml = 1002;

    // Sources are views' objects of several kinds, dropped through this interface.
    virtual ~SorgenteCopy() = default;
    virtual int GetColumnCount() const { return 0; }
    virtual int GetRowCount() const { return 0; }
    // Non-zero on success: the whole block in one format.
    virtual int RenderFormat(CStringA& out, int) {
        out = CStringA();
        return 0;
    }
    // One cell, counted from the block's top-left cell.
    virtual int GetCellText(int, int, CStringA& out) {
        out = CStringA();
        return 0;
    }
    // The field definition of a column of the block, so that a paste knows what its cells
    // hold; false when there is none.
    virtual bool GetColumnDef(int, TipoDefCampo&) const { return false; }
    virtual void ClearMark() = 0;  // removes the marquee
};

// The active source, not owned: its view keeps it. Null when none.
SorgenteCopy* GetCopySource();
void SetCopySource(SorgenteCopy* source);
// Removes the active source's marquee and forgets it: true, or false when there was none.
bool DropCopySource();
