// The date fields of the dialogs, driven through each dialog's own code: a text that is no
// date is refused at its field with "Invalid date" and the focus stays there; the shown and the
// quick forms are taken, as a typed date cell takes them.
#include "accounting/dlgbloccaregistrazioni.h"
#include "accounting/dlgcalcolaiva.h"
#include "base/datetime.h"
#include "base/dlgdateperiodo.h"
#include "base/dlginputbox.h"
#include "base/setupinternazionale.h"
#include "exchange/dlgcd_importamov.h"
#include "exchange/dlgcd_riprendicassa.h"
#include "support/programstrings.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

pl::LocalTime June2026() {
    pl::LocalTime t;
    t.year = 2026;
    t.month = 6;
    t.day = 15;
    return t;
}

// One date field of one dialog: how to make the dialog, and what it took after OK.
struct DateField {
    const char* name;
    int templateId;
    int fieldId;
    std::function<std::unique_ptr<KelDialogWindow>()> make;
    std::function<std::string(KelDialogWindow&)> taken;
};

std::vector<DateField> Fields() {
    return {
        {"lock transactions", DlgBloccaRegistrazioni::kTemplateId, DlgBloccaRegistrazioni::kNewDate,
         [] { return std::make_unique<DlgBloccaRegistrazioni>(nullptr, "20260101", "20260101"); },
         [](KelDialogWindow& d) {
             return std::string(static_cast<DlgBloccaRegistrazioni&>(d).GetNewDate().View());
         }},
        {"VAT calculation", DlgCalcolaIva::kTemplateId, DlgCalcolaIva::kStartDate,
         [] {
             auto d = std::make_unique<DlgCalcolaIva>(nullptr);
             d->firstDate = "20260101";
             d->lastDate = "20261231";
             d->onlyPeriod = true;
             return d;
         },
         [](KelDialogWindow& d) {
             return std::string(static_cast<DlgCalcolaIva&>(d).startDate.View());
         }},
        {"input box", DlgInputBox::kTemplateId, DlgInputBox::kEditId,
         [] {
             auto d = std::make_unique<DlgInputBox>(nullptr, "Date", "");
             d->SetDate("20260115");
             return d;
         },
         [](KelDialogWindow& d) {
             return std::string(static_cast<DlgInputBox&>(d).GetResult().View());
         }},
        {"report period", DlgDatePeriodo::kTemplateId, DlgDatePeriodo::kStartId,
         [] {
             auto d = std::make_unique<DlgDatePeriodo>(nullptr);
             d->SetPeriod("20260101", "20261231");
             return d;
         },
         [](KelDialogWindow& d) {
             return std::string(static_cast<DlgDatePeriodo&>(d).GetStart().View());
         }},
        {"transactions import period", DlgCD_ImportaMov::kTemplateId, DlgCD_ImportaMov::kStartDate,
         [] {
             return std::make_unique<DlgCD_ImportaMov>(nullptr, DlgCD_ImportaMov_Parametri(),
                                                       false);
         },
         [](KelDialogWindow& d) {
             return std::string(static_cast<DlgCD_ImportaMov&>(d).GetOptions().startDate.View());
         }},
        {"cash import", DlgCD_RiprendiCassa::kTemplateId, DlgCD_RiprendiCassa::kStartDate,
         [] { return std::make_unique<DlgCD_RiprendiCassa>(nullptr); },
         [](KelDialogWindow& d) {
             return std::string(
                 static_cast<DlgCD_RiprendiCassa&>(d).GetParameters().startDate.View());
         }},
    };
}

class DateFields : public ::testing::Test {
protected:
    // Types the text into the field, presses OK; true when the dialog closed. Whether the
    // focus stayed on the field comes back in focusKept; a refusal's box is answered.
    bool Ok(const DateField& f, KelDialogWindow& dialog, const char* typed,
            bool* focusKept = nullptr) {
        bool closed = false;
        ui.host.ScriptDialog(f.templateId, [&](pl::TDialog& d) {
            pl::TControl* field = d.GetControl(f.fieldId);
            ASSERT_NE(field, nullptr) << f.name;
            field->UserSetText(typed);
            d.Press(pl::IDOK);
            closed = d.HasEnded();
            if (focusKept != nullptr) *focusKept = pl::TWindow::GetFocus() == field;
            if (!closed) d.Press(pl::IDCANCEL);
        });
        if (focusKept != nullptr) ui.host.AnswerMessageBox(pl::IDOK);
        dialog.Execute();
        return closed;
    }

    ScopedFixedClock clock{June2026()};
    ScopedSetupInternazionale regional;
    ProgramStrings strings;
    ScriptedUi ui;
};

}  // namespace

// Before, a word read as today: "end of year" locked every transaction up to today.
TEST_F(DateFields, AWordOrALetterBesideADigitIsRefusedAtItsFieldWhichKeepsTheFocus) {
    for (const DateField& f : Fields()) {
        for (const char* typed : {"end of year", "R2", "Invoice 12", "-5", "31.31"}) {
            const std::size_t before = ui.host.MessageBoxes().size();
            auto dialog = f.make();
            bool focusKept = false;
            EXPECT_FALSE(Ok(f, *dialog, typed, &focusKept)) << f.name << " " << typed;
            EXPECT_TRUE(focusKept) << f.name << " " << typed;
            ASSERT_EQ(ui.host.MessageBoxes().size(), before + 1) << f.name << " " << typed;
            EXPECT_EQ(ui.host.MessageBoxes()[before].text,
                      std::string("\"") + typed + "\" Invalid date ")
                << f.name;
            EXPECT_EQ(ui.host.MessageBoxes()[before].caption, "Error") << f.name;
        }
    }
}

// The shown form and the quick forms are taken, in the regional order (the test's regional
// record reads day, month, year as the program's own English settings give it).
TEST_F(DateFields, TheShownAndTheQuickFormsAreTaken) {
    const std::string pattern = GetShortDatePattern(true).CStr();
    const bool dayFirst = pattern.find('d') < pattern.find('m');
    struct Case {
        const char* dayFirst;
        const char* monthFirst;
        const char* stored;
    };
    const Case cases[] = {
        {"5.3.2026", "3/5/2026", "20260305"},
        {"5.3", "3/5", "20260305"},
        {"0503", "0305", "20260305"},
        {"05032026", "03052026", "20260305"},
    };
    for (const DateField& f : Fields()) {
        for (const Case& c : cases) {
            auto dialog = f.make();
            const char* typed = dayFirst ? c.dayFirst : c.monthFirst;
            EXPECT_TRUE(Ok(f, *dialog, typed)) << f.name << " " << typed;
            EXPECT_EQ(f.taken(*dialog), c.stored) << f.name << " " << typed;
        }
    }
}

// The period fields of the dialogs, driven through each dialog's own code: a period that ends
// before it starts holds no day, so it is refused at its end as an invalid date is, named by
// the end's label, the focus there and the dialog open; one day at both ends is a period.
TEST_F(DateFields, APeriodThatEndsBeforeItStartsIsRefusedAtItsEnd) {
    struct PeriodField {
        const char* name;
        int templateId, startId, endId;
        std::function<std::unique_ptr<KelDialogWindow>()> make;
        std::function<std::pair<std::string, std::string>(KelDialogWindow&)> taken;
    };
    const auto both = [](const CStringA& start, const CStringA& end) {
        return std::make_pair(std::string(start.View()), std::string(end.View()));
    };
    const PeriodField fields[] = {
        {"Calculate period", DlgDatePeriodo::kTemplateId, DlgDatePeriodo::kStartId,
         DlgDatePeriodo::kEndId, [] { return std::make_unique<DlgDatePeriodo>(nullptr); },
         [&](KelDialogWindow& d) {
             auto& p = static_cast<DlgDatePeriodo&>(d);
             return both(p.GetStart(), p.GetEnd());
         }},
        {"VAT report", DlgCalcolaIva::kTemplateId, DlgCalcolaIva::kStartDate,
         DlgCalcolaIva::kEndDate,
         [] {
             auto d = std::make_unique<DlgCalcolaIva>(nullptr);
             d->onlyPeriod = true;
             return d;
         },
         [&](KelDialogWindow& d) {
             auto& v = static_cast<DlgCalcolaIva&>(d);
             return both(v.startDate, v.endDate);
         }},
        {"transactions import", DlgCD_ImportaMov::kTemplateId, DlgCD_ImportaMov::kStartDate,
         DlgCD_ImportaMov::kEndDate,
         [] {
             return std::make_unique<DlgCD_ImportaMov>(nullptr, DlgCD_ImportaMov_Parametri(),
                                                       false);
         },
         [&](KelDialogWindow& d) {
             const DlgCD_ImportaMov_Parametri& o = static_cast<DlgCD_ImportaMov&>(d).GetOptions();
             return both(o.startDate, o.endDate);
         }},
        {"cash import", DlgCD_RiprendiCassa::kTemplateId, DlgCD_RiprendiCassa::kStartDate,
         DlgCD_RiprendiCassa::kEndDate,
         [] { return std::make_unique<DlgCD_RiprendiCassa>(nullptr); },
         [&](KelDialogWindow& d) {
             const DlgCD_RiprendiCassa_Parametri& p =
                 static_cast<DlgCD_RiprendiCassa&>(d).GetParameters();
             return both(p.startDate, p.endDate);
         }},
    };
    for (const PeriodField& f : fields) {
        const std::size_t before = ui.host.MessageBoxes().size();
        auto dialog = f.make();
        bool stayed = false, focusKept = false;
        std::string endKept;
        ui.host.ScriptDialog(f.templateId, [&](pl::TDialog& d) {
            pl::TControl* end = d.GetControl(f.endId);
            d.GetControl(f.startId)->UserSetText("20261231");
            end->UserSetText("20260101");
            d.Press(pl::IDOK);
            stayed = !d.HasEnded();
            focusKept = pl::TWindow::GetFocus() == end;
            endKept = d.GetDlgItemText(f.endId);
            end->UserSetText("20261231");
            d.Press(pl::IDOK);
        });
        ui.host.AnswerMessageBox(pl::IDOK);
        EXPECT_EQ(dialog->Execute(), pl::IDOK) << f.name;
        EXPECT_TRUE(stayed) << f.name;
        EXPECT_TRUE(focusKept) << f.name;
        EXPECT_EQ(endKept, "20260101") << f.name;
        ASSERT_EQ(ui.host.MessageBoxes().size(), before + 1) << f.name;
        EXPECT_EQ(ui.host.MessageBoxes()[before].text, "End date (inclusive): Invalid date ")
            << f.name;
        EXPECT_EQ(f.taken(*dialog),
                  std::make_pair(std::string("20261231"), std::string("20261231")))
            << f.name;
    }
}
