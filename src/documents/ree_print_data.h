#pragma once
// The print data of registers: the provider that table type "REE" names for its printed
// forms and Word templates. It tells which subordinate tables a document of a type has (by the
// type's FORMAT: the goods section with its duties and mark-ups, the simple goods section, the
// table of an advance report, the stages of a contract, the employees of an order), builds one
// print data array for each, binds each to the rows of the current document and walks them.

#include <QString>
#include <QtGlobal>

class TDataSet;
class TMasOb;
struct TFieldActionEnv;

// The document data function of registers, exported as "FPrtTmplRee". Requests 0 to 8 of the
// print-data protocol; any other code answers 0 and does nothing. The arrays it builds at
// request 2 are its own until request 1.
qintptr FPrtTmplRee(const TFieldActionEnv* env, int request, TMasOb* array, void* argument);

// Filters the data set on the document: "DOK_ID=<id> AND TYP_D=<type>" (DOC_ID when the data
// set has no DOK_ID), an empty id or type as 0, and switches filtering on. An open extended
// table also reads only the document's rows from the server, through a range on the index that
// begins with the id.
void SetDocFilter(TDataSet& dataSet, const QString& id, const QString& type);
