// The figures a recheck rebuilds from the transactions (balances, category, class and group
// totals), watched over it. A step of such a table keeps whole rows, figures included; once the
// recheck has changed a figure, undoing the step would bring back one the rows no longer give.
// The tables whose figures came out different lose their steps; those it left as they were keep
// them. The recheck empties the figures before it rebuilds them, so it settles only once all
// of them, group totals included, stand again.
#pragma once
#include "base/contcampo.h"

#include <initializer_list>
#include <vector>

class KDTabDati;
class KelCartella;

class CifreRicalcolate {
public:
    // Notes the rows of each table that has steps on the document's history; null tables are
    // passed over.
    CifreRicalcolate(KelCartella* document, std::initializer_list<KDTabDati*> tables);
    // Drops the steps of every noted table whose rows differ now; once.
    void Settle();
    ~CifreRicalcolate() { Settle(); }
    CifreRicalcolate(const CifreRicalcolate&) = delete;
    CifreRicalcolate& operator=(const CifreRicalcolate&) = delete;

private:
    struct Tabella {
        int id;  // a box of the recheck may have let the table go: it is looked up again
        KDTabDati* table;
        std::vector<ContCampo> rows;  // each row's fields as they were
    };
    static bool Changed(const Tabella& noted);
    static bool SameFigures(const ContCampo& now, const ContCampo& was);

    KelCartella* m_document;
    std::vector<Tabella> m_tables;
};
