#pragma once
// TFAskRgm "Расчетный год и месяц": a month, a quarter or a year chosen for a document's
// settlement month or a register's period; AskRgm, AskPeriod and AskYear ask through it.

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

class TFAskRgm : public QDialog {
    Q_OBJECT
public:
    // The months "Январь" to "Декабрь".
    explicit TFAskRgm(QWidget* owner = nullptr);
    // "Выбор номера квартала" with the four quarters, or "Введите отчетный год" with the year
    // alone.
    TFAskRgm(QWidget* owner, bool quarters);

    // Below the control, its left edge at the control's left.
    void PlaceBelow(QWidget* anchor);

    QLabel* Label1;
    QWidget* MonthPan;
    QComboBox* gcbMonth;
    QToolButton* SpinUp;
    QToolButton* SpinDown;
    QWidget* BottomPanel;
    QLabel* Label2;
    QSpinBox* rseYear;
    QPushButton* bnOk;
    QPushButton* bnCancel;

    void SpinBtnTopClick();
    void SpinBtnBottomClick();

private:
    void Build();
    // OK only with a month, quarter or year chosen.
    void UpdateOk();
};

// The month "yyyymm" chosen from `text` (the current settlement month when empty); false when
// cancelled, the text unchanged.
bool AskRgm(QString& text, QWidget* anchor = nullptr);
// The quarter of `first` (or of the current reporting period when empty): its first and last
// months.
bool AskPeriod(QString& first, QString& last, QWidget* anchor = nullptr);
// The year of `first` (or of the current reporting period when empty): January and December.
bool AskYear(QString& first, QString& last, QWidget* anchor = nullptr);

struct TFieldActionEnv;
struct TF7Info;
class TMasOb;
class TMesto;
// F7 on a document's settlement month: the month chosen below the place's control.
void TGm_rasSpraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
