/*
 * Supplies the fallback answers for document work and the access point through which another
 * implementation can replace them. Callers reach the current object through GetDocServices, and
 * SetDocServices swaps it in the seam. Most fallbacks return a fixed answer, whereas the
 * department check queries the OTDEL table.
 */
#include "tableforms/doc_services.h"

#include "common/seam.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

namespace {
TSeam<TDocServices>& Seam()
{
    // Declared before the seam that refers to it, so it is built first and destroyed last.
    static TDocServices defaults;
    static TSeam<TDocServices> seam(defaults);
    return seam;
}
}  // namespace

bool TDocServices::MasEditValidImpl(TValidInfo&, TMesto&, TMasOb&) { return false; }
bool TDocServices::MasEditSprImpl(TF7Info&, TMesto&, TMasOb&) { return false; }
bool TDocServices::CheckDocNumber(TMasOb&, QString&, int, const QString&, int) { return true; }
QString TDocServices::GenDocNumber(TMasOb&) { return {}; }
int TDocServices::CheckCod1(int mode, int&, TMasOb&, const QString&, int) { return mode == 0 ? 1 : 0; }
bool TDocServices::FindDocInRee(int, int) { return false; }
bool TDocServices::GetReeInfo(int) { return false; }

bool TDocServices::CheckDepartmentCode(const QString& code, int, int)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("OTDEL"), info);
    const int kind = info.EffectiveServerKind();
    // A code longer than the field is in no row (a server would refuse to compare it).
    const TTblField* field = info.FindField(QStringLiteral("COD"));
    // With a length of 4, "12345" is refused without a query, while " 1234 " passes after
    // trimming. A length of zero sets no limit.
    if (field && field->Length > 0 && code.trimmed().size() > field->Length) return false;
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                 SqlIdentifier(info.FieldNameByAlias(QStringLiteral("COD")), kind) + QStringLiteral("=:COD");
    // Bound as a parameter, so quotes in the code cannot alter the statement.
    q.ParamByName(QStringLiteral("COD")).SetAsString(code.trimmed());
    q.Open();
    const bool found = !q.Eof() && q.Fields()[0].AsInteger() > 0;
    q.Close();
    return found;
}

int TDocServices::SelectKadryPerson(int, TMasOb&, const QString&, int) { return 0; }

TDocServices& GetDocServices() { return Seam().Get(); }
TDocServices* SetDocServices(TDocServices* services) { return Seam().Set(services); }
