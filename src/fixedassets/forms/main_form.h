#pragma once
// The program's MDI main window: its tool bar (the speed panel or the active child's own
// panel), the top panel with the module's period labels and the accounting's status
// controls, the progress panel of the amortisation run and the start-up after logon.

#include "common/main_window.h"

#include <QMainWindow>

#include <memory>

class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QStatusBar;
class TUserReg;
class QTimer;
class QToolButton;
class TTekPer;

class TMainForm : public QMainWindow, public TMainWindowIface {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The interface of the subsystems below.
    QMdiArea* MdiArea() override { return mdi_; }
    QWidget* Window() override { return this; }
    QMenuBar* MainMenuBar() override;
    QWidget* ToolPanel(int index) override;
    void RefreshPeriodLabels() override;
    void SetLoggedOn(bool loggedOn) override;
    void SetCaptionText(const QString& text) override;
    QString CaptionText() override;
    void AfterLogon() override;
    void AfterUserChange() override;
    // The logon component's events: the start-up after the logon, the caption after a change
    // of user.
    void BindLogon(TUserReg& reg);

    // Handlers, as the buttons and labels call them.
    void UserReg1AfterReg();
    void UpdateMenuItems();
    void OCTekPerLabelClick();
    void ClockClick();
    void Panel2Click();
    void btHelpClick();
    void ExitItemClick();
    void WindowCascadeItemClick();
    void WindowTileVertItemClick();
    void WindowTileHorzItemClick();
    void WindowCloseItemClick();

    // The panel shown by the progress interface the window registers.
    QFrame* ProgressPanel() const { return pProgress_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TProgress;

    void BuildToolBar();
    void BuildTopPanel();
    void BuildProgressPanel();
    void PlaceTopPanel();
    void PlaceProgressPanel();
    void RefreshCaption();
    void UpdateClock();
    void RestorePlacement();
    void SavePlacement();
    QToolButton* AddButton(QWidget* panel, const char* name, const char16_t* hint, int icon);

    QMdiArea* mdi_;
    QWidget* toolBarPanel_ = nullptr;
    QWidget* speedPanel_ = nullptr;
    QWidget* mainTopPanel_ = nullptr;
    QWidget* menuPanels_[2] = {nullptr, nullptr};
    TTekPer* tekPer1_ = nullptr;
    TTekPer* tekPer2_ = nullptr;
    // The caption's first part; the enterprise and the user follow it once a user is on.
    QString captionBase_;
    bool loggedOn_ = false;
    QLabel* ocTekPerLabel_ = nullptr;
    QLabel* ocSepLabel_ = nullptr;
    QLabel* ocClosePerLabel_ = nullptr;
    QLabel* clock_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    QFrame* pProgress_ = nullptr;
    QLabel* labText_ = nullptr;
    QLabel* labKol_ = nullptr;
    QProgressBar* pb_ = nullptr;
    QPushButton* stopBtn_ = nullptr;  // "Прервать", shown for card-by-card operations
    std::unique_ptr<TProgress> progress_;
    QWidget* activePanel_ = nullptr;
};
