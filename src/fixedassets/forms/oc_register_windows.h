#pragma once
// The register's steps that open windows: the card's screen form of a row, and the print
// choice of a register that leads to the module's report window.

#include <QString>

class TTfCom;

// The caption of the module's report in a register's print choice: 0 "Оборотная ведомость",
// 1 "Инвентарная опись".
QString RegisterReportCaption(int reportKind);
// The print choice of the register window: the list printing, the window's printed forms and
// templates, and the module's report, which opens the report window of its kind.
void PrintFromRegister(TTfCom& com, int reportKind);

void InstallOCRegisterWindows();
