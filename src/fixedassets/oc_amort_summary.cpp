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

bool Same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

void HideSummaryColumns(TTfCom& com)
{
    if (!com.Info) return;
    const TSvodCond& cond = OCSvodCond();
    struct TSplit {
        TSvodCond::TSplit split;
        const char* field;
        const char* name;
    };
    static const TSplit splits[] = {{TSvodCond::Department, "OTDEL", "OTDEL_NAME"},
                                    {TSvodCond::AssetGroup, "SUBCOD", "GROUP_NAME"},
                                    {TSvodCond::CostCode, "SHPZ", nullptr},
                                    {TSvodCond::Person, "MOL", "MOL_NAME"}};
    for (int i = 0; i < com.Info->Columns.Count(); ++i) {
        TTfColumn* c = com.Info->Columns.GetItem(i);
        if (!c || c->Hidden) continue;
        for (const TSplit& s : splits) {
            if (cond.Splits(s.split)) continue;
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
