// The reference books of the default installation in their windows, opened from the menu
// "Справочники": the partners' settlements button with no partner code, the screen-form
// button on with their screen form, a new partner's code, a partner deleted with its
// accounts, and the departments shown in their own tree. Pictures are saved beside the test.

#include "fixedassets/forms/oc_report_window_fixture.h"

#include "commondb/lookup_tables.h"
#include "platform/db/query.h"
#include "refbooks/spr_handlers.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"

#include <QMdiSubWindow>

namespace {

class SprForms : public OCReportWindowFixture {
protected:
    TTfWndForm* OpenBook(const char* entry, const char* alias)
    {
        QAction* action = MenuEntry(form.get(), S(entry));
        EXPECT_NE(action, nullptr) << entry;
        if (!action) return nullptr;
        action->trigger();
        TTfWndForm* window = nullptr;
        for (int i = 0; i < 100 && !window; ++i) {
            QTest::qWait(20);
            TTfItem* item = GetTfMan()->FindItem(QLatin1String(alias));
            window = item ? dynamic_cast<TTfWndForm*>(item->Window) : nullptr;
        }
        EXPECT_NE(window, nullptr) << alias;
        if (window) {
            QApplication::setActiveWindow(window->window());
            window->Grid().setFocus();
            QTest::qWait(50);
        }
        return window;
    }
    QString Scalar(const QString& sql)
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), sql);
        if (q->Eof() || q->Fields()[0].IsNull()) return {};
        return q->Fields()[0].AsString().trimmed();
    }
    ScriptedPrompts prompts;
};

TEST_F(SprForms, ThePartnersBookAnswersItsButtonsAndKeepsItsRowsWithTheirAccounts)
{
    TTfWndForm* book = OpenBook("Партнеры", "PL_TR");
    ASSERT_NE(book, nullptr);
    TTfCom* com = book->LinkCom();
    ASSERT_NE(com, nullptr);
    // The book's component is the reference books' own.
    EXPECT_EQ(com->TblType, QStringLiteral("SPR"));
    // The partners' screen form: the command is on.
    QToolButton* scr = book->Button(QStringLiteral("ScrFormBtn"));
    ASSERT_NE(scr, nullptr);
    EXPECT_TRUE(scr->isEnabled());
    Save(book->window(), "refbooks_partners.png");

    // A new row with no code yet: the settlements button tells to give one first.
    TXTable& rows = *book->Table();
    const int largest = Scalar(QStringLiteral("SELECT MAX(COD1) FROM PL_TR")).toInt();
    QTest::keyClick(&book->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(rows.State(), dsInsert);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("COD1")).AsInteger(), largest + 1);
    rows.FieldByName(QStringLiteral("COD1")).Clear();
    QToolButton* oplata = book->Button(QStringLiteral("Tool1Btn"));
    ASSERT_NE(oplata, nullptr);
    EXPECT_TRUE(oplata->isVisible());
    EXPECT_EQ(oplata->toolTip().section(u'|', 0, 0), S("Справка о взаиморасчетах"));
    prompts.Answer(mrOk, S("Сначала задайте код партнера!"));
    QTest::mouseClick(oplata, Qt::LeftButton);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, S("Справка о взаиморасчетах"));
    EXPECT_EQ(prompts.shown().back().text, S("Сначала задайте код партнера!"));
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
    QTest::keyClick(&book->Grid(), Qt::Key_Escape);
    EXPECT_EQ(rows.State(), dsBrowse);

    // A stored partner: the settlements are later work, and say so.
    rows.First();
    prompts.Answer(mrOk, S("Команда пока недоступна: взаиморасчеты"));
    QTest::mouseClick(oplata, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, S("Команда пока недоступна: взаиморасчеты"));

    // A partner with two accounts goes with them.
    const QString partner = Scalar(QStringLiteral("SELECT MIN(COD1) FROM DOP_ACC GROUP BY COD1 HAVING COUNT(*) > 1"));
    ASSERT_FALSE(partner.isEmpty());
    for (rows.First(); !rows.Eof() && rows.FieldByName(QStringLiteral("COD1")).AsString().trimmed() != partner;) rows.Next();
    ASSERT_FALSE(rows.Eof());
    const int partners = Scalar(QStringLiteral("SELECT COUNT(*) FROM PL_TR")).toInt();
    prompts.Answer(mrYes);
    QTest::keyClick(&book->Grid(), Qt::Key_F4);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PL_TR")).toInt(), partners - 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOP_ACC WHERE COD1 = %1").arg(partner)).toInt(), 0);
    Save(book->window(), "refbooks_partner_deleted.png");
    book->Close();
}

TEST_F(SprForms, TheDepartmentsShowTheirOwnTree)
{
    TTfWndForm* book = OpenBook("Подразделения", "OTDEL");
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->IsTreeWindow());
    TTfCom* com = book->LinkCom();
    ASSERT_NE(com, nullptr);
    ASSERT_NE(com->Info, nullptr);
    // Its description's tree stays as it is.
    EXPECT_EQ(com->Info->TreeMode, 1);
    EXPECT_EQ(com->Info->AllGroupsTitle, S("Все подразделения"));
    EXPECT_TRUE(com->EmptyFieldValid);
    // A tree of mode 1 is never on a local copy (the cargo holds the selection by date only).
    EXPECT_FALSE(com->Table->FUseTempCargo);
    EXPECT_TRUE(!TTfSPR::Cargo(*com) || !TTfSPR::Cargo(*com)->CacheAttached());
    Save(book->window(), "refbooks_departments.png");
    book->Close();
}

}  // namespace
