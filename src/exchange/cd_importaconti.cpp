#include "exchange/cd_importaconti.h"

#include "base/charclass.h"
#include "base/msgmgr.h"
#include "documents/altradivisa.h"
#include "documents/cifrearrotondate.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "documents/tipofile.h"
#include "documents/tipofileimportaeol.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/annonuovo_internal.h"
#include "exchange/limititesto.h"
#include "exchange/opzioniimporta.h"
#include "platform/uihost.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/colonnalist.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "view/gridops.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

const char* const kSection = "IMPORTACONTA_CONTI";
constexpr int kUndoImportAccounts = 5235;
// An opening of the file that was refused rides with its row until the row has its place: the
// message's code as a digit, then the file's text.
constexpr int kRefusedOpening = kFirstTempField;
// The values that held a character the code page lacks ride with it the same way, as
// NoteLostValue writes them.
constexpr int kLostText = kFirstTempField + 1;
// The currency the source holds the row's opening in, where it names one.
constexpr int kSourceCurrency = kFirstTempField + 2;
constexpr int kMsgOtherCurrency = 9426;
// And those that held a tab or a line break (a quoted value of several lines), which no cell
// keeps.
constexpr int kBrokenText = kFirstTempField + 3;
// The opening of another book that comes rounded to this book's places: its index among them.
constexpr int kRoundedOpening = kFirstTempField + 4;
// The file's text of an opening finer than this book keeps, which comes in rounded to its places
// and is said at its cell once written.
constexpr int kRoundedText = kFirstTempField + 5;
// The file's text of an opening that read two ways where nothing of the file decides, said once
// at the first account it is written to.
constexpr int kTwoWaysText = kFirstTempField + 6;
constexpr int kMsgImportAllTheSame = 9963;

// What an account copied from another document keeps of its source, besides its opening.
const int kCopiedFields[] = {conto::Group, conto::Account, conto::Description, conto::BClass, conto::Gr,
                             conto::Gr1, conto::Gr2, conto::VatNumber, conto::CcThirdType};

CStringA Field(const ContCampo& record, int field) {
    CStringA value;
    record.GetField(field, value);
    return value;
}

CStringA Trimmed(const ContCampo& record, int field) {
    CStringA value = Field(record, field);
    value.Trim(' ');
    return value;
}

// Said at its cell as the table says a refused value, the column's bound named.
void SayTooLong(KDTabDati& table, int row, int field, const CStringA& text) {
    MsgMgr* messages = GetMsgMgr();
    TipoDefCampo def;
    if (messages == nullptr || !table.GetFieldDef(field, def)) return;
    messages->TellRefusal(&table, text, FieldErrorText(GetFieldErrorMessageId(FieldTooLong), def),
                          Posizione(row, field));
}

// An opening in another currency than the account's is not the account's figure: it is left
// out and the account named in the Messages pane, not in a box for each.
void SayOtherCurrency(KDTabDati& table, const CStringA& account, int row) {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr) return;
    const AvvisiNelPannello pane;
    messages->ShowItemMessageAt(&table, account, kMsgOtherCurrency, Posizione(row, -1));
}

bool IsCostCentre(const CStringA& account) {
    if (!account.HasText()) return false;
    const char first = account.CharAt(0);
    return first == '.' || first == ',' || first == ';';
}

}  // namespace

bool DlgCD_ImportaConti_Parametri::LoadSave(bool save, RigaList& rows, const CStringA& key1,
                                            const CStringA& key2) {
    if (!save && !rows.HasParameter(key1, key2, "SostituisciDescrizione")) return true;
    LoadSaveFlag(save, rows, key1, key2, "SostituisciDescrizione", replaceDescription);
    LoadSaveFlag(save, rows, key1, key2, "SostituisciApertura", replaceOpening);
    LoadSaveFlag(save, rows, key1, key2, "AggiungiNuovi", addNew);
    LoadSaveFlag(save, rows, key1, key2, "AncheCC", costCentres);
    LoadSaveFlag(save, rows, key1, key2, "ChiediSempre", alwaysAsk);
    return true;
}

DlgCD_ImportaConti::DlgCD_ImportaConti(pl::TWindow* parent, const DlgCD_ImportaConti_Parametri& options)
    : KelDialogWindow(parent, kTemplateId), m_options(options) {
    SetHelpId(kHelpId);
}

void DlgCD_ImportaConti::SetupWindow() {
    KelDialogWindow::SetupWindow();
    CheckButton(kReplaceDescription, m_options.replaceDescription != 0);
    CheckButton(kReplaceOpening, m_options.replaceOpening != 0);
    CheckButton(kAddNew, m_options.addNew != 0);
    CheckButton(kCostCentres, m_options.costCentres != 0);
    CheckButton(kAlwaysAsk, m_options.alwaysAsk != 0);
    ShowItem(kAlwaysAsk, false);
    SetItemText(kFileName, m_options.fileName);
}

void DlgCD_ImportaConti::CmOk() {
    m_options.replaceDescription = IsButtonChecked(kReplaceDescription) ? 1 : 0;
    m_options.replaceOpening = IsButtonChecked(kReplaceOpening) ? 1 : 0;
    m_options.addNew = IsButtonChecked(kAddNew) ? 1 : 0;
    m_options.costCentres = IsButtonChecked(kCostCentres) ? 1 : 0;
    m_options.alwaysAsk = IsButtonChecked(kAlwaysAsk) ? 1 : 0;
    EndDialog(pl::IDOK);
}

CD_ImportaConti::CD_ImportaConti(ContDoppiaBase* kind, CStringA path) : m_kind(kind), m_path(std::move(path)) {
    LoadOptions(m_kind, m_options, kSection, m_path);
    m_options.fileName = m_path;
}

bool CD_ImportaConti::ImportTextFile() {
    TipoFileImportaEOL reader;
    if (!LoadTextFile(m_path, reader)) return false;
    MapAccountRecords(reader.Records());
    if (!EditOptions()) return false;
    return Merge();
}

void CD_ImportaConti::MapAccountRecords(const ListaContCampo& records) {
    m_rows.RemoveAll();
    const bool currencies = m_kind->GetDatiBase().conDivise != 0;
    // The amount, and the second amount where a line gives one.
    const std::vector<LetturaPunto> seen = ColumnReadings(records, {3, 4});
    const std::vector<FormaPunto> points = PointsOf(seen);
    m_twoWays.clear();
    for (const LetturaPunto& s : seen)
        NoteTwoWays(s, m_kind->GetAccountsTable(),
                    currencies ? conto::CurrencyOpen : conto::Opening,
                    currencies ? m_kind->GetDatiBase().formatoDivise.decimals
                               : m_kind->GetAmountFormat().decimals,
                    m_twoWays);
    for (int i = 0; i < static_cast<int>(records.Count()); ++i) {
        ContCampo record;
        records.GetAt(i, record);
        std::string lost;
        CStringA lostText;
        const bool anyLost = HasLostValue(record);
        const auto lostAt = [&](int k, int column) {
            if (anyLost) NoteLostValue(record, k, column, lostText, lost);
        };
        // A text that holds a break is no value, its words never joined.
        std::string broken;
        const auto unbroken = [&](CStringA text, int column) {
            if (!gridops::HoldsBreak(text.View())) return text;
            AddNote(broken, static_cast<char>(column), text.View());
            return CStringA();
        };
        const int openingField = currencies ? conto::CurrencyOpen : conto::Opening;
        lostAt(1, conto::Account);
        const CStringA account = ImportedCode(unbroken(Field(record, 1), conto::Account));
        // Groups, totals and the empty end of the file; an account that could not be read
        // is said.
        if (!account.HasText() && lost.empty() && broken.empty()) continue;
        lostAt(2, conto::Description);
        lostAt(3, openingField);
        CStringA amount = unbroken(Trimmed(record, 3), openingField);
        CStringA second = Trimmed(record, 4);
        CStringA currency = Trimmed(record, 5);
        if (second.HasText() && IsLetter(second.CharAt(0))) {
            currency = second;
            second.Clear();
        }
        if (currencies) currency = unbroken(currency, conto::Currency);
        second = unbroken(second, openingField);
        lostAt(4, openingField);
        if (currencies) lostAt(5, conto::Currency);
        const int decimals = currencies ? m_kind->GetDatiBase().formatoDivise.decimals
                                        : m_kind->GetAmountFormat().decimals;
        long double value = 0;
        bool finer = false;
        const CStringA& read = second.HasText() ? second : amount;  // a second amount is a credit
        const int code = ReadImportedNumber(read.View(), decimals, value,
                                            points[second.HasText() ? 1 : 0], &finer);
        if (second.HasText()) value = -value;
        TipoRiga row;
        if (code != FieldOk) {
            std::string note;
            AddNote(note, static_cast<char>('0' + code), read.View());
            row.SetFieldText(kRefusedOpening, CStringA(note.c_str()));
        } else if (finer) {
            row.SetFieldText(kRoundedText, read);
        }
        if (code == FieldOk && !m_twoWays.empty() && read.View() == m_twoWays.front().text)
            row.SetFieldText(kTwoWaysText, read);
        if (!lost.empty()) row.SetFieldText(kLostText, CStringA(lost.c_str()));
        if (currency.HasText()) row.SetFieldText(kSourceCurrency, currency);
        row.SetFieldText(conto::Account, account);
        row.SetFieldText(conto::Description, unbroken(Field(record, 2), conto::Description));
        if (!broken.empty()) row.SetFieldText(kBrokenText, CStringA(broken.c_str()));
        if (currencies) {
            row.SetFieldText(conto::CurrencyOpen, m_kind->FormatCurrencyAmount(value));
            row.SetFieldText(conto::Currency, currency);
        } else {
            row.SetFieldText(conto::Opening, m_kind->FormatAmount(value));
        }
        m_rows.AddRow(row);
    }
}

bool CD_ImportaConti::ImportFromDocument(ContDoppiaBase* source) {
    KDTabDati* accounts = source != nullptr ? source->GetAccountsTable() : nullptr;
    if (accounts == nullptr) return false;
    if (!EditOptions()) return false;
    if (MsgMgr* messages = GetMsgMgr()) {
        messages->ClearMessages();
        messages->SetShowDialogs(true);
    }
    const bool sourceCurrencies = source->GetDatiBase().conDivise != 0;
    const bool currencies = m_kind->GetDatiBase().conDivise != 0;
    // A book that names no basic currency holds its figures in this book's, as an empty rate
    // reference does.
    CStringA basic = source->GetDatiBase().DivisaBase;
    if (!basic.HasText()) basic = m_kind->GetDatiBase().DivisaBase;
    m_rows.RemoveAll();
    m_rounded.clear();
    const RigaList& rows = accounts->GetRows();
    for (int r = 0; r < rows.RowCount(); ++r) {
        const TipoRiga& from = *rows.RowAt(r);
        if (!from.FieldText(conto::Account).HasText()) continue;
        TipoRiga row;
        for (int field : kCopiedFields)
            row.SetFieldText(field, from.FieldText(field));
        const CStringA opening = from.FieldText(conto::Opening);
        CStringA currency = basic;
        CStringA currencyOpening = opening;
        if (sourceCurrencies) {
            currency = from.FieldText(conto::Currency);
            currencyOpening = from.FieldText(conto::CurrencyOpen);
        }
        const int openingField = currencies ? conto::CurrencyOpen : conto::Opening;
        const CStringA& theirs = currencies ? currencyOpening : opening;
        const CStringA here = currencies ? m_kind->FormatCurrencyAmount(ImportedNumber(theirs))
                                         : m_kind->FormatAmount(ImportedNumber(theirs));
        row.SetFieldText(openingField, here);
        if (currencies) {
            row.SetFieldText(conto::Currency, currency);
            row.SetFieldText(kSourceCurrency, currency);
        } else {
            // The basic opening, in the source's basic currency.
            row.SetFieldText(kSourceCurrency, basic);
        }
        // An opening finer than this book keeps is named before it comes in rounded.
        KelCartella* book = source->GetCartella();
        if (theirs.HasText() && book != nullptr && ImportedNumber(theirs) != ImportedNumber(here)) {
            CStringA index;
            index.SetInt(static_cast<int>(m_rounded.size()), true);
            row.SetFieldText(kRoundedOpening, index);
            row.SetFieldText(kRoundedText, theirs);
            m_rounded.push_back({CellPlace(*book, *accounts, r,
                                           sourceCurrencies ? conto::CurrencyOpen : conto::Opening),
                                 theirs, here});
        }
        m_rows.AddRow(row);
    }
    return Merge();
}

bool CD_ImportaConti::EditOptions() {
    pl::TWindow* parent = MainWindowOf(m_kind);
    if (parent == nullptr) return false;
    DlgCD_ImportaConti dialog(parent, m_options);
    if (dialog.Execute() != pl::IDOK) return false;
    m_options = dialog.GetOptions();
    SaveOptions(m_kind, m_options, kSection, m_path);
    return true;
}

bool CD_ImportaConti::ConfirmRoundedOpenings(const KDTabDati& table) {
    if (m_rounded.empty()) return true;
    const bool currencies = m_kind->GetDatiBase().conDivise != 0;
    const RigaList& held = table.GetRows();
    const LimitiTesto bounds(table);
    std::vector<CifraArrotondata> named;
    for (int i = 0; i < m_rows.RowCount(); ++i) {
        const TipoRiga& row = *m_rows.RowAt(i);
        const CStringA index = row.FieldText(kRoundedOpening);
        const CStringA account = row.FieldText(conto::Account);
        if (!index.HasText() || (IsCostCentre(account) && m_options.costCentres == 0)) continue;
        int found = -1;
        for (int r = 0; r < held.RowCount() && found < 0; ++r)
            if (held.RowAt(r)->FieldText(conto::Account) == account) found = r;
        // Only an opening the merge writes: one in the currency the account is held in here.
        const CStringA mine = currencies && found >= 0 ? held.RowAt(found)->FieldText(conto::Currency)
                                                       : m_kind->GetDatiBase().DivisaBase;
        const bool other = (found >= 0 || !currencies) &&
                           OtherCurrency(mine, row.FieldText(kSourceCurrency));
        const bool written =
            found >= 0 ? m_options.replaceOpening != 0 && held.RowAt(found)->GetProtection() == 0
                       : m_options.addNew != 0 && !bounds.TooLong(conto::Account, account.Length());
        if (written && !other) named.push_back(m_rounded[static_cast<std::size_t>(index.ToInt())]);
    }
    KelCartella* book = m_kind->GetCartella();
    return book == nullptr || ConfirmRoundedAmounts(*book, named, kMsgImportAllTheSame);
}

bool CD_ImportaConti::Merge() {
    KDTabDati* table = m_kind->GetAccountsTable();
    if (table == nullptr) return false;
    // Each thing the accounts bring to be told is told at its cell, in one box at most.
    const UnSoloAvviso oneBox;
    if (!ConfirmRoundedOpenings(*table)) return false;
    std::unique_ptr<OperazioneUndo> step =
        riporto::MakeOpeningsStep(*m_kind, kUndoImportAccounts, false);
    const bool notify = table->GetNotifyViews();
    table->SetNotifyViews(false);
    const bool currencies = m_kind->GetDatiBase().conDivise != 0;
    const int openingField = currencies ? conto::CurrencyOpen : conto::Opening;
    const LimitiTesto bounds(*table);
    int position = 0;
    bool changed = false;
    bool toldTwoWays = false;  // once for the column
    for (int i = 0; i < m_rows.RowCount(); ++i) {
        const TipoRiga& row = *m_rows.RowAt(i);
        const CStringA account = row.FieldText(conto::Account);
        if (IsCostCentre(account) && m_options.costCentres == 0) continue;
        // A refused opening leaves the cell as it was, and is said at the row it went to.
        const CStringA refused = row.FieldText(kRefusedOpening);
        auto sayRefused = [&](int at) {
            MsgMgr* messages = GetMsgMgr();
            if (messages == nullptr) return;
            ForEachNote(refused.View(), [&](u8 code, std::string_view text) {
                CStringA held;
                held.AssignChars(text.data(), static_cast<u32>(text.size()));
                messages->ShowItemMessageAt(table, held, GetFieldErrorMessageId(code - '0'),
                                            Posizione(at, openingField));
            });
        };
        // A value that held a character the code page lacks, or a break, leaves its cell as it
        // was too, and is said at the row the line went to; a line whose account was such a
        // value went to none.
        const CStringA lost = row.FieldText(kLostText);
        const CStringA broken = row.FieldText(kBrokenText);
        auto lostFrom = [&](int column) {
            bool any = false;
            for (const CStringA* notes : {&lost, &broken})
                ForEachNote(notes->View(),
                            [&](u8 c, std::string_view) { any = any || c == column; });
            return any;
        };
        // An opening written rounded to this book's places is said at its cell, with the file's
        // text.
        auto sayRounded = [&](int at) {
            MsgMgr* messages = GetMsgMgr();
            const CStringA text = row.FieldText(kRoundedText);
            if (messages != nullptr && text.HasText())
                messages->ShowItemMessageAt(table, text, kMsgRoundedToColumn,
                                            Posizione(at, openingField));
            if (!toldTwoWays && row.FieldText(kTwoWaysText).HasText()) {
                toldTwoWays = true;
                TellTwoWays(table, m_twoWays.front(), at);
            }
        };
        auto sayLost = [&](int at, int column) {
            MsgMgr* messages = GetMsgMgr();
            if (messages == nullptr) return;
            ForEachNote(lost.View(), [&](u8 c, std::string_view text) {
                if (column != 0 && c != column) return;
                CStringA held;
                held.AssignChars(text.data(), static_cast<u32>(text.size()));
                messages->ShowItemMessageAt(table, held, kMsgCharacterNotHeld, Posizione(at, c));
            });
            ForEachNote(broken.View(), [&](u8 c, std::string_view text) {
                if (column == 0 || c == column)
                    messages->ShowItemMessageAt(table, gridops::OnOneLine(text),
                                                gridops::kMsgBreakInCell, Posizione(at, c));
            });
        };
        if (!account.HasText()) {
            sayLost(-1, 0);
            continue;
        }
        // No opening is nothing in any currency. This book holds an account in its own
        // currency where it has currencies, else in its basic currency.
        const CStringA theirCurrency = row.FieldText(openingField).HasText()
                                           ? row.FieldText(kSourceCurrency)
                                           : CStringA();
        auto inOtherCurrency = [&](int at) {
            const CStringA mine = currencies && at >= 0
                                      ? table->GetRows().RowAt(at)->FieldText(conto::Currency)
                                      : m_kind->GetDatiBase().DivisaBase;
            return OtherCurrency(mine, theirCurrency);
        };
        int found = -1;
        for (int r = 0; r < table->RowCount() && found < 0; ++r)
            if (table->GetRows().RowAt(r)->FieldText(conto::Account) == account) found = r;
        if (found >= 0) {
            position = found + 1;
            // An account the user protected keeps what it holds: each value the import would write
            // into it is refused at its cell, as Replace refuses it, in the Messages pane and not
            // in a box for each.
            const bool kept = table->GetRows().RowAt(found)->GetProtection() != 0;
            auto write = [&](int field) {
                if (kept) {
                    const AvvisiNelPannello pane;
                    if (MsgMgr* messages = GetMsgMgr())
                        messages->TellRefusal(table, CStringA(), gridops::kMsgProtectedCell,
                                              Posizione(found, field));
                    return false;
                }
                CStringA text = row.FieldText(field);
                changed = true;
                return table->SetCellText(found, field, text);  // refused values are reported there
            };
            if (m_options.replaceDescription != 0) {
                if (lostFrom(conto::Description))
                    sayLost(found, conto::Description);
                else
                    (void)write(conto::Description);
            }
            if (m_options.replaceOpening != 0) {
                if (refused.HasText())
                    sayRefused(found);
                else if (lostFrom(openingField))
                    sayLost(found, openingField);
                else if (inOtherCurrency(found))
                    SayOtherCurrency(*table, account, found);
                else if (write(openingField))
                    sayRounded(found);
            }
        } else if (m_options.addNew != 0) {
            // A new account's code longer than its column keeps, cut, would name another: the
            // line goes to none.
            if (bounds.TooLong(conto::Account, account.Length())) {
                SayTooLong(*table, -1, conto::Account, account);
                continue;
            }
            TipoRiga added = row;
            added.RemoveField(kRefusedOpening);
            added.RemoveField(kLostText);
            added.RemoveField(kSourceCurrency);
            added.RemoveField(kBrokenText);
            added.RemoveField(kRoundedOpening);
            added.RemoveField(kRoundedText);
            added.RemoveField(kTwoWaysText);
            // A text longer than its column keeps comes in as no value, never cut.
            std::vector<std::pair<int, CStringA>> tooLong;
            for (int field : kCopiedFields) {
                const CStringA text = added.FieldText(field);
                if (!bounds.TooLong(field, text.Length())) continue;
                tooLong.emplace_back(field, text);
                added.RemoveField(field);
            }
            // The new account comes in without its opening, which is then entered as a typed one
            // is: its balance follows it, and no recheck is left to the user.
            CStringA opening = added.FieldText(openingField);
            added.RemoveField(openingField);
            table->InsertRow(position, added);
            sayRefused(position);
            sayLost(position, 0);
            for (const auto& [field, text] : tooLong) SayTooLong(*table, position, field, text);
            m_kind->NotifyRowChanged(table->GetId(), position);
            // A new account of a book with currencies comes in the source's currency.
            const bool otherCurrency = opening.HasText() && !currencies && inOtherCurrency(-1);
            if (otherCurrency) SayOtherCurrency(*table, account, position);
            // A refused opening is said where it is refused; one rounded to nothing comes in as
            // none, and is said all the same.
            const bool taken = !refused.HasText() && !lostFrom(openingField) && !otherCurrency;
            if (taken &&
                (!opening.HasText() || table->SetCellText(position, openingField, opening)))
                sayRounded(position);
            ++position;
            changed = true;
        }
    }
    table->SetNotifyViews(notify);
    if (changed) {
        if (step != nullptr) m_kind->GetCartella()->GetUndoHistory()->Push(std::move(step));
        table->SetModified(true);
        if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(table, HintTableChanged, 0, 0);
    }
    return true;
}
