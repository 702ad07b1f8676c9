#pragma once
// TFOConfig: the fixed-asset module's settings dialog, the package dialog "Конфигурация" with
// the module's five pages after the package's six. A module page is filled from its settings
// array, read afresh, when it is first shown; a save checks every page of both kinds before
// anything is written, asks about the chosen period, then writes every changed value of the
// module's pages and then of the package's in one batch.

#include "configdb/forms/config_form.h"

#include <array>

class QDoubleSpinBox;
class QSpinBox;
class QTreeWidget;
class TGetComboBox;
class TGetEdit;
class TGetRadioGroup;
class TDescript;

class TFOConfig : public TFKConfig {
    Q_OBJECT
public:
    // The module's pages, in the saving order; each has its settings array (1, 3, 4, 5, 6).
    enum TOCPage { OCMain, OCInter, OCTax, OCAmort, OCF11, kOCPages };

    explicit TFOConfig(QWidget* parent = nullptr);
    ~TFOConfig() override;

    void FormCreate() override;
    bool SaveAll() override;
    bool OCPageLoaded(TOCPage page) const { return ocLoaded_[page]; }
    QWidget* OCPageWidget(TOCPage page) const { return ocPages_[page]; }

    QWidget *tsOC, *tsOCInter, *tsOCTax, *tsOCAmort, *tsOCF11;
    // The module's page shown first; none: its main page.
    QWidget* StartPage = nullptr;
    // "Основные средства"
    TGetEdit* edOCFillChar;
    TGetEdit* edValUsd;
    TGetCheckBox* gcbInwAdd;
    TGetComboBox* OCMonth;
    QSpinBox* OCYear;
    TGetCheckBox* gcbUsdUse;
    QTreeWidget* lvOCSpr;
    QTreeWidget* lvOCAddSpr;
    QTreeWidget* lvOCSubSpr;
    TGetRadioGroup* grgOcNom;
    QTabWidget* pcOCLists;
    QWidget* tsOCAddSpr;
    // "Межтабличное взаимодействие", in the order of its settings
    std::vector<TGetComboBox*> InterBoxes;
    // "Налоговый учёт"
    TGetEdit* deI_N;
    TGetEdit* deI_K;
    QTreeWidget* lvOCNMoveRm;
    QTreeWidget* lvOCNMoveRl;
    QDoubleSpinBox* ceOCNPrRash;
    TGetEdit* geSprFP;
    // "Амортизация": GetComboBox3, 1, 2, 4, 5 and RxSpinEdit1 to 5
    std::vector<TGetComboBox*> AmortBoxes;
    std::vector<QSpinBox*> AmortSpins;
    // "Форма 11"
    TGetEdit* DateEdit1;
    TGetEdit* DateEdit2;

protected:
    bool ValidateAll() override;
    void LockGeneralSettings() override;
    void CollectChanges(TConfigWriteBatch& batch, TWaitBox& wait) override;

private:
    void BuildMainPage();
    void BuildInterPage();
    void BuildTaxPage();
    void BuildAmortPage();
    void BuildF11Page();
    void LoadOCPage(TOCPage page);
    void OCPagesChange(int index);
    void FillOCPage(TOCPage page);
    void ShowPeriod(const QString& period);
    void FillCriteria(const QString& inherited);
    QString ChosenPeriod() const;
    bool PeriodMarked() const;
    void ClearPeriodMarks();
    // When the focus enters GetComboBox3: the write-off month follows the first-day choice.
    void AmortStateEntered();
    bool ValidateOCPages(TConfigRefusal& refusal);
    TDescript& Rec(int array, const char16_t* key);

    std::array<bool, kOCPages> ocLoaded_{};
    std::array<QWidget*, kOCPages> ocPages_{};
    // The period question's answer of the running save: false when the period stays.
    bool periodAccepted_ = true;
    // The application's focus changes watched for GetComboBox3; let go before the pages die,
    // since a page's control gives its focus up as it goes.
    QMetaObject::Connection amortFocus_;
};

// Shows the module's settings dialog modally, on its Form 11 page when asked; errors are shown.
void ShowOCConfig(bool form11Page = false);
