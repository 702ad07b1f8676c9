#include "fixedassets/oc_amort_summary.h"

#include "common/app_exception.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/oc_register_buttons.h"
#include "fixedassets/oc_register_steps.h"
#include "platform/base/exception.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"

namespace {

bool On(const QString& flags, int position) { return flags.size() > position && flags[position] == u'+'; }

bool Same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

void HideSummaryColumns(TTfCom& com)
{
    if (!com.Info) return;
    const QString& flags = OCSvodCond().Flags;
    struct TSplit {
        int position;
        const char* field;
        const char* name;
    };
    static const TSplit splits[] = {{0, "OTDEL", "OTDEL_NAME"}, {2, "SUBCOD", "GROUP_NAME"}, {1, "SHPZ", nullptr},
                                    {3, "MOL", "MOL_NAME"}};
    for (int i = 0; i < com.Info->Columns.Count(); ++i) {
        TTfColumn* c = com.Info->Columns.GetItem(i);
        if (!c || c->Hidden) continue;
        for (const TSplit& s : splits) {
            if (On(flags, s.position)) continue;
            if (Same(c->FieldAlias, s.field) || (s.name && Same(c->CalcFieldName, s.name))) {
                c->Hidden = true;
                break;
            }
        }
    }
}

void AddSummaryPostingMenu(TTfCom& com)
{
    if (!com.Info || !Same(com.Info->TblAlias, "OC_ASVOD")) return;
    TTfWindowLink* w = com.Form;
    if (!w) return;
    TTfCom* c = &com;
    w->AddPopupSeparator();
    w->AddPopupCommand(MoveText(MoveMsg::PostEntry), QStringLiteral("CTRL+F2"), [c] {
        try {
            if (OCFormMayWrite(*c)) GetOCEntries().PostAssetOperation(*c);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    });
}

void InstallAmortSummarySteps()
{
    OCRegisterSteps().FillSummaryNames = HideSummaryColumns;
    OCRegisterSteps().PostAmortSummary = AddSummaryPostingMenu;
}
