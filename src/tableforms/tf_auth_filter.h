#pragma once
// The authorization filter: a table's rows limited to those whose user-name fields hold
// the logged-on user's name. Installed as a code filter of the table, so the condition is
// part of the table's own query and the same exact test runs on every fetched record.

#include "tables/code_filters.h"

#include <QString>
#include <QStringList>

#include <vector>

class TField;

class TAutorizationFilter final : public TCodeFilter {
public:
    // The filter made empty, named "Фильтр авторизации".
    TAutorizationFilter();
    // The filter of SetAuthorizationFilter for `userName` over the fields.
    TAutorizationFilter(const QString& userName, const QStringList& userFields);

    void SetDataSet(TDataSet* dataSet) override;
    std::unique_ptr<TCodeFilter> Clone() const override;
    // One condition per field joined by AND: the field equals the name as a literal, or,
    // for an empty name, is null or a single blank.
    void GetSQL(const QString& prefix, QString& result) override;
    // Every bound field's text, trailing blanks aside (the servers pad fixed-length texts
    // and compare without them), equals the name exactly, letter case included.
    void Accept(bool& result) override;
    void Assign(const TAutorizationFilter& source);

    QString UserName;
    QStringList UserFields;

private:
    std::vector<TField*> bound_;
};

class TTblInfo;
// The user-name fields of a description: those whose default is the user marker, only
// those filled on insertion when there are any.
QStringList AuthorizationUserFields(const TTblInfo& info);
