/*
 * Puts a screen form into view mode, at most once per form. SetScreenFormViewMode tests and sets
 * the form's own flag, changes the caption, then walks the bound places and the unbound controls;
 * look-up edits go through SetGetEditViewMode, other controls are plainly disabled.
 */
#include "common/forms/form_view_mode.h"

#include "common/forms/get_edit.h"

#include <QPalette>

namespace {

const char16_t kDefaultSuffix[] = u" (просмотр)";
const char16_t kViewWord[] = u"просмотр";

bool IsPartnerCode(const QString& field) { return field.startsWith(QLatin1String("COD1")); }

}  // namespace

QString ViewModeCaption(const QString& caption, const QString& suffix)
{
    // A blank suffix falls back to the default, so s is never empty and s.front() below has a
    // character. "Order" with "view" gives "Order - view"; a suffix starting with a blank or a
    // bracket is joined as it stands.
    const QString s = suffix.trimmed().isEmpty() ? QString::fromUtf16(kDefaultSuffix) : suffix;
    if (caption.contains(QString::fromUtf16(kViewWord)) || caption.contains(s)) return caption;
    // A suffix that is a word of its own stands apart from the caption's last word.
    if (!caption.isEmpty() && !caption.back().isSpace() && s.front().isLetterOrNumber())
        return caption + QStringLiteral(" - ") + s;
    return caption + s;
}

void SetGetEditViewMode(TGetEdit& edit, const QString& fieldName)
{
    edit.SetReadOnly(true);
    const QPalette palette = edit.palette();
    // An edit that already has the button colour keeps its text colour.
    if (edit.Color() != palette.color(QPalette::Button)) {
        QPalette grey = palette;
        grey.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
        edit.setPalette(grey);
    }
    edit.SetOnF7({});
    edit.OnValid = {};
    edit.F7Keys.Only.SetEnabled(false);
    edit.F7Keys.Shift.SetEnabled(false);
    const bool opensPartner = IsPartnerCode(fieldName) || fieldName == QLatin1String("N_OSN") ||
                              fieldName == QLatin1String("DOC_NOM");
    if (!opensPartner) edit.F7Keys.Alt.SetEnabled(false);
    if (!opensPartner && fieldName != QLatin1String("N_DOG_M")) edit.F7Keys.Ctrl.SetEnabled(false);
    edit.SetHintF7(QString());
    edit.update();
}

void SetScreenFormViewMode(TViewModeForm& form, const QString& suffix)
{
    if (form.ViewMode()) return;
    form.SetViewMode(true);
    form.SetCaption(ViewModeCaption(form.Caption(), suffix));
    form.ForEachPlace([](const TViewModePlace& place) {
        if (!place.Control || place.ValueType == 0x8001) return;
        if (place.ValueType == 0x8002 && (place.Name == QLatin1String("HELP") || place.Flag2)) return;
        // Look-up edits are not disabled, because a disabled edit would take no keys and the
        // remaining F7 look-ups could not be reached.
        if (auto* edit = qobject_cast<TGetEdit*>(place.Control))
            SetGetEditViewMode(*edit, place.FieldName);
        else
            place.Control->setEnabled(false);
    });
    form.ForEachUnboundControl([](QWidget* control) {
        if (control) control->setEnabled(false);
    });
}

void SetFormInterprViewMode(TViewModeForm* form, const QString& suffix)
{
    if (form) SetScreenFormViewMode(*form, suffix);
}
