// The dialog of a document type's subordinate tables, driven by clicks and keys: a table that
// cannot be subordinate is refused, a new one is entered with its fields upper-cased, a row is
// removed, and OK gives the setting's text.

#include "accounting/doc_types_fixture.h"

#include "documents/forms/doc_subtables_dialog.h"
#include "tableforms/field_actions.h"
#include "tableforms/places_fixture.h"
#include "common/valid_info.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_man.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString Png(const QString& name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

class DocSubtablesDialog : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        for (const char* alias : {"SUB1", "SUB2", "REGT", "N_T_RSP", "N_W_LST"}) {
            TTblInfo info;
            info.Alias = QLatin1String(alias);
            info.PhysicalName = QLatin1String(alias);
            info.Caption = QStringLiteral("Строки ") + QLatin1String(alias);
            info.Database = QStringLiteral("TRAMIN");
            info.ServerKind = static_cast<quint8>(ServerKind());
            if (QLatin1String(alias) == u"REGT") info.TableType = QStringLiteral("REE");
            AddField(info, "ID_D", 0, 0, 0, {}, 11);
            AddField(info, "TIP_D", 0, 0, 0, {}, 11);
            AddField(info, "NOTE", 1, 20);
            MakeTable(info, {});
        }
    }
};

void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

TEST_P(DocSubtablesDialog, TablesAreEnteredCheckedAndRemovedByKeysAndClicks)
{
    TReeTablesForm form;
    form.SettingsText = QStringLiteral("SUB1=ID_D,TIP_D,2;NOSUCH=A,B,1");
    form.FormShow();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.TabsBox->count(), 3);
    EXPECT_EQ(form.TabsBox->item(0)->text(), QStringLiteral("SUB1=Строки SUB1"));
    EXPECT_EQ(form.TabsBox->item(1)->text(), QStringLiteral("NOSUCH=???"));
    EXPECT_EQ(form.geTblAlias->text(), QStringLiteral("SUB1"));
    EXPECT_TRUE(form.gcbDel->isChecked());
    EXPECT_FALSE(form.gcbOsn->isChecked());

    // The empty last row: a new table, the register's refused, the listed one refused.
    QTest::mouseClick(form.TabsBox->viewport(), Qt::LeftButton, {}, form.TabsBox->visualItemRect(form.TabsBox->item(2)).center());
    EXPECT_EQ(form.CurRow, 2);
    EXPECT_FALSE(form.gbTableDel->isEnabled());
    EXPECT_TRUE(form.gcbDel->isChecked());
    prompts.Answer(mrOk, QStringLiteral("Таблицу REGT здесь использовать нельзя"));
    Type(form.geTblAlias, QStringLiteral("REGT"));
    prompts.Answer(mrOk, QStringLiteral("Таблица SUB1 уже есть в списке"));
    Type(form.geTblAlias, QStringLiteral("SUB1"));
    EXPECT_TRUE(prompts.AllAnswered());
    Type(form.geTblAlias, QStringLiteral("SUB2"));
    prompts.Answer(mrOk, QStringLiteral("Поле должно иметь подтип \"длинный целый\""));
    Type(form.geIdsField, QStringLiteral("note"));
    Type(form.geIdsField, QStringLiteral("id_d"));
    EXPECT_EQ(form.geIdsField->text(), QStringLiteral("ID_D"));
    prompts.Answer(mrOk, QStringLiteral("Нельзя указывать одинаковые имена полей"));
    Type(form.geTipField, QStringLiteral("id_d"));
    QTest::mouseClick(form.gcbOsn, Qt::LeftButton);
    Type(form.geTipField, QStringLiteral("tip_d"));
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(form.TabsBox->count(), 4);
    EXPECT_EQ(form.TabsBox->item(2)->text(), QStringLiteral("SUB2=Строки SUB2"));
    form.grab().save(Png(QStringLiteral("doc_subtables_dialog.png")));

    // The row of no table goes with "Удалить".
    QTest::mouseClick(form.TabsBox->viewport(), Qt::LeftButton, {}, form.TabsBox->visualItemRect(form.TabsBox->item(1)).center());
    EXPECT_TRUE(form.gbTableDel->isEnabled());
    QTest::mouseClick(form.gbTableDel, Qt::LeftButton);
    EXPECT_EQ(form.TabsBox->count(), 3);
    QTest::mouseClick(form.gbOk, Qt::LeftButton);
    EXPECT_EQ(form.SettingsText, QStringLiteral("SUB1=ID_D,TIP_D,2;SUB2=ID_D,TIP_D,3"));
}

// F7 chooses the table from the dictionary's chooser and a field from the table's fields; a
// field's F7 without a table says so; the chosen names go through the same checks as typed ones.
TEST_P(DocSubtablesDialog, F7ChoosesTheTableAndItsFieldsThroughTheirChecks)
{
    QStringList offered;
    TTblChooser previous = SetTblChooser([&](QObject*, const QString&, const std::vector<TTblItem*>& entries, int) {
        for (std::size_t i = 0; i < entries.size(); ++i) offered << entries[i]->Alias();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i]->Alias().compare(QLatin1String("SUB2"), Qt::CaseInsensitive) == 0) return int(i);
        return -1;
    });
    TReeTablesForm form;
    form.SettingsText = QString();
    form.FormShow();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.geTblAlias->toolTip(), QStringLiteral("Справочник"));
    EXPECT_EQ(form.gbHelp->text(), QStringLiteral("Справка"));

    // The empty row's field edits are closed until a table is given.
    form.geTblAlias->setFocus();
    QTest::keyClick(form.geTblAlias, Qt::Key_F7);
    EXPECT_TRUE(offered.contains(QStringLiteral("SUB1"), Qt::CaseInsensitive));
    EXPECT_EQ(form.geTblAlias->text(), QStringLiteral("SUB2"));
    ASSERT_TRUE(form.geIdsField->isEnabled());

    // Each field by F7: the chooser opens on the table's fields and the chosen one is checked.
    const auto chooseField = [&](QLineEdit* edit, const QString& name) {
        QStringList rows;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* chooser = qobject_cast<TSelFieldForm*>(QApplication::activeModalWidget());
            if (!chooser) return;
            poll.stop();
            for (int i = 0; i < chooser->ListBox->count(); ++i) {
                rows << chooser->RowTexts(i).value(0);
                if (chooser->RowTexts(i).value(0) == name) chooser->ListBox->setCurrentRow(i);
            }
            form.grab().save(Png(QStringLiteral("doc_subtables_field_f7.png")));
            QTest::mouseClick(chooser->OkBtn, Qt::LeftButton);
        });
        poll.start();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F7);
        return rows;
    };
    EXPECT_EQ(chooseField(form.geIdsField, QStringLiteral("ID_D")),
              (QStringList{QStringLiteral("ID_D"), QStringLiteral("TIP_D"), QStringLiteral("NOTE")}));
    EXPECT_EQ(form.geIdsField->text(), QStringLiteral("ID_D"));
    prompts.Answer(mrOk, QStringLiteral("Поле должно иметь подтип \"длинный целый\""));
    chooseField(form.geTipField, QStringLiteral("NOTE"));
    EXPECT_TRUE(prompts.AllAnswered());
    chooseField(form.geTipField, QStringLiteral("TIP_D"));
    ASSERT_EQ(form.TabsBox->count(), 2);
    EXPECT_EQ(form.TabsBox->item(0)->text(), QStringLiteral("SUB2=Строки SUB2"));

    // A field's F7 with the table's alias wiped: the dialog asks for the table first.
    form.geTblAlias->setText(QString());
    prompts.Answer(mrOk, QStringLiteral("Сначала укажите псевдоним таблицы"));
    form.geIdsField->setFocus();
    QTest::keyClick(form.geIdsField, Qt::Key_F7);
    EXPECT_TRUE(prompts.AllAnswered());
    QTest::mouseClick(form.gbOk, Qt::LeftButton);
    EXPECT_EQ(form.SettingsText, QStringLiteral("SUB2=ID_D,TIP_D,2"));
    SetTblChooser(previous);
}

// The goods section's table form is chosen among the forms over the FORMAT table (and " <нет>"),
// and REETABLES follows: the tables of the form given up go, those of the chosen one come with
// their fields and flags; choosing the same form again only adds what is missing.
TEST_P(DocSubtablesDialog, TheGoodsSectionsFormBringsAndTakesItsSubordinateTables)
{
    // The list of table forms held in memory only, for this test.
    GetTfMan()->ListLoaded = true;
    GetTfMan()->GetList().Clear();
    struct TListBack {
        ~TListBack()
        {
            GetTfMan()->GetList().Clear();
            GetTfMan()->ListLoaded = false;
        }
    } listBack;
    for (auto [form, table] : {std::pair{"N_RB_LST", "GOODS"}, {"N_RT_LST", "GOODS"}, {"OTHER_LST", "SUB1"}}) {
        TTfItem* item = GetTfMan()->GetList().Add();
        item->TfAlias = QLatin1String(form);
        item->TblAlias = QLatin1String(table);
        item->Title = QStringLiteral("Форма ") + QLatin1String(form);
    }
    TMasOb array;
    array.AddMesto(MakePlace(QStringLiteral("_FIELDS"), QStringLiteral("FORMAT"), TMValue(QStringLiteral("GOODS"))));
    array.AddMesto(MakePlace(QStringLiteral("_FIELDS"), QStringLiteral("TFORMS"), TMValue(QStringLiteral("N_RB_LST"))));
    array.AddMesto(MakePlace(QStringLiteral("_FIELDS"), QStringLiteral("REETABLES"),
                             TMValue(QStringLiteral("SUB1=ID_D,TIP_D,2;N_T_RSP=ID_D,TIP_D,3;N_W_LST=ID_D,TIP_D,3"))));
    // What the field's edit keeps once the action applies: the place's new value, never the
    // text it held before.
    QString applied;
    const auto choose = [&](const QString& alias, QStringList* rows = nullptr) {
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* chooser = qobject_cast<TSelTfForm*>(QApplication::activeModalWidget());
            if (!chooser) return;
            poll.stop();
            for (int i = 0; i < chooser->ListBox->count(); ++i) {
                if (rows) *rows << chooser->RowTexts(i).join(u'|');
                if (chooser->RowTexts(i).value(0) == alias) chooser->ListBox->setCurrentRow(i);
            }
            if (rows) chooser->grab().save(Png(QStringLiteral("doc_subtables_tforms.png")));
            QTest::mouseClick(chooser->OkBtn, Qt::LeftButton);
        });
        poll.start();
        TValidInfo info;
        info.Value = array.FindMesto(QStringLiteral("_FIELDS@TFORMS"))->Value;
        TTformsValidaction(TFieldActionEnv{}, &info, array.FindMesto(QStringLiteral("_FIELDS@TFORMS")), &array);
        applied = info.Value.AsString();
        return info.Apply;
    };
    const auto value = [&](const char* name) { return array.FindMesto(QLatin1String(name))->Value.AsString(); };

    QStringList rows;
    EXPECT_TRUE(choose(QStringLiteral(" <нет>"), &rows));
    EXPECT_EQ(rows, (QStringList{" <нет>|Табличная форма не указана", "N_RB_LST|Форма N_RB_LST", "N_RT_LST|Форма N_RT_LST"}));
    EXPECT_EQ(value("_FIELDS@TFORMS"), QString());
    EXPECT_EQ(applied, QString());
    EXPECT_EQ(value("_FIELDS@REETABLES"), QStringLiteral("SUB1=ID_D,TIP_D,2"));

    EXPECT_TRUE(choose(QStringLiteral("N_RT_LST")));
    EXPECT_EQ(value("_FIELDS@TFORMS"), QStringLiteral("N_RT_LST"));
    EXPECT_EQ(applied, QStringLiteral("N_RT_LST"));
    EXPECT_EQ(value("_FIELDS@REETABLES"), QStringLiteral("SUB1=ID_D,TIP_D,2;N_T_RSP=ID_D,TIP_D,3;N_W_LST=ID_D,TIP_D,3"));

    // The same form again with nothing missing: nothing stored.
    EXPECT_FALSE(choose(QStringLiteral("N_RT_LST")));
    // Without a goods-section format there is nothing to choose from.
    array.FindMesto(QStringLiteral("_FIELDS@FORMAT"))->Value = TMValue(QString());
    prompts.Answer(mrOk, QStringLiteral("Сначала укажите формат товарного раздела!"));
    EXPECT_FALSE(choose(QStringLiteral("N_RB_LST")));
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocSubtablesDialog, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
