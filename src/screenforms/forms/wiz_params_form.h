#pragma once
// The designers' preferences dialog "Предпочтения": the grid's steps and flags, the font of a
// new label and the OK and Cancel buttons of a new input field.

#include "screenforms/forms/wiz_font_text.h"

#include <QDialog>

class QCheckBox;
class QFontDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class TWizParams;

class TWizFParam final : public QDialog {
    Q_OBJECT
public:
    // Edits the preferences given (the caller's copy); OK stores into them.
    explicit TWizFParam(TWizParams& params, QWidget* parent = nullptr);

    QLineEdit* eGridX;
    QLineEdit* eGridY;
    QCheckBox* cbGridAlign;
    QCheckBox* cbGrid;
    QLabel* lSample;
    QPushButton* Button1;
    QCheckBox* cbOCButtons;
    QFontDialog* fdFont;
    QPushButton* bOK;
    QPushButton* bCancel;

    // The number a step's text begins with; 0 when it begins with none.
    static int LeadingNumber(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseFont();
    void OkClick();
    bool CheckStep(QLineEdit* edit, int& step);

    TWizParams& params_;
    TWizFont font_;
};

// The caller's sequence: the program's preferences copied, edited in the dialog and, on OK,
// made the program's and stored. True on OK.
bool EditWizParams(QWidget* parent = nullptr);
