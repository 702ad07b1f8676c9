/*
 * Loads regions, districts, cities, settlements and streets from two dbf files into five
 * classifier tables. ImportKladr checks files and selections, ImportFile reads a whole file into
 * memory grouped by region, and ImportRegion replaces the rows of one region, or of all, in one
 * transaction. With listed regions each has its own transaction, so a failure leaves the regions
 * before it imported and stops the rest. LoadKladrRegions lists the regions a file offers, and
 * ImportKladrRun wraps the dialog, showing errors and restoring the current directory.
 */
#include "refbooks/kladr_import.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "refbooks/dbf_reader.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <vector>

namespace {

constexpr char16_t kNoKladrData[] = u"Нет данных для загрузки регоинов, районов,городов и населенных пунктов";
constexpr char16_t kNoStreetData[] = u"Нет данных для загрузки улиц";
constexpr char16_t kQueryFailed[] = u"Ошибка при выполнении запроа ";
constexpr char16_t kDiagnostics[] = u"\nДиагностика: ";
constexpr char16_t kWaitImport[] = u"Загрузка КЛАДР";
constexpr char16_t kWaitRegions[] = u"Загрузка перечня регионов РФ";

// The tables of kladr.dbf by the last non-zero group of the code, and streets; the names of
// the steps in the messages are those of the classifier's import queries.
struct TTarget {
    const char* Alias;
    const char16_t* Wait;
    const char16_t* DeleteStep;
    const char16_t* CopyStep;
};
// The index is the Target of a row: KladrTarget returns 0 to 3 and streets use kStreetTarget, so
// the order here must agree with both.
const TTarget kTargets[5] = {
    {"KLAD_", u"Регионы РФ", u"Импорт КЛАДР.KLAD_DEL", u"Импорт КЛАДР.KLADR2KLAD_"},
    {"KLAD_R", u"Районы РФ", u"Импорт КЛАДР.KLAD_R_DEL", u"Импорт КЛАДР.KLADR2KLAD_R"},
    {"KLAD_G", u"Города РФ", u"Импорт КЛАДР.KLAD_G_DEL", u"Импорт КЛАДР.KLADR2KLAD_G"},
    {"KLAD_N", u"Населенные пункты РФ", u"Импорт КЛАДР.KLAD_N_DEL", u"Импорт КЛАДР.KLADR2KLAD_N"},
    {"STREET", u"Улицы РФ", u"Импорт КЛАДР.STREET_DEL", u"Импорт КЛАДР.STREET2STREET"},
};
constexpr int kStreetTarget = 4;
// 13 digits are region 2, district 3, city 3, settlement 3 and a final 2; a street code has 4 more
// before the final pair, which gives 17.
constexpr int kKladrCodeLength = 13;
constexpr int kStreetCodeLength = 17;

bool IsRegionCode(const QString& code)
{
    static const QRegularExpression two(QStringLiteral("^[0-9]{2}$"));
    return two.match(code).hasMatch();
}

void Inform(const QString& text) { GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), text, mbOK, mrOk); }

// One decoded row of a file and the table it goes to.
struct TClassRow {
    QString Code;
    QString Name;
    QString Socr;
    QString Index;
    int Target = 0;
    // The record's number in the file counted from 1, deleted records included; it serves the
    // message about a wrong code.
    int Line = 0;
};

// The rows of a file by region code (the first two characters of CODE).
using TRegionRows = std::map<QString, std::vector<TClassRow>>;

// The table of a kladr.dbf code: the last non-zero group of district, city and settlement.
int KladrTarget(const QString& code)
{
    // The deepest group is tested first. For 5000000100000 the settlement is 000 and the city 001,
    // so the result is 2. A code too short to have the group also gives 3, and the length check in
    // ImportRegion refuses it later.
    if (code.mid(8, 3) != QLatin1String("000")) return 3;
    if (code.mid(5, 3) != QLatin1String("000")) return 2;
    if (code.mid(2, 3) != QLatin1String("000")) return 1;
    return 0;
}

TRegionRows ReadRows(const QString& path, quint8 mark, bool streets)
{
    TDbfReader dbf(path, mark);
    const int code = dbf.Field("CODE"), name = dbf.Field("NAME"), socr = dbf.Field("SOCR"), index = dbf.Field("INDEX");
    // CODE is the one field that must be present, since both the region and the target table come
    // from it.
    if (code < 0) throw Exception(QStringLiteral("В файле ") + path + QStringLiteral(" нет поля CODE"));
    TRegionRows rows;
    for (int i = 0; i < dbf.Count(); ++i) {
        if (dbf.Deleted(i)) continue;
        TClassRow row;
        row.Code = dbf.Text(i, code);
        row.Name = dbf.Text(i, name);
        row.Socr = dbf.Text(i, socr);
        row.Index = dbf.Text(i, index);
        row.Line = i + 1;
        row.Target = streets ? kStreetTarget : KladrTarget(row.Code);
        // The key is taken from the code before push_back moves the row away.
        rows[row.Code.left(2)].push_back(std::move(row));
    }
    // Unrecognised characters do not stop the import; they are reported once for the file, with
    // their number.
    if (dbf.BadBytes() > 0)
        Inform(QStringLiteral("В файле ") + path + QStringLiteral(" не распознано символов: ") + QString::number(dbf.BadBytes()) +
               QStringLiteral(". Они заменены знаком \uFFFD"));
    return rows;
}

// A classifier table of the dictionary: its database, and the statements that clear the
// rows of a region and insert one row.
struct TClassTable {
    QString Database;
    QString Delete;
    QString DeleteAll;
    QString Insert;
    bool Streets = false;
};

TClassTable DescribeTarget(int target)
{
    TTblInfo info;
    const QString alias = QLatin1String(kTargets[target].Alias);
    // The table's real names and database come from the dictionary; a table it does not describe
    // ends the import.
    if (!GetTblMan() || !GetTblMan()->GetTblInfo(alias, info))
        throw Exception(QStringLiteral("Нет описания таблицы ") + alias);
    const int kind = info.ServerKind;
    // A missing field raises here, so no statement is built with an empty column name.
    const auto name = [&](const char* a) {
        const QString f = info.FieldNameByAlias(QLatin1String(a));
        if (f.isEmpty()) throw Exception(QStringLiteral("Нет поля ") + QLatin1String(a) + QStringLiteral(" в таблице ") + alias);
        return SqlIdentifier(f, kind);
    };
    TClassTable t;
    t.Database = info.Database;
    t.Streets = target == kStreetTarget;
    const QString table = SqlIdentifier(info.PhysicalName, kind, true);
    t.DeleteAll = QStringLiteral("DELETE FROM ") + table;
    t.Delete = t.DeleteAll + QStringLiteral(" WHERE ") + name("CODE") + QStringLiteral(" LIKE :code");
    // Columns and values are paired by position, so whatever is added to one list must be added to
    // the other at the same place, as with the street column below.
    QStringList columns = {name("CODE"), name("CODE_REG"), name("CODE_RAI"), name("CODE_GOR"), name("CODE_NSP")};
    QStringList values = {QStringLiteral(":code"), QStringLiteral(":reg"), QStringLiteral(":rai"), QStringLiteral(":gor"),
                          QStringLiteral(":nsp")};
    if (t.Streets) {
        columns << name("CODE_ULI");
        values << QStringLiteral(":uli");
    }
    columns << name("NAME") << name("SOCR") << name("POSTINDEX") << name("ACTUAL");
    values << QStringLiteral(":name") << QStringLiteral(":socr") << QStringLiteral(":ind") << QStringLiteral(":act");
    t.Insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',') + QStringLiteral(") VALUES (") +
               values.join(u',') + u')';
    return t;
}

// Replaces the rows of the region (all rows when `region` is empty) in the tables of the
// targets by the file's rows, in one transaction; a failure rolls it back and raises.
void ImportRegion(const QString& path, const std::vector<int>& targets, const QString& region,
                  const std::vector<const std::vector<TClassRow>*>& rows, TWaitBox& wait)
{
    // The targets must not be empty, and streets are not mixed with the other tables, so the first
    // target settles the length for all rows.
    const int codeLength = targets.front() == kStreetTarget ? kStreetCodeLength : kKladrCodeLength;
    // A row whose code has the wrong length fails its region before anything is written.
    for (const auto* list : rows)
        for (const TClassRow& r : *list)
            if (r.Code.size() != codeLength || !IsRegionCode(r.Code.left(2)))
                throw Exception(QStringLiteral("Неверный код \"") + r.Code + QStringLiteral("\" в строке ") +
                                QString::number(r.Line) + QStringLiteral(" файла ") + path + QStringLiteral(": должно быть ") +
                                QString::number(codeLength) + QStringLiteral(" цифр"));
    std::vector<TClassTable> tables;
    // All tables are described before the transaction starts, so a gap in the dictionary is found
    // before any row is deleted.
    for (int target : targets) tables.push_back(DescribeTarget(target));
    TXTransaction transaction(tables.front().Database);
    // Holds the name of the statement being run, for the error message.
    QString step;
    try {
        transaction.Start();
        for (size_t i = 0; i < targets.size(); ++i) {
            const int target = targets[i];
            wait.Show(T(kTargets[target].Wait));
            step = T(kTargets[target].DeleteStep);
            TQuery del;
            del.DatabaseName = tables[i].Database;
            del.SQL << (region.isEmpty() ? tables[i].DeleteAll : tables[i].Delete);
            // Region 50 becomes the pattern 50%, which matches every code that starts with it.
            if (!region.isEmpty()) del.ParamByName(QStringLiteral("code")).SetAsString(region + u'%');
            del.ExecSQL();
            step = T(kTargets[target].CopyStep);
            TQuery ins;
            ins.DatabaseName = tables[i].Database;
            ins.SQL << tables[i].Insert;
            // Prepared once for the table and then run for each row with new parameter values.
            ins.Prepare();
            const bool streets = tables[i].Streets;
            for (const auto* list : rows)
                for (const TClassRow& r : *list) {
                    // The lists hold rows of all levels, so each target goes through them in full
                    // and takes its own.
                    if (r.Target != target) continue;
                    // Street code 50000001000001200 splits into reg 50, rai 000, gor 001, nsp 000,
                    // uli 0012 and act 00. The last pair is taken from the right, which suits both
                    // code lengths.
                    const auto set = [&](const char* p, const QString& v) { ins.ParamByName(QLatin1String(p)).SetAsString(v); };
                    set("code", r.Code);
                    set("reg", r.Code.left(2));
                    set("rai", r.Code.mid(2, 3));
                    set("gor", r.Code.mid(5, 3));
                    set("nsp", r.Code.mid(8, 3));
                    if (streets) set("uli", r.Code.mid(11, 4));
                    set("name", r.Name);
                    set("socr", r.Socr);
                    set("ind", r.Index);
                    set("act", r.Code.right(2));
                    ins.ExecSQL();
                }
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        // Start itself may have failed, and then there is nothing to roll back.
        if (transaction.IsStarted()) transaction.Rollback();
        throw Exception(T(kQueryFailed) + step + T(kDiagnostics) + QString::fromUtf8(e.what()));
    }
}

// One file: every region at once, or one pass per listed region.
void ImportFile(const QString& path, quint8 mark, bool streets, const QStringList& regions, bool all, TWaitBox& wait)
{
    // Read once for all regions; the passes below get pointers into this map, which must not
    // change until they are done.
    const TRegionRows rows = ReadRows(path, mark, streets);
    const std::vector<int> targets = streets ? std::vector<int>{kStreetTarget} : std::vector<int>{0, 1, 2, 3};
    // A single transaction clears the tables completely, so regions absent from the file disappear
    // as well.
    if (all) {
        std::vector<const std::vector<TClassRow>*> lists;
        for (const auto& [code, list] : rows) lists.push_back(&list);
        ImportRegion(path, targets, QString(), lists, wait);
        return;
    }
    // Stands in for a listed region the file does not contain: its old rows are deleted and none
    // are inserted.
    static const std::vector<TClassRow> none;
    for (const QString& region : regions) {
        // This check matters beyond tidiness: ImportRegion takes an empty region to mean all rows,
        // so an empty entry must not get through.
        if (!IsRegionCode(region)) continue;
        const auto it = rows.find(region);
        ImportRegion(path, targets, region, {it == rows.end() ? &none : &it->second}, wait);
    }
}

}  // namespace

QString AddDbfExtension(const QString& fileName)
{
    // A blank name and one that already has a suffix come back unchanged: "kladr" becomes
    // "kladr.dbf", "kladr.old" stays.
    if (fileName.trimmed().isEmpty() || !QFileInfo(fileName).suffix().isEmpty()) return fileName;
    return fileName + QStringLiteral(".dbf");
}

quint8 ReadDbfCodePageMark(const QString& fileName)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) return 0;
    // The mark is byte 29 counted from zero, so 30 bytes are needed. A file that is missing,
    // unreadable or shorter gives 0.
    const QByteArray head = file.read(30);
    return head.size() == 30 ? quint8(head[29]) : 0;
}

void LoadKladrRegions(const QString& kladrFile, quint8 mark, QStringList* codes, QStringList* display)
{
    // Either list may be null. When both are given they stay parallel: the same index means the
    // same region.
    if (codes) codes->clear();
    if (display) display->clear();
    TWaitBox wait(T(kWaitRegions));
    TDbfReader dbf(kladrFile, mark);
    const int code = dbf.Field("CODE"), name = dbf.Field("NAME"), socr = dbf.Field("SOCR");
    if (code < 0) throw Exception(QStringLiteral("В файле ") + kladrFile + QStringLiteral(" нет поля CODE"));
    int wrong = 0;
    for (int i = 0; i < dbf.Count(); ++i) {
        if (dbf.Deleted(i)) continue;
        const QString c = dbf.Text(i, code);
        // With 4 characters the middle part below would be empty and pass as all zeros.
        if (c.size() < 5) continue;
        const QString middle = c.mid(2, c.size() - 4);
        // A region has nothing but zeros between its first two and last two characters:
        // 5000000000000 is kept, 5000000100000 is not.
        if (middle.count(u'0') != middle.size()) continue;
        const QString region = c.left(2);
        if (!IsRegionCode(region)) {
            // Such rows are left out of both lists and reported together at the end.
            ++wrong;
            continue;
        }
        if (codes) *codes << region;
        if (display) *display << region + u' ' + dbf.Text(i, name) + u' ' + dbf.Text(i, socr);
    }
    if (wrong > 0)
        Inform(QStringLiteral("В файле ") + kladrFile + QStringLiteral(" пропущены строки регионов с неверным кодом: ") +
               QString::number(wrong));
}

bool ImportKladr(const QString& kladrFile, quint8 kladrMark, const QString& streetFile, quint8 streetMark,
                 const QStringList& kladrRegions, const QStringList& streetRegions, bool allKladr, bool allStreets)
{
    // Becomes false for a named file that is not found or a file with no region chosen, yet the
    // other file is still handled. A blank name skips its file and does not count against the
    // result. A failure inside an import raises instead, so streets are not reached after a failed
    // first file.
    bool success = true;
    TWaitBox wait(T(kWaitImport));
    const auto missing = [&](const QString& name) {
        Inform(QStringLiteral("Файл ") + name + QStringLiteral(" не найден"));
        success = false;
    };
    if (QFileInfo(kladrFile).isFile()) {
        if (!allKladr && kladrRegions.isEmpty()) {
            Inform(T(kNoKladrData));
            success = false;
        } else {
            ImportFile(kladrFile, kladrMark, false, kladrRegions, allKladr, wait);
        }
    } else if (!kladrFile.trimmed().isEmpty()) {
        missing(kladrFile);
    }
    if (QFileInfo(streetFile).isFile()) {
        if (!allStreets && streetRegions.isEmpty()) {
            Inform(T(kNoStreetData));
            success = false;
        } else {
            ImportFile(streetFile, streetMark, true, streetRegions, allStreets, wait);
        }
    } else if (!streetFile.trimmed().isEmpty()) {
        missing(streetFile);
    }
    return success;
}

void ImportKladrRun(const std::function<void()>& showDialog)
{
    // The dialog may change the current directory. An abort ends quietly and other errors are
    // shown; both are caught, so the line that restores the directory is reached.
    const QString current = QDir::currentPath();
    try {
        if (showDialog) showDialog();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    QDir::setCurrent(current);
}
