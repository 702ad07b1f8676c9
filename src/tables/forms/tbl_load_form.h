#pragma once
// TTblLoadForm "Заполнение таблицы данными": the dialog over TTblLoad that fills the table of
// one description from a table of any database alias: the source chosen on "Источник данных",
// the fields paired on "Соответствие полей" in the field-map widget over the loader's map (the
// one the restructuring dialog uses: marks in both lists, a double click, Enter or Space pairs
// and unpairs, Delete unpairs), an optional condition of the source rows, and "&Выполнить", which asks whether
// the old rows go and reports the counts.

#include "tables/tbl_load.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFieldMapView;
class TTblInfo;

class TTblLoadForm final : public QDialog {
    Q_OBJECT
public:
    // The caller fills SrcAliasCmb with the alias names before OpenDestFields.
    explicit TTblLoadForm(QWidget* owner = nullptr);
    ~TTblLoadForm() override;

    // Prepares the dialog for the description (not owned); false after an error box, and the
    // dialog is then not shown.
    bool OpenDestFields(TTblInfo& info);

    // Each of one tab: "Соответствие полей" and "Источник данных".
    QTabWidget *FieldsPage, *DataSourcePage;
    QComboBox* SrcAliasCmb;
    QComboBox* SrcTableCmb;
    // The destination's fields at the left, the source's at the right, with their status lines.
    TFieldMapView* FieldMap;
    QCheckBox* cbUseQuery;
    QLabel* lbWhere;
    QLineEdit* edWhere;
    QPushButton *OkBtn, *CancelBtn, *HelpBtn;

    // The loader behind the lists (null before OpenDestFields).
    TTblLoad* Loader() const { return load_.get(); }

public slots:
    void SelectSrcAlias();
    void SelectSrcTable();
    void cbUseQueryClick();
    void OkBtnClick();
    void HelpBtnClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ResetMapping();
    void EnableOk();
    void LoadData();
    QString DestCaption() const;

    TTblInfo* info_ = nullptr;
    std::unique_ptr<TTblLoad> load_;
    QString caption_;
};

// "Загрузить данные..." of the table-description editor: the loader over the description,
// its alias list that of the editor. True when rows were loaded.
bool RunTblLoad(QWidget* owner, TTblInfo& info, const QStringList& aliases);
