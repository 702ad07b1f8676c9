#pragma once
// The personnel card index KADRY with its photographs KADRY_G and the thirteen default
// subordinate tables, each with ID, TAB_N (size 5) and the fields their default rules read,
// on each server, with the parameter database loaded; the cards opened as an extended table
// whose deletion runs the program's step.

#include "configdb/config_db_fixture.h"

#include "config/config_base.h"
#include "config/store_environment.h"
#include "support/temp_folder.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include "modules/personnel/kadr_relations.h"
#include "modules/personnel/personnel_start_up.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "refbooks/spr_handlers.h"
#include "platform/db/table.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

class PersonnelTest : public ConfigDBTest {
public:
    using ConfigDBTest::AddRow;
    using ConfigDBTest::Exec;
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        InstallPersonnel();
        {
            TTblInfo info;
            Describe(info, QStringLiteral("KADRY"));
            info.Caption = QStringLiteral("Сотрудники");
            // The personal card's places name the fields.
            AddField(info, "TAB_N", 1, 5)->ElementName = "KADRY@TAB_N";
            AddField(info, "FAMALIO", 1, 80)->ElementName = "KADRY@FAMALIO";
            AddField(info, "PFOTO", 1, 10);
            AddField(info, "FAMALY", 1, 30);
            AddField(info, "IMY_OT", 1, 40);
            AddField(info, "PR_MOL", 0, 0, 0, {}, 11);
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = "KADRY_PK";
            pk->Key = "TAB_N";
            pk->Primary = pk->Unique = true;
            MakeTable(info, {});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("KADRY_G"));
            AddField(info, "KOD", 1, 10);
            AddField(info, "NAME", 1, 20);
            MakeTable(info, {});
        }
        for (const TKadrRelations& row : DefaultKadrRelations) {
            const QString alias = QString::fromUtf16(row.TableAlias);
            TTblInfo info;
            Describe(info, alias);
            info.Caption = QStringLiteral("Таблица ") + alias;
            AddField(info, "ID", 0, 0, 0, {}, 11);
            AddField(info, "TAB_N", 1, 5);
            AddField(info, "VYBT_D", 2);
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = alias + QStringLiteral("_PK");
            pk->Key = "ID";
            pk->Primary = pk->Unique = true;
            MakeTable(info, {});
        }
    }
    void TearDown() override
    {
        if (cards.Active()) cards.Close();
        SprSteps().DeleteKadryCard = nullptr;
        if (forms) SetCurrentUserKindProvider({});
        ConfigDBTest::TearDown();
    }
    void Describe(TTblInfo& info, const QString& alias)
    {
        info.Alias = alias;
        info.PhysicalName = alias;
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(IsFirebird(GetParam()) ? 4 : 0);
    }
    // The physical table of the description, and the description stored.
    void MakeTable(TTblInfo& info, const std::vector<QVariantList>& rows)
    {
        TTable t;
        t.DatabaseName = info.Database;
        t.TableName = info.PhysicalName;
        info.FillFieldDefs(t.FieldDefs());
        info.FillIndexDefs(t.IndexDefs());
        t.CreateTable();
        t.Open();
        for (const QVariantList& row : rows) {
            t.Append();
            for (qsizetype i = 0; i < row.size(); ++i) t.Fields()[int(i)].SetValue(row[i]);
            t.Post();
        }
        t.Close();
        GetTblMan()->SaveTblInfo(info, false);
    }
    // A setting of the table stored for everybody.
    void Store(const QString& alias, int index, const QString& value)
    {
        AddRow(KadrRelSettingName(alias, index), QString(), QString(), QString(), value);
        cfg->IncConfigChangeCount();
    }
    QString Scalar(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        const QString value = q.Eof() ? QString() : q.Fields()[0].AsString().trimmed();
        q.Close();
        return value;
    }
    int Count(const QString& sql) { return Scalar(sql).toInt(); }
    // A card and its photograph row.
    void AddCard(const QString& tabN, const QString& name, const QString& photo = {})
    {
        Exec(QStringLiteral("INSERT INTO KADRY (TAB_N, FAMALIO, PFOTO) VALUES ('%1', '%2', %3)")
                 .arg(tabN, name, photo.isEmpty() ? QStringLiteral("NULL") : u'\'' + photo + u'\''));
        if (!photo.isEmpty())
            Exec(QStringLiteral("INSERT INTO KADRY_G (KOD, NAME) VALUES ('%1', 'photo')").arg(photo));
    }
    // A row of a subordinate table, with a leaving date or none.
    void AddRow(const QString& alias, const QString& tabN, const QDate& leaving = {})
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("INSERT INTO %1 (ID, TAB_N, VYBT_D) VALUES (:id, :tabn, :d)").arg(alias);
        q.ParamByName(QStringLiteral("id")).SetAsInteger(++nextId);
        q.ParamByName(QStringLiteral("tabn")).SetAsString(tabN);
        TParam& d = q.ParamByName(QStringLiteral("d"));
        d.DataType = ftDate;
        if (leaving.isValid())
            d.SetAsDate(leaving);
        else
            d.Clear();
        q.ExecSQL();
    }
    // The card index open as the reference book opens it: its deletion calls the step that
    // the personnel module installs.
    void OpenCards()
    {
        if (cards.Active()) cards.Close();
        cards.LoadTblAlias(QStringLiteral("KADRY"));
        cards.XBeforeDelete = [](TDataSet& t) {
            if (auto& step = SprSteps().DeleteKadryCard) step(t);
        };
        cards.Open();
    }
    bool Locate(const QString& tabN)
    {
        for (cards.First(); !cards.Eof(); cards.Next())
            if (cards.FieldByName(QStringLiteral("TAB_N")).AsString().trimmed() == tabN) return true;
        return false;
    }
    // "" when the call passes, "abort" for the silent abort, else the refusal's text.
    template <class F>
    static QString Outcome(F&& call)
    {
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

    // Table forms of the given aliases over the tables of the same names, in a store of the
    // test's own (the administrator writes it).
    void WithTableForms(std::initializer_list<const char*> aliases)
    {
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        forms = true;
        TConfigBase store;
        ASSERT_TRUE(store.Create(formsFolder.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        GetTfMan()->StoreName = formsFolder.File(QStringLiteral("TFMAN.DAT"));
        GetTfMan()->ListLoaded = false;
        for (const char* alias : aliases) {
            TTfInfo info;
            info.Item = GetTfMan()->GetList().Add();
            info.TfAlias = info.TblAlias = info.Title = QLatin1String(alias);
            info.CanLookup = true;
            GetTfMan()->SaveInfo(info, true);
        }
    }

    TXTable cards;
    int nextId = 0;
    TempFolder formsFolder;
    bool forms = false;
};
