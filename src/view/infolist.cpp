/*
 * Holds one unowned InfoList pointer for the program; setting returns the previous.
 */
#include "view/infolist.h"

namespace {
InfoList* g_infoList = nullptr;
}

InfoList* SetInfoList(InfoList* list) {
    InfoList* previous = g_infoList;
    g_infoList = list;
    return previous;
}

InfoList* GetInfoList() { return g_infoList; }
