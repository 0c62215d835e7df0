// A kind maker for the document layer's own tests, which run without the kinds above it: each
// type the program knows gets a neutral kind that accepts the tables it finds, an old code is
// mapped as the kind table maps it, and every other type is refused.
#pragma once
#include "documents/cartellaappdes.h"
#include "documents/kelaction.h"
#include "documents/kindmaker.h"

#include "platform/uihost.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class NeutralKinds : public KindMaker {
public:
    struct Type {
        int group, number, firstTableId, helpContextId;
    };
    // Every type the program knows, with the first table and help context of its kind.
    NeutralKinds()
        : m_types{{100, 100, 103, 1102}, {100, 110, 103, 1102}, {100, 120, 103, 1102},
                  {100, 130, 103, 1102}, {100, 140, 103, 1102}, {100, 150, 103, 1102},
                  {100, 200, 105, 1100}, {100, 500, 100, 1105}, {130, 100, 103, 1108},
                  {130, 110, 103, 1108}, {130, 140, 103, 1108}, {130, 150, 103, 1108},
                  {135, 100, 103, 1101}, {400, 100, 100, 1106}, {400, 110, 100, 1106},
                  {400, 120, 100, 1106}} {}

    KindCreato CreateKindForType(KelCartella* document, CartellaAppDes& fileType) const override {
        KindCreato made;
        if (fileType.group == 110 && (fileType.number == 100 || fileType.number == 110)) {
            fileType = CartellaAppDes(100, fileType.number, CartellaAppDes::kCatalogueVersion);
            made.oldKind = true;
        }
        for (const Type& t : m_types) {
            if (t.group != fileType.group || t.number != fileType.number) continue;
            made.kind = std::make_unique<Kind>(document);
            made.firstTableId = t.firstTableId;
            made.helpContextId = t.helpContextId;
        }
        return made;
    }

    // The new-file choice is the accounting layer's dialog; here each one is scripted in
    // turn, and one that was not fails the test.
    void AnswerNewFile(int result, NewFileChoice choice = {}) { m_choices.emplace_back(result, std::move(choice)); }
    int ChooseNewFile(pl::TWindow*, const ListaContCampo&, NewFileChoice& choice) const override {
        if (m_choices.empty()) {
            ADD_FAILURE() << "unscripted new-file choice";
            return pl::IDCANCEL;
        }
        const auto answer = m_choices.front();
        m_choices.pop_front();
        if (answer.first == pl::IDOK) choice = answer.second;
        return answer.first;
    }
    ~NeutralKinds() override { EXPECT_TRUE(m_choices.empty()) << "new-file choices left unused"; }

private:
    class Kind : public KelAction {
    public:
        using KelAction::KelAction;
        bool AttachTables() override { return true; }
    };
    std::vector<Type> m_types;
    mutable std::deque<std::pair<int, NewFileChoice>> m_choices;
};
