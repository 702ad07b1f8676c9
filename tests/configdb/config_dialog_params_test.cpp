// The package settings of the "Конфигурация" dialog: the records read from the program's data
// file, the defaults the definition texts share with them, the two accessors over stored
// values, and the all-or-nothing batch that the dialog saves through, on each server.

#include "config_db_fixture.h"

#include "configdb/config_changes.h"
#include "configdb/config_dialog_params.h"
#include "configdb/config_write_batch.h"
#include "fixedassets/package_params.h"
#include "platform/base/exception.h"

#include <QElapsedTimer>
#include <QSet>

namespace {

using FreshParams = FreshConfigParams;

// The data file is read into a fresh set of records here, with no database involved, and then
// checked at three levels: the size of each group, a sample of complete records, and the ordered
// list of cache forms.
TEST(ConfigParams, TheDataFileDeclaresTheSixArraysAndTheCacheForms)
{
    FreshParams fresh;
    TConfigParams& p = fresh.params;
    using G = TConfigGroup;
    // These counts stand in the order of the TConfigGroup values, because the loop casts its index
    // to the group. A record added to or removed from the data file has to be reflected here and
    // in the total below.
    const int counts[kConfigGroups] = {20, 25, 6, 10, 4, 23};
    QSet<QString> keys;
    for (int g = 0; g < kConfigGroups; ++g) {
        EXPECT_EQ(p.Count(G(g)), counts[g]) << g;
        for (int i = 0; i < p.Count(G(g)); ++i) keys.insert(p.Array(G(g))[i].Name);
    }
    // The total is 20 + 25 + 6 + 10 + 4 + 23, so a set of this size shows that no name occurs
    // twice, even in two different groups. The set compares case-sensitively, so names differing
    // only in case would count as two.
    EXPECT_EQ(keys.size(), 88);

    // The index pins a record's place in its group as well as its content, so a line inserted
    // ahead of one of these records shifts every later case of that group.
    const struct {
        G group;
        int index;
        const char* key;
        int kind;
        bool isPrivate;
        const char* defaultText;
        const char* caption;
    } cases[] = {
        {G::Init, 0, "kfg_self", ckInteger, false, "1", "Код Вашего предприятия в справочнике партнеров"},
        {G::Init, 2, "kfg_ot_p", ckInteger, false, "1", "Размер отчетного периода: 0-месяц, 1-квартал"},
        {G::Init, 3, "kfg_perd", ckString, false, "19991", "Текущий отчетный период (ггггмм-месяц, ггггк-квартал)"},
        {G::Init, 4, "kfg_sbnal", ckString, false, "", "Код НДС по справочнику налогов"},
        {G::Init, 19, "cfg_CheckOldPer", ckBoolean, true, "False", "Проверять предыдущие периоды"},
        {G::Control, 4, "cfg_dates_warn", ckString, true, "11", "Уровень контроля за датой проводки: ранее,позже"},
        {G::Control, 24, "kfg_OtdelDate", ckInteger, true, "0", "Обязательное заполнение даты начала действия"},
        {G::Print, 5, "kfg_otpr_nal", ckInteger, false, "1", "Размер периода по НДС: 0-месяц, 1-квартал"},
        {G::Defaults, 0, "kfg_kassa", ckString, false, "50 /", "Счет учета наличности в кассе"},
        {G::Defaults, 9, "kfg_uchlen", ckInteger, false, "6", "Длина учетного символа в табеле"},
        {G::Defaults, 5, "kfg_Ree_All", ckString, false, "PRIKAZ_ALL", "Табличные формы по всем типам документов"},
        {G::Author, 0, "cfg_autor", ckBoolean, true, "False", "Авторизация доступа к базе данных"},
        {G::Author, 3, "cfg_OplatEdit", ckInteger, true, "0", "Можно удалять проведенные строки ЖО"},
        {G::Dialog, 12, "cfg_MassTmplt", ckInteger, true, "", "Формирование электронного письма по шаблону"},
        {G::Dialog, 22, "cfg_p_ust", ckInteger, true, "1",
         "Использовать общий путь к папке шаблонов документов как путь для клиент-банка"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const TDescript& d = p.Array(c.group)[c.index];
        EXPECT_EQ(d.Name, QLatin1String(c.key));
        EXPECT_EQ(d.Type, c.kind);
        EXPECT_EQ(d.Private, c.isPrivate);
        EXPECT_EQ(d.DefaultText, QString::fromUtf8(c.defaultText));
        EXPECT_EQ(d.Caption, QString::fromUtf8(c.caption));
        // A parameter line has no column for either flag, so a record read from the file must come
        // out with both off.
        EXPECT_FALSE(d.NoCache);
        EXPECT_FALSE(d.Owned);
    }

    // Each asynchronous form gets a plus sign, so one list comparison covers the names, their
    // order and the flag together.
    QStringList forms;
    for (const TCacheForm& f : p.CacheForms()) forms << f.Alias + (f.Async ? QStringLiteral("+") : QString());
    EXPECT_EQ(forms, (QStringList{"SPR_DOK", "SPR_NOM+", "SPR_NOM1+", "KADRY+", "KODTAB", "NAZN+", "GRIDN", "PLAN_CH",
                                  "SPR_CURS", "SPR_CROSS"}));
}

// The registered records win: where the definition component describes a setting too, it
// describes it alike.
TEST(ConfigParams, TheDefinitionTextsAgreeWithTheRegisteredRecords)
{
    FreshParams fresh;
    int described = 0;
    for (int g = 0; g < kConfigGroups; ++g) {
        for (int i = 0; i < fresh.params.Count(TConfigGroup(g)); ++i) {
            const TDescript& d = fresh.params.Array(TConfigGroup(g))[i];
            TDescript def;
            // Settings the definition component does not know are skipped, not failed; only those
            // described in both places are compared.
            if (!PackageParams().DescribeCode(d.Name, def)) continue;
            ++described;
            SCOPED_TRACE(d.Name.toStdString());
            EXPECT_EQ(def.Type, d.Type);
            EXPECT_EQ(def.Private, d.Private);
            EXPECT_EQ(def.DefaultText, d.DefaultText);
        }
    }
    // This floor keeps the test from passing emptily: if DescribeCode stopped recognising the
    // names, the loop would compare nothing and still succeed.
    EXPECT_GE(described, 15);
}

TEST(ConfigParams, ADamagedLineStopsTheReadingNamingFileAndLine)
{
    // Each line carries one defect, so the exception can be put down to that column. The last two
    // have a bad word after the form name and an unknown first word.
    const char* damaged[] = {
        "param\tInit\tkfg_x\tinteger\tcommon\t0",             // a column short
        "param\tNowhere\tkfg_x\tinteger\tcommon\t0\tx",       // no such group
        "param\tInit\tkfg_x\tnumber\tcommon\t0\tx",           // no such kind
        "param\tInit\tkfg_x\tinteger\teverybody\t0\tx",       // no such scope
        "cache\tSPR_DOK\tmaybe",
        "setting\tInit",
    };
    for (const char* line : damaged) {
        SCOPED_TRACE(line);
        // The comment and the blank line put the damaged line third. The expected "строка 3"
        // therefore also proves that skipped lines are counted, so the number matches what an
        // editor shows.
        const QString text = QStringLiteral("# comment\n\n") + QString::fromUtf8(line) + u'\n';
        try {
            TConfigParams p(text, QStringLiteral("BROKEN.TSV"));
            // Without this a constructor that accepts the damaged line would let the case pass
            // silently.
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("BROKEN.TSV, строка 3"))) << e.Message().toStdString();
        }
    }
}

// Each test starts with a loaded parameter database in which the records of this fixture's own set
// are registered. Rows are then put in or changed by plain SQL, and the functions under test must
// find them through cfg.
class ConfigParamsDBTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        // The registration and the accessors take no database argument, so cfg has to be installed
        // before they are called. A failed load above ends SetUp, and the test body does not run.
        SetConfigDB(cfg.get());
        RegisterConfigParams();
    }
    void TearDown() override
    {
        // Recording is switched off even in tests that never switched it on, and before the base
        // teardown because the call works on cfg.
        SetRecordChanges(*cfg, false);
        ConfigDBTest::TearDown();
    }
    // The group and key must name a record that exists, since the result of Find is dereferenced
    // at once. The reference is to the registered record itself, so its Value shows what cfg has
    // cached.
    TDescript& Record(TConfigGroup group, const char* key) { return *fresh.params.Find(group, QLatin1String(key)); }
    // Writes the row behind cfg's back, so cached values stay as they are until something makes
    // cfg read again. A blank operator stands for a common value; private ones are stored under
    // user.code. The period equals the one the batch writes, which is why the batch tests find one
    // row per key afterwards.
    void Store(const QString& code, const QString& value, const QString& oper = QStringLiteral(" "))
    {
        AddRow(code, oper, QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), value);
    }
    // Makes the database itself refuse the value 'boom'. Inserts and updates both need a trigger,
    // because the batch updates records that already have a row and inserts those that have none.
    // Firebird raises an exception that must be created first; SQLite aborts the statement from
    // within the trigger.
    void BoomTrigger()
    {
        if (GetParam() == TestDriver::Firebird) {
            Exec(QStringLiteral("CREATE EXCEPTION E_BOOM 'boom'"));
            for (const char* when : {"INSERT", "UPDATE"})
                Exec(QStringLiteral("CREATE TRIGGER T_BOOM_%1 FOR X_VALUE BEFORE %1 AS BEGIN "
                                    "IF (NEW.XVALUE = 'boom') THEN EXCEPTION E_BOOM; END")
                         .arg(QLatin1String(when)));
        } else {
            for (const char* when : {"INSERT", "UPDATE"})
                Exec(QStringLiteral("CREATE TRIGGER T_BOOM_%1 BEFORE %1 ON X_VALUE WHEN NEW.XVALUE = 'boom' "
                                    "BEGIN SELECT RAISE(ABORT, 'boom'); END")
                         .arg(QLatin1String(when)));
        }
    }

    // The registered descriptors are these very objects, not copies, as the address comparison in
    // the first test shows, so the set must stay alive while cfg uses them.
    FreshParams fresh;
};

TEST_P(ConfigParamsDBTest, TheRegisteredRecordsAnswerOnceWithTheirDefaults)
{
    // The fixture has registered the records once already; a second call must leave the list the
    // same length.
    const size_t registered = cfg->DescList.size();
    RegisterConfigParams();
    EXPECT_EQ(cfg->DescList.size(), registered);
    // The lookup ignores case and must return the same object, not an equal one, hence the
    // comparison of addresses.
    EXPECT_EQ(cfg->FindDescript(QStringLiteral("KFG_OT_P"), 0), &Record(TConfigGroup::Init, "kfg_ot_p"));
    // The start value of -1 is neither of the setting's two meanings, so a 1 afterwards can only
    // have been written by GetInt. Nothing is stored, and the calls still answer true with the
    // default, even where that default is empty text.
    int quarterly = -1;
    QString period, tax;
    EXPECT_TRUE(cfg->GetInt(QStringLiteral("kfg_ot_p"), quarterly, 3));
    EXPECT_TRUE(cfg->GetStr(QStringLiteral("kfg_perd"), period, 3));
    EXPECT_TRUE(cfg->GetStr(QStringLiteral("kfg_sbnal"), tax, 3));
    EXPECT_EQ(quarterly, 1);
    EXPECT_EQ(period, QStringLiteral("19991"));
    EXPECT_EQ(tax, QString());
}

TEST_P(ConfigParamsDBTest, TheAccessorsReadTheStoredSettings)
{
    // Where the second setting applies to the kind, bits 4 and 8 are set on top of the first: 5
    // becomes 13, 6 becomes 14, and the unreadable "x" gives 12, as 0 would. Where it does not
    // apply, the first stays: 9 with "4" is 13 for kind 4 but 9 for kind 2. The -5 comes back as
    // 11, its low four bits.
    const struct {
        const char* edit;   // cfg_OplatEdit stored, null: none
        const char* docs;   // cfg_OplatDoks stored, null: none
        int kind, mode;
    } modes[] = {
        {nullptr, nullptr, 1, 0}, {nullptr, nullptr, 2, 0}, {nullptr, nullptr, 3, 0}, {nullptr, nullptr, 4, 0},
        {"5", "2", 2, 13},         {"5", "1", 2, 5},          {"9", "4", 4, 13},         {"9", "4", 2, 9},
        {"-5", "1", 1, 11},        {"6", "1", 4, 14},          {"x", "7", 3, 12},
    };
    for (const auto& c : modes) {
        SCOPED_TRACE(testing::Message() << (c.edit ? c.edit : "-") << "/" << (c.docs ? c.docs : "-") << " kind " << c.kind);
        Exec(QStringLiteral("DELETE FROM X_VALUE"));
        if (c.edit) Store(QStringLiteral("cfg_OplatEdit"), QLatin1String(c.edit), user.code);
        if (c.docs) Store(QStringLiteral("cfg_OplatDoks"), QLatin1String(c.docs), user.code);
        // The rows were changed by SQL, so the change has to be counted by hand; otherwise the
        // accessor could answer from the values read for the previous case.
        cfg->IncConfigChangeCount();
        EXPECT_EQ(GetOplatEditMode(c.kind), c.mode);
    }

    // What counts as on depends on the key. IS_NDS is on for "1" and for empty text and off for
    // "0", while cfg_DivByGTD is on for "True" and off for "1". With nothing stored, IS_VAL is off
    // but kfg_npback is on.
    const struct {
        const char* key;
        const char* stored;  // null: nothing stored
        bool on;
    } switches[] = {
        {"IS_VAL", nullptr, false}, {"IS_NDS", "1", true},   {"IS_NDS", "", true},
        {"IS_NDS", "0", false},     {"is_val", "1", false},  {"cfg_autor", "True", false},
        {"cfg_DivByGTD", "True", true}, {"cfg_DivByGTD", "1", false}, {"kfg_npback", nullptr, true},
    };
    for (const auto& c : switches) {
        SCOPED_TRACE(testing::Message() << c.key << "=" << (c.stored ? c.stored : "-"));
        Exec(QStringLiteral("DELETE FROM X_VALUE"));
        if (c.stored) Store(QLatin1String(c.key), QLatin1String(c.stored));
        cfg->IncConfigChangeCount();
        EXPECT_EQ(IsInitSettingOn(QLatin1String(c.key)), c.on);
    }
}

// Another user changes the settings while the program runs: once the parameter database is
// read again, the accessors answer the new values, not the ones they read first.
TEST_P(ConfigParamsDBTest, AReloadOfTheParameterDatabaseDropsTheReadSettings)
{
    Store(QStringLiteral("cfg_OplatEdit"), QStringLiteral("5"), user.code);
    // A zero here adds nothing to the edit mode, so the expected 5 and later 9 are simply the
    // stored numbers.
    Store(QStringLiteral("cfg_OplatDoks"), QStringLiteral("0"), user.code);
    Store(QStringLiteral("IS_NDS"), QStringLiteral("1"));
    cfg->IncConfigChangeCount();
    // Reading both settings now fills whatever the accessors keep; without it a stale answer could
    // not show up after the reload.
    ASSERT_EQ(GetOplatEditMode(2), 5);
    ASSERT_TRUE(IsInitSettingOn(QStringLiteral("IS_NDS")));
    Exec(QStringLiteral("UPDATE X_VALUE SET XVALUE = '9' WHERE XAR_OBOZ = 'cfg_OplatEdit'"));
    Exec(QStringLiteral("UPDATE X_VALUE SET XVALUE = '0' WHERE XAR_OBOZ = 'IS_NDS'"));
    // Read again as a change of user reads it.
    cfg->ChangeCount = -cfg->ChangeCount;
    ASSERT_TRUE(cfg->Load(false)) << cfg->LoadErrorText().toStdString();
    EXPECT_EQ(GetOplatEditMode(2), 9);
    EXPECT_FALSE(IsInitSettingOn(QStringLiteral("IS_NDS")));
}

// The batch stores every value or none: one value the database refuses leaves every stored
// row and every cached value as it was and is named; a good batch updates, inserts, caches,
// records the private values and runs the callbacks.
TEST_P(ConfigParamsDBTest, TheBatchWritesEveryValueOrNone)
{
    TDescript& name = Record(TConfigGroup::Init, "kfg_pred");       // common, stored
    TDescript& level = Record(TConfigGroup::Control, "cfg_level");  // private, stored
    TDescript& notes = Record(TConfigGroup::Dialog, "NOTES");       // private, not stored
    Store(QStringLiteral("kfg_pred"), QStringLiteral("Ромашка"));
    Store(QStringLiteral("cfg_level"), QStringLiteral("2"), user.code);
    // Fills the descriptors' Value from the stored rows, so that the checks below can tell an
    // untouched cache from an overwritten one. NOTES has no row and takes its default, Notes.txt.
    cfg->ReadDescripts(fresh.params.Array(TConfigGroup::Init), fresh.params.Count(TConfigGroup::Init));
    cfg->ReadDescripts(fresh.params.Array(TConfigGroup::Control), fresh.params.Count(TConfigGroup::Control));
    cfg->ReadDescripts(fresh.params.Array(TConfigGroup::Dialog), fresh.params.Count(TConfigGroup::Dialog));
    BoomTrigger();
    SetRecordChanges(*cfg, true);
    const QStringList before = Rows(QStringLiteral("kfg_pred")) + Rows(QStringLiteral("cfg_level")) + Rows(QStringLiteral("NOTES"));

    const struct {
        // The refused record is the first, the second and the third one added in turn. When NOTES
        // fails, the writes of the two others must be undone as well.
        const char* failing;  // the record given "boom"
    } failures[] = {{"kfg_pred"}, {"cfg_level"}, {"NOTES"}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.failing);
        int saved = 0;
        TConfigWriteBatch batch(*cfg);
        auto text = [&](const TDescript& d, const char* good) {
            return d.Name == QLatin1String(f.failing) ? QStringLiteral("boom") : QString::fromUtf8(good);
        };
        batch.Add(name, text(name, "Лютик"), [&] { ++saved; });
        // Add takes text whatever the record holds, which lets "boom" reach the database even for
        // a record that is otherwise written with AddInt.
        batch.Add(level, text(level, "0"), [&] { ++saved; });
        batch.Add(notes, text(notes, "my.txt"), [&] { ++saved; });
        EXPECT_ANY_THROW(batch.Execute());
        // Only the refused record is named, not those whose writes were undone because of it.
        EXPECT_EQ(batch.FailedKeys(), QStringList{QLatin1String(f.failing)});
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(Rows(QStringLiteral("kfg_pred")) + Rows(QStringLiteral("cfg_level")) + Rows(QStringLiteral("NOTES")), before);
        EXPECT_EQ(name.Value.AsString(), QStringLiteral("Ромашка"));
        EXPECT_EQ(level.Value.AsInteger(), 2);
        EXPECT_EQ(notes.Value.AsString(), QStringLiteral("Notes.txt"));
        EXPECT_TRUE(cfg->Changes.empty());
    }

    int saved = 0;
    TConfigWriteBatch batch(*cfg);
    batch.AddStr(name, QStringLiteral("Лютик"), [&] { ++saved; });
    batch.AddInt(level, 0, [&] { ++saved; });
    batch.AddStr(notes, QStringLiteral("first.txt"));
    // Four additions make three writes: first.txt is replaced before anything is stored, and with
    // one callback per record the counter ends at 3.
    batch.AddStr(notes, QStringLiteral("my.txt"), [&] { ++saved; });  // the later value of a record wins
    ASSERT_TRUE(batch.Execute());
    EXPECT_TRUE(batch.FailedKeys().isEmpty());
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(Rows(QStringLiteral("kfg_pred")), QStringList{QStringLiteral("1900-01-01..2095-12-07=Лютик")});
    EXPECT_EQ(Rows(QStringLiteral("cfg_level")), QStringList{QStringLiteral("1900-01-01..2095-12-07=0")});
    EXPECT_EQ(Rows(QStringLiteral("NOTES")), QStringList{QStringLiteral("1900-01-01..2095-12-07=my.txt")});
    EXPECT_EQ(name.Value.AsString(), QStringLiteral("Лютик"));
    EXPECT_EQ(level.Value.AsInteger(), 0);
    // Only the private records are recorded, in the order they were added; the common kfg_pred is
    // left out.
    QStringList recorded;
    for (const auto& c : cfg->Changes) recorded << c->Name + u'=' + c->ValueText;
    EXPECT_EQ(recorded, (QStringList{QStringLiteral("cfg_level=0"), QStringLiteral("NOTES=my.txt")}));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(ConfigParamsDBTest, ALockedDatabaseStopsTheWholeBatch)
{
    if (GetParam() == TestDriver::Firebird) GTEST_SKIP() << "the lock wait is the server's own";
    constexpr int kBusyMs = 300;
    SetBusyTimeout(kBusyMs);
    ASSERT_TRUE(Load());
    TDescript& name = Record(TConfigGroup::Init, "kfg_pred");
    TDescript& level = Record(TConfigGroup::Control, "cfg_level");
    // Puts the value in both the row and the cache, so the first batch below has nothing to change
    // and the locker has a row to hold.
    ASSERT_TRUE(cfg->WriteStr(name, QStringLiteral("Ромашка")));

    std::unique_ptr<TDatabase> locker = HoldRowsOf(QStringLiteral("kfg_pred"));

    // Succeeds although the database is locked, which shows that a value equal to the current one
    // needs no write.
    TConfigWriteBatch unchanged(*cfg);
    unchanged.AddStr(name, QStringLiteral("Ромашка"));
    EXPECT_TRUE(unchanged.Execute());

    TConfigWriteBatch batch(*cfg);
    batch.AddInt(level, 2);
    batch.AddStr(name, QStringLiteral("Лютик"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_ANY_THROW(batch.Execute());
    // The limit is 900 ms, so three full waits of 300 ms would already fail. The batch must give
    // up early, not wait again for each record or retry.
    EXPECT_LT(timer.elapsed(), 3 * kBusyMs);
    // Both keys are named here, unlike after a refused value: the lock stops the batch as a whole,
    // so no single record is to blame.
    EXPECT_EQ(batch.FailedKeys(), (QStringList{QStringLiteral("cfg_level"), QStringLiteral("kfg_pred")}));
    EXPECT_EQ(name.Value.AsString(), QStringLiteral("Ромашка"));
    locker->Rollback();
    locker->Close();
    EXPECT_EQ(Rows(QStringLiteral("cfg_level")), QStringList());
    // The same batch object runs again once the lock is gone, so a failed Execute must keep its
    // entries for a retry.
    ASSERT_TRUE(batch.Execute());
    EXPECT_EQ(Rows(QStringLiteral("kfg_pred")), QStringList{QStringLiteral("1900-01-01..2095-12-07=Лютик")});
}

INSTANTIATE_TEST_SUITE_P(Drivers, ConfigParamsDBTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
