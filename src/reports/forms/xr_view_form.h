#pragma once
// The report view: TRViewCtl shows a built report through its TXRBrowse and hands the window's
// paint, size, scroll, mouse and key events to it; TXRViewForm is the window "Данные отчета"
// with the control, a tool panel (find, find next, close, help) and a popup menu (report
// header, column numbers, find, find next, screen font); TRFindForm is the search dialog
// "Поиск". InstallReportView makes the report engine open its reports in this window.

#include "platform/print/display_list.h"
#include "platform/print/draw_context.h"
#include "reports/xr_browse.h"

#include <QAbstractScrollArea>
#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

class TRViewCtl : public QAbstractScrollArea, public TBrowseWindow {
    Q_OBJECT
public:
    explicit TRViewCtl(QWidget* parent = nullptr);
    ~TRViewCtl() override;

    // Makes the browse over the report once.
    void SetReport(TXReport& report);
    TXRBrowse* Browse() const { return browse_.get(); }

    // TBrowseWindow.
    void Repaint() override;
    bool ChooseFont(TLogFont& font) override;
    void SetScrollBar(bool vertical, bool enabled, int maximum, int page, int position) override;

    QSize sizeHint() const override { return QSize(185, 41); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ScrollAction(bool vertical, int action);
    void ThumbReleased(bool vertical);

    TDisplayList list_;
    TDrawContext dc_;
    std::unique_ptr<TXRBrowse> browse_;
    bool settingBars_ = false;
};

class TRFindForm : public QDialog {
    Q_OBJECT
public:
    explicit TRFindForm(QWidget* owner);
    QLineEdit* TextEdit() const { return text_; }
    bool WholeReport() const;
    void SetWholeReport(bool whole);

private:
    QLineEdit* text_;
    QRadioButton* all_;
    QRadioButton* fromCursor_;
};

class TXRViewForm : public QDialog {
    Q_OBJECT
public:
    explicit TXRViewForm(QWidget* owner = nullptr);
    ~TXRViewForm() override;

    void SetReport(TXReport& report);
    TXReport* Report() const { return report_; }
    TRViewCtl* ViewCtl() const { return view_; }
    QMenu* PopupMenu() const { return popup_; }
    // Called when the window of a child window closes (the report is released then).
    std::function<void()> OnChildClose;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Find(bool fromDialog);
    void UpdatePopup();

    TXReport* report_ = nullptr;
    TRViewCtl* view_;
    QWidget* toolPanel_;
    QToolButton* findNext_;
    QMenu* popup_;
    QAction* header_;
    QAction* numbers_;
    QAction* findNextItem_;
};

// The report engine's output: Show opens the print dialog "Печать отчета", its preview the page
// preview; the view window opens modal and maximised, or as a child window of the main window
// when the report asks for one.
void InstallReportView();
