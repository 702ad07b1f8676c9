#pragma once
// TXQBuilderDialog: the visual query builder as the program runs it, over the table
// dictionary (captions and hints of tables and fields, the owner's tables of a server base),
// with a help button and the window's place kept in CONFIG.DAT.

#include "queries/forms/qb_form.h"
#include "queries/qb_dictionary.h"

class QPushButton;

class TXQBuilderDialog final : public TQBuilderDialog {
public:
    TXQBuilderDialog();
    ~TXQBuilderDialog() override;

    std::unique_ptr<Qbuilder::TTableDescription> CreateTableDescription(const QString& tableName) override;
    void DescribeTables(Qbuilder::TDescribedList& items) override;
    void PrepareTableList(const QString& databaseName) override;
    // The help button "Справка" beside Cancel, and the stored place and table list width.
    void AfterShowForm(TQBForm* form) override;
    // The window's state, place and table list width into the store.
    void BeforeCloseForm(TQBForm* form) override;

    // The store's part path and the numbers of its integer properties.
    static QString LayoutPath();
    enum : int { kState = 20, kLeft = 30, kTop = 40, kWidth = 50, kHeight = 60, kTablesWidth = 70 };
    static constexpr int kHelpContext = 82;

private:
    Qbuilder::TQBDictionaryHooks dictionary_;
};
