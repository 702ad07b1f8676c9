// "Описание таблицы" on the offscreen platform over a stored description of a table on each
// server: what its pages show, the checks before a store in their order with the store left
// untouched, the store with its author and time, the questions of "Отменить" and of the close
// box, the read-only mode, the administrator's controls and the create and drop of the
// physical table with their refusals for an ordinary user. Pictures go to the dialog pictures
// folder.

#include "../../common/forms/dialog_pictures.h"
#include "common/forms/control_utils.h"
#include "common/forms/val_list_lookup_form.h"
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

#include <cstring>
#include <functional>
#include <memory>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

void Picture(QWidget& w, const char* name)
{
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(DialogPicturesFolder() + u'/' + QString::fromUtf8(name) + QStringLiteral(".png")));
}

// The table form "GROUPS" ("Группы") over OC_GROUP, the one the chooser offers.
void GroupsTableForm(bool chooser = true)
{
    TblEditSteps().FindTableForm = [](const QString& alias, QString& title, QString& table) {
        if (alias != "GROUPS") return false;
        title = S("Группы");
        table = QStringLiteral("OC_GROUP");
        return true;
    };
    if (chooser)
        TblEditSteps().ChooseTableForm = [](QString& alias, QWidget*) {
            alias = QStringLiteral("GROUPS");
            return true;
        };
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
        AddField(other, "KOD", 1, 10)->Caption = S("Код группы");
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
    // An administrator loads data and restructures the table from here.
    EXPECT_TRUE(f.LoadDataBtn->isEnabled());
    EXPECT_TRUE(f.RestructBtn->isEnabled());
    {
        QString restructured;
        TblRestructSteps().RestructTable = [&](TTblInfo& info, bool, bool, int) {
            restructured = info.Alias;
            return true;
        };
        QTest::mouseClick(f.RestructBtn, Qt::LeftButton);
        TblRestructSteps().RestructTable = nullptr;
        EXPECT_EQ(restructured, f.Info.Alias);
        EXPECT_FALSE(restructured.isEmpty());
    }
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
    // The fields are looked through, never changed.
    f.TblPage->setCurrentWidget(f.FieldsSheet);
    f.FieldList->setCurrentRow(2);
    EXPECT_EQ(f.FieldNameEdit->text(), "SUMMA");
    EXPECT_FALSE(f.FldMainSheet->isEnabled());
    EXPECT_FALSE(f.NewFldBtn->isEnabled());
    EXPECT_FALSE(f.DelFldBtn->isEnabled());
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

// The field pages: a field chosen in the list by the user, a kind chosen in a combo as the user
// chooses it.
void ShowRow(TTblEditForm& f, int row)
{
    f.TblPage->setCurrentWidget(f.FieldsSheet);
    QListWidgetItem* item = f.FieldList->item(row);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(f.FieldList->viewport(), Qt::LeftButton, {}, f.FieldList->visualItemRect(item).center());
    ASSERT_EQ(f.FieldList->currentRow(), row);
}

void Choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Each field shows its kind as the kind allows: the subtype list, the length and decimals, the
// multi-line box and the default markers that the kind can take.
TEST_P(TblEditDialog, AFieldIsShownAsItsKindAllows)
{
    UserKindScope admin(ukAdministrator);
    TTblEditForm& f = Open();
    EXPECT_EQ(f.FieldList->count(), 6);
    EXPECT_EQ(f.TblPage->isTabEnabled(f.TblPage->indexOf(f.FieldsSheet)), true);
    struct Case {
        int row;
        const char* kind;
        const char* subtype;  // empty: none selected
        bool subtypeEnabled;
        const char* length;   // null: disabled
        const char* decimals; // null: disabled; "-" hidden
        bool memoShown;
        bool date, user, unique;  // the default markers enabled
        const char* dateCaption;
    } const cases[] = {
        {0, "Числовой", "Длинный целый", true, "0", "0", false, false, false, true, "дата"},
        {1, "Символьный", "По умолчанию", true, "20", "-", true, true, true, true, "время"},
        {2, "Числовой", "По умолчанию", true, "12", "2", false, false, false, true, "дата"},
        {3, "Дата", "По умолчанию", true, nullptr, nullptr, false, true, false, false, "дата"},
        {4, "Логический", "По умолчанию", false, nullptr, nullptr, false, false, false, false, "дата"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ShowRow(f, c.row);
        EXPECT_EQ(f.FldTypeCmb->currentText(), S(c.kind));
        EXPECT_EQ(f.FldSubTypeCmb->currentText(), S(c.subtype));
        EXPECT_EQ(f.FldSubTypeCmb->isEnabled(), c.subtypeEnabled);
        EXPECT_EQ(f.FldLenEdit->isEnabled(), c.length != nullptr);
        EXPECT_EQ(f.FldLenEdit->text(), c.length ? S(c.length) : QString());
        if (c.decimals && strcmp(c.decimals, "-") == 0) {
            EXPECT_TRUE(f.FldDecEdit->isHidden());
        } else {
            EXPECT_FALSE(f.FldDecEdit->isHidden());
            EXPECT_EQ(f.FldDecEdit->isEnabled(), c.decimals != nullptr);
            EXPECT_EQ(f.FldDecEdit->text(), c.decimals ? S(c.decimals) : QString());
        }
        EXPECT_EQ(!f.cbMemoField->isHidden(), c.memoShown);
        EXPECT_EQ(f.FldIsDefDateRbtn->isEnabled(), c.date);
        EXPECT_EQ(f.FldIsDefUserRbtn->isEnabled(), c.user);
        EXPECT_EQ(f.FldIsDefUniqRbtn->isEnabled(), c.unique);
        EXPECT_EQ(f.FldIsDefDateRbtn->text(), S(c.dateCaption));
    }
    EXPECT_FALSE(f.SaveBtn->isEnabled());
    ShowRow(f, 2);
    Picture(f, "tbl_edit_fields");
    f.FldPage->setCurrentWidget(f.FldValidateSheet);
    Picture(f, "tbl_edit_validity");
    QStringList help;
    SetHelpViewer([&](const QString&, int context) { help << QString::number(context); });
    Click(f.HelpBtn);
    f.FldPage->setCurrentWidget(f.FldMainSheet);
    Click(f.HelpBtn);
    SetHelpViewer(nullptr);
    EXPECT_EQ(help, (QStringList{"13", "11"}));

    // Special text: no decimals, and the multi-line box stays checked whatever is clicked.
    ShowRow(f, 1);
    Choose(f.FldTypeCmb, S("Специальный"));
    Choose(f.FldSubTypeCmb, S("Текст"));
    EXPECT_TRUE(f.FldDecEdit->isHidden());
    EXPECT_FALSE(f.cbMemoField->isHidden());
    EXPECT_TRUE(f.cbMemoField->isChecked());
    QTest::mouseClick(f.cbMemoField, Qt::LeftButton);
    EXPECT_TRUE(f.cbMemoField->isChecked());
    EXPECT_TRUE(f.SaveBtn->isEnabled());
    Choose(f.FldSubTypeCmb, S("GUID"));
    EXPECT_EQ(f.FldIsDefDateRbtn->text(), "RGUID");
    EXPECT_TRUE(f.FldIsDefDateRbtn->isEnabled());
    EXPECT_FALSE(f.FldIsDefUserRbtn->isEnabled());
    prompts->Answer(mrNo, S("Сохранить изменения?"));
    f.close();
}

// Each bad field is refused with its message (caption "Ошибка!") in the order of the checks,
// on the field's page with the focus on the entry; the description's store stays as it was
// and the refused field keeps what was typed.
TEST_P(TblEditDialog, AFieldIsRefusedInTheOrderOfItsChecksAndNothingIsStored)
{
    UserKindScope admin(ukAdministrator);
    const QByteArray before = Store();
    enum Focus { Name, Alias, Kind, Subtype, Default };
    struct Case {
        const char* what;
        int row;
        std::function<void(TTblEditForm&)> act;
        const char* message;
        Focus focus;
    };
    auto type = [this](QLineEdit* TTblEditForm::*edit, const char* text) {
        return [this, edit, text](TTblEditForm& f) { Type(f.*edit, S(text)); };
    };
    const Case cases[] = {
        {"blank name", 2, type(&TTblEditForm::FieldNameEdit, "   "), "Не задано имя поля в таблице", Name},
        {"Cyrillic name", 2, type(&TTblEditForm::FieldNameEdit, "СУММА"), "Неверное имя поля", Name},
        {"leading digit", 2, type(&TTblEditForm::FieldNameEdit, "1SUM"), "Неверное имя поля", Name},
        {"taken name in lower case", 2, type(&TTblEditForm::FieldNameEdit, " naim "), "Такое имя поля уже есть", Name},
        {"bad alias", 2, type(&TTblEditForm::FldAliasEdit, "1x"), "Неверный псевдоним поля", Alias},
        {"alias taken but for case", 2, type(&TTblEditForm::FldAliasEdit, "KOD"), "Такой псевдоним поля уже есть", Alias},
        {"subtype the new kind lacks", 0, [](TTblEditForm& f) { Choose(f.FldTypeCmb, S("Символьный")); },
         "Не выбран подтип поля", Subtype},
        {"empty default", 1,
         [](TTblEditForm& f) { QTest::mouseClick(f.FldIsDefaultValRbtn, Qt::LeftButton); },
         "Не задано значение по умолчанию для текущего поля.\n\nПустое значение по умолчанию можно задавать только,\n"
         "если оно записывается в поле при любом изменении,\nи только для полей, допускающих пустые значения.\n\n"
         "При добавлении новой записи все поля таблицы пусты\nи специальная настройка для их очистки не требуется",
         Default},
        {"empty default filled on change but no empty value", 1,
         [](TTblEditForm& f) {
             QTest::mouseClick(f.FldIsDefaultValRbtn, Qt::LeftButton);
             QTest::mouseClick(f.cbChangedVal, Qt::LeftButton);
             QTest::mouseClick(f.FldNoNullRbtn, Qt::LeftButton);
         },
         "Не задано значение по умолчанию для текущего поля.", Default},
        {"time default of a logical field", 1,
         [](TTblEditForm& f) {
             QTest::mouseClick(f.FldIsDefDateRbtn, Qt::LeftButton);
             Choose(f.FldTypeCmb, S("Логический"));
         },
         "Текущая дата по умолчанию не может быть записана\nв поле с типом \"Логический\".", Kind},
        {"author default of a number", 1,
         [](TTblEditForm& f) {
             QTest::mouseClick(f.FldIsDefUserRbtn, Qt::LeftButton);
             Choose(f.FldTypeCmb, S("Числовой"));
         },
         "Имя пользователя по умолчанию не может быть записано\nв поле с типом \"Числовой\".", Kind},
        {"unique default of a date", 1,
         [](TTblEditForm& f) {
             QTest::mouseClick(f.FldIsDefUniqRbtn, Qt::LeftButton);
             Choose(f.FldTypeCmb, S("Дата"));
         },
         "Уникальное значение по умолчанию не может быть записано\nв поле с типом \"Дата\".", Kind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPrompts();
        TTblEditForm& f = Open();
        ShowRow(f, c.row);
        c.act(f);
        const QString typedName = f.FieldNameEdit->text();
        for (int i = 0; i < 3; ++i) prompts->Answer(mrOk, S(c.message));
        // Leaving for the general page, saving and choosing another field are refused alike.
        f.TblPage->setCurrentWidget(f.TblSheet);
        Click(f.SaveBtn);
        QTest::mouseClick(f.FieldList->viewport(), Qt::LeftButton, {},
                          f.FieldList->visualItemRect(f.FieldList->item(5)).center());
        ASSERT_EQ(prompts->shown().size(), 3u) << prompts->Texts().join(u'\n').toStdString();
        for (const auto& shown : prompts->shown()) {
            EXPECT_TRUE(shown.text.startsWith(S(c.message))) << shown.text.toStdString();
            EXPECT_EQ(shown.caption, S("Ошибка!"));
        }
        EXPECT_EQ(f.TblPage->currentWidget(), f.FieldsSheet);
        EXPECT_EQ(f.FldPage->currentWidget(), f.FldMainSheet);
        EXPECT_EQ(f.FieldList->currentRow(), c.row);
        EXPECT_EQ(f.CurField, f.Info.Fields.GetItem(c.row));
        QWidget* expected = c.focus == Name    ? static_cast<QWidget*>(f.FieldNameEdit)
                            : c.focus == Alias ? static_cast<QWidget*>(f.FldAliasEdit)
                            : c.focus == Kind  ? static_cast<QWidget*>(f.FldTypeCmb)
                            : c.focus == Subtype ? static_cast<QWidget*>(f.FldSubTypeCmb)
                                                 : static_cast<QWidget*>(f.FldDefaultValCmb);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == expected || (focus && focus->parentWidget() == expected))
            << (focus ? focus->objectName().toStdString() : "none");
        if (c.focus == Name) EXPECT_EQ(f.FieldNameEdit->text(), typedName.trimmed().toUpper());
        EXPECT_FALSE(f.Stored);
        EXPECT_EQ(Store(), before);
        prompts->Answer(mrNo, S("Сохранить изменения?"));
        f.close();
        form.reset();
    }
}

// What the pages say goes into the field and is stored: a new field named with blanks and in
// lower case, an alias in Cyrillic, a value list whose values are the defaults offered, the
// three checks with their messages, a range switched off and on again keeping its bounds, and
// the formula checked over the description's fields.
TEST_P(TblEditDialog, ANewFieldIsStoredAsItsPagesSay)
{
    UserKindScope admin(ukAdministrator);
    TTblEditForm& f = Open();
    f.TblPage->setCurrentWidget(f.FieldsSheet);
    Click(f.NewFldBtn);
    EXPECT_EQ(f.FieldList->count(), 7);
    EXPECT_EQ(f.FieldList->currentRow(), 6);
    EXPECT_EQ(f.NumFieldsLabel->text(), "7");
    EXPECT_TRUE(f.FldDescEdit->hasFocus());
    EXPECT_EQ(f.FldTypeCmb->currentText(), S("Символьный"));
    Type(f.FldDescEdit, S("Вид учета"));
    EXPECT_EQ(f.FieldList->item(6)->text(), S("Вид учета"));
    Type(f.FieldNameEdit, QStringLiteral(" vid "));
    // The alias follows the name while it is empty or the name.
    EXPECT_EQ(f.FldAliasEdit->text(), "vid");
    Type(f.FldLenEdit, QStringLiteral("2x"));
    EXPECT_EQ(f.FldLenEdit->text(), "2");
    QTest::mouseClick(f.FldIsValListRbtn, Qt::LeftButton);
    EXPECT_TRUE(f.FldValListMemo->isEnabled());
    f.FldValListMemo->setPlainText(S("A\tпервый\nB\tвторой"));
    EXPECT_EQ(f.FldValListCount->text(), "2");
    f.FldValListMemo->setFocus();
    f.FldLenEdit->setFocus();
    EXPECT_EQ(Items(f.FldDefaultValCmb), (QStringList{"A", "B"}));
    EXPECT_FALSE(f.FldDefaultValCmb->isEditable());
    QTest::mouseClick(f.FldIsDefaultValRbtn, Qt::LeftButton);
    Choose(f.FldDefaultValCmb, QStringLiteral("B"));
    QTest::mouseClick(f.FldNoNullRbtn, Qt::LeftButton);

    f.FldPage->setCurrentWidget(f.FldValidateSheet);
    EXPECT_EQ(f.FieldNameEdit->text(), "VID");
    EXPECT_EQ(f.FldAliasEdit->text(), "VID");
    EXPECT_FALSE(f.UniqErrorMsgEdit->isEnabled());
    QTest::mouseClick(f.FldUniqWarnRbtn, Qt::LeftButton);
    Type(f.UniqErrorMsgEdit, S("Вид уже есть"));
    EXPECT_FALSE(f.FldRangeBeginEdit->isEnabled());
    QTest::mouseClick(f.FldRangeChkBx, Qt::LeftButton);
    Type(f.FldRangeBeginEdit, QStringLiteral("A"));
    Type(f.FldRangeEndEdit, QStringLiteral("C"));
    Type(f.RangeCheckErrorMsgEdit, S("Вид от A до C"));
    QTest::mouseClick(f.FldRangeChkBx, Qt::LeftButton);
    EXPECT_TRUE(f.FldRangeBeginEdit->text().isEmpty());
    EXPECT_FALSE(f.RangeCheckErrorMsgEdit->isEnabled());
    QTest::mouseClick(f.FldRangeChkBx, Qt::LeftButton);
    EXPECT_EQ(f.FldRangeEndEdit->text(), "C");
    EXPECT_EQ(f.RangeCheckErrorMsgEdit->text(), S("Вид от A до C"));

    // The formula: a logical one has no errors, a number is refused, a broken one shows its error.
    EXPECT_FALSE(f.FldVerifyExprCheckBtn->isEnabled());
    QTest::mouseClick(f.FldVerifyExprChkBx, Qt::LeftButton);
    EXPECT_TRUE(f.FldVerifyExprCheckBtn->isEnabled());
    struct Formula {
        const char* text;
        const char* message;
        const char* caption;
    } const formulas[] = {
        {"CARDS.SUMMA > 0", "Ошибок нет", "Проверка формулы"},
        {"CARDS.SUMMA * 2", "Формула должна возвращать логический тип", "Ошибка!"},
        {"CARDS.SUMMA >", "Сообщение:  ", "Ошибка!"},
    };
    for (const Formula& x : formulas) {
        SCOPED_TRACE(x.text);
        ResetPrompts();
        prompts->Answer(mrOk, S(x.message));
        Type(f.FldVerifyExprEdit, S(x.text));
        Click(f.FldVerifyExprCheckBtn);
        ASSERT_EQ(prompts->shown().size(), 1u);
        EXPECT_TRUE(prompts->shown()[0].text.startsWith(S(x.message))) << prompts->shown()[0].text.toStdString();
        EXPECT_EQ(prompts->shown()[0].caption, S(x.caption));
    }
    ResetPrompts();
    Type(f.FldVerifyExprEdit, QStringLiteral("CARDS.SUMMA > 0"));
    Type(f.FldVerifyErrMsgEdit, S("Сумма должна быть больше нуля"));

    // A second new field takes a Cyrillic alias.
    Click(f.NewFldBtn);
    Type(f.FieldNameEdit, QStringLiteral("PRIM"));
    Type(f.FldAliasEdit, S("Примечание"));
    Click(f.SaveBtn);
    EXPECT_TRUE(prompts->shown().empty()) << prompts->Texts().join(u'\n').toStdString();
    ASSERT_TRUE(f.Stored);
    auto stored = Stored("CARDS");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->Fields.Count(), 8);
    const TTblField& vid = *stored->Fields.GetItem(6);
    EXPECT_EQ(vid.FieldName, "VID");
    EXPECT_EQ(vid.Alias, "VID");
    EXPECT_EQ(vid.Caption, S("Вид учета"));
    EXPECT_EQ(vid.Kind, 1);
    EXPECT_EQ(vid.Length, 2);
    EXPECT_TRUE(vid.NotNull);
    EXPECT_TRUE(vid.HasValueList);
    EXPECT_EQ(vid.ValueList, S("A\tпервый\nB\tвторой"));
    EXPECT_TRUE(vid.HasDefault);
    EXPECT_EQ(vid.DefaultValue, "B");
    EXPECT_EQ(vid.UniqueControl, 2);
    EXPECT_EQ(vid.UniqueMessage, S("Вид уже есть"));
    EXPECT_TRUE(vid.RangeCheck);
    EXPECT_EQ(vid.RangeFrom, "A");
    EXPECT_EQ(vid.RangeTo, "C");
    EXPECT_EQ(vid.RangeMessage, S("Вид от A до C"));
    EXPECT_TRUE(vid.CheckOn);
    EXPECT_EQ(vid.CheckExpr, "CARDS.SUMMA > 0");
    EXPECT_EQ(vid.CheckMessage, S("Сумма должна быть больше нуля"));
    EXPECT_EQ(stored->Fields.GetItem(7)->Alias, S("Примечание"));

    // Switched off, the range keeps its bounds and message in the description.
    ShowRow(f, 6);
    f.FldPage->setCurrentWidget(f.FldValidateSheet);
    EXPECT_TRUE(f.FldRangeChkBx->isChecked());
    EXPECT_EQ(f.FldRangeBeginEdit->text(), "A");
    EXPECT_EQ(f.FldDefaultValCmb->currentText(), "B");
    QTest::mouseClick(f.FldRangeChkBx, Qt::LeftButton);
    f.FldUniqNoneRbtn->click();
    Click(f.OkBtn);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    auto again = Stored("CARDS");
    ASSERT_TRUE(again);
    const TTblField& off = *again->Fields.GetItem(6);
    EXPECT_FALSE(off.RangeCheck);
    EXPECT_EQ(off.RangeFrom, "A");
    EXPECT_EQ(off.RangeTo, "C");
    EXPECT_EQ(off.RangeMessage, S("Вид от A до C"));
    EXPECT_EQ(off.UniqueControl, 0);
    EXPECT_EQ(off.UniqueMessage, S("Вид уже есть"));
    EXPECT_TRUE(prompts->shown().empty()) << prompts->Texts().join(u'\n').toStdString();
}

// The list: moving the first field up does nothing and changes nothing; down, up, Insert and
// Delete work on the description's order; deleting the last item selects the new last one,
// deleting every field switches the pages off; a field locked against deletion cannot go.
TEST_P(TblEditDialog, TheFieldListMovesAddsAndDeletesFields)
{
    UserKindScope admin(ukAdministrator);
    auto names = [](const TTblInfo& info) {
        QStringList n;
        for (const auto& field : info.Fields) n << field->FieldName;
        return n;
    };
    TTblEditForm& f = Open();
    ShowRow(f, 0);
    Click(f.FldMovUpBtn);
    EXPECT_FALSE(f.SaveBtn->isEnabled());
    EXPECT_EQ(names(f.Info), (QStringList{"ID", "NAIM", "SUMMA", "DATA", "OK", "KOD"}));
    Click(f.FldMovDownBtn);
    Click(f.FldMovDownBtn);
    EXPECT_EQ(names(f.Info), (QStringList{"NAIM", "SUMMA", "ID", "DATA", "OK", "KOD"}));
    EXPECT_EQ(f.FieldList->currentRow(), 2);
    EXPECT_EQ(f.CurField->FieldName, "ID");
    EXPECT_TRUE(f.SaveBtn->isEnabled());
    ShowRow(f, 5);
    Click(f.FldMovDownBtn);
    EXPECT_EQ(names(f.Info).last(), "KOD");

    // No keeps the field; Yes deletes it and selects the new last one.
    prompts->Answer(mrNo, S("Удалить поле?"));
    Click(f.DelFldBtn);
    EXPECT_EQ(f.Info.Fields.Count(), 6);
    EXPECT_EQ(prompts->shown().back().caption, S("Внимание!"));
    prompts->Answer(mrYes, S("Удалить поле?"));
    f.FieldList->setFocus();
    QTest::keyClick(f.FieldList, Qt::Key_Delete);
    EXPECT_EQ(names(f.Info), (QStringList{"NAIM", "SUMMA", "ID", "DATA", "OK"}));
    EXPECT_EQ(f.FieldList->currentRow(), 4);
    EXPECT_EQ(f.FieldNameEdit->text(), "OK");
    EXPECT_EQ(f.NumFieldsLabel->text(), "5");

    // Locked against deletion: "&Удалить" is off at once, and the name with it when shown again.
    f.FldPage->setCurrentWidget(f.FldSpecialSheet);
    QTest::mouseClick(f.NoChngFieldName, Qt::LeftButton);
    EXPECT_FALSE(f.DelFldBtn->isEnabled());
    ShowRow(f, 3);
    EXPECT_TRUE(f.DelFldBtn->isEnabled());
    ShowRow(f, 4);
    EXPECT_FALSE(f.DelFldBtn->isEnabled());
    EXPECT_FALSE(f.FieldNameEdit->isEnabled());
    QTest::mouseClick(f.NoChngFieldName, Qt::LeftButton);
    EXPECT_TRUE(f.DelFldBtn->isEnabled());

    // Every field deleted: the pages are off, only a new field can be had.
    while (f.Info.Fields.Count() > 0) {
        prompts->Answer(mrYes, S("Удалить поле?"));
        Click(f.DelFldBtn);
    }
    EXPECT_EQ(f.CurField, nullptr);
    EXPECT_FALSE(f.FieldNameEdit->isEnabled());
    EXPECT_FALSE(f.DelFldBtn->isEnabled());
    EXPECT_FALSE(f.FldMovUpBtn->isEnabled());
    EXPECT_TRUE(f.NewFldBtn->isEnabled());
    EXPECT_EQ(f.FldPage->currentWidget(), f.FldMainSheet);
    f.FldPage->setCurrentWidget(f.FldValidateSheet);
    EXPECT_EQ(f.FldPage->currentWidget(), f.FldMainSheet);
    f.FieldList->setFocus();
    QTest::keyClick(f.FieldList, Qt::Key_Insert);
    EXPECT_EQ(f.Info.Fields.Count(), 1);
    EXPECT_TRUE(f.FieldNameEdit->isEnabled());
    EXPECT_TRUE(prompts->AllAnswered());
    prompts->Answer(mrNo, S("Сохранить изменения?"));
    f.close();
}

// Paradox and FoxPro keep no index key as an expression: choosing either clears the flag of
// every index, dBASE keeps it.
TEST_P(TblEditDialog, AServerKindWithoutExpressionKeysClearsTheIndexFlags)
{
    if (IsFirebird(GetParam())) GTEST_SKIP() << "the file-server kinds are offered for the local database";
    UserKindScope admin(ukAdministrator);
    TTblEditForm& f = Open();
    TTblIndex& index = *f.Info.Indexes.GetItem(0);
    for (const auto& [kind, kept] : {std::pair{"BDE-dBASE", true}, std::pair{"BDE-FoxPro", false},
                                     std::pair{"BDE-dBASE", false}}) {
        SCOPED_TRACE(kind);
        if (kept) index.KeyIsExpression = true;
        f.DBMSCmb->setCurrentIndex(f.DBMSCmb->findText(S(kind)));
        EXPECT_EQ(index.KeyIsExpression, kept);
    }
    index.KeyIsExpression = true;
    f.DBMSCmb->setCurrentIndex(f.DBMSCmb->findText(QStringLiteral("BDE-Paradox")));
    EXPECT_FALSE(index.KeyIsExpression);
    EXPECT_TRUE(f.SaveBtn->isEnabled());
    prompts->Answer(mrNo, S("Сохранить изменения?"));
    f.close();
}

// Every index is refused without a name the database takes as it stands, a primary one too,
// and under a name another index bears (a lower-case name is compared upper-cased); the
// store stays as it was and the focus goes to the name.
TEST_P(TblEditDialog, AnIndexIsRefusedWithoutANameOfItsOwnThatTheDatabaseTakes)
{
    UserKindScope admin(ukAdministrator);
    const QByteArray before = Store();
    struct Case {
        bool fresh;  // a new index, else the primary one
        const char* name;
        const char* message;
    } const cases[] = {
        {false, "  ", "Не задано имя индекса"},
        {true, "", "Не задано имя индекса"},
        {true, "1BAD", "Недопустимое имя индекса: 1BAD"},
        {true, "by name", "Недопустимое имя индекса: BY NAME"},
        {true, "cards_pk", "Имя индекса уже используется!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPrompts();
        TTblEditForm& f = Open();
        f.TblPage->setCurrentWidget(f.IndexesSheet);
        EXPECT_EQ(f.IndexList->count(), 1);
        EXPECT_EQ(f.IndexNameEdit->text(), "CARDS_PK");
        EXPECT_TRUE(f.IndexPrimary->isChecked());
        EXPECT_FALSE(f.IndexUniq->isEnabled());
        if (c.fresh) {
            Click(f.NewIndexBtn);
            EXPECT_EQ(f.IndexList->count(), 2);
            EXPECT_EQ(f.NumIndexesLabel->text(), "2");
            EXPECT_TRUE(f.IndexDescEdit->hasFocus());
        }
        Type(f.IndexNameEdit, S(c.name));
        prompts->Answer(mrOk, S(c.message)).Answer(mrOk, S(c.message));
        f.TblPage->setCurrentWidget(f.TblSheet);
        Click(f.SaveBtn);
        EXPECT_TRUE(prompts->AllAnswered()) << prompts->Texts().join(u'\n').toStdString();
        ASSERT_EQ(prompts->shown().size(), 2u) << prompts->Texts().join(u'\n').toStdString();
        EXPECT_EQ(prompts->shown()[0].text, S(c.message));
        EXPECT_EQ(prompts->shown()[0].caption, S("Ошибка!"));
        EXPECT_EQ(f.TblPage->currentWidget(), f.IndexesSheet);
        EXPECT_TRUE(f.IndexNameEdit->hasFocus());
        EXPECT_FALSE(f.Stored);
        EXPECT_EQ(Store(), before);
        prompts->Answer(mrNo, S("Сохранить изменения?"));
        f.close();
        form.reset();
    }
}

// An index added on the page is created in the database by "&Создать индекс" after the
// description is saved, all of them by "Создать &все"; a second primary index is refused; the
// creation script follows the fields and indexes until it is edited by hand, and "Обновить"
// brings the generated one back.
TEST_P(TblEditDialog, IndexesAreCreatedInTheDatabaseAndTheScriptFollowsThePages)
{
    UserKindScope admin(ukAdministrator);
    TTblInfo cards;
    DescribeCards(cards);
    MakeTable(cards, {}, false);
    auto indexNames = [this] {
        TIndexDefs defs;
        ReadIndexDefs(*db, QStringLiteral("CARDS"), defs);
        QStringList names;
        for (int i = 0; i < defs.Count(); ++i) names << defs.Items(i).Name.toUpper();
        return names;
    };
    ASSERT_FALSE(indexNames().contains("CARDS_NAIM"));
    TTblEditForm& f = Open();
    f.TblPage->setCurrentWidget(f.IndexesSheet);
    Click(f.NewIndexBtn);
    Type(f.IndexDescEdit, S("По наименованию"));
    EXPECT_EQ(f.IndexList->item(1)->text(), S("По наименованию"));
    Type(f.IndexNameEdit, QStringLiteral("cards_naim"));
    Type(f.IndexKeyEdit, QStringLiteral("NAIM"));
    prompts->Answer(mrOk, S("Уже есть первичный индекс!"));
    QTest::mouseClick(f.IndexPrimary, Qt::LeftButton);
    EXPECT_FALSE(f.IndexPrimary->isChecked());
    EXPECT_EQ(prompts->shown().back().caption, S("Мастер таблиц"));
    QTest::mouseClick(f.IndexUniq, Qt::LeftButton);
    EXPECT_TRUE(f.UniqViolMsgEdit->isEnabled());
    Type(f.UniqViolMsgEdit, S("Такое наименование уже есть"));
    Picture(f, "tbl_edit_indexes");
    prompts->Answer(mrOk, S("Индекс успешно создан."));
    Click(f.CreatIndexBtn);
    EXPECT_TRUE(prompts->AllAnswered()) << prompts->Texts().join(u'\n').toStdString();
    EXPECT_EQ(prompts->shown().back().caption, S("Мастер таблиц"));
    EXPECT_TRUE(f.Stored);
    EXPECT_TRUE(indexNames().contains("CARDS_NAIM")) << indexNames().join(u',').toStdString();
    auto stored = Stored("CARDS");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->Indexes.Count(), 2);
    const TTblIndex& naim = *stored->Indexes.GetItem(1);
    EXPECT_EQ(naim.Name, "CARDS_NAIM");
    EXPECT_EQ(naim.Caption, S("По наименованию"));
    EXPECT_EQ(naim.Key, "NAIM");
    EXPECT_TRUE(naim.Unique);
    EXPECT_FALSE(naim.Primary);
    EXPECT_EQ(naim.UniqueMessage, S("Такое наименование уже есть"));
    prompts->Answer(mrOk, S("Все индексы успешно созданы."));
    Click(f.CreatAllIndexBtn);
    EXPECT_TRUE(prompts->AllAnswered()) << prompts->Texts().join(u'\n').toStdString();

    // The script: generated, in step with a new field, kept once edited, generated again by "Обновить".
    f.TblPage->setCurrentWidget(f.TblSpecialSheet);
    f.TblSQL->click();
    EXPECT_FALSE(f.RichEdit1->isHidden());
    EXPECT_TRUE(f.RichEdit1->toPlainText().contains(QStringLiteral("NAIM"))) << f.RichEdit1->toPlainText().toStdString();
    EXPECT_FALSE(f.RichEdit1->toPlainText().contains(QStringLiteral("PRIM")));
    Picture(f, "tbl_edit_script");
    f.TblPage->setCurrentWidget(f.FieldsSheet);
    Click(f.NewFldBtn);
    Type(f.FieldNameEdit, QStringLiteral("PRIM"));
    Type(f.FldLenEdit, QStringLiteral("30"));
    f.TblPage->setCurrentWidget(f.TblSpecialSheet);
    EXPECT_TRUE(f.RichEdit1->toPlainText().contains(QStringLiteral("PRIM"))) << f.RichEdit1->toPlainText().toStdString();
    EXPECT_TRUE(f.Info.CreateScript.isEmpty());
    f.RichEdit1->setFocus();
    QTest::keyClick(f.RichEdit1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(f.RichEdit1, Qt::Key_Return);
    QTest::keyClicks(f.RichEdit1, QStringLiteral("-- by hand"));
    const QString own = f.RichEdit1->toPlainText();
    EXPECT_EQ(f.Info.CreateScript, own);
    f.TblPage->setCurrentWidget(f.FieldsSheet);
    Type(f.FieldNameEdit, QStringLiteral("PRIM2"));
    f.TblPage->setCurrentWidget(f.TblSheet);
    EXPECT_EQ(f.RichEdit1->toPlainText(), own);
    // Entering the page asks about the script the description holds; No keeps it.
    prompts->Answer(mrNo, S("Обновить скрипт?"));
    f.TblPage->setCurrentWidget(f.TblSpecialSheet);
    EXPECT_TRUE(prompts->AllAnswered()) << prompts->Texts().join(u'\n').toStdString();
    EXPECT_EQ(f.RichEdit1->toPlainText(), own);
    Click(f.RxSpeedButton1);
    EXPECT_TRUE(f.Info.CreateScript.isEmpty());
    EXPECT_TRUE(f.RichEdit1->toPlainText().contains(QStringLiteral("PRIM2")));
    EXPECT_FALSE(f.RichEdit1->toPlainText().contains(QStringLiteral("by hand")));
    Click(f.OkBtn);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    auto last = Stored("CARDS");
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->CreateScript.isEmpty());
    EXPECT_TRUE(last->Flags & TTblInfo::kCreateByScript);
    EXPECT_EQ(last->Fields.Count(), 7);
}

// A description holding a script of its own is saved after the question "Обновить скрипт?":
// Yes stores it without the script (the generated one stands for it), No with it, Cancel
// stores nothing and stays in the editor.
TEST_P(TblEditDialog, SavingAScriptKeptByHandAsksWhetherTheGeneratedOneStandsForIt)
{
    UserKindScope admin(ukAdministrator);
    struct Case {
        int answer;
        bool stored;
        bool ownScript;
    } const cases[] = {{mrCancel, false, false}, {mrYes, true, false}, {mrNo, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const QString before = Stored("CARDS")->CreateScript;
        TTblEditForm& f = Open();
        f.TblPage->setCurrentWidget(f.TblSpecialSheet);
        if (!f.TblSQL->isChecked()) f.TblSQL->click();
        f.RichEdit1->setFocus();
        QTest::keyClick(f.RichEdit1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(f.RichEdit1, Qt::Key_Return);
        QTest::keyClicks(f.RichEdit1, QStringLiteral("-- by hand"));
        const QString own = f.RichEdit1->toPlainText();
        ResetPrompts();
        prompts->Answer(c.answer, S("Обновить скрипт?"));
        Click(f.SaveBtn);
        EXPECT_TRUE(prompts->AllAnswered()) << prompts->Texts().join(u'\n').toStdString();
        EXPECT_EQ(f.Stored, c.stored);
        auto stored = Stored("CARDS");
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->Flags & TTblInfo::kCreateByScript || !c.stored);
        EXPECT_EQ(stored->CreateScript, c.stored ? (c.ownScript ? own : QString()) : before);
        if (!c.stored) EXPECT_EQ(f.RichEdit1->toPlainText(), own);
        else if (!c.ownScript) EXPECT_FALSE(f.RichEdit1->toPlainText().contains(QStringLiteral("by hand")));
        form.reset();
        ResetPrompts();
    }
}

// "Связь со справочником": a field linked to a table form (found by the table-form layer, its
// table's fields offered to the filter and caption), the link field typed by hand kept as
// typed, the group number checked as a whole number and stored 0 when blank, the three
// expressions checked for their result by source, the options of "забор значения" empty and
// shown again for another type; a register offers every type only for "DOC@NOM_D".
TEST_P(TblEditDialog, AFieldIsLinkedToAReferenceBookWithItsExpressionsChecked)
{
    UserKindScope admin(ukAdministrator);
    const TTblEditSteps previous = TblEditSteps();
    GroupsTableForm();
    TblEditSteps().ChooseCommonPlace = [](QLineEdit* edit) { edit->setText(QStringLiteral("DOC@NOM_D")); };
    TTblEditForm& f = Open();
    ShowRow(f, 5);
    f.FldPage->setCurrentWidget(f.FldLookupSheet);
    EXPECT_EQ(f.FldLookupTypeCmb->currentText(), S("связь отсутствует"));
    EXPECT_EQ(f.FldLookupTypeCmb->count(), 5);
    EXPECT_FALSE(f.FldLookupTfBtn->isEnabled());
    EXPECT_FALSE(f.FldLookupRestrictExprEdit->isEnabled());
    Choose(f.FldLookupTypeCmb, S("строгий контроль"));
    EXPECT_TRUE(f.TFormRBtn->isChecked());
    EXPECT_TRUE(f.FldLookupTfBtn->isEnabled());
    EXPECT_TRUE(f.FldLookupRestrictExprEdit->isEnabled());
    Click(f.FldLookupTfBtn);
    EXPECT_EQ(f.FldLookupTfEdit->text(), S("GROUPS - [Группы]"));
    EXPECT_EQ(f.LookupInfo.Alias, "OC_GROUP");
    Type(f.FldLookupFieldEdit, QStringLiteral("KOD"));
    Type(f.FldLookupGroupNomEdit, QStringLiteral("x1"));

    struct Formula {
        QLineEdit* edit;
        QPushButton* check;
        const char* text;
        const char* message;
    } const formulas[] = {
        {f.FldLookupRestrictExprEdit, f.FldLookupRestictExprCheckBtn, "CARDS.NAIM", "Ошибок нет"},
        {f.FldLookupRestrictExprEdit, f.FldLookupRestictExprCheckBtn, "CARDS.SUMMA",
         "Формула должна возвращать символьный тип!"},
        {f.FldLookupFilterExprEdit, f.FldLookupFilterExprCheckBtn, "OC_GROUP.KOD = CARDS.KOD", "Ошибок нет"},
        {f.FldLookupFilterExprEdit, f.FldLookupFilterExprCheckBtn, "OC_GROUP.KOD",
         "Формула должна возвращать логический тип!"},
        {f.FormCaptionEdit, f.FormCaptionExprCheckBtn, "CARDS.SUMMA", "Формула должна возвращать строковый тип!"},
        {f.FormCaptionEdit, f.FormCaptionExprCheckBtn, "OC_GROUP.KOD", "Ошибок нет"},
    };
    for (const Formula& x : formulas) {
        SCOPED_TRACE(x.text);
        ResetPrompts();
        f.FldLookupOptPage->setCurrentWidget(x.edit->parentWidget());
        Type(x.edit, S(x.text));
        prompts->Answer(mrOk, S(x.message));
        Click(x.check);
        EXPECT_TRUE(prompts->AllAnswered()) << prompts->Texts().join(u'\n').toStdString();
    }
    ResetPrompts();
    // A blank formula is not checked.
    Type(f.FormCaptionEdit, QString());
    Click(f.FormCaptionExprCheckBtn);
    EXPECT_TRUE(prompts->shown().empty());
    Type(f.FormCaptionEdit, QStringLiteral("OC_GROUP.KOD"));
    Picture(f, "tbl_edit_lookup");

    // "забор значения" keeps the options off and empty; another type shows them again.
    Choose(f.FldLookupTypeCmb, S("забор значения из справочника"));
    EXPECT_FALSE(f.FldLookupRestrictExprEdit->isEnabled());
    EXPECT_TRUE(f.FldLookupRestrictExprEdit->text().isEmpty());
    Choose(f.FldLookupTypeCmb, S("допустим подбор по справочнику"));
    EXPECT_EQ(f.FldLookupRestrictExprEdit->text(), "CARDS.SUMMA");
    EXPECT_EQ(f.FldLookupFilterExprEdit->text(), "OC_GROUP.KOD");

    prompts->Answer(mrOk, S("Неверный номер группы"));
    Click(f.SaveBtn);
    EXPECT_TRUE(prompts->AllAnswered()) << prompts->Texts().join(u'\n').toStdString();
    EXPECT_EQ(f.FldPage->currentWidget(), f.FldLookupSheet);
    EXPECT_TRUE(f.FldLookupGroupNomEdit->hasFocus());
    EXPECT_FALSE(f.Stored);
    Type(f.FldLookupGroupNomEdit, QString());
    Type(f.FldLookupRestrictExprEdit, QStringLiteral("CARDS.NAIM"));

    // A register's link field decides the types offered.
    ShowRow(f, 1);
    f.FldPage->setCurrentWidget(f.FldLookupSheet);
    Choose(f.FldLookupTypeCmb, S("строгий контроль"));
    // The register offers "строгий контроль" only for the document number: the link falls to none.
    f.ReeRBtn->click();
    EXPECT_TRUE(f.FldLookupTfEdit->isHidden());
    EXPECT_FALSE(f.LinkFieldReeEdit->isHidden());
    EXPECT_EQ(f.FldLookupTypeCmb->currentText(), S("связь отсутствует"));
    Choose(f.FldLookupTypeCmb, S("допустим подбор по справочнику"));
    ASSERT_TRUE(f.LinkFieldReeBtn->isEnabled());
    Click(f.LinkFieldReeBtn);
    EXPECT_EQ(f.LinkFieldReeEdit->text(), "DOC@NOM_D");
    EXPECT_EQ(f.FldLookupTypeCmb->count(), 5);
    Choose(f.FldLookupTypeCmb, S("строгий контроль"));
    Type(f.LinkFieldReeEdit, QStringLiteral("DOC@KOD"));
    EXPECT_EQ(Items(f.FldLookupTypeCmb), (QStringList{S("связь отсутствует"), S("допустим подбор по справочнику"),
                                                      S("забор значения из справочника")}));
    EXPECT_EQ(f.FldLookupTypeCmb->currentText(), S("связь отсутствует"));
    Type(f.LinkFieldReeEdit, QStringLiteral("DOC@NOM_D"));
    Choose(f.FldLookupTypeCmb, S("допустим подбор по справочнику"));
    Type(f.FldLookupRestrictExprEdit, QStringLiteral("CARDS.SUMMA"));
    prompts->Answer(mrOk, S("Ошибок нет"));
    Click(f.FldLookupRestictExprCheckBtn);
    EXPECT_TRUE(prompts->AllAnswered()) << prompts->Texts().join(u'\n').toStdString();

    Click(f.SaveBtn);
    EXPECT_TRUE(f.Stored) << prompts->Texts().join(u'\n').toStdString();
    auto stored = Stored("CARDS");
    ASSERT_TRUE(stored);
    const TTblField& kod = *stored->FindFieldByName("KOD");
    EXPECT_EQ(kod.LookupType, 1);
    EXPECT_EQ(kod.LookupSource, 0);
    EXPECT_EQ(kod.LookupForm, "GROUPS");
    EXPECT_EQ(kod.LinkField, "KOD");
    EXPECT_EQ(kod.GroupNumber, 0);
    EXPECT_EQ(kod.RestrictExpr, "CARDS.NAIM");
    EXPECT_EQ(kod.FilterExpr, "OC_GROUP.KOD");
    EXPECT_EQ(kod.CaptionExpr, "OC_GROUP.KOD");
    const TTblField& naim = *stored->FindFieldByName("NAIM");
    EXPECT_EQ(naim.LookupSource, 1);
    EXPECT_EQ(naim.LookupType, 1);
    EXPECT_EQ(naim.LinkField, "DOC@NOM_D");
    EXPECT_EQ(naim.RestrictExpr, "CARDS.SUMMA");

    // Shown again, the link reads as stored; the type already set changes nothing.
    ShowRow(f, 5);
    f.FldPage->setCurrentWidget(f.FldLookupSheet);
    EXPECT_EQ(f.FldLookupFieldEdit->text(), S("KOD - [Код группы]"));
    EXPECT_EQ(f.FldLookupGroupNomEdit->text(), "0");
    Choose(f.FldLookupTypeCmb, S("допустим подбор по справочнику"));
    EXPECT_FALSE(f.SaveBtn->isEnabled());
    // A register tried and left: the table form's link comes back.
    f.ReeRBtn->click();
    EXPECT_TRUE(f.LinkFieldReeEdit->text().isEmpty());
    Type(f.LinkFieldReeEdit, QStringLiteral("DOC@KOD"));
    f.TFormRBtn->click();
    EXPECT_EQ(f.FldLookupTfEdit->text(), S("GROUPS - [Группы]"));
    EXPECT_EQ(f.FldLookupFieldEdit->text(), S("KOD - [Код группы]"));
    f.ReeRBtn->click();
    EXPECT_EQ(f.LinkFieldReeEdit->text(), "DOC@KOD");
    prompts->Answer(mrNo, S("Сохранить изменения?"));
    f.close();
    form.reset();
    TblEditSteps() = previous;
}

// "Выбор группы полей" lists the description's groups of linked fields, one per number and
// form, each under the field that stands for it (one that takes its value from the book only
// when no other does), with "[нет группы]" first and a new number last; a group of another
// form takes its form, the link field going when the form lacks it.
TEST_P(TblEditDialog, TheFieldGroupChooserListsTheGroupsOfLinkedFields)
{
    UserKindScope admin(ukAdministrator);
    const TTblEditSteps previous = TblEditSteps();
    GroupsTableForm(false);
    TTblEditForm& f = Open();
    auto link = [&](const char* name, int type, const char* form, int group) {
        TTblField* field = f.Info.FindFieldByName(QLatin1String(name));
        field->LookupType = quint8(type);
        field->LookupForm = QLatin1String(form);
        field->LinkField = QStringLiteral("KOD");
        field->GroupNumber = group;
    };
    link("NAIM", 4, "GROUPS", 1);
    link("ID", 3, "GROUPS", 1);
    link("SUMMA", 2, "OTHERS", 2);
    link("KOD", 1, "GROUPS", 0);
    f.FillFieldList();
    ShowRow(f, 5);
    f.FldPage->setCurrentWidget(f.FldLookupSheet);
    EXPECT_EQ(f.FldLookupTfEdit->text(), S("GROUPS - [Группы]"));
    struct Pick {
        int row;
        const char* number;
        const char* form;
        const char* linkField;
    } const picks[] = {
        {3, "3", "GROUPS - [Группы]", "KOD - [Код группы]"},
        {2, "2", "OTHERS - [???]", ""},
        {0, "0", "OTHERS - [???]", ""},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.row);
        QStringList lines;
        int current = -2;
        auto* poll = new QTimer(qApp);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* d = qobject_cast<TValListLookupForm*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            EXPECT_EQ(d->windowTitle(), S("Выбор группы полей"));
            for (int i = 0; i < d->LineCount(); ++i) lines << d->Line(i);
            current = d->CurrentLine();
            d->SetCurrentLine(p.row);
            QTest::mouseClick(d->OkBtn, Qt::LeftButton);
        });
        poll->start();
        Click(f.btnGroup);
        EXPECT_EQ(lines, (QStringList{S("0\t[нет группы]"), S("1  ID\tGROUPS- [Группы]"), S("2  SUMMA\tOTHERS- [???]"),
                                      S("3\t[новая группа]")}));
        if (p.row == 3) EXPECT_EQ(current, 1);
        EXPECT_EQ(f.FldLookupGroupNomEdit->text(), S(p.number));
        EXPECT_EQ(f.FldLookupTfEdit->text(), S(p.form));
        EXPECT_EQ(f.FldLookupFieldEdit->text(), S(p.linkField));
    }
    EXPECT_TRUE(f.SaveBtn->isEnabled());
    prompts->Answer(mrNo, S("Сохранить изменения?"));
    f.close();
    form.reset();
    TblEditSteps() = previous;
}

// A query of the query library as a query-form link reaches it: "SPR" and "GRP.SPR" are
// known, with one parameter and one macro parameter whose values the link keeps.
class FakeLookupQuery final : public TLookupQuery {
public:
    FakeLookupQuery(const QString& name, const QString& params, const QString& macros)
        : found_(name == "SPR" || name == "GRP.SPR"),
          params_(params.isEmpty() ? QStringLiteral("P1\n0\n") : params),
          macros_(macros.isEmpty() ? QStringLiteral("M1\n \n") : macros)
    {
    }
    bool Found() const override { return found_; }
    QString Title() const override { return found_ ? S("Справочник") : QString(); }
    int ParamCount() const override { return found_ ? 1 : 0; }
    int MacroCount() const override { return found_ ? 1 : 0; }
    QString ValuesText(bool macros) const override { return macros ? macros_ : params_; }
    bool EditValues(bool macros, const TTblInfo& table, QWidget*) override
    {
        (macros ? macros_ : params_) = (macros ? QStringLiteral("M1\n") : QStringLiteral("P1\n")) + table.Alias + u'\n';
        return true;
    }
    void Test(const TTblInfo&) override {}
    QString ChooseField(QWidget*) override { return S("KOD - [Код]"); }
    QString FieldCaption(const QString& name) const override { return name == "KOD" ? S("Код") : QString(); }

private:
    bool found_;
    QString params_, macros_;
};

// A field linked to a query form: the chooser of the reference-book queries, the link field,
// the values of the parameters and macro parameters stored as the link keeps them, the table
// form's link kept across a switch of source and back, the query editor's new name with the
// values kept, and a query the library lacks refused.
TEST_P(TblEditDialog, AFieldIsLinkedToAQueryFormWithTheValuesOfItsParameters)
{
    UserKindScope admin(ukAdministrator);
    const TTblEditSteps previous = TblEditSteps();
    GroupsTableForm();
    QString chosen = QStringLiteral("SPR");
    TblEditSteps().LoadQuery = [](const QString& name, const QString& params, const QString& macros) {
        return std::unique_ptr<TLookupQuery>(std::make_unique<FakeLookupQuery>(name, params, macros));
    };
    TblEditSteps().ChooseQuery = [&chosen](QString& name, QWidget*) {
        name = chosen;
        return true;
    };
    TblEditSteps().EditQuery = [](QString& name, QWidget*) {
        name = QStringLiteral("GRP.SPR");
        return true;
    };
    TTblEditForm& f = Open();
    ShowRow(f, 5);
    f.FldPage->setCurrentWidget(f.FldLookupSheet);
    Choose(f.FldLookupTypeCmb, S("строгий контроль"));
    Click(f.FldLookupTfBtn);
    Type(f.FldLookupFieldEdit, QStringLiteral("KOD"));
    Type(f.FldLookupRestrictExprEdit, QStringLiteral("CARDS.NAIM"));

    ASSERT_TRUE(f.QFormRBtn->isEnabled());
    f.QFormRBtn->click();
    EXPECT_TRUE(f.FldLookupTfEdit->text().isEmpty());
    EXPECT_TRUE(f.FldLookupOptPage->isHidden());
    EXPECT_FALSE(f.QueryParamsBox->isHidden());
    EXPECT_EQ(f.FldLookupFieldLabel->text(), S("Поле связи в запросе:"));
    // A query the library lacks is refused and the link stays empty.
    chosen = QStringLiteral("GONE");
    prompts->Answer(mrOk, S("Описание запроса не найдено"));
    Click(f.FldLookupTfBtn);
    EXPECT_TRUE(prompts->AllAnswered()) << prompts->Texts().join(u'\n').toStdString();
    EXPECT_TRUE(f.FldLookupTfEdit->text().isEmpty());
    EXPECT_FALSE(f.QParamsEditBitBtn->isEnabled());
    chosen = QStringLiteral("SPR");
    // A right click in the edit runs the chooser as the button does.
    QTest::mouseClick(f.FldLookupTfEdit, Qt::RightButton);
    EXPECT_EQ(f.FldLookupTfEdit->text(), S("SPR - [Справочник]"));
    EXPECT_TRUE(f.FldLookupFieldEdit->text().isEmpty());
    EXPECT_TRUE(f.QFormParamsCountLabel->text().endsWith(u'1'));
    EXPECT_TRUE(f.QFormMParamsCountLabel->text().endsWith(u'1'));
    ASSERT_TRUE(f.FldLookupFieldBtn->isEnabled());
    QTest::mouseClick(f.FldLookupFieldEdit, Qt::RightButton);
    EXPECT_EQ(f.FldLookupFieldEdit->text(), S("KOD - [Код]"));
    ASSERT_TRUE(f.QParamsEditBitBtn->isEnabled());
    Click(f.QParamsEditBitBtn);
    Picture(f, "tbl_edit_lookup_query");

    // The table form's link and restriction come back, and the query's with its values.
    f.TFormRBtn->click();
    EXPECT_EQ(f.FldLookupTfEdit->text(), S("GROUPS - [Группы]"));
    EXPECT_EQ(f.FldLookupRestrictExprEdit->text(), "CARDS.NAIM");
    f.QFormRBtn->click();
    EXPECT_EQ(f.FldLookupTfEdit->text(), S("SPR - [Справочник]"));
    EXPECT_EQ(f.FldLookupFieldEdit->text(), S("KOD - [Код]"));

    // The query saved by its editor under a group: the new name, the values kept.
    ASSERT_TRUE(f.QueryEditBtn->isEnabled());
    Click(f.QueryEditBtn);
    EXPECT_EQ(f.FldLookupTfEdit->text(), S("GRP.SPR - [Справочник]"));
    EXPECT_EQ(f.FldLookupFieldEdit->text(), S("KOD - [Код]"));

    Click(f.SaveBtn);
    EXPECT_TRUE(f.Stored) << prompts->Texts().join(u'\n').toStdString();
    auto stored = Stored("CARDS");
    ASSERT_TRUE(stored);
    const TTblField& kod = *stored->FindFieldByName("KOD");
    EXPECT_EQ(kod.LookupSource, 2);
    EXPECT_EQ(kod.LookupType, 3);
    EXPECT_EQ(kod.LookupForm, "GRP.SPR");
    EXPECT_EQ(kod.LinkField, "KOD");
    EXPECT_EQ(kod.RestrictExpr, "P1\nCARDS\n");
    EXPECT_EQ(kod.FilterExpr, "M1\n \n");

    // Shown again, the link reads as stored, the query loaded with the kept values.
    ShowRow(f, 1);
    ShowRow(f, 5);
    f.FldPage->setCurrentWidget(f.FldLookupSheet);
    EXPECT_TRUE(f.QFormRBtn->isChecked());
    EXPECT_EQ(f.FldLookupTfEdit->text(), S("GRP.SPR - [Справочник]"));
    EXPECT_EQ(f.FldLookupFieldEdit->text(), S("KOD - [Код]"));
    EXPECT_FALSE(f.SaveBtn->isEnabled());
    f.close();
    form.reset();
    TblEditSteps() = previous;
}

INSTANTIATE_TEST_SUITE_P(Drivers, TblEditDialog, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
