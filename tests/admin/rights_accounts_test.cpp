// Deleting a user takes his entries out of the rights of menu items.

#include "admin_fixture.h"

namespace {

class RightsAccountsTest : public AdminTest {};

TEST_P(RightsAccountsTest, DeletingAUserRemovesHisRightsEntries)
{
    DescribeAccounts();
    DescribeLog();
    AddAccount(QStringLiteral("IVANOV"), QStringLiteral("!"));
    AddFileCard(1, QStringLiteral("IVANOV"), 2);
    AddFileCard(2, QStringLiteral("PETROV"), 2);
    adm.LoadUserFile();
    // The menu file is the users file here, as in a default installation.
    adm.MenuFileName = usersFile;
    {
        TAdmUser writer;
        writer.MenuFileName = usersFile;
        TAccessMenuIt* e = writer.AddItemRights(QStringLiteral("M.1"));
        for (qint32 n : {1, 2, -1}) {
            TAcsUser u;
            u.UserNumber = n;
            u.Role = n == -1 ? QStringLiteral("R") : QString();
            e->Users.push_back(u);
        }
        TBanUser ban;
        ban.UserNumber = 1;
        e->Bans.push_back(ban);
        writer.AddItemRights(QStringLiteral("M.2"));
        writer.SaveRights();
    }
    // The rights were not read before: they are, and nothing else of them is lost.
    adm.DeleteUser(1);
    adm.LoadRights();
    ASSERT_EQ(adm.Rights.size(), 2u);
    const TAccessMenuIt& e = *adm.Rights[0];
    ASSERT_EQ(e.Users.size(), 2u);
    EXPECT_EQ(e.Users[0].UserNumber, 2);
    EXPECT_EQ(e.Users[1].Role, QStringLiteral("R"));
    EXPECT_TRUE(e.Bans.empty());
    EXPECT_EQ(FileParts(), (QStringList{QStringLiteral("USER2")}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, RightsAccountsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         AdminDriverName);

}  // namespace
