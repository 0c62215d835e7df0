/*
 * Asks the document manager whether it holds a table; no manager means no.
 */
#include "documents/cartmgrmsglinks.h"

#include "documents/kelcartmgr.h"

bool CartMgrMsgLinks::ContainsDataUnit(const KelDataUnit& unit) const {
    const KelCartMgr* manager = GetCartMgr();
    return manager != nullptr && manager->ContainsDataUnit(&unit);
}
