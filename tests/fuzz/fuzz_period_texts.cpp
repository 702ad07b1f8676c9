// Period texts: a text taken for a period is one the period object computes with (its text,
// the periods before and after it), and those are periods again.

#include "fixedassets/oc_period.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!IsPeriodText(text)) return 0;
    TOCPeriod period;
    period.CurPeriod = text;
    try {
        for (int kind = 0; kind < 4; ++kind) (void)period.PeriodText(kind, text);
        const QString prev = period.PrevPeriod(text), next = period.NextPeriod(text);
        if (!IsPeriodText(prev) || !IsPeriodText(next))
            FuzzFault(QStringLiteral("the period next to %1 is no period").arg(text));
    } catch (const std::exception&) {
    }
    return 0;
}
