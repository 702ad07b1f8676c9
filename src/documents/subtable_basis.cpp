/*
 * Fills a document's subtable from the rows of its basis documents. CopyBasisRows selects source
 * rows by identifier, or by number where the row has no identifier, and appends them in bulk;
 * ConvertAdvanceRows builds each line from a whole basis document through an array of places. Both
 * work through the identifiers in chunks of kSubtableChunk and send values as bound markers, whose
 * numbers must match their positions in the condition's Binds. ScaleRowAmounts works on one row
 * and multiplies its quantities and sums by a coefficient.
 */
#include "documents/subtable_basis.h"

#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/rounding.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "accounting/gx_class.h"
#include "commondb/table_state.h"
#include "screenforms/doc_sums.h"
#include "screenforms/save_table.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <algorithm>
#include <memory>

namespace {

// Each marker takes its number from the length of Binds just before its value is added, so text
// and values stay in step. With two values already bound, two more give :S2, :S3.
QString Markers(TSubCondition& c, const TTblField* field, const QStringList& values)
{
    QStringList names;
    for (const QString& v : values) {
        names << QStringLiteral(":S%1").arg(c.Binds.size());
        c.Binds.push_back(SubtableBindValue(field, v));
    }
    return names.join(QStringLiteral(", "));
}

// The rows numbered 1, 2, 3 in the order they were copied, in the table's numbering field (none:
// nothing to do).
void RenumberRows(TXTable& table)
{
    const QString alias = GetSaveTable().NumberingFieldAlias(table.TblAlias());
    const TTblField* desc = alias.isEmpty() ? nullptr : table.TblInfo().FindField(alias);
    TField* field = desc ? table.FindField(desc->FieldName) : nullptr;
    if (!field || table.IsEmpty()) return;
    const int size = field->DataType() == ftString ? field->Size() : 0;
    // The table's after-post hook is off while the rows are numbered, so it does not run for every
    // row; both the normal and the failing path put it back.
    const TDataSetNotify keptAfterPost = table.XAfterPost;
    table.XAfterPost = nullptr;
    TSaveArea area(table);
    try {
        // The loop writes the numbering field, and an index on that field could move a row just
        // posted, so that the walk would skip it or meet it twice.
        TSaveArea::ClearIndex(area, table);
        int row = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            const QString text = QString::number(++row);
            table.Edit();
            // In a text field of size 3 row 12 is stored as a space and 12, so that text order
            // agrees with number order.
            field->SetAsString(size > 0 ? text.rightJustified(size, u' ') : text);
            table.Post();
        }
    } catch (...) {
        // An edit left open by the failure is cancelled before the saved position and order are
        // restored.
        if (table.State() != dsBrowse) table.Cancel();
        area.Restore();
        table.XAfterPost = keptAfterPost;
        throw;
    }
    area.Restore();
    table.XAfterPost = keptAfterPost;
}

}  // namespace

int CopyBasisRows(TXTable& into, const TTblInfo& source, const TBasisCopy& copy)
{
    const int kind = source.ServerKind;
    const auto id = [kind](const QString& name) { return SqlIdentifier(name, kind); };
    int moved = 0;
    // Ids and Numbers are cut at the same offsets, so they have to be parallel lists. With a chunk
    // of 100, 250 identifiers would take three queries of 100, 100 and 50.
    for (qsizetype from = 0; from < copy.Ids.size(); from += kSubtableChunk) {
        const qsizetype n = std::min(copy.Ids.size() - from, qsizetype(kSubtableChunk));
        TSubCondition c;
        QString sql = id(copy.IdField) + QStringLiteral(" IN (") +
                      Markers(c, source.FindFieldByName(copy.IdField), copy.Ids.mid(from, n)) + u')';
        if (!copy.TypeField.isEmpty()) {
            sql += QStringLiteral(" AND ") + id(copy.TypeField) + QStringLiteral("=:S%1").arg(c.Binds.size());
            c.Binds.push_back(copy.BasisType);
        }
        // The alternative takes rows that carry neither identifier nor type but name the basis by
        // its number. The outer brackets matter: the stage and extra conditions added later must
        // bind both alternatives, not just the last one.
        if (!copy.NumberField.isEmpty() && !copy.TypeField.isEmpty()) {
            sql = u'(' + sql + QStringLiteral(" OR ") + id(copy.IdField) + QStringLiteral(" IS NULL AND ") +
                  id(copy.TypeField) + QStringLiteral(" IS NULL AND ") + id(copy.NumberField) + QStringLiteral(" IN (") +
                  Markers(c, source.FindFieldByName(copy.NumberField), copy.Numbers.mid(from, n)) + QStringLiteral("))");
            if (!copy.StageField.isEmpty() && copy.Stage != 0) {
                sql += QStringLiteral(" AND ") + id(copy.StageField) + QStringLiteral("=:S%1").arg(c.Binds.size());
                c.Binds.push_back(SubtableBindValue(source.FindFieldByName(copy.StageField), QString::number(copy.Stage)));
            }
        }
        if (!copy.Extra.Empty()) {
            // The extra condition's markers follow this chunk's.
            QString extra = copy.Extra.Sql;
            const int base = int(c.Binds.size());
            for (int i = int(copy.Extra.Binds.size()) - 1; i >= 0; --i)
                extra.replace(QStringLiteral(":S%1").arg(i), QStringLiteral(":S%1").arg(base + i));
            for (const QVariant& v : copy.Extra.Binds) c.Binds.push_back(v);
            sql += QStringLiteral(" AND ") + extra;
        }
        c.Sql = sql;
        std::unique_ptr<TQuery> q(OpenSubtableRows(source, c));
        moved += into.BatchMoveFrom(*q, batAppend, 0);
    }
    // Each basis numbers its own rows from 1: copied side by side they would repeat their
    // numbers, and the new document could not be stored under its rows' key.
    if (copy.Ids.size() > 1 && moved > 0) RenumberRows(into);
    return moved;
}

// Fields are chosen by KOL, SUM or NDS in the alias, while _VAL in the physical name selects the
// currency coefficient. Fields of kind 1, text fields and NULL values stay as they are, so an
// empty amount does not turn into 0.
void ScaleRowAmounts(TDataSet& row, const TTblInfo& info, double coefficient, double currencyCoefficient)
{
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* desc = info.Fields.GetItem(i);
        if (!desc || desc->Kind == 1) continue;
        const QString alias = desc->Alias.toUpper();
        if (!alias.contains(u"KOL") && !alias.contains(u"SUM") && !alias.contains(u"NDS")) continue;
        TField* field = row.FindField(desc->FieldName);
        if (!field || field->DataType() == ftString || field->IsNull()) continue;
        const double k = field->FieldName().toUpper().contains(u"_VAL") ? currencyCoefficient : coefficient;
        // At least two decimals are kept: 10 times 0.3333 becomes 3.33 in a field described with 0
        // or 2 decimals, and 3.333 in one with 3.
        const int decimals = std::max(int(desc->Decimals), 2);
        SetFieldValue(*field, TMValue(RoundTo(field->AsFloat() * k, decimals)), true);
    }
}

namespace {

// The array's position is put back after the search, so a look-up does not disturb a walk through
// the same array.
TMesto* PlaceOf(TMasOb& array, const QString& name)
{
    const int saved = array.GetPos();
    TMesto* place = array.FindMesto(name);
    array.SetPos(saved);
    return place;
}

}  // namespace

// Makes one line per basis document found and returns how many were made. Without identifiers, or
// without a DOC@ID field in the basis, it returns 0 and leaves the table alone.
int ConvertAdvanceRows(TXTable& into, const QString& basisAlias, const QStringList& ids, qint32 basisType,
                       QString* holder)
{
    TTblInfo basis;
    GetTblMan()->ReadTblInfo(basisAlias, basis);
    const TTblField* idField = basis.FindFieldByArrayElement(QStringLiteral("DOC@ID"));
    if (!idField || ids.isEmpty()) return 0;
    const TTblInfo& lines = into.TblInfo();
    const TTblField* numberDesc = GetSaveTable().NumberingField(lines);
    QString numberPlace;
    int numberSize = 0;
    if (numberDesc) {
        // A numbering field with no element name of its own is looked up under _FIELDS@ and its
        // field name.
        numberPlace = numberDesc->ElementName.trimmed().isEmpty() ? QStringLiteral("_FIELDS@") + numberDesc->FieldName
                                                                   : numberDesc->ElementName.trimmed();
        if (TField* f = into.FindField(numberDesc->FieldName)) numberSize = f->DataType() == ftString ? f->Size() : 0;
    }
    // The two lists are read in pairs. The basis's own number, identifier and date are copied
    // inside the source array to the names after which a line refers to its document, so that
    // FillEmptyFrom can pick them up.
    static const char* const kFrom[] = {"DOC@NOM_D", "DOC@ID", "DOC@DATA_D"};
    static const char* const kTo[] = {"DOCUM@DOC_NOM", "DOCUM@DOC_ID", "DOCUM@DOC_DATE"};
    int row = 0;
    const int kind = basis.ServerKind;
    for (qsizetype from = 0; from < ids.size(); from += kSubtableChunk) {
        const qsizetype n = std::min(ids.size() - from, qsizetype(kSubtableChunk));
        TSubCondition c;
        c.Sql = SqlIdentifier(idField->FieldName, kind) + QStringLiteral(" IN (") +
                Markers(c, idField, ids.mid(from, n)) + u')';
        std::unique_ptr<TQuery> q(OpenSubtableRows(basis, c));
        for (q->First(); !q->Eof(); q->Next()) {
            TMasOb source;
            source.BuildAndLoad(basis, q.get());
            CompleteDocSums(source);
            for (int i = 0; i < 3; ++i) {
                TMesto* a = PlaceOf(source, QLatin1String(kFrom[i]));
                TMesto* b = PlaceOf(source, QLatin1String(kTo[i]));
                if (a && b) b->Value = a->Value;
            }
            // The first non-blank PLAT@TAB_N wins; a holder the caller has already filled is not
            // replaced.
            if (holder && holder->isEmpty())
                if (TMesto* tab = PlaceOf(source, QStringLiteral("PLAT@TAB_N")); tab && !tab->Value.AsString().trimmed().isEmpty())
                    *holder = tab->Value.AsString().trimmed();
            TMasOb line;
            line.BuildForTable(lines, true);
            line.FillEmptyFrom(source);
            // The count runs on across chunks, so a second chunk does not begin again at 1. Number
            // and type are set after FillEmptyFrom and so replace whatever the basis brought to
            // those places.
            ++row;
            if (TMesto* number = numberPlace.isEmpty() ? nullptr : PlaceOf(line, numberPlace)) {
                const QString text = QString::number(row);
                number->Value = TMValue(numberSize > 0 ? text.rightJustified(numberSize, u' ') : text);
            }
            if (TMesto* type = PlaceOf(line, QStringLiteral("DOCUM@DOC_TYPE"))) type->Value = TMValue(int(basisType));
            into.Append();
            BindMasOb(line, into);
            // Binding may already have posted the row, so Post is called only while the table is
            // still inserting or editing.
            if (into.State() == dsInsert || into.State() == dsEdit) into.Post();
        }
    }
    return row;
}
