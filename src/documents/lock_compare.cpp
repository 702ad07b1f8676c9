// The compare procedures the program exports for the lock configuration: departments that
// lie one inside the other, and numeric ranges that overlap.

#include "documents/lock_compare.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/os/export_table.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QSet>
#include <QStringList>

namespace {

// The department and those above it, nearest first, through the upper department's code.
QStringList DepartmentChain(const QString& code)
{
    // A chain that is not empty starts with the department itself. It stays empty when the OTDEL
    // table is not described, which the caller treats like an unknown department.
    QStringList chain;
    TTblInfo info;
    if (!GetTblMan()->GetTblInfo(QStringLiteral("OTDEL"), info)) return chain;
    const QString cod = info.FieldNameByAlias(QStringLiteral("COD"));
    const QString up = info.FieldNameByAlias(QStringLiteral("SUBCOD"));
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL = QStringList{QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :COD").arg(up, info.PhysicalName, cod)};
    QString current = code;
    QSet<QString> seen;
    // A code met a second time ends the climb, so departments that name each other as upper ones
    // cannot loop; 64 codes is the limit.
    while (!current.isEmpty() && !seen.contains(current) && seen.size() < 64) {
        seen.insert(current);
        q.Close();
        q.ParamByName(QStringLiteral("COD")).SetAsString(current);
        q.Open();
        if (q.Eof()) {
            // Only a miss on the first lookup makes the department unknown; a missing upper one
            // just ends the chain.
            if (chain.isEmpty()) return {};  // a department OTDEL does not hold
            break;
        }
        chain << current;
        current = q.Fields()[0].AsString().trimmed();
    }
    return chain;
}

}  // namespace

int TOtdelCompare(const char* first, const char* second)
{
    const QString a = QString::fromUtf8(first).trimmed(), b = QString::fromUtf8(second).trimmed();
    if (a.isEmpty() || b.isEmpty() || a == b) return 1;
    try {
        const QStringList upA = DepartmentChain(a), upB = DepartmentChain(b);
        // A department that is not known overlaps every other.
        if (upA.isEmpty() || upB.isEmpty()) return 1;
        // With 12 and 13 both under 1 the chains are 12, 1 and 13, 1: 12 against 1 gives 1, 12
        // against 13 gives 0.
        return upA.contains(b) || upB.contains(a) ? 1 : 0;
    } catch (const Exception& e) {
        // An error counts as an overlap, so 0 is answered only after both chains were read.
        ShowAppException(e);
        return 1;
    }
}

int TRangeCompare(const char* first, const char* second)
{
    const auto read = [](const char* text, double& begin, double& end) {
        begin = end = 0;
        const QStringList parts = QString::fromUtf8(text).simplified().split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        if (parts.size() > 0) {
            const double v = parts[0].toDouble(&ok);
            if (ok) begin = v;
        }
        // The second number is read only after a readable first one: "x 7" gives 0 and 0.
        if (ok && parts.size() > 1) {
            const double v = parts[1].toDouble(&ok);
            if (ok) end = v;
        }
    };
    double b1, e1, b2, e2;
    read(first, b1, e1);
    read(second, b2, e2);
    // Against 5 to 9, the range 1 to 4 stops here with 0; 1 to 5 touches and gives 1, and 10 to 12
    // fails both tests below and gives 0.
    if (b1 < b2 && e1 < b2) return 0;
    return e1 <= e2 || b1 <= e2 ? 1 : 0;
}

static const TExportRegistration regOtdel("TOtdelCompare", &TOtdelCompare);
static const TExportRegistration regRange("TRangeCompare", &TRangeCompare);
