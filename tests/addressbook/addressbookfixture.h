// Address books made by the document manager with the address-book kinds, shown in a data
// window on the headless host, the virtual A4 printer as the application's printer, and a
// scripted host for every dialog.
#pragma once
#include "accounting/kindregistry.h"
#include "addressbook/kelrubrica.h"
#include "addressbook/strustampaetichette.h"
#include "base/appprinter.h"
#include "base/impostazionibase.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/headless/recordingprinter.h"
#include "platform/printer.h"
#include "platform/scopedinstall.h"
#include "support/gridwindow.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace addressbook {

inline const CartellaAppDes kComposed(400, 100, 100);
inline const CartellaAppDes kSimple(400, 110, 100);
inline const CartellaAppDes kAddress(400, 120, 100);

class OnePrinter : public AppPrinterHost {
public:
    pl::TPrinter* GetPrinter() override { return &printer; }
    bool SetupPrinter(pl::TWindow* parent) override { return printer.Setup(parent); }
    CStringA PrinterDeviceName() override { return CStringA(printer.GetSettings().deviceName.c_str()); }
    CStringA PrinterOutputName() override { return {}; }
    pl::TPrinter printer;
};

class AddressBookTest : public ::testing::Test {
protected:
    AddressBookTest() {
        RegisterAddressBookKinds(kinds);
        mgr.SetKindMaker(&kinds);
        recorder.SetDevice("Virtual A4");
        app.printer.ClearDevice();
        gw.msgMgr->SetShowDialogs(false);
    }
    ~AddressBookTest() override { mgr.DeleteAll(); }

    static KelRubrica& KindOf(KelCartella* doc) { return dynamic_cast<KelRubrica&>(*doc->GetAction()); }
    // A new document of the type shown in a window of its own, its table in the main view.
    KelCartella* NewShown(const CartellaAppDes& type) {
        KelCartella* doc = mgr.NewDocument(type);
        if (doc == nullptr) return nullptr;
        window = gw.Open(*doc);
        window->ShowTable(kIdAddresses, -1, -1, -1);
        return doc;
    }
    // Rows replacing the table's, each a map of field to text.
    static void Fill(KDTabDati& table, const std::vector<std::map<int, std::string>>& rows) {
        table.GetRows().RemoveAll();
        for (const auto& values : rows) {
            TipoRiga row;
            for (const auto& [field, text] : values) row.SetFieldText(field, CStringA(text.c_str()));
            table.GetRows().AddRow(row);
        }
    }
    const std::vector<pl::RecordingPrinter::Job>& Jobs() const { return recorder.Jobs(); }

    ScopedSettings freshSettings;
    grid::GridWindow gw;
    ScriptedUi ui;
    KindRegistry kinds;
    KelCartMgr mgr;
    ScopedInstall<KelCartMgr> installedManager{&mgr};
    pl::RecordingPrinter recorder;
    ScopedInstall<pl::PrintHost> printHost{&recorder};
    OnePrinter app;
    ScopedInstall<AppPrinterHost> appPrinter{&app};
    FinestraDati* window = nullptr;
};

}  // namespace addressbook
