/*
 * Narrows an opening form to the rows of one period and decides whether it may be edited. A form
 * on another table leaves at once with false and is not touched. The period shown serves first as
 * the row restriction and at the end as the test for view-only.
 */
#include "fixedassets/oc_amort_forms.h"

#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/tf_view_only.h"
#include "common/var_text.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

bool OCAmortFormInit(TTfCom& com)
{
    const QString alias = com.Info ? com.Info->TblAlias.trimmed().toUpper() : QString();
    if (alias != QStringLiteral("OC_AMORT") && alias != QStringLiteral("OC_AMORT_CH")) return false;
    const TOCPeriod& per = GetOCPeriod();
    const QString view = per.AmortViewPeriod;

    TRestrictInfo& r = com.RestrictInfo();
    QString key = QStringLiteral("PERIOD");
    // If the description has no PERIOD field, the alias itself remains as the key name.
    if (com.Table)
        if (const TTblField* f = com.Table->TblInfo().FindField(key)) key = f->FieldName;
    r.KeyField[0] = key;
    // A blank view period stands for the current one.
    const QString shown = IsBlankText(view) ? per.CurPeriod : view;
    r.KeyVal[0] = shown;
    r.NumKeyFields = 1;
    r.NumKeyVals = 1;

    com.OnFieldChange = EmptyFieldChange;
    if (!IsBlankText(view)) {
        const QString base = com.Caption().isEmpty() ? com.Info->Title : com.Caption();
        com.SetCaption(base + QStringLiteral("  ") + per.PeriodText(0, view));
    }
    if (per.CurPeriod != shown || per.IsClosed(shown)) SetViewOnlyTf(com, 0);
    return true;
}
