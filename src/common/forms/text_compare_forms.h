#pragma once
// Two small text windows of the lists of stored texts: "Сравнение файлов" (two texts side by
// side, stepped by the caller with "Далее" until "Выход") and the view of many texts in one
// read-only memo with the sorted names beside it, jumped to by name, searched, printed and
// saved.

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolButton;
class TFindDialog;

class TfrmCompare : public QDialog {
    Q_OBJECT
public:
    // The modal results of its two buttons.
    enum { ResultExit = 2, ResultNext = 5 };
    explicit TfrmCompare(QWidget* owner);

    QLabel* pnAlias;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    QPushButton* btnExit;
    QPushButton* btnNext;
};

class TfrmView : public QDialog {
    Q_OBJECT
public:
    explicit TfrmView(QWidget* owner);
    ~TfrmView() override;

    // Adds a name to the list and its text, in which the name occurs, to the memo.
    void AddText(const QString& name, const QString& text);
    // The caret at the start and the first name selected; then shown modally.
    int Show();

    // The first occurrence of the name in the memo selected, its line scrolled to the top.
    void GoToName(const QString& name);
    // Opens the find dialog; each of its searches looks from the caret ("Текст не найден" when
    // the text is not there).
    void Find();
    bool FindNext();
    // Asks for a file and writes the memo to it whole (a failure leaves no part of a file).
    void Save();
    void Print();

    QListWidget* List;
    QPlainTextEdit* Memo;
    QSplitter* Splitter;
    QToolButton* btnSave;
    QToolButton* btnPrint;
    QToolButton* btnFind;
    TFindDialog* FindDialog = nullptr;
};
