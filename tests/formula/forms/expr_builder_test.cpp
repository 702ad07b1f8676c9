// The formula constructor on the offscreen platform: its buttons and templates in both name
// modes, the check and its caption by result type, the argument buttons, the translation,
// the tree of identifiers with its groups and its find, a close while the tree fills, and
// the launchers with a kept form.

#include "common/config_params.h"
#include "common/forms/get_controls.h"
#include "formula/evaluate.h"
#include "formula/forms/expr_builder.h"
#include "support/scripted_prompts.h"
#include "tables/forms/tbl_expr_builder.h"
#include "tables/tbl_info.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Typed characters of any script, as the keyboard gives them.
void TypeText(QWidget* widget, const QString& text)
{
    // A text widget inserts the text an event carries, not its key code, so one fixed code serves
    // Cyrillic letters and quotes alike. Each character still gets its own press and release.
    for (QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_A, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_A, QString(ch), Qt::NoModifier);
    }
}

// Keeps the parameters in memory. A test presets a value before it opens the form and later reads
// back what the form wrote.
class FakeParams : public ConfigParamSource {
public:
    std::optional<int> ReadInteger(const QString& code) override
    {
        // A code that was not set gives nullopt rather than 0, so "not configured" stays distinct
        // from "switched off". The count check also keeps operator[] from adding an empty entry on
        // a read.
        return values.count(code) ? std::optional<int>(values[code].toInt()) : std::nullopt;
    }
    bool WriteText(const TParamDef& def, const QString& text) override
    {
        // Stored as text under the same code that ReadInteger looks up, so a written "1" reads
        // back as the integer 1.
        values[def.code] = text;
        return true;
    }
    std::map<QString, QString> values;
};

// A set of document identifiers: two groups, one of them also in a second set.
TEvIdsBF* DocumentIds(int groupNumber = 5)
{
    // Holds five identifiers, four of them visible. The group number parameter reaches SUMMA and
    // SUM_WORDS alone; the others have fixed numbers, which the order of the groups in the tree
    // depends on.
    auto* set = new TEvIdsBF(QString(), QStringLiteral("Документ"));
    // The description starts in lower case and has two lines, because the tree caption is expected
    // to be its first line with a capital: "Сумма документа".
    set->AddId(std::make_unique<TEvIdMem>("SUMMA", QStringLiteral("СУММА"), evtNumber, nullptr,
                                          QStringLiteral("сумма документа\nв рублях"),
                                          TEvGroup(TEvGroup::Numbers, QStringLiteral("Документ"), groupNumber)));
    set->AddId(std::make_unique<TEvIdMem>("SUM_WORDS", QStringLiteral("СУММА_ПРОПИСЬЮ"), evtString, nullptr,
                                          QStringLiteral("Сумма прописью"),
                                          TEvGroup(TEvGroup::Strings, QStringLiteral("Документ"), groupNumber)));
    // Has no local name, no description and no group caption. The tree has to fall back to the
    // Latin name and put it under "Прочие".
    set->AddId(std::make_unique<TEvIdMem>("NODESC", QString(), evtDate, nullptr, QString(),
                                          TEvGroup(TEvGroup::Dates, QString(), 1)));
    // Shares the "Документ" caption with visible identifiers, so if it were listed it would show
    // as one child too many in that group.
    auto hidden = std::make_unique<TEvIdMem>("SECRET", QString(), evtNumber, nullptr, QStringLiteral("Скрытое"),
                                             TEvGroup(TEvGroup::Numbers, QStringLiteral("Документ"), 1));
    hidden->SetHidden(true);
    set->AddId(std::move(hidden));
    auto f = std::make_unique<TEvIdMem>("F", QString(), evtNumber, nullptr, QStringLiteral("Функция"),
                                        TEvGroup(TEvGroup::Numbers, QStringLiteral("Функции"), 2));
    // Placeholders are numbered per type, and an argument that may be omitted stands in square
    // brackets. String, number and optional number thus give F(<стр1>,<число1>,[число2]): the
    // first number is 1 although it is the second argument.
    f->AddArg(TEvCallArg(evtString, 0));
    f->AddArg(TEvCallArg(evtNumber, 0));
    f->AddArg(TEvCallArg(evtNumber, TEvCallArg::MayOmit));
    set->AddId(std::move(f));
    return set;
}

// Gives each test an evaluator with no identifier sets, an in-memory parameter source and room for
// one open form. The form works on the evaluator by reference, so the evaluator has to outlive it.
class ExprBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous source is kept because params dies with the fixture; TearDown has to put
        // the old one back before that.
        oldParams = SetConfigParamSource(&params);
        // Tests compare the number of sets and groups exactly, so nothing may be left in the
        // evaluator but what a test adds.
        OnlyOwnSets();
    }
    void TearDown() override
    {
        // The form goes first, while the evaluator and the fake source are still in place: on its
        // way out it takes its argument set from the evaluator.
        form.reset();
        SetConfigParamSource(oldParams);
    }

    // The evaluator without the sets every evaluator receives.
    void OnlyOwnSets()
    {
        while (ev.Ids.Count() > 0) ev.RemoveIds(ev.Ids.Items(0)->Ids, false);
    }
    // Result type 7 accepts a formula of any type. Calling this again replaces the form, but the
    // new one is built before the old one is destroyed, so for a moment both exist on the same
    // evaluator.
    TExprBuilder& Open(int resultType = 7, const TExprArgTypes& types = {})
    {
        form = std::make_unique<TExprBuilder>(ev, resultType, types);
        form->show();
        // Keyboard focus exists only in an active window, and the checks of hasFocus and
        // focusWidget depend on it.
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
    void WaitFilled()
    {
        // Waits at least 5 ms a round for up to 500 rounds, about 2.5 seconds. qWait runs the
        // event loop, which is what lets the filling go on; a plain sleep would not.
        for (int i = 0; i < 500 && form->Filling(); ++i) QTest::qWait(5);
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_FALSE(form->Filling());
    }
    // Finds the button by its object name and gives null when there is none. Click checks for
    // that; tests that use the result directly rely on the name being right.
    QToolButton* Button(const char* name) { return form->findChild<QToolButton*>(QString::fromLatin1(name)); }
    void Click(const char* name)
    {
        QToolButton* b = Button(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString Text() const { return form->eFormula->toPlainText(); }
    QString Selected() const { return form->eFormula->textCursor().selectedText(); }
    // With a selection this is the end that moves, not necessarily the left one.
    int Caret() const { return form->eFormula->textCursor().position(); }
    QTreeWidgetItem* Node(const QString& caption)
    {
        // Walks the whole tree from the top, group nodes included, and returns the first match, so
        // a caption has to be unique for the result to be certain.
        for (QTreeWidgetItemIterator it(form->tvFuncs); *it; ++it)
            if ((*it)->text(0) == caption) return *it;
        return nullptr;
    }

    FakeParams params;
    ConfigParamSource* oldParams = nullptr;
    ScriptedPrompts prompts;
    TEvaluate ev;
    // Declared after the evaluator and the parameters, so it would be destroyed before them even
    // without the reset in TearDown.
    std::unique_ptr<TExprBuilder> form;
};

TEST_F(ExprBuilderTest, ButtonsTypeTheirTextsAndTemplatesSelectTheirFirstPlaceholder)
{
    struct Case {
        const char* button;
        bool latin;
        QString start;      // the text, its part in brackets «» selected
        QString text;       // the result
        QString selected;   // what is selected afterwards
        // A value of -1 skips the caret check; those cases are settled by the selected
        // placeholder.
        int caret;          // where the caret is when nothing is selected
    } cases[] = {
        {"sbPlus", false, "1", "1+", "", 2},
        {"sbNE", false, "", "!=", "", 2},
        {"sbAnd", false, "", "&", "", 1},
        {"SpeedButton8", false, "", "8", "", 1},
        {"sbMin", false, "", "MIN(<знач1>,<знач2>)", "<знач1>", -1},
        {"sbMax", false, "", "MAX(<знач1>,<знач2>)", "<знач1>", -1},
        {"sbIIF", false, "", "ЕСЛИ(<усл>,<знач1>,<знач2>)", "<усл>", -1},
        {"sbIIF", true, "", "IF(<усл>,<знач1>,<знач2>)", "<усл>", -1},
        {"sbTrue", false, "", "ИСТИНА", "", 6},
        {"sbFalse", true, "", "FALSE", "", 5},
        {"SpeedButton2", false, "«abc»", "(abc)", "", 5},
        {"SpeedButton2", false, "", "()", "", 1},
        {"SpeedButton3", false, "", "[]", "", 1},
        {"SpeedButton4", false, "x«y»", "x\"y\"", "", 4},
        {"SpeedButton5", false, "12", "1", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " latin " << c.latin);
        // Set before Open, so that the new form has the name mode from its start. This is why each
        // case opens a form of its own.
        params.values["cfg_translang"] = c.latin ? "1" : "0";
        Open();
        QString start = c.start;
        // The opening mark is removed before the closing one is looked up, so both positions count
        // in the cleaned text. For "x«y»", from is 1, the rest is "xy»", to is 2, and the
        // selection is "y".
        const int from = int(start.indexOf(u'«'));
        start.remove(u'«');
        const int to = int(start.indexOf(u'»'));
        start.remove(u'»');
        form->eFormula->setPlainText(start);
        form->eFormula->setFocus();
        QTextCursor cur = form->eFormula->textCursor();
        // Without marks the caret goes to the end. For "12" that is position 2, so SpeedButton5
        // takes away the "2" and leaves the caret at 1.
        cur.setPosition(from >= 0 ? from : int(start.size()));
        if (from >= 0) cur.setPosition(to, QTextCursor::KeepAnchor);
        form->eFormula->setTextCursor(cur);
        QWidget* focused = QApplication::focusWidget();
        Click(c.button);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Selected(), c.selected);
        if (c.caret >= 0) EXPECT_EQ(Caret(), c.caret);
        // The buttons leave the focus where it was.
        EXPECT_EQ(QApplication::focusWidget(), focused);
    }
}

TEST_F(ExprBuilderTest, TheCheckReportsErrorsAndTheRequiredResultType)
{
    Open(0);
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(". Возвращаемый тип: Числовой")));
    // A blank formula is good; there is nothing to translate.
    EXPECT_FALSE(Button("sbCheck")->isEnabled());
    EXPECT_EQ(Button("sbCheck")->toolTip(), QStringLiteral("Ошибок нет"));
    EXPECT_FALSE(Button("sbTranslate")->isEnabled());

    form->eFormula->setFocus();
    TypeText(form->eFormula, QStringLiteral("\"a\""));
    // The check button is enabled exactly when the formula has an error, so throughout these tests
    // a disabled sbCheck means a good formula. Here the string is well formed, but a number is
    // required.
    EXPECT_TRUE(Button("sbCheck")->isEnabled());
    EXPECT_EQ(Button("sbCheck")->toolTip(), QStringLiteral("Проверка: есть ошибки"));
    EXPECT_TRUE(Button("sbTranslate")->isEnabled());
    // Typing has already updated the button and its tooltip; the click is what brings the message
    // into lMsg.
    Click("sbCheck");
    EXPECT_EQ(form->lMsg->text(), QStringLiteral("Тип, возвращаемый формулой, должен быть: Числовой"));

    // The evaluator stops after reading the misplaced "*", so the caret is expected at 3, between
    // "*" and "2".
    form->eFormula->setPlainText(QStringLiteral("1+*2"));
    Click("sbCheck");
    EXPECT_FALSE(form->lMsg->text().isEmpty());
    EXPECT_NE(form->lMsg->text(), QStringLiteral("Ошибок нет"));
    // The caret stands where the evaluator found the error, nothing selected.
    EXPECT_EQ(Caret(), 3);
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_TRUE(form->eFormula->hasFocus());

    // Text set by code is checked at once too, without a click, and a good formula clears the
    // message of the previous error.
    form->eFormula->setPlainText(QStringLiteral("2*3"));
    EXPECT_FALSE(Button("sbCheck")->isEnabled());
    EXPECT_TRUE(form->lMsg->text().isEmpty());

    // Any type will do: no caption suffix, no mismatch.
    Open(7);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Конструктор формул"));
    form->eFormula->setPlainText(QStringLiteral("\"a\""));
    EXPECT_FALSE(Button("sbCheck")->isEnabled());
    // Without identifier sets the tree's part is not shown.
    EXPECT_EQ(form->height(), 245);
}

TEST_F(ExprBuilderTest, OnlyTheArgumentsBeforeTheFirstMissingTypeAreOffered)
{
    TExprArgTypes types;
    // Slot 0 and slot 2 get a type and slot 1 stays empty. The offer ends at that gap, so the
    // third argument is left out although it has a type.
    types.Types[0] = vtNumber;
    types.Types[2] = vtNumber;
    Open(7, types);
    EXPECT_TRUE(form->pArgs->isVisible());
    EXPECT_TRUE(Button("sbArg1")->isEnabled());
    EXPECT_EQ(Button("sbArg1")->toolTip(), QStringLiteral("Первый аргумент: Числовой"));
    // @3 has no set entry, so its button stays off.
    EXPECT_FALSE(Button("sbArg3")->isEnabled());
    // 245 is the height without the tree; the strip with the argument buttons adds 25.
    EXPECT_EQ(form->height(), 245 + 25);
    Click("sbArg1");
    EXPECT_EQ(Text(), "@1");
    // @1 passes the check because the form has added a set with its arguments to the evaluator.
    // That is the one set counted below.
    EXPECT_FALSE(Button("sbCheck")->isEnabled());
    const int sets = ev.Ids.Count();
    EXPECT_EQ(sets, 1);
    form.reset();
    // The dialog takes its argument set away again.
    EXPECT_EQ(ev.Ids.Count(), 0);
}

TEST_F(ExprBuilderTest, TheTreeGroupsIdentifiersAndInsertsCallTemplates)
{
    // Here the group has number 5 and the second set gives it 9. The merged node must take 9,
    // whichever set comes first.
    ev.AddIds(DocumentIds(5), true, true);
    // The same group caption in a second set shares the node, with the larger number.
    auto* second = new TEvIdsBF(QString(), QStringLiteral("Ещё"));
    second->AddId(std::make_unique<TEvIdMem>("KOD", QStringLiteral("КОД"), evtString, nullptr,
                                             QStringLiteral("код"), TEvGroup(TEvGroup::Strings, QStringLiteral("Документ"), 9)));
    ev.AddIds(second, true, true);
    Open();
    WaitFilled();
    ASSERT_EQ(form->tvFuncs->topLevelItemCount(), 3);
    // Higher group number first: "Документ" (9), "Функции" (2), "Прочие" (1).
    EXPECT_EQ(form->tvFuncs->topLevelItem(0)->text(0), QStringLiteral("Документ"));
    EXPECT_EQ(form->tvFuncs->topLevelItem(1)->text(0), QStringLiteral("Функции"));
    EXPECT_EQ(form->tvFuncs->topLevelItem(2)->text(0), QStringLiteral("Прочие"));
    // SUMMA and SUM_WORDS from the first set and KOD from the second; a listed SECRET would make
    // it four.
    EXPECT_EQ(form->tvFuncs->topLevelItem(0)->childCount(), 3);  // the hidden one is not listed
    EXPECT_NE(Node(QStringLiteral("Сумма документа")), nullptr);   // first line, upper-cased
    EXPECT_NE(Node(QStringLiteral("NODESC")), nullptr);            // no caption: its name

    // Selecting an identifier describes it; a double click types its call template.
    QTreeWidgetItem* f = Node(QStringLiteral("Функция"));
    ASSERT_NE(f, nullptr);
    // An item under a collapsed parent has no visible rectangle, so the clicks below would have
    // nothing to hit.
    form->tvFuncs->expandItem(f->parent());
    f = Node(QStringLiteral("Функция"));
    form->tvFuncs->setCurrentItem(f);
    form->tvFuncs->scrollToItem(f);
    // Lets the layout and the scrolling settle before the position of the item is taken.
    QTest::qWait(10);
    EXPECT_EQ(form->lName->text(), "F");
    EXPECT_EQ(form->lType->text(), QStringLiteral("Числовой"));
    EXPECT_EQ(form->Label8->text(), QStringLiteral("Описание (см.справку):"));
    EXPECT_TRUE(form->bAdd->isEnabled());
    const QRect r = form->tvFuncs->visualItemRect(f);
    QTest::mouseClick(form->tvFuncs->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(form->tvFuncs->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(Text(), QStringLiteral("F(<стр1>,<число1>,[число2])"));
    EXPECT_EQ(Selected(), QStringLiteral("<стр1>"));
    EXPECT_TRUE(form->eFormula->hasFocus());
    // A group node describes nothing.
    form->tvFuncs->setCurrentItem(f->parent());
    EXPECT_FALSE(form->bAdd->isEnabled());
    EXPECT_TRUE(form->lName->text().isEmpty());

    // The Latin mode shows and types the Latin names, and is kept.
    QTreeWidgetItem* summa = Node(QStringLiteral("Сумма документа"));
    form->tvFuncs->setCurrentItem(summa);
    EXPECT_EQ(form->lName->text(), QStringLiteral("СУММА"));
    // A check box reacts on its indicator and label, not on its whole width. A point near the left
    // edge hits the indicator even if the widget is much wider than its text.
    QTest::mouseClick(form->cbEnglish, Qt::LeftButton, Qt::NoModifier, QPoint(6, form->cbEnglish->height() / 2));
    EXPECT_TRUE(form->cbEnglish->isChecked());
    EXPECT_EQ(params.values["cfg_translang"], "1");
    // The selection has not changed since the local name was shown; the switch itself has to
    // refresh the description.
    EXPECT_EQ(form->lName->text(), "SUMMA");
    // The call template of F is still in the edit, and the inserted name would be added to it.
    form->eFormula->clear();
    QTest::mouseClick(form->bAdd, Qt::LeftButton);
    EXPECT_EQ(Text(), "SUMMA");
}

TEST_F(ExprBuilderTest, TheFindModesMatchNamesAndCaptions)
{
    struct Case {
        // Mode 0 wants the whole text, mode 1 its beginning, and mode 2 every word somewhere in
        // it. Letter case does not matter in any of them.
        int mode;
        // Empty words are skipped. Otherwise {"", "код"} would match "СУММА" in mode 1, as every
        // text begins with an empty string. With no words at all, mode 2 matches anything, since
        // no word is missing.
        QStringList words;
        QString text;
        bool match;
    } cases[] = {
        {0, {"сумма"}, QStringLiteral("СУММА"), true},
        {0, {"сум"}, QStringLiteral("СУММА"), false},
        {1, {"сум"}, QStringLiteral("СУММА_ПРОПИСЬЮ"), true},
        {1, {"", "код"}, QStringLiteral("СУММА"), false},
        {2, {"сумма", "прописью"}, QStringLiteral("Сумма прописью"), true},
        {2, {"сумма", "", "рублях"}, QStringLiteral("Сумма прописью"), false},
        {2, {}, QStringLiteral("что угодно"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TExprBuilder::FindMatches(c.mode, c.words, c.text), c.match) << c.mode << " " << c.text.toStdString();

    ev.AddIds(DocumentIds(), true, true);
    Open();
    WaitFilled();
    // Index 1 is the search by beginning, so "сум" fits both SUMMA and SUM_WORDS and leaves a
    // second match for the next search.
    form->cbFindSign->setCurrentIndex(1);
    form->eFindVal->setFocus();
    EXPECT_TRUE(form->eFindVal->text().isEmpty());  // the prompt goes when the edit is entered
    TypeText(form->eFindVal, QStringLiteral("сум"));
    EXPECT_TRUE(Button("FindBtn")->isEnabled());
    QTest::keyClick(form->eFindVal, Qt::Key_Return);
    ASSERT_NE(form->tvFuncs->currentItem(), nullptr);
    EXPECT_EQ(form->tvFuncs->currentItem()->text(0), QStringLiteral("Сумма документа"));
    EXPECT_EQ(form->eFindVal->text(), QStringLiteral("сум"));
    EXPECT_TRUE(Button("FindNextBtn")->isEnabled());
    Click("FindNextBtn");
    EXPECT_EQ(form->tvFuncs->currentItem()->text(0), QStringLiteral("Сумма прописью"));
    // "Включает в себя": every word in one of the texts; several blanks are one.
    form->cbFindSign->setCurrentIndex(2);
    form->eFindVal->clear();
    TypeText(form->eFindVal, QStringLiteral("сумма   прописью"));
    QTest::keyClick(form->eFindVal, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(form->tvFuncs->currentItem()->text(0), QStringLiteral("Сумма прописью"));
}

TEST_F(ExprBuilderTest, ATranslationRewritesTheNamesAndAnErrorPutsTheCaretThere)
{
    ev.AddIds(DocumentIds(), true, true);
    params.values["cfg_translang"] = "1";
    Open();
    // The local name is a valid formula even in Latin mode: the mode decides what a translation
    // writes, not what the evaluator understands.
    form->eFormula->setPlainText(QStringLiteral("СУММА+1"));
    Click("sbTranslate");
    EXPECT_EQ(Text(), "SUMMA+1");
    EXPECT_TRUE(form->lMsg->text().isEmpty());
    // Turning the mode off reverses the next translation, so the same formula goes back to its
    // local name.
    form->cbEnglish->click();
    EXPECT_EQ(params.values["cfg_translang"], "0");
    Click("sbTranslate");
    EXPECT_EQ(Text(), QStringLiteral("СУММА+1"));
    // The bracket is not closed. A formula that fails to parse must stay as typed, with no part of
    // it translated.
    form->eFormula->setPlainText(QStringLiteral("СУММА+(1"));
    Click("sbTranslate");
    EXPECT_FALSE(form->lMsg->text().isEmpty());
    EXPECT_EQ(Text(), QStringLiteral("СУММА+(1"));
}

TEST_F(ExprBuilderTest, ClosingWhileTheTreeFillsStopsTheFilling)
{
    auto* set = new TEvIdsBF(QString(), QStringLiteral("Много"));
    // Enough identifiers that the filling is still under way when the form closes. The zero
    // padding makes name order equal number order, so V19999 is the last name. As 19999 = 7 *
    // 2857, it falls into G0, the group with the lowest number and so the bottom one, which makes
    // it the last item of the tree.
    for (int i = 0; i < 20000; ++i)
        set->AddId(std::make_unique<TEvIdMem>(QStringLiteral("V%1").arg(i, 5, 10, QLatin1Char('0')), QString(),
                                              evtNumber, nullptr, QString(),
                                              TEvGroup(TEvGroup::Numbers, QStringLiteral("G%1").arg(i % 7), i % 7)));
    ev.AddIds(set, true, true);
    // The dialog shows before its tree is filled.
    form = std::make_unique<TExprBuilder>(ev, 7, TExprArgTypes{});
    // Shown directly instead of through Open, which waits for activation and would let the filling
    // start before the empty tree is checked.
    form->show();
    EXPECT_EQ(form->tvFuncs->topLevelItemCount(), 0);
    EXPECT_TRUE(form->Filling());
    QTest::qWait(1);
    form->close();
    EXPECT_FALSE(form->Filling());
    // The closed form still exists here, so a fill step left in the event queue would get its
    // chance to run.
    QTest::qWait(20);
    form.reset();

    // Filled to the end, the last identifier is found at once.
    Open();
    WaitFilled();
    form->cbFindSign->setCurrentIndex(0);
    form->eFindVal->setFocus();
    QTest::keyClicks(form->eFindVal, "V19999");
    QElapsedTimer find;
    find.start();
    QTest::keyClick(form->eFindVal, Qt::Key_Return);
    // The time goes into the test report and is not compared with a limit, so a slow machine does
    // not fail the test.
    const qint64 ms = find.elapsed();
    ASSERT_NE(form->tvFuncs->currentItem(), nullptr);
    EXPECT_EQ(form->tvFuncs->currentItem()->text(0), "V19999");
    // The last item: no next search.
    EXPECT_FALSE(Button("FindNextBtn")->isEnabled());
    RecordProperty("find_ms", int(ms));
}

TEST_F(ExprBuilderTest, TheLaunchersAnswerOkAndAKeptFormOnlyTakesTheNewText)
{
    // The launchers are installed for the whole program, so the end of the test sets both back to
    // null.
    InstallExprBuilder();
    ev.SetText(QStringLiteral("1+2"));
    // OK gives the evaluator the edited text.
    QTimer::singleShot(0, [] {
        // The launcher blocks in a modal loop until the dialog closes. The lambda is therefore
        // queued before the call and runs inside that loop, where the dialog is the active modal
        // widget.
        auto* dialog = qobject_cast<TExprBuilder*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->eFormula->setFocus();
        QTest::qWait(1);
        // The caret starts at the end of the formula.
        QTest::keyClicks(dialog->eFormula, "*3");
        QTest::mouseClick(dialog->gbOk, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowExprBuilder(ev, 7, QStringLiteral("Формула")));
    EXPECT_EQ(ev.GetText().toStdString(), "1+2*3");

    // Cancel: false, and the text is what the last check gave the evaluator.
    TExprBuilder* kept = nullptr;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TExprBuilder*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Формула"));
        // A mark that is not part of the formula: finding it at the next launch proves that the
        // same form was reused.
        dialog->findChild<QLineEdit*>("eFindVal")->setText("x");
        QTest::mouseClick(dialog->GetButton2, Qt::LeftButton);
    });
    EXPECT_FALSE(ShowExprBuilderEx(&kept, ev, 7, QStringLiteral("Формула")));
    // The form is handed over even after a cancel, since keeping it does not depend on the answer.
    ASSERT_NE(kept, nullptr);
    // Changed while the kept form is hidden; the next launch has to take this text instead of its
    // own old one.
    ev.SetText(QStringLiteral("5"));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TExprBuilder*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->eFormula->toPlainText(), "5");
        // The kept form kept its find line.
        EXPECT_EQ(dialog->eFindVal->text(), "x");
        QTest::mouseClick(dialog->gbOk, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowExprBuilderEx(&kept, ev, 7, QString()));
    // A kept form belongs to the caller, who has to delete it.
    delete kept;

    TExprArgTypes types;
    types.Types[0] = vtString;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TExprBuilder*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The dialog starts with the evaluator's text, "5", so it is emptied for the argument to
        // stand alone.
        dialog->eFormula->clear();
        QTest::mouseClick(dialog->findChild<QToolButton*>("sbArg1"), Qt::LeftButton);
        QTest::mouseClick(dialog->gbOk, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowExprBuilderForTypes(ev, &types, 1));
    EXPECT_EQ(ev.GetText(), "@1");
    // The argument set lives no longer than the dialog, although the formula that uses @1 stays in
    // the evaluator.
    EXPECT_EQ(ev.Ids.Count(), 0);
    SetExprBuilder(nullptr);
    SetExprBuilderForTypes(nullptr);
}

TEST_F(ExprBuilderTest, TheDialogLooksFinished)
{
    ev.AddIds(DocumentIds(), true, true);
    TExprArgTypes types;
    types.Types[0] = vtNumber;
    types.Types[1] = vtString;
    Open(0, types);
    WaitFilled();
    // Number plus number meets the required type 0, and both names are known: one from the
    // document set, the other from the argument types.
    form->eFormula->setPlainText(QStringLiteral("СУММА + @1"));
    EXPECT_FALSE(Button("sbCheck")->isEnabled()) << Button("sbCheck")->toolTip().toStdString();
    form->tvFuncs->expandAll();
    form->tvFuncs->setCurrentItem(Node(QStringLiteral("Сумма документа")));
    // The picture goes to the directory named by the variable, or to the current one when it is
    // empty or not set.
    const QString out = QString::fromLocal8Bit(qgetenv("TRAMIN_PNG_DIR"));
    const QImage image = form->grab().toImage();
    EXPECT_FALSE(image.isNull());
    image.save((out.isEmpty() ? QStringLiteral(".") : out) + QStringLiteral("/expr_builder.png"));
    // Every caption fits its button.
    for (QToolButton* b : form->findChildren<QToolButton*>()) {
        if (b->text().isEmpty()) continue;
        // Measured with the button's own font, so a caption may be exactly as wide as its button
        // but no wider.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << b->objectName().toStdString();
    }
}

}  // namespace

namespace {

// The keyword is computed by a static function from the identifier alone, so neither a form nor
// the fixture is needed.
TEST(ExprBuilderHelp, TheHelpKeywordIsTheOwnKeyOrAPlainLatinNameThatIsNoParameter)
{
    struct Case {
        // An own key wins over the name. Without one, a Latin name holding a dot or "@" gives
        // nothing. PARAMKOD is left out when the local name is "ПАРАМЕТР_" with the same ending,
        // KOD; with the ending ИНОЕ it counts as an ordinary name.
        QString latin, local, key, keyword;
    } cases[] = {
        {"SUMMA", QStringLiteral("СУММА"), "", "SUMMA"},
        {"SUMMA", QStringLiteral("СУММА"), "DOC_SUM", "DOC_SUM"},
        {"DOC.SUMMA", "", "", ""},
        {"@1", "", "", ""},
        {"", QStringLiteral("СУММА"), "", ""},
        {"PARAMKOD", QStringLiteral("ПАРАМЕТР_KOD"), "", ""},
        {"PARAMKOD", QStringLiteral("ПАРАМЕТР_ИНОЕ"), "", "PARAMKOD"},
    };
    for (const Case& c : cases) {
        TEvIdMem id(c.latin, c.local, evtNumber, nullptr, QString(), TEvGroup());
        // Cases without a key leave it untouched, so they test an identifier that never had one
        // set.
        if (!c.key.isEmpty()) id.SetHelpKey(c.key);
        EXPECT_EQ(TExprBuilder::IdHelpKeyword(id), c.keyword) << c.latin.toStdString();
    }
}

}  // namespace
