// "Итоги / субитоги" of the template editor: the pseudo-group, the group code and formula
// checks, the one-line box over the footer lines, the group with totals for every numeric
// column, the band-line commands (the editor opened on a new line), and a group made on the
// page, saved, read back and formed over a table on both servers, its totals against SQL.

#include "common/forms/control_utils.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_edit_form2.h"
#include "reports/forms/xr_edit_groups.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"
#include "tables/xtable_fixture.h"
#include "../report_dump.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
// list itself. The row must be laid out and in view.
void ClickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Collects the texts in display order, so one comparison covers content, count and order.
QStringList Entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Adds a header item and sets up the column belonging to it. The description also serves as the
// caption, so an empty one leaves the column with neither. Value type 0 counts as numeric in the
// totals test, 1 does not. The returned pointer lets the caller set the format.
TXRColumn* AddColumn(TXRInfo& info, const QString& id, const QString& description, quint8 type,
                     const QString& field = {})
{
    TXRHeaderItem* item = info.Header->AddChild();
    item->Id = id;
    item->Description = description;
    item->CaptionText = description;
    TXRColumn* column = item->Column();
    column->ValueType = type;
    column->FieldName = field;
    return column;
}

// Kind 0 puts the line in the group's header list, kind 1 in the footer list. A oneRow of 0
// corresponds to a ticked one-line box, 1 to an unticked one.
TXRTotalLine* AddLine(TXRGroup* group, const QString& id, quint8 kind, quint8 oneRow)
{
    TXRTotalLine* line = group->AddLine();
    line->Id = id;
    line->Name = "Полоса " + id;
    line->LineKind = kind;
    line->OneRowTotals = oneRow;
    return line;
}

// Works on a template held only in the form's Info, with no manager and no store. Once shown, the
// pseudo-group takes index 0, so G1 is at 1 and G2 at 2.
class XREditGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TXREditForm>(nullptr, nullptr, false);
        TXRInfo& info = form->Info;
        info.Alias = "REP";
        info.SourceKind = 2;
        info.IsNew = 0;
        AddColumn(info, "ITEM1", "Код", 1);
        AddColumn(info, "ITEM2", "Сумма", 0)->Format = "0.00";
        // A numeric column without a description, for which a total has to take its name from the
        // column's position.
        AddColumn(info, "ITEM3", "", 0);
        info.NumberColumns();
        // This report-level line is what makes the window add the pseudo-group. It gets no name,
        // so it is listed as an empty text.
        info.AddTotalLine()->Id = "TOTAL";
        TXRGroup* g1 = info.Groups->Add();
        g1->Id = "G1";
        g1->Name = "По счетам";
        g1->Expression = "1";
        AddLine(g1, "H1", 0, 1);
        AddLine(g1, "F1", 1, 1);
        // The footers F1 and F2 differ in their one-line flag, which gives the box its partly
        // checked state. H1 carries 1 so that a change leaking into header lines would be seen.
        AddLine(g1, "F2", 1, 0);
        TXRGroup* g2 = info.Groups->Add();
        g2->Id = "G2";
        g2->Name = "Вторая";
    }
    // Kept apart from SetUp so that a test can alter Info before the window reads it.
    TXRGroupsPage& Show()
    {
        form->show();
        QApplication::processEvents();
        form->RepPage->setCurrentWidget(form->TotalsPage);
        return *form->Groups;
    }

    ScriptedPrompts prompts;
    UserKindScope user{ukAdministrator};
    // Declared last and so destroyed first, while the scripted prompts and the user kind are still
    // in force.
    std::unique_ptr<TXREditForm> form;
};

TEST_F(XREditGroupsTest, ThePseudoGroupIsKeptAndGroupCodesAndFormulasAreChecked)
{
    TXRGroupsPage& page = Show();
    EXPECT_TRUE(form->RepPage->isTabEnabled(3));
    EXPECT_EQ(Entries(page.GroupList), (QStringList{"Special Group", "По счетам", "Вторая"}));
    EXPECT_EQ(page.CurrentGroup()->Id, "__SPEC__");
    EXPECT_TRUE(page.GroupIDEdit->isReadOnly());
    // For the pseudo-group the protection from deletion is both ticked and locked, and the delete
    // button is off to match.
    EXPECT_TRUE(page.GroupNoDeleteChkBx->isChecked());
    EXPECT_FALSE(page.GroupNoDeleteChkBx->isEnabled());
    EXPECT_FALSE(page.DelGroupBtn->isEnabled());
    EXPECT_EQ(Entries(page.FtrLinesList), QStringList{});
    // A list with one empty text differs from an empty list: the unnamed TOTAL line is present in
    // the header list, and the footer list has no entries.
    EXPECT_EQ(Entries(page.HdrLinesList), QStringList{""});

    ClickRow(page.GroupList, 1);
    EXPECT_EQ(page.CurrentGroup()->Id, "G1");
    EXPECT_FALSE(page.GroupIDEdit->isReadOnly());
    EXPECT_TRUE(page.DelGroupBtn->isEnabled());
    EXPECT_EQ(Entries(page.HdrLinesList), QStringList{"Полоса H1"});
    EXPECT_EQ(Entries(page.FtrLinesList), (QStringList{"Полоса F1", "Полоса F2"}));

    // A null message means the wording is not compared, only the caption. The focus and codeAfter
    // fields tell where the user is left and what the code box then holds.
    struct Case {
        const char* name;
        const char* code;
        const char* expression;
        const char* condition;
        const char* message;  // a fragment of the one box shown
        const char* caption;
        int answer;
        QWidget* focus;
        const char* codeAfter;
    };
    const Case cases[] = {
        {"a blank code", " ", "1", "", "Не задан код группы!", "Ошибка!", mrYes, page.GroupIDEdit, "GROUP1"},
        {"a code of another group in other letters", "g2", "1", "", "Код группы не уникальный!", "Ошибка!", mrNo,
         page.GroupIDEdit, "g2"},
        {"an expression that does not compile", "G1", "1 +", "", nullptr, "Ошибка в выражении!", mrOk,
         page.GroupExprEdit, "G1"},
        {"a condition that is not logical", "G1", "1", "2 * 2", "должна возвращать логический тип", "Ошибка в выражении!",
         mrOk, page.GroupCondEdit, "G1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three boxes are set anew in each round, so that a code changed by the previous row,
        // such as GROUP1, does not carry over.
        page.GroupIDEdit->setText(QString::fromUtf8(c.code));
        page.GroupExprEdit->setText(QString::fromUtf8(c.expression));
        page.GroupCondEdit->setText(QString::fromUtf8(c.condition));
        const size_t shown = prompts.shown().size();
        prompts.Answer(c.answer, c.message ? QString::fromUtf8(c.message) : QString());
        // Collecting fails even when the answer is Yes and a new code is generated: the user is
        // returned to the box to see GROUP1 before trying again.
        EXPECT_FALSE(form->CollectTemplate(false));
        ASSERT_EQ(prompts.shown().size(), shown + 1);
        EXPECT_EQ(prompts.shown().back().caption, QString::fromUtf8(c.caption));
        // Only the two code errors offer a new code. The rows answered with mrOk are formula
        // errors, whose text must not end with that question.
        EXPECT_EQ(prompts.shown().back().text.endsWith("\n\nСгенерировать новый код?"), c.answer != mrOk);
        EXPECT_EQ(form->RepPage->currentWidget(), form->TotalsPage);
        EXPECT_TRUE(c.focus->hasFocus());
        EXPECT_EQ(page.GroupIDEdit->text(), QString::fromUtf8(c.codeAfter));
    }
    // The last row left a valid code and expression, so mending the condition alone makes the
    // group acceptable. The blanks around it are trimmed on collecting.
    page.GroupCondEdit->setText("  2 > 1 ");
    page.GroupNameEdit->setFocus();
    QTest::keyClicks(page.GroupNameEdit, "!");
    EXPECT_EQ(page.GroupList->item(1)->text(), "По счетам!");
    EXPECT_TRUE(form->CollectTemplate(false));
    // Index 1, because the pseudo-group comes first in the form's own list.
    const TXRGroup* g1 = form->Info.Groups->Items(1);
    EXPECT_EQ(g1->Name, "По счетам!");
    EXPECT_EQ(g1->TotalsCondition, "2 > 1");
    // The report-level line lives in the pseudo-group while editing; after collecting there must
    // be exactly one again, neither lost nor doubled.
    EXPECT_EQ(form->Info.TotalLines.size(), 1u);
    EXPECT_TRUE(form->SaveBtn->isEnabled());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XREditGroupsTest, TheOneLineBoxShowsAndSetsTheFooterLinesOnly)
{
    TXRGroupsPage& page = Show();
    ClickRow(page.GroupList, 1);
    TXRGroup* g1 = page.CurrentGroup();
    EXPECT_EQ(page.chbItogFor1Line->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(page.chbFont1LineGrp->isEnabled());
    struct Step {
        Qt::CheckState after;
        quint8 footerFlag;
        bool fontEnabled;
    };
    // The first click turns the partly checked box into checked, and after that it only toggles.
    // Checked writes 0 into the footer flags and unchecked writes 1, so the flag runs opposite to
    // the tick.
    for (const Step& s : {Step{Qt::Checked, 0, true}, Step{Qt::Unchecked, 1, false}, Step{Qt::Checked, 0, true}}) {
        SCOPED_TRACE(s.after);
        QTest::mouseClick(page.chbItogFor1Line, Qt::LeftButton);
        EXPECT_EQ(page.chbItogFor1Line->checkState(), s.after);
        // F1 and F2 must follow the step, while H1 keeps its 1 throughout.
        for (const auto& line : g1->Lines)
            EXPECT_EQ(line->OneRowTotals, line->LineKind == 1 ? s.footerFlag : 1) << line->Id.toStdString();
        EXPECT_EQ(page.chbFont1LineGrp->isEnabled(), s.fontEnabled);
    }
    EXPECT_TRUE(form->SaveBtn->isEnabled());
    // A group without footer lines: the box is unticked and disabled.
    ClickRow(page.GroupList, 2);
    EXPECT_EQ(page.chbItogFor1Line->checkState(), Qt::Unchecked);
    EXPECT_FALSE(page.chbItogFor1Line->isEnabled());
    // Bands index 1 is the footer and 0 the header. With no footer line there is nothing to edit.
    EXPECT_FALSE(page.Bands[1].EditBtn->isEnabled());
}

TEST_F(XREditGroupsTest, TotalsForAllColumnsMakeOneItemPerNumericColumn)
{
    TXRGroupsPage& page = Show();
    QTest::mouseClick(page.AllTotalsBtn, Qt::LeftButton);
    // The pseudo-group, G1 and G2 plus the new one, which is appended at index 3.
    ASSERT_EQ(form->Info.Groups->Count(), 4);
    const TXRGroup* made = form->Info.Groups->Items(3);
    EXPECT_EQ(made->Id, "GROUP1");
    EXPECT_EQ(made->Name, "Итоги по числовым колонкам");
    EXPECT_EQ(made->Expression, "1");
    ASSERT_EQ(made->Lines.size(), 1u);
    const TXRTotalLine& line = *made->Lines[0];
    EXPECT_EQ(line.LineKind, 1);
    EXPECT_EQ(line.Id, "TLINE1");
    EXPECT_EQ(line.Name, made->Name);
    // Of the three columns ITEM1 is not numeric, so totals are made for ITEM2 and ITEM3 only.
    ASSERT_EQ(line.Count(), 2);
    EXPECT_EQ(line.Items[0]->Name, "Итог \"Сумма\"");
    EXPECT_EQ(line.Items[0]->FirstColumnId, "ITEM2");
    EXPECT_EQ(line.Items[0]->Format, "0.00");
    // ITEM3 has no description, so its position, counted from 1, stands in the name.
    EXPECT_EQ(line.Items[1]->Name, "Итог \"по колонке 3\"");
    EXPECT_EQ(line.Items[1]->Id, "TITEM2");
    EXPECT_EQ(line.Items[1]->LastColumnId, "ITEM3");
    EXPECT_EQ(page.GroupList->currentRow(), 3);
    EXPECT_EQ(Entries(page.FtrLinesList), QStringList{"Итоги по числовым колонкам"});
    EXPECT_TRUE(page.GroupNameEdit->hasFocus());
    EXPECT_TRUE(prompts.shown().empty());

    // Without numeric columns: the message only.
    for (int i = 0; i < form->Info.Columns->Count(); ++i) form->Info.Columns->Items(i)->ValueType = 1;
    // All columns were just turned to type 1, so the button has nothing to total. The count below
    // shows that no empty group is left behind.
    prompts.Answer(mrOk, "Нет числовых колонок.");
    QTest::mouseClick(page.AllTotalsBtn, Qt::LeftButton);
    EXPECT_EQ(form->Info.Groups->Count(), 4);
    EXPECT_EQ(prompts.shown().back().caption, "Сообщение");
}

TEST_F(XREditGroupsTest, BandLinesAreMadeEditedMovedAndDeleted)
{
    TXRGroupsPage& page = Show();
    ClickRow(page.GroupList, 2);
    TXRGroup* g2 = page.CurrentGroup();
    ASSERT_EQ(g2->Id, "G2");
    // A cancelled "Новая..." leaves no line; a confirmed one stays with the rules of its kind.
    struct NewCase {
        int kind;
        bool ok;
    };
    // The cancelled case comes first, on a group without lines, so a line left by mistake would
    // spoil the counts and the ids checked further down.
    for (const NewCase& c : {NewCase{0, false}, NewCase{1, true}, NewCase{0, true}}) {
        SCOPED_TRACE(c.kind * 2 + c.ok);
        const size_t before = g2->Lines.size();
        bool opened = false;
        // The click on NewBtn blocks in the modal editor until it closes, so the lambda is
        // scheduled first and does the typing and closing from inside that loop.
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<TXREditForm2*>(QApplication::activeModalWidget());
            if (!editor) return;
            opened = true;
            EXPECT_EQ(editor->Pages->currentIndex(), 0);
            if (c.ok) editor->LineNameEdit->setText(c.kind ? "Итого" : "Шапка");
            QTest::mouseClick(c.ok ? editor->OkBtn : editor->CancelBtn, Qt::LeftButton);
        });
        QTest::mouseClick(page.Bands[c.kind].NewBtn, Qt::LeftButton);
        EXPECT_TRUE(opened);
        EXPECT_EQ(g2->Lines.size(), before + (c.ok ? 1 : 0));
        if (!c.ok) continue;
        const TXRTotalLine& line = *g2->Lines.back();
        EXPECT_EQ(line.LineKind, c.kind);
        // A header line starts with the rule above it and a footer line with the rule below it.
        EXPECT_EQ(line.TopLine, c.kind == 0);
        EXPECT_EQ(line.BottomLine, c.kind == 1);
        EXPECT_EQ(page.Bands[c.kind].List->currentItem()->text(), line.Name);
    }
    EXPECT_EQ(Entries(page.HdrLinesList), QStringList{"Шапка"});
    EXPECT_EQ(Entries(page.FtrLinesList), QStringList{"Итого"});
    EXPECT_EQ(page.chbItogFor1Line->checkState(), Qt::Unchecked);
    EXPECT_TRUE(page.chbItogFor1Line->isEnabled());

    // "Пробел" opens no editor.
    QTimer::singleShot(0, [] { EXPECT_EQ(QApplication::activeModalWidget(), nullptr); });
    QTest::mouseClick(page.Bands[1].SpaceBtn, Qt::LeftButton);
    // Runs the timer scheduled before the click, whose check finds that no modal window is open.
    QApplication::processEvents();
    EXPECT_EQ(Entries(page.FtrLinesList), (QStringList{"Итого", "<ПРОБЕЛ>"}));
    EXPECT_EQ(g2->Lines.back()->TopLine + g2->Lines.back()->BottomLine, 0);
    QStringList ids;
    for (const auto& line : g2->Lines) ids << line->Id;
    // The cancelled line used up no number: "Итого" is TLINE1, "Шапка" TLINE2 and the space line
    // TLINE3.
    EXPECT_EQ(ids, (QStringList{"TLINE1", "TLINE2", "TLINE3"}));

    // Up moves the footer line past the other footer line inside the group's lines too.
    QTest::mouseClick(page.Bands[1].UpBtn, Qt::LeftButton);
    EXPECT_EQ(Entries(page.FtrLinesList), (QStringList{"<ПРОБЕЛ>", "Итого"}));
    ids.clear();
    for (const auto& line : g2->Lines) ids << line->Id;
    // The two footer lines trade places around the header line, which keeps its position: TLINE1,
    // TLINE2, TLINE3 becomes TLINE3, TLINE2, TLINE1.
    EXPECT_EQ(ids, (QStringList{"TLINE3", "TLINE2", "TLINE1"}));
    QTest::mouseClick(page.Bands[1].UpBtn, Qt::LeftButton);  // at the top: nothing
    EXPECT_EQ(Entries(page.FtrLinesList), (QStringList{"<ПРОБЕЛ>", "Итого"}));

    // Delete asks; No keeps the line, Yes removes it from the group.
    prompts.Answer(mrNo, "Удалить полосу?");
    // The Delete key in the list has to ask the same question as the button used next.
    QTest::keyClick(page.FtrLinesList, Qt::Key_Delete);
    EXPECT_EQ(g2->Lines.size(), 3u);
    prompts.Answer(mrYes, "Удалить полосу?");
    QTest::mouseClick(page.Bands[1].DelBtn, Qt::LeftButton);
    EXPECT_EQ(g2->Lines.size(), 2u);
    EXPECT_EQ(Entries(page.FtrLinesList), QStringList{"Итого"});
    // After a deletion the selection moves to the remaining line, so the commands still have a
    // target.
    EXPECT_EQ(page.FtrLinesList->currentRow(), 0);

    // Deleting the groups down to none leaves the controls empty and disabled.
    for (int i = 0; i < 2; ++i) {
        // The first round deletes G2 and the second the group selected after it, G1. Only the
        // pseudo-group is left, and that one cannot be deleted.
        prompts.Answer(mrYes, "Удалить группу?");
        QTest::mouseClick(page.DelGroupBtn, Qt::LeftButton);
    }
    EXPECT_EQ(Entries(page.GroupList), QStringList{"Special Group"});
    EXPECT_EQ(form->Info.Groups->Count(), 1);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XREditGroupsTest, DeletingTheLastGroupLeavesTheControlsEmptyAndDisabled)
{
    // Without report-level lines the window adds no pseudo-group, and with G2 removed as well, G1
    // is the only group. Both changes must come before Show.
    form->Info.TotalLines.clear();
    form->Info.Groups->Delete(1);
    TXRGroupsPage& page = Show();
    ASSERT_EQ(page.GroupList->count(), 1);
    prompts.Answer(mrYes, "Удалить группу?");
    QTest::mouseClick(page.DelGroupBtn, Qt::LeftButton);
    EXPECT_EQ(page.CurrentGroup(), nullptr);
    EXPECT_EQ(form->Info.Groups->Count(), 0);
    EXPECT_TRUE(page.GroupNameEdit->text().isEmpty());
    // The list type is spelled out because the elements are pointers to different widget classes,
    // from which no common type is deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{page.GroupNameEdit, page.GroupIDEdit, page.DelGroupBtn,
                                                      page.Bands[0].NewBtn, page.chbItogFor1Line})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(page.NewGroupBtn->isEnabled());
    // With no current group, collecting must succeed and not complain about the empty code box.
    EXPECT_TRUE(form->CollectTemplate(false));
}

// A group by GR with a footer total over the sum, made on the page and in the band-line
// editor, saved, read back from the store and formed: one total line per GR, as SQL sums.
class XREditGroupsRoundTrip : public XTableTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first: the table and the folder used below come from it.
        XTableTest::SetUp();
        TTblInfo table;
        Describe(table, "MOVES");
        AddField(table, "ID", 0, 0, 0, {}, 11);
        AddField(table, "GR", 1, 5);
        AddField(table, "SUMMA", 0, 15, 2);
        // The sums by group are A 30.50, B 101.25 and C 7.00. Groups of two rows and of one row
        // are both covered, with fractions that the two-digit format keeps exactly.
        MakeTable(table, {{1, "A", 10.0}, {2, "A", 20.5}, {3, "B", 100.0}, {4, "B", 1.25}, {5, "C", 7.0}});
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        man.StoreName = dir.File("REPMAN.DAT");
        man.MultiStore = false;
        TConfigBase store;
        ASSERT_TRUE(store.Create(man.StoreName));
        store.SetSign(1, "RE");
        TXRInfo t;
        t.Alias = "MOVES_REP";
        t.Caption = "Движения";
        t.SourceKind = 0;
        t.TableAlias = "MOVES";
        // Sorting by GR first keeps the rows of a group together; otherwise one GR value would
        // form several groups and several totals.
        t.SortFields = "GR;ID";
        AddColumn(t, "CID", "Номер", 0, "ID")->Format = "0";
        AddColumn(t, "CGR", "Группа", 1, "GR");
        AddColumn(t, "CSUM", "Сумма", 0, "SUMMA")->Format = "0.00";
        t.NumberColumns();
        t.Write(store, -1);
        store.Close();
        man.Load();
    }
    void TearDown() override
    {
        ClearDatPathList();
        XTableTest::TearDown();
    }
    // The reference result comes from the database itself. Trimming removes any padding of the
    // text field, and the two decimals match the "0.00" format of the column, so both sides can be
    // compared as text.
    std::vector<std::pair<QString, QString>> SqlTotals()
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT GR, SUM(SUMMA) FROM MOVES GROUP BY GR ORDER BY GR";
        q.Open();
        std::vector<std::pair<QString, QString>> out;
        for (q.First(); !q.Eof(); q.Next())
            out.emplace_back(q.Fields()[0].AsString().trimmed(), QString::number(q.Fields()[1].AsFloat(), 'f', 2));
        return out;
    }

    ScriptedPrompts prompts;
    // Saving a template is refused to other users, so the round trip needs this kind.
    UserKindScope user{ukAdministrator};
    TReportMan man;
};

INSTANTIATE_TEST_SUITE_P(Drivers, XREditGroupsRoundTrip, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(XREditGroupsRoundTrip, AGroupMadeOnThePageFormsItsTotalsAsSqlSumsThem)
{
    {
        // The inner scope destroys the window before the report is read back, so the rest depends
        // on the store alone.
        TXREditForm form(nullptr, &man, false);
        TXRItem* item = man.Find("MOVES_REP");
        ASSERT_NE(item, nullptr);
        man.ReadItem(*item, form.Info);
        form.Info.IsNew = 0;
        form.show();
        QApplication::processEvents();
        form.RepPage->setCurrentWidget(form.TotalsPage);
        TXRGroupsPage& page = *form.Groups;
        QTest::mouseClick(page.NewGroupBtn, Qt::LeftButton);
        // A new group may already carry a name; selecting it all lets the typed characters replace
        // it.
        page.GroupNameEdit->selectAll();
        SendTextAsChars(page.GroupNameEdit, "По группам");
        page.GroupExprEdit->setText("GR");
        // The band buttons must be on the visible page before they can be clicked.
        page.GroupPage->setCurrentWidget(page.BandsPage);
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<TXREditForm2*>(QApplication::activeModalWidget());
            // A failed assertion inside the lambda leaves only the lambda, not the test.
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->windowTitle(), "Полоса подвала группы \"По группам\"");
            editor->LineNameEdit->setText("Итого по группе");
            editor->Pages->setCurrentWidget(editor->ItemsPage);
            QApplication::processEvents();
            editor->activateWindow();
            // The editor has to be the active window before the row is clicked, and activation by
            // the window system takes an unknown time.
            EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
            // Row 2 is "Сумма", after "Номер" and "Группа".
            ClickRow(editor->ColumnsList, 2);
            EXPECT_TRUE(editor->CreatTotalByColmBtn->isEnabled());
            QTest::mouseClick(editor->CreatTotalByColmBtn, Qt::LeftButton);
            QTest::mouseClick(editor->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(page.Bands[1].NewBtn, Qt::LeftButton);
        EXPECT_EQ(Entries(page.FtrLinesList), QStringList{"Итого по группе"});
        QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    TXReport report;
    man.ReadReport("MOVES_REP", *report.Info);
    // One group only: the template has no report-level totals, so nothing but the group made on
    // the page may be stored.
    ASSERT_EQ(report.Info->Groups->Count(), 1);
    const TXRTotalLine& line = *report.Info->Groups->Items(0)->Lines.at(0);
    EXPECT_EQ(line.Items.at(0)->Name, "Итог \"Сумма\"");
    report.SetInfo(*report.Info);
    ASSERT_TRUE(report.Build());
    const std::vector<QString> rows = DumpReportRows(report);
    std::vector<std::pair<QString, QString>> formed;
    QString group;
    // Detail rows come before the total of their group, so the GR value of the latest detail row
    // names the group a total belongs to. After the rows with 10.00 and 20.50, the total line
    // gives the pair A and 30.50. The blank after the line id keeps TLINE1 from matching a longer
    // id.
    for (const QString& row : rows) {
        if (row.startsWith("D ")) group = row.mid(2).split(u'|').value(1);
        else if (row.startsWith(line.Id + ' ')) formed.emplace_back(group, row.mid(line.Id.size() + 1).section(u' ', 0, 0));
    }
    // Comparing whole vectors checks the order and the number of totals as well as the sums. On a
    // mismatch the formed rows are printed.
    EXPECT_EQ(formed, SqlTotals()) << ShowReportRows(rows);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

}  // namespace
