#pragma once
// TPrtInfoEditForm: the dialog "Настройка печати" over a set of print settings. Without a
// set it edits the defaults at the root of CONFIG.DAT and saves them itself ("OK",
// "Отменить", "Сохранить"); with one it edits a working copy that OK gives back ("OK",
// "Отмена" and, when asked, "с&охранить установки").

#include "reports/prt_info.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class TPrtInfoEditForm : public QDialog {
    Q_OBJECT
public:
    // Defaults mode.
    explicit TPrtInfoEditForm(QWidget* owner);
    // Local mode over `settings`, the first page captioned "Отчет: " and `caption`.
    TPrtInfoEditForm(QWidget* owner, TPrtInfo* settings, const QString& caption, bool showSaveCheck);

    // Closed with OK while changes had not been saved with "Сохранить".
    bool ChangedOnOk() const { return changedOnOk_; }
    bool Changed() const { return changed_; }
    const TPrtInfo& Working() const { return work_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void Load();
    void ShowFont(QLabel* name, QLabel* size, qint32 pointSize, const TLogFont& font);
    void ShowFonts();
    void MarkChanged();
    void Apply();
    void OkClick();
    void CancelClick();
    void SaveClick();
    void PrinterChosen(int index);
    void SetupClick();
    void ChooseFontClick(bool screen);

    TPrtInfo* settings_ = nullptr;  // null in defaults mode
    TPrtInfo work_;
    QString caption_;
    bool showSaveCheck_ = false;
    bool loading_ = false;
    bool changed_ = false;
    bool changedOnOk_ = false;
    bool shown_ = false;
    int reserve_ = 0;

    QTabWidget* pages_ = nullptr;
    QWidget* tsReport_ = nullptr;
    QComboBox* cbPrinter_ = nullptr;
    QPushButton* btnSetup_ = nullptr;
    QRadioButton* rbPortrait_ = nullptr;
    QRadioButton* rbLandscape_ = nullptr;
    QLineEdit* edMargins_[4] = {};
    QLineEdit* edReserve_ = nullptr;
    QDoubleSpinBox* seLineInterval_ = nullptr;
    QListWidget* lbFontTypes_ = nullptr;
    QLabel* pnlFontName_ = nullptr;
    QLabel* pnlFontSize_ = nullptr;
    QPushButton* btnChooseFont_ = nullptr;
    QLabel* pnlScreenFontName_ = nullptr;
    QLabel* pnlScreenFontSize_ = nullptr;
    QPushButton* btnChooseScreenFont_ = nullptr;
    QRadioButton* rbTitleModes_[3] = {};
    QCheckBox* cbVertLines_ = nullptr;
    QCheckBox* cbHorzLines_ = nullptr;
    QCheckBox* cbHeaderLines_ = nullptr;
    QCheckBox* cbKeepGroups_ = nullptr;
    QWidget* pnlMain_ = nullptr;
    QWidget* pnlLocal_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QCheckBox* cbSaveSettings_ = nullptr;
};

// Opens the dialog (over `settings`, or the defaults when null); true when it was closed
// with OK while changes had not yet been saved with "Сохранить".
bool EditPrtInfo(QWidget* owner, TPrtInfo* settings, const QString& caption, bool showSaveCheck);

// "Настройка печати" of the menu opens the dialog over the defaults.
void InstallPrintSettingsForms();
