#pragma once

#include <QString>

// Makes the procedure manager the one that runs business procedures for the rest of the
// system: table-form and table events, the menu's procedure items. Installed once at
// start-up; the fixed-asset engine installs RunStoredCalculation for its stored calculations
// itself, from above.
void InstallBPManServices();

// Runs a one-line text of the fixed-asset engine that calls a stored procedure, with the
// procedure's error raised; nothing runs when the store lacks the procedure.
void RunStoredCalculation(const QString& text);

// The manager as table forms and the fixed-asset engine reach it (what the installation sets).
class TTfProcedures;
TTfProcedures& BPManTfProcedures();
// The manager as the menu's procedure items reach it.
class TProcedureService;
TProcedureService& BPManProcedureService();
