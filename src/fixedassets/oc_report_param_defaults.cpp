#include "fixedassets/oc_report_param_defaults.h"

#include "accounting/o_period.h"
#include "common/config_params.h"
#include "fixedassets/oc_period.h"
#include "reports/report_params.h"

#include <QDate>

namespace {

// The current period's first or last day as a date text; empty without a current period.
QString PeriodDay(bool last)
{
    const QString period = GetOCPeriod().CurPeriod;
    const QDate first(period.left(4).toInt(), period.mid(4, 2).toInt(), 1);
    if (period.size() != 6 || !first.isValid()) return {};
    return (last ? first.addDays(first.daysInMonth() - 1) : first).toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace

QString OCReportParamDefault(const QString& name)
{
    const QString key = name.trimmed().toUpper();
    try {
        if (key == u"COMPANY")
            return ReadTextParamOrRaise(QString::fromUtf16(AccText::EnterpriseParam)).value_or(QString()).trimmed();
        if (key == u"PERIOD") return GetOCPeriod().CurPeriod.isEmpty() ? QString() : GetOCPeriod().PeriodText(1);
        if (key == u"ZPERIOD") return GetOCPeriod().CurPeriod;
        if (key == u"BEGINDATE") return PeriodDay(false);
        if (key == u"ENDDATE" || key == u"END_DATE") return PeriodDay(true);
    } catch (const std::exception&) {
        // A setting that cannot be read leaves the value to the user.
    }
    return {};
}

void RegisterOCReportParamDefaults()
{
    SetReportParamDefault([](const QString& name, int) { return OCReportParamDefault(name); });
}
