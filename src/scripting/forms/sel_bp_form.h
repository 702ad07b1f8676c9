#pragma once
// The procedure chooser "Бизнес-процедуры": the stored procedures by group, sorted by alias or
// by description; after OK the chosen procedure and its display name.

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TBPInfo;

class TSelBPForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelBPForm(QWidget* parent = nullptr);

    // The chosen procedure's display name (group "." alias, or the alias alone in the main
    // group) and record, after OK.
    QString SelectedName;
    std::shared_ptr<TBPInfo> SelectedInfo;
    int SortColumn = 0;  // 0 the alias, 1 the description

    QComboBox* cbGroup = nullptr;
    QTreeWidget* ListBox = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void FillByGroup(const QString& group);
    void SortBy(int column);

private:
    void OkBtnClick();
    std::vector<std::shared_ptr<TBPInfo>> all_;
};

// Sets the table-form editors' and the designers' procedure chooser.
void InstallSelBPForm();
