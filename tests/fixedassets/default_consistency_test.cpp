// The shipped content holds together on each server: every table the descriptions name is
// made, every field a table form, a common place, a screen form or the module names is a
// field of its table, every named query is prepared with its parameters bound and gives the
// columns it describes, and every business procedure reads and names only queries,
// procedures and built-ins that exist.

#include "default_content_fixture.h"

#include "config/config_base.h"
#include "configdb/config_db_services.h"
#include "configdb/config_db_tables.h"
#include "fixedassets/default_forms.h"
#include "fixedassets/oc_tables.h"
#include "platform/db/database.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/sql_script.h"
#include "reports/bp_report.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tbl_struct.h"
#include "scripting/bp_info.h"
#include "scripting/bp_prg.h"
#include "scripting/bp_reestr.h"
#include "support/bp_store.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>

namespace {

using namespace defaultcontent;

// The macro values the module gives the queries whose macros it fills itself: a period, the
// conditions of all cards and departments, the sign of the wear's carry, the key column.
const QString kAll = QStringLiteral(" AND  1=1 ");
const QString kPeriod = QStringLiteral("'202612'");
const QString kTrue = QStringLiteral("1=1");
const std::map<QString, QStringList> kModuleMacros = {
    {kAm + QStringLiteral("OC_INIT_AMORT"), {kPeriod, kTrue, kTrue, kTrue, kTrue, kTrue}},
    {kAm + QStringLiteral("OC_CNT_CLOSE"), {kPeriod, kTrue, kTrue, kTrue, kTrue}},
    {kAm + QStringLiteral("OC_UPD_AMORT"), {kPeriod, kTrue, kTrue, kTrue}},
    {kAm + QStringLiteral("OC_UPD_NOM"), {kPeriod, kTrue, kTrue, kTrue, QStringLiteral("+")}},
    {kAm + QStringLiteral("OC_INS_AM_CH"), {kPeriod, kTrue, kTrue, kTrue}},
    {kAm + QStringLiteral("OC_CLOSE_MON"), {kPeriod, kTrue, kTrue}},
    {kAm + QStringLiteral("OC_OPEN_MON"), {kPeriod, kTrue, kTrue}},
    {QStringLiteral("Для отчетов ОС.OC_U_REP_MAT_1"),
     {kPeriod, QStringLiteral("0"), QStringLiteral("'1-DEC-2026'"), kAll, kAll, kAll, QStringLiteral("'31-DEC-2026'"), kAll, kAll, kAll}},
    {QStringLiteral("Для отчетов ОС.OC_U_REP_MAT_3"), {kPeriod, QStringLiteral("'31-DEC-2026'"), kAll, kAll, kAll}},
    {QStringLiteral("Для отчетов ОС.OC_U_REP_SVVED"),
     {QStringLiteral("0"), QStringLiteral("'1-DEC-2026'"), kAll, kAll, kAll, kPeriod, QStringLiteral("'31-DEC-2026'"),
      QStringLiteral("0"), QStringLiteral("'ВСЕ'"), QStringLiteral("'ВСЕ'"), QStringLiteral("'ВСЕ'"), kAll, kAll, kAll}},
    {QStringLiteral("Для отчетов ОС.OC_U_REP_UPD_2"), {QStringLiteral("MOL"), kPeriod, kAll, kAll, kAll}},
    {QStringLiteral("Для отчетов ОС.OC_U_REP_UPD_3"), {QStringLiteral("MOL"), kPeriod, kAll, kAll, kAll}},
    {QStringLiteral("Для отчетов ОС.OC_U_REP_UPD_4"), {QStringLiteral("MOL"), kPeriod, kAll, kAll, kAll}},
    {QStringLiteral("Для отчетов ОС.OC_U_REP_UPD_5"), {QStringLiteral("MOL"), kPeriod, kAll, kAll, kAll}},
};

// Every described table made on the test's server, the default table forms, queries and
// procedures in stores of the test's own.
class DefaultConsistency : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        if (HasFatalFailure()) return;
        const QString tblman = dir.File(QStringLiteral("DEFAULT_TBLMAN.DAT"));
        Import(tblman, "TB", ":/default/TBLMAN.TXT");
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        for (const auto& item : GetTblMan()->GetItems()) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(item->Alias(), info)) << item->Alias().toStdString();
            if (info.Database != QStringLiteral("TRAMIN")) continue;
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            if (db->Handle().tables().contains(info.PhysicalName, Qt::CaseInsensitive)) continue;
            TXTable t;
            t.SetTblAlias(info.Alias);
            ASSERT_NO_THROW(t.CreateTable(false, true)) << info.Alias.toStdString();
        }
        tables_ = DescribedFields();

        const QString forms = dir.File(QStringLiteral("tfman.dat"));
        Import(forms, "TF", ":/default/TFMAN.TXT");
        previousForms_ = GetTfMan()->StoreName;
        GetTfMan()->StoreName = forms;
        GetTfMan()->LoadList();

        const QString queries = dir.File(QStringLiteral("queries.dat"));
        Import(queries, "QR", ":/default/QUERIES.TXT");
        previousQueries_ = QueryMan().Path;
        QueryMan().Path = queries;
        QueryMan().Load();

        const QString procedures = dir.File(QStringLiteral("bp.dat"));
        Import(procedures, "BP", ":/default/BP.TXT");
        previousProcedures_ = BPMan().StoreName;
        BPMan().StoreName = procedures;
        BPMan().Reload();
    }
    void TearDown() override
    {
        BPMan().StoreName = previousProcedures_;
        BPMan().List.clear();
        QueryMan().Path = previousQueries_;
        GetTfMan()->StoreName = previousForms_;
        GetTfMan()->ListLoaded = false;
        OCTest::TearDown();
    }
    void Import(const QString& file, const char* kind, const char* text)
    {
        const QString copy = file + QStringLiteral(".TXT");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QLatin1String(text), copy));
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.SetSign(2, QLatin1String(kind));
        store.ImportText(copy);
        store.Close();
    }
    // Each described table's type and the logical names of its fields.
    struct TDescribed {
        QString type;
        QSet<QString> fields;
    };
    static std::map<QString, TDescribed> DescribedFields()
    {
        std::map<QString, TDescribed> out;
        for (const auto& item : GetTblMan()->GetItems()) {
            TTblInfo info;
            GetTblMan()->ReadTblInfo(item->Alias(), info);
            TDescribed& d = out[info.Alias];
            d.type = info.TableType;
            for (const auto& f : info.Fields) d.fields.insert(f->Alias);
        }
        return out;
    }
    bool HasField(const QString& table, const QString& field) const
    {
        const auto it = tables_.find(table);
        return it != tables_.end() && it->second.fields.contains(field);
    }

    // The columns of the statement's result: the text prepared on the server, every
    // parameter bound with a value of its type, and the statement run when it reads rows.
    // Empty with `error` set when the server refuses it.
    QStringList Columns(const QString& statement, const TQueryInfo& info, QString& error)
    {
        QSqlQuery q(db->Handle());
        if (!q.prepare(statement)) {
            error = q.lastError().text();
            return {};
        }
        static const QRegularExpression place(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        for (auto m = place.globalMatch(statement); m.hasNext();) {
            const QString name = m.next().captured(1);
            const TQueryParam* p = info.Params.Find(name);
            QVariant value = QStringLiteral("1");
            if (p && p->TypeCode == qvtDate) value = QDate(2026, 12, 1);
            else if (p && (p->TypeCode == qvtNumber || p->TypeCode == qvtCurrency)) value = 1.0;
            else if (p && (p->TypeCode == qvtInteger || p->TypeCode == qvtBoolean)) value = 1;
            else if (name.contains(QStringLiteral("PERIOD"), Qt::CaseInsensitive)) value = QStringLiteral("202612");
            q.bindValue(u':' + name, value);
        }
        const QString head = statement.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
        if (head != u"SELECT" && head != u"WITH") return {QString()};
        if (!q.exec()) {
            error = q.lastError().text();
            return {};
        }
        QStringList columns;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) columns << r.fieldName(i).toUpper();
        return columns;
    }

    std::map<QString, TDescribed> tables_;
    QString previousForms_, previousQueries_, previousProcedures_;
};

// The table forms: every column, condition and link names a field of its table, every sort
// order an index, and a link a form whose table has the linked field.
TEST_P(DefaultConsistency, EveryTableFormNamesFieldsOfItsTable)
{
    QStringList aliases;
    GetTfMan()->FillAliases(aliases);
    ASSERT_GE(aliases.size(), 30);
    QStringList missing;
    for (const QString& alias : aliases) {
        TTfInfo form;
        GetTfMan()->LoadInfo(alias, form, false, false);
        // The parameter database describes its own tables when an installation is built.
        if (form.TblAlias.startsWith(QStringLiteral("CFGDB_"))) continue;
        TTblInfo table;
        if (!GetTblMan()->GetTblInfo(form.TblAlias, table)) {
            missing << alias + QStringLiteral(": table ") + form.TblAlias;
            continue;
        }
        auto need = [&](const QString& what, const QString& field) {
            if (!field.isEmpty() && !table.FindField(field)) missing << alias + u' ' + what + u' ' + table.Alias + u'.' + field;
        };
        for (int i = 0; i < form.Columns.Count(); ++i) {
            const TTfColumn& c = *form.Columns.GetItem(i);
            // The grid binds a column to the field of that name (SPR_CURS names VAL by KOD).
            if (!table.FindFieldByName(c.FieldAlias)) need(QStringLiteral("column"), c.FieldAlias);
            if (c.LinkTf.isEmpty()) continue;
            TTfInfo linkedForm;
            GetTfMan()->LoadInfo(c.LinkTf, linkedForm, false, false);
            if (!HasField(linkedForm.TblAlias, c.LinkField))
                missing << alias + QStringLiteral(" link ") + c.LinkTf + u'.' + c.LinkField;
        }
        for (int i = 0; i < form.Conds.Count(); ++i)
            for (const QString& f : form.Conds.GetItem(i).FieldNames.split(u';', Qt::SkipEmptyParts))
                need(QStringLiteral("condition"), f.trimmed());
        for (const auto& order : form.Orders)
            if (!table.Indexes.FindByName(order->IndexName))
                missing << alias + QStringLiteral(" order ") + order->IndexName;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

// The shipped import schemes name described tables with the run-mark field, link fields of
// those tables by their names and read workbooks that are shipped with them.
TEST_P(DefaultConsistency, EveryShippedImportSchemeNamesItsTableFieldsAndWorkbook)
{
    const QString file = dir.File(QStringLiteral("DEFAULT_SCHEME.DAT"));
    Import(file, "", ":/default/SCHEME.TXT");
    TConfigBase store;
    ASSERT_TRUE(store.Open(file, false, QString()));
    const int all = store.OpenPath(-1, QStringLiteral("ALLSCHEMS"), false, false);
    ASSERT_GT(all, 0);
    QStringList missing;
    int schemes = 0;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(all, name, rec); more; more = store.FindNext(all, name, rec)) {
        ++schemes;
        const int scheme = store.OpenPart(all, name, false);
        QString table, workbook;
        const int tableColl = store.OpenPath(scheme, QStringLiteral("TABLE"), false, true);
        if (tableColl > 0) {
            store.ReadString(tableColl, 10, table);
            store.CloseCollection(tableColl);
        }
        const int excel = store.OpenPath(scheme, QStringLiteral("EXCEL\\PROPERTY"), false, true);
        if (excel > 0) {
            store.ReadString(excel, 10, workbook);
            store.CloseCollection(excel);
        }
        TTblInfo info;
        if (!GetTblMan()->GetTblInfo(table, info)) {
            missing << name + QStringLiteral(": table ") + table;
        } else {
            if (!info.FindFieldByName(QStringLiteral("GM_TRAN"))) missing << name + QStringLiteral(": no GM_TRAN in ") + table;
            const int links = store.OpenPart(scheme, QStringLiteral("CONVERTATION"), false);
            QString field;
            TConfigBaseFindRec f;
            for (bool m = links > 0 && store.FindFirst(links, field, f); m; m = store.FindNext(links, field, f))
                if (!info.FindFieldByName(field)) missing << name + QStringLiteral(": field ") + table + u'.' + field;
            if (links > 0) store.ClosePart(links);
        }
        store.ClosePart(scheme);
        if (!QFile::exists(QStringLiteral(":/default/") + workbook)) missing << name + QStringLiteral(": workbook ") + workbook;
    }
    store.Close();
    EXPECT_GE(schemes, 1);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

// The check of index names over the shipped dictionary lists what its descriptions hold: on a
// server an index name belongs to the whole database, so none of them repeats.
TEST_P(DefaultConsistency, TheCheckOfIndexNamesFindsNoShippedNameRepeated)
{
    std::map<QString, QStringList> tables;
    for (const auto& item : GetTblMan()->GetItems()) {
        if (item->Info.Database.compare(QStringLiteral("TRAMIN"), Qt::CaseInsensitive) != 0) continue;
        TTblInfo info;
        GetTblMan()->ReadTblInfo(item->Alias(), info);
        for (const auto& x : info.Indexes) tables[x->Name.toUpper()] << info.Alias;
    }
    ASSERT_GE(tables.size(), 50u);
    QStringList repeated;
    for (const auto& [name, owners] : tables)
        if (owners.size() > 1) repeated << name + QStringLiteral(": ") + owners.join(u',');
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join(u'\n').toStdString();
    EXPECT_EQ(CheckIndexNames(QStringLiteral("TRAMIN"), QStringLiteral("CHECK")), repeated.size());
    QSqlQuery q(db->Handle());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM TBLINDEX WHERE OWNER_KEY = 'CHECK'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

// The common places: a place bound to a field names a field of a table of its type, a grid
// place a described table; the screen forms' controls name places their form's array has;
// the fields the module's statements rely on are described.
TEST_P(DefaultConsistency, EveryPlaceAndModuleFieldIsDescribed)
{
    QFile file(QStringLiteral(":/default/MASOB.TXT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    static const QRegularExpression property(QStringLiteral("(\\w+)=(\"[^\"]*\"|\\S+)"));
    std::map<QString, std::map<QString, QString>> bases;
    QStringList missing;
    int bound = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        std::map<QString, QString> p;
        for (auto m = property.globalMatch(line); m.hasNext();) {
            const auto match = m.next();
            p[match.captured(1)] = match.captured(2).remove(u'"');
        }
        if (line.startsWith(QStringLiteral("base "))) bases[p["name"]] = p;
        if (!line.startsWith(QStringLiteral("place ")) || p["field"].isEmpty()) continue;
        const auto& base = bases[p["base"]];
        const QString type = p.count("table") ? p["table"] : base.count("table") ? base.at("table") : QString();
        const QString place = p["group"] + u'@' + p["name"];
        ++bound;
        // A button's field names its command (TView_dokValidaction), not a table field.
        if (base.count("type") && base.at("type") == u"command") continue;
        if (base.count("type") && base.at("type") == u"grid") {
            if (!tables_.count(p["field"])) missing << place + QStringLiteral(": no table ") + p["field"];
            continue;
        }
        bool found = false;
        // A place of a base without a table type may stand on any table; a place's table names
        // either a type of tables or, as the journal's places do, the one table itself.
        for (const auto& [alias, t] : tables_)
            found = found || ((type.isEmpty() || t.type == type || alias == type) && t.fields.contains(p["field"]));
        if (!found) missing << place + QStringLiteral(": no field ") + p["field"] + QStringLiteral(" in a table of type ") + type;
    }
    EXPECT_GE(bound, 10);

    for (const TFormFile& f : DefaultFormFiles({})) {
        SCOPED_TRACE(f.FileName.toStdString());
        const TFormText form = ParseFormText(f.Text, f.FileName);
        if (!form.TableAlias.isEmpty() && !tables_.count(form.TableAlias)) missing << f.FileName + QStringLiteral(": table");
        for (const TFormPlaceRef& ref : FormPlaces(form.Form)) {
            if (!ref.Place.startsWith(QStringLiteral("_FIELDS@"))) continue;
            if (!HasField(form.TableAlias, ref.Place.mid(8))) missing << f.FileName + u' ' + ref.Control + u' ' + ref.Place;
        }
    }

    for (int i = 0; i < OCTableCount(); ++i) {
        const TOCTable& t = OCTables()[i];
        for (const QString& field : OCTableFields(t))
            if (!HasField(QLatin1String(t.alias), field)) missing << QLatin1String(t.alias) + u'.' + field;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

// Every named query of the store, its macros given their stored values, is prepared on the
// server statement by statement with its parameters bound; a query that reads rows gives
// every column it describes.
TEST_P(DefaultConsistency, EveryNamedQueryPreparesAndGivesItsColumns)
{
    ASSERT_GE(QueryMan().Count(), 50);
    QStringList failed;
    int prepared = 0;
    for (int i = 0; i < QueryMan().Count(); ++i) {
        const TQueryInfo& info = *QueryMan().Item(i);
        if (info.QueryType != 0) continue;
        QStringList macros = kModuleMacros.count(info.FullName()) ? kModuleMacros.at(info.FullName()) : QStringList();
        for (int m = 0; m < info.MacroParams.Count(); ++m) {
            const QString v = info.MacroParams.GetItem(m)->Value;
            if (m >= macros.size()) macros << (v.isEmpty() ? QStringLiteral(" ") : v);
        }
        const QStringList statements = SplitSqlScript(SubstituteMacroParams(info.SQL, macros));
        if (statements.isEmpty()) failed << info.FullName() + QStringLiteral(": no statement");
        for (const QString& statement : statements) {
            QString error;
            const QStringList columns = Columns(statement, info, error);
            ++prepared;
            if (!error.isEmpty()) {
                failed << info.FullName() + QStringLiteral(": ") + error;
                continue;
            }
            if (statements.size() != 1 || columns == QStringList{QString()}) continue;
            for (int f = 0; f < info.Fields.Count(); ++f) {
                const QString name = info.Fields.GetItem(f)->Name.toUpper();
                if (!columns.contains(name)) failed << info.FullName() + QStringLiteral(": no column ") + name;
            }
        }
    }
    EXPECT_GE(prepared, 50);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
}

// The translator table's form: the query its import shows gives every column the import
// takes over, and its tool bar carries the four commands of its component.
TEST_P(DefaultConsistency, TheTranslatorTableShipsItsImportQueryAndButtons)
{
    const QString file = dir.File(QStringLiteral("QUERTRAN.DAT"));
    Import(file, "QR", ":/default/QUERTRAN.TXT");
    TQueryMan store;
    store.Path = file;
    store.Load();
    const TQueryInfo* info = store.FindQuery(QStringLiteral("TABTRAN_VYB"), fqReturnsRows);
    ASSERT_NE(info, nullptr);
    QString error;
    const QStringList columns = Columns(info->SQL, *info, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    for (const char* column : {"ID", "LATNAME", "LOCNAME", "DESCR", "GRP", "OPTIONS", "FORMULA", "ARG5ALL", "SBORIND6",
                               "SQL_PRM_ISVAL", "SQL_PRM_VALUE5"})
        EXPECT_TRUE(columns.contains(QLatin1String(column))) << column;
    EXPECT_TRUE(info->SQL.contains(QStringLiteral("ORDER BY LATNAME")));
    TTfInfo form;
    GetTfMan()->LoadInfo(QStringLiteral("TABTRAN"), form, false, false);
    for (const char* button : {"DOUBLE", "IMPORT", "CMPFUNC", "CMPLIST"}) {
        const TTfToolItem* item = form.ToolBar.FindItem(QLatin1String(button));
        ASSERT_NE(item, nullptr) << button;
        EXPECT_FALSE(item->Hint.isEmpty()) << button;
        EXPECT_FALSE(item->NoShow) << button;
    }
}

// The basis look-up queries of the settlements store: each takes the partner, the payment
// direction and the type as the basis field binds them and gives the columns the look-up and
// the requisites copy read by position; on the journal's empty table each opens (an empty
// table of the journal's fields while the dictionary does not describe it yet).
TEST_P(DefaultConsistency, TheBasisLookUpQueriesTakeTheirParametersAndGiveTheirColumns)
{
    const QString file = dir.File(QStringLiteral("QUEROPL.DAT"));
    Import(file, "QR", ":/default/QUEROPL.TXT");
    TQueryMan store;
    store.Path = file;
    store.Load();
    const QStringList columns{QStringLiteral("TIP"),  QStringLiteral("ID"),      QStringLiteral("NOM"),
                              QStringLiteral("DATA"), QStringLiteral("SUMMA"),   QStringLiteral("SUMV"),
                              QStringLiteral("COD1"), QStringLiteral("CONTROL"), QStringLiteral("KOD")};
    // Until the dictionary describes the settlements journal, an empty one of its fields.
    if (!tables_.count(QStringLiteral("OPLATA"))) {
        QStringList columns{QStringLiteral("ID INTEGER"),     QStringLiteral("COD1 INTEGER"), QStringLiteral("CONTROL VARCHAR(1)"),
                            QStringLiteral("N_DOG_M VARCHAR(20)"), QStringLiteral("N_ET INTEGER"), QStringLiteral("TAB_N VARCHAR(10)"),
                            QStringLiteral("KOD VARCHAR(3)"), QStringLiteral("D_OK DATE")};
        for (const char* slot : {"D", "F", "OT"})
            for (const char* column : {"ID_%1 INTEGER", "TIP_%1 INTEGER", "NOM_%1 VARCHAR(20)", "DATA_%1 DATE", "NOMP_%1 INTEGER",
                                       "SUM_%1 NUMERIC(15,2)", "KURS_%1 NUMERIC(15,4)", "SUM_%1_V NUMERIC(15,2)"})
                columns << QString::fromLatin1(column).arg(QLatin1String(slot));
        db->Execute(QStringLiteral("CREATE TABLE OPLATA (") + columns.join(QStringLiteral(", ")) + u')');
    }
    for (const char* name : {"CHET_TO_OPLAT", "GRUZ_TO_OPLAT", "OPLAT_TO_CHET", "GRUZ_TO_CHET", "CHET_TO_GRUZ", "OPLAT_TO_GRUZ"}) {
        SCOPED_TRACE(name);
        const TQueryInfo* info = store.FindQuery(QLatin1String(name), fqReturnsRows);
        ASSERT_NE(info, nullptr);
        for (const auto& [param, type] : {std::pair{"cd1", qvtInteger}, std::pair{"ctr", qvtString}, std::pair{"tip", qvtInteger}}) {
            const TQueryParam* p = info->Params.Find(QLatin1String(param));
            ASSERT_NE(p, nullptr) << param;
            EXPECT_EQ(p->TypeCode, type) << param;
        }
        QStringList described;
        for (int f = 0; f < info->Fields.Count(); ++f) described << info->Fields.GetItem(f)->Name.toUpper();
        EXPECT_EQ(described, columns);
        QString error;
        EXPECT_EQ(Columns(info->SQL, *info, error), columns) << error.toStdString();
    }
}

// Every shipped procedure reads without a scanning error, and the queries it runs, the
// procedures it calls and the built-ins it names exist.
TEST_P(DefaultConsistency, EveryProcedureReadsAndNamesWhatExists)
{
    ASSERT_GE(BPMan().List.size(), 10u);
    // The report built-ins come with the report generator, and the class Reestr with the
    // registers' handlers, which the start-up installs.
    InstallBPReport();
    RegisterBPReestr();
    const QStringList missingBuiltins = MissingShippedProcedureBuiltins();
    static const QRegularExpression query(QStringLiteral("\\b(?:RunSQL|SQL)\\s*\\(\\s*\"([^\"]+)\""));
    static const QRegularExpression statement(QStringLiteral("^\\s*(?:SELECT|INSERT|UPDATE|DELETE)\\s"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression call(QStringLiteral("\\bCall\\s+\"([^\"]+)\""), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression function(QStringLiteral("(?<![.\\w@\"])([A-Za-z_]\\w*)\\s*\\("));
    static const QStringList words{QStringLiteral("If"), QStringLiteral("And"), QStringLiteral("Or"), QStringLiteral("Not"),
                                   QStringLiteral("While"), QStringLiteral("Return"), QStringLiteral("Stop"),
                                   QStringLiteral("Until"), QStringLiteral("Mod"), QStringLiteral("Div")};
    QStringList failed;
    for (const auto& [key, info] : BPMan().List) {
        const QString& text = info->Text;
        try {
            BPPrg(text, nullptr, nullptr);
        } catch (const std::exception& e) {
            failed << key + QStringLiteral(": ") + QString::fromUtf8(e.what());
            continue;
        }
        for (auto m = query.globalMatch(text); m.hasNext();) {
            const QString alias = m.next().captured(1);
            // A statement of its own in place of a query's name.
            if (statement.match(alias).hasMatch()) continue;
            if (!QueryMan().FindQuery(alias)) failed << key + QStringLiteral(": query ") + alias;
        }
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const QString alias = m.next().captured(1);
            if (!BPMan().FindBP(alias)) failed << key + QStringLiteral(": procedure ") + alias;
        }
        // Names before "(" outside the strings: built-in functions or classes.
        QString code;
        bool inString = false;
        for (const QChar c : text) {
            if (c == u'"') inString = !inString;
            code += inString ? u' ' : c;
        }
        for (auto m = function.globalMatch(code); m.hasNext();) {
            const QString name = m.next().captured(1);
            if (words.contains(name, Qt::CaseInsensitive) || missingBuiltins.contains(name)) continue;
            const auto* f = BPMan().Functions.Find(name);
            const auto* c = BPMan().Classes.Find(name);
            if (!(f && *f) && !(c && *c)) failed << key + QStringLiteral(": built-in ") + name;
        }
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
}

// The acts' columns of their basis and comment are bound to the places a document made from
// its basis fills, so that the act keeps the act it was made from.
TEST_P(DefaultConsistency, TheActsKeepTheirBasisInTheirBasisColumns)
{
    TTblInfo acts;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("DOC_OC"), acts));
    for (const auto& [field, place] : {std::pair{"T_OSN", "OSN@T_OSN"}, std::pair{"N_OSN", "OSN@N_OSN"},
                                       std::pair{"ID_OSN", "OSN@ID"}, std::pair{"D_OSN", "OSN@D_OSN"},
                                       std::pair{"COMM3", "COMM@COMM3"}}) {
        const TTblField* described = acts.FindFieldByName(QLatin1String(field));
        ASSERT_NE(described, nullptr) << field;
        EXPECT_EQ(described->ElementName, QLatin1String(place)) << field;
    }
}

// The form of the parameter descriptions carries the two commands of its table type's
// component, which the program registers with the parameter database.
TEST_P(DefaultConsistency, TheParameterDescriptionsFormCarriesTheCommandsOfItsType)
{
    TTfInfo form;
    GetTfMan()->LoadInfo(QStringLiteral("CFGDB_DSC"), form, false, false);
    for (const char* id : {"VALUE", "UNLOAD"}) EXPECT_NE(form.ToolBar.FindItem(QLatin1String(id)), nullptr) << id;
    // The parameter database describes its tables and registers the component as it loads.
    TTblInfo table;
    ASSERT_TRUE(DefaultConfigDBDescription(form.TblAlias, table));
    EXPECT_EQ(table.TableType, QStringLiteral("CFG"));
    GetConfigDBServices().RegisterParamTableForms();
    EXPECT_NE(GetTfMan()->FindTfCom(QStringLiteral("CFGDB_DSC"), table.TableType, false), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DefaultConsistency, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
