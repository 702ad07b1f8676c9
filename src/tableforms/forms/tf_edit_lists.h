#pragma once
// The designer's item pages over one list pattern: the list with its buttons and keys on the
// left, the item's editor on the right, filled when an item is selected and written back as it
// is edited. "Фильтр/поиск" edits the form's filter and search conditions (with the
// reference-book panel of tf_edit_cond_links.*), "Итоги" its totals, "Сортировки" its sort
// orders.

#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TCondItem;
class TTfEditCondLinks;
class TTfEditForm;
class TOrder;
class TTotal;

// The list of a page: New (an empty item, not marking the description modified), Delete with
// its question and the selection after it, Insert and Delete keys, up and down, rename, and the
// editor switched on exactly while an item is selected.
class TTfEditListPage : public QObject {
    Q_OBJECT
public:
    struct TNames {
        const char* List;
        const char* NewBtn;
        const char* DelBtn;
        const char* UpBtn;
        const char* DownBtn;
        const char16_t* ListCaption;
        const char16_t* NewCaption;
        const char16_t* DeleteQuestion;
    };
    TTfEditListPage(TTfEditForm& form, QWidget* sheet, const TNames& names);

    void ShowList();
    void NewBtnClick();
    void DelBtnClick();
    void MovUpBtnClick();
    void MovDownBtnClick();
    void Select();
    void EnableControls(bool on);
    // The selected item's list entry takes the name typed into `edit` (while it has the focus).
    void Rename(QLineEdit* edit);
    int Shown() const { return shownRow_; }
    bool Showing() const { return selecting_; }
    virtual void SetReadOnly();

    TTfEditForm& Form;
    QListWidget* List = nullptr;
    QPushButton *NewBtn = nullptr, *DelBtn = nullptr, *MovUpBtn = nullptr, *MovDownBtn = nullptr;
    QTabWidget* Page = nullptr;  // the editor's sheets

protected:
    virtual int ItemCount() const = 0;
    virtual QString ItemName(int row) const = 0;
    virtual void AddItem() = 0;
    virtual void DeleteItem(int row) = 0;
    virtual void MoveItem(int a, int b) = 0;
    virtual void ShowItem(int row) = 0;
    virtual void ClearEditor() = 0;
    virtual void EnableEditor(bool on) = 0;
    virtual QString EditorName() const = 0;
    virtual QWidget* FirstFocus() const = 0;
    // Whether the item shown may be left for another; true unless a page refuses.
    virtual bool CanLeave() { return true; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectRow(int row);
    const char16_t* deleteQuestion_;
    bool on_ = true;
    bool selecting_ = false;
    int shownRow_ = -1;
};

class TTfEditConds : public TTfEditListPage {
    Q_OBJECT
public:
    TTfEditConds(TTfEditForm& form, QWidget* sheet);
    static TTfEditConds* Of(TTfEditForm& form);

    void SaveCond();
    void CondFieldsBtnClick();
    void IsDopCallLookupClick();
    void CallDopLookupEventClick();
    void SetReadOnly() override;
    TCondItem* Current() const;

    QListWidget* CondList = nullptr;
    QPushButton *NewCondBtn = nullptr, *DelCondBtn = nullptr;
    QTabWidget* CondPage = nullptr;
    QWidget *CondDefSheet = nullptr, *CondSpecSheet = nullptr, *Panel3 = nullptr;
    QLineEdit *CondNameEdit = nullptr, *CondFieldsEdit = nullptr;
    QToolButton* CondFieldsBtn = nullptr;
    QCheckBox *IsDopCallLookup = nullptr, *CallDopLookupEvent = nullptr;
    TTfEditCondLinks* Links = nullptr;

protected:
    int ItemCount() const override;
    QString ItemName(int row) const override;
    void AddItem() override;
    void DeleteItem(int row) override;
    void MoveItem(int a, int b) override;
    void ShowItem(int row) override;
    void ClearEditor() override;
    void EnableEditor(bool on) override;
    QString EditorName() const override;
    QWidget* FirstFocus() const override;
};

class TTfEditTotals : public TTfEditListPage {
    Q_OBJECT
public:
    TTfEditTotals(TTfEditForm& form, QWidget* sheet);
    static TTfEditTotals* Of(TTfEditForm& form);

    void ShowTotals();
    void SaveTotl();
    void TotlExprChange();
    void TotlExprWizardBtnClick();
    void TotlExprCheckBtnClick();
    void SetReadOnly() override;
    TTotal* Current() const;

    QLineEdit *TotlNameEdit = nullptr, *TotlExprEdit = nullptr, *TotlFormatEdit = nullptr,
              *TotlFormatForNullEdit = nullptr, *TotlFormatForNegEdit = nullptr;
    QPushButton *TotlExprWizardBtn = nullptr, *TotlExprCheckBtn = nullptr;
    QRadioButton* TotlCalcOpt[2] = {};

protected:
    int ItemCount() const override;
    QString ItemName(int row) const override;
    void AddItem() override;
    void DeleteItem(int row) override;
    void MoveItem(int a, int b) override;
    void ShowItem(int row) override;
    void ClearEditor() override;
    void EnableEditor(bool on) override;
    QString EditorName() const override;
    QWidget* FirstFocus() const override;
};

class TTfEditOrders : public TTfEditListPage {
    Q_OBJECT
public:
    TTfEditOrders(TTfEditForm& form, QWidget* sheet);
    static TTfEditOrders* Of(TTfEditForm& form);

    void SaveOrder();
    void SelectOrderIndex();
    void OrderDefaultClick();
    // Passes when the editor is off, an index is selected or the table has none; otherwise
    // "Не задан индекс!" and the index combo focused.
    bool CheckOrder();
    TOrder* Current() const;

    QComboBox* OrderIndexCmb = nullptr;
    QLineEdit *IndexKeysEdit = nullptr, *OrderNameEdit = nullptr;
    QCheckBox *OrderDefault = nullptr, *PrefSearch = nullptr;

protected:
    int ItemCount() const override;
    QString ItemName(int row) const override;
    void AddItem() override;
    void DeleteItem(int row) override;
    void MoveItem(int a, int b) override;
    void ShowItem(int row) override;
    void ClearEditor() override;
    void EnableEditor(bool on) override;
    QString EditorName() const override;
    QWidget* FirstFocus() const override;
    bool CanLeave() override { return CheckOrder(); }

private:
    bool editorOn_ = true;
};

// Installs the pages' steps into the designer's page steps.
void InstallTfEditLists();
