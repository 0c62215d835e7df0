// A walk over the rows of a list in table order, each row reached in place. Positional
// access walks the list from its nearer end, so a loop over indexes is quadratic; the
// accounting passes over whole tables go through here.
#pragma once
#include "base/navigator.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

// fn(TipoRiga&, int index); the walk must not add or remove rows.
template <class Fn>
void ForEachRowOf(RigaList& rows, Fn fn) {
    Ring ring(rows);
    int index = 0;
    for (bool on = ring.First(); on; on = ring.Next(), ++index)
        fn(*static_cast<TipoRiga*>(ring.GetElement()), index);
}

template <class Fn>
void ForEachRowOf(const RigaList& rows, Fn fn) {
    Ring ring(rows);
    int index = 0;
    for (bool on = ring.First(); on; on = ring.Next(), ++index)
        fn(*static_cast<const TipoRiga*>(ring.GetElement()), index);
}
