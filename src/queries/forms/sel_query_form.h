#pragma once
// TSelQueryForm "Запросы": the queries of one query store by group, sorted by alias or by
// description; after OK the chosen query's full name (the alias alone in the main group).

#include "tableforms/forms/sel_group_form.h"

#include <memory>

class TConfigBase;
class TQueryBox;
class TQueryInfo;

class TSelQueryForm final : public TSelGroupForm {
    Q_OBJECT
public:
    // The store's name; empty: "queries.dat" of the query directory. A store that cannot be
    // read raises its error here.
    explicit TSelQueryForm(QWidget* owner = nullptr, const QString& storeName = {});
    ~TSelQueryForm() override;

    // The full name of a query as the query library names it: the alias alone when the
    // group, blanks trimmed, is empty or the main group, else group "." alias.
    static QString FullNameOf(const TQueryInfo& info);

    // Only the queries marked for use as a reference book, without the group combo, under
    // the caption given.
    void KeepRefBooks(const QString& caption);
    // Selects the row of the query of that full name (letter case ignored) when it is listed.
    void SelectQuery(const QString& name);

    QString StoreName;
    QString QueryName;
    const TQueryInfo* SelectedQuery() const { return static_cast<const TQueryInfo*>(SelectedEntry()); }

    void accept() override;

protected:
    QStringList EntryTexts(const void* entry) const override;
    void ListGroup(const QString& group) override;

private:
    std::unique_ptr<TConfigBase> store_;
    std::unique_ptr<TQueryBox> box_;
    bool refBooks_ = false;
};
