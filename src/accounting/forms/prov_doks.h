#pragma once
// The dialog "Проводка документов": the typical operation, the form or the direct write, the
// currency journal, what to do with dates outside the reporting period and, for multi-line
// advance reports, the posting mode, asked once before a register posts its marked or
// filtered documents. Beside it the choice of the typical operation for one document.

#include "accounting/post_doc.h"
#include "common/forms/kget_form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;
class TDataSet;
class TGetButton;
class TGetEdit;
class TInsList;
class TTblInfo;

class TFProvDoks : public TKGetForm {
    Q_OBJECT
public:
    explicit TFProvDoks(const TProvDoksChoice& choice, QWidget* parent = nullptr);
    // The answers as the dialog shows them.
    TProvDoksChoice Choice() const;

    QLabel* lbOper = nullptr;
    QLabel* lbText = nullptr;
    TGetEdit* geOper = nullptr;
    QCheckBox* cbForm = nullptr;
    QCheckBox* cbValut = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* lbDate = nullptr;
    QGroupBox* BDateGB = nullptr;
    QRadioButton* BIgRBtn = nullptr;
    QRadioButton* BPerRBtn = nullptr;
    QRadioButton* BDocRBtn = nullptr;
    QGroupBox* EDateGB = nullptr;
    QRadioButton* EIgRBtn = nullptr;
    QRadioButton* EPerRBtn = nullptr;
    QRadioButton* EDocRBtn = nullptr;
    QWidget* BottomPanel = nullptr;
    TGetButton* btOk = nullptr;
    TGetButton* btCancel = nullptr;
    TGetButton* btHelp = nullptr;
    QGroupBox* AvotPanel = nullptr;
    QRadioButton* rbString = nullptr;
    QRadioButton* rbChets = nullptr;
    QRadioButton* rbCommon = nullptr;
    QGroupBox* gbCHT = nullptr;
    QCheckBox* cbSHZ = nullptr;
    QCheckBox* cbS_S = nullptr;
    QCheckBox* cbMulti = nullptr;

    void geOperF7(TGetEdit* sender, TF7Info& info);
    void geOperValid(TGetEdit* sender, TValidInfo& res);
    void rbStringClick();
    void btHelpClick();

private:
    QString CodeText() const;
    TProvDoksChoice given_;
};

// The code of a typical operation chosen from the allowed correspondences KOR_CH (F7); false
// when nothing was chosen.
bool ChooseTypicalOperCode(QString& code);
// A blank code, or one of a typical operation (after "Такой операции не существует").
bool TypicalOperCodeAccepted(QString code);

// The batch over a register window's marks (null: the filtered rows); the grid repainted.
void PostDocsBatch(const TTblInfo& journal, TDataSet& docs, TInsList* marks);

// Makes both dialogs the ones the postings ask.
void InstallProvDoksDialogs();
