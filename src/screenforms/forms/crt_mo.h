#pragma once
// "Конструктор массива общих мест": the common places of a table beside the standard array,
// or the standard array alone, with the dialogs of a place ("Создать место") and of a group
// ("Введите данные для группы").

#include "tableforms/mas_ob.h"

#include <QDialog>

#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMasObRee;
class TTblInfo;
struct TMBase;

namespace Crtmas {
// What a tree node stands for.
enum TKind : int { ikPlace = 0, ikGroup = 1, ikRoot = 2 };
}  // namespace Crtmas

// The group dialog: a code the register has not and a description, neither blank.
class TGetGroup final : public QDialog {
    Q_OBJECT
public:
    explicit TGetGroup(TMasObRee& reg, QWidget* parent = nullptr);
    QLineEdit* eCod;
    QLineEdit* eDescr;
    QPushButton* bOk;
    QPushButton* bCancel;
    void accept() override;

private:
    TMasObRee& reg_;
};

// "Изменить группу": the place's current group shown in blue above a list of every group, each
// written "[code] - description (code)"; the list starts on the current group.
class TChangeGroup final : public QDialog {
    Q_OBJECT
public:
    TChangeGroup(const QString& current, const QStringList& groups, int currentIndex, QWidget* parent = nullptr);
    QLabel* lFrom;
    QLabel* lCurrent;
    QLabel* lTo;
    QComboBox* cbGroups;
    QPushButton* bOk;
    QPushButton* bCancel;
};

// The place dialog. `place` gives the texts shown first; `oldFullName` is the place's own full
// name before the edit (empty for a new place).
class TCreateMesto final : public QDialog {
    Q_OBJECT
public:
    TCreateMesto(const TTblInfo* table, const TMesto& place, const QString& oldFullName, TMasObRee& reg,
                 bool adminMode, QWidget* parent = nullptr);
    QLineEdit* eBase;
    QLineEdit* eName;
    QLineEdit* eField;
    QLineEdit* eCaption;
    QLineEdit* eFormula;
    QComboBox* cbTableType;
    QLineEdit* eVerFrom;
    QLineEdit* eVerTo;
    QLineEdit* eHistory;
    QComboBox* cbTake;
    QLabel* lField;
    QLabel* lTake;
    QPushButton* bOk;
    QPushButton* bCancel;
    QPushButton* bHelp;
    void accept() override;
    // The texts entered into `place` (name upper case; the table type and the flags as chosen).
    void TakeInto(TMesto& place) const;
    // F7 on the base of a place being edited: "Изменить базовый элемент" over every base.
    void ChooseBase();
    // F7 on the field over a table: "Выбор поля таблицы" takes the chosen field's name, and a
    // blank caption the field's.
    void ChooseField();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AdjustToBase();
    void FillCaptionFromField();
    // The first change of the base is asked about; a base that is not there is refused.
    bool ChangeBase(const QString& name);
    bool BaseChangeAllowed();

    const TTblInfo* table_;
    QString group_;
    QString oldFullName_;
    TMasObRee& reg_;
    QString shownBase_;  // the base the dialog was opened with
    bool baseAsked_ = false;
};

class TCrtMO final : public QDialog {
    Q_OBJECT
public:
    // Without a table the standard array alone is edited.
    explicit TCrtMO(TTblInfo* table = nullptr, QWidget* parent = nullptr);
    ~TCrtMO() override;

    QTreeWidget* tvMO;      // "Массив таблицы"
    QTreeWidget* tvSource;  // "Массив эталон"
    QLabel* lDragDescr;
    QPushButton* bClose;
    QMenu* pmSource;
    QMenu* pmMO;

    TMasObRee& Register() { return *reg_; }
    // The standard tree's node of the place or group (full name or code), null when none.
    QTreeWidgetItem* SourceNode(const QString& key) const;
    QTreeWidgetItem* TableNode(const QString& fullName) const;

    // The actions of the menus, on a node of their tree.
    void MoveToTable(QTreeWidgetItem* node);
    void NewPlace(QTreeWidgetItem* node);
    void EditPlace(QTreeWidgetItem* node);
    void NewGroup();
    void ChangeGroup(QTreeWidgetItem* node);
    void CopyGroup(QTreeWidgetItem* node);
    void DeleteSource(QTreeWidgetItem* node);
    void TableField(QTreeWidgetItem* node);
    void DeleteFromTable(QTreeWidgetItem* node);

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildTableTree();
    void BuildSourceTree();
    QTreeWidgetItem* SourceGroupNode(const QString& code);
    QTreeWidgetItem* TableGroupNode(const QString& code, TMasObRee& from);
    QTreeWidgetItem* AddPlaceNode(QTreeWidgetItem* parent, const TMName& names, TValueType type);
    void ReturnPlace(QTreeWidgetItem* node, TMasObRee& fresh);
    bool FieldUsed(const QString& field, const QTreeWidgetItem* except) const;
    void WriteTableNames();
    bool Shown(const TMesto& place) const;

    std::unique_ptr<TMasObRee> reg_;
    TTblInfo* table_;
    bool standalone_;
    // The places of the table tree (own copies).
    std::map<QTreeWidgetItem*, std::unique_ptr<TMesto>> tablePlaces_;
    bool closedWritten_ = false;
};

// An audit event of the standard array: its text and what it names, as a metadata change.
void WriteCommonPlacesEvent(const char16_t* head, const QString& subject);
// The standard array alone, for an administrator; anyone else is told it is theirs only.
void ShowCrtMO(QWidget* parent = nullptr);
// The editor for a table: on closing the table's fields hold the place names.
void EditTableCommonPlaces(TTblInfo& table, QWidget* parent = nullptr);
