#pragma once
// "Формула": one print-formula item's formula, description and output options, for the
// formula items of printed-form fields and of Word templates.

#include "screenforms/doc_formulas.h"
#include "screenforms/fml_options.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TGetEdit;
class TMasOb;

struct TWFmlInputs {
    bool New = false;
    TTList<TPrtItem>* Formulas = nullptr;  // offered up to Index; a new item is appended
    TPrtItem* Item = nullptr;              // none: created on OK
    int Index = -1;                        // -1 all formulas, 0 none, n the first n
    bool Description = false;
    TMasOb* Places = nullptr;
    bool NoOptions = false;
    bool GoodsNaming = false;
    bool ColumnSum = false;
    const TEvIdsList* Sets = nullptr;
    bool InGrid = false;
};

class TWFmlDialog : public QDialog {
    Q_OBJECT
public:
    explicit TWFmlDialog(const TWFmlInputs& inputs, QWidget* parent = nullptr);

    // The item given or created by OK; null before.
    TPrtItem* Item() const { return item_; }
    const TFmlOptions& Options() const { return options_; }
    bool PanelShown() const;
    // The formula constructor over the caller's sets and the dialog's own; true on its OK.
    bool RunBuilder();

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    QWidget* BuildAllPage();
    QWidget* BuildNumberPage();
    QWidget* BuildDatePage();
    // The boxes from the options, with their signals held.
    void ShowOptions();
    // A box's click: its action on the options, then the boxes again.
    void Clicked(void (*action)(TFmlOptions&, bool), bool on);
    void OpenPanel();
    void GuardReplacement(QLineEdit* edit, QString* text);

    TWFmlInputs in_;
    TPrtItem* item_ = nullptr;
    TFmlOptions options_;
    bool activated_ = false;

    TGetEdit* formula_ = nullptr;
    QLineEdit* descr_ = nullptr;
    QPushButton* optionsButton_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QCheckBox* capital_ = nullptr;
    QCheckBox* endPoint_ = nullptr;
    QCheckBox* pointRepl_ = nullptr;
    QLineEdit* pointText_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QSpinBox* underWidth_ = nullptr;
    QRadioButton* spell_[6] = {};
    QCheckBox* exact_ = nullptr;
    QCheckBox* round_ = nullptr;
    QComboBox* decimals_ = nullptr;
    QCheckBox* zeroRepl_ = nullptr;
    QLineEdit* zeroText_ = nullptr;
    QCheckBox* triads_ = nullptr;
    QCheckBox* zeroKop_ = nullptr;
    QCheckBox* dateWords_ = nullptr;
    QCheckBox* noYear_ = nullptr;
    QCheckBox* year4_ = nullptr;
    QCheckBox* yearShort_ = nullptr;
    QCheckBox* english_ = nullptr;
    QCheckBox* noYearWord_ = nullptr;
    QCheckBox* dayOneDigit_ = nullptr;
};
