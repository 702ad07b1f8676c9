#pragma once
// The list sub-pages of "Конфигурация": the text-field lengths with their check ("Длины
// текстовых полей", which writes at once), the numbered tables ("Таблицы с номерами строк")
// and the mail client of the operator ("Почта").

#include "configdb/config_dialog_params.h"

#include <QString>

class TConfigWriteBatch;
class TFKConfig;

// The controls of the sub-pages, built with the dialog.
void BuildListPages(TFKConfig& form);
// The sub-pages of the group filled from its records (just read).
void FillListPages(TFKConfig& form, TConfigGroup group);
// The marked lists of the group added to the batch; each clears its mark once stored.
void SaveListPages(TFKConfig& form, TConfigGroup group, TConfigWriteBatch& batch);

// The field of the table chosen from its description's fields, starting at `current`; empty
// when none was chosen.
QString ChooseTableField(const QString& alias, const QString& current);

// The register forms, the access groups and the cached forms (config_register_pages.cpp).
void BuildRegisterPages(TFKConfig& form);
void FillRegisterPages(TFKConfig& form, TConfigGroup group);
void SaveRegisterPages(TFKConfig& form, TConfigGroup group, TConfigWriteBatch& batch);

// The lengths sub-page (config_lens_page.cpp).
void BuildLensPage(TFKConfig& form);
void FillLensPage(TFKConfig& form);
