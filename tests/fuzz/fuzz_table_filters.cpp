// Table filters: any text either parses or is refused with its message; one that parses is
// written out, matched against a record and written as SQL without a fault.

#include "fuzz_support.h"
#include "platform/db/filter_expr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const TFilterExpr expr(text);
        (void)expr.Dump();
        const auto type = [](const QString& name, TVarType& t) {
            if (name.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0) t = varString;
            else if (name.compare(QLatin1String("SUMMA"), Qt::CaseInsensitive) == 0) t = varDouble;
            else return false;
            return true;
        };
        expr.Check(type);
        (void)expr.Matches([](const QString& name, Variant& v) {
            if (name.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0) v = Variant(QStringLiteral("Иванов"));
            else if (name.compare(QLatin1String("SUMMA"), Qt::CaseInsensitive) == 0) v = Variant(12.5);
            else return false;
            return true;
        });
        (void)expr.ToSql(TServerKind(0), type);
    } catch (const std::exception&) {
    }
    return 0;
}
