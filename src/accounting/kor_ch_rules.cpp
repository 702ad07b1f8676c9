// The rules of KOR_CH: parameters, the operator's groups, operation numbers and the writes of
// whole operations.

#include "accounting/kor_ch_rules.h"

#include "common/mvalue.h"
#include "common/number_text.h"
#include "common/sql_literal.h"
#include "common/text_utils.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QThread>

namespace {

// Decides who may touch the rows of KOR_CH, how operation numbers are written and how whole
// operations are read and changed. The parameters become a TKorChAccess, which TKorChSql turns
// into an SQL condition and SetKorChGroupFilter into a table filter. Writes of a whole operation
// run inside RunKorChWrite and call RequireOperationWritable before they change a row, so raising
// anywhere in them undoes the lot. The reading functions build their own TKorChSql on each call
// and start no transaction.
bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

const QString kKorCh = QStringLiteral("KOR_CH");

// The SQL of KOR_CH on its own server.
struct TKorChSql {
    TTblInfo Info;
    // The server kind that SqlIdentifier quotes names for: the registered database's own, or the
    // description's when the session does not know the database.
    int Kind = 0;
    QString Table;

    TKorChSql() : TKorChSql(nullptr) {}
    // Works on its own copy of the description, so a caller's TTblInfo is left as it was. Null
    // means the dictionary's.
    explicit TKorChSql(const TTblInfo* given)
    {
        if (given)
            Info.Assign(*given);
        else
            ReadKorChInfo(Info);
        const TDatabase* base = Session().FindDatabase(Info.Database);
        Kind = base ? base->ServerKind() : Info.ServerKind;
        Table = SqlIdentifier(Info.PhysicalName, Kind, true);
    }
    // The quoted field of an alias; raises for a missing one.
    QString F(const char* alias) const { return SqlIdentifier(Info.FieldNameByAlias(QLatin1String(alias)), Kind); }
    // Answers without raising, so code that can do without GRP or OPER asks here before calling F.
    bool Has(const char* alias) const { return Info.FindField(QLatin1String(alias)) != nullptr; }
    void Prepare(TQuery& q, const QStringList& sql) const
    {
        q.DatabaseName = Info.Database;
        q.SQL = sql;
    }
    // The condition "a row the operator may write"; empty when he may write every row. The
    // groups are bound as :g0, :g1, ...
    QString GroupCond(const TKorChAccess& access) const
    {
        if (!access.Restricted || !Has("GRP")) return {};
        const QString g = F("GRP");
        // NULL is tested by name because RequireOperationWritable negates the condition, and a
        // plain comparison with NULL stays unknown under NOT. For Groups "A", "", "B" the result
        // is (GRP IS NULL OR TRIM(GRP)='' OR GRP=:g0 OR GRP=:g2).
        QString cond = QStringLiteral("(") + g + QStringLiteral(" IS NULL OR TRIM(") + g + QStringLiteral(")=''");
        for (int i = 0; i < access.Groups.size(); ++i)
            if (!access.Groups[i].trimmed().isEmpty()) cond += QStringLiteral(" OR ") + g + QStringLiteral("=:g") + QString::number(i);
        return cond + u')';
    }
    void BindGroups(TQuery& q, const TKorChAccess& access) const
    {
        if (!access.Restricted || !Has("GRP")) return;
        // Must skip the same elements as GroupCond. The marker number is the index in Groups, not
        // a running count, so a blank element leaves a gap.
        for (int i = 0; i < access.Groups.size(); ++i)
            if (!access.Groups[i].trimmed().isEmpty())
                q.ParamByName(QStringLiteral("g") + QString::number(i)).SetAsString(access.Groups[i].trimmed());
    }
};

// A query without rows gives 0, and so does a NULL value, such as MAX over no rows.
qint64 ScalarInt(TQuery& q)
{
    q.Open();
    const qint64 value = q.Eof() ? 0 : q.Fields()[0].Value().toLongLong();
    q.Close();
    return value;
}

// Refuses the write when the operation has a row the operator may not write.
void RequireOperationWritable(const TKorChSql& k, const TKorChAccess& access, const QString& number)
{
    const QString cond = k.GroupCond(access);
    // An empty condition means every row is his, so the query is spared.
    if (cond.isEmpty()) return;
    TQuery q;
    // Counts the rows outside the allowed groups. With the group A allowed and rows of A, B and no
    // group, the count is 1 and the whole operation is refused.
    k.Prepare(q, {QStringLiteral("SELECT COUNT(*) FROM ") + k.Table, QStringLiteral("WHERE ") + k.F("OPERS") +
                                                                       QStringLiteral("=:opr AND NOT ") + cond});
    q.ParamByName(QStringLiteral("opr")).SetAsString(number);
    k.BindGroups(q, access);
    if (ScalarInt(q) > 0) throw Exception(T(KorChText::OperationForbidden).arg(number.trimmed()));
}

}  // namespace

// Each entry is a value, a tab and its caption, with line breaks between entries. The blank value
// is an entry of its own: for lines it stands for full information.
QString KorChProtocolList(TKorChRowKind kind)
{
    switch (kind) {
    case TKorChRowKind::Header:
        return QStringLiteral("+\tДелать протокол\n \tНе делать протокол");
    case TKorChRowKind::Line:
        return QStringLiteral("\tВключать всю информацию\n1\tБез данных о числе строк\n2\tБез данных о расщеплении\n3\tБез данных о пропорциях");
    case TKorChRowKind::Plain:
        break;
    }
    return QStringLiteral("\tТолько пустая строка");
}

const std::vector<TParamDef>& KorChParams()
{
    // The order is fixed by position: ReadKorChAccess takes texts 0 and 1, and the overload with a
    // colour changes entry 2.
    static const std::vector<TParamDef> defs{
        {QStringLiteral("cfg_autor"), T(KorChText::AutorCaption), 4, true, QStringLiteral("False")},
        {QStringLiteral("cfg_kor_grp"), T(KorChText::GroupsCaption), 2, true, QString()},
        {QStringLiteral("cfg_opercolor"), T(KorChText::ColorCaption), 2, true, QString()},
    };
    return defs;
}

std::vector<TParamDef> KorChParams(quint32 headerColor)
{
    // A copy, so the colour's default never gets into the shared list.
    std::vector<TParamDef> defs = KorChParams();
    defs[2].defaultText = FormatFloatDigits(double(headerColor), 10, 0);
    return defs;
}

const std::vector<TKorChDocRef>& KorChDocRefs()
{
    static const std::vector<TKorChDocRef> refs{
        {"ID_D", "TIP", "NOM_D"}, {"ID_O", "TIP_O", "NOM_O"}, {"ID_A", "TIP_A", "NOM_A"}, {"ID_B", "TIP_B", "NOM_B"}};
    return refs;
}

void InitKorChStatics()
{
    // The operator's groups grant access: nobody sets his own.
    MarkAdministratorParam(QStringLiteral("cfg_kor_grp"));
    // This parameter switches the whole restriction on or off, so it is reserved like the groups.
    MarkAdministratorParam(QStringLiteral("cfg_autor"));
}

void DoneKorChStatics() {}

bool TKorChAccess::Allows(const QString& group) const
{
    // A row without a group is open to everyone. Other codes are compared trimmed, so blanks that
    // pad a field do not matter, but case does.
    if (!Restricted || group.trimmed().isEmpty()) return true;
    for (const QString& g : Groups)
        if (g.trimmed() == group.trimmed()) return true;
    return false;
}

TKorChAccess KorChAccessFrom(bool autor, const QString& groups, bool administrator, bool lookup, const QString& user)
{
    TKorChAccess a;
    // With autor on, an administrator is unrestricted in ordinary work and restricted in a
    // look-up. With autor off nobody is restricted.
    a.Restricted = autor && (lookup || !administrator);
    if (!a.Restricted) return a;
    QStringList list;
    // The list counts only when its first element is not blank: the elements "" and "A" leave
    // Groups empty, so just the rows without a group remain.
    SplitText(groups, list, QStringLiteral(";"));
    // A blank operator is nobody's: only the rows without a group are his.
    if (!user.trimmed().isEmpty() && !list.isEmpty() && !list.first().trimmed().isEmpty()) a.Groups = list;
    return a;
}

TKorChAccess ReadKorChAccess(bool lookup)
{
    const std::optional<QStringList> texts = ReadParamTexts(KorChParams());
    // "True" is accepted in any case and with blanks around it; any other text counts as off.
    const bool autor = texts && texts->size() > 0 && texts->at(0).trimmed().compare(u"True", Qt::CaseInsensitive) == 0;
    const QString groups = texts && texts->size() > 1 ? texts->at(1) : QString();
    return KorChAccessFrom(autor, groups, CurrentUserKind() == ukAdministrator, lookup, GetTblServices().LogonUserName());
}

QString SetKorChGroupFilter(TXTable& table, bool lookup) { return SetKorChGroupFilter(table, ReadKorChAccess(lookup)); }

QString SetKorChGroupFilter(TXTable& table, const TKorChAccess& access)
{
    // Without a restriction the table's filter stays untouched, and the empty result stands for no
    // list of codes.
    if (!access.Restricted) return {};
    // The alias is set first, because the GRP field is then looked up in the table's own
    // description.
    if (table.TblAlias().compare(kKorCh, Qt::CaseInsensitive) != 0) table.SetTblAlias(kKorCh);
    const TTblField* grp = table.TblInfo().FindField(QStringLiteral("GRP"));
    if (!grp) return {};
    const QString g = grp->FieldName;
    QStringList cond, result;
    for (const QString& v : access.Groups) {
        const QString literal = ValueToSQL(TMValue(v), true, 0);
        cond << g + u'=' + literal;
        result << literal;
    }
    QString filter;
    // The brackets keep an OR inside the earlier filter from escaping the restriction. A filter X
    // and the group A give (X) AND (GRP='A' OR the forms of no group). A second call adds its
    // restriction to the first and does not replace it.
    if (!table.Filter().trimmed().isEmpty()) filter = u'(' + table.Filter() + QStringLiteral(") AND ");
    filter += u'(';
    if (!cond.isEmpty()) filter += cond.join(QStringLiteral(" OR ")) + QStringLiteral(" OR ");
    // No group has three forms in the filter: NULL, one blank, and blanks over the full width of
    // the field.
    const QString blank = ValueToSQL(TMValue(QString(grp->Length, u' ')), true, 0);
    filter += g + QStringLiteral("=NULL OR ") + g + QStringLiteral("=' ' OR ") + g + u'=' + blank + u')';
    table.SetFilter(filter);
    table.SetXFiltered(true);
    return result.join(u',');
}

// Only the first four characters count: "  12" is accepted, four blanks are not.
bool KorChLookupAccepts(const QString& opers) { return !opers.left(4).trimmed().isEmpty(); }

QString NormaliseOperNumber(const QString& typed, int size)
{
    QString n = typed.trimmed();
    if (size > 0 && n.size() > size) throw Exception(T(KorChText::NumberTooLong).arg(size));
    // For a field of 4, "7" becomes "   7", "12A" stays as it is and "12345" has already raised. A
    // size of 0 turns off both the check and the alignment.
    if (IsDigitsOnly(n) && n.size() < size) n = QString(size - n.size(), u' ') + n;
    return n;
}

void ReadKorChInfo(TTblInfo& info) { GetTblMan()->ReadTblInfo(kKorCh, info); }

void RequireKorChGroup(const TKorChAccess& access, const QString& group)
{
    // The raising form of Allows. Within RunKorChWrite the exception also rolls the transaction
    // back.
    if (!access.Allows(group)) throw Exception(T(KorChText::GroupForbidden).arg(group.trimmed()));
}

namespace {

// A conflict is known only by words in the error text, compared in lower case. "lock" also matches
// "locked" and "deadlock". A text with none of the words counts as an ordinary failure and is not
// tried again.
bool IsWriteConflict(const std::exception& e)
{
    const QString text = QString::fromUtf8(e.what()).toLower();
    return text.contains(u"conflict") || text.contains(u"deadlock") || text.contains(u"lock") || text.contains(u"busy");
}

}  // namespace

// `write` can run up to 50 times, each time in a new transaction. It must therefore set its
// results afresh and not add to what a failed attempt left behind.
void RunKorChWrite(const QString& database, const std::function<void()>& write)
{
    constexpr int kAttempts = 50;
    for (int attempt = 1;; ++attempt) {
        try {
            TXTransaction tr(database);
            tr.Start();
            // A refusal or a failure on the way rolls back everything written before it.
            try {
                write();
                // The commit stands inside the inner try, so a conflict reported only at commit is
                // rolled back and tried again like one from `write`.
                tr.Commit();
            } catch (...) {
                tr.Rollback();
                // Passes the same exception to the outer handlers, which decide between another
                // attempt and giving up.
                throw;
            }
            return;
        } catch (const EAbort&) {
            // Caught ahead of the general handler, so an abort is never taken for a conflict and
            // never repeated.
            throw;
        } catch (const std::exception& e) {
            if (attempt >= kAttempts || !IsWriteConflict(e)) throw;
            // The pause grows with each attempt: 10 ms, 20 ms and so on up to 490 ms. The 49
            // pauses come to about 12 seconds, during which the calling thread is blocked.
            QThread::msleep(10 * attempt);
        }
    }
}

void LockOperationHeader(const TTblInfo& info, const QString& number)
{
    const TDatabase* base = Session().FindDatabase(info.Database);
    const int kind = base ? base->ServerKind() : info.ServerKind;
    const QString nom = SqlIdentifier(info.FieldNameByAlias(QStringLiteral("NOM_STR")), kind);
    TQuery q;
    q.DatabaseName = info.Database;
    // Setting NOM_STR to itself changes no data, but as an update it makes the server hold the
    // header row until the transaction ends. Both 0 and NULL mark a header.
    q.SQL = {QStringLiteral("UPDATE ") + SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" SET ") + nom + u'=' + nom +
             QStringLiteral(" WHERE ") + SqlIdentifier(info.FieldNameByAlias(QStringLiteral("OPERS")), kind) +
             QStringLiteral("=:opr AND (") + nom + QStringLiteral("=0 OR ") + nom + QStringLiteral(" IS NULL)")};
    q.ParamByName(QStringLiteral("opr")).SetAsString(number);
    q.ExecSQL();
    // No row updated means no header: the operation never existed, or another writer has deleted
    // or renumbered it.
    if (q.RowsAffected() <= 0) throw Exception(T(KorChText::NoOperation));
}

void RenumberOperation(const TKorChAccess& access, const QString& from, const QString& to)
{
    RenumberOperation(nullptr, access, from, to);
}

void RenumberOperation(const TTblInfo* info, const TKorChAccess& access, const QString& from, const QString& to)
{
    // Built once outside the write, so repeated attempts do not read the description again.
    const TKorChSql k(info);
    RunKorChWrite(k.Info.Database, [&] {
        RequireOperationWritable(k, access, from);
        {
            // Another writer may have taken the number since it was checked.
            TQuery q;
            k.Prepare(q, {QStringLiteral("SELECT COUNT(*) FROM ") + k.Table + QStringLiteral(" WHERE ") + k.F("OPERS") + QStringLiteral("=:nw")});
            q.ParamByName(QStringLiteral("nw")).SetAsString(to);
            // The operation's own rows are counted too, so renumbering an existing operation to
            // the number it already has is refused as taken.
            if (ScalarInt(q) > 0) throw Exception(T(KorChText::NumberTaken));
        }
        {
            TQuery q;
            // Header and lines move in one statement, since they are tied together only by OPERS.
            k.Prepare(q, {QStringLiteral("UPDATE ") + k.Table + QStringLiteral(" SET ") + k.F("OPERS") + QStringLiteral("=:nw"),
                          QStringLiteral("WHERE ") + k.F("OPERS") + QStringLiteral("=:od")});
            q.ParamByName(QStringLiteral("nw")).SetAsString(to);
            q.ParamByName(QStringLiteral("od")).SetAsString(from);
            q.ExecSQL();
        }
        if (k.Has("OPER")) {
            TQuery q;
            // Must follow the update of OPERS: the rows are found under their new number, which is
            // why :nw and :nw2 carry the same value. Rows with a blank OPER keep it blank.
            k.Prepare(q, {QStringLiteral("UPDATE ") + k.Table + QStringLiteral(" SET ") + k.F("OPER") + QStringLiteral("=:nw"),
                          QStringLiteral("WHERE ") + k.F("OPERS") + QStringLiteral("=:nw2 AND ") + k.F("OPER") +
                              QStringLiteral(" IS NOT NULL AND TRIM(") + k.F("OPER") + QStringLiteral(")<>''")});
            q.ParamByName(QStringLiteral("nw")).SetAsString(to);
            q.ParamByName(QStringLiteral("nw2")).SetAsString(to);
            q.ExecSQL();
        }
    });
}

int DeleteWholeOperation(const TKorChAccess& access, const QString& number)
{
    int rows = 0;
    const TKorChSql k;
    RunKorChWrite(k.Info.Database, [&] {
        RequireOperationWritable(k, access, number);
        TQuery q;
        k.Prepare(q, {QStringLiteral("DELETE FROM ") + k.Table + QStringLiteral(" WHERE ") + k.F("OPERS") + QStringLiteral("=:opr")});
        q.ParamByName(QStringLiteral("opr")).SetAsString(number);
        q.ExecSQL();
        // Assigned, not added, so a repeated attempt does not count rows twice. A number without
        // rows gives 0 and raises nothing.
        rows = q.RowsAffected();
    });
    return rows;
}

int CountOperationLines(const QString& number)
{
    TKorChSql k;
    TQuery q;
    // Leaves out the header in both its forms, 0 and NULL.
    k.Prepare(q, {QStringLiteral("SELECT COUNT(*) FROM ") + k.Table + QStringLiteral(" WHERE ") + k.F("OPERS") +
                  QStringLiteral("=:opr AND ") + k.F("NOM_STR") + QStringLiteral("<>0 AND ") + k.F("NOM_STR") +
                  QStringLiteral(" IS NOT NULL")});
    q.ParamByName(QStringLiteral("opr")).SetAsString(number);
    return int(ScalarInt(q));
}

int CountOperationRows(const QString& trimmed, const QString& normalised)
{
    TKorChSql k;
    TQuery q;
    // The same number may be stored as "12" or "  12", so both spellings are searched. When they
    // are equal, the OR still counts each row once.
    k.Prepare(q, {QStringLiteral("SELECT COUNT(") + k.F("OPERS") + QStringLiteral(") FROM ") + k.Table,
                  QStringLiteral("WHERE ") + k.F("OPERS") + QStringLiteral("=:a OR ") + k.F("OPERS") + QStringLiteral("=:b")});
    q.ParamByName(QStringLiteral("a")).SetAsString(trimmed);
    q.ParamByName(QStringLiteral("b")).SetAsString(normalised);
    return int(ScalarInt(q));
}

std::vector<int> OperationLines(const QString& number)
{
    TKorChSql k;
    TQuery q;
    // The header is left out, so an operation that has nothing else gives an empty list.
    k.Prepare(q, {QStringLiteral("SELECT ") + k.F("NOM_STR") + QStringLiteral(" FROM ") + k.Table + QStringLiteral(" WHERE ") +
                  k.F("OPERS") + QStringLiteral("=:opr AND ") + k.F("NOM_STR") + QStringLiteral("<>0 AND ") + k.F("NOM_STR") +
                  QStringLiteral(" IS NOT NULL ORDER BY 1")});
    q.ParamByName(QStringLiteral("opr")).SetAsString(number);
    q.Open();
    std::vector<int> lines;
    for (; !q.Eof(); q.Next()) lines.push_back(q.Fields()[0].AsInteger());
    q.Close();
    return lines;
}

int MaxOperationLine(const QString& number)
{
    TKorChSql k;
    TQuery q;
    // MAX without matching rows yields one row holding NULL, which ScalarInt turns into 0.
    k.Prepare(q, {QStringLiteral("SELECT MAX(") + k.F("NOM_STR") + QStringLiteral(") FROM ") + k.Table +
                  QStringLiteral(" WHERE ") + k.F("OPERS") + QStringLiteral("=:opr AND ") + k.F("NOM_STR") +
                  QStringLiteral("<>0 AND ") + k.F("NOM_STR") + QStringLiteral(" IS NOT NULL")});
    q.ParamByName(QStringLiteral("opr")).SetAsString(number);
    return int(ScalarInt(q));
}

bool OperationHasLine(const QString& number, int line)
{
    TKorChSql k;
    TQuery q;
    k.Prepare(q, {QStringLiteral("SELECT COUNT(") + k.F("NOM_STR") + QStringLiteral(") FROM ") + k.Table,
                  QStringLiteral("WHERE ") + k.F("OPERS") + QStringLiteral("=:opr AND ") + k.F("NOM_STR") + QStringLiteral("=:n")});
    q.ParamByName(QStringLiteral("opr")).SetAsString(number);
    q.ParamByName(QStringLiteral("n")).SetAsInteger(line);
    return ScalarInt(q) > 0;
}

QString OperationGroup(const QString& number)
{
    TKorChSql k;
    if (!k.Has("GRP")) return {};
    TQuery q;
    // MAX brings mixed rows down to one code: with groups A and B in the operation the answer is
    // B.
    k.Prepare(q, {QStringLiteral("SELECT MAX(") + k.F("GRP") + QStringLiteral(") FROM ") + k.Table,
                  QStringLiteral("WHERE ") + k.F("OPERS") + QStringLiteral("=:opr AND ") + k.F("GRP") + QStringLiteral(" IS NOT NULL")});
    q.ParamByName(QStringLiteral("opr")).SetAsString(number);
    q.Open();
    const QString g = q.Eof() ? QString() : q.Fields()[0].AsString();
    q.Close();
    return g;
}

QString StoredOper(const QString& keyField, qint64 key)
{
    TKorChSql k;
    TQuery q;
    // `keyField` is a field name quoted as given, not an alias looked up in the description as the
    // other columns are.
    k.Prepare(q, {QStringLiteral("SELECT ") + k.F("OPER") + QStringLiteral(" FROM ") + k.Table,
                  QStringLiteral("WHERE ") + SqlIdentifier(keyField, k.Kind) + QStringLiteral("=:id")});
    q.ParamByName(QStringLiteral("id")).SetAsInteger(int(key));
    q.Open();
    const QString oper = q.Eof() ? QString() : q.Fields()[0].AsString();
    q.Close();
    return oper;
}

QString OperationName(const QString& number)
{
    TKorChSql k;
    TQuery q;
    // With an OPER column the header is found by OPER. Without one, OPERS is shared by all rows of
    // the operation, so NOM_STR=0 has to pick out the header.
    const QString oper = k.Has("OPER") ? k.F("OPER") : k.F("OPERS");
    QString sql = QStringLiteral("WHERE ") + oper + QStringLiteral("=:opr");
    if (!k.Has("OPER")) sql += QStringLiteral(" AND ") + k.F("NOM_STR") + QStringLiteral("=0");
    k.Prepare(q, {QStringLiteral("SELECT ") + k.F("COMMENT"), QStringLiteral("FROM ") + k.Table, sql});
    // Runs the one prepared query for a given number. No row gives nullopt, which is kept apart
    // from a row whose name is empty.
    auto read = [&](const QString& n) -> std::optional<QString> {
        q.ParamByName(QStringLiteral("opr")).SetAsString(n);
        q.Open();
        std::optional<QString> name;
        if (!q.Eof()) name = q.Fields()[0].AsString();
        q.Close();
        return name;
    };
    std::optional<QString> name = read(number);
    // The second try is for numbers stored without alignment: "  12" is looked up again as "12". A
    // header found with an empty name ends the search.
    if (!name && number.startsWith(u' ')) name = read(number.trimmed());
    return name.value_or(QString());
}

QString CheckNewOperNumber(const QString& typed, int size)
{
    if (Blank(typed)) throw Exception(T(KorChText::NewNumberBlank));
    // Cut to the field before normalising, so a long number is shortened here and does not raise
    // NumberTooLong: for a field of 4, "12345" becomes "1234".
    const QString e1 = size > 0 ? typed.trimmed().left(size) : typed.trimmed();
    const QString e2 = NormaliseOperNumber(e1, size);
    TKorChSql k;
    TQuery q;
    const QString oper = k.F("OPER");
    // Looks for each spelling the number may be stored in. Typed " 7 " for a field of 4, it is
    // sought as " 7 ", "7" and "   7".
    k.Prepare(q, {QStringLiteral("SELECT COUNT(*) FROM ") + k.Table,
                  QStringLiteral("WHERE ") + oper + QStringLiteral("=:e OR ") + oper + QStringLiteral("=:e1 OR ") + oper +
                      QStringLiteral("=:e2")});
    q.ParamByName(QStringLiteral("e")).SetAsString(typed);
    q.ParamByName(QStringLiteral("e1")).SetAsString(e1);
    q.ParamByName(QStringLiteral("e2")).SetAsString(e2);
    // Holds only for the moment of asking, as nothing is locked. CopyOperation therefore checks
    // again inside its transaction.
    if (ScalarInt(q) > 0) throw Exception(T(KorChText::NewNumberTaken));
    return e2;
}

void CopyOperation(const TTblInfo* info, const TKorChAccess& access, const QString& from, const QString& to)
{
    const TKorChSql k(info);
    const TTblField* autoInc = k.Info.FindAutoIncField();
    QStringList names;
    // The auto-increment field is left out, so the copies do not repeat the keys of their
    // originals. The order of `names` ties together the selected columns, the markers :p0, :p1 and
    // so on, and the values.
    for (const auto& f : k.Info.Fields)
        if (f->Physical && f->ColumnKind == 0 && f.get() != autoInc) names << f->FieldName;
    const QString opersName = k.Info.FieldNameByAlias(QStringLiteral("OPERS"));
    const TTblField* operField = k.Info.FindField(QStringLiteral("OPER"));
    // Used twice: inside the transaction before the copy, and after a failure to find out its
    // cause.
    const auto taken = [&] {
        TQuery q;
        k.Prepare(q, {QStringLiteral("SELECT COUNT(*) FROM ") + k.Table + QStringLiteral(" WHERE ") + k.F("OPERS") + QStringLiteral("=:nw")});
        q.ParamByName(QStringLiteral("nw")).SetAsString(to);
        return ScalarInt(q) > 0;
    };
    try {
    RunKorChWrite(k.Info.Database, [&] {
        // A copy needs the right to every source row, since each one is repeated with its group.
        RequireOperationWritable(k, access, from);
        // Another writer may have made the header meanwhile.
        if (taken()) throw Exception(T(KorChText::NewNumberTaken));
        QStringList columns, markers;
        for (int i = 0; i < names.size(); ++i) {
            columns << SqlIdentifier(names[i], k.Kind);
            markers << QStringLiteral(":p") + QString::number(i);
        }
        TQuery rows;
        k.Prepare(rows, {QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") + k.Table + QStringLiteral(" WHERE ") +
                         k.F("OPERS") + QStringLiteral("=:od")});
        rows.ParamByName(QStringLiteral("od")).SetAsString(from);
        rows.Open();
        // All source rows are held in memory and the query is closed before the first insert, so
        // no insert runs while the cursor is open.
        std::vector<std::vector<QVariant>> copied;
        for (; !rows.Eof(); rows.Next()) {
            std::vector<QVariant> values;
            for (int i = 0; i < names.size(); ++i) values.push_back(rows.Fields()[i].Value());
            copied.push_back(std::move(values));
        }
        rows.Close();
        TQuery insert;
        k.Prepare(insert, {QStringLiteral("INSERT INTO ") + k.Table + QStringLiteral(" (") + columns.join(u',') +
                           QStringLiteral(") VALUES (") + markers.join(u',') + u')'});
        // One INSERT is bound anew for each row. When `from` has no rows the loop does nothing,
        // and the copy ends without an error.
        for (const auto& values : copied) {
            for (int i = 0; i < names.size(); ++i) {
                QVariant v = values[size_t(i)];
                // OPERS is replaced in every row, OPER only where it is filled. Copying "12" to
                // "15" gives the header the OPER "15", while a line with a blank OPER keeps it
                // blank.
                if (names[i].compare(opersName, Qt::CaseInsensitive) == 0) v = to;
                if (operField && names[i].compare(operField->FieldName, Qt::CaseInsensitive) == 0 && !Blank(v.toString())) v = to;
                insert.ParamByName(QStringLiteral("p") + QString::number(i)).SetValue(v);
            }
            insert.ExecSQL();
        }
    });
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // Another writer's copy under the same number, stored first, stopped this one.
        if (taken()) throw Exception(T(KorChText::NewNumberTaken));
        // RunKorChWrite has rolled back by now, so rows found under the number would not be this
        // copy's own. With none there the failure had another cause and goes on unchanged.
        throw;
    }
}

void SetOperationGroup(const TKorChAccess& access, const QString& number, const QString& code)
{
    // Both checks come before any SQL: first the right to set groups at all, then the right to the
    // new code. A blank code passes the second for everyone.
    RequireAdministratorRight();
    RequireKorChGroup(access, code);
    const TKorChSql k;
    // Without a GRP column there is nothing to set, so the call ends quietly, though only after
    // the rights have been checked.
    if (!k.Has("GRP")) return;
    RunKorChWrite(k.Info.Database, [&] {
        // The earlier check covered the new code; this one covers the groups the rows have now, so
        // an operation cannot be taken over from a group that is not his.
        RequireOperationWritable(k, access, number);
        TQuery q;
        k.Prepare(q, {QStringLiteral("UPDATE ") + k.Table + QStringLiteral(" SET ") + k.F("GRP") + QStringLiteral("=:g WHERE ") +
                      k.F("OPERS") + QStringLiteral("=:opr")});
        // The literal of an empty code is one blank: such rows count as having no group.
        q.ParamByName(QStringLiteral("g")).SetAsString(Blank(code) ? QStringLiteral(" ") : code.trimmed());
        // The number alone selects the rows, so the header and all lines get the same group,
        // whatever each had before.
        q.ParamByName(QStringLiteral("opr")).SetAsString(number);
        q.ExecSQL();
    });
}
