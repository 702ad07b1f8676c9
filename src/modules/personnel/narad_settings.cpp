#include "modules/personnel/narad_settings.h"

#include "configdb/config_db.h"
#include "documents/ree_handlers.h"
#include "formula/descript.h"
#include "modules/personnel/narad_messages.h"

#include <array>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

std::array<TDescript, 2>& OwnParams()
{
    static std::array<TDescript, 2> own = {
        TDescript(T(NaradText::EditDataFName), T(NaradText::EditDataFCaption), ckInteger, false, QStringLiteral("0")),
        TDescript(T(NaradText::DepTipName), T(NaradText::DepTipCaption), ckInteger, false, QStringLiteral("0")),
    };
    return own;
}

}  // namespace

TDescript& NaradParam(TNaradParam which)
{
    // The registers declare the ban of executed orders already.
    if (which == TNaradParam::EditExecut) return ReeParam(TReeParam::EditExecut);
    TDescript& own = OwnParams()[which == TNaradParam::EditDataF ? 0 : 1];
    TConfigDB* db = GetConfigDB();
    if (!db) return own;
    if (TDescript* known = db->FindDescript(own.Name, 1)) return *known;
    db->RegisterDescripts(&own, 1);
    return own;
}

int NaradParamInt(TNaradParam which)
{
    TConfigDB* db = GetConfigDB();
    if (!db) return 0;
    QString text;
    if (!db->ReadStr(NaradParam(which), text)) return 0;
    return text.trimmed().toInt();
}

void DeclareNaradParams()
{
    NaradParam(TNaradParam::EditDataF);
    NaradParam(TNaradParam::DepTip);
}
