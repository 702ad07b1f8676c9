#pragma once
// TTblLoad: fills the physical table of one description with the rows of a table of any
// database alias. It reads both column lists, pairs destination fields with source fields (by
// equal names, then by hand; one source may feed several destinations), and copies in one
// transaction of the destination: the old rows deleted first when asked, a failed copy taking
// the deletion back with it. The auto-increment values are loaded as given: each server's
// step that lets them through runs before the copy and is undone after it, whatever happened.

#include "tables/field_map.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TTblInfo;

namespace TblLoadText {
inline constexpr char16_t Caption[] = u"Заполнение таблицы данными";
inline constexpr char16_t Counts[] = u"Обработано:  %ld записей.\nНарушение уник. первичного ключа:  %ld записей.";
inline constexpr char16_t AskDelete[] = u"Удалить из таблицы старые данные?";
inline constexpr char16_t DeleteFailed[] = u"Ошибка удаления данных\n";
inline constexpr char16_t CopyFailed[] = u"Ошибка копирования данных\n";
inline constexpr char16_t TableNotFound[] = u"Таблица не найдена";
inline constexpr char16_t MissingTableName[] = u"Missing TableName property";
inline constexpr char16_t CannotOpenDb[] = u"Невозможно открыть базу данных!";
inline constexpr char16_t ForTable[] = u"Для таблицы ";
inline constexpr char16_t NoTrigger[] = u" отсутствует\nтриггер поддержки автоинкремента ";
inline constexpr char16_t NoSequence[] = u" отсутствует\nпоследовательность ";
inline constexpr char16_t MakeSequence[] = u",обеспечивающая инкремент.\nСоздать?";
// Our own: the condition is a WHERE of one SELECT and nothing else.
inline constexpr char16_t BadCondition[] = u"Условие отбора может быть только условием выборки: \"%1\" недопустимо";
inline constexpr char16_t OpenQuote[] = u"В условии отбора не закрыта кавычка";
}  // namespace TblLoadText

// The statements around the copy into a table whose auto-increment field is loaded, for the
// server kinds whose step is plain SQL: Oracle's trigger and MS SQL's identity insert. Each
// names the physical table as written in the description.
namespace TblLoadSql {
QString OracleTrigger(const QString& physicalName, bool enable);
QString OracleDropSequence(const QString& physicalName);
QString OracleCreateSequence(const QString& physicalName, qint64 maximum);
QString OracleMaximum(const QString& physicalName, const QString& field);
QString IdentityInsert(const QString& physicalName, bool on);
}  // namespace TblLoadSql

// "Обработано: ... записей." with the two counts.
QString TblLoadCountsText(int moved, int keyViolations);

// Raises when the user's condition of the source rows could do more than select them: a ";"
// outside quotes (a second statement), a comment, an open quote, or a word that writes or
// ends the transaction. A blank condition passes.
void CheckLoadCondition(const QString& condition);

// The steps that let the loaded auto-increment values through, by the destination's server
// kind: InterBase's trigger switched off and, after the copy, on again with the generator on
// the largest loaded value; Oracle's trigger likewise and its sequence made anew to start past
// that value; MS SQL's identity insert switched on and off. SQLite keeps the values as given.
// What was switched before is put back after, whether the copy failed or not.
class TTblLoadSteps {
public:
    TTblLoadSteps(const TTblInfo& info, int serverKind, QString fieldName);
    // Each failure goes to `errors`, one message a line; the steps go on.
    void Before(QString& errors);
    void After(QString& errors);

    // Runs one MS SQL statement on the destination's database (tests record them).
    std::function<void(const QString& sql)> Run;

private:
    const TTblInfo& info_;
    int kind_;
    QString field_;
    bool triggerOff_ = false;
    bool identityOn_ = false;
};

class TTblLoad {
public:
    // `info` belongs to the caller and outlives the loader.
    explicit TTblLoad(TTblInfo& info);

    struct TOptions {
        bool DeleteOld = false;
        bool UseQuery = false;
        QString Condition;
    };
    struct TResult {
        bool Copied = false;
        int Moved = 0;
        int KeyViolations = 0;
        // The copy's (or the deletion's) failure as the warning shows it; empty after a copy.
        QString CopyError;
        // What the steps around the copy raised, one message a line.
        QString StepErrors;
    };

    // The destination's columns, read from the database; raises when it cannot be read.
    void OpenDest();
    // The tables of an alias, as the source list offers them; raises when it does not open.
    static QStringList SourceTables(const QString& alias);
    // The source table of the list whose name matches the destination's physical name (the
    // owner and the file extension left aside as the alias's driver lists them); -1: none.
    int MatchingSourceTable(const QStringList& tables, const QString& driver) const;
    // The source's columns read and paired with the destination's by name.
    void SetSource(const QString& alias, const QString& table);
    // Empties the pairing and forgets the source columns.
    void ClearSource();

    // The pairing by hand: `Pair` gives the destination field the source field, or takes it
    // away when it is the one it has (answers false then); `Release` takes it away.
    bool Pair(int dest, int source);
    void Release(int dest) { Fields.Release(dest); }
    int MarkedCount() const { return Fields.MappedCount(); }
    // Source fields that at least one destination takes.
    int SourcesInUse() const { return Fields.UsedSources(); }
    // The destination's columns and the source's, in column order.
    const QStringList& DestFields() const { return Fields.Dest(); }
    const QStringList& SourceFields() const { return Fields.Source(); }

    // "DEST=SOURCE" lines of the copy, in the destination's order.
    QStringList Mappings() const;
    // The SELECT of the paired source columns, with the condition as its WHERE.
    QString SourceSelect(const QString& condition) const;
    // The position of the destination's auto-increment column when it is paired, else -1.
    int AutoIncPosition() const;
    // Whether the copy goes through the data layer's plain batch move (a text or image field
    // on Oracle or MS SQL); the condition is not applied then.
    bool UsesPlainMove() const;
    // The server kind whose rules the load follows: the destination database's own.
    int ServerKind() const;

    TResult Load(const TOptions& options);

    TTblInfo& Info;
    // The pairing of the destination's columns with the source's (matched by name only), the
    // one the field-map widget of the dialog shows and edits.
    TFieldMap Fields;
    QString SourceAlias;
    QString SourceTable;

private:
    void Copy(const TOptions& options, TResult& result);
};
