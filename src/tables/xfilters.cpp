/*
 * Keeps a list of SQL conditions that is joined into one server condition, and tests records
 * against tree codes, a condition group or a formula. The tree and group filters work two ways:
 * GetSQL gives text for the server, while Accept judges the current record. SetDataSet comes
 * before the tree filter's Accept, which reads the keys through the fields bound there. The
 * formula filter stands apart and reaches the data set through Install.
 */
#include "tables/xfilters.h"

#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "tables/cond_messages.h"
#include "tables/cond_texts.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

// Server filters.

void TServFilter::Assign(const TServFilter& source)
{
    Active = source.Active;
    SQL = source.SQL;
    Name = source.Name;
}

TServFilter* TServFilters::Add(const QString& sql)
{
    auto item = std::make_unique<TServFilter>();
    // IDs continue from the highest one present: 1, 2, 5 gives 6, and an empty list starts at 1.
    // Deleting the item with the highest ID frees that number for the next Add.
    item->ID = MaxID() + 1;
    item->SQL = sql;
    items_.push_back(std::move(item));
    return items_.back().get();
}

TServFilter* TServFilters::GetItem(int index) const
{
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

void TServFilters::AssignAt(int index, const TServFilter& source)
{
    if (TServFilter* item = GetItem(index)) item->Assign(source);
}

void TServFilters::Delete(int index)
{
    // Index 0 is refused like one out of range, which keeps the first item in place; DeleteByID
    // starts its search at 1 for the same reason.
    if (index >= 1 && index < Count()) items_.erase(items_.begin() + index);
}

void TServFilters::DeleteByID(qint32 id)
{
    for (int i = 1; i < Count(); ++i) {
        if (items_[size_t(i)]->ID != id) continue;
        items_.erase(items_.begin() + i);
        return;
    }
}

TServFilter* TServFilters::FindByID(qint32 id) const
{
    for (const auto& item : items_)
        if (item->ID == id) return item.get();
    return nullptr;
}

void TServFilters::AssignByID(qint32 id, const TServFilter& source)
{
    if (TServFilter* item = FindByID(id)) item->Assign(source);
}

qint32 TServFilters::MaxID() const
{
    qint32 max = 0;
    for (const auto& item : items_) max = std::max(max, item->ID);
    return max;
}

TServFilter* TServFilters::FindByName(const QString& name, bool create)
{
    // An empty name neither finds nor creates anything, so anonymous filters cannot be picked up
    // by it.
    if (name.isEmpty()) return nullptr;
    for (const auto& item : items_)
        if (item->Name == name) return item.get();
    if (!create) return nullptr;
    TServFilter* item = Add(QString());
    item->Name = name;
    return item;
}

TServFilter* TServFilters::FilterByName(const QString& name) const
{
    for (const auto& item : items_)
        if (!name.isEmpty() && item->Name == name) return item.get();
    throw Exception(FilterTextOf(FilterText::NotFound).arg(name));
}

QString TServFilters::GetSQLByName(const QString& name) const
{
    for (const auto& item : items_)
        if (!name.isEmpty() && item->Name == name) return item->SQL;
    return {};
}

void TServFilters::SetSQLByName(const QString& name, const QString& sql)
{
    if (TServFilter* item = FindByName(name, true)) item->SQL = sql;
}

QString TServFilters::GetSQL() const
{
    QStringList parts;
    // The brackets keep an OR inside its own condition: A=1 and B=2 OR C=3 become (A=1) AND (B=2
    // OR C=3). With nothing active the result is empty.
    for (const auto& item : items_)
        if (item->Active && !item->SQL.isEmpty()) parts << u'(' + item->SQL + u')';
    return parts.join(QLatin1String(" AND "));
}

// The tree form's filter.

TTfTreeFilter::TTfTreeFilter(const QStringList& keyFields, const QStringList* keyKinds, bool forReport)
    : TCodeFilter(FilterTextOf(forReport ? FilterText::TreeReport : FilterText::TreeNoReport)), KeyFields(keyFields),
      KeyKinds(keyKinds), forReport_(forReport)
{
    ReportMode = forReport ? 1 : 0;
}

void TTfTreeFilter::SetDataSet(TDataSet* dataSet)
{
    // The fields are collected in a local list first, so a lookup that throws leaves the earlier
    // binding as it was. A null data set empties the binding.
    std::vector<TField*> bound;
    if (dataSet)
        for (const QString& name : KeyFields) bound.push_back(&dataSet->FieldByName(name));
    bound_ = std::move(bound);
    TCodeFilter::SetDataSet(dataSet);
}

std::unique_ptr<TCodeFilter> TTfTreeFilter::Clone() const
{
    // The copy shares the KeyKinds pointer, so the tree form's list must outlive the copy as well.
    auto copy = std::make_unique<TTfTreeFilter>(KeyFields, KeyKinds, forReport_);
    copy->Codes = Codes;
    copy->CodeKinds = CodeKinds;
    copy->Selection = Selection;
    copy->Condition = Condition;
    copy->Assign(const_cast<TTfTreeFilter&>(*this));
    return copy;
}

void TTfTreeFilter::GetSQL(const QString& prefix, QString& text)
{
    text = MakeFilterCondition(DataSet, Condition, 0, prefix);
}

// Selection 0 accepts every record. Selection 1 needs each non-empty key to match a code, so a
// record with only empty keys passes. From 2 on, one matching key is enough and a record without
// any is refused. With codes 10 and 20 and keys 10 and 30, Selection 2 accepts at the first key
// and Selection 1 refuses at the second.
void TTfTreeFilter::Accept(bool& accept)
{
    accept = Selection <= 1;
    for (size_t i = 0; i < bound_.size(); ++i) {
        const QString value = bound_[i]->AsString();
        if (value.isEmpty()) continue;
        const QString kind = KeyKinds && qsizetype(i) < KeyKinds->size() ? KeyKinds->at(qsizetype(i)) : QString();
        bool match = false;
        for (qsizetype c = 0; c < Codes.size() && !match; ++c) {
            if (Codes[c].compare(value, Qt::CaseInsensitive) != 0) continue;
            const QString codeKind = c < CodeKinds.size() ? CodeKinds[c] : QString();
            // A blank kind on either side fits any kind. A code that fails on its kind does not
            // end the search, since the same code may follow with another kind.
            match = kind.isEmpty() || codeKind.isEmpty() || codeKind == kind;
        }
        if (match && Selection != 1) {
            accept = true;
            return;
        }
        if (!match && Selection == 1) {
            accept = false;
            return;
        }
    }
}

// The condition group's filter.

TCondGroupFilter::TCondGroupFilter(const TCondGroup* conditions)
    : TCodeFilter(FilterTextOf(FilterText::CondGroupName)), Conditions(CondTextOf(CondText::FilterGroup))
{
    ForTempCopy = 0;
    if (conditions) Conditions.Assign(*conditions);
    GetState();
}

// Worked out from Conditions on each call, so State follows a later change to them only once this
// has run again.
quint8 TCondGroupFilter::GetState()
{
    State = Conditions.CanBuildSQL() ? fsExactSql : fsRecordOnly;
    return State;
}

void TCondGroupFilter::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == DataSet) return;
    if (!dataSet) {
        DataSet = nullptr;
        return;
    }
    Conditions.BindFields(*dataSet);
    for (int i = 0; i < Conditions.Count(); ++i) {
        const TCondItem& item = Conditions[i];
        const QStringList names = item.FieldNames.split(u';', Qt::SkipEmptyParts);
        // A condition over several fields needs them all: for A;B with FieldCount 2 both slots
        // must be bound. DataSet is set only after every condition has passed.
        for (int f = 0; f < item.FieldCount && f < names.size(); ++f)
            if (!item.BoundFields[size_t(f)]) throw Exception(FilterTextOf(FilterText::NotApplicable));
    }
    DataSet = dataSet;
}

std::unique_ptr<TCodeFilter> TCondGroupFilter::Clone() const
{
    auto copy = std::make_unique<TCondGroupFilter>();
    copy->Assign(const_cast<TCondGroupFilter&>(*this));
    copy->Conditions.Assign(Conditions);
    return copy;
}

void TCondGroupFilter::GetSQL(const QString& prefix, QString& text)
{
    const auto* table = dynamic_cast<const TXTable*>(DataSet);
    if (!table) TCodeFilter::GetSQL(prefix, text);
    Conditions.BuildWhere(table->TblInfo().ServerKind, prefix, text);
}

void TCondGroupFilter::Accept(bool& accept) { accept = Conditions.MatchRecord(); }

// The formula filter.

TExprFilter::TExprFilter(std::unique_ptr<TEvaluate> evaluate, QString tableAlias)
    : Evaluate(std::move(evaluate)), TableAlias(std::move(tableAlias))
{
}

TExprFilter::~TExprFilter() = default;

// A failed calculation and a result that is not logical both surface as EXTableError under
// TableAlias, with the formula in the message, and leave accept untouched.
void TExprFilter::Accept(TDataSet& /*dataSet*/, bool& accept)
{
    const QString formula = Evaluate->GetText();
    try {
        Evaluate->Calc();
    } catch (const Exception& e) {
        throw EXTableError(TableAlias, FormatTblString(TblMsg::FormulaError, {formula, e.Message()}));
    }
    if (Evaluate->Result.Type != evtLogical)
        throw EXTableError(TableAlias, TblString(TblMsg::BadDescription) +
                                           FormatTblString(TblMsg::BadExpressionType, {formula}));
    accept = Evaluate->Result.AsBool();
}

// Replaces the handler the data set had. The lambda holds a bare pointer to this filter, so the
// filter must live as long as the data set can call it.
void TExprFilter::Install(TDataSet& dataSet)
{
    dataSet.OnFilterRecord = [this](TDataSet& ds, bool& accept) { Accept(ds, accept); };
}
