#pragma once
// "Список схем": the import schemes of one table, the most recently run one preselected, for
// callers that let the user pick the scheme a table is filled by.

#include <QDialog>

class QHeaderView;
class QListWidget;
class QPushButton;

class TListSchemeFT : public QDialog {
    Q_OBJECT
public:
    explicit TListSchemeFT(QWidget* parent = nullptr);

    void TblListDblClick();

    QHeaderView* Header;
    QListWidget* TblList;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
};

// Shows the schemes of the table; true with the alias of the scheme chosen by OK, false with an
// empty alias when there is none or the user cancels.
bool ChooseImportScheme(const QString& tableAlias, QString& schemeAlias);
