// The pre-run condition dialog and the recalculation choice, driven by keyboard and mouse on
// the offscreen platform.

#include "configdb/config_db_fixture.h"
#include "fixedassets/forms/oc_set_amort.h"
#include "fixedassets/oc_tax_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "on_modal.h"

#include <functional>

namespace {

// Drives two dialogs through their own widgets: the twelve amortization conditions, each with an
// abort and a protocol box, and the recalculation choice with its two pages. The fixture opens and
// loads the configuration database, so the condition dialog is judged both by its modal result and
// by the rows that reach X_VALUE. The choice dialog needs no database and is a plain TEST; it
// hands its answer back in RecalcMask or in the spin box.
class SetAmortFormTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
    }
    // Counts rows by their value alone, whatever setting they belong to, so the figures below hold
    // only while nothing else stores True or False in X_VALUE.
    int Stored(const char* value)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM X_VALUE WHERE XVALUE = '%1'").arg(QString::fromLatin1(value));
        q.Open();
        return q.Fields()[0].AsInteger();
    }
};

TEST_P(SetAmortFormTest, OkWithoutChangeWritesNothingAndClearThenOkStoresFalse)
{
    {
        TFrmSetAmort form;
        ASSERT_EQ(form.Items.size(), 12u);
        for (const TPanelItemAmort& item : form.Items) EXPECT_TRUE(item.AbortBox->isChecked() && item.ProtocolBox->isChecked());
        form.show();
        QApplication::processEvents();
        // Every condition reads whole in its row: no row scrolls, the long text of condition
        // 3 takes a higher row than the short "Объект списан".
        for (const TPanelItemAmort& item : form.Items) {
            EXPECT_EQ(item.TextMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            EXPECT_EQ(item.TextMemo->verticalScrollBar()->maximum(), 0) << item.TextMemo->toPlainText().toStdString();
        }
        EXPECT_GT(form.Items[2].TextMemo->height(), form.Items[4].TextMemo->height());
        form.BtnOk->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // All boxes are ticked from the start, yet OK on untouched boxes must store neither value.
        EXPECT_EQ(Stored("True") + Stored("False"), 0);
    }
    {
        TFrmSetAmort form;
        form.show();
        form.grab().save(QStringLiteral("set_amort.png"));
        QTest::mouseClick(form.BitClear, Qt::LeftButton);
        form.BtnOk->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // Twelve conditions with two boxes each, all cleared: 12 * 2 = 24 rows.
        EXPECT_EQ(Stored("False"), 24);
    }
    // Reads the reasons again, so the flags checked next reflect the 24 stored values.
    LoadReasonsBreakAmort();
    for (const TReasonBreakAmort& r : ReasonsBreakAmort()) EXPECT_FALSE(r.NeedAbort || r.NeedProtocol);
    {
        TFrmSetAmort form;
        form.show();
        QTest::mouseClick(form.BitSet, Qt::LeftButton);
        form.BtnCancel->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(Stored("True"), 0);
    }
}

TEST_P(SetAmortFormTest, AFailedWriteKeepsTheDialogOpen)
{
    TFrmSetAmort form;
    Exec(QStringLiteral("DROP TABLE X_VALUE"));
    // One box has to change for OK to try a write; untouched, it would write nothing and the
    // dropped table would go unnoticed.
    form.Items[0].AbortBox->setChecked(false);
    // Queued before the click, because the error message is answered while click() is still
    // running.
    prompts.Answer(mrOk);
    form.show();
    form.BtnOk->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(prompts.shown().empty());
    form.reject();
}

INSTANTIATE_TEST_SUITE_P(Drivers, SetAmortFormTest, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

TEST(SelectForm, BothPages)
{
    struct TCase {
        std::vector<int> checked;
        int tag;
        const char* mask;
    };
    // Each mask character belongs to the box with the same index in boxes, so {0, 3} gives "+--+".
    // With Tag 1 the mask stays empty although box 0 is ticked.
    const std::vector<TCase> cases = {{{}, 0, "----"}, {{0, 3}, 0, "+--+"}, {{0, 1, 2, 3}, 0, "++++"}, {{0}, 1, ""}};
    for (const TCase& c : cases) {
        TSelectForm form;
        form.Tag = c.tag;
        QCheckBox* boxes[] = {form.CheckAmort, form.CheckAmortV, form.CheckIznos, form.CheckIznosV};
        for (int i : c.checked) boxes[i]->setChecked(true);
        // Queued before exec(), which blocks until the dialog closes; the timer fires inside its
        // event loop.
        OnModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
        EXPECT_EQ(form.exec(), QDialog::Accepted);
        EXPECT_EQ(form.RecalcMask, QString::fromLatin1(c.mask));
    }
    TSelectForm form;
    form.Notebook1->setCurrentIndex(1);
    OnModal([&form](QWidget* w) {
        EXPECT_EQ(w->focusWidget(), form.geCntDub);
        // With the old text selected, the typed 3 replaces it instead of joining the digits
        // already there.
        form.geCntDub->selectAll();
        QTest::keyClicks(form.geCntDub, QStringLiteral("3"));
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.geCntDub->value(), 3);
    EXPECT_TRUE(form.RecalcMask.isEmpty());
}

}  // namespace
