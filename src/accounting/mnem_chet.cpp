// The account mnemonics: the placeholder dialog and the numbering of MNEMCHET rows.

#include "accounting/mnem_chet.h"

#include "accounting/account_checks.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "accounting/plan_ch.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"


namespace {

constexpr const char16_t* kLines[] = {
    u" *\tБухгалтерский счет из документа",
    u" *Д\tДебетовый счет из документа",
    u" *К\tКредитовый счет из документа",
};

}  // namespace

TMnemoChet& MnemoChet()
{
    static TMnemoChet handler;
    return handler;
}

QStringList MnemonicLines()
{
    QStringList lines;
    for (const char16_t* line : kLines) lines << QString::fromUtf16(line);
    return lines;
}

void TMnemoChet::ChooseMnemonic(TField& field)
{
    if (auto& step = PlanChSteps().ChooseMnemonic) step(field);
}

namespace {

// The smallest free successor of a number of the group; 1 for an empty group.
qint64 NextMnemonicNumber(TXTable& table, TField& number, TField& key, const QString& group)
{
    const TTblInfo& info = table.TblInfo();
    const int server = info.EffectiveServerKind();
    const QString t = SqlIdentifier(info.PhysicalName, server, true);
    const QString n = SqlIdentifier(number.FieldName(), server);
    const QString k = SqlIdentifier(key.FieldName(), server);
    // MIN: the answer does not depend on the order the server returns the rows in.
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL = QStringList{QStringLiteral("SELECT MIN(") + n + QStringLiteral("+1)"),
                        QStringLiteral("FROM ") + t,
                        QStringLiteral("WHERE ") + k + QStringLiteral("=:mkey"),
                        QStringLiteral("AND ") + n + QStringLiteral("+1 NOT IN "),
                        QStringLiteral("(SELECT ") + n,
                        QStringLiteral("FROM ") + t,
                        QStringLiteral("WHERE ") + k + QStringLiteral("=:mkey)")};
    q.ParamByName(QStringLiteral("mkey")).SetAsString(group);
    q.Open();
    qint64 next = 1;
    if (!q.Eof()) {
        TField& first = q.Fields()[0];
        next = first.IsNull() ? 1 : first.Value().toLongLong();
    }
    q.Close();
    return next;
}

bool NumberTaken(TXTable& table, TField& number, TField& key)
{
    const TTblInfo& info = table.TblInfo();
    const int server = info.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL = QStringList{QStringLiteral("SELECT 1 FROM ") + SqlIdentifier(info.PhysicalName, server, true) +
                        QStringLiteral(" WHERE ") + SqlIdentifier(key.FieldName(), server) + QStringLiteral("=:mkey AND ") +
                        SqlIdentifier(number.FieldName(), server) + QStringLiteral("=:mno")};
    q.ParamByName(QStringLiteral("mkey")).SetAsString(key.AsString());
    q.ParamByName(QStringLiteral("mno")).SetAsInteger(number.Value().toInt());
    q.Open();
    const bool taken = !q.Eof();
    q.Close();
    return taken;
}

}  // namespace

void TMnemoChet::DoBeforePost(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table || table->State() != dsInsert) return;
    TField& number = table->FieldByAlias(QStringLiteral("MNEMNO"));
    TField& key = table->FieldByAlias(QStringLiteral("MNEMKEY"));
    if (number.IsNull() || key.AsString().isEmpty()) return;
    // Another user took the number meanwhile: the row gets the next free one.
    if (NumberTaken(*table, number, key))
        SetFieldValue(number, TMValue(int(NextMnemonicNumber(*table, number, key, key.AsString()))), true);
}

void TMnemoChet::DoNewRecord(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    TField& number = table->FieldByAlias(QStringLiteral("MNEMNO"));
    TField& key = table->FieldByAlias(QStringLiteral("MNEMKEY"));
    const TRestrictInfo& r = table->RestrictInfo;
    if (r.NumKeyVals < 1 || r.KeyField[0].compare(key.FieldName(), Qt::CaseInsensitive) != 0) return;
    const qint64 next = NextMnemonicNumber(*table, number, key, r.KeyVal[0]);
    SetFieldValue(number, TMValue(int(next)), true);
}
