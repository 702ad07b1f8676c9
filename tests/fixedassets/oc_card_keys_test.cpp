// The register's field events on each server: the routing of its validation and change
// handlers, the card's key fields (inventory number, dates against the closed period, group,
// department, operation codes) with scripted answers, a group change that a refusal leaves
// undone everywhere, and a new card or group filled from the group chosen in the tree.

#include "common/mvalue.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/oc_card_form.h"
#include "fixedassets/oc_card_keys.h"
#include "fixedassets/oc_new_card.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_steps.h"
#include "oc_fixture.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }
constexpr int N = TblKind::Number, C = TblKind::Character, D = TblKind::Date;

// The window of a tree form as the register's handlers see it: the node chosen in its tree.
class TreeWindow : public TTfWindowLink {
public:
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
    TTfTreeNodeInfo SelectedTreeNode() const override { return node; }
    TTfTreeNodeInfo node;
};

class OCCardKeys : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        if (HasFailure()) return;
        RegisterOCComponents();
        // The card-change rules (movements, dependent values) have tests of their own; these
        // tables carry only what the key rules read.
        OCRegisterSteps().OCCardFieldChange = nullptr;
        period.CurPeriod = S("202612");
        Describe(S("OC_NOM"), {{"COD", N, 0}, {"INW", C, 10}, {"PROD_NAME", C, 40}, {"SUBCOD", N, 0}, {"SUBCOD_OLD", N, 0},
                               {"OTDEL", N, 0}, {"DPRIH", D, 0}, {"OPER_POST", N, 0}, {"KOL", N, 0}, {"CTOIM", N, 0},
                               {"SROK", N, 0}, {"NORMA", N, 0}});
        Describe(S("OC_GROUP"), {{"COD", N, 0}, {"SUBCOD", N, 0}, {"GR_NAME", C, 40}, {"PATH", C, 40}, {"PRIZNAK", N, 0},
                                 {"KOD", N, 0}, {"SROK", N, 0}, {"NORMA", N, 0}, {"FAMSTART", N, 0}, {"FAMEND", N, 0},
                                 {"FAMKAP", N, 0}, {"FNEWDIV", N, 0}, {"FAFTERC", N, 0}});
        Describe(S("OC_MOVE"), {{"ID", N, 0}, {"COD", N, 0}, {"SUBCOD", N, 0}});
        Describe(S("OC_AMORT"), {{"ID", N, 0}, {"COD", N, 0}, {"SUBCOD", N, 0}});
        DescribeTable(S("OC_MOVES"), {{S("COD"), N, 0, 0}, {S("OPER_TYPE"), C, 10, 0}});
        for (const char* sql : {"INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME, PRIZNAK, KOD, SROK, NORMA) VALUES (5, 0, 'Машины', 1, 5, 84, 12)",
                                "INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME, PRIZNAK, KOD, SROK, NORMA) VALUES (6, 0, 'Здания', 0, 0, 300, 3)",
                                "INSERT INTO OC_NOM (COD, INW, PROD_NAME, SUBCOD, SUBCOD_OLD, OTDEL) VALUES (1, '00001', 'Станок', 5, 5, 1)",
                                "INSERT INTO OC_NOM (COD, INW, PROD_NAME, SUBCOD, SUBCOD_OLD, OTDEL) VALUES (2, '00002', 'Пресс', 5, 5, 1)",
                                "INSERT INTO OC_MOVE (ID, COD, SUBCOD) VALUES (1, 1, 5)",
                                "INSERT INTO OC_AMORT (ID, COD, SUBCOD) VALUES (1, 1, 5)",
                                "INSERT INTO OC_MOVES (COD, OPER_TYPE) VALUES (10, 'ПОСТ')",
                                "INSERT INTO OC_MOVES (COD, OPER_TYPE) VALUES (30, 'ВЫБ')"})
            db->Execute(S(sql));
        UseOCMovesTable(S("OC_NOM"), true);
        CfgOCValue(S("cfg_OCInwAdd"));  // the settings are read once, before the tests set them
    }
    void TearDown() override
    {
        UseOCMovesTable(S("OC_TEST"), false);
        OCRegisterSteps() = TOCRegisterSteps{};
        OCCardSeams().ApplyCardToOCTables = nullptr;
        FreeOCComponents();
        OCTest::TearDown();
    }
    // A described table whose fields all have their validation and change events on.
    void Describe(const QString& alias, std::initializer_list<std::tuple<const char*, int, int>> fields)
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = alias;
        info.Database = S("TRAMIN");
        info.ServerKind = static_cast<quint8>(Kind());
        for (const auto& [name, kind, length] : fields) {
            TTblField* f = AddField(info, QLatin1String(name), kind, length);
            f->HandlerMarks[0] = f->HandlerMarks[1] = true;
        }
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = alias + S("_PK");
        pk->Key = info.Fields.GetItem(0)->FieldName;
        pk->Primary = pk->Unique = true;
        SaveDescribed(info);
    }
    void Set(const char16_t* key, const char* value) { Setting(1, key).Value = TMValue(S(value)); }
    void Set3(const char16_t* key, const char* value) { Setting(3, key).Value = TMValue(S(value)); }
    void Set2(const char16_t* key, const char* value) { Setting(2, key).Value = TMValue(S(value)); }
    QString Value(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = S("TRAMIN");
        q.SQL << sql;
        q.Open();
        return q.Eof() ? QString() : q.Fields()[0].AsString().trimmed();
    }

    // A register window over the table, its component copy owning it.
    struct Window {
        std::unique_ptr<TTfCom> com;
        TTfInfo info;
        TreeWindow tree;
        TXTable table;
        Window(const char* tableAlias, const char* form, int treeMode = 2)
        {
            TTfCom* registered = GetTfMan()->FindTfCom(QLatin1String(form), QLatin1String(kOCTableType), false);
            com = TTfCom::CreateClone(*registered);
            info.TblAlias = QLatin1String(tableAlias);
            info.TfAlias = QLatin1String(form);
            info.TreeMode = quint8(treeMode);
            info.GroupTable = treeMode == 2 ? S("OC_GROUP") : QString();
            com->Info = &info;
            com->Table = &table;
            com->Form = &tree;
            com->HookTable(table);
            table.SetTblAlias(QLatin1String(tableAlias));
            // Every field's validation and change events on, as the register switches them.
            for (const auto& f : table.TblInfo().Fields) f->HandlerMarks[0] = f->HandlerMarks[1] = true;
            table.Open();
            Choose(5);
        }
        ~Window()
        {
            table.Close();
            com->Form = nullptr;
            com->Info = nullptr;
            com->Table = nullptr;
        }
        void Choose(int group)
        {
            tree.node.Selected = true;
            tree.node.IsGroup = group != 0;
            tree.node.Code = QString::number(group);
        }
        TField& F(const char* name) { return table.FieldByName(QLatin1String(name)); }
        // Writes the value into an existing row's field through the data set; false when refused.
        bool Write(int cod, const char* name, const QVariant& value)
        {
            EXPECT_TRUE(table.Locate(S("COD"), Variant(cod)));
            table.Edit();
            try {
                F(name).SetValue(value);
            } catch (const EAbort&) {
                table.Cancel();
                return false;
            } catch (const Exception&) {
                table.Cancel();
                return false;
            }
            return true;
        }
    };
    ScriptedPrompts prompts;
};

// The validation handler: the cards' other fields only in their screen form (a new row takes
// anything), the formula check, the key rules of OC_NOM, nothing in a choice window.
TEST_P(OCCardKeys, TheValidationIsRoutedByTableAndField)
{
    int formulas = 0;
    OCRegisterSteps().CheckCardFormula = [&](const QString& f) {
        ++formulas;
        return f == S("'текст'") ? S("Результат формулы должен быть числом") : QString();
    };
    {
        Window w("OC_NOM", "OC_NOM");
        prompts.Answer(mrOk, S("Изменять значения полей допускается только через экранную форму."));
        EXPECT_FALSE(w.Write(1, "PROD_NAME", S("Другое")));
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Value(S("SELECT PROD_NAME FROM OC_NOM WHERE COD = 1")), S("Станок"));
        // The department asks; No keeps it silently.
        prompts.Answer(mrNo, S("подразделение основного средства ?"));
        EXPECT_FALSE(w.Write(1, "OTDEL", 2));
        prompts.Answer(mrYes, S("подразделение основного средства ?"));
        EXPECT_TRUE(w.Write(1, "OTDEL", 2));
        w.table.Post();
        EXPECT_TRUE(prompts.AllAnswered());
        // A new row takes any value of any field.
        w.table.Append();
        EXPECT_NO_THROW(w.F("PROD_NAME").SetAsString(S("Новый")));
        w.table.Cancel();
    }
    {
        // The register by departments checks neither the number nor the department.
        Window w("OC_NOM", "OC_NOMO");
        w.com->InLookup = true;
        EXPECT_TRUE(w.Write(2, "PROD_NAME", S("Выбор")));  // a choice window runs no rule
        w.table.Cancel();
    }
    {
        Describe(S("OC_FORMULA"), {{"COD", N, 0}, {"FORMULA", C, 60}, {"FORMULAX", C, 60}, {"NAME", C, 20}});
        db->Execute(S("INSERT INTO OC_FORMULA (COD) VALUES (1)"));
        Window w("OC_FORMULA", "OC_FORMULA", 0);
        EXPECT_TRUE(w.Write(1, "FORMULA", S("")));
        EXPECT_EQ(formulas, 0);
        EXPECT_TRUE(w.Write(1, "FORMULAX", S("SROK*2")));
        w.table.Cancel();
        w.table.Edit();
        try {
            w.F("FORMULA").SetAsString(S("'текст'"));
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), S("Результат формулы должен быть числом"));
        }
        w.table.Cancel();
        EXPECT_TRUE(w.Write(1, "NAME", S("без проверки")));
        w.table.Cancel();
        EXPECT_EQ(formulas, 2);
    }
    EXPECT_TRUE(prompts.shown().size() == 3) << prompts.Texts().join(u'\n').toStdString();
}

// The change handler: a card's fields but the number and the group go to the movement rule,
// whose error is shown once and refuses.
TEST_P(OCCardKeys, TheChangeIsRoutedToTheMovementRule)
{
    QStringList changed;
    bool refuse = false;
    OCRegisterSteps().OCCardFieldChange = [&](TOCCardFormState&, TField& f) {
        changed << f.FieldName();
        if (refuse) throw Exception(S("Движение не принято"));
    };
    Window w("OC_NOM", "OC_NOM");
    w.table.Append();
    for (const char* f : {"INW", "SUBCOD", "CTOIM", "OTDEL"}) w.F(f).SetAsInteger(3);
    EXPECT_EQ(changed, (QStringList{S("CTOIM"), S("OTDEL")}));
    refuse = true;
    prompts.Answer(mrOk, S("Движение не принято"));
    EXPECT_THROW(w.F("CTOIM").SetAsInteger(4), EAbort);
    EXPECT_TRUE(prompts.AllAnswered());
    w.table.Cancel();
}

// The inventory number: asked for on a stored card, not for a new one, and always checked
// against the other cards, one warning for a duplicate.
TEST_P(OCCardKeys, AChangedInventoryNumberIsAskedForAndCheckedForDuplicates)
{
    Window w("OC_NOM", "OC_NOM");
    prompts.Answer(mrNo, S("инвентарный номер основного средства ?"));
    EXPECT_FALSE(w.Write(1, "INW", S("00009")));
    prompts.Answer(mrYes, S("инвентарный номер основного средства ?"));
    prompts.Answer(mrOk, S("Обнаружено дублирование инвентарного номера"));
    EXPECT_FALSE(w.Write(1, "INW", S("00002")));
    prompts.Answer(mrYes, S("инвентарный номер основного средства ?"));
    EXPECT_TRUE(w.Write(1, "INW", S("O'Neil 1")));
    w.table.Post();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Value(S("SELECT INW FROM OC_NOM WHERE COD = 1")), S("O'Neil 1"));
    // The card's own number is no duplicate of itself; a new row asks nothing.
    w.table.Append();
    prompts.Answer(mrOk, S("Обнаружено дублирование инвентарного номера"));
    EXPECT_THROW(w.F("INW").SetAsString(S("00002")), Exception);
    EXPECT_TRUE(prompts.AllAnswered());
    w.table.Cancel();
    EXPECT_EQ(prompts.shown().size(), 5u);
}

// The dates of a card against the last closed period, by cfg_OCIClosed.
TEST_P(OCCardKeys, DatesInAClosedPeriodAreAcceptedAskedOrRefused)
{
    TOCCardFormState& state = *OCCardFormState();
    TXTable t;
    t.SetTblAlias(S("OC_NOM"));
    t.Open();
    t.Append();
    TField& date = t.FieldByName(S("DPRIH"));
    const struct {
        const char* closed;
        const char* mode;
        const char* value;  // empty: the date cleared
        int answer;         // 0: no question
        bool accepted;
    } cases[] = {
        {"", "2", "2026-01-15", 0, true},         {"202611", "0", "2026-11-15", 0, true},
        {"202611", "1", "2026-11-15", mrYes, true}, {"202611", "1", "2026-10-01", mrNo, false},
        {"202611", "2", "2026-11-30", 0, false},  {"202611", "2", "2026-12-01", 0, true},
        {"202611", "2", "", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.closed) + "/" + c.mode + "/" + c.value);
        period.LastClosed = S(c.closed);
        Set3(u"cfg_OCIClosed", c.mode);
        if (c.answer) prompts.Answer(c.answer, S("Указанная дата входит в уже закрытый период\nПринять введенную дату ?"));
        if (*c.value) date.SetValue(QDate::fromString(S(c.value), u"yyyy-MM-dd"));
        else date.Clear();
        bool accepted = true;
        try {
            ValidateCardKeyField(state, date);
        } catch (const Exception& e) {
            accepted = false;
            EXPECT_EQ(e.Message(), S("Введенная дата не принята."));
        }
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    t.Cancel();
}

// The operation codes of the card against the operation reference.
TEST_P(OCCardKeys, AnOperationCodeMustBeOfItsGroupsType)
{
    TXTable t;
    t.SetTblAlias(S("OC_NOM"));
    t.Open();
    t.Append();
    TField& oper = t.FieldByName(S("OPER_POST"));
    const struct {
        int code;
        const char* message;  // null when accepted
    } cases[] = {{10, nullptr}, {30, "Операция с указанным кодом соответствует другому типу операции"},
                 {99, "Операция с указанным кодом не обнаружена в справочнике"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        if (c.message) prompts.Answer(mrOk, S(c.message));
        oper.SetAsInteger(c.code);
        bool accepted = true;
        try {
            ValidateCardKeyField(*OCCardFormState(), oper);
        } catch (const EAbort&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.message == nullptr);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    t.Cancel();
}

// A group change outside the card form asks first; its carry into the card's other tables
// comes with the card's post, in one transaction: a refusal there leaves every table as it
// was, an accepted move changes them all.
TEST_P(OCCardKeys, ARefusedGroupChangeLeavesEveryTableAsItWas)
{
    bool refuse = true;
    OCRegisterSteps().DropOldGroupTableRows = [&](int oldGroup, int newGroup, const QString& cod) {
        EXPECT_EQ(oldGroup, 5);
        EXPECT_EQ(newGroup, 6);
        EXPECT_EQ(cod, S("1"));
        if (refuse) throw Exception(S("Отказ от переноса"));
    };
    OCCardSeams().ApplyCardToOCTables = [&](TXTable& card, TField* changed, bool) {
        ASSERT_NE(changed, nullptr);
        const QString cod = card.FieldByName(S("COD")).AsString();
        for (const char* t : {"OC_MOVE", "OC_AMORT"})
            db->Execute(QStringLiteral("UPDATE %1 SET SUBCOD = %2 WHERE COD = %3").arg(QLatin1String(t), changed->AsString(), cod));
    };
    const auto groups = [&] {
        return QStringList{Value(S("SELECT SUBCOD FROM OC_NOM WHERE COD = 1")), Value(S("SELECT SUBCOD FROM OC_MOVE WHERE COD = 1")),
                           Value(S("SELECT SUBCOD FROM OC_AMORT WHERE COD = 1"))};
    };
    Window w("OC_NOM", "OC_NOM");
    // No to the question: nothing changes, nothing is said.
    prompts.Answer(mrNo, S("группу основного средства ?"));
    EXPECT_FALSE(w.Write(1, "SUBCOD", 6));
    EXPECT_EQ(groups(), (QStringList{S("5"), S("5"), S("5")}));

    prompts.Answer(mrYes, S("группу основного средства ?"));
    ASSERT_TRUE(w.Write(1, "SUBCOD", 6));
    // Nothing moved before the card is written.
    EXPECT_EQ(Value(S("SELECT SUBCOD FROM OC_MOVE WHERE COD = 1")), S("5"));
    prompts.Answer(mrOk, S("Отказ от переноса"));
    EXPECT_ANY_THROW(w.table.Post());
    w.table.Cancel();
    EXPECT_EQ(groups(), (QStringList{S("5"), S("5"), S("5")}));

    refuse = false;
    prompts.Answer(mrYes, S("группу основного средства ?"));
    ASSERT_TRUE(w.Write(1, "SUBCOD", 6));
    w.table.Post();
    EXPECT_EQ(groups(), (QStringList{S("6"), S("6"), S("6")}));
    EXPECT_TRUE(prompts.AllAnswered());
}

// Without SUBCOD_OLD a group change is refused with the reason.
TEST_P(OCCardKeys, AGroupChangeNeedsTheFormerGroupField)
{
    DescribeTable(S("OC_CARDS"), {{S("COD"), N, 0, 0}, {S("SUBCOD"), N, 0, 0}});
    db->Execute(S("INSERT INTO OC_CARDS (COD, SUBCOD) VALUES (7, 5)"));
    TXTable t;
    t.SetTblAlias(S("OC_CARDS"));
    t.Open();
    t.Edit();
    t.FieldByName(S("SUBCOD")).SetAsInteger(6);
    prompts.Answer(mrYes, S("группу основного средства ?"));
    prompts.Answer(mrOk, S("В таблице не обнаружено поле 'SUBCOD_OLD'\nИзменение группы невозможно."));
    EXPECT_THROW(ValidateCardKeyField(*OCCardFormState(), t.FieldByName(S("SUBCOD"))), EAbort);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(HasPendingGroupChange(t));
    t.Cancel();
}

// A new card: refused at the root and without groups; in a group it has KOL 1, the next
// number, zeroed sums and the group's values but those cfg_OCinherit keeps out.
TEST_P(OCCardKeys, ANewCardIsFilledFromItsGroup)
{
    Set(u"cfg_OCinherit", "NORMA;");
    Set(u"cfg_OCFillChar", "0");
    Set(u"cfg_OCInwAdd", "True");
    {
        Window w("OC_NOM", "OC_NOM");
        w.Choose(0);
        prompts.Answer(mrOk, S("Для добавления карточки основного средства\nпредварительно выберите группу."));
        EXPECT_THROW(w.table.Append(), EAbort);
        EXPECT_EQ(w.table.State(), dsBrowse);

        w.Choose(5);
        w.table.Append();
        EXPECT_EQ(w.F("COD").AsInteger(), 3);
        EXPECT_EQ(w.F("KOL").AsInteger(), 1);
        EXPECT_EQ(w.F("INW").AsString().trimmed(), S("00003"));
        EXPECT_FALSE(w.F("CTOIM").IsNull());
        EXPECT_EQ(w.F("SROK").AsInteger(), 84);
        EXPECT_TRUE(w.F("NORMA").IsNull());
        w.table.Cancel();
    }
    {
        Window w("OC_NOM", "OC_NOM");
        w.info.GroupTable.clear();
        w.Choose(5);
        prompts.Answer(mrOk, S("Не указаны группы."));
        EXPECT_THROW(w.table.Append(), EAbort);
    }
    {
        // Without the number setting: no number and no zeros.
        Set(u"cfg_OCInwAdd", "False");
        Set(u"cfg_OCinherit", " SROK");  // not trimmed: names no field
        Window w("OC_NOM", "OC_NOM");
        w.Choose(5);
        w.table.Append();
        EXPECT_TRUE(w.F("INW").IsNull());
        EXPECT_TRUE(w.F("CTOIM").IsNull());
        EXPECT_EQ(w.F("SROK").AsInteger(), 84);
        EXPECT_EQ(w.F("NORMA").AsInteger(), 12);
        w.table.Cancel();
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

// A new group: a subgroup takes its parent's values and KOD by PRIZNAK; a top group the five
// amortisation defaults.
TEST_P(OCCardKeys, ANewGroupTakesItsParentsValuesOrTheDefaults)
{
    Set(u"cfg_OCinherit", "");
    Set2(u"cfg_OCTMesStart", "True");
    Set2(u"cfg_OCTNewOtdel", "3");
    Window w("OC_GROUP", "OC_GROUP", 1);
    w.Choose(6);
    w.table.Append();
    EXPECT_EQ(w.F("SROK").AsInteger(), 300);
    EXPECT_TRUE(w.F("GR_NAME").IsNull());
    EXPECT_EQ(w.F("FAMSTART").AsInteger(), 0);  // the parent's, not the default
    // The parent has no PRIZNAK: KOD is the new group's parent.
    EXPECT_EQ(w.F("KOD").AsInteger(), w.F("SUBCOD").AsInteger());
    w.table.Cancel();
    w.Choose(0);
    w.table.Append();
    EXPECT_EQ(w.F("FAMSTART").AsInteger(), 1);
    EXPECT_EQ(w.F("FAMEND").AsInteger(), 0);
    EXPECT_EQ(w.F("FNEWDIV").AsInteger(), 3);
    EXPECT_TRUE(w.F("SROK").IsNull());
    w.table.Cancel();
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCCardKeys, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace

namespace {

// A card being added takes its group's additional cost accounts into its grid; a stored card
// keeps the grid as it was loaded.
TEST_P(OCCardKeys, ANewCardTakesItsGroupsCostAccounts)
{
    DescribeTable(S("OC_DOP_CH_GR"), {{S("ID"), N, 0, 0}, {S("SUBCOD"), N, 0, 0}, {S("CH"), C, 10, 0}, {S("PROC"), N, 0, 0}});
    DescribeTable(S("OC_DOP_CH"), {{S("ID"), N, 0, 0}, {S("COD"), N, 0, 0}, {S("CH"), C, 10, 0}, {S("PROC"), N, 0, 0}});
    for (const char* sql : {"INSERT INTO OC_DOP_CH_GR (ID, SUBCOD, CH, PROC) VALUES (1, 5, '20', 60)",
                            "INSERT INTO OC_DOP_CH_GR (ID, SUBCOD, CH, PROC) VALUES (2, 5, '26', 40)",
                            "INSERT INTO OC_DOP_CH_GR (ID, SUBCOD, CH, PROC) VALUES (3, 6, '44', 100)"})
        db->Execute(S(sql));
    TXTable reg;
    reg.SetTblAlias(S("OC_NOM"));
    reg.Open();
    ASSERT_TRUE(reg.Locate(S("COD"), Variant(1)));
    TXTable grid;
    grid.SetTblAlias(S("OC_DOP_CH"));
    grid.Open();
    TOCCardFormState state;
    state.RegTable = &reg;
    FillNewCardDopCh(state, &grid);  // a stored card
    EXPECT_TRUE(grid.IsEmpty());
    state.NewCard = true;
    FillNewCardDopCh(state, nullptr);
    FillNewCardDopCh(state, &grid);
    QStringList rows;
    for (grid.First(); !grid.Eof(); grid.Next())
        rows << grid.FieldByName(S("CH")).AsString().trimmed() + u'/' + grid.FieldByName(S("PROC")).AsString();
    EXPECT_EQ(rows, (QStringList{S("20/60"), S("26/40")}));
    EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
