#include "fixedassets/forms/svod_u_frm.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/prompts.h"
#include "fixedassets/oc_new_amort_texts.h"
#include "fixedassets/oc_period.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {
QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The name column of the row whose code is `code` in the table; empty when there is none or
// the table cannot be read (the dialog only shows it).
QString NameOf(const char* alias, const char* nameField, const QVariant& code)
{
    try {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QString::fromLatin1(alias), info);
        const int kind = info.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT ") + SqlIdentifier(info.FieldNameByAlias(QString::fromLatin1(nameField)), kind) +
                     QStringLiteral(" FROM ") + SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                     SqlIdentifier(info.FieldNameByAlias(QStringLiteral("COD")), kind) + QStringLiteral("=:COD");
        q.ParamByName(QStringLiteral("COD")).SetValue(code);
        q.Open();
        const QString name = q.Eof() ? QString() : q.Fields()[0].AsString().trimmed();
        q.Close();
        return name;
    } catch (const std::exception&) {
        return {};
    }
}

// A box with a code edit, an optional check box right of it and the name under it.
QGroupBox* CodeBox(QWidget* parent, const char* name, const char16_t* caption, TGetEdit*& edit, const char* editName,
                   TGetCheckBox** check, const char* checkName, const char16_t* checkCaption, QLabel** label,
                   const char* labelName)
{
    auto* box = new QGroupBox(T(caption), parent);
    box->setObjectName(QLatin1String(name));
    edit = new TGetEdit(box);
    edit->setObjectName(QLatin1String(editName));
    edit->setGeometry(10, 22, 120, 24);
    if (check) {
        *check = new TGetCheckBox(T(checkCaption), box);
        (*check)->setObjectName(QLatin1String(checkName));
        (*check)->setGeometry(142, 23, 260, 22);
    }
    if (label) {
        *label = new QLabel(box);
        (*label)->setObjectName(QLatin1String(labelName));
        (*label)->setGeometry(12, 48, 390, 18);
    }
    return box;
}
}  // namespace

TSvodUFrm::TSvodUFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SvodUFrm"));
    setWindowTitle(T(OCSvodText::Caption));
    resize(430, 275);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("PeriodPanel"));
    top->setGeometry(0, 0, 430, 34);
    auto* line = new QHBoxLayout(top);
    line->setContentsMargins(10, 6, 10, 6);
    LPeriod = new QLabel(top);
    LPeriod->setObjectName(QStringLiteral("LPeriod"));
    LFound = new QLabel(top);
    LFound->setObjectName(QStringLiteral("LFound"));
    QFont bold = LFound->font();
    bold.setBold(true);
    LFound->setFont(bold);
    line->addWidget(LPeriod);
    line->addWidget(LFound, 1);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Notebook1->setGeometry(0, 34, 430, 175);
    for (int i = 0; i < 3; ++i) Notebook1->addWidget(new QWidget(Notebook1));
    auto* page = new QWidget(Notebook1);
    page->setObjectName(QStringLiteral("PageAmort"));
    Notebook1->addWidget(page);

    GroupBox8 = CodeBox(page, "GroupBox8", OCSvodText::Account, GetEdit1, "GetEdit1", nullptr, nullptr, nullptr,
                        nullptr, nullptr);
    GroupBox8->setGeometry(8, 1, 414, 70);
    GroupBox9 = CodeBox(page, "GroupBox9", OCSvodText::Group, GetEdit2, "GetEdit2", &GetCheckBox1, "GetCheckBox1",
                        OCSvodText::WithSubgroups, &labGrName, "labGrName");
    GroupBox9->setGeometry(8, 1, 414, 70);
    GroupBox10 = CodeBox(page, "GroupBox10", OCSvodText::Department, GetEdit3, "GetEdit3", &GetCheckBox2,
                         "GetCheckBox2", OCSvodText::WithSubdepartments, &labPodrName, "labPodrName");
    GroupBox10->setGeometry(8, 76, 414, 70);
    GroupBox11 = CodeBox(page, "GroupBox11", OCSvodText::Person, edMol, "edMol2", nullptr, nullptr, nullptr, nullptr,
                         nullptr);
    GroupBox11->setGeometry(8, 101, 414, 70);
    GetEdit2->SetType(gtChar);
    GetEdit3->SetType(gtChar);

    const auto button = [this](const char* name, const char16_t* text, int left) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 228, 95, 30);
        return b;
    };
    CountButton = button("CountButton", OCSvodText::Count, 8);
    LookButton = button("LookButton", OCSvodText::Look, 210);
    CancelButton = button("CancelButton", OCSvodText::Cancel, 210);
    HelpButton = button("HelpButton", OCSvodText::Help, 327);
    CountButton->setDefault(true);

    connect(CountButton, &QPushButton::clicked, this, [this] {
        // A group code must be a whole number that names a group.
        const QString typed = GetEdit2->GetText().trimmed();
        bool number = false;
        const int code = typed.toInt(&number);
        if (GroupBox9->isVisible() && !typed.isEmpty() && (!number || code < 0 || (code > 0 && NameOf("OC_GROUP", "COD", code).isEmpty()))) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(OCSvodText::NoGroup) + typed, mbOK, mrOk);
            GetEdit2->setFocus();
            return;
        }
        done(1);
    });
    connect(LookButton, &QPushButton::clicked, this, [this] { done(4); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelp(0); });
    connect(GetEdit2, &QLineEdit::textChanged, this, [this] { ShowGroupName(); });
    connect(GetEdit3, &QLineEdit::textChanged, this, [this] { ShowDepartmentName(); });
}

int TSvodUFrm::ShowModal()
{
    const int r = exec();
    return r == QDialog::Rejected ? 2 : r;
}

int TSvodUFrm::GroupCode() const { return GetEdit2->GetText().trimmed().toInt(); }
QString TSvodUFrm::DepartmentCode() const { return GetEdit3->GetText().trimmed(); }

void TSvodUFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TSvodUFrm::FormShow()
{
    LookButton->setEnabled(Found);
    if (Tag == 6) {
        Notebook1->setCurrentIndex(3);
        LFound->setText(GetOCPeriod().PeriodText(1));
    }
    (GroupBox9->isVisible() ? static_cast<QWidget*>(GetEdit2) : CountButton)->setFocus();
}

void TSvodUFrm::ShowGroupName()
{
    const int code = GroupCode();
    labGrName->setText(code > 0 ? NameOf("OC_GROUP", "GR_NAME", code) : QString());
}

void TSvodUFrm::ShowDepartmentName()
{
    const QString code = DepartmentCode();
    labPodrName->setText(code.isEmpty() ? QString() : NameOf("OTDEL", "D_NAME", code));
}
