// Documents with every kind of content a document file stores, for the file tests, the
// benchmark and the fuzzer's seed files. Header only, so that programs outside the test
// suite can use it.
#pragma once
#include "documents/kelcartella.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

#include <string>

namespace sample {

// Goes through a C string, so the text ends at the first zero byte.
inline CStringA Text(const std::string& s) { return CStringA(s.c_str()); }

// A column of the type on the field, with every stored attribute set to something other
// than its default.
inline TipoColonna Column(const std::string& name, int field, u32 type) {
    TipoDefCampo def(type);
    def.SetMaxLength(type == TipoDefCampo::Text ? 60 : 20);
    def.SetMinLength(type == TipoDefCampo::Text ? 1 : 0);
    def.SetDecimalFormat(type == TipoDefCampo::Amount ? 2 : 0, true);
    if (type == TipoDefCampo::Number) {
        def.SetMinValue("-100");
        def.SetMaxValue("1000");
    }
    def.SetAllCaps(type == TipoDefCampo::Text && field % 2 == 0);
    TipoColonna c(Text(name), field, def, 120);
    c.SetHeader(Text(name + " header"));
    c.SetHeader2(Text(name + " second"));
    c.SetDescription(Text("About " + name));
    c.SetFormat(type == TipoDefCampo::Amount ? "#,##0.00" : "");
    c.SetAlignment(def.IsNonText() ? TipoColonna::AlignRight : TipoColonna::AlignLeft);
    c.SetWidth(100 + field);
    c.SetDefinedWidth(90 + field);
    // Among fields 512 to 517 this gives the style to 513 and 516, the multiples of three.
    c.SetStyle(field % 3 == 0 ? 0x400 : 0);
    c.SetMultiLine(type == TipoDefCampo::Text);
    // Fields from 512 up are not system columns, so none made by AllTypesView() is one; a caller
    // has to pass a lower field to get one.
    c.SetSystem(field < 512);
    c.SetProtected(type == TipoDefCampo::Time);
    if (type == TipoDefCampo::TrueFalse) c.SetAlwaysProtected(true);
    c.SetVisible(type != TipoDefCampo::Date);
    return c;
}

// Columns of the six types, fields 512 and up.
inline ColonnaList AllTypesView(const std::string& name, int viewId) {
    ColonnaList view(Text(name));
    view.SetViewId(viewId);
    // The order matters: field 512 is Text, 513 Number, 514 Amount, 515 Date, 516 Time and 517
    // TrueFalse. Row() fills its fields in the same sequence, so a change here needs the same
    // change there.
    const u32 types[] = {TipoDefCampo::Text, TipoDefCampo::Number, TipoDefCampo::Amount,
                         TipoDefCampo::Date, TipoDefCampo::Time, TipoDefCampo::TrueFalse};
    int field = 512;
    for (u32 type : types) {
        view.InsertColumnAt(Column("COL" + std::to_string(field), field, type), -1);
        ++field;
    }
    DefStruTabStampa& p = view.GetPageSetup();
    // The four values differ from each other, as do the four margins below, so two of them swapped
    // in saving or loading would show up in a comparison.
    p.value1 = 3;
    p.value2 = -7;
    p.value3 = 11;
    p.value4 = 13;
    p.landscape = 1;
    p.zoom = 85;
    p.marginLeft = 150;
    p.marginRight = 120;
    p.marginTop = 200;
    p.marginBottom = 180;
    p.includeGrid = 1;
    p.includeRowNumbers = 1;
    p.includeAutotext = 0;
    p.header2 = Text(name + " page");
    p.text3 = "left";
    p.text4 = "right";
    p.text5 = "five";
    p.text6 = "six";
    return view;
}

// Fills the first fields from 512 up, repeating the six kinds of content when there are more than
// six. Row(50, 6) gives "Text 50" with two accented bytes, "350", "50.25", a date, a time and "1".
// With fewer fields the remaining columns get no text from here.
inline TipoRiga Row(int i, int fields) {
    TipoRiga row;
    for (int f = 0; f < fields; ++f) {
        const int field = 512 + f;
        switch (f % 6) {
        // The two last bytes lie outside ASCII and are not valid UTF-8, so a reader or writer that
        // assumes either will alter this text.
        case 0: row.SetFieldText(field, Text("Text " + std::to_string(i) + " \xE9\xE8")); break;
        // For rows numbered from 0 the remainder stays within 0 to 999, inside the -100 to 1000
        // that Column() allows a Number.
        case 1: row.SetFieldText(field, Text(std::to_string(i * 7 % 1000))); break;
        case 2: row.SetFieldText(field, Text(std::to_string(i) + ".25")); break;
        case 3: row.SetFieldText(field, "20261214"); break;
        case 4: row.SetFieldText(field, "235959"); break;
        // Odd rows get an empty text here, so both states of the TrueFalse column occur.
        default: row.SetFieldText(field, i % 2 == 0 ? "1" : ""); break;
        }
    }
    return row;
}

// A persistent table with two views (the second hidden), rows and memorized lines.
inline KDTabDati* AddTable(KelCartella& doc, int id, int rows, int fields) {
    auto* table = new KDTabDati(&doc, id);
    table->SetName(Text("Table " + std::to_string(id)));
    table->SetPersistent(true);
    table->SetVisible(true);
    table->SetOrder(id);
    TipoVisteList views;
    views.StoreView(AllTypesView("Base", 1));
    ColonnaList hidden = AllTypesView("Short", 1000);
    hidden.SetVisible(false);
    // Takes the Number column out of this view only. The rows still carry a text for field 513,
    // which the Base view shows.
    hidden.DeleteColumn(513);
    views.StoreView(hidden);
    // Makes the hidden view the current one, so the current view is neither the first stored nor a
    // visible one.
    views.SetCurrentViewId(1000);
    views.SetHeaderLines(2);
    table->SetViews(views);
    for (int i = 0; i < rows; ++i) table->GetRows().AddRow(Row(i, fields));
    doc.AddDataUnit(table);
    return table;
}

// Several tables, styled, protected and marked rows, typed texts, memorized lines, a table
// saved without rows and one not saved at all, basic data and keys.
inline void Fill(KelCartella& doc) {
    DatiBaseCartella& data = doc.GetBasicData();
    data.appDes = CartellaAppDes(130, 100, 100);
    data.Intestazione1 = "Header one";
    data.Intestazione2 = "Header two";
    data.DecimaliImporto.decimals = 3;
    data.PW = "1000$abcdef$0123";
    data.StileDefault = 120;
    data.extraHeader[0].SetField(1, "first extra");
    data.extraHeader[9].SetField(3, "last extra");
    doc.CreateBasicTable();
    doc.SetBasicValue("value", "KEY1", "KEY2", "KEY3");
    // Names the table added second below, so the first table id differs from the id of the table
    // that is added first.
    doc.SetFirstTableId(103);

    KDTabDati* accounts = AddTable(doc, 100, 3, 6);
    accounts->SetKeyColumn(512);
    accounts->SetProtected(true);

    // Ends up with nine rows: the six that AddTable() makes, then the special, the locked and the
    // empty one.
    KDTabDati* transactions = AddTable(doc, 103, 6, 6);
    transactions->SetFieldDefinitionSourceId(0);
    transactions->SetReportBaseId(7);
    transactions->SetSourceTableId(9);
    // The table's own rows are a separate list from GetRows(); this one holds a single row with
    // only a text and the number 693.
    transactions->GetOwnRows().AddRow(Row(99, 2));
    transactions->GetOwnRows().SetListId(5);
    transactions->GetRows().SetTag(44);
    TipoRiga special = Row(50, 6);
    special.SetProtection(1);
    special.SetStyle(0x400 | 120);
    special.SetPageBreak(true);
    special.SetLines(3);
    special.SetMark(2);
    special.SetExtra(-5);
    special.SetExtra2(6);
    special.SetKind(2);
    // Row() put "350" in this field, so the typed text "1+2" is not simply the same text as the
    // value.
    special.SetEnteredText(513, "1+2");
    transactions->GetRows().AddRow(special);
    TipoRiga locked = Row(51, 6);
    locked.SetProtection(2);
    locked.SetStyle(0x800);
    transactions->GetRows().AddRow(locked);
    transactions->GetRows().AddRow(TipoRiga());  // an empty row
    RigaList memorized;
    // The two lines have three and four fields, so the memorized rows differ in length.
    memorized.AddRow(Row(70, 3));
    memorized.AddRow(Row(71, 4));
    transactions->SetMemorizedLines(memorized);

    // Saved with its views only.
    KDTabDati* report = AddTable(doc, 111, 4, 3);
    // Undoes what AddTable() set; the second-save flag below is what sets this table apart from
    // the selections table.
    report->SetPersistent(false);
    report->SetSecondSave(true);
    report->SetVisible(false);
    report->SetFieldDefinitionSourceId(103);

    // Not saved at all.
    KDTabDati* selections = AddTable(doc, 1000, 2, 2);
    // AddTable() makes every table persistent, so this has to be switched off again; the
    // second-save flag is not set here.
    selections->SetPersistent(false);
}

}  // namespace sample
