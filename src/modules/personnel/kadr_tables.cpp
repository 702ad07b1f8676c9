/*
 * Turns a field-alias setting into an SQL condition on the personnel number and evaluates a
 * setting's condition on current rows. Every comparison built by KadrNumberCondition uses the same
 * parameter, tabn, which the caller has to bind. A TKadrCondition is tied to its two data sets
 * once, and Holds is then asked again after each move to another row.
 */
#include "modules/personnel/kadr_tables.h"

#include "common/wait_window.h"
#include "formula/evaluate.h"
#include "modules/personnel/kadr_messages.h"
#include "modules/personnel/kadr_relations.h"
#include "platform/base/exception.h"
#include "platform/db/sql_dialect.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_info.h"

#include <QStringList>

using namespace KadrText;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

QString KadrNumberCondition(const QString& alias, const TTblInfo& info, const QString& setting,
                            const QString& number, TKadrFields mode)
{
    // With PassMissing every field may be passed over and the result is then empty, so the caller
    // must test for that before placing it after WHERE.
    QStringList parts;
    for (const QString& fieldAlias : setting.split(u';')) {
        const TTblField* f = info.FindField(fieldAlias.trimmed());
        if (!f) {
            if (mode == TKadrFields::PassMissing) continue;
            throw TKadrRefusal{T(InTable) + alias + T(NoFieldAlias) + (mode == TKadrFields::StrictWhole ? setting : fieldAlias)};
        }
        // A number of 10 characters is refused for a field of length 8, which could not hold it
        // whole.
        if (mode != TKadrFields::PassMissing && f->Length < number.size())
            throw TKadrRefusal{T(InTable) + alias + T(WrongLength) + fieldAlias};
        parts << SqlIdentifier(f->FieldName, info.ServerKind) + QStringLiteral("=:tabn");
    }
    return parts.join(QStringLiteral(" OR "));
}

QString KadrTableName(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName.trimmed(), info.ServerKind, true); }

bool KadrSameDatabase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

TKadrCondition::TKadrCondition(const QString& condition, TDataSet& card, TDataSet& rows, const QString& alias)
    : condition_(condition)
{
    // For the two constants ev_ stays null, and Holds takes that as the sign to answer without
    // evaluating.
    if (IsKadrTrue(condition_) || IsKadrFalse(condition_)) return;
    ev_ = std::make_unique<TEvaluate>();
    ev_->Flags |= TEvaluate::efKeepPol;
    ev_->SetUseTabTran(true);
    auto* ids = new TEvIdsDB(QString());
    ev_->AddIds(ids, true, true);
    // The data sets are passed by address, so both must outlive this condition.
    ids->AddDataSet(&card, TEvSId(QStringLiteral("KADRY")));
    ids->AddDataSet(&rows, TEvSId(alias));
}

// Defined here because the header only declares TEvaluate, and unique_ptr needs the complete type
// to delete it.
TKadrCondition::~TKadrCondition() = default;

bool TKadrCondition::Holds()
{
    if (!ev_) return IsKadrTrue(condition_);
    ev_->CalcText(condition_);
    if (ev_->Result.Type != evtLogical) throw Exception(T(NotLogical));
    return ev_->Result.AsBool();
}

TKadrWait::TKadrWait(const QString& text) { SetWaitMessage(text, true, true); }
TKadrWait::~TKadrWait() { SetWaitMessage(QString(), true, false); }
