// The document-type book, the look-ups of the books' columns and the partner card on both
// servers: a type's register form chosen and checked, its relation to the warehouse guarded by
// its stored invoices, accounts collected by F7, the card's codes and paths settled when saved.

#include "spr_fixture.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "config/store_environment.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "refbooks/partner_card.h"
#include "refbooks/spr_dok.h"
#include "refbooks/spr_lookups.h"
#include "support/temp_folder.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_lookup.h"
#include "tableforms/tf_man.h"
#include "tables/xtable_checks.h"

#include <QObject>

using namespace spr_fixture;

namespace {

// A look-up that chooses the row whose field holds the value.
class ChoosingLookup final : public TTfLookupWindow {
public:
    // Both strings are copied into the window, so the test may change its own settings for the
    // next look-up.
    ChoosingLookup(QString field, QString value) : field_(std::move(field)), value_(std::move(value)) {}
    QObject* Form() override { return &form_; }
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    // Keeps a pointer to the caller's table and does not own it. It has to run before ShowModal,
    // which moves the cursor of that table.
    void Init(TXTable& t, TTfInfo&, TTfCom*) override { table_ = &t; }
    // An empty value plays the user's cancel: the result is false and the table is not touched.
    // Otherwise the window counts as accepted if the row is found.
    bool ShowModal() override { return !value_.isEmpty() && table_->Locate(field_, Variant(value_)); }

private:
    QString field_, value_;
    QObject form_;
    TXTable* table_ = nullptr;
};

// Builds the tables and table forms that the books refer to, with their stores in files made for
// the test. Windows that would wait for a user are replaced by step functions and by
// ChoosingLookup.
class SprDokCard : public SprTest {
protected:
    void SetUp() override
    {
        SprTest::SetUp();
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        TConfigBase store;
        // The form manager is pointed at a store in the temporary folder, so the forms saved by
        // Form below go there. The store is created, signed and closed before the manager uses it.
        ASSERT_TRUE(store.Create(folder.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        GetTfMan()->StoreName = folder.File(QStringLiteral("TFMAN.DAT"));
        // Cleared along with the change of name, so that a list loaded from another store is not
        // taken for this one's.
        GetTfMan()->ListLoaded = false;
        // The table types' store the table forms merge their type's buttons from.
        TConfigBase types;
        ASSERT_TRUE(types.Create(MapDatFilePath(ResolveDatPath(QStringLiteral("TBLTYPES.DAT")))));
        types.SetSign(1, QStringLiteral("TT"));
        types.Close();
        InstallSprDokSteps();
        InstallSprLookups();
        {
            // The first of two tables of type REE. It holds the invoices whose TYP_D and SKL_OTN
            // are compared with the document type being saved.
            TTblInfo info;
            Describe(info, QStringLiteral("NAKL"));
            info.TableType = QStringLiteral("REE");
            info.Caption = QStringLiteral("Накладные");
            AddField(info, "ID", 0, 0, 0, {}, 11);
            AddField(info, "TYP_D", 0, 0, 0, {}, 11);
            AddField(info, "SKL_OTN", 0, 0, 0, {}, 11);
            MakeTable(info, {});
        }
        {
            // A register too, but with no SKL_OTN column. It serves the cases where a type is
            // moved away from the invoices.
            TTblInfo info;
            Describe(info, QStringLiteral("AKTS"));
            info.TableType = QStringLiteral("REE");
            info.Caption = QStringLiteral("Акты");
            AddField(info, "ID", 0, 0, 0, {}, 11);
            AddField(info, "TYP_D", 0, 0, 0, {}, 11);
            MakeTable(info, {});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("SPR_DOK"));
            info.TableType = QStringLiteral("SPR");
            AddField(info, "TIP", 0, 0, 0, {}, 11);
            AddField(info, "NAME_R", 1, 20);
            AddField(info, "NAME_T", 1, 30);
            AddField(info, "NAME_F", 1, 40);
            AddField(info, "SKL_OTN", 0, 0, 0, {}, 11);
            AddField(info, "FORMAT", 1, 20);
            // Just type 7 has a FORMAT. The look-up called for CH_70_S is expected to keep one of
            // these two rows.
            MakeTable(info, {{7, QString(), QString(), QString(), 0, QStringLiteral("PRIKAZ_M")},
                             {8, QString(), QString(), QString(), 0, QString()}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("PLAN_CH"));
            AddField(info, "CH", 1, 10);
            MakeTable(info, {{QStringLiteral("20")}, {QStringLiteral("26")}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("REP_CHETS"));
            info.TableType = QStringLiteral("SPR");
            AddField(info, "ID", 0, 0, 0, {}, 11);
            AddField(info, "CHETS", 1, 60);
            // One row already holds an account and the other is empty, to show both how an account
            // is appended and how the first one is entered.
            MakeTable(info, {{1, QStringLiteral("20")}, {2, QString()}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("ADR_FIELDS"));
            info.TableType = QStringLiteral("SPR");
            AddField(info, "ID", 0, 0, 0, {}, 11);
            AddField(info, "TBL_NAME", 1, 30);
            AddField(info, "NAME_REG", 1, 30);
            // One row for each outcome of the field look-up: no table named, a table named with
            // the "dbo." prefix, and a table the dictionary does not have.
            MakeTable(info, {{1, QString(), QString()}, {2, QStringLiteral("dbo.PLAN_CH")}, {3, QStringLiteral("NO_TABLE")}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("PARTNERS"));
            info.TableType = QStringLiteral("SPR");
            AddField(info, "COD1", 0, 0, 0, {}, 11);
            AddField(info, "SUBCOD", 0, 0, 0, {}, 11);
            AddField(info, "PATH", 1, 40);
            AddField(info, "PYR3", 1, 40);
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = "PARTNERS_PK";
            pk->Key = "COD1";
            pk->Primary = pk->Unique = true;
            // 12 is a group, 13 its member through SUBCOD and the path 12-13, and 14 stands alone.
            // The highest code is 14, so the next new partner is expected under 15.
            MakeTable(info, {{12, 0, QStringLiteral("12"), QStringLiteral("Группа")},
                             {13, 12, QStringLiteral("12-13"), QStringLiteral("Член группы")},
                             {14, 0, QStringLiteral("14"), QStringLiteral("Одиночка")}});
        }
        // The forms are added once their tables exist. The two over register tables come first,
        // and RegisterFormAliases is expected to return them in this order.
        Form("NAKL_F", "NAKL", "Реестр накладных");
        Form("AKT_F", "AKTS", "Реестр актов");
        Form("SPR_COD", "SPR_COD", "Коды");
        Form("PLAN_CH", "PLAN_CH", "План счетов");
        Form("PL_TR", "PARTNERS", "Партнеры", "PL_TR");
        // The maker reads lookupField and lookupValue when a window is made, so a test can change
        // them between two look-ups. It holds a pointer to this fixture, so the maker it replaced
        // is kept and put back in TearDown.
        previousMaker = SetTfLookupWindowMaker(
            [this](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) { return std::make_unique<ChoosingLookup>(lookupField, lookupValue); });
    }
    // The steps, providers and managers here are shared by the whole program, while the functions
    // tests put in them refer to local variables. They are all emptied before the base class
    // finishes, so nothing is left pointing at a test that has ended.
    void TearDown() override
    {
        SetTfLookupWindowMaker(std::move(previousMaker));
        SprDokSteps() = {};
        PartnerCardSteps() = {};
        SprLookupSteps() = {};
        SprSteps() = {};
        SetTfMenuAccessProvider(nullptr);
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        SprTest::TearDown();
    }
    // Registers a form over a table and saves it to the manager's store. An empty scrForm means no
    // screen form; PL_TR is the one call that gives one.
    void Form(const char* alias, const char* table, const char* title, const char* scrForm = "")
    {
        TTfInfo tf;
        tf.Item = GetTfMan()->GetList().Add();
        tf.TfAlias = QLatin1String(alias);
        tf.TblAlias = QLatin1String(table);
        tf.Title = QString::fromUtf8(title);
        tf.ScrForm = QLatin1String(scrForm);
        tf.CanLookup = true;
        GetTfMan()->SaveInfo(tf, true);
    }
    // Works straight on the database, past the open table and its handlers, which also makes it
    // fit to play another user.
    void Exec(const QString& sql) { db->Execute(sql); }
    // The type's row put into edit with the values.
    void EditType(int tip, const QString& nameR, int sklOtn, const QString& nameF = {})
    {
        // Opens the table anew each time, so the row is read with whatever SQL has changed since.
        // The row is left in edit: the caller posts it, looks something up or cancels.
        Open("SPR_DOK");
        ASSERT_TRUE(Locate("TIP", tip));
        table.Edit();
        table.FieldByName(QStringLiteral("NAME_R")).SetValue(nameR);
        table.FieldByName(QStringLiteral("SKL_OTN")).SetValue(sklOtn);
        table.FieldByName(QStringLiteral("NAME_F")).SetValue(nameF);
    }

    TempFolder folder;
    TTfLookupWindowMaker previousMaker;
    QString lookupField, lookupValue;
};

TEST_P(SprDokCard, ATypeKeepsItsRelationToTheWarehouseAsItsStoredInvoicesHaveIt)
{
    const QString title = ApplicationTitle();
    struct TCase {
        const char* name;
        int invoices;          // invoices of type 7 stored with SKL_OTN 1
        QString nameR;
        int sklOtn;
        QString nameF;
        QString refusal;       // empty: the save passes
        bool blankInvoice = false;  // one more invoice of type 7 with no relation
    };
    // The number and its noun come from the case, since Russian endings follow the number: 1 and
    // 21 take "документ" and "имеющий", 3 takes "документа" and "имеющих", 11 takes "документов".
    const auto many = [](const char* count, const char* ending) {
        return QStringLiteral("Невозможно сохранить запись, так как\nимеется ") + QString::fromUtf8(count) +
               QStringLiteral(" типа 7,\nимеющи") + QString::fromUtf8(ending) + QStringLiteral(" другое отношение к складу");
    };
    // Stored invoices block a change just while the type stays with NAKL_F: with three of them,
    // AKT_F and no relation passes. A register other than the invoices, or none, refuses any
    // relation but 0, and NAME_F, when filled, opens that message in place of the general words.
    const std::vector<TCase> cases = {
        {"one invoice with another relation", 1, "NAKL_F", 2, {}, many("1 документ", "й")},
        {"three invoices", 3, "NAKL_F", 2, {}, many("3 документа", "х")},
        {"eleven invoices", 11, "NAKL_F", 2, {}, many("11 документов", "х")},
        {"twenty-one invoices", 21, "NAKL_F", 2, {}, many("21 документ", "й")},
        {"the relation the invoices have", 3, "NAKL_F", 1, {}, {}},
        {"no relation while invoices have one", 3, "NAKL_F", 0, {}, many("3 документа", "х")},
        {"another register without a relation", 3, "AKT_F", 0, {}, {}},
        {"another register with a relation", 0, "AKT_F", 1, {},
         QStringLiteral("Документы этого типа не могут иметь отношение к складу, \nтак как они не хранятся в таблице реестра накладных")},
        {"its own title in the refusal", 0, "AKT_F", 1, QStringLiteral("Акты приемки"),
         QStringLiteral("Акты приемки не могут иметь отношение к складу, \nтак как они не хранятся в таблице реестра накладных")},
        {"no register with a relation", 0, {}, 1, {}, QStringLiteral("Документы этого типа не могут")},
        {"no register without one", 0, {}, 0, {}, {}},
        {"an invoice with no relation differs from one", 0, "NAKL_F", 2, {}, many("1 документ", "й"), true},
        {"an invoice with no relation has none", 0, "NAKL_F", 0, {}, {}, true},
        {"a register form of another task", 0, "OTHER_TASK", 0, {},
         QStringLiteral("В задаче '") + title +
             QStringLiteral("' не разрешено менять описание\nтипа документа, связанного с табличной формой OTHER_TASK")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty NAKL, so the number in the refusal comes from that case
        // alone.
        Exec(QStringLiteral("DELETE FROM NAKL"));
        for (int i = 0; i < c.invoices; ++i)
            Exec(QStringLiteral("INSERT INTO NAKL (ID, TYP_D, SKL_OTN) VALUES (%1, 7, 1)").arg(i + 1));
        // Invoices of another type never count.
        Exec(QStringLiteral("INSERT INTO NAKL (ID, TYP_D, SKL_OTN) VALUES (100, 8, 2)"));
        // An invoice with NULL counts as having relation 0: it stands in the way of 2 but lets 0
        // through.
        if (c.blankInvoice) Exec(QStringLiteral("INSERT INTO NAKL (ID, TYP_D, SKL_OTN) VALUES (101, 7, NULL)"));
        EditType(7, c.nameR, c.sklOtn, c.nameF);
        // The check runs on posting, so EditType has gone through without a refusal whatever
        // values it was given.
        const QString outcome = Outcome([&] { table.Post(); });
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(outcome, QString());
            EXPECT_EQ(Scalar(QStringLiteral("SELECT SKL_OTN FROM SPR_DOK WHERE TIP = 7")), QString::number(c.sklOtn));
        } else {
            // Compared by its beginning, as one case gives just the opening words of a longer
            // message.
            EXPECT_TRUE(outcome.startsWith(c.refusal)) << outcome.toStdString();
            table.Cancel();
        }
        // Puts type 7 back by SQL, past the check, so the next case does not start from a relation
        // or form saved by this one.
        Exec(QStringLiteral("UPDATE SPR_DOK SET SKL_OTN = 0, NAME_R = NULL WHERE TIP = 7"));
    }
}

TEST_P(SprDokCard, TheRegisterFormIsChosenAmongRegisterFormsAndCheckedWhenTyped)
{
    // Only the forms over register tables are offered.
    EXPECT_EQ(RegisterFormAliases(), (QStringList{QStringLiteral("NAKL_F"), QStringLiteral("AKT_F")}));
    QStringList offered;
    // The step is passed 0 or a higher index for a form in the list, so -2 shows that it has not
    // been called yet.
    int current = -2;
    // The answer is an index into the aliases offered: 1 is AKT_F, and -1 further down is a
    // cancel.
    int answer = 1;
    SprDokSteps().ChooseForm = [&](const QString& caption, const QStringList& aliases, int at) {
        EXPECT_EQ(caption, QStringLiteral("Выбор табличной формы для реестра"));
        offered = aliases;
        current = at;
        return answer;
    };
    EditType(8, QStringLiteral("NAKL_F"), 0);
    std::vector<TField*> filled;
    // Collects the fields the look-up fills in, here NAME_R and NAME_T. The table outlives this
    // local vector, so the pointer is cleared once it is no longer needed.
    table.FChangedFields = &filled;
    SprCallLookup(*GetTfSPR(), table.FieldByName(QStringLiteral("NAME_R")));
    EXPECT_EQ(current, 0);  // the current form is selected
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME_R")).AsString(), QStringLiteral("AKT_F"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME_T")).AsString(), QStringLiteral("AKTS"));
    EXPECT_EQ(filled.size(), 2u);
    // A cancel leaves the row as it is.
    answer = -1;
    // A cancel comes back as an exception with the text "abort", which stops the caller before it
    // changes the row.
    EXPECT_EQ(Outcome([&] { SprCallLookup(*GetTfSPR(), table.FieldByName(QStringLiteral("NAME_R"))); }), QStringLiteral("abort"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME_R")).AsString(), QStringLiteral("AKT_F"));
    table.FChangedFields = nullptr;

    // Typed: the register's table and title follow; other forms are refused with the row kept.
    TField& nameR = table.FieldByName(QStringLiteral("NAME_R"));
    nameR.SetValue(QStringLiteral("NAKL_F"));
    // NAME_F is emptied so that the check fills it. The title expected below is the caption of the
    // table, "Накладные", and not the title of the form, "Реестр накладных".
    table.FieldByName(QStringLiteral("NAME_F")).SetValue(QString());
    SprDokValidateRegisterForm(nameR);
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME_T")).AsString(), QStringLiteral("NAKL"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME_F")).AsString(), QStringLiteral("Накладные"));
    // This form exists, but its table is not a register. The refusal leaves NAME_T as the last
    // accepted form set it.
    nameR.SetValue(QStringLiteral("SPR_COD"));
    EXPECT_EQ(Outcome([&] { SprDokValidateRegisterForm(nameR); }),
              QStringLiteral("Табличная форма с псевдонимом SPR_COD\nне связана с таблицей типа \"Реестр\""));
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME_T")).AsString(), QStringLiteral("NAKL"));
    // An alias with no form is refused too, with the alias in the message.
    nameR.SetValue(QStringLiteral("NO_FORM"));
    EXPECT_TRUE(Outcome([&] { SprDokValidateRegisterForm(nameR); }).contains(QStringLiteral("NO_FORM")));
    // An empty form is accepted, and it clears the table name that belonged to the former one.
    nameR.SetValue(QString());
    SprDokValidateRegisterForm(nameR);
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME_T")).AsString(), QString());
    table.Cancel();

    // The authorization button without a register form says so.
    prompts.Answer(mrOk, QStringLiteral("Не указана табличная форма реестра"));
    TTfCom author;
    // The edit was cancelled, so the current row is type 8 as stored, with no register form. The
    // button then has nothing to work on and answers with a box.
    author.Table = &table;
    SprDokAuthor(author);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Авторизация таблицы"));
}

TEST_P(SprDokCard, ALookUpOfTypesIsGroupedByTheCallersRelation)
{
    Open("SPR_DOK");
    struct TCase {
        const char* caller;
        int treeMode;
        const char* groupField;
        const char* byGroups;
    };
    // The caller's table decides the grouping: two callers group by WHERE_OPL, two by WHERE_BOOK,
    // and MOVIES stands for a caller that gets none.
    for (const TCase& c : std::vector<TCase>{{"OPLATA", 2, "WHERE_OPL", "Отношение к журналу"},
                                             {"AKT_VZM", 2, "WHERE_OPL", "Отношение к журналу"},
                                             {"KUPL", 2, "WHERE_BOOK", "Отношение к книгам"},
                                             {"PROD", 2, "WHERE_BOOK", "Отношение к книгам"},
                                             {"MOVIES", 0, "", ""}}) {
        SCOPED_TRACE(c.caller);
        TTfInfo tree;
        SprDokLookupTree(tree, table, QLatin1String(c.caller));
        EXPECT_EQ(tree.TreeMode, c.treeMode);
        // Without grouping the group settings have no meaning, so the rest is checked for mode 2
        // alone.
        if (c.treeMode != 2) continue;
        EXPECT_EQ(tree.GroupTableCodeField, QLatin1String(c.groupField));
        EXPECT_EQ(tree.ByGroupsTitle, QString::fromUtf8(c.byGroups));
        EXPECT_EQ(tree.GroupTable, QStringLiteral("KOD_SPR"));
        // For OPLATA the condition reads KOD_TYP='WHERE_OPL', which keeps the groups of that one
        // kind out of the shared table KOD_SPR.
        EXPECT_EQ(tree.ExtCondition, QStringLiteral("KOD_TYP='") + QLatin1String(c.groupField) + u'\'');
        EXPECT_EQ(tree.AllGroupsTitle, QStringLiteral("Все типы документов"));
        EXPECT_FALSE(tree.GroupsEditable);
        EXPECT_FALSE(tree.GroupsMovable);
        EXPECT_EQ(tree.GroupFilterFlags, 1);
        EXPECT_FALSE(tree.GroupByRestrict);
    }
    // The personnel orders' types only.
    TTfInfo orders;
    // This call also narrows the table passed to it: two types are stored and the count below
    // finds one.
    SprDokLookupTree(orders, table, QStringLiteral("CH_70_S"));
    EXPECT_EQ(orders.Title, QStringLiteral("Типы документов с таблицей работников"));
    int rows = 0;
    for (table.First(); !table.Eof(); table.Next()) ++rows;
    EXPECT_EQ(rows, 1);
}

TEST_P(SprDokCard, F7OnTheBooksColumnsCollectsAccountsAndSaysWhereThereIsNoBook)
{
    lookupField = QStringLiteral("CH");
    Open("REP_CHETS");
    // Choosing 26 gives "20,26" on the row that has 20, and plain "26" on the empty row, with no
    // leading comma. An empty choice is a cancel and leaves "20".
    for (const auto& [id, chosen, expected] : std::vector<std::tuple<int, QString, QString>>{
             {1, QStringLiteral("26"), QStringLiteral("20,26")},
             {2, QStringLiteral("26"), QStringLiteral("26")},
             {1, QString(), QStringLiteral("20")}}) {
        ASSERT_TRUE(Locate("ID", id));
        lookupValue = chosen;
        SprCallLookup(*GetTfSPR(), table.FieldByName(QStringLiteral("CHETS")));
        EXPECT_EQ(table.FieldByName(QStringLiteral("CHETS")).AsString().trimmed(), expected);
        // Nothing is posted, so the third case finds row 1 with its stored "20" again. After a
        // cancelled look-up the table may already be browsing.
        if (table.State() != dsBrowse) table.Cancel();
    }
    // A column with no case of its own and no grid of a screen form.
    Open("SPR_COD");
    // The answer is queued before the call, because the box is shown while the look-up runs.
    prompts.Answer(mrOk, QStringLiteral("Здесь справочник не предусмотрен!"));
    SprCallLookup(*GetTfSPR(), table.FieldByName(QStringLiteral("NAIM")));
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Здесь справочник не предусмотрен!"));
    // The address settings: a field of the table TBL_NAME names, "dbo." dropped.
    QString offeredTable, offeredCurrent;
    // Stands in for the field chooser: it notes which table was offered and picks the field CH
    // from the description it receives.
    SprLookupSteps().ChooseField = [&](const TTblInfo& fields, const QString& current) -> const TTblField* {
        offeredTable = fields.Alias;
        offeredCurrent = current;
        return fields.FindField(QStringLiteral("CH"));
    };
    Open("ADR_FIELDS");
    ASSERT_TRUE(Locate("ID", 1));
    prompts.Answer(mrOk, QStringLiteral("Сначала укажите имя таблицы"));
    SprCallLookup(*GetTfSPR(), table.FieldByName(QStringLiteral("NAME_REG")));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Выбор поля таблицы"));
    // Still empty, so the chooser was never reached: the missing table name is told first.
    EXPECT_TRUE(offeredTable.isEmpty());
    ASSERT_TRUE(Locate("ID", 2));
    SprCallLookup(*GetTfSPR(), table.FieldByName(QStringLiteral("NAME_REG")));
    EXPECT_EQ(offeredTable, QStringLiteral("PLAN_CH"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME_REG")).AsString().trimmed(), QStringLiteral("CH"));
    table.Cancel();
    // A name the dictionary lacks is refused with its error, the row unchanged.
    ASSERT_TRUE(Locate("ID", 3));
    // Emptied so that the check after the call tells this look-up from the one before.
    offeredTable.clear();
    EXPECT_TRUE(Outcome([&] { SprCallLookup(*GetTfSPR(), table.FieldByName(QStringLiteral("NAME_REG"))); }).contains(QStringLiteral("NO_TABLE")));
    EXPECT_TRUE(offeredTable.isEmpty());
    // The error came before the row was put into edit, so there is nothing to cancel.
    EXPECT_EQ(table.State(), dsBrowse);
    Open("SPR_COD");
    // The key of a code book: the number picker is left for later.
    prompts.Answer(mrOk, QStringLiteral("подбор номера"));
    SprCallLookup(*GetTfSPR(), table.FieldByName(QStringLiteral("COD")));
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Команда пока недоступна: подбор номера"));
}

TEST(PartnerPaths, APathEndingInTheOldCodeFollowsTheNewOne)
{
    struct TCase {
        const char* path;
        int oldCode, newCode;
        const char* expected;
        bool changed;
    };
    // The old code has to be the whole path or the whole last part after the dash. With old code
    // 0, "12-0" becomes "12-15", while "12-70" and "120" stay as they are although they end in the
    // character 0.
    for (const TCase& c : std::vector<TCase>{{"0", 0, 15, "15", true},
                                             {"12-0", 0, 15, "12-15", true},
                                             {"12-7", 7, 9, "12-9", true},
                                             {"7", 7, 9, "9", true},
                                             {"12-70", 0, 5, "12-70", false},
                                             {"120", 0, 5, "120", false},
                                             {"", 0, 5, "", false}}) {
        // Starts as the opposite of what is expected, so the comparison fails unless the function
        // writes the flag in both directions.
        bool changed = !c.changed;
        EXPECT_EQ(PartnerPathWithCode(QLatin1String(c.path), c.oldCode, c.newCode, &changed), QLatin1String(c.expected)) << c.path;
        EXPECT_EQ(changed, c.changed) << c.path;
    }
}

TEST_P(SprDokCard, ThePartnerCardOpensOrAddsAPartnerAndSettlesItsCodeAndPath)
{
    // The card's window: the test types into the card and saves it.
    std::function<void(TXTable&, TSaveCod1&)> type;
    // What the window returns: 1 means save, and any other value closes the card without storing
    // it.
    int result = 1;
    bool readOnly = false;
    QString shownCode;
    // Plays the user: notes what the card shows, lets the test type into it, then saves by the
    // same PartnerCardStore call each time. A failed store is returned as 2, like a card that was
    // not saved.
    PartnerCardSteps().ShowCard = [&](TXTable& card, TTfInfo&, TSaveCod1& save, bool viewOnly) {
        readOnly = viewOnly;
        shownCode = card.FieldByName(QStringLiteral("COD1")).AsString();
        if (type) type(card, save);
        if (result != 1) return result;
        TMasOb places;
        places.LoadSmart(&card, 0);
        return PartnerCardStore(save, places) ? 1 : 2;
    };
    // Counts in the database anew at each call, so rows added by SQL are seen as well.
    const auto partners = [this] { return Count(QStringLiteral("SELECT COUNT(*) FROM PARTNERS")); };

    // Code 0: a new partner under the next code, its blank path becoming the code.
    qint32 code = 0;
    type = [](TXTable& card, TSaveCod1&) { card.FieldByName(QStringLiteral("PYR3")).SetValue(QStringLiteral("Новый")); };
    // The code is passed by reference and comes back as the code the partner was stored under,
    // here 15 as the one after 14.
    ASSERT_TRUE(OpenPartnerCard(code));
    EXPECT_EQ(code, 15);
    EXPECT_EQ(shownCode, QStringLiteral("15"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PATH FROM PARTNERS WHERE COD1 = 15")), QStringLiteral("15"));

    // A missing code answered No adds nothing; Yes adds it under that code.
    code = 40;
    prompts.Answer(mrNo, QStringLiteral("Партнер с кодом 40 не найден в справочнике.\nБудем добавлять?"));
    EXPECT_FALSE(OpenPartnerCard(code));
    // Four are the three from SetUp and the new 15; the answer No has added none.
    EXPECT_EQ(partners(), 4);
    prompts.Answer(mrYes, QStringLiteral("Партнер с кодом 40 не найден"));
    EXPECT_TRUE(OpenPartnerCard(code));
    EXPECT_EQ(code, 40);
    EXPECT_EQ(partners(), 5);

    // A group with members keeps its code; a code another partner has is refused.
    code = 12;
    QString refusal;
    type = [&](TXTable& card, TSaveCod1& save) {
        card.Edit();
        refusal = Outcome([&] { PartnerCardValidateCode(save, card.FieldByName(QStringLiteral("COD1"))); });
    };
    // From here the card is closed without saving, so the attempts to change a code leave nothing
    // in the database.
    result = 2;
    EXPECT_FALSE(OpenPartnerCard(code));
    EXPECT_EQ(shownCode, QStringLiteral("12"));
    EXPECT_EQ(refusal, QString());  // its own code
    // Here the check is reached by setting the field, not by calling it. Code 50 is free, so the
    // refusal is due to partner 13, whose SUBCOD is 12.
    type = [&](TXTable& card, TSaveCod1&) {
        card.Edit();
        refusal = Outcome([&] { card.FieldByName(QStringLiteral("COD1")).SetValue(QVariant(50)); });
    };
    EXPECT_FALSE(OpenPartnerCard(code));
    EXPECT_EQ(refusal, QStringLiteral("В группе с кодом 12 имеются партнеры.\nКод группы менять нельзя"));
    code = 14;
    type = [&](TXTable& card, TSaveCod1&) {
        card.Edit();
        TField& cod = card.FieldByName(QStringLiteral("COD1"));
        // 13 belongs to another partner, while 0 and -3 are no codes at all. After each refusal
        // the field must still hold 14.
        for (int value : {13, 0, -3}) refusal += Outcome([&] { cod.SetValue(QVariant(value)); }) + u'|';
        EXPECT_EQ(cod.AsInteger(), 14);
    };
    // The loop appends to this string, which still holds the message of the group before.
    refusal.clear();
    EXPECT_FALSE(OpenPartnerCard(code));
    EXPECT_EQ(refusal, QStringLiteral("В справочнике партнеров уже есть такой код|Какой-то код должен быть задан!|"
                                      "Какой-то код должен быть задан!|"));

    // A code typed into the card and taken by another user before the save gives way to the
    // next free one, and a path ending in the old code follows it.
    result = 1;
    code = 13;
    type = [&](TXTable& card, TSaveCod1&) {
        card.Edit();
        // 60 is free at this moment, so typing it passes the check. The row inserted next takes it
        // before the save, which must then notice and move on to 61.
        card.FieldByName(QStringLiteral("COD1")).SetValue(QVariant(60));
        Exec(QStringLiteral("INSERT INTO PARTNERS (COD1, SUBCOD, PATH, PYR3) VALUES (60, 0, '60', 'Чужой')"));
    };
    ASSERT_TRUE(OpenPartnerCard(code));
    EXPECT_EQ(code, 61);
    // The path follows the code really stored, not the one typed: 12-13 becomes 12-61, keeping its
    // group part.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PATH FROM PARTNERS WHERE COD1 = 61")), QStringLiteral("12-61"));
    // The partner was given a new code, not copied, so nothing is left under 13.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PARTNERS WHERE COD1 = 13")), 0);

    // A path ending in neither form of the code stays.
    Exec(QStringLiteral("UPDATE PARTNERS SET PATH = 'X-1' WHERE COD1 = 14"));
    code = 14;
    type = [&](TXTable& card, TSaveCod1&) {
        card.Edit();
        card.FieldByName(QStringLiteral("COD1")).SetValue(QVariant(70));
    };
    ASSERT_TRUE(OpenPartnerCard(code));
    // The last part of the path is 1 and the old code was 14, so the path is not rewritten when
    // the code becomes 70.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PATH FROM PARTNERS WHERE COD1 = 70")), QStringLiteral("X-1"));

    // Rights: read-only opens in view mode; refused or another user's partner opens nothing.
    type = nullptr;
    SetTfMenuAccessProvider([](const QString&) { return kTfReadOnly; });
    code = 12;
    // The view is closed without saving; the test is about the flag the card is opened with.
    result = 2;
    EXPECT_FALSE(OpenPartnerCard(code));
    EXPECT_TRUE(readOnly);
    // Emptied so that it stays empty if the card is not shown, which is how the next cases tell
    // that nothing was opened.
    shownCode.clear();
    SetTfMenuAccessProvider([](const QString&) { return kTfDenied; });
    EXPECT_FALSE(OpenPartnerCard(code));
    EXPECT_TRUE(shownCode.isEmpty());
    // Full rights joined with the bit that limits them to the user's own records. The step below
    // then says that this partner belongs to someone else.
    SetTfMenuAccessProvider([](const QString&) { return kTfFull | kTfOwnRecordsBit; });
    PartnerCardSteps().IsOwnRecord = [](TXTable&) { return false; };
    prompts.Answer(mrOk, QStringLiteral("Этот партнер включен в справочник другим оператором"));
    EXPECT_FALSE(OpenPartnerCard(code));
    EXPECT_TRUE(shownCode.isEmpty());
    // A negative code names no partner.
    SetTfMenuAccessProvider(nullptr);
    // Unlike 0, which asks for a new partner, a negative code is refused with a box, and the
    // variable keeps its value.
    code = -5;
    prompts.Answer(mrOk, QStringLiteral("Какой-то код должен быть задан!"));
    EXPECT_FALSE(OpenPartnerCard(code));
    EXPECT_EQ(code, -5);
    // Six are the three from SetUp with 15, 40 and the inserted 60. The changes of 13 to 61 and 14
    // to 70 added no rows.
    EXPECT_EQ(partners(), 6);
}

// The tests of the fixture run once for each server, while the test of the paths works on strings
// alone and runs once.
INSTANTIATE_TEST_SUITE_P(Servers, SprDokCard, kBothServers, XTableDriverName);

}  // namespace
