// The register's components: which one serves a form by its alias and its table's type, that
// every window gets its own copy bound to the one register object, and that a component
// registered later for KOR_GRP takes that alias over.

#include "fixedassets/oc_register.h"
#include "platform/base/string_list.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <gtest/gtest.h>

namespace {

class OCRegister : public ::testing::Test {
protected:
    void SetUp() override { RegisterOCComponents(); }
    void TearDown() override { FreeOCComponents(); }
    static TTfCom* Serving(const char* form, const char* type)
    {
        return GetTfMan()->FindTfCom(QLatin1String(form), QLatin1String(type), false);
    }
};

// The slots a component has filled, by event name.
QStringList Filled(const TTfCom& c)
{
    QStringList out;
    const std::pair<const char*, bool> events[] = {
        {"OnInit", bool(c.OnInit)},
        {"OnCallLookup", bool(c.OnCallLookup)},
        {"OnFieldValidate", bool(c.OnFieldValidate)},
        {"OnFieldChange", bool(c.OnFieldChange)},
        {"OnCallScrForm", bool(c.OnCallScrForm())},
        {"OnNewRecord", bool(c.OnNewRecord)},
        {"BeforePost", bool(c.BeforePost)},
        {"AfterPost", bool(c.AfterPost)},
        {"AfterDelete", bool(c.AfterDelete)},
        {"BeforeDelete", bool(c.BeforeDelete)},
        {"OnCustButtonClick", bool(c.OnCustButtonClick)},
        {"OnFormCloseQuery", bool(c.OnFormCloseQuery)},
        {"OnFormCreate", bool(c.OnFormCreate)},
        {"OnPlusRecord", bool(c.OnPlusRecord)},
        {"BeforeEditCell", bool(c.BeforeEditCell)},
        {"OnRowChanged", bool(c.OnRowChanged)},
        {"BeforeEdit", bool(c.BeforeEdit)},
        {"OnMinusRecord", bool(c.OnMinusRecord)},
        {"OnFormClose", bool(c.OnFormClose)},
    };
    for (const auto& [name, set] : events)
        if (set) out << QLatin1String(name);
    return out;
}

}  // namespace

TEST_F(OCRegister, EachFormGetsTheComponentOfItsAliasOrTableType)
{
    TTfCom* byType = Serving("OC_NOM", "OCT");
    TTfCom* rbp = Serving("OC_RBP", "OCT");
    TTfCom* kor = Serving("KOR_GRP", "");
    ASSERT_NE(byType, nullptr);
    ASSERT_NE(rbp, nullptr);
    ASSERT_NE(kor, nullptr);
    const struct {
        const char* form;
        const char* type;
        TTfCom* expected;
    } cases[] = {
        {"OC_NOM", "OCT", byType}, {"OC_NOMO", "OCT", byType}, {"OC_AMORT", "OCT", byType},
        {"OC_RBP", "OCT", rbp},    {"OC_RBP", "", rbp},         {"KOR_GRP", "OCT", kor},
        {"OTDEL", "", nullptr},    {"OTDEL", "XYZ", nullptr},   {"oc_rbp", "", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(Serving(c.form, c.type), c.expected) << c.form << '/' << c.type;

    EXPECT_EQ(Filled(*byType).size(), 16) << Filled(*byType).join(u' ').toStdString();
    EXPECT_FALSE(Filled(*byType).contains(QStringLiteral("BeforeEdit")));
    EXPECT_EQ(Filled(*kor), QStringList{QStringLiteral("OnInit")});
    EXPECT_EQ(Filled(*rbp), (QStringList{QStringLiteral("OnInit"), QStringLiteral("OnNewRecord"), QStringLiteral("OnPlusRecord")}));
    for (TTfCom* c : {byType, rbp, kor}) EXPECT_TRUE(c->MultiForm());

    // Closing may always go on.
    bool canClose = false;
    byType->OnFormCloseQuery(*byType, canClose);
    EXPECT_TRUE(canClose);

    // The reference books' own component for KOR_GRP, registered later, wins.
    TTfCom later;
    later.TfAlias = QLatin1String(kKorGrpAlias);
    EXPECT_EQ(Serving("KOR_GRP", "OCT"), &later);
}

// Two windows of one form: separate copies, the same handlers, and one going leaves the
// other whole.
TEST_F(OCRegister, EveryWindowHasItsOwnCopy)
{
    TTfCom* com = Serving("OC_NOM", "OCT");
    ASSERT_NE(com, nullptr);
    auto first = TTfCom::CreateClone(*com);
    auto second = TTfCom::CreateClone(*com);
    ASSERT_NE(first.get(), second.get());
    EXPECT_EQ(Filled(*first), Filled(*com));
    first.reset();
    EXPECT_EQ(Filled(*second), Filled(*com));
    bool canClose = false;
    second->OnFormCloseQuery(*second, canClose);
    EXPECT_TRUE(canClose);
}

// The register object destroys the entries of its named handlers, never their windows or
// components; a second registration changes nothing.
TEST_F(OCRegister, TheRegisterObjectOwnsOnlyItsEntries)
{
    TTfOC* oc = GetTfOC();
    ASSERT_NE(oc, nullptr);
    RegisterOCComponents();
    EXPECT_EQ(GetTfOC(), oc);

    struct Counted : TOCButtonEntry {
        explicit Counted(int& n) : deaths(n) {}
        ~Counted() override { ++deaths; }
        int& deaths;
    };
    int deaths = 0;
    {
        TTfOC own;
        TTfCom* com = Serving("OC_NOM", "OCT");
        auto* entry = new Counted(deaths);
        entry->Com = com;
        own.ButtonHandlers().AddObject(QStringLiteral("OC_NOM.DOC_CART"), entry);
        own.ButtonHandlers().AddObject(QStringLiteral("TO_GX"), new Counted(deaths));
    }
    EXPECT_EQ(deaths, 2);
    EXPECT_NE(Serving("OC_NOM", "OCT"), nullptr);
    { TTfOC empty; }
}

