// What the data windows and the grid view need of the text-entry bar, the one line above the
// documents where a cell is edited. The bar implements it; until one is installed nothing is
// ever being edited, so every command and click reaches the grid directly.
#pragma once
#include "platform/window.h"

class KDTView;

class BarraTesto {
public:
    virtual ~BarraTesto() = default;
    virtual bool IsEditing() const = 0;
    // Writes the edited text into its cell; false when the cell refused it: the bar keeps
    // editing and whatever caused the commit is dropped.
    virtual bool Commit() = 0;
    // The bar's own command table, asked first while it edits.
    virtual bool Find(pl::TEventInfo& ev) = 0;
    virtual KDTView* GetView() const = 0;  // the view whose cell it shows; null for none
    // The view goes: the bar forgets it and shows nothing.
    virtual void Unbind(KDTView* view) = 0;
};

BarraTesto* GetTextBar();                 // null while there is none
BarraTesto* SetTextBar(BarraTesto* bar);  // returns the previous one
inline BarraTesto* InstallGlobal(BarraTesto* bar) { return SetTextBar(bar); }
