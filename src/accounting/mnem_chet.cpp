// The account mnemonics: the placeholder dialog and the numbering of MNEMCHET rows.

#include "accounting/mnem_chet.h"

#include "accounting/account_checks.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "accounting/plan_ch.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/unique_key_index.h"
#include "tables/xtable.h"

#include <QThread>

#include <algorithm>
#include <exception>


namespace {

// A tab separates each placeholder from its explanation.
constexpr const char16_t* kLines[] = {
    u" *\tБухгалтерский счет из документа",
    u" *Д\tДебетовый счет из документа",
    u" *К\tКредитовый счет из документа",
};

constexpr char16_t kRepeatsHead[] =
    u"В таблице мнемонических обозначений счетов одна группа содержит несколько строк с одним "
    u"номером, поэтому запрет повторного номера в базе данных не установлен. Оставьте по одной "
    u"строке с номером:";

// What EnsureMnemUniqueIndex found. While Done is false the next call examines the table;
// afterwards State and Repeats answer from memory, so later callers still get the repeats although
// the warning is not shown again.
struct TMnemIndexRun {
    bool Done = false;
    TUniqueKeyState State = TUniqueKeyState::NoTable;
    std::vector<TMnemRepeat> Repeats;
};
TMnemIndexRun& MnemIndexRun()
{
    static TMnemIndexRun run;
    return run;
}

}  // namespace

TMnemoChet& MnemoChet()
{
    // One handler serves every caller, so the retry count set in DoBeforePost is the one
    // DoPostError reads.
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
    // The dialog is a step installed elsewhere; while none is installed the field keeps its value.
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
    // Every number plus one is a candidate, and those already present drop out. A group with 1, 2
    // and 4 gives 2, 3 and 5; 2 is present, so the answer is 3. A group holding only 5 gives 6,
    // not 1. Both selects need the group condition, or numbers of other groups would count as
    // taken.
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
        // MIN over no rows still returns one row, holding NULL, which is how an empty group gets
        // number 1.
        next = first.IsNull() ? 1 : first.Value().toLongLong();
    }
    q.Close();
    return next;
}

// Whether the database error being handled carries the engine code: another user holding the
// table (Locked) or a row with the same key (KeyViol).
bool HandledErrorIs(int engineCode)
{
    try {
        // Rethrowing gives the current exception its type back. This works only while a handler is
        // active further up the call chain; outside one there is no current exception and the
        // answer is false.
        if (std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
    } catch (const EDBEngineError& e) {
        // One engine error can carry several entries, and a match in any of them is enough.
        for (int i = 0; i < e.ErrorCount(); ++i)
            if (e.Errors(i).ErrorCode == engineCode) return true;
    } catch (...) {
    }
    return false;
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
    // Only inserted rows are renumbered; an edited row keeps the number it has.
    if (!table || table->State() != dsInsert) return;
    TField& number = table->FieldByAlias(QStringLiteral("MNEMNO"));
    TField& key = table->FieldByAlias(QStringLiteral("MNEMKEY"));
    // Starts the count that DoPostError raises and stops at ten.
    retries_ = 0;
    if (number.IsNull() || key.AsString().isEmpty()) return;
    // Another user took the number meanwhile: the row gets the next free one.
    if (NumberTaken(*table, number, key))
        SetFieldValue(number, TMValue(int(NextMnemonicNumber(*table, number, key, key.AsString()))), true);
}

void TMnemoChet::DoPostError(TDataSet& dataSet, bool& retry)
{
    // Set first, so that each early return below leaves the refusal standing.
    retry = false;
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table || table->State() != dsInsert || retries_ >= 10) return;
    TField& number = table->FieldByAlias(QStringLiteral("MNEMNO"));
    TField& key = table->FieldByAlias(QStringLiteral("MNEMKEY"));
    if (number.IsNull() || key.AsString().isEmpty()) return;
    // A server reading in a snapshot may not show the other user's row that refused this
    // number: the refusal itself tells the number is taken, so the next one is at least one more.
    const bool taken = NumberTaken(*table, number, key) || HandledErrorIs(DbiErr::KeyViol);
    if (!taken) {
        // Another user's row still being written holds the table: the post waits and goes again.
        if (!HandledErrorIs(DbiErr::Locked)) return;
        ++retries_;
        // The pause grows with each attempt: 20 ms, 40 ms and so on up to 200 ms at the tenth,
        // 1100 ms in all if every retry is a wait. It blocks the calling thread, and the number
        // stays unchanged.
        QThread::msleep(20 * retries_);
        retry = true;
        return;
    }
    ++retries_;
    // If 4 was refused but the query sees only 1 to 3, it offers 4 again, and 4 + 1 = 5 wins. The
    // larger value also means a retry only moves upwards: a gap at 2 is passed over here, though a
    // new row would be given it.
    const qint64 next = std::max<qint64>(NextMnemonicNumber(*table, number, key, key.AsString()), number.Value().toLongLong() + 1);
    SetFieldValue(number, TMValue(int(next)), true);
    retry = true;
}

void TMnemoChet::DoNewRecord(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    TField& number = table->FieldByAlias(QStringLiteral("MNEMNO"));
    TField& key = table->FieldByAlias(QStringLiteral("MNEMKEY"));
    const TRestrictInfo& r = table->RestrictInfo;
    // A number can be given only when the first restricting field is the group key; in a window
    // restricted otherwise, or not at all, the group is unknown and the number is left alone.
    if (r.NumKeyVals < 1 || r.KeyField[0].compare(key.FieldName(), Qt::CaseInsensitive) != 0) return;
    // The group is taken from the restriction, not from the row's own key field.
    const qint64 next = NextMnemonicNumber(*table, number, key, r.KeyVal[0]);
    SetFieldValue(number, TMValue(int(next)), true);
}

// After this the next EnsureMnemUniqueIndex examines the table again and may warn again.
void ResetMnemIndexState() { MnemIndexRun() = {}; }

QString MnemRepeatsText(const std::vector<TMnemRepeat>& repeats)
{
    QString text = QString::fromUtf16(kRepeatsHead);
    // A key "A1" holding number 5 twice adds the line "A1 5 (2)"; trailing blanks of the key are
    // cut.
    for (const TMnemRepeat& r : repeats)
        text += QStringLiteral("\n%1 %2 (%3)").arg(r.Key.trimmed()).arg(r.Number).arg(r.Count);
    return text;
}

TUniqueKeyState EnsureMnemUniqueIndex(std::vector<TMnemRepeat>* repeats)
{
    TMnemIndexRun& run = MnemIndexRun();
    if (!run.Done) {
        // Done stays false when there is no table, here and after the index attempt, so a later
        // call looks again once the table exists.
        if (!GetTblMan()->FindItem(QStringLiteral("MNEMCHET"))) return TUniqueKeyState::NoTable;
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QStringLiteral("MNEMCHET"), info);
        run.State = MakeUniqueKeyIndex(info, {QStringLiteral("MNEMKEY"), QStringLiteral("MNEMNO")}, QStringLiteral("_KN"),
                                       [&](TQuery& q) {
                                           // Called with a query standing on a repeat: key, number
                                           // and count in that order. A NULL number is recorded as
                                           // 0.
                                           run.Repeats.push_back({q.Fields()[0].AsString(),
                                                                  q.Fields()[1].IsNull() ? 0 : q.Fields()[1].AsLargeInt(),
                                                                  q.Fields()[2].AsInteger()});
                                       });
        if (run.State == TUniqueKeyState::NoTable) return run.State;
        // Set only after the attempt came back, so an exception leaves the next call free to try
        // again, and set before the warning, so a call made while it is shown uses the stored
        // result.
        run.Done = true;
        if (run.State == TUniqueKeyState::Repeats) ShowWarning(MnemRepeatsText(run.Repeats));
    }
    if (repeats) *repeats = run.Repeats;
    return run.State;
}

void MnemFormInit(TTfCom&)
{
    try {
        EnsureMnemUniqueIndex();
    } catch (const std::exception& e) {
        // The mnemonics stay editable: the number taken meanwhile still moves to the next one.
        ShowAppException(e);
    }
}
