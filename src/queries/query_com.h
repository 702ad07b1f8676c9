#pragma once
// TQueryCom: the component through which code and forms use one described query: it loads
// the description of QueryAlias from the query store Path and makes ready data sets of it
// (a query, or a stored procedure that returns no rows). Macro values that callers give are
// checked (identifiers, numbers, conditions the program built); parameter values are bound.

#include "common/tlist.h"
#include "platform/base/exception.h"
#include "platform/db/dataset.h"
#include "tableforms/tf_toolbar.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDBDataSet;
class TField;
class TFSCond;
class TParam;
class TQueryCom;
class TQueryInfo;
class TQueryParam;
class TTblInfo;
class TTfToolItem;

// The query store a new component names: "queries.dat" unless start-up set another.
QString& DefaultQueryStore();

class EQueryComError : public Exception {
public:
    using Exception::Exception;
};

// A WHERE condition (without the word) that the condition functions built from described
// fields and typed values; only such a text enters a query as a macro value unchecked.
class TSqlCondition {
public:
    const QString& Text() const { return text_; }

private:
    friend TSqlCondition MacroCondition(const TTblInfo&, const TTList<TFSCond>&);
    // The fixed-asset reports' selection conditions (fixedassets/oc_report_conditions.h).
    friend TSqlCondition OCGroupMacroCondition(int, const QString&, bool, const QString&);
    friend TSqlCondition OCOtdelMacroCondition(const QString&, const QString&, bool, const QString&, const QString&);
    friend TSqlCondition OCMolMacroCondition(const QString&, const QString&, const QString&, const QString&);
    friend TSqlCondition OCValueMacroCondition(const QString&, const QString&, const QString&);
    // The Form 11 group lists (fixedassets/oc_f11_functions.h): whole numbers and commas only.
    friend TSqlCondition F11CodeListMacro(const std::vector<int>&);
    // The report generator's code filters (reports/report_source.cpp): SQL the program's own
    // filters wrote.
    friend TSqlCondition ReportCodeFilterCondition(const QString&);
    // The fixed-asset reports' macro builder (fixedassets/oc_macro_builder.h): its own fixed
    // texts joined to the conditions above.
    friend class TOCMacroBuilder;
    explicit TSqlCondition(QString text) : text_(std::move(text)) {}
    QString text_;
};
TSqlCondition MacroCondition(const TTblInfo& description, const TTList<TFSCond>& conditions);

// One macro value a caller gives: a text, allowed when it is an identifier (OWNER.NAME too)
// or a number, or a condition the program built. An empty text takes the stored value.
class TMacroValue {
public:
    TMacroValue() = default;
    TMacroValue(QString text) : text_(std::move(text)) {}
    TMacroValue(const char* text) : text_(QString::fromUtf8(text)) {}
    TMacroValue(const TSqlCondition& condition) : text_(condition.Text()), trusted_(true) {}

    const QString& Text() const { return text_; }
    bool Trusted() const { return trusted_; }
    // Trusted, empty, an identifier or a number.
    bool Acceptable() const;

private:
    QString text_;
    bool trusted_ = false;
};
using TMacroValues = std::vector<TMacroValue>;
// The caller's values checked for the query `alias`; raises "Недопустимое значение
// макропараметра N запроса <alias>" for the first one refused.
QStringList CheckedMacroValues(const TMacroValues& values, const QString& alias);

// The two published texts shared with the query result panel.
class TPreQueryCom {
public:
    virtual ~TPreQueryCom() = default;
    const QString& QueryAlias() const { return queryAlias_; }
    // Stores the alias and, unless the form's stored properties are being read, tells
    // QueryAliasChanged.
    void SetQueryAlias(const QString& alias);
    const QString& Path() const { return path_; }
    void SetPath(const QString& path) { path_ = path; }
    // Set while a form's stored properties are read into the component.
    bool Reading = false;

protected:
    virtual void QueryAliasChanged() {}

private:
    QString queryAlias_;
    QString path_;
};

class TQueryCom : public TPreQueryCom {
public:
    using TNotify = std::function<void(TQueryCom& sender)>;
    using TFieldNotify = std::function<void(TField& field)>;

    TQueryCom();
    ~TQueryCom() override;
    TQueryCom(const TQueryCom&) = delete;
    TQueryCom& operator=(const TQueryCom&) = delete;

    // The loaded description, or null.
    TQueryInfo* QueryInfo() const { return queryInfo_.get(); }
    // (Re)loads the description of QueryAlias from Path; raises EQueryComError.
    void LoadQueryInfo();
    void FreeQueryInfo();
    // A new data set owned by the caller, with its text, macro values (the caller's by
    // position where given and not empty, else the stored ones) and parameters; a half-built
    // one is freed before an error passes on.
    std::unique_ptr<TDBDataSet> CreateDataSet(const TMacroValues& values = {});
    // Direction, type and value of one data-set parameter from its description.
    static void SetParamFromDesc(const TQueryParam& desc, TParam& param);

    QString Caption;
    void* PopupMenu = nullptr;
    // Set by the result window while it is open; not owned.
    void* Form = nullptr;
    TDataSet* DataSet = nullptr;
    void* Grid = nullptr;
    void* MainMenu = nullptr;
    // The result window prepares its query before opening it (a prepared query keeps its
    // statement between openings).
    bool PrepareQuery = false;

    TNotify OnInit;
    TNotify OnFormCreate;
    std::function<void(TQueryCom& sender, bool& canClose)> OnFormCloseQuery;
    TNotify OnFormClose;
    TDataSetNotify BeforePost;
    TDataSetNotify AfterPost;
    TDataSetNotify BeforeDelete;
    TDataSetNotify AfterDelete;
    TDataSetErrorEvent OnEditError;
    TDataSetErrorEvent OnPostError;
    TDataSetErrorEvent OnDeleteError;
    TDataSetNotify OnCalcFields;
    TDataSetNotify OnNewRecord;
    std::function<void(TDataSet& dataSet, bool& accept)> OnFilterRecord;
    TFieldNotify OnFieldValidate;
    TFieldNotify OnFieldChange;
    TFieldNotify OnCallLookup;
    TNotify OnCallScrForm;
    TNotify OnColEnter;
    TNotify BeforeEditCell;
    TNotify AfterEditCell;
    TNotify OnRowChanged;
    std::function<void(TQueryCom& sender, quint16& key, int shift)> OnKeyDown;
    TNotify OnPrintClick;
    std::function<void(TQueryCom& sender, const QString& buttonId)> OnCustButtonClick;

protected:
    void QueryAliasChanged() override { LoadQueryInfo(); }

private:
    std::unique_ptr<TQueryInfo> queryInfo_;
};

// The call text of a described stored procedure, its inputs bound by name: NAME(:A,:B) and a
// line break (on Firebird behind SELECT * FROM or EXECUTE PROCEDURE); the name is checked.
QString ProcedureCallText(const TQueryInfo& info, int serverKind);
// The data type of a value type code 0 to 5 and, for a non-empty text, the value converted
// from it (numbers with the point, dates dd.mm.yyyy, true for "TRUE" in any case); other
// codes leave the parameter alone. Raises the conversion's error.
void SetParamTypedValue(TParam& param, qint8 typeCode, const QString& text);

// The parameter dialog for the component's description over the data set: true when it
// closed with OK (the data set's parameters set, the texts kept in the description). The
// parameter dialog installs itself; until then every question is cancelled.
using TAskQueryParams = std::function<bool(TQueryCom& com, TDBDataSet& dataSet)>;
TAskQueryParams SetAskQueryParams(TAskQueryParams dialog);
bool AskQueryParams(TQueryCom& com, TDBDataSet& dataSet);

// The query list in its choosing mode over a store: true, and the alias replaced, when one
// was chosen. The list window installs itself; until then nothing is chosen.
using TChooseQuery = std::function<bool(QString& alias, const QString& resolvedStore)>;
TChooseQuery SetChooseQuery(TChooseQuery chooser);
bool ChooseQuery(QString& alias, const QString& storeName);

// The clipboard as the query editor uses it: a button's picture (CopyButtonGlyph and
// PasteButtonGlyph, tableforms/tf_toolbar.h) and plain text.
void SetClipboardText(const QString& text);
QString GetClipboardText();
