#pragma once
// TSelecTip: the dialog "Выбор типа документа" that lets the user pick one of the document
// types kept in one register: a grid of their codes and names over the rows of a dataset,
// OK and Cancel; a double click in the grid is OK.

#include <QDialog>
#include <QString>

class QStandardItemModel;
class QTableView;
class TDataSet;

class TSelecTip : public QDialog {
    Q_OBJECT
public:
    // The rows of the dataset with its current row selected; the dataset is left alone until
    // the dialog ends with OK, when it stands on the chosen row.
    TSelecTip(TDataSet& rows, const QString& tipField, const QString& nameField, QWidget* parent = nullptr);

    QTableView* Grid() const { return FGrid; }
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitNameColumn();

    TDataSet& FRows;
    QTableView* FGrid = nullptr;
    QStandardItemModel* FModel = nullptr;
};

// Makes the dialog the choice of a type among several of one register.
void InstallSelecTip();
