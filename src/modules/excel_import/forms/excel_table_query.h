#pragma once
// "Импорт из MS Excel": before a scheme runs, the source workbook and its sheet, which the user
// may change. In the all-versions mode the sheets are those of the workbook window, whose rows
// follow the chosen sheet; in the Excel 4.0 mode the book is read into the area window.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TExcelTable;
class TSheetSource;

class TExcelTableQuery : public QDialog {
    Q_OBJECT
public:
    // `sheets` for the all-versions mode, `area` for the Excel 4.0 mode (the other null).
    TExcelTableQuery(TSheetSource* sheets, TExcelTable* area, QWidget* parent = nullptr);

    // The file as the scheme names it (relative paths lie in the installation folder).
    QString FilePath() const;

    void FormShow();
    void edFileExit();
    void cbSheetsExit();
    void BitBtn1Click();

    QLineEdit* edFile;
    QToolButton* edFileButton;
    QComboBox* cbSheets;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FileExists();
    // The sheet of that name in the area window's book (the last of equal names), else sheet
    // 1 with the message.
    void ApplyAreaSheet();

    TSheetSource* sheets_;
    TExcelTable* area_;
};
