#pragma once
// The print steps of the inventory lists in the report window: the inventory register
// (kind 1, template OC_INW) and the unified inventory forms (kind 4), whose working table is
// filled for the run and whose title and footers the context record draws.

class TOCRepWnd;

void PrintInventoryRegister(TOCRepWnd& window);
void PrintUnifiedForms(TOCRepWnd& window);
// Installs both in the report window.
void InstallOCInventorySteps();
