// The kind table: which document-kind class a file type gets, and the groups offered for new
// files. The kinds live in the subsystems above this one; each adds its own rows through its
// Register...Kinds function, so that this layer never includes their headers.
#pragma once
#include "documents/cartellaappdes.h"
#include "documents/kindmaker.h"

#include <memory>
#include <vector>

class KelAction;
class KelCartella;
class ListaContCampo;

class KindRegistry : public KindMaker {
public:
    // Makes the kind of one type of the row's group; number is the type's own.
    using Maker = std::unique_ptr<KelAction> (*)(KelCartella* document, int number);

    struct Row {
        int group = 0;
        std::vector<int> numbers;
        Maker maker = nullptr;
        int firstTableId = 0;   // the table the document's windows show first
        int helpContextId = 0;
    };

    void Add(Row row);
    const std::vector<Row>& Rows() const { return m_rows; }

    // Maps the two old double-entry codes (110/100 and 110/110) to their current types, as a
    // whole (version 100, no names), then creates the kind. fileType is left mapped.
    KindCreato CreateKindForType(KelCartella* document, CartellaAppDes& fileType) const override;
    int ChooseNewFile(pl::TWindow* parent, const ListaContCampo& templateLines,
                      NewFileChoice& choice) const override;

private:
    const Row* Find(int group, int number) const;

    std::vector<Row> m_rows;
};

// The groups offered by the new-file dialog, in order; the development group is not.
void ListNewFileTypes(ListaContCampo* list);

// The kinds of this layer: the exchange-rate history.
void RegisterExchangeRateKinds(KindRegistry& registry);
