#pragma once
// A document data function as a document type's code writes one: it serves every document,
// registers one print data array "TOVS" over the table DDF_LINES and steps through its rows.
// The program's tests register it as an export; the test add-in exports the same body.

#include "screenforms/doc_data_function.h"
#include "tableforms/prt_masob.h"
#include "tables/xtable.h"

inline qintptr ServePrintData(const TFieldActionEnv* env, int request, TMasOb* array, void* argument)
{
    if (!env || env->Version != 2) return 0;
    // The stepping requests name the array registered; the others name the document.
    const auto tovs = [array] { return static_cast<TPrtMasob*>(array); };
    switch (request) {
    case ddrServes: return 1;
    case ddrRegister: {
        auto* item = new TPrtMasob;
        item->PrtAlias = QStringLiteral("TOVS");
        item->Caption = QStringLiteral("Товары");
        item->TableAlias = QStringLiteral("DDF_LINES");
        static_cast<TTovsList*>(argument)->Add(item);
        return 0;
    }
    case ddrRelease: {
        auto* list = static_cast<TTovsList*>(argument);
        for (int i = 0; i < list->Count(); ++i) delete (*list)[i];
        list->Clear();
        return 0;
    }
    case ddrOpen: {
        auto* item = static_cast<TPrtMasob*>(argument);
        item->OpenTable(true);
        item->LoadSmart(item->Table(), TMasOb::mbNoLoad);
        return 0;
    }
    case ddrFirst: tovs()->Table()->First(); return 0;
    case ddrNext: tovs()->Table()->Next(); return 0;
    case ddrEof: return tovs()->Table()->Eof() ? 1 : 0;
    case ddrLoad: tovs()->LoadSmart(tovs()->Table(), 0); return 0;
    default: return 0;
    }
}
