#pragma once
// A new, empty table-form store in a test's folder, made the manager's own, with the
// manager's window openers installed and the menu access answering `access` as the test sets it.

#include "common/command_services.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_man.h"

#include <gtest/gtest.h>

inline void UseNewTfStore(const QString& file, const int& access)
{
    TConfigBase store;
    ASSERT_TRUE(store.Create(file));
    store.SetSign(2, QStringLiteral("TF"));
    store.Close();
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    GetTfMan()->StoreName = file;
    GetTfMan()->ListLoaded = false;
    InstallTfWindows();
    SetTfMenuAccessProvider([&access](const QString&) { return access; });
}
