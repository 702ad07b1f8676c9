#pragma once
// "Шапка / подвал" of the template editor: the report's four free texts with their switches
// and print options, formulas inserted into them, their check, the larger window and the
// title query; "   Параметры отчета...".

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TXREditForm;

class TXRTextsPage : public QWidget {
    Q_OBJECT
public:
    TXRTextsPage(TXREditForm* editor, QWidget* parent);

    // The template's texts, switches, options and title query into the page.
    void ShowBandTexts();
    // The page back into the template; always succeeds.
    void StoreBandTexts();
    // Each text box in the font of its band's print settings.
    void ApplyBandFonts();
    // The text box of the visible tab (band 0 title, 1 report footer, 2 page header, 3 page footer).
    QPlainTextEdit* CurrentText() const;
    int CurrentBand() const;
    void InsertFormula();
    void CheckText();
    void EditInWindow();
    void MakeViewOnly();

    QCheckBox* chbTitle;
    QCheckBox* chbPageHead;
    QCheckBox* chbPageFooter;
    QCheckBox* chbFooter;
    QTabWidget* TitleBandPages;
    // By band number.
    QPlainTextEdit* Texts[4];
    QCheckBox* chbTitleSeparate;
    QCheckBox* chbTBeforeH;
    QCheckBox* chbPH1fragm;
    QCheckBox* chbPF1fragm;
    QCheckBox* chbFooterSeparatePage;
    QCheckBox* chbPageFooterNoLastPage;
    QCheckBox* chbPageFooterAfterText;
    QLineEdit* edTitlePath;
    QLineEdit* edTitleQuery;
    QPushButton* TitleQueryBtn;
    QPushButton* InsertFormulaBtn;
    QPushButton* CheckTextBtn;
    QPushButton* FullEditBtn;
    QPushButton* ParamsBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* SwitchOf(int band) const;
    void SwitchClicked(int band);
    void UpdateTextButtons();
    void ChooseTitleQuery();
    void EditParams();

    TXREditForm* editor_;
    bool shown_ = false;
};
