// The template editor "Описание шаблона отчета": a new template saved by OK at once, an
// unchanged one written never, the alias checks, the question on closing (by the close box
// too), the administrator's right to change and save, the source kinds and the report-level
// total lines kept through a save without their pseudo-group reaching the store.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/user_kind_scope.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Reads the whole store for byte comparison before and after an action. A file that cannot be
// opened yields an empty array instead of a failure.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own folder, a freshly written store with the templates SALES and STOCK, and a
// manager loaded from it. Tests drive the real window and then look at the store, the audit texts
// and the prompts shown.
class XREditFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        // The callback appends every reported text to audit. It captures the fixture, so TearDown
        // must replace it before the fixture is destroyed.
        SetTblAdminAnswers({{}, [this](const QString& text) { audit << text; }});
        InstallReportEditor();
        man.StoreName = dir.File("REPMAN.DAT");
        man.MultiStore = false;
        TConfigBase store;
        // A fatal failure here makes gtest skip the test body, so no test runs against a store
        // that was not created.
        ASSERT_TRUE(store.Create(man.StoreName));
        store.SetSign(1, "RE");
        // STOCK stays bare, while SALES gets a column and a total line. Tests that need a template
        // without a pseudo-group open STOCK. Source kind 2 is the one the window shows as
        // ProgramRbtn checked.
        for (const auto& [alias, caption] : {std::pair{"SALES", "Продажи"}, std::pair{"STOCK", "Остатки"}}) {
            TXRInfo t;
            t.Alias = alias;
            t.Caption = caption;
            t.SourceKind = 2;
            // The alias is a plain char pointer here, so it is wrapped to compare the text and not
            // the addresses.
            if (QLatin1String(alias) == QLatin1String("SALES")) {
                // A column without description or caption, and a report-level total line.
                TXRHeaderItem* item = t.Header->AddChild();
                item->Id = "ITEM1";
                item->Column()->Alias = "SUMMA";
                t.NumberColumns();
                TXRTotalLine* line = t.AddTotalLine();
                line->Id = "LINE1";
                line->Name = "Итого";
                TXRTotalItem* total = line->AddItem(t.Columns->Items(0));
                total->Id = "TI1";
                // The total spans a range of columns; equal first and last ids make it cover ITEM1
                // alone.
                total->FirstColumnId = total->LastColumnId = "ITEM1";
            }
            t.Write(store, -1);
        }
        // The store is filled directly, past the manager, so it has to be closed before Load reads
        // the same file.
        store.Close();
        man.Load();
        ASSERT_EQ(man.GetItems().size(), 2u);
    }
    void TearDown() override
    {
        // Drops the callback that points into this fixture; the answers are set through a free
        // function and would otherwise outlive it.
        SetTblAdminAnswers({});
        ClearDatPathList();
        ReportManServices().EditReport = nullptr;
    }
    // The window over the stored template of the alias, shown.
    std::unique_ptr<TXREditForm> Open(const QString& alias, bool viewOnly = false)
    {
        auto form = std::make_unique<TXREditForm>(nullptr, &man, viewOnly);
        TXRItem* item = man.Find(alias);
        // The template is read into the form's own Info before show(), because the window fills
        // its controls from it. The alias must exist, since the found item is dereferenced
        // unchecked.
        man.ReadItem(*item, form->Info);
        form->Info.IsNew = item->IsNew;
        form->show();
        // Lets the show and focus events run, so that tests see the window in its settled state.
        QApplication::processEvents();
        return form;
    }
    // Reads the template again into a separate object, so that expectations check what was saved
    // and not what the open form still holds in memory.
    std::unique_ptr<TXRInfo> Stored(const QString& alias)
    {
        auto info = std::make_unique<TXRInfo>();
        man.ReadReport(alias, *info);
        return info;
    }

    // Members are destroyed in reverse order, so the folder outlives the manager whose store lies
    // in it.
    TempFolder dir;
    ScriptedPrompts prompts;
    UserKindScope user{ukAdministrator};
    TReportMan man;
    QStringList audit;
};

TEST_F(XREditFormTest, ANewTemplateIsSavedByOkAtOnceAnUnchangedOneIsNeverWritten)
{
    TXREditForm form(nullptr, &man, false);
    // Nothing is read into Info: a new template starts blank, and this flag alone lets SaveBtn be
    // enabled before any typing.
    form.Info.IsNew = 1;
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.SaveBtn->isEnabled());
    EXPECT_TRUE(form.RepAliasEdit->hasFocus());
    // The blanks around the alias are deliberate: the template is found and logged below as
    // NEWREP, so they are trimmed on the way to the store.
    QTest::keyClicks(form.RepAliasEdit, "  NEWREP ");
    // QTest::keyClicks passes characters as Latin-1, which cannot carry Cyrillic, so the caption
    // is put in with insert(). The title is expected to follow it before anything is saved.
    form.RepCaptionEdit->insert("Новый");
    EXPECT_EQ(form.windowTitle(), "Описание шаблона отчета:  Новый");
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_NE(man.Find("NEWREP"), nullptr);
    EXPECT_EQ(man.Find("NEWREP")->IsNew, 0);
    EXPECT_EQ(Stored("NEWREP")->Caption, "Новый");
    EXPECT_EQ(audit, QStringList{"Создан шаблон отчета NEWREP"});

    // A stored template left by OK or Отменить without a change: the store stays as it was.
    const QByteArray before = FileBytes(man.StoreName);
    // Pointers to members let the loop name a button before its window exists; each round opens a
    // new window.
    for (QPushButton* TXREditForm::*button : {&TXREditForm::OkBtn, &TXREditForm::CancelBtn}) {
        auto stored = Open("STOCK");
        EXPECT_FALSE(stored->SaveBtn->isEnabled());
        QTest::mouseClick(stored.get()->*button, Qt::LeftButton);
        EXPECT_FALSE(stored->isVisible());
    }
    EXPECT_EQ(FileBytes(man.StoreName), before);
    // The single entry is the one from creating NEWREP; leaving the two unchanged windows adds
    // none.
    EXPECT_EQ(audit.size(), 1);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(XREditFormTest, TheAliasMustBeGivenAndDifferFromEveryOtherTemplatesInAnyLetterCase)
{
    // A null message, not an empty string, marks a row that must be saved, since the loop tests
    // the pointer.
    struct Case {
        const char* alias;
        const char* message;  // empty: saved
    } const cases[] = {
        {"   ", "Не задан псевдоним отчета!"},
        {"sales", "Псевдоним 'sales' уже используется.\nВведите другое имя!"},
        {"Stock", nullptr},  // its own stored alias in another case
        {"STOCK2", nullptr},
    };
    // The rows build on each other. After "Stock" is saved, the next round still opens it as
    // "STOCK", because the lookup ignores letter case. "STOCK2" has to stay last: after it no
    // template answers to "STOCK", and Open would dereference null.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        auto form = Open("STOCK");
        // Starting on another page makes the later check meaningful: a refusal must bring
        // GeneralPage, with the alias box, back to the front.
        form->RepPage->setCurrentWidget(form->VersionPage);
        form->RepAliasEdit->setText(QString::fromUtf8(c.alias));
        // The list of shown prompts grows over all rounds, so each round compares against its own
        // starting count.
        const size_t shown = prompts.shown().size();
        // The answer must be queued before the click, as the message box opens during it.
        if (c.message) prompts.Answer(mrOk);
        QTest::mouseClick(form->SaveBtn, Qt::LeftButton);
        if (c.message) {
            ASSERT_EQ(prompts.shown().size(), shown + 1);
            EXPECT_EQ(prompts.shown().back().text, QString::fromUtf8(c.message));
            EXPECT_EQ(form->RepPage->currentWidget(), form->GeneralPage);
            EXPECT_TRUE(form->SaveBtn->isEnabled());
            EXPECT_NE(man.Find("STOCK"), nullptr);
        } else {
            EXPECT_EQ(prompts.shown().size(), shown);
            EXPECT_FALSE(form->SaveBtn->isEnabled());
            // Still two templates: saving under another alias renames the existing one and does
            // not add a copy.
            EXPECT_EQ(man.GetItems().size(), 2u);
            ASSERT_NE(man.Find(QString::fromUtf8(c.alias)), nullptr);
            // Find ignores letter case, so the exact spelling is compared separately: "Stock" must
            // be stored as typed.
            EXPECT_EQ(man.Find(QString::fromUtf8(c.alias))->Alias, QString::fromUtf8(c.alias));
        }
        // After a refusal the edit is still pending and closing asks about it. After a successful
        // save no question is expected, so no answer is queued.
        if (c.message) prompts.Answer(mrNo);
        form->close();
        EXPECT_FALSE(form->isVisible());
    }
    // The renamed template is stored once, under its last alias.
    man.Loaded = false;
    // Loaded was cleared just above so that the list is built again from the store, not taken from
    // memory.
    man.Load();
    EXPECT_EQ(man.GetItems().size(), 2u);
    EXPECT_NE(man.Find("STOCK2"), nullptr);
}

// Edits are never lost without a word: Отменить, Esc and the window's close box ask alike.
TEST_F(XREditFormTest, ClosingWithChangesAsksWhetherToSaveByEveryWayOut)
{
    // Every way runs through the same two rounds, Cancel and then No, on one window; with the
    // final Yes that makes seven questions in all.
    const std::function<void(TXREditForm&)> ways[] = {
        [](TXREditForm& f) { QTest::mouseClick(f.CancelBtn, Qt::LeftButton); },
        [](TXREditForm& f) { QTest::keyClick(&f, Qt::Key_Escape); },
        [](TXREditForm& f) { f.close(); },
    };
    for (const auto& leave : ways) {
        const QByteArray before = FileBytes(man.StoreName);
        auto form = Open("STOCK");
        // Moves the cursor to the end without selecting, so the insertion extends the caption and
        // does not replace it.
        form->RepCaptionEdit->end(false);
        form->RepCaptionEdit->insert(" за месяц");
        ASSERT_TRUE(form->SaveBtn->isEnabled());
        // Cancel keeps the window and the edit.
        prompts.Answer(mrCancel);
        leave(*form);
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().text, "Сохранить изменения?");
        EXPECT_EQ(prompts.shown().back().caption, "Внимание!");
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->RepCaptionEdit->text(), "Остатки за месяц");
        // No closes without writing.
        prompts.Answer(mrNo);
        leave(*form);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(FileBytes(man.StoreName), before);
    }
    // Yes saves, then closes.
    auto form = Open("STOCK");
    QTest::keyClicks(form->RepCaptionEdit, "!");
    prompts.Answer(mrYes);
    form->close();
    EXPECT_FALSE(form->isVisible());
    // The result tells how the window was left, not whether it saved: closing with Yes writes the
    // template and still gives Rejected.
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(Stored("STOCK")->Caption, "Остатки!");
    EXPECT_TRUE(prompts.AllAnswered());
}

// Templates carry formulas and query aliases: only the administrator changes them. Others get
// the window to look at, and a window that was opened for change writes nothing for them.
TEST_F(XREditFormTest, OnlyTheAdministratorOpensForChangeAndSaves)
{
    user.kind = ukOrdinary;
    const QByteArray before = FileBytes(man.StoreName);
    // Set only when the timer really found the window; without it the checks inside could be
    // skipped unnoticed.
    bool looked = false;
    // EditReport runs a modal window and returns only when that closes, so the checks are
    // scheduled beforehand and run inside its event loop. The click on CancelBtn at the end is
    // what lets the call return.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TXREditForm*>(QApplication::activeModalWidget());
        if (!form) return;
        looked = true;
        EXPECT_TRUE(form->ViewOnly);
        EXPECT_EQ(form->windowTitle(), "Описание шаблона отчета:  Остатки (просмотр)");
        EXPECT_TRUE(form->RepAliasEdit->isReadOnly());
        EXPECT_FALSE(form->ProgramRbtn->isEnabled());
        EXPECT_FALSE(form->edVerBeg->isEnabled());
        // A read-only box still accepts setText from code, which shows that SaveBtn stays off in
        // view mode even when a text does change.
        form->RepCaptionEdit->setText("Изменено");
        EXPECT_FALSE(form->SaveBtn->isEnabled());
        EXPECT_TRUE(form->CancelBtn->isEnabled());
        QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(man.EditReport(man.Find("STOCK"), false));
    EXPECT_TRUE(looked);

    // Opened for change, then saved by someone who is no administrator.
    user.kind = ukAdministrator;
    auto form = Open("STOCK");
    EXPECT_TRUE(form->edVerBeg->isEnabled());
    // The right is taken away while the window is open, so this checks that saving tests the user
    // kind again and does not rely on the test made at opening.
    user.kind = ukOrdinary;
    QTest::keyClicks(form->RepCaptionEdit, "!");
    prompts.Answer(mrOk);
    QTest::mouseClick(form->SaveBtn, Qt::LeftButton);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().text, "Команда доступна только администратору");
    // The refusal leaves the edit pending, which is why closing needs the answer No below.
    EXPECT_TRUE(form->SaveBtn->isEnabled());
    EXPECT_EQ(FileBytes(man.StoreName), before);
    EXPECT_TRUE(audit.isEmpty());
    prompts.Answer(mrNo);
    form->close();
}

TEST_F(XREditFormTest, TheSourceKindShowsItsControlsAndKeepsTheFormulasAcrossSwitches)
{
    auto form = Open("STOCK");
    EXPECT_TRUE(form->ProgramRbtn->isChecked());
    EXPECT_FALSE(form->FormulaPanel->isVisible());
    EXPECT_FALSE(form->TablePanel->isVisible());
    EXPECT_FALSE(form->QueryPanel->isVisible());
    EXPECT_EQ(form->FieldSource(), nullptr);

    // A radio button reacts only to clicks on its indicator and label. In a wide button the centre
    // may miss both, so the click goes near the left edge.
    QTest::mouseClick(form->QueryRbtn, Qt::LeftButton, {}, QPoint(8, form->QueryRbtn->height() / 2));
    ASSERT_TRUE(form->QueryRbtn->isChecked());
    EXPECT_TRUE(form->QueryPanel->isVisible());
    EXPECT_TRUE(form->FormulaPanel->isVisible());
    // No query alias: no field list, the formula buttons are off.
    EXPECT_EQ(form->FieldSource(), nullptr);
    EXPECT_FALSE(form->FilterBuilderBtn->isEnabled());
    EXPECT_FALSE(form->GroupCheckBtn->isEnabled());
    // The outer blanks are expected to be gone after switching away and back, while the text
    // itself survives the panel being hidden.
    form->DSrcFilterEdit->setText("  СУММА > 0 ");
    form->DSrcGroupEdit->setText("КОД");
    QTest::mouseClick(form->ProgramRbtn, Qt::LeftButton, {}, QPoint(8, form->ProgramRbtn->height() / 2));
    EXPECT_FALSE(form->FormulaPanel->isVisible());
    QTest::mouseClick(form->QueryRbtn, Qt::LeftButton, {}, QPoint(8, form->QueryRbtn->height() / 2));
    EXPECT_EQ(form->DSrcFilterEdit->text(), "СУММА > 0");
    EXPECT_EQ(form->DSrcGroupEdit->text(), "КОД");
    QTest::mouseClick(form->OkBtn, Qt::LeftButton);
    const auto storedPtr = Stored("STOCK");
    const TXRInfo& stored = *storedPtr;
    EXPECT_EQ(stored.SourceKind, 1);
    EXPECT_EQ(stored.RecordFilter, "СУММА > 0");
    // The group formula box is stored in JoinCondition, and the radio button QueryRbtn as source
    // kind 1.
    EXPECT_EQ(stored.JoinCondition, "КОД");
    EXPECT_TRUE(stored.QueryDatPath.isEmpty());

    // A query that is not found shows "???" and leaves no field list.
    {
        TXRInfo t;
        // Copies the template saved above, then ties the copy to the existing item with IsNew 0,
        // so that SaveReport overwrites STOCK and does not create another template.
        t.Assign(stored);
        t.QueryAlias = "NOQUERY";
        t.Item = man.Find("STOCK");
        t.IsNew = 0;
        man.SaveReport(t);
    }
    // Queued before Open, because the message appears while the window is loading the template.
    prompts.Answer(mrOk, "NOQUERY");
    auto query = Open("STOCK");
    EXPECT_EQ(query->QueryAliasEdit->text(), "NOQUERY");
    EXPECT_EQ(query->QueryDescEdit->text(), "???");
    EXPECT_EQ(query->FieldSource(), nullptr);
    EXPECT_FALSE(query->FilterCheckBtn->isEnabled());
    EXPECT_EQ(prompts.shown().back().text, "В файле queries.dat отсутствует описание запроса NOQUERY");
    query->close();

    // A table nobody knows: the warning, the box marked, nothing lost.
    {
        TXRInfo t;
        // The copy in stored was read before NOQUERY was saved, so the query alias does not carry
        // over into this case.
        t.Assign(stored);
        t.SourceKind = 0;
        t.TableAlias = "NOSUCH";
        t.Item = man.Find("STOCK");
        t.IsNew = 0;
        man.SaveReport(t);
    }
    // Two boxes come up in turn while loading: first the offer to create an empty file, then the
    // unknown alias. The check below looks at the second.
    prompts.Answer(mrYes, "Создать пустой файл");
    prompts.Answer(mrOk, "NOSUCH");
    auto table = Open("STOCK");
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().text, "Неизвестный псевдоним таблицы 'NOSUCH'");
    EXPECT_EQ(table->TblAliasEdit->text(), "NOSUCH - [???]");
    EXPECT_EQ(table->DSrcFilterEdit->text(), "СУММА > 0");
    // Loading a template with an unknown table does not count as a change, so the window closes
    // without a question.
    EXPECT_FALSE(table->SaveBtn->isEnabled());
    table->close();
}

TEST_F(XREditFormTest, ReportTotalLinesAreEditedAsAPseudoGroupThatNeverReachesTheStore)
{
    auto form = Open("SALES");
    // SALES was stored with a total line but no groups; the one group found here was added by the
    // window.
    ASSERT_EQ(form->Info.Groups->Count(), 1);
    EXPECT_EQ(form->Info.Groups->Items(0)->Id, "__SPEC__");
    EXPECT_EQ(form->Info.Groups->Items(0)->Name, "Special Group");
    // The chart offers the column without description and caption by its position.
    EXPECT_EQ(form->gcbAbscis->count(), 1);
    EXPECT_EQ(form->gcbAbscis->itemText(0), "Колонка 0");
    form->geCaption->setText("Продажи по месяцам");
    QTest::mouseClick(form->SaveBtn, Qt::LeftButton);
    EXPECT_FALSE(form->SaveBtn->isEnabled());
    // The window keeps its pseudo-group for further edits; the store has none.
    EXPECT_EQ(form->Info.Groups->Count(), 1);
    const auto storedPtr = Stored("SALES");
    const TXRInfo& stored = *storedPtr;
    EXPECT_EQ(stored.Groups->Count(), 0);
    ASSERT_EQ(stored.TotalLines.size(), 1u);
    EXPECT_EQ(stored.TotalLines[0]->Name, "Итого");
    ASSERT_EQ(stored.TotalLines[0]->Count(), 1);
    EXPECT_EQ(stored.TotalLines[0]->Items[0]->FirstColumnId, "ITEM1");
    EXPECT_EQ(stored.ChartCaption, "Продажи по месяцам");

    // "Тест..." forms the template as it stands, without the pseudo-group, and shows it.
    class Output final : public TReportOutput {
    public:
        quint8 ShowPrintDialog(TXReport&, QObject*) override { return 0; }
        void ShowView(TXReport& report, QObject*) override
        {
            ++views;
            groups = report.Info->Groups->Count();
            lines = int(report.Info->TotalLines.size());
            caption = report.Info->ChartCaption;
        }
        void BringViewToFront(TXReport&) override {}
        // The counts start at -1, so an expected 0 groups can only come from a report that was
        // really shown. ShowView copies the values out, and nothing here keeps a pointer to the
        // report.
        int views = 0, groups = -1, lines = -1;
        QString caption;
    } output;
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&output);
    form->geCaption->setText("Для теста");
    QTest::mouseClick(form->TestBtn, Qt::LeftButton);
    // The previous output is put back straight after the click, since the local object must not
    // stay registered beyond this test.
    SetReportOutput(previous);
    // If no view was shown, the failure prints the texts of the prompts, which may tell why.
    EXPECT_EQ(output.views, 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(output.groups, 0);
    EXPECT_EQ(output.lines, 1);
    EXPECT_EQ(output.caption, "Для теста");
    // Testing writes nothing.
    EXPECT_EQ(Stored("SALES")->ChartCaption, "Продажи по месяцам");
    // The caption typed for the test run is still unsaved, so closing asks and No discards it.
    prompts.Answer(mrNo);
    form->close();

    // Without report-level total lines there is no pseudo-group.
    auto plain = Open("STOCK");
    EXPECT_EQ(plain->Info.Groups->Count(), 0);
    plain->close();
}

}  // namespace
