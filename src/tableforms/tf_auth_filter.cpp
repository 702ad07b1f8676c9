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

QString SqlStringLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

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

void TAutorizationFilter::Bind(TDataSet& dataSet)
{
    bound_.clear();
    for (const QString& name : UserFields) bound_.push_back(dataSet.FindField(name));
    TCodeFilter::Bind(dataSet);
}

std::unique_ptr<TCodeFilter> TAutorizationFilter::Copy() const
{
    auto copy = std::make_unique<TAutorizationFilter>();
    copy->Assign(*this);
    return copy;
}

void TAutorizationFilter::Assign(const TAutorizationFilter& source)
{
    TCodeFilter::Assign(source);
    UserFields = source.UserFields;
    UserName = source.UserName;
    bound_ = source.bound_;
}

void TAutorizationFilter::SqlText(const QString& tableAlias, QString& result) const
{
    const QString prefix = tableAlias.isEmpty() ? QString() : tableAlias + QLatin1Char('.');
    QStringList parts;
    for (const QString& name : UserFields) {
        const QString field = prefix + name;
        if (UserName.isEmpty())
            parts << QStringLiteral("(%1 IS NULL OR %1 = ' ')").arg(field);
        else
            parts << field + QLatin1String(" = ") + SqlStringLiteral(UserName);
    }
    result = parts.join(QLatin1String(" AND "));
}

void TAutorizationFilter::RecordTest(bool& result) const
{
    result = true;
    for (const TField* field : bound_) {
        if (!field) continue;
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
    if (fields.isEmpty()) return;
    table.CodeFilters.Add(TfManMsg::Text(TfManMsg::AuthFilterKey),
                          std::make_unique<TAutorizationFilter>(GetTblServices().LogonUserName(), fields));
    table.UpdateFiltered();
}
