#pragma once
// What the parameter database needs of subsystems built after it: the user administration
// (the user logged on, the program's titles and version, the value provider), the main
// window's definition component, the table forms and the table administration tools. Each
// registers its side at start-up; until then the defaults answer.

#include "config/store_environment.h"
#include "formula/descript.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The parameter editor's view of one parameter: caption, kind, whether XARACTER has the code,
// private flag and the value as the editor shows it.
struct TDescPar {
    QString Caption;
    qint32 Kind = 0;
    quint8 Found = 0;
    quint8 Private = 0;
    QString Display;
};

struct TParamInfoEntry {
    QString Code;
    std::unique_ptr<TDescPar> Info;
};
using TParamInfoList = std::vector<TParamInfoEntry>;

// One page of the parameter editor: a group of the definition component with its codes.
struct TParamEditorPage {
    QString Group;
    TParamInfoList Params;
};

// The windows of the parameter database, which its widgets side installs at start-up; the
// services below reach them while no other subsystem answers for them.
struct TConfigDBWindows {
    // The parameter editor over its pages, for the operator and the value database, with the
    // administrator's page when asked.
    std::function<void(std::vector<TParamEditorPage>& pages, const QString& operCode, const QString& database,
                       bool adminPage)>
        ParamEditor;
    // The module set-up dialog over the load's error text with the actions of the mask (bit 0
    // the store paths, bit 1 the database manager, bit 2 the table wizard); 1 asks for another
    // attempt.
    std::function<int(const QString& errorText, int actions)> ModuleSetup;
    // The mass table operations window.
    std::function<void()> MassOperations;
    // The handlers of the parameter table forms (table type "CFG"), registered once.
    std::function<void()> RegisterParamTableForms;
};
TConfigDBWindows& ConfigDBWindows();

class ConfigDBServices {
public:
    virtual ~ConfigDBServices() = default;
    // The user logged on: code (COD_OPER), surname with initials (FIO_OPER), and whether he is
    // an administrator (user kind 1).
    virtual QString UserCode() { return {}; }
    virtual QString UserFIO() { return {}; }
    virtual bool IsAdministrator() { return false; }
    // How many users the user administration's users file holds, read afresh; its list of
    // users is emptied again afterwards.
    virtual int UserFileCount() { return 0; }
    // The users of the users file, read afresh, as code and surname with initials; the user
    // administration's list of users is emptied again afterwards.
    virtual std::vector<std::pair<QString, QString>> UserList() { return {}; }
    // The main window's and the task bar's first and current titles, and the version text
    // shown to formulas.
    virtual QString DefCaption() { return {}; }
    virtual QString DefTitle() { return {}; }
    virtual QString CurrCaption() { return {}; }
    virtual QString CurrTitle() { return {}; }
    virtual QString VersionText() { return {}; }
    // The logon component's program version text (the program's one version text) and
    // module code.
    virtual QString ProgramVersion() { return ProgramVersionText(); }
    virtual QString ModuleCode() { return QStringLiteral("osn"); }
    // The value provider of the user administration; nothing while none is assigned.
    virtual std::optional<QString> ProvideParamText(const QString& /*code*/, bool /*flag*/)
    {
        return std::nullopt;
    }
    // Ends the program.
    virtual void Terminate() {}
    // The mass table operations window; while none is installed, the command says it is not
    // available yet.
    virtual void ShowMassOperations();
    // The table-form component of the parameter table forms (table type "CFG"), once.
    virtual void RegisterParamTableForms()
    {
        if (ConfigDBWindows().RegisterParamTableForms) ConfigDBWindows().RegisterParamTableForms();
    }
    // The module set-up dialog after a failed load (the store paths and the table wizard, all
    // three actions when asked); 1 asks for another attempt.
    virtual int ShowModuleSetup(const QString& errorText, bool allActions)
    {
        return ConfigDBWindows().ModuleSetup ? ConfigDBWindows().ModuleSetup(errorText, allActions ? 7 : 5) : 2;
    }
    // The parameter editor, shown modally over its pages; the administrator's page is shown
    // when asked.
    virtual void ShowParamEditor(std::vector<TParamEditorPage>& pages, const QString& operCode,
                                 const QString& database, bool adminPage)
    {
        if (ConfigDBWindows().ParamEditor) ConfigDBWindows().ParamEditor(pages, operCode, database, adminPage);
    }
    // Whether a window answers ShowParamEditor; the commands that open it say so otherwise.
    virtual bool HasParamEditor() { return bool(ConfigDBWindows().ParamEditor); }
};

// The definition component of the main window: describes codes no unit registered.
class CfgDBDefinitions {
public:
    virtual ~CfgDBDefinitions() = default;
    // Fills code, caption, kind, private flag and default text; false for an unknown code.
    virtual bool DescribeCode(const QString& code, TDescript& descript) = 0;
    // The codes it describes, in order.
    virtual QStringList DescribedCodes() = 0;
    // The editor's pages, in order, and the codes of one page.
    virtual QStringList GetGroups() { return {}; }
    virtual bool GetGroupCodes(const QString& /*group*/, QStringList& /*codes*/) { return false; }
};

ConfigDBServices& GetConfigDBServices();
// Installs `services` (not owned) and returns the one it replaces; nullptr restores the default.
ConfigDBServices* SetConfigDBServices(ConfigDBServices* services);
