#pragma once
// The decision a register takes before it re-posts, unposts or deletes a posted document: the
// journal lines of the document's operation are found and checked (settlements, owner,
// reporting period), the user is asked, and the operation is removed with the document's mark
// in one transaction, or the caller is told to post anew or to open the old operation
// (ShowProvForm) under its locks.

#include "accounting/gx_entry_services.h"

#include <functional>

class TDataSet;
class TTblInfo;
class TWaitBox;

// Mode 0 cancels a posting, 1 deletes a document, 2 posts it (again).
enum TProvDokMode : int { pdCancel = 0, pdDelete = 1, pdPost = 2 };

// The results: 1 open the old operation (mode 2; for viewing with ViewOnly), 2 stop, 6 the
// operation is to go (removed here in modes 0 and 1, its mark cleared; in mode 2 the caller
// removes it with DeleteProv after the new one is written, "DEL_GX" added to Locks), 7 go on
// without changing the journal (in modes 0 and 1 the mark cleared here).
//
// `gxInfo` is read here when its alias is blank. `docSet` is the register's data set on the
// document (a TXTable), or null when the caller filled DocType, DocId, DocNumber and Nom. With
// `decideOnly` every check and question is taken and the locks of modes 0 and 1 are held in
// Locks, but nothing is removed and no mark changed: the caller then runs DeleteProv inside
// its own transaction and clears the mark there.
int ProvDokAction(TDelProv& prov, int mode, TTblInfo& gxInfo, TDataSet* docSet, TWaitBox* wait,
                  bool decideOnly = false);

// Opens the action's operation in the posting's screen form of "G_X" (or "G_X_V"), for viewing
// with ViewOnly, under "VIEW_GX" or "EDIT_GX" (and "PROV_DOK" on the document while editing)
// when the caller holds no locks. True when it was written with another number or date: the
// settlement marks moved to the new number in the same write, and Nom, Date and NomProv then
// hold the operation's new values for the caller to mark the document with. The locks stay in
// Locks.
bool ShowProvForm(TDelProv& prov, const TTblInfo& gxInfo, TWaitBox* wait, TDataSet* docSet, bool currency);

// The choice of one operation among those with the number (the look-up window of "G_X"
// restricted to NOM): true with its date and line identifier when one was chosen with OK.
using TGxOperPicker = std::function<bool(const QString& title, qint32 nom, TMDate& date, qint32& nomProv)>;
TGxOperPicker SetGxOperPicker(TGxOperPicker picker);
