#pragma once
// Code filters: record filters written in the program that a table keeps by name besides its
// Filter text. Each decides the current record of the data set it is bound to and, where it
// can, gives the same condition as SQL, so that the table's own query, totals, temporary
// copies and reports select what the record test keeps.

#include <QString>

#include <map>
#include <memory>

class TDataSet;

namespace FilterText {
inline constexpr char16_t NoSql[] = u"Фильтр не может быть преобразован в SQL";
inline constexpr char16_t NotFound[] = u"Фильтр с именем '%1' не найден";
inline constexpr char16_t Exists[] = u"Фильтр с именем '%1' уже существует";
inline constexpr char16_t NotApplicable[] = u"Фильтр не может быть применен к источнику данных";
inline constexpr char16_t TreeReport[] = u"Условие отбора строк с учетом ветки дерева";
inline constexpr char16_t TreeNoReport[] =
    u"Отчет по данному шаблону не может быть сформирован\nс учетом обора строк в соответствии с веткой дерева";
inline constexpr char16_t CondGroupName[] =
    u"Отчет по данному шаблону не может быть сформирован\nс учетом обора строк в соответствии с фильтром F6";
// The key under which a tree form adds its filter.
inline constexpr char16_t TreeFilterKey[] = u"TfTreeFilter";
}  // namespace FilterText

QString FilterTextOf(const char16_t* text);

class TCodeFilter {
public:
    // What the filter's SQL can stand for (State).
    enum : quint8 { fsExactSql = 0, fsRecordOnly = 1, fsNoSql = 2 };

    explicit TCodeFilter(QString name) : Name(std::move(name)) {}
    virtual ~TCodeFilter() = default;
    TCodeFilter(const TCodeFilter&) = delete;
    TCodeFilter& operator=(const TCodeFilter&) = delete;

    virtual quint8 GetState() { return State; }
    // Binds the filter to the data set whose records it decides.
    virtual void SetDataSet(TDataSet* dataSet) { DataSet = dataSet; }
    // A copy for another data set (the report generator's); null for a filter that has none.
    virtual std::unique_ptr<TCodeFilter> Clone() const { return nullptr; }
    // The condition with field names after `prefix` and "." (no prefix: plain names); the
    // base raises "Фильтр не может быть преобразован в SQL".
    virtual void GetSQL(const QString& prefix, QString& text);
    // Whether the current record of the bound data set passes.
    virtual void Accept(bool& accept) = 0;
    // Name, Enabled, ReportMode, State and the source's data set.
    void Assign(TCodeFilter& source);

    QString Name;  // what the report generator shows of the filter
    TDataSet* DataSet = nullptr;
    quint8 Enabled = 1;
    quint8 ForTempCopy = 1;
    quint8 State = fsExactSql;
    quint8 ReportMode = 0;  // 2: left out of reports and of the SQL of mode 0
};

// Owned filters by name, names compared exactly; record tests and SQL parts follow the order
// of the names.
class TCodeFilters {
public:
    using TMap = std::map<QString, std::unique_ptr<TCodeFilter>>;

    // Takes the filter; a name already there raises and leaves the map as it was.
    TCodeFilter* Add(const QString& name, std::unique_ptr<TCodeFilter> filter);
    // The filter of that name; raises "Фильтр с именем '...' не найден".
    TCodeFilter* Find(const QString& name) const;
    TCodeFilter* Get(const QString& name) const { return Find(name); }
    bool Contains(const QString& name) const { return items_.count(name) > 0; }
    // Destroys the filter of that name (raises as Find).
    void Delete(const QString& name);
    // Takes the first entry holding the filter out without destroying it; false when none does.
    bool Remove(const TCodeFilter* filter);
    bool AnyEnabled() const;
    // Some enabled filter cannot be replaced by SQL (its state is not 0).
    bool AnyActive() const;
    // Mode 0 reports, 1 the reload of a temporary copy, 2 exactly the rows the record tests
    // keep, any other every enabled filter with SQL; each condition in brackets, by " AND ".
    QString GetSQL(int mode, const QString& prefix) const;
    // Every enabled filter, bound to the data set when it is bound to another, passes the
    // current record; the first refusal ends the walk.
    bool AcceptAll(TDataSet& dataSet) const;

    bool Empty() const { return items_.empty(); }
    int Count() const { return int(items_.size()); }
    TMap::const_iterator begin() const { return items_.begin(); }
    TMap::const_iterator end() const { return items_.end(); }

private:
    TMap items_;
};
