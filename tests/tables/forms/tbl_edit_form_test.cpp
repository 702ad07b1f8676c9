// "Описание таблицы" on the offscreen platform over a stored description of a table on each
// server: what its pages show, the checks before a store in their order with the store left
// untouched, the store with its author and time, the questions of "Отменить" and of the close
// box, the read-only mode, the administrator's controls and the create and drop of the
// physical table with their refusals for an ordinary user. Pictures go to the dialog pictures
// folder.

#include "../../common/forms/dialog_pictures.h"
#include "common/forms/control_utils.h"
#include "config/store_environment.h"
#include "platform/db/table.h"
#include "platform/db/table_catalog.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"
#include "tables/forms/tbl_edit_form.h"
#include "tables/forms/tbl_name_form.h"
#include "tables/tbl_codes.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

void Picture(QWidget& w, const char* name)
{
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(DialogPicturesFolder() + u'/' + QString::fromUtf8(name) + QStringLiteral(".png")));
}

QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

class TblEditDialog : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        TTblInfo cards;
        DescribeCards(cards);
        cards.Caption = S("Картотека");
        GetTblMan()->SaveTblInfo(cards, false);
        TTblInfo other;
        Describe(other, QStringLiteral("OC_GROUP"));
        AddField(other, "KOD", 1, 10);
        GetTblMan()->SaveTblInfo(other, false);
        previousWindows_ = TblManWindows();
        InstallTblEditForm();
    }
    void TearDown() override
    {
        form.reset();
        prompts.reset();
        TblManWindows() = previousWindows_;
        XTableTest::TearDown();
    }
    QByteArray Store() const
    {
        QFile f(dir.File(QStringLiteral("TBLMAN.DAT")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The stored description as a fresh manager reads it.
    std::unique_ptr<TTblInfo> Stored(const QString& alias)
    {
        TTblMan fresh;
        fresh.SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        auto info = std::make_unique<TTblInfo>();
        if (!fresh.FindItem(alias)) return nullptr;
        fresh.ReadTblInfo(alias, *info);
        return info;
    }
    // The editor of the entry as the manager builds it, shown without its modal loop.
    TTblEditForm& Open(const char* alias = "CARDS", bool readOnly = false)
    {
        form = std::make_unique<TTblEditForm>(*GetTblMan(), readOnly);
        form->SetDatabases({QStringLiteral("XTEST"), QStringLiteral("OTHERDB")});
        form->LoadInfo(*GetTblMan()->FindItem(S(alias)), nullptr);
        form->ShowTblInfo(true);
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
    void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // The test library types Latin keys only.
        bool latin = true;
        for (QChar c : text) latin = latin && c.unicode() < 128;
        if (latin)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }
    void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    bool PhysicalTable() { return TableExists(*db, QStringLiteral("CARDS")); }

    // A fresh record of what the user was shown.
    void ResetPrompts()
    {
        prompts.reset();
        prompts = std::make_unique<ScriptedPrompts>();
    }

    std::unique_ptr<ScriptedPrompts> prompts = std::make_unique<ScriptedPrompts>();
    std::unique_ptr<TTblEditForm> form;

private:
    TTblManWindows previousWindows_;
};

TEST_P(TblEditDialog, PagesShowTheStoredDescriptionAndOkWithoutAChangeWritesNothing)
{
    UserKindScope admin(ukAdministrator);
    const QByteArray before = Store();
    TTblEditForm& f = Open();
    EXPECT_EQ(f.windowTitle(), S("Описание таблицы:  CARDS"));
    EXPECT_EQ(f.TblAliasEdit->text(), "CARDS");
    EXPECT_EQ(f.TblDescEdit->text(), S("Картотека"));
    EXPECT_EQ(f.DbAliasCmb->currentText(), "XTEST");
    EXPECT_EQ(f.TblNameEdit->text(), "CARDS");
    // The engine's local database offers the file-server kinds, a server its SQL kinds.
    const QStringList kinds = IsFirebird(GetParam())
                                  ? QStringList{"Microsoft SQL", "InterBase SQL", "SyBase SQL", "BDE SQL", "Oracle SQL"}
                                  : QStringList{"BDE-Paradox", "BDE-dBASE", "BDE-FoxPro"};
    EXPECT_EQ(Items(f.DBMSCmb), kinds);
    EXPECT_EQ(f.SelectedServerKind(), ServerKind());
    EXPECT_EQ(f.NumFieldsLabel->text(), "6");
    EXPECT_EQ(f.NumIndexesLabel->text(), "1");
    EXPECT_FALSE(f.SaveBtn->isEnabled());
    EXPECT_TRUE(f.TblAliasEdit->hasFocus());
    EXPECT_EQ(f.TblPage->tabText(0), S("Общие сведения"));
    EXPECT_EQ(f.CancelBtn->text(), S("Отменить"));
    EXPECT_FALSE(f.LoadDataBtn->isEnabled());
    EXPECT_FALSE(f.RestructBtn->isEnabled());
    EXPECT_TRUE(f.tsVer->isEnabled());
    Picture(f, "tbl_edit_general");
    f.TblPage->setCurrentWidget(f.TblSpecialSheet);
    Picture(f, "tbl_edit_special");
    f.TblPage->setCurrentWidget(f.tsVer);
    Picture(f, "tbl_edit_version");

    // Help by the active page.
    QStringList help;
    SetHelpViewer([&](const QString& file, int context) { help << file + u'|' + QString::number(context); });
    Click(f.HelpBtn);
    f.TblPage->setCurrentWidget(f.TblSheet);
    QTest::keyClick(f.TblAliasEdit, Qt::Key_F1);
    SetHelpViewer(nullptr);
    EXPECT_EQ(help, (QStringList{S("..\\help\\Tramin2.hlp|6"), S("..\\help\\Tramin2.hlp|8")}));

    Click(f.OkBtn);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.Stored);
    EXPECT_EQ(Store(), before);
    EXPECT_TRUE(prompts->shown().empty()) << prompts->Texts().join(u'\n').toStdString();
}

// Each bad entry is refused with its message, in the order of the checks, with the focus on
// the entry and the store as it was.
TEST_P(TblEditDialog, ChecksBeforeAStoreRefuseInTheirOrderAndLeaveTheStoreAlone)
{
    UserKindScope admin(ukAdministrator);
    const QByteArray before = Store();
    struct Case {
        const char* alias;
        const char* database;
        bool clearKind;
        int answer;
        const char* message;
        const char* caption;
    } cases[] = {
        {"   ", "XTEST", false, mrOk, "Не задан псевдоним таблицы!", "Ошибка"},
        {"oc_group", "XTEST", false, mrOk, "Псевдоним 'oc_group' уже используется.\nВведите другое имя!", "Сообщение"},
        {"CARDS", "", false, mrCancel, "Не задана база данных", "Предупреждение!"},
        {"CARDS", "NO_SUCH_DB", false, mrCancel, "Неизвестная база данных 'NO_SUCH_DB'", "Предупреждение!"},
        {"CARDS", "XTEST", true, mrOk, "Не выбран тип СУБД", "Ошибка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ResetPrompts();
        TTblEditForm& f = Open();
        Type(f.TblAliasEdit, S(c.alias));
        if (QString::fromUtf8(c.alias).trimmed().isEmpty()) EXPECT_EQ(f.windowTitle(), S("Описание таблицы:  ???"));
        f.DbAliasCmb->setEditText(S(c.database));
        if (c.clearKind) f.DBMSCmb->setCurrentIndex(-1);
        f.TblPage->setCurrentWidget(f.TblSpecialSheet);
        prompts->Answer(c.answer);
        Click(f.SaveBtn);
        ASSERT_EQ(prompts->shown().size(), 1u) << prompts->Texts().join(u'\n').toStdString();
        EXPECT_EQ(prompts->shown()[0].text, S(c.message));
        EXPECT_EQ(prompts->shown()[0].caption, S(c.caption));
        EXPECT_EQ(f.TblPage->currentWidget(), f.TblSheet);
        QWidget* focus = QApplication::focusWidget();
        QWidget* expected = c.clearKind ? static_cast<QWidget*>(f.DBMSCmb)
                            : *c.database && strcmp(c.alias, "CARDS") == 0 ? static_cast<QWidget*>(f.DbAliasCmb)
                            : !*c.database                                 ? static_cast<QWidget*>(f.DbAliasCmb)
                                                                           : f.TblAliasEdit;
        EXPECT_TRUE(focus == expected || (focus && focus->parentWidget() == expected))
            << (focus ? focus->objectName().toStdString() : "none");
        EXPECT_TRUE(f.SaveBtn->isEnabled());
        EXPECT_FALSE(f.Stored);
        EXPECT_EQ(Store(), before);
        prompts->Answer(mrNo, S("Сохранить изменения?"));
        f.close();
        form.reset();
    }
}

TEST_P(TblEditDialog, AStoreTrimsTheAliasKeepsTheKindsAndStampsTheAuthorEvenForTheNotesAlone)
{
    UserKindScope admin(ukAdministrator);
    TTblEditForm& f = Open();
    f.TblPage->setCurrentWidget(f.tsVer);
    f.meOpis->setPlainText(S("  Новая заметка  "));
    EXPECT_TRUE(f.SaveBtn->isEnabled());
    Click(f.SaveBtn);
    EXPECT_TRUE(prompts->shown().empty()) << prompts->Texts().join(u'\n').toStdString();
    EXPECT_TRUE(f.Stored);
    EXPECT_FALSE(f.SaveBtn->isEnabled());
    auto stored = Stored("CARDS");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->History, S("Новая заметка"));
    EXPECT_FALSE(stored->ChangedBy.isEmpty());
    EXPECT_FALSE(stored->ChangedAt.isEmpty());
    EXPECT_EQ(stored->ServerKind, ServerKind());
    EXPECT_EQ(stored->Fields.Count(), 6);

    // The alias typed with blanks is stored and shown trimmed; the index boxes make PROPERTY 8.
    Type(f.TblAliasEdit, S("  CARDS_NEW "));
    f.TblPage->setCurrentWidget(f.TblSpecialSheet);
    f.cbCreateIndexes->setChecked(false);
    f.cbCreateIndexes1->setChecked(true);
    Click(f.OkBtn);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.TblAliasEdit->text(), "CARDS_NEW");
    EXPECT_FALSE(Stored("CARDS"));
    auto renamed = Stored("CARDS_NEW");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->IndexCreateMode, 2);
}

// "Отменить", Esc and the close box ask alike while there are changes; without changes and in
// the read-only mode they close at once.
TEST_P(TblEditDialog, CancelEscAndTheCloseBoxAskAboutChangesAlike)
{
    UserKindScope admin(ukAdministrator);
    const QByteArray before = Store();
    enum How { CancelButton, EscKey, CloseBox };
    for (How how : {CancelButton, EscKey, CloseBox}) {
        SCOPED_TRACE(how);
        ResetPrompts();
        TTblEditForm& f = Open();
        Type(f.TblDescEdit, S("Другое название"));
        auto leave = [&] {
            if (how == CancelButton)
                Click(f.CancelBtn);
            else if (how == EscKey)
                QTest::keyClick(&f, Qt::Key_Escape);
            else
                f.close();
        };
        prompts->Answer(mrCancel, S("Сохранить изменения?"));
        leave();
        ASSERT_EQ(prompts->shown().size(), 1u);
        EXPECT_EQ(prompts->shown()[0].caption, S("Внимание!"));
        EXPECT_TRUE(f.isVisible());
        prompts->Answer(mrNo, S("Сохранить изменения?"));
        leave();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(Store(), before);
        form.reset();
    }
    // Yes stores before closing.
    ResetPrompts();
    TTblEditForm& f = Open();
    Type(f.TblDescEdit, S("Другое название"));
    prompts->Answer(mrYes, S("Сохранить изменения?"));
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.Stored);
    EXPECT_EQ(Stored("CARDS")->Caption, S("Другое название"));
}

TEST_P(TblEditDialog, ReadOnlyStoresNothingAndCloses)
{
    UserKindScope admin(ukAdministrator);
    const QByteArray before = Store();
    TTblEditForm& f = Open("CARDS", true);
    EXPECT_FALSE(f.TblSheet->isEnabled());
    EXPECT_FALSE(f.OkBtn->isEnabled());
    EXPECT_FALSE(f.SaveBtn->isEnabled());
    EXPECT_TRUE(f.CancelBtn->hasFocus());
    f.TblPage->setCurrentWidget(f.tsVer);
    EXPECT_TRUE(f.meOpis->isReadOnly());
    f.meOpis->setPlainText(S("правка"));
    EXPECT_FALSE(f.SaveBtn->isEnabled());
    EXPECT_FALSE(f.Save());
    Click(f.CancelBtn);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(prompts->shown().empty()) << prompts->Texts().join(u'\n').toStdString();
    EXPECT_EQ(Store(), before);
}

// The physical table is created, created anew only after the question naming it and its
// database, and dropped after its question; an ordinary user has none of it, even where the
// buttons are reached.
TEST_P(TblEditDialog, CreateAndDropThePhysicalTableOnlyAsAdministrator)
{
    UserKindScope user(ukAdministrator);
    ASSERT_FALSE(PhysicalTable());
    {
        TTblEditForm& f = Open();
        EXPECT_TRUE(f.CreatTableBtn->isEnabled());
        prompts->Answer(mrOk, S("Таблица успешно создана"));
        Click(f.CreatTableBtn);
        ASSERT_EQ(prompts->Texts(), QStringList{S("Таблица успешно создана")});
        EXPECT_EQ(prompts->shown()[0].caption, S("Мастер таблиц"));
        ASSERT_TRUE(PhysicalTable());
        db->Execute(QStringLiteral("INSERT INTO CARDS (ID, NAIM) VALUES (1, 'A')"));
        TTable t;
        t.DatabaseName = QStringLiteral("XTEST");
        t.TableName = QStringLiteral("CARDS");

        // Over the existing table: No leaves the row; Yes is refused by the table layer while
        // the table holds rows, with its message, and the row stays.
        for (int answer : {mrNo, mrYes}) {
            SCOPED_TRACE(answer);
            ResetPrompts();
            prompts->Answer(answer, S("уже есть в базе.\n"));
            if (answer == mrYes) prompts->Answer(mrOk, S("Таблица:  CARDS"));
            Click(f.CreatTableBtn);
            ASSERT_EQ(prompts->shown().size(), answer == mrYes ? 2u : 1u) << prompts->Texts().join(u'\n').toStdString();
            EXPECT_EQ(prompts->shown()[0].text,
                      S("Таблица 'CARDS' уже есть в базе.\nСоздать новую таблицу?\nБаза данных: XTEST"));
            EXPECT_EQ(prompts->shown()[0].defaultResult, mrNo);
            if (answer == mrYes) {
                EXPECT_EQ(prompts->shown()[1].caption, S("Мастер таблиц"));
                EXPECT_TRUE(prompts->shown()[1].text.contains(S("уже есть в базе")));
            }
            t.Open();
            EXPECT_EQ(t.RecordCount(), 1);
            t.Close();
        }

        // No to the drop keeps it.
        ResetPrompts();
        prompts->Answer(mrNo, S("Удалить таблицу?"));
        Click(f.DeleteTable);
        EXPECT_TRUE(prompts->shown().at(0).text.contains(S("CARDS")));
        EXPECT_TRUE(prompts->shown().at(0).text.contains(S("XTEST")));
        EXPECT_TRUE(PhysicalTable());
        form.reset();
    }
    // An ordinary user: the buttons are disabled, and the handlers refuse where reached anyway.
    user.kind = ukOrdinary;
    {
        ResetPrompts();
        TTblEditForm& f = Open();
        EXPECT_FALSE(f.CreatTableBtn->isEnabled());
        EXPECT_FALSE(f.DeleteTable->isEnabled());
        EXPECT_FALSE(f.cbTableFull->isEnabled());
        EXPECT_FALSE(f.TblPage->isTabEnabled(f.TblPage->indexOf(f.tsVer)));
        prompts->Answer(mrOk, S("администратору")).Answer(mrOk, S("администратору"));
        f.DeleteTableClick();
        f.CreatTableBtnClick();
        EXPECT_EQ(prompts->Texts(), (QStringList{S("Команда доступна только администратору"),
                                                S("Команда доступна только администратору")}));
        EXPECT_TRUE(PhysicalTable());
        form.reset();
    }
    user.kind = ukAdministrator;
    ResetPrompts();
    TTblEditForm& f = Open();
    prompts->Answer(mrYes, S("Удалить таблицу?")).Answer(mrOk, S("Таблица успешно удалена"));
    Click(f.DeleteTable);
    EXPECT_EQ(prompts->Texts().value(1), S("Таблица успешно удалена"));
    EXPECT_FALSE(PhysicalTable());
}

// Runs `act` on the name dialog once it is up; the flag tells that it ran.
std::shared_ptr<bool> WhenNameForm(std::function<void(TTblNameForm&)> act)
{
    auto ran = std::make_shared<bool>(false);
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* w = qobject_cast<TTblNameForm*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        *ran = true;
        act(*w);
    });
    poll->start();
    return ran;
}

// "Выбрать..." of the physical table: on the local database a file name's suffix sets the
// server kind, ".DBF" in any case dBASE, and is cut off; adding the columns keeps the fields
// there are and describes the new ones by their names.
TEST_P(TblEditDialog, ChoosingThePhysicalTableSetsNameKindAndAddsTheNewColumns)
{
    UserKindScope admin(ukAdministrator);
    TTblInfo cards;
    DescribeCards(cards);
    MakeTable(cards, {}, false);
    const bool local = !IsFirebird(GetParam());
    if (local) {
        db->Execute(QStringLiteral("CREATE TABLE \"orders.dbf\" (ID INTEGER)"));
        db->Execute(QStringLiteral("CREATE TABLE \"KARTA.DBF\" (ID INTEGER)"));
        db->Execute(QStringLiteral("CREATE TABLE \"LIST.DB\" (ID INTEGER)"));
    }
    struct Case {
        const char* table;
        int action;
        const char* name;
        int kind;
    } const cases[] = {
        {"KARTA.DBF", TTblNameForm::faNothing, "KARTA", TblServer::Dbase},
        {"orders.dbf", TTblNameForm::faNothing, "orders", TblServer::Dbase},
        {"LIST.DB", TTblNameForm::faNothing, "LIST", TblServer::Paradox},
        {"CARDS", TTblNameForm::faAppend, "CARDS", -1},
    };
    for (const Case& c : cases) {
        if (!local && c.action == TTblNameForm::faNothing) continue;
        SCOPED_TRACE(c.table);
        ResetPrompts();
        TTblEditForm& f = Open("OC_GROUP");
        auto chosen = WhenNameForm([&](TTblNameForm& d) {
            EXPECT_TRUE(d.DoNothingRbtn->isChecked());  // the description has fields
            const auto rows = d.TablesList->findItems(S(c.table), Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            d.TablesList->setCurrentItem(rows.front());
            QTest::mouseClick(c.action == TTblNameForm::faAppend ? d.AppendRbtn : d.DoNothingRbtn, Qt::LeftButton);
            QTest::mouseClick(d.SelectBtn, Qt::LeftButton);
        });
        Click(f.SelTblNameBtn);
        EXPECT_TRUE(*chosen);
        EXPECT_EQ(f.TblNameEdit->text(), S(c.name));
        if (c.kind >= 0) EXPECT_EQ(f.SelectedServerKind(), c.kind);
        EXPECT_TRUE(f.SaveBtn->isEnabled());
        if (c.action == TTblNameForm::faAppend) {
            QStringList names, captions;
            for (const auto& field : f.Info.Fields) {
                names << field->FieldName.toUpper();
                captions << field->Caption;
            }
            EXPECT_EQ(names, (QStringList{"KOD", "ID", "NAIM", "SUMMA", "DATA", "OK"}));
            EXPECT_EQ(captions.value(3), "Summa");
            EXPECT_EQ(f.NumFieldsLabel->text(), "6");
        }
        EXPECT_TRUE(prompts->shown().empty()) << prompts->Texts().join(u'\n').toStdString();
        prompts->Answer(mrNo, S("Сохранить изменения?"));
        f.close();
        form.reset();
    }
}

// The manager's EditTblInfo opens the editor modally; its result tells whether it stored.
TEST_P(TblEditDialog, TheManagerOpensTheEditorAndTellsWhetherItStored)
{
    UserKindScope admin(ukAdministrator);
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    bool seen = false;
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* f = qobject_cast<TTblEditForm*>(QApplication::activeModalWidget());
        if (!f || !f->isVisible()) return;
        poll->stop();
        seen = true;
        EXPECT_EQ(f->DbAliasCmb->currentText(), "XTEST");
        EXPECT_NE(f->DbAliasCmb->findText(QStringLiteral("XTEST")), -1);
        f->TblDescEdit->setText(S("Через менеджер"));
        QTest::mouseClick(f->OkBtn, Qt::LeftButton);
    });
    poll->start();
    EXPECT_TRUE(GetTblMan()->EditTblInfo(nullptr, *GetTblMan()->FindItem(QStringLiteral("CARDS")), false));
    delete poll;
    EXPECT_TRUE(seen);
    EXPECT_EQ(Stored("CARDS")->Caption, S("Через менеджер"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, TblEditDialog, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
