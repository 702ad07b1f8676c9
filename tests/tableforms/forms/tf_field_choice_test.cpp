// The fields a table form offers: the combined description, the field choice over it driven
// by keyboard, and the titles of field names.

#include "tableforms/forms/tf_field_choice.h"
#include "tableforms/tf_fields.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_man.h"
#include "tf_wnd_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the field choice once it is shown; `seen` tells it was.
void WhenChoiceShown(bool& seen, std::function<void(TSelFieldForm&)> act)
{
    // Cleared at the start so that one flag can serve several choices in a row: a check after the
    // second choice cannot pass on what the first one left.
    seen = false;
    // The timer fires once an event loop runs, so this is called before the choice, whose modal
    // loop then delivers it. The action is moved into the timer's function to outlive this call,
    // while `seen` is held by reference and has to live until the choice has ended.
    QTimer::singleShot(0, [&seen, act = std::move(act)] {
        auto* window = qobject_cast<TSelFieldForm*>(QApplication::activeModalWidget());
        // Without a modal choice the action is skipped and `seen` stays false, which the caller
        // checks afterwards.
        if (!window) return;
        seen = true;
        window->activateWindow();
        QTest::qWaitForWindowActive(window, 1000);
        act(*window);
    });
}

// The names come in the order of the description, so a comparison checks the place of an added
// field as well as its presence.
QStringList Names(const TTblInfo& info)
{
    QStringList names;
    for (int i = 0; i < info.Fields.Count(); ++i) names << info.Fields.GetItem(i)->FieldName;
    return names;
}

// The first text of a row is taken as its field name; list order is kept, so the expected lists
// fix the order of the offer too.
QStringList Rows(const TSelFieldForm& f)
{
    QStringList names;
    for (int i = 0; i < f.ListBox->count(); ++i) names << f.RowTexts(i)[0];
    return names;
}

// Supplies the CARDS table and the form entry OC_SUMS, whose added columns mix ones that become
// fields with ones that must be passed over.
class TfFields : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        // A fatal assertion in the base set-up merely returns from it, so the failure has to be
        // looked for here before its tables are used.
        if (HasFailure()) return;
        TTblInfo cards;
        GetTblMan()->ReadTblInfo("CARDS", cards);
        // The caption differs from the column title "Название" given below, so a test can tell
        // from the text whether a title came from the table or from the form.
        cards.FindFieldByName("NAIM")->Caption = "Наименование";
        GetTblMan()->SaveTblInfo(cards, false);
        Save("OC_SUMS", "Суммы", [](TTfInfo& info) {
            info.Columns.GetItem(1)->ColTitle = "Название";
            AddColumn(info, 1, "ITOG", "Итого с НДС", 0, 14);
            AddColumn(info, 2, "GRNAME", "Группа", 0, 0);
            AddColumn(info, 1, "SUMMA", "Сумма повторно", 0, 14);  // a table field: nothing added
            AddColumn(info, 1, "", "Без имени", 0, 10);            // no own name: nothing added
            AddColumn(info, 1, "ITOG", "Итого второй раз", 0, 14); // already added
        });
    }
    // Kind 1 is used here for computed columns and 2 for looked-up ones. The name may be empty,
    // which stands for a column without a name of its own.
    static void AddColumn(TTfInfo& info, int kind, const char* name, const char* title, int type, int len)
    {
        TTfColumn& c = *info.Columns.Add();
        c.Kind = quint8(kind);
        c.CalcFieldName = QString::fromUtf8(name);
        c.ColTitle = QString::fromUtf8(title);
        c.CalcType = quint8(type);
        c.CalcLen = len;
    }
    // The entry is loaded at the first call and kept for the rest of the test, so later calls
    // return the same object and not a fresh copy.
    TTfInfo& Form()
    {
        if (!form_) {
            form_ = std::make_unique<TTfInfo>();
            man().LoadItemInfo(Item("OC_SUMS"), *form_);
        }
        return *form_;
    }
    const QStringList tableFields{"ID", "NAIM", "SUMMA", "DATA", "OK", "KOD"};
    // The two new names follow the table's fields in the order their columns were added; the
    // columns SUMMA, the nameless one and the second ITOG leave no trace.
    const QStringList withColumns{"ID", "NAIM", "SUMMA", "DATA", "OK", "KOD", "ITOG", "GRNAME"};

private:
    std::unique_ptr<TTfInfo> form_;
};

TEST_P(TfFields, MergeAddsOnlyTheNamedComputedColumnsTheTableLacks)
{
    TTblInfo info;
    MergeTfColumns(info, Form());
    EXPECT_EQ(Names(info), withColumns);
    const TTblField* itog = info.FindFieldByName("ITOG");
    // The first ITOG column wins: the title "Итого второй раз" of the later one must not replace
    // it.
    EXPECT_EQ(itog->Caption, QStringLiteral("Итого с НДС"));
    EXPECT_EQ(itog->Kind, 0);
    EXPECT_EQ(itog->Length, 14);
    // A looked-up column keeps the defaults of a new field but for name and description.
    const TTblField* group = info.FindFieldByName("GRNAME");
    EXPECT_EQ(group->Caption, QStringLiteral("Группа"));
    EXPECT_EQ(group->Kind, TTblField().Kind);
    // The back link must name the description the field was added to, since the form's own data is
    // a different object.
    EXPECT_EQ(group->Info, &info);
    // The empty caption shows that the skipped column did not pass its title "Сумма повторно" to
    // the table's field either.
    EXPECT_EQ(info.FindFieldByName("SUMMA")->Caption, QString());

    // A description that already describes the alias, letter case aside, is not read again;
    // lacking SUMMA it takes the computed column of that name.
    TTblInfo own;
    own.Alias = "cards";
    own.Fields.Add()->FieldName = "ID";
    MergeTfColumns(own, Form());
    // SUMMA stands last because its column follows ITOG and GRNAME in the form. The absence of
    // NAIM and the other table fields proves that the table was not read.
    EXPECT_EQ(Names(own), QStringList({"ID", "ITOG", "GRNAME", "SUMMA"}));

    // A given description is copied whole first.
    TTblInfo given, target;
    given.Alias = "OTHER";
    given.Fields.Add()->FieldName = "ITOG";
    target.Fields.Add()->FieldName = "LOST";
    MergeTfColumns(target, Form(), &given);
    EXPECT_EQ(target.Alias, QStringLiteral("OTHER"));
    // LOST is gone, so the target is replaced and not extended; ITOG is already in the copy and is
    // not added twice.
    EXPECT_EQ(Names(target), QStringList({"ITOG", "GRNAME", "SUMMA"}));
}

TEST_P(TfFields, ChoiceOffersTheFormsColumnsOnlyWhenAskedAndCancelLeavesAll)
{
    struct Case {
        const char* name;
        bool useColumns;
        QString start;
        int downs;
        QStringList rows;
        QString preselected, chosen, description;
    } const cases[] = {
        {"with columns, from the start field", true, "SUMMA", 5, withColumns,
         "SUMMA", "GRNAME", "Группа"},
        {"table only, no start", false, "", 1, tableFields, "ID", "NAIM", "Наименование"},
        {"unknown start falls on the first", true, "NONE", 0, withColumns, "ID",
         "ID", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        WhenChoiceShown(seen, [&](TSelFieldForm& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Выбор поля таблицы: CARDS"));
            EXPECT_EQ(Rows(f), c.rows);
            EXPECT_EQ(f.ListBox->currentItem()->text(), c.preselected);
            EXPECT_FALSE(f.cbSortDesc->isVisible());
            // In the first case the choice starts on SUMMA, row 2 counted from 0, and five steps
            // down end on row 7, GRNAME.
            for (int i = 0; i < c.downs; ++i) QTest::keyClick(f.ListBox, Qt::Key_Down);
            QTest::keyClick(f.ListBox, Qt::Key_Return);
        });
        // The old text is a marker: accepting ID, which has no caption, must overwrite it with an
        // empty string, while a cancelled choice further down must leave it.
        QString description = "прежнее";
        EXPECT_EQ(SelectTfField(Form(), &description, c.useColumns, c.start), c.chosen);
        EXPECT_TRUE(seen);
        EXPECT_EQ(description, c.description);
    }

    bool seen = false;
    WhenChoiceShown(seen, [](TSelFieldForm& f) { QTest::keyClick(f.ListBox, Qt::Key_Escape); });
    QString description = "прежнее";
    EXPECT_EQ(SelectTfFieldByAlias(Item("OC_SUMS"), &description, nullptr, "ITOG"), QString());
    EXPECT_TRUE(seen);
    EXPECT_EQ(description, QStringLiteral("прежнее"));

    WhenChoiceShown(seen, [](TSelFieldForm& f) {
        EXPECT_EQ(f.ListBox->currentItem()->text(), QStringLiteral("ITOG"));
        QTest::keyClick(f.ListBox, Qt::Key_Return);
    });
    // The description may be null when the caller wants the name alone, and here the manager is
    // passed explicitly instead of null.
    EXPECT_EQ(SelectTfFieldByAlias(Item("OC_SUMS"), nullptr, &man(), "ITOG"), QStringLiteral("ITOG"));
    EXPECT_TRUE(seen);
}

TEST_P(TfFields, TitlesComeFromTheTableThenFromTheFormsColumns)
{
    TTblInfo given;
    // This description knows ID alone, so a request for NAIM with it has to fall through to the
    // title of the form's column.
    given.Fields.Add()->FieldName = "ID";
    given.Fields.GetItem(0)->Caption = "Номер из описания";
    struct Case {
        const char* name;
        QString field;
        const TTblInfo* table;
        bool found;
        QString title;
    } const cases[] = {
        {"the table from the manager", "NAIM", nullptr, true, "Наименование"},
        {"the given table", "ID", &given, true, "Номер из описания"},
        {"a column the given table lacks", "NAIM", &given, true, "Название"},
        {"a named computed column", "ITOG", nullptr, true, "Итого с НДС"},
        {"known to neither", "NONE", nullptr, false, "???"},
        {"names compare exactly", "naim", &given, false, "???"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title = "прежнее";
        EXPECT_EQ(GetTfFieldTitle(Item("OC_SUMS"), c.field, &title, nullptr, c.table), c.found);
        EXPECT_EQ(title, c.title);
    }
    EXPECT_FALSE(GetTfFieldTitle(Item("OC_SUMS"), "NONE", nullptr));

    // An entry whose table is not described: the table manager's error reaches the caller.
    Item("OC_SUMS").TblAlias = "NO_SUCH";
    // No table description is passed, so the one of NO_SUCH has to be looked up, and that is what
    // throws.
    EXPECT_ANY_THROW(GetTfFieldTitle(Item("OC_SUMS"), "ID", nullptr));
    Item("OC_SUMS").TblAlias = "CARDS";
}

INSTANTIATE_TEST_SUITE_P(Drivers, TfFields, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
