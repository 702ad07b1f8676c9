#pragma once
// "Выбор формы": one or several stored forms (screen or printed) chosen from the form
// storage: of every listed DAT file or of one, optionally of one table, with a clear button.

#include "screenforms/choose_forms.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class TListForms final : public QDialog {
    Q_OBJECT
public:
    explicit TListForms(TListFormsArgs& args, QWidget* parent = nullptr);

    QTreeWidget* FormList;
    QLabel* lCount;
    QPushButton* bOk;
    QPushButton* bCancel;
    QPushButton* bClear;

    void done(int result) override;

private:
    void UpdateState();
    void SortBy(int column);

    TListFormsArgs& args_;
    QString filter_;
    int sortColumn_ = 0;
};

// The dialog behind ChooseForms and ChooseStoredForms.
bool RunListForms(TListFormsArgs& args);
void InstallListForms();
