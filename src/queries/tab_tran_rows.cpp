/*
 * Copies, imports and compares the rows of the translator table that describe functions.
 * CopyTabTranRow carries a fixed list of columns from one table to the other and serves both the
 * import and the comparison; ID is not in that list, so new rows get theirs through
 * InsertWithNextKey. CompareTabTran opens the other table through TOtherTabTran, writes the
 * differences of two rows into a protocol, and can then take over the other row. After writes the
 * evaluators are refreshed: directly in NewTabTranFromCurrent, and by a guard object in the import
 * and the comparison.
 */
#include "queries/tab_tran_rows.h"

#include "common/app_exception.h"
#include "common/compare_protocol.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "commondb/next_keys.h"
#include "formula/evaluate.h"
#include "platform/base/prompts.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QFileInfo>
#include <QVariant>

#include <exception>
#include <utility>
#include <vector>

namespace {

// The columns of a function that a copy carries, in the order they are written; the
// ARGnALL flags go as integers, every other column as its text.
const std::vector<QString>& CarriedColumns()
{
    // Built once, on first use. A column added here is copied by both import and comparison, but
    // it is compared only if CompareRow names it too.
    static const std::vector<QString> columns = [] {
        std::vector<QString> c{QStringLiteral("LATNAME"), QStringLiteral("LOCNAME"), QStringLiteral("DESCR"),
                               QStringLiteral("GRP"), QStringLiteral("OPTIONS"), QStringLiteral("FORMULA")};
        const auto numbered = [&c](const char* stem, int count) {
            // Fills the number into the stem: "ARG%1TYPE" with 5 gives ARG1TYPE to ARG5TYPE.
            for (int n = 1; n <= count; ++n) c.push_back(QString::fromLatin1(stem).arg(n));
        };
        numbered("ARG%1TYPE", 5);
        c.push_back(QStringLiteral("RETTYPE"));
        numbered("ARG%1DEF", 5);
        numbered("ARG%1ALL", 5);
        c.push_back(QStringLiteral("SBORTABLE"));
        c.push_back(QStringLiteral("SBORFUNC"));
        numbered("SBORSQL%1", 6);
        numbered("SBORJFPT%1", 6);
        c.push_back(QStringLiteral("SBORINDEX"));
        numbered("SBORIND%1", 6);
        for (const char* name : {"SQL_NAME", "SQL_DATFILE_NAME", "SQL_DOSUM", "SQL_PRM_ISVAL"})
            c.push_back(QString::fromLatin1(name));
        for (int n = 1; n <= 5; ++n) {
            c.push_back(QStringLiteral("SQL_PRM_NAME%1").arg(n));
            c.push_back(QStringLiteral("SQL_PRM_VALUE%1").arg(n));
        }
        return c;
    }();
    return columns;
}

bool IsFlagColumn(const QString& column)
{
    // Matches ARG1ALL to ARG5ALL; of the carried columns no others have both this start and this
    // end.
    return column.startsWith(QLatin1String("ARG")) && column.endsWith(QLatin1String("ALL"));
}

QString T(const char16_t* text) { return QString::fromUtf16(text); }

const char16_t* const kImportCaption = u"Импорт функций";
const char16_t* const kListCaption = u"Сравнение списков";

// The evaluators see the translator table again once a command has written to it, however
// the command ends.
class TRefreshAfterWrites {
public:
    // Runs during unwinding too, so rows written before an error still reach the evaluators. An
    // exception must not leave a destructor, so it is shown instead.
    ~TRefreshAfterWrites()
    {
        if (!written) return;
        try {
            TEvaluate::RefreshTabTran();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    bool written = false;
};

// Whether the table has a row whose column of the alias holds the name.
bool HasName(TXTable& table, const char* alias, const QString& name)
{
    // An empty name is never taken, so functions lacking one of the two names do not clash with
    // each other. A hit moves the table to the row found.
    return !name.isEmpty() && table.Locate(table.FieldByAlias(QLatin1String(alias)).FieldName(), Variant(name));
}

// A column's text as the comparison reads it: blanks a server pads a fixed column with are
// no difference.
QString Text(const TField& field)
{
    // "SUM  " and "SUM" come out equal; blanks at the start still count.
    QString text = field.AsString();
    while (!text.isEmpty() && text.back() == u' ') text.chop(1);
    return text;
}
// A flag never filled in equals one switched off.
int Flag(const TField& field) { return field.IsNull() ? 0 : field.AsInteger(); }

// The function's part of a comparison protocol; true when the row differed.
bool CompareRow(TXTable& table, TDataSet& other, TCompareProtocol& protocol)
{
    bool differs = false;
    const auto mine = [&](const QString& column) { return Text(table.FieldByAlias(column)); };
    const auto theirs = [&](const QString& column) { return Text(other.FieldByName(column)); };
    // Remembers where the first section's title goes, so that it can be replaced at the end if
    // nothing differs.
    const qsizetype general = protocol.Lines().size();
    protocol.Add(T(u"1. Общие сведения"));
    const auto compare = [&](const QString& column, const QString& header) {
        const QString a = mine(column), b = theirs(column);
        if (a == b) return;
        differs = true;
        protocol.Add(header);
        protocol.Add(a + T(u" <-> ") + b);
    };
    compare(QStringLiteral("DESCR"), T(u"Описание"));
    compare(QStringLiteral("GRP"), T(u"Группа"));
    compare(QStringLiteral("SQL_NAME"), T(u"Псевдоним SQL-запроса"));
    compare(QStringLiteral("SQL_DATFILE_NAME"), T(u"Dat-файл с SQL-запосом"));
    compare(QStringLiteral("SQL_DOSUM"), T(u"Суммировать результат SQL-запроса?"));
    for (int n = 1; n <= 5; ++n) {
        compare(QStringLiteral("SQL_PRM_NAME%1").arg(n), T(u"Имя параметра ") + QString::number(n));
        compare(QStringLiteral("SQL_PRM_VALUE%1").arg(n), T(u"Значение параметра ") + QString::number(n));
    }
    compare(QStringLiteral("SQL_PRM_ISVAL"), T(u"Флажки для параметров запроса"));
    compare(QStringLiteral("FORMULA"), T(u"Формула"));
    compare(QStringLiteral("RETTYPE"), T(u"Возвращаемый тип"));
    const auto yesNo = [](int flag) { return flag == 1 ? T(u"Да") : T(u"Нет"); };
    for (int n = 1; n <= 5; ++n) {
        const QString number = QString::number(n);
        const QString type = QStringLiteral("ARG%1TYPE").arg(n), def = QStringLiteral("ARG%1DEF").arg(n),
                      all = QStringLiteral("ARG%1ALL").arg(n);
        // The results are kept because the argument's number is printed once, with its first
        // difference. If only the default of argument 2 differs, the title is "Аргумент N2.
        // Значение по умолчанию"; if its type differs too, the number already stands above and the
        // default gets a short title.
        const bool typesEqual = mine(type) == theirs(type);
        const bool defsEqual = mine(def) == theirs(def);
        if (!typesEqual) {
            differs = true;
            protocol.Add(T(u"   Аргумент N") + number);
            protocol.Add(T(u"   Тип: ") + mine(type) + T(u" <-> ") + theirs(type));
        }
        if (!defsEqual) {
            differs = true;
            protocol.Add(typesEqual ? T(u"   Аргумент N") + number + T(u". Значение по умолчанию")
                                    : T(u"   Значение по умолчанию"));
            protocol.Add(T(u"   ") + mine(def) + T(u" <-> ") + theirs(def));
        }
        const int a = Flag(table.FieldByAlias(all)), b = Flag(other.FieldByName(all));
        if (a != b) {
            differs = true;
            protocol.Add(typesEqual && defsEqual ? T(u"   Аргумент N") + number + T(u". Флажок 'Все'")
                                                 : T(u"   Флажок 'Все'"));
            protocol.Add(T(u"   ") + yesNo(a) + T(u" <-> ") + yesNo(b));
        }
    }
    protocol.Add(QString());
    bool collectHeader = false;
    // Writes the second section's title just before its first difference, so the title does not
    // appear when the section has none.
    const auto header = [&] {
        differs = true;
        if (!collectHeader) protocol.Add(T(u"2. Сбор по таблице"));
        collectHeader = true;
    };
    const auto line = [&](const QString& column, const QString& label) {
        if (mine(column) == theirs(column)) return;
        header();
        protocol.Add(label + mine(column) + T(u" <-> ") + theirs(column));
    };
    // Like `line`, but puts the two values on lines of their own, for the conditions and index
    // expressions.
    const auto block = [&](const QString& column, const QString& label) {
        if (mine(column) == theirs(column)) return;
        header();
        protocol.Add(QString());
        protocol.Add(label);
        protocol.Add(T(u"   ") + mine(column));
        protocol.Add(T(u"   <->"));
        protocol.Add(T(u"   ") + theirs(column));
    };
    line(QStringLiteral("SBORTABLE"), T(u"   Таблица: "));
    line(QStringLiteral("SBORFUNC"), T(u"   Функция сбора: "));
    for (int n = 1; n <= 6; ++n) block(QStringLiteral("SBORSQL%1").arg(n), T(u"   Условие SQL") + QString::number(n) + u':');
    for (int n = 1; n <= 6; ++n)
        block(QStringLiteral("SBORJFPT%1").arg(n), T(u"   Условие ЯФПТ") + QString::number(n) + u':');
    line(QStringLiteral("SBORINDEX"), T(u"   Индекс: "));
    for (int n = 1; n <= 6; ++n)
        block(QStringLiteral("SBORIND%1").arg(n), T(u"   Индексное выражение") + QString::number(n) + u':');
    // Works by position: lines may be added after the title, but none may be inserted or removed
    // before it during the comparison.
    if (!differs) protocol.ReplaceLine(general, T(u"Различий не выявлено"));
    return differs;
}

}  // namespace

// The table must already be in edit or insert state, and the caller posts or cancels. Its columns
// are found by alias, those of the other data set by their plain names. A null flag is written as
// 0.
void CopyTabTranRow(TXTable& table, TDataSet& other)
{
    for (const QString& column : CarriedColumns()) {
        const TField& from = other.FieldByName(column);
        TField& to = table.FieldByAlias(column);
        if (IsFlagColumn(column))
            to.SetValue(from.IsNull() ? 0 : from.AsInteger());
        else
            to.SetValue(from.AsString());
    }
}

void NewTabTranFromCurrent(TXTable& table)
{
    const TTblInfo& info = table.TblInfo();
    const TTblField* autoInc = info.FindAutoIncField();
    // The values are collected before Append, because after it the table's fields belong to the
    // new row. They keep their own types here, unlike in CopyTabTranRow, which goes through text.
    std::vector<std::pair<QString, QVariant>> values;
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* field = info.Fields.GetItem(i);
        // The row's number is the new row's own.
        if (field->ColumnKind != 0 || field == autoInc || field->Alias.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        values.emplace_back(field->Alias, table.FieldByName(field->FieldName).Value());
    }
    table.Append();
    try {
        for (const auto& [alias, value] : values) table.FieldByAlias(alias).SetValue(value);
        // The table numbers its rows itself: the new row takes the next free number.
        InsertWithNextKey(table, QStringLiteral("ID"));
    } catch (...) {
        // Leaves no half-filled row behind; the error then goes on to the caller and the refresh
        // below is skipped.
        table.Cancel();
        throw;
    }
    TEvaluate::RefreshTabTran();
}

// Takes a file path or a plain table name. "D:\base\TabTran.db" loses its folder and extension and
// matches in any letter case. "dbo.TABTRAN" is cut at its dot to "dbo" by the same steps, so it
// needs the separate test below, which is case-sensitive.
bool IsTabTranTableName(const QString& table)
{
    const qsizetype slash = std::max(table.lastIndexOf(u'\\'), table.lastIndexOf(u'/'));
    const QString file = table.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    if ((dot < 0 ? file : file.left(dot)).compare(QLatin1String("TABTRAN"), Qt::CaseInsensitive) == 0) return true;
    return table.startsWith(QLatin1String("dbo.")) && table.mid(4) == QLatin1String("TABTRAN");
}

TOtherTabTran::TOtherTabTran(const QString& alias, const QString& table) : Database(alias), Table(table)
{
    const qsizetype slash = std::max(table.lastIndexOf(u'\\'), table.lastIndexOf(u'/'));
    // A given alias, or a name with no folder before it, is used as it stands. TempAlias then
    // stays empty, which tells the destructor that there is nothing to remove.
    if (!alias.trimmed().isEmpty() || slash < 1) return;
    // A table file: its folder becomes a database of the local driver for this one use.
    static int counter = 0;
    // The counter gives each object its own alias, so two that live at once do not collide.
    TempAlias = QStringLiteral("TempAliasForFmlImport") + QString::number(++counter);
    const QFileInfo file(table);
    // For "D:/base/tabtran.db" the path is "D:/base" and the database name "tabtran.db".
    Session().AddAlias(TempAlias, QStringLiteral("STANDARD"),
                       {QStringLiteral("PATH=") + table.left(slash), QStringLiteral("DATABASE NAME=") + file.fileName()});
    Database = TempAlias;
    Table = QStringLiteral("TABTRAN");
}

TOtherTabTran::~TOtherTabTran()
{
    if (TempAlias.isEmpty()) return;
    try {
        // The database is closed before its alias is deleted. Data sets on it should be gone by
        // then, so they must be declared after this object in the same scope.
        if (TDatabase* db = Session().FindDatabase(TempAlias)) Session().CloseDatabase(db);
        Session().DeleteAlias(TempAlias);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Imports the listed rows, or just the row the source stands on when the list is empty. Returns
// how many were written. An error ends the run, but the guard still refreshes the evaluators for
// rows written before it.
int ImportTabTranRows(TXTable& table, TDataSet& rows, const QStringList& ids)
{
    TRefreshAfterWrites refresh;
    int imported = 0;
    qsizetype next = 0;
    for (;;) {
        if (!ids.isEmpty()) {
            if (next >= ids.size()) break;
            const QString id = ids[next++];
            // `next` has already moved on, so an ID that is not found is passed over and the loop
            // goes ahead.
            if (!rows.Locate(QStringLiteral("ID"), Variant(id.toInt()))) continue;
        }
        const QString lat = rows.FieldByName(QStringLiteral("LATNAME")).AsString().trimmed();
        const QString loc = rows.FieldByName(QStringLiteral("LOCNAME")).AsString().trimmed();
        // Each name is looked up in its own column, and the first one taken is reported. An ID
        // listed twice is caught here as well: by its second turn the name is in the table.
        const QString taken = HasName(table, "LATNAME", lat) ? lat : HasName(table, "LOCNAME", loc) ? loc : QString();
        if (!taken.isEmpty()) {
            InfoBox(T(kImportCaption), T(u"Переменная с именем ") + taken + T(u" уже имеется"));
        } else {
            table.Insert();
            try {
                CopyTabTranRow(table, rows);
                InsertWithNextKey(table, QStringLiteral("ID"));
            } catch (...) {
                // The state is checked because the error may come when the row is no longer being
                // inserted.
                if (table.State() == dsInsert) table.Cancel();
                throw;
            }
            refresh.written = true;
            ++imported;
        }
        // With no list there is one pass, whether the row was imported or refused.
        if (ids.isEmpty()) break;
    }
    return imported;
}

// Compares the current function, or the whole list in list mode. Returns 2 when stopped by the
// user, 6 when a protocol was shown or a missing function was offered, and 7 when there was
// nothing to show.
int CompareTabTran(TXTable& table, const QString& alias, const QString& tableName, bool listMode)
{
    int result = 7;
    // Declared first so that it is destroyed last: the evaluators are refreshed after the other
    // table and its temporary alias are gone.
    TRefreshAfterWrites refresh;
    TWaitBox wait(listMode ? T(u"Сравнение функций...") : T(u"Сравнение функции..."));
    TOtherTabTran place(alias, tableName);
    // Declared after `place`, so the table is destroyed before the alias it uses is removed.
    TTable other;
    other.DatabaseName = place.Database;
    other.TableName = place.Table;
    other.ReadOnly = true;
    other.Open();
    const QString against = alias.trimmed().isEmpty() ? tableName : alias + u':' + tableName;
    if (listMode) table.First();
    while (!table.Eof()) {
        const QString lat = Text(table.FieldByAlias(QStringLiteral("LATNAME"))).trimmed();
        const QString loc = Text(table.FieldByAlias(QStringLiteral("LOCNAME"))).trimmed();
        if (!lat.isEmpty() || !loc.isEmpty()) {
            // The Latin name is the key when there is one, and the local name otherwise; the
            // second pass chooses in the same way.
            const QString keyColumn = lat.isEmpty() ? QStringLiteral("LOCNAME") : QStringLiteral("LATNAME");
            const QString key = lat.isEmpty() ? loc : lat;
            wait.Show(key);
            TCompareProtocol protocol;
            protocol.Add(T(u"Сравнение описаний таблицы TABTRAN и ") + against);
            protocol.Add(T(u"Функция ") + key);
            protocol.Add(QString());
            const bool found = other.Locate(keyColumn, Variant(key));
            bool differs = false;
            if (!found)
                protocol.Add(T(u"В базе данных ") + alias + T(u" функция не описана"));
            else
                differs = CompareRow(table, other, protocol);
            if (differs) protocol.MarkDifference();
            // A single comparison shows its protocol even when the rows agree or the function is
            // missing there. In list mode both cases are passed over in silence, so the user sees
            // only real differences.
            if (differs || !listMode) {
                result = 6;
                // The starting mode also tells the protocol window how it is being used; the value
                // it holds after the call decides what happens next.
                int mode = listMode ? CompareRunMode::Series : CompareRunMode::Stopped;
                ShowWaitWindow(false);
                ShowCompareProtocol(protocol, T(u"Сравнение таблиц транслятора.txt"), mode);
                ShowWaitWindow(true);
                if (mode == CompareRunMode::Stopped) return 2;
                // Overwrites this table's row with the other one, names included. There is nothing
                // to take over when the function was not found.
                if (mode == CompareRunMode::Import && found) {
                    table.Edit();
                    try {
                        CopyTabTranRow(table, other);
                        table.Post();
                    } catch (...) {
                        if (table.State() == dsEdit) table.Cancel();
                        throw;
                    }
                    refresh.written = true;
                }
            }
        }
        // In single mode the row the table stands on is the only one compared, and the search for
        // missing functions below is not reached.
        if (!listMode) return result;
        table.Next();
    }
    // The functions the other table has and this one lacks.
    wait.Show(T(u"Поиск отсутствующих функций..."));
    for (other.First(); !other.Eof(); other.Next()) {
        const QString lat = Text(other.FieldByName(QStringLiteral("LATNAME"))).trimmed();
        const QString loc = Text(other.FieldByName(QStringLiteral("LOCNAME"))).trimmed();
        if (lat.isEmpty() && loc.isEmpty()) continue;
        const QString key = lat.isEmpty() ? loc : lat;
        wait.Show(key);
        // The table is searched as it is now, so a function imported earlier in this pass is found
        // and a second row with the same key is not offered.
        if (HasName(table, lat.isEmpty() ? "LOCNAME" : "LATNAME", key)) continue;
        result = 6;
        ShowWaitWindow(false);
        const int answer = ShowMsgBox(T(u"Новое описание: ") + key + T(u"\n'") + Text(other.FieldByName(QStringLiteral("DESCR"))) +
                                          T(u"'\nБудем импортировать?"),
                                      T(kListCaption), QStringLiteral("YNC"));
        ShowWaitWindow(true);
        // Cancel ends the whole run but keeps what was already imported, and the guard still
        // refreshes. Any other answer but Yes skips this function alone.
        if (answer == mrCancel) return 2;
        if (answer != mrYes) continue;
        table.Append();
        try {
            CopyTabTranRow(table, other);
            InsertWithNextKey(table, QStringLiteral("ID"));
        } catch (...) {
            if (table.State() == dsInsert) table.Cancel();
            throw;
        }
        refresh.written = true;
    }
    return result;
}
