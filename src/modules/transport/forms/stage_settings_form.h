#pragma once
// TTEtapTransp "Настройка этапа транспорта": one transport stage described on its pages:
// the target with the duplicate and date options, the source (a database alias and its table,
// or a file) with its SQL and formula conditions, the main field map and its special fills.
// An MDI child, one per stage; only an administrator changes it, others see it read only.

#include "modules/transport/stage_settings.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDataSet;
class TTfCtl;

class TTEtapTransp final : public QWidget {
    Q_OBJECT
public:
    // The current row of `stages` is the stage; the row is new when the data set is inserting.
    TTEtapTransp(TDataSet& stages, const QString& groupCode, QWidget* parent = nullptr);
    ~TTEtapTransp() override;

    void SetModified(bool value);
    bool Modified() const { return modified_; }
    bool IsNew() const { return isNew_; }
    bool ReadOnly() const { return readOnly_; }
    const QString& CodeAtLoad() const { return codeAtLoad_; }
    // Writes the stage; raises the error, or EAbort when the user declined a free code.
    void SaveStage();
    // Opens the source table unless it is open; a failure is shown and leaves it closed.
    bool OpenSourceTable();
    // The source's name: the file, or the chosen table of the alias.
    QString SourceName() const;
    QString TargetAlias() const;
    bool FileSource() const;

    QLineEdit* geEtap = nullptr;
    QLineEdit* geName = nullptr;
    QLabel* lTranspDate = nullptr;
    QPushButton* gbOk = nullptr;
    QPushButton* gbSave = nullptr;
    QPushButton* gbCancel = nullptr;
    QPushButton* gbHelp = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsPriem = nullptr;
    QWidget* tsIstoch = nullptr;
    QWidget* tsFields = nullptr;
    QComboBox* gcbTables = nullptr;
    QLabel* lTableCaption = nullptr;
    QLineEdit* geDupPriem = nullptr;
    QCheckBox* gcbNoTranspDup = nullptr;
    QLineEdit* geDatePriem = nullptr;
    QCheckBox* cbG_X_ZebSql = nullptr;
    QLineEdit* geAutoInc = nullptr;
    QPushButton* bSpecFieldFill = nullptr;
    QComboBox* gcbDbAliasesP = nullptr;
    QComboBox* gcbTablesI = nullptr;
    QLineEdit* geTableI = nullptr;
    QCheckBox* gcbGMMFile = nullptr;
    QLineEdit* geFiltr_Sql = nullptr;
    QLineEdit* geFiltr_Jpft = nullptr;
    QLineEdit* geFdatei_Sql = nullptr;
    QLineEdit* geFdatei_Jpft = nullptr;
    TTfCtl* TfCtlFields = nullptr;
    // The goods sections: one main page each, then the page of "Добавить"; the goods panel
    // moves onto the page of the section shown.
    QWidget* tsAddTov = nullptr;
    QPushButton* gbAddTov = nullptr;
    QWidget* pTov = nullptr;
    QTabWidget* pcTov = nullptr;
    QWidget* tsTovProem = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* tsTovFields = nullptr;
    QComboBox* gcbTovTablesP = nullptr;
    QLineEdit* geTovName = nullptr;
    QPushButton* gbDelTov = nullptr;
    QLineEdit* geTovRelExpr = nullptr;
    QLineEdit* geTovAutoIncTov = nullptr;
    QLineEdit* geAutoIncTov = nullptr;
    QComboBox* gcbTovTablesI = nullptr;
    QLineEdit* geTovTableI = nullptr;
    QLineEdit* geCodeTovIst = nullptr;
    QCheckBox* gcbCodeTovIsSQL = nullptr;
    QLabel* lJFPT = nullptr;
    QLineEdit* geCodeTovTov = nullptr;
    TTfCtl* TfCtlTovFields = nullptr;
    int GoodsCode() const { return goodsCode_; }
    void AddGoodsSectionPage();
    void DeleteGoodsSectionPage();

    // The stage went (with its group): the window says so and closes without saving.
    void CloseDeleted();
    // The special fills' dialog; tests drive it.
    void EditSpecialFills();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Load(TDataSet& stages);
    void TargetChosen();
    void SourceDatabaseChosen();
    void SourceTableChosen();
    void SourceFileChosen();
    void ClearMainMap();
    void PageChanging(int index);
    void FieldsPage();
    void LookUp(QLineEdit* edit);
    bool ChooseTargetField(QString& field);
    bool EditFormula(QString& text);
    bool CheckFormula(QLineEdit* edit);
    void CallLookup(TField& field, bool goods);
    void CloseWith(int result);
    TStageValues Values() const;
    void BuildGoodsPanel();
    QWidget* AddSectionPage(const QString& name, int code);
    void ShowSection(QWidget* page);
    void LoadGoodsSection(int code);
    void GoodsSourceChosen();
    void GoodsFieldsPage();
    void AppendMapRows(TTfCtl& ctl, const std::vector<TMapRow>& rows, int section, bool always);
    bool OpenGoodsSourceTable();
    QString GoodsSourceName() const;
    QString GoodsTargetAlias() const;
    void SqlModeChanged();
    TGoodsValues GoodsValues() const;

    TTransportNames names_;
    std::unique_ptr<TDataSet> source_;
    QString groupCode_;
    QString codeAtLoad_;
    bool isNew_ = false;
    bool inCreate_ = false;
    bool loading_ = true;
    bool modified_ = false;
    bool readOnly_ = false;
    int lastPage_ = 0;
    int lastGoodsPage_ = 0;
    int goodsCode_ = 0;
    std::unique_ptr<TDataSet> goodsSource_;
    int closeResult_ = 0;
};

// Opens the settings window of the stage table's current row, or brings the open one of that
// stage to the front.
void OpenStageSettings(TDataSet& stages, const QString& groupCode);
// The settings window of the stage by its code, from the stage look-up of the run window.
void OpenStageSettingsByCode(const QString& code);
// The open settings window whose code edit holds the code, or null.
TTEtapTransp* FindStageSettings(const QString& code);
