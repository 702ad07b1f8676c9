#pragma once
// The test of a document number against its type's numbering, when it is typed and when the
// document is saved with a new number or date: type, number and date given, no other document
// of the type holding the number, the numbering form and the order of numbers kept; on save the
// type's numbering state in SPR_DOK (N_START, N_POS, N_DATE) moves on to the accepted number.
// A number a document gives up may be offered back to the numbering. How strict all this is
// follows the type's D_LEVEL and the settings cfg_AutoNums and cfg_NumDocs.

#include "accounting/doc_types.h"

#include <QString>

class TMasOb;

// Whether the number is accepted for the document of the array; the number may be replaced (a
// completed, generated or next-in-order one). `onSave`: the save of the document (the type's
// numbering is moved on); `previous`: the number stored at the last save; `interactive`: the
// user may be asked.
bool CheckDocNumber(TMasOb& array, QString& number, bool onSave, const QString& previous, bool interactive);

// What gives the number up.
enum TGivenUpKind : int { guDeletion = 0, guNumberChange = 1, guNoQuestions = 2 };
// The number the document gives up (its deletion or a change of its number): whether the
// caller goes on. The number may be offered back to the numbering.
bool CheckDocNumberForm(const QString& number, TMasOb& array, TReeInfo& info, int kind, bool completion);
