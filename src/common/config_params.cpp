#include "common/config_params.h"

#include "common/seam.h"

#include <exception>

namespace {

// Before the parameter database stands every parameter is unset.
class NoParams final : public ConfigParamSource {
public:
    // The other reads and the write keep the base class answers: no value, and false for a write.
    std::optional<int> ReadInteger(const QString&) override { return std::nullopt; }
};

// Must be defined before g_source, which takes it as its fallback; objects of one source file are
// constructed in order of definition.
NoParams g_none;
TSeam<ConfigParamSource> g_source(g_none);

// A parameter that cannot be read counts as unset: callers fall back to their default.
template <class Read>
auto ReadOrNothing(Read read) -> decltype(read(g_source.Get()))
{
    try {
        // The result type follows the reader passed in, so one helper serves integers, texts and
        // lists alike.
        return read(g_source.Get());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

ConfigParamSource* SetConfigParamSource(ConfigParamSource* source) { return g_source.Set(source); }

std::optional<int> ReadIntegerParam(const QString& code)
{
    return ReadOrNothing([&](ConfigParamSource& s) { return s.ReadInteger(code); });
}

std::optional<bool> ReadBooleanParam(const QString& code)
{
    return ReadOrNothing([&](ConfigParamSource& s) { return s.ReadBoolean(code); });
}

std::optional<QString> ReadTextParam(const QString& code)
{
    return ReadOrNothing([&](ConfigParamSource& s) { return s.ReadText(code); });
}

std::optional<int> ReadIntegerParamOrRaise(const QString& code) { return g_source.Get().ReadInteger(code); }

std::optional<QString> ReadTextParamOrRaise(const QString& code) { return g_source.Get().ReadText(code); }
std::optional<QStringList> ReadParamTexts(const std::vector<TParamDef>& defs)
{
    return ReadOrNothing([&](ConfigParamSource& s) { return s.ReadTexts(defs); });
}

bool WriteParamText(const TParamDef& def, const QString& text)
{
    // A failed write is the caller's to show: the setting the user chose was not kept.
    return g_source.Get().WriteText(def, text);
}

bool WriteParamBool(const TParamDef& def, bool value)
{
    // The same spelling that ReadTexts gives for booleans, so a stored value reads back in the
    // form callers expect.
    return WriteParamText(def, value ? QStringLiteral("True") : QStringLiteral("False"));
}

std::optional<qint32> ConfigChangeCount()
{
    return ReadOrNothing([&](ConfigParamSource& s) { return s.ChangeCount(); });
}

namespace {
QStringList& AdministratorParams()
{
    // Built on first use, so codes can be marked even while other static objects are still being
    // constructed.
    static QStringList codes;
    return codes;
}
}  // namespace

void MarkAdministratorParam(const QString& code)
{
    // Codes match without regard to case, so marking "ABC" after "abc" adds nothing.
    if (!IsAdministratorParam(code)) AdministratorParams() << code;
}

bool IsAdministratorParam(const QString& code) { return AdministratorParams().contains(code, Qt::CaseInsensitive); }
