/*
 * Builds a one-line text dialog and wraps it in EditFillText, which copies the caller's string in,
 * runs the dialog modally and copies the edit back on acceptance. The two marker buttons change
 * just the edit, so Отмена drops their effect too. No check is made on the text, so an empty line
 * is accepted like any other.
 */
#include "modules/excel_import/forms/set_field_data.h"

#include "common/forms/control_utils.h"
#include "modules/excel_import/excel_import_texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString T(const char16_t* text) { return QString::fromUtf16(text); }
}  // namespace

TSetFieldData::TSetFieldData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetFieldData"));
    setWindowTitle(QStringLiteral("Данные"));
    Label1 = Named(new QLabel(QStringLiteral("Данные для занесения в поле"), this), "Label1");
    FillEdit = Named(new QLineEdit(this), "FillEdit");
    Label1->setBuddy(FillEdit);
    OkBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OkBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Отмена"), this), "CancelBtn");
    CurrentDateBtn = Named(new QPushButton(QStringLiteral("Текущая дата"), this), "CurrentDateBtn");
    PeriodBtn = Named(new QPushButton(QStringLiteral("Отчетный период"), this), "PeriodBtn");
    OkBtn->setDefault(true);
    // Qt makes a focused auto-default button answer Enter; with that off, Enter goes to OK even
    // when the focus stands on one of these three.
    for (QPushButton* b : {CancelBtn, CurrentDateBtn, PeriodBtn}) b->setAutoDefault(false);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(CurrentDateBtn, &QPushButton::clicked, this, [this] { CurrentDateBtnClick(); });
    connect(PeriodBtn, &QPushButton::clicked, this, [this] { PeriodBtnClick(); });

    auto* markers = new QHBoxLayout;
    markers->addWidget(CurrentDateBtn);
    markers->addWidget(PeriodBtn);
    markers->addStretch(1);
    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(OkBtn);
    closing->addWidget(CancelBtn);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(FillEdit);
    main->addLayout(markers);
    main->addStretch(1);
    main->addLayout(closing);
    FillEdit->setMinimumWidth(360);
}

void TSetFieldData::CurrentDateBtnClick()
{
    // Text already typed stays in front: "на " becomes "на " plus the marker, and a second click
    // adds a second marker.
    FillEdit->setText(FillEdit->text() + T(ExcelImportText::DateMarker));
}

void TSetFieldData::PeriodBtnClick() { FillEdit->setText(T(ExcelImportText::PeriodMarker)); }

bool EditFillText(QString& text, QWidget* parent)
{
    TSetFieldData dialog(parent);
    dialog.FillEdit->setText(text);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The dialog is a local object that exec() merely hides, so its edit can still be read here.
    text = dialog.FillEdit->text();
    return true;
}
