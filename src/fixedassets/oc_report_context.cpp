/*
 * Turns the stored UTF-16 text for a failed report build into a QString.
 */
#include "fixedassets/oc_report_context.h"

#include "fixedassets/oc_report_texts.h"

QString ReportBuildErrorText() { return QString::fromUtf16(OCReportText::BuildError); }
