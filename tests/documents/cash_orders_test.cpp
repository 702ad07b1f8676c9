// New documents prepared from a payroll statement, on SQLite and embedded Firebird: the four
// cases by the place that started them, with and without a type in the request and with the
// default-type keys set or unset; the deposit statement's lines with and without SUM_DEP and
// DAT_SPIS, the deposited-sums question's Yes, No and Cancel with the statement unchanged until
// the new document is stored; the payee from the staff table KADRY.

#include "accounting/doc_types_fixture.h"
#include "configdb/config_db.h"
#include "documents/cash_orders.h"
#include "documents/doc_view.h"
#include "documents/kadry_fields.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/mesto.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// The literals hold Cyrillic text in UTF-8, which QLatin1String would garble; that one is kept for
// plain ASCII names.
QString S(const char* text) { return QString::fromUtf8(text); }

// Adds a place with a value and returns the one the array finds under group@name, so a place that
// cannot be found by its full name shows up at once. Group SUM with name OPLATA is found as
// SUM@OPLATA.
TMesto* Place(TMasOb& array, const char* group, const char* name, const TMValue& value, const char* field = "")
{
    auto* m = new TMesto(TMName(QString(), QLatin1String(name), QLatin1String(field), QString(), QLatin1String(group),
                                QString(), QString()),
                         0, 0);
    m->Value = value;
    array.AddMesto(m);
    return array.FindMesto(QLatin1String(group) + u'@' + QLatin1String(name));
}

// The statement's lines grid of a screen form, as the form's grid answers for its place.
class LinesGrid final : public TMestoControl, public TPlaceNoticeTarget {
public:
    explicit LinesGrid(TXTable& table) : table_(table) {}
    intptr_t ShowPlaceValue() override { return 0; }
    // The grid answers as its own form, so FormModified and StoreFormChanges of this same object
    // are asked. The cast is needed because a const method has to return a target that can be
    // changed.
    TPlaceNoticeTarget* OwnerForm() const override { return const_cast<LinesGrid*>(this); }
    bool IsPlaceGrid() const override { return true; }
    TDataSet* GridDataSet() const override { return &table_; }
    QString GridTfAlias() const override { return QStringLiteral("VEDOM_M1"); }
    intptr_t PlaceNotice(uint8_t, const QString*) override { return 0; }
    // With modified true by default the form counts as changed even when the table has no edits,
    // so a store of the form can be observed.
    bool FormModified() const override { return table_.Modified() || modified; }
    // Counts only real stores; a call with false leaves the counter alone.
    void StoreFormChanges(bool store) override
    {
        if (store) ++stored;
    }
    bool modified = true;
    int stored = 0;

private:
    TXTable& table_;
};

// A test calls Statement for the new document's array, then Request for the place that started it,
// and Grid last if the form is to have a lines grid. Each call replaces the object of the call
// before, so a reference from an earlier call is dead after the next one.
class CashOrders : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the tables below would be made on a database that may not be there.
        if (HasFatalFailure()) return;
        // The register names decide the fallback types when no default key is set: KASSA leads to
        // 30 and KASSA_P to 31. Type 40 is the statement itself.
        MakeSprDok({{30, S("Расходный кассовый ордер"), S("KASSA"), QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant()},
                    {31, S("Приходный кассовый ордер"), S("KASSA_P"), QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant()},
                    {40, S("Платежная ведомость"), S("VEDOM"), QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant()},
                    {41, S("Ведомость депонентов"), S("VEDOM"), QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant()}});
        MakeLines(QStringLiteral("VED_L"), true, true);
        MakeLines(QStringLiteral("VED_N"), false, false);
        MakeKadry();
        TTblInfo statements;
        statements.Alias = statements.PhysicalName = QStringLiteral("VEDOM");
        statements.Database = QStringLiteral("TRAMIN");
        statements.ServerKind = static_cast<quint8>(ServerKind());
        AddField(statements, "ID", 0, 0, 0, {}, 11);
        // The table stays empty, because the statement's values come from the array built by
        // Statement; the tests need the table for its alias.
        MakeTable(statements, {});
        // The steps are process-wide, so they are copied before the hook goes in. The hook reads
        // linesAlias when it is called, so a test switches the lines table by assigning that
        // member.
        steps_ = CashOrderSteps();
        CashOrderSteps().LinesTableAliasOfDocType = [this](qint32) { return linesAlias; };
        ResetDefaultDocTypeParam();
        vedom.SetTblAlias(QStringLiteral("VEDOM"));
    }
    void TearDown() override
    {
        // The installed hook captures this fixture and must be gone before the fixture is.
        CashOrderSteps() = steps_;
        ResetDefaultDocTypeParam();
        grid.reset();
        DocTypesTest::TearDown();
    }

    // A statement's lines table: with or without SUM_DEP and DAT_SPIS; the statement 40/7 has
    // five lines, another statement one.
    // A payroll statement's lines table: its key ID and the columns every statement has.
    void DescribeLines(TTblInfo& info, const QString& alias) const
    {
        info.Alias = info.PhysicalName = alias;
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "TIP_D", 0, 0, 0, {}, 11);
        AddField(info, "ID_D", 0, 0, 0, {}, 11);
        AddField(info, "N_PP", 0, 0, 0, {}, 11);
        AddField(info, "TAB_N", 1, 10);
        AddField(info, "FULLNAME", 1, 60);
        AddField(info, "SUM_D", 0, 15, 2);
        AddField(info, "OPLATA", 0, 15, 2);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = alias + QStringLiteral("_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
    }

    void MakeLines(const QString& alias, bool withDep, bool withWriteOff)
    {
        TTblInfo info;
        DescribeLines(info, alias);
        // The optional columns are added in the order in which the row lambda appends their
        // values; moving one without the other would shift every value behind it.
        if (withDep) AddField(info, "SUM_DEP", 0, 15, 2);
        if (withWriteOff) AddField(info, "DAT_SPIS", 2);
        AddField(info, "GM_RAS", 1, 6);
        AddField(info, "PAY_NOM", 1, 10)->ElementName = QStringLiteral("DOCUM@DOC_NOM");
        const QVariant none;
        // A null that still carries the date type, for the DAT_SPIS column.
        const QVariant noDate = QVariant(QMetaType(QMetaType::QDate));
        std::vector<QVariantList> rows;
        // ID, TIP_D, ID_D, N_PP, TAB_N, FULLNAME, SUM_D, OPLATA, [SUM_DEP], [DAT_SPIS], GM_RAS, PAY_NOM
        const auto row = [&](int id, int idD, const char* tab, const char* name, double sum, QVariant paid, QVariant dep,
                             QVariant off, const char* month) {
            // N_PP starts at 11 here, while prepared lines are numbered from 1, so a line that
            // kept its old number would be noticed. TIP_D is 40 in all rows; ID_D alone separates
            // the statements.
            QVariantList r{id, 40, idD, 10 + id, S(tab), S(name), sum, paid};
            if (withDep) r << dep;
            if (withWriteOff) r << off;
            r << S(month) << S("П-1");
            rows.push_back(r);
        };
        row(1, 7, "0002", "", 100.0, 100.0, none, noDate, "");   // paid
        row(2, 7, "0001", "", 80.0, 30.0, 50.0, noDate, "");     // deposited already
        row(3, 7, "0003", "Сидоров С.С.", 60.0, none, none, noDate, "202405");  // nothing paid, not deposited
        row(4, 7, "0009", "", 40.0, 10.0, 30.0, noDate, "");     // an unknown person
        row(5, 7, "0002", "", 20.0, 0.0, 20.0, QVariant(QDate(2024, 5, 3)), "");  // written off
        row(6, 8, "0001", "", 10.0, none, 10.0, noDate, "");     // another statement
        MakeTable(info, rows);
    }
    void MakeKadry()
    {
        // The family name carries trailing blanks to show that the parts of a name are trimmed
        // before they are joined. Numbers 0003 and 0009 of the lines have no row here.
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("KADRY");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "TAB_N", 1, 10);
        AddField(info, "IMY_OT", 1, 40);
        AddField(info, "FAMALY", 1, 40);
        AddField(info, "FAMALIO", 1, 60);
        AddField(info, "TELEFON", 1, 20);
        AddField(info, "ADR_IND", 1, 6);
        AddField(info, "DOLGN", 1, 30);
        MakeTable(info, {{S("0001"), S("Иван Петрович"), S("Иванов  "), S("Иванов И.П."), S("12-34"), S("101000"), S("кассир")},
                         {S("0002"), S("Петр Ильич"), S("Петров"), S("Петров П.И."), S(""), S("190000"), S("бухгалтер")}});
    }

    // The payroll statement 40/7 as the new document's array, bound to a VEDOM table.
    TMasOb& Statement()
    {
        // The previous array is destroyed here, along with the places of any reference still held
        // to it.
        array = std::make_unique<TMasOb>();
        Place(*array, "DOC", "ID", TMValue(7));
        Place(*array, "DOC", "TYP_D", TMValue(40));
        Place(*array, "DOC", "SOD_RD", TMValue(QString()));
        // These totals agree with the five lines of statement 7: 100+80+60+40+20 is 300, and
        // 100+30+0+10+0 paid is 140, which leaves 160.
        Place(*array, "SUM", "SUM_ZPL", TMValue(300.0));
        Place(*array, "SUM", "OPLATA", TMValue(140.0));
        Place(*array, "COMM", "COMM1", TMValue(S("зарплата за май")));
        Place(*array, "PLAT", "COD1", TMValue(5));
        // Zero means no payee yet, while the payer above is 5; the receipt order moves one to the
        // other.
        Place(*array, "POL", "COD1", TMValue(0));
        Place(*array, "POL", "PYR3", TMValue(S("Иванов")));
        Place(*array, "_FIELDS", "GM_RAS", TMValue(S("202405")));
        Place(*array, "OTHER", "NOTE", TMValue(QString()));
        // The links to other orders start filled, so that emptying them, or leaving them, can be
        // told apart.
        for (const char* g : {"RASX", "PRIX", "DEP"}) {
            Place(*array, g, "DOC_ID", TMValue(3));
            Place(*array, g, "DOC_TYPE", TMValue(30));
            Place(*array, g, "DOC_NOM", TMValue(S("12")));
            Place(*array, g, "DOC_DATE", TMValue(S("01.05.2024")));
        }
        array->SetDataSet(&vedom);
        return *array;
    }
    // The screen form that started the creation: its place, and its array.
    TTriDok& Request(const char* place, qint32 type = 0)
    {
        // The old request is replaced before the old form, because it holds bare pointers to that
        // form's array and place.
        request = std::make_unique<TTriDok>();
        form = std::make_unique<TMasOb>();
        const QString full = QString::fromUtf8(place);
        request->Place = Place(*form, full.section(u'@', 0, 0).toUtf8().constData(), full.section(u'@', 1).toUtf8().constData(),
                               TMValue(QString()));
        // The form's values differ from the statement's (1 against 300, 9 against 0), so a value
        // copied from the wrong side is seen.
        Place(*form, "OTHER", "NOTE", TMValue(S("из ведомости")));
        Place(*form, "SUM", "SUM_ZPL", TMValue(1.0));
        Place(*form, "POL", "COD1", TMValue(9));
        request->Array = form.get();
        request->Type = type;
        return *request;
    }
    // The form's lines grid over the statement's lines (VED_L), for the deposit case.
    LinesGrid& Grid()
    {
        // Needs the form made by Request, since the grid is hung on a place of that form; a later
        // Request drops the place again.
        gridTable = std::make_unique<TXTable>();
        gridTable->SetTblAlias(QStringLiteral("VED_L"));
        gridTable->Open();
        grid = std::make_unique<LinesGrid>(*gridTable);
        TMesto* place = Place(*form, "GRIDS", "TEMPTABLE", TMValue(QString()));
        // The place gets a bare pointer; the fixture keeps the grid alive.
        place->Control = grid.get();
        return *grid;
    }
    // A value of 0 stands for a key that is not set. The assertion leaves only this helper, so the
    // calling test goes on after a failure.
    void SetKey(const char* key, int value)
    {
        TDescript d(QLatin1String(key), S("Тип"), ckInteger, false, QStringLiteral("0"));
        ASSERT_TRUE(GetConfigDB()->WriteInt(d, value));
    }
    int Key(const char* key)
    {
        TDescript d(QLatin1String(key), S("Тип"), ckInteger, false, QStringLiteral("0"));
        int v = -1;
        GetConfigDB()->ReadInt(d, v);
        return v;
    }
    // The lines of the request: N_PP, TAB_N, FULLNAME, SUM_D, OPLATA, SUM_DEP, GM_RAS.
    QStringList Lines(const TTriDok& r)
    {
        // A column the table lacks is skipped and a null becomes a dash, while an empty text
        // leaves nothing. So "3 0009  30 - - 202405" has an empty name between two blanks and two
        // null sums, and a table without SUM_DEP gives one dash fewer.
        QStringList out;
        if (!r.Lines) return out;
        TDataSet& t = *r.Lines;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList row;
            for (const char* f : {"N_PP", "TAB_N", "FULLNAME", "SUM_D", "OPLATA", "SUM_DEP", "GM_RAS"}) {
                TField* field = t.FindField(QLatin1String(f));
                if (!field) continue;
                if (field->IsNull()) row << QStringLiteral("-");
                else if (QByteArray(f).startsWith("SUM") || QByteArray(f) == "OPLATA") row << QString::number(field->AsFloat());
                else row << field->AsString().trimmed();
            }
            out << row.join(u' ');
        }
        // Sorted by N_PP as a number, so 10 follows 9. The comparison therefore checks which
        // number each line was given, not the order in which the rows were read.
        std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
            return a.section(u' ', 0, 0).toInt() < b.section(u' ', 0, 0).toInt();
        });
        return out;
    }
    QStringList Deposited(const char* table = "VED_L")
    {
        // A query of its own sees what has reached the database, so corrections still held by the
        // request do not show.
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT ID, SUM_DEP FROM ") + QLatin1String(table) + QStringLiteral(" ORDER BY ID")};
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << QString::number(q.Fields()[0].AsInteger()) + u'=' +
                       (q.Fields()[1].IsNull() ? QStringLiteral("-") : QString::number(q.Fields()[1].AsFloat()));
        return out;
    }

    QString linesAlias = QStringLiteral("VED_L");
    TXTable vedom;
    // Members are destroyed in reverse order: the grid before the table it refers to, and the
    // request before the form it points into.
    std::unique_ptr<TMasOb> array, form;
    std::unique_ptr<TTriDok> request;
    std::unique_ptr<TXTable> gridTable;
    std::unique_ptr<LinesGrid> grid;

private:
    TCashOrderSteps steps_;
};

TEST_P(CashOrders, TheCaseAndItsDefaultType)
{
    struct Case {
        const char* name;
        const char* place;
        qint32 requestType;
        const char* key;
        int keyValue;  // 0: not set
        qint32 type;
        const char* named;  // the parameter's name afterwards
        const char* caption;
        int result;
    };
    // The type in the request wins over the key, and the key over the register: 35 stands although
    // the key holds 33, 33 is taken when the request has 0, and 30 comes from KASSA when both are
    // 0. A deposit has no register to fall back on and stays 0.
    const Case cases[] = {
        {"withdrawal, no type, no key: the KASSA register's type", "RASX@DOC_NOM", 0, "kfg_rastip", 0, 30, "kfg_rastip",
         "Расходный ордер", 0},
        {"withdrawal, no type, the key set", "RASX@DOC_NOM", 0, "kfg_rastip", 33, 33, "kfg_rastip", "Расходный ордер", 0},
        {"withdrawal with a type: no key read, none named", "RASX@DOC_NOM", 35, "kfg_rastip", 33, 35, "", "Расходный ордер", 0},
        {"receipt, no key: the KASSA_P register's type", "PRIX@DOC_NOM", 0, "kfg_prxtip", 0, 31, "kfg_prxtip",
         "Приходный ордер", 1},
        {"receipt, the key set", "PRIX@DOC_NOM", 0, "kfg_prxtip", 34, 34, "kfg_prxtip", "Приходный ордер", 1},
        {"deposit, no key: no register form, no type", "DEP@DOC_NOM", 0, "kfg_deptip", 0, 0, "kfg_deptip",
         "Депонирование зарплаты", 0},
        {"deposit, the key set", "DEP@DOC_NOM", 0, "kfg_deptip", 41, 41, "kfg_deptip", "Депонирование зарплаты", 0},
        {"payment of a deposited salary, no key", "CMD@DOPLAT", 0, "kfg_rastip", 0, 30, "kfg_rastip", "Выплата депонента", 0},
        {"payment of a deposited salary with a type", "CMD@DOPLAT", 36, "kfg_rastip", 0, 36, "", "Выплата депонента", 0},
        {"another place: nothing", "OSN@N_OSN", 0, "kfg_rastip", 33, 0, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        ResetDefaultDocTypeParam();
        // Written even when it is 0, because the stored key outlives a case and the next one would
        // otherwise read 33.
        SetKey(c.key, c.keyValue);
        TMasOb& a = Statement();
        TTriDok& r = Request(c.place, c.requestType);
        QString caption, prompt;
        EXPECT_EQ(CashOrdersFromVedom(a, &r, caption, prompt), c.result);
        EXPECT_EQ(r.Type, c.type);
        // The name stays behind only when the type had to be looked for; a type brought by the
        // request leaves it empty.
        EXPECT_EQ(DefaultDocTypeParam().Name, QLatin1String(c.named));
        EXPECT_EQ(caption, S(c.caption));
        // The wording of the prompt is not compared, only that it is given exactly when there is a
        // caption.
        EXPECT_EQ(prompt.isEmpty(), *c.caption == 0);
        EXPECT_EQ(prompts.Texts(), QStringList());
    }
    // No request, or one without a place: nothing.
    QString caption, prompt;
    EXPECT_EQ(CashOrdersFromVedom(Statement(), nullptr, caption, prompt), 0);
    TTriDok bare;
    EXPECT_EQ(CashOrdersFromVedom(Statement(), &bare, caption, prompt), 0);
    EXPECT_TRUE(caption.isEmpty());
}

TEST_P(CashOrders, OrdersAndPaymentOfDepositedTakeTheirPlaces)
{
    QString caption, prompt;
    {
        // The withdrawal order: the comment, the links emptied, the sum as it was.
        TMasOb& a = Statement();
        // Request returns a reference to an object held by the fixture, so its address stays good
        // after this statement.
        CashOrdersFromVedom(a, &Request("RASX@DOC_NOM"), caption, prompt);
        EXPECT_EQ(a.GetValue(QStringLiteral("COMM@COMM1")).AsString(), S("Получение денег для выплаты по ведомости"));
        EXPECT_EQ(a.GetValue(QStringLiteral("SUM@SUM_ZPL")).AsDouble(), 300.0);
        for (const char* g : {"RASX", "PRIX", "DEP"}) {
            EXPECT_EQ(a.GetValue(QLatin1String(g) + QStringLiteral("@DOC_ID")).AsInteger(), 0);
            EXPECT_EQ(a.GetValue(QLatin1String(g) + QStringLiteral("@DOC_TYPE")).AsInteger(), 0);
            EXPECT_EQ(a.GetValue(QLatin1String(g) + QStringLiteral("@DOC_NOM")).AsString(), QString());
            // An emptied date is compared as the null date, not as text.
            EXPECT_TRUE(a.GetMesto(QLatin1String(g) + QStringLiteral("@DOC_DATE")).AsDate() == TDateTime(NullDateNumber));
        }
    }
    {
        // The receipt order: the unpaid rest, the payer becomes the payee.
        TMasOb& a = Statement();
        EXPECT_EQ(CashOrdersFromVedom(a, &Request("PRIX@DOC_NOM"), caption, prompt), 1);
        EXPECT_EQ(a.GetValue(QStringLiteral("COMM@COMM1")).AsString(), S("Возврат невыплаченных денег в кассу"));
        // The rest is 300 - 140. The paid sum goes to 0 with it, so that the new document does not
        // subtract it again.
        EXPECT_EQ(a.GetValue(QStringLiteral("SUM@SUM_ZPL")).AsDouble(), 160.0);
        EXPECT_EQ(a.GetValue(QStringLiteral("SUM@OPLATA")).AsDouble(), 0.0);
        EXPECT_EQ(a.GetValue(QStringLiteral("POL@COD1")).AsInteger(), 5);
        EXPECT_EQ(a.GetValue(QStringLiteral("PLAT@COD1")).AsInteger(), 0);
    }
    {
        // A payee already given stays.
        TMasOb& a = Statement();
        a.SetValue(QStringLiteral("POL@COD1"), TMValue(8));
        EXPECT_EQ(CashOrdersFromVedom(a, &Request("PRIX@DOC_NOM"), caption, prompt), 1);
        // The payee 8 is kept, yet the payer is still emptied: its 5 is dropped and not moved.
        EXPECT_EQ(a.GetValue(QStringLiteral("POL@COD1")).AsInteger(), 8);
        EXPECT_EQ(a.GetValue(QStringLiteral("PLAT@COD1")).AsInteger(), 0);
    }
    {
        // The payment of a deposited salary from any table: the form's places but the five
        // groups, the payee's name emptied.
        TMasOb& a = Statement();
        // Bound to the staff table to show that this case does not depend on the statement's own
        // table.
        vedom.SetTblAlias(QStringLiteral("KADRY"));
        EXPECT_EQ(CashOrdersFromVedom(a, &Request("CMD@DOPLAT"), caption, prompt), 0);
        EXPECT_EQ(a.GetValue(QStringLiteral("OTHER@NOTE")).AsString(), S("из ведомости"));
        // The statement keeps its 300 and does not take the form's 1. The form's payee 9 is not
        // taken over either, which the next check shows.
        EXPECT_EQ(a.GetValue(QStringLiteral("SUM@SUM_ZPL")).AsDouble(), 300.0);
        EXPECT_EQ(a.GetValue(QStringLiteral("POL@COD1")).AsInteger(), 0);
        EXPECT_EQ(a.GetValue(QStringLiteral("POL@PYR3")).AsString(), QString());
        // The links keep their values in this case, unlike in the two orders above.
        EXPECT_EQ(a.GetValue(QStringLiteral("DEP@DOC_ID")).AsInteger(), 3);
        vedom.SetTblAlias(QStringLiteral("VEDOM"));
    }
}

TEST_P(CashOrders, DepositLinesFromTheLinesTable)
{
    struct Case {
        const char* name;
        const char* alias;
        QStringList lines;
    };
    const Case cases[] = {
        // The written-off line is selected too: without the grid DAT_SPIS is not looked at.
        {"with SUM_DEP: the deposited lines, SUM_D the deposited sum", "VED_L",
         {S("1 0001 Иванов Иван Петрович 50 - - 202405"), S("2 0002 Петров Петр Ильич 20 - - 202405"),
          S("3 0009  30 - - 202405")}},
        {"without SUM_DEP: the unpaid and the partly paid lines, SUM_D the rest", "VED_N",
         {S("1 0001 Иванов Иван Петрович 50 - 202405"), S("2 0002 Петров Петр Ильич 20 - 202405"),
          S("3 0003 Сидоров С.С. 60 - 202405"), S("4 0009  30 - 202405")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        linesAlias = QLatin1String(c.alias);
        TMasOb& a = Statement();
        TTriDok& r = Request("DEP@DOC_NOM");
        QString caption, prompt;
        EXPECT_EQ(CashOrdersFromVedom(a, &r, caption, prompt), 0);
        EXPECT_EQ(a.GetValue(QStringLiteral("DOC@SOD_RD")).AsString(), S("Ведомость депонированной зарплаты"));
        // Taken from the statement's own sums, 300 - 140, and not added up from the lines: those
        // of VED_L come to 100, yet the result is the same in both cases.
        EXPECT_EQ(a.GetValue(QStringLiteral("SUM@SUM_ZPL")).AsDouble(), 160.0);
        // Sorted by personnel number; the unknown 0009 keeps an empty name.
        EXPECT_EQ(Lines(r).join(u'|').toStdString(), c.lines.join(u'|').toStdString());
        EXPECT_EQ(prompts.Texts(), QStringList());
        // Without a grid on the form there is no question and nothing to correct later.
        EXPECT_FALSE(HasDepositCorrections(r));
    }
    {
        // Lines already given are kept; a statement not stored yet gets none.
        TMasOb& a = Statement();
        TTriDok& r = Request("DEP@DOC_NOM");
        TXTable given;
        r.Lines = &given;
        // The table lives on the stack, so the request must not own it. It is taken off again
        // below, before the next Request call destroys this request.
        r.OwnsLines = false;
        QString caption, prompt;
        CashOrdersFromVedom(a, &r, caption, prompt);
        EXPECT_EQ(r.Lines, &given);
        r.Lines = nullptr;
        TMasOb& unsaved = Statement();
        // An ID of 0 marks a statement that is not stored yet, so it can have no lines in the
        // table.
        unsaved.SetValue(QStringLiteral("DOC@ID"), TMValue(0));
        TTriDok& r2 = Request("DEP@DOC_NOM");
        CashOrdersFromVedom(unsaved, &r2, caption, prompt);
        EXPECT_EQ(r2.Lines, nullptr);
    }
    {
        // A lines table without N_PP: the table layer's error, no lines left with the request.
        TTblInfo info;
        // Takes the field out of the table's description. This block stands last because VED_N
        // stays changed for the rest of the test.
        GetTblMan()->ReadTblInfo(QStringLiteral("VED_N"), info);
        info.Fields.Delete(info.Fields.IndexOfName(QStringLiteral("N_PP")));
        GetTblMan()->SaveTblInfo(info, false);
        linesAlias = QStringLiteral("VED_N");
        TMasOb& a = Statement();
        TTriDok& r = Request("DEP@DOC_NOM");
        QString caption, prompt;
        EXPECT_THROW(CashOrdersFromVedom(a, &r, caption, prompt), Exception);
        EXPECT_EQ(r.Lines, nullptr);
    }
}

// The lines are written into their local copy once, finished; a description whose fields check
// or fill a line when it is edited and posted still has each line pass those steps.
TEST_P(CashOrders, DepositLinesPassTheChecksOfTheirDescription)
{
    struct Case {
        const char* name;
        const char* notNull;  // a field that may not stay empty
        bool defaultMonth;    // GM_RAS takes "209912" whenever a line is posted
        QStringList lines;    // empty: refused
    };
    // The lines would carry 202405 from the statement; 209912 in every line proves that each one
    // was posted through the description's steps. OPLATA is empty in every new line, so forbidding
    // that must refuse them all.
    const Case cases[] = {
        {"no checks", "", false,
         {S("1 0001 Иванов Иван Петрович 50 - 202405"), S("2 0002 Петров Петр Ильич 20 - 202405"),
          S("3 0003 Сидоров С.С. 60 - 202405"), S("4 0009  30 - 202405")}},
        {"a field every line fills may not be empty, a month put on each post", "TAB_N", true,
         {S("1 0001 Иванов Иван Петрович 50 - 209912"), S("2 0002 Петров Петр Ильич 20 - 209912"),
          S("3 0003 Сидоров С.С. 60 - 209912"), S("4 0009  30 - 209912")}},
        {"OPLATA, emptied in every line, may not be empty: refused", "OPLATA", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QStringLiteral("VED_N"), info);
        // Every field is set afresh, which also removes the NotNull and the default left by the
        // case before. The empty name of the first case matches no field.
        for (int i = 0; i < info.Fields.Count(); ++i) {
            TTblField* f = info.Fields.GetItem(i);
            f->NotNull = f->FieldName == QLatin1String(c.notNull);
            if (f->FieldName == u"GM_RAS") {
                f->HasDefault = f->DefaultOnChange = c.defaultMonth;
                f->DefaultValue = c.defaultMonth ? QStringLiteral("209912") : QString();
            }
        }
        GetTblMan()->SaveTblInfo(info, false);
        linesAlias = QStringLiteral("VED_N");
        ScriptedPrompts prompts;
        TMasOb& a = Statement();
        TTriDok& r = Request("DEP@DOC_NOM");
        QString caption, prompt;
        if (c.lines.isEmpty()) {
            EXPECT_THROW(CashOrdersFromVedom(a, &r, caption, prompt), Exception);
            // A refused preparation must not leave a half-filled set of lines with the request.
            EXPECT_EQ(r.Lines, nullptr);
            continue;
        }
        EXPECT_EQ(CashOrdersFromVedom(a, &r, caption, prompt), 0);
        EXPECT_EQ(Lines(r).join(u'|').toStdString(), c.lines.join(u'|').toStdString());
        EXPECT_EQ(prompts.Texts(), QStringList());
    }
}

// The staff's names by personnel number, whatever road the look-up takes: joined to the
// lines' own numbers, or by the numbers themselves when a number carries white space other
// than blanks at its ends. Repeated numbers, numbers padded with blanks in the lines, a staff
// number padded after it (equal on Firebird, which compares texts without trailing blanks)
// or before it (equal on neither).
TEST_P(CashOrders, DepositNamesWhateverTheNumbersLookLike)
{
    {
        // Adds one number with blanks behind it, one with a blank before it, and 0006, which is
        // used by the line with the tab.
        TQuery add;
        add.DatabaseName = QStringLiteral("TRAMIN");
        add.SQL = QStringList{QStringLiteral("INSERT INTO KADRY (TAB_N, IMY_OT, FAMALY) VALUES (:t, :i, :f)")};
        for (const auto& [tab, imy, fam] : {std::tuple{"0004  ", "Кузьма", "Кузнецов"}, std::tuple{" 0005", "Федор", "Федоров"},
                                            std::tuple{"0006", "Глеб", "Глебов"}}) {
            add.ParamByName(QStringLiteral("t")).SetAsString(S(tab));
            add.ParamByName(QStringLiteral("i")).SetAsString(S(imy));
            add.ParamByName(QStringLiteral("f")).SetAsString(S(fam));
            add.ExecSQL();
        }
    }
    const QString ivanov = S("Иванов Иван Петрович");
    const QString kuznetsov = ServerKind() == 4 ? S("Кузнецов Кузьма") : QString();
    const QStringList common{S("1 0001 ") + ivanov + S(" 10 -"), S("2 0005  10 -"),  S("3 0001 ") + ivanov + S(" 10 -"),
                             S("4 0001 ") + ivanov + S(" 10 -"), S("5 0002 Петров Петр Ильич 10 -"),
                             S("6 0004 ") + kuznetsov + S(" 10 -"), S("7 0005  10 -")};
    for (const bool tab : {false, true}) {
        SCOPED_TRACE(tab ? "a number with a tab: by the numbers" : "joined");
        TTblInfo info;
        DescribeLines(info, tab ? QStringLiteral("VED_U") : QStringLiteral("VED_T"));
        std::vector<QVariantList> rows;
        int id = 0;
        // N_PP is 0 and OPLATA null in every row: the numbers 1 to 7 must be given anew, and the
        // rest is the whole 10.
        for (const char* number : {"0001", " 0001 ", "0001", "0002", "0004", "0005", " 0005"})
            rows.push_back(QVariantList{++id, 40, 7, 0, S(number), S(""), 10.0, QVariant()});
        // This one number sends the whole look-up the other way, so the seven lines before it must
        // come out as they did when joined.
        if (tab) rows.push_back(QVariantList{++id, 40, 7, 0, S("0006\t"), S(""), 10.0, QVariant()});
        MakeTable(info, rows);
        linesAlias = info.Alias;
        ScriptedPrompts prompts;
        TMasOb& a = Statement();
        TTriDok& r = Request("DEP@DOC_NOM");
        QString caption, prompt;
        EXPECT_EQ(CashOrdersFromVedom(a, &r, caption, prompt), 0);
        QStringList expected = common;
        if (tab) expected << S("8 0006 Глебов Глеб 10 -");
        EXPECT_EQ(Lines(r).join(u'|').toStdString(), expected.join(u'|').toStdString());
    }
}

// Lines of a description without checks are held in memory, those of one with checks in the
// table's local copy: both read alike, field by field, and the form's grid takes the same rows
// from either.
TEST_P(CashOrders, DepositLinesInMemoryReadAsTheirLocalCopy)
{
    // Writes each field with its name, data type, variant type and text. Two sets that print alike
    // but hold different types would therefore still differ.
    const auto read = [](TDataSet& t) {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList row;
            for (int i = 0; i < t.Fields().Count(); ++i) {
                const TField& f = t.Fields()[i];
                const QVariant v = f.Value();
                row << f.FieldName() + u':' + QString::number(int(f.DataType())) + u'=' +
                           (f.IsNull() ? QStringLiteral("-") : QString::fromLatin1(v.typeName()) + u' ' + f.AsString());
            }
            out << row.join(u' ');
        }
        return out;
    };
    QStringList held[2], taken[2];
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "in the local copy" : "in memory");
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QStringLiteral("VED_L"), info);
        // One field that may not be empty turns this into a description with checks; on the first
        // pass the flag is off.
        info.FindField(QStringLiteral("ID"))->NotNull = checked;
        GetTblMan()->SaveTblInfo(info, false);
        ScriptedPrompts prompts;
        TMasOb& a = Statement();
        TTriDok& r = Request("DEP@DOC_NOM");
        QString caption, prompt;
        EXPECT_EQ(CashOrdersFromVedom(a, &r, caption, prompt), 0);
        ASSERT_NE(r.Lines, nullptr);
        // Shows which way was really taken; without this the comparison at the end could be
        // between two sets of the same kind.
        EXPECT_EQ(dynamic_cast<TXTable*>(r.Lines) != nullptr, checked);
        held[checked] = read(*r.Lines);
        // Stands for the form's grid and hides the fixture's member of that name.
        TXTable grid;
        grid.SetTblAlias(QStringLiteral("VED_L"));
        grid.SetUseTempCargo(true);
        grid.Open();
        grid.BatchMoveFrom(*r.Lines, batAppend, -1);
        taken[checked] = read(grid);
        grid.Close();
    }
    // The three deposited lines, checked so that two empty results cannot pass as equal.
    EXPECT_EQ(held[0].size(), 3);
    EXPECT_EQ(held[0].join(u'\n').toStdString(), held[1].join(u'\n').toStdString());
    EXPECT_EQ(taken[0].join(u'\n').toStdString(), taken[1].join(u'\n').toStdString());
}

TEST_P(CashOrders, DepositedSumsAreCorrectedOnlyWhenTheNewDocumentIsStored)
{
    const QStringList before{S("1=-"), S("2=50"), S("3=-"), S("4=30"), S("5=20"), S("6=10")};
    struct Case {
        const char* name;
        int answer;
        bool stored;
        QStringList lines;
        QStringList after;
    };
    const Case cases[] = {
        // Lines 1 (rest 0, no deposit) and 5 (written off) are no question; 3 has its rest 60.
        {"Yes, stored: the rest written, the new lines by it", mrYes, true,
         {S("1 0001 Иванов Иван Петрович 50 - - 202405"), S("2 0003 Сидоров С.С. 60 - - 202405"),
          S("3 0009  30 - - 202405")},
         {S("1=-"), S("2=50"), S("3=60"), S("4=30"), S("5=20"), S("6=10")}},
        {"Yes, not stored: the statement as it was", mrYes, false,
         {S("1 0001 Иванов Иван Петрович 50 - - 202405"), S("2 0003 Сидоров С.С. 60 - - 202405"),
          S("3 0009  30 - - 202405")},
         before},
        {"No: nothing corrected", mrNo, true,
         {S("1 0001 Иванов Иван Петрович 50 - - 202405"), S("2 0009  30 - - 202405")}, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        prompts.Answer(c.answer, S("суммы депонирования"));
        TMasOb& a = Statement();
        TTriDok& r = Request("DEP@DOC_NOM");
        // Called after Request, whose form receives the grid; its presence is what brings up the
        // question.
        LinesGrid& g = Grid();
        QString caption, prompt;
        EXPECT_EQ(CashOrdersFromVedom(a, &r, caption, prompt), 0);
        EXPECT_EQ(prompts.Captions(), QStringList{S("Депонирование зарплаты")});
        EXPECT_EQ(Lines(r).join(u'|').toStdString(), c.lines.join(u'|').toStdString());
        // Still the old sums, although the new lines already show 60: the correction is held with
        // the request until the document is stored.
        EXPECT_EQ(Deposited(), before);
        EXPECT_EQ(HasDepositCorrections(r), c.answer == mrYes);
        // Either call must use up what the request holds; after both, none may be left.
        if (c.stored) ApplyDepositCorrections(r);
        else DropDepositCorrections(r);
        gridTable->Close();
        EXPECT_EQ(Deposited(), c.after);
        // The form's own changes are stored once, and only when corrections are really written.
        EXPECT_EQ(g.stored, c.answer == mrYes && c.stored ? 1 : 0);
        EXPECT_FALSE(HasDepositCorrections(r));
        if (c.stored && c.answer == mrYes) {
            TQuery q;
            q.DatabaseName = QStringLiteral("TRAMIN");
            q.SQL = QStringList{QStringLiteral("UPDATE VED_L SET SUM_DEP=NULL WHERE ID=3")};
            q.ExecSQL();
        }
    }
    {
        // Cancel: the creation stops silently, nothing is prepared or kept.
        ScriptedPrompts prompts;
        prompts.Answer(mrCancel, S("суммы депонирования"));
        TMasOb& a = Statement();
        TTriDok& r = Request("DEP@DOC_NOM");
        Grid();
        QString caption, prompt;
        // EAbort is the silent exception, so the creation ends without a message box; the scripted
        // question is the only one shown.
        EXPECT_THROW(CashOrdersFromVedom(a, &r, caption, prompt), EAbort);
        EXPECT_EQ(r.Lines, nullptr);
        EXPECT_FALSE(HasDepositCorrections(r));
        gridTable->Close();
        EXPECT_EQ(Deposited(), before);
    }
}

TEST_P(CashOrders, ThePayeeFromTheStaffTable)
{
    const auto target = [](TMasOb& t) {
        // A question mark in each place tells one that was not touched from one that was emptied.
        for (const char* n : {"FIO", "TELEF", "INDEKS", "TAB_N", "PYR3", "FULLNAME"}) Place(t, "POL", n, TMValue(S("?")));
    };
    const auto shown = [](TMasOb& t) {
        QStringList out;
        for (const char* n : {"FIO", "TELEF", "INDEKS", "TAB_N", "PYR3", "FULLNAME"})
            out << t.GetValue(QStringLiteral("POL@") + QLatin1String(n)).AsString().trimmed();
        return out.join(u'|');
    };
    TXTable kadry;
    kadry.SetTblAlias(QStringLiteral("KADRY"));
    kadry.Open();
    kadry.First();
    {
        // From the row: the map, the full name from FAMALY and IMY_OT in the description's
        // order (IMY_OT comes first here), DOLGN passed over (no such place).
        TMasOb t;
        target(t);
        FillKadryFieldsFromPlaces(t, kadry, nullptr, QStringLiteral("POL"));
        // FIO comes from FAMALIO, TELEF from TELEFON and INDEKS from ADR_IND. PYR3 and FULLNAME
        // both get the joined name, family name first.
        EXPECT_EQ(shown(t), S("Иванов И.П.|12-34|101000|0001|Иванов Иван Петрович|Иванов Иван Петрович"));
    }
    {
        // From the request's array: a field without its place is passed over and does not count.
        TMasOb from;
        // The staff table stands on another row, so 0003 in the result shows that the request's
        // array is used in its place. With FAMALY alone no full name is made, and PYR3 and
        // FULLNAME keep their question marks.
        Place(from, "_FIELDS", "FAMALY", TMValue(S("Сидоров")));
        Place(from, "_FIELDS", "TAB_N", TMValue(S("0003")));
        TTriDok r;
        r.Array = &from;
        TMasOb t;
        target(t);
        FillKadryFieldsFromPlaces(t, kadry, &r, QStringLiteral("POL"));
        EXPECT_EQ(shown(t), S("?|?|?|0003|?|?"));
        // The second part of the name completes it, and the next call fills both name places of
        // the same target.
        Place(from, "_FIELDS", "IMY_OT", TMValue(S("Семен")));
        FillKadryFieldsFromPlaces(t, kadry, &r, QStringLiteral("POL"));
        EXPECT_EQ(shown(t), S("?|?|?|0003|Сидоров Семен|Сидоров Семен"));
    }
    {
        // Another table with the same aliases changes nothing.
        TXTable other;
        // VED_L has TAB_N and FULLNAME as well, so matching field names alone must not be enough.
        other.SetTblAlias(QStringLiteral("VED_L"));
        other.Open();
        TMasOb t;
        target(t);
        FillKadryFieldsFromPlaces(t, other, nullptr, QStringLiteral("POL"));
        EXPECT_EQ(shown(t), S("?|?|?|?|?|?"));
    }
}

// Each test runs once for each driver. The returned name becomes part of the test's name, where
// GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, CashOrders, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
