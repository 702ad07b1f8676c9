#pragma once
// The screen form, printed forms and report templates of a document type merged into the
// table-form description about to be used for its documents: the type's names first, what
// is still missing from the description of the type's register table form.

#include <QString>

class TTfInfo;

// `namePair` is SPR_DOK NAME_SD ("screen form;printed forms"), `reportText` NAME_REP and
// `registerAlias` NAME_R. 1 when the register's description was loaded to fill missing names,
// 0 otherwise. An error loading that description passes on and leaves `info` as it was.
int ResolveDocFormNames(TTfInfo& info, const QString& namePair, const QString& reportText,
                        const QString& registerAlias);
