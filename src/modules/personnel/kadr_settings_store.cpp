#include "modules/personnel/kadr_settings_store.h"

#include "admin/audit_log.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "formula/evaluate.h"
#include "modules/personnel/kadr_messages.h"
#include "modules/personnel/kadr_relations.h"
#include "platform/base/exception.h"
#include "tables/ev_ids_db.h"

using namespace KadrText;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

void Write(const QString& name, const QString& caption, const QString& value)
{
    TDescript d(name, caption, ckString, false, QString());
    if (!GetConfigDB()->WriteStr(d, value)) throw EAbort();
    TChangeMetaDataEvent event(T(AuditSetting).arg(name, value));
    AuditLog().Write(&event);
}

}  // namespace

QString KadrConditionError(const QString& alias, const QString& condition)
{
    if (IsKadrTrue(condition) || IsKadrFalse(condition)) return {};
    try {
        TEvaluate ev;
        ev.SetUseTabTran(true);
        auto* ids = new TEvIdsDB(QString());
        ev.AddIds(ids, true, true);
        ids->AddAlias(TEvSId(QStringLiteral("KADRY")));
        ids->AddAlias(TEvSId(alias));
        ev.CalcText(condition);
        if (ev.Result.Type != evtLogical) return T(NotLogical);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

void SaveKadrRelSettings(const QString& alias, const std::vector<std::pair<int, QString>>& settings)
{
    RequireAdministratorRight();
    for (const auto& [index, value] : settings)
        if (index == KadrRel::Change || index == KadrRel::NoDelete || index == KadrRel::NoChange)
            if (const QString error = KadrConditionError(alias, value); !error.isEmpty()) throw Exception(error);
    static const char16_t* const captions[KadrRel::Count] = {ClrCaption, ChgCaption, NoDCaption, NoCCaption,
                                                             AlsCaption, MsDCaption, MsCCaption};
    for (const auto& [index, value] : settings) Write(KadrRelSettingName(alias, index), T(captions[index]), value);
}

void SaveKadrPerList(const QStringList& added)
{
    RequireAdministratorRight();
    Write(T(KadrPerName), T(KadrPerCaption), added.join(u';'));
}
