// Period texts: a text taken for a period is one the period object computes with (its text,
// the periods before and after it), and those are periods again; only the first period has
// none before it and only the last none after it, and the object says so.

#include "fixedassets/oc_period.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!IsPeriodText(text)) return 0;
    TOCPeriod period;
    period.CurPeriod = text;
    for (int kind = 0; kind < 4; ++kind) (void)period.PeriodText(kind, text);
    const auto neighbour = [&](bool before) {
        const bool end = text == (before ? QStringLiteral("000101") : QStringLiteral("999912"));
        try {
            const QString p = before ? period.PrevPeriod(text) : period.NextPeriod(text);
            if (end || !IsPeriodText(p) || period.FirstDay(p).IsNull())
                FuzzFault(QStringLiteral("the period next to %1 is no period: %2").arg(text, p));
        } catch (const std::exception&) {
            if (!end) FuzzFault(QStringLiteral("the period %1 has no neighbour").arg(text));
        }
    };
    neighbour(true);
    neighbour(false);
    return 0;
}
