// An advance report brought into the journal on each server: its breakdown rows read through
// the shipped settlements query, each checked against the register of the document it names,
// and the journal read back by plain SQL against the lines the rules give, with the texts shown.

#include "documents/doc_numbering_fixture.h"

#include "accounting/doc_types.h"
#include "documents/doc_requisites_copy.h"
#include "documents/oplata_queries.h"
#include "fixedassets/default_forms.h"
#include "modules/settlements/opl_avot.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <map>

namespace {

// The places of the report: type 30, key 50, number "АО-5" of 10 March 2024, received by 7.
void ReportPlaces(TMasOb& places, qint32 id = 50)
{
    // The keys join group and name with "@", and the loop below splits them to create each place
    // before its value is set under the full key. The sum 99999 matches no breakdown row, so it
    // would stand out if it ever reached the journal.
    const std::map<QString, TMValue> values = {{"DOC@ID", TMValue(int(id))},
                                               {"DOC@NOM_D", TMValue(QStringLiteral("АО-5"))},
                                               {"DOC@DATA_D", TMValue(Day(2024, 3, 10))},
                                               {"POL@COD1", TMValue(7)},
                                               {"PLAT@COD1", TMValue(1)},
                                               {"SUM@SUM_DN", TMValue(99999.0)}};
    for (const auto& [key, value] : values) {
        const QString group = key.section(u'@', 0, 0), name = key.section(u'@', 1);
        places.AddMesto(new TMesto(TMName(QString(), name, name, QString(), group, QString(), QString()), 0, 0));
        places.SetValue(key, value);
    }
}

// TIP 30 agrees with the type Breakdown writes into its rows, and FORMAT names the breakdown table
// by its alias. CONTROL "-" is the direction of payment that demand type 35, marked "+", fails to
// match.
TReeInfo ReportType(int kind = 2)
{
    TReeInfo t;
    t.TIP = 30;
    t.NAME_D = QStringLiteral("Авансовый отчет");
    t.CONTROL = QStringLiteral("-");
    t.WHERE_OPL = kind;
    t.FORMAT = QStringLiteral("AVOT_M");
    return t;
}

// A breakdown row: partner, type, number, amount.
struct TRow {
    int partner, type;
    const char* number;
    double sum;
};

// Built from the report type's name and the number in ReportPlaces; a change to either has to be
// repeated here.
const QString kCaption = QStringLiteral("Авансовый отчет с номером АО-5");
// Partner, then the slots F (the report), D and OT: type, number, amount.
const char* const kLines = "SELECT COD1, CONTROL, TIP_F, ID_F, NOM_F, SUM_F, TIP_D, NOM_D, SUM_D, TIP_OT, NOM_OT, SUM_OT "
                           "FROM OPLATA ORDER BY ID";

// Gives an expected line in the form Rows returns for kLines, twelve cells with the sign fixed at
// "-". Line(105, "30|50|АО-5|600", "31|С-1|600") becomes
// "105|-|30|50|АО-5|600|31|С-1|600|NULL|NULL|NULL". The arguments must therefore bring four cells
// for the report and three for each of the other slots.
QString Line(int partner, const char* report, const char* d, const char* ot = "NULL|NULL|NULL")
{
    return QStringLiteral("%1|-|%2|%3|%4").arg(partner).arg(QString::fromUtf8(report), QString::fromUtf8(d), QString::fromUtf8(ot));
}

}  // namespace

// Sets up all that an advance report is checked against: place bases, journal, breakdown table,
// query store, document types and their register. A test fills the breakdown and, if it needs to,
// the journal, scripts the operator's answers, runs IncludeAvansReport and compares the journal
// rows and the texts shown. The register starts with С-1 and С-2 only, so a row naming another
// document of a type kept there counts as missing from it.
class AvansReport : public ServerSkipping<DocNumberingTest> {
protected:
    void SetUp() override
    {
        ServerSkipping<DocNumberingTest>::SetUp();
        // The base may have skipped the test as well as failed; in both cases nothing below may
        // run, and bases_ stays null, which TearDown relies on.
        if (HasFatalFailure() || IsSkipped()) return;
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), {});
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        // The global pointer now refers to an object this fixture owns, so the previous one is
        // kept and put back before bases_ is destroyed.
        previousBases_ = SetMBases(bases_.get());
        // The standard register is dropped after each switch of the bases, here and in TearDown,
        // so that none made under the other bases stays in use.
        DropStandardRegister();
        // The journal and the breakdown table as shipped.
        for (const char* alias : {"OPLATA", "AVOT_M"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            // The description is saved with the server kind under test before the table is created
            // by alias.
            info.ServerKind = static_cast<quint8>(ServerKind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            ASSERT_NO_THROW(t.CreateTable(false, true)) << alias;
        }
        ShipQueries(QString());
        // The document types with their settlements settings: 31 a demand, 32 a demand and
        // shipment, 33 a shipment, 34 no relation, 35 a demand paid to us.
        Sql(QStringLiteral("DROP TABLE SPR_DOK"), {});
        // The table and its description are both removed, so that the reduced form below, with
        // just the columns these tests need, can take the same name.
        GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("SPR_DOK")));
        TTblInfo types;
        types.Alias = QStringLiteral("SPR_DOK");
        types.PhysicalName = QStringLiteral("SPR_DOK");
        types.Database = QStringLiteral("TRAMIN");
        types.ServerKind = static_cast<quint8>(ServerKind());
        AddField(types, "TIP", 0, 0, 0, {}, 11);
        AddField(types, "NAME_D", 1, 40);
        AddField(types, "NAME_R", 1, 20);
        AddField(types, "WHERE_OPL", 0, 0, 0, {}, 11);
        AddField(types, "CONTROL", 1, 1);
        // The columns are type, name, register table, relation to the journal and direction of
        // payment. All five types share REE_T, so a document is told apart there by type and
        // number, not by table.
        MakeTable(types, {{31, QStringLiteral("Счет"), QStringLiteral("REE_T"), 1, QStringLiteral("-")},
                          {32, QStringLiteral("Счет-фактура"), QStringLiteral("REE_T"), 4, QStringLiteral("-")},
                          {33, QStringLiteral("Накладная"), QStringLiteral("REE_T"), 3, QStringLiteral("-")},
                          {34, QStringLiteral("Справка"), QStringLiteral("REE_T"), 0, QString()},
                          {35, QStringLiteral("Счет покупателю"), QStringLiteral("REE_T"), 1, QStringLiteral("+")}});
        // The register of those types with their amounts and contracts.
        if (TTblItem* old = GetTblMan()->FindItem(QStringLiteral("REE_T"))) GetTblMan()->DeleteTblInfo(old);
        Sql(QStringLiteral("DROP TABLE REE_T"), {});
        TTblInfo ree;
        ree.Alias = QStringLiteral("REE_T");
        ree.PhysicalName = QStringLiteral("REE_T");
        ree.Database = QStringLiteral("TRAMIN");
        ree.TableType = QStringLiteral("REE");
        ree.ServerKind = static_cast<quint8>(ServerKind());
        // Element names tie the register's columns to places of a document. PLAT, POL and SUMMA
        // carry the same keys as the payer, receiver and amount in ReportPlaces.
        AddField(ree, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(ree, "TIP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(ree, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(ree, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
        AddField(ree, "PLAT", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("PLAT@COD1");
        AddField(ree, "POL", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("POL@COD1");
        AddField(ree, "SUMMA", 0, 15, 2)->ElementName = QStringLiteral("SUM@SUM_DN");
        TTblIndex* pk = ree.Indexes.Add();
        pk->Name = QStringLiteral("REE_T_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        TTblIndex* byType = ree.Indexes.Add();
        byType->Name = QStringLiteral("REE_T_TIP");
        byType->Key = QStringLiteral("TIP_D;NOM_D");
        MakeTable(ree, {});
        // Two demands of partners 105 and 106 in the register.
        RegisterDoc(1, 31, "С-1", 105, 600);
        // The keys 1 and 2 given here are the ones the tests pass to Journal as the demand's key
        // when a line is to stand for С-1 or С-2.
        RegisterDoc(2, 31, "С-2", 106, 400);
    }
    void TearDown() override
    {
        // Forgotten first, so queries read from this test's store are not carried into the next
        // test.
        ForgetOplataQueries();
        // Null when SetUp stopped early; restoring then would put a null pointer in place of bases
        // that were never replaced.
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        ServerSkipping<DocNumberingTest>::TearDown();
    }

    // The shipped settlements store, its breakdown query's text changed from `from` to `to`.
    void ShipQueries(const QString& from, const QString& to = {})
    {
        // Rebuilds the whole store from the shipped text, so a call with an empty `from` also
        // undoes an earlier change. The text is decoded and encoded again as windows-1251, the
        // encoding the resource is kept in, which keeps its Cyrillic intact.
        QFile in(QStringLiteral(":/default/QUEROPL.TXT"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QString text = QStringDecoder("windows-1251").decode(in.readAll());
        if (!from.isEmpty()) {
            // Without this check a reworded shipped query would leave the text unchanged, and the
            // test would run against a good query while meaning to use a broken one.
            ASSERT_TRUE(text.contains(from));
            text.replace(from, to);
        }
        const QString copy = inst.File(QStringLiteral("QUEROPL.TXT"));
        QFile::remove(copy);
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringEncoder("windows-1251").encode(text));
        out.close();
        QFile::remove(QLatin1String(kOplataQueryStore));
        TConfigBase store;
        ASSERT_TRUE(store.Create(QLatin1String(kOplataQueryStore)));
        store.SetSign(2, QStringLiteral("QR"));
        store.ImportText(copy);
        store.Close();
        // The store on disk has been replaced, so queries already loaded from the old one must be
        // dropped for the change to take effect.
        ForgetOplataQueries();
    }
    // Payer 1 and the date of 4 March are fixed, and Breakdown writes the same date, so a row
    // differs from its register document only in what a test chooses: the partner or the sum.
    void RegisterDoc(int id, int type, const char* number, int receiver, double sum)
    {
        Sql(QStringLiteral("INSERT INTO REE_T (ID, TIP_D, NOM_D, DATA_D, PLAT, POL, SUMMA) VALUES (:p0, :p1, :p2, :p3, 1, :p4, :p5)"),
            {id, type, QString::fromUtf8(number), QDate(2024, 3, 4), receiver, sum});
    }
    void Breakdown(const std::vector<TRow>& rows, int report = 50)
    {
        // Replaces the whole breakdown, not just the rows of this report. Rows are numbered from 1
        // in the order given, which is the order the expected journal lines follow.
        Sql(QStringLiteral("DELETE FROM AVOT_M"), {});
        int n = 0;
        for (const TRow& r : rows)
            Sql(QStringLiteral("INSERT INTO AVOT_M (TIP_D, ID_D, N_PP, COD1, TYP_D, N_DOK, DATA_D, SUM_D, SUM_V) "
                               "VALUES (30, :p0, :p1, :p2, :p3, :p4, :p5, :p6, 0)"),
                {report, ++n, r.partner, r.type, QString::fromUtf8(r.number), QDate(2024, 3, 4), r.sum});
    }
    // A journal line: partner, the report's amount in F (none when 0, posted as `nomp`), the
    // demand in D (type, key, number, amount), a shipment in OT.
    void Journal(int partner, double report, int dType = 0, int dId = 0, const char* dNumber = nullptr, double dSum = 0,
                 int nomp = 0, const char* otNumber = nullptr)
    {
        // SQLite takes the date as a plain string, while the other server needs a DATE literal.
        const QString day = ServerKind() ? QStringLiteral("DATE '2024-03-10'") : QStringLiteral("'2024-03-10'");
        // Each of the three pieces must yield a fixed number of values, seven here, five for the
        // demand and four for the shipment, whether filled or NULL, because they are pasted into
        // one column list. A report amount of 0 leaves the whole F slot NULL, which makes a line
        // that has a document but no report.
        const QString f = report != 0 ? QStringLiteral("30, 50, 'АО-5', %1, %2, 0, %3")
                                            .arg(day, QString::number(report, 'f', 2), nomp ? QString::number(nomp) : QStringLiteral("NULL"))
                                      : QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL, NULL");
        const QString d = dType ? QStringLiteral("%1, %2, '%3', %4, 0").arg(dType).arg(dId).arg(QString::fromUtf8(dNumber), QString::number(dSum, 'f', 2))
                                : QStringLiteral("NULL, NULL, NULL, NULL, NULL");
        // The shipment takes the report's amount as its own: Journal(107, 300, 0, 0, nullptr, 0,
        // 0, "Н-5") gives 300 in both slots.
        const QString ot = otNumber ? QStringLiteral("33, 9, '%1', %2").arg(QString::fromUtf8(otNumber), QString::number(report, 'f', 2))
                                    : QStringLiteral("NULL, NULL, NULL, NULL");
        // ID is not listed, so the database has to supply it; the tests read lines back in ID
        // order and count on earlier lines coming first.
        Sql(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL, TIP_F, ID_F, NOM_F, DATA_F, SUM_F, SUM_F_V, NOMP_F, "
                           "TIP_D, ID_D, NOM_D, SUM_D, SUM_D_V, TIP_OT, ID_OT, NOM_OT, SUM_OT) VALUES (%1, '-', %2, %3, %4)")
                .arg(partner)
                .arg(f, d, ot),
            {});
    }
    QStringList Rows(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.Fields().Count(); ++i) {
                const TField& f = q.Fields()[i];
                // Nulls are spelled out, so an empty slot can't be confused with an empty string
                // or a zero sum.
                if (f.IsNull()) cells << QStringLiteral("NULL");
                else if (f.DataType() == ftFloat || f.DataType() == ftCurrency || f.DataType() == ftBCD)
                    cells << QString::number(f.AsFloat(), 'f', 0);
                else cells << f.AsString().trimmed();
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // The texts shown in order: a message box's text, a choice's prompt after "? ".
    static QStringList Shown(const ScriptedPrompts& p)
    {
        // Messages and choices are kept in one sequence by shown(), but a choice's prompt is taken
        // from the separate choices list. The counter moves only on a choice, so the second choice
        // shown gets the second prompt even with messages in between.
        QStringList texts;
        size_t choice = 0;
        for (const auto& s : p.shown()) {
            if (s.call == ScriptedPrompts::Call::Message) texts << s.text;
            else if (choice < p.choices.size()) texts << QStringLiteral("? ") + p.choices[choice++].prompt;
        }
        return texts;
    }

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
};

// The breakdown row by row: what is said about it, what is asked, and what reaches the journal
// (which starts empty); the report's own amount (99999) never does.
TEST_P(AvansReport, TheBreakdownRowsAreCheckedAndTaken)
{
    // Ends every question on whether to go on with the breakdown; the messages that close the
    // report without asking don't have it.
    const QString goOn = QStringLiteral(".\nСтоит продолжать просмотр авансового отчета?");
    const QString noPartner = QStringLiteral("Не указан код партнера по крайней мере\nв одной строке таблицы-расшифровки") + goOn;
    const QString noDocs = QStringLiteral("В расшифровке авансового отчета нет документов,\nдополняющих его по отношению к взаиморасчетам"
                                          ".\nТакой документ во взаиморасчетах не участвует");
    struct Case {
        const char* what;
        std::vector<TRow> rows;
        int mode;
        // The flag picks the queue the answer goes to. For a choice the number is the item's index
        // and -1 stands for none chosen; for a message it is a button code such as mrYes.
        std::vector<std::pair<bool, int>> answers;  // (a choice, the answer)
        bool result;
        QStringList lines;
        QStringList texts;
    };
    // Where С-1 is 450 in the row and 600 in the register, answer 0 writes 450 and answer 1 writes
    // 600, into the report's slot and the document's alike. In the last case, rows of 250 and 50
    // for one document are each asked about but give a single line of 300. Refusals expect no
    // lines at all, even when an earlier row was good, as with С-1 followed by a shipment of
    // another kind.
    const std::vector<Case> cases = {
        {"two rows without a partner: one message, then the rows that have one",
         {{0, 31, "С-1", 100}, {0, 31, "С-2", 100}, {105, 31, "С-1", 600}},
         1,
         {{false, mrYes}},
         true,
         {Line(105, "30|50|АО-5|600", "31|С-1|600")},
         {noPartner}},
        {"a missing partner ends the report on No", {{0, 31, "С-1", 100}, {105, 31, "С-1", 600}}, 1, {{false, mrNo}}, false, {}, {noPartner}},
        {"a register document with other sums: the report's taken",
         {{105, 31, "С-1", 450}},
         1,
         {{true, 0}},
         true,
         {Line(105, "30|50|АО-5|450", "31|С-1|450")},
         {"? Счет с номером С-1 имеет разные суммы в авансовом отчете и в реестре"}},
        {"a register document with other sums: the register's taken",
         {{105, 31, "С-1", 450}},
         1,
         {{true, 1}},
         true,
         {Line(105, "30|50|АО-5|600", "31|С-1|600")},
         {"? Счет с номером С-1 имеет разные суммы в авансовом отчете и в реестре"}},
        {"other sums and another partner", {{107, 31, "С-1", 450}}, 1, {{true, -1}}, false, {},
         {"? Счет с номером С-1 имеет разные суммы и реквизиты в авансовом отчете и в реестре"}},
        {"a document missing from its register taken from the row",
         {{108, 31, "С-9", 250}},
         1,
         {{true, 0}},
         true,
         {Line(108, "30|50|АО-5|250", "31|С-9|250")},
         {"? Счет с номером С-9\nотсутствует в реестре"}},
        {"a document missing from its register skipped", {{108, 31, "С-9", 250}}, 3, {{true, 1}, {false, mrOk}}, false, {},
         {"? Счет с номером С-9\nотсутствует в реестре", noDocs}},
        {"a kind-4 document goes into D and OT",
         {{108, 32, "СФ-3", 300}},
         1,
         {{true, 0}},
         true,
         {Line(108, "30|50|АО-5|300", "32|СФ-3|300", "32|СФ-3|300")},
         {"? Счет-фактура с номером СФ-3\nотсутствует в реестре"}},
        {"a row of another kind than the first ends the report",
         {{105, 31, "С-1", 600}, {108, 33, "Н-4", 200}},
         1,
         {{false, mrOk}},
         false,
         {},
         {"В расшифровке имеются ссылки на документы,\nимеющие разное отношение к журналу взаиморасчетов\nили несовместимое с "
          "отношением самого отчета"}},
        {"a type without relation to the journal", {{108, 34, "Сп-1", 200}}, 1, {{false, mrNo}}, false, {},
         {"Справка с номером Сп-1\nне имеет отношения к журналу взаиморасчетов" + goOn}},
        {"a type the reference does not know", {{108, 77, "Х-1", 200}}, 1, {{false, mrNo}}, false, {},
         {"Неизвестный тип документа: 77" + goOn}},
        {"a document paid to us", {{108, 35, "СП-1", 200}}, 2, {{false, mrYes}, {false, mrOk}}, false, {},
         {"Счет покупателю с номером СП-1\nне подходит по направлению платежа" + goOn, noDocs}},
        {"an empty breakdown told when asked for", {}, 3, {{false, mrOk}}, false, {}, {noDocs}},
        {"an empty breakdown silent in mode 1", {}, 1, {}, false, {}, {}},
        {"two rows of one document are one document", {{108, 31, "С-9", 250}, {108, 31, "С-9", 50}}, 1, {{true, 0}, {true, 0}}, true,
         {Line(108, "30|50|АО-5|300", "31|С-9|300")},
         {"? Счет с номером С-9\nотсутствует в реестре", "? Счет с номером С-9\nотсутствует в реестре"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines left by the previous case would count as already included and change both the
        // questions and the result.
        Sql(QStringLiteral("DELETE FROM OPLATA"), {});
        Breakdown(c.rows);
        ScriptedPrompts p;
        for (const auto& [choice, answer] : c.answers) {
            if (choice) p.AnswerChoice(answer);
            else p.Answer(answer);
        }
        TMasOb places;
        ReportPlaces(places);
        // A new object for each case, so no state passes from one run to the next.
        TAvansOplat report(2, 1);
        EXPECT_EQ(report.IncludeAvansReport(ReportType(), places, nullptr, c.mode, nullptr), c.result);
        EXPECT_EQ(Rows(QLatin1String(kLines)).join(u'\n').toStdString(), c.lines.join(u'\n').toStdString());
        EXPECT_EQ(Shown(p).join(u'\n').toStdString(), c.texts.join(u'\n').toStdString());
        // Catches a question that was expected but never asked; the comparison of texts catches
        // one too many.
        EXPECT_TRUE(p.AllAnswered());
        for (const auto& s : p.shown()) EXPECT_EQ(s.caption, kCaption);
        // The journal takes the report's partner as its receiver: one partner, POL@COD1.
        EXPECT_EQ(report.PartnerCode, 7);
    }
}

// A document of both kinds goes into both its slots, and is looked for there: a second run
// finds the report with it and writes nothing.
TEST_P(AvansReport, ADocumentOfBothKindsIsFoundInBothSlots)
{
    // СФ-3 is not in the register and never gets there, so both runs ask about it and both need
    // the choice scripted.
    Breakdown({{108, 32, "СФ-3", 300}});
    const QString line = Line(108, "30|50|АО-5|300", "32|СФ-3|300", "32|СФ-3|300");
    // The runs depend on each other: the journal is deliberately not emptied in between, so the
    // second finds the line the first wrote. That is why only the second has an mrOk ready, for
    // the message that the report is already included.
    for (const int run : {1, 2}) {
        SCOPED_TRACE(run);
        ScriptedPrompts p;
        p.AnswerChoice(0);
        if (run == 2) p.Answer(mrOk);
        TMasOb places;
        ReportPlaces(places);
        TAvansOplat report(2, 1);
        EXPECT_EQ(report.IncludeAvansReport(ReportType(), places, nullptr, 3, nullptr), run == 1);
        // Comparing the full list also shows that the second run added no line beside the first.
        EXPECT_EQ(Rows(QLatin1String(kLines)), QStringList{line});
        if (run == 2) EXPECT_EQ(p.Texts().last(), QStringLiteral("Документ оплаты уже включен в журнал взаиморасчетов"));
    }
}

// A mass run asks nothing: the source of the report's data decides for a document missing
// from its register, and a bad row is left to the choice of the run.
TEST_P(AvansReport, AMassRunTakesItsSource)
{
    // С-9 is missing from the register while С-1 is there with the same partner and sum, so only
    // the first row can depend on the source chosen.
    Breakdown({{108, 31, "С-9", 250}, {105, 31, "С-1", 600}});
    for (const int fromRegister : {0, 1}) {
        SCOPED_TRACE(fromRegister);
        Sql(QStringLiteral("DELETE FROM OPLATA"), {});
        ScriptedPrompts p;
        TMasOplatOpts mass;
        mass.AvansFromRegister = fromRegister;
        TMasOb places;
        ReportPlaces(places);
        TAvansOplat report(2, 1);
        EXPECT_TRUE(report.IncludeAvansReport(ReportType(), places, &mass, 1, nullptr));
        QStringList lines{Line(108, "30|50|АО-5|250", "31|С-9|250"), Line(105, "30|50|АО-5|600", "31|С-1|600")};
        // With the register as the source, a document it lacks is passed over and the report still
        // goes in with the rest. With 0 the row itself is enough, and С-9 is written with its 250.
        if (fromRegister) lines.removeFirst();
        EXPECT_EQ(Rows(QLatin1String(kLines)), lines);
        // No answers were scripted, so a mass run has to get through without a single prompt.
        EXPECT_TRUE(Shown(p).isEmpty()) << Shown(p).join(u'\n').toStdString();
        EXPECT_TRUE(mass.OplataChanged);
    }
    // A row without a partner: the run chooses to skip the report, or to stop.
    Breakdown({{0, 31, "С-9", 250}});
    // The numbers are indexes into the items checked below: 1 skips this report and counts it, 0
    // stops the whole run. The inclusion returns false either way, so the caller has to tell them
    // apart by the mass options.
    for (const int choice : {1, 0}) {
        ScriptedPrompts p;
        p.AnswerChoice(choice);
        TMasOplatOpts mass;
        TMasOb places;
        ReportPlaces(places);
        TAvansOplat report(2, 1);
        EXPECT_FALSE(report.IncludeAvansReport(ReportType(), places, &mass, 1, nullptr));
        // Fatal, because the next check reads the first choice and would be out of range if none
        // was asked.
        ASSERT_EQ(p.choices.size(), 1u);
        EXPECT_EQ(p.choices[0].items,
                  QStringList({QStringLiteral("Прервать массовое включение в журнал взаиморасчетов"),
                               QStringLiteral("Пропустить этот авансовый отчет, обработку продолжить"),
                               QStringLiteral("Продолжить просмотр расшифровки авансового отчета")}));
        EXPECT_EQ(mass.SkippedByOperator, choice == 1 ? 1 : 0);
        EXPECT_EQ(mass.StopAll, choice == 0);
    }
}

// The journal as it stands before the run, against the lines after and the texts shown, for a
// breakdown of the register's demands С-1 (partner 105, 600) and С-2 (partner 106, 400).
TEST_P(AvansReport, TheJournalIsBroughtIntoLineWithTheBreakdown)
{
    Breakdown({{105, 31, "С-1", 600}, {106, 31, "С-2", 400}});
    // The wanted end state, 1000 in all. Most cases start from a journal short of it or arranged
    // differently and must arrive at exactly these two lines.
    const QString both = Line(105, "30|50|АО-5|600", "31|С-1|600") + u'\n' + Line(106, "30|50|АО-5|400", "31|С-2|400");
    // Opens the messages about a partial or misplaced inclusion; the middle part, written out in
    // each case, names what is wrong, and `fix` is added only when a correction is offered.
    const QString again = QStringLiteral("Документ оплаты уже включен в журнал, но\n");
    const QString fix = QStringLiteral(".\nБудем подправлять журнал взаиморасчетов?");
    // What the journal holds before the run. The "Free" starts have a report amount with no demand
    // beside it, the "DocumentFree" ones a demand with no report. The two "OtherDate" starts
    // change the report's number in the lines, not its date.
    enum Start { Empty, Exactly, Larger, Posted, FreeLarger, FreeEqual, FreeOfNobody, FreeBesideShipment, OtherDate, PartOtherDate,
                 DocumentFree, DocumentFreeLarger };
    struct Case {
        const char* what;
        Start start;
        int mode;
        std::vector<int> answers;
        bool result;
        QString lines;
        QStringList texts;
    };
    // FreeLarger starts with 1000 on partner 105, equal to the breakdown's total, so its message
    // speaks only of missing documents; 600 stays with С-1 and a new line of 400 goes to 106.
    // FreeEqual starts with 600, short of 1000, so the smaller total is mentioned too.
    // DocumentFreeLarger starts with a demand of 900: 600 gets the report and 300 moves to a line
    // without one. Larger holds 600 + 400 + 200 = 1200, which is reported and left alone.
    const std::vector<Case> cases = {
        {"an empty journal, asked first", Empty, 3, {mrYes}, true, both, {"Включить документ оплаты в журнал взаиморасчетов?"}},
        {"an empty journal, declined", Empty, 3, {mrNo}, false, QString(), {"Включить документ оплаты в журнал взаиморасчетов?"}},
        {"exactly included", Exactly, 3, {mrOk}, false, both, {"Документ оплаты уже включен в журнал взаиморасчетов"}},
        {"exactly included, silent in mode 1", Exactly, 1, {}, false, both, {}},
        {"more in the journal is never reduced", Larger, 1, {mrOk}, false,
         both + u'\n' + Line(105, "30|50|АО-5|200", "NULL|NULL|NULL"),
         {"Документ оплаты уже включен в журнал взаиморасчетов,\nно на большую общую сумму. Для уменьшения суммы в журнале\n"
          "следует исключить и повторно включить документ в журнал"}},
        {"posted lines beside another document are refused", Posted, 1, {mrOk}, false,
         Line(105, "30|50|АО-5|500", "31|С-77|500"),
         {again + "без документов расшифровки и на меньшую общую сумму,\nпричем имеющиеся строки проведены в ЖХО.\n"
                  "Повторно такой документ включать нельзя"}},
        {"a free line larger than the remainder is split, its rest dropped", FreeLarger, 1, {mrYes}, true,
         Line(105, "30|50|АО-5|600", "31|С-1|600") + u'\n' + Line(106, "30|50|АО-5|400", "31|С-2|400"),
         {again + "без документов расшифровки" + fix}},
        {"a free line equal to the remainder takes the document", FreeEqual, 1, {mrYes}, true, both,
         {again + "без документов расшифровки и на меньшую общую сумму" + fix}},
        {"a free line of another partner is deleted", FreeOfNobody, 1, {mrYes}, true, both,
         {again + "без документов расшифровки и на меньшую общую сумму" + fix}},
        {"a free line beside a shipment loses the report", FreeBesideShipment, 1, {mrYes}, true,
         QStringLiteral("107|-|NULL|NULL|NULL|NULL|NULL|NULL|NULL|33|Н-5|300\n") + both,
         {again + "без документов расшифровки и на меньшую общую сумму" + fix}},
        {"a free line of a document gets the report", DocumentFree, 1, {}, true, both, {}},
        {"a larger free line of a document gives the rest a line of its own", DocumentFreeLarger, 1, {}, true,
         Line(105, "30|50|АО-5|600", "31|С-1|600") + u'\n' + Line(105, "NULL|NULL|NULL|NULL", "31|С-1|300") + u'\n' +
             Line(106, "30|50|АО-5|400", "31|С-2|400"),
         {}},
        {"requisites changed: Yes corrects them", OtherDate, 1, {mrYes}, true, both,
         {"Документ оплаты уже включен в журнал взаиморасчетов,\nно некоторые его реквизиты, очевидно, были изменены.\n"
          "Привести реквизиты документа в журнале в соответствие?"}},
        {"requisites changed: No leaves them", OtherDate, 1, {mrNo}, false,
         Line(105, "30|50|АО-4|600", "31|С-1|600") + u'\n' + Line(106, "30|50|АО-4|400", "31|С-2|400"),
         {"Документ оплаты уже включен в журнал взаиморасчетов,\nно некоторые его реквизиты, очевидно, были изменены.\n"
          "Привести реквизиты документа в журнале в соответствие?"}},
        {"part included with requisites changed: No writes nothing, not even them", PartOtherDate, 1, {mrNo}, false,
         Line(105, "30|50|АО-4|600", "31|С-1|600"), {again + "на меньшую общую сумму" + fix}},
        {"part included with requisites changed: Yes corrects them and adds the rest", PartOtherDate, 1, {mrYes}, true, both,
         {again + "на меньшую общую сумму" + fix}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sql(QStringLiteral("DELETE FROM OPLATA"), {});
        switch (c.start) {
        case Empty: break;
        case Exactly:
        case Larger:
            Journal(105, 600, 31, 1, "С-1", 600);
            Journal(106, 400, 31, 2, "С-2", 400);
            // Adds 200 of the report with no document, taking the total above the breakdown's
            // 1000.
            if (c.start == Larger) Journal(105, 200);
            break;
        // The last argument fills NOMP_F, which makes the line posted. Key 77 and С-77 belong to
        // no document of the breakdown, so the 500 can't be matched to either demand.
        case Posted: Journal(105, 500, 31, 77, "С-77", 500, 31); break;
        case FreeLarger: Journal(105, 1000); break;
        // A report amount of 0 leaves the F slot empty, so the line is the demand alone, waiting
        // for a payment.
        case DocumentFree: Journal(105, 0, 31, 1, "С-1", 600); break;
        case DocumentFreeLarger: Journal(105, 0, 31, 1, "С-1", 900); break;
        case FreeEqual: Journal(105, 600); break;
        case FreeOfNobody: Journal(107, 300); break;
        // The shipment in OT is why this line must survive: only its report slot is cleared,
        // whereas the same line without a shipment is deleted.
        case FreeBesideShipment: Journal(107, 300, 0, 0, nullptr, 0, 0, "Н-5"); break;
        case OtherDate:
        case PartOtherDate:
            Journal(105, 600, 31, 1, "С-1", 600);
            if (c.start == OtherDate) Journal(106, 400, 31, 2, "С-2", 400);
            // Touches every line present, so the key still leads to the report while the number no
            // longer agrees with АО-5.
            Sql(QStringLiteral("UPDATE OPLATA SET NOM_F = 'АО-4'"), {});
            break;
        }
        ScriptedPrompts p;
        // Only message answers are needed, since both demands are in the register with the same
        // partner and sum and no choice comes up.
        for (int a : c.answers) p.Answer(a);
        TMasOb places;
        ReportPlaces(places);
        TAvansOplat report(2, 1);
        EXPECT_EQ(report.IncludeAvansReport(ReportType(), places, nullptr, c.mode, nullptr), c.result);
        EXPECT_EQ(Rows(QLatin1String(kLines)).join(u'\n').toStdString(), c.lines.toStdString());
        EXPECT_EQ(Shown(p).join(u'\n').toStdString(), c.texts.join(u'\n').toStdString());
        EXPECT_TRUE(p.AllAnswered());
    }
}

// Two free lines of the report for one document: whatever order the journal gives them, both
// are given to it whole, and no line is dropped or added.
TEST_P(AvansReport, TheRemainderDoesNotDependOnTheOrderOfTheLines)
{
    // Raised from 600 to agree with the row below; otherwise the differing sums would bring up a
    // choice this test has no answer for.
    Sql(QStringLiteral("UPDATE REE_T SET SUMMA = 1000 WHERE ID = 1"), {});
    Breakdown({{105, 31, "С-1", 1000}});
    for (const bool smallFirst : {true, false}) {
        SCOPED_TRACE(smallFirst);
        Sql(QStringLiteral("DELETE FROM OPLATA"), {});
        Journal(105, smallFirst ? 300 : 700);
        Journal(105, smallFirst ? 700 : 300);
        // Taken before the run: the same keys afterwards prove the two lines were updated in
        // place, not deleted and written again.
        const QStringList ids = Rows(QStringLiteral("SELECT ID FROM OPLATA ORDER BY ID"));
        ScriptedPrompts p;
        p.Answer(mrYes);
        TMasOb places;
        ReportPlaces(places);
        TAvansOplat report(2, 1);
        EXPECT_TRUE(report.IncludeAvansReport(ReportType(), places, nullptr, 1, nullptr));
        EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM OPLATA ORDER BY ID")), ids);
        QStringList lines = Rows(QLatin1String(kLines));
        // The lines come back in ID order, which is 300, 700 in one pass and 700, 300 in the
        // other; sorting lets one expectation serve both.
        lines.sort();
        EXPECT_EQ(lines, QStringList({Line(105, "30|50|АО-5|300", "31|С-1|300"), Line(105, "30|50|АО-5|700", "31|С-1|700")}));
    }
}

// Refusals before anything is read or written: a report without a key, a breakdown query
// that lacks a field, and a statement refused in the middle of the writes.
TEST_P(AvansReport, BadInputWritesNothing)
{
    {
        ScriptedPrompts p;
        p.Answer(mrOk);
        TMasOb places;
        // Key 0 is the one thing wrong with this report, and it is refused before the breakdown is
        // looked at.
        ReportPlaces(places, 0);
        TAvansOplat report(2, 1);
        EXPECT_FALSE(report.IncludeAvansReport(ReportType(), places, nullptr, 3, nullptr));
        EXPECT_EQ(Shown(p), QStringList{QStringLiteral("Авансовый отчет не имеет ненулевого уникального ключа.\n"
                                                        "Такой документ во взаиморасчетах не участвует")});
        EXPECT_TRUE(Rows(QLatin1String(kLines)).isEmpty());
    }
    // С-1 is in the register and С-9 is not, so a run that gets as far as checking the rows has to
    // ask about С-9. Both rows have partner 105, which the last part of the test needs.
    Breakdown({{105, 31, "С-1", 600}, {105, 31, "С-9", 400}});
    // Takes N_ET out of the query's field list. The doubled backslash stands for a backslash and
    // an n in the stored text, not for a line break.
    ShipQueries(QStringLiteral("N_DOG_M, N_ET\\nFROM AVOT_M"), QStringLiteral("N_DOG_M\\nFROM AVOT_M"));
    {
        ScriptedPrompts p;
        p.Answer(mrOk);
        TMasOb places;
        ReportPlaces(places);
        TAvansOplat report(2, 1);
        EXPECT_FALSE(report.IncludeAvansReport(ReportType(), places, nullptr, 1, nullptr));
        // The stale query is the only thing reported: the question about С-9 never comes, so the
        // fields are checked before the rows.
        EXPECT_EQ(Shown(p), QStringList{QStringLiteral("Запрос с псевдонимом AVOT_M устарел:\nотсутствует поле с именем N_ET")});
        EXPECT_TRUE(Rows(QLatin1String(kLines)).isEmpty());
    }
    // Puts the unchanged query back, or the next run would stop at the missing field and never
    // reach the writes.
    ShipQueries(QString());
    // The second new line of partner 105 is refused: the first goes with it.
    Sql(QStringLiteral("CREATE UNIQUE INDEX OPLATA_ONE_PARTNER ON OPLATA (COD1, CONTROL)"), {});
    {
        ScriptedPrompts p;
        // Choice 0 takes С-9 from its row, which makes two new lines of partner 105 with the sign
        // "-" and so breaks the unique index on the second insert; mrOk closes the error.
        p.AnswerChoice(0).Answer(mrOk);
        TMasOb places;
        ReportPlaces(places);
        TAvansOplat report(2, 1);
        EXPECT_FALSE(report.IncludeAvansReport(ReportType(), places, nullptr, 1, nullptr));
        // An empty journal shows the first insert was undone too, so the writes of one report
        // stand or fall together.
        EXPECT_TRUE(Rows(QLatin1String(kLines)).isEmpty());
        // The question about С-9, then the database's refusal.
        ASSERT_EQ(p.shown().size(), 2u);
        // Only the kind is checked, because the wording of a refused insert differs between
        // database drivers.
        EXPECT_EQ(p.shown()[1].kind, TMsgKind::Error);
        // Must not stay set from the insert that was undone, or a caller would take the journal as
        // altered.
        EXPECT_FALSE(report.Changed);
    }
}

// Runs every test of the suite once per driver, with the driver's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, AvansReport, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);
