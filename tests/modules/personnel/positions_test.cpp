// Positions and staff categories on both servers: the place actions of screen forms (the name
// and code kept in step, the messages, the padded code), the F7 choice, the category check,
// and the table-form routines (strict columns by kfg_Dolgn, the partner filled, cleared or
// left, the look-up into an empty table, SPRDOLGN itself never touched).

#include "personnel_fixture.h"

#include "common/mvalue.h"
#include "common/valid_info.h"
#include "configdb/config_dialog_params.h"
#include "modules/personnel/positions.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "common/app_exception.h"

namespace {

// A look-up window that chooses the row whose field holds the value.
class ChoosingLookup final : public TTfLookupWindow {
public:
    ChoosingLookup(QString field, QString value) : field_(std::move(field)), value_(std::move(value)) {}
    QObject* Form() override { return &form_; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& c) override { caption_ = c; }
    // Keeps a plain pointer to the caller's table, which must outlive the window's use of it;
    // ShowModal moves the cursor of that same table.
    void Init(TXTable& t, TTfInfo&, TTfCom*) override { table_ = &t; }
    // An empty value stands for a window closed without a choice: the result is false and the
    // table is not touched. Otherwise Init must have run first, and the found row becomes the
    // current one, from which the caller can read the choice.
    bool ShowModal() override { return !value_.isEmpty() && table_->Locate(field_, Variant(value_)); }

private:
    QString field_, value_;
    QObject form_;
    QString caption_;
    TXTable* table_ = nullptr;
};

QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

class Positions : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that method only, so without this check
        // the set-up would go on without its tables.
        if (HasFailure()) return;
        SetApplicationTitle(QStringLiteral("Трамин"));
        // kfg_Dolgn and cfg_SprMol as the program declares them.
        PackageConfigParams().Register(*cfg);
        {
            TTblInfo info;
            Describe(info, QStringLiteral("SPRDOLGN"));
            AddField(info, "DOLGN", 1, 60);
            AddField(info, "KOD_DOLG", 1, 5);
            // The tests lean on these two rows: "12" padded to five digits is 00012, the first
            // row, while "99" and "Директор" match nothing.
            MakeTable(info, {{Q("Бухгалтер"), QStringLiteral("00012")}, {Q("Кассир"), QStringLiteral("00007")}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("SHTAT"));
            AddField(info, "PR_SHT", 0, 0, 0, {}, 11);
            AddField(info, "NAME", 1, 40);
            // Category 5 is the sole row, so 9 serves as the missing category.
            MakeTable(info, {{5, Q("Рабочие")}});
        }
        {
            // A staff document: the position by its places, a second pair linked by group.
            TTblInfo info;
            Describe(info, QStringLiteral("PRIKAZ"));
            AddField(info, "ID", 0, 0, 0, {}, 11);
            AddField(info, "DOLGN", 1, 60)->ElementName = "POL@DOLG";
            AddField(info, "KOD_DOLG", 1, 5)->ElementName = "POL@KOD_DOLG";
            // The second pair has no place element; its two fields are partners through the shared
            // group number 2. The first letter picks the size: DOLGN2 gets 60 like DOLGN, KOD2
            // gets 5 like KOD_DOLG. The look-up type starts at 1 so that a raise to 3 can be seen.
            for (auto [name, group] : {std::pair{"DOLGN2", "DOLGN"}, {"KOD2", "KOD_DOLG"}}) {
                TTblField* f = AddField(info, QLatin1String(name), 1, name[0] == 'D' ? 60 : 5);
                f->AccountGroup = QLatin1String(group);
                f->LookupType = 1;
                f->LookupForm = QStringLiteral("SPRDOLGN");
                f->LinkField = QLatin1String(group);
                f->GroupNumber = 2;
            }
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = "PRIKAZ_PK";
            pk->Key = "ID";
            pk->Primary = pk->Unique = true;
            MakeTable(info, {});
        }
    }
    void TearDown() override
    {
        if (orders.Active()) orders.Close();
        if (lookups) SetTfLookupWindowMaker(std::move(previousMaker));
        PersonnelTest::TearDown();
    }
    void KeepPositions(bool on)
    {
        // The old row goes first, because a test may switch the setting more than once and would
        // otherwise leave two rows for one name.
        Exec(QStringLiteral("DELETE FROM X_VALUE WHERE XAR_OBOZ = 'kfg_Dolgn'"));
        // Five arguments choose the AddRow of ConfigDBTest, which the fixture keeps visible with a
        // using declaration; the fixture's own AddRow takes an alias, a number and a date and
        // fills subordinate tables.
        AddRow(QStringLiteral("kfg_Dolgn"), QString(), QString(), QString(), on ? QStringLiteral("1") : QStringLiteral("0"));
        cfg->IncConfigChangeCount();
    }
    // The positions book as a look-up form; the window chooses the row whose `field` is `value`.
    void WithLookup(const QString& field, const QString& value)
    {
        // The store and its two forms are made on the first call; a later call in the same test
        // changes only the row that the window will choose. The flag also tells TearDown that a
        // window maker was set.
        if (!lookups) {
            lookups = true;
            WithTableForms({"SPRDOLGN", "SHTAT"});
        }
        previousMaker = SetTfLookupWindowMaker([field, value](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) {
            // The window works on the table that Init receives, not on the one passed to the
            // maker, which is left unused here.
            return std::make_unique<ChoosingLookup>(field, value);
        });
    }
    // The two position places of a staff document's screen form, and a category place.
    struct TPlaces {
        TMasOb array;
        TPlaces()
        {
            for (const char* name : {"DOLG", "KOD_DOLG", "KATEG"})
                array.AddMesto(new TMesto(TMName(QString(), QLatin1String(name), QLatin1String(name), QString(),
                                                 QStringLiteral("POL"), QString(), QString()),
                                          0, 0));
        }
        // The full name is the group and the place joined by @, so "DOLG" finds POL@DOLG, the same
        // name that the DOLGN field of PRIKAZ has as its element.
        TMesto* Place(const char* name) { return array.FindMesto(QStringLiteral("POL@") + QLatin1String(name)); }
    };
    template <class Info, class Proc>
    Info Run(TPlaces& places, const char* action, const char* place, const TMValue& value, bool fromLookup = false)
    {
        // The action is looked up by its exported name, and Proc must be the signature that goes
        // with Info. An unknown name fails the test here, and the check before the call then keeps
        // a null pointer from being called.
        auto proc = FindExportAs<Proc>(QLatin1String(action));
        EXPECT_NE(proc, nullptr) << action;
        Info info;
        info.Value = value;
        // The branch is discarded at compile time for TF7Info, so that type needs no FromLookup
        // member.
        if constexpr (std::is_same_v<Info, TValidInfo>) info.FromLookup = fromLookup;
        if (proc) proc(InitFieldActionEnv(), &info, places.Place(place), &places.array);
        // The result for the place itself comes back in info; what the action gave the partner is
        // read from places afterwards.
        return info;
    }
    // Reading the last element of an empty list would be undefined, so no message gives an empty
    // text.
    QString LastShown() const { return prompts.shown().empty() ? QString() : prompts.shown().back().text; }

    TXTable orders;
    bool lookups = false;
    TTfLookupWindowMaker previousMaker;
};

TEST_P(Positions, APlaceFindsItsPositionAndGivesThePartnerTheOtherKey)
{
    const QString nameMissing = Q("Должность \"Директор\" не найдена в справочнике должностей");
    const QString codeMissing = Q("Шифр \"99\" не найден в справочнике должностей");
    struct Case {
        const char* action;
        const char* place;
        const char* partner;
        QString typed;
        bool apply;
        QString partnerAfter;
        QString shown;
    } cases[] = {
        {"TDolgnValidaction", "DOLG", "KOD_DOLG", "", true, "", ""},                  // blank: partner emptied
        {"TKod_dolgValidaction", "KOD_DOLG", "DOLG", " ", true, "", ""},
        {"TDolgnValidaction", "DOLG", "KOD_DOLG", Q("Бухгалтер"), true, "00012", ""},
        {"TKod_dolgValidaction", "KOD_DOLG", "DOLG", "00007", true, Q("Кассир"), ""},
        {"TKod_dolgValidaction", "KOD_DOLG", "DOLG", "12", true, Q("Бухгалтер"), ""},  // padded with zeros
        {"TDolgnValidaction", "DOLG", "KOD_DOLG", Q("Директор"), false, "", nameMissing},
        {"TKod_dolgValidaction", "KOD_DOLG", "DOLG", "99", false, "", codeMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action + std::string(" ") + c.typed.toStdString());
        TPlaces places;
        // The partner starts with "old" so that an emptied place differs from one left alone. The
        // refused cases expect "" as well: a name or code that is not found also empties the
        // partner.
        places.Place(c.partner)->Value = TMValue(QStringLiteral("old"));
        // The list of messages grows over the cases, so each one compares the growth, 0 or 1, and
        // not the total.
        const size_t before = prompts.shown().size();
        if (!c.shown.isEmpty()) prompts.Answer(1);
        // For the typed code "12" the action looks for 00012 and gives the partner "Бухгалтер",
        // yet the value in info stays "12".
        const TValidInfo info = Run<TValidInfo, TValidActionProc>(places, c.action, c.place, TMValue(c.typed));
        EXPECT_EQ(info.Apply, c.apply);
        EXPECT_EQ(info.Value.AsString(), c.typed);  // the place keeps the text as typed
        EXPECT_EQ(places.Place(c.partner)->Value.AsString().trimmed(), c.partnerAfter);
        EXPECT_EQ(prompts.shown().size(), before + (c.shown.isEmpty() ? 0 : 1));
        if (!c.shown.isEmpty()) EXPECT_EQ(LastShown(), c.shown);
    }
}

TEST_P(Positions, F7ChoosesAPositionForThePlaceAndItsPartner)
{
    // The window picks the row by its code in both halves of the test; which key lands in the
    // place and which in the partner depends on the action called.
    WithLookup(QStringLiteral("KOD_DOLG"), QStringLiteral("00007"));
    TPlaces places;
    TF7Info info = Run<TF7Info, TF7ActionProc>(places, "TDolgnSpraction", "DOLG", TMValue());
    EXPECT_TRUE(info.Apply);
    EXPECT_EQ(info.Value.AsString().trimmed(), Q("Кассир"));
    EXPECT_EQ(places.Place("KOD_DOLG")->Value.AsString().trimmed(), QStringLiteral("00007"));

    TPlaces codes;
    info = Run<TF7Info, TF7ActionProc>(codes, "TKod_dolgSpraction", "KOD_DOLG", TMValue());
    EXPECT_TRUE(info.Apply);
    EXPECT_EQ(info.Value.AsString().trimmed(), QStringLiteral("00007"));
    EXPECT_EQ(codes.Place("DOLG")->Value.AsString().trimmed(), Q("Кассир"));

    // Nothing chosen: nothing given to either place.
    WithLookup(QStringLiteral("KOD_DOLG"), QString());
    // New places start blank, so a partner still blank after the call shows that nothing was
    // written to it.
    TPlaces none;
    info = Run<TF7Info, TF7ActionProc>(none, "TDolgnSpraction", "DOLG", TMValue());
    EXPECT_FALSE(info.Apply);
    EXPECT_TRUE(none.Place("KOD_DOLG")->Value.IsBlank());
}

TEST_P(Positions, TheStaffCategoryIsCheckedUnlessZeroOrChosen)
{
    struct Case {
        int category;
        bool fromLookup;
        bool apply;
        bool shown;
    } cases[] = {{0, false, true, false}, {9, true, true, false}, {5, false, true, false}, {9, false, false, true}};
    // The two cases with 9 differ only in fromLookup: a missing category passes when it was chosen
    // from the look-up and is refused with a message when typed. Zero passes without being looked
    // for, and 5 passes because SHTAT has it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        TPlaces places;
        const size_t before = prompts.shown().size();
        if (c.shown) prompts.Answer(1);
        const TValidInfo info =
            Run<TValidInfo, TValidActionProc>(places, "TKategValidaction", "KATEG", TMValue(c.category), c.fromLookup);
        EXPECT_EQ(info.Apply, c.apply);
        // Stops the test when the count is wrong, so that the text check below does not compare an
        // older message.
        ASSERT_EQ(prompts.shown().size(), before + (c.shown ? 1 : 0));
        if (c.shown) EXPECT_EQ(LastShown(), Q("Категория персонала 9 не найдена в справочнике"));
    }
    WithLookup(QStringLiteral("PR_SHT"), QStringLiteral("5"));
    TPlaces places;
    const TF7Info info = Run<TF7Info, TF7ActionProc>(places, "TKategSpraction", "KATEG", TMValue());
    EXPECT_TRUE(info.Apply);
    EXPECT_EQ(info.Value.AsInteger(), 5);
}

TEST_P(Positions, TheKindOfAPositionField)
{
    struct Case {
        const char* group;
        const char* element;
        TPositionField kind;
    } cases[] = {
        {"DOLGN", "", TPositionField::Name},       {"", "POL@DOLG", TPositionField::Name},
        {"KOD_DOLG", "", TPositionField::Code},    {"", "X@KOD_DOLG", TPositionField::Code},
        {"KOD_DOLG", "POL@DOLG", TPositionField::Code},  // both: a code field
        {"", "POL@DOLGN", TPositionField::None},   {"OTDEL", "POL@COD", TPositionField::None},
    };
    // The group and the element use different words for a name: the group is DOLGN, but the
    // element ends in DOLG, so POL@DOLGN is no position field. The part before @ does not decide,
    // as X@KOD_DOLG shows, and a code group outweighs a name element.
    for (const Case& c : cases) {
        TTblField f;
        f.AccountGroup = QLatin1String(c.group);
        f.ElementName = QLatin1String(c.element);
        EXPECT_EQ(PositionFieldKind(f), c.kind) << c.group << " " << c.element;
    }
}

TEST_P(Positions, TableFormColumnsAreMadeStrictOnlyWhenPositionsAreKept)
{
    // DolgnTableInit changes the description and the form it is given, so each block reads a new
    // pair. Only DOLGN and DOLGN2 get columns; KOD_DOLG and KOD2 are left without, to show what is
    // done for fields that have none.
    const auto initialised = [&](bool grid, const QString& alias) {
        auto info = std::make_unique<TTblInfo>();
        GetTblMan()->ReadTblInfo(alias, *info);
        auto form = std::make_unique<TTfInfo>();
        for (const char* name : {"DOLGN", "DOLGN2"}) {
            TTfColumn* c = form->Columns.Add();
            c->ColName = c->FieldAlias = QLatin1String(name);
        }
        DolgnTableInit(*info, *form, grid);
        return std::pair{std::move(info), std::move(form)};
    };
    // Off: nothing changes.
    KeepPositions(false);
    {
        auto [info, form] = initialised(false, QStringLiteral("PRIKAZ"));
        EXPECT_EQ(info->FindField(QStringLiteral("DOLGN2"))->LookupType, 1);
        EXPECT_FALSE(form->FindColumn(QStringLiteral("DOLGN"))->FieldChangeHandled);
    }
    KeepPositions(true);
    {
        // A table form: the linked field raised to strict control; the place-bound column
        // answered by the program; the field without a column gets the handler marks.
        auto [info, form] = initialised(false, QStringLiteral("PRIKAZ"));
        // Raised from the 1 that SetUp stored to 3, which the block above shows does not happen
        // with the setting off.
        EXPECT_EQ(info->FindField(QStringLiteral("DOLGN2"))->LookupType, 3);
        const TTfColumn* dolgn = form->FindColumn(QStringLiteral("DOLGN"));
        EXPECT_TRUE(dolgn->FieldChangeHandled && dolgn->CallLookupHandled && dolgn->FieldValidateHandled);
        const TTfColumn* linked = form->FindColumn(QStringLiteral("DOLGN2"));
        EXPECT_TRUE(linked->FieldChangeHandled);
        EXPECT_FALSE(linked->CallLookupHandled);  // raised: the table layer checks it
        const TTblField* kod2 = info->FindField(QStringLiteral("KOD2"));
        EXPECT_EQ(kod2->LookupType, 3);
        EXPECT_TRUE(kod2->HandlerMarks[1]);
        EXPECT_FALSE(kod2->HandlerMarks[0] || kod2->HandlerMarks[2]);
        // KOD_DOLG has a place element: no marks, no column.
        EXPECT_FALSE(info->FindField(QStringLiteral("KOD_DOLG"))->HandlerMarks[1]);
        // In a table form the missing column of KOD2 is answered by marks on the field, so the
        // count stays at two.
        EXPECT_EQ(form->Columns.Count(), 2);
    }
    {
        // The grid of a screen form: the link copied into the column, the field left; a
        // hidden column added for the linked code field.
        auto [info, form] = initialised(true, QStringLiteral("PRIKAZ"));
        // The field keeps its 1 and the column carries the 3 instead, together with the form name
        // and the group number 2 copied from the field.
        EXPECT_EQ(info->FindField(QStringLiteral("DOLGN2"))->LookupType, 1);
        const TTfColumn* linked = form->FindColumn(QStringLiteral("DOLGN2"));
        EXPECT_EQ(linked->LinkType, 3);
        EXPECT_EQ(linked->LinkTf, QStringLiteral("SPRDOLGN"));
        EXPECT_EQ(linked->LookupGroupNo, 2);
        const TTfColumn* added = form->FindColumn(QStringLiteral("KOD2"));
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(added->Hidden && added->FieldChangeHandled);
        EXPECT_EQ(added->LinkType, 3);
        // Two columns from the start and one added for KOD2; KOD_DOLG, which has a place element,
        // gets none here either.
        EXPECT_EQ(form->Columns.Count(), 3);
    }
    {
        // The positions book itself.
        auto [info, form] = initialised(false, QStringLiteral("SPRDOLGN"));
        // The setting is still on at this point, so it is the table SPRDOLGN itself that keeps the
        // column unmarked.
        EXPECT_FALSE(form->FindColumn(QStringLiteral("DOLGN"))->FieldChangeHandled);
    }
}

TEST_P(Positions, ATableFieldFillsClearsOrLeavesItsPartner)
{
    orders.LoadTblAlias(QStringLiteral("PRIKAZ"));
    orders.Open();
    // The whole check runs on one row that is never posted; the Cancel further down drops it.
    orders.Append();
    TField& dolgn = orders.FieldByName(QStringLiteral("DOLGN"));
    TField& kod = orders.FieldByName(QStringLiteral("KOD_DOLG"));
    TField& dolgn2 = orders.FieldByName(QStringLiteral("DOLGN2"));
    TField& kod2 = orders.FieldByName(QStringLiteral("KOD2"));

    // Validation: the partner of the same place group, and the one of the same link group.
    dolgn.SetAsString(Q("Кассир"));
    // True means that the routine took the field as its own; a refusal comes as an exception,
    // which Outcome turns into text below.
    EXPECT_TRUE(DolgnFieldValidate(dolgn));
    EXPECT_EQ(kod.AsString().trimmed(), QStringLiteral("00007"));
    kod2.SetAsString(QStringLiteral("00012"));
    EXPECT_TRUE(DolgnFieldValidate(kod2));
    EXPECT_EQ(dolgn2.AsString().trimmed(), Q("Бухгалтер"));
    // A code without its zeros is not found quietly; a missing name is refused with the text.
    kod.SetAsString(QStringLiteral("7"));
    // The place action pads a short code, but the field routine does not: "7" is refused here
    // although 00007 exists.
    EXPECT_EQ(Outcome([&] { DolgnFieldValidate(kod); }), Q("Шифр \"7\" не найден в справочнике должностей"));
    dolgn.SetAsString(Q("Директор"));
    EXPECT_EQ(Outcome([&] { DolgnFieldValidate(dolgn); }), Q("Должность \"Директор\" не найдена в справочнике должностей"));
    // The refusals were raised to the caller, so no message window may have been shown so far.
    EXPECT_EQ(prompts.shown().size(), 0u);
    // Not a position field; the positions book itself.
    EXPECT_FALSE(DolgnFieldValidate(orders.FieldByName(QStringLiteral("ID"))));

    // Clearing a name: its partner stays unless positions are kept.
    kod.SetAsString(QStringLiteral("00007"));
    dolgn.Clear();
    KeepPositions(false);
    EXPECT_TRUE(DolgnFieldChange(dolgn));
    // The name is empty and the code still filled, so the next call, with the setting turned on,
    // starts from the same state and differs only in the setting.
    EXPECT_EQ(kod.AsString().trimmed(), QStringLiteral("00007"));
    KeepPositions(true);
    std::vector<TField*> changed;
    orders.FChangedFields = &changed;
    EXPECT_TRUE(DolgnFieldChange(dolgn));
    // The table is a member of the fixture and outlives the local list, so the pointer must be
    // taken back before the test ends.
    orders.FChangedFields = nullptr;
    EXPECT_TRUE(kod.IsNull());
    EXPECT_EQ(changed, std::vector<TField*>{&kod});
    // A flag left on would make the next call decline the field, as the following block shows.
    EXPECT_FALSE(orders.FChecksOff);
    // While the program changes the table, nothing is taken.
    kod2.SetAsString(QStringLiteral("00012"));
    dolgn2.Clear();
    orders.FChecksOff = true;
    // Positions are kept and the name is empty, so without the flag this call would empty KOD2 as
    // the one above emptied KOD_DOLG.
    EXPECT_FALSE(DolgnFieldChange(dolgn2));
    orders.FChecksOff = false;
    EXPECT_EQ(kod2.AsString().trimmed(), QStringLiteral("00012"));
    orders.Cancel();

    TXTable book;
    book.LoadTblAlias(QStringLiteral("SPRDOLGN"));
    book.Open();
    // The book opens on its first row, "Бухгалтер" with 00012. With its name cleared and positions
    // kept, the three routines must still decline the field and leave the code.
    book.Edit();
    book.FieldByName(QStringLiteral("DOLGN")).Clear();
    EXPECT_FALSE(DolgnFieldChange(book.FieldByName(QStringLiteral("DOLGN"))));
    EXPECT_FALSE(DolgnFieldValidate(book.FieldByName(QStringLiteral("DOLGN"))));
    EXPECT_FALSE(DolgnCallLookup(book.FieldByName(QStringLiteral("DOLGN"))));
    EXPECT_EQ(book.FieldByName(QStringLiteral("KOD_DOLG")).AsString().trimmed(), QStringLiteral("00012"));
    book.Cancel();
}

TEST_P(Positions, F7OnAColumnOfAnEmptyTableAppendsARowWithTheChosenPosition)
{
    WithLookup(QStringLiteral("DOLGN"), Q("Бухгалтер"));
    orders.LoadTblAlias(QStringLiteral("PRIKAZ"));
    // Ties the table's validation event to the routine that finds a position and fills the partner
    // field, as the direct calls in the previous test do by hand.
    orders.FOnFieldValidate = [](TField& f) { DolgnFieldValidate(f); };
    orders.TblInfo().FindField(QStringLiteral("DOLGN"))->HandlerMarks[0] = true;
    orders.Open();
    ASSERT_TRUE(orders.IsEmpty());
    EXPECT_TRUE(DolgnCallLookup(orders.FieldByName(QStringLiteral("DOLGN"))));
    // The look-up itself began the new row, since the table was empty and the test has not called
    // Append.
    EXPECT_EQ(orders.State(), dsInsert);
    EXPECT_EQ(orders.FieldByName(QStringLiteral("DOLGN")).AsString().trimmed(), Q("Бухгалтер"));
    EXPECT_EQ(orders.FieldByName(QStringLiteral("KOD_DOLG")).AsString().trimmed(), QStringLiteral("00012"));
    // ID is the primary key and the look-up does not supply it, so it must be set before the row
    // is posted.
    orders.FieldByName(QStringLiteral("ID")).SetAsInteger(1);
    orders.Post();
    // A separate query reads the code back, which shows that it reached the database and not just
    // the row buffer.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT KOD_DOLG FROM PRIKAZ WHERE ID = 1")), QStringLiteral("00012"));
    // Nothing chosen: the field is taken, nothing written.
    WithLookup(QStringLiteral("DOLGN"), QString());
    EXPECT_TRUE(DolgnCallLookup(orders.FieldByName(QStringLiteral("DOLGN"))));
    // The table now has a row, and a look-up without a choice must not put it into editing; the
    // result is still true because the field is a position field.
    EXPECT_EQ(orders.State(), dsBrowse);
}

// Runs each test of the suite once on SQLite and once on Firebird; the fixture takes the server
// kind of its tables from this parameter.
INSTANTIATE_TEST_SUITE_P(Servers, Positions, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
