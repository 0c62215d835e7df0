// The address-book kind: labels to be composed (variant 0), simple labels (1) or address
// labels (2). One table of addresses or label lines, and two label layouts, each printed by
// a command of the kind's menu.
#pragma once
#include "base/contcampo.h"
#include "documents/kelaction.h"

class KDTabDati;
class KindRegistry;
class StruStampaEtichette;

// The address book keeps its addresses or label lines in one table.
inline constexpr int kIdAddresses = 100;

// The kind's menu, its title and its commands.
inline constexpr int kMenuLabels = 7210;
inline constexpr int kMenuTitleLabels = 7211;
inline constexpr int kCmPrintLabel1 = 7200;
inline constexpr int kCmPrintLabel2 = 7201;

// Fields of the address table.
enum CampoIndirizzo : int {
    kFieldName = 11, kFieldSurname = 12, kFieldAddress1 = 14, kFieldAddress2 = 15, kFieldStreet = 16,
    kFieldPostalCode = 17, kFieldTown = 18, kFieldCountry = 20, kFieldNotes = 21, kFieldPhone = 22,
    kFieldFax = 23, kFieldSalutation = 24, kFieldCode = 25,
};
// The label-lines table holds "Row 1" to "Row 9" in fields 10 to 18.
inline constexpr int kFieldFirstLabelRow = 10;
inline constexpr int kLabelRows = 9;

class KelRubrica : public KelAction {
public:
    enum Variante : int { kComposed = 0, kSimple = 1, kAddress = 2 };

    explicit KelRubrica(KelCartella* document);
    ~KelRubrica() override;

    bool Find(KindCommand& command) override;
    bool CreateTables() override;
    int GetMenuId(int index) override;
    int GetMenuTitleId(int index) override;
    void ReadBasicData() override;
    void WriteBasicData() override;
    bool AttachTables() override;

    int GetVariant() const { return m_variant; }
    void SetVariant(int variant) { m_variant = variant; }
    KDTabDati* GetTable() const { return m_tabella; }

    // The stored layout and field list of label 1 or 2.
    const ContCampo& GetLayoutRecord(int label) const { return m_records[RecordIndex(label, false)]; }
    const ContCampo& GetFieldsRecord(int label) const { return m_records[RecordIndex(label, true)]; }
    // Layout n with its field list, as printing it starts from.
    StruStampaEtichette GetLayout(int label) const;
    void SetLayout(int label, const StruStampaEtichette& layout);

    // Asks how to print from the table the document's main window shows, then prints or
    // previews; 0 when nothing could be asked or printed (no table, cancelled, no printer).
    int PrintLabels(StruStampaEtichette& layout);
    void CmPrintLabel(int label);

private:
    static int RecordIndex(int label, bool fields) { return (label == 2 ? 2 : 0) + (fields ? 1 : 0); }

    KDTabDati* m_tabella = nullptr;  // not owned: set on creation or when the tables attach
    ContCampo m_records[4];          // layout 1, fields 1, layout 2, fields 2
    int m_variant = kComposed;
};

// The three address-book types, group 400.
void RegisterAddressBookKinds(KindRegistry& registry);
