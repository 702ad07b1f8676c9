#pragma once
// The dialogs of the store paths and the database pickers: "Ошибка настройки" (another place
// for a store that does not open), "Пути к файлам конфигурации" (the paths table, for
// administrators), "Выбор БД" (a reserve database) and "Выбрать базу данных" (an engine alias
// or a path and file).

#include "common/forms/kget_form.h"
#include "configdb/store_paths.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TAliasMan;
class TGetButton;
class TGetComboBox;

// The file chooser of these dialogs (caption, folder or preset file, filter); empty when
// cancelled. Tests put their own in its place.
using TStoreFileChooser = std::function<QString(QWidget* parent, const QString& caption,
                                                const QString& start, const QString& filter)>;
TStoreFileChooser SetStoreFileChooser(TStoreFileChooser chooser);

class TfmInputPath : public QDialog {
    Q_OBJECT
public:
    TfmInputPath(const QString& storeName, const QString& place, QWidget* parent = nullptr);
    QString Path() const;

    QLabel* lbMessage;
    QLineEdit* edPath;
    QToolButton* btnBrowse;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void Browse();
};

class TfrmPath : public QDialog {
    Q_OBJECT
public:
    TfrmPath(const QString& tablePath, bool mustChange, bool noRestartQuestion, QWidget* parent = nullptr);

    bool Modified() const { return modified_; }
    const QString& TablePath() const { return tablePath_; }
    // The ellipsis of the current row's place.
    void BrowsePlace();
    void ConfigureInDatabase();
    void FindPathsFile();
    void InsertRow();
    void DeleteRow();
    std::vector<TDatPathRow> Rows() const;

    QTableWidget* grPaths;
    QToolButton* btnPlace;
    QPushButton* btnConfigure;
    QPushButton* btnFind;
    QPushButton* btnClose;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load();
    void CommitEdits();
    bool Save();
    void AddRow(const TDatPathRow& row);

    QString tablePath_;
    bool mustChange_;
    bool noRestartQuestion_;
    bool modified_ = false;   // asks the closing questions
    bool rowsDirty_ = false;  // rows not yet written to the table
    bool loading_ = false;
};

class TfrmSelectDB : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectDB(QWidget* parent = nullptr);
    QComboBox* cbDB;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

// "Выбор БД" over the names with `name` (or the first) selected; false without showing
// anything when there are none, or when cancelled; on OK `name` takes the choice.
bool RunSelectDB(const QStringList& names, QString& name);

class TFGetDBAlias : public TKGetForm {
    Q_OBJECT
public:
    explicit TFGetDBAlias(const QString& captionText, QWidget* parent = nullptr);

    TGetComboBox* gcbDbAliasesP;
    TGetButton* OkButton;
    TGetButton* CancelButton;

    QString CaptionText;
    bool Activated = false;
    // In: the current choice; out after OK: the engine alias, empty for "<Путь и файл>".
    QString Result;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
};

// Puts the dialogs behind the store paths' hooks (start-up).
void InstallStorePathForms();
