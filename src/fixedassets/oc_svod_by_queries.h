#pragma once
// The consolidated turnover statement computed by the installation's queries of the group
// "Для отчетов ОС": the rows of the period prepared by the list builders, the working table
// OC_SWED_TEMP filled by the script OC_U_REP_SVVED, the amounts carried into the rows by the
// updates OC_U_REP_UPD_1 to 5, all in one transaction; then the statement is printed.

#include "queries/query_com.h"

#include <QString>

class TRep1Data;

// The nine selection conditions: without alias, of the card (alias m) and of its former
// group, department or person (alias m); each empty when nothing is chosen.
struct TSvodConditions {
    TSqlCondition Group, GroupCard, GroupOld;
    TSqlCondition Otdel, OtdelCard, OtdelOld;
    TSqlCondition Mol, MolCard, MolOld;
};
// From the selection of the record: a group code other than 0, a department or person code
// that is not blank.
TSvodConditions SvodConditions(const TRep1Data& data);

// The fourteen macro values of the script, in its order.
TMacroValues SvodScriptMacros(const TSvodConditions& c, int objectScope, const QString& period, int sortBy);
// The values of the updates 2 to 5: the key field, the period, the department, person and
// group conditions and the placeholder an empty key compares as; the first update takes the
// first two. `kind`: 0 department, 1 person, 2 group.
TMacroValues SvodUpdateMacros(int kind, const QString& period, const TSqlCondition& group, const TSqlCondition& otdel,
                              const TSqlCondition& mol);

// Empties OC_SWED_TEMP and runs the script; false after the error was shown.
bool RunSvodOborVedScript(const TSvodConditions& c, int objectScope);
// Runs the five updates; false after the error was shown in a warning box.
bool RunSvodOborVedUpdates(int kind, const QString& period, const TSqlCondition& group, const TSqlCondition& otdel,
                           const TSqlCondition& mol);

// Builds the statement of OCRep1Data() with rows by `kind` (0 department, 1 person, 2 group)
// and, when every step succeeded, prints it (mode 1). A failing step rolls the whole build
// back: the period's earlier rows stay as they were and nothing is printed. True when built.
bool BuildSvodOborVedByGroup(int kind);

// The register's consolidated statement command builds and prints through the two above.
void InstallSvodByQueriesSteps();
