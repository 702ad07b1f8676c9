// The access of a table form opened by its alias: the first item in menu order that opens
// it decides, the submenus above it can only lower it; a form no item opens follows the
// setting for items without rights. Own records by the author fields.

#include "admin/menu_fixture.h"
#include "admin/tf_access.h"
#include "common/app_exception.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"

namespace {

// Builds one menu that holds the situations the tests ask about: a form under an open, a
// read-only, a closed and an authorised submenu, a form opened by two items, and forms at the top
// level. Rights are given after the tree is complete and are tied to items by their codes.
class TfAccessTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        OpenUnlisted();
        TCustMenuItems& tree = menu.Items();
        // The code serves as the caption too, and the alias is what the access lookup goes by.
        auto form = [](TCustMenuItems& level, const QString& code, const QString& alias) {
            TCustMenuItem* item = Leaf(level, code, code);
            item->Kind = mikTableForm;
            item->TfAlias = alias;
            return item;
        };
        TCustMenuItem* plain = Sub(tree, QStringLiteral("S1"), QStringLiteral("Открытое"));
        form(*plain->SubItems, QStringLiteral("F1"), QStringLiteral("TF_A"));
        TCustMenuItem* readOnly = Sub(tree, QStringLiteral("S_RO"), QStringLiteral("Только чтение"));
        form(*readOnly->SubItems, QStringLiteral("F2"), QStringLiteral("TF_B"));
        TCustMenuItem* closed = Sub(tree, QStringLiteral("S_NO"), QStringLiteral("Закрытое"));
        form(*closed->SubItems, QStringLiteral("F3"), QStringLiteral("TF_C"));
        // Two items open TF_D. Only F4 is restricted below and F5 stays open, so the answer shows
        // which of them was asked.
        form(tree, QStringLiteral("F4"), QStringLiteral("TF_D"));
        form(tree, QStringLiteral("F5"), QStringLiteral("TF_D"));
        form(tree, QStringLiteral("F6"), QStringLiteral("TF_E"));
        // The alias is in lower case on purpose: a later test looks for TF_G and must not find
        // this item.
        form(tree, QStringLiteral("F7"), QStringLiteral("tf_g"));
        TCustMenuItem* authSub = Sub(tree, QStringLiteral("S_AUTH"), QStringLiteral("С авторизацией"));
        form(*authSub->SubItems, QStringLiteral("F8"), QStringLiteral("TF_H"));
        const qint32 me = adm.CurrentUser.UserNumber;
        AddUser(adm.AddItemRights(QStringLiteral("S_RO")), me, kAccessReadOnly);
        Restrict(QStringLiteral("S_NO"));
        Restrict(QStringLiteral("F4"));
        // The last argument turns on the item's own authorisation, which comes back as
        // kTfOwnRecordsBit for TF_E. The same argument on the submenu S_AUTH leaves TF_H at plain
        // full access.
        AddUser(adm.AddItemRights(QStringLiteral("F6")), me, kAccessFull, {}, {}, true);
        AddUser(adm.AddItemRights(QStringLiteral("S_AUTH")), me, kAccessFull, {}, {}, true);
    }
};

}  // namespace

TEST_F(TfAccessTest, TheFirstItemThatOpensTheFormDecidesAndSubmenusOnlyLowerIt)
{
    const struct {
        const char* alias;
        int code;
    } cases[] = {
        {"TF_A", kTfFull},
        {"TF_B", kTfReadOnly},
        {"TF_C", kTfDenied},
        {"TF_D", kTfDenied},   // the first of two items is closed
        {"TF_E", kTfFull | kTfOwnRecordsBit},
        {"TF_H", kTfFull},     // a submenu's own authorisation is not applied
    };
    for (const auto& c : cases) EXPECT_EQ(GetTfMenuAccess(QLatin1String(c.alias)), c.code) << c.alias;
    // The item's authorisation under a read-only submenu.
    AddUser(adm.AddItemRights(QStringLiteral("F2")), adm.CurrentUser.UserNumber, kAccessFull, {}, {}, true);
    // F2 now grants full access with authorisation, and S_RO above it allows reading only. The
    // level drops to read-only while the own-records bit of the item survives, so the two parts of
    // the code are combined separately.
    EXPECT_EQ(GetTfMenuAccess(QStringLiteral("TF_B")), kTfReadOnly | kTfOwnRecordsBit);
    // One level alone.
    EXPECT_EQ(GetTfMenuAccess(QStringLiteral("TF_A"), menu.Items().Items(0)->SubItems.get()), kTfFull);
    // The second argument limits the search to the given level. The first submenu holds only F1
    // with TF_A, so TF_B is not found there, although the whole menu has it.
    EXPECT_EQ(GetTfMenuAccess(QStringLiteral("TF_B"), menu.Items().Items(0)->SubItems.get()), kTfNoMenuItem);
}

// The setting matters to an ordinary user only: with it off he is denied, while an administrator
// still gets kTfNoMenuItem, the answer for a form that has no item.
TEST_F(TfAccessTest, AFormNoItemOpensFollowsTheSettingForItemsWithoutRights)
{
    const struct {
        int kind;
        bool open;
        int code;
    } cases[] = {
        {kUserOrdinary, true, kTfNoMenuItem},
        {kUserOrdinary, false, kTfDenied},
        {kUserAdministrator, false, kTfNoMenuItem},
    };
    for (const auto& c : cases) {
        // Kind and setting are changed between lookups on the same menu, so each answer has to
        // follow their current values.
        adm.CurrentUser.Kind = c.kind;
        adm.UnlistedItemsOpen = c.open;
        // An alias that differs in letter case is another form.
        EXPECT_EQ(GetTfMenuAccess(QStringLiteral("TF_G")), c.code) << c.kind << c.open;
        EXPECT_EQ(GetTfMenuAccess(QStringLiteral("NOWHERE")), c.code) << c.kind << c.open;
    }
}

TEST_F(TfAccessTest, TheRefusalNamesTheForm)
{
    // Read-only access with the own-records bit is not a refusal: the call returns false and shows
    // no box. The count of one box after the next call confirms it.
    EXPECT_FALSE(ShowTfAccessDenied(kTfReadOnly | kTfOwnRecordsBit, QStringLiteral("Карточки")));
    prompts.Answer(mrOk);
    EXPECT_TRUE(ShowTfAccessDenied(kTfDenied, QStringLiteral("Карточки ОС")));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Information);
    EXPECT_EQ(prompts.shown()[0].caption, ApplicationTitle());
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Вам не разрешено работать с табличной формой\n\"Карточки ОС\""));

    // Installed, the same box tells the table-form layer's refusals.
    InstallTfMenuAccess();
    prompts.Answer(mrOk);
    // The refusal now goes through the table-form layer's own function. Full access returns false
    // without a box, so the total rises from one to two and not to three.
    EXPECT_TRUE(TfAccessDenied(kTfDenied, QStringLiteral("Склад")));
    EXPECT_FALSE(TfAccessDenied(kTfFull, QStringLiteral("Склад")));
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Вам не разрешено работать с табличной формой\n\"Склад\""));
    // Both handlers are global, so they are removed here to keep later tests from reaching this
    // menu.
    SetTfAccessDeniedNotice({});
    SetTfMenuAccessProvider({});
}

// A field counts as an author field when its default value is the user marker. Those not filled on
// every change name the creator, and all of them must match; the others name the editor and count
// only when there is no creator field. With no author field at all the record is own, and names
// are compared without regard to letter case.
TEST(OwnRecord, CreatorFieldsDecideElseEditorFields)
{
    const QString marker = TblString(TblMsg::DefaultUser);
    const struct {
        const char* name;
        QList<std::pair<bool, QString>> fields;  // (fill on every change, value)
        bool own;
    } cases[] = {
        {"no author field", {}, true},
        {"creator is me", {{false, QStringLiteral("ivanov")}}, true},
        {"creator another, editor me", {{false, QStringLiteral("PETROV")}, {true, QStringLiteral("IVANOV")}}, false},
        {"creator me, editor another", {{false, QStringLiteral("IVANOV")}, {true, QStringLiteral("PETROV")}}, true},
        {"only an editor, me in other letters", {{true, QStringLiteral("Ivanov")}}, true},
        {"two creators, one another", {{false, QStringLiteral("IVANOV")}, {false, QStringLiteral("PETROV")}}, false},
        {"empty creator", {{false, QString()}}, false},
    };
    for (const auto& c : cases) {
        TTblInfo info;
        // An ordinary field holding PETROV is present in each case. It must not make the record
        // foreign, which the case without author fields shows.
        TTblField* other = info.Fields.Add();
        other->FieldName = QStringLiteral("NAME");
        other->DefaultValue = QStringLiteral("нет");
        QMap<QString, QString> values{{QStringLiteral("NAME"), QStringLiteral("PETROV")}};
        int n = 0;
        for (const auto& [onChange, value] : c.fields) {
            TTblField* f = info.Fields.Add();
            // The names are numbered per case: creator and editor together give AUTHOR1 and
            // AUTHOR2, each with its own value in the map.
            f->FieldName = QStringLiteral("AUTHOR%1").arg(++n);
            f->DefaultValue = marker;
            f->DefaultOnChange = onChange;
            values.insert(f->FieldName, value);
        }
        // The function reads the record through a callback from field name to value, so a map
        // stands for the record here.
        EXPECT_EQ(IsOwnRecordOf(info, [&](const QString& name) { return values.value(name); }, QStringLiteral("IVANOV")),
                  c.own)
            << c.name;
    }
}
