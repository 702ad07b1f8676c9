// Staff fields linked to the staffing book on both servers: the wage codes of a category from
// SHTAT and KODTAB, the link group filled from the row checked or chosen (the placeholders
// PARAM11 and PARAM12 read through the row's category, a missing column emptied, a missing
// link field told), a code the book lacks refused with nothing changed, the caller's mark of
// a change by the program kept, the choice of an assignment for a staff document, and the
// work orders' staffing column.

#include "personnel_fixture.h"

#include "common/mvalue.h"
#include "common/valid_info.h"
#include "documents/ree_guards.h"
#include "documents/ree_handlers.h"
#include "documents/ree_lookups.h"
#include "modules/personnel/staff_links.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_lookup.h"

namespace {

class ChoosingLookup final : public TTfLookupWindow {
public:
    ChoosingLookup(QString field, QString value) : field_(std::move(field)), value_(std::move(value)) {}
    QObject* Form() override { return &form_; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& c) override { caption_ = c; }
    void Init(TXTable& t, TTfInfo&, TTfCom*) override { table_ = &t; }
    bool ShowModal() override { return !value_.isEmpty() && table_->Locate(field_, Variant(value_)); }

private:
    QString field_, value_;
    QObject form_;
    QString caption_;
    TXTable* table_ = nullptr;
};

QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

class StaffLinks : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        if (HasFailure()) return;
        {
            TTblInfo info;
            Describe(info, QStringLiteral("SHTAT"));
            AddField(info, "PR_SHT", 0, 0, 0, {}, 11);
            AddField(info, "KOD_TARIF", 1, 5);
            AddField(info, "KOD_OKLAD", 1, 5);
            MakeTable(info, {{1, QStringLiteral("15"), QStringLiteral("16")}, {2, QStringLiteral("15"), QVariant()}, {3, QVariant(), QVariant()}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("KODTAB"));
            AddField(info, "KOD_ZPL", 1, 5);
            AddField(info, "NOM_PRM", 1, 5);
            AddField(info, "TARGUM", 1, 2);
            AddField(info, "IN_SHTRAST", 1, 1);
            MakeTable(info, {{QStringLiteral("201"), QVariant(), Q("УД"), QVariant()},
                             {QStringLiteral("101"), QVariant(), Q("РЧ"), QVariant()},
                             {QStringLiteral("102"), QStringLiteral("17"), Q("РД"), QVariant()},
                             {QStringLiteral("103"), QStringLiteral("18"), Q("РД"), QVariant()}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("SHTRAS"));
            AddField(info, "SHT_KOD", 1, 5);
            AddField(info, "TAB_N", 1, 5);
            AddField(info, "PR_SHT", 0, 0, 0, {}, 11);
            AddField(info, "NAME", 1, 20);
            for (const char* p : {"P11", "P12", "P15", "P16", "P17"})
                AddField(info, QLatin1String(p), 0, 10, 2)->Alias = QStringLiteral("PARAM") + QLatin1String(p + 1);
            MakeTable(info, {{QStringLiteral("001"), QStringLiteral("00007"), 1, Q("Слесарь"), 0, 0, 150, 2000, 0},
                             {QStringLiteral("002"), QStringLiteral("00008"), 3, Q("Токарь"), 0, 0, 160, 2100, 300}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("NARAD"));
            AddField(info, "ID", 0, 0, 0, {}, 11);
            const struct {
                const char* name;
                int kind;
                const char* link;
                int group;
            } fields[] = {{"SHT_KOD", 1, "SHT_KOD", 1}, {"NAME", 1, "NAME", 1}, {"TARIF", 0, "P11", 1},
                          {"OKLAD", 0, "P12", 1},      {"BAD", 1, "NOPE", 1},   {"OTHER", 1, "NAME", 0}};
            for (const auto& f : fields) {
                TTblField* d = AddField(info, QLatin1String(f.name), f.kind, f.kind == 1 ? 20 : 10, f.kind == 1 ? 0 : 2);
                d->LookupType = 1;
                d->LookupForm = QStringLiteral("SHTRAS");
                d->LinkField = QLatin1String(f.link);
                d->GroupNumber = f.group;
            }
            info.FindField(QStringLiteral("SHT_KOD"))->Caption = Q("Штатная единица");
            info.FindField(QStringLiteral("SHT_KOD"))->ElementName = QStringLiteral("NAZN@SHT_KOD");
            AddField(info, "TAB_N", 1, 5)->ElementName = QStringLiteral("POL@TAB_N");
            MakeTable(info, {});
        }
        WithTableForms({"SHTRAS"});
        orders.LoadTblAlias(QStringLiteral("NARAD"));
        orders.Open();
    }
    void TearDown() override
    {
        if (orders.Active()) orders.Close();
        if (chooser) SetTfLookupWindowMaker(std::move(previousMaker));
        PersonnelTest::TearDown();
    }
    void Choose(const QString& code)
    {
        TTfLookupWindowMaker made = SetTfLookupWindowMaker([code](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) {
            return std::make_unique<ChoosingLookup>(QStringLiteral("SHT_KOD"), code);
        });
        if (!chooser) previousMaker = std::move(made);
        chooser = true;
    }
    QString F(const char* name) { return orders.FieldByName(QLatin1String(name)).AsString().trimmed(); }
    TTblField& Desc(const char* name) { return *orders.TblInfo().FindFieldByName(QLatin1String(name)); }

    TXTable orders;
    bool chooser = false;
    TTfLookupWindowMaker previousMaker;
};

TEST_P(StaffLinks, TheWageCodesOfACategoryComeFromShtatThenFromThePayCodes)
{
    struct Case {
        int category;
        int count;
        QString first, second;
    } cases[] = {
        {1, 2, "15", "16"},   // both in SHTAT
        {2, 2, "15", "17"},   // the second from the first pay code of kind РД, by its parameter number
        {3, 2, "101", "17"},  // the first from a kind РЧ without a parameter number: its code
        {0, 2, "101", "17"},  // no category: SHTAT not read
        {9, 2, "101", "17"},  // a category SHTAT lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        QString codes[2] = {QStringLiteral("x"), QStringLiteral("y")};
        EXPECT_EQ(CategoryWageCodes(codes, c.category), c.count);
        EXPECT_EQ(codes[0], c.first);
        EXPECT_EQ(codes[1], c.second);
    }
    // A pay-code book without its fields.
    Exec(QStringLiteral("DELETE FROM KODTAB"));
    QString codes[2];
    EXPECT_EQ(CategoryWageCodes(codes, 3), 0);
    TTblInfo kodtab;
    GetTblMan()->ReadTblInfo(QStringLiteral("KODTAB"), kodtab);
    kodtab.FindField(QStringLiteral("TARGUM"))->Alias = QStringLiteral("KIND");
    GetTblMan()->SaveTblInfo(kodtab, false);
    EXPECT_EQ(Outcome([&] { CategoryWageCodes(codes, 3); }), Q("Таблица с псевдонимом KODTAB описана неверно"));
}

TEST_P(StaffLinks, ACheckedCodeFillsItsGroupThroughTheCategorysWageColumns)
{
    orders.Append();
    orders.FieldByName(QStringLiteral("OTHER")).SetAsString(QStringLiteral("keep"));
    orders.FieldByName(QStringLiteral("BAD")).SetAsString(QStringLiteral("keep"));
    // A code the book lacks: refused, nothing filled.
    orders.FieldByName(QStringLiteral("SHT_KOD")).SetAsString(QStringLiteral("999"));
    EXPECT_EQ(Outcome([&] { StaffLinkLookup(orders, Desc("SHT_KOD"), nullptr, QString(), false); }),
              Q("Штатная единица 999 не найден"));
    EXPECT_EQ(F("NAME"), QString());

    // Category 1: PARAM11 reads PARAM15, PARAM12 reads PARAM16; the field the book lacks told once.
    orders.FieldByName(QStringLiteral("SHT_KOD")).SetAsString(QStringLiteral("001"));
    orders.FChecksOff = true;  // the caller's own mark
    prompts.Answer(1, QStringLiteral("NOPE"));
    std::vector<TField*> changed;
    EXPECT_TRUE(StaffLinkLookup(orders, Desc("SHT_KOD"), &changed, QString(), false));
    EXPECT_TRUE(orders.FChecksOff);
    orders.FChecksOff = false;
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.shown().back().text.contains(Q("Ошибка настройки связи со справочником")));
    EXPECT_TRUE(prompts.shown().back().text.contains(Q("В описании таблицы нет поля 'NOPE'")));
    EXPECT_EQ(F("NAME"), Q("Слесарь"));
    EXPECT_EQ(F("TARIF"), QStringLiteral("150"));
    EXPECT_EQ(F("OKLAD"), QStringLiteral("2000"));
    EXPECT_EQ(F("BAD"), QStringLiteral("keep"));
    EXPECT_EQ(F("OTHER"), QStringLiteral("keep"));
    QStringList names;
    for (TField* f : changed) names << f->FieldName();
    EXPECT_EQ(names, QStringList({QStringLiteral("NAME"), QStringLiteral("TARIF"), QStringLiteral("OKLAD")}));

    // Category 3: the first code (101) names no column, so TARIF is emptied; PARAM17 for OKLAD.
    orders.FieldByName(QStringLiteral("SHT_KOD")).SetAsString(QStringLiteral("002"));
    prompts.Answer(1, QStringLiteral("NOPE"));
    EXPECT_TRUE(StaffLinkLookup(orders, Desc("SHT_KOD"), nullptr, QString(), false));
    EXPECT_FALSE(orders.FChecksOff);
    EXPECT_TRUE(orders.FieldByName(QStringLiteral("TARIF")).IsNull());
    EXPECT_EQ(F("OKLAD"), QStringLiteral("300"));
    EXPECT_EQ(F("NAME"), Q("Токарь"));
    orders.FieldByName(QStringLiteral("ID")).SetAsInteger(1);
    orders.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT OKLAD FROM NARAD WHERE ID = 1")), QStringLiteral("300"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM NARAD WHERE ID = 1")), Q("Токарь"));
}

TEST_P(StaffLinks, AnAssignmentIsChosenOnlyForADocumentWithAPersonnelNumber)
{
    orders.Append();
    TMasOb array;
    array.SetDataSet(&orders);
    for (auto [group, name] : {std::pair{"POL", "TAB_N"}, {"NAZN", "SHT_KOD"}, {"_FIELDS", "NAME"}, {"_FIELDS", "OKLAD"}})
        array.AddMesto(new TMesto(TMName(QString(), QLatin1String(name), QLatin1String(name), QString(),
                                         QLatin1String(group), QString(), QString()),
                                  0, 0));
    auto proc = FindExportAs<TValidActionProc>(QStringLiteral("TNaznoValidaction"));
    ASSERT_NE(proc, nullptr);
    TMesto* place = array.FindMesto(QStringLiteral("NAZN@SHT_KOD"));
    const auto run = [&] {
        TValidInfo info;
        proc(InitFieldActionEnv(), &info, place, &array);
        return info.Apply;
    };
    Choose(QStringLiteral("001"));
    prompts.Answer(1);
    EXPECT_FALSE(run());
    EXPECT_EQ(prompts.shown().back().caption, Q("Выбор назначения"));
    EXPECT_EQ(prompts.shown().back().text, Q("Сначала укажите табельный номер!"));
    EXPECT_EQ(F("SHT_KOD"), QString());

    array.FindMesto(QStringLiteral("POL@TAB_N"))->Value = TMValue(QStringLiteral("00007"));
    prompts.Answer(1, QStringLiteral("NOPE"));
    EXPECT_FALSE(run());  // the places are given their values; the action never applies
    EXPECT_EQ(place->Value.AsString().trimmed(), QStringLiteral("001"));
    EXPECT_EQ(array.FindMesto(QStringLiteral("_FIELDS@NAME"))->Value.AsString().trimmed(), Q("Слесарь"));
    EXPECT_EQ(array.FindMesto(QStringLiteral("_FIELDS@OKLAD"))->Value.AsInteger(), 2000);

    // A field without a link to a book.
    orders.TblInfo().FindFieldByName(QStringLiteral("SHT_KOD"))->LookupType = 0;
    prompts.Answer(1);
    EXPECT_FALSE(run());
    EXPECT_EQ(prompts.shown().back().text, Q("Для поля SHT_KOD не описана связь со справочником"));
    EXPECT_TRUE(prompts.AllAnswered());
    orders.Cancel();
}

// The registers' F7 and check of a work order's column reach the staffing book for SHT_KOD
// alone: the choice and a typed code fill the link group, a code the book lacks is refused, a
// blank one or one the program writes is not looked for.
TEST_P(StaffLinks, TheWorkOrdersStaffingColumnIsChosenAndCheckedInItsBook)
{
    TTfREE ree;
    // The registers' check reads the row through its places: these places are the assignment's.
    for (const char* name : {"SHT_KOD", "TAB_N"}) orders.TblInfo().FindFieldByName(QLatin1String(name))->ElementName.clear();
    orders.Append();
    orders.FieldByName(QStringLiteral("ID")).SetAsInteger(2);
    Choose(QStringLiteral("002"));
    prompts.Answer(1, QStringLiteral("NOPE"));
    ReeCallLookup(ree, orders.FieldByName(QStringLiteral("SHT_KOD")));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(F("SHT_KOD"), QStringLiteral("002"));
    EXPECT_EQ(F("NAME"), Q("Токарь"));
    EXPECT_EQ(F("OKLAD"), QStringLiteral("300"));
    EXPECT_FALSE(orders.FChecksOff);
    // Another column linked to the same book is not the staffing column.
    EXPECT_FALSE(WorkOrderStaffLookup(orders.FieldByName(QStringLiteral("NAME"))));

    const auto check = [&](const char* code) {
        orders.FChecksOff = true;
        orders.FieldByName(QStringLiteral("SHT_KOD")).SetAsString(QLatin1String(code));
        orders.FChecksOff = false;
        return Outcome([&] { ReeFieldValidate(ree, orders.FieldByName(QStringLiteral("SHT_KOD"))); });
    };
    EXPECT_EQ(check("999"), Q("Штатная единица 999 не найден"));
    EXPECT_EQ(F("NAME"), Q("Токарь"));
    EXPECT_EQ(check(""), QString());
    prompts.Answer(1, QStringLiteral("NOPE"));
    EXPECT_EQ(check("001"), QString());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(F("NAME"), Q("Слесарь"));
    EXPECT_EQ(F("OKLAD"), QStringLiteral("2000"));
    // Written by the program: not looked for.
    orders.FChecksOff = true;
    orders.FieldByName(QStringLiteral("SHT_KOD")).SetAsString(QStringLiteral("999"));
    EXPECT_EQ(Outcome([&] { ReeFieldValidate(ree, orders.FieldByName(QStringLiteral("SHT_KOD"))); }), QString());
    orders.FChecksOff = false;
    orders.FieldByName(QStringLiteral("SHT_KOD")).SetAsString(QStringLiteral("001"));
    orders.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SHT_KOD FROM NARAD WHERE ID = 2")), QStringLiteral("001"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM NARAD WHERE ID = 2")), Q("Слесарь"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT OKLAD FROM NARAD WHERE ID = 2")), QStringLiteral("2000"));
}

INSTANTIATE_TEST_SUITE_P(Servers, StaffLinks, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
