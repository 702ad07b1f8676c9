/*
 * Checks what loading and reloading the parameter database make available: descriptions, formula
 * identifiers, prepared queries, the editor's pages and the integer reads of the common services.
 * A typical test loads cfg, writes X_DESCR, XARACTER or X_VALUE rows by SQL and then calls
 * RegisterDef, where nullptr asks for a reload. FakeDefinitions supplies descriptions from the
 * program's side, EditorSpy takes the fixture user's place to record what the editor is given, and
 * Calc and CalcText read parameters through formulas.
 */
#include "config_db_fixture.h"

#include "common/config_params.h"
#include "formula/evaluate.h"
#include "formula/ev_ids.h"
#include "tables/tbl_info.h"

namespace {

// Describes kfg_perd alone, though its group also lists cfg_flag and cfg_when; those two have to
// get their descriptions from the database's tables.
class FakeDefinitions final : public CfgDBDefinitions {
public:
    bool DescribeCode(const QString& code, TDescript& d) override
    {
        if (code.compare(QStringLiteral("kfg_perd"), Qt::CaseInsensitive) != 0) return false;
        d = TDescript(QStringLiteral("kfg_perd"), QStringLiteral("Текущий отчетный период"), ckString, false,
                      QStringLiteral("199807"));
        return true;
    }
    QStringList DescribedCodes() override { return {QStringLiteral("kfg_perd")}; }
    QStringList GetGroups() override { return {QStringLiteral("Начальная установка")}; }
    bool GetGroupCodes(const QString&, QStringList& codes) override
    {
        codes << QStringLiteral("kfg_perd") << QStringLiteral("cfg_flag") << QStringLiteral("cfg_when");
        return true;
    }
};

// The editor as the start-up will register it: keeps what it was given.
class EditorSpy final : public TestUser {
public:
    // Flattens a page to one text, group:code|caption|found|display with semicolons between the
    // entries, so that it can be compared after the call has ended.
    void ShowParamEditor(std::vector<TParamEditorPage>& p, const QString& oper, const QString& database,
                         bool adminPage) override
    {
        for (const TParamEditorPage& page : p) {
            QStringList lines;
            for (const TParamInfoEntry& e : page.Params)
                lines << e.Code + u'|' + e.Info->Caption + u'|' + QString::number(e.Info->Found) + u'|' + e.Info->Display;
            pages << page.Group + u':' + lines.join(u';');
        }
        shownFor = oper + u'@' + database + (adminPage ? QStringLiteral("+admin") : QString());
    }
    QStringList pages;
    QString shownFor;
};

double Calc(const QString& formula)
{
    TEvaluate ev;
    ev.CalcText(formula);
    return ev.Result.AsDouble();
}

QString CalcText(const QString& formula)
{
    TEvaluate ev;
    ev.CalcText(formula);
    return ev.Result.AsString();
}

TEST_P(ConfigDBTest, AliasedParametersBecomeFormulaIdentifiersAndAReloadReplacesThem)
{
    // The X_DESCR rows come after this first load, so they can become identifiers only through the
    // reload below.
    ASSERT_TRUE(Load());
    Exec(QStringLiteral("INSERT INTO X_DESCR (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV, XAR_ALIAS) "
                        "VALUES ('cfg_rate', 'Ставка', 1, 'F', 'СТАВКА')"));
    Exec(QStringLiteral("INSERT INTO X_DESCR (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV, XAR_ALIAS) "
                        "VALUES ('cfg_noalias', 'Без имени', 0, 'F', '')"));
    Exec(QStringLiteral("INSERT INTO X_DESCR (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV, XAR_ALIAS) "
                        "VALUES ('kfg_perd', 'Период', 2, 'F', 'ПЕРИОД')"));
    AddRow(QStringLiteral("cfg_rate"), QStringLiteral("X"), QString(), QString(), QStringLiteral("2,5"));
    FakeDefinitions def;
    ASSERT_TRUE(cfg->RegisterDef(&def, false));
    // Taken after the definitions are registered and before the reload: the set of parameter
    // identifiers must be replaced and not added again, so the number of sets stays equal.
    const int sets = EvFuncList().Count();
    const size_t registered = cfg->DescList.size();
    ASSERT_TRUE(cfg->RegisterDef(nullptr, false)) << cfg->LoadErrorText().toStdString();
    EXPECT_EQ(cfg->ChangeCount, 2);
    EXPECT_EQ(EvFuncList().Count(), sets);
    // One new record from X_DESCR; kfg_perd comes from the definitions, cfg_noalias not at all.
    EXPECT_EQ(cfg->DescList.size(), registered + 2);
    TDescript* perd = cfg->FindDescript(QStringLiteral("kfg_perd"), 0);
    ASSERT_NE(perd, nullptr);
    // X_DESCR describes kfg_perd too, but the default 199807 is the one FakeDefinitions gives, so
    // the definitions win over the table.
    EXPECT_EQ(perd->DefaultText, QStringLiteral("199807"));
    EXPECT_EQ(cfg->FindDescript(QStringLiteral("cfg_noalias"), 0), nullptr);
    // Alias and code both name the parameter: the stored 2,5 gives 2.5*2 = 5.0 by one and 2.5+1 =
    // 3.5 by the other.
    EXPECT_DOUBLE_EQ(Calc(QStringLiteral("СТАВКА*2")), 5.0);
    EXPECT_DOUBLE_EQ(Calc(QStringLiteral("cfg_rate+1")), 3.5);
    EXPECT_EQ(CalcText(QStringLiteral("ПЕРИОД")), QStringLiteral("199807"));
    EXPECT_EQ(CalcText(QStringLiteral("КОД_ПОЛЬЗОВАТЕЛЯ")), QStringLiteral("IVANOV"));
    // A second definition component is refused; the first stays.
    FakeDefinitions other;
    prompts.Answer(mrOk, QStringLiteral("копонента TCfgDBdef"));
    EXPECT_FALSE(cfg->RegisterDef(&other, false));
    EXPECT_EQ(cfg->Def, &def);
}

// A kept formula of plain arithmetic reads the number parameters by their plain numbers: the
// values their values give, a value written meanwhile seen at the next calculation.
TEST_P(ConfigDBTest, KeptFormulasReadNumberParametersAsTheirValuesDo)
{
    ASSERT_TRUE(Load());
    Exec(QStringLiteral("INSERT INTO X_DESCR (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV, XAR_ALIAS) "
                        "VALUES ('cfg_rate', 'Ставка', 1, 'F', 'СТАВКА')"));
    Exec(QStringLiteral("INSERT INTO X_DESCR (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV, XAR_ALIAS) "
                        "VALUES ('cfg_count', 'Число', 0, 'F', 'ЧИСЛО')"));
    AddRow(QStringLiteral("cfg_rate"), QStringLiteral("X"), QString(), QString(), QStringLiteral("2,5"));
    AddRow(QStringLiteral("cfg_count"), QStringLiteral("X"), QString(), QString(), QStringLiteral("7"));
    FakeDefinitions def;
    ASSERT_TRUE(cfg->RegisterDef(&def, false));
    ASSERT_TRUE(cfg->RegisterDef(nullptr, false)) << cfg->LoadErrorText().toStdString();
    const QString text = QStringLiteral("СТАВКА*ЧИСЛО - ЧИСЛО/2 + cfg_count");
    TEvaluate kept;
    kept.Flags = TEvaluate::efKeepPol;
    // Both passes expect 2.5*7 - 7/2 + 7 = 21. The second goes over the formula kept from the
    // first, and 7/2 has to be 3.5 although the parameter is an integer.
    for (const double expected : {2.5 * 7 - 3.5 + 7, 2.5 * 7 - 3.5 + 7}) {
        ASSERT_EQ(kept.Compile(text).Code, 0);
        EXPECT_DOUBLE_EQ(kept.Result.AsDouble(), expected);
    }
    TDescript* count = cfg->FindDescript(QStringLiteral("cfg_count"), 0);
    ASSERT_NE(count, nullptr);
    // After this write the kept formula must give 2.5*3 - 3/2 + 3 = 9 without being told of the
    // change; Calc checks the same number with a fresh evaluator.
    ASSERT_TRUE(cfg->WriteInt(*count, 3));
    ASSERT_EQ(kept.Compile(text).Code, 0);
    EXPECT_DOUBLE_EQ(kept.Result.AsDouble(), 2.5 * 3 - 1.5 + 3);
    EXPECT_DOUBLE_EQ(Calc(text), 2.5 * 3 - 1.5 + 3);
}

TEST_P(ConfigDBTest, QueriesArePreparedUnlessTheParameterSaysNo)
{
    ASSERT_TRUE(Load());
    EXPECT_TRUE(cfg->PrivateQuery->Prepared());
    // The queries of cfg are prepared by now, so the setting is tried on a second TConfigDB, which
    // meets it during its own Load.
    AddRow(QStringLiteral("kfg_PrepareCfg"), QStringLiteral("X"), QString(), QString(), QStringLiteral("False"));
    TConfigDB other;
    ASSERT_TRUE(other.Load(false));
    EXPECT_FALSE(other.CommonQuery->Prepared());
    EXPECT_FALSE(other.DescrQuery->Prepared());
}

// The built-in identifiers are registered by the first parameter database of the process;
// a second one finds them and its formulas use them.
TEST_P(ConfigDBTest, TheBuiltInSetIsRegisteredOncePerProcess)
{
    // Counts the sets that hold USERNAME, the mark of the built-in one; a count of whole sets
    // would mix in those made from parameters.
    auto builtInSets = [] {
        int n = 0;
        for (int i = 0; i < EvFuncList().Count(); ++i) {
            TEvIdsBF& ids = *EvFuncList()[i]->Ids;
            for (TEvId* id = ids.First(); id; id = ids.Next())
                if (id->LatinName().Text() == QStringLiteral("USERNAME")) ++n;
        }
        return n;
    };
    ASSERT_TRUE(Load());
    EXPECT_EQ(builtInSets(), 1);
    {
        TConfigDB second;
        ASSERT_TRUE(second.Load(false));
        TConfigDB third;
        ASSERT_TRUE(third.Load(false));
    }
    // Both extra databases are destroyed by now: the built-in set neither doubled with them nor
    // went away with them.
    EXPECT_EQ(builtInSets(), 1);
    EXPECT_EQ(CalcText(QStringLiteral("КОД_ПОЛЬЗОВАТЕЛЯ")), QStringLiteral("IVANOV"));
}

TEST_P(ConfigDBTest, RegisteredDescriptionsAreExported)
{
    ASSERT_TRUE(Load());
    // Static because cfg keeps the records by address and is destroyed in TearDown, after the
    // locals of the test body.
    static TDescript table[] = {
        TDescript(QStringLiteral("cfg_Exp1"), QStringLiteral("Первый"), ckInteger, true, QStringLiteral("0")),
        TDescript(QStringLiteral("cfg_exp2"), QStringLiteral("Второй"), ckString, false, QString()),
    };
    cfg->RegisterDescripts(table, 2);
    // Mode -3 exports and finds nothing, hence the null result. The rows are in the table after
    // it, or the UPDATE below would match no CFG_EXP1.
    EXPECT_EQ(cfg->FindDescript(QString(), -3), nullptr);
    Exec(QStringLiteral("UPDATE XARACTER SET XAR_NAIM = 'kept' WHERE XAR_OBOZ = 'CFG_EXP1'"));
    // The second export must leave an existing row alone, so the name 'kept' survives.
    cfg->FindDescript(QString(), -2);
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT XAR_OBOZ, XAR_NAIM, XAR_PRIV FROM XARACTER ORDER BY XAR_OBOZ");
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next())
        rows << q.Fields()[0].AsString() + u'|' + q.Fields()[1].AsString() + u'|' + q.Fields()[2].AsString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("CFG_EXP1|kept|T"), QStringLiteral("CFG_EXP2|Второй|F")}));
}

TEST_P(ConfigDBTest, TheChooserOffersRegisteredAndDefinedParameters)
{
    ASSERT_TRUE(Load());
    static TDescript table[] = {TDescript(QStringLiteral("cfg_one"), QStringLiteral("Один"), ckInteger, false, QStringLiteral("0"))};
    cfg->RegisterDescripts(table, 1);
    FakeDefinitions def;
    cfg->RegisterDef(&def, false);
    // The scripted choice decides the result: kfg_perd comes back although CFG_ONE was asked for.
    prompts.AnswerChoice(1);
    TDescript* chosen = cfg->FindDescript(QStringLiteral("CFG_ONE"), -1);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Name, QStringLiteral("kfg_perd"));
}

TEST_P(ConfigDBTest, TheValueProviderAnswersThroughTheUserAdministration)
{
    QString text;
    int i = 0;
    bool b = true;
    // No Load comes first, as these values are answered by the user services. Without a provider
    // the call returns false.
    EXPECT_FALSE(cfg->GetExtCfgText(QStringLiteral("x"), text, false));
    user.provider = true;
    user.provided = {{QStringLiteral("b1"), QStringLiteral("True")},
                     {QStringLiteral("b2"), QStringLiteral("1")},
                     {QStringLiteral("n"), QStringLiteral("12")},
                     {QStringLiteral("bad"), QStringLiteral("1x")}};
    EXPECT_TRUE(cfg->GetExtCfgBool(QStringLiteral("b1"), b, false));
    EXPECT_TRUE(b);
    // Result and value are separate: "1" is found, so the call returns true, but it does not count
    // as a true value and b turns false.
    EXPECT_TRUE(cfg->GetExtCfgBool(QStringLiteral("b2"), b, false));
    EXPECT_FALSE(b);
    EXPECT_TRUE(cfg->GetExtCfgInt(QStringLiteral("n"), i, false));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(cfg->GetExtCfgInt(QStringLiteral("bad"), i, false));
}

TEST_P(ConfigDBTest, TheEditorShowsEachPageWithTheOperatorsValues)
{
    // Takes over as the current services from the fixture's user until the test ends, so its admin
    // flag is the one that counts.
    EditorSpy editor;
    editor.admin = true;
    ASSERT_TRUE(Load());
    FakeDefinitions def;
    cfg->RegisterDef(&def, false);
    Exec(QStringLiteral("INSERT INTO XARACTER (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV) VALUES ('cfg_flag', 'Флаг', 4, 'T')"));
    Exec(QStringLiteral("INSERT INTO XARACTER (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV) VALUES ('cfg_when', 'Когда', 3, 'F')"));
    // cfg_flag is private and this row is PETROV's, so IVANOV's page shows Нет. cfg_when is
    // common, so the row of X serves him and 20010302 appears as 02.03.2001.
    AddRow(QStringLiteral("cfg_flag"), QStringLiteral("PETROV"), QString(), QString(), QStringLiteral("True"));
    AddRow(QStringLiteral("cfg_when"), QStringLiteral("X"), QString(), QString(), QStringLiteral("20010302"));
    EditConfigDBParams(*cfg);
    EXPECT_EQ(editor.pages, QStringList{QStringLiteral("Начальная установка:kfg_perd|Текущий отчетный период|0|199807;"
                                                       "cfg_flag|Флаг|1|Нет;cfg_when|Когда|1|02.03.2001")});
    EXPECT_EQ(editor.shownFor, QStringLiteral("IVANOV@TRAMIN+admin"));
}

TEST_P(ConfigDBTest, TheCommonServicesReadIntegersThroughTheLoadedDatabase)
{
    EXPECT_EQ(ReadIntegerParam(QStringLiteral("cfg_inp_year")), std::nullopt);
    ASSERT_TRUE(Load());
    // In one process the static records live through the runs of both drivers, so the 50 below
    // also needs a value read in the earlier run to be dropped.
    static TDescript table[] = {
        TDescript(QStringLiteral("cfg_inp_year"), QStringLiteral("x"), ckInteger, true, QStringLiteral("50")),
        TDescript(QStringLiteral("cfg_text"), QStringLiteral("x"), ckString, false, QStringLiteral("5")),
    };
    cfg->RegisterDescripts(table, 2);
    EXPECT_EQ(ReadIntegerParam(QStringLiteral("cfg_inp_year")), 50);
    AddRow(QStringLiteral("cfg_inp_year"), QStringLiteral("IVANOV"), QString(), QString(), QStringLiteral("30"));
    // The row went in past cfg, which has cached 50; moving the counter sends the next read to the
    // table.
    cfg->IncConfigChangeCount();
    EXPECT_EQ(ReadIntegerParam(QStringLiteral("CFG_INP_YEAR")), 30);
    // The type decides and not the text: cfg_text holds 5 but is a string parameter, so it gives
    // nullopt as an unknown code does.
    EXPECT_EQ(ReadIntegerParam(QStringLiteral("cfg_text")), std::nullopt);
    EXPECT_EQ(ReadIntegerParam(QStringLiteral("cfg_unknown")), std::nullopt);
}

TEST_P(ConfigDBTest, AFailedReloadOffersTheSetUpDialogAndTriesAgain)
{
    ASSERT_TRUE(Load());
    TTblInfo info, saved;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("CFGDB_VAL"), info));
    saved.Assign(info);
    info.PhysicalName = QStringLiteral("X_VALUES");
    GetTblMan()->SaveTblInfo(info, false);
    EXPECT_FALSE(cfg->RegisterDef(nullptr, false));
    EXPECT_EQ(user.setupTexts, QStringList{QStringLiteral("\nНеверно описана таблица с псевдонимом CFGDB_VAL")});
    // The failed reload leaves -1 where the count was 1, and the next good load gives 2, so the
    // count does not return to a value it had before.
    EXPECT_EQ(cfg->ChangeCount, -1);
    // Repaired: the next attempt the dialog asks for succeeds.
    GetTblMan()->SaveTblInfo(saved, false);
    EXPECT_TRUE(cfg->Load(false));
    EXPECT_EQ(cfg->ChangeCount, 2);
}

TEST_P(ConfigDBTest, ReadsBeforeTheLoadAreRefused)
{
    TDescript d(QStringLiteral("cfg_early"), QStringLiteral("x"), ckInteger, false, QStringLiteral("5"));
    int v = 0;
    // Without a load the read must throw instead of quietly giving the default 5.
    EXPECT_THROW(cfg->ReadInt(d, v), Exception);
}

// The ConfigDBTest cases of config_db_test.cpp run through this instantiation when both files are
// linked into one program; that file instantiates ConfigDBSharedTest alone.
INSTANTIATE_TEST_SUITE_P(Drivers, ConfigDBTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
