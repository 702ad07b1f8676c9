#include "accounting/settle_month.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "configdb/config_db.h"
#include "formula/descript.h"

namespace {
QString Str(const char16_t* text) { return QString::fromUtf16(text); }
}  // namespace

bool CheckRgmText(const QString& text, bool required, bool silent)
{
    if (text.trimmed().isEmpty()) {
        if (!required) return true;
        if (!silent) WarningBox(ApplicationTitle(), Str(RgmText::NoMonth));
        return false;
    }
    bool ok = text.size() == 6;
    if (ok) {
        const QString month = text.right(2);
        ok = month > QLatin1String("00") && month < QLatin1String("13");
    }
    for (QChar c : text) ok = ok && c >= u'0' && c <= u'9';
    if (!ok && !silent) WarningBox(ApplicationTitle(), Str(RgmText::BadFormat));
    return ok;
}

QString GetCurRgm()
{
    static TDescript own(Str(RgmText::CurParam), Str(RgmText::CurCaption), ckString, false, Str(RgmText::CurDefault));
    TConfigDB* db = GetConfigDB();
    if (!db) return own.DefaultText;
    try {
        // A description the installation declared stands before the unit's own.
        TDescript* stored = db->FindDescript(own.Name, 2);
        QString value;
        if (db->ReadStr(stored ? *stored : own, value)) return value;
    } catch (const std::exception&) {
        // An unreadable parameter gives the default, as a missing one does.
    }
    return own.DefaultText;
}
