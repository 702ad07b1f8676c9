#pragma once
// "Импорт из таблицы Excel" of the Excel 4.0 mode: the workbook on the sheet view, where the
// user marks the columns to import (by a click on a heading, or by a cell's fill or text), the
// upper and lower bound of the data rows and the rows to leave out; the area is painted as
// the view's selection and the definitions kept in the working scheme.

#include "modules/excel_import/import_area.h"

#include <QDialog>

#include <memory>

class QAction;
class QMenu;
class QPushButton;
class TCBExt;
class TSheetModel;
class TSheetView;
class TWorkbook;

class TExcelTable : public QDialog {
    Q_OBJECT
public:
    explicit TExcelTable(TCBExt& workScheme, QWidget* parent = nullptr);
    ~TExcelTable() override;

    // The workbook read into the view; raises the reader's error. Another file than the one
    // read before clears the definitions.
    void ReadFile(const QString& path);
    bool HasBook() const { return book_ != nullptr; }
    TWorkbook* Book() const { return book_.get(); }
    const QString& FileName() const { return fileName_; }
    int SheetCount() const;
    QString SheetName(int index) const;
    int CurrentSheet() const;
    void SetCurrentSheet(int index);

    // The definitions from the working scheme, and the area painted.
    void SelectRC();
    // Everything into the working scheme: columns, rows, the file and the sheet.
    void SelectedRC();
    void ShowImportArea();
    const TImportArea& Area() const { return area_; }
    TImportAreaDefs Defs;

    // The run's layout: only the row definitions can change, OkBtnUser takes the place of OK.
    void SetRunMode(bool on);

    void OpenBtnClick();
    void OkBtnClick();
    void OkBtnUserClick();
    void CancelBtnClick();
    void GoBtnClick();
    void HelpBtnClick();
    // A click on a column heading defines the column by its place or removes its definition.
    void HeadingClick(int column);
    // The menu's definitions from the active cell: 14 by fill, 16 by text, 30 by both.
    void DefineBegin(quint8 criteria);
    void DefineEnd(quint8 criteria);
    void DefineExcluded(quint8 criteria);
    void DefineColumn(quint8 criteria);

    TSheetView* VCFormulaOne1;
    QPushButton* OpenBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* GoBtn;
    QPushButton* OkBtnUser;
    QPushButton* HelpBtn;
    QMenu* PopupMenu1;
    QMenu* pmDefColumns;
    QAction* N1;
    QAction* pmFileOpen;

private:
    // The active cell as a definition; false (with the refusal shown) when the book cannot
    // compare fills.
    bool ActiveCell(quint8 criteria, TParameters& out);
    void Focus();

    TCBExt& scheme_;
    std::unique_ptr<TWorkbook> book_;
    std::unique_ptr<TSheetModel> model_;
    QString fileName_;
    TImportArea area_;
};
