#pragma once
// The register's toolbar: its own buttons (settlements, posting and its cancel, a new document
// from the current one, the routine clean-up, the row mark, the links of a document) and every
// other button handed to the handlers registered in TTfREE::Buttons; and the register's print
// button, which a unit's print hook may take over before the standard report.

class QString;
class TTfCom;
class TTfREE;

void ReeCustButtonClick(TTfREE& ree, TTfCom& com, const QString& buttonId);
void ReePrintClick(TTfREE& ree, TTfCom& com);
// Start-up: both as the register's steps.
void InstallReeButtons();
