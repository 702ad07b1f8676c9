/*
 * Checks the user's right, opens the menu file, writes the two titles and closes it, in that
 * order, so a refused call never touches the file.
 */
#include "admin/menu_titles.h"

#include "admin/adm_user.h"
#include "admin/admin_messages.h"
#include "admin/cfg_base_open.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"

void WriteMenuTitles(TAdmUser& adm, const QString& caption, const QString& title)
{
    RequireAdministratorRight();
    TConfigBase store;
    TCfgBaseOpen file(store, adm.MenuFileName, false, QStringLiteral("ME"));
    // A file missing is no message of the store's own.
    if (!file.Opened()) throw Exception(AdmMessage(AdmText::CannotOpenMenuFile) + adm.MenuFileName + u'.');
    const int titles = store.OpenCollection(-1, QStringLiteral("TITLES"), true);
    store.WriteString(titles, 1, caption == adm.DefaultCaption ? QString() : caption);
    store.WriteString(titles, 2, title == adm.DefaultTitle ? QString() : title);
    // The collection is closed before the file that holds it.
    store.CloseCollection(titles);
    file.Close();
}
