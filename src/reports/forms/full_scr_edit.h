#pragma once
// TfmFullScrEdit: the text of a report band edited in a large window; the caller fills the
// memo, shows the dialog modally and on OK copies the lines back.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TfmFullScrEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfmFullScrEdit(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* bnOk;
    QPushButton* bnCancel;
};
