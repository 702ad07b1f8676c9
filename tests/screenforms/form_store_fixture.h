#pragma once
// Stored-form tests on each server: an installation with an empty FORMS.DAT ("SC"),
// TMPLS.DAT ("PR"), a further screen-form file EXTRA.DAT ("SC") and the menu file ADMIN.DAT
// ("ME"), a loaded parameter database and an administrator logged on.

#include "configdb/config_db_fixture.h"
#include "config/config_base.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/form_storage.h"

#include <QFile>

class FormStoreTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        user.admin = true;
        MakeStore(QStringLiteral("FORMS.DAT"), QStringLiteral("SC"));
        MakeStore(QStringLiteral("TMPLS.DAT"), QStringLiteral("PR"));
        MakeStore(QStringLiteral("EXTRA.DAT"), QStringLiteral("SC"));
        MakeStore(QStringLiteral("ADMIN.DAT"), QStringLiteral("ME"));
        SetMenuFileNameProvider([] { return QStringLiteral("ADMIN.DAT"); });
        ResetMenuFileWarning();
    }
    void TearDown() override
    {
        SetMenuFileNameProvider({});
        ResetMenuFileWarning();
        ConfigDBTest::TearDown();
    }

    void MakeStore(const QString& name, const QString& kind)
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(name)));
        store.SetSign(1, kind);
        store.Close();
    }
    bool Exists(const QString& name) const { return QFile::exists(dir.File(name)); }

    // The screen-form parameters of the configuration list, written as the dialog writes them.
    void SetConfigList(const QString& list, int index, const QString& name)
    {
        GetFWMan().LoadSettings();
        TDescript* s = TWMan::Settings();
        ASSERT_TRUE(cfg->WriteStr(s[0], list));
        ASSERT_TRUE(cfg->WriteInt(s[1], index));
        ASSERT_TRUE(cfg->WriteStr(s[2], name));
    }

    // The administrator's files of the kind in ADMIN.DAT: name and the default mark.
    void SetMenuList(const QString& builtIn, const std::vector<std::pair<QString, int>>& files)
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(QStringLiteral("ADMIN.DAT"), false, QStringLiteral("ME")));
        const int datFiles = store.OpenPart(-1, QStringLiteral("DATFILES"), true);
        store.DeletePart(datFiles, builtIn);
        const int kind = store.OpenPart(datFiles, builtIn, true);
        for (const auto& [name, mark] : files) {
            const int part = store.OpenPart(kind, name, true);
            if (mark >= 0) {
                const int common = store.OpenCollection(part, QStringLiteral("COMMON"), true);
                store.WriteInteger(common, 1, mark);
                store.CloseCollection(common);
            }
            store.ClosePart(part);
        }
        store.ClosePart(kind);
        store.ClosePart(datFiles);
        store.Close();
    }
};
