// The typical operations in their real window on the offscreen platform: header rows in the
// header colour, the operation's name in the status line, a number typed into a new row, a
// value refused in a header, a line inserted by the window's command and a header kept when
// its deletion is answered No.

#include "accounting/kor_ch_form.h"
#include "commondb/memory_params.h"
#include "platform/db/field.h"
#include "formula/evaluate.h"
#include "common/forms/get_controls.h"
#include "formula/forms/expr_builder.h"
#include "tables/forms/tbl_expr_builder.h"
#include "platform/db/query.h"
#include "tables/tbl_info.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "accounting/gx_journal.h"
#include "tableforms/tf_toolbar.h"
#include "tables/xtable.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The fixture creates the chart of accounts, the operations and their groups, saves a form
// description for KOR_CH and opens it as a real MDI window. Tests act through keys and buttons,
// then compare the window's table, the status label, the recorded prompts and the rows read back
// by a separate query. Within a test the steps build on each other: the line numbers and row
// counts expected late depend on the rows added earlier.
class KorChForm : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        RegisterKorChTfComs();
        InstallKorChWindowSteps();
        TTblInfo chart;
        Describe(chart, QStringLiteral("PLAN_CH"));
        AddField(chart, "CH", 1, 8);
        AddField(chart, "NAME", 1, 40);
        AddField(chart, "ANAL_CODE", 1, 8);
        MakeTable(chart, {{QStringLiteral("60"), QStringLiteral("Поставщики"), QStringLiteral("пар")},
                          {QStringLiteral("51"), QStringLiteral("Расчетный счет"), QVariant()}});
        TTblInfo kor;
        Describe(kor, QStringLiteral("KOR_CH"));
        AddField(kor, "OPER", 1, 4);
        AddField(kor, "OPERS", 1, 4);
        AddField(kor, "NOM_STR", 0, 0, 0, {}, 11);
        AddField(kor, "COMMENT", 1, 40);
        AddField(kor, "V_DBT", 1, 8);
        AddField(kor, "C_KRT", 1, 8);
        AddField(kor, "FORMULA", 1, 60);
        AddField(kor, "GRP", 1, 10);
        TTblIndex* pk = kor.Indexes.Add();
        pk->Name = QStringLiteral("KOR_CH_PK");
        // The pair of operation and line number is unique, so putting a line in the middle means
        // renumbering the ones after it. OPERS is filled in every row, while OPER is filled only
        // in a header.
        pk->Key = QStringLiteral("OPERS;NOM_STR");
        pk->Primary = pk->Unique = true;
        const QVariant n;
        MakeTable(kor, {{"  12", "  12", 0, "Двенадцатая", n, n, n, "01"},
                        {n, "  12", 1, "строка 1", "60", "51", "СУММА", "01"},
                        {n, "  12", 2, "строка 2", "60", "51", n, "01"},
                        {n, "  12", 3, "строка 3", "60", "51", n, "01"}});
        TTblInfo groups;
        Describe(groups, QStringLiteral("KOR_GRP"));
        AddField(groups, "KOD", 1, 10);
        AddField(groups, "DESCR", 1, 40);
        TTblIndex* byCode = groups.Indexes.Add();
        byCode->Name = QStringLiteral("KOR_GRP_PK");
        byCode->Key = QStringLiteral("KOD");
        byCode->Primary = byCode->Unique = true;
        // Two groups, in code order: operation 12 is in "01", and the group dialog's test moves
        // one step down to "02".
        MakeTable(groups, {{QStringLiteral("01"), QStringLiteral("Основные средства")}, {QStringLiteral("02"), QStringLiteral("Амортизация")}});
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QStringLiteral("KOR_CH");
        // These ids are what ButtonOf searches for. "OTHER" is there to get the message for a
        // button that has no handling.
        for (const char* id : {"FORMULA", "DOUBLE", "GROUPER", "COLOR", "MNEM", "OTHER"}) {
            TTfToolItem* b = info.ToolBar.Add();
            b->ButtonID = b->Hint = QString::fromLatin1(id);
        }
        info.TblAlias = QStringLiteral("KOR_CH");
        info.Title = QStringLiteral("Типовые операции");
        // The column order matters: a test presses Right on C_KRT and expects to land on FORMULA.
        for (const char* f : {"OPER", "OPERS", "NOM_STR", "COMMENT", "V_DBT", "C_KRT", "FORMULA", "GRP"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
        }
        GetTfMan()->SaveInfo(info, true);
        // The area is sized and shown before any form opens, because the tests check visibility,
        // keyboard focus and painted pixels.
        main.area.resize(1000, 600);
        main.area.show();
    }
    void TearDown() override
    {
        // The windows go first, while the tables and form descriptions they work with still exist.
        // subWindowList returns a copy, so deleting during the loop doesn't disturb it.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        GetTblMan()->CloseLookupTables(true);
        SetTfMenuAccessProvider({});
        // The manager outlives the test, so its forms, loaded flag and store name are reset before
        // the next fixture fills it.
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        XTableTest::TearDown();
    }
    // Shows the form through the manager, as the program would, and returns null if the item is
    // missing, the showing fails or the window is of another type. Callers check for null before
    // going on.
    TTfWndForm* Open()
    {
        TTfItem* item = GetTfMan()->FindItem(QStringLiteral("KOR_CH"));
        if (!item || !GetTfMan()->ShowForm(nullptr, item, nullptr, false)) return nullptr;
        auto* form = dynamic_cast<TTfWndForm*>(item->Window);
        if (form) {
            // Keys sends its text to the widget in focus, so the window is made active and the
            // grid focused before any typing.
            QApplication::setActiveWindow(form->window());
            form->Grid().setFocus();
        }
        return form;
    }
    // Types the text and ends it with Return. The focus widget is looked up for each letter,
    // because after F2 the letters belong to the cell's editor and not to the grid. Letters travel
    // as event text without a key code: QTest's keyClicks goes through Latin-1 and would lose the
    // Cyrillic ones.
    void Keys(TTfWndForm& form, const QString& text)
    {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget() ? QApplication::focusWidget() : &form.Grid(), Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Enters a value as a user does: selects the column, opens its editor with F2, types and
    // confirms. What the table refuses is therefore refused here too.
    void Type(TTfWndForm& form, const char* alias, const QString& text)
    {
        form.Grid().SetSelectedField(&form.Table()->FieldByAlias(QString::fromLatin1(alias)));
        QTest::keyClick(&form.Grid(), Qt::Key_F2);
        Keys(form, text);
    }
    bool To(TTfWndForm& form, const char* opers, int line)
    {
        TXTable& t = *form.Table();
        return t.Locate(QStringLiteral("OPERS;NOM_STR"), {Variant(QString::fromLatin1(opers)), Variant(line)});
    }
    // Reads the lines of operation 12 by its own query, so it shows what was posted and not what
    // is still being edited. The header is left out by NOM_STR>0. Each line gives
    // "number:comment"; a line without a comment gives "4:", and no lines give an empty string.
    QString Lines()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("SELECT NOM_STR, COMMENT FROM KOR_CH WHERE OPERS='  12' AND NOM_STR>0 ORDER BY NOM_STR");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString() + u':' + q.Fields()[1].AsString().trimmed();
        q.Close();
        return out.join(u',');
    }
    // Returns only the prompts that came since the last call and moves `seen` to the end. Calling
    // it and ignoring the result drops the older ones before a check.
    QStringList Shown()
    {
        const QStringList all = prompts.Texts();
        const QStringList fresh = all.mid(seen);
        seen = int(all.size());
        return fresh;
    }
    // Finds the button made for a toolbar item by its id; null when the form has no description or
    // no item has this id.
    QToolButton* ButtonOf(TTfWndForm& form, const char* id)
    {
        for (int i = 0; form.Info() && i < form.Info()->ToolBar.Count(); ++i)
            if (form.Info()->ToolBar.GetItem(i)->ButtonID == QLatin1String(id))
                return static_cast<QToolButton*>(form.Info()->ToolBar.GetItem(i)->Button);
        return nullptr;
    }
    // Runs `work` on the modal dialog the click opens, then presses the button.
    void WithDialog(QToolButton* button, const char* name, std::function<void(QDialog&)> work)
    {
        // Set before the click, since the click doesn't return until the modal dialog closes. The
        // lambda copies its captures, `work` included.
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String(name)) {
                ADD_FAILURE() << "no dialog " << name;
                // An unexpected dialog is closed after the failure is recorded, so the click can
                // return and the test end.
                if (dialog) dialog->reject();
                return;
            }
            // Pictures are written only when the environment names a directory for them; the
            // checks don't depend on it.
            if (const char* dir = std::getenv("TRAMIN_TEST_PICTURES"))
                dialog->grab().save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(name) + QStringLiteral(".png"));
            work(*dialog);
        });
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString Status(TTfWndForm& form)
    {
        auto* label = form.findChild<QLabel*>(QStringLiteral("KorChOperName"));
        // A missing label gives a readable text in the failed comparison instead of a null access.
        return label ? label->text() : QStringLiteral("<no panel>");
    }

    ScriptedPrompts prompts;
    // How many prompts Shown has already returned.
    int seen = 0;
    MdiMain main;
    // Keeps the parameters in memory; the colour test reads the stored cfg_opercolor straight from
    // its values.
    MemoryParams params;
    int access = 2;
};

TEST_P(KorChForm, OperationsAreEnteredNumberedAndKept)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    TXTable& t = *form->Table();
    ASSERT_TRUE(To(*form, "  12", 0));
    // The status line is compared only after pending events have run; the same is done after each
    // later move.
    QApplication::processEvents();
    EXPECT_EQ(Status(*form), QStringLiteral("  12: Двенадцатая"));
    auto* panel = form->findChild<QLabel*>(QStringLiteral("KorChOperName"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), 300);
    EXPECT_TRUE(panel->isVisible());
    // The header row is written in blue, the lines in the grid's own colour.
    QColor header = Qt::black, line = Qt::black;
    // The hook gets the field and may change the colour passed in. Starting from black shows the
    // difference: a header turns it blue, a line leaves it black.
    form->Grid().Colors.FontHook(t.FieldByAlias(QStringLiteral("COMMENT")), header);
    EXPECT_EQ(header, QColor(0, 0, 255));
    ASSERT_TRUE(To(*form, "  12", 1));
    form->Grid().Colors.FontHook(t.FieldByAlias(QStringLiteral("COMMENT")), line);
    EXPECT_EQ(line, QColor(Qt::black));
    QApplication::processEvents();
    EXPECT_EQ(Status(*form), QStringLiteral("  12: Двенадцатая"));
    QImage picture = form->grab().toImage();
    if (const char* dir = std::getenv("TRAMIN_TEST_PICTURES")) picture.save(QString::fromLocal8Bit(dir) + QStringLiteral("/kor_ch.png"));
    int blue = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Counts only nearly pure blue. Smoothed edges of letters blend with the background
            // and mostly fall outside these limits, so a low threshold of 20 pixels is enough.
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60) ++blue;
        }
    EXPECT_GT(blue, 20) << "the header's text is blue on the picture";

    // A new row begins with its operation number: a new number makes a header.
    QTest::keyClick(&form->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(t.State(), dsInsert);
    EXPECT_EQ(form->Grid().SelectedField(), &t.FieldByAlias(QStringLiteral("OPER")));
    QTest::keyClick(&form->Grid(), Qt::Key_F2);
    Keys(*form, QStringLiteral("20"));
    // The typed "20" is padded to "  20" and copied to OPERS. No such operation exists, so the row
    // becomes a header and the cursor goes on to its name.
    EXPECT_EQ(t.FieldByAlias(QStringLiteral("OPERS")).AsString(), QStringLiteral("  20"));
    EXPECT_EQ(form->Grid().SelectedField(), &t.FieldByAlias(QStringLiteral("COMMENT")));
    QTest::keyClick(&form->Grid(), Qt::Key_F2);
    Keys(*form, QStringLiteral("Двадцатая"));
    QTest::keyClick(&form->Grid(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Status(*form), QStringLiteral("  20: Двадцатая"));
    // Moving to another operation's row names that operation.
    QTest::keyClick(&form->Grid(), Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(t.FieldByAlias(QStringLiteral("OPERS")).AsString(), QStringLiteral("  12"));
    EXPECT_EQ(Status(*form), QStringLiteral("  12: Двенадцатая"));
    // ... and the number of an operation that exists its next line.
    QTest::keyClick(&form->Grid(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&form->Grid(), Qt::Key_F2);
    Keys(*form, QStringLiteral("12"));
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(Lines(), QStringLiteral("1:строка 1,2:строка 2,3:строка 3,4:"));

    // A header takes no accounts.
    ASSERT_TRUE(To(*form, "  12", 0));
    // The answer has to be ready before the typing, because the refusal is shown while the value
    // is being entered. The empty Shown call after it drops earlier prompts.
    prompts.Answer(mrOk);
    Shown();
    Type(*form, "V_DBT", QStringLiteral("60"));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("В заголовок типовой операции эти сведения не заносятся")});
    // A refused value may leave the row in edit state. Escape is sent only then, so that the next
    // step starts from a browsed table.
    if (t.State() != dsBrowse) QTest::keyClick(&form->Grid(), Qt::Key_Escape);
    EXPECT_EQ(t.State(), dsBrowse);

    // A line after line 1 by the window's insert command: the later ones move up.
    ASSERT_TRUE(To(*form, "  12", 1));
    QTest::keyClick(&form->Grid(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(Lines(), QStringLiteral("1:строка 1,2:,3:строка 2,4:строка 3,5:"));
    EXPECT_EQ(t.FieldByAlias(QStringLiteral("NOM_STR")).AsInteger(), 2);

    // F7 on a line's formula opens the formula constructor; its text goes into the line.
    QString caption;
    // Replaces the constructor by one that writes a fixed formula and reports acceptance, so no
    // window opens. It holds `caption` by reference and is removed right after F7.
    SetExprBuilder([&](TEvaluate& ev, int, const QString& c) {
        caption = c;
        ev.SetText(QStringLiteral("СУММА"));
        return true;
    });
    form->Grid().SetSelectedField(&t.FieldByAlias(QStringLiteral("C_KRT")));
    QTest::keyClick(&form->Grid(), Qt::Key_Right);
    ASSERT_EQ(form->Grid().SelectedField(), &t.FieldByAlias(QStringLiteral("FORMULA")));
    QApplication::processEvents();
    QTest::keyClick(&form->Grid(), Qt::Key_F7);
    SetExprBuilder(nullptr);
    EXPECT_EQ(caption, QStringLiteral("Формула для расчета суммы проводки"));
    EXPECT_EQ(t.FieldByAlias(QStringLiteral("FORMULA")).AsString(), QStringLiteral("СУММА"));
    QTest::keyClick(&form->Grid(), Qt::Key_S, Qt::ControlModifier);

    // Deleting the header, answered No, keeps the operation.
    ASSERT_TRUE(To(*form, "  12", 0));
    prompts.Answer(mrNo, QStringLiteral("Удалить операцию целиком?"));
    QTest::keyClick(&form->Grid(), Qt::Key_F4);
    // The prepared answer is tied to the question's text, so this also proves that the question
    // was asked.
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Lines(), QStringLiteral("1:строка 1,2:,3:строка 2,4:строка 3,5:"));
    // Yes deletes it whole.
    prompts.Answer(mrYes, QStringLiteral("Удалить операцию целиком?"));
    QTest::keyClick(&form->Grid(), Qt::Key_F4);
    EXPECT_EQ(Lines(), QString());
    TQuery q;
    q.DatabaseName = QStringLiteral("XTEST");
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM KOR_CH");
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), 1);
    q.Close();
    form->Close();
}

TEST_P(KorChForm, TheToolbarsCommands)
{
    // Set before the window opens and taken back at the end of the test, since the fixture's
    // TearDown doesn't reset it.
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    TXTable& t = *form->Table();
    ASSERT_TRUE(To(*form, "  12", 0));
    // The formula constructor, the real one: a formula typed there goes into the line.
    InstallExprBuilder();
    ASSERT_TRUE(To(*form, "  12", 1));
    // The button is pressed with COMMENT selected, and the formula must still go to FORMULA.
    form->Grid().SetSelectedField(&t.FieldByAlias(QStringLiteral("COMMENT")));
    QApplication::processEvents();
    QTimer::singleShot(0, [&] {
        auto* builder = qobject_cast<TExprBuilder*>(QApplication::activeModalWidget());
        if (!builder) {
            ADD_FAILURE() << "no formula constructor";
            return;
        }
        // Waits for the constructor to finish filling, at most 500 steps of 5 ms, about 2.5
        // seconds.
        for (int i = 0; i < 500 && builder->Filling(); ++i) QTest::qWait(5);
        EXPECT_EQ(builder->windowTitle(), QStringLiteral("Формула для расчета суммы проводки"));
        builder->eFormula->setFocus();
        builder->eFormula->selectAll();
        for (QChar c : QStringLiteral("СУММА*2"))
            QTest::sendKeyEvent(QTest::Click, builder->eFormula, Qt::Key_unknown, QString(c), Qt::NoModifier);
        if (const char* dir = std::getenv("TRAMIN_TEST_PICTURES"))
            builder->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/kor_ch_formula.png"));
        QTest::mouseClick(builder->gbOk, Qt::LeftButton);
    });
    QTest::mouseClick(ButtonOf(*form, "FORMULA"), Qt::LeftButton);
    // Both builder hooks are cleared, so that later tests don't open the real constructor.
    SetExprBuilder(nullptr);
    SetExprBuilderForTypes(nullptr);
    EXPECT_EQ(t.FieldByAlias(QStringLiteral("FORMULA")).AsString(), QStringLiteral("СУММА*2"));
    // The formula may still be unposted; it is saved before the move to the header, from which the
    // operation is copied next.
    if (t.State() != dsBrowse) t.Post();
    ASSERT_TRUE(To(*form, "  12", 0));

    // A new operation from the current one: a taken number keeps the dialog open.
    QToolButton* dbl = ButtonOf(*form, "DOUBLE");
    ASSERT_NE(dbl, nullptr);
    prompts.Answer(mrOk, QStringLiteral("Типовая операция с таким номером уже существует"));
    WithDialog(dbl, "KorChNewOper", [](QDialog& d) {
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("GETEDIT"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), 4);
        edit->setFocus();
        // "12" is taken, so OK brings the prompt and the dialog stays. Then "15" is free, and
        // Return closes it.
        QTest::keyClicks(edit, QStringLiteral("12"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("15"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(t.FieldByAlias(QStringLiteral("OPER")).AsString(), QStringLiteral("  15"));
    TQuery q;
    q.DatabaseName = QStringLiteral("XTEST");
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM KOR_CH WHERE OPERS='  15'");
    q.Open();
    // The copy has the source's header and its three lines, 1 + 3 = 4 rows.
    EXPECT_EQ(q.Fields()[0].AsInteger(), 4);
    q.Close();

    // The group of operation 15, chosen by keys: the next one after its own.
    WithDialog(ButtonOf(*form, "GROUPER"), "KorChGroup", [](QDialog& d) {
        auto* list = d.findChild<QComboBox*>(QStringLiteral("GroupList"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentText(), QStringLiteral("01"));
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("GroupName"))->text(), QStringLiteral("Амортизация"));
        QTest::keyClick(list, Qt::Key_Return);
        // Return in the list may or may not close the dialog; OK is pressed only if it is still
        // open.
        if (d.isVisible()) QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
    });
    // Assigning a new list replaces the earlier statement, where << would have added to it. The
    // group must have changed in all four rows, not just the header.
    q.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM KOR_CH WHERE OPERS='  15' AND GRP='02'")};
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), 4);
    q.Close();

    // The header colour: pure red is stored as 255 and paints the headers.
    GxJournalServices().PickColor = [](quint32& color) {
        // The lowest byte of the number is red: 255 gives red 255 with green and blue 0, the
        // colour checked below.
        color = 255;
        return true;
    };
    QTest::mouseClick(ButtonOf(*form, "COLOR"), Qt::LeftButton);
    GxJournalServices().PickColor = nullptr;
    // The number is stored as text, padded with spaces on the left.
    EXPECT_EQ(params.values.value(QStringLiteral("cfg_opercolor")), QStringLiteral("       255"));
    QColor header;
    // The colour was picked while operation 15 was current; checking the header of 12 shows it
    // applies to other operations too. This row is also the header that the mnemonic button
    // refuses next.
    ASSERT_TRUE(To(*form, "  12", 0));
    form->Grid().Colors.FontHook(t.FieldByAlias(QStringLiteral("COMMENT")), header);
    EXPECT_EQ(header, QColor(255, 0, 0));

    // A mnemonic only in a line; an unknown button names the form.
    prompts.Answer(mrOk, QStringLiteral("Мнемоника вместо счета вводится только"));
    QTest::mouseClick(ButtonOf(*form, "MNEM"), Qt::LeftButton);
    prompts.Answer(mrOk, QStringLiteral("Для этой кнопки не предусмотрена обработка\nв табличной форме KOR_CH"));
    QTest::mouseClick(ButtonOf(*form, "OTHER"), Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    form->Close();
    SetCurrentUserKindProvider(nullptr);
}

// Both tests run on each driver, with tables created anew by SetUp, so neither depends on rows the
// other left.
INSTANTIATE_TEST_SUITE_P(Drivers, KorChForm, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

}  // namespace
