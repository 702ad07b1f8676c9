// The rules behind a document form's grid elements and the stage journals, on each server: a
// contract's payment totals after its stages are posted and deleted (the last row included,
// the currency journal too), the new-row rules of the three sub-tables, the period of a
// balance document's postings, the document commands by type, the stage journal's title and
// type filter, and DOUBLE's new stage numbered after the contract's highest.

#include "accounting/doc_types_fixture.h"
#include "support/scripted_prompts.h"

#include "common/field_access.h"
#include "documents/doc_grid_element.h"
#include "documents/stage_journals.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/restrict_info.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

// Builds the document types, two contract tables and two stage tables of the same layout, one pair
// for plain and one for currency contracts. Both pairs hold the same amounts, so one set of
// expected totals serves them.
class DocGridElementTest : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        if (HasFatalFailure()) return;
        TTblInfo spr;
        Described(spr, "SPR_DOK");
        AddField(spr, "TIP", 0, 0, 0, {}, 11);
        AddField(spr, "NAME_D", 1, 40);
        AddField(spr, "NAME_R", 1, 20);
        AddField(spr, "WHERE_OPL", 0, 0, 0, {}, 11);
        AddField(spr, "WHERE_BOOK", 0, 0, 0, {}, 11);
        AddField(spr, "AUTO_G_X", 1, 20);
        // Values follow the order of the AddField calls. Type 6 is the one with a typical
        // operation, ОП1 in AUTO_G_X, which the test of the document commands relies on.
        MakeTable(spr, {{3, QStringLiteral("Договор"), QStringLiteral("G_DOG"), 0, 0, QString()},
                        {4, QStringLiteral("Валютный договор"), QStringLiteral("G_DOGV"), 0, 0, QString()},
                        {6, QStringLiteral("Договор подряда"), QStringLiteral("G_DOG"), 0, 0, QStringLiteral("ОП1")},
                        {7, QStringLiteral("Акт"), QStringLiteral("AKT_TF"), 0, 0, QString()}});
        for (const char* alias : {"G_DOG", "G_DOGV"}) {
            TTblInfo c;
        Described(c, alias);
            AddField(c, "ID", 0, 0, 0, {}, 11);
            AddField(c, "N_DOG_M", 1, 20);
            AddField(c, "OPLATA", 0, 15, 2);
            AddField(c, "OPLATA_V", 0, 15, 2);
            AddField(c, "NA_DATU", 2);
            // The totals start at 0 and not at the sums of the stages, so a contract still at 0
            // shows that no recalculation touched it.
            MakeTable(c, {{1, QStringLiteral("12"), 0.0, 0.0, QVariant()}, {2, QStringLiteral("15"), 0.0, 0.0, QVariant()}});
        }
        const auto stages = [this](const char* alias, int type) {
            TTblInfo s;
        Described(s, alias);
            AddField(s, "ROW_ID", 0, 0, 0, {}, 11);
            AddField(s, "ID_D", 0, 0, 0, {}, 11);
            AddField(s, "TIP_D", 0, 0, 0, {}, 11);
            AddField(s, "N_DOG_M", 1, 20);
            AddField(s, "N_ET", 0, 0, 0, {}, 11);
            AddField(s, "OPLATA_ET", 0, 15, 2);
            AddField(s, "OPLATA_EV", 0, 15, 2);
            AddField(s, "NA_DATU", 2);
            TTblIndex* pk = s.Indexes.Add();
            pk->Name = s.Alias + QStringLiteral("_PK");
            pk->Key = QStringLiteral("ROW_ID");
            pk->Primary = pk->Unique = true;
            const QVariant none(QMetaType(QMetaType::Int));
            // Rows 1 to 3 are stages 1, 2 and 5 of contract 1; the gap tells numbering after the
            // highest from numbering by count. Row 4 has the number 15 but neither contract id nor
            // type. Row 5 has type 3 in both tables, so in ETV, whose type is 4, it is of a
            // foreign type.
            MakeTable(s, {{1, 1, type, QStringLiteral("12"), 1, 100.0, 10.0, QDate(2024, 1, 10)},
                          {2, 1, type, QStringLiteral("12"), 2, 200.0, 20.0, QDate(2024, 2, 10)},
                          {3, 1, type, QStringLiteral("12"), 5, 300.0, 30.0, QDate(2024, 3, 10)},
                          {4, none, none, QStringLiteral("15"), 1, 50.0, 5.0, QVariant()},
                          {5, 2, 3, QStringLiteral("15"), 2, 70.0, 7.0, QDate(2024, 4, 1)},
                          {6, 2, type, QStringLiteral("15"), 3, 80.0, 8.0, QDate(2024, 5, 1)}});
        };
        stages("ET", 3);
        stages("ETV", 4);
    }
    void Described(TTblInfo& info, const char* alias)
    {
        info.Alias = info.PhysicalName = QLatin1String(alias);
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
    }
    QStringList Stored(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{sql};
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            // NULL is spelt out to differ from an empty text, and values are trimmed because
            // fixed-width columns may come padded with blanks.
            for (int i = 0; i < q.Fields().Count(); ++i)
                row << (q.Fields()[i].IsNull() ? QStringLiteral("NULL") : q.Fields()[i].AsString().trimmed());
            out << row.join(u' ');
        }
        q.Close();
        return out;
    }
    // The contract's totals as the database holds them: OPLATA, OPLATA_V, NA_DATU.
    QString Totals(const char* contracts, int id)
    {
        // Reads through a query of its own and not through the open stage table, so it sees what
        // was written to the contract. Amounts are formatted without trailing zeros: 650.0 gives
        // 650.
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT OPLATA, OPLATA_V, NA_DATU FROM %1 WHERE ID = %2").arg(QLatin1String(contracts)).arg(id)};
        q.Open();
        const QString text = QStringLiteral("%1 %2 %3")
                                 .arg(q.Fields()[0].AsFloat())
                                 .arg(q.Fields()[1].AsFloat())
                                 .arg(q.Fields()[2].IsNull() ? QStringLiteral("NULL")
                                                             : q.Fields()[2].Value().toDate().toString(Qt::ISODate));
        q.Close();
        return text;
    }
    void OpenStages(TXTable& t, const char* alias)
    {
        t.LoadTblAlias(QLatin1String(alias));
        // Both this and the post handler are set before Open, so no post or delete in the tests
        // runs ahead of them.
        KeepContractPayments(t);
        t.XAfterPost = [](TDataSet& ds) { RecalcContractPayments(ds); };
        t.Open();
    }
};

TEST_P(DocGridElementTest, AContractsTotalsFollowItsStagesPostedAndDeletedTheLastRowIncluded)
{
    for (const auto& [stagesAlias, contracts] : {std::pair{"ET", "G_DOG"}, std::pair{"ETV", "G_DOGV"}}) {
        SCOPED_TRACE(stagesAlias);
        TXTable t;
        OpenStages(t, stagesAlias);
        ASSERT_TRUE(t.Locate(QStringLiteral("ROW_ID"), Variant(2)));
        t.Edit();
        t.FieldByName(QStringLiteral("OPLATA_ET")).SetAsFloat(250.0);
        t.Post();
        // 100 + 250 + 300 = 650 and 10 + 20 + 30 = 60; the date is the latest of the three stages.
        EXPECT_EQ(Totals(contracts, 1), QStringLiteral("650 60 2024-03-10"));
        // Contract 2 has stages of 70 and 80 and yet stays at 0, because a post recalculates the
        // contract of its own row.
        EXPECT_EQ(Totals(contracts, 2), QStringLiteral("0 0 NULL")) << "another contract is left alone";
        // The stage deleted is the contract's; the row current afterwards belongs to the next one.
        ASSERT_TRUE(t.Locate(QStringLiteral("ROW_ID"), Variant(3)));
        t.Delete();
        // The cursor now stands on row 4, which has no contract id, so the totals cannot be taken
        // from the current row; they must go by the contract of the deleted one. That leaves 100 +
        // 250 = 350 and 10 + 20 = 30.
        EXPECT_EQ(FieldIntValue(t.FieldByName(QStringLiteral("ROW_ID"))), 4);
        EXPECT_EQ(Totals(contracts, 1), QStringLiteral("350 30 2024-02-10"));
        EXPECT_EQ(Totals(contracts, 2), QStringLiteral("0 0 NULL"));
        // The last row of the table.
        t.Last();
        ASSERT_EQ(FieldIntValue(t.FieldByName(QStringLiteral("ROW_ID"))), 6);
        t.Delete();
        // Row 5 is what remains for contract 2, hence 70 and 7. Row 4 shares the number 15 but has
        // no ID_D and is not added, while row 5 counts in ETV too, despite its type 3.
        EXPECT_EQ(Totals(contracts, 2), QStringLiteral("70 7 2024-04-01"));
        // Stages without dates leave the date NULL.
        t.Edit();
        // Deleting the last row left the cursor on row 5, the one stage still counted for contract
        // 2. Clearing its date takes away the last date there was, while the sums stay.
        t.FieldByName(QStringLiteral("NA_DATU")).Clear();
        t.Post();
        EXPECT_EQ(Totals(contracts, 2), QStringLiteral("70 7 NULL"));
        t.Close();
    }
}

TEST_P(DocGridElementTest, ANewSubTableRowNeedsItsParentNumberedAndStored)
{
    TTblInfo acc;
        Described(acc, "DOP_ACC");
    AddField(acc, "COD1", 0, 0, 0, {}, 11);
    AddField(acc, "ACC", 1, 20);
    MakeTable(acc, {});
    // expected is a part of the message, or empty when the rule lets the row through.
    struct Case {
        const char* trace;
        const char* alias;
        const char* field;
        QVariant value;
        const char* expected;
    };
    // 99 is in neither contract table, 15 is contract 2. For accounts a code of 0 counts as not
    // given; with 5 the rule goes on to the partners' table and stops at its missing description.
    const std::vector<Case> cases = {
        {"a stage without the contract's number", "ET", "N_DOG_M", QString(), "Сначала укажите номер договора"},
        {"a stage of a contract not stored", "ET", "N_DOG_M", QStringLiteral("99"), "Сначала сохраните договор в реестре"},
        {"a stage of a stored contract", "ET", "N_DOG_M", QStringLiteral("15"), ""},
        {"an account without the partner's code", "DOP_ACC", "COD1", 0, "Сначала укажите код партнера"},
        {"an account when the partners' table is not described", "DOP_ACC", "COD1", 5, "Нет описания таблицы"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        TXTable t;
        t.LoadTblAlias(QLatin1String(c.alias));
        t.Open();
        t.Append();
        t.FieldByName(QLatin1String(c.field)).SetValue(c.value);
        QString outcome;
        try {
            NewRowRuleOf(QLatin1String(c.alias))(t);
        } catch (const EAbort&) {
            // The word abort matches none of the expected texts, so a silent refusal fails the
            // check, also where the row should be accepted.
            outcome = QStringLiteral("abort");
        } catch (const std::exception& e) {
            outcome = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(*c.expected ? outcome.contains(QString::fromUtf8(c.expected)) : outcome.isEmpty())
            << outcome.toStdString();
        t.Cancel();
    }
    // An alias without a rule gives an empty function, so a caller has to test the result before
    // calling it.
    EXPECT_FALSE(NewRowRuleOf(QStringLiteral("G_X")));
}

TEST_P(DocGridElementTest, TheBalancePeriodAndTheDocumentCommandsByType)
{
    struct Period {
        const char* beg;
        const char* end;
        bool quarterly;
        const char* expected;  // from..to, or the message
    };
    // Without an end month the period runs one month, or three when quarterly, counted from the
    // start month and not by calendar quarters: 200311 ends on 2004-01-31. A given end month wins
    // over the quarterly flag, so 200304 with 200305 ends on 2003-05-31. A dash, letters or month
    // 13 is refused, and the message quotes the value that failed, be it start or end.
    for (const Period& p : {Period{"200304", "", true, "2003-04-01..2003-06-30"},
                            Period{"200304", "", false, "2003-04-01..2003-04-30"},
                            Period{"200311", "", true, "2003-11-01..2004-01-31"},
                            Period{"200304", "200305", true, "2003-04-01..2003-05-31"},
                            Period{"2003-4", "", false, "Период документа должен быть задан в виде ГГГГММ: 2003-4"},
                            Period{"200313", "", false, "Период документа должен быть задан в виде ГГГГММ: 200313"},
                            Period{"200304", "май", false, "Период документа должен быть задан в виде ГГГГММ: май"}}) {
        SCOPED_TRACE(p.beg);
        QString outcome;
        try {
            QDate from, to;
            BalancePeriodDates(QLatin1String(p.beg), QString::fromUtf8(p.end), p.quarterly, from, to);
            outcome = from.toString(Qt::ISODate) + QStringLiteral("..") + to.toString(Qt::ISODate);
        } catch (const std::exception& e) {
            outcome = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(outcome, QString::fromUtf8(p.expected));
    }

    // A store of table forms without the settlements journal's and the books' forms.
    MakeReferenceBook();
    TTblInfo reg;
    Described(reg, "REG");
    reg.TableType = QStringLiteral("REE");
    AddField(reg, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
    AddField(reg, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
    TTblInfo posted;
        Described(posted, "REG");
    // Assign copies the layout of reg, so the two tables differ just by NOM, the posting mark.
    posted.Assign(reg);
    AddField(posted, "NOM", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@NOM");
    struct Commands {
        const char* trace;
        const TTblInfo* table;
        const char* type;  // the key value of TYP_D, none when null
        bool posting;
    };
    // A usable type in the key decides by its typical operation: type 6 gets the posting command
    // although reg has no mark, type 3 gets none although posted has one. With no key, a key such
    // as 3a, or type 0, it is the presence of DOC@NOM that decides.
    for (const Commands& c : {Commands{"no type, the posting mark bound", &posted, nullptr, true},
                              Commands{"no type, no posting mark", &reg, nullptr, false},
                              Commands{"a type without a typical operation", &posted, "3", false},
                              Commands{"a type with its typical operation", &reg, "6", true},
                              Commands{"a key that is no number", &posted, "3a", true},
                              Commands{"type 0", &posted, "0", true}}) {
        SCOPED_TRACE(c.trace);
        TRestrictInfo r;
        if (c.type) {
            r.KeyField[0] = QStringLiteral("TYP_D");
            r.KeyVal[0] = QLatin1String(c.type);
            r.NumKeyFields = r.NumKeyVals = 1;
        }
        const TGridDocCommands commands = GridDocCommands(*c.table, r);
        EXPECT_EQ(commands.Posting, c.posting);
        // Neither the settlements journal's form nor the books' forms exist, nor the books' hook.
        EXPECT_FALSE(commands.Settlements);
        EXPECT_FALSE(commands.Books);
    }
}

TEST_P(DocGridElementTest, TheStageJournalsTitleTypeFilterAndDoubledStage)
{
    ScriptedPrompts prompts;
    {
        SCOPED_TRACE("a journal of one contract");
        TTfInfo info;
        info.TfAlias = info.TblAlias = QStringLiteral("ET");
        info.Restrict.KeyField[0] = QStringLiteral("N_DOG_M");
        // The blanks around the key value do not reach the title, which ends in 15. A caption in
        // Restrict takes precedence over the built title.
        info.Restrict.KeyVal[0] = QStringLiteral(" 15 ");
        info.Restrict.NumKeyFields = info.Restrict.NumKeyVals = 1;
        TTfCom com;
        com.Info = &info;
        StageJournalInit(com);
        EXPECT_EQ(info.Title, QStringLiteral("Перечень этапов договора 15"));
        info.Restrict.Caption = QStringLiteral("Этапы договора подряда");
        StageJournalInit(com);
        EXPECT_EQ(info.Title, QStringLiteral("Этапы договора подряда"));
    }
    for (const auto& [alias, shown] : {std::pair{"ET", "1 2 3 4 5 6"}, std::pair{"ETV", "1 2 3 4 6"}}) {
        SCOPED_TRACE(alias);
        TTfInfo info;
        info.TfAlias = info.TblAlias = QLatin1String(alias);
        TXTable t;
        t.LoadTblAlias(QLatin1String(alias));
        TTfCom com;
        com.Info = &info;
        com.Table = &t;
        // The init comes before Open, so the rows read below are already filtered: ETV leaves out
        // row 5, of type 3, and keeps row 4, whose type is null. In ET type 3 is the journal's
        // own, and the six rows stay.
        StageJournalInit(com);
        EXPECT_TRUE(com.OnCallScrForm()) << "the contract's screen form for a journal without its own";
        t.Open();
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next()) rows << t.FieldByName(QStringLiteral("ROW_ID")).AsString();
        EXPECT_EQ(rows.join(u' '), QLatin1String(shown));
    }
    {
        SCOPED_TRACE("DOUBLE: a new stage after the contract's highest");
        TTfInfo info;
        info.TfAlias = info.TblAlias = QStringLiteral("ET");
        TXTable t;
        OpenStages(t, "ET");
        TTfCom com;
        com.Info = &info;
        com.Table = &t;
        ASSERT_TRUE(t.Locate(QStringLiteral("ROW_ID"), Variant(2)));
        // The last choice is kept between calls and offered as the default: 1 puts the default on
        // the second item, and taking item 0 writes 0 back.
        LastStageDuplicateChoice() = 1;
        prompts.AnswerChoice(0);
        ContractCustButtonClick(com, QStringLiteral("DOUBLE"));
        ASSERT_EQ(prompts.choices.size(), 1u);
        EXPECT_EQ(prompts.choices[0].items,
                  (QStringList{QStringLiteral("Новый этап договора 12 по образцу текущего"),
                               QStringLiteral("Документ на основании этапа 2 договора 12")}));
        EXPECT_EQ(prompts.choices[0].defaultIndex, 1);
        EXPECT_EQ(prompts.choices[0].helpContext, 111);
        EXPECT_EQ(LastStageDuplicateChoice(), 0);
        ASSERT_EQ(t.State(), dsInsert);
        // The highest stage of contract 12 is 5, so the new one is 6, although the contract has
        // three stages and the one copied is stage 2.
        EXPECT_EQ(FieldIntValue(t.FieldByName(QStringLiteral("N_ET"))), 6);
        EXPECT_EQ(t.FieldByName(QStringLiteral("N_DOG_M")).AsString().trimmed(), QStringLiteral("12"));
        t.FieldByName(QStringLiteral("ROW_ID")).SetAsInteger(7);
        t.Post();
        EXPECT_EQ(Stored(QStringLiteral("SELECT N_ET FROM ET WHERE ID_D = 1 ORDER BY N_ET")),
                  (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("6")}));
        // The copy brings the amounts of stage 2 along: 600 + 200 = 800 and 60 + 20 = 80. Its date
        // of 10 February does not displace the 10 March of stage 5.
        EXPECT_EQ(Totals("G_DOG", 1), QStringLiteral("800 80 2024-03-10"));
        // A stage without its contract's number or type.
        for (int row : {4}) {
            ASSERT_TRUE(t.Locate(QStringLiteral("ROW_ID"), Variant(row)));
            t.Edit();
            t.FieldByName(QStringLiteral("N_DOG_M")).SetAsString(QString());
            t.Post();
            // Each refusal is one message to confirm and comes before a choice is offered: first
            // the missing number, then, with 15 written back, the missing type, which row 4 never
            // had. The contract's screen form refuses for the same reason under its own caption.
            prompts.Answer(mrOk);
            ContractCustButtonClick(com, QStringLiteral("DOUBLE"));
            t.Edit();
            t.FieldByName(QStringLiteral("N_DOG_M")).SetAsString(QStringLiteral("15"));
            t.Post();
            prompts.Answer(mrOk);
            ContractCustButtonClick(com, QStringLiteral("DOUBLE"));
            prompts.Answer(mrOk);
            StageContractScrForm(com);
        }
        // A refused DOUBLE must not leave a row being inserted.
        EXPECT_EQ(t.State(), dsBrowse);
        const QStringList texts = prompts.Texts();
        // Text 0 belongs to the choice offered for row 2, so the refusals start at index 1, as do
        // their captions.
        ASSERT_EQ(texts.size(), 4);
        EXPECT_EQ(texts[1], QStringLiteral("Не указан номер договора"));
        EXPECT_EQ(texts[2], QStringLiteral("В текущей записи не указан тип договора.\nВыберите договор повторно из журнала"));
        EXPECT_EQ(texts[3], texts[2]);
        EXPECT_EQ(prompts.Captions().mid(1),
                  (QStringList{QStringLiteral("Дублирование этапа"), QStringLiteral("Дублирование этапа"),
                               QStringLiteral("Экранная форма")}));
        t.Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocGridElementTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
