#pragma once
// The register's open and add commands: the current document, or a row appended for a new
// one, opened in the document's screen form. The description's screen-form, printed-form and
// report names are kept across the opening, and the register's ScrFormOpen is set meanwhile.

class TReeCargo;
class TTfCom;
class TTfInfo;
class TTfREE;
class TXTable;

// The open command over a description and its table (`cargo` may be null): ScrFormOpen set
// for the opening and always cleared, the three names put back, every error shown.
void ReeOpenDocument(TTfInfo& info, TXTable& table, TReeCargo* cargo);

// The register component's OnCallScrForm and OnPlusRecord.
void ReeCallScrForm(TTfREE& ree, TTfCom& com);
void ReePlusRecord(TTfREE& ree, TTfCom& com);

// Makes them the registers' CallScrForm and PlusRecord steps.
void InstallRegisterOpening();
