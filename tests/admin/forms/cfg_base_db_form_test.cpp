// "Настройка конфигураций метаданных" on the offscreen platform over SQLite: the trees driven
// by clicks, keys, drops and the popup menu, each write read back by plain SQL, each state
// saved as PNG beside the test executable.

#include "admin/cfg_admin_fixture.h"
#include "admin/cfg_admin_messages.h"
#include "admin/forms/cfg_base_db_form.h"
#include "admin/forms/modal_steps.h"
#include "admin/role_man.h"
#include "configdb/app_configuration.h"

#include <QDir>
#include <QFile>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

class CfgFormTest : public CfgAdminTest {
protected:
    void SetUp() override
    {
        CfgAdminTest::SetUp();
        roleFile = dir.File(QStringLiteral("ROLES.DAT"));
        TConfigBase store;
        ASSERT_TRUE(store.Create(roleFile));
        store.SetSign(2, QStringLiteral("RO"));
        store.Close();
        roles.FileName = roleFile;
        previousRoles = SetRoleMan(&roles);
        TRoleInfo record;
        record.Item = roles.AddRole();
        record.Name = QStringLiteral("BUH");
        roles.SaveRole(record);
        AddAccount(QStringLiteral("IVANOV"), QStringLiteral("x"), {}, QStringLiteral("Иванов И.И."));
    }
    void TearDown() override
    {
        SetRoleMan(previousRoles);
        CfgAdminTest::TearDown();
    }
    static void Png(QWidget* w, const char* name)
    {
        w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }
    // What the window's own views put into a drag: the selected row of the list of all
    // metadata, or a node of the configurations.
    static std::unique_ptr<QMimeData> MetadataDrag(TfrmConfigBaseDBForm& form)
    {
        return std::unique_ptr<QMimeData>(form.grMetadata->model()->mimeData(form.grMetadata->selectionModel()->selectedIndexes()));
    }
    static std::unique_ptr<QMimeData> ConfigurationDrag(TfrmConfigBaseDBForm& form, qint32 id)
    {
        QTreeWidgetItem* node = FindConfigurationNode(form.tvConfiguration, nullptr, id);
        if (!node) return nullptr;
        const QModelIndex index = form.tvConfiguration->model()->index(form.tvConfiguration->indexOfTopLevelItem(node), 0);
        return std::unique_ptr<QMimeData>(form.tvConfiguration->model()->mimeData({index}));
    }
    // The drag entering the tree, moving over the node and dropped there, as the mouse gives
    // it; true when the tree took the drag over the node.
    static bool Drop(QTreeWidget* tree, QTreeWidgetItem* node, const QMimeData* data)
    {
        if (!node || !data) return false;
        const QPointF at = tree->visualItemRect(node).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &drop);
        return move.isAccepted();
    }
    static QTreeWidgetItem* Child(QTreeWidgetItem* node, const QString& text)
    {
        for (int i = 0; node && i < node->childCount(); ++i)
            if (node->child(i)->text(0) == text) return node->child(i);
        return nullptr;
    }
    static QTreeWidgetItem* Top(QTreeWidget* tree, const QString& text)
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == text) return tree->topLevelItem(i);
        return nullptr;
    }
    // The open cell editor of a view.
    static QWidget* Editor(QAbstractItemView* view)
    {
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    static void Type(QWidget* w, const QString& text)
    {
        ASSERT_TRUE(w);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        // Letters beyond Latin-1 go as the keyboard gives them: a key event with its text.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
        QTest::keyClick(w, Qt::Key_Return);
        // The delegate commits the editor from the event loop.
        QCoreApplication::processEvents();
    }

    QString roleFile;
    TRoleMan roles;
    TRoleMan* previousRoles = nullptr;
};

}  // namespace

TEST_P(CfgFormTest, ConfigurationsAndMetadataByClicksKeysAndDrops)
{
    TfrmConfigBaseDBForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTreeWidget* tree = form.tvConfiguration;
    // Descending order of the names.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("SECOND"));
    EXPECT_TRUE(form.sbShowUsers->isEnabled());
    EXPECT_FALSE(form.lbChanges->isVisible());

    QTest::mouseClick(form.sbtIns, Qt::LeftButton);
    EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGURATION WHERE ID = 501")), QStringList{"Новая конфигурация 3"});
    ASSERT_TRUE(form.CurrentConfiguration());
    EXPECT_EQ(form.CurrentConfiguration()->Name(), QStringLiteral("Новая конфигурация 3"));
    EXPECT_TRUE(form.lbChanges->isVisible());

    // A new metadata row: typed, refused while empty, then posted.
    QTest::mouseClick(form.RxSpeedButton1, Qt::LeftButton);
    prompts.Answer(mrOk, T(CfgAdminText::DescriptionRequired));
    QTest::mouseClick(form.sbtPost, Qt::LeftButton);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_METADATA")), 0);
    form.grMetadata->setFocus();
    form.grMetadata->editItem(form.grMetadata->item(0, 0));
    Type(Editor(form.grMetadata), QStringLiteral("Описания таблиц"));
    QTest::mouseClick(form.sbtPost, Qt::LeftButton);
    EXPECT_EQ(Column(QStringLiteral("SELECT DESCRIPTION FROM CFG_METADATA")), QStringList{"Описания таблиц"});
    EXPECT_EQ(Column(QStringLiteral("SELECT SIGN FROM CFG_METADATA")), QStringList{"CB"});
    const qint32 meta = form.CurrentMetadataId();
    ASSERT_GT(meta, 0);

    // Placed by a drop onto "MAIN" while the new configuration is current; placed twice refused.
    QTreeWidgetItem* main = Top(tree, QStringLiteral("MAIN"));
    EXPECT_TRUE(Drop(tree, main, MetadataDrag(form).get()));
    EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGDATA WHERE ID = 1")), QStringList{"UNKNOWN.DAT"});
    prompts.Answer(mrOk, T(CfgAdminText::AlreadyPlaced));
    EXPECT_TRUE(Drop(tree, main, MetadataDrag(form).get()));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_CONFIGDATA")), 1);
    EXPECT_TRUE(prompts.AllAnswered());

    // The DAT name edited in the configuration's grid: a bad name stays in edit, a good one is stored.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(main).center());
    ASSERT_EQ(form.CurrentConfiguration(), main);
    ASSERT_EQ(form.grCfgMetadata->rowCount(), 1);
    form.grCfgMetadata->item(0, 0)->setText(QStringLiteral("REP:MAN.DAT"));
    prompts.Answer(mrOk, QStringLiteral("не допускается"));
    QTest::mouseClick(form.RxSpeedButton5, Qt::LeftButton);
    EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGDATA")), QStringList{"UNKNOWN.DAT"});
    EXPECT_EQ(form.grCfgMetadata->item(0, 0)->text(), QStringLiteral("REP:MAN.DAT"));
    form.grCfgMetadata->item(0, 0)->setText(QStringLiteral("TBLMAN.DAT"));
    QTest::mouseClick(form.RxSpeedButton5, Qt::LeftButton);
    EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGDATA")), QStringList{"TBLMAN.DAT"});
    Png(&form, "cfg_admin_metadata");

    // The metadata in use is not deleted.
    prompts.Answer(mrOk, T(CfgAdminText::MetadataInUse));
    QTest::mouseClick(form.RxSpeedButton2, Qt::LeftButton);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_METADATA")), 1);

    // Renaming asks; No keeps the name.
    prompts.Answer(mrNo, T(CfgAdminText::AskRename));
    main->setText(0, QStringLiteral("ГЛАВНАЯ"));
    EXPECT_EQ(main->text(0), QStringLiteral("MAIN"));
    prompts.Answer(mrYes, T(CfgAdminText::AskRename));
    main->setText(0, QStringLiteral("ГЛАВНАЯ"));
    EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGURATION WHERE ID = 1")), QStringList{"ГЛАВНАЯ"});

    // Deleting the current configuration: its links go, the metadata stays.
    prompts.Answer(mrYes, QStringLiteral("Удалить конфигурацию 'ГЛАВНАЯ'?"));
    QTest::mouseClick(form.sbtDel, Qt::LeftButton);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_CONFIGURATION WHERE ID = 1")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_CONFIGDATA")), 0);
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_FALSE(form.CurrentConfiguration());
    prompts.Answer(mrOk, T(CfgAdminText::ChooseConfiguration));
    QTest::mouseClick(form.sbtDel, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    Png(&form, "cfg_admin_deleted");
}

TEST_P(CfgFormTest, AssignmentsByTheMenuDropsAndKeysAndTheNextStartPicksThem)
{
    // Rows another program left: an unknown module and an unknown configuration.
    TConfigAdmin setUp;
    setUp.SaveAssignment(-1, QStringLiteral("PC1"), QStringLiteral("zzz"), QStringLiteral("IVANOV"), 1);
    setUp.SaveAssignment(-1, QStringLiteral("PC2"), QStringLiteral("osn"), QStringLiteral("IVANOV"), 99);
    TfrmConfigBaseDBForm form;
    form.resize(1100, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    prompts.Answer(mrOk, QStringLiteral("Модуль с кодом 'zzz' не существует!"));
    prompts.Answer(mrOk, QStringLiteral("Конфигурация с идентификатором 99 не существует!"));
    QTest::mouseClick(form.sbShowUsers, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    QTreeWidget* users = form.tvUsers;
    ASSERT_TRUE(form.pnUsers->isVisible());
    ASSERT_EQ(users->topLevelItemCount(), 3);
    EXPECT_EQ(users->topLevelItem(0)->text(0), QStringLiteral("ЛЮБОЙ"));
    EXPECT_EQ(users->topLevelItem(1)->text(0), QStringLiteral("IVANOV /Иванов И.И./"));
    EXPECT_EQ(users->topLevelItem(2)->text(0), QStringLiteral("РОЛЬ:BUH"));
    QTreeWidgetItem* ivanov = users->topLevelItem(1);
    // The row of the unknown configuration: its computer without an assignment.
    QTreeWidgetItem* module = Child(ivanov, QStringLiteral("Основные средства"));
    ASSERT_TRUE(module);
    ASSERT_TRUE(Child(module, QStringLiteral("PC2")));
    EXPECT_EQ(Child(module, QStringLiteral("PC2"))->childCount(), 0);

    // A module and two computers for the role through the popup's commands.
    QTreeWidgetItem* role = users->topLevelItem(2);
    users->setCurrentItem(role);
    EXPECT_TRUE(form.NModule->isEnabled());
    EXPECT_FALSE(form.NComputer->isEnabled());
    form.AddModule(dynamic_cast<TUserNode*>(role), 0);
    QTreeWidgetItem* roleModule = users->currentItem();
    ASSERT_EQ(roleModule->parent(), role);
    EXPECT_TRUE(form.NComputer->isEnabled());
    form.NComputer->trigger();
    QTreeWidgetItem* any = Child(roleModule, QStringLiteral("ЛЮБОЙ"));
    ASSERT_TRUE(any);
    QTest::keyClick(Editor(users), Qt::Key_Escape);
    QCoreApplication::processEvents();
    users->setCurrentItem(roleModule);
    form.NComputer->trigger();
    QTest::keyClick(Editor(users), Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(roleModule->childCount(), 2);
    QTreeWidgetItem* second = roleModule->child(1);
    // ЛЮБОЙ(0) IVANOV(1) module(2) PC2(3) РОЛЬ:BUH(4) module(5) ЛЮБОЙ(6) new(7)
    EXPECT_EQ(second->text(0), QStringLiteral("COMPUTER7"));

    // A configuration dropped onto a computer: one row, its real ID on the node.
    EXPECT_TRUE(Drop(users, any, ConfigurationDrag(form, 1).get()));
    auto* assigned = dynamic_cast<TUConfigurationNode*>(any->child(0));
    ASSERT_TRUE(assigned);
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM CFG_APPLICATION WHERE USER_NAME = 'РОЛЬ:BUH'")),
              QStringList{QString::number(assigned->RowId)});
    // The same one again does nothing; another asks, and Yes replaces it.
    EXPECT_TRUE(Drop(users, any, ConfigurationDrag(form, 1).get()));
    prompts.Answer(mrYes, T(CfgAdminText::AskReplace));
    EXPECT_TRUE(Drop(users, any, ConfigurationDrag(form, 2).get()));
    assigned = dynamic_cast<TUConfigurationNode*>(any->child(0));
    ASSERT_TRUE(assigned);
    EXPECT_EQ(assigned->ConfigurationId(), 2);
    EXPECT_EQ(Column(QStringLiteral("SELECT CFG_ID FROM CFG_APPLICATION WHERE USER_NAME = 'РОЛЬ:BUH'")), QStringList{"2"});
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM CFG_APPLICATION WHERE USER_NAME = 'РОЛЬ:BUH'")),
              QStringList{QString::number(assigned->RowId)});

    // Renaming the configuration renames its assignments; a rename alone is no stored change.
    prompts.Answer(mrYes, T(CfgAdminText::AskRename));
    Top(form.tvConfiguration, QStringLiteral("SECOND"))->setText(0, QStringLiteral("ВТОРАЯ"));
    EXPECT_EQ(any->child(0)->text(0), QStringLiteral("ВТОРАЯ"));

    // The computer renamed by keys: the row follows; another computer's name is refused.
    users->setCurrentItem(any);
    users->editItem(any);
    Type(Editor(users), QStringLiteral("buh-pc"));
    EXPECT_EQ(any->text(0), QStringLiteral("BUH-PC"));
    EXPECT_EQ(Column(QStringLiteral("SELECT COMPUTER FROM CFG_APPLICATION WHERE USER_NAME = 'РОЛЬ:BUH'")), QStringList{"BUH-PC"});
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM CFG_APPLICATION WHERE USER_NAME = 'РОЛЬ:BUH'")),
              QStringList{QString::number(dynamic_cast<TUConfigurationNode*>(any->child(0))->RowId)});
    prompts.Answer(mrOk, T(CfgAdminText::ComputerTaken));
    users->setCurrentItem(second);
    users->editItem(second);
    Type(Editor(users), QStringLiteral("Buh-Pc"));
    EXPECT_EQ(second->text(0), QStringLiteral("COMPUTER7"));
    EXPECT_TRUE(prompts.AllAnswered());
    Png(&form, "cfg_admin_assignments");

    // The next start of a user with the role on that computer picks the configuration.
    EXPECT_EQ(TAppConfiguration(QStringLiteral("buh-pc"), QStringLiteral("osn"), QStringLiteral("PETROV"))
                  .FindConfiguration(QStringLiteral("BUH"), QStringLiteral("BUH")),
              2);

    // Ctrl+Del on the module deletes every row below it.
    users->setFocus();
    users->setCurrentItem(roleModule);
    QTest::keyClick(users, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_APPLICATION WHERE USER_NAME = 'РОЛЬ:BUH'")), 0);
    EXPECT_EQ(role->childCount(), 0);
    // A user node is not deleted by the command.
    users->setCurrentItem(role);
    QTest::keyClick(users, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(users->topLevelItemCount(), 3);
}

TEST_P(CfgFormTest, ImportAndExportThroughTheFileDialogAskBeforeReplacingAFile)
{
    TConfigAdmin setUp;
    const qint32 id = setUp.InsertMetadata(QStringLiteral("Формы"));
    TfrmConfigBaseDBForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.CurrentMetadataId(), id);

    const QString source = MakeDat(QStringLiteral("forms.dat"), QStringLiteral("форма"));
    prompts.AnswerFile(source);
    prompts.Answer(mrOk, T(CfgAdminText::ImportDone));
    QTest::mouseClick(form.RxSpeedButton7, Qt::LeftButton);
    EXPECT_EQ(form.grMetadata->item(0, 1)->text(), QStringLiteral("3"));
    EXPECT_EQ(form.grMetadata->item(0, 2)->text(), QStringLiteral("TF"));
    EXPECT_EQ(Column(QStringLiteral("SELECT SIGN FROM CFG_METADATA WHERE ID = %1").arg(id)), QStringList{"TF"});

    // An existing store: No leaves it as it was, Yes replaces it by the metadata.
    const QString target = MakeDat(QStringLiteral("old.dat"), QStringLiteral("старое"));
    const QString old = DatText(target);
    prompts.AnswerFile(target);
    prompts.Answer(mrNo, QStringLiteral("Перед импортом все данные"));
    QTest::mouseClick(form.RxSpeedButton9, Qt::LeftButton);
    EXPECT_EQ(DatText(target), old);
    prompts.AnswerFile(target);
    prompts.Answer(mrYes, QStringLiteral("Перед импортом все данные"));
    prompts.Answer(mrOk, T(CfgAdminText::ExportDone));
    QTest::mouseClick(form.RxSpeedButton9, Qt::LeftButton);
    EXPECT_EQ(DatText(target), DatText(source));

    // A file that is no DAT file: the store says so, nothing is written and no success is told.
    const QString junk = dir.File(QStringLiteral("junk.dat"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("junk");
    }
    prompts.AnswerFile(junk);
    prompts.Answer(mrOk, QStringLiteral("Файл разрушен")).Answer(mrOk, QStringLiteral("Файл разрушен"));
    QTest::mouseClick(form.RxSpeedButton9, Qt::LeftButton);
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("junk"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Texts().count(T(CfgAdminText::ExportDone)), 1);
    Png(&form, "cfg_admin_imported");
}

TEST_P(CfgFormTest, AFailedDeletionShowsWhatTheDatabaseKept)
{
    TConfigAdmin setUp;
    setUp.SaveAssignment(-1, QStringLiteral("PC1"), QStringLiteral("osn"), QStringLiteral("IVANOV"), 2);
    TfrmConfigBaseDBForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.sbShowUsers, Qt::LeftButton);
    QTreeWidgetItem* second = Top(form.tvConfiguration, QStringLiteral("SECOND"));
    QTest::mouseClick(form.tvConfiguration->viewport(), Qt::LeftButton, {}, form.tvConfiguration->visualItemRect(second).center());
    ASSERT_EQ(form.CurrentConfiguration(), second);
    // The last statement of the deletion fails: everything is rolled back, and both trees show it.
    db->Execute(QStringLiteral("DROP TABLE CFG_CONFIGDATA"));
    prompts.Answer(mrYes, QStringLiteral("Удалить конфигурацию 'SECOND'?"));
    // The deletion's error, then the configuration's metadata that cannot be read either.
    prompts.Answer(mrOk, QStringLiteral("CFG_CONFIGDATA")).Answer(mrOk, QStringLiteral("CFG_CONFIGDATA"));
    QTest::mouseClick(form.sbtDel, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_APPLICATION WHERE CFG_ID = 2")), 1);
    EXPECT_TRUE(Top(form.tvConfiguration, QStringLiteral("SECOND")));
    QTreeWidgetItem* computer = Child(Child(Top(form.tvUsers, QStringLiteral("IVANOV /Иванов И.И./")), QStringLiteral("Основные средства")),
                                      QStringLiteral("PC1"));
    ASSERT_TRUE(computer);
    ASSERT_EQ(computer->childCount(), 1);
    EXPECT_EQ(computer->child(0)->text(0), QStringLiteral("SECOND"));
    EXPECT_FALSE(form.lbChanges->isVisible());
}

TEST_P(CfgFormTest, AUsersFileNamedInTheGridBringsItsUsers)
{
    AddFileCard(2, QStringLiteral("PETROV"), kUserOrdinary, QStringLiteral("Петров П.П."));
    TConfigAdmin setUp;
    const qint32 id = setUp.InsertMetadata(QStringLiteral("Пользователи"));
    setUp.ImportMetadata(id, usersFile);
    setUp.PlaceMetadata(1, id);
    TfrmConfigBaseDBForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTreeWidgetItem* main = Top(form.tvConfiguration, QStringLiteral("MAIN"));
    QTest::mouseClick(form.tvConfiguration->viewport(), Qt::LeftButton, {}, form.tvConfiguration->visualItemRect(main).center());
    ASSERT_EQ(form.grCfgMetadata->rowCount(), 1);
    // The lower-case name is another name: nobody is brought.
    form.grCfgMetadata->item(0, 0)->setText(QStringLiteral("users.dat"));
    QTest::mouseClick(form.RxSpeedButton5, Qt::LeftButton);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_USERACCS WHERE LOGIN = 'PETROV'")), 0);
    form.grCfgMetadata->setFocus();
    form.grCfgMetadata->editItem(form.grCfgMetadata->item(0, 0));
    Type(Editor(form.grCfgMetadata), QStringLiteral("USERS.DAT"));
    QTest::mouseClick(form.RxSpeedButton5, Qt::LeftButton);
    EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGDATA")), QStringList{"USERS.DAT"});
    EXPECT_EQ(Column(QStringLiteral("SELECT FIO FROM CFG_USERACCS WHERE LOGIN = 'PETROV'")), QStringList{"Петров П.П."});
    EXPECT_TRUE(prompts.AllAnswered());
    Png(&form, "cfg_admin_users_file");
}

// Each tree takes only the drag of the other view, and only over its node kind; a drag taken
// writes one row, a refused one writes nothing.
TEST_P(CfgFormTest, EachTreeTakesOnlyItsOwnDrag)
{
    TConfigAdmin setUp;
    const qint32 meta = setUp.InsertMetadata(QStringLiteral("Описания таблиц"));
    setUp.SaveAssignment(-1, QStringLiteral("PC1"), QStringLiteral("osn"), QStringLiteral("IVANOV"), 1);
    TfrmConfigBaseDBForm form;
    form.resize(1100, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.sbShowUsers, Qt::LeftButton);
    ASSERT_TRUE(form.pnUsers->isVisible());
    QTreeWidgetItem* ivanov = Top(form.tvUsers, QStringLiteral("IVANOV /Иванов И.И./"));
    QTreeWidgetItem* module = Child(ivanov, QStringLiteral("Основные средства"));
    QTreeWidgetItem* pc1 = Child(module, QStringLiteral("PC1"));
    ASSERT_TRUE(pc1);
    form.tvUsers->expandAll();
    QTreeWidgetItem* second = Top(form.tvConfiguration, QStringLiteral("SECOND"));
    form.grMetadata->selectRow(0);
    ASSERT_EQ(form.CurrentMetadataId(), meta);
    ASSERT_FALSE(form.CurrentConfiguration());

    const std::unique_ptr<QMimeData> metadata = MetadataDrag(form);
    const std::unique_ptr<QMimeData> configuration = ConfigurationDrag(form, 2);
    ASSERT_TRUE(metadata && configuration);
    struct Case {
        const char* what;
        QTreeWidget* tree;
        QTreeWidgetItem* node;
        const QMimeData* data;
    };
    const Case refused[] = {
        {"a configuration onto a configuration", form.tvConfiguration, second, configuration.get()},
        {"metadata onto a computer", form.tvUsers, pc1, metadata.get()},
        {"a configuration onto a module", form.tvUsers, module, configuration.get()},
        {"a configuration onto a user", form.tvUsers, ivanov, configuration.get()},
        {"a configuration onto an assignment", form.tvUsers, pc1->child(0), configuration.get()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Drop(c.tree, c.node, c.data));
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_CONFIGDATA")), 0);
    EXPECT_EQ(Column(QStringLiteral("SELECT CFG_ID FROM CFG_APPLICATION")), QStringList{"1"});
    EXPECT_FALSE(form.lbChanges->isVisible());

    // Metadata dropped while no configuration is current: placed, and that one chosen.
    EXPECT_TRUE(Drop(form.tvConfiguration, second, metadata.get()));
    EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGDATA WHERE ID = 2 AND METADATA_ID = %1").arg(meta)),
              QStringList{"UNKNOWN.DAT"});
    EXPECT_EQ(form.CurrentConfiguration(), second);
    ASSERT_EQ(form.grCfgMetadata->rowCount(), 1);
    EXPECT_EQ(form.grCfgMetadata->item(0, 0)->text(), QStringLiteral("UNKNOWN.DAT"));
    // A configuration dropped onto the computer replaces its assignment when Yes is answered.
    prompts.Answer(mrYes, T(CfgAdminText::AskReplace));
    EXPECT_TRUE(Drop(form.tvUsers, pc1, configuration.get()));
    EXPECT_EQ(Column(QStringLiteral("SELECT CFG_ID FROM CFG_APPLICATION WHERE COMPUTER = 'PC1'")), QStringList{"2"});
    ASSERT_EQ(pc1->childCount(), 1);
    EXPECT_EQ(pc1->child(0)->text(0), QStringLiteral("SECOND"));
    EXPECT_TRUE(prompts.AllAnswered());
}

// Narrowing or lowering the window keeps 165 pixels right of the configurations and 150 above
// the list of all metadata; a handle dragged past its limit stops there.
TEST_P(CfgFormTest, ResizingKeepsRoomForTheGrids)
{
    TfrmConfigBaseDBForm form;
    form.resize(900, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const auto rightOfLeft = [&] { return form.width() - form.pnLeft->mapTo(&form, QPoint(form.pnLeft->width(), 0)).x(); };
    const auto aboveBottom = [&] { return form.pnBottom->mapTo(&form, QPoint(0, 0)).y(); };

    form.spMain->setSizes({0, 600, 280});
    form.spRight->setSizes({60, 480});
    form.resize(640, 600);
    EXPECT_EQ(rightOfLeft(), 165);
    form.resize(640, 300);
    EXPECT_GE(aboveBottom(), 150);
    EXPECT_LE(aboveBottom(), 151);
    Png(&form, "cfg_admin_resized");
    // Room to spare: the panels stay as they are.
    form.resize(900, 600);
    const int left = form.pnLeft->width();
    form.resize(880, 580);
    EXPECT_EQ(form.pnLeft->width(), left);

    // The handle between the configurations and the grids dragged to the window's edge.
    QSplitterHandle* handle = form.spMain->handle(2);
    const QPoint from = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(2000, 0)), handle->mapToGlobal(QPointF(from + QPoint(2000, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(2000, 0));
    EXPECT_EQ(form.spMain->sizes().value(2), 160);
    Png(&form, "cfg_admin_handle_limit");
}

TEST_P(CfgFormTest, ConfigurationsAreListedDescendingByTheBytesOfTheirNames)
{
    for (const char* name : {"Отдел А", "Отдел Б", "ёлка", "яблоко"}) {
        TConfigAdmin().CreateConfiguration(QString::fromUtf8(name));
    }
    TfrmConfigBaseDBForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QStringList listed;
    for (int i = 0; i < form.tvConfiguration->topLevelItemCount(); ++i) listed << form.tvConfiguration->topLevelItem(i)->text(0);
    // In the Windows code page "ё" stands below every capital Cyrillic letter.
    EXPECT_EQ(listed, (QStringList{"яблоко", "Отдел Б", "Отдел А", "ёлка", "SECOND", "MAIN"}));
    QTest::mouseClick(form.sbtIns, Qt::LeftButton);
    EXPECT_EQ(form.tvConfiguration->topLevelItem(3)->text(0), QStringLiteral("Новая конфигурация 7"));
}

TEST_P(CfgFormTest, OnlyAnAdministratorOpensTheWindow)
{
    adm.CurrentUser.Kind = kUserOrdinary;
    prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
    EXPECT_FALSE(EditConfigurations());
    EXPECT_TRUE(prompts.AllAnswered());

    adm.CurrentUser.Kind = kUserAdministrator;
    bool seen = false;
    WhenModal<TfrmConfigBaseDBForm>([&](TfrmConfigBaseDBForm* form) {
        seen = true;
        EXPECT_EQ(form->windowTitle(), T(CfgAdminText::Caption));
        QTest::mouseClick(form->sbtIns, Qt::LeftButton);
        Png(form, "cfg_admin_window");
        QTest::mouseClick(form->sbtExit, Qt::LeftButton);
    });
    EXPECT_TRUE(EditConfigurations());
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(Drivers, CfgFormTest, ::testing::Values(TestDriver::Sqlite), AdminDriverName);
