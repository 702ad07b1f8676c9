#pragma once
// TXRPreviewForm: the page preview "Отчет:  <title>" of a preview run: page number with its
// count, zoom (fit page, fit width, 100 %, 10 % steps between 10 and 100), first, previous,
// next and last page, and printing a range of the previewed sheets. TRPreviewCtl paints one
// page's display list, scaled, inside a scroll area.

#include <QDialog>
#include <QScrollArea>

class QLabel;
class QSpinBox;
class QToolButton;
class TDisplayList;
class TXRPrintout;

class TRPreviewCtl : public QScrollArea {
    Q_OBJECT
public:
    explicit TRPreviewCtl(QWidget* parent = nullptr);
    // The page (points) and its drawing; null for none.
    void SetPage(const TDisplayList* page, double widthPt, double heightPt);
    // Percent of the page's size at 72 dots per inch of the screen's.
    void SetZoom(int percent);
    int Zoom() const { return zoom_; }
    // The zoom that shows the whole page, or its whole width.
    int FitPageZoom() const;
    int FitWidthZoom() const;
    const TDisplayList* Page() const { return page_; }

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Relayout();

    QWidget* sheet_;
    const TDisplayList* page_ = nullptr;
    double widthPt_ = 595;
    double heightPt_ = 842;
    int zoom_ = 100;
};

class TXRPreviewForm : public QDialog {
    Q_OBJECT
public:
    TXRPreviewForm(QWidget* owner, TXRPrintout& printout, int firstSheet);

    int PageCount() const;
    int CurrentPage() const { return current_; }
    TRPreviewCtl* Preview() const { return preview_; }
    void UpdateButtons();
    // Zooms to a percent (10 to 100) as the zoom buttons leave it.
    void SetZoom(int percent);

protected:
    // While the user has chosen no other zoom, the page fills the window's width.
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPage(int page);
    void Step(int delta, QToolButton* pressed, QToolButton* opposite);
    void ZoomBy(int delta);
    void PrintBtnClick();

    TXRPrintout& printout_;
    int firstSheet_;
    int current_ = 1;
    bool fitWidth_ = true;
    QSpinBox* upDown1_;
    QLabel* numPage_;
    QSpinBox* upDownFirst_;
    QSpinBox* upDownLast_;
    QToolButton* zoomIn_;
    QToolButton* zoomOut_;
    QToolButton* first_;
    QToolButton* prev_;
    QToolButton* next_;
    QToolButton* last_;
    TRPreviewCtl* preview_;
};

// The preview window over the pages of a printout's preview run, modal and maximised.
void ShowXRPreview(TXRPrintout& printout);
