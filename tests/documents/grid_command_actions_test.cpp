// The rows behind the grid command buttons on each server: the document or the partner whose
// settlements an OPL_ command shows, and the goods section recomputed row by row through the
// change handlers of its fields in one transaction, a failing handler rolling every row back.

#include "tables/xtable_fixture.h"

#include "common/mvalue.h"
#include "documents/grid_command_actions.h"
#include "documents/ref_field_actions.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

// Runs the OPL_ commands and the goods recalculation against real tables and compares what they
// did with expected text. GridCommandRows swaps the global settlement steps for lambdas that write
// each call into a string list, and the prompts for scripted ones, then puts both back after the
// test. GoodsRecalc adds a goods table whose handlers compute the sum with different factors, so a
// stored sum tells which handler ran. Results are read back with a separate query, which shows
// stored values and not the open table's own buffer.
QString Q(const char* text) { return QString::fromUtf8(text); }

class GridCommandRows : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        previousPrompts = SetPrompts(&prompts);
        // The steps are one global object, so a copy is taken before it is changed. The lambdas
        // below capture this fixture, and leaving them installed would let a later test call into
        // a destroyed object.
        kept = FieldSettlementSteps();
        FieldSettlementSteps().ShowPartnerOplata = [this](qint32 partner) { shown << QStringLiteral("partner %1").arg(partner); };
        FieldSettlementSteps().ShowDocOplata = [this](qint32 type, qint32 id, const QString& number) {
            // The number comes last and may be empty. The outer trim then drops the blank left
            // behind, so an empty reference is recorded as "document 0 0".
            shown << QStringLiteral("document %1 %2 %3").arg(type).arg(id).arg(number.trimmed()).trimmed();
        };
    }
    void TearDown() override
    {
        FieldSettlementSteps() = kept;
        SetPrompts(previousPrompts);
        XTableTest::TearDown();
    }
    // Returns the first field of each row as trimmed text, in the order the statement gives.
    // Callers that compare whole lists need an ORDER BY.
    QStringList Column(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString().trimmed();
        return out;
    }

    ScriptedPrompts prompts;
    Prompts* previousPrompts = nullptr;
    TFieldSettlementSteps kept;
    QStringList shown;
};

TEST_P(GridCommandRows, AnOplCommandShowsTheRowsDocumentOrItsPartner)
{
    TTblInfo info;
    Describe(info, QStringLiteral("PAYS"));
    AddField(info, "N", 0, 0, 0, {}, 11);
    // The part of ElementName before the @ is the group a command asks for. The names after it
    // differ between groups: DOC has TYP_D, NOM_D and ID, while PAY has DOC_TYPE, DOC_NOM and
    // DOC_ID.
    AddField(info, "TYP_D", 0, 0, 0, {}, 11)->ElementName = "DOC@TYP_D";
    AddField(info, "NOM_D", 1, 10)->ElementName = "DOC@NOM_D";
    AddField(info, "ID", 0, 0, 0, {}, 11)->ElementName = "DOC@ID";
    AddField(info, "T_OSN", 0, 0, 0, {}, 11)->ElementName = "OSN@T_OSN";
    AddField(info, "N_OSN", 1, 10)->ElementName = "OSN@N_OSN";
    AddField(info, "ID_OSN", 0, 0, 0, {}, 11)->ElementName = "OSN@ID";
    AddField(info, "P_TYPE", 0, 0, 0, {}, 11)->ElementName = "PAY@DOC_TYPE";
    AddField(info, "P_NOM", 1, 10)->ElementName = "PAY@DOC_NOM";
    AddField(info, "P_ID", 0, 0, 0, {}, 11)->ElementName = "PAY@DOC_ID";
    // COD1 belongs to no group, so the same partner serves whichever group is asked for.
    AddField(info, "COD1", 0, 0, 0, {}, 11);
    // Values follow the order of the fields above. Row 1 fills all three groups and also has
    // partner 12, which shows that a named document takes precedence over the partner.
    MakeTable(info, {{1, 5, Q("Н-1"), 10, 7, Q("С-7"), 70, 9, Q("П-9"), 90, 12},
                     {2, 0, Q(""), 0, 0, Q(""), 0, 0, Q(""), 0, 13},
                     {3, 5, Q(""), 0, 0, Q(""), 0, 0, Q(""), 0, 14},
                     {4, 0, Q(""), 0, 0, Q(""), 0, 0, Q(""), 0, 0}});
    TXTable table;
    table.SetTblAlias(QStringLiteral("PAYS"));
    table.Open();
    const struct {
        int row;
        const char* group;
        const char* shows;
    } cases[] = {
        {1, "DOC", "document 5 10 Н-1"},
        {1, "OSN", "document 7 70 С-7"},
        {1, "PAY", "document 9 90 П-9"},
        // A row naming no document but a partner: the partner's settlements.
        {2, "DOC", "partner 13"},
        // A type with neither number nor identifier names no document either.
        {3, "DOC", "partner 14"},
        // Nothing named and no partner: the document's own view with the empty reference.
        {4, "DOC", "document 0 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " row " + std::to_string(c.row));
        // The command is given only the table and a group, so the row it works on is the current
        // one and has to be found first.
        ASSERT_TRUE(table.Locate(QStringLiteral("N"), Variant(c.row)));
        // Cleared for each case, since the comparison below takes the whole list and so also
        // proves that exactly one step was called.
        shown.clear();
        ShowRowSettlements(table, QLatin1String(c.group));
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.shows).trimmed()});
    }
    // A group whose fields the table lacks raises the table layer's message.
    EXPECT_THROW(OplRowTarget(table, QStringLiteral("NONE")), Exception);
    // Without the settlements work the command says so.
    FieldSettlementSteps() = {};
    ASSERT_TRUE(table.Locate(QStringLiteral("N"), Variant(2)));
    // The answer is queued before the call because the prompt appears inside it. Row 2 would
    // otherwise lead to the partner step, which is now empty.
    prompts.Answer(mrOk);
    ShowRowSettlements(table, QStringLiteral("DOC"));
    EXPECT_EQ(prompts.Texts(), QStringList{Q("Команда пока недоступна: взаиморасчеты")});
}

class GoodsRecalc : public GridCommandRows {
protected:
    void SetUp() override
    {
        GridCommandRows::SetUp();
        TTblInfo info;
        Describe(info, QStringLiteral("MOVIES"));
        AddField(info, "N_PP", 0, 0, 0, {}, 11);
        AddField(info, "INI_FIELD", 1, 10);
        AddField(info, "KOL2", 0, 12, 2);
        AddField(info, "CENA", 0, 12, 2);
        AddField(info, "SUMMA", 0, 14, 2);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = QStringLiteral("MOVIES_PK");
        pk->Key = QStringLiteral("N_PP");
        pk->Primary = pk->Unique = true;
        // Values are N_PP, INI_FIELD, KOL2, CENA and SUMMA. Every sum starts at 0, so any other
        // stored value comes from a handler.
        MakeTable(info, {{1, QVariant(), 2, 10, 0}, {2, Q("CENA"), 3, 100, 0}, {3, Q("NO_FIELD"), 4, 5, 0}, {4, QVariant(), 1, 7, 0}});
        table.SetTblAlias(QStringLiteral("MOVIES"));
        table.Open();
        // The factor marks the handler: with KOL2 = 3 and CENA = 100 the KOL2 handler gives 300
        // and the CENA handler 600.
        table.FieldByName(QStringLiteral("KOL2")).OnChange = [this](TField&) { Recompute(1); };
        table.FieldByName(QStringLiteral("CENA")).OnChange = [this](TField&) { Recompute(2); };
    }
    // Writes SUMMA into the current row from its quantity, price and the caller's factor. It
    // throws before touching SUMMA when the row number equals failAt.
    void Recompute(int factor)
    {
        if (table.FieldByName(QStringLiteral("N_PP")).AsInteger() == failAt) throw Exception(Q("Ошибка пересчета строки"));
        table.FieldByName(QStringLiteral("SUMMA"))
            .SetValue(table.FieldByName(QStringLiteral("KOL2")).AsFloat() * table.FieldByName(QStringLiteral("CENA")).AsFloat() * factor);
    }
    QStringList Sums() { return Column(QStringLiteral("SELECT SUMMA FROM MOVIES ORDER BY N_PP")); }

    TXTable table;
    // Row numbers start at 1, so 0 lets every row through.
    int failAt = 0;
};

TEST_P(GoodsRecalc, EveryRowIsRecomputedByTheHandlerOfItsField)
{
    // The result is the number of rows recomputed. Row 1 has no INI_FIELD and gets 2 * 10 * 1 = 20
    // from the KOL2 handler; the CENA handler would have given 40.
    EXPECT_EQ(RecalcGoodsRows(table), 4);
    // The second row by CENA's handler, the third by KOL2's: it names no field of the table.
    EXPECT_EQ(Sums(), (QStringList{Q("20"), Q("600"), Q("20"), Q("7")}));
    EXPECT_EQ(table.State(), dsBrowse);
}

TEST_P(GoodsRecalc, AFailingHandlerRollsEveryRowBack)
{
    // A row in the middle is chosen so that, taken in key order, rows 1 and 2 already have new
    // sums that must be undone.
    failAt = 3;
    try {
        RecalcGoodsRows(table);
        // Reached only when nothing was thrown; without it a swallowed error would let the test go
        // on.
        ADD_FAILURE() << "the error did not pass";
    } catch (const Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), Q("Ошибка пересчета строки"));
    }
    EXPECT_EQ(Sums(), (QStringList{Q("0"), Q("0"), Q("0"), Q("0")}));
    // The table shows what is stored and can be edited again.
    EXPECT_EQ(table.State(), dsBrowse);
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("SUMMA")).AsFloat(), 0.0);
    failAt = 0;
    // A second run that succeeds shows that the failed one left no transaction or edit in the way.
    EXPECT_EQ(RecalcGoodsRows(table), 4);
    EXPECT_EQ(Sums(), (QStringList{Q("20"), Q("600"), Q("20"), Q("7")}));
}

TEST_P(GoodsRecalc, AnEmptySectionAndFieldsWithoutHandlersRecomputeNothing)
{
    // Both handlers must go: row 2 names CENA, and the others fall back to KOL2.
    table.FieldByName(QStringLiteral("KOL2")).OnChange = nullptr;
    table.FieldByName(QStringLiteral("CENA")).OnChange = nullptr;
    EXPECT_EQ(RecalcGoodsRows(table), 0);
    EXPECT_EQ(Sums(), (QStringList{Q("0"), Q("0"), Q("0"), Q("0")}));
    // No row has number 99, so the table looks empty while its rows stay stored.
    table.SetFilter(QStringLiteral("N_PP=99"));
    table.SetFiltered(true);
    EXPECT_EQ(RecalcGoodsRows(table), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GridCommandRows, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });
// A derived fixture is a suite of its own in GoogleTest and does not take over the drivers of its
// base, so it needs its own list.
INSTANTIATE_TEST_SUITE_P(Drivers, GoodsRecalc, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
