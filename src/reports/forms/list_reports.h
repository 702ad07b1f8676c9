#pragma once
// TListReports, "Шаблоны отчетов": the ordered list of report templates a table form offers,
// edited against the templates of the report manager that suit the form (those of its table,
// of its table form when both name one, and the query templates everywhere).

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TListReports final : public QDialog {
    Q_OBJECT
public:
    TListReports(const QString& list, const QString& tableAlias, const QString& tfAlias, QWidget* parent = nullptr);
    ~TListReports() override;

    // The assigned aliases in their order, joined by ";" (as the window closes with OK).
    QString List() const { return list_; }

    QLabel* lbDefined;
    QLabel* lbForms;
    QTreeWidget* lvDefined;
    QTreeWidget* tvForms;
    QToolButton* sbAdd;
    QToolButton* sbDel;
    QToolButton* sbUp;
    QToolButton* sbDown;
    QPushButton* bOk;
    QPushButton* Button2;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormShow();
    void FormResize();
    void UpdateButtons();
    void AddClick();
    void DelClick();
    void MoveClick(int step);
    void lvDefinedChange();
    QTreeWidgetItem* EmptyRow() const;
    void RestorePlacement();
    void SavePlacement();

    QString list_;
    QString tableAlias_;
    QString tfAlias_;
    QStringList assigned_;
    bool moving_ = false;
    bool shown_ = false;
};

// Edits the list text (template aliases joined by ";") of a table form of the table alias and
// the table-form alias in "Шаблоны отчетов" (captioned `caption` when it is not blank); true,
// with the edited list, when the window closed with OK. Errors are shown.
bool ChooseTfReports(QString& list, const QString& tableAlias, const QString& tfAlias, const QString& caption,
                     QWidget* parent = nullptr);
