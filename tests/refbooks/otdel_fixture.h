/*
 * Prepares a small set of departments and the tables that refer to them, so that tests can run the
 * period and reference checks against a real database. SetUp starts the handlers and the unit,
 * replaces the form list and creates the tables. OpenBook then ties the table to the component's
 * events, after which posting and deleting go through the book's own checks. Expected results rest
 * on single days in the rows, so a changed date can turn a test. TearDown puts the form list back
 * and ends the unit, because both outlive one test.
 */
#pragma once
// The department book on each server: OTDEL with its periods and official numbers, and the
// tables that name departments (movements, warehouse cards, orders and their lines, staffing,
// appointments, the report list), with the document types of the orders; the unit started as
// the program starts it, and its two settings kept by a parameter source of the test.

#include "commondb/commondb_fixture.h"
#include "support/scripted_prompts.h"

#include "common/config_params.h"
#include "common/wait_window.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "refbooks/otdel_dates.h"
#include "refbooks/otdel_rules.h"
#include "refbooks/otdel_selection.h"
#include "refbooks/spr_handlers.h"
#include "config/config_base.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

namespace otdel_fixture {

// The operator's settings: texts by code, the writes counted.
class OtdelParams final : public ConfigParamSource {
public:
    // The object is the active source for exactly as long as it lives: the constructor keeps the
    // source it displaces and the destructor puts it back, so nested ones must go in reverse
    // order.
    OtdelParams() { previous_ = SetConfigParamSource(this); }
    ~OtdelParams() override { SetConfigParamSource(previous_); }
    std::optional<int> ReadInteger(const QString&) override { return std::nullopt; }
    std::optional<QStringList> ReadTexts(const std::vector<TParamDef>& defs) override
    {
        QStringList texts;
        // One text for each definition, in the order asked; a code never written gives the
        // definition's own default.
        for (const TParamDef& d : defs) texts << values.value(d.code, d.defaultText);
        return texts;
    }
    bool WriteText(const TParamDef& def, const QString& text) override
    {
        ++writes;
        values[def.code] = text;
        // Private writes are counted in writes as well, so the shared ones are the difference.
        // Values are kept by code alone: a private and a shared setting with one code would share
        // the entry.
        privateWrites += def.isPrivate ? 1 : 0;
        return true;
    }
    QMap<QString, QString> values;
    int writes = 0;
    int privateWrites = 0;

private:
    ConfigParamSource* previous_;
};

inline QVariant D(int y, int m, int d) { return QDate(y, m, d); }
// A default-built variant stands for a null field, unlike the empty text also used in the rows
// below.
inline const QVariant kNull;

class OtdelTest : public CommonDbTest {
protected:
    void SetUp() override
    {
        CommonDbTest::SetUp();
        InitSprHandlers();
        InitOtdelUnit();
        {
            // The form list holds the orders' register only.
            TConfigBase store;
            ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
            store.SetSign(2, QStringLiteral("TF"));
            store.Close();
            // The form manager outlives the test, so it is pointed at a file of this test until
            // TearDown; its list is filled by hand and marked as loaded. With PRIKAZ as the only
            // entry, the order type kept in NARYAD has no form here.
            GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
            GetTfMan()->GetList().Clear();
            GetTfMan()->ListLoaded = true;
            TTfItem* orders = GetTfMan()->GetList().Add();
            orders->TfAlias = orders->TblAlias = QStringLiteral("PRIKAZ");
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("OTDEL"));
            info.TableType = QStringLiteral("SPR");
            AddField(info, "COD", 1, 10, 0, "Код");
            AddField(info, "SUBCOD", 1, 10, 0, "Вышестоящее");
            AddField(info, "D_NAME", 1, 40, 0, "Наименование");
            AddField(info, "DATE_START", 2, 0, 0, "Дата создания");
            AddField(info, "DATE_END", 2, 0, 0, "Дата упразднения");
            AddField(info, "D_NUM", 1, 10, 0, "Официальный номер");
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = "OTDEL_PK";
            pk->Key = "COD";
            pk->Primary = pk->Unique = true;
            // Codes are texts, and a blank or 0 in SUBCOD means no superior. Periods include both
            // end days: 2 ends on 31.12.2023 and 3 starts on 01.01.2024, so both may carry the
            // number 77, while a start one day earlier makes a conflict.
            MakeTable(info, {
                                // A top department and its two subordinates, open-ended.
                                {"1", "", "Завод", D(2020, 1, 1), kNull, "N1"},
                                {"11", "1", "Цех 1", D(2020, 1, 1), kNull, ""},
                                {"12", "1", "Цех 2", D(2020, 3, 1), kNull, ""},
                                // Official number 77, abolished at the end of 2023.
                                {"2", "0", "Склад", kNull, D(2023, 12, 31), "77"},
                                {"3", "", "Новый склад", D(2024, 1, 1), kNull, "77"},
                                // A department whose code is "0": never the superior of "0".
                                {"0", "", "Нулевой", D(2030, 1, 1), kNull, ""},
                                // Named by other tables.
                                {"5", "", "Гараж", D(2020, 1, 1), kNull, ""},
                                {"6", "", "Бригада", D(2020, 1, 1), D(2024, 12, 31), ""},
                                {"8", "", "Отдел кадров", D(2020, 1, 1), kNull, ""},
                                {"9", "", "Без ссылок", D(2020, 1, 1), kNull, ""},
                            });
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("MOVIES"));
            info.Caption = QStringLiteral("Движения");
            AddField(info, "NOM_NO", 0, 0, 0, {}, 11);
            AddField(info, "SKL1", 1, 10);
            AddField(info, "SKL2", 1, 10);
            // Department 5 stands only in SKL2, so it is found only if both fields are examined.
            MakeTable(info, {{1, "3", "5"}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("SUBCARDS"));
            AddField(info, "SKL_NO", 1, 10);
            MakeTable(info, {{"3"}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("SPR_DOK"));
            AddField(info, "TIP", 0, 0, 0, {}, 11);
            AddField(info, "NAME_D", 1, 40);
            AddField(info, "NAME_R", 1, 20);
            AddField(info, "NAME_T", 1, 20);
            // Type 10 is kept in PRIKAZ and type 11 in NARYAD; the order lines below use both.
            MakeTable(info, {{10, "Приказ о приеме", "PRIKAZ", "PRIKAZ"}, {11, "Наряд", "NARYAD", "NARYAD"}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("PRIKAZ"));
            info.Caption = QStringLiteral("Приказы");
            AddField(info, "TYP_D", 0, 0, 0, "Тип", 11)->ElementName = "DOC@TYP_D";
            AddField(info, "ID", 0, 0, 0, "Ид", 11)->ElementName = "DOC@ID";
            AddField(info, "N_DOK", 1, 10, 0, "Номер приказа")->ElementName = "DOC@NOM_D";
            AddField(info, "DATA_D", 2, 0, 0, "Дата приказа")->ElementName = "DOC@DATA_D";
            AddField(info, "TAB_N", 0, 0, 0, "Табельный номер", 11);
            AddField(info, "AGENT", 1, 30, 0, "Работник");
            AddField(info, "OTDEL", 1, 10);
            AddField(info, "UCH", 1, 10);
            AddField(info, "BRIGADA", 1, 10);
            AddField(info, "D_NACH", 2, 0, 0, "Начало");
            AddField(info, "D_OK", 2, 0, 0, "Окончание");
            // Order 1 starts on 01.06.2020, so a department 8 created on 01.07.2020 would leave it
            // outside. Order 2 has no dates and conflicts with no period.
            MakeTable(info, {{10, 1, "П-1", D(2020, 5, 1), 101, "Иванов", "8", "", "", D(2020, 6, 1), kNull},
                             {10, 2, "П-2", D(2020, 5, 2), 102, "Петров", "8", "", "", kNull, kNull}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("PRIKAZ_M"));
            AddField(info, "TIP_D", 0, 0, 0, "Тип", 11);
            AddField(info, "ID_D", 0, 0, 0, "Ид", 11);
            AddField(info, "TAB_N", 0, 0, 0, "Табельный номер", 11);
            AddField(info, "AGENT", 1, 30, 0, "Работник");
            AddField(info, "OTDEL", 1, 10);
            AddField(info, "UCH", 1, 10);
            AddField(info, "BRIGADA", 1, 10);
            AddField(info, "D_NACH", 2, 0, 0, "Начало");
            AddField(info, "D_OK", 2, 0, 0, "Окончание");
            // The second line belongs to a type kept in another document table.
            MakeTable(info, {{10, 1, 101, "Иванов", "", "8", "", D(2020, 2, 1), kNull},
                             {11, 5, 105, "Сидоров", "", "8", "", D(2020, 2, 1), kNull}});
        }
        // Both staffing tables share one description, but only SHTRAS_M gets a row. Its blank
        // opening date counts as a start before the department's creation once that date is moved.
        for (const char* alias : {"SHTRAS_M", "SHTRAS_W"}) {
            TTblInfo info;
            Describe(info, QLatin1String(alias));
            AddField(info, "SHT_ED", 0, 0, 0, "Штатная единица", 11);
            AddField(info, "KOD_DOLG", 1, 10, 0, "Код должности");
            AddField(info, "DOLGN", 1, 30, 0, "Должность");
            AddField(info, "NP_SHT_ED", 0, 0, 0, "Номер", 11);
            AddField(info, "STRCONF_D", 2, 0, 0, "Дата утверждения");
            AddField(info, "OTD", 1, 10);
            AddField(info, "BRIGADA", 1, 10);
            AddField(info, "BEGIN_D", 2, 0, 0, "Открыта");
            AddField(info, "END_D", 2, 0, 0, "Закрыта");
            MakeTable(info, QLatin1String(alias) == QLatin1String("SHTRAS_M")
                                ? std::vector<QVariantList>{{1, "D1", "Бухгалтер", 1, kNull, "8", "", kNull, kNull}}
                                : std::vector<QVariantList>{});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("NAZN"));
            AddField(info, "TAB_N", 0, 0, 0, "Табельный номер", 11);
            AddField(info, "FAMALY", 1, 30, 0, "Фамилия");
            AddField(info, "DOLGN", 1, 30, 0, "Должность");
            AddField(info, "OTD", 1, 10);
            AddField(info, "BRIGADA", 1, 10);
            AddField(info, "NAZN_D", 2, 0, 0, "Назначен");
            AddField(info, "VYBT_D", 2, 0, 0, "Выбыл");
            // Named through BRIGADA with a blank OTD, so a check of the first field alone would
            // miss it.
            MakeTable(info, {{201, "Кузнецов", "Водитель", "", "6", D(2021, 1, 1), kNull}});
        }
        {
            // Described without a table: the report list is never examined.
            TTblInfo info;
            Describe(info, QStringLiteral("KDR_REPS"));
            AddField(info, "NPP", 0, 0, 0, {}, 11);
            AddField(info, "DPR", 1, 10);
            AddField(info, "DN", 2);
            AddField(info, "DK", 2);
            // Only the description is saved and no table is made, so a query on it would fail and
            // leave its name in the protocol, where a test looks for it.
            GetTblMan()->SaveTblInfo(info, false);
        }
    }
    void TearDown() override
    {
        // The tables are closed while the database is still there; the base class, set up first,
        // is torn down last.
        for (TXTable* t : {&table, &other})
            if (t->Active()) t->Close();
        FreeTempCargo(com);
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        DoneOtdelUnit();
        FreeSprHandlers();
        CommonDbTest::TearDown();
    }
public:
    // Public because the test cases carry functions that get the fixture from outside and run
    // statements on it.
    void Exec(const QString& sql) { db->Execute(sql); }

protected:
    QString Scalar(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.Open();
        // No row, a null and a blank text all give an empty text. Eof is asked first, for without
        // a row there is no value to read.
        const QString value = q.Eof() || q.Fields()[0].IsNull() ? QString() : q.Fields()[0].AsString().trimmed();
        q.Close();
        return value;
    }
    // The book opened under the component with the reference books' dataset events.
    void OpenBook()
    {
        // Closing first lets a test open the book again after changing its description, since the
        // alias is loaded anew each time.
        if (table.Active()) table.Close();
        table.LoadTblAlias(QStringLiteral("OTDEL"));
        info.TfAlias = info.TblAlias = QStringLiteral("OTDEL");
        if (info.Title.isEmpty()) info.Title = QStringLiteral("Подразделения");
        com.Info = &info;
        com.Table = &table;
        com.BeforePost = [](TDataSet& t) { GetTfSPR()->DoBeforePost(t); };
        com.BeforeDelete = [](TDataSet& t) { GetTfSPR()->DoBeforeDelete(t); };
        com.OnFieldValidate = [](TField& f) { GetTfSPR()->DoFieldValidate(f); };
        // Post and Delete on the open table reach the book's checks through the events set above;
        // without the hook they would store unchecked.
        com.HookTable(table);
        table.Open();
    }
    bool Locate(TXTable& t, const char* field, const QString& value)
    {
        // On success the cursor stays on the first matching row, and callers go on to edit or
        // delete it; on failure it stands at the end.
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(QLatin1String(field)).AsString().trimmed() == value) return true;
        return false;
    }
    // The codes the open book shows, in its order.
    QStringList Codes()
    {
        QStringList codes;
        for (table.First(); !table.Eof(); table.Next()) codes << table.FieldByName(QStringLiteral("COD")).AsString().trimmed();
        codes.sort();
        return codes;
    }
    // "" when the call passes, "abort" for the silent abort, else the refusal's text.
    template <class F>
    static QString Outcome(F&& call)
    {
        // EAbort is caught first so that the silent abort is told from a refusal with a text. A
        // refusal with an empty message would look like a call that passed.
        try {
            call();
            return {};
        } catch (const EAbort&) {
            return QStringLiteral("abort");
        } catch (const Exception& e) {
            return e.Message();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }

    ScriptedPrompts prompts;
    // Built with the fixture, and so in place before SetUp starts the unit; it is removed only
    // after TearDown.
    OtdelParams params;
    TTfInfo info;
    TTfCom com;
    TXTable table;
    TXTable other;
};

}  // namespace otdel_fixture
