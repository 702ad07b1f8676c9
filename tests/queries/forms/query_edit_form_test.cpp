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
#include "tableforms/forms/tf_grid.h"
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
#include <QAbstractItemView>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSpinBox>
#include <QToolButton>
#include "platform/db/data_source.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_toolbar.h"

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

// "Тест запроса" shows the rows of the opened query, one grid row per row the statement
// gives, and Escape closes it.
TEST_F(QueryEditFormTest, TheTestWindowShowsTheQuerysRowsAndClosesOnEscape)
{
    TQuery q;
    q.DatabaseName = kDb;
    q.SQL = QStringList{QStringLiteral("SELECT ID, NAME FROM QC WHERE AMOUNT > 0 ORDER BY ID")};
    q.Open();
    TfrmTestQuery window(nullptr, q);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Тест запроса"));
    EXPECT_EQ(window.Grid->DataLink().RecordCount(), Query(QStringLiteral("SELECT COUNT(*) FROM QC WHERE AMOUNT > 0")).toInt());
    EXPECT_EQ(window.Grid->Columns().Count(), 2);
    EXPECT_EQ(window.Grid->DataLink().RowText(0, 1), Query(QStringLiteral("SELECT NAME FROM QC WHERE ID = 1")).toString());
    Grab(window, "query_test");
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    q.Close();
}

// ---------------------------------------------------------------- checking, testing, fields

// "Тест запроса": a text that does not parse says so; an UPDATE asks first, tells the rows it
// changed and keeps them only on Yes to the question after (read back by SQL); a SELECT shows
// its rows and refreshes the field list.
TEST_F(QueryEditFormTest, TheTestJudgesTheTextAndKeepsAnUpdateOnlyWhenAsked)
{
    TQueryInfo q;
    q.Name = QStringLiteral("UPD");
    q.DatabaseName = kDb;
    q.ReturnsRows = false;
    q.SQL = QStringLiteral("UPDAT QC SET AMOUNT = 1");
    auto editor = Editor(q);
    prompts.Answer(mrOk, Q(u"Ошибка в SQL выражении.\n"));
    QTest::mouseClick(editor->btnTestQuery, Qt::LeftButton);
    ASSERT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.Texts().back().startsWith(Q(u"Ошибка в SQL выражении.\n"))) << prompts.Texts().back().toStdString();

    const auto BigAmounts = [this](QueryViewTest&) { return Query(QStringLiteral("SELECT COUNT(*) FROM QC WHERE AMOUNT > 100")).toInt(); };
    editor->memSQLText->setPlainText(QStringLiteral("/* the group A */ UPDATE QC SET AMOUNT = AMOUNT + 1000 WHERE GRP = 'A'"));
    for (const bool keep : {false, true}) {
        prompts.Answer(mrYes, Q(QueryMsg::AskRunTest))
            .Answer(mrOk, Q(u"Запрос выполнен. Обработано 2 записей"))
            .Answer(keep ? mrYes : mrNo, Q(QueryMsg::AskKeepTestChanges));
        QTest::mouseClick(editor->btnTestQuery, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(BigAmounts(*this), keep ? 2 : 0);
        EXPECT_FALSE(db->InTransaction());
    }
    // No to the first question runs nothing; a SELECT keyword followed by a line break is asked too.
    editor->rbReturnsRows->click();
    editor->memSQLText->setPlainText(QStringLiteral("SELECT\nID FROM QC"));
    prompts.Answer(mrNo, Q(QueryMsg::AskRunTest));
    QTest::mouseClick(editor->btnTestQuery, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    editor->rbNoRows->click();
    editor->memSQLText->setPlainText(QStringLiteral("UPDATE QC SET AMOUNT = 0"));
    prompts.Answer(mrNo, Q(QueryMsg::AskRunTest));
    QTest::mouseClick(editor->btnTestQuery, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Query(QStringLiteral("SELECT SUM(AMOUNT) FROM QC")).toDouble(), 2009.5);

    // A lower-case select asks nothing, shows the rows, and the fields follow its columns.
    editor->rbReturnsRows->click();
    editor->memSQLText->setPlainText(QStringLiteral("select ID, NAME from QC"));
    int rows = -1;
    WhenModal(QStringLiteral("frmTestQuery"), [&](QDialog& window) {
        rows = static_cast<TfrmTestQuery&>(window).Grid->DataSource()->DataSet()->RecordCount();
        Grab(window, "query_test_rows");
        window.reject();
    });
    const int shownBefore = int(prompts.Texts().size());
    QTest::mouseClick(editor->btnTestQuery, Qt::LeftButton);
    EXPECT_EQ(int(prompts.Texts().size()), shownBefore);
    EXPECT_EQ(rows, Query(QStringLiteral("SELECT COUNT(*) FROM QC")).toInt());
    EXPECT_EQ(Items(editor->lbFieldList), (QStringList{"ID", "NAME"}));
}

// "&Обновить список полей" on PANEL: the descriptions of the columns still given stay, the new
// ones take their names, the vanished one is hidden and not written; the store read afresh.
TEST_F(QueryEditFormTest, TheFieldRefreshFollowsTheResultAndTheStoreKeepsWhatStayed)
{
    auto editor = Editor(info);
    EXPECT_EQ(Items(editor->lbFieldList), (QStringList{"ID", "NAME", "AMOUNT", "NOSUCH"}));
    editor->QueryPageControl->setCurrentIndex(2);
    QTest::mouseClick(editor->btnRefreshFields, Qt::LeftButton);
    EXPECT_EQ(Items(editor->lbFieldList), (QStringList{"ID", "NAME", "AMOUNT", "GRP", "GTITLE"}));
    EXPECT_TRUE(editor->btnSave->isEnabled());
    Grab(*editor, "query_edit_fields_refreshed");
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    ASSERT_TRUE(editor->FSaved);
    QueryMan().Load();
    const TQueryInfo* stored = QueryMan().FindQuery(QStringLiteral("Тест.PANEL"));
    ASSERT_NE(stored, nullptr);
    QStringList fields;
    for (int i = 0; i < stored->Fields.Count(); ++i)
        fields << stored->Fields.GetItem(i)->Name + u'=' + stored->Fields.GetItem(i)->Description;
    EXPECT_EQ(fields, (QStringList{"ID=Номер", "NAME=Имя", "AMOUNT=Сумма", "GRP=GRP", "GTITLE=GTITLE"}));
}

// ---------------------------------------------------------------- stored procedures

// SQLite has no stored procedures: a procedure description opens with its kind shown and the
// choice locked, without a message; choosing that database for one says so and makes it plain.
TEST_F(QueryEditFormTest, ADatabaseWithoutProceduresLocksTheKind)
{
    TQueryInfo q;
    q.Name = QStringLiteral("PROC");
    q.DatabaseName = kDb;
    q.QueryType = 1;
    q.StoredProcName = QStringLiteral("P");
    auto editor = Editor(q);
    auto* kind = editor->findChild<QGroupBox*>(QStringLiteral("rgQueryType"));
    EXPECT_TRUE(editor->rbStoredProc->isChecked());
    EXPECT_FALSE(kind->isEnabled());
    EXPECT_TRUE(prompts.Texts().isEmpty());
    editor->cbDBAlias->setEditText(QStringLiteral("OTHER"));
    prompts.Answer(mrOk, Q(u"не поддерживает хранимые процедуры"));
    editor->cbDBAlias->setCurrentIndex(editor->cbDBAlias->findText(kDb));
    ASSERT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Texts().back(), Q(u"База QCTL не поддерживает хранимые процедуры"));
    EXPECT_TRUE(editor->rbSimpleQuery->isChecked());
    EXPECT_EQ(editor->Info().QueryType, 0);
}

// "Создать процедуру" on Firebird: missing text or name are refused; a cancelled logon of the
// editor's own connection stops it; a bad name is refused with nothing sent; a new one is made with the header line put before the text; one the database
// holds is never replaced.
TEST_F(QueryEditFormTest, AProcedureIsCreatedOnFirebirdAndNeverReplaced)
{
    auto fb = MakeTestDatabase(TestDriver::Firebird, inst.Path(), QStringLiteral("QFB"));
    fb->Open();
    fb->Execute(QStringLiteral("CREATE TABLE LOG_T (ID INTEGER)"));
    TQueryInfo q;
    q.Name = QStringLiteral("PROC");
    q.DatabaseName = QStringLiteral("QFB");
    q.QueryType = 1;
    auto editor = Editor(q);
    EXPECT_TRUE(editor->findChild<QGroupBox*>(QStringLiteral("rgQueryType"))->isEnabled());
    prompts.Answer(mrOk, Q(QueryMsg::NoSqlText));
    QTest::mouseClick(editor->btnCreateStoredProc, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), Q(QueryMsg::NoSqlText));
    editor->memSQLText->setPlainText(QStringLiteral("BEGIN\n  INSERT INTO LOG_T (ID) VALUES (7);\nEND"));
    prompts.Answer(mrOk, Q(QueryMsg::NoProcName));
    QTest::mouseClick(editor->btnCreateStoredProc, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), Q(QueryMsg::NoProcName));
    editor->cbStoredProcName->setEditText(QStringLiteral("X; DROP TABLE LOG_T"));
    // The editor's own connection asks for the logon: cancelled, nothing is done.
    QString offeredUser;
    WhenModal(QStringLiteral("TfrmDBLogin"), [&](QDialog& login) {
        offeredUser = login.findChild<QLineEdit*>(QStringLiteral("edUserName"))->text();
        Grab(login, "query_db_login");
        Click(login, "CancelBtn");
    });
    prompts.Answer(mrOk, Q(QueryMsg::LoginCanceled));
    QTest::mouseClick(editor->btnCreateStoredProc, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(offeredUser, QStringLiteral("SYSDBA"));
    WhenModal(QStringLiteral("TfrmDBLogin"), [&](QDialog& login) {
        login.findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QStringLiteral("masterkey"));
        Click(login, "OkBtn");
    });
    prompts.Answer(mrOk, Q(QueryMsg::BadProcName));
    QTest::mouseClick(editor->btnCreateStoredProc, Qt::LeftButton);
    EXPECT_EQ(prompts.Captions().back(), Q(QueryMsg::ProcCreateFailed));
    EXPECT_EQ(prompts.Texts().back(), Q(u"Недопустимое имя процедуры: X; DROP TABLE LOG_T"));
    EXPECT_EQ(editor->memSQLText->toPlainText().left(5), QStringLiteral("BEGIN"));

    editor->cbStoredProcName->setEditText(QStringLiteral("ADD_LOG"));
    prompts.Answer(mrOk, Q(QueryMsg::ProcCreated));
    QTest::mouseClick(editor->btnCreateStoredProc, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), Q(QueryMsg::ProcCreated));
    EXPECT_EQ(editor->memSQLText->toPlainText().section(u'\n', 0, 0), QStringLiteral("CREATE PROCEDURE ADD_LOG AS "));
    EXPECT_EQ(editor->Info().SQL, editor->memSQLText->toPlainText());
    EXPECT_NE(editor->cbStoredProcName->findText(QStringLiteral("ADD_LOG")), -1);
    fb->Execute(QStringLiteral("EXECUTE PROCEDURE ADD_LOG"));
    prompts.Answer(mrOk, Q(u"уже существует"));
    QTest::mouseClick(editor->btnCreateStoredProc, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), Q(u"Процедура ADD_LOG уже существует"));
    TQuery count;
    count.DatabaseName = QStringLiteral("QFB");
    count.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM LOG_T")};
    count.Open();
    EXPECT_EQ(count.Fields()[0].AsInteger(), 1);
    count.Close();
    editor.reset();
    fb->Close();
}

// ---------------------------------------------------------------- the result window's pages

// "Колонки" over PANEL: a new column named and titled from its field, a typed title kept on
// No to the question, a width of 0 refused, no link clearing the reference book, deleting the
// last column selecting the one before, "Добавить все" adding only fields not yet shown and
// "Удалить все" locking the sheets; every change marks the description changed, and the store
// read afresh holds the columns.
TEST_F(QueryEditFormTest, TheColumnPageEditsTheColumnsAndEveryChangeIsSaved)
{
    info.Fields.GetItem(3)->Hidden = false;
    Field(info, "GRP", "Код группы");
    Save();
    auto editor = Editor(info);
    editor->QueryPageControl->setCurrentIndex(3);
    EXPECT_EQ(Items(editor->ColumnList), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(editor->edColTitle->toPlainText(), QStringLiteral("Номер"));
    Grab(*editor, "query_edit_columns");
    editor->ColumnPages->setCurrentIndex(1);
    Grab(*editor, "query_edit_columns_view");
    editor->ColumnPages->setCurrentIndex(2);
    editor->ColumnList->setCurrentRow(3);
    EXPECT_EQ(editor->cbLinkType->currentIndex(), 2);
    EXPECT_TRUE(editor->cbLinkForm->isEnabled());
    Grab(*editor, "query_edit_columns_link");
    EXPECT_FALSE(editor->btnSave->isEnabled());

    // A new column takes its name and title from its field.
    QTest::mouseClick(editor->NewColBtn, Qt::LeftButton);
    EXPECT_TRUE(editor->btnSave->isEnabled());
    EXPECT_EQ(editor->ColumnPages->currentIndex(), 0);
    EXPECT_TRUE(editor->cbFields->hasFocus());
    editor->cbFields->setCurrentIndex(editor->cbFields->findText(QStringLiteral("NAME")));
    EXPECT_EQ(editor->edColName->text(), QStringLiteral("Имя"));
    EXPECT_EQ(Items(editor->ColumnList).last(), QStringLiteral("Имя"));
    ASSERT_EQ(editor->Info().Columns.Count(), 6);
    TTfColumn* added = editor->Info().Columns.GetItem(5);
    EXPECT_EQ(added->FieldAlias, QStringLiteral("NAME"));
    EXPECT_EQ(added->ColTitle, QStringLiteral("Имя"));
    // A typed title stays unless the user says Yes.
    editor->ColumnPages->setCurrentIndex(1);
    editor->edColTitle->selectAll();
    TypeText(editor->edColTitle, QStringLiteral("Наименование"));
    EXPECT_EQ(added->ColTitle, QStringLiteral("Наименование"));
    prompts.Answer(mrNo, Q(QueryMsg::AskChangeTitle));
    editor->cbFields->setCurrentIndex(editor->cbFields->findText(QStringLiteral("AMOUNT")));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().defaultResult, mrNo);
    EXPECT_EQ(added->FieldAlias, QStringLiteral("AMOUNT"));
    EXPECT_EQ(added->ColName, QStringLiteral("Сумма"));
    EXPECT_EQ(added->ColTitle, QStringLiteral("Наименование"));
    // Width: 0 leaves the value; a format for zero values is kept.
    editor->edWidth->setFocus();
    editor->edWidth->selectAll();
    QTest::keyClicks(editor->edWidth, QStringLiteral("120"));
    EXPECT_EQ(added->Width, 120);
    editor->edWidth->selectAll();
    QTest::keyClicks(editor->edWidth, QStringLiteral("0"));
    EXPECT_EQ(added->Width, 120);
    editor->cbFormatForNull->setCurrentIndex(editor->cbFormatForNull->findText(Q(u"ноль")));
    EXPECT_EQ(added->FormatForNull, Q(u"ноль"));
    // No link: the reference book goes.
    editor->ColumnList->setCurrentRow(3);
    editor->ColumnPages->setCurrentIndex(2);
    editor->cbLinkType->setCurrentIndex(0);
    EXPECT_TRUE(editor->Info().Columns.GetItem(3)->LinkTf.isEmpty());
    EXPECT_TRUE(editor->Info().Columns.GetItem(3)->LinkField.isEmpty());
    EXPECT_FALSE(editor->cbLinkForm->isEnabled());
    // Moving: the selected column goes up with its line.
    QTest::mouseClick(editor->btUp, Qt::LeftButton);
    EXPECT_EQ(editor->Info().Columns.GetItem(2)->FieldAlias, QStringLiteral("GRP"));
    EXPECT_EQ(editor->ColumnList->currentRow(), 2);
    // Deleting the last selects the one before.
    editor->ColumnList->setCurrentRow(5);
    QTest::mouseClick(editor->DelColBtn, Qt::LeftButton);
    EXPECT_EQ(editor->ColumnList->currentRow(), 4);
    EXPECT_EQ(editor->Info().Columns.Count(), 5);
    // Добавить все: only NOSUCH is not shown yet.
    prompts.Answer(mrYes, Q(u"Для каждого поля запроса будет добавлена колонка."));
    QTest::mouseClick(editor->AddAllColBtn, Qt::LeftButton);
    ASSERT_EQ(editor->Info().Columns.Count(), 6);
    EXPECT_EQ(editor->Info().Columns.GetItem(5)->FieldAlias, QStringLiteral("NOSUCH"));
    EXPECT_EQ(editor->Info().Columns.GetItem(5)->ColTitle, QStringLiteral("Нет такого"));
    EXPECT_EQ(editor->ColumnList->currentRow(), 0);
    EXPECT_TRUE(editor->cbColHide->text().startsWith(u'c'));
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    ASSERT_TRUE(editor->FSaved);
    QueryMan().Load();
    const TQueryInfo* stored = QueryMan().FindQuery(QStringLiteral("Тест.PANEL"));
    ASSERT_NE(stored, nullptr);
    QStringList columns;
    for (int i = 0; i < stored->Columns.Count(); ++i) columns << stored->Columns.GetItem(i)->FieldAlias;
    EXPECT_EQ(columns, (QStringList{"ID", "NAME", "GRP", "AMOUNT", "GTITLE", "NOSUCH"}));
    EXPECT_TRUE(stored->Columns.GetItem(2)->LinkTf.isEmpty());
}

// "Удалить все" asks, then leaves no column and hides the sheets; OK keeps that.
TEST_F(QueryEditFormTest, DeletingAllColumnsLocksTheSheetsAndIsSaved)
{
    auto editor = Editor(info);
    editor->QueryPageControl->setCurrentIndex(3);
    prompts.Answer(mrNo, Q(QueryMsg::AskDeleteAllColumns));
    QTest::mouseClick(editor->DelAllColBtn, Qt::LeftButton);
    EXPECT_EQ(editor->Info().Columns.Count(), 5);
    prompts.Answer(mrYes, Q(QueryMsg::AskDeleteAllColumns));
    QTest::mouseClick(editor->DelAllColBtn, Qt::LeftButton);
    EXPECT_EQ(editor->Info().Columns.Count(), 0);
    EXPECT_EQ(editor->ColumnList->count(), 0);
    EXPECT_FALSE(editor->edColName->isEnabled());
    EXPECT_FALSE(editor->ColumnPages->isTabVisible(1));
    EXPECT_FALSE(editor->ColumnPages->isTabVisible(2));
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    ASSERT_TRUE(editor->FSaved);
    QueryMan().Load();
    EXPECT_EQ(QueryMan().FindQuery(QStringLiteral("Тест.PANEL"))->Columns.Count(), 0);

    // Each of these alone is a change that OK stores.
    struct Case {
        const char* what;
        std::function<void(TfrmQueryEdit&)> act;
        int columns;
    };
    for (const Case& c : {Case{"add all", [&](TfrmQueryEdit& e) {
                                   prompts.Answer(mrYes, Q(u"будет добавлена колонка"));
                                   QTest::mouseClick(e.AddAllColBtn, Qt::LeftButton);
                               }, 4},
                          Case{"new", [](TfrmQueryEdit& e) { QTest::mouseClick(e.NewColBtn, Qt::LeftButton); }, 5},
                          Case{"zero format", [](TfrmQueryEdit& e) {
                                   e.ColumnList->setCurrentRow(0);
                                   e.cbFormatForNull->setCurrentIndex(e.cbFormatForNull->findText(Q(u"ноль")));
                               }, 5}}) {
        TQueryInfo* stored = QueryMan().FindQuery(QStringLiteral("Тест.PANEL"));
        TQueryInfo copy(*stored);
        auto e = Editor(copy);
        e->QueryPageControl->setCurrentIndex(3);
        c.act(*e);
        EXPECT_TRUE(e->btnSave->isEnabled()) << c.what;
        QTest::mouseClick(e->btnOK, Qt::LeftButton);
        EXPECT_TRUE(e->FSaved) << c.what;
        QueryMan().Load();
        stored = QueryMan().FindQuery(QStringLiteral("Тест.PANEL"));
        EXPECT_EQ(stored->Columns.Count(), c.columns) << c.what;
    }
    EXPECT_EQ(QueryMan().FindQuery(QStringLiteral("Тест.PANEL"))->Columns.GetItem(0)->FormatForNull, Q(u"ноль"));
}

// A description that returns rows saved without field descriptions learns them from a run.
TEST_F(QueryEditFormTest, ADescriptionWithoutFieldsLearnsThemWhenSaved)
{
    TQueryInfo fresh;
    fresh.Group = QStringLiteral("Тест");
    auto editor = Editor(fresh, true);
    QTest::keyClicks(editor->edQueryAlias, QStringLiteral("IDS"));
    editor->cbDBAlias->setCurrentIndex(editor->cbDBAlias->findText(kDb));
    editor->memSQLText->setPlainText(QStringLiteral("SELECT ID, NAME AS TITLE FROM QC"));
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    ASSERT_TRUE(editor->FSaved);
    QueryMan().Load();
    const TQueryInfo* stored = QueryMan().FindQuery(QStringLiteral("Тест.IDS"));
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->Fields.Count(), 2);
    EXPECT_EQ(stored->Fields.GetItem(1)->Name, QStringLiteral("TITLE"));
}

// "Панель инструментов": a new button's identifier follows the greatest; a hint typed while the
// edit lacks the focus changes nothing; another button's identifier is refused on leaving; a
// standard picture dropped, a file that is no BMP and an empty clipboard.
TEST_F(QueryEditFormTest, TheToolBarPageNumbersButtonsAndTakesPictures)
{
    for (const char* id : {"3", "7"}) {
        TTfToolItem* t = info.ToolBar.Add();
        t->ButtonID = QString::fromUtf8(id);
        t->Hint = QStringLiteral("Кнопка ") + t->ButtonID;
    }
    Save();
    auto editor = Editor(info);
    editor->QueryPageControl->setCurrentIndex(4);
    EXPECT_EQ(Items(editor->ToolsList), (QStringList{"Кнопка 3", "Кнопка 7"}));
    EXPECT_EQ(editor->ToolIDEdit->value(), 3);
    Grab(*editor, "query_edit_toolbar");
    // A hint set without the focus changes nothing.
    editor->ToolHintEdit->setText(QStringLiteral("чужой"));
    EXPECT_EQ(editor->Info().ToolBar.GetItem(0)->Hint, QStringLiteral("Кнопка 3"));
    QTest::mouseClick(editor->NewToolBtn, Qt::LeftButton);
    ASSERT_EQ(editor->Info().ToolBar.Count(), 3);
    TTfToolItem* fresh = editor->Info().ToolBar.GetItem(2);
    EXPECT_EQ(fresh->ButtonID, QStringLiteral("8"));
    EXPECT_TRUE(editor->ToolHintEdit->hasFocus());
    TypeText(editor->ToolHintEdit, QStringLiteral("Печать"));
    EXPECT_EQ(fresh->Hint, QStringLiteral("Печать"));
    EXPECT_EQ(Items(editor->ToolsList).last(), QStringLiteral("Печать"));
    EXPECT_EQ(editor->PictBtn->toolTip(), QStringLiteral("Печать|"));
    // Another button's identifier: refused on leaving, the focus kept.
    editor->ToolIDEdit->setFocus();
    editor->ToolIDEdit->selectAll();
    QTest::keyClicks(editor->ToolIDEdit, QStringLiteral("7"));
    prompts.Answer(mrOk, Q(QueryMsg::ToolIdInUse));
    QTest::keyClick(editor->ToolIDEdit, Qt::Key_Tab);
    EXPECT_EQ(prompts.Texts().back(), Q(QueryMsg::ToolIdInUse));
    EXPECT_TRUE(editor->ToolIDEdit->hasFocus());
    editor->ToolIDEdit->selectAll();
    QTest::keyClicks(editor->ToolIDEdit, QStringLiteral("0"));
    EXPECT_EQ(fresh->ButtonID, QStringLiteral("7"));
    editor->ToolIDEdit->selectAll();
    QTest::keyClicks(editor->ToolIDEdit, QStringLiteral("9"));
    EXPECT_EQ(fresh->ButtonID, QStringLiteral("9"));

    // A standard picture dragged onto the button's picture.
    auto* standard = editor->gbStdPictures->findChild<QToolButton*>(QStringLiteral("StdPicture1"));
    ASSERT_NE(standard, nullptr);
    const QByteArray bmp = standard->property("pictureBytes").toByteArray();
    ASSERT_TRUE(bmp.startsWith("BM"));
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), "x");
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->PictBtn, &refused);
    EXPECT_FALSE(refused.isAccepted());
    QMimeData picture;
    picture.setData(QStringLiteral("application/x-tramin-standard-picture"), bmp);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->PictBtn, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->PictBtn, &drop);
    EXPECT_EQ(fresh->Picture, bmp);
    EXPECT_FALSE(editor->PictBtn->icon().isNull());
    delete data;

    // A file that is no BMP, then an empty clipboard: the picture stays.
    QFile text(File(QStringLiteral("not_a_picture.bmp")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    prompts.AnswerFile(File(QStringLiteral("not_a_picture.bmp"))).Answer(mrOk, Q(u"не является рисунком BMP"));
    QTest::mouseClick(editor->PictLoadBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.Texts().back().contains(QStringLiteral("не является рисунком BMP")));
    EXPECT_EQ(editor->FPictDir, QFileInfo(File(QStringLiteral("x"))).absolutePath());
    QApplication::clipboard()->clear();
    prompts.Answer(mrOk, Q(u"В буфере обмена нет рисунка"));
    QTest::mouseClick(editor->PictPasteBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), Q(u"В буфере обмена нет рисунка"));
    EXPECT_EQ(fresh->Picture, bmp);
    Grab(*editor, "query_edit_toolbar_picture");

    prompts.Answer(mrYes, Q(QueryMsg::AskDeleteTool));
    editor->ToolsList->setCurrentRow(0);
    QTest::mouseClick(editor->DelToolBtn, Qt::LeftButton);
    EXPECT_EQ(Items(editor->ToolsList), (QStringList{"Кнопка 7", "Печать"}));
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    ASSERT_TRUE(editor->FSaved);
    QueryMan().Load();
    const TQueryInfo* stored = QueryMan().FindQuery(QStringLiteral("Тест.PANEL"));
    ASSERT_EQ(stored->ToolBar.Count(), 2);
    EXPECT_EQ(stored->ToolBar.GetItem(1)->ButtonID, QStringLiteral("9"));
    EXPECT_EQ(stored->ToolBar.GetItem(1)->Picture, bmp);
}

// A new button in an empty list is number 1.
TEST_F(QueryEditFormTest, TheFirstButtonIsNumberOne)
{
    auto editor = Editor(info);
    editor->QueryPageControl->setCurrentIndex(4);
    EXPECT_FALSE(editor->gbToolButton->isEnabled());
    QTest::mouseClick(editor->NewToolBtn, Qt::LeftButton);
    EXPECT_TRUE(editor->gbToolButton->isEnabled());
    ASSERT_EQ(editor->Info().ToolBar.Count(), 1);
    EXPECT_EQ(editor->Info().ToolBar.GetItem(0)->ButtonID, QStringLiteral("1"));
}

// "Форма": the tree switched on, a field number of 0 refused, "Создать запрос..." ordering the
// query by the group field, a number beyond the fields refused with the tree text kept.
TEST_F(QueryEditFormTest, TheTreePageOrdersTheTreeQueryByTheGroupField)
{
    auto editor = Editor(info);
    editor->QueryPageControl->setCurrentIndex(5);
    EXPECT_FALSE(editor->pnTree->isEnabled());
    editor->cbShowTree->setFocus();
    QTest::keyClick(editor->cbShowTree, Qt::Key_Space);
    EXPECT_TRUE(editor->pnTree->isEnabled());
    EXPECT_TRUE(editor->Info().ShowTree);
    editor->edKeyFieldNo->setFocus();
    editor->edKeyFieldNo->selectAll();
    QTest::keyClicks(editor->edKeyFieldNo, QStringLiteral("0"));
    EXPECT_EQ(editor->Info().TreeKeyField, 1);
    QTest::keyClick(editor->edKeyFieldNo, Qt::Key_Tab);
    EXPECT_EQ(editor->edKeyFieldNo->value(), 1);
    editor->edGroupFieldNo->setFocus();
    editor->edGroupFieldNo->selectAll();
    QTest::keyClicks(editor->edGroupFieldNo, QStringLiteral("2"));
    QTest::mouseClick(editor->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(editor->Info().TreeSQL,
              QStringLiteral("SELECT ID, NAME, AMOUNT, GRP, GTITLE FROM QC WHERE ID < %s\n ORDER BY NAME"));
    editor->edCaption1->selectAll();
    TypeText(editor->edCaption1, Q(u"Все группы"));
    EXPECT_EQ(editor->Info().TreeCaption1, Q(u"Все группы"));
    Grab(*editor, "query_edit_tree");
    editor->edGroupFieldNo->selectAll();
    QTest::keyClicks(editor->edGroupFieldNo, QStringLiteral("9"));
    prompts.Answer(mrOk, Q(u"Нет поля запроса с номером 9"));
    QTest::mouseClick(editor->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), Q(u"Нет поля запроса с номером 9"));
    EXPECT_TRUE(editor->Info().TreeSQL.endsWith(QStringLiteral("ORDER BY NAME")));
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    ASSERT_TRUE(editor->FSaved);
    QueryMan().Load();
    const TQueryInfo* stored = QueryMan().FindQuery(QStringLiteral("Тест.PANEL"));
    EXPECT_TRUE(stored->ShowTree);
    EXPECT_EQ(stored->TreeGroupField, 9);
    EXPECT_TRUE(stored->TreeSQL.endsWith(QStringLiteral("ORDER BY NAME")));
}

}  // namespace
