#pragma once
// Report charts: TSettingsChart "Параметры диаграммы" chooses the column of the X axis, the
// columns whose values form the series and the four captions, starting from the template's
// chart settings; TDiagram "Диаграмма" shows one line per series with one point per report row
// over a Qt chart. The series-list operations are shared with the template editor.

#include <QDialog>

#include <vector>

class QChart;
class QChartView;
class QComboBox;
class QLineEdit;
class QListWidget;
class TXRColumns;
class TXReport;

// A cell text as a chart value: blanks (the thousand separator) dropped, the sign kept, "," or
// "." the decimal separator; 0 for a text that still is no number.
double ParseChartNumber(const QString& text);

// The series-list operations: they raise the system's messages as exceptions.
void CheckSeriesColumn(const TXRColumns& columns, const QComboBox& columnBox);
void AddSeries(const TXRColumns& columns, QListWidget& list, const QComboBox& columnBox, std::vector<int>& indexes);
void DeleteSeries(QListWidget& list, std::vector<int>& indexes);
void ClearSeries(QListWidget& list, std::vector<int>& indexes);

class TDiagram : public QDialog {
    Q_OBJECT
public:
    explicit TDiagram(QWidget* owner = nullptr);
    QChartView* ChartFX1() const { return view_; }
    QChart* Chart() const;

private:
    QChartView* view_;
};

class TSettingsChart : public QDialog {
    Q_OBJECT
public:
    TSettingsChart(QWidget* owner, TXReport& report);

    // Fills the chart of the series columns and shows it modally.
    void BuildChart(const std::vector<int>& indexes);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormActivate();
    void BtnOKClick();
    void Guarded(void (TSettingsChart::*action)());
    void AddClick();
    void DelClick();
    void ClearClick();

    TXReport& report_;
    std::vector<int> indexes_;
    bool filled_ = false;
    QComboBox* ordinat_;
    QComboBox* abscis_;
    QListWidget* series_;
    QLineEdit* caption_;
    QLineEdit* bottom_;
    QLineEdit* left_;
    QLineEdit* right_;
};
