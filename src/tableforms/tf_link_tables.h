#pragma once
// What the designer's reference-book links of columns and conditions share with the rest of
// the program: the link-type lists (kept in the captions file beside the source-dependent
// captions, read once), the result type each link expression must give by source, and the
// query library as a query-form link reaches it.

#include "tableforms/tf_utils.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;
class TTblInfo;

// The link-type lists: every type, those of a register whose link field is not "DOC@NOM_D",
// and those of a looked-up column.
enum class TLinkTypeList { Full, Register, Lookup };
struct TLinkTypeRow {
    int Code = 0;
    QString Caption;
};
std::vector<TLinkTypeRow> LinkTypeRows(TLinkTypeList list);
// The caption of a link type's code (empty for a code no list has).
QString LinkTypeCaption(int code);

// The link sources.
enum : int { lsTableForm = 0, lsRegister = 1, lsQueryForm = 2 };
// The register link field that allows every link type.
inline constexpr char16_t kDocNumberPlace[] = u"DOC@NOM_D";

// The result a link's restriction or filter expression must give: the formula engine's kind
// (0 number, 1 string, 3 logical) and the word the message names it by.
struct TLinkExprType {
    int Kind = 0;
    QString Word;
};
TLinkExprType RestrictExprType(int source);
TLinkExprType FilterExprType(int source);
// "Формула должна возвращать " + word + " тип!"
QString WrongExprTypeText(const QString& word);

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
    // The queries marked for use as a reference book: alias and description.
    std::function<std::vector<std::pair<QString, QString>>()> RefBooks;
    // The query editor "Редактирование запроса" on the named query: true when it was saved,
    // with the query's new name (group, "." and name when it has a group).
    std::function<bool(QWidget* owner, QString& name)> Edit;
};
TTfLinkQueries& TfLinkQueries();
