// What the export and the import dialog share: three radio buttons that choose a mode, the
// list of file types the mode offers, and the file name last used for each type, kept among
// the document's parameter rows.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/listacontcampo.h"

class ContDoppiaBase;

// A type entry: 1 type number, 2 label, 3 sort key, 5 file filter, 6 "1" when no file is needed.
enum : int { kTipoNumero = 1, kTipoEtichetta = 2, kTipoOrdine = 3, kTipoFiltro = 5, kTipoSenzaFile = 6 };

class DlgCD_SceltaFile : public KelDialogWindow {
public:
    int GetMode() const { return m_mode; }
    int GetType() const { return m_type; }
    const CStringA& GetPath() const { return m_path; }
    const CStringA& GetFilter() const { return m_filter; }

protected:
    struct Controls {
        int radios[3];  // by mode
        int list, label, edit, browse;
    };
    DlgCD_SceltaFile(pl::TWindow* parent, int templateId, ContDoppiaBase* kind, const char* key,
                     const Controls& controls, int mode);

    // The entries of a mode, in any order: the list shows them by their sort key.
    virtual void BuildTypes(int mode, ListaContCampo& types) const = 0;
    virtual bool SelectsFirstType() const = 0;

    void SetupWindow() override;
    void CmOk() override;

    void FillTypeList();
    virtual void TypeChanged();
    void ReadBack();
    void CmBrowse(bool save, bool mustExist);
    void SetMode(int mode);
    CStringA StoredFileName(int type) const;
    bool SelectedEntry(ContCampo& entry) const;

    ContDoppiaBase* m_kind;
    const char* m_key;
    Controls m_controls;
    int m_mode;
    ListaContCampo m_types;
    int m_type = 0;
    CStringA m_filter;
    CStringA m_path;
};

CStringA TypeKey(int type);  // "TIPO" and the number
