#pragma once
// TEditFml, "Переменная/функция": one row of the translator table TABTRAN edited on its
// page "Описание": the names, the description, the formula over @1..@5, the argument list
// (without gaps), the return type and the internal flag. A saved row is known to every
// formula at once.

#include "common/forms/kget_form.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TXTable;

class TEditFml final : public TKGetForm {
    Q_OBJECT
public:
    explicit TEditFml(QWidget* parent = nullptr);

    // Fills the controls from the current row of the table (a new row when it is in insert
    // state); false when reading failed (the error shown).
    bool LoadRow(TXTable& table);
    // Checks the entries, writes and posts the row and refreshes the translator set; false
    // keeps the dialog open.
    bool SaveRow();

    // The index of a type list for a TABTRAN type letter, and back.
    static int TypeIndex(const QString& letter);
    static QString TypeLetter(int index);

    QTabWidget* PageControl1;
    QLineEdit* geLatName;
    QLineEdit* geLocName;
    QLineEdit* geDescr;
    QComboBox* gcbRetType;
    QPlainTextEdit* geFml;
    QCheckBox* gcbInternal;
    std::array<QLabel*, 5> lArgType{};
    std::array<QComboBox*, 5> gcbArgType{};
    std::array<QLineEdit*, 5> geArgDef{};
    std::array<QCheckBox*, 5> gcbArgAll{};
    QPushButton* gbOk;
    QPushButton* gbCancel;
    QPushButton* gbSave;

    bool IsNew = false;

private:
    void MarkChanged();
    bool NameValid(QLineEdit* edit);
    void ArgTypeChosen(int n);
    void EnableArgs();

    TXTable* table_ = nullptr;
    QString options_;
    bool loading_ = true;
};
