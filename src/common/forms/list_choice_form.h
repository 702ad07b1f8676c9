#pragma once
// The list choice "Выбор": one line of a list of texts.

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class TS_Menu : public QDialog {
    Q_OBJECT
public:
    TS_Menu(const QStringList& lines, const QString& prompt, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
    QStringList Lines;
    QString Prompt;
};

// The window of the list choice: the chosen index, or -1.
int ShowListChoice(const QStringList& lines, const QString& prompt, int index);
