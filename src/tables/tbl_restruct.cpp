/*
 * Holds the shared restructuring settings and decides what happens to a temporary table left by an
 * earlier restructuring. The decision first asks the table manager which of the two tables exist,
 * then follows either the user's answer or the TmpTblExist setting. Row counts are taken only to
 * be shown in the question. The outcome is a RestructTemp value or an ERestructError, so callers
 * must handle both.
 */
#include "tables/tbl_restruct.h"

#include "common/app_exception.h"
#include "common/qualified_name.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_restruct_messages.h"

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

int TCallRestrCond::Regime() const
{
    // All five flags give 5 and regime 0, none gives regime 1; with only LenFld off the sum is 4,
    // which is regime 2.
    const int set = int(NoFld) + int(DelFld) + int(TypeFld) + int(LenFld) + int(DecFld);
    if (set == 5) return 0;
    return set == 0 ? 1 : 2;
}

QString TCallRestrCond::RegimeText(int regime)
{
    static const char16_t* const texts[] = {RestructText::RegimeManual, RestructText::RegimeAuto,
                                            RestructText::RegimeSemi};
    // The order of the texts must follow the numbers of Regime; a number outside 0 to 2 gives an
    // empty text.
    return regime >= 0 && regime < 3 ? Txt(texts[regime]) : QString();
}

QString TCallRestrCond::TmpTblExistText(int value)
{
    static const char16_t* const texts[] = {RestructText::TmpError, RestructText::TmpAsk, RestructText::TmpUse,
                                            RestructText::TmpDrop};
    return value >= 0 && value < 4 ? Txt(texts[value]) : QString();
}

TCallRestrCond& CallRestrCond()
{
    static TCallRestrCond settings;
    return settings;
}

int CountTableRecords(const QString& tableName, const QString& databaseAlias)
{
    TDatabase& db = *GetTblMan()->GetDatabase(databaseAlias);
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    // A table name cannot be a bound parameter, so it is written into the text as a quoted
    // identifier.
    q.SQL << QStringLiteral("SELECT count(*) FROM ") + SqlIdentifier(tableName.trimmed(), db.ServerKind(), true);
    q.Open();
    const int count = q.Fields()[0].AsInteger();
    q.Close();
    return count;
}

int CheckRestructTempTable(const TTblInfo& info, bool interactive)
{
    TTblMan& man = *GetTblMan();
    const QString temp = QualifiedNameToAlias(info.PhysicalName, info.ServerKind);
    if (!man.TableExists(info, temp)) return RestructTemp::None;
    const int setting = CallRestrCond().TmpTblExist;
    const bool ask = interactive || setting == 1;
    const auto count = [&](const QString& name) { return QString::number(CountTableRecords(name, info.Database)); };

    if (man.TableExists(info)) {
        int result;
        if (ask) {
            const QString text = Txt(RestructText::BothExist)
                                     .arg(info.PhysicalName, count(info.PhysicalName), temp, count(temp));
            result = GetPrompts().Message(TMsgKind::Confirmation, Txt(RestructText::Caption), text,
                                          mbYes | mbNo | mbCancel, mrYes);
            // Yes and No already have the values of Use and Drop, 6 and 7, and pass unchanged; any
            // other answer becomes Cancel.
            if (result != mrYes && result != mrNo) result = RestructTemp::Cancel;
        } else {
            // Setting 2 gives Use and 3 gives Drop; 0 gives Cancel, which the next test turns into
            // an error.
            result = setting == 2 ? RestructTemp::Use : setting == 3 ? RestructTemp::Drop : RestructTemp::Cancel;
        }
        if (result == RestructTemp::Cancel && !interactive) throw ERestructError(RestructCode::TempExists);
        return result;
    }

    if (ask) {
        const QString text = Txt(RestructText::OnlyTemp).arg(info.PhysicalName, temp, count(temp));
        if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text, mbYes | mbNo, mrYes) == mrYes)
            return RestructTemp::Use;
        if (interactive) return RestructTemp::Cancel;
    } else if (setting == 2) {
        return RestructTemp::Use;
    }
    // Only the temporary table is left here, so setting 3 does not drop it but ends in this error,
    // as setting 0 does.
    throw ERestructError(RestructCode::OnlyTemp);
}
