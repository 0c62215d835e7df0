// One row of the cash book's categories table decoded and checked: a group, a category or a
// cost centre, with one flag per problem found.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

class TipoContiCassa {
public:
    explicit TipoContiCassa(int rowIndex) { Clear(rowIndex); }
    // Ready for the row with that index: texts empty, rows -1, flags 0.
    void Clear(int rowIndex) { *this = TipoContiCassa(rowIndex, 0); }

    CStringA group;      // GROUP
    CStringA account;    // ACCOUNT: the category or cost-centre code
    CStringA belongsTo;  // GR
    CStringA balance;    // BALANCE
    i32 status = 0;      // 0 correct, 2 error
    i32 row = 0;
    i32 groupRow = -1;   // the row whose GROUP is GR
    u8 costCentre1 = 0;
    u8 duplicateAccount = 0;
    u8 groupWithAccount = 0;
    u8 groupNotFound = 0;
    u8 duplicateGroup = 0;

private:
    TipoContiCassa(int rowIndex, int) : row(rowIndex) {}
};
