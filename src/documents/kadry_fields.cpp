/*
 * Walks the field descriptions of the staff table and writes each value it finds into a place of
 * the target group. Values come from the request's array when there is one, otherwise from the
 * table's current row; one call does not mix the two. The surname and the given names are held
 * back and joined after the walk.
 */
#include "documents/kadry_fields.h"

#include "documents/doc_view.h"
#include "platform/db/dataset.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

namespace {

// The staff table's aliases that a document names otherwise.
QString PlaceNameOf(const QString& alias)
{
    if (alias == u"FAMALIO") return QStringLiteral("FIO");
    if (alias == u"TELEFON") return QStringLiteral("TELEF");
    if (alias == u"ADR_IND") return QStringLiteral("INDEKS");
    return alias;
}

}  // namespace

void FillKadryFieldsFromPlaces(TMasOb& target, TXTable& source, TTriDok* request, const QString& group)
{
    if (source.TblAlias() != u"KADRY") return;
    TMasOb* from = request ? request->Array : nullptr;
    const TTblInfo& info = source.TblInfo();
    QString fullName;
    int parts = 0;
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* field = info.Fields.GetItem(i);
        if (!field) continue;
        TMValue value;
        if (from) {
            const QString place = field->ElementName.trimmed().isEmpty() ? QStringLiteral("_FIELDS@") + field->FieldName
                                                                         : field->ElementName;
            TMesto* m = from->FindMesto(place);
            // A place the array lacks is skipped, so the target's place keeps what it held.
            if (!m) continue;
            value = m->Value;
        } else {
            TField* f = source.FindField(field->FieldName);
            if (!f) continue;
            MValueFromField(value, f);
        }
        // The surname goes in front and the given names behind, so the order of the fields does
        // not matter: "A  " and "B C" give "A B C" either way.
        if (field->Alias == u"FAMALY") {
            // Character columns come padded from some servers: the parts are trimmed.
            fullName = value.AsString().trimmed() + u' ' + fullName.trimmed();
            ++parts;
            continue;
        }
        if (field->Alias == u"IMY_OT") {
            fullName = fullName.trimmed() + u' ' + value.AsString().trimmed();
            ++parts;
            continue;
        }
        target.SetValue(group + u'@' + PlaceNameOf(field->Alias), value);
    }
    // Both name fields must have been found; with only one of them PYR3 and FULLNAME are left as
    // they were.
    if (parts > 1) {
        target.SetValue(group + QStringLiteral("@PYR3"), TMValue(fullName));
        target.SetValue(group + QStringLiteral("@FULLNAME"), TMValue(fullName));
    }
}
