#pragma once
// The handlers of the table forms over the parameter tables (table type "CFG"): the form of
// the parameter descriptions (CFGDB_DSC) keeps a row consistent with the parameters the
// program knows, protects the kind and scope of a known one, sets a parameter's value from its
// row ("VALUE", Ctrl+F7) and exports the known descriptions ("UNLOAD"); the forms of the
// other parameter tables open only after a warning.

class TTfCom;
class TField;
class QString;

// OnInit of the component of table type "CFG".
void CfgTfInit(TTfCom& com);
void CfgTfCallLookup(TTfCom& com, TField& field);
void CfgTfFieldChange(TTfCom& com, TField& field);
void CfgTfBeforeEditCell(TTfCom& com);
void CfgTfCustButtonClick(TTfCom& com, const QString& buttonId);

// Registers the component of table type "CFG" once; the parameter database asks for it when
// it is first loaded.
void RegisterCfgTableForms();
// Makes RegisterCfgTableForms the parameter database's.
void InstallCfgTableForms();
