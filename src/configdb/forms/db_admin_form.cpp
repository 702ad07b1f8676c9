#include "configdb/forms/db_admin_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/main_window.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "commondb/commondb_seams.h"
#include "commondb/free_values.h"
#include "commondb/id_service.h"
#include "config/dat_path.h"
#include "configdb/alias_man.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/alias_config.h"
#include "platform/db/session.h"
#include "platform/os/ini_file.h"
#include "tables/tbl_man.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The dialog's texts, each kept once.
namespace Txt {
constexpr char16_t Caption[] = u"Администратор базы данных";
constexpr char16_t PageDatabase[] = u"База данных ";
constexpr char16_t PageUser[] = u"Пользователь БД";
constexpr char16_t PageBde[] = u"Псевдонимы BDE";
constexpr char16_t PageParams[] = u"Параметры";
constexpr char16_t PageOperator[] = u"Для текущего оператора";
constexpr char16_t PageAll[] = u"Для всех операторов";
constexpr char16_t Database[] = u"База данных:";
constexpr char16_t BdeAlias[] = u"Псевдоним BDE:";
constexpr char16_t TransMode[] = u"Режим транзакций:";
constexpr char16_t LoginPrompt[] = u"Запрашивать учетные данные при старте";
constexpr char16_t Ora8[] = u"Включить поддержку Oracle 8i / MS SQL 2000";
constexpr char16_t OwnerGroup[] = u"Владелец БД (ORACLE)";
constexpr char16_t OwnerUser[] = u"Пользователь для соединения с СУБД";
constexpr char16_t OwnerOther[] = u"Другой пользователь:";
constexpr char16_t Params[] = u"Параметры:";
constexpr char16_t Computer[] = u"Уникальный номер рабочей станции";
constexpr char16_t UserName[] = u"Имя пользователя:";
constexpr char16_t Password[] = u"Пароль:";
constexpr char16_t StorePassword[] = u"Хранить пароль";
constexpr char16_t Delete[] = u"У&далить";
constexpr char16_t AskDelete[] = u"Удалить псевдоним?";
constexpr char16_t Ok[] = u"OK";
constexpr char16_t Cancel[] = u"Отмена";
constexpr char16_t Finish[] = u"Закончить";
constexpr char16_t Help[] = u"Справка";
constexpr char16_t AskApply[] = u"Изменить параметры базы данных?";
constexpr char16_t Confirm[] = u"Подтверждение";
constexpr char16_t NoBdeAlias[] = u"Для алиаса %1 не указан псевдоним BDE!";
constexpr char16_t Seconds[] = u"сек";
constexpr char16_t EditBde[] = u"&Изменить";
constexpr char16_t NewBde[] = u"&Новый";
constexpr char16_t NewFromBde[] = u"Новый из &текущего";
constexpr char16_t NewAliasCaption[] = u"Новый псевдоним";
constexpr char16_t AliasNameLabel[] = u"Имя:";
constexpr char16_t Driver[] = u"Драйвер:";
constexpr char16_t Path[] = u"Путь:";
constexpr char16_t PathChoice[] = u"Выбор каталога псевдонима";
constexpr char16_t AliasExists[] = u"Такой псевдоним уже существует. Изменить его?";
constexpr char16_t NoAliasName[] = u"Не указано имя псевдонима";
constexpr char16_t AliasName[] = u"NAME";
}  // namespace Txt

// "Справка": the dialog's topic of the program's help.
constexpr int kHelpContext = 36;
constexpr char16_t kHelpFile[] = u"..\\help\\Tramin2.hlp";

constexpr const char16_t* kIsolation[] = {u"Dirty Read", u"Read Commited", u"Repeatable Read"};

// The boolean parameters of the page, in its order; the operator's page comes first.
struct TParamBox {
    QCheckBox* TDBForm::*Box;
    const char* Name;
    const char16_t* Caption;
    const char* Key;
    bool Fallback;
    bool ForOperator;
};
const TParamBox kParamBoxes[] = {
    {&TDBForm::cbLookup, "cbLookup", u"Форсировать стандартный формат даты при следующем старте задачи", "cfg_ForceDateFm", true,
     true},
    {&TDBForm::cbSpecRegion, "cbSpecRegion", u"Специальный режим для учета региональных настроек", "cfg_SpecRegion", false, true},
    {&TDBForm::cbPrepSQL, "cbPrepSQL",
     u"Подготавливать запросы, используемые для полей, \nвычисляемых по таблицам в SQL-серверном варианте?",
     "kfg_PrepareSQL", true, false},
    {&TDBForm::cbPrepCfg, "cbPrepCfg",
     u"При следующем старте задачи подготавливать запросы, \nиспользуемые для работы с конфигурационными "
     u"переменными?",
     "kfg_PrepareCfg", true, false},
    {&TDBForm::cbReadOnly, "cbReadOnly", u"Сохранение проводки в ЖХО всегда производить только запросами?", "kfg_SQLReadOnly", false,
     false},
    {&TDBForm::cbTempSave, "cbTempSave", u"Сохранение таблиц в экранных формах производить запросами?", "kfg_SQLTempSave", false,
     false},
    {&TDBForm::cbMSPrimary, "cbMSPrimary",
     u"При создании таблиц и индексов на MS SQL дублировать кластерный\nиндекс обычным уникальным индексом с тем же "
     u"набором полей?",
     "kfg_MSPrimary", true, false},
    {&TDBForm::cbCacheTran, "cbCacheTran", u"При кэшировании таблиц сохранять новые записи в транзакции", "kfg_CacheTran", false,
     false},
    {&TDBForm::cbCachNoLock, "cbCachNoLock", u"Исключить блокировки при загрузке в кэш для платформы MS SQL", "kfg_CachNoLock", true,
     false},
};
constexpr char16_t kRefrCaption[] = u"Автообновление данных в табличных формах с периодом";
constexpr char16_t kRoundCaption[] = u"Округление всегда проводить по правилам ФНС";

// The engine aliases' grid: one column, the field NAME.
class TBdeAliasModel final : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0) return T(Txt::AliasName);
        return QStringListModel::headerData(section, orientation, role);
    }
};

// The changed mark of a parameter control.
void Mark(QWidget* w, bool on = true) { w->setProperty("changed", on); }
bool Marked(const QWidget* w) { return w->property("changed").toBool(); }

QString IniPath() { return QDir(StartDirectory()).filePath(QStringLiteral("TRAMIN.INI")); }

}  // namespace

TAliasPrm::TAliasPrm(const TAliasInfo& info)
    : BdeAlias(info.BdeAlias), TI(info.TransIsolation), LP(info.LoginPrompt), Params(info.Params),
      OwnerBase(info.OwnerBase), Ora8Support(info.Ora8Support), User(info.User), StorePassword(info.StorePassword)
{
}

void TAliasPrm::AssignTo(TAliasInfo& info) const
{
    info.BdeAlias = BdeAlias;
    info.TransIsolation = TI;
    info.LoginPrompt = LP;
    info.Params = Params;
    info.OwnerBase = OwnerBase;
    info.Ora8Support = Ora8Support;
    info.User = User;
    info.StorePassword = StorePassword && !LP;
    if (LP) info.User.SetPassword(QString());
}

TDBForm::TDBForm(bool params, const QString& alias, QWidget* parent)
    : QDialog(parent), FParams(params), FAliasName(alias.trimmed())
{
    setObjectName(QStringLiteral("DBForm"));
    setWindowTitle(T(Txt::Caption));
    auto* layout = new QVBoxLayout(this);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    layout->addWidget(pcMain);
    const auto page = [&](const char16_t* title, const char* name) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(name));
        pcMain->addTab(w, T(title));
        return w;
    };
    BuildDatabasePage(page(Txt::PageDatabase, "tsDatabase"));
    BuildUserPage(page(Txt::PageUser, "tsUser"));
    BuildBdePage(page(Txt::PageBde, "tsBde"));
    BuildParamsPage(page(Txt::PageParams, "tsParams"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const char16_t* text, const char* name) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    OkButton = button(Txt::Ok, "OkButton");
    CancelButton = button(FAliasName.isEmpty() ? Txt::Cancel : Txt::Finish, "CancelButton");
    HelpButton = button(Txt::Help, "HelpButton");
    OkButton->setDefault(true);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext, QString::fromUtf16(kHelpFile)); });

    // On show: the table manager's look-up tables go, the lists are filled.
    try {
        if (QMdiArea* mdi = MainWindow().MdiArea()) mdi->closeAllSubWindows();
        GetTblMan()->CloseLookupTables(true);
        RefillBdeAliases();
        FillLogAliases();
        geCOMP->setValue(TIniFile(IniPath()).ReadInteger(QStringLiteral("Computer"), QStringLiteral("Number"), 0));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    ReadParams();
    pcMain->setCurrentIndex(0);
    cbLogAliases->setFocus();
}

TDBForm::~TDBForm() = default;

void TDBForm::BuildDatabasePage(QWidget* page)
{
    auto* form = new QFormLayout(page);
    cbLogAliases = new QComboBox(page);
    cbLogAliases->setObjectName(QStringLiteral("cbLogAliases"));
    cbAliases = new QComboBox(page);
    cbAliases->setObjectName(QStringLiteral("cbAliases"));
    cbTransIsolation = new QComboBox(page);
    cbTransIsolation->setObjectName(QStringLiteral("cbTransIsolation"));
    for (const char16_t* mode : kIsolation) cbTransIsolation->addItem(T(mode));
    cbLoginPrompt = new QCheckBox(T(Txt::LoginPrompt), page);
    cbLoginPrompt->setObjectName(QStringLiteral("cbLoginPrompt"));
    cbOra8 = new QCheckBox(T(Txt::Ora8), page);
    cbOra8->setObjectName(QStringLiteral("cbOra8"));
    gbOwner = new QGroupBox(T(Txt::OwnerGroup), page);
    gbOwner->setObjectName(QStringLiteral("gbOwner"));
    auto* owner = new QGridLayout(gbOwner);
    rbOwnerUser = new QRadioButton(T(Txt::OwnerUser), gbOwner);
    rbOwnerUser->setObjectName(QStringLiteral("rbOwnerUser"));
    rbOwnerOther = new QRadioButton(T(Txt::OwnerOther), gbOwner);
    rbOwnerOther->setObjectName(QStringLiteral("rbOwnerOther"));
    edOwner = new QLineEdit(gbOwner);
    edOwner->setObjectName(QStringLiteral("edOwner"));
    owner->addWidget(rbOwnerUser, 0, 0, 1, 2);
    owner->addWidget(rbOwnerOther, 1, 0);
    owner->addWidget(edOwner, 1, 1);
    meParams = new QPlainTextEdit(page);
    meParams->setObjectName(QStringLiteral("meParams"));
    meParams->setMinimumHeight(70);
    geCOMP = new QSpinBox(page);
    geCOMP->setObjectName(QStringLiteral("geCOMP"));
    geCOMP->setRange(0, 99);
    form->addRow(T(Txt::Database), cbLogAliases);
    form->addRow(T(Txt::BdeAlias), cbAliases);
    form->addRow(T(Txt::TransMode), cbTransIsolation);
    form->addRow(cbLoginPrompt);
    form->addRow(cbOra8);
    form->addRow(gbOwner);
    form->addRow(T(Txt::Params), meParams);
    form->addRow(T(Txt::Computer), geCOMP);

    connect(cbLogAliases, &QComboBox::currentIndexChanged, this, [this] { DisplayAlias(); });
    const auto edit = [this](auto apply) {
        return [this, apply] {
            TAliasPrm* prm = Current();
            if (!prm) return;
            apply(*prm);
            Edited();
        };
    };
    connect(cbAliases, &QComboBox::currentTextChanged, this, edit([this](TAliasPrm& p) { p.BdeAlias = cbAliases->currentText(); }));
    connect(cbTransIsolation, &QComboBox::currentIndexChanged, this,
            edit([this](TAliasPrm& p) { p.TI = quint8(std::max(0, cbTransIsolation->currentIndex())); }));
    connect(cbLoginPrompt, &QCheckBox::toggled, this, edit([this](TAliasPrm& p) { p.LP = cbLoginPrompt->isChecked(); }));
    connect(cbOra8, &QCheckBox::toggled, this, edit([this](TAliasPrm& p) { p.Ora8Support = cbOra8->isChecked(); }));
    connect(meParams, &QPlainTextEdit::textChanged, this,
            edit([this](TAliasPrm& p) { p.Params = meParams->toPlainText().replace(u'\n', QStringLiteral("\r\n")); }));
    const auto ownerEdit = edit([this](TAliasPrm& p) {
        p.OwnerBase = rbOwnerOther->isChecked() ? edOwner->text() : QString();
    });
    connect(rbOwnerOther, &QRadioButton::toggled, this, ownerEdit);
    connect(edOwner, &QLineEdit::textChanged, this, ownerEdit);
}

void TDBForm::BuildUserPage(QWidget* page)
{
    auto* form = new QFormLayout(page);
    edUserName = new QLineEdit(page);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    mePassword = new QLineEdit(page);
    mePassword->setObjectName(QStringLiteral("mePassword"));
    mePassword->setEchoMode(QLineEdit::Password);
    cbStorePassword = new QCheckBox(T(Txt::StorePassword), page);
    cbStorePassword->setObjectName(QStringLiteral("cbStorePassword"));
    form->addRow(T(Txt::UserName), edUserName);
    form->addRow(T(Txt::Password), mePassword);
    form->addRow(cbStorePassword);
    connect(edUserName, &QLineEdit::textEdited, this, [this] {
        if (TAliasPrm* p = Current()) p->User.Login = edUserName->text();
        Edited();
    });
    connect(mePassword, &QLineEdit::textEdited, this, [this] {
        if (TAliasPrm* p = Current()) p->User.SetPassword(mePassword->text());
        Edited();
    });
    connect(cbStorePassword, &QCheckBox::toggled, this, [this] {
        if (TAliasPrm* p = Current()) p->StorePassword = cbStorePassword->isChecked();
        Edited();
    });
}

void TDBForm::BuildBdePage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    grBdeAliases = new QTableView(page);
    grBdeAliases->setObjectName(QStringLiteral("grBdeAliases"));
    FBdeModel = new TBdeAliasModel(this);
    grBdeAliases->setModel(FBdeModel);
    grBdeAliases->horizontalHeader()->setStretchLastSection(true);
    grBdeAliases->setSelectionBehavior(QAbstractItemView::SelectRows);
    grBdeAliases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grBdeAliases->verticalHeader()->hide();
    layout->addWidget(grBdeAliases);
    auto* row = new QHBoxLayout;
    row->addStretch();
    const auto button = [&](const char16_t* text, const char* name) {
        auto* b = new QPushButton(T(text), page);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    btEditBde = button(Txt::EditBde, "btEditBde");
    btNewBde = button(Txt::NewBde, "btNewBde");
    btNewFromBde = button(Txt::NewFromBde, "btNewFromBde");
    btDeleteBde = button(Txt::Delete, "btDeleteBde");
    layout->addLayout(row);
    connect(btEditBde, &QPushButton::clicked, this, [this] { EditBdeAlias(true, 0); });
    connect(btNewBde, &QPushButton::clicked, this, [this] { EditBdeAlias(false, 0); });
    connect(btNewFromBde, &QPushButton::clicked, this, [this] { EditBdeAlias(true, 1); });
    connect(btDeleteBde, &QPushButton::clicked, this, [this] { DeleteBdeAlias(); });
    connect(grBdeAliases, &QTableView::doubleClicked, this, [this] { EditBdeAlias(true, 0); });
}

void TDBForm::BuildParamsPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* pages = new QTabWidget(page);
    pages->setObjectName(QStringLiteral("pcParams"));
    layout->addWidget(pages);
    auto* oper = new QWidget;
    oper->setObjectName(QStringLiteral("tsOperator"));
    auto* all = new QWidget;
    all->setObjectName(QStringLiteral("tsAll"));
    pages->addTab(oper, T(Txt::PageOperator));
    pages->addTab(all, T(Txt::PageAll));
    auto* operLayout = new QVBoxLayout(oper);
    auto* allLayout = new QVBoxLayout(all);
    for (const TParamBox& p : kParamBoxes) {
        auto* box = new QCheckBox(T(p.Caption), p.ForOperator ? oper : all);
        box->setObjectName(QLatin1String(p.Name));
        this->*p.Box = box;
        (p.ForOperator ? operLayout : allLayout)->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [box] { Mark(box); });
        if (p.Box == &TDBForm::cbLookup) {
            auto* refr = new QHBoxLayout;
            cbRefrOk = new QCheckBox(T(kRefrCaption), oper);
            cbRefrOk->setObjectName(QStringLiteral("cbRefrOk"));
            rseRefrSec = new QSpinBox(oper);
            rseRefrSec->setObjectName(QStringLiteral("rseRefrSec"));
            rseRefrSec->setRange(1, 60);
            auto* sec = new QLabel(T(Txt::Seconds), oper);
            refr->addWidget(cbRefrOk);
            refr->addWidget(rseRefrSec);
            refr->addWidget(sec);
            refr->addStretch();
            operLayout->addLayout(refr);
            connect(cbRefrOk, &QCheckBox::toggled, this, [this] {
                Mark(cbRefrOk);
                Mark(rseRefrSec);
                rseRefrSec->setEnabled(cbRefrOk->isChecked());
            });
            connect(rseRefrSec, &QSpinBox::valueChanged, this, [this] { Mark(rseRefrSec); });
        }
    }
    cbUseRoundN = new QCheckBox(T(kRoundCaption), all);
    cbUseRoundN->setObjectName(QStringLiteral("cbUseRoundN"));
    allLayout->addWidget(cbUseRoundN);
    connect(cbUseRoundN, &QCheckBox::toggled, this, [this] { Mark(cbUseRoundN); });
    operLayout->addStretch();
    allLayout->addStretch();
}

void TDBForm::RefillBdeAliases()
{
    const QString kept = cbAliases->currentText();
    QStringList names;
    Session().GetAliasNames(names);
    FBdeModel->setStringList(names);
    const bool displaying = FDisplaying;
    FDisplaying = true;
    cbAliases->clear();
    cbAliases->addItems(names);
    cbAliases->setCurrentIndex(cbAliases->findText(kept));
    FDisplaying = displaying;
}

void TDBForm::FillLogAliases()
{
    TAliasMan& man = AliasMan();
    FDisplaying = true;
    cbLogAliases->clear();
    FPrms.clear();
    int select = -1;
    int mainIndex = -1;
    for (int i = 0; i < man.Count(); ++i) {
        TAliasInfo* info = man.GetAliasInfo(i);
        if (!info || !(man.AppliesToInstallation(*info) || info->Type == akReserve)) continue;
        FPrms.push_back(std::make_unique<TAliasPrm>(*info));
        cbLogAliases->addItem(info->Name);
        const int index = cbLogAliases->count() - 1;
        if (select < 0 && !FAliasName.isEmpty() && info->Name.compare(FAliasName, Qt::CaseInsensitive) == 0)
            select = index;
        if (mainIndex < 0 && info->Name == QLatin1String(kMainAlias)) mainIndex = index;
    }
    if (select < 0) select = mainIndex >= 0 ? mainIndex : (cbLogAliases->count() ? 0 : -1);
    cbLogAliases->setCurrentIndex(select);
    FDisplaying = false;
    DisplayAlias();
}

TAliasPrm* TDBForm::Current() const
{
    const int i = cbLogAliases->currentIndex();
    return i >= 0 && i < int(FPrms.size()) ? FPrms[size_t(i)].get() : nullptr;
}

void TDBForm::Edited()
{
    // Displaying an alias counts as a change too: OK always asks.
    FModified = true;
    UpdateEnabled();
}

void TDBForm::UpdateEnabled()
{
    const bool prompted = cbLoginPrompt->isChecked();
    edUserName->setEnabled(!prompted);
    mePassword->setEnabled(!prompted);
    cbStorePassword->setEnabled(!prompted);
    edOwner->setEnabled(rbOwnerOther->isChecked());
    bool oracle = false;
    if (const TAliasPrm* p = Current(); p && Session().IsAlias(p->BdeAlias))
        oracle = Session().GetAliasDriverName(p->BdeAlias).compare(QLatin1String("ORACLE"), Qt::CaseInsensitive) == 0;
    gbOwner->setEnabled(oracle);
}

void TDBForm::DisplayAlias()
{
    if (FDisplaying) return;
    FDisplaying = true;
    TAliasPrm* p = Current();
    cbAliases->setCurrentIndex(p ? cbAliases->findText(p->BdeAlias) : -1);
    edOwner->setText(p ? p->OwnerBase : QString());
    cbOra8->setChecked(p && p->Ora8Support);
    cbTransIsolation->setCurrentIndex(p ? std::min<int>(p->TI, 2) : -1);
    cbLoginPrompt->setChecked(p && p->LP);
    meParams->setPlainText(p ? QString(p->Params).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : QString());
    edUserName->setText(p ? p->User.Login : QString());
    mePassword->setText(p ? p->User.GetPassword() : QString());
    cbStorePassword->setChecked(p && p->StorePassword);
    const bool ownUser = !p || p->OwnerBase.isEmpty() || p->OwnerBase.toUpper() == p->User.Login.toUpper();
    (ownUser ? rbOwnerUser : rbOwnerOther)->setChecked(true);
    FDisplaying = false;
    if (p) FModified = true;
    UpdateEnabled();
}

void TDBForm::SelectEntry(int index)
{
    cbLogAliases->setCurrentIndex(index);
    pcMain->setCurrentIndex(0);
}

void TDBForm::ReadParams()
{
    TConfigDB* db = FParams ? GetConfigDB() : nullptr;
    const auto readBool = [db](const char* key, bool fallback) {
        bool value = fallback;
        try {
            if (db && !db->GetBool(QLatin1String(key), value, 0)) value = fallback;
        } catch (const std::exception&) {
            value = fallback;
        }
        return value;
    };
    for (const TParamBox& p : kParamBoxes) (this->*p.Box)->setChecked(readBool(p.Key, p.Fallback));
    QString refresh;
    try {
        if (db) db->GetStr(QStringLiteral("cfg_autorefresh"), refresh, 0);
    } catch (const std::exception&) {
        refresh.clear();
    }
    cbRefrOk->setChecked(refresh.startsWith(u'1'));
    rseRefrSec->setValue(std::clamp(refresh.mid(1).toInt(), 1, 60));
    rseRefrSec->setEnabled(cbRefrOk->isChecked());
    cbUseRoundN->setChecked(RoundingSwitch != 0);
    Mark(rseRefrSec, false);
    if (!FParams)
        for (QWidget* w : findChild<QWidget*>(QStringLiteral("tsParams"))->findChildren<QWidget*>()) w->setEnabled(false);
}

QString TDBForm::CurrentBdeAlias() const
{
    const QModelIndex index = grBdeAliases->currentIndex();
    return index.isValid() ? FBdeModel->data(index).toString() : QString();
}

void TDBForm::EditBdeAlias(bool current, int mode)
{
    const QString name = current ? CurrentBdeAlias() : QString();
    if (current && name.isEmpty()) return;
    TAliasEditForm editor(name, mode, this);
    const int result = RunAliasEditor ? RunAliasEditor(editor) : editor.exec();
    if (result != QDialog::Accepted) return;
    RefillBdeAliases();
    const QString shown = editor.edName->text().trimmed();
    const QStringList names = FBdeModel->stringList();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(shown, Qt::CaseInsensitive) == 0) grBdeAliases->setCurrentIndex(FBdeModel->index(i));
}

void TDBForm::DeleteBdeAlias()
{
    const QString name = CurrentBdeAlias();
    if (name.isEmpty()) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), T(Txt::AskDelete), mbYes | mbNo, mrNo) !=
        mrYes)
        return;
    try {
        Session().DeleteAlias(name);
        Session().SaveConfigFile();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    RefillBdeAliases();
}

bool TDBForm::ApplyAliases()
{
    TAliasMan& man = AliasMan();
    std::vector<TAliasInfo*> infos;
    for (int i = 0; i < cbLogAliases->count(); ++i) {
        TAliasInfo* info = man.FindAlias(cbLogAliases->itemText(i));
        infos.push_back(info);
        if (info && FPrms[size_t(i)]->BdeAlias.trimmed().isEmpty()) {
            SelectEntry(i);
            GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), T(Txt::NoBdeAlias).arg(info->Name), mbOK, mrOk);
            return false;
        }
    }
    // The old settings, to be put back whole when any alias fails.
    std::vector<std::unique_ptr<TAliasInfo>> old;
    std::vector<bool> wasConnected;
    for (TAliasInfo* info : infos) {
        auto copy = std::make_unique<TAliasInfo>();
        if (info) copy->Assign(*info);
        old.push_back(std::move(copy));
        wasConnected.push_back(info && info->Connected);
    }
    int failed = -1;
    for (size_t i = 0; i < infos.size() && failed < 0; ++i) {
        TAliasInfo* info = infos[i];
        if (!info) continue;
        info->Connected = false;
        FPrms[i]->AssignTo(*info);
        if (info->Type == akReserve) continue;
        if (!ConnectAlias(info->Name, true, true)) failed = int(i);
    }
    if (failed < 0) {
        SaveAliasesToIni();
        return true;
    }
    for (size_t i = 0; i < infos.size(); ++i) {
        TAliasInfo* info = infos[i];
        if (!info) continue;
        info->Assign(*old[i]);
        info->Connected = false;
        if (wasConnected[i]) ConnectAlias(info->Name, true, true);
    }
    SelectEntry(failed);
    CancelButton->setText(T(Txt::Finish));
    return false;
}

void TDBForm::WriteParams()
{
    TConfigDB* db = GetConfigDB();
    if (!db) return;
    if (Marked(rseRefrSec) && cbRefrOk->isEnabled()) {
        const QString refresh = QLatin1String(cbRefrOk->isChecked() ? "1" : "0") + QString::number(rseRefrSec->value());
        db->SetStr(QStringLiteral("cfg_autorefresh"), refresh);
        // The open table forms refresh at the new period from now on.
        SetTableFormsRefreshTime(refresh);
    }
    for (const TParamBox& p : kParamBoxes) {
        QCheckBox* box = this->*p.Box;
        if (Marked(box)) db->SetBool(QLatin1String(p.Key), box->isChecked());
    }
    if (Marked(cbUseRoundN)) {
        RoundingSwitch = cbUseRoundN->isChecked() ? 1 : 0;
        db->SetInt(QString::fromUtf16(UseRoundNParam), RoundingSwitch);
    }
}

void TDBForm::done(int result)
{
    if (result != QDialog::Accepted) return QDialog::done(result);
    try {
        TIniFile(IniPath()).WriteString(QStringLiteral("Computer"), QStringLiteral("Number"),
                                        QString::number(geCOMP->value()));
        GetComputerNumber(true);
        if (FModified && GetPrompts().Message(TMsgKind::Confirmation, T(Txt::Confirm), T(Txt::AskApply),
                                              mbYes | mbNo, mrYes) == mrYes) {
            if (!ApplyAliases()) return;
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    if (FParams) {
        try {
            WriteParams();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    QDialog::done(result);
}

TAliasEditForm::TAliasEditForm(const QString& name, int mode, QWidget* parent)
    : QDialog(parent), FNew(name.trimmed().isEmpty() || mode == 1), FName(name.trimmed())
{
    setObjectName(QStringLiteral("AliasEditForm"));
    setWindowTitle(FNew ? T(Txt::NewAliasCaption) : FName);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    form->addRow(T(Txt::AliasNameLabel), edName);
    cbDriver = new QComboBox(this);
    cbDriver->setObjectName(QStringLiteral("cbDriver"));
    cbDriver->addItems(KnownDriverNames());
    form->addRow(T(Txt::Driver), cbDriver);
    auto* pathRow = new QHBoxLayout;
    edPath = new QLineEdit(this);
    edPath->setObjectName(QStringLiteral("edPath"));
    btPath = new QPushButton(QStringLiteral("..."), this);
    btPath->setObjectName(QStringLiteral("btPath"));
    btPath->setAutoDefault(false);
    btPath->setFixedWidth(btPath->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    pathRow->addWidget(edPath);
    pathRow->addWidget(btPath);
    form->addRow(T(Txt::Path), pathRow);
    meParams = new QPlainTextEdit(this);
    meParams->setObjectName(QStringLiteral("meParams"));
    form->addRow(T(Txt::Params), meParams);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OkButton = new QPushButton(T(Txt::Ok), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(T(Txt::Cancel), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(btPath, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, T(Txt::PathChoice), edPath->text());
        if (!folder.isEmpty()) edPath->setText(QDir::toNativeSeparators(folder));
    });

    // The driver and the name are chosen only for a new alias.
    cbDriver->setEnabled(FNew);
    edName->setEnabled(FNew);
    if (!FName.isEmpty() && Session().IsAlias(FName)) {
        if (!FNew) edName->setText(FName);
        const int driver = cbDriver->findText(Session().GetAliasDriverName(FName), Qt::MatchFixedString);
        if (driver < 0) cbDriver->addItem(Session().GetAliasDriverName(FName));
        cbDriver->setCurrentIndex(driver >= 0 ? driver : cbDriver->count() - 1);
        QStringList params;
        Session().GetAliasParams(FName, params);
        edPath->setText(ParamValue(params, QStringLiteral("PATH")));
        params.erase(std::remove_if(params.begin(), params.end(),
                                    [](const QString& line) {
                                        const qsizetype eq = line.indexOf(u'=');
                                        return eq >= 0 && line.left(eq).trimmed().compare(QLatin1String("PATH"),
                                                                                          Qt::CaseInsensitive) == 0;
                                    }),
                     params.end());
        meParams->setPlainText(params.join(u'\n'));
    }
    DriverChanged();
    connect(cbDriver, &QComboBox::currentTextChanged, this, [this] { DriverChanged(); });
    (FNew ? static_cast<QWidget*>(edName) : static_cast<QWidget*>(meParams))->setFocus();
}

void TAliasEditForm::DriverChanged()
{
    const bool standard = cbDriver->currentText().compare(QLatin1String("STANDARD"), Qt::CaseInsensitive) == 0;
    edPath->setEnabled(standard);
    btPath->setEnabled(standard);
}

void TAliasEditForm::done(int result)
{
    if (result == QDialog::Accepted) {
        try {
            if (!Save()) return;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return;
        }
    }
    QDialog::done(result);
}

bool TAliasEditForm::Save()
{
    QStringList params;
    for (const QString& line : meParams->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty()) params << line.trimmed();
    if (edPath->isEnabled()) SetParamValue(params, QStringLiteral("PATH"), edPath->text().trimmed());
    if (!FNew) {
        Session().ModifyAlias(FName, params);
        Session().SaveConfigFile();
        return true;
    }
    const QString name = edName->text().trimmed();
    if (name.isEmpty()) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), T(Txt::NoAliasName), mbOK, mrOk);
        edName->setFocus();
        return false;
    }
    if (Session().IsAlias(name)) {
        // No: the dialog closes and the alias stays as it was.
        if (GetPrompts().Message(TMsgKind::Confirmation, name, T(Txt::AliasExists), mbYes | mbNo, mrNo) != mrYes) {
            QDialog::done(QDialog::Rejected);
            return false;
        }
        Session().DeleteAlias(name);
    }
    Session().AddAlias(name, cbDriver->currentText(), params);
    Session().SaveConfigFile();
    return true;
}

bool ShowDBAdmin(bool params, const QString& alias, QWidget* parent)
{
    {
        TDBForm form(params, alias, parent ? parent : MainWindowWidget());
        form.exec();
    }
    // The database may have changed under the identifier service.
    ResetIdService();
    TAliasMan& man = AliasMan();
    for (int i = 0; i < man.Count(); ++i) {
        TAliasInfo* info = man.GetAliasInfo(i);
        if (info && man.AppliesToInstallation(*info) && !info->Connected) return false;
    }
    return true;
}
