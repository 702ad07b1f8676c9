#pragma once
// The configuration parameters that the common services read before the parameter database
// stands: a source that the parameter database registers at start-up answers them by code,
// each read giving the value current now.

#include <QString>

#include <QStringList>

#include <optional>
#include <vector>

// A parameter as its caller describes it, for the batch reads and the writes: the source
// registers it once by its code.
struct TParamDef {
    QString code;
    QString caption;
    int kind = 2;  // 0 integer, 1 real, 2 string, 3 date, 4 boolean
    bool isPrivate = false;
    QString defaultText;
};

class ConfigParamSource {
public:
    virtual ~ConfigParamSource() = default;
    // The parameter's value read as an integer; nothing when it is unset or not an integer.
    // A source may raise for a parameter it knows nowhere (the strict readers pass it on).
    virtual std::optional<int> ReadInteger(const QString& code) = 0;
    // The same for boolean and text parameters (a source that keeps none answers nothing).
    virtual std::optional<bool> ReadBoolean(const QString&) { return std::nullopt; }
    virtual std::optional<QString> ReadText(const QString&) { return std::nullopt; }
    // The value texts of several parameters in one read, in their order (the default text
    // where no value is current; booleans "True"/"False").
    virtual std::optional<QStringList> ReadTexts(const std::vector<TParamDef>&) { return std::nullopt; }
    // Stores the value text; false when it could not be stored.
    virtual bool WriteText(const TParamDef&, const QString&) { return false; }
    // The counter that moves whenever every cached parameter value becomes stale.
    virtual std::optional<qint32> ChangeCount() { return std::nullopt; }
};

// Installs the source (not owned) and returns the one it replaces; nullptr removes it.
ConfigParamSource* SetConfigParamSource(ConfigParamSource* source);
// Read through the installed source; nothing when none is installed or the source fails.
std::optional<int> ReadIntegerParam(const QString& code);
std::optional<bool> ReadBooleanParam(const QString& code);
std::optional<QString> ReadTextParam(const QString& code);
// The same, but the source's error (a parameter defined nowhere, a failed read) reaches the
// caller, for the readers whose own rules show it.
std::optional<int> ReadIntegerParamOrRaise(const QString& code);
std::optional<QString> ReadTextParamOrRaise(const QString& code);
std::optional<QStringList> ReadParamTexts(const std::vector<TParamDef>& defs);
bool WriteParamText(const TParamDef& def, const QString& text);
bool WriteParamBool(const TParamDef& def, bool value);
std::optional<qint32> ConfigChangeCount();

// Parameters that only an administrator writes, for everybody or for one operator alike (a
// value that grants access must not be set by the user it binds). The parameter database
// refuses every other writer.
void MarkAdministratorParam(const QString& code);
bool IsAdministratorParam(const QString& code);
