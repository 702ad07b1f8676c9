#include "documents/ree_form_names.h"

#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

namespace {
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }
}  // namespace

int ResolveDocFormNames(TTfInfo& info, const QString& namePair, const QString& reportText,
                        const QString& registerAlias)
{
    // The names are worked out apart and given to the description at the end, so that a
    // register description that fails to load leaves it as it was.
    QString screen = info.ScrForm;
    QString prints = info.PrtForms;
    QString reports = info.RepTemplates;
    // A pair without ";" names nothing, even one name alone; a blank part keeps its setting.
    const qsizetype semicolon = namePair.indexOf(u';');
    if (semicolon >= 0) {
        const QString first = namePair.left(semicolon);
        const QString second = namePair.mid(semicolon + 1);
        if (!IsBlank(first)) screen = first;
        if (!IsBlank(second)) prints = second;
    }
    // ";" alone clears the report templates.
    if (!IsBlank(reportText)) reports = reportText == u";" ? QString() : reportText;

    int result = 0;
    const bool lookUp = !IsBlank(registerAlias) && registerAlias.compare(info.TfAlias, Qt::CaseInsensitive) != 0 &&
                        (IsBlank(screen) || IsBlank(prints) || IsBlank(reports));
    if (TTfItem* item = lookUp ? GetTfMan()->FindItem(registerAlias) : nullptr) {
        TTfInfo registerInfo;
        // The names are the description's own: its table is not needed.
        GetTfMan()->LoadItemInfo(*item, registerInfo, false, false);
        if (IsBlank(screen)) screen = registerInfo.ScrForm;
        if (IsBlank(prints)) prints = registerInfo.PrtForms;
        if (IsBlank(reports)) reports = registerInfo.RepTemplates;
        result = 1;
    }
    info.ScrForm = screen;
    info.PrtForms = prints;
    info.RepTemplates = reports;
    return result;
}
