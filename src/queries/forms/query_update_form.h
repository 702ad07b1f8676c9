#pragma once
// "Обновление запроса": the three statements through which the rows of an editable query are
// changed in its main table (UPDATE, INSERT, DELETE), built from the chosen table, its key
// fields and its changed fields; the user may edit them before confirming. And the n-th word
// of a text, which the query manager takes table lists and reference parts with.

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TQueryInfo;

class TfrmUpdate : public QDialog {
    Q_OBJECT
public:
    // The description is read (its database, fields and statements), never written: the
    // caller copies the memos back on confirmation.
    TfrmUpdate(QWidget* owner, const TQueryInfo& info);

    // The tables offered in "Основная таблица" (those of the query's FROM clause).
    void SetTables(const QStringList& tables);
    // Both field lists hold the query's fields that the table has, all selected; a table that
    // cannot be opened passes its error to the application's handler.
    void ChooseTable(const QString& table);
    // "Создать запросы".
    void CreateQueries();

    QString UpdateText() const;
    QString InsertText() const;
    QString DeleteText() const;

    QTabWidget* Pages;
    QComboBox* cbTables;
    QListWidget* lbKeyFields;
    QListWidget* lbUpdateFields;
    QPushButton* btnCreate;
    QPlainTextEdit* memUpdate;
    QPlainTextEdit* memInsert;
    QPlainTextEdit* memDelete;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

private:
    const TQueryInfo& info_;
};

// The three statements' lines for the table, its changed fields and its key fields; all three
// empty when either list is empty.
struct TUpdateStatements {
    QStringList Update, Insert, Delete;
};
TUpdateStatements BuildUpdateStatements(const QString& table, const QStringList& fields, const QStringList& keys);

// The position (from 1) of the n-th word of the text, 0 when it has fewer; a word is a run of
// characters that are not delimiters, and only characters below 128 can be delimiters.
int FindWordStart(int n, const QString& text, const QString& delimiters);
// That word, or an empty text.
QString ExtractNthWord(int n, const QString& text, const QString& delimiters);
