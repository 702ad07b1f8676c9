#pragma once
// The type question of a new document made from the current one: the dialog "Создание документа".

// Start-up: the dialog step of the new document.
void InstallNewDocForms();
