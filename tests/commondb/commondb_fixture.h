#pragma once
// What the tests of the common services over described tables share: the extended-table
// fixture on each server, a parameter source with the operator's switches, the current user's
// kind, and two more described tables: ITEMS, whose names hold LIKE wildcards and apostrophes,
// and DOCS, whose rows carry the users that wrote them.

#include "common/config_params.h"
#include "config/store_environment.h"
#include "tables/xtable_fixture.h"

#include "platform/base/exception.h"

#include <QMap>

#include <functional>

// The message of the program error the action raises; "no error" when it raises none.
inline QString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

// A description of CARDS (no database) whose fields KOD, NAME and DAT are F_KOD, F_NAME and
// F_DAT, for the statement texts alone.
inline void DescribeTextCards(TTblInfo& info)
{
    info.Alias = "CARDS";
    info.PhysicalName = "T_CARDS";
    AddField(info, "KOD", 0)->FieldName = "F_KOD";
    AddField(info, "NAME", 1, 20)->FieldName = "F_NAME";
    AddField(info, "DAT", 2)->FieldName = "F_DAT";
}

class FakeParams final : public ConfigParamSource {
public:
    FakeParams() { previous_ = SetConfigParamSource(this); }
    ~FakeParams() override { SetConfigParamSource(previous_); }
    std::optional<int> ReadInteger(const QString&) override { return std::nullopt; }
    std::optional<bool> ReadBoolean(const QString& code) override
    {
        ++reads;
        if (!bools.contains(code)) return std::nullopt;
        return bools.value(code);
    }
    QMap<QString, bool> bools;
    int reads = 0;

private:
    ConfigParamSource* previous_;
};

// The user's kind for the length of a test.
class UserKindScope {
public:
    explicit UserKindScope(int kind)
    {
        SetCurrentUserKindProvider([kind] { return kind; });
    }
    ~UserKindScope() { SetCurrentUserKindProvider(nullptr); }
};

class CommonDbTest : public XTableTest {
protected:
    void DescribeItems(TTblInfo& info)
    {
        Describe(info, QStringLiteral("ITEMS"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "NAIM", 1, 20, 0, "Наименование");
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "ITEMS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        TTblIndex* byName = info.Indexes.Add();
        byName->Name = "ITEMS_NAIM";
        byName->Key = "NAIM;ID";
    }
    void MakeItems()
    {
        TTblInfo info;
        DescribeItems(info);
        MakeTable(info, {{1, QStringLiteral("5%_скидка")},
                         {2, QStringLiteral("50 лет")},
                         {3, QStringLiteral("O'Neil")},
                         {4, QStringLiteral("A_B")},
                         {5, QStringLiteral("AxB")}});
    }
    void DescribeDocs(TTblInfo& info)
    {
        Describe(info, QStringLiteral("DOCS"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "USR", 1, 10);
    }
    void MakeDocs()
    {
        TTblInfo info;
        DescribeDocs(info);
        MakeTable(info, {{1, QStringLiteral("IVANOV")},
                         {2, QStringLiteral("SIDOROV")},
                         {3, QStringLiteral("PETROV")},
                         {4, QVariant()},
                         {5, QString()},
                         {6, QStringLiteral("   ")}});
    }
    TTblInfo& Info(const QString& alias)
    {
        auto& slot = infos[alias];
        if (!slot) {
            slot = std::make_unique<TTblInfo>();
            GetTblMan()->ReadTblInfo(alias, *slot);
        }
        return *slot;
    }

    std::map<QString, std::unique_ptr<TTblInfo>> infos;
};

inline const auto kBothServers = ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird);
