#pragma once
// TOldPeriodWnd: the list of calculated and closed periods (OC_CLOSE). The caller sets Tag
// (2 and 3: the summaries' closed periods, 4: looking only), the preset Period and, for the
// summaries, whether their data may be deleted; after result 1 Period holds the chosen key.

#include <QDialog>
#include <QString>

class QPushButton;
class QTableWidget;

class TOldPeriodWnd : public QDialog {
    Q_OBJECT
public:
    explicit TOldPeriodWnd(QWidget* parent = nullptr);

    int Tag = 0;
    QString Period;
    // The caller's right to write the summary of modes 2 and 3; without it "Удалить" is hidden.
    bool CanDelete = false;

    // 1 after a choice, 2 after Cancel, Esc or the close box.
    int ShowModal();

    QTableWidget* PeriodGrid;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* ClearBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void OkButtonClick();
    void ClearBtnClick();

    bool shown_ = false;
};
