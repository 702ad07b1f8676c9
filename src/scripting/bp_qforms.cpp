// Query windows and named queries from procedures: the classes "QForm" and "QFormLive" over
// the result window of a named query of the main query store, and the globals RunQuery,
// ExecQuery and QFWizard. Macro values from a ListBox pass the query library's check of
// callers' values before they reach the SQL text.

#include "scripting/bp_tforms.h"

#include "common/app_exception.h"
#include "commondb/commondb_seams.h"
#include "platform/db/database.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "queries/query_runners.h"
#include "queries/sql_script.h"
#include "scripting/bp_man.h"
#include "scripting/bp_string_list.h"
#include "scripting/func_error.h"
#include "scripting/script_messages.h"

#include <optional>

// Lets procedures open named queries in windows or run them straight away. Each entry point takes
// the query's alias first, then an optional ListBox of macro values, then parameter values. The
// ListBox is removed from the argument list before the values are read, so the order of those
// steps fixes which argument lands on which parameter. A form object works on its own copy of the
// query description and gets its dataset from the window built over it, and its methods reach that
// window through one checked cast. RunQuery and ExecQuery need no window and refresh the table
// forms once the SQL has run.
void RegisterTFormBuiltins();
void RegisterTFormGlobals();
void RegisterShowGlobals();
void RegisterTLookupForm();

namespace {

QString Msg(const char16_t* text) { return ScriptMessage(text); }
QString TextArg(TValueList& args, std::size_t i) { return args.Item(i).GetValue().AsString(); }

// The ListBox in the macro-list place (the argument at `index`), taken out of the list; an
// object of another class there is refused.
std::optional<TMacroValues> TakeMacroList(TValueList& args, std::size_t index)
{
    if (args.Count() <= index) return std::nullopt;
    const xVar v = args.Item(index).GetValue();
    // A plain value here is the first parameter value, so it stays in the list and no macros are
    // reported.
    if (!v.IsObject()) return std::nullopt;
    auto* list = dynamic_cast<BP_StringList*>(v.ObjectPtr());
    if (!list) throw FuncParamError(-1);
    TMacroValues values;
    for (const QString& line : list->Strings) values.emplace_back(line);
    // Deleting closes the gap: after ("A", list, "5") the "5" moves from index 2 to index 1, so
    // callers read values from the same index with or without a ListBox.
    args.Delete(index);
    return values;
}

QStringList TextsFrom(TValueList& args, std::size_t from)
{
    QStringList texts;
    for (std::size_t i = from; i < args.Count(); ++i) texts << TextArg(args, i);
    return texts;
}

// The macro values checked into the description; a refused one is the procedure's error.
void ApplyMacros(TQueryInfo& info, const std::optional<TMacroValues>& macros)
{
    // Only an absent ListBox skips the check; an empty one still goes through SetQueryParams.
    if (!macros) return;
    try {
        SetQueryParams(&info, &*macros);
    } catch (const Exception& e) {
        throw FuncError(e.Message(), -1);
    }
}

class BP_QForm : public BP_DataSet {
public:
    BP_QForm(const QString& alias, TValueList& args, bool live) : Alias(alias)
    {
        const TQueryInfo* stored = QueryMan().FindQuery(alias);
        if (!stored) throw FuncError(QueryMsg::Text(QueryMsg::NoQueryWithAlias) + alias, -1);
        if (!stored->ReturnsRows) throw FuncError(Msg(ScriptMsg::QueryNoRowsForForm), -1);
        // Macros, the live flag and parameter values are set on a copy, because the stored
        // description belongs to the query manager and serves later callers too.
        auto copy = std::make_unique<TQueryInfo>(*stored);
        ApplyMacros(*copy, TakeMacroList(args, 0));
        copy->RequestLive = live;
        const QStringList values = TextsFrom(args, 0);
        TQueryMan::SetParamValues(copy.get(), values);
        // With two parameters, one value gives false and two or more give true; a query without
        // parameters gives true as well (0 >= 0). It must be worked out before the copy is moved
        // into the window.
        const bool skipAsk = values.size() >= copy->Params.Count();
        const auto& make = QueryWindows().ScriptWindow;
        if (make) Window = make(std::move(copy), skipAsk);
        // Covers both an unset window factory and one that returned null. Past this point Window
        // is set.
        if (!Window) throw FuncError(Msg(ScriptMsg::QueryFormFailed), -1);
        SetDataSet(&Window->DataSet());
        Attach();
        AddMembers();
    }
    ~BP_QForm() override
    {
        // The dataset was obtained from the window, so the base class lets go of it before the
        // window is released.
        SetDataSet(nullptr);
        if (Window) Window->Release();
    }

    QString Alias;
    std::unique_ptr<TQueryWindowLink> Window;

private:
    void AddMembers();
};

// Common entry of the form's methods and its property. The cast yields null for a null object as
// well as for one of another class, so both end as a parameter error.
BP_QForm& QSelf(TClsObject* object)
{
    auto* form = dynamic_cast<BP_QForm*>(object);
    if (!form || !form->Window) throw FuncParamError(-1);
    return *form;
}

class Exec_QFormShow : public TFunction {
public:
    Exec_QFormShow() : TFunction(0) {}
    void Execute(TValueList&, TClsObject* object) override
    {
        BP_QForm& f = QSelf(object);
        // Read before ShowMdi so that it tells the state before the call: the controls are enabled
        // when the window first becomes a child, not on a repeated Show.
        const bool wasChild = f.Window->IsMdiChild();
        f.Window->ShowMdi();
        if (!wasChild) f.Window->DataSet().EnableControls();
    }
};

class Exec_QFormShowModal : public TFunction {
public:
    Exec_QFormShowModal() : TFunction(0) {}
    void Execute(TValueList&, TClsObject* object) override
    {
        BP_QForm& f = QSelf(object);
        if (!f.Window->IsMdiChild()) {
            f.Window->DataSet().EnableControls();
            f.Window->ShowModal();
            return;
        }
        // The open window stays; a second one asks the parameters again.
        const auto& make = QueryWindows().ScriptWindow;
        std::unique_ptr<TQueryWindowLink> second =
            make ? make(std::make_unique<TQueryInfo>(f.Window->Info()), false) : nullptr;
        if (!second) throw FuncError(Msg(ScriptMsg::QueryFormFailed), -1);
        second->DataSet().EnableControls();
        second->ShowModal();
    }
};

// A false result means either that nothing was chosen or that the look-up failed; a failure is
// shown to the user here and does not reach the procedure as an error.
bool QueryLookup(BP_QForm& f, TValueList& args)
{
    const QString caption = args.Count() > 0 ? TextArg(args, 0) : f.Window->Caption();
    bool chosen = false;
    try {
        f.Window->DataSet().EnableControls();
        chosen = f.Window->Lookup(caption);
    } catch (const std::exception& e) {
        ShowAppException(e);
        chosen = false;
    }
    // Stands after the handler so that it runs after a failed look-up too.
    f.Attach();
    return chosen;
}

class Exec_QFormShowLookup : public TFunction {
public:
    Exec_QFormShowLookup() : TFunction(-1) {}
    void GetValue(TValueList& args, TClsObject* object, xVar& result) override { result = QueryLookup(QSelf(object), args); }
    void Execute(TValueList& args, TClsObject* object) override { QueryLookup(QSelf(object), args); }
};

class Exec_QFormOrder : public TFunction {
public:
    Exec_QFormOrder() : TFunction(1) {}
    void Execute(TValueList& args, TClsObject* object) override
    {
        BP_QForm& f = QSelf(object);
        // Changes the SQL text only and does not reopen the dataset here; a dataset that is not a
        // TQuery is left alone without an error.
        if (auto* query = dynamic_cast<TQuery*>(&f.Window->DataSet())) SetOrderBy(query->SQL, TextArg(args, 0));
    }
};

class QfCaptionProp : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override { value = QSelf(object).Window->Caption(); }
    void Set(TClsObject* object, const xVar& value) override { QSelf(object).Window->SetCaption(value.AsString()); }
};

void BP_QForm::AddMembers()
{
    AddMethod(this, QStringLiteral("Show"), new Exec_QFormShow);
    AddMethod(this, QStringLiteral("ShowModal"), new Exec_QFormShowModal);
    AddMethod(this, QStringLiteral("ShowLookup"), new Exec_QFormShowLookup);
    AddMethod(this, QStringLiteral("Order"), new Exec_QFormOrder);
    AddProperty(this, QStringLiteral("Caption"), new QfCaptionProp);
}

// One handle class serves both registered names; they differ only in the live flag given to each
// new form.
class H_BP_QForm : public TClsHandle {
public:
    H_BP_QForm(const char* name, bool live) : TClsHandle(QString::fromLatin1(name)), live_(live) {}
    T_HRef<TClsObject> CreateInstance(BPPrg*, TValueList& args) override
    {
        if (args.Count() == 0) throw FuncParamError(-1);
        const QString alias = TextArg(args, 0);
        // With the alias gone, the constructor finds the ListBox or the first value at index 0.
        args.Delete(0);
        return std::make_shared<BP_QForm>(alias, args, live_);
    }

private:
    bool live_;
};

// Every statement of the query in one transaction; a cancelled parameter dialog runs nothing.
void RunQuery(TValueList& args)
{
    if (args.Count() == 0) throw FuncParamError(-1);
    const QString alias = TextArg(args, 0);
    const std::optional<TMacroValues> macros = TakeMacroList(args, 1);
    const QStringList values = TextsFrom(args, 1);
    QString failure;
    try {
        TQueryCom com;
        com.SetPath(QueryMan().Path);
        com.SetQueryAlias(alias);
        TQueryInfo& info = *com.QueryInfo();
        // Macros and values have to be in the description before PrepareQuery builds the query
        // from it.
        ApplyMacros(info, macros);
        TQueryMan::SetParamValues(&info, values);
        auto query = std::make_unique<TQuery>();
        TQueryMan::PrepareQuery(query.get(), info);
        if (query->DatabaseName.isEmpty()) {
            TDatabase* db = MainDatabase();
            if (db) query->DatabaseName = db->DatabaseName;
        }
        // Too few values bring up the dialog: two given for three parameters ask, three do not.
        if (values.size() < info.Params.Count() && !AskQueryParams(com, *query)) return;
        // The TQuery only carries the database name, text and parameters; the script runner
        // executes them.
        RunSqlScript(query->DatabaseName, query->SQL.join(u'\n'), query->Params());
        RefreshTableForms(QString());
    } catch (const FuncError&) {
        // Handlers are tried in order, so these two come before the general one: a procedure error
        // keeps its own text and an abort stays an abort, neither wrapped in the failure message.
        throw;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        failure = Msg(ScriptMsg::RunQueryFailed) + alias + Msg(ScriptMsg::RunQueryFailedColon) + QString::fromUtf8(e.what());
    }
    if (!failure.trimmed().isEmpty()) throw FuncError(failure, -1);
}

class Exec_RunQuery : public TFunction {
public:
    Exec_RunQuery() : TFunction(-1, Msg(ScriptMsg::DescRunQuery)) {}
    void Execute(TValueList& args, TClsObject*) override { RunQuery(args); }
};

void ExecQuery(TValueList& args)
{
    if (args.Count() == 0) throw FuncParamError(-1);
    const QString alias = TextArg(args, 0);
    // The index of an argument in the call as the procedure wrote it.
    std::size_t callIndex = 1;
    const std::optional<TMacroValues> macros = TakeMacroList(args, 1);
    // The ListBox has left the list but still counts in the call: in ("A", list, "x") the "x" is
    // at i = 1 while an error names argument 2.
    if (macros) ++callIndex;
    std::unique_ptr<TQuery> query;
    try {
        query = OpenQueryByAlias(alias, macros ? &*macros : nullptr);
    } catch (const FuncError&) {
        throw;
    } catch (const Exception& e) {
        // The unknown-alias error, recognised by the start of its message, passes on unchanged;
        // other library errors become procedure errors.
        if (e.Message().startsWith(QueryMsg::Text(QueryMsg::NoQueryWithAlias))) throw;
        throw FuncError(e.Message(), -1);
    }
    const int count = query->Params().Count();
    int taken = 0;
    // Stops at the number of parameters, so surplus arguments are not even parsed. Missing ones
    // bring no dialog, unlike in RunQuery.
    for (std::size_t i = 1; i < args.Count() && taken < count; ++i, ++taken, ++callIndex) {
        const QString text = TextArg(args, i);
        const qsizetype eq = text.indexOf(u'=');
        // Refuses text without "=" (-1) and text with nothing before it (0).
        if (eq < 1)
            throw Exception(Msg(ScriptMsg::ExecQueryFormatHead) + QString::number(callIndex) +
                            Msg(ScriptMsg::ExecQueryFormatMiddle) + text + Msg(ScriptMsg::ExecQueryFormatTail));
        // Splits at the first "=" without trimming: "F=a=b" sets F to "a=b", and "F=" sets it to
        // an empty string.
        query->ParamByName(text.left(eq)).SetAsString(text.mid(eq + 1));
    }
    if (query->DatabaseName.isEmpty()) {
        if (TDatabase* db = MainDatabase()) query->DatabaseName = db->DatabaseName;
    }
    query->ExecSQL();
    // The query is destroyed before the table forms are refreshed, so it is no longer held while
    // they reread.
    query.reset();
    RefreshTableForms(QString());
}

class Exec_ExecQuery : public TFunction {
public:
    Exec_ExecQuery() : TFunction(-1, Msg(ScriptMsg::DescRunQuery)) {}
    void Execute(TValueList& args, TClsObject*) override { ExecQuery(args); }
};

class Exec_QFWizard : public TFunction {
public:
    Exec_QFWizard() : TFunction(0, Msg(ScriptMsg::DescQFWizard)) {}
    void Execute(TValueList&, TClsObject*) override
    {
        QString alias;
        // The alias is local, so the choice is not handed back to the procedure.
        ChooseQuery(alias, QueryMan().Path);
    }
};

}  // namespace

void RegisterQueryFormBuiltins()
{
    RegisterClassHandle(QStringLiteral("QForm"), new H_BP_QForm("QForm", false));
    RegisterTFormBuiltins();
    RegisterClassHandle(QStringLiteral("QFormLive"), new H_BP_QForm("QFormLive", true));
    RegisterTFormGlobals();
    // A null object registers a global; AddMembers passes the form itself to bind a method to that
    // one object.
    TClsObject::AddMethod(nullptr, QStringLiteral("QFWizard"), new Exec_QFWizard);
    RegisterShowGlobals();
    TClsObject::AddMethod(nullptr, QStringLiteral("RunQuery"), new Exec_RunQuery);
    TClsObject::AddMethod(nullptr, QStringLiteral("ExecQuery"), new Exec_ExecQuery);
    RegisterTLookupForm();
}
