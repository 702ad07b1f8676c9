// The dialog of a group's subordinate tables and component groups on the offscreen platform:
// the items ticked from the place, a tick by the keyboard, "Сохранить", OK and "Отменить".

#include "fixedassets/forms/oc_sub_table.h"
#include "fixedassets/oc_fixture.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "on_modal.h"

#include <functional>

namespace {

// Tests the dialog that ticks a group's subordinate tables (Tag 0) or its component groups (Tag
// 1). The fixture describes the tables and writes the list of offered aliases; Run then shows the
// dialog on the shared `place` and works on it from inside the modal loop. A choice travels from
// place.Value to the check marks and returns there as text joined by ";" on save or OK. Because
// `place` outlives each dialog, a later Run in the same test starts from what the earlier one
// stored.
QString S(const char* text) { return QString::fromUtf8(text); }

class OCSubTableForm : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // checked here before the database is used.
        if (HasFailure()) return;
        const int N = TblKind::Number, C = TblKind::Character;
        for (const auto& [alias, caption] : {std::pair{"OC_COMP", "Комплектующие"}, std::pair{"OC_DRAG", "Драгоценные металлы"}}) {
            TTblInfo info;
            info.Alias = info.PhysicalName = S(alias);
            info.Caption = S(caption);
            info.Database = QStringLiteral("TRAMIN");
            info.ServerKind = static_cast<quint8>(Kind());
            AddField(info, S("COD"), N);
            SaveDescribed(info, false);
        }
        DescribeTable(S("OC_GRPCOMPS"), {{S("COD"), N, 0, 0}, {S("GR_NAME"), C, 40, 0}, {S("SUBCOD"), N, 0, 0}});
        // An alias the dictionary does not know is not offered.
        ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCsubtable"), S("OC_COMP;OC_NONE;oc_drag")));
        // The settings object in memory gets the same list as the stored setting, so the two
        // agree. The lower-case oc_drag still finds the table OC_DRAG.
        GetOCSettings().Find(1, S("cfg_OCsubtable"))->Value = TMValue(S("OC_COMP;OC_NONE;oc_drag"));
    }
    // Runs the dialog of the mode on the place, with `act` once it shows; the modal result.
    int Run(int tag, const std::function<void(TOCSubTable&)>& act)
    {
        TOCSubTable dialog;
        dialog.Mesto = &place;
        dialog.Tag = tag;
        // Records that the window really came up; otherwise the checks inside `act` could be
        // skipped without failing the test.
        bool shown = false;
        OnModal([&](QWidget* w) {
            shown = true;
            auto* d = qobject_cast<TOCSubTable*>(w);
            if (!d) {
                ADD_FAILURE() << "another window: " << w->objectName().toStdString();
                // Closing the unexpected window ends its modal loop, so the test fails instead of
                // hanging.
                w->close();
                return;
            }
            act(*d);
            // An `act` that only looks leaves the dialog open; without this reject the modal call
            // below would not return.
            if (d->isVisible()) d->reject();
        });
        const int result = ShowOCSubTable(dialog);
        EXPECT_TRUE(shown);
        return result;
    }
    // Gives each row as its text plus " +" or " -", so one comparison covers the order, the
    // captions and the ticks.
    static QStringList Items(const TOCSubTable& d)
    {
        QStringList out;
        for (int i = 0; i < d.SubTfList->count(); ++i)
            out << d.SubTfList->item(i)->text() + (d.SubTfList->item(i)->checkState() == Qt::Checked ? S(" +") : S(" -"));
        return out;
    }
    // Ticks or unticks the row by the keyboard.
    static void Toggle(TOCSubTable& d, int row)
    {
        // Space acts on the current row of the focused list, so focus and row are set before the
        // key is sent.
        d.SubTfList->setFocus();
        d.SubTfList->setCurrentRow(row);
        QTest::keyClick(d.SubTfList, Qt::Key_Space);
    }
    TMesto place;
};

TEST_P(OCSubTableForm, TheSubordinateTablesAreTickedFromThePlaceAndSavedByOk)
{
    place.Value = TMValue(S("OC_DRAG"));
    Run(0, [&](TOCSubTable& d) {
        EXPECT_EQ(d.windowTitle(), S("Подчиненные таблицы"));
        EXPECT_EQ(Items(d), (QStringList{S("OC_COMP [Комплектующие] -"), S("OC_DRAG [Драгоценные металлы] +")}));
        EXPECT_FALSE(d.SaveBtn->isEnabled());
        EXPECT_EQ(d.CancelBtn->text(), S("Отменить"));
        EXPECT_EQ(d.HelpBtn->text(), S("Справка"));
        d.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_sub_table.png")));
        Toggle(d, 0);
        EXPECT_TRUE(d.SaveBtn->isEnabled());
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
    });
    // The newly ticked table joins the one ticked before, in the order of the list.
    EXPECT_EQ(place.Value.AsString(), S("OC_COMP;OC_DRAG"));

    // Cleared and saved, then cancelled: the saved empty text stays.
    Run(0, [&](TOCSubTable& d) {
        // Both rows are ticked after the previous run, so toggling each once clears the whole
        // list.
        Toggle(d, 0);
        Toggle(d, 1);
        QTest::mouseClick(d.SaveBtn, Qt::LeftButton);
        EXPECT_FALSE(d.SaveBtn->isEnabled());
        // Made after the save, so Cancel has something to discard: the row is ticked again but
        // must not reach the place.
        Toggle(d, 1);
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(place.Value.AsString(), QString());

    // A place that starts with ";" ticks nothing.
    place.Value = TMValue(S(";OC_COMP"));
    Run(0, [&](TOCSubTable& d) { EXPECT_EQ(Items(d), (QStringList{S("OC_COMP [Комплектующие] -"), S("OC_DRAG [Драгоценные металлы] -")})); });
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(OCSubTableForm, TheComponentGroupsAreTheTopGroupsAndNoneIsAMessage)
{
    place.Value = TMValue(S("2"));
    // The expected text is queued with the answer, since the message appears inside ShowOCSubTable
    // while OC_GRPCOMPS is still empty.
    prompts.Answer(mrOk, S("Список групп комплектующих пуст."));
    {
        // The dialog does not open: nothing waits for it.
        TOCSubTable dialog;
        dialog.Mesto = &place;
        dialog.Tag = 1;
        EXPECT_EQ(ShowOCSubTable(dialog), 2);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(prompts.AllAnswered());

    for (const char* sql : {"INSERT INTO OC_GRPCOMPS (COD, GR_NAME, SUBCOD) VALUES (1, 'Электроника', 0)",
                            "INSERT INTO OC_GRPCOMPS (COD, GR_NAME, SUBCOD) VALUES (2, 'Механика', 0)",
                            "INSERT INTO OC_GRPCOMPS (COD, GR_NAME, SUBCOD) VALUES (3, 'Платы', 1)"})
        db->Execute(S(sql));
    // Code 2 ticks its group, while x' matches none and its quote must not break the reading of
    // the groups. After OK it is gone from the stored text.
    place.Value = TMValue(S("2;x'"));
    Run(1, [&](TOCSubTable& d) {
        EXPECT_EQ(d.windowTitle(), S("Используемые группы комплектующих"));
        QStringList items = Items(d);
        // The test does not rely on the order of the groups: it sorts the texts here, looks up the
        // row to toggle and accepts either order of the stored codes.
        items.sort();
        // The third group has SUBCOD 1, so it lies under the first one and is not listed.
        EXPECT_EQ(items, (QStringList{S("Механика +"), S("Электроника -")}));
        const int row = d.SubTfList->item(0)->text() == S("Электроника") ? 0 : 1;
        Toggle(d, row);
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
    });
    const QString stored = place.Value.AsString();
    EXPECT_TRUE(stored == S("1;2") || stored == S("2;1")) << stored.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCSubTableForm, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace
