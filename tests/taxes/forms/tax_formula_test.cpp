// F7 on a tax formula of a scheme: the formula constructor offers the other taxes, the sums
// of the goods section and the tax functions; a formula of извлечь_ндс typed there is stored
// in the field.
#include "../tax_fixture.h"

#include "common/forms/get_controls.h"
#include "formula/forms/expr_builder.h"
#include "platform/db/field.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/forms/tbl_expr_builder.h"
#include "tables/xtable.h"
#include "taxes/nalog.h"
#include "taxes/tax_schemes_book.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

using NalScheme::TfNals;
using tax_fixture::TaxTest;

class TaxFormula : public TaxTest {};

// Looks for the text anywhere in the first column, at every depth of the tree, because the
// iterator also visits child items.
bool TreeHas(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).contains(text)) return true;
    return false;
}

TEST_P(TaxFormula, F7OnAFormulaOffersTheTaxFunctionsAndStoresTheText)
{
    InstallExprBuilder();
    // Tax 02 of scheme 1 starts without a formula and receives the typed one. That formula asks
    // for tax 01 of scheme 2, so calculating it never leads back into scheme 1.
    Scheme("1", "НДС 20%");
    Tax({"1", "01", 20, 16.67, "", "", "NDS"});
    Tax({"1", "02", 0, 0, "", "", "AKC"});
    Scheme("2", "НДС 20% отдельно");
    Tax({"2", "01", 20, 16.67, "", "", ""});
    TXTable table;
    table.LoadTblAlias(QStringLiteral("NALOGI"));
    TTfInfo info;
    info.TfAlias = info.TblAlias = QStringLiteral("NALOGI");
    TTfCom com;
    com.Info = &info;
    com.Table = &table;
    TfNals().SchemeCode = QStringLiteral("1");
    TfNals().SchemeType = QStringLiteral("на тов.раздел");
    TfNals().DoInit(com);
    com.OnFieldChange = [](TField& f) { TfNals().DoFieldChange(f); };
    com.HookTable(table);
    table.Open();
    // Leaves the cursor on tax 02; the lookup, the check of the text and the post all work on that
    // current row. The code is trimmed so that padding does not matter.
    for (table.First(); !table.Eof(); table.Next())
        if (table.FieldByName(QStringLiteral("COD")).AsString().trimmed() == QStringLiteral("02")) break;
    bool reached = false;
    const QString formula = QStringLiteral("извлечь_ндс(\"01\", 1, безналога, 0, 0, \"2\", \"-\") / 2");
    // Queued first, as DoCallLookup returns only after the modal constructor has closed.
    QTimer::singleShot(0, [&] {
        auto* builder = qobject_cast<TExprBuilder*>(QApplication::activeModalWidget());
        if (!builder) return;
        reached = true;
        builder->activateWindow();
        (void)QTest::qWaitForWindowActive(builder, 1000);
        EXPECT_TRUE(TreeHas(builder->tvFuncs, QStringLiteral("Функции налогов")) ||
                    TreeHas(builder->tvFuncs, QStringLiteral("Расчет налогов")));
        EXPECT_TRUE(TreeHas(builder->tvFuncs, QStringLiteral("Налоги")));
        builder->eFormula->setFocus();
        builder->eFormula->selectAll();
        // QTest::keyClicks passes characters through Latin-1 and would lose the Cyrillic ones, so
        // each character is sent as the text of a key event.
        for (const QChar c : formula)
            QTest::sendKeyEvent(QTest::KeyAction::Click, builder->eFormula, Qt::Key_unknown, QString(c), Qt::NoModifier);
        builder->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("taxes_formula.png")));
        QTest::mouseClick(builder->gbOk, Qt::LeftButton);
        // If OK did not close the constructor, this does, so that the lookup can return and the
        // test can fail normally.
        if (builder->isVisible()) builder->reject();
    });
    TfNals().DoCallLookup(table.FieldByName(QStringLiteral("FORMULA1")));
    EXPECT_TRUE(reached);
    EXPECT_EQ(table.FieldByName(QStringLiteral("FORMULA1")).AsString(), formula);
    // Entering FORMULA1 cleared the percents; stored, the formula gives half the VAT.
    table.Post();
    // The schemes are cached, so the cache is dropped after the post and before the engine is
    // built; otherwise the new formula could be missed.
    ResetTaxSchemesCache();
    TNalog e(nullptr);
    ASSERT_TRUE(e.Calc(TMValue(), TMValue(1000.0), TMValue(), TMValue(0.0), QStringLiteral("1"), TNalog::ModeSilent))
        << e.ErrorText().toStdString();
    // Tax 01 gives 20 % of 1000, which is 200, and tax 02 gives half of the 200 taken from scheme
    // 2, which is 100.
    EXPECT_EQ(e.ResTax, 300.0);
    table.Close();
}

INSTANTIATE_TEST_SUITE_P(Servers, TaxFormula, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

}  // namespace
