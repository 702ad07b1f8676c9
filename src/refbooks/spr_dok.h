#pragma once
// The document-type book SPR_DOK: its trees when a type is chosen from the settlements
// journal, the books or the personnel orders; the choice and the check of a type's register
// form (NAME_R, NAME_T, NAME_F); the rules of a changed type (CheckDocTypeChange); and its
// authorization button.

#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;
class TField;
class TTfCom;
class TTfInfo;
class TTfSPR;
class TXTable;

// The set-up of the book's window: the look-up trees by the caller's table alias, or, outside
// a look-up, the register-form field answering F7 and checked by the book.
void SprDokSetUp(TTfSPR& spr, TTfCom& com);
// The tree of a look-up called from a table of the alias (OPLATA, AKT_VZM: by the relation to
// the journal; KUPL, PROD: to the books; CH_70_S: the types of personnel orders only).
void SprDokLookupTree(TTfInfo& info, TXTable& table, const QString& callerAlias);

// The aliases of the table forms over register tables (table type "REE"), in list order.
QStringList RegisterFormAliases();
// F7 on NAME_R: the register form chosen in "Выбор табличной формы для реестра" goes into
// NAME_R and its table's name into NAME_T; a cancel leaves the row as it is (EAbort).
void SprDokChooseRegisterForm(TXTable& table);
// The check of a typed NAME_R: NAME_T and a blank NAME_F follow the register's table; a form
// over another table type is refused.
void SprDokValidateRegisterForm(TField& field);
// Before a type is saved: a register form of another task, and a relation to the warehouse
// that the type's stored invoices or its register cannot have, refuse the save.
void CheckDocTypeChange(TDataSet& table);
// The button "AUTHOR": the authorization fields of the register form's table.
void SprDokAuthor(TTfCom& com);

// The windows the book asks for: the chooser of one line among table-form aliases (the index
// chosen, -1 cancelled).
struct TSprDokSteps {
    std::function<int(const QString& caption, const QStringList& aliases, int current)> ChooseForm;
};
TSprDokSteps& SprDokSteps();

// Makes the reference books' handler set call the document-type book.
void InstallSprDokSteps();
