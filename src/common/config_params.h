#pragma once
// The configuration parameters that the common services read before the parameter database
// stands: a source that the parameter database registers at start-up answers them by code,
// each read giving the value current now.

#include <QString>

#include <optional>

class ConfigParamSource {
public:
    virtual ~ConfigParamSource() = default;
    // The parameter's value read as an integer; nothing when it is unset or not an integer.
    virtual std::optional<int> ReadInteger(const QString& code) = 0;
    // The same for boolean and text parameters (a source that keeps none answers nothing).
    virtual std::optional<bool> ReadBoolean(const QString&) { return std::nullopt; }
    virtual std::optional<QString> ReadText(const QString&) { return std::nullopt; }
    // Writes a text parameter for every operator, registering it under the caption when the
    // source does not know it; false when it could not be written.
    virtual bool WriteText(const QString& /*code*/, const QString& /*caption*/, const QString& /*value*/)
    {
        return false;
    }
};

// Installs the source (not owned) and returns the one it replaces; nullptr removes it.
ConfigParamSource* SetConfigParamSource(ConfigParamSource* source);
// Read through the installed source; nothing when none is installed or the source fails.
std::optional<int> ReadIntegerParam(const QString& code);
std::optional<bool> ReadBooleanParam(const QString& code);
std::optional<QString> ReadTextParam(const QString& code);
// False when no source is installed or the source could not write it.
bool WriteTextParam(const QString& code, const QString& caption, const QString& value);
