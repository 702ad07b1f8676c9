#pragma once
// TFGetTable, "Открыть таблицу": the user names a table of another database, an alias and
// one of its tables or a table file anywhere on disk; the translator table TABTRAN is chosen
// for him where the alias has it.

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class TGetEdit;

class TFGetTable final : public QDialog {
    Q_OBJECT
public:
    // A caption that is not blank replaces the window's own.
    explicit TFGetTable(const QString& caption, QWidget* parent = nullptr);

    QComboBox* gcbDbAliasesP;
    TGetEdit* geTableI;
    QComboBox* gcbTablesI;
    QPushButton* bOk;
    QPushButton* Button2;

    // The chosen alias (empty for "<Путь и файл>") and table (a table of the alias or a
    // file's full path); both empty unless the window closed with OK.
    QString FAlias;
    QString FTable;

    // The file dialog "Выбрать таблицу"; an empty answer is a cancel. Tests replace it.
    static std::function<QString(QWidget* parent)> ChooseFile;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AliasChosen(int index);
    void ChooseTableFile();

    bool FCreating = true;
    bool FActivated = false;
};
