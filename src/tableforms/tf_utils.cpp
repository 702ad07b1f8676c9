/*
 * Helper routines around descriptions, data sets and field lists. The largest, LocateSameRecord,
 * relies on the key test TblInfoHasKeyField before it compares key values and moves the
 * destination; the others stand alone and keep no state. Routines that touch a data set catch
 * standard exceptions and show them, so callers see at most a false answer.
 */
#include "tableforms/tf_utils.h"

#include "common/app_exception.h"
#include "platform/base/string_list.h"
#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/filter_expr.h"
#include "tableforms/tf_proc_messages.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

const QString ReservedShortCuts = QStringLiteral(
    "F9\nCtrl+X\nCtrl+B\nCtrl+S\nEsc\nCtrl+N\nF4\nF2\nF6\nF5\nAlt+F6\nAlt+F5\nF7\nF8\nIns\nCtrl+F9\n"
    "Alt+Ins\nF1\nCtrl+F4\nAlt+Tab\nCtrl+Tab\nAlt+F4\nCtrl+F4\nCtrl+F6\nCtrl+I");

QString FieldTypeLetter(int kind)
{
    static const char16_t* const letters[] = {u"N", u"C", u"D", u"L", u"I", u"M", u"P"};
    return kind >= 0 && kind < 7 ? QString::fromUtf16(letters[kind]) : QStringLiteral("*");
}

bool TblInfoHasKeyField(const TTblInfo& info)
{
    if (info.Fields.Count() == 0) return false;
    // Only the first field is considered: with first field ID, a unique index on "ID" qualifies,
    // while one on "ID;NAME" or on another field does not.
    const QString first = info.Fields.GetItem(0)->FieldName;
    for (const auto& index : info.Indexes)
        if (index->Unique && index->Key.trimmed().compare(first, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool LocateSameRecord(TXTable& destination, TDataSet& source)
{
    try {
        if (source.State() == dsInsert || destination.IsEmpty()) return false;
        const TTblInfo& info = destination.TblInfo();
        if (!TblInfoHasKeyField(info)) return false;
        const TRestrictInfo& r = destination.RestrictInfo;
        // A record outside the key restriction cannot be in the destination, so a differing or
        // missing key field ends the search. Trailing blanks are ignored, so "A1  " equals "A1".
        for (int i = 0; i < std::min(r.NumKeyVals, TRestrictInfo::kMaxKeys); ++i) {
            const TField* f = source.FindField(r.KeyField[i].trimmed());
            if (!f || TrimRight(f->AsString()) != TrimRight(r.KeyVal[i])) return false;
        }
        const TTblField* desc = info.Fields.GetItem(0);
        // The description may already hold its field object; the lookup by name is the fallback,
        // and it reports a missing field by an exception caught below.
        TField& target = desc->Field ? *desc->Field : destination.FieldByName(desc->FieldName);
        const TField* from = source.FindField(desc->FieldName);
        if (!from || from->IsNull()) return false;
        // Already on the record, so the cursor is not moved at all.
        if (target.AsString() == from->AsString()) return true;
        return destination.Locate(desc->FieldName, from->AsVariant());
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

void SetFilterQuietly(TDataSet& dataSet, const QString& filter)
{
    try {
        dataSet.SetFilter(filter);
    } catch (const EFilterError& e) {
        if (e.Reason() != EFilterError::frFieldNotFound) ShowAppException(e);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

QString FieldTitleSuffix(const TTblInfo& info, const QString& fieldName)
{
    const TTblField* f = info.FindFieldByName(fieldName);
    return f ? QStringLiteral(" - [") + f->Caption + u']' : TfProcMsg::Text(TfProcMsg::NoTitle);
}

void FillQueryFieldList(TStringList& list, const TQueryFieldsView& query, bool withTypes)
{
    list.Clear();
    for (const TQueryFieldRef& f : query.Fields) {
        QString text = f.Name;
        if (withTypes) {
            text += QStringLiteral(" - [") + FieldTypeLetter(f.Type);
            if (!f.Caption.isEmpty()) text += QStringLiteral(", ") + f.Caption;
            text += u']';
        }
        // The list's items carry non-const pointers; the cast only fits that type and nothing is
        // written through it here.
        list.AddObject(text, const_cast<void*>(f.Object));
    }
}
