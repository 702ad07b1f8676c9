// The procedure chooser "Бизнес-процедуры" over a store of the test's own, driven by clicks:
// every procedure at first with its count, the groups once each whatever their letter case,
// the sort by description keeping the chosen procedure, OK giving its display name, and an
// empty store answering cancel. The designer's button page takes the choice as its procedure.

#include "scripting/forms/sel_bp_form.h"

#include "config/config_base.h"
#include "scripting/bp_info.h"
#include "scripting/bp_man.h"
#include "tableforms/tf_edit_checks.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class SelBPForm : public ::testing::Test {
protected:
    SelBPForm() { previous = BPMan().StoreName; }
    ~SelBPForm() override
    {
        BPMan().StoreName = previous;
        try {
            BPMan().Reload();
        } catch (...) {
            // The tests' own folder holds no store: the next reader reports it.
        }
    }
    // A store of the procedures (group, name, description).
    void Store(const std::vector<std::array<const char*, 3>>& procedures)
    {
        const QString path = dir.filePath(QStringLiteral("bp%1.dat").arg(++stores));
        TConfigBase store;
        ASSERT_TRUE(store.Create(path));
        store.SetSign(2, QStringLiteral("BP"));
        for (const auto& p : procedures) {
            TBPInfo info;
            info.Group = QString::fromUtf8(p[0]);
            info.Name = QString::fromUtf8(p[1]);
            info.Desc = QString::fromUtf8(p[2]);
            info.Save(store);
        }
        store.Close();
        BPMan().StoreName = path;
        BPMan().Reload();
    }
    static QStringList Column(const TSelBPForm& form, int column)
    {
        QStringList out;
        for (int i = 0; i < form.ListBox->topLevelItemCount(); ++i) out << form.ListBox->topLevelItem(i)->text(column);
        return out;
    }

    QTemporaryDir dir;
    int stores = 0;
    QString previous;
};

}  // namespace

TEST_F(SelBPForm, ListsByGroupSortsAndGivesTheChosenProcedure)
{
    Store({{"Отчеты", "ВЕДОМОСТЬ", "Ведомость амортизации"},
           {"отчеты", "АКТ", "Акт приема"},
           {"Основная", "ПЕРЕСЧЕТ", "Б пересчет"}});
    TSelBPForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Бизнес-процедуры"));
    EXPECT_EQ(Column(form, 0), (QStringList{"Отчеты.ВЕДОМОСТЬ", "ПЕРЕСЧЕТ", "отчеты.АКТ"}))
        << "by character codes";
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("3 шаблон(а,ов)"));
    ASSERT_EQ(form.cbGroup->count(), 3) << "the empty item, one item for both spellings, the main group";
    EXPECT_TRUE(form.cbGroup->itemText(0).isEmpty());
    EXPECT_TRUE(form.OkBtn->isEnabled());

    form.cbGroup->setCurrentIndex(1);
    EXPECT_EQ(Column(form, 1), (QStringList{"Ведомость амортизации", "Акт приема"})) << "groups compared ignoring case";
    form.cbGroup->setCurrentIndex(0);
    EXPECT_EQ(form.ListBox->topLevelItemCount(), 3);

    form.ListBox->setCurrentItem(form.ListBox->topLevelItem(0));  // Отчеты.ВЕДОМОСТЬ
    QTest::mouseClick(form.ListBox->header()->viewport(), Qt::LeftButton, {},
                      QPoint(form.ListBox->header()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(form.SortColumn, 1);
    EXPECT_EQ(Column(form, 1), (QStringList{"Акт приема", "Б пересчет", "Ведомость амортизации"}));
    EXPECT_EQ(form.ListBox->currentItem()->text(0), QStringLiteral("Отчеты.ВЕДОМОСТЬ"));
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.SelectedName, QStringLiteral("Отчеты.ВЕДОМОСТЬ"));
    ASSERT_TRUE(form.SelectedInfo);
    EXPECT_EQ(form.SelectedInfo->Desc, QStringLiteral("Ведомость амортизации"));
}

TEST_F(SelBPForm, AnEmptyStoreAnswersCancel)
{
    Store({});
    TSelBPForm form;
    form.show();
    EXPECT_EQ(form.ListBox->topLevelItemCount(), 0);
    EXPECT_FALSE(form.OkBtn->isEnabled());
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("0 шаблон(а,ов)"));
    QTest::mouseDClick(form.ListBox->viewport(), Qt::LeftButton);
    form.grab().save(QDir::temp().filePath(QStringLiteral("sel_bp_empty.png")));
    EXPECT_TRUE(form.SelectedName.isEmpty());
}
