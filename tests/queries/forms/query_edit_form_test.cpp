// "Редактирование запроса" and its parameter and macro-parameter windows, offscreen, by keys
// and clicks: what a new and a stored description save (or do not), the pages shown, the
// questions on Отмена, an unknown database, the version fields by the user's kind, the
// parameters read from the text, renamed, added and deleted, the macro parameters moved,
// and the table-form designer's link opening the editor on its query.

#include "queries/forms/query_edit_form.h"
#include "queries/forms/query_param_forms.h"
#include "queries/query_messages.h"
#include "query_view_fixture.h"
#include "support/user_kind_scope.h"
#include "tableforms/tf_link_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

QStringList VisibleTabs(const QTabWidget* tabs)
{
    QStringList shown;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) shown << tabs->tabText(i);
    return shown;
}

void Grab(QWidget& w, const char* name)
{
    if (const QByteArray dir = qgetenv("TRAMIN_PNG_DIR"); !dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

class QueryEditFormTest : public QueryViewTest {
protected:
    // The editor on a copy of the stored PANEL, shown.
    std::unique_ptr<TfrmQueryEdit> Editor(TQueryInfo& target, bool isNew = false, bool readOnly = false)
    {
        auto editor = std::make_unique<TfrmQueryEdit>(nullptr, readOnly, &groups, target);
        editor->FIsNew = isNew;
        editor->FOldFullName = isNew ? QString() : target.FullName();
        editor->Open();
        editor->show();
        QApplication::processEvents();
        return editor;
    }
    QByteArray Bytes() { return FileBytes(File(QStringLiteral("queries.dat"))); }

    QStringList groups{QStringLiteral("Основная"), QStringLiteral("Тест")};
};

// A new description: Сохранить enabled at once; OK with no name keeps the window with the
// message; a name typed in lower case with blanks is stored upper-cased and trimmed, with
// the author and the time, and the caption shows it after the group.
TEST_F(QueryEditFormTest, ANewDescriptionIsStoredUnderItsTypedNameOnlyOnceNamed)
{
    TQueryInfo fresh;
    fresh.Group = QStringLiteral("Тест");
    auto editor = Editor(fresh, true);
    EXPECT_TRUE(editor->btnSave->isEnabled());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Запрос:  Тест.???"));
    EXPECT_TRUE(editor->edQueryAlias->hasFocus());
    prompts.Answer(mrOk, Q(QueryMsg::NoAlias));
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->FSaved);

    QTest::keyClicks(editor->edQueryAlias, QStringLiteral(" new_rows "));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Запрос:  Тест.NEW_ROWS"));
    editor->cbDBAlias->setCurrentIndex(editor->cbDBAlias->findText(kDb));
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    EXPECT_TRUE(editor->FSaved);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(fresh.Name, QStringLiteral("NEW_ROWS"));
    const TQueryInfo* stored = QueryMan().FindQuery(QStringLiteral("Тест.NEW_ROWS"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->DatabaseName, kDb);
    EXPECT_FALSE(stored->Author.isEmpty());
    EXPECT_FALSE(stored->SavedAt.isEmpty());
    EXPECT_EQ(editor->FOldFullName, QStringLiteral("Тест.NEW_ROWS"));
}

// A stored description closed with OK untouched is not written; an edit enables OK and
// Сохранить; Отмена then asks, No leaves the store, Yes stores and closes.
TEST_F(QueryEditFormTest, AStoredDescriptionIsWrittenOnlyByASaveTheUserChose)
{
    const QByteArray before = Bytes();
    {
        auto editor = Editor(info);
        EXPECT_FALSE(editor->btnSave->isEnabled());
        Grab(*editor, "query_edit_general");
        QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        EXPECT_FALSE(editor->FSaved);
        EXPECT_EQ(Bytes(), before);
    }
    {
        auto editor = Editor(info);
        editor->edQueryDesc->selectAll();
        TypeText(editor->edQueryDesc, QStringLiteral("Строки таблицы"));
        EXPECT_TRUE(editor->btnSave->isEnabled());
        prompts.Answer(mrNo, Q(QueryMsg::AskSaveChanges));
        QTest::keyClick(editor.get(), Qt::Key_Escape);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.Captions().back(), Q(QueryMsg::Attention));
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(info.Description, QStringLiteral("Строки"));
    }
    {
        auto editor = Editor(info);
        editor->edQueryDesc->selectAll();
        TypeText(editor->edQueryDesc, QStringLiteral("Строки таблицы"));
        prompts.Answer(mrCancel, Q(QueryMsg::AskSaveChanges));
        QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
        EXPECT_TRUE(editor->isVisible());
        prompts.Answer(mrYes, Q(QueryMsg::AskSaveChanges));
        QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(editor->result(), QDialog::Accepted);
        EXPECT_TRUE(editor->FSaved);
    }
    EXPECT_EQ(info.Description, QStringLiteral("Строки таблицы"));
    EXPECT_EQ(QueryMan().FindQuery(QStringLiteral("Тест.PANEL"))->Description, QStringLiteral("Строки таблицы"));
}

// "Не возвращает значений" and an empty text hide the result pages and the live group; the
// fields page shows the precision only for numbers and amounts.
TEST_F(QueryEditFormTest, ThePagesFollowTheResultChoiceAndTheText)
{
    auto editor = Editor(info);
    const QStringList all{"Общие сведения", "Текст SQL", "Поля", "Колонки", "Панель инструментов", "Форма", "Версия"};
    EXPECT_EQ(VisibleTabs(editor->QueryPageControl), all);
    QTest::mouseClick(editor->rbNoRows, Qt::LeftButton);
    EXPECT_EQ(VisibleTabs(editor->QueryPageControl), (QStringList{"Общие сведения", "Текст SQL", "Версия"}));
    EXPECT_FALSE(editor->Info().ReturnsRows);
    editor->QueryPageControl->setCurrentIndex(1);
    EXPECT_FALSE(editor->gbLive->isVisible());
    QTest::mouseClick(editor->rbReturnsRows, Qt::LeftButton);
    EXPECT_TRUE(editor->gbLive->isVisible());
    Grab(*editor, "query_edit_sql");
    editor->memSQLText->clear();
    EXPECT_EQ(VisibleTabs(editor->QueryPageControl), (QStringList{"Общие сведения", "Текст SQL", "Версия"}));
    EXPECT_EQ(editor->Info().Fields.Count(), 4);

    editor->memSQLText->setPlainText(info.SQL);
    editor->QueryPageControl->setCurrentIndex(2);
    editor->lbFieldList->setCurrentRow(2);  // AMOUNT, a number
    EXPECT_TRUE(editor->edPrecision->isEnabled());
    EXPECT_TRUE(editor->edPrecision->text().isEmpty());
    EXPECT_EQ(editor->txtFieldType->text(), QStringLiteral("числовой"));
    EXPECT_TRUE(editor->pnFieldAdd->isVisible());
    QTest::keyClicks(editor->edPrecision, QStringLiteral("2"));
    EXPECT_EQ(editor->Info().Fields.Find(QStringLiteral("AMOUNT"))->Precision, 2);
    Grab(*editor, "query_edit_fields");
    editor->lbFieldList->setCurrentRow(1);  // NAME, of unknown type
    EXPECT_FALSE(editor->edPrecision->isEnabled());
    EXPECT_EQ(editor->edFieldDesc->text(), QStringLiteral("Имя"));
    QTest::mouseClick(editor->cbLive, Qt::LeftButton);
    EXPECT_FALSE(editor->pnFieldAdd->isVisible());
    EXPECT_FALSE(editor->btnUpdate->isEnabled());
}

// A database the session does not know: the message, the alias kept as typed and stored
// unchanged.
TEST_F(QueryEditFormTest, AnUnknownDatabaseIsToldAndKept)
{
    info.DatabaseName = QStringLiteral("NO_SUCH_BASE");
    prompts.Answer(mrOk, Q(QueryMsg::NoSuchDatabase) + QStringLiteral("NO_SUCH_BASE"));
    auto editor = Editor(info);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Captions().back(), QStringLiteral("Ошибка"));
    EXPECT_EQ(editor->cbDBAlias->currentText(), QStringLiteral("NO_SUCH_BASE"));
    QTest::mouseClick(editor->btnSave, Qt::LeftButton);  // disabled: nothing changed
    editor->edQueryDesc->setPlainText(QStringLiteral("Другие"));
    QTest::mouseClick(editor->btnSave, Qt::LeftButton);
    EXPECT_FALSE(editor->btnSave->isEnabled());
    EXPECT_EQ(QueryMan().FindQuery(QStringLiteral("Тест.PANEL"))->DatabaseName, QStringLiteral("NO_SUCH_BASE"));
}

// The version fields open to the administrator only; a view-only editor never marks a change.
TEST_F(QueryEditFormTest, TheVersionFieldsFollowTheUsersKindAndViewOnlyChangesNothing)
{
    for (const int kind : {int(ukAdministrator), int(ukOrdinary)}) {
        UserKindScope user(kind);
        auto editor = Editor(info);
        EXPECT_EQ(editor->edVerBeg->isEnabled(), kind == ukAdministrator);
        EXPECT_EQ(editor->meOpis->isEnabled(), kind == ukAdministrator);
        if (kind == ukAdministrator) {
            editor->QueryPageControl->setCurrentIndex(6);
            Grab(*editor, "query_edit_version");
        }
    }
    auto viewer = Editor(info, false, true);
    viewer->edQueryDesc->setPlainText(QStringLiteral("Другие"));
    EXPECT_FALSE(viewer->btnOK->isEnabled());
    EXPECT_FALSE(viewer->btnSave->isEnabled());
    QTest::keyClick(viewer.get(), Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(prompts.Texts().size(), 0);
}

// The parameters of the text are listed once each; a stored one the text no longer names is
// not listed and is marked deleted on closing; "Новый" adds NEW_PARAM0, renamed in place;
// "Удалить" takes a name off the list.
TEST_F(QueryEditFormTest, TheParametersWindowListsTheTextsNamesAndReconcilesOnClosing)
{
    TQueryInfo q;
    q.Name = QStringLiteral("P");
    q.SQL = QStringLiteral("SELECT * FROM QC WHERE ID = :a OR ID = :A OR NAME = :NAME");
    AddParam(q, QStringLiteral("OLD"), qvtString, QStringLiteral("x"));
    AddParam(q, QStringLiteral("A"), qvtInteger, QStringLiteral("1"));
    TfrmQueryParamsEdit window(nullptr, kDb, q);
    window.show();
    EXPECT_EQ(Items(window.lbParamList), (QStringList{"A", "NAME"}));
    EXPECT_EQ(window.cbParamType->currentText(), QStringLiteral("Целый"));
    EXPECT_EQ(window.edDefaultValue->text(), QStringLiteral("1"));
    EXPECT_FALSE(window.edParamLength->isEnabled());
    Grab(window, "query_params");
    window.lbParamList->setCurrentRow(1);  // NAME: not yet a parameter, appended
    ASSERT_NE(q.Params.Find(QStringLiteral("NAME")), nullptr);
    EXPECT_TRUE(window.Modified());
    window.cbParamType->setCurrentIndex(1);
    TypeText(window.edDefaultValue, QStringLiteral("Альфа"));
    EXPECT_EQ(q.Params.Find(QStringLiteral("NAME"))->TypeCode, qvtString);
    EXPECT_EQ(q.Params.Find(QStringLiteral("NAME"))->Value, QStringLiteral("Альфа"));
    QTest::mouseClick(window.btnClose, Qt::LeftButton);
    EXPECT_TRUE(q.Params.Find(QStringLiteral("OLD"))->Deleted);
    EXPECT_FALSE(q.Params.Find(QStringLiteral("A"))->Deleted);

    // A stored procedure's own list: new names, renamed through the name edit, deleted.
    q.QueryType = 1;
    q.StoredProcName = QStringLiteral("NO_SUCH_PROC");
    TfrmQueryParamsEdit proc(nullptr, kDb, q);
    proc.show();
    proc.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&proc));
    EXPECT_EQ(Items(proc.lbParamList), (QStringList{"A", "NAME"}));
    EXPECT_TRUE(proc.btnNew->isEnabled());
    QTest::mouseClick(proc.btnNew, Qt::LeftButton);
    EXPECT_EQ(Items(proc.lbParamList).last(), QStringLiteral("NEW_PARAM0"));
    proc.lbParamList->setCurrentRow(2);
    proc.edParamName->setFocus();
    proc.edParamName->selectAll();
    QTest::keyClicks(proc.edParamName, QStringLiteral("SUMMA"));
    QTest::keyClick(proc.edParamName, Qt::Key_Tab);
    EXPECT_EQ(Items(proc.lbParamList).last(), QStringLiteral("SUMMA"));
    proc.cbParamType->setCurrentIndex(1);
    EXPECT_TRUE(proc.edParamLength->isEnabled());
    QTest::keyClicks(proc.edParamLength, QStringLiteral("x"));
    EXPECT_EQ(q.Params.Find(QStringLiteral("SUMMA"))->Length, 0);
    proc.lbParamList->setCurrentRow(0);
    QTest::mouseClick(proc.btnDelete, Qt::LeftButton);
    QTest::mouseClick(proc.btnClose, Qt::LeftButton);
    EXPECT_TRUE(q.Params.Find(QStringLiteral("A"))->Deleted);
    EXPECT_FALSE(q.Params.Find(QStringLiteral("SUMMA"))->Deleted);
}

// Three placeholders over two stored macro parameters give three in use; a number outside
// the list moves nothing; a number inside moves the parameter, the texts staying in order.
TEST_F(QueryEditFormTest, TheMacroWindowFollowsThePlaceholdersAndMovesByNumber)
{
    TQueryInfo q;
    q.SQL = QStringLiteral("SELECT %s FROM %S WHERE X LIKE '%%s'");
    q.MacroParams.Add()->Value = QStringLiteral("ID");
    q.MacroParams.Add()->Value = QStringLiteral("QC");
    TfrmMacroParamsEdit window(nullptr, q);
    window.show();
    EXPECT_EQ(Items(window.lbParamList), (QStringList{"Параметр 1", "Параметр 2", "Параметр 3"}));
    ASSERT_EQ(q.MacroParams.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(q.MacroParams.GetItem(i)->Excess);
    Grab(window, "query_macros");
    window.lbParamList->setCurrentRow(1);
    EXPECT_EQ(window.edDefaultValue->text(), QStringLiteral("QC"));
    window.edIndexNumber->selectAll();
    QTest::keyClicks(window.edIndexNumber, QStringLiteral("5"));
    QTest::keyClick(window.edIndexNumber, Qt::Key_Return);
    EXPECT_EQ(q.MacroParams.GetItem(1)->Value, QStringLiteral("QC"));
    EXPECT_EQ(window.edIndexNumber->text(), QStringLiteral("2"));
    window.edIndexNumber->selectAll();
    QTest::keyClicks(window.edIndexNumber, QStringLiteral("1"));
    QTest::keyClick(window.edIndexNumber, Qt::Key_Return);
    EXPECT_EQ(q.MacroParams.GetItem(0)->Value, QStringLiteral("QC"));
    EXPECT_EQ(q.MacroParams.GetItem(1)->Value, QStringLiteral("ID"));
    EXPECT_EQ(window.edIndexNumber->text(), QStringLiteral("1"));
    EXPECT_EQ(window.lbParamList->currentItem()->text(), QStringLiteral("Параметр 1"));

    q.SQL = QStringLiteral("SELECT %s");
    TfrmMacroParamsEdit fewer(nullptr, q);
    EXPECT_FALSE(q.MacroParams.GetItem(0)->Excess);
    EXPECT_TRUE(q.MacroParams.GetItem(1)->Excess);
    EXPECT_TRUE(q.MacroParams.GetItem(2)->Excess);
}

// The table-form designer's and the table editor's road: the editor on the named query; a
// saved rename comes back as the link's new name, a name another query holds is refused.
TEST_F(QueryEditFormTest, TheDesignersLinkOpensTheEditorAndTakesTheNewName)
{
    InstallQueryEditor();
    ASSERT_TRUE(bool(TfLinkQueries().Edit));
    QString name = QStringLiteral("Тест.PANEL");
    WhenModal(QStringLiteral("frmQueryEdit"), [](QDialog& d) {
        auto& editor = static_cast<TfrmQueryEdit&>(d);
        editor.edQueryAlias->selectAll();
        QTest::keyClicks(editor.edQueryAlias, QStringLiteral("rows"));
        QTest::mouseClick(editor.btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(TfLinkQueries().Edit(nullptr, name));
    EXPECT_EQ(name, QStringLiteral("Тест.ROWS"));
    EXPECT_EQ(QueryMan().FindQuery(QStringLiteral("Тест.PANEL")), nullptr);
    ASSERT_NE(QueryMan().FindQuery(QStringLiteral("Тест.ROWS")), nullptr);

    name = QStringLiteral("Тест.ROWS");
    prompts.Answer(mrOk, Q(QueryMsg::QueryExists));
    WhenModal(QStringLiteral("frmQueryEdit"), [this](QDialog& d) {
        auto& editor = static_cast<TfrmQueryEdit&>(d);
        editor.cbGroup->setEditText(QStringLiteral("Основная"));
        editor.edQueryAlias->selectAll();
        QTest::keyClicks(editor.edQueryAlias, QStringLiteral("groups"));
        QTest::mouseClick(editor.btnOK, Qt::LeftButton);
        EXPECT_TRUE(editor.isVisible());
        prompts.Answer(mrNo, Q(QueryMsg::AskSaveChanges));
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TfLinkQueries().Edit(nullptr, name));
    EXPECT_EQ(name, QStringLiteral("Тест.ROWS"));
    EXPECT_TRUE(prompts.AllAnswered());
    TfLinkQueries().Edit = {};
}

}  // namespace
