// What the document, the file format and the views know of a table without its contents:
// owner, id, names, flags, the ids that tie derived tables to their sources, and own rows.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

#include <memory>

class AzioniTabella;
class OsservaTab;
class ParamDDE;
class RigaList;

class KelDataUnit {
public:
    KelDataUnit(OsservaTab* document, int id);
    // Names start empty: a copy is renamed by whoever made it.
    KelDataUnit(const KelDataUnit& other);
    KelDataUnit& operator=(const KelDataUnit&) = delete;
    virtual ~KelDataUnit();  // its views go first

    virtual bool Assign(const KelDataUnit& other);
    virtual int DdeRequest(ParamDDE& request);
    virtual bool IsModified() const { return m_modified; }
    virtual bool MergeFrom(const KelDataUnit& other, int flag);
    virtual void SetModified(bool modified) { m_modified = modified; }

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }  // the file reader's tables are made before their id is read
    // The document, as the table engine sees it; also its identity.
    OsservaTab* GetDocumentLinks() const { return m_document; }
    AzioniTabella* GetAction() const;  // null without a document

    const CStringA& GetName() const { return m_name; }
    const CStringA& GetXmlName() const { return m_xmlName; }
    void SetName(const CStringA& name);  // also the XML name while that is empty
    void SetXmlName(const CStringA& name);
    void SetNamesFromResource(int stringId);
    CStringA DefaultXmlName() const;

    bool IsPersistent() const { return m_persistent; }
    void SetPersistent(bool b) { m_persistent = b; }
    bool IsSecondSave() const { return m_secondSave; }
    void SetSecondSave(bool b) { m_secondSave = b; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool b) { m_visible = b; }
    bool IsProtected() const { return m_protected; }
    void SetProtected(bool b) { m_protected = b; }
    bool GetNotifyViews() const { return m_notifyViews; }
    void SetNotifyViews(bool b) { m_notifyViews = b; }

    int GetFieldDefinitionSourceId() const { return m_defSourceId; }
    void SetFieldDefinitionSourceId(int id) { m_defSourceId = id; }
    int GetReportBaseId() const { return m_reportBaseId; }
    // A report's lines lead to rows of its base table by their places there
    // (TipoRiga::GetOriginalRow), which are theirs only while the base's rows stand as they
    // stood when the lines were made: the report keeps the change mark the base's rows had
    // then (RigaList::GetChangeMark). Given the id alone it keeps none, and its lines lead
    // nowhere until it is made again.
    void SetReportBaseId(int id) { SetReportBaseId(id, kNoRowsMark); }
    void SetReportBaseId(int id, u64 baseRowsMark) {
        m_reportBaseId = id;
        m_reportBaseRows = baseRowsMark;
    }
    u64 GetReportBaseRowsMark() const { return m_reportBaseRows; }
    static constexpr u64 kNoRowsMark = ~u64{0};
    int GetSourceTableId() const { return m_sourceTableId; }
    void SetSourceTableId(int id) { m_sourceTableId = id; }
    int GetOrder() const { return m_order; }
    void SetOrder(int order) { m_order = order; }

    RigaList& GetOwnRows() { return *m_ownRows; }
    const RigaList& GetOwnRows() const { return *m_ownRows; }

protected:
    bool m_modified = false;

private:
    OsservaTab* m_document;
    int m_id;
    CStringA m_name;
    CStringA m_xmlName;
    bool m_persistent = false;
    bool m_secondSave = false;
    bool m_notifyViews = true;
    bool m_visible = false;
    bool m_protected = false;
    int m_defSourceId = 0;
    int m_reportBaseId = 0;
    u64 m_reportBaseRows = kNoRowsMark;
    int m_sourceTableId = 0;
    int m_order = 0;
    std::unique_ptr<RigaList> m_ownRows;
};

// Holds a unit's view notifications off for its life and puts the switch back as it was, at
// every way out: a bulk change then tells the views once, in the form that suits it.
class NotificheSospese {
public:
    explicit NotificheSospese(KelDataUnit& unit) : m_unit(unit), m_was(unit.GetNotifyViews()) {
        unit.SetNotifyViews(false);
    }
    ~NotificheSospese() { m_unit.SetNotifyViews(m_was); }
    NotificheSospese(const NotificheSospese&) = delete;
    NotificheSospese& operator=(const NotificheSospese&) = delete;

private:
    KelDataUnit& m_unit;
    bool m_was;
};
