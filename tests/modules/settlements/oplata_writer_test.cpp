// The journal's statements: each shape's text against its golden text, naming bound
// parameters only, and the statements run on each server with the journal's rows read back
// by plain SQL; the writes of one inclusion are one transaction.

#include "settlements_fixture.h"

#include "accounting/doc_types.h"
#include "modules/settlements/oplata_writer.h"

#include <QRegularExpression>

using namespace settlements_test;

namespace {

// The month and day are calendar values counted from 1, so Day(2024, 3, 5) is the date that reads
// back as 05.03.2024.
TMDate Day(int y, int m, int d) { return TMDate(FromQDate(QDate(y, m, d)), false); }
Currency C(double v) { return Currency::FromDouble(v); }

// A demand (kind 1) of partner 105 with a contract, a closing date and a currency; the number
// holds a quote and a semicolon.
std::unique_ptr<TOplDok> Demand(int id = 17)
{
    // The fields set below are the values the golden rows are built from, so a change here has to
    // be carried into the expected rows of the tests that use the demand.
    auto d = std::make_unique<TOplDok>(false);
    d->Tip = 5;
    d->Id = id;
    d->Cod1 = 105;
    d->NomD = QStringLiteral("O'Neil;1");
    d->DataD = Day(2024, 3, 5);
    d->DOk = Day(2024, 4, 30);
    d->NDogM = QStringLiteral("Д-7");
    d->NEt = 2;
    d->TabN = QStringLiteral("0042");
    d->ValCod = QStringLiteral("EUR");
    // The third decimal is there for the rounding check: TheDocumentAloneByKind passes the same
    // 1000.005 to InsertAlone and reads back 1000.0100.
    d->Sum = C(1000.005);
    d->SumV = C(32);
    d->Kurs = C(31.25);
    // Made once the fields are filled; Link later reads Key to file a document in the list of
    // linked ones.
    d->MakeKey();
    return d;
}

// A payment (type 8) of the same partner 105 as the demand. It has no contract, currency, rate or
// closing date, so the tests hand those to the writer separately in a TOplHead. The number comes
// as UTF-8 bytes because the callers write Cyrillic literals. An id of 0 makes a payment that can
// be looked for only by number and partner.
std::unique_ptr<TOplDok> Payment(int id, const char* number, double sum)
{
    auto d = std::make_unique<TOplDok>(false);
    d->Tip = 8;
    d->Id = id;
    d->Cod1 = 105;
    d->NomD = QString::fromUtf8(number);
    d->DataD = Day(2024, 3, 11);
    d->Sum = C(sum);
    d->MakeKey();
    return d;
}

// Seven columns of the line itself come first, then eight for each of the slots D, F and OT, in
// the order identifier, type, number, date, NOMP, sum, rate, currency sum. Expected rows are
// compared by position, so a column added or moved here shifts them all. Ordering by ID makes the
// sequence of rows predictable.
const char* const kAll = "SELECT COD1, CONTROL, N_DOG_M, N_ET, TAB_N, KOD, D_OK, ID_D, TIP_D, NOM_D, DATA_D, NOMP_D, "
                         "SUM_D, KURS_D, SUM_D_V, ID_F, TIP_F, NOM_F, DATA_F, NOMP_F, SUM_F, KURS_F, SUM_F_V, ID_OT, TIP_OT, "
                         "NOM_OT, DATA_OT, NOMP_OT, SUM_OT, KURS_OT, SUM_OT_V FROM OPLATA ORDER BY ID";

}  // namespace

class OplataWriter : public SettlementsTest {
protected:
    // The working set of a main document of the kind on the shipped journal.
    std::unique_ptr<TOplDoks> Model(int kind, std::unique_ptr<TOplDok> main, int direction = 1)
    {
        // The set is made for partner 105, the same as Cod1 of both sample documents. SetSlots is
        // not called here: a test does it itself or gets it through Link.
        auto m = std::make_unique<TOplDoks>(kind, direction, 105);
        EXPECT_TRUE(m->CheckStructure(nullptr));
        m->MainDok = std::move(main);
        return m;
    }
    // Adds a linked document to the set and may be called repeatedly; the list is created on the
    // first call and documents keep the order they were added in. LinkedKind is one value for the
    // whole set, so the last call decides it.
    static void Link(TOplDoks& m, int kind, std::unique_ptr<TOplDok> d)
    {
        m.LinkedKind = kind;
        if (!m.LinkedDoks) m.LinkedDoks = std::make_unique<TOplList<TOplDok>>();
        // The key is copied before the document is handed over. Reading d->Key inside the Add call
        // could touch an already emptied pointer, as the order in which arguments are evaluated is
        // not fixed.
        const QString key = d->Key;
        m.LinkedDoks->Add(key, std::move(d));
        // Done after the kind and the list are in place, and repeated for each added document.
        m.SetSlots();
    }
    // Every row of the journal in the columns of kAll, without the generated ID.
    QStringList Journal() { return Rows(QLatin1String(kAll)); }
    // The row counts from 0 in ID order. A row past the end gives 0, since value() then returns an
    // empty string and toInt() turns that into 0.
    int LineId(int row)
    {
        return Rows(QStringLiteral("SELECT ID FROM OPLATA ORDER BY ID")).value(row).toInt();
    }
};

// Each shape's text with the shipped journal's names; no value of the document is written in
// a text, only the names of the parameters it is bound to.
TEST_P(OplataWriter, StatementTextsNameBoundParametersOnly)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "the texts are the same on each server but for the quotes";
    auto m = Model(1, Demand());
    TOplataWriter w(*m);
    // A line with a posting number in its second slot, which is why the golden text of the
    // remainder ends with NOMP_F bound to :NompY. The closing date is set too, yet that text has
    // no D_OK column.
    TOsnDok line;
    line.Nomp2 = 7;
    line.DOk = Day(2024, 5, 1);
    // Posting numbers are given for the own slot and the third slot but not for the second, so the
    // golden text lists NOMP_D and NOMP_OT and no NOMP_F.
    TOsnDok own;
    own.OwnNomp = 3;
    own.Nomp3 = 4;
    // Shared start of the column lists of the inserts; it ends in a comma because the columns of a
    // slot follow directly.
    const QString head = QStringLiteral(R"("COD1","CONTROL","N_DOG_M","N_ET","TAB_N","KOD",)");
    const QString d = QStringLiteral(R"("ID_D","TIP_D","NOM_D","DATA_D","SUM_D","KURS_D","SUM_D_V")");
    const QString f = QStringLiteral(R"("ID_F","TIP_F","NOM_F","DATA_F","SUM_F","KURS_F","SUM_F_V")");
    const QString ot = QStringLiteral(R"("ID_OT","TIP_OT","NOM_OT","DATA_OT","SUM_OT","KURS_OT","SUM_OT_V")");
    // The requisites an update writes, with no amounts among them. That is what lets the update by
    // list serve lines with different sums: each keeps its own.
    const QString req = QStringLiteral(R"(SET "COD1"=:cd1,"ID_D"=:IdDok,"TIP_D"=:TipDok,"NOM_D"=:NomDok,"DATA_D"=:DataD,)"
                                       R"("N_DOG_M"=:dog,"N_ET"=:etp,"TAB_N"=:tab,"KOD"=:KodVal,"KURS_D"=:ValKurs,"D_OK"=:DataOk)");
    // Added to the requisites where a statement also sets the amounts. The same :RubSum and
    // :ValSum recur for the other slots, so one bound pair fills them all with equal amounts.
    const QString ownSums = QStringLiteral(R"(,"SUM_D"=:RubSum,"SUM_D_V"=:ValSum)");
    const QString where = QStringLiteral(R"(WHERE "ID"=:ido)");
    // Both texts are kept as lists of lines and compared joined by line breaks, so the way a
    // statement is split into lines is checked along with its words.
    struct Case {
        const char* what;
        QStringList text;
        QStringList golden;
    };
    // The texts are produced while this list is being built, when the set holds the demand alone.
    // Linking payments afterwards does not alter them. In the statements by list the condition on
    // TIP_D restricts the change to lines whose own slot holds a document of this type, even if
    // the list names others.
    std::vector<Case> cases = {
        {"search by identifier", w.SearchText(),
         {R"(SELECT * FROM "OPLATA")", R"(WHERE "CONTROL"=:ctrl)", R"(AND ("TIP_D"=:TipDok)", R"(AND "ID_D"=:IdDok)", ")", R"(ORDER BY "ID")"}},
        {"delete by list", w.DeleteByListText(QStringLiteral("3,4")),
         {R"(DELETE FROM "OPLATA")", R"(WHERE "ID" IN (3,4))", R"(AND "TIP_D"=:TipDok)"}},
        {"clear by list", w.ClearByListText(QStringLiteral("3"), false),
         {R"(UPDATE "OPLATA")",
          R"(SET "ID_D"=Null,"TIP_D"=Null,"NOM_D"=Null,"DATA_D"=Null,"SUM_D"=Null,"SUM_D_V"=Null,"KURS_D"=Null,"NOMP_D"=Null,"D_OK"=Null)",
          R"(WHERE "ID" IN (3))", R"(AND "TIP_D"=:TipDok)"}},
        {"requisites by list", w.RequisitesByListText(QStringLiteral("3"), false),
         {R"(UPDATE "OPLATA")", req, R"(WHERE "ID" IN (3))", R"(AND "TIP_D"=:TipDok)"}},
        {"fill a linked line, variant 3", w.FillLinkedLineText(3),
         {R"(UPDATE "OPLATA")", req + ownSums, R"(,"SUM_F"=:RubSum,"SUM_F_V"=:ValSum)",
          R"(,"SUM_OT"=:RubSum,"SUM_OT_V"=:ValSum)", where}},
        {"fill a linked line, variant 5", w.FillLinkedLineText(5),
         {R"(UPDATE "OPLATA")", req + ownSums,
          R"(,"ID_OT"=:IdDok,"TIP_OT"=:TipDok,"NOM_OT"=:NomDok,"DATA_OT"=:DataD,"KURS_OT"=:ValKurs,"SUM_OT"=:RubSum,"SUM_OT_V"=:ValSum)",
          R"(,"SUM_F"=:RubSum,"SUM_F_V"=:ValSum)", where}},
        {"put a linked document into an own line", w.PutLinkedText(true, false),
         {R"(UPDATE "OPLATA")",
          R"(SET "N_DOG_M"=:dog,"N_ET"=:etp,"TAB_N"=:tab,"KOD"=:KodVal,"ID_F"=:idOsn,"TIP_F"=:typOsn,"NOM_F"=:nomOsn,"DATA_F"=:datOsn,"SUM_F"=:RubSum,"SUM_F_V"=:ValSum,"KURS_F"=:KursOsn)",
          R"(,"D_OK"=:DataOk)", where}},
        {"shorten an own line with another document third", w.ShortenText(TOplThird::Other),
         {R"(UPDATE "OPLATA")", req + ownSums + R"(,"SUM_OT"=:RubSum,"SUM_OT_V"=:ValSum)", where}},
        {"adjust an own line", w.AdjustText(false), {R"(UPDATE "OPLATA")", req + ownSums, where}},
        {"delete a line", w.DeleteLineText(), {R"(DELETE FROM "OPLATA")", where}},
        {"insert the document alone", w.InsertAloneText(),
         {R"(INSERT INTO "OPLATA")", u'(' + head + d + R"(,"D_OK"))",
          "VALUES (:cd1,:ctrl,:dog,:etp,:tab,:KodVal,:IdDok,:TipDok,:NomDok,:DataD,:RubSum,:ValKurs,:ValSum,:DataOk)"}},
        {"the remainder of a split line, posted in its second slot", w.InsertRemainderText(line, false),
         {R"(INSERT INTO "OPLATA")", u'(' + head + f + R"(,"NOMP_F"))",
          "VALUES (:cd1,:ctrl,:dog,:etp,:tab,:KodVal,:idOsn,:typOsn,:nomOsn,:datOsn,:RubSum,:KursOsn,:ValSum,:NompY)"}},
        {"the part of an own line with another document third", w.InsertOwnPartText(own, TOplThird::Other, true),
         {R"(INSERT INTO "OPLATA")", u'(' + head + d + u',' + f + u',' + ot + R"(,"D_OK","NOMP_D","NOMP_OT"))",
          "VALUES (:cd1,:ctrl,:dog,:etp,:tab,:KodVal,:IdDok,:TipDok,:NomDok,:DataD,:RubSum,:ValKurs,:ValSum,"
          ":idOsn,:typOsn,:nomOsn,:datOsn,:RubSum,:KursOsn,:ValSum,:idTri,:typTri,:nomTri,:datTri,:RubTri,:KursTri,:ValTri,"
          ":DataOk,:NompX,:NompZ)"}},
    };
    // The flag set to true extends the clearing to the eight OT columns; with false, as above,
    // only the D slot and the closing date are emptied.
    cases.push_back({"clear by list with the third slot", w.ClearByListText(QStringLiteral("3"), true),
                     {R"(UPDATE "OPLATA")",
                      R"(SET "ID_D"=Null,"TIP_D"=Null,"NOM_D"=Null,"DATA_D"=Null,"SUM_D"=Null,"SUM_D_V"=Null,"KURS_D"=Null,"NOMP_D"=Null,"D_OK"=Null,)"
                      R"("ID_OT"=Null,"TIP_OT"=Null,"NOM_OT"=Null,"DATA_OT"=Null,"SUM_OT"=Null,"SUM_OT_V"=Null,"KURS_OT"=Null,"NOMP_OT"=Null)",
                      R"(WHERE "ID" IN (3))", R"(AND "TIP_D"=:TipDok)"}});
    // With accompanying payments: the search looks for them too, one by number and partner.
    Link(*m, 2, Payment(40, "П-1", 600));
    // With identifier 0 this payment is matched by NOM_F and COD1, whereas the first one is
    // matched by ID_F. The writer w was made before the links and still sees them, so the search
    // text follows the current state of the set. The parameter suffixes L1 and L2 follow the order
    // of linking.
    Link(*m, 2, Payment(0, "П'2", 400));
    cases.push_back({"search with the accompanying documents", w.SearchText(),
                     {R"(SELECT * FROM "OPLATA")", R"(WHERE "CONTROL"=:ctrl)", R"(AND ("TIP_D"=:TipDok)", R"(AND "ID_D"=:IdDok)",
                      R"(OR ("TIP_F"=:typL1 AND "ID_F"=:idL1 OR "TIP_F"=:typL2 AND "NOM_F"=:nomL2 AND "COD1"=:cdL2)))",
                      R"(ORDER BY "ID")"}});
    // The closing date stands between the columns of the D slot and those of the F slot, and the
    // values must keep that same order.
    cases.push_back({"insert with an accompanying document", w.InsertWithLinkedText(false),
                     {R"(INSERT INTO "OPLATA")", u'(' + head + d + R"(,"D_OK",)" + f + u')',
                      "VALUES (:cd1,:ctrl,:dog,:etp,:tab,:KodVal,:IdDok,:TipDok,:NomDok,:DataD,:RubSum,:ValKurs,:ValSum,:DataOk,"
                      ":idOsn,:typOsn,:nomOsn,:datOsn,:RubSum,:KursOsn,:ValSum)"}});
    // Finds a quote or one of the demand's values. The word boundaries keep digits inside longer
    // names from matching. Line identifiers such as 3,4 are meant to appear in the text and are
    // not among the values sought.
    static const QRegularExpression literal(QStringLiteral("'|\\b(17|105|2024)\\b|O'Neil|EUR"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList golden;
        for (const QString& g : c.golden) golden << g;
        EXPECT_EQ(c.text.join(u'\n').toStdString(), golden.join(u'\n').toStdString());
        // Tested apart from the golden text, so a golden text edited to contain a document's value
        // would still fail.
        EXPECT_FALSE(literal.match(c.text.join(u'\n')).hasMatch());
    }
    // A list that is not of line identifiers is never written into a statement.
    EXPECT_THROW(w.DeleteByListText(QStringLiteral("1) OR (1=1")), Exception);
}

// A document without an identifier is looked for by its number and partner.
TEST_P(OplataWriter, ADocumentWithoutIdentifierIsFoundByNumberAndPartner)
{
    auto m = Model(1, Demand(0));
    TOplataWriter w(*m);
    // Called directly on the writer and not through RunOplataInclusion, since only the search is
    // under test here.
    w.InsertAlone(C(100), C(3.2));
    // Two lines that must not be found, each wrong in one respect: this one has the right partner
    // and another number, the next has the right number and partner 106. Dropping either condition
    // from the search would make the count 2.
    Exec(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL, ID_D, TIP_D, NOM_D) VALUES (105, '+', 0, 5, 'other')"));
    Exec(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL, ID_D, TIP_D, NOM_D) VALUES (106, '+', 0, 5, 'O''Neil;1')"));
    // The number is bound once, in the condition that takes the place of the identifier; with an
    // identifier the golden search text does not use :NomDok at all.
    EXPECT_EQ(w.SearchText().join(u' ').count(QStringLiteral(":NomDok")), 1);
    w.OpenSearch();
    int found = 0;
    for (; !w.Query().Eof(); w.Query().Next()) {
        ++found;
        EXPECT_EQ(w.Query().FieldByName(QStringLiteral("NOM_D")).AsString().trimmed(), QStringLiteral("O'Neil;1"));
        EXPECT_EQ(w.Query().FieldByName(QStringLiteral("COD1")).AsInteger(), 105);
    }
    EXPECT_EQ(found, 1);
}

// The document alone, by kind: its own slot (both D and OT for kind 4), the direction sign,
// the amounts rounded to two decimals and the rate kept to four, the closing date only for a
// demand; the number with its quote and semicolon and the dates come back as written.
TEST_P(OplataWriter, TheDocumentAloneByKind)
{
    struct Case {
        const char* what;
        int kind;
        int direction;
        QStringList rows;
    };
    // An empty slot as it reads back: eight nulls, one for each column of a slot in kAll.
    const QString none = QStringLiteral("NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL");
    // The fifth cell is NOMP_D, NOMP_F or NOMP_OT, null because nothing was posted. Numbers show
    // four decimals because Rows prints them so; the sum itself was rounded from 1000.005 to
    // 1000.01.
    const QString own = QStringLiteral("17|5|O'Neil;1|05.03.2024|NULL|1000.0100|31.2500|32.0000");
    const QString head = QStringLiteral("105|+|Д-7|2|0042|EUR|");
    // The same demand of type 5 is written under each kind, so the slot is seen to follow the kind
    // of the set and not the document's type. Direction 1 gives "+" in CONTROL and direction 2
    // gives "-".
    const std::vector<Case> cases = {
        {"a demand", 1, 1, {head + QStringLiteral("30.04.2024|") + own + u'|' + none + u'|' + none}},
        {"a demand and shipment in one", 4, 1, {head + QStringLiteral("30.04.2024|") + own + u'|' + none + u'|' + own}},
        {"a payment of ours", 2, 2, {QStringLiteral("105|-|Д-7|2|0042|EUR|NULL|") + none + u'|' + own + u'|' + none}},
        {"a shipment", 3, 1, {head + QStringLiteral("NULL|") + none + u'|' + none + u'|' + own}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so each begins by emptying the journal; otherwise the rows
        // of the previous case would be compared too.
        Exec(QStringLiteral("DELETE FROM OPLATA"));
        auto m = Model(c.kind, Demand(), c.direction);
        // Needed here because no document is linked, and Link is the only helper that sets the
        // slots.
        m->SetSlots();
        RunOplataInclusion(*m, [](TOplataWriter& w) { w.InsertAlone(C(1000.005), C(32)); });
        EXPECT_TRUE(m->Changed);
        EXPECT_EQ(Journal().join(u'\n').toStdString(), c.rows.join(u'\n').toStdString());
        // The date compares as a date on each server.
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        // The column is the date of the slot that the kind fills: DATA_F for kind 2, DATA_OT for
        // kind 3 and DATA_D otherwise. Binding the value as a date shows that the stored one is
        // equal to it for the server, and does not merely print alike.
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM OPLATA WHERE DATA_%1 = :d")
                     .arg(c.kind == 2 ? QStringLiteral("F") : c.kind == 3 ? QStringLiteral("OT") : QStringLiteral("D"));
        q.ParamByName(QStringLiteral("d")).SetAsDate(QDate(2024, 3, 5));
        q.Open();
        EXPECT_EQ(q.Fields()[0].AsInteger(), 1);
    }
}

namespace {

// A shorter list than kAll, without TAB_N, the document dates, the rates and the currency sums.
// Here the type comes before the identifier in each slot, and only the F slot has its NOMP column,
// so the expected cells cannot be shared with those built for kAll.
const char* const kSlots = "SELECT COD1, CONTROL, N_DOG_M, N_ET, KOD, D_OK, TIP_D, ID_D, NOM_D, SUM_D, TIP_F, ID_F, NOM_F, "
                           "SUM_F, NOMP_F, TIP_OT, ID_OT, SUM_OT FROM OPLATA ORDER BY ID";

// A line of the journal as plain SQL writes it: the demand 17, the payment 40 or the
// shipment 60 in their slots with the amounts given (0: the slot is empty).
QString Seed(double sumD, double sumF, int nompF = 0, double sumOT = 0)
{
    // Yields the four values of one slot: type, identifier, number and sum. A zero sum gives four
    // nulls, so the count of values still fits the column list.
    const auto slot = [](double sum, const char* values) {
        return sum == 0 ? QStringLiteral("NULL,NULL,NULL,NULL") : QString::fromUtf8(values).arg(sum);
    };
    // Seed(0, 600, 9) gives four nulls for D, then 8, 40, 'П-1', 600 for F, 9 for NOMP_F and four
    // nulls for OT. The contract columns and the closing date are not written, so any value read
    // there later came from the writer.
    return QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL, TIP_D, ID_D, NOM_D, SUM_D, TIP_F, ID_F, NOM_F, SUM_F, NOMP_F, "
                          "TIP_OT, ID_OT, NOM_OT, SUM_OT) VALUES (105, '+', %1, %2, %3, %4)")
        .arg(slot(sumD, "5,17,'O''Neil;1',%1"), slot(sumF, "8,40,'П-1',%1"), nompF ? QString::number(nompF) : QStringLiteral("NULL"),
             slot(sumOT, "9,60,'Н-6',%1"));
}

}  // namespace

// The lines of a demand with its accompanying payment: each case's lines written by plain
// SQL, the statements run in one inclusion, and every line read back.
TEST_P(OplataWriter, LinesWithAnAccompanyingPayment)
{
    // The same contract, number and currency as in Demand, so one expected prefix fits both the
    // lines that take them from this head and those that take them from the demand.
    const TOplHead head{QStringLiteral("Д-7"), 2, QStringLiteral("0042"), QStringLiteral("EUR")};
    const QString demand = QStringLiteral("5|17|O'Neil;1|");
    const QString payment = QStringLiteral("8|40|П-1|");
    // Five nulls and not four, because the F slot in kSlots includes NOMP_F. The demand and
    // payment prefixes above stop before the sum, which each case adds.
    const QString noPayment = QStringLiteral("NULL|NULL|NULL|NULL|NULL|");
    const QString req = QStringLiteral("105|+|Д-7|2|EUR|30.04.2024|");
    struct Case {
        const char* what;
        QStringList seed;
        // The last argument holds the identifiers of the seeded lines in the order of the seed, so
        // ids[0] is the line made by the first statement.
        std::function<void(TOplataWriter&, TOplDoks&, const std::vector<int>&)> run;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"a new line of the demand with the payment", {},
         [&](TOplataWriter& w, TOplDoks& m, const std::vector<int>&) {
             w.InsertWithLinked(*m.LinkedDoks->Item(0), head, C(600), C(0), m.MainDok->DOk, false);
         },
         {req + demand + QStringLiteral("600.0000|") + payment + QStringLiteral("600.0000|NULL|NULL|NULL|NULL")}},
        {"the payment's free line taken in part, its remainder a new line", {Seed(0, 600, 9)},
         [&](TOplataWriter& w, TOplDoks&, const std::vector<int>& ids) {
             // Describes the seeded line as it was before the split. The writer needs the full 600
             // to work out the remainder: 600 less the 250 taken leaves 350. Fields left unset
             // here show in the new row as N_ET 0 and null for the other requisites.
             TOsnDok line;
             line.LineId = ids[0];
             line.Cod1 = 105;
             line.Tip2 = 8;
             line.Id2 = 40;
             line.Nom2 = QStringLiteral("П-1");
             line.Sum2 = C(600);
             line.Nomp2 = 9;
             // Puts the demand into the free line and cuts the payment there to 250. The next call
             // adds a line for the other 350, and both keep posting number 9, so the payment still
             // totals 600.
             w.FillLinkedLine(4, ids[0], C(250), C(0));
             w.InsertRemainder(line, C(250), C(0), false);
         },
         {req + demand + QStringLiteral("250.0000|") + payment + QStringLiteral("250.0000|9|NULL|NULL|NULL"),
          QStringLiteral("105|+|NULL|0|NULL|NULL|NULL|NULL|NULL|NULL|") + payment + QStringLiteral("350.0000|9|NULL|NULL|NULL")}},
        {"the payment put into a free line of the demand", {Seed(1000, 0)},
         [&](TOplataWriter& w, TOplDoks& m, const std::vector<int>& ids) {
             // The demand's own sum stays 1000 while the payment takes 600 in the F slot of the
             // same line. The contract columns are filled from the head, and the empty date leaves
             // D_OK null.
             w.PutLinked(ids[0], *m.LinkedDoks->Item(0), head, C(600), C(0), TMDate(), false, false);
         },
         {QStringLiteral("105|+|Д-7|2|EUR|NULL|") + demand + QStringLiteral("1000.0000|") + payment +
          QStringLiteral("600.0000|NULL|NULL|NULL|NULL")}},
        {"own lines adjusted, cleared and deleted in one loop", {Seed(1000, 0), Seed(300, 0, 0, 300), Seed(200, 0)},
         [&](TOplataWriter& w, TOplDoks&, const std::vector<int>& ids) {
             // Three lines meet three outcomes: the first is set to 400.004 rounded to 400.00 and
             // gains the requisites, the second loses the demand but keeps the shipment's 300, and
             // the third disappears. EndLoop is called once, after the last of these calls.
             w.AdjustOwnLine(ids[0], C(400.004), C(0), false);
             w.ClearOwnSlot(ids[1]);
             w.DeleteLine(ids[2]);
             w.EndLoop();
         },
         {req + demand + QStringLiteral("400.0000|") + noPayment + QStringLiteral("NULL|NULL|NULL"),
          QStringLiteral("105|+|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|") + noPayment + QStringLiteral("9|60|300.0000")}},
        {"requisites, clearing and deletion by list", {Seed(100, 600), Seed(200, 0), Seed(300, 0)},
         [&](TOplataWriter& w, TOplDoks&, const std::vector<int>& ids) {
             // The requisites are written without touching the sums 100 and 600. Clearing leaves
             // the second line in the journal with no document in it, while deletion removes the
             // third, so two rows remain out of three.
             w.RequisitesByList(QString::number(ids[0]), false);
             w.ClearByList(QString::number(ids[1]), false);
             w.DeleteByList(QString::number(ids[2]));
         },
         {req + demand + QStringLiteral("100.0000|") + payment + QStringLiteral("600.0000|NULL|NULL|NULL|NULL"),
          QStringLiteral("105|+|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|") + noPayment + QStringLiteral("NULL|NULL|NULL")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("DELETE FROM OPLATA"));
        for (const QString& sql : c.seed) Exec(sql);
        std::vector<int> ids;
        // Read after seeding because the database generates the identifiers; they cannot be
        // assumed to restart at 1 after the DELETE.
        for (const QString& id : Rows(QStringLiteral("SELECT ID FROM OPLATA ORDER BY ID"))) ids.push_back(id.toInt());
        auto m = Model(1, Demand());
        Link(*m, 2, Payment(40, "П-1", 600));
        // A throw ends the whole test here, not just the current case, so the cases after it are
        // not run.
        ASSERT_NO_THROW(RunOplataInclusion(*m, [&](TOplataWriter& w) { c.run(w, *m, ids); }));
        EXPECT_TRUE(m->Changed);
        EXPECT_EQ(Rows(QLatin1String(kSlots)).join(u'\n').toStdString(), c.rows.join(u'\n').toStdString());
    }
}

// A statement the database refuses in the middle of an inclusion undoes the statements run
// before it: the journal is as it was and nothing counts as changed.
TEST_P(OplataWriter, ARefusedStatementLeavesTheJournalAsItWas)
{
    Exec(Seed(1000, 0));
    Exec(Seed(0, 600, 9));
    // Taken after both lines are seeded, since this is the state the rollback has to restore.
    const QStringList before = Journal();
    const int first = LineId(0);
    auto m = Model(1, Demand());
    Link(*m, 2, Payment(40, "П-1", 600));
    EXPECT_ANY_THROW(RunOplataInclusion(*m, [&](TOplataWriter& w) {
        // An update and an insert both succeed before the refusal, so the test shows that a
        // changed line returns to its old values and that an added one vanishes.
        w.AdjustOwnLine(first, C(10), C(0), false);
        w.InsertAlone(C(5), C(0));
        // A column the journal lacks: the server refuses the next statement.
        m->NameSum[osF] = QStringLiteral("NO_SUCH_SUM");
        // For this set the payment goes into the F slot, so the altered column name enters this
        // statement. The InsertAlone above writes only the D slot and is not affected by it.
        w.InsertWithLinked(*m->LinkedDoks->Item(0), TOplHead(), C(1), C(0), TMDate(), false);
    }));
    EXPECT_FALSE(m->Changed);
    // Checked explicitly because TearDown rolls back an open transaction, which would otherwise
    // hide one left behind.
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Journal(), before);
}

// Runs each test once per server; the test of the statement texts skips itself on Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, OplataWriter, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);
