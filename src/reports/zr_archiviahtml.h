// The archive of a whole cash book or double-entry accounting as one HTML file: a head, an
// index of links, the chosen tables one after another and, when asked for, the card of every
// account, each part reached from the index through an anchor and ending with a link back to
// the top. The choices are asked for once per run and kept in the document.
#pragma once
#include "accounting/datibaseconta.h"
#include "base/cstringa.h"
#include "reports/dlgcd_archiviahtml.h"
#include "tables/convertabellatohtml.h"

#include <vector>

class ContCassaBase;
class ContDoppiaBase;
class KDTabDati;
class KelCartella;
class ListaContCampo;
class TipoFile;

class ZR_ArchiviaHtml {
public:
    explicit ZR_ArchiviaHtml(ContCassaBase& kind);
    explicit ZR_ArchiviaHtml(ContDoppiaBase& kind);
    ZR_ArchiviaHtml(const ZR_ArchiviaHtml&) = delete;
    ZR_ArchiviaHtml& operator=(const ZR_ArchiviaHtml&) = delete;

    // The whole archive; true when the file was written (and opened, when asked). Nothing is
    // written when the options are cancelled; a failed write leaves an older file of that
    // name as it was and is reported.
    bool Run();
    // Loads the options, shows the dialog, stores the confirmed choices; false when there is
    // no window, the dialog is cancelled or an existing file may not be replaced.
    bool AskOptions();

    bool WriteIndex(TipoFile& file);
    bool WriteIndexEntry(int tableId, TipoFile& file);
    bool WriteTable(int tableId, TipoFile& file);
    // {1 account, 2 link line, 3 sort key} of every account, accounts by number first, then
    // the cost centres.
    bool WriteAccountLinks(ListaContCampo& out);

    const ConvertTabellaToHtml_Parametri& Options() const { return m_html; }
    const DlgCD_ArchiviaHtml_parametri& Parts() const { return m_include; }

private:
    ZR_ArchiviaHtml(KelCartella* document, const DatiBaseConta& base);
    bool WriteBody(TipoFile& file);
    bool WriteParts(TipoFile& file);
    bool WriteAccountCards(TipoFile& file, const ListaContCampo& accounts);
    void BuildAccountCard(const CStringA& account);
    // The kind's own base data, which the cards are built from (m_datiBase is a copy).
    DatiBaseConta& LiveBaseData();
    bool HasVatPart() const { return m_datiBase.conIva != 0 && m_include.vatReport != 0; }
    // The table ids of the parts before the cards, in the order they are written; the
    // statistics only once they were built.
    std::vector<int> IncludedTables() const;

    ContCassaBase* m_cassa = nullptr;
    ContDoppiaBase* m_doppia = nullptr;
    KelCartella* m_document = nullptr;
    DatiBaseConta m_datiBase;
    KDTabDati* m_statistics = nullptr;
    ConvertTabellaToHtml_Parametri m_html;
    DlgCD_ArchiviaHtml_parametri m_include;
};
