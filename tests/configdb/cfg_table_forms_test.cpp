// The handlers of the parameter tables' forms on each server, on the description table opened
// as its form opens it: a known code fills its row and protects its kind and scope, a new code
// keeps what was typed, the translator notice comes once, "VALUE" sets the parameter's value
// from the row, "UNLOAD" exports the known descriptions, and the other parameter tables open
// only after the warning. Rows are read back by plain SQL.

#include "config_db_fixture.h"

#include "tableforms/cfg_tf_handlers.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

namespace {

// The window as the handlers see it: its grid's current column and its pop-up commands.
class FakeWindow : public TTfWindowLink {
public:
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
    QString CurrentFieldName() const override { return column; }
    void AddPopupCommand(const QString& caption, const QString& shortcut, std::function<void()> run, bool) override
    {
        commands << caption + u'|' + shortcut;
        runs.push_back(std::move(run));
    }
    QString column;
    QStringList commands;
    std::vector<std::function<void()>> runs;
};

QString Row(const QString& code)
{
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV FROM X_DESCR WHERE XAR_OBOZ = :c");
    q.ParamByName(QStringLiteral("c")).SetAsString(code);
    q.Open();
    if (q.Eof()) return {};
    QStringList cells;
    for (int i = 0; i < 4; ++i) cells << q.Fields()[i].AsString().trimmed();
    return cells.join(u'|');
}

QString Count(const QString& sql)
{
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << sql;
    q.Open();
    return q.Fields()[0].AsString();
}

TEST_P(ConfigDBTest, TheDescriptionFormKeepsItsRowsConsistentWithTheKnownParameters)
{
    ASSERT_TRUE(Load());
    static TDescript known[] = {
        TDescript(QStringLiteral("cfg_known"), QStringLiteral("Известный"), ckBoolean, true, QStringLiteral("False"))};
    cfg->RegisterDescripts(known, 1);
    user.admin = true;

    TXTable table;
    table.SetTblAlias(QStringLiteral("CFGDB_DSC"));
    TTfInfo form;
    for (const char* name : {"XAR_OBOZ", "XAR_NAIM", "XAR_TYPE", "XAR_PRIV", "XAR_ALIAS"})
        form.Columns.Add()->FieldAlias = QLatin1String(name);
    TTfCom com(nullptr);
    FakeWindow window;
    com.Table = &table;
    com.Info = &form;
    CfgTfInit(com);
    ASSERT_TRUE(com.OnFieldChange && com.OnCallLookup && com.BeforeEditCell && com.OnCustButtonClick);
    // The code takes the look-up and change handlers, the translator's alias the change handler.
    QStringList marked;
    for (int i = 0; i < form.Columns.Count(); ++i) {
        const TTfColumn& c = *form.Columns.GetItem(i);
        marked << c.FieldAlias + u':' + QString::number(int(c.CallLookupHandled)) + QString::number(int(c.FieldChangeHandled));
        // As the form's set-up binds them.
        TTblField* field = table.TblInfo().FindFieldByName(c.FieldAlias);
        ASSERT_NE(field, nullptr);
        field->HandlerMarks[1] = c.FieldChangeHandled;
        field->HandlerMarks[2] = c.CallLookupHandled;
    }
    EXPECT_EQ(marked, (QStringList{QStringLiteral("XAR_OBOZ:11"), QStringLiteral("XAR_NAIM:00"), QStringLiteral("XAR_TYPE:00"),
                                   QStringLiteral("XAR_PRIV:00"), QStringLiteral("XAR_ALIAS:01")}));
    com.HookTable(table);
    table.Open();
    com.Form = &window;
    com.OnFormCreate(com);
    EXPECT_EQ(window.commands, QStringList{QStringLiteral("Значение параметра...|CTRL+F7")});

    struct FillCase {
        const char* typed;  // the code typed
        const char* naim;   // then the caption, kind and scope typed
        int kind;
        const char* priv;
        const char* stored;  // the row stored
    };
    const FillCase fills[] = {
        // Known: the code as registered and its caption, kind and scope, whatever was typed.
        {"CFG_KNOWN", "чужое", 2, "F", "cfg_known|Известный|4|T"},
        // New: what was typed.
        {"cfg_new", "Свой", 2, "F", "cfg_new|Свой|2|F"},
    };
    for (const FillCase& c : fills) {
        SCOPED_TRACE(c.typed);
        table.Append();
        table.FieldByName(QStringLiteral("XAR_NAIM")).SetAsString(QString::fromUtf8(c.naim));
        table.FieldByName(QStringLiteral("XAR_TYPE")).SetAsInteger(c.kind);
        table.FieldByName(QStringLiteral("XAR_PRIV")).SetAsString(QLatin1String(c.priv));
        table.FieldByName(QStringLiteral("XAR_OBOZ")).SetAsString(QLatin1String(c.typed));
        table.Post();
        EXPECT_EQ(Row(QString::fromLatin1(c.stored).section(u'|', 0, 0)), QString::fromUtf8(c.stored));
    }

    // Kind and scope of a known parameter are protected; the new one's and the captions are not.
    struct EditCase {
        const char* code;
        const char* column;
        bool refused;
    };
    const EditCase edits[] = {{"cfg_known", "XAR_TYPE", true},
                              {"cfg_known", "XAR_PRIV", true},
                              {"cfg_known", "XAR_NAIM", false},
                              {"cfg_new", "XAR_TYPE", false}};
    for (const EditCase& c : edits) {
        SCOPED_TRACE(std::string(c.code) + " " + c.column);
        ASSERT_TRUE(table.Locate(QStringLiteral("XAR_OBOZ"), Variant(QString::fromLatin1(c.code)), {}));
        window.column = QLatin1String(c.column);
        try {
            CfgTfBeforeEditCell(com);
            EXPECT_FALSE(c.refused);
        } catch (const Exception& e) {
            EXPECT_TRUE(c.refused);
            EXPECT_EQ(e.Message(), QStringLiteral("Этот поле нельзя менять в описании\nконфигурационного параметра ") +
                                       QLatin1String(c.code));
        }
    }

    // The translator's notice, once for the form.
    prompts.Answer(mrOk, QStringLiteral("Переменные появятся в языке транслятора"));
    for (const char* alias : {"kfg_a", "kfg_b"}) {
        table.Edit();
        table.FieldByName(QStringLiteral("XAR_ALIAS")).SetAsString(QLatin1String(alias));
        table.Post();
    }
    EXPECT_EQ(prompts.Texts().count(QStringLiteral("Переменные появятся в языке транслятора\nтолько при следующем запуске программы")), 1);

    // VALUE on the new parameter's row: its value asked with the row's caption and written.
    ASSERT_TRUE(table.Locate(QStringLiteral("XAR_OBOZ"), Variant(QStringLiteral("cfg_new")), {}));
    prompts.AnswerText(QStringLiteral("значение"));
    com.OnCustButtonClick(com, QStringLiteral("VALUE"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Count(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_new'")), QStringLiteral("значение"));
    // Ctrl+F7 does the same for the known one: a boolean typed as text.
    ASSERT_TRUE(table.Locate(QStringLiteral("XAR_OBOZ"), Variant(QStringLiteral("cfg_known")), {}));
    prompts.AnswerText(QStringLiteral("Да"));
    window.runs.at(0)();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM X_VALUE WHERE XAR_OBOZ = 'cfg_known' AND XVALUE = 'True'")),
              QStringLiteral("1"));

    // UNLOAD into the parameter list, refilled.
    prompts.AnswerChoice(1);
    com.OnCustButtonClick(com, QStringLiteral("UNLOAD"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM XARACTER WHERE XAR_OBOZ = 'CFG_KNOWN'")), QStringLiteral("1"));
    table.Close();
    com.OnFormClose(com);
}

TEST_P(ConfigDBTest, TheOtherParameterTablesOpenOnlyAfterTheWarning)
{
    ASSERT_TRUE(Load());
    for (const int answer : {mrYes, mrNo}) {
        TXTable table;
        table.SetTblAlias(QStringLiteral("CFGDB_VAL"));
        TTfCom com(nullptr);
        com.Table = &table;
        prompts.Answer(answer, QStringLiteral("Не рекомендуется работать с таблицей CFGDB_VAL\nв режиме табличной формы. "
                                              "Отменить операцию?"));
        CfgTfInit(com);
        EXPECT_TRUE(prompts.AllAnswered());
        // Any answer but No gives the opening up; after No the form opens without the handlers.
        EXPECT_EQ(com.InitPending, answer != mrNo);
        EXPECT_FALSE(com.OnFieldChange);
        EXPECT_FALSE(com.OnCustButtonClick);
    }
}

}  // namespace
