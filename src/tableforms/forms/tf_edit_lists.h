#pragma once
// The designer's page "Фильтр/поиск": the list of the form's filter and search conditions
// with its buttons and keys on the left, the condition's editor on the right ("Описание
// условия" with the reference-book panel of tf_edit_cond_links.*, "Спец. настройка").

#include <QObject>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TCondItem;
class TTfEditCondLinks;
class TTfEditForm;

class TTfEditConds : public QObject {
    Q_OBJECT
public:
    TTfEditConds(TTfEditForm& form, QWidget* sheet);
    static TTfEditConds* Of(TTfEditForm& form);

    void ShowConds();
    void NewCondBtnClick();
    void DelCondBtnClick();
    void SelectCond();
    void SaveCond();
    void SetCondName();
    void CondMovUpBtnClick();
    void CondMovDownBtnClick();
    void CondFieldsBtnClick();
    void IsDopCallLookupClick();
    void CallDopLookupEventClick();
    void EnableCondControls(bool on);
    void SetReadOnly();
    TCondItem* Current() const;

    TTfEditForm& Form;
    QListWidget* CondList = nullptr;
    QPushButton *NewCondBtn = nullptr, *DelCondBtn = nullptr, *CondMovUpBtn = nullptr, *CondMovDownBtn = nullptr;
    QTabWidget* CondPage = nullptr;
    QWidget *CondDefSheet = nullptr, *CondSpecSheet = nullptr, *Panel3 = nullptr;
    QLineEdit *CondNameEdit = nullptr, *CondFieldsEdit = nullptr;
    QToolButton* CondFieldsBtn = nullptr;
    QCheckBox *IsDopCallLookup = nullptr, *CallDopLookupEvent = nullptr;
    TTfEditCondLinks* Links = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectRow(int row);
    bool on_ = true;
    bool selecting_ = false;
    int shownRow_ = -1;
};

// Installs the page's steps into the designer's page steps.
void InstallTfEditLists();
