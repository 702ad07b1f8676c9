// The query builder over the table dictionary: captions and hints of the dictionary's tables
// and fields, the local-extension rule, the first of two entries of one physical name, and the
// owner filter of server bases.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "configdb/alias_man.h"
#include "platform/base/exception.h"
#include "platform/db/session.h"
#include "queries/qb_dictionary.h"
#include "queries/query_man.h"
#include "support/temp_folder.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace Qbuilder;

namespace {

QString U(const char16_t* text) { return QString::fromUtf16(text); }

// Each test gets a dictionary of four entries in its own folder, and the hooks under test read it
// through the shared table manager.
class QbDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder and the path list are settled before the manager is given its store.
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        TConfigBase base;
        base.Create(dir.File(QStringLiteral("TBLMAN.DAT")));
        base.SetSign(2, QStringLiteral("TB"));
        base.Close();
        GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        // The four entries differ in what the lookup depends on: an upper-case name, a lower-case
        // one, and one with an owner in front.
        Describe(U(u"CUSTOMERS"), QStringLiteral("CUSTOMER"), U(u"Покупатели"), 0, QStringLiteral("PARADOX"), true);
        Describe(U(u"ORDERS_LOW"), QStringLiteral("orders"), U(u"Заказы"), 0, QStringLiteral("PARADOX"), false);
        Describe(U(u"ACC"), QStringLiteral("DBO.ACC"), U(u"Счета"), 3, QString(), false);
        // A second entry of one physical name: the first in list order is the one found.
        Describe(U(u"CUSTOMERS2"), QStringLiteral("CUSTOMER"), U(u"Второе описание"), 0, QString(), false);
    }
    // The manager and the path list are shared by the program, so the next test must not find this
    // folder in them.
    void TearDown() override
    {
        GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
        ClearDatPathList();
    }
    // Writes one description through the manager. Entries are told apart by alias, so two of them
    // may share a physical name.
    void Describe(const QString& alias, const QString& physical, const QString& caption, int kind,
                  const QString& type, bool fields)
    {
        TTblInfo info;
        info.Alias = alias;
        info.PhysicalName = physical;
        info.Caption = caption;
        info.ServerKind = quint8(kind);
        info.TableType = type;
        info.Database = QStringLiteral("TRAMIN");
        // Only CUSTOMERS gets fields. CUSTNO sets the optional properties, while NAME leaves them
        // out and has an alias unlike its name, so the two show both sides of each hint line.
        if (fields) {
            TTblField* f = info.Fields.Add();
            f->FieldName = f->Alias = QStringLiteral("CUSTNO");
            f->Caption = U(u"Номер покупателя");
            f->Kind = 0;
            f->Length = 10;
            f->NotNull = true;
            f->DefaultValue = QStringLiteral("1");
            f->HasValueList = true;
            // A tab parts a value from its text and a line break parts the pairs; the hint shows
            // the tab as a blank.
            f->ValueList = U(u"1\tпервый\r\n2\tвторой");
            TTblField* g = info.Fields.Add();
            g->FieldName = QStringLiteral("NAME");
            g->Alias = QStringLiteral("NAIM");
            g->Caption = U(u"Наименование");
            g->Kind = 1;
            g->Length = 40;
        }
        GetTblMan()->SaveTblInfo(info, false);
    }

    TempFolder dir;
    // Built with the fixture, before SetUp chooses the store, so the dictionary can be looked up
    // only when a test calls the hooks.
    TQBDictionaryHooks hooks{*GetTblMan()};
};

TEST_F(QbDictionaryTest, ListedTablesTakeTheDictionarysCaptionByPhysicalName)
{
    // Without an owner, a listed name with a local extension loses it and is put in upper case:
    // customer.dbf becomes CUSTOMER and is found, while orders.db becomes ORDERS and misses the
    // entry "orders". A name without an extension is compared as it stands, so "customer" is not
    // found. With the owner DBO nothing is cut, so CUSTOMER.DB fails and DBO.ACC matches. The
    // caption shows the name as listed in each case.
    const struct {
        const char* listed;
        const char* owner;
        const char16_t* caption;
    } cases[] = {
        {"CUSTOMER", "", u"Покупатели (CUSTOMER)"},
        {"CUSTOMER.DB", "", u"Покупатели (CUSTOMER.DB)"},
        {"customer.dbf", "", u"Покупатели (customer.dbf)"},
        {"customer", "", u"Таблица customer"},       // physical names compare exactly
        {"orders.db", "", u"Таблица orders.db"},     // a lower-case physical name is never found
        {"CUSTOMER.DB", " ", u"Покупатели (CUSTOMER.DB)"},  // a blank filter counts as none
        {"CUSTOMER.DB", "DBO", u"Таблица CUSTOMER.DB"},     // with an owner the name is taken whole
        {"DBO.ACC", "DBO", u"Счета (DBO.ACC)"},
        {"ACC", "DBO", u"Таблица ACC"},
        {"NOSUCH", "", u"Таблица NOSUCH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        hooks.OwnerFilter = QString::fromUtf8(c.owner);
        // One at a time and as a listing described at once.
        EXPECT_EQ(hooks.CreateTableDescription(QString::fromUtf8(c.listed))->Caption, U(c.caption));
        // The two ways have to agree, since a listing does its lookups together and not through
        // the single call.
        TDescribedList list;
        list.push_back({QString::fromUtf8(c.listed), nullptr});
        hooks.DescribeTables(list);
        EXPECT_EQ(list[0].Text, U(c.caption));
        // The object keeps the listed name with its extension, although the lookup used the
        // shortened one.
        EXPECT_EQ(static_cast<TTableDescription*>(list[0].Object.get())->TableName, QString::fromUtf8(c.listed));
    }
    hooks.OwnerFilter.clear();
    auto table = hooks.CreateTableDescription(QStringLiteral("CUSTOMER.DB"));
    // The hint names the physical table CUSTOMER without the listed extension, and its alias shows
    // that the first of the two entries was used.
    EXPECT_EQ(table->GetDescription(), U(u"Покупатели\nСУБД: ") + ServerKindName(0) +
                                           U(u"\nИмя: CUSTOMER\nПсевдоним: CUSTOMERS\nТип: PARADOX"));
    EXPECT_EQ(hooks.CreateTableDescription(QStringLiteral("NOSUCH"))->GetDescription(), U(u"Таблица NOSUCH"));
    EXPECT_EQ(FindTblItem(*GetTblMan(), QStringLiteral("CUSTOMER"))->Alias(), U(u"CUSTOMERS"));

    // A table described after a listing is found by the next one.
    TDescribedList list;
    // The miss must not be remembered, because the same name is described a few lines below.
    list.push_back({QStringLiteral("LATE"), nullptr});
    hooks.DescribeTables(list);
    EXPECT_EQ(list[0].Text, U(u"Таблица LATE"));
    Describe(U(u"LATE_T"), QStringLiteral("LATE"), U(u"Поздняя"), 0, QString(), false);
    // The listing replaced the text with a caption, so the bare name is put back before it is
    // looked up again.
    list[0] = {QStringLiteral("LATE"), nullptr};
    hooks.DescribeTables(list);
    EXPECT_EQ(list[0].Text, U(u"Поздняя (LATE)"));
    // A description written again, the list as long as before: the next listing reads it anew.
    TTblInfo late;
    // Read in full before the change, so that saving keeps the physical name and the other
    // properties.
    GetTblMan()->ReadTblInfo(U(u"LATE_T"), late);
    late.Caption = U(u"Поздняя, исправленная");
    GetTblMan()->SaveTblInfo(late, false);
    // The number of entries has not changed, so a cache that watched only the length would still
    // give the old caption here.
    list[0] = {QStringLiteral("LATE"), nullptr};
    hooks.DescribeTables(list);
    EXPECT_EQ(list[0].Text, U(u"Поздняя, исправленная (LATE)"));
}

// Follows the moment of loading: a table description is made from the manager's list, and the
// first field asked for brings in the full description.
TEST_F(QbDictionaryTest, FieldsAreDescribedFromTheFullDescriptionReadOnce)
{
    auto table = hooks.CreateTableDescription(QStringLiteral("CUSTOMER"));
    // A view of the same object that reaches its holder; table remains the owner.
    auto* x = dynamic_cast<TXTableDescription*>(table.get());
    ASSERT_NE(x, nullptr);
    EXPECT_FALSE(x->Holder()->Loaded);  // the list's descriptions never read the fields
    // This call causes the load checked on the next line.
    auto custno = table->CreateFieldDescription(QStringLiteral("CUSTNO"));
    EXPECT_TRUE(x->Holder()->Loaded);
    EXPECT_EQ(custno->Caption, U(u"Номер покупателя (CUSTNO)"));
    EXPECT_EQ(custno->Table, table.get());
    // Each property set in Describe gives a line: NotNull turns into "нет" for NULL, the default
    // is 1, and the value list closes the hint.
    EXPECT_EQ(custno->GetDescription(), U(u"Номер покупателя\nИмя: CUSTNO\nПсевдоним: CUSTNO\nТип: ") + FieldKindText(0) +
                                            U(u"\nПодтип: ") + FieldSubtypeText(0) +
                                            U(u"\nДлина: 10\nМожет быть NULL: нет\nПо умолчанию: 1\n"
                                              u"Допустимые значения: \n1 первый\r\n2 второй"));
    // NotNull was left unset for NAME, hence "да". The field is found by its name, not by its
    // alias NAIM.
    EXPECT_TRUE(table->CreateFieldDescription(QStringLiteral("NAME"))->GetDescription().contains(U(u"Может быть NULL: да")));
    // Names compare exactly; a field the description lacks keeps the builder's caption.
    EXPECT_EQ(table->CreateFieldDescription(QStringLiteral("custno"))->Caption, U(u"Поле custno"));
    EXPECT_EQ(table->CreateFieldDescription(QStringLiteral("NOSUCH"))->GetDescription(), U(u"Поле NOSUCH"));

    // A list entry the store has no description of: placing it raises the manager's error.
    TTblItem* ghost = GetTblMan()->GetItems().Add();
    ghost->Info.Alias = QStringLiteral("GHOST");
    ghost->Info.PhysicalName = QStringLiteral("GHOST");
    auto ghostTable = hooks.CreateTableDescription(QStringLiteral("GHOST"));
    EXPECT_THROW(ghostTable->CreateFieldDescription(QStringLiteral("ID")), std::exception);
}

TEST_F(QbDictionaryTest, OnlyAnOwnedOracleOrMsSqlBaseListsItsOwnersTables)
{
    // The ini file supplies the program's aliases and the session supplies those that carry a
    // driver name. The loop below joins them through BdeAlias, so the filter depends on both.
    QFile ini(dir.File(QStringLiteral("aliases.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ORA]\nType=0\n[ORANOT]\nType=0\n[MS]\nType=0\n[FB]\nType=0\n");
    ini.close();
    AliasMan().LoadFromIni(ini.fileName());
    Session().AddAlias(QStringLiteral("QB_ORA"), QStringLiteral("ORACLE"), {});
    Session().AddAlias(QStringLiteral("QB_MS"), QStringLiteral("MSSQL"), {});
    Session().AddAlias(QStringLiteral("QB_FB"), QStringLiteral("INTRBASE"), {});
    // An owned Oracle base gives its owner in upper case, buh becoming BUH, and the alias is found
    // in either case. An owned MSSQL base gives DBO whatever OwnerBase says. A base that is not
    // owned, another driver or an unknown alias gives an empty filter.
    const struct {
        const char* alias;
        const char* bde;
        bool owner;
        const char* filter;
    } cases[] = {
        {"ORA", "QB_ORA", true, "BUH"}, {"ora", "QB_ORA", true, "BUH"}, {"ORANOT", "QB_ORA", false, ""},
        {"MS", "QB_MS", true, "DBO"},   {"FB", "QB_FB", true, ""},      {"NOALIAS", "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        // NOALIAS is not in the ini file, so nothing is set up for it and the hooks meet an
        // unknown alias.
        if (TAliasInfo* a = AliasMan().FindAlias(QString::fromUtf8(c.alias))) {
            a->BdeAlias = QString::fromUtf8(c.bde);
            a->IsOwner = c.owner;
            a->OwnerBase = QStringLiteral("buh");
        }
        // A leftover value shows that the call resets the filter; starting from an empty one, the
        // cases that expect an empty filter would pass even if nothing were done.
        hooks.OwnerFilter = QStringLiteral("STALE");
        hooks.PrepareTableList(QString::fromUtf8(c.alias));
        EXPECT_EQ(hooks.OwnerFilter, QString::fromUtf8(c.filter));
    }
    // The alias manager is shared, so the four aliases are removed for the tests that follow.
    AliasMan().Clear();
}

}  // namespace
