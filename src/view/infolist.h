// The information pane's list of choices as the text-entry bar moves into it (Right at the
// end of the text); the shell's pane implements it.
#pragma once

class InfoList {
public:
    virtual ~InfoList() = default;
    // True when the pane shows a list with lines and took the keyboard into it.
    virtual bool FocusList() = 0;
};

InfoList* SetInfoList(InfoList* list);  // returns the previous one
inline InfoList* InstallGlobal(InfoList* list) { return SetInfoList(list); }
InfoList* GetInfoList();  // null while the program has no pane
