// A report table of a document as the user had it, put back when the holder goes: for a
// command that builds its own pages in the tables the user keeps his reports in (the archive,
// printing every card), so that he finds his report, not the command's last page.
#pragma once
#include "base/cstringa.h"

#include <memory>

class KDTabDati;
class KelCartella;

class ReportTenuto {
public:
    // The table of that id as it is now; a table the document does not have goes again.
    ReportTenuto(KelCartella& document, int id);
    ~ReportTenuto();
    ReportTenuto(const ReportTenuto&) = delete;
    ReportTenuto& operator=(const ReportTenuto&) = delete;

private:
    KelCartella& m_document;
    int m_id;
    std::unique_ptr<KDTabDati> m_kept;  // rows, views with their titles and page texts, flags
    CStringA m_name, m_xmlName;         // a copy's names start empty
};
