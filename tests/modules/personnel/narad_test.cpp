// The work-order registers: the free code of a range, what deleting a work order or a paying
// document clears (summary links, payment marks, the question about paid lines), the
// adaptation of NARAD registers by their type, and the personnel-number settings' shared key.

#include "personnel_fixture.h"

#include "config/config_base.h"
#include "documents/ree_delete.h"
#include "modules/personnel/narad_delete.h"
#include "modules/personnel/narad_messages.h"
#include "modules/personnel/narad_register.h"
#include "modules/personnel/range_code.h"
#include "accounting/doc_types.h"
#include "documents/ree_handlers.h"
#include "refbooks/spr_handlers.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_toolbar.h"

#include <QDate>

namespace {

// The NaradText messages are zero-terminated UTF-16 arrays. No length is passed, so the conversion
// relies on the terminator.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Base of the suites below. Every table it makes goes through the table manager, so that the code
// under test finds fields through stored descriptions and not only through the database.
class Narad : public PersonnelTest {
protected:
    // The two mark tables are dropped and made again, because the tests need exactly these
    // columns. In CH_70_S the marks are ID_D, TYP_D, POL_DOK and POL_DATA; in LIC_CH the same four
    // values stand in ID_OSN, TYP_D, N_DOK and DATA_D.
    void SetUp() override
    {
        PersonnelTest::SetUp();
        // The wage and personal-account tables with their payment marks.
        Exec(QStringLiteral("DROP TABLE CH_70_S"));
        Exec(QStringLiteral("DROP TABLE LIC_CH"));
        {
            TTblInfo info;
            Redescribe(info, QStringLiteral("CH_70_S"));
            AddField(info, "ID", 0, 0, 0, {}, 11);
            AddField(info, "TAB_N", 1, 5);
            AddField(info, "DATA_F", 2);
            AddField(info, "ID_D", 0, 0, 0, {}, 11);
            AddField(info, "TYP_D", 0, 0, 0, {}, 11);
            AddField(info, "POL_DOK", 1, 20);
            AddField(info, "POL_DATA", 2);
            MakeTable(info, {});
        }
        {
            TTblInfo info;
            Redescribe(info, QStringLiteral("LIC_CH"));
            AddField(info, "ID", 0, 0, 0, {}, 11);
            AddField(info, "TAB_N", 1, 5);
            AddField(info, "DATA_F", 2);
            AddField(info, "KOD_ZPL", 1, 5);
            AddField(info, "ID_OSN", 0, 0, 0, {}, 11);
            AddField(info, "TYP_D", 0, 0, 0, {}, 11);
            AddField(info, "N_DOK", 1, 20);
            AddField(info, "DATA_D", 2);
            MakeTable(info, {});
        }
    }
    // The description of the alias, replacing one stored before.
    void Redescribe(TTblInfo& info, const QString& alias)
    {
        Describe(info, alias);
        // Ties the description to the entry the manager holds for this alias, so that a table
        // described again with other columns takes the place of its earlier description.
        info.OwnerItem = GetTblMan()->FindItem(alias);
    }
    // The register is closed while the base fixture's database still exists. The question hook
    // outlives a test and may hold a lambda that refers to a test's local variables, so it is
    // emptied here even when the test stopped halfway.
    void TearDown() override
    {
        if (reg.Active()) reg.Close();
        RegisterDeleteQuestionHook() = nullptr;
        PersonnelTest::TearDown();
    }
    // A paying document's table: the document places and the optional fields.
    void MakePayTable(const QString& alias, bool withTabN, bool withCode, bool withDate)
    {
        // The three document fields get place names in ElementName, while DATA_F, TAB_N and
        // KOD_ZPL get none and can be known by their field names only. Leaving one of these out is
        // how a case says that the document's table has no such field.
        TTblInfo info;
        Redescribe(info, alias);
        info.TableType = QStringLiteral("REE");
        AddField(info, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(info, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(info, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        if (withDate) AddField(info, "DATA_F", 2);
        if (withTabN) AddField(info, "TAB_N", 1, 5);
        if (withCode) AddField(info, "KOD_ZPL", 1, 5);
        MakeTable(info, {});
    }
    // The one register is reused for all tables, so an earlier one is closed first. The rows are
    // written by separate queries, and opening after the inserts puts the register on a first row
    // that includes them.
    void Open(const QString& alias)
    {
        if (reg.Active()) reg.Close();
        reg.LoadTblAlias(alias);
        reg.Open();
        reg.First();
    }
    // Runs the planned statements as the deletion does, in one transaction.
    void Run(const std::vector<TClearStatement>& plan)
    {
        // Values are bound by position: the first entry of Values goes to the first parameter of
        // the statement, whatever its name. The loop keeps the order of the plan.
        for (const TClearStatement& s : plan) {
            TQuery q;
            q.DatabaseName = s.Database;
            q.SQL << s.Sql;
            for (qsizetype i = 0; i < s.Values.size(); ++i) q.Params()[int(i)].SetValue(s.Values[i]);
            q.ExecSQL();
        }
    }
    // Joins the first column of the result with single blanks, so a whole set of rows compares as
    // one string such as "1 2 4". An empty result gives an empty string. The order is that of the
    // statement, hence the ORDER BY in the callers.
    QString Ids(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        QStringList ids;
        for (; !q.Eof(); q.Next()) ids << q.Fields()[0].AsString().trimmed();
        q.Close();
        return ids.join(u' ');
    }
    // Parameters are filled by position, so the list must follow the order of the placeholders. An
    // invalid QVariant is how callers store NULL, for example in the identifier of row 3 in
    // MakeMarks.
    void Insert(const QString& sql, const QVariantList& values)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        for (qsizetype i = 0; i < values.size(); ++i) q.Params()[int(i)].SetValue(values[i]);
        q.ExecSQL();
    }
    // Marks of the statement 10 of type 50, number V1, pay month December 2026, with the
    // rows that no clearing of it may touch.
    void MakeMarks()
    {
        // December is the month of the tested document and November the other month. The day of
        // payment is the same in all rows, so it tells none of them apart.
        const QDate dec(2026, 12, 1), nov(2026, 11, 1), paid(2026, 12, 20);
        const QVariant none;
        // One row of marks, written to both tables under the same identifier, so the expected
        // lists of both tables use the same numbers. The payment code goes to LIC_CH only, as
        // CH_70_S has no such column.
        struct Row {
            int id;
            const char* tabN;
            QDate month;
            QVariant idD;
            const char* number;
            const char* code;
        };
        // The rows without a document identifier come in two forms, 0 in row 2 and NULL in row 3.
        // Both still carry the type and number of the document.
        const Row rows[] = {
            {1, "00001", dec, 10, "V1", "100"},   // by its identifier
            {2, "00001", dec, 0, "V1", "200"},    // by its number only, in the month
            {3, "00001", nov, none, "V1", "100"}, // by its number only, another month
            {4, "00002", dec, 10, "V1", "100"},   // another person
            {5, "00001", dec, 11, "V2", "100"},   // another document
        };
        for (const Row& r : rows) {
            Insert(QStringLiteral("INSERT INTO CH_70_S (ID, TAB_N, DATA_F, ID_D, TYP_D, POL_DOK, POL_DATA) "
                                  "VALUES (:a, :b, :c, :d, :e, :f, :g)"),
                   {r.id, QLatin1String(r.tabN), r.month, r.idD, 50, QLatin1String(r.number), paid});
            Insert(QStringLiteral("INSERT INTO LIC_CH (ID, TAB_N, DATA_F, KOD_ZPL, ID_OSN, TYP_D, N_DOK, DATA_D) "
                                  "VALUES (:a, :b, :c, :d, :e, :f, :g, :h)"),
                   {r.id, QLatin1String(r.tabN), r.month, QLatin1String(r.code), r.idD, 50, QLatin1String(r.number), paid});
        }
    }
    // The row is written first and the change count raised after it, so that a setting already
    // read in the same test is read again. The editing test depends on this: it asks once without
    // cfg_EditDataF and once with it.
    void StoreParam(const QString& name, const QString& value)
    {
        AddRow(name, QString(), QString(), QString(), value);
        cfg->IncConfigChangeCount();
    }

    // The register handed to the code under test, which works on its current row. Open points it
    // at a table and TearDown closes it.
    TXTable reg;
};

// ---- the free code of a range

struct TFreeCase {
    const char* name;
    // Chooses the table: CODES_N with a number field, or CODES_C with a text field of four
    // characters, where the padding is part of the code.
    bool numeric;
    QStringList codes;
    // Both ends belong to the range: with 1, 2 and 3 used, the range 1 to 3 has nothing free.
    QString beginning, end;
    QString found;  // empty: none is free
};

TEST_P(Narad, TheFirstFreeCodeOfARangeIsFoundOrItsAbsenceTold)
{
    // Both tables are made once before the cases. Each case then only replaces the rows of the one
    // it needs.
    for (bool numeric : {true, false}) {
        TTblInfo info;
        Describe(info, numeric ? QStringLiteral("CODES_N") : QStringLiteral("CODES_C"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "KOD", numeric ? 0 : 1, numeric ? 6 : 4);
        MakeTable(info, {});
    }
    // In the first case 3, 5 and 7 are used codes with a free successor, and the least of them, 3,
    // gives 4. A beginning that is itself free is taken at once: with 1 and 2 used, a search from
    // 10 gives 10. Texts with other padding are different codes: "   1" and "   2" do not occupy
    // "0001" and "0002", so the zero-padded search, finding only "0001" used, gives "0002".
    const std::vector<TFreeCase> cases = {
        // Stored out of order: the least used code whose successor is free, not any of them.
        {"numbers: the first gap", true, {"7", "5", "1", "2", "3"}, "1", "99", "4"},
        {"numbers: a free beginning at once", true, {"1", "2"}, "10", "99", "10"},
        {"numbers: a gap above the beginning", true, {"9", "5", "6"}, "5", "99", "7"},
        {"numbers: the whole range used", true, {"1", "2", "3"}, "1", "3", ""},
        {"numbers: the next one beyond the end", true, {"3", "4"}, "3", "4", ""},
        {"zero-padded texts", false, {"0004", "0001", "0002"}, "0001", "0009", "0003"},
        {"zero-padded texts up to a used end", false, {"0001", "0002", "0003", "0004"}, "0003", "0004", ""},
        {"blank-padded texts growing a digit", false, {"98", "99"}, "98", "150", "100"},
        {"a zero-padded search passes blank-padded codes", false, {"   1", "   2", "0001"}, "0001", "0009", "0002"},
        {"a blank-padded search passes zero-padded codes", false, {"0001", "0002", "   1"}, "   1", "   9", "   2"},
        {"codes that are not digits are passed over", false, {"A001", "0001"}, "0001", "0009", "0002"},
    };
    // The cases share two tables, so the old rows go first, and the register is opened only after
    // the new ones are in.
    for (const TFreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString alias = c.numeric ? QStringLiteral("CODES_N") : QStringLiteral("CODES_C");
        Exec(QStringLiteral("DELETE FROM ") + alias);
        int id = 0;
        for (const QString& code : c.codes)
            Insert(QStringLiteral("INSERT INTO %1 (ID, KOD) VALUES (:i, :k)").arg(alias),
                   {++id, c.numeric ? QVariant(code.toInt()) : QVariant(code)});
        Open(alias);
        TTblField* field = reg.TblInfo().FindField(QStringLiteral("KOD"));
        ASSERT_TRUE(field);
        // The message is expected only when no code is free. AllAnswered below then proves that it
        // was shown, which means the search itself tells the user and its caller need not.
        if (c.found.isEmpty()) prompts.Answer(mrOk, T(NaradText::NoFreeCode));
        QString code;
        EXPECT_EQ(FindFreeCode(reg, *field, c.beginning, c.end, code), !c.found.isEmpty());
        EXPECT_TRUE(prompts.AllAnswered());
        // After a failed search the contents of code are not checked, so callers should go by the
        // returned value.
        if (c.found.isEmpty()) continue;
        EXPECT_EQ(code, c.found);
        // Free in the table, as the server sees it.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KOD = %2")
                            .arg(alias, c.numeric ? code : u'\'' + code + u'\'')),
                  0);
    }
}

TEST_P(Narad, TheRangeFollowsTheFieldAndTheStoredCodes)
{
    struct TWidth {
        int length, decimals, subtype, width;
    };
    // With a length given, the width is the length less the decimals: 10 and 2 give 8, 3 and 0
    // give 3. A length of 1 still gives 2. With no length the subtype decides: 12 gives 4 and 11
    // gives 8.
    for (const TWidth& w : {TWidth{10, 2, 0, 8}, TWidth{0, 0, 12, 4}, TWidth{0, 0, 11, 8}, TWidth{3, 0, 0, 3},
                            TWidth{1, 0, 0, 2}}) {
        // No table is made here, since the width is worked out from the field's description alone.
        // The description owns the field, so it has to live as long as the pointer is used.
        TTblInfo info;
        TTblField* f = AddField(info, "KOD", 0, w.length, w.decimals, {}, w.subtype);
        EXPECT_EQ(NumericCodeWidth(*f), w.width) << w.length << ' ' << w.decimals << ' ' << w.subtype;
    }
    TTblInfo info;
    Describe(info, QStringLiteral("CODES_C"));
    AddField(info, "KOD", 1, 6);
    MakeTable(info, {});
    Open(QStringLiteral("CODES_C"));
    TTblField* field = reg.TblInfo().FindField(QStringLiteral("KOD"));
    QChar pad = QLatin1Char(' ');
    int width = 0;
    // With no stored codes there is nothing to learn the format from, so the size of the text
    // field, 6, becomes the width.
    ASSERT_TRUE(DetectCodeFormat(reg, *field, pad, width));
    EXPECT_EQ(width, 6) << "no codes: the field's size";
    EXPECT_EQ(pad, QLatin1Char(' '));
    Insert(QStringLiteral("INSERT INTO CODES_C (KOD) VALUES (:k)"), {QStringLiteral("0120")});
    Insert(QStringLiteral("INSERT INTO CODES_C (KOD) VALUES (:k)"), {QStringLiteral("0042")});
    // The register was opened on the empty table and is not opened again, so the detection has to
    // see rows added since. The stored texts have four characters and begin with zeros, which
    // outweighs the field's size of 6.
    ASSERT_TRUE(DetectCodeFormat(reg, *field, pad, width));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(pad, QLatin1Char('0'));

    // Padding goes on the left up to the width. A pad that is neither a blank nor a zero, here
    // '1', leaves the text as it was, since it would change the number.
    EXPECT_EQ(PadRangeText(QStringLiteral("7"), QLatin1Char('0'), 4), QStringLiteral("0007"));
    EXPECT_EQ(PadRangeText(QStringLiteral("7"), QLatin1Char(' '), 3), QStringLiteral("  7"));
    EXPECT_EQ(PadRangeText(QStringLiteral("7"), QLatin1Char('1'), 3), QStringLiteral("7"));
    // A range needs two texts of digits with the beginning not above the end. Outer blanks and
    // unequal lengths do not matter, as " 01" to "0009 " is 1 to 9, and a range of a single code
    // is valid.
    for (auto [b, e, ok] : {std::tuple{"", "9", false}, std::tuple{"5", "4", false}, std::tuple{"1a", "9", false},
                            std::tuple{" 01", "0009 ", true}, std::tuple{"3", "3", true}})
        EXPECT_EQ(IsValidCodeRange(QLatin1String(b), QLatin1String(e)), ok) << b << '-' << e;
}

// ---- payment marks

struct TMarksCase {
    const char* name;
    const char* alias;
    // Which optional fields the document's table has at all, as opposed to fields that exist but
    // are left blank.
    bool tabN, code, date;
    QString docTabN, docCode;
    // Matters only where the table has the pay month: false then stores NULL in it, which is a
    // different case from a table without the field.
    bool withDate;
    int depositType;  // kfg_deptip stored, 0: none
    QString ch70, licCh;  // the rows left without marks
};

// The document is the same throughout, identifier 10, type 50, number V1. The cases vary its table
// and optional values against the five rows of MakeMarks, and the two result columns name the rows
// cleared in each account.
TEST_P(Narad, APayingDocumentClearsItsMarksByMonthPersonAndPaymentCode)
{
    // In the first case rows 1, 2 and 4 match by month and by identifier or number; row 3 is of
    // another month and row 5 of another document. Person 00001 removes row 4. With code 200 only
    // row 2 of LIC_CH is left, and the wage account is not touched. Without a pay month the number
    // is not enough: row 2 has only that, so row 1 alone is cleared by its identifier.
    const std::vector<TMarksCase> cases = {
        {"a statement without a personnel number: every person's marks of its month", "VEDOM", false, false, true, {},
         {}, true, 0, "1 2 4", "1 2 4"},
        {"a cash document of one person without a payment code field", "KASSA", true, false, true, "00001", {}, true, 0,
         "1 2", "1 2"},
        {"a blank payment code: the wage account only", "KASSA", true, true, true, "00001", "", true, 0, "1 2", ""},
        {"a payment code: the personal account's lines of that code only", "KASSA", true, true, true, "00001", "200",
         true, 0, "", "2"},
        {"a blank personnel number clears nothing", "KASSA", true, false, true, "", {}, true, 0, "", ""},
        {"a statement without a pay month clears nothing", "VEDOM", false, false, true, {}, {}, false, 0, "", ""},
        {"a table without a pay month: the marks of its identifier of any month", "KASSA_P", true, false, false,
         "00001", {}, false, 0, "1", "1"},
        {"a deposit statement leaves the marks", "VEDOM", false, false, true, {}, {}, true, 50, "", ""},
    };
    // The deposit case must stay last: its setting matches the document's type 50, nothing removes
    // it within the test, and it would keep the marks in any case placed after it.
    for (const TMarksCase& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("DELETE FROM CH_70_S"));
        Exec(QStringLiteral("DELETE FROM LIC_CH"));
        MakeMarks();
        // The register may still have the table of the previous case open, so it is closed before
        // that table is dropped.
        if (reg.Active()) reg.Close();
        // KASSA and VEDOM come up several times, and KASSA with different columns, so a table left
        // by an earlier case is dropped and built to fit this one.
        if (GetTblMan()->FindItem(QLatin1String(c.alias))) Exec(QStringLiteral("DROP TABLE ") + QLatin1String(c.alias));
        MakePayTable(QLatin1String(c.alias), c.tabN, c.code, c.date);
        QStringList cols{QStringLiteral("ID"), QStringLiteral("TYP_D"), QStringLiteral("NOM_D")};
        QVariantList values{10, 50, QStringLiteral("V1")};
        // The comma operator puts both appends under the one condition. Column names and values
        // must grow together, as they are matched by position in the INSERT.
        if (c.date) cols << QStringLiteral("DATA_F"), values << (c.withDate ? QVariant(QDate(2026, 12, 1)) : QVariant());
        if (c.tabN) cols << QStringLiteral("TAB_N"), values << c.docTabN;
        if (c.code) cols << QStringLiteral("KOD_ZPL"), values << c.docCode;
        // One placeholder for each column, :p0, :p1 and so on, so the statement fits whatever set
        // of columns the case has.
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i) marks << QStringLiteral(":p%1").arg(i);
        Insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(c.alias), cols.join(u','), marks.join(u',')),
               values);
        // The deposit type is stored for the last case only.
        if (c.depositType) StoreParam(QStringLiteral("kfg_deptip"), QString::number(c.depositType));
        Open(QLatin1String(c.alias));
        std::vector<TClearStatement> plan;
        // The result is true in all cases, including those that clear nothing: having no marks to
        // clear does not stop the deletion. The call only fills the plan, and the tables change
        // when it is run.
        EXPECT_TRUE(ClearPaymentMarks(reg, nullptr, plan));
        Run(plan);
        // A row counts as cleared only when all four marks are NULL. Row 3 starts with a NULL
        // identifier but keeps its type and number, so it does not count by mistake.
        EXPECT_EQ(Ids(QStringLiteral("SELECT ID FROM CH_70_S WHERE TYP_D IS NULL AND ID_D IS NULL AND POL_DOK IS NULL "
                                     "AND POL_DATA IS NULL ORDER BY ID")),
                  c.ch70);
        // The same question for the personal account, whose identifier, number and date of the
        // document have other column names.
        EXPECT_EQ(Ids(QStringLiteral("SELECT ID FROM LIC_CH WHERE TYP_D IS NULL AND ID_OSN IS NULL AND N_DOK IS NULL "
                                     "AND DATA_D IS NULL ORDER BY ID")),
                  c.licCh);
        // Nothing but the marks changes.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CH_70_S WHERE TAB_N IS NOT NULL AND DATA_F IS NOT NULL")), 5);
    }
}

// ---- work orders and their lines

class NaradDocs : public Narad {
protected:
    void SetUp() override
    {
        Narad::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base SetUp returns
        // here as if it had worked. Without this check tables would be made on a database that is
        // not ready.
        if (HasFatalFailure()) return;
        TTblInfo narad;
        Describe(narad, QStringLiteral("NARAD"));
        narad.TableType = QStringLiteral("REE");
        // The fields are tied to places such as DOC@ID and SNAR@DOC_ID by ElementName. The four
        // SNAR places together are the link from a work order to its summary: type, identifier,
        // number and date.
        AddField(narad, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(narad, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(narad, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(narad, "T_OSN", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("OSN@T_OSN");
        AddField(narad, "COMM3", 1, 20)->ElementName = QStringLiteral("COMM@COMM3");
        // The title matters here, because the refusal to edit this cell begins with it.
        AddField(narad, "SHPZ", 1, 20, 0, QStringLiteral("Шифр затрат"))->ElementName = QStringLiteral("DOC@SHPZ");
        AddField(narad, "SODER", 1, 40, 0, QStringLiteral("Содержание"))->ElementName = QStringLiteral("DOC@SODER");
        AddField(narad, "S_TYPE", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("SNAR@DOC_TYPE");
        AddField(narad, "S_ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("SNAR@DOC_ID");
        AddField(narad, "S_NOM", 1, 20)->ElementName = QStringLiteral("SNAR@DOC_NOM");
        AddField(narad, "S_DATE", 2)->ElementName = QStringLiteral("SNAR@DOC_DATE");
        MakeTable(narad, {});
        // A line belongs to a document by ID_D and TIP_D together. DATA_F is empty until the line
        // is in a pay statement, and the question before deletion and the refusal to edit both
        // depend on it.
        TTblInfo lines;
        Describe(lines, QStringLiteral("NARAD_M"));
        AddField(lines, "ID_D", 0, 0, 0, {}, 11);
        AddField(lines, "TIP_D", 0, 0, 0, {}, 11);
        AddField(lines, "TAB_N", 1, 5);
        AddField(lines, "DATA_F", 2);
        MakeTable(lines, {});
    }
    // Work orders 1 to 3 of type 60 and 4 of type 61 summed by the summary 9 of type 70 (3
    // points to another summary), the summary itself last.
    void MakeOrders(int summedType, const QString& comm)
    {
        Exec(QStringLiteral("DELETE FROM NARAD"));
        const QDate d(2026, 12, 15);
        // All four orders carry the summary type 70, the number S and the same date. Order 3
        // differs only in the identifier, 8 instead of 9, so it shows that the link is matched by
        // identifier too.
        for (auto [id, type, sumId] : {std::tuple{1, 60, 9}, {2, 60, 9}, {3, 60, 8}, {4, 61, 9}})
            Insert(QStringLiteral("INSERT INTO NARAD (ID, TYP_D, NOM_D, T_OSN, S_TYPE, S_ID, S_NOM, S_DATE) "
                                  "VALUES (:a, :b, :c, 0, 70, :d, 'S', :e)"),
                   {id, type, QString::number(id), sumId, d});
        // T_OSN and COMM3 are the two ways by which a document shows itself to be a summary. Its
        // own link fields stay NULL, so it does not appear among the orders still linked.
        Insert(QStringLiteral("INSERT INTO NARAD (ID, TYP_D, NOM_D, T_OSN, COMM3) VALUES (9, 70, 'S', :t, :c)"),
               {summedType, comm});
        // The deletion works on the current row, so the register is moved on to the summary,
        // document 9.
        Open(QStringLiteral("NARAD"));
        while (!reg.Eof() && reg.FieldByName(QStringLiteral("ID")).AsInteger() != 9) reg.Next();
    }
    // Returns whether the deletion may go on and leaves the changes in the plan; a test that wants
    // them made calls Run. The register must stand on the document, because its identifier and
    // type are read from the current row.
    bool Delete(std::vector<TClearStatement>& plan)
    {
        TTblInfo lines;
        GetTblMan()->ReadTblInfo(QStringLiteral("NARAD_M"), lines);
        // The condition and its two values pick out the lines of this document. For the summary
        // they are 9 and 70, so a line with 9 and 71 belongs to another document.
        return DeleteNaradDocument(reg, lines, QStringLiteral("ID_D = :ID AND TIP_D = :TIP"),
                                   {reg.FieldByName(QStringLiteral("ID")).AsInteger(),
                                    reg.FieldByName(QStringLiteral("TYP_D")).AsInteger()},
                                   nullptr, plan);
    }
};

TEST_P(NaradDocs, ADeletedSummaryFreesTheWorkOrdersItSummed)
{
    struct TCase {
        const char* name;
        int summedType;
        QString comm;
        QString linked;  // the work orders still pointing to a summary
    };
    // With type 60 summed, orders 1 and 2 are freed, 3 points to summary 8 and 4 is of type 61,
    // which leaves "3 4". A summary known by its comment has no type to limit it, so 4 is freed as
    // well. A comment of blanks counts as none.
    for (const TCase& c : {TCase{"a summary of type 60 frees its own type's orders", 60, {}, "3 4"},
                           TCase{"a summary by its comment frees every type's orders", 0, QStringLiteral("свод"), "3"},
                           TCase{"no summary changes no other row", 0, QStringLiteral("  "), "1 2 3 4"}}) {
        SCOPED_TRACE(c.name);
        MakeOrders(c.summedType, c.comm);
        std::vector<TClearStatement> plan;
        EXPECT_TRUE(Delete(plan));
        Run(plan);
        // One link field that is not NULL is enough to list an order, so a link cleared only in
        // part would show up here.
        EXPECT_EQ(Ids(QStringLiteral("SELECT ID FROM NARAD WHERE S_TYPE IS NOT NULL OR S_ID IS NOT NULL OR S_NOM IS NOT "
                                     "NULL OR S_DATE IS NOT NULL ORDER BY ID")),
                  c.linked);
    }
}

TEST_P(NaradDocs, LinesAlreadyInAPayStatementAreAskedAboutBeforeTheTransaction)
{
    MakeOrders(60, {});
    // A line of this document without a pay month, which is not yet in a statement and so gives no
    // reason to ask.
    Insert(QStringLiteral("INSERT INTO NARAD_M (ID_D, TIP_D, TAB_N, DATA_F) VALUES (9, 70, '00001', NULL)"), {});
    // Another document's paid line asks nothing.
    Insert(QStringLiteral("INSERT INTO NARAD_M (ID_D, TIP_D, TAB_N, DATA_F) VALUES (9, 71, '00001', :d)"),
           {QDate(2026, 12, 31)});
    std::vector<TClearStatement> plan;
    // Neither line counts, so the deletion agrees without showing anything.
    EXPECT_TRUE(Delete(plan));
    EXPECT_TRUE(prompts.shown().empty());

    Insert(QStringLiteral("INSERT INTO NARAD_M (ID_D, TIP_D, TAB_N, DATA_F) VALUES (9, 70, '00002', :d)"),
           {QDate(2026, 12, 31)});
    QStringList asked;
    // The hook is called with the text of the question. At that moment no transaction may be open,
    // or it would stay open for as long as the user takes to answer.
    RegisterDeleteQuestionHook() = [&](const QString& text) {
        asked << text;
        EXPECT_FALSE(db->InTransaction());
    };
    // Nothing is run between the two answers, so the second deletion meets the same rows as the
    // first.
    for (int answer : {mrNo, mrYes}) {
        // The plan still holds statements from the deletion above. Without clearing it, the check
        // that a refusal plans nothing would look at old entries.
        plan.clear();
        prompts.Answer(answer, T(NaradText::PaidLinesHead));
        EXPECT_EQ(Delete(plan), answer == mrYes);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().caption, T(NaradText::DeleteCaption));
        // The text names the period of the paid line between its fixed head and tail; the year is
        // enough to show that it came from the row.
        EXPECT_TRUE(prompts.shown().back().text.contains(QStringLiteral("2026")));
        EXPECT_TRUE(prompts.shown().back().text.endsWith(T(NaradText::PaidLinesTail)));
        // After No the plan is empty. After Yes it is not, because document 9 is a summary of type
        // 60 and the links of its orders have to be cleared.
        EXPECT_EQ(plan.empty(), answer == mrNo) << "a kept document plans no change";
    }
    // Once for each answer: the earlier deletion, which had nothing to ask, ran before the hook
    // was set.
    EXPECT_EQ(asked.size(), 2);
}

TEST_P(NaradDocs, ASummaryWithoutItsLinkPlacesIsRefusedWithTheMissingPlace)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("NARAD"), info);
    // The column and its values stay; only the name of its place is taken away. The summary's
    // number can then no longer be found through the description.
    info.FindField(QStringLiteral("S_NOM"))->ElementName.clear();
    // The changed description has to be saved before MakeOrders opens the register, which loads it
    // by alias.
    GetTblMan()->SaveTblInfo(info, false);
    MakeOrders(60, {});
    std::vector<TClearStatement> plan;
    // The refusal comes as an error whose text names the missing place. The plan stays empty, so
    // links are not cleared in part when one of the four places is unknown.
    const QString outcome = Outcome([&] { Delete(plan); });
    EXPECT_TRUE(outcome.contains(QStringLiteral("SNAR@DOC_NOM"))) << outcome.toStdString();
    EXPECT_TRUE(plan.empty());
}

TEST_P(NaradDocs, TheRegistersCellsOfTheScreenFormsPlacesAndTheLinesPaidOrExecutedRefuseEditing)
{
    MakeOrders(60, {});
    QString selected;
    bool hidden = false;
    // These steps are shared with other code, so both replaced callbacks are kept and put back at
    // the end. The replacements refer to local variables and must not stay in place after the
    // test.
    auto& steps = SprWindowSteps();
    const auto savedSelected = steps.GridSelectedField;
    const auto savedHide = steps.HideGridEditor;
    steps.GridSelectedField = [&](void*) { return selected; };
    steps.HideGridEditor = [&](void*) { hidden = true; };
    // Only the address is used, as a grid handle that is not null. The replaced steps ignore it
    // and answer from the local variables.
    int grid = 0;
    TTfCom com;
    com.Table = &reg;
    com.Grid = &grid;
    TReeInfo type;
    auto* cargo = new TReeCargo(type);
    com.TempCargo = cargo;
    struct TCell {
        const char* field;
        QString refusal;
    };
    // SHPZ is refused with its column title followed by the fixed text. SODER also has a DOC place
    // and S_NOM a place of another group, yet both may be edited, so the refusal goes by the
    // particular place.
    for (const TCell& c : {TCell{"SHPZ", QStringLiteral("Шифр затрат") + T(NaradText::ScreenFormOnly)}, TCell{"SODER", {}},
                           TCell{"S_NOM", {}}}) {
        SCOPED_TRACE(c.field);
        selected = QLatin1String(c.field);
        hidden = false;
        EXPECT_EQ(Outcome([&] { NaradBeforeEditCell(com); }), c.refusal);
        // The cell editor is hidden exactly when the edit is refused, so no open editor is left
        // over a cell that may not change.
        EXPECT_EQ(hidden, !c.refusal.isEmpty());
    }
    // While the document's screen form opens from the register nothing is refused.
    cargo->ScrFormOpen = 1;
    selected = QStringLiteral("SHPZ");
    EXPECT_EQ(Outcome([&] { NaradBeforeEditCell(com); }), QString());
    // The pointer is taken out before the object is freed, because com is used again below for the
    // lines.
    com.TempCargo = nullptr;
    delete cargo;

    // The lines: one already in a pay statement, refused while the configuration says so.
    Insert(QStringLiteral("INSERT INTO NARAD_M (ID_D, TIP_D, TAB_N, DATA_F) VALUES (1, 60, '00001', :d)"),
           {QDate(2026, 12, 31)});
    TXTable lines;
    lines.LoadTblAlias(QStringLiteral("NARAD_M"));
    lines.Open();
    // The same handler now gets the table of lines. The selected field no longer matters to the
    // result: a line is judged by whether it is already in a statement.
    com.Table = &lines;
    // The line has a pay month, but without the setting it may still be edited.
    EXPECT_EQ(Outcome([&] { NaradBeforeEditCell(com); }), QString());
    StoreParam(QStringLiteral("cfg_EditDataF"), QStringLiteral("1"));
    // Same line and same call, now with the setting at 1: the refusal contains the year of the
    // line's pay month, as the question before a deletion does.
    const QString refusal = Outcome([&] { NaradBeforeEditCell(com); });
    EXPECT_TRUE(refusal.startsWith(T(NaradText::LineInStatement))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("2026")));
    EXPECT_TRUE(refusal.endsWith(T(NaradText::EditForbidden)));
    lines.Close();
    steps.GridSelectedField = savedSelected;
    steps.HideGridEditor = savedHide;
}

// ---- the register of work orders

class NaradForms : public NaradDocs {
protected:
    void SetUp() override
    {
        NaradDocs::SetUp();
        if (HasFatalFailure()) return;
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        // Some aliases differ from their tables on purpose: PREMII lies over PRIKAZ_M, NARAD_M2
        // over NARAD_M and OWN_M over KADRY. This shows whether a rule goes by the form or by its
        // table.
        for (auto [alias, table] : {std::pair{"NARAD", "NARAD"}, {"PRIKAZ_M", "PRIKAZ_M"},
                                    {"PREMII", "PRIKAZ_M"}, {"NARAD_M", "NARAD_M"}, {"NARAD_M2", "NARAD_M"},
                                    {"Z_NARAD", "Z_NARAD"}, {"N_SV_DET", "N_SV_DET"}, {"OWN_M", "KADRY"}}) {
            TTfInfo info;
            info.TfAlias = QLatin1String(alias);
            info.Title = QLatin1String(alias);
            info.TblAlias = QLatin1String(table);
            info.Save(store, -1, false);
        }
        // The store is closed before the form manager gets its name, and ListLoaded is reset so
        // that the manager reads this list and not one loaded earlier.
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
    }
    // The form manager is shared between tests. Its list is emptied and marked as not loaded, so
    // that the next test does not see these forms.
    void TearDown() override
    {
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        NaradDocs::TearDown();
    }
    // A register's description over the table with columns of these names and the buttons
    // the other modules handle.
    static void DescribeForm(TTfInfo& info, const QString& table, const QStringList& columns)
    {
        info.TblAlias = table;
        for (const QString& name : columns) {
            TTfColumn* c = info.Columns.Add();
            c->FieldAlias = name;
            c->ColTitle = name;
            c->LookupVisible = true;
        }
        // A column without a field alias, known only by ColName, so that the lists are also tried
        // on a column with no table field behind it.
        TTfColumn* calc = info.Columns.Add();
        calc->Kind = 1;
        calc->ColName = QStringLiteral("ITOGO");
        // PRINT is in none of the expected lists: it shows that only certain buttons are hidden
        // and not the whole toolbar.
        for (const char* id : {"RELOAD", "CHECK_NARAD", "SUM_NARAD", "SHOW_NARAD", "REBUILD", "PRINT"}) {
            TTfToolItem* b = info.ToolBar.Add();
            b->ButtonID = QLatin1String(id);
        }
    }
    // Lists hidden columns first and hidden buttons after them, each in the order of the
    // description. The expected strings must be written in that order, not in the order of the
    // hiding lists.
    static QString Hidden(const TTfInfo& info)
    {
        QStringList names;
        for (int i = 0; i < info.Columns.Count(); ++i) {
            const TTfColumn* c = info.Columns.GetItem(i);
            if (c->Hidden) names << RegisterColumnName(*c);
        }
        for (int i = 0; i < info.ToolBar.Count(); ++i)
            if (info.ToolBar.GetItem(i)->NoShow) names << info.ToolBar.GetItem(i)->ButtonID;
        return names.join(u' ');
    }
};

TEST_P(NaradForms, TheTypeDecidesWhatIsViewedOnlyAndWhatTheRegisterHides)
{
    const QStringList columns = {QStringLiteral("ID"),       QStringLiteral("VID_OPL2"), QStringLiteral("OTDEL"),
                                 QStringLiteral("VID_PREM"), QStringLiteral("SHPZ"),     QStringLiteral("OTD")};
    struct TCase {
        const char* name;
        const char* tForms;
        const char* format;
        const char* table;  // of the register's description
        // The expected answer of IsNaradRegister.
        bool viewOnly;
        QString hidden;
        // Whether a handler was set to check cells before editing. Over NARAD this is the opposite
        // of viewOnly, as a register that can only be viewed needs no such check; a register that
        // is not adapted has neither.
        bool guarded;
    };
    // The hiding list goes by the form's alias or its table: PREMII gets the list of PRIKAZ_M,
    // while NARAD_M2 has its own although the format says PRIKAZ_M. OWN_M lies over a table
    // without a list, so only buttons are hidden, and the format alone decides whether it is
    // viewed only: an empty one leaves it editable, PRIKAZ_M does not.
    const TCase cases[] = {
        {"a worker list without a subordinate form", "", "PRIKAZ_M", "NARAD", false,
         "VID_OPL2 OTDEL OTD RELOAD CHECK_NARAD SUM_NARAD SHOW_NARAD REBUILD", true},
        {"a form without a description", "NO_SUCH", "PRIKAZ_M", "NARAD", true,
         "RELOAD CHECK_NARAD SUM_NARAD SHOW_NARAD REBUILD", false},
        {"bonuses over the orders' lines: the table's list wins", "PREMII", "PRIKAZ_M", "NARAD", true,
         "VID_OPL2 OTDEL OTD RELOAD CHECK_NARAD SUM_NARAD SHOW_NARAD REBUILD", false},
        {"the second work-order form: its own list", "NARAD_M2", "PRIKAZ_M", "NARAD", false,
         "VID_OPL2 OTDEL VID_PREM ITOGO RELOAD CHECK_NARAD SUM_NARAD SHOW_NARAD REBUILD", true},
        {"a line table handled elsewhere keeps RELOAD", "Z_NARAD", "", "NARAD", true,
         "VID_OPL2 OTDEL VID_PREM OTD ITOGO CHECK_NARAD SUM_NARAD SHOW_NARAD REBUILD", false},
        {"the summary details keep REBUILD", "N_SV_DET", "", "NARAD", true,
         "VID_OPL2 OTDEL VID_PREM SHPZ OTD ITOGO RELOAD CHECK_NARAD SUM_NARAD SHOW_NARAD", false},
        {"another format over a table outside the list", "OWN_M", "", "NARAD", false,
         "RELOAD CHECK_NARAD SUM_NARAD SHOW_NARAD REBUILD", true},
        {"the same format over a table outside the list", "OWN_M", "PRIKAZ_M", "NARAD", true,
         "RELOAD CHECK_NARAD SUM_NARAD SHOW_NARAD REBUILD", false},
        {"a register over narad in small letters is not adapted", "NARAD_M2", "PRIKAZ_M", "narad", false, "", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new description for each case, because the adaptation writes its Hidden and NoShow
        // flags into it.
        TTfInfo info;
        DescribeForm(info, QLatin1String(c.table), columns);
        TTfCom com;
        com.Info = &info;
        EXPECT_EQ(IsNaradRegister(QLatin1String(c.tForms), QLatin1String(c.format), &com), c.viewOnly);
        // Without a form the same answer is given, so callers can ask about the type before a
        // register exists.
        EXPECT_EQ(IsNaradRegister(QLatin1String(c.tForms), QLatin1String(c.format), nullptr), c.viewOnly);
        EXPECT_EQ(Hidden(info), c.hidden);
        EXPECT_EQ(static_cast<bool>(com.BeforeEditCell), c.guarded);
    }
}

TEST_P(NaradForms, AStoredListReplacesTheBuiltInOneAndAnEmptyOneHidesNothing)
{
    const QStringList columns = {QStringLiteral("VID_OPL2"), QStringLiteral("OTDEL"), QStringLiteral("SHPZ")};
    // Stored names are matched without regard to case or to blanks after the semicolon: "shpz;
    // Otdel" hides SHPZ and OTDEL, and VID_OPL2 stays visible. A setting stored as empty is not
    // the same as none: NARAD_M2 then shows even the columns its built-in list hides.
    for (auto [form, stored, hidden] : {std::tuple{"NARAD_M", "shpz; Otdel", "OTDEL SHPZ"}, {"NARAD_M2", "", ""}}) {
        SCOPED_TRACE(form);
        // The setting's name is "hid" followed by the alias of the form, so the two passes do not
        // affect each other.
        StoreParam(QStringLiteral("hid") + QLatin1String(form), QLatin1String(stored));
        TTfInfo info;
        DescribeForm(info, QStringLiteral("NARAD"), columns);
        // Buttons are hidden by rules apart from the column list. With the toolbar emptied, the
        // result holds columns only.
        info.ToolBar.Clear();
        TTfCom com;
        com.Info = &info;
        IsNaradRegister(QLatin1String(form), QStringLiteral("PRIKAZ_M"), &com);
        EXPECT_EQ(Hidden(info), QLatin1String(hidden));
    }
}

// Each fixture class is a suite of its own and needs its own instantiation, although the classes
// derive from one another. Every test then runs once on SQLite and once on Firebird, so statements
// and expected results must suit both.
INSTANTIATE_TEST_SUITE_P(Servers, Narad, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);
INSTANTIATE_TEST_SUITE_P(Servers, NaradDocs, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
INSTANTIATE_TEST_SUITE_P(Servers, NaradForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
