/*
 * Carries out the single-table steps of opening, creating, reindexing, packing and restructuring,
 * with errors worded under the table's alias. They lean on one probe, a query that returns no row:
 * the engine code of its failure tells a missing table, which may be created, from one refused for
 * a stated reason. Reindexing and packing probe before they change anything. Restructuring
 * compares the columns read through the same query with the description and calls the table
 * manager only when the CallRestrCond settings ask for it.
 */
#include "tables/tbl_table_steps.h"

#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_ddl.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "common/qualified_name.h"
#include "platform/db/field.h"
#include "tables/tbl_restruct.h"
#include "tables/xtable.h"
#include "tables/xtable_structure.h"

#include <functional>

namespace {

constexpr char16_t kTooMany[] = u"Слишком много открытых таблиц";
constexpr char16_t kBadParams[] = u"Неверные параметры открытия";
constexpr char16_t kMissing[] = u"Таблица отсутствует";
constexpr char16_t kUnknownFormat[] = u"Формат таблицы неизвестен";
constexpr char16_t kOpenError[] = u"Ошибка открытия таблицы";
constexpr char16_t kBusy[] = u"Таблица занята другим процессом";
constexpr char16_t kNoRights[] = u"Нет прав на открытие таблицы";
constexpr char16_t kReadOnly[] = u"Таблица закрыта от записи";
constexpr char16_t kBadPath[] = u"Неверный путь к таблице";
constexpr char16_t kUnknown[] = u"Неизвестная ошибка открытия таблицы";
constexpr char16_t kCreateQuestion[] = u"\n\nСоздать новую таблицу?";
constexpr char16_t kWizardCaption[] = u"Мастер таблиц";
constexpr char16_t kCreateRefused[] = u"Отказ от создания";
constexpr char16_t kCreateFailed[] = u"Ошибка создания таблицы";
constexpr char16_t kIndexFailed[] = u"Ошибка создания индекса ";
constexpr char16_t kNoPacking[] = u". Для этого типа упаковка невозможна";
constexpr char16_t kRestructRefused[] = u"Отказ от изменения структуры";
constexpr char16_t kGuidOnlyLater[] = u"Проверка структуры только в 11 версии";

// The engine's code for a refused right: the servers' own codes have no class of their own.
constexpr int kNoAccess = 10498;

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// The alias is put in front once only, because a reason may already have passed through here in an
// inner step: for alias T, "T. x" stays as it is and "x" becomes "T. x".
[[noreturn]] void Raise(const TTblInfo& info, const QString& reason)
{
    const QString head = info.Alias + QStringLiteral(". ");
    throw Exception(reason.startsWith(head) ? reason : head + reason);
}

bool IsDbfKind(const TTblInfo& info)
{
    return info.ServerKind == TblServer::Dbase || info.ServerKind == TblServer::FoxPro;
}

}  // namespace

// Every entry of the error is searched, since the refused right need not stand in the first one.
// Without such an entry the error's own code is returned unchanged.
int TableSteps::EngineCodeOf(const EDBEngineError& e)
{
    for (int i = 0; i < e.ErrorCount(); ++i) {
        const TDBError& entry = e.Errors(i);
        // Firebird's "no permission for ... access" (SQL code and status code); SQLite's
        // refused authorisation.
        if (entry.NativeError == -551 || entry.NativeError == 335544352 || entry.NativeError == 23 ||
            entry.Message.contains(QLatin1String("no permission"), Qt::CaseInsensitive))
            return kNoAccess;
    }
    return e.ErrorCode();
}

QString TableSteps::ProbeReason(int engineCode)
{
    switch (engineCode) {
    case 9483: return Text(kTooMany);
    case 9986:
    case 9990: return Text(kBadParams);
    // These four codes mean that the table is absent. The empty string lets CheckTableExists go on
    // to the creation, so a code added here would have a table created where an error is now
    // reported.
    case 9987:
    case 9988:
    case DbiErr::NoSuchTable:
    case 11010: return QString();
    case 9991: return Text(kUnknownFormat);
    case DbiErr::Locked:
    case DbiErr::TableInUse: return Text(kBusy);
    case kNoAccess: return Text(kNoRights);
    case DbiErr::TableReadOnly: return Text(kReadOnly);
    case 11011:
    case DbiErr::NoDatabase: return Text(kBadPath);
    // An unlisted code counts as an error and not as a missing table, so an unfamiliar failure
    // cannot lead to a creation.
    default: return Text(kUnknown);
    }
}

// The condition is false for every row, yet the server must still resolve the table and its
// columns. That is why the same text serves both to test the table and to read its field
// definitions.
QString TableSteps::ProbeSql(const TTblInfo& info)
{
    // Quoted and checked: a name that is no identifier never reaches the server. No row is
    // read, so no other user's work is locked.
    return QStringLiteral("SELECT * FROM ") + SqlIdentifier(info.PhysicalName.trimmed(), info.ServerKind, true) +
           QStringLiteral(" WHERE 1=0");
}

bool CheckTableExists(const TTblInfo& info, bool create, bool /*dbfSource*/, int* created)
{
    // No table files are served: a description of a file kind cannot be opened here.
    if (IsDbfKind(info)) Raise(info, Text(kUnknownFormat));
    QString engineMessage;
    try {
        // The database is looked up inside the try, so a failure to reach it is reported under the
        // table's alias like a failed probe.
        TDatabase& db = *GetTblMan()->GetDatabase(info.Database);
        TQuery q;
        q.DatabaseName = db.DatabaseName;
        q.SQL << TableSteps::ProbeSql(info);
        q.Open();
        q.Close();
        return false;
    } catch (const EDBEngineError& e) {
        const QString reason = TableSteps::ProbeReason(TableSteps::EngineCodeOf(e));
        // Only an empty reason goes past this line; the server's message is kept for the question
        // asked below.
        if (!reason.isEmpty()) Raise(info, reason);
        engineMessage = e.Message();
    } catch (const Exception& e) {
        Raise(info, e.Message().isEmpty() ? Text(kOpenError) : e.Message());
    }
    if (!create) Raise(info, Text(kMissing));
    if (CallRestrCond().CrQuestion) {
        const QString text =
            FormatTblString(TblMsg::CannotOpen, {info.Alias, engineMessage}) + Text(kCreateQuestion);
        // A refusal is raised and not returned, so a caller that gets control back can count on
        // the table being there.
        if (GetPrompts().Message(TMsgKind::Confirmation, Text(kWizardCaption), text, mbYes | mbNo, mrYes) != mrYes)
            Raise(info, Text(kCreateRefused));
    }
    try {
        GetTblMan()->CreateTable(info, false);
    } catch (const Exception&) {
        Raise(info, Text(kCreateFailed));
    }
    // Counted after CreateTable has returned, so a refused or failed creation leaves the counter
    // as it was.
    if (created) ++*created;
    return false;
}

namespace {

// Runs `step` in one transaction of the table's database (SQLite or Firebird, no transaction
// open): false, with nothing of it made, when a statement or the commit was refused.
bool AllOrNothing(const TTblInfo& info, TDatabase& db, const std::function<void()>& step)
{
    try {
        if (db.ServerKind() == skLocal) {
            db.StartTransaction();
            try {
                step();
                db.Commit();
            } catch (...) {
                // The error may come from the commit itself with the transaction already ended,
                // hence the test before the rollback. The rethrow hands the error to the outer
                // handler, which turns it into false.
                if (db.InTransaction()) db.Rollback();
                throw;
            }
        } else {
            // Firebird checks much of it only at the commit.
            TFirebirdDdl::TAllOrNothing group(db);
            step();
            group.Commit();
        }
    } catch (const Exception&) {
        // Flushed after a failure as well: what was cached while the step ran may describe a state
        // that the rollback has undone.
        GetTblMan()->FlushSchemaCache(info);
        return false;
    }
    GetTblMan()->FlushSchemaCache(info);
    return true;
}

// An open transaction rules the grouped way out, because AllOrNothing starts and ends one of its
// own and must not decide over the caller's earlier work.
bool TransactionalDdl(const TDatabase& db)
{
    return !db.InTransaction() && (db.ServerKind() == skLocal || db.ServerKind() == skInterBase);
}

}  // namespace

// With three indexes of which the second is refused, the common transaction is undone, then each
// index gets its own: the result is 1 and `protocol` gains one line. The failed common attempt
// itself is neither counted nor reported.
int ReindexTable(const TTblInfo& info, QStringList& protocol)
{
    // The table must open before anything is dropped: a busy or missing table keeps its indexes.
    CheckTableExists(info, false, false);
    TTblMan& man = *GetTblMan();
    TDatabase& db = *man.GetDatabase(info.Database);
    const auto dropAll = [&] {
        try {
            man.DropIndexes(info);
        } catch (const Exception&) {
            // What cannot be dropped is created again below or reported there.
        }
    };
    int failures = 0;
    if (TransactionalDdl(db)) {
        // All dropped and made again at once; when one fails, nothing of it stands and each
        // index is made alone, so that a failed one keeps the old index of its name.
        if (AllOrNothing(info, db, [&] {
                dropAll();
                for (const auto& index : info.Indexes) man.CreateIndex(info, *index);
            }))
            return 0;
        for (const auto& index : info.Indexes) {
            if (!AllOrNothing(info, db, [&] {
                    // A primary key stands under whatever name the table was made with: it
                    // goes with the new one.
                    if (index->Primary && db.ServerKind() == skInterBase) {
                        TFirebirdDdl ddl(db);
                        const QString table = info.PhysicalName.trimmed();
                        for (const auto& key : ddl.KeyConstraints(table)) {
                            if (key.Type == QLatin1String("PRIMARY KEY")) ddl.DropConstraint(table, key.Name);
                        }
                    }
                    man.CreateIndex(info, *index);
                })) {
                protocol << info.Alias + QStringLiteral(". ") + Text(kIndexFailed) + index->Name;
                ++failures;
            }
        }
        return failures;
    }
    // Here no rollback can bring a dropped index back, so the loop goes on past a failure and
    // still makes the others.
    dropAll();
    for (const auto& index : info.Indexes) {
        try {
            man.CreateIndex(info, *index);
        } catch (const Exception&) {
            protocol << info.Alias + QStringLiteral(". ") + Text(kIndexFailed) + index->Name;
            ++failures;
        }
    }
    return failures;
}

void PackTable(const TTblInfo& info, QStringList* packed)
{
    TDatabase* db = nullptr;
    try {
        db = GetTblMan()->GetDatabase(info.Database);
    } catch (const Exception& e) {
        Raise(info, e.Message());
    }
    // The text itself begins with ". ", so it is joined to the alias directly; Raise would put a
    // second separator in front of it.
    if (db->ServerKind() != skLocal || IsDbfKind(info)) throw Exception(info.Alias + Text(kNoPacking));
    CheckTableExists(info, false, false);
    if (packed) {
        // VACUUM rewrites the whole database file, so another table of the same database needs no
        // second run. The name is noted before the statement runs, which means a refused VACUUM is
        // not repeated for the next table either.
        if (packed->contains(info.Database, Qt::CaseInsensitive)) return;
        packed->append(info.Database);
    }
    try {
        db->Execute(QStringLiteral("VACUUM"));
    } catch (const Exception& e) {
        Raise(info, e.Message());
    }
}

// The definitions are copied while the query is still open. Errors pass without the alias here;
// RestructOneTable adds it for its own call.
void ReadTableFieldDefs(const TTblInfo& info, TFieldDefs& defs)
{
    TDatabase& db = *GetTblMan()->GetDatabase(info.Database);
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL << TableSteps::ProbeSql(info);
    q.Open();
    defs = q.FieldDefs();
    q.Close();
}

// The list and the verdict are separate: every difference found is worded, but only one whose
// setting is on makes the result true. With LenFld alone set, a missing field and a short column
// are both listed, and only the short column gives true.
bool CompareStructure(const TTblInfo& info, const TFieldDefs& defs, QStringList& differences,
                      const TCallRestrCond& settings)
{
    differences.clear();
    bool verdict = false;
    const auto add = [&](int code, const QString& name, bool condition) {
        differences << FormatTblString(code, {name});
        verdict = verdict || condition;
    };
    int stored = 0;
    for (const auto& desc : info.Fields) {
        // Such a field has no column to compare, and it must stay out of `stored`, which is set
        // against the number of columns below.
        if (desc->ColumnKind != 0) continue;
        ++stored;
        const TFieldDef* def = defs.Find(desc->FieldName);
        if (!def) {
            add(TblMsg::NoTableField, desc->FieldName, settings.NoFld);
            continue;
        }
        int subtype = 0;
        const int kind = FieldTypeToKind(def->DataType, subtype);
        if (!StoredTypeMatches(*desc, kind, subtype, info.ServerKind)) {
            add(TblMsg::FieldTypeDiffers, def->Name, settings.TypeFld);
            // Lengths of unlike types say nothing, so a wrong type ends the checks of this field.
            continue;
        }
        // A column of 20 under a described length of 30 is listed; one of 40 passes.
        if (desc->Kind == TblKind::Character && kind == TblKind::Character && def->Size < desc->Length)
            add(TblMsg::FieldSizeDiffers, def->Name, settings.LenFld);
        else if (desc->Kind == TblKind::Number && info.ServerKind == TblServer::Paradox && subtype == 16 &&
                 def->Size < desc->Length)
            add(TblMsg::FieldSizeDiffers, def->Name, settings.LenFld);
        // A larger column is no difference; the servers keep other numbers whole.
    }
    // With no difference so far, each stored field has found its column, so a larger count points
    // to an extra one: 6 columns against 5 stored fields. DelFld then decides whether it affects
    // the verdict.
    if (!differences.isEmpty() || (settings.MoreFld && defs.Count() > stored)) {
        for (int i = 0; i < defs.Count(); ++i) {
            if (info.Fields.IndexOfName(defs.Items(i).Name) < 0)
                add(TblMsg::NoDescribedField, defs.Items(i).Name, settings.DelFld);
        }
    }
    return verdict;
}

namespace {

bool RestructSteps(TTblInfo& info)
{
    TTblMan& man = *GetTblMan();
    const TCallRestrCond& settings = CallRestrCond();
    const int temp = CheckRestructTempTable(info, false);
    if (temp == RestructTemp::Cancel) Raise(info, Text(kRestructRefused));
    const bool fromDbf = temp == RestructTemp::None && CheckTableExists(info, false, true);
    man.FlushSchemaCache(info);
    bool show;
    // In these cases the restructuring goes ahead without a comparison, and Regime() alone sets
    // `show`: 0 gives true.
    if (settings.All || fromDbf || temp == RestructTemp::Use) {
        show = settings.Regime() == 0;
    } else {
        for (const auto& field : info.Fields) {
            if (field->SubType == TblSubtype::Guid) Raise(info, Text(kGuidOnlyLater));
        }
        TFieldDefs defs;
        ReadTableFieldDefs(info, defs);
        QStringList differences;
        show = CompareStructure(info, defs, differences, settings);
        // Nothing that the settings ask for was found, so the table stays as it is. The answer
        // Drop must still be carried out before returning, and a failure of that drop has its own
        // code.
        if (!show) {
            if (temp == RestructTemp::Drop) {
                try {
                    man.DropTable(QualifiedNameToAlias(info.PhysicalName, info.ServerKind), info.ServerKind, true,
                                  info.Database);
                } catch (const Exception&) {
                    throw ERestructError(RestructCode::TempDrop);
                }
            }
            return false;
        }
        // Declining the dialog raises, which keeps the result false for the case that nothing had
        // to be done.
        if (settings.Message && !ShowStruErrDialog(MakeStruErrView(info.Alias, differences)))
            Raise(info, Text(kRestructRefused));
    }
    if (!man.RestructTable(info, false, show, temp)) Raise(info, Text(kRestructRefused));
    return true;
}

}  // namespace

// Errors of the table manager and of the column read may come without the alias; it is added here,
// and messages that already carry it are left alone.
bool RestructOneTable(TTblInfo& info)
{
    try {
        return RestructSteps(info);
    } catch (const Exception& e) {
        Raise(info, e.Message());
    }
}
