// A double-entry ledger of any variant shown in a window, with the program's strings, a
// message manager, the change guard, a document manager that knows the kinds and a scratch
// folder: the ground of the export and import tests.
#pragma once
#include "accounting/kindregistry.h"
#include "documents/cartellaappdes.h"
#include "documents/kelcartella.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartmgr.h"
#include "exchange/scambiocontdoppia.h"
#include "platform/scopedinstall.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// A refused number the import said: row, column, the file's text and the message's id.
struct RefusedSaid {
    int row, column;
    std::string text;
    int message;
    bool operator==(const RefusedSaid&) const = default;
    friend void PrintTo(const RefusedSaid& s, std::ostream* os) {
        *os << "{" << s.row << ", " << s.column << ", " << s.text << ", " << s.message << "}";
    }
};

class ExchangeKinds : public KindRegistry {
public:
    ExchangeKinds() {
        RegisterDoubleEntryKinds(*this);
        RegisterCashBookKinds(*this);
        RegisterExchangeRateKinds(*this);
    }
};

class ExchangeTest : public ::testing::Test {
protected:
    ExchangeTest() : locale(DottedDates()) { manager->SetKindMaker(&kinds); }
    ~ExchangeTest() override {
        if (window) winMgr->RemoveWindow(window.get());
        if (ledger) ledger->doc.SetMainWindow(nullptr);
        manager->DeleteAll();
    }

    // The ledger with its chart of accounts, shown in a window, with room for undo steps; its
    // amounts kept to the places given.
    void Open(int number, int decimals = 2) {
        ResetSettings();
        if (window) winMgr->RemoveWindow(window.get());
        // The columns take the places the program's setting gives a new book.
        GetSettings()->DecimalAmount = decimals;
        ledger = std::make_unique<DoubleEntryLedger>(number);
        ASSERT_NE(ledger->kind, nullptr);
        ResetSettings();
        ledger->doc.GetBasicData().DecimaliImporto.decimals = decimals;
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
        window = std::make_unique<RecordingWindow>(&ledger->doc);
        winMgr->AddWindow(window.get());
        ledger->doc.SetMainWindow(window.get());
        ledger->doc.GetUndoHistory()->SetMaxLevels(20);
        ForgetMessages();
    }
    ContDoppiaBase& Kind() { return *ledger->kind; }

    void ForgetMessages() { m_seen = msgMgr->GetMessageCount(); }
    // The refusals of a number (not a number, above or below what the column holds) and of a
    // character the program's text cannot hold, and the figures said rounded to their column,
    // since the mark, oldest first.
    std::vector<RefusedSaid> RefusedNumbersSaid() {
        std::vector<RefusedSaid> out;
        for (int i = msgMgr->GetMessageCount() - m_seen - 1; i >= 0; --i) {
            const TipoMessaggio& m = *msgMgr->GetMessage(i);
            const std::string text = m.text.CStr();
            for (int id : {3026, 3022, 3023, 9740, 9821, 9882, 9883}) {
                const std::string said = std::string(" ") + LoadResString(id).CStr();
                if (text.size() < said.size() ||
                    text.compare(text.size() - said.size(), said.size(), said) != 0)
                    continue;
                const std::size_t open = text.find("] ");
                if (open == std::string::npos) continue;
                out.push_back({m.pos.GetRow(), m.pos.GetColumn(),
                               text.substr(open + 2, text.size() - said.size() - open - 2), id});
            }
        }
        return out;
    }
    // The messages since the mark, oldest first.
    std::vector<std::string> Said() {
        std::vector<std::string> out;
        for (int i = msgMgr->GetMessageCount() - m_seen - 1; i >= 0; --i)
            out.push_back(msgMgr->GetMessage(i)->text.CStr());
        return out;
    }
    std::string Stored(const char* key1, const char* key2, const char* key3) {
        CStringA value;
        ledger->doc.GetBasicValue(value, key1, key2, key3);
        return value.CStr();
    }

    // A document of that type filled by fill, saved in the scratch folder and closed again.
    template <class Fill>
    std::string SaveDocument(const std::string& name, CartellaAppDes type, Fill fill) {
        KelCartella* doc = manager->NewDocument(type);
        EXPECT_NE(doc, nullptr);
        if (doc == nullptr) return {};
        fill(*doc);
        const std::string path = dir.File(name);
        EXPECT_TRUE(doc->SaveToFile(CStringA(path)));
        manager->Close(doc);
        return path;
    }
    std::string SaveDocument(const std::string& name, CartellaAppDes type) {
        return SaveDocument(name, type, [](KelCartella&) {});
    }

    // Answers the import dialog: the mode's radio button, the entry at index, the file.
    void ChooseImport(int radio, int index, const std::string& path) {
        ui.host.ScriptDialog(kImportDialog, [=](pl::TDialog& dialog) {
            dialog.GetControl(radio)->UserClick();
            dialog.GetControl(20)->UserSelect(index);
            dialog.GetControl(23)->UserSetText(path);
            dialog.Press(pl::IDOK);
        });
    }
    // Presses OK in a dialog, leaving its controls as they were set up.
    void Confirm(int templateId) {
        ui.host.ScriptDialog(templateId, [](pl::TDialog& dialog) { dialog.Press(pl::IDOK); });
    }
    static constexpr int kImportDialog = 9011;

    static pl::LocaleValues DottedDates() {
        pl::LocaleValues values;
        values.shortDate = "dd.MM.yyyy";
        return values;
    }
    // German figures: a decimal comma, thousands grouped by a point.
    static pl::LocaleValues GermanFigures() {
        pl::LocaleValues values = DottedDates();
        values.decimal = ",";
        values.thousands = ".";
        return values;
    }

    ScopedSettings freshSettings;
    ScopedUserLocale locale;
    ScopedSetupInternazionale regional;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelWinMgr> winMgr;
    ScriptedUi ui;
    ExchangeKinds kinds;
    ScopedInstall<KelCartMgr> manager;
    ScopedInstall<ServiziScambioContDoppia> exchange{std::make_unique<ScambioContDoppia>()};
    TempDir dir;
    std::unique_ptr<DoubleEntryLedger> ledger;
    std::unique_ptr<RecordingWindow> window;

private:
    int m_seen = 0;
};
