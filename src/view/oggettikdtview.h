// The base of the objects that belong to one grid view (its cursor, its selection, its copy
// zone): they reach the table, the window and the drawing resources through their view.
#pragma once
#include "view/kdtview.h"

class FinestraDati;
class KDTabDati;
class StileBase;

class OggettiKDTView {
public:
    explicit OggettiKDTView(KDTView* view) : m_view(view) {}

    KDTView* GetView() const { return m_view; }
    void SetView(KDTView* view) { m_view = view; }
    FinestraDati* GetDataWindow() const { return m_view->GetWindow(); }
    KDTabDati* GetTable() const { return m_view->GetTabDati(); }
    int GetColumnCount() const { return m_view->GetColumnCount(); }
    int GetRowCount() const { return m_view->GetRowCount(); }
    const StileBase* GetStileBase() const;
    int ClipToGridRight(int x) const { return m_view->ClipToGridRight(x); }
    int ClipToGridBottom(int y) const { return m_view->ClipToGridBottom(y); }

private:
    KDTView* m_view;
};
