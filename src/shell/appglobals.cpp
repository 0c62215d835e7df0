#include "shell/appglobals.h"

#include "accounting/kindregistry.h"
#include "accounting/rowinfopane.h"
#include "accounting/smartfill.h"
#include "addressbook/kelrubrica.h"
#include "addressbook/stampalabeldlg.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "cashbook/contcassabase.h"
#include "documents/cartellahost.h"
#include "documents/cartmgrmsglinks.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "exchange/oldfileconversion.h"
#include "exchange/scambiocontdoppia.h"
#include "output/tabdatistampahook.h"
#include "platform/gdi.h"
#include "reports/contprosp1.h"
#include "reports/reportcontdoppia.h"
#include "shell/infowindow.h"
#include "shell/shbaseclient.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/parametridlg.h"
#include "tables/stacknotifychange.h"
#include "tables/stilebase.h"
#include "tables/stileriga.h"
#include "view/commoncaret.h"
#include "view/infolist.h"
#include "view/sorgentecopy.h"
#include "view/statoricerca.h"

namespace {

std::unique_ptr<AppGlobals> g_appGlobals;
Vt2App* g_app = nullptr;
ShBaseClient* g_client = nullptr;
ShBaseFrame* g_frame = nullptr;
InfoWindow* g_infoWindow = nullptr;

// A dialog's settings live among the rows of its document's Basic table.
RigaList* BasicTableRows(OsservaTab* document) {
    KelCartella* doc = dynamic_cast<KelCartella*>(document);
    KDTabDati* basic = doc != nullptr ? doc->GetBasicTable() : nullptr;
    return basic != nullptr ? &basic->GetRows() : nullptr;
}

// The message manager's links as the shell completes them: a warning about no particular
// table is shown over the MDI client.
class ShellMsgLinks : public CartMgrMsgLinks {
protected:
    pl::TWindow* GetClientWindow() const override { return GetClient(); }
};

// A fresh one, installed, unless one is installed already: that one is left to its owner.
template <class T>
std::unique_ptr<ScopedInstall<T>> InstallIfMissing(T* installed) {
    if (installed != nullptr) return nullptr;
    return std::make_unique<ScopedInstall<T>>();
}

}  // namespace

void RegisterAllKinds(KindRegistry& registry) {
    RegisterDoubleEntryKinds(registry);
    RegisterCashBookKinds(registry);
    RegisterReportKinds(registry);
    RegisterExchangeRateKinds(registry);
    RegisterAddressBookKinds(registry);
}

AppGlobals::AppGlobals() {
    ImpostazioniBase* settings = GetSettings();  // the defaults until the file is read
    if (GetStileBase() == nullptr) {
        // Drawing resources need a screen: the host installs one before the program starts.
        if (std::unique_ptr<pl::TDC> screen = pl::CreateScreenDC())
            m_stileBase = std::make_unique<ScopedInstall<StileBase>>(
                std::make_unique<StileBase>(*screen, false, settings->Zoom));
    }
    m_rowStyles = InstallIfMissing(GetRowStyles());
    m_kinds = std::make_unique<KindRegistry>();
    RegisterAllKinds(*m_kinds);
    InitLabelDialogResponseTables();
    m_cartMgr = InstallIfMissing(GetCartMgr());
    m_converter = std::make_unique<ConvertitoreFileVecchi>();
    if (m_cartMgr) {
        (*m_cartMgr)->SetKindMaker(m_kinds.get());
        (*m_cartMgr)->SetOldFileConverter(m_converter.get());
    }
    m_viewMgr = InstallIfMissing(GetDataViewMgr());
    m_winMgr = InstallIfMissing(GetWinMgr());
    m_caret = InstallIfMissing(GetCommonCaret());
    m_msgMgr = InstallIfMissing(GetMsgMgr());
    if (m_msgMgr) {
        m_msgLinks = std::make_unique<ShellMsgLinks>();
        (*m_msgMgr)->SetLinks(m_msgLinks.get());
    }
    m_guard = InstallIfMissing(GetStackNotifyChange());
    m_waitTool = InstallIfMissing(GetWaitTool());
    if (GetServiziReportContDoppia() == nullptr)
        m_reports = std::make_unique<ScopedInstall<ServiziReportContDoppia>>(std::make_unique<ReportContDoppia>());
    if (GetServiziScambioContDoppia() == nullptr)
        m_exchange = std::make_unique<ScopedInstall<ServiziScambioContDoppia>>(std::make_unique<ScambioContDoppia>());
    if (GetServiziReportContCassa() == nullptr)
        m_cashReports = std::make_unique<ScopedInstall<ServiziReportContCassa>>(std::make_unique<ReportContCassa>());
    m_search = InstallIfMissing(GetStatoRicerca());
    if (GetStampaTabellaHook() == nullptr)
        m_printing = std::make_unique<ScopedInstall<StampaTabellaHook>>(std::make_unique<TabDatiStampaHook>());
    m_previousRowsLookup = ParametriDlg::SetParameterRowsLookup(&BasicTableRows);
}

AppGlobals::~AppGlobals() {
    ParametriDlg::SetParameterRowsLookup(m_previousRowsLookup);
    m_stileBase.reset();
    m_rowStyles.reset();
    if (m_cartMgr) (*m_cartMgr)->DeleteAll();
    m_cartMgr.reset();
    m_cartellaHost.reset();
    m_viewMgr.reset();
    m_winMgr.reset();
    if (m_caret) (*m_caret)->Destroy();
    m_caret.reset();
    ResetSettings();
    m_msgMgr.reset();
    m_msgLinks.reset();
    SetCopySource(nullptr);
    m_guard.reset();
    m_waitTool.reset();
    m_cashReports.reset();
    m_reports.reset();
    m_exchange.reset();
    m_search.reset();
    m_printing.reset();
    m_kinds.reset();
}

KelCartMgr& AppGlobals::CartMgr() { return *GetCartMgr(); }

MsgMgr& AppGlobals::Messages() { return *GetMsgMgr(); }

void AppGlobals::InstallCartellaHost(CartellaHost* host) {
    m_cartellaHost.reset();  // the one before comes back first, so a new host restores it later
    if (host != nullptr) m_cartellaHost = std::make_unique<ScopedInstall<CartellaHost>>(host);
}

void CreateAppGlobals(Vt2App* app) {
    g_app = app;
    if (g_appGlobals) return;
    g_appGlobals = std::make_unique<AppGlobals>();
    GetSettings()->Load();
}

void DestroyAppGlobals() {
    // A failed write has been told on stderr and left the old file; at exit nothing else
    // can be done about it.
    if (g_appGlobals) (void)GetSettings()->Save();
    g_appGlobals.reset();
    g_app = nullptr;
}

AppGlobals* GetAppGlobals() { return g_appGlobals.get(); }

Vt2App* GetApp() { return g_app; }
ShBaseClient* GetClient() { return g_client; }
ShBaseFrame* GetFrame() { return g_frame; }
InfoWindow* GetInfoWindow() { return g_infoWindow; }
void SetClient(ShBaseClient* client) { g_client = client; }
void SetFrame(ShBaseFrame* frame) { g_frame = frame; }
// The pane serves the kinds' row information, smart fill and the text-entry bar; one that a
// caller installed itself stays.
void SetInfoWindow(InfoWindow* window) {
    InfoWindow* previous = g_infoWindow;
    g_infoWindow = window;
    if (GetRowInfoPane() == previous) SetRowInfoPane(window);
    if (GetSmartFillPane() == previous) SetSmartFillPane(window);
    if (GetInfoList() == previous) SetInfoList(window);
}

void AttachMessagesWindow(MsgPane* window) {
    MsgMgr* manager = GetMsgMgr();
    if (manager != nullptr) manager->SetWindow(window);
    if (window != nullptr) window->SetMsgMgr(manager);
}
