#pragma once
// What a menu item or an action runs, chosen and shown in one widget: the radio group
// " Вызываемый объект " with the group box of each kind, the lists of built-in procedures,
// activators, reports, queries and procedures, and the table-form and add-in choosers. The
// menu editor and the actions editor put one on their pages.

#include "admin/menu_items.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPlugInsList;

class TMenuKindChooser final : public QWidget {
    Q_OBJECT
public:
    explicit TMenuKindChooser(QWidget* parent = nullptr);
    ~TMenuKindChooser() override;

    // The lists of the combos: built-in procedures, registered activators, report templates,
    // the program's query references and the business procedures with their captions.
    void FillLists();
    void FillReports();
    // Shows the item's kind and texts (its radio chosen, which sets up the kind's chooser);
    // null clears every control.
    void SetItem(TCustMenuItem* item);
    TCustMenuItem* Item() const { return FItem; }
    // The kind of the radio chosen: table form 1, report 3, query 4, procedure 5, activator 2,
    // add-in 6, else 0.
    int SelectedKind() const;
    int SelectedSysProc() const;
    // The texts of the item's current kind from the controls.
    void StoreKindFields(TCustMenuItem& item) const;
    // The alias part of a table-form text "alias - [caption]": the first p - 4 characters,
    // p the position of the first "[", when p is 5 or more; else empty.
    static QString TfAliasOfText(const QString& text);
    // The alias + " - [" + caption + "]" of a table form, " - [???]" when the manager lacks it.
    static QString TfText(const QString& alias);

    // While off (the loading of an item), edits do not count.
    bool Tracking = false;

    QGroupBox* KindGroup;
    QRadioButton* rbNone;
    QRadioButton* rbTableForm;
    QRadioButton* rbActivator;
    QRadioButton* rbReport;
    QRadioButton* rbQuery;
    QRadioButton* rbProcedure;
    QRadioButton* rbAddIn;
    QGroupBox* gbSysProc;
    QComboBox* SysProcCmb;
    QGroupBox* gbTableForm;
    QLineEdit* LinkTfEdit;
    QPushButton* LinkTfBtn;
    QGroupBox* gbActivator;
    QComboBox* ActivatorCmb;
    QComboBox* ActivatorParamEdit;
    QGroupBox* gbReport;
    QComboBox* RepCmb;
    QGroupBox* gbQuery;
    QComboBox* QueryCmb;
    QGroupBox* gbProcedure;
    QComboBox* ScriptCmb;
    QGroupBox* gbAddIn;
    QLineEdit* ePlugIns;
    QLineEdit* ePIFunc;
    QPushButton* BitBtn1;

signals:
    // Any edit while tracking.
    void Changed();
    // A target was chosen: its caption, for the automatic caption of the item.
    void TargetCaption(const QString& caption);
    // An add-in function was chosen in the add-in list: its description (the menu editor puts
    // it into the caption whatever was typed; the actions editor leaves the name alone).
    void AddInCaption(const QString& description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KindClicked(int kind);
    void ShowKind(int kind);
    void SetUpActivator();
    void SetUpAddIn();
    void ChooseTableForm();
    void ChooseAddIn();
    void Edited();

    TCustMenuItem* FItem = nullptr;
    std::unique_ptr<TPlugInsList> FAddIns;
};
