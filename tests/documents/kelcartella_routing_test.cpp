/*
 * Checks how a document answers command events passed to Find. The same call serves three uses: a
 * probe asks whether an id is known, an enabler gets its state set, and a plain command is carried
 * out. The new window command ends at the installed CartellaHost, which here only notes the
 * document.
 */
#include "documents/kelcartella.h"

#include "documents/cartellahost.h"
#include "platform/scopedinstall.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Says which documents asked for a further window.
class WindowAsker : public CartellaHost {
public:
    pl::TWindow* GetClientWindow() override { return nullptr; }
    bool AskInputValue(pl::TWindow*, const CStringA&, int, CStringA&) override { return false; }
    KelCartella* CreateDocument(const CartellaAppDes&) override { return nullptr; }
    void AddDocument(KelCartella*) override {}
    KelDataWindow* NewDocumentWindow(KelCartella* document) override {
        asked.push_back(document);
        return nullptr;
    }
    std::vector<KelCartella*> asked;
};

// Without the probe flag, Find would carry out the command and not just report that it is known.
bool Knows(KelCartella& doc, int id) {
    pl::TEventInfo probe = pl::TEventInfo::ForCommand(id);
    probe.probe = true;
    return doc.Find(probe);
}

TEST(KelCartellaCommands, TheDocumentAnswersItsOwnCommandsOnly) {
    KelCartella doc;
    for (int id : {2145, 2146, 2229, 2230, 2231, 2232, 2236, 2237, 2240}) EXPECT_TRUE(Knows(doc, id)) << id;
    for (int id : {2141, 2143, 2247, 5000}) EXPECT_FALSE(Knows(doc, id)) << id;
}

TEST(KelCartellaCommands, SaveIsEnabledWhileModifiedAndNewWindowAsksTheHost) {
    KelCartella doc;
    for (bool modified : {false, true}) {
        doc.SetModified(modified);
        // A new enabler in each pass, so no state is carried over from the one before.
        pl::TCommandEnabler ce(2145);
        pl::TEventInfo ev = pl::TEventInfo::ForEnabler(ce);
        ASSERT_TRUE(doc.Find(ev));
        EXPECT_EQ(ce.IsEnabled(), modified);
    }
    WindowAsker host;
    ScopedInstall<CartellaHost> installed(&host);
    pl::TEventInfo command = pl::TEventInfo::ForCommand(2240);
    // Find reports the command as handled even though this host returns no window.
    EXPECT_TRUE(doc.Find(command));
    EXPECT_EQ(host.asked, (std::vector<KelCartella*>{&doc}));
}

}  // namespace
