/*
 * Supplies the starting choices of a balance sheet run and converts them to and from the tagged
 * record kept between runs. Two tables pair a tag with a member, so writing and reading walk the
 * same entries and cannot disagree on a field. The report texts, margins and font stay outside
 * that record. The year-change functions work directly on records, without building an options
 * object.
 */
#include "reports/reportbilancioopzioni.h"

#include "accounting/cambioanno.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "documents/kelcartella.h"

namespace {

constexpr int kFirstTextId = 9250;  // tags 1 to 11 follow on
constexpr int kPlaceholderId = 9262;
constexpr int kOffBalanceId = 9265;  // tags 13 to 17 follow on

// The stored form: one tag per text and flag.
struct StoredText {
    int tag;
    CStringA ReportBilancioOpzioni::*member;
};
struct StoredFlag {
    int tag;
    bool ReportBilancioOpzioni::*member;
};
// Both tables write into one record, so a tag may stand in just one of them. Saved records hold
// these numbers: after a renumbering, an older record would be read into the wrong member or not
// at all.
constexpr StoredText kStoredTexts[] = {
    {10, &ReportBilancioOpzioni::row1},          {11, &ReportBilancioOpzioni::row2},
    {12, &ReportBilancioOpzioni::row3},          {13, &ReportBilancioOpzioni::row4},
    {14, &ReportBilancioOpzioni::balanceColumn}, {15, &ReportBilancioOpzioni::previousColumn},
};
constexpr StoredFlag kStoredFlags[] = {
    {20, &ReportBilancioOpzioni::assets},
    {21, &ReportBilancioOpzioni::liabilities},
    {22, &ReportBilancioOpzioni::expenses},
    {23, &ReportBilancioOpzioni::revenues},
    {24, &ReportBilancioOpzioni::offBalanceAssets},
    {25, &ReportBilancioOpzioni::offBalanceLiabilities},
    {30, &ReportBilancioOpzioni::accountNumber},
    {31, &ReportBilancioOpzioni::previousYear},
    {32, &ReportBilancioOpzioni::percentages},
    {33, &ReportBilancioOpzioni::foreignCurrency},
    {34, &ReportBilancioOpzioni::firstPage},
    {35, &ReportBilancioOpzioni::zeroBalance},
    {36, &ReportBilancioOpzioni::withTransactions},
    {37, &ReportBilancioOpzioni::twoPerPage},
};

// Without a document the text comes from the program's own resources, so the constructor accepts
// null.
CStringA DocumentText(const KelCartella* document, int id) {
    return document != nullptr ? document->LoadString(id) : LoadResString(static_cast<u32>(id));
}

}  // namespace

ReportBilancioOpzioni::ReportBilancioOpzioni(const KelCartella* document) {
    // Tag 1 loads id 9250 and tag 11 loads 9260; tag 12, the placeholder, lies outside this run of
    // ids.
    for (int tag = kTextAssets; tag <= kTextProfitAndLoss; ++tag)
        texts.SetField(tag, DocumentText(document, kFirstTextId + tag - 1));
    texts.SetField(kTextPlaceholder, LoadResString(kPlaceholderId));
    for (int tag = kTextOffBalance; tag <= kTextTotalOffBalanceLiabilities; ++tag)
        texts.SetField(tag, DocumentText(document, kOffBalanceId + tag - kTextOffBalance));
    // Copied after the last text is set; a text filled in below this line would be missing from
    // the defaults.
    defaultTexts = texts;
    margins.SetField(kMarginTop, CStringA("650"));
    margins.SetField(kMarginBottom, CStringA("300"));
    margins.SetField(kMarginLeft, CStringA("320"));
    margins.SetField(kMarginRight, CStringA("0"));
    margins.SetField(kMarginHeader, CStringA("250"));
    margins.SetField(kMarginFooter, CStringA("250"));
    if (const ImpostazioniBase* settings = GetSettings()) fontFace = settings->FontName;
}

ContCampo ReportBilancioOpzioni::ToStoredForm() const {
    ContCampo stored;
    for (const StoredText& t : kStoredTexts) stored.SetField(t.tag, this->*t.member);
    for (const StoredFlag& f : kStoredFlags)
        if (this->*f.member) stored.SetFieldInt(f.tag, 1);
    return stored;
}

void ReportBilancioOpzioni::FromStoredForm(const ContCampo& stored) {
    for (const StoredText& t : kStoredTexts) stored.GetField(t.tag, this->*t.member);
    // An absent flag reads as 0 and overrides a member that starts as true: an empty record
    // switches all six sections off.
    for (const StoredFlag& f : kStoredFlags) this->*f.member = stored.GetFieldInt(f.tag) != 0;
}

void ReportBilancioOpzioni::MoveTitles(ContCampo& stored, const CambioAnno& change) {
    for (const StoredText& t : kStoredTexts) {
        CStringA text;
        stored.GetField(t.tag, text);
        const CStringA before = text;
        const bool date = t.member == &ReportBilancioOpzioni::balanceColumn ||
                          t.member == &ReportBilancioOpzioni::previousColumn;
        if (date)
            change.MoveDateTitle(text);
        else
            change.MoveText(text);
        if (text != before) stored.SetField(t.tag, text);
    }
}

void ReportBilancioOpzioni::MoveTexts(ContCampo& texts, const CambioAnno& change) {
    // kTextCount equals the highest tag, so a text added after tag 17 is moved only once the count
    // is raised.
    for (int tag = 1; tag <= kTextCount; ++tag) {
        CStringA text;
        texts.GetField(tag, text);
        if (change.MoveYears(text)) texts.SetField(tag, text);
    }
}
