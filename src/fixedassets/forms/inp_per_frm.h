#pragma once
// TInpPerFrm: the small dialog in which the user names one accounting period (month and
// year) before a view or report runs. The caller sets Tag (0 to 5), shows it modally and
// reads Period() after result 1.

#include <QDialog>
#include <QString>

class QGroupBox;
class QPushButton;
class QSpinBox;
class QToolButton;
class TGetComboBox;

class TInpPerFrm : public QDialog {
    Q_OBJECT
public:
    explicit TInpPerFrm(QWidget* parent = nullptr);

    int Tag = 0;
    // 1 after OK, 2 after Cancel.
    int ShowModal();
    // The chosen "yyyymm"; empty until OK.
    const QString& Period() const { return period_; }
    // "yyyymm" of the month and year shown now ("yyyy00" while no month is chosen).
    QString ShownPeriod() const;

    TGetComboBox* edMonth;
    QSpinBox* edYear;
    QToolButton* LoadBtn;
    QGroupBox* GroupBox5;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void OKButtonClick();
    void LoadBtnClick();
    void ShowPeriod(const QString& period);

    QString period_;
    int helpContext_ = 0;
    bool shown_ = false;
};
