#pragma once
// TFEtapTransp2 "Спец. заполнение полей": the special fills of one stage's main map kept in
// a list; each fill names the field it fills and, for "Код документа", the fields holding
// the document's type and number. After OK the caller's list holds the dialog's fills with
// the dialog's modified state; after cancel it is as it was.

#include "modules/transport/stage_settings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class TFEtapTransp2 final : public QDialog {
    Q_OBJECT
public:
    TFEtapTransp2(const TFieldList& fields, TSpecFillList& fills, QWidget* parent = nullptr);

    const TSpecFillList& Fills() const { return own_; }

    QLabel* Label1 = nullptr;
    QListWidget* lbFills = nullptr;
    QLineEdit* geFillDescr = nullptr;
    QPushButton* dbAddFill = nullptr;
    QPushButton* gbDelFill = nullptr;
    QLabel* lFillType = nullptr;
    QComboBox* cbFillType = nullptr;
    QLabel* lFieldToFill = nullptr;
    QComboBox* cbFieldToFill = nullptr;
    QLabel* lParamToFill = nullptr;
    QWidget* pDocOsn = nullptr;
    QComboBox* cb0TypeField = nullptr;
    QComboBox* cb0NomField = nullptr;
    QPushButton* gbOk = nullptr;
    QPushButton* gbCancel = nullptr;

    void AddFill();
    void DeleteFill();

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSpecFill* Selected();
    void ShowSelected();
    void UpdateControls();
    void MarkModified();
    void KindChosen();
    void FieldChosen(QComboBox* box, QString TSpecFill::*member);

    const TFieldList& fields_;
    TSpecFillList& caller_;
    TSpecFillList own_;
    bool showing_ = false;
};
