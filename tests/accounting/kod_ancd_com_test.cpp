/*
 * Checks the handlers registered for the KOD_ANCD table on SQLite and Firebird. Com() registers
 * them and fetches them from the form manager, and the tests call them directly with a field or a
 * table. Field checks work on an appended record that is cancelled at the end, so no kind is
 * saved. The handlers for saving and deleting are judged by the query count of the shared
 * analytics information, and the look-up by a window object that chooses by itself.
 */
#include "accounting/anal_info.h"
#include "anal_fixture.h"
#include "support/error_text.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

// Puts itself in place of the current windows on construction and restores the earlier ones on
// destruction, so it must live as long as the look-up under test. ChooseForm records what it was
// offered and returns the index of answer, or -1 if the list lacks it.
class ChooserWindows final : public TTfManWindows {
public:
    ChooserWindows() { previous_ = SetTfManWindows(this); }
    ~ChooserWindows() override { SetTfManWindows(previous_); }
    int ChooseForm(QObject*, const QString& c, const QStringList& lines, int current) override
    {
        caption = c;
        shown = lines;
        preselected = current;
        return lines.indexOf(answer);
    }
    QString caption, answer;
    QStringList shown;
    // Stays -2 until ChooseForm is called.
    int preselected = -2;

private:
    TTfManWindows* previous_ = nullptr;
};

class KodAncdComTest : public AnalTest {
protected:
    TTfCom& Com()
    {
        RegisterKodAncdCom();
        TTfCom* com = GetTfMan()->FindTfCom(QStringLiteral("KOD_ANCD"), QString(), false);
        EXPECT_TRUE(com);
        return *com;
    }
};

TEST_P(KodAncdComTest, FormAndFieldNamesAreCheckedAndFilledIn)
{
    MakeKinds();
    TTfCom& com = Com();
    EXPECT_TRUE(com.MultiForm());
    TXTable t;
    t.LoadTblAlias(QStringLiteral("KOD_ANCD"));
    t.Open();
    t.Append();
    t.FieldByName("F_ANCD").SetAsString("нов");
    TField& form = t.FieldByName("ANCDFORM");
    TField& shortName = t.FieldByName("SHORTNAME");

    shortName.SetAsString("NAIM");
    EXPECT_EQ(ErrorOf([&] { com.OnFieldValidate(shortName); }), "Сначала укажите псевдоним табличной формы");
    form.SetAsString("NOPE");
    EXPECT_EQ(ErrorOf([&] { com.OnFieldValidate(form); }), "Нет описания табличной формы\nс псевдонимом 'NOPE'");
    // The refused name is still in the record, and the short name is checked against it, hence a
    // message about NOPE.
    EXPECT_EQ(ErrorOf([&] { com.OnFieldValidate(shortName); }), "Не найдено описание табличной формы NOPE");

    form.SetAsString("TF_OBJ");
    EXPECT_EQ(ErrorOf([&] { com.OnFieldValidate(form); }), QString());
    // Accepting the form also fills in its table and key field.
    EXPECT_EQ(t.FieldByName("ANCDTABLE").AsString(), "OBJ");
    EXPECT_EQ(t.FieldByName("KEYFIELD").AsString(), "NOM");
    EXPECT_EQ(ErrorOf([&] { com.OnFieldValidate(shortName); }), QString());
    shortName.SetAsString("NAME");
    EXPECT_EQ(ErrorOf([&] { com.OnFieldValidate(shortName); }), "В таблице с псевдонимом OBJ нет поля NAME");
    shortName.SetAsString("  ");
    EXPECT_EQ(ErrorOf([&] { com.OnFieldValidate(shortName); }), QString());
    t.Cancel();
}

TEST_P(KodAncdComTest, ASavedOrDeletedKindIsReadAgain)
{
    MakeKinds();
    TTfCom& com = Com();
    TAnalInfo& info = GetAnalInfo();
    info.Get(QStringLiteral("скл"), true);
    info.Get(QStringLiteral("скл"), true);
    // Two requests, one query: the second is answered from memory.
    EXPECT_EQ(info.Queries, 1);
    TXTable t;
    t.LoadTblAlias(QStringLiteral("KOD_ANCD"));
    // Nothing is really saved; calling the handler is enough to make the next Get query again.
    com.AfterPost(t);
    info.Get(QStringLiteral("скл"), true);
    EXPECT_EQ(info.Queries, 2);
    com.AfterDelete(t);
    info.Get(QStringLiteral("скл"), true);
    EXPECT_EQ(info.Queries, 3);
}

TEST_P(KodAncdComTest, TheFormLookupOffersReferenceBooksAndTheCurrentForm)
{
    MakeKinds();
    // A form that is no reference book, standing in the record.
    {
        TTfInfo plain;
        plain.TfAlias = "TF_PLAIN";
        plain.TblAlias = "SKLAD";
        plain.Item = GetTfMan()->GetList().Add();
        GetTfMan()->SaveInfo(plain, false);
    }
    TTfCom& com = Com();
    ChooserWindows windows;
    TXTable t;
    t.LoadTblAlias(QStringLiteral("KOD_ANCD"));
    t.Open();
    t.Append();
    t.FieldByName("F_ANCD").SetAsString("нов");
    t.FieldByName("ANCDFORM").SetAsString("TF_PLAIN");
    windows.answer = "TF_OBJ";
    com.OnCallLookup(t.FieldByName("ANCDFORM"));
    EXPECT_EQ(windows.caption, "Табличные формы-справочники");
    EXPECT_TRUE(windows.shown.contains("TF_PLAIN"));
    EXPECT_TRUE(windows.shown.contains("TF_SKLAD"));
    // The record's current form is offered and preselected although it is no reference book.
    EXPECT_EQ(windows.shown.value(windows.preselected), "TF_PLAIN");
    EXPECT_EQ(t.FieldByName("ANCDFORM").AsString(), "TF_OBJ");
    t.Cancel();
}

INSTANTIATE_TEST_SUITE_P(Servers, KodAncdComTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
