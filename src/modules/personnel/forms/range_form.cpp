#include "modules/personnel/forms/range_form.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "modules/personnel/narad_messages.h"
#include "modules/personnel/range_code.h"
#include "platform/db/field.h"
#include "refbooks/spr_lookups.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

QString TrimRight(QString text)
{
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

}  // namespace

TRangeForm::TRangeForm(TXTable* table, QWidget* parent) : QDialog(parent), Table(table)
{
    setObjectName(QStringLiteral("RangeForm"));
    setWindowTitle(T(NaradText::RangeCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(262, 150);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(8, 8, 246, 96);
    Label1 = new QLabel(T(NaradText::RangeLabel1), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 6, 230, 16);
    Label2 = new QLabel(T(NaradText::RangeLabel2), panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 22, 230, 16);
    Label3 = new QLabel(T(NaradText::RangeBegin), panel);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(16, 44, 100, 16);
    Label4 = new QLabel(T(NaradText::RangeEnd), panel);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(130, 44, 100, 16);
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), this);
    meBegRange = new QLineEdit(panel);
    meBegRange->setObjectName(QStringLiteral("meBegRange"));
    meBegRange->setGeometry(16, 62, 100, 22);
    meBegRange->setValidator(digits);
    Label3->setBuddy(meBegRange);
    meEndRange = new QLineEdit(panel);
    meEndRange->setObjectName(QStringLiteral("meEndRange"));
    meEndRange->setGeometry(130, 62, 100, 22);
    meEndRange->setValidator(digits);
    Label4->setBuddy(meEndRange);
    OkBtn = new QPushButton(T(NaradText::RangeOk), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setGeometry(48, 114, 80, 26);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(T(NaradText::RangeCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(136, 114, 80, 26);
    connect(OkBtn, &QPushButton::clicked, this, &TRangeForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(meBegRange, &QLineEdit::editingFinished, this, [this] {
        if (focusWidget() != CancelBtn) meBegRangeExit();
    });
    connect(meEndRange, &QLineEdit::editingFinished, this, [this] {
        if (focusWidget() != CancelBtn) meEndRangeExit();
    });
    meBegRange->setFocus();
}

void TRangeForm::SetRange(int length, const QString& beginning, const QString& end)
{
    meBegRange->setMaxLength(length);
    meEndRange->setMaxLength(length);
    meBegRange->setText(beginning);
    meEndRange->setText(end);
    meBegRange->selectAll();
}

void TRangeForm::meBegRangeExit()
{
    if (Pad == u'1') return;
    meBegRange->setText(PadRangeText(meBegRange->text(), Pad, Width));
}

void TRangeForm::meEndRangeExit()
{
    if (Pad == u'1') return;
    meEndRange->setText(PadRangeText(meEndRange->text(), Pad, meEndRange->maxLength()));
}

void TRangeForm::OkBtnClick()
{
    if (focusWidget() == meBegRange) meBegRangeExit();
    else if (focusWidget() == meEndRange) meEndRangeExit();
    if (!IsValidCodeRange(meBegRange->text(), meEndRange->text())) {
        InfoBox(ApplicationTitle(), T(NaradText::WrongRange));
        meBegRange->setFocus();
        return;
    }
    accept();
}

bool RangeCodeLookup(TRangeForm& dialog, TTblField& field, bool write)
{
    if (!dialog.Table || !field.Field) return false;
    dialog.Field = &field;
    if (IsNumericCodeField(field)) {
        dialog.Pad = QLatin1Char('1');
        dialog.Width = NumericCodeWidth(field);
        dialog.SetRange(dialog.Width, QStringLiteral("1"), QString(dialog.Width, QLatin1Char('9')));
    } else {
        int width = 0;
        if (!DetectCodeFormat(*dialog.Table, field, dialog.Pad, width)) return false;
        const int length = std::clamp(field.Length, 1, 8);
        dialog.Width = std::min(width, 8);
        QString first = QStringLiteral("1").rightJustified(dialog.Width, dialog.Pad);
        dialog.SetRange(length, first.right(std::max(dialog.Width, 1)), QString(length, QLatin1Char('9')));
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const bool numeric = dialog.Pad == u'1';
    const QString beginning = numeric ? dialog.meBegRange->text().trimmed() : TrimRight(dialog.meBegRange->text());
    const QString end = numeric ? dialog.meEndRange->text().trimmed() : TrimRight(dialog.meEndRange->text());
    QString code;
    if (!FindFreeCode(*dialog.Table, field, beginning, end, code)) return false;
    dialog.Result = code;
    if (!write) return true;
    TXTable& table = *dialog.Table;
    const bool started = table.State() != dsEdit && table.State() != dsInsert;
    if (started) table.Edit();
    if (field.Field->ReadOnly) {
        if (started) table.Cancel();
        InfoBox(ApplicationTitle(), T(NaradText::FieldReadOnly));
        return false;
    }
    field.Field->SetValue(code);
    return true;
}

void InstallRangeCodeLookup()
{
    SprLookupSteps().PickNumber = [](TXTable& table, TField* field, QChar pad, QString& picked) {
        if (!field) return false;
        TTblField* desc = table.TblInfo().FindFieldByName(field->FieldName());
        if (!desc) return false;
        TRangeForm dialog(&table, QApplication::activeWindow());
        dialog.Pad = pad;
        // Position codes are written with leading zeros too.
        if (table.TblAlias().compare(QLatin1String("SPRDOLGN"), Qt::CaseInsensitive) == 0 &&
            desc->Alias.compare(QLatin1String("KOD_DOLG"), Qt::CaseInsensitive) == 0)
            dialog.Pad = QLatin1Char('0');
        if (!RangeCodeLookup(dialog, *desc, false)) return false;
        picked = dialog.Result;
        return true;
    };
}
