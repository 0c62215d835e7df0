// What the basic-data dialogs of the accounting kinds share: the two copies they edit (the
// document's and the kind's basic data), the rates of the rate file, the currency lists, the
// trimmed display of the multiplier and the rate, the reading back of headers, currencies,
// decimals, multiplier and rate, the refusal of a bad date, and the shortening of the dialog
// when the groups below a line are hidden. The control ids are those both templates use.
#pragma once
#include "accounting/datibaseconta.h"
#include "base/cstringa.h"
#include "base/keldialogwindow.h"
#include "documents/datibasecartella.h"
#include "tables/rigalist.h"

#include <functional>
#include <initializer_list>

class KDTabDati;
class KelAction;
class KelCartella;
class OperazioneUndo;
class TipoRiga;

class DlgDatiBaseConta : public KelDialogWindow {
public:
    enum : int {
        kHeader1 = 20, kHeader2 = 21, kStartDate = 25, kEndDate = 26, kObligatoryDate = 33,
        kBasicCurrency = 40, kCurrency2 = 41, kCurrency2Decimals = 43, kMultiplier = 60,
        kRate = 61, kRateValidForBasic = 62, kCurrency2DecimalsLabel = 52, kMultiplierLabel = 55,
        kRateLabel = 56, kEndDateLabel = 103,
    };

    // The rates come from the rate file; a missing file shows no message.
    DlgDatiBaseConta(pl::TWindow* parent, int templateId, KelAction* kind);

    DatiBaseCartella& GetDocumentData() { return m_datiCartella; }
    DatiBaseConta& GetBaseData() { return m_datiConta; }
    RigaList& GetRates() { return m_cambi; }

    bool Find(pl::TEventInfo& ev) override;

    // A trailing run of '0' and then a trailing '.' go ("1.500000000000" shows "1.5").
    static CStringA TrimNumber(CStringA text, bool dropPoint = true);
    // A stored number as the dialog shows it: trimmed, in the regional form, which its field
    // reads back as the same number.
    static CStringA ShownNumber(const CStringA& stored, bool dropPoint = true);

protected:
    void CmOk() override;
    virtual bool ReadControls() = 0;
    virtual void OnCurrencyChanged() = 0;

    // Hides the controls, then moves the three buttons up to the top of the group and makes
    // the dialog shorter by the same distance.
    void HideAndShrink(std::initializer_list<int> hidden, int groupId);
    // The currencies of the rates in both lists; a document currency the rates lack goes on top.
    void FillCurrencyLists();
    // The controls every accounting kind shows; the combo boxes only get their text.
    void FillCommonControls();
    // The selected item's text of a currency list, else what was typed; upper case.
    CStringA ChosenCurrency(int comboId) const;
    // The rate row between the two chosen currencies, directly or through the euro.
    bool FindChosenRate(TipoRiga& out) const;
    // Decimals, multiplier and rate of the row into their controls.
    void ShowRate(const TipoRiga& rate, bool dropRatePoint);
    // Headers, currencies, currency-2 decimals (bounded), multiplier and rate into the copy.
    // False when a number was refused, said at its field; the copies are then unchanged.
    bool ReadCommonControls();

    KelAction* m_kind;  // not owned
    RigaList m_cambi;
    DatiBaseCartella m_datiCartella;
    DatiBaseConta m_datiConta;

private:
    void CmCurrencyChanged() { OnCurrencyChanged(); }
    // A multiplier or rate typed whole, kept in the stored form; blanks alone are none.
    bool ReadRateNumber(int labelId, int id, CStringA& out);
};

// Takes the confirmed copies of a basic-data dialog into the document and the kind with one
// undo step on undoTable named "Edit basic data" (none while undo is off); retitle runs with
// that step (or null) when a currency changed. The document's windows show the new captions.
void ApplyAccountingBasicData(KelCartella& document, DatiBaseConta& base, KDTabDati* undoTable,
                              const DatiBaseCartella& newDocumentData, const DatiBaseConta& newBase,
                              const std::function<void(OperazioneUndo*)>& retitle);
// Chains behind the last operation of step one view operation per table (null ones skipped)
// holding the table's views as they are, so that undoing the step puts back their titles.
void ChainSavedViews(OperazioneUndo* step, std::initializer_list<KDTabDati*> tables);
// The second header line of the fields in every view of the table (a null table is skipped).
void SetColumnTitles(KDTabDati* table, std::initializer_list<int> fields, const CStringA& title);
