#pragma once
// The designer's page "Дерево групп": the tree mode turning the notebook of the modes' fields,
// the texts, start group and grouping mechanism both modes share, the fields of the form's
// table that build a tree of groups kept in the table itself, and the group table with its
// fields for a tree of groups kept apart. The page is shown from the working description and
// written back into it by the designer's ShowInfo and StoreInfo.

#include "tableforms/tf_edit_checks.h"

#include <QObject>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QWidget;
class TTfEditForm;

class TTfEditTree : public QObject {
    Q_OBJECT
public:
    TTfEditTree(TTfEditForm& form, QWidget* sheet);
    static TTfEditTree* Of(TTfEditForm& form);

    void ShowTree();
    TTfTreeTexts Texts() const;
    // The checked texts back into their edits, then the page into the working description.
    void StoreTree(const TTfTreeTexts& texts);
    void SetReadOnly();

    void TreeModeClick(int mode);
    void GrouppingModeClick(int mode);
    void GroupTableAliasChange();
    // The table chooser for GroupTableAlias.
    void ChooseGroupTable();
    // A field of the form's table into the edit: it replaces the text, or (GroupCodeFieldAliasSpec)
    // is appended to its list.
    void ChooseOwnField(QLineEdit* edit);
    // A field of the group table into the edit; by a "···" button the edit's emptying already
    // counts as a change.
    void ChooseGroupField(QLineEdit* edit, bool byButton);
    // The field chooser over the table of that alias; an alias the table manager lacks gives
    // 10011 and leaves the edit. The chosen name, empty when none.
    QString ChooseGroupTableField(const QString& tableAlias, QLineEdit* edit);

    int TreeMode() const;
    int GrouppingMode() const;
    int FilterMode() const;

    TTfEditForm& Form;
    QGroupBox* TreeModeBox = nullptr;
    QRadioButton* TreeModeRbtn[3] = {};
    QWidget* TreeControls = nullptr;  // everything of the sheet but the mode selector
    QLineEdit *ExtCondition = nullptr, *AllGroupsField = nullptr, *ByGroupsField = nullptr;
    QSpinBox* StartGroup = nullptr;
    QRadioButton* SortTypeRbtn[2] = {};
    QRadioButton* GrouppingModeRbtn[2] = {};
    QStackedWidget* TreePropBook = nullptr;
    // "содержит группы в себе".
    QLineEdit *CodeFieldAliasSelf = nullptr, *GroupCodeFieldAliasSelf = nullptr, *GroupIdentFieldAlias = nullptr,
              *NameFieldAliasSelf = nullptr, *FullPathFieldAlias = nullptr, *TopGroupAliasSelf = nullptr,
              *MsgFirstPart = nullptr, *MsgSecondPart = nullptr;
    QToolButton *B1 = nullptr, *B2 = nullptr, *B3 = nullptr, *B4 = nullptr, *B5 = nullptr;
    // "группы в отдельной таблице".
    QLineEdit *GroupTableAlias = nullptr, *CodeFieldAliasSpec = nullptr, *GroupCodeFieldAliasSpec = nullptr,
              *GroupRefAlias = nullptr, *NameFieldAliasSpec = nullptr, *TopGroupAliasSpec = nullptr,
              *edKindAlias = nullptr;
    QToolButton *B6 = nullptr, *B7 = nullptr, *B8 = nullptr, *B9 = nullptr, *B10 = nullptr, *btnKindAlias = nullptr;
    QRadioButton* FilterModeRbtn[2] = {};
    QButtonGroup* FilterModeGroup = nullptr;
    QCheckBox* CanSetupSelection = nullptr;
    QLabel* CanSetupSelLabel = nullptr;
    QCheckBox *DisableAddEdit = nullptr, *DisableMove = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildSelfPage(QWidget* page);
    void BuildSpecPage(QWidget* page);
    void SetFilterMode(int index);
    void ShowModeControls(int mode);
    void ApplyGrouppingMode(int mode);

    int grouping_ = 0;
};

// Installs the page's steps into the designer's page steps.
void InstallTfEditTree();
