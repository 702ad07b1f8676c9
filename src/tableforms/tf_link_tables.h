#pragma once
// What the designer's reference-book links of columns and conditions share with the rest of
// the program: the link-type lists and the result type each link expression must give by
// source (tables/tbl_link_types.h, shared with the table description editor), and the query
// library as a query-form link reaches it.

#include "tableforms/tf_utils.h"
#include "tables/tbl_link_types.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;
class TTblInfo;

// A copy of a query of the query library that a query-form link names, with the values kept
// for its parameters and macro parameters; the query library makes it.
class TLinkQuery {
public:
    virtual ~TLinkQuery() = default;
    // Empty when the library has no query of the name.
    virtual QString Alias() const = 0;
    virtual QString Title() const = 0;
    virtual int ParamCount() const = 0;
    virtual int MacroCount() const = 0;
    // The values as a link keeps them (QueryParamValuesText of the query library).
    virtual QString ValuesText(bool macros) const = 0;
    virtual TQueryFieldsView Fields() const = 0;
    // The parameter dialog on the values over the form's table; true when they changed.
    virtual bool EditValues(bool macros, const TTblInfo& table, bool tableFields, QWidget* owner) = 0;
    // A test run of a copy whose values are resolved over an empty record of the table (none:
    // without a record). Errors are shown.
    virtual void Test(const TTblInfo* table) = 0;
};

// The query library as the designer's links reach it; the library installs it at start-up.
struct TTfLinkQueries {
    // The named query with the kept values (a query the library lacks: an empty alias).
    std::function<std::unique_ptr<TLinkQuery>(const QString& name, const QString& params, const QString& macros)> Load;
    // The query chooser over the queries marked for use as a reference book, under the caption
    // and opened on the named query: true on OK, with the chosen query's name.
    std::function<bool(QWidget* owner, const QString& caption, QString& name)> ChooseRefBook;
    // The query editor "Редактирование запроса" on the named query: true when it was saved,
    // with the query's new name (group, "." and name when it has a group).
    std::function<bool(QWidget* owner, QString& name)> Edit;
};
TTfLinkQueries& TfLinkQueries();
