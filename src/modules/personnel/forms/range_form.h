#pragma once
// The dialog "Подбор номера": the range in which the first free code of a table's code field
// is looked for, and the look-up that runs it for a field.

#include <QChar>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class TTblField;
class TXTable;

class TRangeForm : public QDialog {
    Q_OBJECT
public:
    explicit TRangeForm(TXTable* table, QWidget* parent = nullptr);

    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* meBegRange = nullptr;
    QLineEdit* meEndRange = nullptr;

    TXTable* Table = nullptr;
    const TTblField* Field = nullptr;
    // "0" or blank: the fill of text codes; "1": numeric codes, never filled.
    QChar Pad = QLatin1Char(' ');
    int Width = 0;
    QString Result;

    // The edits for `length` digits, the beginning and the end shown.
    void SetRange(int length, const QString& beginning, const QString& end);
    void meBegRangeExit();
    void meEndRangeExit();
    // A wrong range is told and keeps the dialog open.
    void OkBtnClick();
};

// Shows the dialog for the field and looks for the free code; with `write` the code goes into
// the field, else into the dialog's result. True when a code was found (and written).
bool RangeCodeLookup(TRangeForm& dialog, TTblField& field, bool write);

// Start-up: the reference books' number picker.
void InstallRangeCodeLookup();
