/*
 * Keeps one OC_MOVES table open for the whole program and answers questions about operation codes
 * by scanning it row by row. UseOCMovesTable has to open the table first; until then the look-ups
 * return their fallback values, and they turn exceptions into fallbacks too. Each scan moves the
 * current row of the shared table, so no caller can rely on its position across calls.
 */
#include "fixedassets/movements/move_opers.h"

#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <memory>
#include <vector>

namespace {
QString L(const char* text) { return QString::fromLatin1(text); }

std::unique_ptr<TXTable>& Shared()
{
    static std::unique_ptr<TXTable> table;
    return table;
}

QString Name(const TXTable& t, const char* alias) { return t.TblInfo().FieldNameByAlias(L(alias)); }
// An empty field counts as 0 and a fraction is cut off, so 3.9 gives 3.
int IntOf(const TField& f) { return f.IsNull() ? 0 : int(f.AsFloat()); }

// The first row that answers true, the table standing on it; false when none does.
template <class Pred>
bool Seek(TXTable& t, Pred pred)
{
    for (t.First(); !t.Eof(); t.Next())
        if (pred()) return true;
    return false;
}

bool LocateCode(TXTable& t, int operCode)
{
    const TField& cod = t.FieldByName(Name(t, "COD"));
    // The field is fetched once and read again on each row. The null test keeps code 0 from
    // matching a row whose COD is empty, since IntOf gives 0 for both.
    return Seek(t, [&] { return !cod.IsNull() && IntOf(cod) == operCode; });
}
}  // namespace

TXTable* OCMovesTable() { return Shared().get(); }

// On true the shared table stands on the found row, ready to be read through OCMovesTable.
bool LocateMoveOper(int operCode)
{
    TXTable* t = OCMovesTable();
    if (!t) return false;
    try {
        return LocateCode(*t, operCode);
    } catch (const std::exception&) {
        return false;
    }
}

// The first row of the type with DEF_TYPE equal to 1 wins. `docType` is written only when such a
// row is found, so the caller must set it beforehand.
int DefaultMoveOper(const QString& typeText, int* docType)
{
    TXTable* t = OCMovesTable();
    if (typeText.trimmed().isEmpty() || !t) return 0;
    try {
        const TField& type = t->FieldByName(Name(*t, "OPER_TYPE"));
        const TField& def = t->FieldByName(Name(*t, "DEF_TYPE"));
        const QString wanted = typeText.trimmed();
        if (!Seek(*t, [&] { return type.AsString().trimmed() == wanted && IntOf(def) == 1; })) return 0;
        const int code = IntOf(t->FieldByName(Name(*t, "COD")));
        // A document type that is no number is none; the default code stands.
        if (docType) {
            try {
                *docType = IntOf(t->FieldByName(Name(*t, "DOC_TYPE")));
            } catch (const std::exception&) {
                *docType = 0;
            }
        }
        return code;
    } catch (const std::exception&) {
        return 0;
    }
}

// 0 stands for an unknown code as well as for an empty DOC_TYPE.
int MoveOperDocType(int operCode)
{
    TXTable* t = OCMovesTable();
    if (operCode == 0 || !t) return 0;
    try {
        return LocateCode(*t, operCode) ? IntOf(t->FieldByName(Name(*t, "DOC_TYPE"))) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void SetDefaultMoveOper(int operCode, int docType)
{
    TXTable* t = OCMovesTable();
    if (operCode == 0 || !t) return;
    // One default per type, all of it or nothing.
    TXTransaction tx(t->DatabaseName);
    try {
        tx.Start();
        if (!LocateCode(*t, operCode)) return;
        const QString type = t->FieldByName(Name(*t, "OPER_TYPE")).AsString();
        t->Edit();
        t->FieldByName(Name(*t, "DEF_TYPE")).SetAsInteger(1);
        if (docType != 0) t->FieldByName(Name(*t, "DOC_TYPE")).SetAsInteger(docType);
        t->Post();
        // Clears the flag on the type's other rows: if 8 was the default and 5 is chosen, 5 has
        // just become 1 and 8 now becomes 0.
        for (t->First(); !t->Eof(); t->Next()) {
            if (IntOf(t->FieldByName(Name(*t, "COD"))) == operCode) continue;
            if (t->FieldByName(Name(*t, "OPER_TYPE")).AsString() != type) continue;
            if (IntOf(t->FieldByName(Name(*t, "DEF_TYPE"))) <= 0) continue;
            t->Edit();
            t->FieldByName(Name(*t, "DEF_TYPE")).SetAsInteger(0);
            t->Post();
        }
        tx.Commit();
    } catch (const std::exception&) {
        try {
            // A row still being edited is cancelled before the rollback, and the refresh then
            // drops values the rollback has undone. The caller is not told of the failure.
            if (t->State() == dsEdit || t->State() == dsInsert) t->Cancel();
            if (tx.IsStarted()) tx.Rollback();
            t->Refresh();
        } catch (const std::exception&) {
        }
    }
}

// Answers 1 for a match, 0 for another type and -1 when the code cannot be found or read. A blank
// type accepts any code without a search.
int MoveOperOfType(const QString& typeText, int operCode)
{
    TXTable* t = OCMovesTable();
    if (!t) return -1;
    if (typeText.trimmed().isEmpty()) return 1;
    try {
        if (!LocateCode(*t, operCode)) return -1;
        return t->FieldByName(Name(*t, "OPER_TYPE")).AsString() == typeText ? 1 : 0;
    } catch (const std::exception&) {
        return -1;
    }
}

void UseOCMovesTable(const QString& callerAlias, bool open)
{
    auto& shared = Shared();
    if (open) {
        if (shared) return;
        auto t = std::make_unique<TXTable>();
        // The table becomes shared only once it has opened, so after a failed opening the next
        // call tries again.
        if (GetTblMan()->OpenTable(L("OC_MOVES"), *t)) shared = std::move(t);
        return;
    }
    if (!shared) return;
    if (TTfMan* tf = GetTfMan(); tf && tf->ListLoaded) {
        static const char* const kUsers[] = {"OC_NOM", "OC_NOMO", "OC_AMORT", "OC_PROB", "OC_MOVE", "OC_POCR"};
        for (const char* a : kUsers) {
            // The caller's own window does not keep the table open, but another user's does: when
            // OC_NOM lets go while OC_MOVE has a window, the table stays.
            if (callerAlias.compare(L(a), Qt::CaseInsensitive) == 0) continue;
            const TTfItem* item = tf->FindItem(L(a));
            if (item && item->Window) return;
        }
    }
    TTblMan::CloseTable(*shared);
    // Pointers obtained earlier from OCMovesTable are invalid from here on.
    shared.reset();
}
