#include "common/config_params.h"

#include "common/seam.h"

#include <exception>

namespace {

// Before the parameter database stands every parameter is unset.
class NoParams final : public ConfigParamSource {
public:
    std::optional<int> ReadInteger(const QString&) override { return std::nullopt; }
};

NoParams g_none;
TSeam<ConfigParamSource> g_source(g_none);

}  // namespace

ConfigParamSource* SetConfigParamSource(ConfigParamSource* source) { return g_source.Set(source); }

std::optional<int> ReadIntegerParam(const QString& code)
{
    try {
        return g_source.Get().ReadInteger(code);
    } catch (const std::exception&) {
        // A parameter that cannot be read counts as unset: callers fall back to their default.
        return std::nullopt;
    }
}
