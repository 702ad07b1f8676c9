#pragma once
// "Экспорт в DBF": the rows a table form shows copied into a new dBASE file made from the
// table's description or into an existing one whose fields are mapped to the table's by name
// and by hand; the closing message says how many rows went and how many were skipped.

#include "tableforms/tf_export_dbf.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TFieldMapView;
class TXTable;

class TfrmExp final : public QDialog {
public:
    explicit TfrmExp(QWidget* parent = nullptr);

    void Init(TXTable& table);
    void rgMCClick(int mode);
    void deTableExit();
    void deTableKeyPress();
    void deTableAfterDialog(const QString& folder);
    void feTableExit();
    void feTableKeyPress();
    void feTableAfterDialog(const QString& file);
    void LoadDstFields();
    void ResetFieldMap();
    void OkBtnClick();

    int Mode() const { return mode_; }
    const TDbfExportResult& Result() const { return result_; }

    QRadioButton* rbCreate = nullptr;
    QRadioButton* rbExisting = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* deTable = nullptr;
    QToolButton* deTableBtn = nullptr;
    QLineEdit* feTable = nullptr;
    QToolButton* feTableBtn = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QTabWidget* FieldsPage = nullptr;
    TFieldMapView* FieldMap = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CreateNew(std::optional<TDbfOut>& out, QStringList& sources);
    bool OpenExisting(std::optional<TDbfOut>& out, QStringList& sources);
    void Copy(TDbfOut& out, const QStringList& sources);
    bool FileExists(const QString& name) const;

    TXTable* table_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    int mode_ = 0;
    bool okEnabled_[2] = {false, false};
    QString lastCreate_, lastExisting_, defaultName_;
    TDbfExportResult result_;
};

// Runs the dialog for the table; false when it closed after a failed copy.
bool ExportTableToDBF(TXTable& table);

// The export behind the table-form windows' button and item.
void InstallTfExportDbf();
