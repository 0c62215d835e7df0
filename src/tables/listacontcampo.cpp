/*
 * Implements a list that copies the records put into it, with searches and sorting by field.
 * Reading goes mostly through ForEachRecord, which locks one record at a time and stops when the
 * callback answers false. Sort works differently: it collects the element pointers with their key
 * texts, orders those, and hangs the same records back into the existing nodes.
 */
#include "tables/listacontcampo.h"

#include <string>

ListaContCampo::ListaContCampo(const ListaContCampo& from) : ListaDi<ContCampo>() { CopyFrom(from); }

ListaContCampo::~ListaContCampo() { RemoveAll(); }

void ListaContCampo::CopyFrom(const ListaContCampo& from) {
    // Without this test a self-assignment would empty the list before copying from it.
    if (&from == this) return;
    RemoveAll();
    from.ForEachRecord([&](const ContCampo& record) {
        Add(record);
        return true;
    });
}

void ListaContCampo::Add(const ContCampo& record) {
    ContCampoCreator creator(*this);
    new (creator) ContCampo(record);
    // Commit follows the construction, so it is not reached if copying the record throws.
    creator.Commit();
}

bool ListaContCampo::GetAt(int index, ContCampo& out) const {
    // Cleared first, so that out is empty whenever the answer is false.
    out.Clear();
    if (index < 0 || index >= static_cast<int>(Count())) return false;
    Ring ring(*this);
    if (!ring.Goto(static_cast<u32>(index))) return false;
    ContCampoLock record(ring);
    if (record == nullptr) return false;
    out = *record;
    return true;
}

int ListaContCampo::FindByField(int tag, const CStringA& text) const {
    int found = -1, at = 0;
    CStringA value;
    ForEachRecord([&](const ContCampo& record) {
        record.GetField(tag, value);
        if (value == text) {
            found = at;
            return false;
        }
        ++at;
        return true;
    });
    return found;
}

CStringA ListaContCampo::MinFieldText(int tag, bool includeEmptyRecords) const {
    // Above every eight-digit date, so that the result is the earliest date of a date field.
    const CStringA limit("999999999");
    // The comparison is by text, not by value: "20231231" comes before "20240105", and "99991231"
    // is still below the limit because its fifth character is smaller. An unchanged limit means
    // that nothing was below it.
    CStringA minimum = limit, value;
    ForEachRecord([&](const ContCampo& record) {
        if (record.Length() == 0 && !includeEmptyRecords) return true;
        record.GetField(tag, value);
        if (value < minimum) minimum = value;
        return true;
    });
    return minimum == limit ? CStringA() : minimum;
}

CStringA ListaContCampo::MaxFieldText(int tag) const {
    // Starting from the empty text, records with an empty field cannot win, and an empty list
    // gives the empty text.
    CStringA maximum, value;
    ForEachRecord([&](const ContCampo& record) {
        record.GetField(tag, value);
        if (value > maximum) maximum = value;
        return true;
    });
    return maximum;
}

void ListaContCampo::Sort(const StruRigheSort& order) {
    const int count = static_cast<int>(Count());
    TipoRigaSortContainer entries(order);
    entries.Reserve(count);
    {
        // The scope ends this ring and its locks before the nodes get other elements.
        Ring ring(*this);
        std::string text;
        for (bool on = ring.First(); on; on = ring.Next()) {
            ContCampoLock record(ring);
            entries.Add(static_cast<ContCampo*>(record));
            for (int key = 0; key < StruRigheSort::kMaxKeys; ++key) {
                text.clear();
                // An unused key (field number 0 or less) stays empty for all records and so cannot
                // tell them apart.
                if (order.keyField[key] > 0) ReadFieldText(*record, order.keyField[key], text);
                entries.SetKey(key, text);
            }
        }
    }
    entries.SortRange(0, count - 1);
    // With fewer entries than nodes, the last nodes would keep their old elements while other
    // nodes held the same ones, so the list is left as it was.
    if (entries.Count() != count) return;
    MioRing ring(*this);
    int at = 0;
    for (bool on = ring.First(); on && at < count; on = ring.Next(), ++at)
        ring.GetNode()->SetElement(entries.ElementAt(at));
}

void ListaContCampo::SortByTag3(bool ascending) {
    // Sets the first key alone; the other keys keep the defaults of StruRigheSort.
    StruRigheSort order;
    order.keyField[0] = 3;
    order.ascending[0] = ascending ? 1 : 0;
    Sort(order);
}
