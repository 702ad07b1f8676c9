// The two dialogs of the printed-form lists driven on the offscreen platform: "Печать
// документа" with its rows, pictures, OK only for a form that can be chosen and the double
// click; "Печатные формы" with its two lists, the table filter, the buttons' enabling, adding
// before the focused row, removing, moving, sorting by a column, its placement and the
// launcher's OK and Cancel.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "screenforms/form_store_fixture.h"
#include "platform/base/prompts.h"
#include "platform/os/locations.h"
#include "platform/os/registry.h"
#include "screenforms/choose_forms.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/print_forms_dialogs.h"
#include "screenforms/print_forms_list.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/tf_info.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

void Save(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

QStringList ViewRows(const QTreeWidget* view)
{
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i) out << view->topLevelItem(i)->text(0);
    return out;
}

QStringList Selected(const QTreeWidget* view)
{
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (view->topLevelItem(i)->isSelected()) out << view->topLevelItem(i)->text(0);
    return out;
}

void ClickRow(QTreeWidget* view, int row, Qt::KeyboardModifiers modifiers = {})
{
    view->scrollToItem(view->topLevelItem(row));
    const QRect r = view->visualItemRect(view->topLevelItem(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, r.center());
}

void DoubleClickRow(QTreeWidget* view, int row)
{
    const QRect r = view->visualItemRect(view->topLevelItem(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// Runs `step` on the modal dialog once it is shown.
void WhenShown(std::function<void(QDialog*)> step)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, *poll);
            return;
        }
        step(dialog);
    };
    QTimer::singleShot(0, *poll);
}

class PrintFormsDialogs : public FormStoreTest {
protected:
    void SetUp() override
    {
        FormStoreTest::SetUp();
        if (HasFailure()) return;
        SetRegistryFolder(dir.Path());
        Form("PAGE", "Акт приемки", "DOCS", {}, -1);
        Form("WORD", "Счет", "DOCS", S("schet.dot"), 9);
        Form("OTHER", "Справка", "OTHER", {}, -1);
        Form("FIRM", "Реквизиты", "PL_TR", {}, -1);
        Form("FREE", "Бланк", "", {}, -1);
        Form("ZETA", "Акт сверки", "DOCS", {}, -1);
        tf.TfAlias = tf.TblAlias = S("DOCS");
        PrintFormWordSteps() = {};
    }
    void TearDown() override
    {
        SetListPFormsDialog({});
        SetRegistryFolder({});
        FormStoreTest::TearDown();
    }
    void Form(const char* alias, const char* caption, const char* table, const QString& word, int version)
    {
        TPWMan::TPWItem item;
        item.Alias = S(alias);
        item.Caption = S(caption);
        item.TableAlias = S(table);
        item.TemplateFile = word;
        item.WordVersion = version;
        GetPWMan().SaveItem(7, item, {});
    }
    static TPrintFormChoiceArgs Args()
    {
        TPrintFormChoiceArgs args;
        args.caption = S("Печать документа");
        args.prompt = S("&Выберите шаблон для печати:");
        args.rows = {{S("PAGE"), S("Акт приемки"), -1},
                     {S("WORD"), S("Счет"), 0},
                     {S("GONE"), S("<шаблон отсутствует>"), 1},
                     {S("OLD"), S("Старый счет"), 2}};
        return args;
    }

    TTfInfo tf;
};

TEST_P(PrintFormsDialogs, TheChoiceOffersOnlyFormsThatCanBeChosen)
{
    // Nothing preselected: OK is off, the first row has the focus without being selected; a
    // missing form keeps OK off, a form turns it on.
    TPrintFormChoiceArgs args = Args();
    WhenShown([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), S("Печать документа"));
        EXPECT_EQ(d->size(), QSize(432, 212));
        auto* list = d->findChild<QTreeWidget*>(S("lvForms"));
        auto* ok = d->findChild<QPushButton*>(S("OkBtn"));
        auto* label = d->findChild<QLabel*>(S("PromptLabel"));
        ASSERT_TRUE(list && ok && label);
        EXPECT_EQ(label->text(), S("&Выберите шаблон для печати:"));
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_EQ(list->headerItem()->text(0), S("Псевдоним"));
        EXPECT_EQ(list->headerItem()->text(1), S("Наименование"));
        EXPECT_FALSE(list->header()->sectionsClickable());
        EXPECT_EQ(d->focusWidget(), list);
        EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_TRUE(list->topLevelItem(0)->icon(0).isNull());
        for (int row : {1, 2, 3}) EXPECT_FALSE(list->topLevelItem(row)->icon(0).isNull());
        ClickRow(list, 2);
        EXPECT_FALSE(ok->isEnabled());
        ClickRow(list, 1);
        EXPECT_TRUE(ok->isEnabled());
        Save(d, "print_form_choice");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(ShowPrintFormChoice(args), 1);

    // A preselected row: selected, OK on; a double click on a missing form does nothing, on a
    // form it chooses.
    args.selected = 1;
    WhenShown([](QDialog* d) {
        auto* list = d->findChild<QTreeWidget*>(S("lvForms"));
        auto* ok = d->findChild<QPushButton*>(S("OkBtn"));
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(Selected(list), QStringList{S("WORD")});
        DoubleClickRow(list, 2);
        EXPECT_TRUE(d->isVisible());
        DoubleClickRow(list, 3);
    });
    EXPECT_EQ(ShowPrintFormChoice(args), 3);

    // Cancel, and the balance's larger window.
    args.caption = S("Печать дополнительных форм к балансу");
    args.width = 440;
    args.height = 320;
    WhenShown([](QDialog* d) {
        EXPECT_EQ(d->size(), QSize(440, 320));
        Save(d, "print_form_choice_balance");
        QTest::mouseClick(d->findChild<QPushButton*>(S("CancelBtn")), Qt::LeftButton);
    });
    EXPECT_EQ(ShowPrintFormChoice(args), -1);
}

TEST_P(PrintFormsDialogs, TheListIsPutTogetherFromTheExistingForms)
{
    TListPForms dialog(S("WORD;GONE;;PAGE"), &tf);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* defined = dialog.findChild<QTreeWidget*>(S("lvDefined"));
    auto* forms = dialog.findChild<QTreeWidget*>(S("tvForms"));
    auto* add = dialog.findChild<QToolButton*>(S("sbAdd"));
    auto* del = dialog.findChild<QToolButton*>(S("sbDel"));
    auto* up = dialog.findChild<QToolButton*>(S("sbUp"));
    auto* down = dialog.findChild<QToolButton*>(S("sbDown"));
    ASSERT_TRUE(defined && forms && add && del && up && down);
    EXPECT_EQ(dialog.windowTitle(), S("Печатные формы"));
    EXPECT_EQ(dialog.minimumSize(), QSize(633, 320));
    EXPECT_EQ(dialog.findChild<QLabel*>(S("DefinedLabel"))->text(), S("&Назначенные формы:"));
    EXPECT_EQ(dialog.findChild<QLabel*>(S("FormsLabel"))->text(), S("&Существующие формы:"));
    // Unknown and empty entries are dropped; a blank row ends the assigned forms; the forms of
    // other tables are not offered, those of no table are; the offer is sorted by alias.
    EXPECT_EQ(ViewRows(defined), (QStringList{S("WORD"), S("PAGE"), QString()}));
    EXPECT_EQ(ViewRows(forms), (QStringList{S("FREE"), S("ZETA")}));
    EXPECT_FALSE(defined->topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(defined->topLevelItem(1)->icon(0).isNull());
    EXPECT_EQ(defined->currentItem(), defined->topLevelItem(0));
    EXPECT_EQ(forms->currentItem(), forms->topLevelItem(0));
    for (QToolButton* b : {add, del, up, down}) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    Save(&dialog, "list_pforms");

    // The blank end row takes the focus but never stays selected.
    ClickRow(defined, 2);
    EXPECT_EQ(defined->currentItem(), defined->topLevelItem(2));
    EXPECT_TRUE(Selected(defined).isEmpty());
    EXPECT_FALSE(del->isEnabled());
    // Added before the focused row: here at the end.
    ClickRow(forms, 0);
    EXPECT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(ViewRows(defined), (QStringList{S("WORD"), S("PAGE"), S("FREE"), QString()}));
    EXPECT_EQ(ViewRows(forms), QStringList{S("ZETA")});
    EXPECT_EQ(forms->currentItem(), forms->topLevelItem(0));
    // Before the first row.
    ClickRow(defined, 0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    ClickRow(forms, 0);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(ViewRows(defined), (QStringList{S("ZETA"), S("WORD"), S("PAGE"), S("FREE"), QString()}));
    EXPECT_FALSE(add->isEnabled());

    // Down and up keep the moved row selected and focused; the last form cannot go below.
    ClickRow(defined, 1);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(ViewRows(defined), (QStringList{S("ZETA"), S("PAGE"), S("WORD"), S("FREE"), QString()}));
    EXPECT_EQ(Selected(defined), QStringList{S("WORD")});
    EXPECT_EQ(defined->currentItem(), defined->topLevelItem(2));
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(ViewRows(defined), (QStringList{S("ZETA"), S("PAGE"), S("FREE"), S("WORD"), QString()}));
    EXPECT_FALSE(down->isEnabled());
    EXPECT_TRUE(up->isEnabled());
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(ViewRows(defined), (QStringList{S("ZETA"), S("PAGE"), S("WORD"), S("FREE"), QString()}));
    EXPECT_FALSE(defined->topLevelItem(2)->icon(0).isNull());
    EXPECT_TRUE(defined->topLevelItem(3)->icon(0).isNull());

    // Two rows selected: no moving; both removed into the sorted offer; the focus moves back
    // from the blank end row.
    ClickRow(defined, 3, Qt::ControlModifier);
    EXPECT_EQ(Selected(defined), (QStringList{S("WORD"), S("FREE")}));
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    EXPECT_TRUE(del->isEnabled());
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(ViewRows(defined), (QStringList{S("ZETA"), S("PAGE"), QString()}));
    EXPECT_EQ(defined->currentItem(), defined->topLevelItem(1));
    EXPECT_EQ(ViewRows(forms), (QStringList{S("FREE"), S("WORD")}));

    // A click on the name column sorts the offer by name.
    const int nameX = forms->header()->sectionViewportPosition(1) + 5;
    QTest::mouseClick(forms->header()->viewport(), Qt::LeftButton, {}, QPoint(nameX, forms->header()->height() / 2));
    EXPECT_EQ(ViewRows(forms), (QStringList{S("FREE"), S("WORD")}));  // "Бланк" < "Счет"
    EXPECT_EQ(forms->sortColumn(), 1);
    Save(&dialog, "list_pforms_edited");

    forms->setColumnWidth(0, 120);
    dialog.resize(800, 400);
    QTest::mouseClick(dialog.findChild<QPushButton*>(S("OkBtn")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.List, S("ZETA;PAGE"));

    // The placement and the column widths come back.
    TListPForms again(S("PAGE"), &tf);
    EXPECT_EQ(again.size(), QSize(800, 400));
    EXPECT_EQ(again.findChild<QTreeWidget*>(S("tvForms"))->columnWidth(0), 120);
    const auto* lv = again.findChild<QTreeWidget*>(S("lvDefined"));
    EXPECT_EQ(lv->width(), (800 - 47) / 2);
    EXPECT_LE(lv->geometry().right(), again.findChild<QToolButton*>(S("sbAdd"))->geometry().left());
}

TEST_P(PrintFormsDialogs, TheBalanceSeesPartnerFormsAndTheLauncherTakesOnlyOk)
{
    TTfInfo balance;
    balance.TfAlias = S("LOOK_BAL");
    balance.TblAlias = S("BAL");
    {
        TListPForms dialog(QString(), &balance);
        EXPECT_EQ(ViewRows(dialog.findChild<QTreeWidget*>(S("tvForms"))), (QStringList{S("FIRM"), S("FREE")}));
        // Nothing assigned: only the blank row, no focus mark on it.
        EXPECT_EQ(ViewRows(dialog.findChild<QTreeWidget*>(S("lvDefined"))), QStringList{QString()});
    }
    {
        TListPForms dialog(QString(), nullptr);
        EXPECT_EQ(ViewRows(dialog.findChild<QTreeWidget*>(S("tvForms"))).size(), 6);
    }

    SetListPFormsDialog(&ShowListPForms);
    QString list = S("PAGE;;GONE");
    // Cancel leaves the list as it was, even after a change.
    WhenShown([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), S("Печатные формы"));
        auto* forms = d->findChild<QTreeWidget*>(S("tvForms"));
        ClickRow(forms, 0);
        QTest::mouseClick(d->findChild<QToolButton*>(S("sbAdd")), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>(S("CancelBtn")), Qt::LeftButton);
    });
    EXPECT_FALSE(ChoosePrintForms(list, &tf, QString()));
    EXPECT_EQ(list, S("PAGE;;GONE"));
    // OK gives the list without the dropped entries, under the caller's caption.
    WhenShown([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), S("Шаблоны документа"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_TRUE(ChoosePrintForms(list, &tf, S("Шаблоны документа")));
    EXPECT_EQ(list, S("PAGE"));
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Drivers, PrintFormsDialogs, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
