// "Параметры запроса" driven by the keyboard offscreen: keys refused and accepted by type, a
// date checked on leaving its row, "ОК" refused on a bad row without giving anything, then
// accepted with every value given to the data set and kept in the description.

#include "platform/db/query.h"
#include "queries/forms/ask_params_dlg.h"
#include "queries/query_info.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TQueryParam* Describe(TQueryInfo& info, const char* name, qint8 type, const char* caption, const char* value = "")
{
    TQueryParam* p = info.Params.Add();
    p->Name = QString::fromUtf8(name);
    p->TypeCode = type;
    p->Description = QString::fromUtf8(caption);
    p->Value = QString::fromUtf8(value);
    return p;
}

// The open editor of the grid's current cell.
QLineEdit* Editor(QTableWidget* grid)
{
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// Types the text into the value cell of the row, key by key, and leaves the editor with
// Enter; with `clear` the cell's text is removed first.
void TypeInto(QTableWidget* grid, int row, const QString& text, bool clear = false)
{
    grid->setFocus();
    grid->setCurrentCell(row, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = Editor(grid);
    ASSERT_NE(editor, nullptr);
    if (clear) {
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
    }
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text from the event loop.
    QApplication::processEvents();
}

}  // namespace

TEST(AskParamsDialog, TypesCheckedRowsKeptAndValuesGivenOnlyWhenAllPass)
{
    TQuery query;
    query.SQL = QStringList{QStringLiteral("SELECT :N, :I, :D, :L, :S, :N FROM T")};
    TQueryInfo info;
    Describe(info, "N", qvtNumber, "Сумма");
    Describe(info, "I", qvtInteger, "Количество");
    Describe(info, "D", qvtDate, "Дата начала");
    Describe(info, "L", qvtBoolean, "");
    Describe(info, "S", qvtString, "Текст", "сохранено");
    ScriptedPrompts prompts;
    TfmAskParamsDlg dialog(query, info);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* grid = dialog.findChild<QTableWidget*>(QStringLiteral("Grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 8);  // one row for N although it occurs twice
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Сумма"));
    EXPECT_EQ(grid->item(3, 0)->text(), QStringLiteral("L"));  // no caption: the name
    EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("сохранено"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lbType"))->text(), QStringLiteral("числовой"));
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("cbNull"))->isVisible());
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->text(), QStringLiteral("ОК"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->text(), QStringLiteral("Отмена"));

    TypeInto(grid, 0, QStringLiteral("1,5"));  // the comma is refused key by key
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("15"));
    TypeInto(grid, 0, QStringLiteral("1.5"), true);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("1.5"));
    TypeInto(grid, 1, QStringLiteral("-x7"));  // a lone minus and a letter are refused
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lbName"))->text(), QStringLiteral("I"));
    TypeInto(grid, 2, QStringLiteral("31.02.2000"));
    prompts.Answer(mrOk, QStringLiteral("Значение параметра D должно быть типа \"дата\""));
    QTest::keyClick(grid, Qt::Key_Down);  // leaving the row checks the date
    EXPECT_TRUE(prompts.AllAnswered());
    TypeInto(grid, 3, QStringLiteral("true"));
    dialog.grab().save(QDir::current().filePath(QStringLiteral("ask_params_dialog.png")));

    prompts.Answer(mrOk, QStringLiteral("Значение параметра D не соответствует его типу !"));
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_TRUE(query.ParamByName(QStringLiteral("N")).IsNull());  // nothing given before all pass
    EXPECT_TRUE(info.Params.GetItem(0)->Value.isEmpty());

    TypeInto(grid, 2, QStringLiteral("28.02.2000"), true);
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_DOUBLE_EQ(query.ParamByName(QStringLiteral("N")).AsFloat(), 1.5);
    EXPECT_EQ(query.ParamByName(QStringLiteral("I")).AsInteger(), 7);
    EXPECT_EQ(query.ParamByName(QStringLiteral("D")).Value().toDate(), QDate(2000, 2, 28));
    EXPECT_TRUE(query.ParamByName(QStringLiteral("L")).AsBoolean());
    EXPECT_EQ(query.ParamByName(QStringLiteral("S")).AsString(), QStringLiteral("сохранено"));
    EXPECT_EQ(info.Params.GetItem(0)->Value, QStringLiteral("1.5"));
    EXPECT_EQ(info.Params.GetItem(2)->Value, QStringLiteral("28.02.2000"));
}

TEST(AskParamsDialog, WithoutParametersItCanOnlyBeCancelled)
{
    TQuery query;
    query.SQL = QStringList{QStringLiteral("SELECT 1")};
    TQueryInfo info;
    TfmAskParamsDlg dialog(query, info);
    EXPECT_FALSE(dialog.btnOk->isEnabled());
    EXPECT_FALSE(dialog.cbNull->isEnabled());
    dialog.show();
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}

// Currency takes the number's keys, an unknown type any text, and an image the file chosen
// by a double click on its row, given to the data set as the file's bytes; the description
// keeps the file's name. A cancelled choice leaves the row as it was.
TEST(AskParamsDialog, CurrencyUnknownAndImageRows)
{
    TempFolder folder;
    const QString picture = folder.File(QStringLiteral("logo.png"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x89PNG\r\n\x1a\nbytes", 13));
    }
    TQuery query;
    query.SQL = QStringList{QStringLiteral("SELECT :C, :U, :P FROM T")};
    TQueryInfo info;
    Describe(info, "C", qvtCurrency, "Сумма в валюте");
    Describe(info, "U", qvtUnknown, "Прочее");
    Describe(info, "P", qvtPicture, "Логотип");
    ScriptedPrompts prompts;
    QString answer;
    int asked = 0;
    const auto previous = TfmAskParamsDlg::ChooseImageFile;
    TfmAskParamsDlg::ChooseImageFile = [&](QWidget*, const QString& caption) {
        ++asked;
        EXPECT_EQ(caption, QStringLiteral("P"));
        return answer;
    };
    TfmAskParamsDlg dialog(query, info);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* grid = dialog.Grid;

    TypeInto(grid, 0, QStringLiteral("12,5x0"));  // the comma and the letter are refused
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("1250"));
    TypeInto(grid, 0, QStringLiteral("1250.75"), true);
    TypeInto(grid, 1, QStringLiteral("any text, 1,5"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("any text, 1,5"));

    // Enter on the image row opens the file dialog (cancelled), a double click again.
    grid->setCurrentCell(2, 1);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Editor(grid), nullptr);  // no text editor for an image
    EXPECT_EQ(grid->item(2, 1)->text(), QString());
    answer = picture;
    const QRect cell = grid->visualItemRect(grid->item(2, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(grid->item(2, 1)->text(), picture);
    EXPECT_EQ(dialog.lbType->text().isEmpty(), false);
    dialog.grab().save(QDir::current().filePath(QStringLiteral("ask_params_other_types.png")));

    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted)) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(query.ParamByName(QStringLiteral("C")).AsFloat(), 1250.75);
    EXPECT_EQ(query.ParamByName(QStringLiteral("U")).AsString(), QStringLiteral("any text, 1,5"));
    EXPECT_EQ(query.ParamByName(QStringLiteral("P")).Value().toByteArray(), QByteArray("\x89PNG\r\n\x1a\nbytes", 13));
    EXPECT_EQ(info.Params.GetItem(0)->Value, QStringLiteral("1250.75"));
    EXPECT_EQ(info.Params.GetItem(2)->Value, picture);
    TfmAskParamsDlg::ChooseImageFile = previous;
}

// A cancel after a refused "ОК" leaves the data set and the description as they were, also
// for the rows before the refused one.
TEST(AskParamsDialog, ACancelAfterARefusalKeepsTheDescription)
{
    TQuery query;
    query.SQL = QStringList{QStringLiteral("SELECT :N, :D FROM T")};
    TQueryInfo info;
    Describe(info, "N", qvtNumber, "Сумма", "10");
    Describe(info, "D", qvtDate, "Дата");
    ScriptedPrompts prompts;
    TfmAskParamsDlg dialog(query, info);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TypeInto(dialog.Grid, 0, QStringLiteral("25.5"), true);
    TypeInto(dialog.Grid, 1, QStringLiteral("32.01.2026"));
    prompts.Answer(mrOk, QStringLiteral("Значение параметра D должно быть типа \"дата\""));
    prompts.Answer(mrOk, QStringLiteral("Значение параметра D не соответствует его типу !"));
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_TRUE(query.ParamByName(QStringLiteral("N")).IsNull());
    EXPECT_EQ(info.Params.GetItem(0)->Value, QStringLiteral("10"));
    EXPECT_EQ(info.Params.GetItem(1)->Value, QString());
}
