// Two posting lines in the data grid, driven by the keyboard and the mouse on each server: a
// currency typed on a line takes the rate of its date and the local sum follows, a new
// currency sum recalculates the local one, a new date with another rate is asked about, a
// cleared currency clears the mark, the rate and the currency sum, and a code missing from
// SPR_COD is refused with the line left as it was.

#include "../gx_fixture.h"

#include "../../tableforms/forms/grid_keys.h"
#include "commondb/currency_rate.h"
#include "platform/base/format_settings.h"
#include "platform/db/data_source.h"
#include "tableforms/forms/db_grid.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class GxLinesGrid : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        DecimalSeparator = u'.';
        KursAgent().Reset();
        TTblInfo curs;
        curs.Alias = curs.PhysicalName = QStringLiteral("SPR_CURS");
        curs.Database = QStringLiteral("TRAMIN");
        curs.ServerKind = static_cast<quint8>(ServerKind());
        AddField(curs, "KOD", 1, 3);
        AddField(curs, "DATA", 2);
        AddField(curs, "KURS", 0, 15, 4);
        MakeTable(curs, {{QStringLiteral("840"), QDate(2024, 3, 1), 90.5}, {QStringLiteral("840"), QDate(2024, 3, 10), 91.25}});
        TTblInfo cod;
        cod.Alias = cod.PhysicalName = QStringLiteral("SPR_COD");
        cod.Database = QStringLiteral("TRAMIN");
        cod.ServerKind = static_cast<quint8>(ServerKind());
        AddField(cod, "KOD", 1, 3);
        AddField(cod, "VALUTA", 1, 10);
        AddField(cod, "ROU_VAL", 0, 0, 0, {}, 11);
        MakeTable(cod, {{QStringLiteral("840"), QStringLiteral("USD"), 2}});

        op = NewOperation(Day(2024, 3, 12));
        AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 0, 10);
        AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 450, 5);
        op->Lines->Edit();
        SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("KOD")), TMValue(QStringLiteral("840")), true);
        SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("KURS")), TMValue(90.0), true);
        SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("NOM_V")), TMValue(1), true);
        op->Lines->Post();
        op->AttachToTable(*op->Lines, nullptr);
        op->Lines->First();

        auto* layout = new QVBoxLayout(&window);
        grid = new TPreXDBGrid(&window);
        layout->addWidget(grid);
        window.resize(760, 200);
        source.SetDataSet(op->Lines);
        grid->SetDataSource(&source);
        for (const char* name : {"DATA_D", "V_DBT", "C_KRT", "S_SUM", "S_SUM_V", "KOD", "KURS", "NOM_V"})
            grid->Columns().Add().FieldName = QLatin1String(name);
        grid->LayoutChanged();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete grid;
        grid = nullptr;
        op.reset();
        KursAgent().Reset();
        GxTest::TearDown();
    }
    int Column(const char* name)
    {
        for (int i = 0; i < grid->Columns().Count(); ++i)
            if (grid->Columns()[i].FieldName == QLatin1String(name)) return i + 1;  // after the indicator column
        return -1;
    }
    // Clicks the cell, opens its editor and types the text over what it holds.
    void Enter(const char* column, int line, const QString& text)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(Column(column), line + 1).center());
        QApplication::processEvents();
        GridKey(grid, Qt::Key_Return);
        GridKey(grid, Qt::Key_A, Qt::ControlModifier);
        GridKey(grid, Qt::Key_Delete);
        GridType(grid, text);
        GridKey(grid, Qt::Key_Return);
        QApplication::processEvents();
    }
    double Value(const char* alias) { return op->Lines->FieldByAlias(QLatin1String(alias)).AsFloat(); }

    std::unique_ptr<TGX_Class> op;
    QWidget window;
    TPreXDBGrid* grid = nullptr;
    TDataSource source;
};

TEST_P(GxLinesGrid, TypingKeepsTheSumsTheCurrencyAndTheRateTogether)
{
    ScriptedPrompts prompts;
    // The first line: a currency typed takes the rate of 12.03.2024 without a question.
    Enter("KOD", 0, QStringLiteral("840"));
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_DOUBLE_EQ(Value("KURS"), 91.25);
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NOM_V")).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(Value("S_SUM"), 912.5);
    if (const QString shot = qEnvironmentVariable("TRAMIN_SHOTS"); !shot.isEmpty())
        window.grab().save(shot + QStringLiteral("/gx_lines_grid.png"));
    // A new currency sum gives the local one.
    Enter("S_SUM_V", 0, QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(Value("S_SUM"), 1825.0);
    // A new date with another rate asks; Yes takes it.
    prompts.Answer(mrYes, QStringLiteral("Для новой даты курс должен быть 90.5000 руб. Изменить?"));
    Enter("DATA_D", 0, QStringLiteral("05.03.2024"));
    EXPECT_DOUBLE_EQ(Value("KURS"), 90.5);
    EXPECT_DOUBLE_EQ(Value("S_SUM"), 1810.0);
    // The second line: its currency cleared.
    Enter("KOD", 1, QString());
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NOM_V")).AsInteger(), 0);
    EXPECT_DOUBLE_EQ(Value("KURS"), 0.0);
    EXPECT_DOUBLE_EQ(Value("S_SUM_V"), 0.0);
    EXPECT_DOUBLE_EQ(Value("S_SUM"), 450.0);
    // A code SPR_COD lacks is refused: the line keeps its sums.
    prompts.Answer(mrOk, QStringLiteral("Неверный код валюты: 999"));
    Enter("KOD", 1, QStringLiteral("999"));
    GridKey(grid, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(Value("S_SUM"), 450.0);
    EXPECT_NE(op->Lines->FieldByAlias(QStringLiteral("KOD")).AsString().trimmed(), QStringLiteral("999"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, GxLinesGrid, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
