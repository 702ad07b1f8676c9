#pragma once
// The configuration parameters that the common services read before the parameter database
// stands: a source that the parameter database registers at start-up answers them by code.

#include <QString>

#include <optional>

class ConfigParamSource {
public:
    virtual ~ConfigParamSource() = default;
    // The parameter's value read as an integer; nothing when it is unset or not an integer.
    virtual std::optional<int> ReadInteger(const QString& code) = 0;
};

// Installs the source (not owned) and returns the one it replaces; nullptr removes it.
ConfigParamSource* SetConfigParamSource(ConfigParamSource* source);
// Reads through the installed source; nothing when none is installed or the source fails.
std::optional<int> ReadIntegerParam(const QString& code);
