#pragma once
// The values the module's report templates leave to the program: the enterprise's name from
// the settings, the period and its first and last days from the current period.

#include <QString>

// The value of a template's parameter left empty, by its name; empty when the module has none.
QString OCReportParamDefault(const QString& name);

// Gives the report parameters' dialog the module's values; once at start-up.
void RegisterOCReportParamDefaults();
