#pragma once
// TQueryMan: the query manager over one query store: every description read into a list
// keyed by reference alias, through which code and menu commands find, prepare and run a
// described query. The global QueryMan works on "queries.dat" and is the program's query
// service.

#include "common/command_services.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TDataSet;
class TDBDataSet;
class TField;
class TQuery;
class TQueryCom;
class TQueryInfo;

// FindQuery's flags.
enum : int {
    fqReport = 1,      // failures are shown
    fqReturnsRows = 2  // only a description that returns rows is found
};

// A result window as a procedure's object holds it: it owns the window and the description
// the window was made over, and while it lives a close of the window only hides it.
class TQueryWindowLink {
public:
    virtual ~TQueryWindowLink() = default;
    virtual TDBDataSet& DataSet() = 0;
    virtual TQueryInfo& Info() = 0;
    virtual bool IsMdiChild() const = 0;
    // Becomes an MDI child (shown), or one already is brought to the front.
    virtual void ShowMdi() = 0;
    virtual void ShowModal() = 0;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // The modal look-up over the window's rows: true when a row was chosen with OK.
    virtual bool Lookup(const QString& caption) = 0;
    // The object lets go: an MDI child stays open for the user and frees itself (with the
    // description) when closed; anything else is freed now.
    virtual void Release() = 0;
};

// The result windows of the query library; each window registers its entry when it is
// built. Until then each answers "Команда пока недоступна: " with the alias.
struct TQueryWindows {
    std::function<bool(TQueryInfo& info, bool skipAsk)> ShowQueryWindow;
    std::function<bool(TQueryInfo& info, bool skipAsk)> TestQuery;
    std::function<void*(TQueryInfo& info, bool skipAsk)> ShowQueryResult;
    std::function<bool(TQueryInfo& info, TDBDataSet& dataSet, const QString& captionSuffix)> LookupQuery;
    std::function<void(const QString& resolvedStore, class TQueryMan& man)> ShowQueryList;
    // A window for a procedure's object over the description it takes; null when none was
    // made (the reason shown, or the parameter dialog cancelled).
    std::function<std::unique_ptr<TQueryWindowLink>(std::unique_ptr<TQueryInfo> info, bool skipAsk)> ScriptWindow;
};
TQueryWindows& QueryWindows();

class TQueryMan : public TQueryService {
public:
    TQueryMan();
    ~TQueryMan() override;
    TQueryMan(const TQueryMan&) = delete;
    TQueryMan& operator=(const TQueryMan&) = delete;

    QString Path;
    bool Valid() const { return valid_; }
    // The resolved name of the store.
    QString StorePath() const;

    // Rereads every description; a store that cannot be opened (the store has said why)
    // makes the manager invalid for good and ends with the silent abort.
    void Load();
    int Count() const { return int(items_.size()); }
    const QString& Key(int index) const { return items_[size_t(index)].first; }
    TQueryInfo* Item(int index) const { return items_[size_t(index)].second.get(); }

    // The manager's own description of the alias, or null (with fqReport the reason shown).
    TQueryInfo* FindQuery(const QString& alias, int flags = 0) const;
    bool GetQuery(const QString& alias, TQueryInfo& target) const;
    // Only an administrator (or the program's own set-up) stores a query: anyone else is
    // refused with "Команда доступна только администратору".
    void SaveQuery(const TQueryInfo& info) const;
    // An edited description stored in the manager's store (StoreQueryDescription: written
    // whole, the old name's part removed in the same unit, a name taken refused), by the
    // administrator only; then the list is read again.
    void StoreEditedQuery(const TQueryInfo& info, const QString& oldKey);
    void ListAliases(QStringList& list, bool withDescriptions, bool refBooksOnly) const;
    void ListFields(const QString& alias, QStringList& list, bool withDescriptions) const;
    static QString KeyField(const TQueryInfo& info);
    // Fills the query from the description: text with the plain macro values (an empty one a
    // single blank), parameter types and values; a stored procedure's call with bound inputs.
    static void PrepareQuery(TQuery* query, const TQueryInfo& info);
    // The same with the first parameters' values given (in the description's order), as
    // PrepareQuery of a copy of the description given them by SetParamValues.
    static void PrepareQuery(TQuery* query, const TQueryInfo& info, const QStringList& values);
    // One such value as a caller holds it: a text, or a number standing for the text that
    // FloatToStr (for a whole number QString::number) writes of it, set without the text.
    struct TArg {
        enum : quint8 { kText, kNumber, kWhole };
        quint8 Kind = kText;
        QString Text;
        double Number = 0;
        qint32 Whole = 0;
    };
    // The same with the values as the caller holds them: each parameter gets what the texts
    // of the values would give it.
    static void PrepareQuery(TQuery* query, const TQueryInfo& info, const std::vector<TArg>& values);
    // Runs a description that returns no rows: parameters asked, the question, the wait
    // message, every statement in one transaction, the open table forms refreshed. Errors are
    // shown.
    void RunQuery(const QString& alias, bool skipAsk, bool skipConfirm);
    void* ShowQueryResult(TQueryInfo* info, bool skipAsk);
    bool ShowQueryWindow(TQueryInfo* info, bool skipAsk);
    bool ShowQueryByAlias(const QString& alias, bool skipAsk);
    bool TestQuery(TQueryInfo* info, bool skipAsk);
    bool TestQueryByAlias(const QString& alias, bool skipAsk);
    bool LookupQuery(const QString& alias, TDBDataSet& dataSet, const QString& captionSuffix);
    static void SetParamValues(TQueryInfo* info, const QStringList& values);
    void SetParamValuesByAlias(const QString& alias, const QStringList& values);
    void SetQueryCaption(const QString& alias, const QString& caption);
    void ShowQueryList(const QString& storeName);
    static QString RefAlias(const QString& reference);
    static QString RefDescription(const QString& reference);
    static void FromTables(const QString& selectText, QStringList& list);

    // The program's query service.
    void Reload() override;
    bool Find(const QString& alias, bool& returnsRows) override;
    void ShowQueryWindow(const QString& alias) override { ShowQueryByAlias(alias, false); }
    void TestQuery(const QString& alias) override { TestQueryByAlias(alias, false); }
    void RunQuery(const QString& alias) override { RunQuery(alias, false, false); }

private:
    std::vector<std::pair<QString, std::unique_ptr<TQueryInfo>>> items_;
    bool valid_ = true;
};

// The field of that name of an open query made from the description; a query without it
// (the description outdated) raises "Запрос с псевдонимом ... устарел".
TField& QueryFieldOrFail(TDataSet& query, const TQueryInfo& info, const QString& name);

// The program's manager of "queries.dat".
TQueryMan& QueryMan();
// Makes QueryMan the program's query service and the maker of GET_AND_INC.
void InstallQueryLibrary();

// Replaces the ORDER BY clause of the text (found without regard to case outside literals and
// comments) by " ORDER BY " + order, keeping the rest of the text; without one, appends the
// line " ORDER BY " + order.
void SetOrderBy(QStringList& sql, const QString& order);

// The text with every comment from "/*" to the next "*/" removed; comments inside single or
// double quotes stay, and so does an unterminated one.
QString StripSqlComments(const QString& sql);

// The system's millisecond tick count in decimal, read again until it differs from the text
// this gave last, so two calls never give the same name.
QString UniqueTickName();

// The component with that alias on an open form; forms register their components.
TQueryCom* FindQueryComOnForm(const QString& alias);
void RegisterFormQueryCom(TQueryCom* com);
void UnregisterFormQueryCom(TQueryCom* com);
