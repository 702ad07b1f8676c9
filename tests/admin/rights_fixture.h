/*
 * Gives each rights test its own menu and role stores on disk, and puts its own administration and
 * role manager in place of the current ones. SetUp creates both stores before pointing adm and
 * roles at them, and makes an ordinary user with number 5 the current one. A test then fills
 * entries through AddUser, AddBan and StoreRole and asks Access for the outcome. TearDown puts the
 * former objects back.
 */
#pragma once
// Rights and roles tests: a menu file and a role store in a fresh folder, an administration
// and a role manager of the test's own.

#include "admin/adm_user.h"
#include "admin/role_man.h"
#include "config/config_base.h"
#include "support/scripted_prompts.h"
#include "tables/tables_fixture.h"

#include <gtest/gtest.h>

class RightsTest : public TablesTest {
protected:
    void SetUp() override
    {
        // The base comes first, as the file names below are taken from its dir.
        TablesTest::SetUp();
        menuFile = dir.File(QStringLiteral("MENU.DAT"));
        roleFile = dir.File(QStringLiteral("ROLES.DAT"));
        MakeStore(menuFile, QStringLiteral("ME"));
        MakeStore(roleFile, QStringLiteral("RO"));
        // The setter returns the object it replaces, kept here for TearDown.
        previousAdm = SetAdmUser(&adm);
        previousRoles = SetRoleMan(&roles);
        adm.MenuFileName = menuFile;
        adm.CurrentUser.Login = QStringLiteral("IVANOV");
        adm.CurrentUser.UserNumber = 5;
        adm.CurrentUser.Kind = kUserOrdinary;
        roles.FileName = roleFile;
    }
    void TearDown() override
    {
        // adm and roles die with the test object, so the pointers to them are withdrawn first.
        SetRoleMan(previousRoles);
        SetAdmUser(previousAdm);
        TablesTest::TearDown();
    }
    static void MakeStore(const QString& name, const QString& kind)
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(name));
        store.SetSign(2, kind);
        store.Close();
    }
    // A stored role in the part layout, stored as an administrator does whoever is logged on.
    void StoreRole(const QString& name, const QString& description, bool enabled = true)
    {
        const int kind = adm.CurrentUser.Kind;
        adm.CurrentUser.Kind = kUserAdministrator;
        TRoleItem* item = roles.AddRole();
        TRoleInfo record;
        record.Item = item;
        record.Name = name;
        record.Description = description;
        record.Enabled = enabled;
        roles.SaveRole(record);
        adm.CurrentUser.Kind = kind;
    }
    // The returned pointer leads into entry->Users; use it before adding another user to that
    // entry, which may move the elements.
    static TAcsUser* AddUser(TAccessMenuIt* entry, qint32 number, int level, const QString& role = {},
                             const QString& parameter = {}, bool auth = false)
    {
        TAcsUser u;
        u.UserNumber = number;
        // Levels fit 0 to 255; 256 would wrap to 0.
        u.Level = quint8(level);
        u.Role = role;
        u.Parameter = parameter;
        u.RecordAuth = auth;
        entry->Users.push_back(u);
        return &entry->Users.back();
    }
    static void AddBan(TAccessMenuIt* entry, qint32 number, const QString& role = {})
    {
        TBanUser b;
        b.UserNumber = number;
        b.Role = role;
        entry->Bans.push_back(b);
    }
    TAcsUser Access(const QString& code, int kind = 0)
    {
        // A fresh record for each question, so nothing carries over from an earlier answer.
        TAcsUser r;
        adm.GetItemAccess(code, kind, r);
        return r;
    }

    ScriptedPrompts prompts;
    TAdmUser adm;
    TRoleMan roles;
    QString menuFile;
    QString roleFile;
    TAdmUser* previousAdm = nullptr;
    TRoleMan* previousRoles = nullptr;
};
