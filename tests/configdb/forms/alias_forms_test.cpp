// The alias dialogs driven offscreen: their texts, the editor's checks, and the list's new,
// edit, rename and delete on a hand-made tramindb.ini.

#include "configdb/alias_man.h"
#include "configdb/forms/alias_forms.h"
#include "platform/base/cp1251.h"
#include "platform/crypto/installation_secrets.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opened without text mode, so the line ends are turned into "\n" here and the expected strings
// can be written with plain "\n". Empty when the file cannot be opened.
QString ReadIni(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? FromCp1251(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : QString();
}

// The texts in the order shown, so comparing them checks the sorting too.
QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// hasFocus() is true only inside the active window, so the tests that check focus or send keys
// have to wait for activation first.
void ShowActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Writes a picture into the working directory for looking at; nothing is compared with it, and the
// next run overwrites it.
void Render(QWidget& w, const char* file)
{
    w.grab().save(QDir::current().filePath(QLatin1String(file)));
}

// Gives each test an ini file with two standard aliases, TRAMIN and TraminTMP, and one ordinary
// alias, "склад", that has every connection setting filled in and a stored password. The tests
// pass `man` to the dialogs and then look at the manager, the file or both.
class AliasFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the password is saved below, so that it goes into the test
        // installation's secrets file. The path is a global setting, which is why TearDown resets
        // it.
        SetSecretsFilePath(inst.File(QStringLiteral("secrets.ini")));
        QFile f(Ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written in cp1251 with CRLF line ends. The ';' in Description stands for a line break:
        // "Склад;второй" is later read as two lines. TI, LP and Type come back as TransIsolation
        // 2, no login prompt and akSqlOnly.
        f.write(ToCp1251(QStringLiteral("[TRAMIN]\r\nBdeAlias=MAINDB\r\nType=2\r\n"
                                        "[склад]\r\nBdeAlias=SKLAD\r\nOwnerBase=BUH\r\nTI=2\r\nLP=0\r\n"
                                        "Params=ODBC DSN=sklad\r\nLogin=petrov\r\nType=0\r\nDescription=Склад;второй\r\n"
                                        "[TraminTMP]\r\nBdeAlias=TraminTMP\r\nType=2\r\n")));
        // Closed before loading, so that the buffered text is in the file when the manager reads
        // it.
        f.close();
        man.LoadFromIni(Ini());
        TAliasInfo* s = man.FindAlias(QStringLiteral("склад"));
        // The password is not part of the hand-written text; it is set through the manager and
        // saved by it, the same way the dialogs do, so that the rename test can find it again.
        s->User.SetPassword(QStringLiteral("секрет"));
        s->StorePassword = true;
        ASSERT_TRUE(man.SaveAlias(*s));
    }
    void TearDown() override { SetSecretsFilePath({}); }
    QString Ini() const { return inst.File(QString::fromLatin1(kAliasIniFileName)); }

    TestInstallation inst;
    TAliasMan man;
    ScriptedPrompts prompts;
};

}  // namespace

TEST_F(AliasFormsTest, EditorTextsAndChecks)
{
    TAlEditForm editor(man);
    ShowActive(editor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Редактирование псевдонима"));
    QStringList kinds;
    for (int i = 0; i < editor.cbTypeAlias->count(); ++i) kinds << editor.cbTypeAlias->itemText(i);
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("Только для Sql-серверных версий"), QStringLiteral("Только для файл-серверной версии"),
                                  QStringLiteral("Используется для всех версий"), QStringLiteral("Используется как резервная БД")}));
    // No kind is preselected. Apply() relies on this to tell that none has been chosen.
    EXPECT_EQ(editor.cbTypeAlias->currentIndex(), -1);
    EXPECT_EQ(editor.OkButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(editor.CancelButton->text(), QStringLiteral("Отменить"));
    EXPECT_FALSE(editor.HelpButton->isVisible());  // no help viewer yet
    EXPECT_TRUE(editor.edAlias->hasFocus());
    editor.edAlias->setText(QStringLiteral("Новая база"));
    editor.SetDescription(QStringLiteral("Строка\r\nещё одна"));
    editor.cbTypeAlias->setCurrentIndex(3);
    Render(editor, "alias_edit_form.png");

    // Leaving the name: empty, in use in another case, or not fit for the file.
    const struct {
        // Spaces alone count as empty, "СКЛАД" clashes with "склад" because letter case is
        // ignored, and a ']' would end the section header early in the ini file.
        const char* name;
        const char* message;
    } refused[] = {
        {"   ", "Не задано наименование псевдонима!"},
        {"СКЛАД", "Псевдоним СКЛАД уже используется!"},
        {"a]b", "Наименование псевдонима не может содержать символ ']'"},
    };
    for (const auto& c : refused) {
        // Queued before the key press, because the message comes up while the focus is leaving the
        // field.
        prompts.Answer(mrOk, QString::fromUtf8(c.message));
        editor.edAlias->setFocus();
        editor.edAlias->setText(QString::fromUtf8(c.name));
        QTest::keyClick(editor.edAlias, Qt::Key_Tab);
        // Lets the event loop run, so that the focus is back in the field before it is checked.
        QTest::qWait(10);
        EXPECT_TRUE(editor.edAlias->hasFocus()) << c.name;
    }
    EXPECT_EQ(prompts.shown().size(), 3u);
    // Towards cancel nothing is asked.
    editor.edAlias->setFocus();
    editor.edAlias->setText(QString());
    // No answer is queued here. A message would raise the number of shown prompts above three,
    // which the next check would notice.
    editor.CancelButton->setFocus(Qt::MouseFocusReason);
    QTest::qWait(10);
    EXPECT_EQ(prompts.shown().size(), 3u);

    // The old name (in another case) is no conflict; OK wants a kind.
    editor.OldName = QStringLiteral("склад");
    // The blanks are there to be trimmed: Apply() leaves "Склад" in the field even though it then
    // refuses for the missing kind.
    editor.edAlias->setText(QStringLiteral(" Склад "));
    editor.cbTypeAlias->setCurrentIndex(-1);
    prompts.Answer(mrOk, QStringLiteral("Не указано, когда используется псевдоним!"));
    editor.Apply();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.cbTypeAlias->hasFocus());
    EXPECT_EQ(editor.edAlias->text(), QStringLiteral("Склад"));
    editor.cbTypeAlias->setCurrentIndex(1);
    // With name and kind both valid the dialog closes as accepted, and the description comes back
    // with the same CRLF it was set with.
    editor.Apply();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.Description(), QStringLiteral("Строка\r\nещё одна"));
}

TEST_F(AliasFormsTest, ListShowsSortedNamesAndGuardsTheStandardOnes)
{
    TAliasListForm form(man);
    ShowActive(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Псевдонимы баз данных"));
    EXPECT_EQ(Items(form.lbAliases), (QStringList{QStringLiteral("TRAMIN"), QStringLiteral("TraminTMP"), QStringLiteral("склад")}));
    EXPECT_EQ(form.lbAliases->currentRow(), 0);
    EXPECT_TRUE(form.lbAliases->hasFocus());
    EXPECT_EQ(form.NewButton->text(), QStringLiteral("&Новый псевдоним"));
    EXPECT_EQ(form.DeleteButton->text(), QStringLiteral("&Удалить псевдоним"));
    EXPECT_EQ(form.EditButton->text(), QStringLiteral("&Редактировать..."));
    EXPECT_EQ(form.ExitButton->text(), QStringLiteral("Выход"));
    // Rows 0 and 1 are the standard aliases, which cannot be deleted; the button wakes up only on
    // row 2, "склад".
    EXPECT_FALSE(form.DeleteButton->isEnabled());
    QTest::keyClick(form.lbAliases, Qt::Key_Down);
    EXPECT_FALSE(form.DeleteButton->isEnabled());
    QTest::keyClick(form.lbAliases, Qt::Key_Down);
    EXPECT_TRUE(form.DeleteButton->isEnabled());
    Render(form, "alias_list_form.png");

    // A standard alias's editor locks name and kind.
    form.lbAliases->setCurrentRow(0);
    bool locked = false;
    // RunEditor takes the place of showing the editor, and its return value tells the list whether
    // to take over the fields. `locked` starts as false, so the check below also fails if the
    // editor was never opened.
    form.RunEditor = [&](TAlEditForm& editor) {
        locked = editor.edAlias->isReadOnly() && !editor.cbTypeAlias->isEnabled();
        editor.SetDescription(QStringLiteral("Главная база"));
        return int(QDialog::Accepted);
    };
    // By keyboard: Enter in the list opens the editor of the selected alias, nothing else.
    int runs = 0;
    QTest::keyClick(form.lbAliases, Qt::Key_Return);
    EXPECT_TRUE(locked);
    form.RunEditor = [&](TAlEditForm&) {
        ++runs;
        return int(QDialog::Rejected);
    };
    QTest::keyClick(form.lbAliases, Qt::Key_Return);
    // One key press opens the editor once. The list keeps its three entries and the form stays
    // open, so Enter has not reached one of the buttons as well.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(form.lbAliases->count(), 3);
    EXPECT_TRUE(form.isVisible());
    // The description of the accepted first run is stored, and the rejected second run has not
    // changed it.
    EXPECT_EQ(man.FindAlias(QStringLiteral("TRAMIN"))->Description, QStringLiteral("Главная база"));
    EXPECT_EQ(man.FindAlias(QStringLiteral("TRAMIN"))->BdeAlias, QStringLiteral("MAINDB"));
}

TEST_F(AliasFormsTest, NewRenameAndDelete)
{
    TAliasListForm form(man);
    ShowActive(form);

    // New: the editor fills name, description and kind.
    form.RunEditor = [&](TAlEditForm& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Новый псевдоним"));
        EXPECT_TRUE(editor.edAlias->text().isEmpty());
        // The blanks around the name are dropped before it is saved: the list and the file both
        // hold "Архив".
        editor.edAlias->setText(QStringLiteral("  Архив "));
        editor.SetDescription(QStringLiteral("Старые годы"));
        editor.cbTypeAlias->setCurrentIndex(3);
        return int(QDialog::Accepted);
    };
    form.NewAlias();
    EXPECT_EQ(Items(form.lbAliases),
              (QStringList{QStringLiteral("TRAMIN"), QStringLiteral("TraminTMP"), QStringLiteral("Архив"), QStringLiteral("склад")}));
    EXPECT_EQ(form.lbAliases->currentItem()->text(), QStringLiteral("Архив"));
    EXPECT_TRUE(ReadIni(Ini()).contains(QStringLiteral("[Архив]\nBdeAlias=\n")));
    EXPECT_EQ(man.FindAlias(QStringLiteral("Архив"))->Type, akReserve);

    // Rename, only the letter case included: the connection settings, login and password stay.
    for (const char* to : {"Склад2", "СКЛАД2"}) {
        // In the first round "склад" is found at row 3. In the second it no longer exists, so the
        // last row is taken, again row 3, which now holds "Склад2"; that round changes nothing but
        // the letter case.
        form.lbAliases->setCurrentRow(int(Items(form.lbAliases).indexOf(QStringLiteral("склад"), 0)) >= 0
                                          ? int(Items(form.lbAliases).indexOf(QStringLiteral("склад")))
                                          : form.lbAliases->count() - 1);
        form.RunEditor = [&](TAlEditForm& editor) {
            editor.edAlias->setText(QString::fromUtf8(to));
            return int(QDialog::Accepted);
        };
        form.EditAlias();
        EXPECT_EQ(form.lbAliases->currentItem()->text(), QString::fromUtf8(to));
        TAliasMan again;
        // A second manager reads the file afresh, so these checks cover what was written and not
        // what `man` still has in memory.
        again.LoadFromIni(Ini());
        TAliasInfo* r = again.FindAlias(QString::fromUtf8(to));
        ASSERT_NE(r, nullptr) << to;
        // Just one name with "клад" in it may remain, so a section left over under the old name
        // would fail here.
        EXPECT_EQ(again.GetAliases().filter(QStringLiteral("клад"), Qt::CaseInsensitive),
                  QStringList{QString::fromUtf8(to)});
        EXPECT_EQ(r->BdeAlias, QStringLiteral("SKLAD"));
        EXPECT_EQ(r->OwnerBase, QStringLiteral("BUH"));
        EXPECT_EQ(r->TransIsolation, 2);
        EXPECT_FALSE(r->LoginPrompt);
        EXPECT_EQ(r->Params, QStringLiteral("ODBC DSN=sklad"));
        EXPECT_EQ(r->User.Login, QStringLiteral("petrov"));
        EXPECT_EQ(r->User.GetPassword(), QStringLiteral("секрет"));
        EXPECT_EQ(r->Description, QStringLiteral("Склад\r\nвторой"));
        EXPECT_EQ(r->Type, akSqlOnly);
    }

    // A rename whose new section the file refuses loses nothing: the old alias is back.
    form.RunEditor = [&](TAlEditForm& editor) {
        // The replaced editor returns Accepted without calling Apply(), so the editor's own check
        // for ']' does not run and the name gets as far as the saving step.
        editor.edAlias->setText(QStringLiteral("bad]name"));
        return int(QDialog::Accepted);
    };
    form.EditAlias();
    EXPECT_EQ(form.lbAliases->currentItem()->text(), QStringLiteral("СКЛАД2"));
    TAliasMan restored;
    restored.LoadFromIni(Ini());
    ASSERT_NE(restored.FindAlias(QStringLiteral("СКЛАД2")), nullptr);
    EXPECT_EQ(restored.FindAlias(QStringLiteral("СКЛАД2"))->User.GetPassword(), QStringLiteral("секрет"));
    EXPECT_EQ(restored.FindAlias(QStringLiteral("bad]name")), nullptr);
    // The file was checked above; this checks that the manager in memory has the old alias back as
    // well.
    EXPECT_NE(man.FindAlias(QStringLiteral("СКЛАД2")), nullptr);

    // Delete: asked first; No keeps it, Yes removes it and selects the entry in its place.
    form.lbAliases->setCurrentRow(2);
    ASSERT_EQ(form.lbAliases->currentItem()->text(), QStringLiteral("Архив"));
    prompts.Answer(mrNo, QStringLiteral("Вы действительно хотите удалить псевдоним Архив?"));
    form.DeleteAlias();
    EXPECT_EQ(form.lbAliases->count(), 4);
    prompts.Answer(mrYes, QStringLiteral("Вы действительно хотите удалить псевдоним Архив?"));
    form.DeleteAlias();
    EXPECT_EQ(Items(form.lbAliases), (QStringList{QStringLiteral("TRAMIN"), QStringLiteral("TraminTMP"), QStringLiteral("СКЛАД2")}));
    // "Архив" was at row 2 and "СКЛАД2" has moved up into its place, so the row number stays the
    // same.
    EXPECT_EQ(form.lbAliases->currentRow(), 2);
    EXPECT_FALSE(ReadIni(Ini()).contains(QStringLiteral("Архив")));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Псевдонимы баз данных"));
    // The last one deleted: the one before it is selected.
    prompts.Answer(mrYes);
    form.DeleteAlias();
    // "СКЛАД2" was the last row, so the selection falls back to row 1, TraminTMP, a standard
    // alias; that is why the delete button goes off again.
    EXPECT_EQ(form.lbAliases->currentRow(), 1);
    EXPECT_FALSE(form.DeleteButton->isEnabled());

    // An entry the manager no longer holds is reported.
    form.lbAliases->addItem(QStringLiteral("Пропавший"));
    // The entry was added to the list widget only, so the manager's lookup by its name finds
    // nothing.
    form.lbAliases->setCurrentRow(2);
    prompts.Answer(mrOk, QStringLiteral("Не найдено описание логического алиаса Пропавший"));
    form.EditAlias();
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
}
