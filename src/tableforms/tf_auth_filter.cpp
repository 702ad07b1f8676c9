/*
 * Restricts a table to the rows of the logged-on user, deciding both in the query text and record
 * by record. SetAuthorizationFilter takes the fields found by AuthorizationUserFields and the
 * logon name, and puts a new filter among the table's code filters under a fixed key. GetSQL works
 * from the field names alone, while Accept reads the field pointers that SetDataSet looked up.
 * UserFields must therefore be filled before a data set is attached.
 */
#include "tableforms/tf_auth_filter.h"

#include "common/message_boxes.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_man_messages.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

namespace {

// Doubles the apostrophes so that one inside the text does not end the literal early: a'b becomes
// 'a''b'.
QString SqlStringLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Text made of blanks alone becomes empty, which lets a blank-filled field match an empty UserName
// in Accept. Tabs and other white space stay.
QString WithoutTrailingBlanks(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
    return text.left(n);
}

}  // namespace

TAutorizationFilter::TAutorizationFilter() : TCodeFilter(TfManMsg::Text(TfManMsg::AuthFilterName)) {}

TAutorizationFilter::TAutorizationFilter(const QString& userName, const QStringList& userFields)
    : TCodeFilter(TfManMsg::Text(TfManMsg::AuthFilterText)), UserName(userName), UserFields(userFields)
{
}

void TAutorizationFilter::SetDataSet(TDataSet* dataSet)
{
    // Old pointers go first, so detaching with a null data set leaves none behind; Accept then
    // passes any record.
    bound_.clear();
    if (dataSet)
        for (const QString& name : UserFields) bound_.push_back(dataSet->FindField(name));
    TCodeFilter::SetDataSet(dataSet);
}

std::unique_ptr<TCodeFilter> TAutorizationFilter::Clone() const
{
    auto copy = std::make_unique<TAutorizationFilter>();
    copy->Assign(*this);
    return copy;
}

void TAutorizationFilter::Assign(const TAutorizationFilter& source)
{
    if (&source == this) return;
    UserFields = source.UserFields;
    UserName = source.UserName;
    // Binding the copy's fields needs its field names first.
    TCodeFilter::Assign(const_cast<TAutorizationFilter&>(source));
}

void TAutorizationFilter::GetSQL(const QString& tableAlias, QString& result)
{
    const QString prefix = tableAlias.isEmpty() ? QString() : tableAlias + QLatin1Char('.');
    QStringList parts;
    for (const QString& name : UserFields) {
        const QString field = prefix + name;
        // The parentheses keep the OR inside its own field's condition once the parts are joined
        // by AND. Alias t and field F give (t.F IS NULL OR t.F = ' ').
        if (UserName.isEmpty())
            parts << QStringLiteral("(%1 IS NULL OR %1 = ' ')").arg(field);
        else
            parts << field + QLatin1String(" = ") + SqlStringLiteral(UserName);
    }
    result = parts.join(QLatin1String(" AND "));
}

void TAutorizationFilter::Accept(bool& result)
{
    result = true;
    for (const TField* field : bound_) {
        if (!field) continue;
        // Null counts as empty text, so it matches an empty UserName just as the SQL condition
        // does. UserName itself is not trimmed here.
        const QString value = field->IsNull() ? QString() : WithoutTrailingBlanks(field->AsString());
        if (value != UserName) {
            result = false;
            return;
        }
    }
}

QStringList AuthorizationUserFields(const TTblInfo& info)
{
    const QString marker = TblString(TblMsg::DefaultUser);
    QStringList fields;
    bool onInsertOnly = false;
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* field = info.Fields.GetItem(i);
        if (!field->HasDefault || field->DefaultValue != marker) continue;
        if (!field->DefaultOnChange) {
            // The first insertion-only field throws out the on-change fields gathered so far, and
            // later on-change ones are skipped. Fields A (change), B (insert), C (change), D
            // (insert) give B and D.
            if (!onInsertOnly) fields.clear();
            onInsertOnly = true;
        } else if (onInsertOnly) {
            continue;
        }
        fields << field->FieldName;
    }
    return fields;
}

void TTfMan::SetAuthorizationFilter(TXTable& table)
{
    const QStringList fields = AuthorizationUserFields(table.TblInfo());
    if (fields.size() > 1)
        WarningBox(table.TblInfo().Caption,
                   TfManMsg::Text(TfManMsg::AuthSeveralFields).arg(table.TblInfo().Alias));
    // Several fields only cause the warning above and are all used; with none, the table's code
    // filters stay as they are.
    if (fields.isEmpty()) return;
    // Set again for a new user: the filter of the former one goes.
    const QString key = TfManMsg::Text(TfManMsg::AuthFilterKey);
    if (table.CodeFilters.Contains(key)) table.CodeFilters.Delete(key);
    table.CodeFilters.Add(key,
                          std::make_unique<TAutorizationFilter>(GetTblServices().LogonUserName(), fields));
    table.UpdateFiltered();
}
