// Spreading the recorded private values to other operators, on each server: every chosen
// value is written into each chosen operator's own rows, a failed write leaves the others to
// go on, is named once and stays recorded for the next save.

#include "config_db_fixture.h"

#include "configdb/config_changes.h"

namespace {

// The values of a code by operator, "OPER=value", read by plain SQL.
QStringList ValuesByOperator(const QString& code)
{
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT COD_OPER, XVALUE, FIO_OPER FROM X_VALUE WHERE XAR_OBOZ = :c ORDER BY COD_OPER");
    q.ParamByName(QStringLiteral("c")).SetAsString(code);
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next())
        out << q.Fields()[0].AsString().trimmed() + u'=' + q.Fields()[1].AsString() + u'/' + q.Fields()[2].AsString();
    return out;
}

class SpreadGuard {
public:
    explicit SpreadGuard(TConfigChangeSpreader s) : previous_(SetConfigChangeSpreader(std::move(s))) {}
    ~SpreadGuard() { SetConfigChangeSpreader(std::move(previous_)); }

private:
    TConfigChangeSpreader previous_;
};

struct SpreadCase {
    const char* name;
    bool choose;            // the user pressed OK
    bool dropSecond;        // ... after unchecking the second value
    bool targets;           // ... with operators to write for
    bool failSidorovsB;     // SIDOROV's write of cfg_sp_b fails
    QStringList a, b;       // the rows of each code afterwards
    QStringList kept;       // the values still recorded
    QString message;        // the one message shown, empty for none
};

TEST_P(ConfigDBTest, RecordedValuesAreSpreadToTheChosenOperatorsAndFailuresStayRecorded)
{
    ASSERT_TRUE(Load());
    const QString a = QStringLiteral("cfg_sp_a"), b = QStringLiteral("cfg_sp_b");
    if (GetParam() == TestDriver::Firebird) {
        Exec(QStringLiteral("CREATE EXCEPTION E_SPREAD 'refused'"));
        Exec(QStringLiteral("CREATE TRIGGER T_SPREAD FOR X_VALUE BEFORE INSERT AS BEGIN "
                            "IF (NEW.XVALUE = 'boom' AND NEW.COD_OPER = 'SIDOROV') THEN EXCEPTION E_SPREAD; END"));
    } else {
        Exec(QStringLiteral("CREATE TRIGGER T_SPREAD BEFORE INSERT ON X_VALUE "
                            "WHEN NEW.XVALUE = 'boom' AND NEW.COD_OPER = 'SIDOROV' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    const SpreadCase cases[] = {
        {"a write in the middle fails", true, false, true, false,
         {QStringLiteral("IVANOV=1/Иванов И.И."), QStringLiteral("KOZLOV=1/Козлов К.К."),
          QStringLiteral("PETROV=1/Петров П.П."), QStringLiteral("SIDOROV=1/Сидоров С.С.")},
         {QStringLiteral("IVANOV=boom/Иванов И.И."), QStringLiteral("KOZLOV=boom/Козлов К.К."),
          QStringLiteral("PETROV=boom/Петров П.П.")},
         {QStringLiteral("cfg_sp_b")},
         QStringLiteral("Не распространены значения: cfg_sp_b → SIDOROV")},
        {"one unchecked", true, true, true, false,
         {QStringLiteral("IVANOV=1/Иванов И.И."), QStringLiteral("KOZLOV=1/Козлов К.К."),
          QStringLiteral("PETROV=1/Петров П.П."), QStringLiteral("SIDOROV=1/Сидоров С.С.")},
         {QStringLiteral("IVANOV=boom/Иванов И.И.")},
         {},
         {}},
        {"given up", false, false, true, false,
         {QStringLiteral("IVANOV=1/Иванов И.И.")},
         {QStringLiteral("IVANOV=boom/Иванов И.И.")},
         {},
         {}},
        {"no other operators", true, false, false, false,
         {QStringLiteral("IVANOV=1/Иванов И.И.")},
         {QStringLiteral("IVANOV=boom/Иванов И.И.")},
         {},
         {}},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("DELETE FROM X_VALUE"));
        TDescript da(a, QStringLiteral("Первый"), ckString, true, QString());
        TDescript db_(b, QStringLiteral("Второй"), ckString, true, QString());
        SetRecordChanges(*cfg, true);
        ASSERT_TRUE(cfg->WriteStr(da, QStringLiteral("1")));
        ASSERT_TRUE(cfg->WriteStr(db_, QStringLiteral("boom")));
        ASSERT_EQ(cfg->Changes.size(), 2u);
        const QString condBefore = cfg->OperCond;
        int asked = 0;
        SpreadGuard guard([&](TConfigDB& db, std::vector<TSpreadTarget>& targets) {
            ++asked;
            EXPECT_EQ(&db, cfg.get());
            if (!c.choose) return false;
            if (c.targets) {
                // SIDOROV in the middle: the writes after his failed one still go on.
                targets = {{QStringLiteral("KOZLOV"), QStringLiteral("Козлов К.К.")},
                           {QStringLiteral("SIDOROV"), QStringLiteral("Сидоров С.С.")},
                           {QStringLiteral("PETROV"), QStringLiteral("Петров П.П.")}};
            }
            if (c.dropSecond) db.Changes.pop_back();
            return true;
        });
        const size_t shownBefore = prompts.shown().size();
        if (!c.message.isEmpty()) prompts.Answer(mrOk, c.message);
        SpreadChanges(*cfg);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(ValuesByOperator(a), c.a);
        EXPECT_EQ(ValuesByOperator(b), c.b);
        QStringList kept;
        for (const auto& change : cfg->Changes) kept << change->Name;
        EXPECT_EQ(kept, c.kept);
        // One message at most, naming every failed write.
        QStringList messages;
        for (size_t i = shownBefore; i < prompts.shown().size(); ++i)
            if (prompts.shown()[i].call == ScriptedPrompts::Call::Message) messages << prompts.shown()[i].text;
        EXPECT_EQ(messages.size(), c.message.isEmpty() ? 0 : 1) << messages.join(u'|').toStdString();
        if (!c.message.isEmpty() && !messages.isEmpty()) {
            EXPECT_TRUE(messages[0].startsWith(c.message)) << messages[0].toStdString();
        }
        EXPECT_TRUE(prompts.AllAnswered());
        // The recording and the operator's own condition are back as they were.
        EXPECT_TRUE(cfg->RecordChanges);
        EXPECT_EQ(cfg->OperCond, condBefore);
        SetRecordChanges(*cfg, false);
    }
}

}  // namespace
