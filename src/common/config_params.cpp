#include "common/config_params.h"

#include <exception>

namespace {
ConfigParamSource* g_source = nullptr;
}

ConfigParamSource* SetConfigParamSource(ConfigParamSource* source)
{
    ConfigParamSource* old = g_source;
    g_source = source;
    return old;
}

std::optional<int> ReadIntegerParam(const QString& code)
{
    if (!g_source) return std::nullopt;
    try {
        return g_source->ReadInteger(code);
    } catch (const std::exception&) {
        // A parameter that cannot be read counts as unset: callers fall back to their default.
        return std::nullopt;
    }
}
