/*
 * Rebuilds a database table from its changed description and carries its rows and its
 * auto-increment counter over to the new one. Run settles the source name src_ and the destination
 * name dest_, creates the destination, lets MoveRows fill it and drops the source only after a
 * move that did not fail. What is learnt on the way travels in savedCounter_ and autoIncField_ to
 * KeepCounter, which works near the end. Step gives a failure the code of its stage, and the
 * RestructSql functions build the statement texts. The private methods depend on the order in Run
 * and are not meant to be called alone.
 */
#include "tables/tbl_restructure.h"

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/message_boxes.h"
#include "common/qualified_name.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/batch_move.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_ddl.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table.h"
#include "tables/ib_objects.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_restruct.h"
#include "tables/tbl_restruct_messages.h"
#include "tables/xtable.h"
#include "tables/xtable_ddl.h"
#include "tables/xtransaction.h"

#include <QDateTime>
#include <QVariantMap>

#include <algorithm>

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

// A range check on the enumerators: a kind placed between Paradox and FoxPro counts as a file
// kind, here and in the SQLite branches of Run and KeepCounter.
bool IsFileKind(int kind) { return kind >= TblServer::Paradox && kind <= TblServer::FoxPro; }
// The file kinds share the local SQL dialect. Another kind passes through unchanged, so its
// TblServer number must equal its number as an SQL dialect.
int SqlKindOf(int kind) { return IsFileKind(kind) ? int(skLocal) : kind; }

[[noreturn]] void Fail(int code, const Exception& e)
{
    // The codes with a fixed text keep it as their first line, followed by the reason.
    const QString fixed = RestructErrorText(code);
    // These codes give the reason alone, even when it is empty.
    if (fixed.isEmpty() || code == RestructCode::Move) throw ERestructError(e.Message(), code);
    throw ERestructError(e.Message().isEmpty() ? fixed : fixed + u'\n' + e.Message(), code);
}

// Runs a step; any failure but a restructuring error of its own becomes one with the code.
template <typename F>
void Step(int code, F&& step)
{
    try {
        step();
    } catch (const ERestructError&) {
        // An inner Step keeps its own code: when creating the primary key fails inside the
        // AutoIncObjects step of Run, the caller still sees Indexes.
        throw;
    } catch (const Exception& e) {
        Fail(code, e);
    }
}

// Returns the first column of the first row. No row and a NULL both give an invalid QVariant,
// which toLongLong turns into 0, so MAX over an empty table reads as 0 in the callers.
QVariant Scalar(TDatabase& db, const QString& sql, const QVariantMap& binds = {})
{
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL << sql;
    for (auto it = binds.begin(); it != binds.end(); ++it) q.ParamByName(it.key()).SetValue(it.value());
    q.Open();
    const QVariant value = q.IsEmpty() || q.Fields()[0].IsNull() ? QVariant() : q.Fields()[0].Value();
    q.Close();
    return value;
}

// Walks the whole result to count it, which suits the catalogue lookups here that match a
// constraint by name.
int RowCount(TDatabase& db, const QString& sql, const QVariantMap& binds)
{
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL << sql;
    for (auto it = binds.begin(); it != binds.end(); ++it) q.ParamByName(it.key()).SetValue(it.value());
    q.Open();
    int rows = 0;
    for (; !q.Eof(); q.Next()) ++rows;
    q.Close();
    return rows;
}

// Returns the last number SQLite gave out for the table, or -1 when it has no counter row.
// KeepCounter needs -1 apart from 0 to choose between INSERT and UPDATE.
qint64 SqliteCounter(TDatabase& db, const QString& table)
{
    try {
        const QVariant v = Scalar(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE lower(name) = lower(:NAME)"),
                                  {{QStringLiteral("NAME"), table}});
        return v.isNull() ? -1 : v.toLongLong();
    } catch (const Exception&) {
        // No table of the database has had an auto-increment field yet.
        return -1;
    }
}

}  // namespace

// Statements.

QString RestructSql::MSConstraintQuery() { return QStringLiteral("SELECT name FROM sysobjects WHERE name = :NAME"); }

QString RestructSql::MSDropConstraint(const QString& physicalName, const QString& constraint)
{
    return QStringLiteral("ALTER TABLE ") + SqlIdentifier(TextAfterDot(physicalName.trimmed()), skMSSQL) +
           QStringLiteral(" DROP CONSTRAINT ") + SqlIdentifier(constraint, skMSSQL);
}

// SQL Server allows explicit identity values for one table per session at a time, so an ON has to
// be followed by an OFF.
QString RestructSql::MSIdentityInsert(const QString& table, bool on)
{
    return QStringLiteral("SET IDENTITY_INSERT ") + SqlIdentifier(table.trimmed(), skMSSQL, true) +
           (on ? QStringLiteral(" ON") : QStringLiteral(" OFF"));
}

// Reading NEXTVAL uses up a number of the sequence. That costs nothing here, because
// DropOracleAutoInc drops the sequence right afterwards.
QString RestructSql::OracleNextValue(const QString& table)
{
    return QStringLiteral("SELECT ") + SqlIdentifier(table.trimmed() + QStringLiteral("_SEQ"), skOracle) +
           QStringLiteral(".NEXTVAL FROM SYS.DUAL");
}

// Table ORDERS has the sequence ORDERS_SEQ and the trigger ORDERS_ATRG. OracleTriggerSwitch and
// OracleRecreateAutoInc build the same names, so a changed suffix must change in all of them.
QStringList RestructSql::OracleDropAutoInc(const QString& table)
{
    const QString t = table.trimmed();
    return {QStringLiteral("DROP SEQUENCE ") + SqlIdentifier(t + QStringLiteral("_SEQ"), skOracle),
            QStringLiteral("DROP TRIGGER ") + SqlIdentifier(t + QStringLiteral("_ATRG"), skOracle)};
}

QString RestructSql::OracleTriggerSwitch(const QString& table, bool enable)
{
    return QStringLiteral("ALTER TRIGGER ") + SqlIdentifier(table.trimmed() + QStringLiteral("_ATRG"), skOracle) +
           (enable ? QStringLiteral(" ENABLE") : QStringLiteral(" DISABLE"));
}

// Over an empty table this yields NULL, which KeepCounter reads as 0, so numbering can start at 1.
QString RestructSql::OracleFieldMax(const QString& table, const QString& field)
{
    return QStringLiteral("SELECT MAX(") + SqlIdentifier(field, skOracle) + QStringLiteral(") FROM ") +
           SqlIdentifier(table.trimmed(), skOracle, true);
}

// The order matters: the old sequence has to go before its name can be used again, and the trigger
// comes last because it reads the sequence. KeepCounter forgives a failure only of the statement
// that begins with DROP. The start is the next number to give: with 58 the first new row gets 58.
QStringList RestructSql::OracleRecreateAutoInc(const QString& table, const QString& field, qint64 start)
{
    const QString t = SqlIdentifier(table.trimmed(), skOracle, true);
    const QString seq = SqlIdentifier(table.trimmed() + QStringLiteral("_SEQ"), skOracle);
    const QString trg = SqlIdentifier(table.trimmed() + QStringLiteral("_ATRG"), skOracle);
    return {QStringLiteral("DROP SEQUENCE ") + seq,
            QStringLiteral("CREATE SEQUENCE ") + seq + QStringLiteral(" INCREMENT BY 1 START WITH ") +
                QString::number(start) + QStringLiteral(" MINVALUE 1"),
            QStringLiteral("CREATE OR REPLACE TRIGGER ") + trg + QStringLiteral(" BEFORE INSERT ON ") + t +
                QStringLiteral(" REFERENCING OLD AS OLD NEW AS NEW FOR EACH ROW BEGIN SELECT ") + seq +
                QStringLiteral(".NEXTVAL INTO :NEW.") + SqlIdentifier(field, skOracle) +
                QStringLiteral(" FROM SYS.DUAL; END;")};
}

// Firebird stores unquoted names in upper case, so the caller binds the table name in upper case.
QString RestructSql::IBPrimaryKeyQuery()
{
    return QStringLiteral("SELECT RDB$CONSTRAINT_TYPE FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = :NAME "
                          "AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'");
}

QString KeyViolTableNameFor(const QString& table, int serverKind)
{
    const QString suffix =
        QStringLiteral("_KEYVIOL_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    QString base = TextAfterDot(table.trimmed());
    const int limit = serverKind == TblServer::InterBase || serverKind == TblServer::Oracle ? 30 : 120;
    // The suffix is 24 characters long, so a limit of 30 leaves 6 for the table and a limit of 120
    // leaves 96: ORDERS_ARCHIVE is cut to ORDERS under the shorter one. The base is cut rather
    // than the suffix, since the time is what sets the names of two runs apart. At least one
    // character of the base is allowed.
    base.truncate(std::max<int>(1, limit - int(suffix.size())));
    return base.toUpper() + suffix;
}

// The run.

QString TTblRestructure::ReportText() const
{
    QString text = FormatTblString(TblMsg::RestructDone, {QString::number(MovedCount), QString::number(KeyViolCount)});
    if (!KeyViolTableName.isEmpty()) text += Txt(RestructText::KeyViolKept).arg(KeyViolTableName);
    return text;
}

// The questions about lost columns and lost rows come before the first change to a table, so a
// refusal there leaves the tables as they were. From the wait cursor on, the steps change the
// database one after another.
void TTblRestructure::Run(bool interactive)
{
    // Results and carried state of an earlier run are cleared, so the same object can run again. A
    // savedCounter_ of -1 means that no counter is known, and it loses to a real value in the
    // later std::max calls.
    MovedCount = KeyViolCount = 0;
    KeyViolTableName.clear();
    savedCounter_ = -1;
    autoIncField_.clear();
    const int kind = info_.ServerKind;
    man_.FlushSchemaCache(info_);

    // Source columns no mapping takes are lost.
    if (MoveData && UsedSources < SourceCount) {
        if (!interactive && !CallRestrCond().DataLost) throw ERestructError(RestructCode::NotAllMarked);
        if (GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), Txt(RestructText::NotAllMarked), mbYes | mbNo,
                                 mrNo) != mrYes)
            throw ERestructError(RestructCode::Declined);
    }
    NewName = NewName.trimmed();
    OldName = OldName.trimmed();
    if (NewName.isEmpty()) throw ERestructError(RestructCode::NoName);
    // Without the move the rows of the old table would go with it: only on the user's word.
    if (!MoveData && !OldName.isEmpty()) {
        TTblInfo probe;
        probe.Assign(info_);
        // A missing old table counts as 0 rows, so there is nothing to lose and no question.
        const int rows = man_.TableExists(probe, OldName) ? CountTableRecords(OldName, info_.Database) : 0;
        if (rows > 0) {
            if (!interactive) throw ERestructError(RestructCode::Declined);
            const QString text = Txt(RestructText::RowsLost).arg(OldName).arg(rows);
            if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text, mbYes | mbNo, mrNo) != mrYes)
                throw ERestructError(RestructCode::Declined);
        }
    }

    TWaitCursor wait;
    TDatabase& db = *man_.GetDatabase(info_.Database);
    // Taken before info_.PhysicalName becomes NewName further down: the trigger, the generator and
    // the table to drop belong to the old name.
    const QString physical = info_.PhysicalName.trimmed();
    if (kind == TblServer::MSSQL) DropMSPrimaryKey();
    if (kind == TblServer::Oracle) savedCounter_ = DropOracleAutoInc();
    QString autoIncName;
    if (kind == TblServer::InterBase) {
        autoIncName = info_.AutoIncFieldName().trimmed();
        Step(RestructCode::AutoIncObjects, [&] {
            if (FirstPrimary(info_) && man_.TableExists(info_)) {
                // Stays 0 when the catalogue query fails, so a failed query is treated like a
                // missing primary key and the indexes are created.
                int keys = 0;
                try {
                    keys = RowCount(db, RestructSql::IBPrimaryKeyQuery(), {{QStringLiteral("NAME"), physical.toUpper()}});
                } catch (const Exception&) {
                }
                if (keys != 1) Step(RestructCode::Indexes, [&] { man_.CreateIndexes(info_); });
            }
            // The trigger goes first, because Firebird refuses to drop a generator that a trigger
            // still uses. The value the generator had is kept as the first candidate for
            // savedCounter_.
            DropIBTrigger(physical, info_.Database);
            savedCounter_ = DropIBGenerator(physical, info_.Database, false);
        });
    }

    // Names that differ only in case mean the same table. It must step aside, so its rows are read
    // under the temporary name while dest_ keeps the old one. With different names the rows are
    // read straight from OldName.
    if (OldName.compare(NewName, Qt::CaseInsensitive) == 0) {
        dest_ = OldName;
        src_ = QualifiedNameToAlias(OldName, kind);
        // Indexes follow a table through a rename, and on SQLite, Firebird and Oracle their names
        // are unique beyond the table. Left in place, they would clash with equally named indexes
        // of the new table.
        Step(RestructCode::Indexes, [&] {
            TTblInfo old;
            old.Assign(info_);
            old.PhysicalName = OldName;
            if (man_.TableExists(old)) man_.DropIndexes(old);
        });
        PrepareTempTable(interactive);
    } else {
        // The rows come from the preselected table here, so a table still standing under the
        // described name is dropped to make way. A table picked by hand does not lead to this
        // drop.
        if (TempMode == RestructTemp::Use && !OldNameChosen && man_.TableExists(info_)) {
            Step(RestructCode::OldDrop, [&] { man_.DropTable(physical, kind, false, info_.Database); });
        }
        // OldName may be empty. An empty src_ makes the run skip reading the source's counter, the
        // move and the drop of the source.
        src_ = OldName;
        dest_ = NewName;
    }
    // Read after the rename, since SQLite renames the counter row along with the table, and before
    // the source is dropped, since the drop deletes that row.
    if (IsFileKind(kind) && !src_.isEmpty()) savedCounter_ = SqliteCounter(db, src_);
    if (kind == TblServer::InterBase && !src_.isEmpty() && !autoIncName.isEmpty()) {
        // The counter of the old table stays with its rows until the run ends: a failed run
        // leaves it in the temporary table's generator, and the next run takes it from there.
        try {
            // The larger counter wins: with 12 from the dropped generator and 57 from the one of
            // the source, 57 is kept. A negative value means that there is no generator.
            savedCounter_ = std::max(savedCounter_, GetIBGeneratorValue(TFirebirdDdl::GeneratorName(src_), info_.Database));
            // Differs only when the table was moved to its temporary name; a source read under its
            // own name needs no copy of the counter.
            if (src_ != OldName) {
                if (GetIBGeneratorValue(TFirebirdDdl::GeneratorName(src_), info_.Database) < 0)
                    CreateIBGenerator(src_, info_.Database, std::max<qint64>(savedCounter_, 0));
                else
                    SetIBGenerator(info_.Database, TFirebirdDdl::GeneratorName(src_), std::max<qint64>(savedCounter_, 0));
            }
        } catch (const Exception&) {
            // A name too long for a generator of its own: the counter lives in this run only.
        }
    }

    // The new table, with its auto-increment objects and without indexes.
    Step(RestructCode::Create, [&] {
        // Built from a copy, because info_ keeps its old physical name until the new table exists.
        TTblInfo copy;
        copy.Assign(info_);
        copy.PhysicalName = dest_;
        TXTable table;
        table.SetTblInfo(copy);
        table.CreateTable(false, false);
    });
    // The description is saved under the new name only once the table has been created, so a
    // failed creation leaves the saved name alone. This comparison minds case, so a change from
    // ORDERS to Orders is saved too.
    if (NewName != info_.PhysicalName) {
        info_.PhysicalName = NewName;
        man_.SaveTblInfo(info_, true);
    }

    int autoIncIndex = -1;
    if (MoveData && !src_.isEmpty()) {
        // Only the sign of the index is used below. The call also fills autoIncField_, which stays
        // empty without a move and so decides in KeepCounter whether the Oracle sequence is made
        // anew.
        autoIncIndex = kind == TblServer::Dbase || kind == TblServer::FoxPro ? -1 : MappedAutoIncIndex(autoIncField_);
        if (autoIncIndex >= 0) {
            Step(RestructCode::AutoIncSwitch, [&] {
                // The moved rows bring their own numbers, so the server must not number them
                // during the move. On InterBase the trigger is dropped instead and KeepCounter
                // creates it again.
                SuspendAutoInc(true);
                if (kind == TblServer::InterBase) DropIBTrigger(dest_, info_.Database);
            });
        }
        // The error is held as text until the numbering is switched back. Thrown at once, it would
        // leave the destination with identity insert on or its trigger disabled.
        QString moveError;
        try {
            MoveRows();
        } catch (const EAbort&) {
            moveError = RestructErrorText(RestructCode::Move);
        } catch (const Exception& e) {
            moveError = e.Message().isEmpty() ? RestructErrorText(RestructCode::Move) : e.Message();
        }
        if (autoIncIndex >= 0) {
            try {
                SuspendAutoInc(false);
            } catch (const Exception& e) {
                // The move's own error is the one to tell.
                if (moveError.isEmpty()) Fail(RestructCode::AutoIncSwitch, e);
            }
        }
        // Must stay ahead of the drop of the source, which after a failed move still holds the
        // rows.
        if (!moveError.isEmpty()) throw ERestructError(moveError, RestructCode::Move);
    }

    if (!src_.isEmpty()) {
        Step(RestructCode::SourceDrop, [&] {
            // Without a mapped auto-increment field the trigger was not dropped before the move.
            // It goes here, so that KeepCounter can create it in this case as well.
            if (kind == TblServer::InterBase && autoIncIndex < 0 && !autoIncName.isEmpty())
                DropIBTrigger(dest_, info_.Database);
            TTblInfo probe;
            probe.Assign(info_);
            // Refused rows are already in their own table by now, so the source is no longer
            // needed.
            if (man_.TableExists(probe, src_)) man_.DropTable(src_, kind, true, info_.Database);
        });
    }
    // Runs after the move, because the new counter has to take the largest moved number into
    // account.
    Step(RestructCode::AutoIncObjects, [&] { KeepCounter(); });
    if (info_.IndexCreateMode == 1 || info_.IndexCreateMode == 2)
        Step(RestructCode::Indexes, [&] { man_.CreateIndexes(info_); });
    man_.FlushSchemaCache(info_);

    if (interactive || CallRestrCond().Result) InfoBox(Txt(CommonText::InfoBoxCaption), ReportText());
}

// Returns with the old rows under src_ and the name OldName free for the new table, or throws.
// When the temporary name is not taken, a rename is enough.
void TTblRestructure::PrepareTempTable(bool interactive)
{
    const int kind = info_.ServerKind;
    const auto rename = [&] {
        Step(RestructCode::Rename, [&] { man_.RenameTable(OldName, kind, false, src_, info_.Database); });
    };
    TTblInfo probe;
    probe.Assign(info_);
    if (!man_.TableExists(probe, src_)) {
        rename();
        return;
    }
    int d = TempMode;
    // The choice made in the dialog holds only for a preselected table. With one picked by hand,
    // or no usable choice, the question or the setting decides: 1 asks even in an unattended run,
    // 2 uses the temporary table, 3 drops it, and another value ends in TempExists.
    if (OldNameChosen || TempMode == RestructTemp::None || TempMode == RestructTemp::Cancel) {
        const int setting = CallRestrCond().TmpTblExist;
        if (interactive || setting == 1) {
            const QString text = Txt(RestructText::TempTaken).arg(dest_, src_);
            d = GetPrompts().Message(TMsgKind::Confirmation, Txt(RestructText::Caption), text, mbYes | mbNo | mbCancel,
                                     mrYes);
            // The pressed button is compared directly with the RestructTemp values, so Use and
            // Drop must equal the results for Yes and No. Another answer, such as closing the
            // question, counts as Cancel.
            if (d != RestructTemp::Use && d != RestructTemp::Drop) d = RestructTemp::Cancel;
        } else {
            d = setting == 2 ? RestructTemp::Use : setting == 3 ? RestructTemp::Drop : RestructTemp::Cancel;
        }
    }
    if (d == RestructTemp::Drop) {
        // The drop comes first, because the rename needs the temporary name to be free.
        Step(RestructCode::TempDrop, [&] { man_.DropTable(src_, kind, false, info_.Database); });
        rename();
    } else if (d == RestructTemp::Use) {
        // The temporary table already holds the rows to move, so the table under the old name is
        // dropped and nothing is renamed.
        Step(RestructCode::OldDrop, [&] {
            TTblInfo old;
            old.Assign(info_);
            old.PhysicalName = OldName;
            if (man_.TableExists(old)) man_.DropTableOfInfo(old, true);
        });
    } else {
        throw ERestructError(RestructCode::TempExists);
    }
}

// Constraint names in SQL Server are unique within a schema, and a renamed table keeps its
// constraint, so the new table could not take the same name. The constraint is the name of the
// primary index with _1 added: PK_ORDERS gives PK_ORDERS_1. It is looked up first, since dropping
// one that does not exist is an error.
void TTblRestructure::DropMSPrimaryKey()
{
    const TTblIndex* primary = FirstPrimary(info_);
    if (!primary) return;
    const QString constraint = primary->Name.trimmed() + QStringLiteral("_1");
    Step(RestructCode::PrimaryKeyDrop, [&] {
        TDatabase& db = *man_.GetDatabase(info_.Database);
        if (RowCount(db, RestructSql::MSConstraintQuery(), {{QStringLiteral("NAME"), constraint}}) > 0)
            db.Execute(RestructSql::MSDropConstraint(info_.PhysicalName, constraint));
    });
}

// Reads the next number before dropping the sequence, since it is gone afterwards. The result is
// the next number, not the last one given: if 58 is read, 58 can start the new sequence. Without a
// readable sequence it is -1.
qint64 TTblRestructure::DropOracleAutoInc()
{
    TDatabase& db = *man_.GetDatabase(info_.Database);
    qint64 next = -1;
    try {
        next = Scalar(db, RestructSql::OracleNextValue(info_.PhysicalName)).toLongLong();
    } catch (const Exception&) {
        next = -1;
    }
    for (const QString& sql : RestructSql::OracleDropAutoInc(info_.PhysicalName)) {
        try {
            db.Execute(sql);
        } catch (const Exception&) {
            // Not there: nothing to drop.
        }
    }
    return next;
}

// Counts only stored fields: with a calculated field first, then NAME and a mapped auto-increment
// ID, the result is 1. An auto-increment field that no mapping fills is passed over, and without a
// match the name is cleared too.
int TTblRestructure::MappedAutoIncIndex(QString& field) const
{
    int position = 0;
    for (const auto& f : info_.Fields) {
        if (!f->Physical) continue;
        if (f->SubType == TblSubtype::AutoInc) {
            for (const QString& line : Mappings) {
                if (SplitMapping(line).first.compare(f->FieldName, Qt::CaseInsensitive) == 0) {
                    field = f->FieldName.trimmed();
                    return position;
                }
            }
        }
        ++position;
    }
    field.clear();
    return -1;
}

// Called with true before the move and with false after it. Only SQL Server and Oracle get a
// switch statement; for the other kinds just the placeholder part can have an effect.
void TTblRestructure::SuspendAutoInc(bool suspend)
{
    const int kind = info_.ServerKind;
    TDatabase& db = *man_.GetDatabase(info_.Database);
    const QString table = info_.PhysicalName.trimmed();
    // A placeholder row above the batch numbers of the sub-cards carries the counter of the
    // cards' batch numbers past them; it goes again whatever the steps between do.
    QString placeholder;
    if (!suspend && info_.Alias == QStringLiteral("MOVIES")) {
        try {
            TTblInfo sub;
            man_.ReadTblInfo(QStringLiteral("SUBCARDS"), sub);
            const int sk = SqlKindOf(kind);
            const qint64 s = Scalar(db, QStringLiteral("SELECT MAX(PART_NO) FROM ") +
                                            SqlIdentifier(sub.PhysicalName.trimmed(), sk, true))
                                 .toLongLong();
            const qint64 m =
                Scalar(db, QStringLiteral("SELECT MAX(PART_NO) FROM ") + SqlIdentifier(table, sk, true)).toLongLong();
            // With 40 as the largest number of the cards and 55 in the sub-cards, a row with 55 is
            // inserted. On SQL Server this has to happen while identity insert is still on, so it
            // precedes the switch. A failure in this block is ignored and does not stop the run.
            if (m < s) {
                TQuery q;
                q.DatabaseName = db.DatabaseName;
                q.SQL << QStringLiteral("INSERT INTO ") + SqlIdentifier(table, sk, true) +
                             QStringLiteral(" (PART_NO) VALUES (:S)");
                q.ParamByName(QStringLiteral("S")).SetValue(s);
                q.ExecSQL();
                // Set only after the insert succeeded. As the largest number was below s, the
                // later delete by this number meets no other card.
                placeholder = QString::number(s);
            }
        } catch (const Exception&) {
            placeholder.clear();
        }
    }
    const auto removePlaceholder = [&] {
        if (placeholder.isEmpty()) return;
        try {
            TQuery q;
            q.DatabaseName = db.DatabaseName;
            q.SQL << QStringLiteral("DELETE FROM ") + SqlIdentifier(table, SqlKindOf(kind), true) +
                         QStringLiteral(" WHERE PART_NO = :S");
            q.ParamByName(QStringLiteral("S")).SetValue(placeholder.toLongLong());
            q.ExecSQL();
        } catch (const Exception&) {
        }
    };
    try {
        // A failed switch would renumber the moved identities: it is a failure of the run.
        if (kind == TblServer::MSSQL) db.Execute(RestructSql::MSIdentityInsert(dest_, suspend));
        if (kind == TblServer::Oracle) db.Execute(RestructSql::OracleTriggerSwitch(dest_, !suspend));
    } catch (...) {
        // The placeholder is removed on this path too, before the failure goes on to Run.
        removePlaceholder();
        throw;
    }
    removePlaceholder();
}

// Tries one INSERT from SELECT first and falls back to a row-by-row move only when a key is
// violated. Both lists are filled in one pass over Mappings, so that each destination column
// stands opposite its source column.
void TTblRestructure::MoveRows()
{
    TDatabase& db = *man_.GetDatabase(info_.Database);
    const int kind = db.ServerKind();
    QStringList to, from;
    for (const QString& line : Mappings) {
        const auto [d, s] = SplitMapping(line);
        to << SqlIdentifier(d, kind);
        from << SqlIdentifier(s, kind);
    }
    // Without mappings nothing is moved and this is no error: the counts stay 0 and the run goes
    // on.
    if (to.isEmpty()) return;
    // One statement, while no row is refused.
    {
        TXTransaction batch(&db);
        batch.Start();
        try {
            TQuery q;
            q.DatabaseName = db.DatabaseName;
            q.SQL << QStringLiteral("INSERT INTO ") + SqlIdentifier(dest_, kind, true) + QStringLiteral(" (") +
                         to.join(QLatin1Char(',')) + QStringLiteral(")")
                  << QStringLiteral("SELECT ") + from.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                         SqlIdentifier(src_, kind, true);
            q.ExecSQL();
            batch.Commit();
            MovedCount = q.RowsAffected();
            return;
        } catch (const EDBEngineError& e) {
            // The rollback empties the destination of this attempt, so the second way does not
            // meet rows already moved. Errors other than a key violation would come again row by
            // row and end the move here.
            batch.Rollback();
            if (e.ErrorCode() != DbiErr::KeyViol) throw;
        }
    }
    // Row by row, the refused rows kept in a table of their own that no later run overwrites.
    TTable source, destination;
    source.DatabaseName = destination.DatabaseName = info_.Database;
    source.TableName = src_;
    destination.TableName = dest_;
    TBatchMove move;
    move.Source = &source;
    move.Destination = &destination;
    move.Mode = batAppend;
    move.Mappings = Mappings;
    // A refused row is set aside and the move goes on with the next one.
    move.AbortOnKeyViol = false;
    // A value the new field cannot hold stops the move: no row goes missing unseen.
    move.AbortOnProblem = true;
    move.KeyViolTableName = KeyViolTableNameFor(dest_, info_.ServerKind);
    TXTransaction batch(&db);
    batch.Start();
    try {
        move.Execute();
        batch.Commit();
    } catch (...) {
        // Only a transaction still open is rolled back. The first exception travels on, and Run
        // reports its text.
        if (batch.IsStarted()) batch.Rollback();
        source.Close();
        destination.Close();
        throw;
    }
    source.Close();
    destination.Close();
    MovedCount = move.MovedCount;
    KeyViolCount = move.KeyViolCount;
    // The name was set before the move, so it is published only when rows were refused; ReportText
    // mentions the table only if the name is not empty.
    if (KeyViolCount > 0) KeyViolTableName = move.KeyViolTableName;
}

// Sets the numbering of the new table to go on after both the old counter and the largest moved
// number. It reads the new name from info_, so it must run after Run has stored it there.
void TTblRestructure::KeepCounter()
{
    const int kind = info_.ServerKind;
    const QString table = info_.PhysicalName.trimmed();
    TDatabase& db = *man_.GetDatabase(info_.Database);
    if (kind == TblServer::Oracle) {
        // No auto-increment values were moved, so the objects made with the new table stay as they
        // are.
        if (autoIncField_.isEmpty()) return;
        const qint64 m = Scalar(db, RestructSql::OracleFieldMax(table, autoIncField_)).toLongLong();
        for (const QString& sql :
             RestructSql::OracleRecreateAutoInc(table, autoIncField_, std::max(savedCounter_, m + 1))) {
            try {
                db.Execute(sql);
            } catch (const Exception&) {
                // The sequence may be missing, which is fine; a failed CREATE ends the step.
                if (sql.startsWith(QStringLiteral("DROP"))) continue;
                throw;
            }
        }
        return;
    }
    const TTblField* field = info_.FindAutoIncField();
    if (!field) return;
    if (kind == TblServer::InterBase) {
        CreateIBTrigger(table, info_.Database, field->FieldName.trimmed());
        const qint64 m = SelectFieldMax(table, info_.Database, field->FieldName.trimmed());
        // A generator holds the last number given, so the maximum goes in without the 1 added for
        // Oracle.
        SetIBGenerator(info_.Database, TFirebirdDdl::GeneratorName(table), std::max(savedCounter_, m));
        return;
    }
    // SQL Server ends here, with no counter statement of its own.
    if (!IsFileKind(kind)) return;
    // SQLite numbers on from the largest number it ever gave: the old table's counter is kept
    // when it stands above the moved rows.
    const qint64 now = SqliteCounter(db, table);
    // If the old counter was 120 and the largest moved number is 95, 120 is written and the next
    // row gets 121. Nothing is written when neither counter is above 0 or the new table already
    // stands at the wanted value.
    const qint64 wanted = std::max(savedCounter_, now);
    if (wanted <= 0 || wanted == now) return;
    const QVariantMap binds{{QStringLiteral("NAME"), table}, {QStringLiteral("SEQ"), wanted}};
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    // SQLite does not keep the names in sqlite_sequence unique, so a row is inserted only when the
    // table has none; otherwise the existing one is updated.
    q.SQL << (now < 0 ? QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (:NAME, :SEQ)")
                      : QStringLiteral("UPDATE sqlite_sequence SET seq = :SEQ WHERE lower(name) = lower(:NAME)"));
    for (auto it = binds.begin(); it != binds.end(); ++it) q.ParamByName(it.key()).SetValue(it.value());
    q.ExecSQL();
}
