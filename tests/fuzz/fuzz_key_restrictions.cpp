// Key restrictions: a key of each kind (the field from the first line's first character, the
// value from the second line) gives its literal and its bound form alike: both refuse it or
// both take it, and a number key binds the number its literal writes.

#include "fuzz_support.h"
#include "tables/restrict_info.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"

#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    const QStringList lines = FuzzLines(data, size);
    if (lines.size() < 2) return 0;
    TTblInfo info;
    info.Alias = QStringLiteral("CARDS");
    const std::pair<const char*, int> fields[] = {{"ID", TblKind::Number}, {"NAIM", TblKind::Character},
                                                   {"DATA", TblKind::Date}, {"OK", TblKind::Logical}};
    for (const auto& [name, kind] : fields) {
        TTblField* f = info.Fields.Add();
        f->Alias = f->FieldName = QString::fromLatin1(name);
        f->Kind = quint8(kind);
        f->Length = kind == TblKind::Character ? 20 : 0;
    }
    const size_t which = size_t(lines[0].isEmpty() ? 0 : lines[0][0].unicode()) % std::size(fields);
    TRestrictInfo r;
    r.KeyField[0] = QString::fromLatin1(fields[which].first);
    r.KeyVal[0] = lines[1];
    r.NumKeyVals = 1;
    r.CheckPrefix = lines[0].size() > 1 && fields[which].second == TblKind::Character;
    QString literal;
    TBoundSQL bound;
    bool literalOk = true, boundOk = true;
    try {
        literal = r.BuildSQL(QString(), &info);
    } catch (const std::exception&) {
        literalOk = false;
    }
    try {
        bound = r.BuildSQLBound(QString(), &info);
    } catch (const std::exception&) {
        boundOk = false;
    }
    if (literalOk != boundOk) FuzzFault(QStringLiteral("one form refused the key: ") + lines[1]);
    if (!literalOk || fields[which].second != TblKind::Number || bound.Params.size() != 1) return 0;
    const QString number = literal.section(u'=', 1).chopped(1);
    if (number.toDouble() != bound.Params[0].second.toDouble())
        FuzzFault(QStringLiteral("the bound number differs: ") + literal);
    return 0;
}
