#pragma once
// The text files that documents keep beside them: their register in the table DESCRIPT (one
// row per document and file, PRIZ_D "+" on every row of a file that several rows name), the
// files themselves in the folder of document texts (cfg_p_rab), and their opening for editing.
//
// A document is its type, number and identifier; a row whose ID_D is NULL belongs to every
// document of its type and number. File names compare upper-cased. The table's changes of one
// call are one transaction, or join the caller's; an error rolls back the call's own
// transaction and reaches the caller. A file is named by its plain name in the folder of
// document texts, or by a full path of its own; only the former are ever deleted.

#include <QString>
#include <QStringList>

class TMasOb;

// The table alias of the register of attachments.
inline constexpr char16_t kDocTextsAlias[] = u"DESCRIPT";

// Attaches the files to the document: one row per file it has not yet, titled "<type name> №
// <number>", and the files now named by several rows marked "+".
void SaveDocText(int type, const QString& number, int id, const QStringList& names);
// The same with the document's keys from the array (DOC@TYP_D, DOC@NOM_D, DOC@ID); nothing
// when the type is 0 or the number blank.
void SaveDocTextOfMasOb(TMasOb& array, const QString& name);
// Removes the document's rows of the files; a file named by one row only afterwards loses its
// mark.
void DeleteDocTextRows(int type, const QString& number, int id, const QStringList& names);
void DocTextKeyOfMasOb(TMasOb& array, const QString& name);

// Deletes the files (with `ask`, after the user agreed) and the document's rows of them. A file
// that other documents name is deleted only when the user says so; its row goes either way.
// A name that would reach outside the folder of document texts, or a folder that is not set or
// missing, is said and leaves the file and its row alone; a table that cannot be opened is said
// and leaves every file.
void DeleteDocTexts(int type, const QString& number, int id, const QStringList& names, bool ask);
// The files are the values of the array's places of the field NAME_D.
void DeleteDocTextsOfMasOb(TMasOb& array, bool ask);

// Whether a row names the file; for a document (type not 0, number not blank) only the rows of
// other documents count.
bool IsDocTextShared(int type, const QString& number, int id, const QString& name);
bool IsDocTextSharedOfMasOb(TMasOb& array, const QString& name);

// Takes the file from the document: the document's rows of it go, the file stays. Nothing when
// the array's type is 0 or its number blank.
void DetachDocText(TMasOb& array, const QString& name);
// Whether another document (another type, identifier or number) has the file registered;
// false when the array's type is 0 or its number blank.
bool DocFileTakenElsewhere(TMasOb& array, const QString& name);

// A document text that must lie right in the folder of document texts: a plain name, or a
// full path into that folder (`plain` then receives the plain name). 1 the file exists, 0 it
// does not, -1 the folder is not set or missing (`path` left alone). A name leading anywhere
// else, through a folder part or a link, raises "Файл <name> лежит вне папки текстов документов".
int ResolveDocTextInside(const QString& name, QString& path, QString* plain = nullptr);
// Deletes the file of the folder of document texts; raises with the reason when it cannot.
void DeleteDocTextFile(const QString& name);
// Renames the file of the folder to the new stem, its extension kept, and moves every row of
// the register that names it along; when the rows cannot be written the file gets its old
// name back and the error passes. Returns the new plain name.
QString RenameDocText(const QString& name, const QString& newStem);

// The full path of a document text: 1 the file exists, 0 it does not, -1 the folder (the
// parameter's value, "cfg_p_rab" when `param` is blank) is not set or missing, `path` then left
// alone. A name with a folder part is the path itself. `folder` receives the parameter's
// value with a trailing "/".
int ResolveDocPath(const QString& name, QString& path, const QString& param = {}, QString* folder = nullptr);
// Creates the file empty unless it exists (true then); with `ask` the user agrees first. False
// when the user said no or the file could not be made.
bool CreateDocFileIfMissing(const QString& path, bool ask);
// Opens a document text for editing, creating it empty when the user wishes: a name of the
// folder of document texts or a full path (with `fullPath` any path, taken as it is). Only texts (doc, docx, rtf,
// odt, txt) open: in the desktop's program for their type, or with cfg_editor 3 in the program
// that cfg_edit names. Raises with the reason when it cannot.
void EditDocumentFile(const QString& name, bool fullPath);
