// The message manager's links with the document manager's answer: a table counts as open while
// some open document holds it.
#pragma once
#include "tables/tabmsglinks.h"

class CartMgrMsgLinks : public TabMsgLinks {
public:
    bool ContainsDataUnit(const KelDataUnit& unit) const override;
};
