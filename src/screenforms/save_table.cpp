/*
 * Dispatches grid events to the handler set registered for a table alias, or to the defaults, and
 * works out row numbers for numbered tables. An alias is resolved to its number field, a full pass
 * over the rows finds the highest number, and the next one is written into the grid's keys. Posts
 * and deletes then work from the caller's TRowNumbering and repeat the pass only when its maximum
 * no longer holds. The service keeps no running maximum itself, so a grid's owner must pass the
 * same record each time.
 */
#include "screenforms/save_table.h"

#include "commondb/table_state.h"
#include "common/config_params.h"
#include "common/app_exception.h"
#include "platform/db/field.h"
#include "screenforms/grid_keys.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>
#include <optional>

namespace {

QString Key(const QString& alias) { return alias.trimmed().toUpper(); }

// A row-number text: its digits, blanks around them allowed; nothing for any other text.
std::optional<qint64> RowNumberOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    // Digits alone can still exceed a qint64; such a text counts as no number rather than as zero.
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

}  // namespace

// ---- the registry ----------------------------------------------------------------------------

TSaveTableEvent* TSaveTableEvents::Find(const QString& alias) const
{
    const QString key = Key(alias);
    for (const auto& [name, event] : items_)
        if (name.compare(key, Qt::CaseInsensitive) == 0) return event.get();
    return nullptr;
}

TSaveTableEvent& TSaveTableEvents::Add(const QString& alias, std::unique_ptr<TSaveTableEvent> event)
{
    if (!event) event = std::make_unique<TSaveTableEvent>();
    items_.emplace_back(alias.trimmed(), std::move(event));
    return *items_.back().second;
}

void TSaveTableEvents::Remove(const QString& alias)
{
    const QString key = Key(alias);
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if (it->first.compare(key, Qt::CaseInsensitive) == 0) {
            items_.erase(it);
            return;
        }
}

// ---- the service -----------------------------------------------------------------------------

TSaveTable::TSaveTable()
    : NumberedTables{QStringLiteral("AVOT_M=N_PP"), QStringLiteral("ET=N_ET"), QStringLiteral("PRIKAZ_M=N_PP")},
      TableKinds{QStringLiteral("AVOT_M=AVOT_M"), QStringLiteral("ET=ET"), QStringLiteral("PRIKAZ_M=PRIKAZ_M")}
{
}

void TSaveTable::SetAliasEvents(const QString& alias, const TSaveTableEvent& events)
{
    Events.Remove(alias);
    if (!events.Empty()) Events.Add(alias, std::make_unique<TSaveTableEvent>(events));
}

void TSaveTable::GridSetup(const QString& alias, QObject* grid) const
{
    if (CommonGridSetup) CommonGridSetup(grid);
    const TSaveTableEvent* own = Events.Find(alias);
    // A registered set replaces the defaults as a whole: where it leaves this slot empty, nothing
    // runs, and the default is not used instead.
    const auto& slot = own ? own->OnGridSetup : DefaultGridSetup;
    if (slot) slot(grid);
}

void TSaveTable::GridFilled(const QString& alias, QObject* grid) const
{
    const TSaveTableEvent* own = Events.Find(alias);
    const auto& slot = own ? own->OnGridFilled : DefaultGridFilled;
    if (slot) slot(grid);
}

void TSaveTable::RowDeleted(const QString& alias, TDataSet& table) const
{
    const TSaveTableEvent* own = Events.Find(alias);
    const auto& slot = own ? own->OnRowDeleted : DefaultRowDeleted;
    if (slot) slot(table);
}

void TSaveTable::RowPosted(const QString& alias, TDataSet& table) const
{
    const TSaveTableEvent* own = Events.Find(alias);
    const auto& slot = own ? own->OnRowPosted : DefaultRowPosted;
    if (slot) slot(table);
}

QString TSaveTable::ListValue(const QStringList& list, const QString& name)
{
    const QString key = name.trimmed();
    for (const QString& entry : list) {
        const int eq = entry.indexOf(u'=');
        if (eq < 0) continue;
        // Only the name is trimmed, so an entry must have no blank before its equals sign:
        // "ET=N_ET" answers ET, "ET =N_ET" does not.
        if (entry.left(eq).compare(key, Qt::CaseInsensitive) == 0) return entry.mid(eq + 1);
    }
    return {};
}

bool TSaveTable::IsTableKind(const QString& kind, const QString& alias) const
{
    if (alias.toUpper() == kind) return true;
    const QString kindValue = ListValue(TableKinds, kind);
    // Without this test two unlisted names would both give an empty value and compare equal below.
    // With "X=ET" added to the list, X is of kind ET because ET maps to ET as well.
    if (kindValue.trimmed().isEmpty()) return false;
    return ListValue(TableKinds, alias.toUpper()) == kindValue;
}

QString TSaveTable::TableKind(const QString& alias) const { return ListValue(TableKinds, alias.toUpper()); }

TTblField* TSaveTable::NumberingField(const TTblInfo& info) const
{
    const QString field = ListValue(NumberedTables, info.Alias.toUpper());
    if (field.trimmed().isEmpty()) return nullptr;
    return info.FindField(field.trimmed());
}

QString TSaveTable::NumberingFieldAlias(const QString& alias) const
{
    const QString upper = alias.toUpper();
    QString field = ListValue(NumberedTables, upper);
    if (!field.trimmed().isEmpty()) return field.trimmed();
    try {
        // The parameter holds entries split by semicolons, as in "A=F1;B=F2". A read that throws
        // is reported, and the table then counts as not numbered.
        const std::optional<QString> text = ReadTextParamOrRaise(QStringLiteral("kfg_NumTables"));
        if (text && !text->trimmed().isEmpty()) field = ListValue(text->split(u';'), upper);
    } catch (const std::exception& e) {
        ShowAppException(e);
        field.clear();
    }
    return field.trimmed();
}

namespace {

// The number field of the grid's table (10022 for an alias the table lacks), or null when the
// table is not numbered.
TField* NumberFieldOf(const TSaveTable& service, TXTable& table, TRowNumbering& numbering)
{
    const QString alias = service.NumberingFieldAlias(table.TblAlias());
    if (alias.isEmpty()) {
        numbering = TRowNumbering{};
        return nullptr;
    }
    TField& field = table.FieldByAlias(alias);
    numbering.FieldName = field.FieldName();
    numbering.FieldSize = field.DataType() == ftString ? field.Size() : 0;
    return &field;
}

qint64 ScanMaximum(TXTable& table, TField& field)
{
    qint64 max = 0;
    if (table.IsEmpty()) return 0;
    TSaveArea area(table);
    TSaveArea::ClearIndex(area, table);
    // Texts that are not plain digits are skipped, those with a minus sign included, so the
    // maximum is at least 0 and a table without numbers starts at 1.
    for (table.First(); !table.Eof(); table.Next())
        if (const auto n = RowNumberOf(field.AsString())) max = std::max(max, *n);
    area.Restore();
    return max;
}

void PutNextNumber(TGridKeys& keys, const TRowNumbering& numbering)
{
    QString text = QString::number(numbering.Max + 1);
    // Padding on the left makes text order match numeric order: in a field of size 4, 9 gets three
    // blanks and 10 gets two, so 9 sorts first. A number longer than the field is not cut here.
    if (numbering.FieldSize > 0) text = text.rightJustified(numbering.FieldSize, u' ');
    const int at = keys.KeyFields.indexOf(numbering.FieldName);
    if (at >= 0) {
        while (keys.KeyValues.size() <= at) keys.KeyValues << QString();
        keys.KeyValues[at] = text;
        if (at < int(keys.Values.size())) keys.Values[size_t(at)] = TMValue(text);
    } else {
        // The four lists are matched by index, so a new key field is appended to each of them.
        keys.KeyFields << numbering.FieldName;
        keys.KeyPlaces << QStringLiteral("+");
        keys.KeyValues << text;
        keys.Values.push_back(TMValue(text));
    }
}

}  // namespace

void TSaveTable::SetNextRowNumber(TXTable& table, TGridKeys& keys, TRowNumbering* running) const
{
    TRowNumbering local;
    TRowNumbering& numbering = running ? *running : local;
    TField* field = NumberFieldOf(*this, table, numbering);
    // A table numbered nowhere stays so until the rows are read again.
    numbering.Known = !field;
    if (!field) return;
    numbering.Max = ScanMaximum(table, *field);
    // Raised only after the pass, so an exception midway leaves the maximum unknown and the next
    // post reads the rows again.
    numbering.Known = true;
    PutNextNumber(keys, numbering);
}

void TSaveTable::RowNumberPosted(TXTable& table, TGridKeys& keys, TRowNumbering& running) const
{
    if (!running.Known) return SetNextRowNumber(table, keys, &running);
    if (running.FieldName.isEmpty()) return;
    TField* field = table.FindField(running.FieldName);
    if (!field) return SetNextRowNumber(table, keys, &running);
    // With Max at 7, posting 9 makes the next number 10, while posting 3 leaves it at 8.
    if (const auto n = RowNumberOf(field->AsString())) running.Max = std::max(running.Max, *n);
    PutNextNumber(keys, running);
}

void TSaveTable::RowNumberDeleted(TXTable& table, TGridKeys& keys, TRowNumbering& running,
                                  const QString& deletedNumber) const
{
    const auto n = RowNumberOf(deletedNumber);
    // Once the highest row is gone, the next highest is unknown without a pass. With rows 5 and 9,
    // deleting 9 makes the next number 6, while deleting 5 keeps it at 10.
    if (!running.Known || (n && *n >= running.Max)) return SetNextRowNumber(table, keys, &running);
    if (running.FieldName.isEmpty()) return;
    PutNextNumber(keys, running);
}

TSaveTable& GetSaveTable()
{
    // Built on the first call and shared by all callers, so a registration made by one unit is
    // seen by the others.
    static TSaveTable service;
    return service;
}
