// The set-up of a register by its document type: the type given, single or chosen, the checks
// of the form against the type, the register state, the buttons and rights, the first period.

#include "documents/ree_setup_fixture.h"

#include "accounting/doc_types.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/temp_cargo.h"
#include "accounting/buh_period.h"
#include "documents/doc_edit_permission.h"
#include "platform/db/query.h"
#include "tableforms/table_owner.h"
#include "tables/tbl_messages.h"

#include <gtest/gtest.h>

namespace {
using namespace ree_setup_fixture;

// The blocks run in order over one configuration: the choice counter and the type remembered for
// THREE_TF carry on from block to block, so moving one changes what the next expects.
TEST_P(ReeSetupTest, TheTypeIsTheOnlyOneOfItsFormOrChosenWithTheLastChoiceRememberedAndACancelSaysNothing)
{
    // Stays in force over the first four blocks with no answer prepared; the check after them that
    // no text was collected covers the cancelled choice as well.
    ScriptedPrompts prompts;
    {
        SCOPED_TRACE("one type: no choice");
        Opening o(QStringLiteral("ONE_TF"));
        // Run gives an empty text for an opening that went through, "abort" for a silent stop and
        // "error: " with the text for an exception that carries one.
        EXPECT_EQ(Run(o), QString());
        TReeCargo* cargo = TTfREE::Cargo(o.com);
        ASSERT_TRUE(cargo);
        EXPECT_EQ(cargo->DocType, 5);
        EXPECT_EQ(o.table.Filter(), QStringLiteral("TYP_D=5"));
        EXPECT_TRUE(o.table.Filtered());
        EXPECT_EQ(choices, 0);
    }
    {
        SCOPED_TRACE("a filter the opener gave (a procedure's register) is kept beside the type");
        Opening o(QStringLiteral("ONE_TF"));
        o.table.SetFilter(QStringLiteral("NOM_D = '7'"));
        o.table.SetFiltered(true);
        EXPECT_EQ(Run(o), QString());
        // The brackets keep the opener's condition whole: AND binds tighter than OR, so a given
        // filter with an OR in it would otherwise let rows of other types through.
        EXPECT_EQ(o.table.Filter(), QStringLiteral("(NOM_D = '7') AND TYP_D=5"));
        EXPECT_TRUE(o.table.Filtered());
    }
    {
        SCOPED_TRACE("three types: the remembered one preselected, the chosen one written back");
        // The key of the parameter is "typ_" and the alias of the form, so the remembered type of
        // one form does not become the preselection of another.
        TDescript last(QStringLiteral("typ_THREE_TF"), QStringLiteral("Последний тип документа"), ckInteger, true,
                       QStringLiteral("0"));
        ASSERT_TRUE(cfg->WriteInt(last, 13));
        // Differs from the remembered 13 on purpose: 13 must come back as the preselection, 11 as
        // the type of the register and as the new remembered value.
        choose = 11;
        Opening o(QStringLiteral("THREE_TF"));
        EXPECT_EQ(Run(o).toStdString(), "");
        EXPECT_EQ(choices, 1);
        EXPECT_EQ(preselected, 13);
        ASSERT_TRUE(TTfREE::Cargo(o.com));
        EXPECT_EQ(TTfREE::Cargo(o.com)->DocType, 11);
        EXPECT_EQ(o.info.Title, QStringLiteral("Реестр одиннадцатых"));
        EXPECT_EQ(LastType(QStringLiteral("THREE_TF")), 11);
    }
    {
        SCOPED_TRACE("the choice cancelled: closed without a message");
        // Zero is the cancelled choice. It must not be written back, so the remembered type is
        // still the 11 of the block before.
        choose = 0;
        Opening o(QStringLiteral("THREE_TF"));
        EXPECT_EQ(Run(o), QStringLiteral("abort"));
        EXPECT_FALSE(TTfREE::Cargo(o.com));
        EXPECT_EQ(LastType(QStringLiteral("THREE_TF")), 11);
    }
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
    {
        SCOPED_TRACE("the type given by the key restriction");
        Opening o(QStringLiteral("THREE_TF"));
        // A restriction is a field name and a value at the same index, counted apart; both counts
        // must be 1 for the pair to be there.
        o.com.RestrictInfo().KeyField[0] = QStringLiteral("TYP_D");
        o.com.RestrictInfo().KeyVal[0] = QStringLiteral("12");
        o.com.RestrictInfo().NumKeyFields = o.com.RestrictInfo().NumKeyVals = 1;
        // The counter runs on through the whole test, so only its difference tells that no choice
        // was offered. The answer is still 0 here, and a choice would have ended in "abort".
        const int before = choices;
        EXPECT_EQ(Run(o), QString());
        EXPECT_EQ(choices, before);
        ASSERT_TRUE(TTfREE::Cargo(o.com));
        EXPECT_EQ(TTfREE::Cargo(o.com)->DocType, 12);
    }
}

// A refusal takes one of two ways: a message shown and then a silent abort, or an exception that
// carries the text itself with no message shown. In both the form is left without a register
// state.
TEST_P(ReeSetupTest, AFormNoTypeFitsRefusesToOpenWithItsText)
{
    struct Case {
        const char* name;
        const char* alias;
        const char* keyType;  // given by the restriction
        QString outcome;
        // Empty where the text travels in the outcome; the case then expects no prompt at all.
        QString message;
    };
    // Type 99 is unknown to the document types, while 21 and 22 are known and fail on a later
    // check, so each row stops at another check of the set-up.
    const Case cases[] = {
        {"a form no type uses", "NOBODY_TF", nullptr, QStringLiteral("abort"),
         QStringLiteral("Табличная форма с псевдонимом NOBODY_TF\nне используется в справочнике типов документов")},
        {"an unknown type in the key", "ONE_TF", "99", QStringLiteral("abort"),
         QStringLiteral("В настройке табличной формы с псевдонимом ONE_TF\nуказан неизвестный тип документа: 99")},
        {"a type of no register", "ONE_TF", "21",
         QStringLiteral("error: Для типа документа, заданного в настройке табличной\nформы, хранение в реестре не "
                        "предусмотрено"),
         {}},
        {"a type kept over another table", "ONE_TF", "22",
         QStringLiteral("error: Тип документа, заданный в настройке табличной формы,\nсправочником видов документов "
                        "связан с другой таблицей"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        // An answer is laid ready only where a message is expected, since the set-up waits for its
        // OK before it aborts.
        if (!c.message.isEmpty()) prompts.Answer(mrOk);
        Opening o(QString::fromUtf8(c.alias));
        // Without a key the type is looked up by the alias of the form; with one the key decides,
        // which is how ONE_TF, whose own type is 5, gets to types 99, 21 and 22.
        if (c.keyType) {
            o.com.RestrictInfo().KeyField[0] = QStringLiteral("TYP_D");
            o.com.RestrictInfo().KeyVal[0] = QLatin1String(c.keyType);
            o.com.RestrictInfo().NumKeyFields = o.com.RestrictInfo().NumKeyVals = 1;
        }
        EXPECT_EQ(Run(o), c.outcome);
        EXPECT_FALSE(TTfREE::Cargo(o.com));
        // The whole list is compared, so a second message or one in an "error: " case fails too.
        EXPECT_EQ(prompts.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    {
        // The alias goes to the server as a bound value: a quote in it is no SQL.
        SCOPED_TRACE("an alias with a quote");
        Opening o(QStringLiteral("O'NEIL"));
        EXPECT_EQ(Run(o).toStdString(), "");
        ASSERT_TRUE(TTfREE::Cargo(o.com));
        // Type 20 is found only if the alias is compared whole, with its quote; a cut or broken
        // literal would give an error or no type.
        EXPECT_EQ(TTfREE::Cargo(o.com)->DocType, 20);
    }
    {
        SCOPED_TRACE("a table without the type field");
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        // The second argument replaces the table under the form: here the form's alias is not what
        // fails, the table's description is.
        Opening o(QStringLiteral("OTHER_TF"), QStringLiteral("NOTYPE"));
        EXPECT_EQ(Run(o), QStringLiteral("abort"));
        EXPECT_EQ(prompts.Texts(),
                  QStringList{QStringLiteral("В описании таблицы NOTYPE\nотсутствует поле с псевдонимом TYP_D")});
    }
}

// The set of hidden buttons follows from the type and from the kind of user. The first two cases
// differ in the user only, and ID_CLEAR is the one button between them; the third hides it from an
// administrator too, because of the type.
TEST_P(ReeSetupTest, TheTypeHidesTheButtonsItDoesNotUseAndTheCleanUpIsForAdministratorsOnly)
{
    struct Case {
        const char* name;
        const char* alias;
        int userKind;
        QStringList hidden;
        bool viewOnly;
        int oplataKind;
    };
    // Expected in all three cases, as is the tail below. What lies between or before them is what
    // the case is about.
    const QStringList always = {"VIEW_TEXTDOC", "EDIT_TEXTDOC", "EMAIL", "TO_GX_B", "DEL_GX_B"};
    const QStringList tail = {"PRIKAZ_M", "DOC_CUST", "DOC_UD", "MOVIES", "ET", "ETV"};
    const Case cases[] = {
        {"posted type with a book, administrator", "ONE_TF", ukAdministrator,
         QStringList{"SETOPL"} + always + tail, false, 0},
        {"the same for a plain user: no clean-up", "ONE_TF", ukOrdinary,
         QStringList{"SETOPL"} + always + QStringList{"ID_CLEAR"} + tail, false, 0},
        {"a warehouse type: view-only, no clean-up", "WAREHOUSE_TF", ukAdministrator,
         QStringList{"ID_BOOK", "SETOPL"} + always + QStringList{"ID_CLEAR"} + tail, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind is copied into the provider, which is kept outside this loop and must not refer
        // to a case of it.
        SetCurrentUserKindProvider([k = c.userKind] { return k; });
        // The recorded calls are shared by all openings; without the clearing the first entry
        // could belong to the case before.
        ViewOnlyCalls().clear();
        Opening o(QLatin1String(c.alias));
        EXPECT_EQ(Run(o), QString());
        QStringList hidden = o.Hidden();
        QStringList want = c.hidden;
        // TO_GX and DEL_GX go with a type that posts nothing.
        if (QLatin1String(c.alias) != QLatin1String("ONE_TF") && QLatin1String(c.alias) != QLatin1String("WAREHOUSE_TF"))
            want << "TO_GX" << "DEL_GX";
        // Both lists are sorted because the order in which buttons are hidden does not matter
        // here; a missing, extra or doubled name still fails.
        hidden.sort();
        want.sort();
        EXPECT_EQ(hidden, want);
        EXPECT_EQ(o.table.FViewOnly, c.viewOnly);
        // The emptiness is asked first, as front() of an empty container is undefined. A view-only
        // register must have made its first recorded call with 0; for the others no call, or
        // another first value, will do.
        EXPECT_EQ(!ViewOnlyCalls().empty() && ViewOnlyCalls().front() == 0, c.viewOnly);
        ASSERT_TRUE(TTfREE::Cargo(o.com));
        EXPECT_EQ(TTfREE::Cargo(o.com)->OplataKind, c.oplataKind);
    }
    // The provider outlives the test, so the administrator is put back for the tests that follow.
    SetCurrentUserKindProvider([] { return ukAdministrator; });
}

TEST_P(ReeSetupTest, AnAllRegistersViewMatchesItsAliasExactlyAndIsAPlainViewWithoutState)
{
    // The list is split at semicolons: a blank part and spaces around an alias must do no harm,
    // and ONE is there as a piece of ONE_TF for the second block.
    WriteParam(QStringLiteral("kfg_Ree_All"), QStringLiteral(" ; ALL_TF;ONE"));
    int initAll = 0;
    // The set-up runs the button named OnInitAll as a hook for such a view. The counter goes to 1
    // in the first block and must stay there in the second.
    GetTfREE()->Buttons().Add(QStringLiteral("OnInitAll")).OnComClick = [&](TTfCom&, TCustButItem&, const QString&) { ++initAll; };
    {
        SCOPED_TRACE("listed");
        Opening o(QStringLiteral("ALL_TF"));
        EXPECT_EQ(Run(o), QString());
        EXPECT_FALSE(TTfREE::Cargo(o.com));
        EXPECT_TRUE(o.table.FViewOnly);
        EXPECT_TRUE(o.Hidden().contains(QStringLiteral("ID_CLEAR")));
        // No filter by type is set, since the view shows the documents of all types and has no
        // type of its own.
        EXPECT_EQ(o.table.Filter(), QString());
        EXPECT_EQ(initAll, 1);
    }
    {
        SCOPED_TRACE("a listed part inside the alias is no match");
        Opening o(QStringLiteral("ONE_TF"));
        EXPECT_EQ(Run(o), QString());
        // A state exists, so ONE_TF was opened as a register of its type; a search for the listed
        // text inside the alias would have made it a plain view.
        EXPECT_TRUE(TTfREE::Cargo(o.com));
        EXPECT_EQ(initAll, 1);
    }
}

TEST_P(ReeSetupTest, TheFirstPeriodComesFromTheTypesSourceAndItsKind)
{
    const TMDate today = TodayDateValue();
    // A period is six digits, the year and then the month padded to two: March 2024 is 202403.
    const QString now = QStringLiteral("%1%2").arg(today.Year()).arg(today.Month(), 2, 10, QLatin1Char('0'));
    const QString y = QString::number(today.Year());
    WriteParam(QStringLiteral("MONTH_P"), QStringLiteral("202404"));
    // The two dates span last year to next year with today between them. A month register with
    // this source is expected at the current month, not at last January.
    WriteParam(QStringLiteral("Начало периода"), QStringLiteral("01.01.") + QString::number(today.Year() - 1));
    WriteParam(QStringLiteral("Конец периода"), QStringLiteral("31.12.") + QString::number(today.Year() + 1));
    WriteParam(QStringLiteral("BAD_P"), QStringLiteral("не дата"));
    struct Case {
        const char* kind;
        QString source;
        // Both empty stand for the quarter of today, which can't be written as a constant and is
        // worked out in the loop.
        QString beg, end;
    };
    // The kind sets the length: from 202404 kind 1 gives that month, 3 gives 202404 to 202406 and
    // 9 the whole year 202401 to 202412. A source that is missing or holds no date falls back to
    // the current month.
    const Case cases[] = {
        {"3", QStringLiteral("MONTH_P"), QStringLiteral("202404"), QStringLiteral("202406")},
        {"3", QStringLiteral("Календарный"), QString(), QString()},
        {"9", QStringLiteral("MONTH_P"), QStringLiteral("202401"), QStringLiteral("202412")},
        {"1", QStringLiteral("MONTH_P"), QStringLiteral("202404"), QStringLiteral("202404")},
        {"1", QStringLiteral("Начало периода"), now, now},
        {"1", QStringLiteral("BAD_P"), now, now},
        {"1", QStringLiteral("NO_SUCH_P"), now, now},
        {"1", QStringLiteral("Календарный"), now, now},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QLatin1String(c.kind) + u' ' + c.source).toStdString());
        const TReeFirstPeriod p = ReeFirstPeriod(QLatin1String(c.kind), c.source, false);
        if (c.beg.isEmpty()) {
            // The current month's quarter.
            const int q = (today.Month() - 1) / 3 * 3 + 1;
            EXPECT_EQ(p.Beg, y + QStringLiteral("%1").arg(q, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(p.End, y + QStringLiteral("%1").arg(q + 2, 2, 10, QLatin1Char('0')));
        } else {
            EXPECT_EQ(p.Beg, c.beg);
            EXPECT_EQ(p.End, c.end);
        }
    }
    {
        SCOPED_TRACE("a quarter register takes its period and dates on the document date");
        WriteParam(QStringLiteral("kfg_x"), QString());
        Opening o(QStringLiteral("THREE_TF"));
        choose = 11;
        EXPECT_EQ(Run(o).toStdString(), "");
        TReeCargo* cargo = TTfREE::Cargo(o.com);
        ASSERT_TRUE(cargo);
        EXPECT_EQ(cargo->PeriodKind, QStringLiteral("3"));
        EXPECT_EQ(cargo->PeriodBeg.size(), 6);
        EXPECT_EQ(cargo->DateField, QStringLiteral("DATA_D"));
        EXPECT_TRUE(cargo->HasTempCopy());
        // The text and the date of the beginning are kept side by side and must agree: "202404"
        // from its fifth character on is "04", month 4.
        EXPECT_EQ(cargo->DateBeg.Month(), cargo->PeriodBeg.mid(4).toInt());
    }
}

TEST_P(ReeSetupTest, ACopyForOneRecordOfALookUpIsRestrictedByABoundValue)
{
    TXTable lookupTable;
    lookupTable.LoadTblAlias(QStringLiteral("MOVIES"));
    lookupTable.Open();
    // The row is only appended, not posted: the restriction reads the key from the current record,
    // and Cancel below leaves the table as it was.
    lookupTable.Append();
    // A key that would end a quoted literal stays a value.
    lookupTable.FieldByName(QStringLiteral("ID")).SetAsInteger(7);
    TTempCargo copy;
    ASSERT_TRUE(RestrictCopyToRecord(copy, lookupTable.TblInfo(), lookupTable));
    // Only the end is compared, so the way the column is named is left open; what counts is that
    // the key stands as a parameter.
    EXPECT_TRUE(copy.ExtraWhere.endsWith(QStringLiteral(" = :REC_KEY"))) << copy.ExtraWhere.toStdString();
    EXPECT_EQ(copy.LoadParam(QStringLiteral("REC_KEY")).toInt(), 7);
    lookupTable.FieldByName(QStringLiteral("ID")).Clear();
    // The same copy is restricted a second time: the new condition must replace the old one, not
    // join it, and the old value must go with it.
    ASSERT_TRUE(RestrictCopyToRecord(copy, lookupTable.TblInfo(), lookupTable));
    // An empty key needs IS NULL, because in SQL a comparison with NULL by = is not true for any
    // row.
    EXPECT_TRUE(copy.ExtraWhere.endsWith(QStringLiteral(" IS NULL")));
    EXPECT_FALSE(copy.LoadParam(QStringLiteral("REC_KEY")).isValid());
    lookupTable.Cancel();
    lookupTable.Close();
}

namespace {

// A look-up window over a table: the window a record is edited from.
class LookupLink final : public TTfWindowLink {
public:
    // Keeps a reference only: the table must outlive the link.
    explicit LookupLink(TDataSet& table) : table_(table) {}
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
    bool IsLookup() const override { return true; }
    // The record being edited is the current row of this table, so the caller places the cursor
    // before it opens the register.
    TDataSet* FormDataSet() const override { return &table_; }

private:
    TDataSet& table_;
};

// Leaves DATA_D out, so no period by the document date is needed to tell the rows apart; id and
// number do that.
void AddMovie(int id, int type, const char* number)
{
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("INSERT INTO MOVIES (ID, TYP_D, NOM_D) VALUES (:ID, :TYP, :NOM)");
    q.ParamByName(QStringLiteral("ID")).SetValue(QVariant(id));
    q.ParamByName(QStringLiteral("TYP")).SetValue(QVariant(type));
    q.ParamByName(QStringLiteral("NOM")).SetValue(QVariant(QLatin1String(number)));
    q.ExecSQL();
}

}  // namespace

TEST_P(ReeSetupTest, ARegistersOwnColumnsKeysAndPeriodsFromItsLookUp)
{
    {
        SCOPED_TRACE("the authorship columns are hidden from a plain user, the posting's removal is Ctrl+Del");
        // Authorship columns are hidden by the kind of user, so the plain user must be set before
        // the register is opened.
        SetCurrentUserKindProvider([] { return ukOrdinary; });
        Opening o(QStringLiteral("ONE_TF"));
        // What makes the column one of authorship is its default, the current user, filled anew on
        // each change, and not its name. NOM_D beside it has no such default and must stay
        // visible.
        TTblField* changedBy = o.table.TblInfo().Fields.Add();
        changedBy->FieldName = changedBy->Alias = QStringLiteral("CHANGED_BY");
        changedBy->HasDefault = true;
        changedBy->DefaultOnChange = true;
        changedBy->DefaultValue = TblString(TblMsg::DefaultUser);
        for (const char* name : {"NOM_D", "CHANGED_BY"}) o.info.Columns.Add()->FieldAlias = QLatin1String(name);
        EXPECT_EQ(Run(o), QString());
        EXPECT_FALSE(o.info.FindColumn(QStringLiteral("NOM_D"))->Hidden);
        EXPECT_TRUE(o.info.FindColumn(QStringLiteral("CHANGED_BY"))->Hidden);
        // The key is a modifier bit joined with a key code: 0x4000 for Ctrl and 0x2E for Del,
        // 0x402E together.
        EXPECT_EQ(o.info.ToolBar.FindItem(QStringLiteral("DEL_GX"))->HotKey, 0x4000 | 0x2E);
        SetCurrentUserKindProvider([] { return ukAdministrator; });
    }
    {
        SCOPED_TRACE("a type of work orders is edited elsewhere: view-only, the register handed to the test");
        TTfCom* adapted = nullptr;
        // The comma keeps the window component it was given and then answers true, which claims
        // the register as one of work orders.
        DocEditPermissionSteps().IsNaradRegister = [&](const QString&, const QString&, TTfCom* c) { return adapted = c, true; };
        Opening o(QStringLiteral("ONE_TF"));
        EXPECT_EQ(Run(o), QString());
        // The step refers to a local variable of this block, so it must be taken out before the
        // block ends.
        DocEditPermissionSteps().IsNaradRegister = {};
        EXPECT_EQ(adapted, &o.com);
        EXPECT_TRUE(o.table.FViewOnly);
    }
    {
        SCOPED_TRACE("the position columns are the personnel units' to set up");
        const TTfInfo* positioned = nullptr;
        // Notes the address of the form it gets, so the check below proves that it is the
        // opening's own description and not a copy.
        ReeSetupSteps().DolgnTableInit = [&](const TTblInfo&, TTfInfo& form, bool) { positioned = &form; };
        Opening o(QStringLiteral("ONE_TF"));
        EXPECT_EQ(Run(o), QString());
        ReeSetupSteps().DolgnTableInit = {};
        EXPECT_EQ(positioned, &o.info);
    }
    {
        SCOPED_TRACE("a type that posts nothing has no such key");
        Opening o(QStringLiteral("THREE_TF"));
        choose = 12;
        EXPECT_EQ(Run(o), QString());
        EXPECT_TRUE(o.info.ToolBar.FindItem(QStringLiteral("DEL_GX"))->NoShow);
        // The counterpart of the first block: for ONE_TF the set-up gives this button Ctrl+Del,
        // for a type without posting the button is hidden and has no key.
        EXPECT_EQ(o.info.ToolBar.FindItem(QStringLiteral("DEL_GX"))->HotKey, 0);
    }
    // Both rows are of type 11, so the filter by type alone would load two; the single row
    // expected below comes from the restriction to the record.
    AddMovie(7, 11, "A-7");
    AddMovie(8, 11, "A-8");
    TXTable lookupTable;
    lookupTable.LoadTblAlias(QStringLiteral("MOVIES"));
    lookupTable.Open();
    // The cursor on 8 decides which record the copy is for.
    ASSERT_TRUE(lookupTable.Locate(QStringLiteral("ID"), Variant(8)));
    LookupLink link(lookupTable);
    {
        SCOPED_TRACE("one record edited from a look-up: its copy loads that record as the table opens");
        Opening o(QStringLiteral("THREE_TF"));
        // Both the flag and the look-up window must be set before Run, where the restriction of
        // the copy is made.
        o.com.InRecordEdit = true;
        o.com.Form = &link;
        choose = 11;
        EXPECT_EQ(Run(o), QString());
        TReeCargo* cargo = TTfREE::Cargo(o.com);
        ASSERT_TRUE(cargo);
        // The kind "*" stands for a copy without a period: the one record is shown whatever its
        // date.
        EXPECT_EQ(cargo->PeriodKind, QStringLiteral("*"));
        o.table.Open();
        int rows = 0;
        for (o.table.First(); !o.table.Eof(); o.table.Next()) ++rows;
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(o.table.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed(), QStringLiteral("A-8"));
        o.table.Close();
        // The link belongs to the test, so it is taken off before the opening goes.
        o.com.Form = nullptr;
    }
    {
        SCOPED_TRACE("a register over a look-up register's table shows that one's period");
        TTfCom lookupCom;
        lookupCom.Form = &link;
        TReeInfo info;
        // Handed to the look-up component below and released through FreeCargo at the end of the
        // block.
        auto* theirs = new TReeCargo(info);
        theirs->Table = &lookupTable;
        theirs->PeriodBeg = QStringLiteral("202301");
        theirs->PeriodEnd = QStringLiteral("202303");
        // The flag chooses the end of the month: false gives its first day, true its last, so
        // 202301 to 202303 runs from 1 January to 31 March 2023.
        RgmToDate(theirs->PeriodBeg, false, theirs->DateBeg);
        RgmToDate(theirs->PeriodEnd, true, theirs->DateEnd);
        lookupCom.TempCargo = theirs;
        Opening o(QStringLiteral("THREE_TF"));
        // The owner is how the register finds the look-up's state, so it must be set before Run.
        // The period 202301 to 202303 then takes the place of the one from the type's own source.
        SetTableOwner(o.table, &lookupCom);
        choose = 11;
        EXPECT_EQ(Run(o), QString());
        TReeCargo* cargo = TTfREE::Cargo(o.com);
        ASSERT_TRUE(cargo);
        EXPECT_EQ(cargo->PeriodBeg, QStringLiteral("202301"));
        EXPECT_EQ(cargo->PeriodEnd, QStringLiteral("202303"));
        EXPECT_EQ(cargo->DateEnd.Month(), 3);
        SetTableOwner(o.table, nullptr);
        // The state is released without its table, which belongs to the test and is closed below.
        theirs->Table = nullptr;
        TTfREE::FreeCargo(lookupCom);
    }
    lookupTable.Close();
}

// Each test above runs once on either server, since conditions, bound values and temporary copies
// depend on the driver.
INSTANTIATE_TEST_SUITE_P(Drivers, ReeSetupTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
