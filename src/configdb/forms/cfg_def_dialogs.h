#pragma once
// The two dialogs over the definition component's lists, each working on a copy:
// TFPrCfgDB the definition lines (code, caption, kind, scope, default), TFPtCfgDB the layout
// of the parameter editor's pages. "Сохранить" hands the edited copy back; "Отменить" leaves
// the list as it was.

#include "configdb/cfg_def_lines.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class QTableWidget;

class TFPrCfgDB : public QDialog {
    Q_OBJECT
public:
    explicit TFPrCfgDB(const QStringList& descripts, QWidget* parent = nullptr);

    const QStringList& Lines() const { return lines_; }
    // The kind chosen in "Тип", 0 to 4.
    int Kind() const;
    void SetKind(int kind);

    QTableWidget* SG1;
    QLineEdit* EKod;
    QLineEdit* ENaim;
    QLineEdit* EValue;
    QCheckBox* CBOper;
    QButtonGroup* RGType;
    QPushButton* BAdd;
    QPushButton* BUpdate;
    QPushButton* BDelete;
    QPushButton* BSave;
    QPushButton* BCancel;

private:
    void FillGrid(int current);
    void ShowLine(int row);
    // The index of the line of the code, ignoring case; -1 when there is none.
    int IndexOf(const QString& code) const;
    // The line of the fields, or empty after telling why the fields make none.
    QString FieldsLine();
    void Add();
    void Update();
    void Delete();

    QStringList lines_;
};

class TFPtCfgDB : public QDialog {
    Q_OBJECT
public:
    explicit TFPtCfgDB(const QStringList& templEdit, QWidget* parent = nullptr);

    // The count and parameter lines as they came, then the pages as edited.
    QStringList TemplEdit() const;

    QTabBar* TC1;
    QLineEdit* EGroup;
    QListWidget* LBGroup;
    QListWidget* LBFree;
    QLineEdit* ENaim;
    QPushButton* SBToGroup;
    QPushButton* SBToFree;
    QPushButton* BAddGroup;
    QPushButton* BDeleteGroup;
    QPushButton* BSave;
    QPushButton* BCancel;

private:
    void FillLists();
    void ShowCaption(QListWidget* list);
    void MoveToGroup();
    void MoveToFree();
    void AddGroup();
    void DeleteGroup();
    QString CaptionOf(const QString& code) const;
    bool IsParam(const QString& code) const;

    QStringList head_;
    TCfgTemplate template_;
};

// The dialogs on a copy of `lines`: true, with `lines` replaced, when closed by "Сохранить".
bool EditCfgDescripts(QStringList& lines, QWidget* parent = nullptr);
bool EditCfgTemplEdit(QStringList& lines, QWidget* parent = nullptr);
