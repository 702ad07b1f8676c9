// The table-form designer "Табличная форма" driven through its window: opened from a stored
// description, its general and version pages, the checks of a save with their messages and
// focus, the key-restriction rows, the question on leaving, read-only mode, help by page, the
// test of the form, a store that fails, and an operator refused.

#include "common/forms/control_utils.h"
#include "config/config_base_file.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tables/forms/sel_field_form.h"
#include "tf_edit_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Save() stores a description after the lambda has filled its fields, and Edit() loads that
// description into the designer. Each value set here is then looked for in its control. The
// closing part checks that OK on an untouched window writes nothing.
TEST_P(TfEditWindow, AStoredDescriptionFillsTheGeneralAndVersionPages)
{
    Save("OC_V", "Версии", [](TTfInfo& i) {
        i.VerBeg = "10.1";
        i.VerEnd = "12.0";
        i.Opis = "Первая версия";
        i.HelpID = "OC_V_HELP";
        i.Calendar.DateField = "DATA";
        i.CanLookup = true;
    });
    TTfEditForm& f = Edit("OC_V");
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Табличная форма:  Версии"));
    EXPECT_EQ(Find<QLineEdit>("TfAliasEdit")->text(), QStringLiteral("OC_V"));
    // The table field shows the alias followed by a bracketed part, which is empty for this table.
    // Saves elsewhere in these tests still store the plain alias CARDS.
    EXPECT_EQ(Find<QLineEdit>("TblAliasEdit")->text(), QStringLiteral("CARDS - []"));
    EXPECT_TRUE(Find<QCheckBox>("CanLookup")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("HelpIDEdit")->text(), QStringLiteral("OC_V_HELP"));
    EXPECT_EQ(Find<QLineEdit>("edCLDDateField")->text(), QStringLiteral("DATA"));
    EXPECT_EQ(Find<QLineEdit>("edVerBeg")->text(), QStringLiteral("10.1"));
    EXPECT_EQ(Find<QPlainTextEdit>("meOpis")->toPlainText(), QStringLiteral("Первая версия"));
    EXPECT_TRUE(Find<QLineEdit>("edVerBeg")->isEnabled());
    EXPECT_EQ(Find<QComboBox>("KeyField1Cmb")->count(), 6);
    EXPECT_EQ(Find<QComboBox>("ColFieldNameCmb")->itemText(1), QStringLiteral("NAIM - [C20]"));
    EXPECT_EQ(Find<QComboBox>("OrderIndexCmb")->itemText(0), QStringLiteral("CARDS_PK (По номеру)"));
    // Edit() sets IsNew to false and nothing has been typed, so there is nothing to save. A new
    // description starts with this button enabled.
    EXPECT_FALSE(Find<QPushButton>("SaveBtn")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>("TfAliasEdit"));
    // The pages in order; those later work builds are disabled.
    QTabWidget* pages = Find<QTabWidget>("TfPage");
    // This stops the test when the page count differs, because the click below takes the rectangle
    // of tab 7, the eighth and last page.
    ASSERT_EQ(pages->count(), 8);
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i) captions << pages->tabText(i);
    EXPECT_EQ(captions.join(u'|'), QStringLiteral("Общие сведения|Колонки|Фильтр/поиск|Сортировки|Итоги|Инструменты|"
                                                  "Дерево групп|Версия"));
    EXPECT_TRUE(Find<QWidget>("ColumnSheet")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("CondSheet")->isEnabled());
    QStringList buttons;
    for (const char* b : {"OkBtn", "CancelBtn", "SaveBtn", "HelpBtn", "TestBtn"}) buttons << Find<QPushButton>(b)->text();
    EXPECT_EQ(buttons.join(u'|'), QStringLiteral("OK|Отменить|Сохранить|Справка|Тест..."));
    Picture(f, "general");
    // Tabs are not widgets of their own, so the click goes to the tab bar, at the centre of the
    // rectangle it reports for that tab.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(7).center());
    EXPECT_EQ(pages->currentIndex(), 7);
    Picture(f, "version");
    // Nothing was changed: OK closes at once.
    const QByteArray before = StoreBytes();
    Click("OkBtn");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(StoreBytes(), before);
    EXPECT_TRUE(prompts.shown().empty());
}

// Walks one window through three aliases: a taken one, a blank one and a free one. The two
// refusals must leave the window open and usable, since the last part saves from the same form.
TEST_P(TfEditWindow, ATakenAliasIsRefusedAndTheFocusGoesBack)
{
    Save("OC_OTHER", "Другая");
    TTfEditForm& f = Edit();
    const QByteArray before = StoreBytes();
    // The stored alias is OC_OTHER. Typing it in lower case shows that aliases are compared
    // without regard to case, while the message quotes the alias as typed.
    Retype(Find<QLineEdit>("TfAliasEdit"), "oc_other");
    EXPECT_TRUE(Find<QPushButton>("SaveBtn")->isEnabled());
    // Moves the focus off the alias first. Otherwise the later check that the refusal brings it
    // back would pass even if nobody moved it.
    Find<QLineEdit>("TfTitleEdit")->setFocus();
    // The answer has to be set before the click, because the click runs the whole save, message
    // included, before it returns.
    prompts.Answer(mrOk, "уже используется");
    Click("OkBtn");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Сообщение"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Псевдоним 'oc_other' уже используется.\nВведите другое имя!"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>("TfAliasEdit"));
    EXPECT_EQ(StoreBytes(), before);
    // A blank alias.
    Retype(Find<QLineEdit>("TfAliasEdit"), "   ");
    prompts.Answer(mrOk, "Не задан псевдоним");
    Click("SaveBtn");
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Не задан псевдоним табличной формы!"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Ошибка!"));
    // A new alias with blanks around renames the description.
    Retype(Find<QLineEdit>("TfAliasEdit"), "  OC_RENAMED ");
    Retype(Find<QLineEdit>("TfTitleEdit"), "  С пробелами");
    Click("OkBtn");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The old alias must be gone from the manager's list: the save renames the entry and does not
    // add a second one.
    EXPECT_FALSE(man().FindItem("OC_CARDS"));
    const auto stored = Stored("OC_RENAMED");
    EXPECT_EQ(stored->Title, QStringLiteral("  С пробелами"));
    EXPECT_EQ(stored->TblAlias, QStringLiteral("CARDS"));
    EXPECT_FALSE(stored->Author.isEmpty());
    EXPECT_FALSE(stored->ChangeTime.isEmpty());
}

// A key row opens only when the row above names a field, and the prefix check opens for the text
// field NAIM but not for the number field ID. The saves in between show which rows reach the store
// in each state.
TEST_P(TfEditWindow, TheKeyRowsCascadeAndThePrefixCheckKeepsTheFirstRow)
{
    TTfEditForm& f = Edit();
    auto* key1 = Find<QComboBox>("KeyField1Cmb");
    auto* key2 = Find<QComboBox>("KeyField2Cmb");
    auto* key3 = Find<QComboBox>("KeyField3Cmb");
    auto* prefix = Find<QCheckBox>("KeyPrefixChkBx");
    EXPECT_FALSE(key2->isEnabled());
    EXPECT_FALSE(prefix->isEnabled());
    // A number field: the prefix check stays off.
    Retype(key1, "ID");
    EXPECT_TRUE(key2->isEnabled());
    EXPECT_FALSE(prefix->isEnabled());
    Retype(key1, "NAIM");
    EXPECT_TRUE(prefix->isEnabled());
    Retype(Find<QLineEdit>("Value1Edit"), "Ст");
    Retype(key2, "KOD");
    EXPECT_TRUE(key3->isEnabled());
    Retype(Find<QLineEdit>("Value2Edit"), "A");
    // With the prefix check on, rows 2 to 4 are disabled: they would not be stored.
    QTest::mouseClick(prefix, Qt::LeftButton, {}, QPoint(8, prefix->height() / 2));
    ASSERT_TRUE(prefix->isChecked());
    EXPECT_FALSE(key2->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("Value2Edit")->isEnabled());
    // SaveBtn stores and leaves the window open, so the same controls can be changed and saved
    // again below.
    Click("SaveBtn");
    auto stored = Stored("OC_CARDS");
    EXPECT_EQ(stored->Restrict.KeyField[0], QStringLiteral("NAIM"));
    EXPECT_EQ(stored->Restrict.KeyVal[0], QStringLiteral("Ст"));
    EXPECT_TRUE(stored->Restrict.KeyField[1].isEmpty());
    EXPECT_TRUE(stored->Restrict.CheckPrefix);
    // Taking the check off brings row 2 back with its text still in place: KOD and A are stored by
    // the next save without being typed again. The disabled rows are skipped when storing, not
    // emptied.
    QTest::mouseClick(prefix, Qt::LeftButton, {}, QPoint(8, prefix->height() / 2));
    EXPECT_TRUE(key2->isEnabled());
    Click("SaveBtn");
    stored = Stored("OC_CARDS");
    EXPECT_EQ(stored->Restrict.KeyField[1], QStringLiteral("KOD"));
    EXPECT_EQ(stored->Restrict.KeyVal[1], QStringLiteral("A"));
    // Clearing the first row by keys switches every row below off and clears it.
    QTest::mouseClick(prefix, Qt::LeftButton, {}, QPoint(8, prefix->height() / 2));
    Retype(key1, "");
    EXPECT_FALSE(key2->isEnabled());
    EXPECT_TRUE(key2->currentText().isEmpty());
    EXPECT_TRUE(Find<QLineEdit>("Value1Edit")->text().isEmpty());
    EXPECT_FALSE(prefix->isChecked());
    EXPECT_FALSE(prefix->isEnabled());
    Click("SaveBtn");
    stored = Stored("OC_CARDS");
    EXPECT_TRUE(stored->Restrict.KeyField[0].isEmpty());
    EXPECT_TRUE(stored->Restrict.KeyField[1].isEmpty());
    EXPECT_TRUE(f.isVisible());
}

TEST_P(TfEditWindow, TheCaptionFollowsTheTitleAndTheCalendarFieldMustBeADate)
{
    TTfEditForm& f = Edit();
    Retype(Find<QLineEdit>("TfTitleEdit"), "   ");
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Табличная форма:  ???"));
    const QByteArray before = StoreBytes();
    // SUMMA is a field of the table but not a date, and NO_FIELD is not in the table at all. Both
    // get the same message.
    for (const char* field : {"SUMMA", "NO_FIELD"}) {
        Retype(Find<QLineEdit>("edCLDDateField"), QString::fromLatin1(field));
        Find<QLineEdit>("TfAliasEdit")->setFocus();
        prompts.Answer(mrOk, "Неверно задано поле");
        Click("OkBtn");
        EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Неверно задано поле с датой события для календаря!"));
        EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>("edCLDDateField"));
        EXPECT_EQ(StoreBytes(), before);
    }
    Retype(Find<QLineEdit>("edCLDDateField"), "DATA");
    Click("OkBtn");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const auto stored = Stored("OC_CARDS");
    EXPECT_EQ(stored->Calendar.DateField, QStringLiteral("DATA"));
    EXPECT_EQ(stored->Title, QStringLiteral("   "));
}

// Cancel keeps the window open, No closes it without storing, and Yes stores and closes. Each part
// has its own block because the next Edit() or Show() destroys the earlier form, and a reference
// to it must not be used after that.
TEST_P(TfEditWindow, LeavingWithChangesAsksAndEachAnswerDoesItsOwn)
{
    {
        TTfEditForm& f = Edit();
        Retype(Find<QLineEdit>("HelpIDEdit"), "H1");
        prompts.Answer(mrCancel);
        Click("CancelBtn");
        EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Внимание!"));
        EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Сохранить изменения формы?"));
        EXPECT_TRUE(f.isVisible());
        prompts.Answer(mrNo);
        // Escape leads to the same question as the Cancel button.
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_TRUE(Stored("OC_CARDS")->HelpID.isEmpty());
    }
    {
        TTfEditForm& f = Edit();
        Retype(Find<QLineEdit>("HelpIDEdit"), "H2");
        prompts.Answer(mrYes);
        Click("CancelBtn");
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(Stored("OC_CARDS")->HelpID, QStringLiteral("H2"));
    }
    // A new description: the question names it, and OK saves it even unchanged.
    info = std::make_unique<TTfInfo>();
    // The description is built by hand on a fresh entry of the manager's list. IsNew keeps its
    // default here, unlike in Edit(), and that is why saving is possible without a change.
    info->Item = man().GetList().Add();
    info->TfAlias = "OC_NEW";
    info->TblAlias = "CARDS";
    info->Title = "Новая";
    TTfEditForm& f = Show();
    EXPECT_TRUE(Find<QPushButton>("SaveBtn")->isEnabled());
    prompts.Answer(mrCancel);
    Click("CancelBtn");
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Сохранить описание формы?"));
    Click("OkBtn");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Stored("OC_NEW")->Title, QStringLiteral("Новая"));
}

TEST_P(TfEditWindow, AnUnknownTableIsToldAndTheSaveRefused)
{
    Save("OC_LOST", "Без таблицы", [](TTfInfo& i) { i.TblAlias = "NO_TABLE"; });
    const QByteArray before = StoreBytes();
    // The warning comes while the window is being opened, so its answer must be ready before
    // Edit() is called.
    prompts.Answer(mrOk, "Неизвестный псевдоним");
    TTfEditForm& f = Edit("OC_LOST");
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Предупреждение!"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Неизвестный псевдоним таблицы 'NO_TABLE'"));
    EXPECT_TRUE(Find<QLineEdit>("TblAliasEdit")->text().isEmpty());
    Retype(Find<QLineEdit>("HelpIDEdit"), "X");
    // Two answers are set: the first is for the save just below, the second for the click on
    // another tab further down, which brings the same message.
    prompts.Answer(mrOk, "Не задана таблицы").Answer(mrOk, "Не задана таблицы");
    Click("SaveBtn");
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Не задана таблицы базы данных!"));
    EXPECT_EQ(StoreBytes(), before);
    // Nor can the general page be left without a table.
    QTabWidget* pages = Find<QTabWidget>("TfPage");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(7).center());
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Не задана таблицы базы данных!"));
    EXPECT_TRUE(f.isVisible());
}

TEST_P(TfEditWindow, ReadOnlyModeShowsAndLetsOnlyCancel)
{
    TTfEditForm& f = Edit("OC_CARDS", true);
    EXPECT_FALSE(Find<QWidget>("TfSheet")->isEnabled());
    for (const char* b : {"OkBtn", "SaveBtn", "TestBtn"}) EXPECT_FALSE(Find<QPushButton>(b)->isEnabled()) << b;
    EXPECT_FALSE(Find<QPlainTextEdit>("meOpis")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Find<QPushButton>("CancelBtn"));
    // Escape closes at once here: a read-only window has no changes to ask about.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(TfEditWindow, HelpOpensTheContextOfTheActivePage)
{
    TTfEditForm& f = Edit();
    QTest::keyClick(&f, Qt::Key_F1);
    QTabWidget* pages = Find<QTabWidget>("TfPage");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(7).center());
    Click("HelpBtn");
    // Each entry is the context number, "@" and the help file, as the viewer set in SetUp() writes
    // it. F1 on the general page gives 18, and the button on the version page gives 16.
    EXPECT_EQ(help, (QStringList{"18@..\\help\\Tramin2.hlp", "16@..\\help\\Tramin2.hlp"}));
}

TEST_P(TfEditWindow, TheTestOpensTheWorkingDescriptionWithoutSaving)
{
    TTfEditForm& f = Edit();
    const QByteArray before = StoreBytes();
    Retype(Find<QLineEdit>("TfTitleEdit"), "Проба");
    // An empty alias would refuse a save, but the test of the form must still open, which shows
    // that it skips the checks of a save.
    Retype(Find<QLineEdit>("TfAliasEdit"), "");
    QString shownTitle;
    // Set up before the click, because the test window runs its own event loop and the click
    // returns only after that window is closed. If no window came, shownTitle would stay empty and
    // the check below would fail.
    OnNextModal([&](QWidget* modal) {
        shownTitle = modal->windowTitle();
        modal->close();
    });
    Click("TestBtn");
    EXPECT_TRUE(shownTitle.contains(QStringLiteral("Проба"))) << shownTitle.toStdString();
    EXPECT_EQ(StoreBytes(), before);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(Find<QPushButton>("SaveBtn")->isEnabled());
}

// The alias is changed as well, so the failing save is a rename. After each failure the old file
// must be intact and the window must still hold the edits for another try.
TEST_P(TfEditWindow, AStoreFailingAtAnyChangeLeavesTheFileAndTheWindowOpen)
{
    TTfEditForm& f = Edit();
    Retype(Find<QLineEdit>("TfAliasEdit"), "OC_MOVED");
    const QByteArray before = StoreBytes();
    // The failure comes at the first, third and eighth change to the store, so the later rounds
    // break off after some changes have already been made.
    for (int n : {1, 3, 8}) {
        TConfigBaseFile::SetFailChangeAt(n);
        prompts.Answer(mrOk);
        Click("SaveBtn");
        // The switch is static and outlives the window, so it is turned off at once; the OK at the
        // end must meet a working store.
        TConfigBaseFile::SetFailChangeAt(0);
        EXPECT_EQ(StoreBytes(), before) << n;
        EXPECT_TRUE(Find<QPushButton>("SaveBtn")->isEnabled());
        EXPECT_TRUE(f.isVisible());
    }
    EXPECT_TRUE(man().FindItem("OC_CARDS"));
    // The same window, after three failed saves, stores the rename normally.
    Click("OkBtn");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(man().FindItem("OC_MOVED"));
}

TEST_P(TfEditWindow, TheManagerOpensTheDesignerForAnAdministratorOnly)
{
    bool seen = false;
    // The fixture's own form is still null here, so the designer opened by the manager is not
    // passed over by the poll. Pressing OK on the unchanged description ends the modal call, and
    // EditInfo returns true.
    OnNextModal([&](QWidget* w) {
        auto* designer = qobject_cast<TTfEditForm*>(w);
        if (!designer) return;
        seen = true;
        QTest::mouseClick(designer->findChild<QPushButton*>("OkBtn"), Qt::LeftButton);
    });
    EXPECT_TRUE(man().EditInfo(nullptr, Item(), false));
    EXPECT_TRUE(seen);

    SetCurrentUserKindProvider([] { return int(ukOrdinary); });
    seen = false;
    // The timer fires in whichever event loop runs next. If a designer did open, its own loop
    // would run the timer and find a modal window. After a refusal it runs in processEvents()
    // below and finds none.
    QTimer::singleShot(0, [&] { seen = QApplication::activeModalWidget() != nullptr; });
    try {
        man().EditInfo(nullptr, Item(), false);
        // Reached only when EditInfo returns normally, since the refusal is expected as an
        // exception.
        ADD_FAILURE() << "an operator opened the designer";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Команда доступна только администратору"));
    }
    QApplication::processEvents();
    EXPECT_FALSE(seen);
    // The version fields follow the user's kind, whatever opened the window.
    info = std::make_unique<TTfInfo>();
    man().LoadItemInfo(Item(), *info, true, true);
    // Show() builds the form directly, without EditInfo and its check of the user, so the operator
    // does get a window here.
    Show();
    EXPECT_FALSE(Find<QLineEdit>("edVerBeg")->isEnabled());
    EXPECT_FALSE(Find<QPlainTextEdit>("meOpis")->isEnabled());
    // And the manager refuses the save of an operator all the same.
    Retype(Find<QLineEdit>("HelpIDEdit"), "H");
    const QByteArray before = StoreBytes();
    prompts.Answer(mrOk, "только администратору");
    Click("SaveBtn");
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Команда доступна только администратору"));
    EXPECT_EQ(StoreBytes(), before);
}

// The subordinate key chooser: no form named, an unknown form, and a field of the named form's
// table appended to the edit's list after ";"; the clipboard is left alone.
TEST_P(TfEditWindow, TheSubordinateKeyChooserAppendsAFieldOfTheSubordinateTable)
{
    TTfEditForm& f = Edit();
    // The edit is created by the test and belongs to the first sheet, which deletes it together
    // with the form.
    auto* edit = new QLineEdit(f.Sheets[0]);
    edit->setObjectName("DetailKeyEdit");
    edit->setText("ID");
    QString detail;
    // The lambda takes detail by reference, so each new value set below is what the next right
    // click sees.
    f.AddChooser(edit, [&] { f.ChooseDetailTblField(edit, detail); });
    edit->show();
    QApplication::clipboard()->setText("на месте");
    prompts.Answer(mrOk, "Не указана подчиненная табличная форма");
    QTest::mouseClick(edit, Qt::RightButton);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Ошибка!"));
    // The refusal also brings page 5, "Инструменты", to the front.
    EXPECT_EQ(Find<QTabWidget>("TfPage")->currentIndex(), 5);
    detail = "NO_FORM";
    prompts.Answer(mrOk, "NO_FORM");
    QTest::mouseClick(edit, Qt::RightButton);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Нет описания табличной формы\nс псевдонимом 'NO_FORM'"));
    // The form is found although its alias is written in lower case.
    detail = "oc_cards";
    QString caption;
    OnNextModal([&](QWidget* w) {
        caption = w->windowTitle();
        auto* chooser = qobject_cast<TSelFieldForm*>(w);
        // Some other window is closed without a choice; left open, it would keep the right click
        // below from returning.
        if (!chooser) {
            w->close();
            return;
        }
        chooser->ListBox->setFocus();
        QTest::keyClick(chooser->ListBox, Qt::Key_Down);
        QTest::keyClick(chooser->ListBox, Qt::Key_Down);
        QTest::mouseClick(chooser->OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(edit, Qt::RightButton);
    EXPECT_EQ(caption, QStringLiteral("Выбор поля таблицы: CARDS"));
    // The chosen field is added to the text already there: "ID", then ";", then "SUMMA".
    EXPECT_EQ(edit->text(), QStringLiteral("ID;SUMMA"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("на месте"));
    EXPECT_EQ(f.DetailTblInfo.Alias, QStringLiteral("CARDS"));
}

// A table whose description cannot be read any more: the table manager's box, the field and
// index lists empty, the window open.
TEST_P(TfEditWindow, AnUnreadableTableDescriptionIsToldAndTheListsStayEmpty)
{
    TTblInfo gone;
    Describe(gone, "GONE");
    AddField(gone, "ID", 0, 0, 0, {}, 11);
    GetTblMan()->SaveTblInfo(gone, false);
    Save("OC_GONE", "Пропавшая", [](TTfInfo& i) { i.TblAlias = "GONE"; });
    ASSERT_TRUE(GetTblMan()->FindItem("GONE"));
    {
        // Another program removes the description behind the manager's list.
        TConfigBase tables;
        ASSERT_TRUE(tables.Open(GetTblMan()->StoreName(), false, QString()));
        // The entry stays in the table manager's list, so the designer still takes GONE for a
        // known table and fails only on reading its description. This differs from an alias that
        // was never known.
        ASSERT_TRUE(tables.DeletePart(-1, "GONE"));
        tables.Close();
    }
    prompts.Answer(mrOk, "GONE");
    TTfEditForm& f = Edit("OC_GONE");
    // Shows that the expected message did come; the empty lists alone would not prove that the
    // user was told.
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Find<QComboBox>("KeyField1Cmb")->count(), 0);
    EXPECT_EQ(Find<QComboBox>("OrderIndexCmb")->count(), 0);
    EXPECT_FALSE(Find<QPushButton>("NewOrderBtn")->isEnabled());
    EXPECT_TRUE(f.isVisible());
}

// The tests above run once for each driver listed here, so adding a value repeats them all on that
// driver. The lambda turns the driver into the last part of the test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, TfEditWindow, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
