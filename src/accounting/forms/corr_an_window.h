#pragma once
// TFCorrAn: "Корректировка аналитики", the window of the reconciliation of analytic breakdowns:
// its status line, the walk's buttons and the counts in its status bar. One window at a time;
// an MDI child over an MDI journal window, modal otherwise. The installation also gives the
// CORR_ANCD table form its colours, its colour dialog and the breakdown editor.

#include "accounting/corr_ancd.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;
class TTfCom;

class TFCorrAn : public QDialog {
    Q_OBJECT
public:
    explicit TFCorrAn(QWidget* parent = nullptr);
    ~TFCorrAn() override;

    // The open window, or null.
    static TFCorrAn* Instance();
    // Brings the open window to the front, or makes one over the journal's window.
    static void Open(TTfCom* journal);

    QLabel* TopLabel = nullptr;
    QPushButton* gbNext = nullptr;
    QPushButton* gbAnew = nullptr;
    QPushButton* gbStop = nullptr;
    QPushButton* gbExit = nullptr;
    QPushButton* gbShow = nullptr;
    QPushButton* gbHelp = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* Panel0 = nullptr;
    QLabel* Panel1 = nullptr;
    QWidget* SpeedPan = nullptr;
    QToolButton* SBexit = nullptr;
    QToolButton* btHelp = nullptr;

    // The preparation; false (shown) when the window cannot open.
    bool FormCreate();
    void gbNextClick();
    void gbAnewClick();
    void gbStopClick();
    void gbShowClick();
    void gbHelpClick();
    void gbExitClick();
    void UpdateStatus();
    void DisableButtons();
    bool IsMdiChild() const;
    TCorrAnWalk Walk;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void ShowCounts();
    void SetDefault(QPushButton* button);
    void Front();
};

// Called with each window before it is shown (tests drive it).
extern std::function<void(TFCorrAn&)> OnCorrAnOpened;

// The window behind "Проверка аналитики..." of the journal, the CORR_ANCD component and the
// breakdown editor, installed at start-up.
void InstallCorrAnWindows();
