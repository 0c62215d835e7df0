// The copy source of the last table copy: the range a view put on the clipboard, marked by a
// marquee until another program takes the clipboard, its document closes or a new copy starts.
#pragma once

class SorgenteCopy {
public:
    // Sources are views' objects of several kinds, dropped through this interface.
    virtual ~SorgenteCopy() = default;
    virtual void ClearMark() = 0;  // removes the marquee
};

// The active source, not owned: its view keeps it. Null when none.
SorgenteCopy* GetCopySource();
void SetCopySource(SorgenteCopy* source);
// Removes the active source's marquee and forgets it: true, or false when there was none.
bool DropCopySource();
