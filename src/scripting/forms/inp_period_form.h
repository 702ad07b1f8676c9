#pragma once
// TInpPeriod: the form "Ввод периода времени" in which a procedure's BP_Period asks the user
// for two dates (kept in order) and, when asked, a flag.

#include "common/forms/kget_form.h"
#include "scripting/bp_period.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QToolButton;
class QWidget;
class TGetButton;
class TGetEdit;
struct TF7Info;
struct TValidInfo;

class TInpPeriod : public TKGetForm {
    Q_OBJECT
public:
    explicit TInpPeriod(QWidget* parent = nullptr);

    // The texts, the flag and the dates of the request put into the controls.
    void Prepare(const TPeriodInputRequest& request);
    // The dates and the flag the user gave.
    void Take(TPeriodInputRequest& request) const;

    QGroupBox* InputBox = nullptr;
    QLabel* DescLabel = nullptr;
    QLabel* lbValue1 = nullptr;
    TGetEdit* geValue1 = nullptr;
    QWidget* SpinBtn1 = nullptr;
    QLabel* lbValue2 = nullptr;
    TGetEdit* geValue2 = nullptr;
    QWidget* SpinBtn2 = nullptr;
    QCheckBox* cbFlag = nullptr;
    QWidget* BottomPanel = nullptr;
    TGetButton* OkButton = nullptr;
    TGetButton* CancelButton = nullptr;
    TGetButton* HelpButton = nullptr;
    qint32 HelpContext = 0;

    void geValueValid(TGetEdit* sender, TValidInfo& res);
    void geValueF7(TGetEdit* sender, TF7Info& info);
    void SpinBtnTopClick(TGetEdit* edit);
    void SpinBtnBottomClick(TGetEdit* edit);
    void HelpButtonClick();
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};

// Installs the form as the one BP_Period shows.
void InstallPeriodInputForm();
