#pragma once
// TSelFieldForm "Поля таблицы": one field picked from a three-column list (name, kind letter,
// description), optionally with a descending and a nulls-first option.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QFrame;
class QHeaderView;
class QLabel;
class QListWidget;
class QPushButton;
class TTblField;
class TTblInfo;

class TSelFieldForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelFieldForm(QWidget* owner = nullptr);

    // A row of a table field: its name, the letter of its kind, its description.
    void AddField(const TTblField* field);
    // A row of any field (a query's too): `text` finds the row, the three texts are drawn.
    void AddRow(const QString& text, const QString& name, int kind, const QString& description,
                const void* object);
    // "N" number, "C" character, "D" date, "L" logical, "*" any other kind.
    static QString KindLetter(int kind);
    // The three column texts of a row.
    QStringList RowTexts(int row) const;
    // The object of the chosen row after OK; null otherwise.
    const void* Result() const { return result_; }
    const TTblField* ResultField() const { return static_cast<const TTblField*>(result_); }

    QFrame* Panel;
    QHeaderView* Header;
    QListWidget* ListBox;
    QLabel* StatusLabel;
    QCheckBox* cbSortDesc;
    QCheckBox* cbNullsFirst;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

public slots:
    // No row chosen closes as Cancel.
    void OkBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const void* result_ = nullptr;
};

// "Выбор поля таблицы: " and the table's alias over the description's fields, the field named
// `start` preselected (else the first), without the sort options; the chosen field or null.
// Without an owner the dialog belongs to the application's active window.
const TTblField* SelectTblField(const TTblInfo& info, const QString& start, QWidget* owner = nullptr);
