#pragma once
// What the list sub-pages of "Конфигурация" ask of the table forms: the titles, the choice of
// a register form, a reference-book row chosen through its table form and the forms offered
// for caching (ConfigLookups).

void InstallConfigTableForms();
