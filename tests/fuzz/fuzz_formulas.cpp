// Formulas with database identifiers: any text is calculated over a record whose fields are
// named as a table's (T.NAME, T.SUMMA, T.D) or refused with the formula's error.

#include "formula/evaluate.h"
#include "fuzz_support.h"
#include "platform/db/field.h"
#include "support/memory_data_set.h"
#include "tables/ev_ids_db.h"

#include <QDate>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    static MemoryDataSet* record = [] {
        auto* ds = new MemoryDataSet({{QVariant(QStringLiteral("Иванов")), QVariant(12.5), QVariant(QDate(2004, 4, 1))}});
        ds->FieldDefs().Add(QStringLiteral("NAME"), ftString, 40);
        ds->FieldDefs().Add(QStringLiteral("SUMMA"), ftFloat);
        ds->FieldDefs().Add(QStringLiteral("D"), ftDate);
        ds->Open();
        return ds;
    }();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (text.size() > 2000) return 0;
    try {
        TEvaluate ev;
        auto* ids = new TEvIdsDB(QString());
        ev.AddIds(ids, true, true);
        ids->AddDataSet(record, TEvSId(QStringLiteral("T")));
        ev.CalcText(text);
    } catch (...) {
        // The formula's own errors: a text that does not parse or calculate.
    }
    return 0;
}
