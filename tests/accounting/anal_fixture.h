#pragma once
// Analytics over a fresh database on each server: KOD_ANCD, the reference books of a few
// described kinds with their table forms, and the journal's G_X and G_X_ANCD.

#include "accounting/anal_info.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "support/quiet_prompts.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable_fixture.h"

class AnalTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        {
            TConfigBase store;
            ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
            store.SetSign(2, QStringLiteral("TF"));
            store.Close();
        }
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetAnalInfo().ForgetAll();
        GetAnalInfo().Queries = 0;
    }
    void TearDown() override
    {
        GetAnalInfo().ForgetAll();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }

    void MakeKodAncd(const std::vector<QVariantList>& rows)
    {
        TTblInfo info;
        Describe(info, QStringLiteral("KOD_ANCD"));
        info.PhysicalName = QStringLiteral("T_KOD_ANCD");
        AddField(info, "ANCD", 1, 10)->FieldName = QStringLiteral("F_ANCD");
        AddField(info, "ANCDNAME", 1, 40);
        AddField(info, "ANCDFORM", 1, 20);
        AddField(info, "SHORTNAME", 1, 20);
        AddField(info, "ANCDTABLE", 1, 30);
        AddField(info, "KEYFIELD", 1, 30);
        MakeTable(info, rows);
    }
    // A table form over the table with its columns' field aliases.
    void MakeForm(const QString& alias, const QString& table, const QStringList& columns,
                  const QStringList& titles = {}, int calculatedFrom = -1)
    {
        TTfInfo info;
        info.TfAlias = alias;
        info.Title = alias;
        info.TblAlias = table;
        info.CanLookup = true;
        for (int i = 0; i < columns.size(); ++i) {
            TTfColumn* c = info.Columns.Add();
            c->ColName = columns[i];
            c->FieldAlias = columns[i];
            c->ColTitle = i < titles.size() ? titles[i] : columns[i];
            if (i == calculatedFrom) c->Kind = 1;
        }
        GetTfMan()->GetList();  // the stored list first, so the new entry is not read over
        info.Item = GetTfMan()->GetList().Add();
        GetTfMan()->SaveInfo(info, false);
    }
    // SKLAD (text key KOD, name NAIM), OBJ (numeric key NOM, name NAIM), the kinds "скл",
    // "обк", "нет" (a form over a table without a description), "пус" (no form), "клк"
    // (a form whose second column is calculated).
    void MakeKinds()
    {
        TTblInfo sklad;
        Describe(sklad, QStringLiteral("SKLAD"));
        AddField(sklad, "KOD", 1, 10);
        AddField(sklad, "NAIM", 1, 30);
        MakeTable(sklad, {{QStringLiteral("A1"), QStringLiteral("Главный склад")},
                          {QStringLiteral("B2"), QStringLiteral("   ")}});
        TTblInfo obj;
        Describe(obj, QStringLiteral("OBJ"));
        AddField(obj, "NOM", 0, 0, 0, {}, 11);
        AddField(obj, "NAIM", 1, 30);
        MakeTable(obj, {{42, QStringLiteral("Цех")}, {7, QStringLiteral("Гараж")}});
        MakeForm(QStringLiteral("TF_SKLAD"), QStringLiteral("SKLAD"), {"KOD", "NAIM"}, {"Код склада", "Склад"});
        MakeForm(QStringLiteral("TF_OBJ"), QStringLiteral("OBJ"), {"NOM", "NAIM"}, {"Номер", "Объект"});
        MakeForm(QStringLiteral("TF_LOST"), QStringLiteral("LOST"), {"KOD"});
        MakeForm(QStringLiteral("TF_CALC"), QStringLiteral("SKLAD"), {"KOD", "NAIM"}, {}, 1);
        MakeKodAncd({{QStringLiteral("скл"), QStringLiteral("Склады (места хранения)"), QStringLiteral("TF_SKLAD"), QString()},
                     {QStringLiteral("обк"), QStringLiteral("Объекты"), QStringLiteral("TF_OBJ"), QString()},
                     {QStringLiteral("нет"), QStringLiteral("Потерянные"), QStringLiteral("TF_LOST"), QString()},
                     {QStringLiteral("пус"), QStringLiteral("Без формы"), QString(), QString()},
                     {QStringLiteral("клк"), QStringLiteral("Вычисляемые"), QStringLiteral("TF_CALC"), QString()}});
    }
};
