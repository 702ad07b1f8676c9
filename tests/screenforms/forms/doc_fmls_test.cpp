// "Формулы документа" driven by keyboard and mouse over a list of document formulas: new
// formulas labelled in place and placed, labels upper-cased and unique, the formula dialog
// cancelled, edits, moves, copy and paste, the text file; and "Предпочтения" of the Word
// template designer kept in CONFIG.DAT.

#include "screenforms/forms/doc_fmls.h"
#include "screenforms/forms/wrd_preferences.h"

#include "config/config_base.h"
#include "formula/evaluate.h"
#include "screenforms/form_store_fixture.h"
#include "screenforms/forms/doc_fml_clipboard.h"
#include "screenforms/forms/wfml_dialog.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Key presses carrying Cyrillic text (QTest's key tables hold Latin letters only).
void TypeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Runs the formula window over a list of two formulas. Labels reads the list and Rows reads the
// tree, so comparing the two shows that the window follows the list; changes counts the
// notifications the window sends.
class DocFmls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clipboard outlives a test, so a formula copied by an earlier one would still be
        // there.
        QGuiApplication::clipboard()->clear();
        list.Add(new TPrtItem(QStringLiteral("1+1"), S("СУММА"), QStringLiteral("V;A"), S("сумма")));
        list.Add(new TPrtItem(QStringLiteral("2"), S("МЕТКА7"), {}, S("семь")));
        // Replaces the expression constructor: it accepts at once with the text in built, so no
        // constructor window opens. The lambda holds this, which is why TearDown must unregister
        // it before the fixture goes away.
        SetExprBuilder([this](TEvaluate& ev, int, const QString&) {
            ev.SetText(built);
            return true;
        });
    }
    void TearDown() override { SetExprBuilder(nullptr); }

    void Open()
    {
        dialog = std::make_unique<TDocFmls>(list, nullptr, [this] { ++changes; });
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    QStringList Labels() const
    {
        QStringList out;
        for (int i = 0; i < list.Count(); ++i) out << list[i]->Label;
        return out;
    }
    QStringList Rows() const
    {
        QStringList out;
        for (int i = 0; i < dialog->lvFmls->topLevelItemCount(); ++i) out << dialog->lvFmls->topLevelItem(i)->text(0);
        return out;
    }
    // A real click makes the row both current and selected. The current row alone is not enough
    // for the buttons, as the first test shows.
    void Select(int row)
    {
        QTreeWidgetItem* item = dialog->lvFmls->topLevelItem(row);
        QTest::mouseClick(dialog->lvFmls->viewport(), Qt::LeftButton, {},
                          dialog->lvFmls->visualItemRect(item).center());
    }
    QLineEdit* Editor() const
    {
        // Pending events are handled first so that an in-place editor requested just before exists
        // by now. The visibility check passes over an editor that is already closed but not yet
        // deleted.
        QApplication::processEvents();
        for (QLineEdit* e : dialog->lvFmls->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // Types the label over the proposed one and presses Enter (Escape without a label).
    void TypeLabel(const QString& label)
    {
        QLineEdit* e = Editor();
        ASSERT_NE(e, nullptr);
        // A null string, not merely an empty one, asks for Escape.
        if (label.isNull()) {
            QTest::keyClick(e, Qt::Key_Escape);
        } else {
            e->selectAll();
            TypeText(e, label);
            QTest::keyClick(e, Qt::Key_Return);
        }
        // Leaves time for what follows the end of editing, such as removal of the row or the
        // opening of the formula dialog.
        QTest::qWait(30);
    }
    // The next formula dialog: its description typed and OK, or Cancel.
    void AnswerFormula(bool ok, const QString& descr = {})
    {
        // Must be called before the action that opens the formula dialog: a modal dialog holds its
        // caller, and the timer answers from inside the dialog's event loop. It looks every 10 ms
        // until a TWFmlDialog is the active modal window. As a child of the window under test, the
        // timer cannot outlive it.
        auto* timer = new QTimer(dialog.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, ok, descr, this] {
            auto* d = qobject_cast<TWFmlDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            auto* formula = d->findChild<QLineEdit*>(QStringLiteral("FormulaEdit"));
            // OK waits until the formula field shows the text from the constructor, 3*3 by
            // default; Cancel does not wait for it.
            if (formula && ok && formula->text() != built) return;  // the constructor first
            // Stopped before the click, since closing the dialog can process events and would let
            // the timer answer again.
            timer->stop();
            if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("DescrEdit")); edit && ok) edit->setText(descr);
            QTest::mouseClick(d->findChild<QPushButton*>(ok ? QStringLiteral("OkButton") : QStringLiteral("CancelButton")),
                              Qt::LeftButton);
            // Deletion is deferred because this code runs inside the timer's own signal.
            timer->deleteLater();
        });
        timer->start();
    }
    void WaitNoModal()
    {
        // Waits at most about 2 seconds (200 times 10 ms), so a dialog that never closes cannot
        // hold this loop for ever; the extra 20 ms let the window finish its update.
        for (int i = 0; i < 200 && QApplication::activeModalWidget(); ++i) QTest::qWait(10);
        QTest::qWait(20);
    }

    ScriptedPrompts prompts;
    TTList<TPrtItem> list{true};
    // Declared after list, so it is destroyed before the list it refers to.
    std::unique_ptr<TDocFmls> dialog;
    int changes = 0;
    QString built = QStringLiteral("3*3");
};

// Adding goes through three stages: the place is chosen, the label is typed into a new row, and
// the formula dialog fills the rest. The list changes after the last stage; leaving at an earlier
// one removes the row again.
TEST_F(DocFmls, ANewFormulaIsLabelledInPlacePlacedAndWrittenByTheFormulaDialog)
{
    Open();
    EXPECT_EQ(Rows(), (QStringList{S("СУММА"), S("МЕТКА7")}));
    EXPECT_EQ(dialog->lvFmls->currentItem(), dialog->lvFmls->topLevelItem(0));
    EXPECT_FALSE(dialog->bEdit->isEnabled());  // the focus mark without a selection

    // Before the focused first row: the placement question, the proposed МЕТКА8 accepted.
    prompts.AnswerChoice(1);
    // Choice 1 puts the formula before the current row and choice 2, used by the paste test, after
    // it. The formula answer is prepared now because the dialog opens as soon as the label is
    // accepted.
    AnswerFormula(true, S("утроенная"));
    QTest::mouseClick(dialog->bNew, Qt::LeftButton);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), S("МЕТКА8"));
    // While the label is being typed the row has no formula in the list yet, so editing and moving
    // are off.
    EXPECT_FALSE(dialog->bEdit->isEnabled());
    EXPECT_FALSE(dialog->sbDown->isEnabled());
    QTest::keyClick(Editor(), Qt::Key_Return);
    WaitNoModal();
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].caption, S("Новая формула"));
    EXPECT_EQ(prompts.choices[0].groupCaption, S("Добавить..."));
    EXPECT_EQ(Labels(), (QStringList{S("МЕТКА8"), S("СУММА"), S("МЕТКА7")}));
    EXPECT_EQ(list[0]->Formula, S("3*3"));
    EXPECT_EQ(list[0]->Descr, S("утроенная"));
    EXPECT_EQ(Rows(), Labels());
    EXPECT_EQ(dialog->lvFmls->topLevelItem(0)->text(2), S("утроенная"));
    // The whole addition, label and formula together, is reported as one change.
    EXPECT_EQ(changes, 1);

    // A label typed in lower case that is taken: refused, the row gone, the buttons off.
    prompts.AnswerChoice(0).Answer(mrOk, S("Дублирование имени!"));
    // No formula answer is prepared here: the typed label becomes СУММА, which is taken, and the
    // addition must end before the formula dialog opens.
    QTest::mouseClick(dialog->bNew, Qt::LeftButton);
    TypeLabel(S("сумма"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Rows(), Labels());
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(dialog->bEdit->isEnabled());

    // Escape, and the formula dialog cancelled: nothing added.
    dialog->NewFormula(TDocFmls::AtEnd);
    TypeLabel(QString());
    AnswerFormula(false);
    // The position is passed directly, so no placement question is asked. Here the label is
    // accepted and it is the formula dialog that drops the addition.
    dialog->NewFormula(TDocFmls::After);
    TypeLabel(S("новая"));
    WaitNoModal();
    EXPECT_EQ(Rows(), Labels());
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(changes, 1);

    // After the focused row, typed in lower case: stored upper-cased.
    Select(1);
    AnswerFormula(true);
    dialog->NewFormula(TDocFmls::After);
    TypeLabel(S("итог"));
    WaitNoModal();
    // Row 1 was СУММА, so the new formula lands at index 2, ahead of МЕТКА7.
    EXPECT_EQ(Labels(), (QStringList{S("МЕТКА8"), S("СУММА"), S("ИТОГ"), S("МЕТКА7")}));
    EXPECT_EQ(Rows(), Labels());
    // A picture for looking at, written beside the test program; no check depends on it.
    dialog->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("doc_fmls.png")));
}

TEST_F(DocFmls, AnEmptyListTakesTheFirstFormulaWithoutAskingWhere)
{
    // Emptied before the window opens, so the window is built on an empty list.
    list.Clear();
    Open();
    EXPECT_FALSE(dialog->bDelete->isEnabled());
    AnswerFormula(true);
    QTest::mouseClick(dialog->bNew, Qt::LeftButton);  // a question here would fail the test
    ASSERT_NE(Editor(), nullptr);
    // Without a label to count from, the numbering starts at 1.
    EXPECT_EQ(Editor()->text(), S("МЕТКА1"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    WaitNoModal();
    EXPECT_EQ(Labels(), QStringList{S("МЕТКА1")});
    EXPECT_TRUE(prompts.choices.empty());
}

TEST_F(DocFmls, LabelsMovesDeletionAndNewFromCurrentChangeTheListAtOnce)
{
    Open();
    // Relabelling: upper-cased; a taken label leaves the old one.
    Select(1);
    QTest::mouseClick(dialog->bEditLabel, Qt::LeftButton);
    TypeLabel(S("семь"));
    EXPECT_EQ(Labels(), (QStringList{S("СУММА"), S("СЕМЬ")}));
    EXPECT_EQ(changes, 1);
    // Upper-cased, the typed label equals that of row 0, so one message is expected and the row
    // keeps СЕМЬ.
    prompts.Answer(mrOk, S("Дублирование имени!"));
    Select(1);
    dialog->EditLabel();
    TypeLabel(S("Сумма"));
    EXPECT_EQ(Labels(), (QStringList{S("СУММА"), S("СЕМЬ")}));
    EXPECT_EQ(Rows(), Labels());

    // Moves: the first row cannot go up nor the last down.
    Select(0);
    EXPECT_FALSE(dialog->sbUp->isEnabled());
    EXPECT_TRUE(dialog->sbDown->isEnabled());
    QTest::mouseClick(dialog->sbDown, Qt::LeftButton);
    EXPECT_EQ(Labels(), (QStringList{S("СЕМЬ"), S("СУММА")}));
    EXPECT_EQ(Rows(), Labels());
    // The selection moves with the formula: it now stands on the last row, so down is off and up
    // is on.
    EXPECT_FALSE(dialog->sbDown->isEnabled());
    EXPECT_TRUE(dialog->sbUp->isEnabled());
    // Column 1 is the formula, which shows that the whole row moved and not just its label.
    EXPECT_EQ(dialog->lvFmls->topLevelItem(1)->text(1), QStringLiteral("1+1"));

    // New from the current: its formula and description, not its options, the next label.
    dialog->NewFromCurrent();
    ASSERT_EQ(list.Count(), 3);
    // СУММА has no number of its own, so the free label is made by adding 1 to it.
    EXPECT_EQ(list[2]->Label, S("СУММА1"));
    EXPECT_EQ(list[2]->Formula, QStringLiteral("1+1"));
    EXPECT_EQ(list[2]->Descr, S("сумма"));
    EXPECT_TRUE(list[2]->Options.isEmpty());

    // Delete asks; No keeps, Yes removes.
    prompts.Answer(mrNo, S("Удалить формулу?")).Answer(mrYes, S("Удалить формулу?"));
    // The two answers are used in order: the button click gets No, the Delete key gets Yes. The
    // key thus asks the same question as the button.
    Select(0);
    QTest::mouseClick(dialog->bDelete, Qt::LeftButton);
    EXPECT_EQ(list.Count(), 3);
    Select(0);
    QTest::keyClick(dialog->lvFmls, Qt::Key_Delete);
    EXPECT_EQ(Labels(), (QStringList{S("СУММА"), S("СУММА1")}));
    EXPECT_EQ(Rows(), Labels());
    EXPECT_EQ(prompts.shown().back().caption, S("Мастер шаблонов"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(DocFmls, APastedFormulaTakesAFreeLabelAndItsPlace)
{
    Open();
    Select(0);
    // Ctrl+Ins copies and Shift+Ins pastes.
    QTest::keyClick(dialog->lvFmls, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_TRUE(DocFmlOnClipboard());
    // After the focused second row, under the next label built on СУММА.
    Select(1);
    prompts.AnswerChoice(2);
    QTest::keyClick(dialog->lvFmls, Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(prompts.choices.size(), 1u);
    // The question names the copied formula by its original label, although it is stored under a
    // new one.
    EXPECT_EQ(prompts.choices[0].caption, S("Формула СУММА"));
    EXPECT_EQ(Labels(), (QStringList{S("СУММА"), S("МЕТКА7"), S("СУММА1")}));
    EXPECT_EQ(list[2]->Formula, QStringLiteral("1+1"));
    EXPECT_EQ(Rows(), Labels());
    // Cancelling the question pastes nothing.
    prompts.AnswerChoice(-1);
    dialog->PasteFormula();
    EXPECT_EQ(list.Count(), 3);
    // One change for the paste that went through; neither the copying nor the cancelled paste is
    // reported.
    EXPECT_EQ(changes, 1);
}

TEST_F(DocFmls, TheListIsSavedAsUtf8TextWithTabs)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Formulae.txt"));
    Open();
    prompts.AnswerFile(file);
    QTest::mouseClick(dialog->bSave, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral("*.txt")));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark and has one line for each formula: label,
    // formula and description with tabs between them. The options, V;A for the first formula, are
    // not written.
    EXPECT_EQ(in.readAll(), QByteArray("\xEF\xBB\xBF") + S("СУММА\t1+1\tсумма\nМЕТКА7\t2\tсемь\n").toUtf8());
    EXPECT_EQ(changes, 0);
    // A folder that cannot be written: told, the list kept.
    prompts.AnswerFile(dir.filePath(QStringLiteral("none/Formulae.txt"))).Answer(mrOk, S("Не удалось записать"));
    dialog->SaveToFile();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(list.Count(), 2);
}

// Checks the preferences in two places: the block held in memory and the values in CONFIG.DAT,
// which Stored reads through a separate connection of its own.
class WrdPreferences : public FormStoreTest {
protected:
    void TearDown() override
    {
        // The block is global to the program, so styles set here would reach later tests.
        WordDesignerPrefs() = {};
        FormStoreTest::TearDown();
    }
    static bool Stored(int number, bool& value)
    {
        TConfigBase store;
        if (!store.Open(GetConfigDatName(), false, QString())) return false;
        // Part and collection numbers above zero mean found; a missing one yields false, as a
        // missing value does.
        const int part = store.OpenPart(-1, QStringLiteral("WORDPRT"), false);
        const int coll = part > 0 ? store.OpenCollection(part, QStringLiteral("WORDWIZPREFS"), false) : 0;
        const bool read = coll > 0 && store.ReadBool(coll, number, value);
        store.Close();
        return read;
    }
    ScriptedPrompts prompts;
};

TEST_P(WrdPreferences, TheStylesOfEachKindAreEditedApartAndKeptAcrossRuns)
{
    // Nothing stored: every kind plain.
    WordDesignerPrefs() = {};
    LoadWordDesignerPrefs();
    for (TWordFmlPlace p : {TWordFmlPlace::Regular, TWordFmlPlace::InTable, TWordFmlPlace::InTotals})
        EXPECT_EQ(WordFmlStyleFor(p), TWordFmlStyle{});

    TWrdPreferences d;
    d.show();
    EXPECT_TRUE(d.rbRegular->isChecked());
    // The click goes to x = 6, on the box itself, because the middle of a wide check box or radio
    // button may lie past its text, where a click has no effect.
    QTest::mouseClick(d.cbItalic, Qt::LeftButton, {}, QPoint(6, d.cbItalic->height() / 2));
    QTest::mouseClick(d.rbDetailt, Qt::LeftButton, {}, QPoint(6, d.rbDetailt->height() / 2));
    // The boxes show the style of the chosen kind, so the italic just set for regular text is not
    // seen here.
    EXPECT_FALSE(d.cbItalic->isChecked());
    d.cbBold->click();
    QTest::mouseClick(d.rbItogi, Qt::LeftButton, {}, QPoint(6, d.rbItogi->height() / 2));
    d.cbUnderline->click();
    d.cbBold->click();
    QTest::mouseClick(d.rbRegular, Qt::LeftButton, {}, QPoint(6, d.rbRegular->height() / 2));
    // Coming back to the first kind shows the style set before, so unsaved edits are held for each
    // kind separately.
    EXPECT_TRUE(d.cbItalic->isChecked());
    EXPECT_FALSE(d.cbBold->isChecked());
    d.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("wrd_preferences.png")));
    // Nothing reaches the block before OK.
    EXPECT_EQ(WordDesignerPrefs().For(TWordFmlPlace::InTable), TWordFmlStyle{});
    QTest::mouseClick(d.bOk, Qt::LeftButton);

    // The number is kind times 3 plus style, with the kinds regular, table, totals and the styles
    // bold, italic, underline. Italic regular is 1, bold in tables 3, and bold and underline in
    // totals 6 and 8.
    const bool expected[9] = {false, true, false, true, false, false, true, false, true};
    for (int n = 0; n < 9; ++n) {
        // Starts with the opposite value, so a read that leaves it untouched fails the comparison.
        bool value = !expected[n];
        ASSERT_TRUE(Stored(n, value)) << n;
        EXPECT_EQ(value, expected[n]) << n;
    }
    // The next run reads them back.
    WordDesignerPrefs() = {};
    // LoadWordDesignerPrefs is not called after the reset: asking for a style has to load the
    // block by itself.
    EXPECT_EQ(WordFmlStyleFor(TWordFmlPlace::InTable), (TWordFmlStyle{true, false, false}));
    EXPECT_EQ(WordFmlStyleFor(TWordFmlPlace::InTotals), (TWordFmlStyle{true, false, true}));
    EXPECT_EQ(WordFmlStyleFor(TWordFmlPlace::Regular), (TWordFmlStyle{false, true, false}));

    // Cancel keeps the block and the store.
    TWrdPreferences again;
    again.show();
    // Switches the stored italic off, a change that Cancel must drop.
    again.cbItalic->click();
    QTest::mouseClick(again.bCancel, Qt::LeftButton);
    EXPECT_TRUE(WordFmlStyleFor(TWordFmlPlace::Regular).Italic);
    bool italic = false;
    ASSERT_TRUE(Stored(1, italic));
    EXPECT_TRUE(italic);
}

INSTANTIATE_TEST_SUITE_P(Drivers, WrdPreferences, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
