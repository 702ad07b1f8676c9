#pragma once
// TMFPreview: the preview "Просмотр" of a printed form's pages: one page at a time on a white
// sheet at a zoom of 20 to 800 %, paged forwards and backwards, printed from the preview.
// PreviewForm opens it on a working copy of the settings, so the caller's are not changed.

#include "screenforms/page_proc.h"

#include <QComboBox>
#include <QDialog>
#include <QStringList>

#include <memory>

class QScrollArea;
class TDisplayList;
class QToolButton;

// The zoom box: a confirmed choice from its list comes as SelEndOk.
class TPVCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TPVCombo(QWidget* parent);
signals:
    void SelEndOk();
};

class TMFPreview : public QDialog {
    Q_OBJECT
public:
    TMFPreview(QWidget* parent, TPageProc source, void* owner, const TWizPrinter& settings);
    ~TMFPreview() override;

    void SetZoom(double percent, int x, int y);
    void GoToPage(int n);
    void MeasurePage();

    int CurrentPage() const { return current_; }
    int Zoom() const { return zoom_; }
    TWizPrinter& Settings() { return *work_; }
    // The drawing of the current page as the preview draws it (null when there is none), and
    // its texts.
    const TDisplayList* PageDrawing();
    QStringList PageTexts();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintPage(QWidget* box);
    void ApplyTypedZoom();
    void ShowZoomText();
    void PrintClick();

    TPageProc source_;
    void* owner_;
    std::unique_ptr<TWizPrinter> work_;
    int current_ = 0;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    int zoom_ = 0;
    int rangeW_ = 0;
    int rangeH_ = 0;
    bool suspended_ = false;
    bool paintFailed_ = false;

    QWidget* panel1_;
    TPVCombo* cbScale_;
    QToolButton* printButton_;
    QToolButton* sbNext_;
    QToolButton* sbPrev_;
    QToolButton* sbClose_;
    QScrollArea* sbPV_;
    QWidget* range_;
    QWidget* sheet_;
    QWidget* paintBox_;
};

// Shows the preview modally over the pages; the caller's settings stay as they are.
void PreviewForm(const TPageProc& source, void* owner, TWizPrinter& settings);
// The preview is the one the print-form interpreter opens.
void InstallMFPreview();
