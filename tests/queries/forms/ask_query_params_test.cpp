// "Параметры запроса" of a description's kept values driven offscreen: the rows and what they
// show, the formula check and the constructor, "ОК" refusing a value of another type, the
// macro parameters, and EditQueryParams giving the values back only with "ОК".

#include "formula/evaluate.h"
#include "queries/forms/ask_query_params.h"
#include "queries/query_info.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_info.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Adds to the end of info.Params, so the order of the calls is the order of the dialog's rows.
// Leaving out value gives a parameter without a kept value, which the dialog shows as a stand-by
// text such as "0".
TQueryParam* Param(TQueryInfo& info, const char* name, qint8 type, const char* value = "")
{
    TQueryParam* p = info.Params.Add();
    p->Name = QString::fromUtf8(name);
    p->TypeCode = type;
    p->Value = QString::fromUtf8(value);
    return p;
}

// Types the text into the value cell of the row and leaves the editor with Enter.
void TypeInto(QTableWidget* grid, int row, const QString& text)
{
    grid->setFocus();
    // Column 1 holds the values and column 0 the names. This also makes the row current, which the
    // check, the constructor and the type label depend on.
    grid->setCurrentCell(row, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // The search returns every line edit below the grid, so visibility picks out the one F2 has
    // just opened.
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    // A fatal assertion leaves only this helper. The calling test runs on with the cell unchanged.
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // Clears the cell explicitly, so that an empty text, for which keyClicks sends nothing, would
    // still empty it.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// The cell must exist, because item() returns null where no item was set.
QString Cell(QTableWidget* grid, int row, int column) { return grid->item(row, column)->text(); }

// A table whose fields formulas may name.
void DescribeCards(TTblInfo& table)
{
    table.Alias = QStringLiteral("CARDS");
    // The field acts as a number in the cases below: "SUMMA * 2" passes in a number row, while
    // plain "SUMMA" is refused in a date row.
    TTblField* f = table.Fields.Add();
    f->FieldName = f->Alias = QStringLiteral("SUMMA");
    f->Kind = 0;
    f->Length = 12;
    f->Decimals = 2;
}

}  // namespace

TEST(AskQueryParams, RowsShowTheValuesAndTheTypeAndNameOfTheRow)
{
    TQueryInfo info;
    Param(info, "SUMMA_OT", qvtNumber);
    Param(info, "NAIM", qvtString);
    Param(info, "DATA", qvtDate, "date()");
    Param(info, "PRIZNAK", qvtBoolean, "1");
    Param(info, "KOL", qvtInteger);
    // With true as the third argument the rows come from info.Params; the macro test passes false
    // to list info.MacroParams instead.
    TfmAskQueryParams dialog(info, nullptr, true, false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Параметры запроса");
    QTableWidget* grid = dialog.sgParams;
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Параметр");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Значение");
    // Kept texts appear as they are ("date()", "1"). Parameters without a value show "0", and the
    // string one shows it in quotes so that it reads as a text literal.
    const QStringList values = {"0", "\"0\"", "date()", "1", "0"};
    for (int row = 0; row < 5; ++row) EXPECT_EQ(Cell(grid, row, 1), values[row]) << row;
    EXPECT_EQ(dialog.lbType->text(), "числовой");
    EXPECT_EQ(dialog.lbName->text(), "SUMMA_OT");
    // Each Down moves one row, so the pairs must list the rows in order from 1. Row 0 is checked
    // before any key is pressed, which shows that the labels are filled on opening.
    for (const auto& [row, type] : std::vector<std::pair<int, QString>>{{1, "символьный"}, {2, "дата"}, {3, "логический"}, {4, "целый"}}) {
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(grid->currentRow(), row);
        EXPECT_EQ(dialog.lbType->text(), type);
        EXPECT_EQ(dialog.lbName->text(), Cell(grid, row, 0));
    }
    // The names are not edited here.
    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    dialog.grab().save(QDir::current().filePath(QStringLiteral("ask_query_params.png")));
}

TEST(AskQueryParams, TheCheckTellsAWrongTypeOrASyntaxErrorAndTheConstructorFillsTheCell)
{
    TQueryInfo info;
    Param(info, "SUMMA_OT", qvtNumber);
    Param(info, "DATA", qvtDate);
    TTblInfo table;
    DescribeCards(table);
    ScriptedPrompts prompts;
    // The table and the prompts are declared before the dialog and are therefore destroyed after
    // it.
    TfmAskQueryParams dialog(info, &table, true, true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* grid = dialog.sgParams;
    struct Case {
        int row;
        const char* formula;
        const char* caption;  // of the box shown
        const char* text;     // a fragment of its text
    };
    const Case cases[] = {
        {0, "SUMMA * 2", "Проверка формулы", "Ошибок нет"},
        {0, "\"abc\"", "", "Формула должна возвращать результат типа: число"},
        {1, "SUMMA", "", "Формула должна возвращать результат типа: дата"},
        {1, "date() - 1", "Проверка формулы", "Ошибок нет"},
        {0, "SUMMA +", "Ошибка!", "Позиция ошибки"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        TypeInto(grid, c.row, QString::fromUtf8(c.formula));
        // The answer must be queued before the click, because the message box opens and closes
        // while the click is being handled.
        prompts.Answer(mrOk, QString::fromUtf8(c.text));
        QTest::mouseClick(dialog.CheckBtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        // Guards the back() calls below, which are undefined on an empty list.
        ASSERT_FALSE(prompts.shown().empty());
        // An empty caption in the table means that the caption is not compared for that case.
        if (*c.caption) {
            EXPECT_EQ(prompts.shown().back().caption, QString::fromUtf8(c.caption));
        }
        EXPECT_TRUE(prompts.shown().back().text.contains(QString::fromUtf8(c.text)))
            << prompts.shown().back().text.toStdString();
    }
    // An empty cell is not checked.
    TypeInto(grid, 0, QStringLiteral("  "));
    // No answer is queued here; an unchanged count after the click shows that no box appeared.
    const size_t shown = prompts.shown().size();
    QTest::mouseClick(dialog.CheckBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().size(), shown);

    // The constructor opens on the cell's formula for the row's type and gives the cell its text.
    int askedKind = -2;
    QString askedText;
    // The lambda writes to locals by reference, so it must be removed before they go out of scope.
    // Returning true accepts the text set on ev, which then replaces the cell's.
    SetExprBuilder([&](TEvaluate& ev, int kind, const QString&) {
        askedKind = kind;
        askedText = ev.GetText();
        ev.SetText(QStringLiteral("date() + 7"));
        return true;
    });
    TypeInto(grid, 1, QStringLiteral("date()"));
    QTest::mouseClick(dialog.WizardBtn, Qt::LeftButton);
    SetExprBuilder(nullptr);
    // Kind 2 is what a qvtDate row passes; the initial -2 would remain if the constructor had not
    // been called.
    EXPECT_EQ(askedKind, 2);
    EXPECT_EQ(askedText, "date()");
    EXPECT_EQ(Cell(grid, 1, 1), "date() + 7");
}

TEST(AskQueryParams, OkRefusesAValueThatIsNeitherALiteralNorAFormulaOfItsType)
{
    TQueryInfo info;
    Param(info, "KOL", qvtInteger);
    Param(info, "PRIZNAK", qvtBoolean);
    Param(info, "DATA", qvtDate);
    Param(info, "NAIM", qvtString);
    ScriptedPrompts prompts;
    TfmAskQueryParams dialog(info, nullptr, true, false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* grid = dialog.sgParams;
    // Left as shown, the values pass: the "0" of a date without a value is not refused and
    // leaves it without one.
    EXPECT_EQ(Cell(grid, 2, 1), "0");
    QTest::mouseClick(dialog.bnOk, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // OK writes the shown texts back even where nothing was typed, so the integer and logical
    // parameters now hold "0" and the string holds it with its quotes. Only the date stays empty.
    const QStringList shown = {"0", "0", "", "\"0\""};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(info.Params.GetItem(i)->Value, shown[i]) << i;
    // OK only hides the dialog, so the same object is shown again and used for the cases below.
    dialog.show();
    struct Case {
        int row;
        const char* value;
        bool refused;
    };
    // An integer row takes "1.5" as well as a formula, a logical row takes 0 or a comparison but
    // not 2, and a date must exist in the calendar, with or without brackets. A string row takes
    // bare text that is not a valid formula.
    const Case cases[] = {
        {0, "\"x\"", true}, {0, "1.5", false}, {0, "7 * 2", false}, {0, "12", false},  {1, "2", true},
        {1, "1 = 1", false}, {1, "0", false},    {2, "31.02.2024", true}, {2, "[01.02.2024]", false},
        {2, "01.02.2024", false}, {3, "any text", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TypeInto(grid, c.row, QString::fromUtf8(c.value));
        if (c.refused) prompts.Answer(mrOk, QStringLiteral("не соответствует"));
        // Every other row holds a value that passes, or the text shown for an empty one.
        QTest::mouseClick(dialog.bnOk, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        // A refusal keeps the dialog open, while accepted values close it.
        EXPECT_EQ(dialog.isVisible(), c.refused);
        if (c.refused) {
            EXPECT_EQ(prompts.shown().back().caption, "Ошибка");
            EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
            EXPECT_EQ(prompts.shown().back().text,
                      QStringLiteral("Значение параметра %1 не соответствует его типу !").arg(Cell(grid, c.row, 0)));
            // TypeInto has already made this row current, so this checks that the refusal leaves
            // the user on it.
            EXPECT_EQ(grid->currentRow(), c.row);
            // Puts back a text that passes; otherwise this row would make OK refuse the later
            // cases too.
            TypeInto(grid, c.row, QStringLiteral("0"));
        } else {
            // The text is stored as typed and not calculated: "7 * 2" stays "7 * 2" and does not
            // become 14.
            EXPECT_EQ(info.Params.GetItem(c.row)->Value, QString::fromUtf8(c.value));
            dialog.show();
        }
    }
}

TEST(AskQueryParams, MacroParametersAreNamedAndTakeTheirTexts)
{
    TQueryInfo info;
    info.MacroParams.Add()->Description = QStringLiteral("Условие");
    // The first macro parameter has a description but no value, and the second the reverse, so
    // each fallback is seen once.
    info.MacroParams.Add()->Value = QStringLiteral("\"ID\"");
    ScriptedPrompts prompts;
    {
        TfmAskQueryParams dialog(info, nullptr, false, false);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.lbType->text(), "макропараметр");
        EXPECT_EQ(dialog.lbName->text(), "Нет");
        EXPECT_EQ(Cell(dialog.sgParams, 0, 0), "Условие");
        EXPECT_EQ(Cell(dialog.sgParams, 0, 1), "\"0\"");
        // Without a description the row is named by its position, counted from 1.
        EXPECT_EQ(Cell(dialog.sgParams, 1, 0), "Параметр 2");
        // A macro formula is checked as a text.
        TypeInto(dialog.sgParams, 0, QStringLiteral("1 + 1"));
        // "1 + 1" gives a number, so the check answers that a string is expected.
        prompts.Answer(mrOk, QStringLiteral("строка"));
        QTest::mouseClick(dialog.CheckBtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        TypeInto(dialog.sgParams, 0, QStringLiteral("\"A > 1\""));
        dialog.grab().save(QDir::current().filePath(QStringLiteral("ask_query_macro_params.png")));
        QTest::mouseClick(dialog.bnOk, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }
    // Read after the dialog is destroyed, so the values must be in info itself. The quotes are
    // part of the stored text.
    EXPECT_EQ(info.MacroParams.GetItem(0)->Value, "\"A > 1\"");
    EXPECT_EQ(info.MacroParams.GetItem(1)->Value, "\"ID\"");
}

TEST(AskQueryParams, EditQueryParamsGivesTheValuesBackOnlyWithOk)
{
    TQueryInfo info;
    Param(info, "KOL", qvtInteger, "5");
    // Cancel comes first because it expects the original "5"; after the OK pass the value would
    // already be "6".
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // EditQueryParams blocks until its dialog closes, so the input is queued beforehand and
        // runs inside the dialog's own event loop.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<TfmAskQueryParams*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            TypeInto(dialog->sgParams, 0, QStringLiteral("6"));
            QTest::mouseClick(ok ? dialog->bnOk : dialog->bnCancel, Qt::LeftButton);
        });
        EXPECT_EQ(EditQueryParams(info, nullptr, true, false), ok);
        EXPECT_EQ(info.Params.GetItem(0)->Value, ok ? "6" : "5");
    }
}
