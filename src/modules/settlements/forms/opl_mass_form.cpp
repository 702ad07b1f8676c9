/*
 * Asks how documents are to be entered in the settlements journal and remembers the answers in the
 * configuration separately for each document type. ShowMassOplataDialog sets the heading, calls
 * FormShow to load the answers and hide what does not apply to the type, then runs the dialog.
 * btOkClick stores the answers and copies them into the options. Both methods use one static table
 * of settings whose names FormShow completes, so FormShow has to come first.
 */
#include "modules/settlements/forms/opl_mass_form.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "modules/settlements/opl_doks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 139;

// The four settings of a type, their names completed with its code each time.
enum { kSelect, kEqual, kOFill, kAvotOpl, kSettings };
// The table is shared by every dialog and starts with empty names. FormShow rewrites them for its
// own type, so two dialogs for different types must not be open at once.
TDescript* Settings()
{
    static TDescript table[kSettings] = {
        TDescript(QString(), QStringLiteral("Выбирать свободные документы"), ckInteger, false, QStringLiteral("0")),
        TDescript(QString(), QStringLiteral("Исправлять реквизиты и суммы"), ckInteger, false, QStringLiteral("1")),
        TDescript(QString(), QStringLiteral("Исправлять основания"), ckInteger, false, QStringLiteral("1")),
        TDescript(QString(), QStringLiteral("Для авансового отчета брать данные по расшифровке"), ckInteger, false, QStringLiteral("1")),
    };
    return table;
}

// Spaces around the stored format and the case of its letters do not matter.
bool SameFormat(const TReeInfo& type, const char* format)
{
    return type.FORMAT.trimmed().compare(QLatin1String(format), Qt::CaseInsensitive) == 0;
}

}  // namespace

TFMasOplat::TFMasOplat(TMasOplatOpts& opts, int docType, QWidget* parent) : QDialog(parent), opts_(opts), docType_(docType)
{
    setObjectName(QStringLiteral("FMasOplat"));
    setWindowTitle(QStringLiteral("Включение документов в журнал взаиморасчетов"));
    auto* layout = new QVBoxLayout(this);
    lbHead = new QLabel(this);
    lbHead->setObjectName(QStringLiteral("lbHead"));
    lbHead->setWordWrap(true);
    layout->addWidget(lbHead);
    auto* general = new QGroupBox(this);
    general->setObjectName(QStringLiteral("GeneralPanel"));
    auto* g = new QVBoxLayout(general);
    const auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, general);
        l->setObjectName(QLatin1String(name));
        g->addWidget(l);
        return l;
    };
    const auto check = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, general);
        c->setObjectName(QLatin1String(name));
        g->addWidget(c);
        return c;
    };
    // The texts' own breaks stay; the carriage returns go.
    lbIF = label("lbIF", QStringLiteral("Если нет сопутствующих документов для\nодновременного  включения  в  журнал,"));
    cbSelDoks = check("cbSelDoks", QStringLiteral("нужен диалог подбора незакрытых документов по журналу?"));
    lbIF1 = label("lbIF1", QStringLiteral("Если  документ уже включен в журнал, но \nна неполную сумму или с другими реквизитами,"));
    cbEqual = check("cbEqual", QStringLiteral("нужно подправлять реквизиты документа?"));
    lbIF2 = label("lbIF2", QStringLiteral("Если документ уже включен в журнал, \nно без документов-оснований,"));
    cbOFill = check("cbOFill", QStringLiteral("нужно вносить изменения в журнал?"));
    layout->addWidget(general);
    AvotPanel = new QGroupBox(QStringLiteral(" В авансовом отчете брать данные "), this);
    AvotPanel->setObjectName(QStringLiteral("AvotPanel"));
    auto* a = new QVBoxLayout(AvotPanel);
    AvotRasBtn = new QRadioButton(QStringLiteral("из строки расшифровки к авансовому отчету"), AvotPanel);
    AvotRasBtn->setObjectName(QStringLiteral("AvotRasBtn"));
    AvotReeBtn = new QRadioButton(QStringLiteral("из реестра документов того типа, который упомянут в строке"), AvotPanel);
    AvotReeBtn->setObjectName(QStringLiteral("AvotReeBtn"));
    a->addWidget(AvotRasBtn);
    a->addWidget(AvotReeBtn);
    layout->addWidget(AvotPanel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btOk = new QPushButton(QStringLiteral("Выполнить"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btHelp = new QPushButton(QStringLiteral("Справка"), this);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    buttons->addWidget(btHelp);
    layout->addLayout(buttons);
    // The fixed size follows the layout's size hint, so the dialog shrinks when FormShow hides
    // controls.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
}

// This is an ordinary call made before exec, not a show event. An error while loading is shown
// here and does not stop the dialog from opening.
void TFMasOplat::FormShow()
{
    try {
        qint32 type = docType_;
        TReeInfo info;
        if (type == 0 || !GetReeInfo(type, riQuiet, info)) return;
        TDescript* s = Settings();
        const QString code = QString::number(type);
        // The type's code is appended to each name: type 25 reads and writes cfg_select25,
        // cfg_equal25, cfg_ofill25 and cfg_avotopl25.
        s[kSelect].Name = QStringLiteral("cfg_select") + code;
        s[kEqual].Name = QStringLiteral("cfg_equal") + code;
        s[kOFill].Name = QStringLiteral("cfg_ofill") + code;
        s[kAvotOpl].Name = QStringLiteral("cfg_avotopl") + code;
        // The default for choosing free documents comes from the type's own VOZM_GUR; the other
        // three keep the defaults in the table. It must be set before ReadDescripts, which fills
        // in the values.
        s[kSelect].DefaultText = QString::number(info.VOZM_GUR);
        GetConfigDB()->ReadDescripts(s, kSettings);
        // Only a stored 1 ticks a box. The source of an advance report's data is read differently:
        // any value other than 0 selects the register.
        cbSelDoks->setChecked(s[kSelect].Value.AsInteger() == 1);
        cbEqual->setChecked(s[kEqual].Value.AsInteger() == 1);
        cbOFill->setChecked(s[kOFill].Value.AsInteger() == 1);
        (s[kAvotOpl].Value.AsInteger() != 0 ? AvotReeBtn : AvotRasBtn)->setChecked(true);
        const bool avans = SameFormat(info, "AVOT_M");
        // AVOT_M and AKT_VZM types are not offered the choice of free documents, and the second
        // question is reworded for each. The panel for the data source stays for AVOT_M alone.
        if (avans || SameFormat(info, "AKT_VZM")) {
            cbSelDoks->hide();
            lbIF->hide();
            lbIF1->setText(avans ? QStringLiteral("если документ уже включен в журнал, но с другими документами расшифровки,")
                                 : QStringLiteral("если документ уже включен в журнал, но с другой структурой зачета,"));
        }
        if (!avans) AvotPanel->hide();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TFMasOplat::btOkClick()
{
    try {
        TDescript* s = Settings();
        TConfigDB& db = *GetConfigDB();
        // isHidden tells whether the control itself was hidden by FormShow. A question that was
        // not asked is not stored, and its option keeps the value it came with.
        if (!cbSelDoks->isHidden()) {
            db.WriteInt(s[kSelect], cbSelDoks->isChecked() ? 1 : 0);
            opts_.ChooseFree = cbSelDoks->isChecked();
        }
        db.WriteInt(s[kEqual], cbEqual->isChecked() ? 1 : 0);
        opts_.FixRequisites = cbEqual->isChecked();
        db.WriteInt(s[kOFill], cbOFill->isChecked() ? 1 : 0);
        opts_.FixBasis = cbOFill->isChecked();
        if (!AvotPanel->isHidden()) {
            db.WriteInt(s[kAvotOpl], AvotReeBtn->isChecked() ? 1 : 0);
            // The option follows the stored setting: 0 takes the data from the breakdown line, 1
            // from the register of the type named in it.
            opts_.AvansFromRegister = AvotRasBtn->isChecked() ? 0 : 1;
        }
        // The dialog closes only after all the writes. If one fails, the error is shown and the
        // dialog stays open, but the settings written before it remain stored.
        accept();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

bool ShowMassOplataDialog(const QString& head, int docType, TMasOplatOpts& opts)
{
    TFMasOplat form(opts, docType);
    form.lbHead->setText(head);
    // FormShow runs before exec so that the dialog first appears with its loaded answers and
    // without the hidden questions.
    form.FormShow();
    // Closing the dialog in any way other than a successful btOkClick returns false.
    return form.exec() == QDialog::Accepted;
}
