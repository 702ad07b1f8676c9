#pragma once
// "Свойства шаблона": the page of a printed form (paper, orientation, page size, margins) with
// a miniature of the page and the printer driver's own settings one button away. The dialog
// edits a working copy of the form's page set-up and copies it back only on OK, once the
// margins pass the printable-area check.

#include "screenforms/wiz_printer.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// The miniature of the page: the sheet scaled into the box, its printable area filled with
// mock text lines. Sizes in tenths of a millimetre.
class TSampleView final : public QWidget {
    Q_OBJECT
public:
    explicit TSampleView(QWidget* parent = nullptr);
    void SetPage(int width, int height, int left, int top, int right, int bottom);
    int PageWidth = 0;
    int PageHeight = 0;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TTempParams final : public QDialog {
    Q_OBJECT
public:
    explicit TTempParams(TWizPrinter& settings, QWidget* parent = nullptr);
    ~TTempParams() override;

    TWizPrinter& Working() { return *working_; }
    // The margins' printable-area check; false keeps the page or the dialog.
    bool CheckMargins();

    QTabWidget* pcParams;
    QComboBox* cbPSize;
    QRadioButton* rbPortrait;
    QRadioButton* rbLandscape;
    QLabel* iPortr;
    QLabel* iLands;
    QGroupBox* GroupBox2;
    QLineEdit* eWidth;
    QLineEdit* eLength;
    QToolButton* UpDown1Up;
    QToolButton* UpDown1Down;
    QToolButton* UpDown2Up;
    QToolButton* UpDown2Down;
    QLineEdit* eOffsTop;
    QLineEdit* eOffsLeft;
    QLineEdit* eOffsBottom;
    QLineEdit* eOffsRight;
    QPushButton* bOk;
    QPushButton* bCancel;
    QPushButton* bParams;
    QGroupBox* gbSampleView;
    TSampleView* SampleView;

public slots:
    void accept() override;

private:
    void Fill();
    void ShowSize();
    void RefreshSample();
    void Orientation(bool landscape);
    void Spin(bool width, int step);
    // A size typed into eWidth or eLength applied once it is a number of 1 to 100 cm; another
    // text is told of and the size shown again.
    bool ApplyTypedSize(bool width);
    void MarginEdited(QLineEdit* edit, int kind);
    void DriverParams();
    void PageChanged(int index);

    TWizPrinter& settings_;
    std::unique_ptr<TWizPrinter> working_;
    int width_ = 0;
    int height_ = 0;
    bool marginsLive_ = false;
    int page_ = 0;
    bool turningBack_ = false;
};

// Shows the dialog over the settings; true when it closed with OK (they then hold the result).
bool EditTemplateProperties(TWizPrinter& settings, QWidget* parent = nullptr);
