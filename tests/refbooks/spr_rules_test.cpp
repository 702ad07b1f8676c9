// The row rules of reference books on both servers: a partner's deletion refused by the rows
// that name it or carried out with its accounts and logo in one transaction, the codes of new
// rows proposed and fixed at save time, and the key of a cached table guarded.

#include "spr_fixture.h"

using namespace spr_fixture;

namespace {

class SprRules : public SprTest {
public:
    void Exec(const QString& sql) { db->Execute(sql); }
};

struct TDeleteCase {
    const char* name;
    int partner;
    // Set up before the deletion.
    std::function<void(SprRules& t)> prepare;
    bool deleted;
    QString message;  // the text shown, empty for none
    int accountsLeft;  // DOP_ACC rows of the partner afterwards
    int logosLeft;     // PL_TR_G rows afterwards (three at the start)
};

TEST_P(SprRules, APartnerIsDeletedWithItsAccountsAndLogoOrRefusedByTheRowsThatNameIt)
{
    const QString refusal12 = QStringLiteral("Партнер с кодом 12 упомянут в документах движения.\nУдаление запрещено");
    const std::vector<TDeleteCase> cases = {
        {"named in a movement row", 12, nullptr, false, refusal12, 1, 3},
        {"no references: accounts and the logo of PFOTO go", 13, nullptr, true, {}, 0, 2},
        {"a blank PFOTO keeps every logo", 14, nullptr, true, {}, 0, 3},
        {"a code of 0 has no rules", 0, nullptr, true, {}, 0, 3},
        {"a failing account removal leaves every row", 13,
         [](SprRules& t) { t.Exec(QStringLiteral("DROP TABLE DOP_ACC")); }, false, QStringLiteral("DOP_ACC"), -1, 3},
        {"a child field alias missing refuses", 13,
         [](SprRules& t) {
             TTblInfo cards;
             GetTblMan()->ReadTblInfo(QStringLiteral("SUBCARDS"), cards);
             cards.FindField(QStringLiteral("POST_COD"))->Alias = QStringLiteral("SUPPLIER");
             GetTblMan()->SaveTblInfo(cards, false);
         },
         false, QStringLiteral("Таблица:  SUBCARDS\nНет поля с псевдонимом 'POST_COD'"), -1, 3},
    };
    for (const TDeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Refill();
        if (c.prepare) c.prepare(*this);
        Open("PL_TR");
        ASSERT_TRUE(Locate("COD1", c.partner));
        const size_t before = prompts.shown().size();
        if (!c.message.isEmpty()) prompts.Answer(mrOk, c.message);
        const QString outcome = Outcome([&] { table.Delete(); });
        const int partners = Count(QStringLiteral("SELECT COUNT(*) FROM PL_TR WHERE COD1 = %1").arg(c.partner));
        EXPECT_EQ(partners, c.deleted ? 0 : 1);
        if (c.deleted) EXPECT_EQ(outcome, QString());
        QStringList shown;
        for (size_t i = before; i < prompts.shown().size(); ++i) shown << prompts.shown()[i].text;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
        } else {
            const QString all = shown.join(u'\n') + u'\n' + outcome;
            EXPECT_TRUE(all.contains(c.message)) << all.toStdString();
        }
        if (c.accountsLeft >= 0)
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM DOP_ACC WHERE COD1 = %1").arg(c.partner)), c.accountsLeft);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PL_TR_G")), c.logosLeft);
        // The window's row is the database's: a refused deletion keeps it current.
        if (!c.deleted) EXPECT_EQ(table.FieldByName(QStringLiteral("COD1")).AsInteger(), c.partner);
    }
    // The refusal is one message with the warning's caption.
    Refill();
    Open("PL_TR");
    ASSERT_TRUE(Locate("COD1", 12));
    const size_t before = prompts.shown().size();
    prompts.Answer(mrOk, refusal12);
    EXPECT_EQ(Outcome([&] { table.Delete(); }), QStringLiteral("abort"));
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_EQ(prompts.shown().back().text, refusal12);
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
}

// Another user stores a movement row naming the partner after the checks, before the row
// goes: the deletion is refused in its own transaction and nothing of the partner is lost.
TEST_P(SprRules, AMovementRowStoredBetweenTheChecksAndTheDeletionRefusesIt)
{
    Refill();
    Open("PL_TR");
    com.BeforeDelete = [this](TDataSet& t) {
        GetTfSPR()->DoBeforeDelete(t);
        Exec(QStringLiteral("INSERT INTO MOVIES (COD_P, NOM_NO) VALUES (13, 3)"));
    };
    com.HookTable(table);
    ASSERT_TRUE(Locate("COD1", 13));
    EXPECT_EQ(Outcome([&] { table.Delete(); }),
              QStringLiteral("Партнер с кодом 13 упомянут в документах движения.\nУдаление запрещено"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PL_TR WHERE COD1 = 13")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM DOP_ACC WHERE COD1 = 13")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PL_TR_G WHERE COD1 = 'L13'")), 1);
    EXPECT_EQ(table.FieldByName(QStringLiteral("COD1")).AsInteger(), 13);
}

TEST_P(SprRules, NewRowsTakeTheNextCodeAndACodeTakenMeanwhileMovesOnAtSaveTime)
{
    Open("SPR_COD");
    table.Append();
    EXPECT_EQ(table.FieldByName(QStringLiteral("COD")).AsString().trimmed(), QStringLiteral("003"));
    table.FieldByName(QStringLiteral("NAIM")).SetValue(QStringLiteral("три"));
    // Another user saves the proposed code first.
    db->Execute(QStringLiteral("INSERT INTO SPR_COD (COD, NAIM) VALUES ('003', 'чужой')"));
    table.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COD FROM SPR_COD WHERE NAIM = 'три'")), QStringLiteral("004"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAIM FROM SPR_COD WHERE COD = '003'")), QStringLiteral("чужой"));
    // A typed free code stays.
    table.Append();
    table.FieldByName(QStringLiteral("COD")).SetValue(QStringLiteral("010"));
    table.FieldByName(QStringLiteral("NAIM")).SetValue(QStringLiteral("десять"));
    table.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAIM FROM SPR_COD WHERE COD = '010'")), QStringLiteral("десять"));

    // A numeric key: one above the largest, and again at save time.
    Open("PL_TR");
    table.Append();
    EXPECT_EQ(table.FieldByName(QStringLiteral("COD1")).AsInteger(), 15);
    table.FieldByName(QStringLiteral("PYR3")).SetValue(QStringLiteral("Дельта"));
    db->Execute(QStringLiteral("INSERT INTO PL_TR (COD1, PYR3) VALUES (15, 'чужой')"));
    table.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COD1 FROM PL_TR WHERE PYR3 = 'Дельта'")), QStringLiteral("16"));
}

// Another user stores the very code between the check before posting and the row's insert:
// the row takes the next free code and is stored.
TEST_P(SprRules, ACodeTakenAtTheMomentOfTheInsertMovesOnToTheNextFreeOne)
{
    struct TCase {
        const char* alias;
        const char* key;
        const char* other;  // the other user's row, the code put in
        const char* stored;
    };
    const std::vector<TCase> cases = {
        {"SPR_COD", "COD", "INSERT INTO SPR_COD (COD, NAIM) VALUES ('%1', 'other')", "004"},
        {"PL_TR", "COD1", "INSERT INTO PL_TR (COD1, PYR3) VALUES (%1, 'other')", "16"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.alias);
        Open(c.alias);
            com.BeforePost = [this, &c](TDataSet& t) {
            GetTfSPR()->DoBeforePost(t);
            Exec(QString::fromUtf8(c.other).arg(t.FieldByName(QLatin1String(c.key)).AsString().trimmed()));
        };
        com.HookTable(table);
        table.Append();
        const QString name = QLatin1String(QLatin1String(c.key) == QLatin1String("COD") ? "NAIM" : "PYR3");
        table.FieldByName(name).SetValue(QStringLiteral("mine"));
        EXPECT_EQ(Outcome([&] { table.Post(); }), QString());
        EXPECT_EQ(Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'mine'").arg(QLatin1String(c.key), QLatin1String(c.alias), name)),
                  QLatin1String(c.stored));
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'other'").arg(QLatin1String(c.alias), name)), 1);
    }
}

TEST_P(SprRules, TheKeyOfACachedTableChangesOnlyInANewRow)
{
    Open("SPR_COD");
    TTblField* key = SprKeyField(table);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->FieldName, QStringLiteral("COD"));
    // Not on a local copy: the key may be changed.
    EXPECT_EQ(Outcome([&] { CheckKeyFieldEdit(*GetTfSPR(), table, key, nullptr); }), QString());
    table.FUseTempCargo = true;
    EXPECT_EQ(Outcome([&] { CheckKeyFieldEdit(*GetTfSPR(), table, key, nullptr); }),
              QStringLiteral("В режиме кэширования этот код\nможно менять только в новой строке"));
    // Another field, and the key of a new row, pass.
    EXPECT_EQ(Outcome([&] { CheckKeyFieldEdit(*GetTfSPR(), table, table.TblInfo().FindField("NAIM"), nullptr); }), QString());
    table.FUseTempCargo = false;
    table.Append();
    table.FUseTempCargo = true;
    EXPECT_EQ(Outcome([&] { CheckKeyFieldEdit(*GetTfSPR(), table, key, nullptr); }), QString());
    table.FUseTempCargo = false;
    table.Cancel();
    // Staff are told of their personnel number.
    EXPECT_EQ(SprPadChar(QStringLiteral("KADRY")), QLatin1Char('0'));
    EXPECT_EQ(SprPadChar(QStringLiteral("spr_cod")), QLatin1Char('0'));
    EXPECT_EQ(SprPadChar(QStringLiteral("OTDEL")), QLatin1Char(' '));
}

TEST_P(SprRules, TheRuleArraysAreThePackagesOwn)
{
    const TSprDeleteRules* partners = SprDeleteRules(QStringLiteral("PL_TR"));
    ASSERT_NE(partners, nullptr);
    EXPECT_EQ(partners->CodeField, QStringLiteral("COD1"));
    ASSERT_EQ(partners->Rules.size(), 4u);
    EXPECT_EQ(partners->Rules[3].FieldSpec, QStringLiteral("COD1=PFOTO"));
    EXPECT_TRUE(partners->Rules[3].Delete);
    const TSprDeleteRules* nom = SprDeleteRules(QStringLiteral("SPR_NOM"));
    ASSERT_NE(nom, nullptr);
    EXPECT_EQ(nom->RefusalHead + QStringLiteral("7") + nom->RefusalVerb, QStringLiteral("Номер 7  используется "));
    ASSERT_NE(SprDeleteRules(QStringLiteral("SPR_GROUPS")), nullptr);
    EXPECT_EQ(SprDeleteRules(QStringLiteral("OTDEL")), nullptr);
    FreeSprHandlers();
    EXPECT_EQ(SprDeleteRules(QStringLiteral("PL_TR")), nullptr);
    InitSprHandlers();
}

INSTANTIATE_TEST_SUITE_P(Servers, SprRules, kBothServers, XTableDriverName);

}  // namespace
