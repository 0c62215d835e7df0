// The accounting kinds keep their base data in the document's Basic table.
#pragma once

class DatiBaseConta;
class KDTabDati;
class KelCartella;

void LoadKindBasicData(KelCartella* document, DatiBaseConta& data);
void SaveKindBasicData(KelCartella* document, const DatiBaseConta& data);
// The document's table with that id, or null (also without a document).
KDTabDati* FindKindTable(KelCartella* document, int id);
