/*
 * Builds, on top of the register set-up fixture, what a register window needs to be opened and
 * moved through its periods. SetUp writes the period parameter, then the document types, the
 * tables with their rows and at last the forms, which are tied together by alias: a type names its
 * form, a form its table. The rows are laid around the period borders so that a wrong bound shows
 * as a wrong list of IDs. Colours and window steps are shared outside the fixture, so TearDown
 * puts them back.
 */
#pragma once
// Registers of a month, a quarter and a year over documents of 2024 on each server: the
// month register RDOCS selects on its settlement month GM_RAS and marks posted (NOM) and
// executed (EXECUTED) documents, the quarter and year registers select MOVIES on the
// document date; every register's first period comes from the parameter MONTH_P (202404).

#include "documents/ree_setup_fixture.h"

#include "documents/ree_window.h"
#include "platform/db/table.h"

#include <QDate>

#include <algorithm>
#include <tuple>

namespace ree_window_fixture {
using namespace ree_setup_fixture;

// The rows of MOVIES: ID, TYP_D, date. Type 32 is the quarter register's, 33 the year's,
// 99 nobody's.
struct Movie {
    int id;
    int type;
    QDate date;
};
// Rows 1 to 6 stand on first and last days, so an exclusive bound would lose them; 7 and 8 lie one
// day outside 2024. Rows 9 and 10 fall in the second quarter but are of other types, and 12 comes
// after 6 though its date is earlier.
inline const Movie kMovies[] = {
    {1, 32, QDate(2024, 1, 1)},   {2, 32, QDate(2024, 3, 31)}, {3, 32, QDate(2024, 4, 1)},
    {4, 32, QDate(2024, 6, 30)},  {5, 32, QDate(2024, 7, 1)},  {6, 32, QDate(2024, 12, 31)},
    {7, 32, QDate(2023, 12, 31)}, {8, 32, QDate(2025, 1, 1)},  {9, 99, QDate(2024, 5, 5)},
    {10, 33, QDate(2024, 5, 5)},  {11, 33, QDate(2023, 5, 5)}, {12, 32, QDate(2024, 10, 1)},
};

class ReeWindowTest : public ReeSetupTest {
protected:
    void SetUp() override
    {
        ReeSetupTest::SetUp();
        // A fatal failure in the base set-up returns only from there, so it is asked for here
        // before anything is built on a database that may not be ready.
        if (HasFailure()) return;
        InstallReeWindow();
        // ReeColors gives the shared colours by reference; the copy is taken before a test can
        // change them.
        saved_ = ReeColors();
        WriteParam(QStringLiteral("MONTH_P"), QStringLiteral("202404"));
        AddTypes();
        MakeDocs();
        AddForms();
    }
    void TearDown() override
    {
        ReeColors() = saved_;
        // The steps live outside the fixture object and would otherwise stay in force for tests
        // that open a register without a window.
        ReeHandlerSteps().FormCreate = nullptr;
        ReeHandlerSteps().ShiftPeriod = nullptr;
        ReeHandlerSteps().BuildSettlementMenu = nullptr;
        // A fresh value drops the functions a test has put in, some of which refer to its local
        // variables.
        ReeWindowSteps() = TReeWindowSteps();
        ReeSetupTest::TearDown();
    }

    void AddTypes()
    {
        TTable t;
        t.DatabaseName = QStringLiteral("TRAMIN");
        t.TableName = QStringLiteral("SPR_DOK");
        t.Open();
        struct Type {
            int tip;
            const char* nameR;
            const char* editreg;
            const char* autoGx;
            int opl;
        };
        // The third value is the kind of period: one source, 202404, gives April to type 31, April
        // to June to type 32 and all of 2024 to type 33. Only type 31 has the "+" and the payment
        // mark.
        for (const Type& type : {Type{31, "MONTH_TF", "1", "+", 1}, Type{32, "QUARTER_TF", "3", "", 0},
                                 Type{33, "YEAR_TF", "9", "", 0}}) {
            t.Append();
            t.FieldByName(QStringLiteral("TIP")).SetAsInteger(type.tip);
            t.FieldByName(QStringLiteral("NAME_D")).SetAsString(QStringLiteral("Тип %1").arg(type.tip));
            t.FieldByName(QStringLiteral("NAME_R")).SetAsString(QLatin1String(type.nameR));
            t.FieldByName(QStringLiteral("EDITREG")).SetAsString(QLatin1String(type.editreg));
            t.FieldByName(QStringLiteral("REEPERIOD")).SetAsString(QStringLiteral("MONTH_P"));
            t.FieldByName(QStringLiteral("AUTO_G_X")).SetAsString(QLatin1String(type.autoGx));
            t.FieldByName(QStringLiteral("SKL_OTN")).SetAsInteger(0);
            t.FieldByName(QStringLiteral("WHERE_OPL")).SetAsInteger(type.opl);
            t.FieldByName(QStringLiteral("WHERE_BOOK")).SetAsInteger(0);
            t.Post();
        }
        t.Close();
    }
    void MakeDocs()
    {
        {
            TTable t;
            t.DatabaseName = QStringLiteral("TRAMIN");
            t.TableName = QStringLiteral("MOVIES");
            t.Open();
            for (const Movie& m : kMovies) {
                t.Append();
                t.FieldByName(QStringLiteral("ID")).SetAsInteger(m.id);
                t.FieldByName(QStringLiteral("TYP_D")).SetAsInteger(m.type);
                // The number repeats the ID, so a row can be told by either.
                t.FieldByName(QStringLiteral("NOM_D")).SetAsString(QString::number(m.id));
                t.FieldByName(QStringLiteral("DATA_D")).SetValue(m.date);
                t.Post();
            }
            t.Close();
            // The registers' table type brings the register component.
            TTblInfo movies;
            // The description is read, given the register type and saved back, so its other
            // settings stay as they were.
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("MOVIES"), movies));
            movies.TableType = QLatin1String(kReeTableType);
            GetTblMan()->SaveTblInfo(movies, false);
        }
        TTblInfo info;
        info.Alias = QStringLiteral("RDOCS");
        info.PhysicalName = QStringLiteral("RDOCS");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        info.TableType = QLatin1String(kReeTableType);
        AddField(info, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(info, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(info, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(info, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
        TTblField* rgm = AddField(info, "GM_RAS", 1, 6);
        // The settlement month is found by this alias; with it the register selects on GM_RAS and
        // leaves DATA_D aside.
        rgm->Alias = QStringLiteral("GM_RAS");
        AddField(info, "NOM", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@NOM");
        AddField(info, "EXECUTED", 0, 0, 0, {}, 11)->Alias = QStringLiteral("EXECUTED");
        // ID, type, settlement month, posting number, execution.
        std::vector<QVariantList> rows;
        // Three documents share 202404: one plain, one posted with number 17, one with execution
        // 2. The months on both sides have one each, so a single step shows exactly one row.
        const struct {
            int id;
            const char* rgm;
            int nom;
            int executed;
        } docs[] = {{1, "202403", 0, 0}, {2, "202404", 0, 0}, {3, "202404", 17, 0},
                    {4, "202404", 0, 2}, {5, "202405", 0, 0}, {6, "202312", 0, 0}};
        // The values follow the order in which the fields were added. All documents are dated 10
        // April 2024: a selection by date would take all six in April, so only one by settlement
        // month gives the lists expected.
        for (const auto& d : docs)
            rows.push_back({d.id, 31, QString::number(d.id), QDate(2024, 4, 10), QLatin1String(d.rgm), d.nom, d.executed});
        MakeTable(info, rows);
    }
    void AddForms()
    {
        // The first element is spelled out as a tuple to fix the type of the list; the others take
        // it over.
        for (auto [alias, table, title] : {std::tuple{"MONTH_TF", "RDOCS", "Реестр месяца"},
                                           {"QUARTER_TF", "MOVIES", "Реестр квартала"},
                                           {"YEAR_TF", "MOVIES", "Реестр года"}}) {
            TTfInfo info;
            info.Item = GetTfMan()->GetList().Add();
            info.TfAlias = QLatin1String(alias);
            info.TblAlias = QLatin1String(table);
            info.Title = QString::fromUtf8(title);
            for (const char* f : {"ID", "NOM_D", "DATA_D"}) {
                TTfColumn& c = *info.Columns.Add();
                c.FieldAlias = c.ColTitle = QLatin1String(f);
            }
            GetTfMan()->SaveInfo(info, true);
        }
    }

    // The ID values of the table's rows in their order.
    static QList<int> Ids(TDataSet& table)
    {
        QList<int> ids;
        // The walk leaves the cursor at the end of the table, so a test that needs a certain row
        // must go there again.
        table.First();
        while (!table.Eof()) {
            ids << table.FieldByName(QStringLiteral("ID")).AsInteger();
            table.Next();
        }
        // Sorted by ID, so a list does not depend on the order of the rows: the fourth quarter is
        // 6, 12 although 12 is dated earlier.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private:
    TReeColors saved_;
};

}  // namespace ree_window_fixture
