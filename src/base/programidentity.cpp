/*
 * Joins the program's constants, the language library's id and the thread's locale into one query;
 * without a library dlang stays in it with no value.
 */
#include "base/programidentity.h"

#include "base/cstringa.h"
#include "base/languagedll.h"
#include "platform/locale.h"

#include <cstdio>

namespace {

CStringA Decimal(long value) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%ld", value);
    return CStringA(buf);
}

}  // namespace

CStringA BuildWebQuery() {
    const LanguageDll* languages = TheLanguageDll();
    CStringA query("?");
    query += "&appname=";
    query += ProgramBaseName();
    query += "&vcur=";
    query += Decimal(ProgramVersionNumber());
    query += "&vext=";
    query += ProgramEditionCode();
    query += "&vspe=";
    query += ProgramSpecialVersion();
    query += "&dlang=";
    if (languages) query += languages->ModuleInfo(2, -1);
    query += "&tlang=";
    // The low 16 bits of a locale id are its language; the sort order above them is dropped.
    query += Decimal(static_cast<long>(pl::GetThreadLocale() & 0xFFFF));
    return query;
}
