// The parameters of a query used as another object's data source, driven by keys offscreen:
// the list "Параметры запроса" with its "<Пусто>" values, "Правка..." and "Очистить", and the
// window "Значение параметра" switching between a typed value and a formula.

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/value_type.h"
#include "formula/evaluate.h"
#include "queries/forms/cond_query_dlg.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_info.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using TMyParam = TFConditionQuery::TMyParam;

// Runs `act` on the modal window of type W once it is up and active.
template <class W>
void WhenActive(std::function<void(W*)> act)
{
    QTimer::singleShot(0, [act] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w || QApplication::activeWindow() != w) {
            WhenActive<W>(act);
            return;
        }
        act(w);
    });
}

// The formula constructor as a test plays it: counts its calls and answers with a text, or
// cancels when the text is null.
struct TBuilder {
    int calls = 0;
    int kind = -1;
    QString answer;
    TBuilder()
    {
        SetExprBuilder([this](TEvaluate& ev, int k, const QString&) {
            ++calls;
            kind = k;
            if (answer.isNull()) return false;
            ev.SetText(answer);
            return true;
        });
    }
    ~TBuilder() { SetExprBuilder(nullptr); }
};

QLineEdit* LineOf(TGetEdit* edit) { return edit; }

void Type(QWidget* target, const QString& text) { QTest::keyClicks(target, text); }

}  // namespace

TEST(CondQueryParams, ADefaultIsTheValueWhileTheListShowsEmpty)
{
    TMyParam number(QStringLiteral("N"), QStringLiteral("Сумма"), QStringLiteral("12.5"), vtNumber);
    EXPECT_TRUE(number.IsValue);
    EXPECT_TRUE(number.IsEmpty);
    EXPECT_DOUBLE_EQ(number.Value.AsDouble(), 12.5);
    ScriptedPrompts prompts;
    TMyParam bad(QStringLiteral("D"), QString(), QStringLiteral("31.02.2000"), vtDate);
    EXPECT_TRUE(prompts.shown().empty());  // ignored without a message
    EXPECT_EQ(bad.Value.Type(), vtDate);
    EXPECT_TRUE(bad.Value.IsBlank());

    TFConditionQuery::TMyParamList list;
    list.Add(new TMyParam(number));
    list.Add(new TMyParam(QStringLiteral("S"), QStringLiteral("Текст"), QString(), vtString));
    list.Add(new TMyParam(QStringLiteral("X"), QString(), QString(), 9));
    TFConditionQuery dialog(nullptr, nullptr, nullptr, list);
    ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 3);
    const QTreeWidgetItem* first = dialog.ListView1->topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("N"));
    EXPECT_EQ(first->text(1), QStringLiteral("Число"));
    EXPECT_EQ(first->text(2), QStringLiteral("Сумма"));
    EXPECT_EQ(first->text(3), QStringLiteral("<Пусто>"));
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->text(1), QStringLiteral("Строка"));
    EXPECT_EQ(dialog.ListView1->topLevelItem(2)->text(1), QStringLiteral("Неизвестный"));
    EXPECT_EQ(dialog.ListView1->currentItem(), first);
    EXPECT_TRUE(dialog.gbEdit->isEnabled());
    EXPECT_EQ(dialog.bClose->text(), QStringLiteral("Отмена"));
    // Opened and closed without an edit: Cancel.
    WhenActive<TFConditionQuery>([](TFConditionQuery* d) { QTest::keyClick(d->ListView1, Qt::Key_Escape); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

// Value to formula: a string becomes a literal that reads back as the value whatever quotes
// it holds, a date goes between "[" and "]", a number stays as it is; back to value the
// formula is dropped.
TEST(CondQueryParams, SwitchingToAFormulaQuotesTheValueSafely)
{
    struct Case {
        int type;
        const char16_t* typed;
        const char16_t* formula;
    } cases[] = {
        {vtString, u"abc", u"\"abc\""},
        {vtString, u"a\"b", u"'a\"b'"},
        {vtString, u"x\" + upper('y') + \"", nullptr},  // read back below
        {vtDate, u"05.03.2026", u"[05.03.2026]"},
        {vtNumber, u"1.5", u"1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        TMyParam param(QStringLiteral("P"), QStringLiteral("Параметр"), QString(), qint16(c.type));
        TFCondQEdit edit(nullptr, nullptr, nullptr, param);
        EXPECT_EQ(edit.rsbValFml->text(), QStringLiteral("Значение:"));
        EXPECT_EQ(edit.rsbValFml->toolTip(), QStringLiteral(">>Формула"));
        EXPECT_EQ(edit.lName->text(), QStringLiteral("P"));
        EXPECT_EQ(edit.lDescr->text(), QStringLiteral("Параметр"));
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
        QLineEdit* line = LineOf(edit.geVal);
        ASSERT_NE(line, nullptr);
        line->selectAll();
        Type(line, QString::fromUtf16(c.typed));
        QTest::keyClick(line, Qt::Key_Tab);  // the typed value is taken
        QTest::mouseClick(edit.rsbValFml, Qt::LeftButton);
        EXPECT_TRUE(edit.FormulaMode());
        EXPECT_EQ(edit.rsbValFml->text(), QStringLiteral("Формула:"));
        EXPECT_EQ(edit.rsbValFml->toolTip(), QStringLiteral(">>Значение"));
        if (c.formula) EXPECT_EQ(edit.geVal->Value().AsString(), QString::fromUtf16(c.formula));
        if (c.type == vtString) {
            TEvaluate ev;
            ev.SetText(edit.geVal->Value().AsString());
            ev.Calc();
            EXPECT_EQ(ev.Result.AsString(), QString::fromUtf16(c.typed));
        }
        edit.close();
    }

    // Back to value mode the formula is lost, also when closed with OK.
    TMyParam param(QStringLiteral("S"), QString(), QString(), vtString);
    param.IsValue = false;
    param.IsEmpty = false;
    param.Value = TMValue(QStringLiteral("upper(\"a\")"));
    TFCondQEdit edit(nullptr, nullptr, nullptr, param);
    EXPECT_TRUE(edit.FormulaMode());
    EXPECT_EQ(edit.geVal->Value().AsString(), QStringLiteral("upper(\"a\")"));
    WhenActive<TFCondQEdit>([](TFCondQEdit* e) {
        QTest::mouseClick(e->rsbValFml, Qt::LeftButton);
        EXPECT_FALSE(e->FormulaMode());
        EXPECT_EQ(e->geVal->Value().AsString(), QString());
        QTest::mouseClick(e->gbOK, Qt::LeftButton);
    });
    EXPECT_EQ(edit.Run(), mrOk);
    EXPECT_TRUE(param.IsValue);
    EXPECT_FALSE(param.IsEmpty);
    EXPECT_EQ(param.Value.Type(), vtString);
    EXPECT_EQ(param.Value.AsString(), QString());
}

// The list by keys: Enter edits the selected parameter, an empty value switched to a formula
// opens the constructor at once; its cancel leaves an empty formula that OK keeps as empty
// (the list then shows an empty text, not "<Пусто>"); Del clears a formula back to a value;
// after a change the close button reads "Закрыть", Esc no longer closes, Ctrl+Enter gives OK.
TEST(CondQueryParams, TheListEditsClearsAndClosesWithOkOnceChanged)
{
    TBuilder builder;
    TFConditionQuery::TMyParamList list;
    list.Add(new TMyParam(QStringLiteral("D"), QStringLiteral("Дата"), QString(), vtDate));
    list.Add(new TMyParam(QStringLiteral("S"), QStringLiteral("Текст"), QString(), vtString));
    TFConditionQuery dialog(nullptr, nullptr, nullptr, list);
    bool edited = false;
    WhenActive<TFConditionQuery>([&](TFConditionQuery* d) {
        WhenActive<TFCondQEdit>([&](TFCondQEdit* e) {
            edited = true;
            e->grab().save(QDir::current().filePath(QStringLiteral("cond_query_edit.png")));
            QTest::mouseClick(e->rsbValFml, Qt::LeftButton);  // empty: the constructor at once
            EXPECT_EQ(builder.calls, 1);
            EXPECT_EQ(builder.kind, vtDate);
            EXPECT_TRUE(e->FormulaMode());
            QTest::mouseClick(e->gbOK, Qt::LeftButton);
        });
        QTest::keyClick(d->ListView1, Qt::Key_Return);
        EXPECT_TRUE(edited);
        EXPECT_FALSE(list[0]->IsValue);
        EXPECT_TRUE(list[0]->IsEmpty);
        EXPECT_EQ(d->ListView1->topLevelItem(0)->text(3), QString());
        EXPECT_EQ(d->bClose->text(), QStringLiteral("Закрыть"));

        // A formula typed by hand in the second row, F7 answered by the constructor.
        // The list is in front again once the value window has gone (the window manager's
        // work, done here by hand): its keys are its own again.
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }));
        QTest::keyClick(d->ListView1, Qt::Key_Down);
        builder.answer = QStringLiteral("upper(\"x\")");
        WhenActive<TFCondQEdit>([&](TFCondQEdit* e) {
            QTest::mouseClick(e->rsbValFml, Qt::LeftButton);
            EXPECT_EQ(e->geVal->Value().AsString(), QStringLiteral("upper(\"x\")"));
            QTest::mouseClick(e->gbOK, Qt::LeftButton);
        });
        QTest::keyClick(d->ListView1, Qt::Key_F9);
        EXPECT_EQ(d->ListView1->topLevelItem(1)->text(3), QStringLiteral("upper(\"x\")"));
        EXPECT_FALSE(list[1]->IsValue);
        EXPECT_FALSE(list[1]->IsEmpty);
        d->grab().save(QDir::current().filePath(QStringLiteral("cond_query_list.png")));

        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }));
        QTest::keyClick(d->ListView1, Qt::Key_Delete);
        EXPECT_TRUE(list[1]->IsValue);
        EXPECT_TRUE(list[1]->IsEmpty);
        EXPECT_EQ(list[1]->Value.Type(), vtString);
        EXPECT_EQ(d->ListView1->topLevelItem(1)->text(3), QStringLiteral("<Пусто>"));

        QTest::keyClick(d->ListView1, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d->ListView1, Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(dialog.Changed());
}
