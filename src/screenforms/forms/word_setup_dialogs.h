#pragma once
// The two dialogs of Word-template printing on the workstation: TSetWordPrt "Поддержка
// печати документов .docx", which tells what the workstation has for printing and opening
// the filled documents, and TFWordVersion "Версия шаблона", the version a new template is
// made for.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;

class TSetWordPrt final : public QDialog {
    Q_OBJECT
public:
    // The programs are looked for on the search path; the names are given to tests.
    explicit TSetWordPrt(QWidget* parent = nullptr);
    TSetWordPrt(const QString& converter, const QString& viewer, QWidget* parent = nullptr);

private:
    void Build(const QString& converter, const QString& viewer);
};

class TFWordVersion final : public QDialog {
    Q_OBJECT
public:
    // The entry of the current version is selected (7 to 9; any other selects none).
    explicit TFWordVersion(int current, QWidget* parent = nullptr);
    // The chosen version on OK, else -1.
    int Chosen() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* versions_;
    bool shown_ = false;
};

// The program that converts documents for printing and the desktop program that opens
// .docx files, found on the search path; empty when none is there.
QString FindDocxConverter();
QString FindDocxViewer();

// Shows "Поддержка печати документов .docx" modally.
void RunSetWordPrt();
// The version a new template is made for: 7, 8 or 9, or -1 when cancelled.
int ChooseWordVersion(int current);

// The "Конфигурация" dialog's button opens RunSetWordPrt.
void InstallWordSetupDialogs();
