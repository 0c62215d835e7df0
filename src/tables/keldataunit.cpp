/*
 * Gives tables their common base: identity, flags, two names and a private list of rows. Requests
 * and merges get a neutral refusal here, which a derived table overrides. The document may be
 * null, so what comes from it, such as the kind or a translated name, has a fallback.
 */
#include "tables/keldataunit.h"

#include "base/loadresstring.h"
#include "tables/keldataview.h"
#include "tables/keldatawatch.h"
#include "tables/osservatab.h"
#include "tables/rigalist.h"

#include <string>

namespace {
constexpr int EnglishLanguage = 9;
}

KelDataUnit::KelDataUnit(OsservaTab* document, int id)
    : m_document(document), m_id(id), m_ownRows(std::make_unique<RigaList>()) {}

// The rows are copied into a new list, so changing the copy leaves the source alone; document and
// id stay the same.
KelDataUnit::KelDataUnit(const KelDataUnit& other)
    : m_modified(other.m_modified),
      m_document(other.m_document),
      m_id(other.m_id),
      m_persistent(other.m_persistent),
      m_secondSave(other.m_secondSave),
      m_notifyViews(other.m_notifyViews),
      m_visible(other.m_visible),
      m_protected(other.m_protected),
      m_defSourceId(other.m_defSourceId),
      m_reportBaseId(other.m_reportBaseId),
      m_reportBaseRows(other.m_reportBaseRows),
      m_sourceTableId(other.m_sourceTableId),
      m_order(other.m_order),
      m_ownRows(std::make_unique<RigaList>(*other.m_ownRows)) {}

// The rows still exist during both calls, as members are destroyed after this body.
KelDataUnit::~KelDataUnit() {
    AnnounceDataUnitGone(this);
    if (KelDataViewMgr* views = GetDataViewMgr()) views->DeleteViewsOfDataUnit(this);
}

// Takes over rows only; names, flags and ids stay.
bool KelDataUnit::Assign(const KelDataUnit& other) {
    m_ownRows->Assign(*other.m_ownRows);
    return true;
}

int KelDataUnit::DdeRequest(ParamDDE&) { return 0; }

bool KelDataUnit::MergeFrom(const KelDataUnit&, int) { return false; }

AzioniTabella* KelDataUnit::GetAction() const {
    return m_document != nullptr ? m_document->GetAction() : nullptr;
}

void KelDataUnit::SetName(const CStringA& name) {
    m_name = name;
    if (!m_xmlName.HasText()) SetXmlName(name);
}

void KelDataUnit::SetXmlName(const CStringA& name) {
    m_xmlName = name;
    m_xmlName.MakeIdentifier();
}

// The XML name comes from the English text, so it is the same in every language; only the shown
// name follows the document.
void KelDataUnit::SetNamesFromResource(int stringId) {
    CStringA english = LoadResStringLang(static_cast<u32>(stringId), EnglishLanguage);
    m_name = english;
    SetXmlName(english);
    if (m_document != nullptr) m_name = m_document->LoadString(stringId);
}

// Id 12 gives "TABELLA_12", id 0 the bare prefix.
CStringA KelDataUnit::DefaultXmlName() const {
    if (m_id == 0) return CStringA("TABELLA_");
    return CStringA("TABELLA_") + CStringA(std::to_string(m_id).c_str());
}
