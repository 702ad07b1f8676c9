/*
 * Changes the personnel number of card 00007 and compares the check's verdict and the stored rows
 * with expected texts. CheckTabNChange pads the typed number, asks the tables whether the change
 * is allowed and leaves a plan in TabNChangeList; ChangeCardTabN then carries out that plan
 * together with the card and uses it up, so the check has to come first. The first test rebuilds
 * the data for each case of a table, and the second drops a table between the two calls to show
 * that the change is all or nothing.
 */
#include "personnel_fixture.h"

#include "modules/personnel/kadr_messages.h"
#include "modules/personnel/tabn_change.h"

#include <functional>
#include <vector>

namespace {

class TabNChange : public PersonnelTest {
public:
    // SMENY: an added table whose number is in either of two fields.
    void AddShifts()
    {
        TTblInfo info;
        Describe(info, QStringLiteral("SMENY"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "TAB_N", 1, 5);
        AddField(info, "TAB_N2", 1, 5);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "SMENY_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        // Number 00007 stands in the first field of row 1, in the second of row 2 and nowhere in
        // row 3, so reading one field alone would miss a row.
        MakeTable(info, {{1, QStringLiteral("00007"), QStringLiteral("00008")},
                         {2, QStringLiteral("00008"), QStringLiteral("00007")},
                         {3, QStringLiteral("00008"), QStringLiteral("00008")}});
        AddRow(QStringLiteral("kfg_KadrPer"), QString(), QString(), QString(), QStringLiteral("SMENY"));
        Store(QStringLiteral("SMENY"), KadrRel::FieldAlias, QStringLiteral("TAB_N;TAB_N2"));
    }
    // The rows of a table as "ID:TAB_N", in ID order.
    QString Rows(const QString& alias, const QString& fields = QStringLiteral("TAB_N"))
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        // The field list goes into the statement as it is: "TAB_N, TAB_N2" gives rows such as
        // 1:00012:00008. The order is fixed because the result is compared as one text.
        q.SQL << QStringLiteral("SELECT ID, %1 FROM %2 ORDER BY ID").arg(fields, alias);
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.Fields().Count(); ++i) row << q.Fields()[i].AsString().trimmed();
            out << row.join(u':');
        }
        return out.join(u' ');
    }
    // The entries of the change list as "ALIAS" or "ALIAS,key,key".
    static QString ListText()
    {
        // A missing list reads as none and a list without entries as an empty string, so the two
        // cannot be confused.
        if (!TabNChangeList()) return QStringLiteral("none");
        QStringList out;
        for (const TTabNChange& e : *TabNChangeList()) {
            QString text = e.Alias;
            for (const QVariant& k : e.Keys) text += u',' + k.toString();
            out << text;
        }
        return out.join(u' ');
    }
};

// An empty prepare leaves just the basic cards and rows; an empty after means that the check alone
// is run and the number is not written.
struct TChangeCase {
    const char* name;
    std::function<void(TabNChange&)> prepare;
    QString typed;            // the new number as typed for the card 00007
    bool newCard;
    QString normalised;       // the caller's text afterwards
    QString refusal;          // empty: accepted
    QString list;             // the change list after the check
    std::function<void(TabNChange&)> after;  // checks after the change of an accepted number
};

// The list when no setting narrows it. Tables are entered even without a row for the number (the
// basic data fills just TABRAB and OTPUSK), and an entry without keys covers all rows with the old
// number.
const QString kWhole = QStringLiteral("TABRAB OTPUSK PARAM ANACH ASTAG ANKET MEMOES DETY GRAFIK ESN_BASE");

}  // namespace

TEST_P(TabNChange, ANewNumberIsCheckedAgainstEveryTableAndChangedWithTheCardInOneTransaction)
{
    // The message has a placeholder starting with <. The expected refusal keeps the text before it
    // and puts the old number there.
    const QString t = QString::fromUtf16(KadrText::MsgLicChNoChange);
    const std::vector<TChangeCase> cases = {
        {"padded and written into the whole default tables", nullptr, QStringLiteral(" 12 "), false,
         QStringLiteral("00012"), {}, kWhole,
         [](TabNChange& c) {
             EXPECT_EQ(c.Rows(QStringLiteral("TABRAB")), QStringLiteral("1:00012 2:00012 3:00008"));
             EXPECT_EQ(c.Rows(QStringLiteral("OTPUSK")), QStringLiteral("4:00012"));
             EXPECT_EQ(c.Scalar(QStringLiteral("SELECT FAMALIO FROM KADRY WHERE TAB_N = '00012'")), QStringLiteral("Петров И.И."));
             EXPECT_EQ(c.Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '00007'")), 0);
         }},
        {"a number another card has", nullptr, QStringLiteral(" 8"), false, QStringLiteral("00008"),
         QStringLiteral("Табельный номер 00008 уже используется!"), QStringLiteral("none"), nullptr},
        {"the same number after padding asks nothing", nullptr, QStringLiteral("7"), false, QStringLiteral("00007"), {},
         QStringLiteral("kept"), nullptr},
        {"a new card with a used number", nullptr, QStringLiteral("8"), true, QStringLiteral("00008"),
         QStringLiteral("Табельный номер 00008 уже используется!"), QStringLiteral("none"), nullptr},
        {"a new card asks no table", [](TabNChange& c) { c.AddRow("LIC_CH", "00007"); }, QStringLiteral("9"), true,
         QStringLiteral("00009"), {}, QStringLiteral("kept"), nullptr},
        {"a personal account row bans the change", [](TabNChange& c) { c.AddRow("LIC_CH", "00007"); },
         QStringLiteral("12"), false, QStringLiteral("00012"), t.left(t.indexOf(u'<')) + QStringLiteral("00007. Изменение запрещено"),
         QStringLiteral("none"), nullptr},
        {"an assignment bans the change", [](TabNChange& c) { c.AddRow("NAZN", "00007", QDate(1990, 1, 1)); },
         QStringLiteral("12"), false, QStringLiteral("00012"),
         QString::fromUtf16(u"В штатной расстановке имеется назначение\r\nc табельным номером 00007. Изменение запрещено"),
         QStringLiteral("none"), nullptr},
        {"a stored ЛОЖЬ switches the payroll's ban off; its rows keep the old number",
         [](TabNChange& c) {
             // This row gets ID 5. With the ban off the number is accepted, but the table is not
             // in the change list, so the row still holds 00007.
             c.AddRow("CH_70_S", "00007");
             c.Store(QStringLiteral("CH_70_S"), KadrRel::NoChange, QStringLiteral("ложь"));
         },
         QStringLiteral("12"), false, QStringLiteral("00012"), {}, kWhole,
         [](TabNChange& c) { EXPECT_EQ(c.Rows(QStringLiteral("CH_70_S")), QStringLiteral("5:00007")); }},
        {"a custom condition changes some rows by their keys",
         [](TabNChange& c) {
             // Row 5 (2090) meets the condition and row 6 (1990) does not, so the list carries key
             // 5 and row 6 keeps the old number.
             c.AddRow("MEMOES", "00007", QDate(2090, 1, 1));
             c.AddRow("MEMOES", "00007", QDate(1990, 1, 1));
             c.Store(QStringLiteral("MEMOES"), KadrRel::Change, QStringLiteral("MEMOES.VYBT_D>=ДАТА"));
         },
         QStringLiteral("12"), false, QStringLiteral("00012"), {},
         QStringLiteral("TABRAB OTPUSK PARAM ANACH ASTAG ANKET MEMOES,5 DETY GRAFIK ESN_BASE"),
         [](TabNChange& c) { EXPECT_EQ(c.Rows(QStringLiteral("MEMOES")), QStringLiteral("5:00012 6:00007")); }},
        {"two field aliases, read and changed in both fields",
         [](TabNChange& c) {
             c.AddShifts();
             // SMENY has rows 1 to 3, so a condition on ID 99 bans nothing while the table is
             // still read through its field aliases.
             c.Store(QStringLiteral("SMENY"), KadrRel::NoChange, QStringLiteral("SMENY.ID=99"));
         },
         QStringLiteral("12"), false, QStringLiteral("00012"), {}, QStringLiteral("SMENY ") + kWhole,
         [](TabNChange& c) {
             EXPECT_EQ(c.Rows(QStringLiteral("SMENY"), QStringLiteral("TAB_N, TAB_N2")),
                       QStringLiteral("1:00012:00008 2:00008:00012 3:00008:00008"));
         }},
        {"an empty field alias of a table that is read", [](TabNChange& c) {
             c.AddShifts();
             c.Store(QStringLiteral("SMENY"), KadrRel::NoChange, QStringLiteral("SMENY.ID=99"));
             c.Store(QStringLiteral("SMENY"), KadrRel::FieldAlias, QString());
         },
         QStringLiteral("12"), false, QStringLiteral("00012"), QStringLiteral("В таблице SMENY нет поля с псевдонимом "),
         QStringLiteral("none"), nullptr},
        {"a field alias setting ending in ;", [](TabNChange& c) {
             c.AddShifts();
             c.Store(QStringLiteral("SMENY"), KadrRel::NoChange, QStringLiteral("SMENY.ID=99"));
             // Split at the semicolon, this gives TAB_N and an empty second name; the empty one is
             // refused although the first is good.
             c.Store(QStringLiteral("SMENY"), KadrRel::FieldAlias, QStringLiteral("TAB_N;"));
         },
         QStringLiteral("12"), false, QStringLiteral("00012"), QStringLiteral("В таблице SMENY нет поля с псевдонимом "),
         QStringLiteral("none"), nullptr},
        {"a condition that is not logical", [](TabNChange& c) {
             c.AddRow("DETY", "00007");
             c.Store(QStringLiteral("DETY"), KadrRel::NoChange, QStringLiteral("DETY.ID"));
         },
         QStringLiteral("12"), false, QStringLiteral("00012"), QStringLiteral("Тип выражения должен быть логический!"),
         QStringLiteral("none"), nullptr},
        {"a number with a quote is stored as typed", nullptr, QStringLiteral("1'2"), false, QStringLiteral("001'2"), {},
         kWhole, [](TabNChange& c) { EXPECT_EQ(c.Rows(QStringLiteral("TABRAB")), QStringLiteral("1:001'2 2:001'2 3:00008")); }},
    };
    for (const TChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const TKadrRelations& row : DefaultKadrRelations)
            Exec(QStringLiteral("DELETE FROM ") + QString::fromUtf16(row.TableAlias));
        Exec(QStringLiteral("DELETE FROM KADRY"));
        Exec(QStringLiteral("DELETE FROM X_VALUE"));
        if (GetTblMan()->FindItem(QStringLiteral("SMENY"))) {
            Exec(QStringLiteral("DROP TABLE SMENY"));
            GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("SMENY")));
        }
        // The settings were deleted by plain SQL, past cfg, so its change count is raised by hand;
        // otherwise values from the previous case could still be in use.
        cfg->IncConfigChangeCount();
        // Numbering restarts so that the expected texts can name rows: TABRAB gets 1 to 3, OTPUSK
        // 4, and the first row a case adds through AddRow 5.
        nextId = 0;
        AddCard("00007", "Петров И.И.");
        AddCard("00008", "Сидоров С.С.");
        AddRow("TABRAB", "00007");
        AddRow("TABRAB", "00007");
        AddRow("TABRAB", "00008");
        AddRow("OTPUSK", "00007");
        if (c.prepare) c.prepare(*this);
        // A list left by an earlier check, which a check that asks nothing keeps.
        TabNChangeList() = TTabNChangeList{{QStringLiteral("kept"), {}, {}}};
        // Queued beforehand, because the message appears inside the check; its first twelve
        // characters are enough to match.
        if (!c.refusal.isEmpty()) prompts.Answer(1, c.refusal.left(12));
        QString number = c.typed;
        const size_t shown = prompts.shown().size();
        EXPECT_EQ(CheckTabNChange(QStringLiteral("00007"), number, c.newCard), c.refusal.isEmpty());
        // The caller's text is padded in place even when the number is refused: " 8" comes back as
        // 00008.
        EXPECT_EQ(number, c.normalised);
        EXPECT_TRUE(prompts.AllAnswered());
        // The count is compared first, so that a message left by an earlier case is not taken for
        // this one's.
        if (!c.refusal.isEmpty() && prompts.shown().size() > shown) EXPECT_EQ(prompts.shown().back().text, c.refusal);
        // A refusal clears the earlier list, while a check that asks no table leaves the entry
        // "kept" standing.
        EXPECT_EQ(ListText(), c.list);
        if (!c.after) continue;
        EXPECT_TRUE(ChangeCardTabN(QStringLiteral("00007"), number));
        EXPECT_EQ(ListText(), QStringLiteral("none"));
        c.after(*this);
    }
}

TEST_P(TabNChange, AChangeThatFailsMidwayLeavesTheCardAndEveryTableAsTheyWere)
{
    AddCard("00007", "Петров И.И.");
    AddRow("TABRAB", "00007");
    AddRow("GRAFIK", "00007");
    QString number = QStringLiteral("12");
    ASSERT_TRUE(CheckTabNChange(QStringLiteral("00007"), number, false));
    // Another workstation drops a table between the check and the change.
    Exec(QStringLiteral("DROP TABLE GRAFIK"));
    prompts.Answer(1, QStringLiteral("GRAFIK"));
    EXPECT_FALSE(ChangeCardTabN(QStringLiteral("00007"), number));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '00007'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '00012'")), 0);
    // TABRAB comes before GRAFIK in the list, so its row would hold 00012 if the work done before
    // the error were not rolled back.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00007'")), 1);
    // The list is gone after a failure too, so another attempt needs a new check.
    EXPECT_FALSE(TabNChangeList().has_value());
}

INSTANTIATE_TEST_SUITE_P(Servers, TabNChange, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
