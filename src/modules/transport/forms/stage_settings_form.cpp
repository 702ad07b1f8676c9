/*
 * Builds the settings window of one transport stage, fills it from the store and writes it back.
 * Changes raise modified_, while loading_ mutes that when code fills the controls. Choosing a
 * source drops the open source table and offers to clear the field map; entering a field page then
 * saves the stage and generates rows for an empty map. Goods sections have a tab each but share
 * one panel, which moves to the tab being shown. SaveStage writes the stage together with the
 * section held in that panel, and failures while switching pages return the user to the previous
 * tab.
 */
#include "modules/transport/forms/stage_settings_form.h"

#include "admin/audit_log.h"
#include "common/app_exception.h"
#include "commondb/commondb_seams.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "config/store_environment.h"
#include "platform/base/prompts.h"
#include "fixedassets/oc_dispatch.h"
#include "formula/evaluate.h"
#include "modules/transport/forms/stage_fills_dialog.h"
#include "modules/transport/transport_texts.h"
#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/forms/tf_ctl.h"
#include "tables/restrict_info.h"
#include "tables/ev_ids_db.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

using namespace TransportSettingsText;

// What CloseWith passes to closeEvent through closeResult_. Zero, the value outside CloseWith,
// closes the window without saving or asking.
enum { kClosedOk = 1, kClosedCancel = 2 };

// Index of the first item whose text (or its part before "=") equals `text`.
int FindItem(const QComboBox* box, const QString& text, bool beforeEquals, Qt::CaseSensitivity cs)
{
    for (int i = 0; i < box->count(); ++i) {
        // With beforeEquals an item "G_X=Journal" is compared as "G_X". An item without "=" is
        // compared whole.
        const QString item = beforeEquals ? box->itemText(i).section(u'=', 0, 0) : box->itemText(i);
        if (item.compare(text, cs) == 0) return i;
    }
    return -1;
}

// Cuts at the last dot: "a.b.dbf" gives "a.b", and a name without a dot comes back unchanged.
QString WithoutExtension(const QString& name)
{
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

}  // namespace

TTEtapTransp::TTEtapTransp(TDataSet& stages, const QString& groupCode, QWidget* parent) : QWidget(parent), groupCode_(groupCode)
{
    setObjectName(QStringLiteral("TTEtapTransp"));
    setWindowTitle(T(FormCaption));
    TTransportNames::Load(names_);
    try {
        // A user without the administrator right still gets the window, but read-only. This must
        // be settled before BuildControls, which takes the state of the controls from readOnly_.
        RequireAdministratorRight();
    } catch (const std::exception&) {
        readOnly_ = true;
    }
    BuildControls();
    Load(stages);
}

TTEtapTransp::~TTEtapTransp() = default;

void TTEtapTransp::BuildControls()
{
    const auto edit = [&](QWidget* parent, const char* name, const QString& f7Hint = {}) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        // The hint does two jobs: it becomes the tooltip and turns on F7. An edit created without
        // one has no event filter, so F7 never reaches LookUp from it.
        if (!f7Hint.isEmpty()) {
            e->setToolTip(QStringLiteral("F7 - ") + f7Hint);
            e->installEventFilter(this);
        }
        e->setReadOnly(readOnly_);
        // textEdited comes from typing, not from setText. Code that puts a value into an edit on
        // the user's behalf, as LookUp does, has to call SetModified itself.
        connect(e, &QLineEdit::textEdited, this, [this] { SetModified(true); });
        return e;
    };
    const auto check = [&](QWidget* parent, const char* name, const QString& text) {
        auto* c = new QCheckBox(text, parent);
        c->setObjectName(QLatin1String(name));
        c->setEnabled(!readOnly_);
        connect(c, &QCheckBox::clicked, this, [this] { SetModified(true); });
        return c;
    };
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    geEtap = edit(this, "geEtap", QStringLiteral("Подбор кода"));
    // Stage codes fit the 8 characters of the run mark ETAP.
    geEtap->setMaxLength(8);
    geName = edit(this, "geName");
    lTranspDate = new QLabel(T(NeverRun), this);
    lTranspDate->setObjectName(QStringLiteral("lTranspDate"));
    gbOk = button("gbOk", QStringLiteral("OK"));
    gbOk->setDefault(true);
    gbSave = button("gbSave", QStringLiteral("Сохранить"));
    gbCancel = button("gbCancel", QStringLiteral("Отмена"));
    gbHelp = button("gbHelp", QStringLiteral("Справка"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsPriem = new QWidget;
    tsPriem->setObjectName(QStringLiteral("tsPriem"));
    tsIstoch = new QWidget;
    tsIstoch->setObjectName(QStringLiteral("tsIstoch"));
    tsFields = new QWidget;
    tsFields->setObjectName(QStringLiteral("tsFields"));
    PageControl1->addTab(tsPriem, QStringLiteral("Приемник"));
    PageControl1->addTab(tsIstoch, QStringLiteral("Источник"));
    PageControl1->addTab(tsFields, QStringLiteral("Поля"));

    // The target.
    gcbTables = new QComboBox(tsPriem);
    gcbTables->setObjectName(QStringLiteral("gcbTables"));
    gcbTables->setEnabled(!readOnly_);
    gcbTables->view()->setMinimumWidth(360);
    lTableCaption = new QLabel(tsPriem);
    lTableCaption->setObjectName(QStringLiteral("lTableCaption"));
    auto* dup = new QGroupBox(QStringLiteral("Проверка на дублирование"), tsPriem);
    geDupPriem = edit(dup, "geDupPriem", QStringLiteral("Выбрать поле"));
    gcbNoTranspDup = check(dup, "gcbNoTranspDup", QStringLiteral("не тарнспортир."));
    gcbNoTranspDup->setToolTip(QStringLiteral("Не транспортировать дублированные строки"));
    auto* dupLayout = new QHBoxLayout(dup);
    dupLayout->addWidget(new QLabel(QStringLiteral("Имя поля приемника:"), dup));
    dupLayout->addWidget(geDupPriem, 1);
    dupLayout->addWidget(gcbNoTranspDup);
    auto* byDate = new QGroupBox(QStringLiteral("Удаление транспорта по дате"), tsPriem);
    geDatePriem = edit(byDate, "geDatePriem", QStringLiteral("Выбрать поле"));
    auto* dateLayout = new QHBoxLayout(byDate);
    dateLayout->addWidget(new QLabel(QStringLiteral("Имя поля приемника:"), byDate));
    dateLayout->addWidget(geDatePriem, 1);
    cbG_X_ZebSql = check(tsPriem, "cbG_X_ZebSql", QStringLiteral("Это ЖХО Трамин+SQL"));
    auto* autoInc = new QGroupBox(QStringLiteral("Автонаращивание поле:"), tsPriem);
    geAutoInc = edit(autoInc, "geAutoInc", QStringLiteral("Конструктор"));
    auto* autoLayout = new QHBoxLayout(autoInc);
    autoLayout->addWidget(geAutoInc);
    bSpecFieldFill = new QPushButton(QStringLiteral("Спец. заполнение полей..."), tsPriem);
    bSpecFieldFill->setObjectName(QStringLiteral("bSpecFieldFill"));
    auto* target = new QGridLayout(tsPriem);
    target->addWidget(new QLabel(QStringLiteral("Таблица приемника:"), tsPriem), 0, 0);
    target->addWidget(gcbTables, 0, 1);
    target->addWidget(lTableCaption, 1, 1);
    target->addWidget(dup, 2, 0, 1, 2);
    target->addWidget(byDate, 3, 0, 1, 2);
    target->addWidget(cbG_X_ZebSql, 4, 0, 1, 2);
    target->addWidget(autoInc, 5, 0, 1, 2);
    target->addWidget(bSpecFieldFill, 6, 0, 1, 2, Qt::AlignLeft);
    target->setRowStretch(7, 1);
    target->setColumnStretch(1, 1);

    // The source.
    gcbDbAliasesP = new QComboBox(tsIstoch);
    gcbDbAliasesP->setObjectName(QStringLiteral("gcbDbAliasesP"));
    gcbDbAliasesP->setEnabled(!readOnly_);
    gcbTablesI = new QComboBox(tsIstoch);
    gcbTablesI->setObjectName(QStringLiteral("gcbTablesI"));
    gcbTablesI->setEnabled(!readOnly_);
    geTableI = edit(tsIstoch, "geTableI", T(ChooseTable));
    gcbGMMFile = check(tsIstoch, "gcbGMMFile", QStringLiteral("Это помесячная таблица"));
    auto* cond = new QGroupBox(QStringLiteral("Условие для отбора:"), tsIstoch);
    geFiltr_Sql = edit(cond, "geFiltr_Sql");
    geFiltr_Jpft = edit(cond, "geFiltr_Jpft", QStringLiteral("Конструктор"));
    auto* condLayout = new QFormLayout(cond);
    condLayout->addRow(QStringLiteral("SQL:"), geFiltr_Sql);
    condLayout->addRow(QStringLiteral("ЯФПТ:"), geFiltr_Jpft);
    auto* date = new QGroupBox(QStringLiteral("Дата:"), tsIstoch);
    geFdatei_Sql = edit(date, "geFdatei_Sql");
    geFdatei_Jpft = edit(date, "geFdatei_Jpft", QStringLiteral("Конструктор"));
    auto* dLayout = new QFormLayout(date);
    dLayout->addRow(QStringLiteral("SQL:"), geFdatei_Sql);
    dLayout->addRow(QStringLiteral("ЯФПТ:"), geFdatei_Jpft);
    auto* source = new QGridLayout(tsIstoch);
    source->addWidget(new QLabel(QStringLiteral("Псевдоним базы данных:"), tsIstoch), 0, 0);
    source->addWidget(gcbDbAliasesP, 0, 1);
    source->addWidget(new QLabel(QStringLiteral("Таблица:"), tsIstoch), 1, 0);
    // One of the two names the table: the list of the alias's tables or the file.
    auto* table = new QHBoxLayout;
    table->addWidget(gcbTablesI, 1);
    table->addWidget(geTableI, 1);
    source->addLayout(table, 1, 1);
    source->addWidget(gcbGMMFile, 2, 1);
    source->addWidget(cond, 3, 0, 1, 2);
    source->addWidget(date, 4, 0, 1, 2);
    source->setRowStretch(5, 1);
    source->setColumnStretch(1, 1);

    // The main field map.
    TfCtlFields = new TTfCtl(tsFields);
    TfCtlFields->setObjectName(QStringLiteral("TfCtlFields"));
    auto* fields = new QVBoxLayout(tsFields);
    fields->addWidget(TfCtlFields);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Код этапа:"), this), 0, 0);
    top->addWidget(geEtap, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Наименование этапа:"), this), 1, 0);
    top->addWidget(geName, 1, 1);
    top->setColumnStretch(1, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Дата транспорта:"), this));
    side->addWidget(lTranspDate);
    side->addSpacing(12);
    for (QPushButton* b : {gbOk, gbSave, gbCancel, gbHelp}) side->addWidget(b);
    side->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(PageControl1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);
    resize(840, 500);

    connect(gbOk, &QPushButton::clicked, this, [this] { CloseWith(kClosedOk); });
    connect(gbCancel, &QPushButton::clicked, this, [this] { CloseWith(kClosedCancel); });
    connect(gbSave, &QPushButton::clicked, this, [this] {
        // SaveStage reports failure by exception, and one must not escape from a Qt slot. EAbort
        // ends the save without a message.
        try {
            SaveStage();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    });
    connect(gbHelp, &QPushButton::clicked, this, [] { RunOCTarget(TOCTarget::Help, {211, {}}); });
    // The event filter holds back the consequences of moving through these lists by keyboard until
    // the choice is final.
    for (QComboBox* box : {gcbTables, gcbDbAliasesP, gcbTablesI}) box->installEventFilter(this);
    connect(gcbTables, &QComboBox::activated, this, [this] { TargetChosen(); });
    connect(gcbDbAliasesP, &QComboBox::activated, this, [this] { SourceDatabaseChosen(); });
    connect(gcbTablesI, &QComboBox::activated, this, [this] { SourceTableChosen(); });
    connect(geTableI, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the focus merely leaves the line. The edit's own
        // modified flag keeps the map from being cleared when the name was not touched.
        if (geTableI->isModified()) SourceFileChosen();
        geTableI->setModified(false);
    });
    connect(bSpecFieldFill, &QPushButton::clicked, this, &TTEtapTransp::EditSpecialFills);
    // The signal arrives after the tab has changed, so PageChanging has to undo the change when
    // the new page may not be shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TTEtapTransp::PageChanging);
    for (QLineEdit* e : {geFiltr_Jpft, geFdatei_Jpft})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // A formula that fails the check gets the focus back. The flag spares the check when
            // the user did not type in the line.
            if (e->isModified() && !CheckFormula(e)) e->setFocus();
        });
    TfCtlFields->OnCallLookup = [this](TField& field) { CallLookup(field, false); };
    BuildGoodsPanel();
}

// Builds the one panel that serves all goods sections, and the page with the button that adds a
// section. Neither is on display yet: Load adds the page as the last tab, and ShowSection places
// the panel.
void TTEtapTransp::BuildGoodsPanel()
{
    const auto edit = [&](QWidget* parent, const char* name, const QString& f7Hint = {}) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        if (!f7Hint.isEmpty()) {
            e->setToolTip(QStringLiteral("F7 - ") + f7Hint);
            e->installEventFilter(this);
        }
        e->setReadOnly(readOnly_);
        connect(e, &QLineEdit::textEdited, this, [this] { SetModified(true); });
        return e;
    };
    tsAddTov = new QWidget;
    tsAddTov->setObjectName(QStringLiteral("tsAddTov"));
    gbAddTov = new QPushButton(QStringLiteral("Добавить"), tsAddTov);
    gbAddTov->setObjectName(QStringLiteral("gbAddTov"));
    gbAddTov->setEnabled(!readOnly_);
    auto* addLayout = new QVBoxLayout(tsAddTov);
    addLayout->addWidget(gbAddTov, 0, Qt::AlignLeft | Qt::AlignTop);
    connect(gbAddTov, &QPushButton::clicked, this, &TTEtapTransp::AddGoodsSectionPage);

    pTov = new QWidget(this);
    pTov->setObjectName(QStringLiteral("pTov"));
    pTov->hide();
    pcTov = new QTabWidget(pTov);
    pcTov->setObjectName(QStringLiteral("pcTov"));
    auto* panel = new QVBoxLayout(pTov);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(pcTov);
    tsTovProem = new QWidget;
    tsTovProem->setObjectName(QStringLiteral("tsTovProem"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    tsTovFields = new QWidget;
    tsTovFields->setObjectName(QStringLiteral("tsTovFields"));
    pcTov->addTab(tsTovProem, QStringLiteral("Приемник"));
    pcTov->addTab(TabSheet2, QStringLiteral("Источник"));
    pcTov->addTab(tsTovFields, QStringLiteral("Поля"));

    gcbTovTablesP = new QComboBox(tsTovProem);
    gcbTovTablesP->setObjectName(QStringLiteral("gcbTovTablesP"));
    gcbTovTablesP->setEnabled(!readOnly_);
    gcbTovTablesP->view()->setMinimumWidth(360);
    geTovName = edit(tsTovProem, "geTovName");
    gbDelTov = new QPushButton(QStringLiteral("Удалить товарный раздел"), tsTovProem);
    gbDelTov->setObjectName(QStringLiteral("gbDelTov"));
    gbDelTov->setEnabled(!readOnly_);
    geTovRelExpr = edit(tsTovProem, "geTovRelExpr");
    geTovRelExpr->setToolTip(T(RelationHint));
    auto* keyGroup = new QGroupBox(QStringLiteral("Если автонаращиваемое поле связи"), tsTovProem);
    geTovAutoIncTov = edit(keyGroup, "geTovAutoIncTov", QStringLiteral("Конструктор"));
    auto* keyLayout = new QFormLayout(keyGroup);
    keyLayout->addRow(QStringLiteral("Поле ключа в товарном разделе:"), geTovAutoIncTov);
    auto* autoGroup = new QGroupBox(QStringLiteral("Автонаращивание поле:"), tsTovProem);
    geAutoIncTov = edit(autoGroup, "geAutoIncTov", QStringLiteral("Конструктор"));
    auto* autoLayout = new QHBoxLayout(autoGroup);
    autoLayout->addWidget(geAutoIncTov);
    auto* target = new QGridLayout(tsTovProem);
    target->addWidget(new QLabel(QStringLiteral("Таблица:"), tsTovProem), 0, 0);
    target->addWidget(gcbTovTablesP, 0, 1);
    target->addWidget(new QLabel(QStringLiteral("Наименвание товарного раздела:"), tsTovProem), 1, 0);
    target->addWidget(geTovName, 1, 1);
    target->addWidget(new QLabel(QStringLiteral("Выражение связи:"), tsTovProem), 2, 0);
    target->addWidget(geTovRelExpr, 2, 1);
    target->addWidget(keyGroup, 3, 0, 1, 2);
    target->addWidget(autoGroup, 4, 0, 1, 2);
    target->addWidget(gbDelTov, 5, 0, 1, 2, Qt::AlignLeft);
    target->setRowStretch(6, 1);
    target->setColumnStretch(1, 1);

    gcbTovTablesI = new QComboBox(TabSheet2);
    gcbTovTablesI->setObjectName(QStringLiteral("gcbTovTablesI"));
    gcbTovTablesI->setEnabled(!readOnly_);
    geTovTableI = edit(TabSheet2, "geTovTableI", T(ChooseTable));
    geCodeTovIst = edit(TabSheet2, "geCodeTovIst", QStringLiteral("Конструктор"));
    gcbCodeTovIsSQL = new QCheckBox(QStringLiteral("SQL- отбор"), TabSheet2);
    gcbCodeTovIsSQL->setObjectName(QStringLiteral("gcbCodeTovIsSQL"));
    gcbCodeTovIsSQL->setEnabled(!readOnly_);
    lJFPT = new QLabel(T(FormulaKeyLabel), TabSheet2);
    lJFPT->setObjectName(QStringLiteral("lJFPT"));
    geCodeTovTov = edit(TabSheet2, "geCodeTovTov", QStringLiteral("Конструктор"));
    auto* source = new QGridLayout(TabSheet2);
    source->addWidget(new QLabel(QStringLiteral("Таблица:"), TabSheet2), 0, 0);
    auto* table = new QHBoxLayout;
    table->addWidget(gcbTovTablesI, 1);
    table->addWidget(geTovTableI, 1);
    source->addLayout(table, 0, 1);
    source->addWidget(new QLabel(QStringLiteral("Выражение (ЯФПТ) ключа в основной таблице:"), TabSheet2), 1, 0, 1, 2);
    auto* mainKey = new QHBoxLayout;
    mainKey->addWidget(geCodeTovIst, 1);
    mainKey->addWidget(gcbCodeTovIsSQL);
    source->addLayout(mainKey, 2, 0, 1, 2);
    source->addWidget(lJFPT, 3, 0, 1, 2);
    source->addWidget(geCodeTovTov, 4, 0, 1, 2);
    source->setRowStretch(5, 1);
    source->setColumnStretch(1, 1);

    TfCtlTovFields = new TTfCtl(tsTovFields);
    TfCtlTovFields->setObjectName(QStringLiteral("TfCtlTovFields"));
    auto* fields = new QVBoxLayout(tsTovFields);
    fields->addWidget(TfCtlTovFields);
    TfCtlTovFields->OnCallLookup = [this](TField& field) { CallLookup(field, true); };

    for (QComboBox* box : {gcbTovTablesP, gcbTovTablesI}) box->installEventFilter(this);
    connect(gcbTovTablesP, &QComboBox::activated, this, [this] { SetModified(true); });
    // A second handler beside the one that marks the form modified. It keeps the tab's caption in
    // step with the name; the panel sits on the current tab, so that tab is the right one.
    connect(geTovName, &QLineEdit::textEdited, this, [this](const QString& text) {
        PageControl1->setTabText(PageControl1->currentIndex(), text);
    });
    connect(gcbCodeTovIsSQL, &QCheckBox::clicked, this, [this] {
        SetModified(true);
        SqlModeChanged();
    });
    connect(gcbTovTablesI, &QComboBox::activated, this, [this] { GoodsSourceChosen(); });
    // As with the stage's file, the edit's modified flag tells a new name from a mere loss of
    // focus.
    connect(geTovTableI, &QLineEdit::editingFinished, this, [this] {
        if (geTovTableI->isModified()) GoodsSourceChosen();
        geTovTableI->setModified(false);
    });
    connect(gbDelTov, &QPushButton::clicked, this, &TTEtapTransp::DeleteGoodsSectionPage);
    connect(pcTov, &QTabWidget::currentChanged, this, [this](int index) {
        // The handler runs after the switch, so the page left behind has to be remembered here for
        // the way back.
        const int left = lastGoodsPage_;
        lastGoodsPage_ = index;
        if (pcTov->widget(index) != tsTovFields) return;
        try {
            GoodsFieldsPage();
        } catch (const std::exception& e) {
            {
                // Returning to the old page would enter this handler again and could raise the
                // same error, so signals are blocked. The scope ends before the message is shown.
                QSignalBlocker block(pcTov);
                pcTov->setCurrentIndex(left);
                lastGoodsPage_ = left;
            }
            if (!dynamic_cast<const EAbort*>(&e)) ShowAppException(e);
        }
    });
}

QWidget* TTEtapTransp::AddSectionPage(const QString& name, int code)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsTov%1").arg(code));
    // This property is what marks a tab as a goods section. Other pages lack it and read as 0, so
    // a section's code must not be 0.
    page->setProperty("goods", code);
    // The page gets an empty layout, and ShowSection puts the shared panel into it when the tab is
    // opened.
    new QVBoxLayout(page);
    // Sections go in front of the "add" page. While Load is still creating them that page is not
    // in the tab widget, indexOf gives -1 and they are appended.
    PageControl1->insertTab(PageControl1->indexOf(tsAddTov) < 0 ? PageControl1->count() : PageControl1->indexOf(tsAddTov), page, name);
    return page;
}

QString TTEtapTransp::GoodsTargetAlias() const
{
    return gcbTovTablesP->currentIndex() < 0 ? QString() : gcbTovTablesP->currentText().section(u'=', 0, 0);
}

// Sections have no database choice of their own: whether the file line or the table list counts
// depends on the stage's source.
QString TTEtapTransp::GoodsSourceName() const
{
    if (FileSource()) return geTovTableI->text().trimmed();
    return gcbTovTablesI->currentIndex() < 0 ? QString() : gcbTovTablesI->currentText();
}

// In SQL mode the key is not built with the formula constructor, so the F7 hint goes; LookUp
// refuses the key in that mode as well.
void TTEtapTransp::SqlModeChanged()
{
    lJFPT->setText(T(gcbCodeTovIsSQL->isChecked() ? SqlKeyLabel : FormulaKeyLabel));
    geCodeTovTov->setToolTip(gcbCodeTovIsSQL->isChecked() ? QString() : QStringLiteral("F7 - Конструктор"));
}

TGoodsValues TTEtapTransp::GoodsValues() const
{
    TGoodsValues g;
    // The code of the section last loaded into the panel. It ties the values below to their stored
    // section when SaveStage writes them.
    g.Code = goodsCode_;
    g.Name = geTovName->text();
    g.Target = GoodsTargetAlias();
    g.Source = GoodsSourceName();
    g.MainKey = geCodeTovIst->text();
    g.SqlMode = gcbCodeTovIsSQL->isChecked();
    g.GoodsKey = geCodeTovTov->text();
    g.KeyField = geTovAutoIncTov->text();
    g.Relation = geTovRelExpr->text();
    g.AutoInc = geAutoIncTov->text();
    return g;
}

// Moves the shared panel to a section's page and loads the section. Throws when the stage has no
// target or source or the section is not stored; PageChanging then goes back to the tab left.
void TTEtapTransp::ShowSection(QWidget* page)
{
    if (TargetAlias().isEmpty() || SourceName().isEmpty()) throw Exception(T(NeedBoth));
    const int code = page->property("goods").toInt();
    bool found = false;
    // The code in the edit may differ from the stored one while a rename is unsaved, so sections
    // are looked up under the code at load first and under the typed code next.
    for (const TGoodsValues& g : ReadGoodsSections(names_, codeAtLoad_.isEmpty() ? geEtap->text().trimmed() : codeAtLoad_))
        found = found || g.Code == code;
    if (!found)
        for (const TGoodsValues& g : ReadGoodsSections(names_, geEtap->text().trimmed())) found = found || g.Code == code;
    if (!found) throw Exception(T(NoSection).arg(code));
    // Adding the panel to this layout reparents it, which takes it off the section page that held
    // it before.
    page->layout()->addWidget(pTov);
    pTov->show();
    {
        // The first page is set without the panel's own handler running, so lastGoodsPage_ has to
        // be set by hand.
        QSignalBlocker block(pcTov);
        pcTov->setCurrentWidget(tsTovProem);
        lastGoodsPage_ = 0;
    }
    // Another section may read another table, so the source opened for the previous one is dropped
    // and opened again on demand.
    goodsSource_.reset();
    LoadGoodsSection(code);
}

void TTEtapTransp::LoadGoodsSection(int code)
{
    // Filling the controls is not a change by the user. Both flags are saved here and put back on
    // success and on failure, or a failed load would leave SetModified muted.
    const bool wasModified = modified_;
    const bool wasLoading = loading_;
    loading_ = true;
    try {
        TGoodsValues g;
        bool found = false;
        // Looks under both codes. When both hold the section, the later assignment wins, which is
        // the one under the code now in the edit.
        for (const QString& stage : {codeAtLoad_, geEtap->text().trimmed()})
            for (const TGoodsValues& s : ReadGoodsSections(names_, stage))
                if (s.Code == code) {
                    g = s;
                    found = true;
                }
        if (!found) throw Exception(T(SectionNotFound));
        // Renames the current tab, so the section's page must be current when this method is
        // called.
        PageControl1->setTabText(PageControl1->currentIndex(), g.Name);
        geTovName->setText(g.Name);
        geCodeTovTov->setText(g.GoodsKey);
        gcbCodeTovIsSQL->setChecked(g.SqlMode);
        SqlModeChanged();
        geCodeTovIst->setText(g.MainKey);
        geTovAutoIncTov->setText(g.KeyField);
        geTovRelExpr->setText(g.Relation);
        geAutoIncTov->setText(g.AutoInc);
        // The target is saved as a bare alias while the items read "alias=caption", hence the
        // comparison of the part before "=". An alias missing from the list leaves the box
        // unselected.
        gcbTovTablesP->setCurrentIndex(g.Target.isEmpty() ? -1 : FindItem(gcbTovTablesP, g.Target, true, Qt::CaseInsensitive));
        if (FileSource()) {
            geTovTableI->setText(g.Source);
        } else if (!g.Source.isEmpty()) {
            int i = FindItem(gcbTovTablesI, g.Source, false, Qt::CaseSensitive);
            // A saved table that the database no longer lists is added to the box. Otherwise the
            // box would show nothing, and the next save would store an empty name.
            if (i < 0) {
                gcbTovTablesI->addItem(g.Source);
                i = gcbTovTablesI->count() - 1;
            }
            gcbTovTablesI->setCurrentIndex(i);
        } else {
            gcbTovTablesI->setCurrentIndex(-1);
        }
        // An empty alias means that the grid has not been set up. This is done for the first
        // section shown; later ones change the restriction alone.
        if (TfCtlTovFields->TfAlias().isEmpty()) {
            TfCtlTovFields->SetTfAlias(QStringLiteral("TRANS_FL"));
            TfCtlTovFields->SetShowStatusPanel(false);
            if (readOnly_) TfCtlTovFields->Table().ReadOnly = true;
        }
        // Limits the grid to one section of one stage. For stage "A1" and section 3 the keys are
        // ETAP = "A1" and TOVRAZD = "3".
        TRestrictInfo& r = TfCtlTovFields->RestrictInfo();
        r.NumKeyFields = 2;
        r.KeyField[0] = QStringLiteral("ETAP");
        r.KeyField[1] = QStringLiteral("TOVRAZD");
        r.NumKeyVals = 2;
        r.KeyVal[0] = geEtap->text().trimmed();
        r.KeyVal[1] = QString::number(code);
        if (TfCtlTovFields->Active()) TfCtlTovFields->ApplyRestriction();
        // From here on GoodsValues, and so SaveStage, write the panel's contents to this section.
        goodsCode_ = code;
    } catch (...) {
        loading_ = wasLoading;
        modified_ = wasModified;
        throw;
    }
    loading_ = wasLoading;
    modified_ = wasModified;
    // A stage not stored yet may be saved even if nothing was typed.
    gbSave->setEnabled(modified_ || isNew_);
}

void TTEtapTransp::AddGoodsSectionPage()
{
    try {
        RequireAdministratorRight();
        // The section is stored before its tab exists. Making the tab current runs PageChanging
        // and ShowSection, which reads the section from the store and throws if it is not there.
        const int code = AddGoodsSection(names_, geEtap->text().trimmed());
        QWidget* page = AddSectionPage(T(NewSection), code);
        PageControl1->setCurrentWidget(page);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTEtapTransp::DeleteGoodsSectionPage()
{
    QWidget* page = PageControl1->currentWidget();
    const int code = page ? page->property("goods").toInt() : 0;
    // The current tab is not a goods section, so there is nothing to delete.
    if (code == 0) return;
    if (ShowMsgBox(T(AskDeleteSection), windowTitle(), QStringLiteral("YN")) != mrYes) return;
    try {
        // Pending changes to the stage are written first; if that fails, nothing is deleted. The
        // grid and the source are then closed before the section's rows go.
        SaveStage();
        if (TfCtlTovFields->Active()) TfCtlTovFields->SetActive(false);
        goodsSource_.reset();
        DeleteGoodsSection(names_, code);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    pTov->hide();
    // The panel is a child of the page deleted below and would be destroyed with it, along with
    // its controls that the other sections use.
    pTov->setParent(this);
    {
        // Removing the current tab selects another one, which would run PageChanging. With signals
        // blocked, lastPage_ must be brought up to date here.
        QSignalBlocker block(PageControl1);
        PageControl1->removeTab(PageControl1->indexOf(page));
        PageControl1->setCurrentWidget(tsPriem);
        lastPage_ = PageControl1->currentIndex();
    }
    // removeTab takes the page out of the tab widget but does not delete it.
    page->deleteLater();
}

void TTEtapTransp::GoodsSourceChosen()
{
    SetModified(true);
    try {
        // The grid has to be active for its rows to be counted and deleted.
        if (!TfCtlTovFields->Active()) TfCtlTovFields->SetActive(true);
        TXTable& t = TfCtlTovFields->Table();
        // The section's map goes only when the user agrees, as for the stage's source.
        if (!t.IsEmpty() && ShowMsgBox(T(ClearMap), T(ClearMapCaption), QStringLiteral("YN")) == mrYes) {
            t.First();
            while (!t.IsEmpty()) t.Delete();
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // The open table belongs to the previous choice. Without the reset OpenGoodsSourceTable would
    // go on returning it.
    goodsSource_.reset();
    if (GoodsSourceName().isEmpty()) {
        TfCtlTovFields->SetActive(false);
        return;
    }
    // Showing the fields page leads to GoodsFieldsPage, which fills an empty map from the new
    // source. If the user kept the old rows, nothing is generated.
    pcTov->setCurrentWidget(tsTovFields);
}

// Opens the section's source once and keeps it until goodsSource_ is reset. An empty name or a
// monthly file that is not found gives false without a message, while an exception is shown here.
bool TTEtapTransp::OpenGoodsSourceTable()
{
    if (goodsSource_) return true;
    QString name = GoodsSourceName();
    try {
        if (name.isEmpty()) return false;
        // A file whose name ends in "гмм", with or without an extension, is a pattern for monthly
        // files: both "SALEгмм" and "SALEгмм.dbf" match. FindMonthlyFile supplies the actual file
        // to open.
        if (FileSource() && (name.right(3).compare(QStringLiteral("гмм"), Qt::CaseInsensitive) == 0 ||
                             QFileInfo(name).completeBaseName().right(3).compare(QStringLiteral("гмм"), Qt::CaseInsensitive) == 0)) {
            QString path = name;
            if (QFileInfo(path).isRelative()) path = QDir(Session().InstallationDir()).filePath(path);
            name = FindMonthlyFile(path);
            if (name.isEmpty()) return false;
        }
        // An empty alias goes with a name that is a file; otherwise the table is looked for under
        // the stage's database alias.
        goodsSource_ = OpenTransportSource(FileSource() ? QString() : gcbDbAliasesP->currentText(), name);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    return true;
}

namespace {

// The names of a source's columns; none while it is not open.
QStringList ColumnNames(const TDataSet* source)
{
    QStringList names;
    if (source)
        for (int i = 0; i < source->Fields().Count(); ++i) names << source->Fields()[i].FieldName();
    return names;
}

}  // namespace

// Prepares the section's map page. It throws when the target or source is missing, and the page
// handler then restores the previous page.
void TTEtapTransp::GoodsFieldsPage()
{
    if (!TfCtlTovFields->Active()) {
        if (GoodsTargetAlias().isEmpty() || GoodsSourceName().isEmpty()) throw Exception(T(NeedBoth));
        TfCtlTovFields->SetActive(true);
    }
    // Saved first, so that the rows generated below belong to a stage and section already stored
    // under the code in the edit.
    if (modified_ && !readOnly_) SaveStage();
    // The result is not needed: with no open source ColumnNames gives an empty list, and the map
    // is generated from the target alone.
    OpenGoodsSourceTable();
    TXTable& t = TfCtlTovFields->Table();
    TTblInfo target;
    // Rows are generated for an empty map alone, so a map edited by the user is not added to on
    // later visits.
    if (!t.IsEmpty() || readOnly_ || !GetTblMan()->GetTblInfo(GoodsTargetAlias(), target)) return;
    AppendMapRows(*TfCtlTovFields, GeneratedGoodsMap(target, ColumnNames(goodsSource_.get())), goodsCode_, false);
}

// Fills the form for a new stage or an existing one. The passed dataset supplies the mode and the
// stage code; the stored values are read afresh through ReadStageValues.
void TTEtapTransp::Load(TDataSet& stages)
{
    inCreate_ = true;
    try {
        isNew_ = stages.State() == dsInsert;
        setWindowTitle(T(isNew_ ? NewCaption : EditCaption));
        TField* code = stages.FindField(names_.Stages.FieldNameByAlias(QStringLiteral("ETAP")));
        const QString current = code && !code->IsNull() ? code->AsString().trimmed() : QString();
        TStageValues v;
        if (isNew_) {
            // A code already given to the inserted record is kept; otherwise the next free one is
            // proposed.
            geEtap->setText(Blank(current) ? NextStageCode() : current);
        } else {
            if (!ReadStageValues(names_, current, v)) throw Exception(T(TransportText::NoStage).arg(current));
            geEtap->setText(v.Code);
            geName->setText(v.Name);
            geFiltr_Sql->setText(v.FilterSql);
            geFiltr_Jpft->setText(v.FilterFml);
            geFdatei_Sql->setText(v.DateSql);
            geFdatei_Jpft->setText(v.DateFml);
            geDupPriem->setText(v.DupField);
            geDatePriem->setText(v.DateField);
            geAutoInc->setText(v.AutoInc);
            gcbGMMFile->setChecked(v.Monthly);
            cbG_X_ZebSql->setChecked(v.OwnJournal);
            gcbNoTranspDup->setChecked(v.SkipDuplicates);
            lTranspDate->setText(TransportDateText(v.Mtran));
        }
        // The code under which the stage is stored. SaveStage passes it on, so that a stage whose
        // code was edited is still found.
        codeAtLoad_ = geEtap->text();
        QStringList tables;
        TTblCollect& items = GetTblMan()->GetItems();
        for (int i = 0; i < items.Count(); ++i) tables << items.GetItem(i)->Info.Alias + u'=' + items.GetItem(i)->Info.Caption;
        tables.sort(Qt::CaseInsensitive);
        gcbTables->addItems(tables);
        // Filling an empty box selects its first item. Without this a stage would seem to have a
        // target that nobody chose.
        gcbTables->setCurrentIndex(-1);
        gcbTovTablesP->addItems(tables);
        gcbTovTablesP->setCurrentIndex(-1);
        if (!isNew_ && !Blank(v.Target)) {
            gcbTables->setCurrentIndex(FindItem(gcbTables, v.Target, true, Qt::CaseInsensitive));
            // The name was put into its edit earlier, so TargetChosen replaces it with the table's
            // caption only when the stored name is empty.
            TargetChosen();
        }
        QStringList aliases;
        Session().GetAliasNames(aliases);
        aliases.sort(Qt::CaseInsensitive);
        // This entry must stay at index 0, because FileSource recognises a file source by that
        // index. The aliases, sorted on their own, follow it.
        gcbDbAliasesP->addItem(T(PathAndFile));
        gcbDbAliasesP->addItems(aliases);
        gcbDbAliasesP->setCurrentIndex(-1);
        // A source without an alias is a file path. Values() produces the same pair, leaving the
        // alias empty for index 0.
        if (Blank(v.SourceAlias) && !Blank(v.Source)) {
            gcbDbAliasesP->setCurrentIndex(0);
            SourceDatabaseChosen();
            geTableI->setText(v.Source);
        } else if (!isNew_) {
            if (!Blank(v.SourceAlias)) {
                int i = FindItem(gcbDbAliasesP, v.SourceAlias, false, Qt::CaseSensitive);
                // An alias no longer configured is added to the list, so that opening and saving
                // the stage does not lose it.
                if (i < 0) {
                    gcbDbAliasesP->addItem(v.SourceAlias);
                    i = gcbDbAliasesP->count() - 1;
                }
                gcbDbAliasesP->setCurrentIndex(i);
            }
            // This call lists the alias's tables, so it must come before the search for the saved
            // one. It may also preselect a table named like the target, and the index set below
            // replaces that.
            SourceDatabaseChosen();
            int t = FindItem(gcbTablesI, v.Source, false, Qt::CaseSensitive);
            if (t < 0 && !Blank(v.Source)) {
                gcbTablesI->addItem(v.Source);
                t = gcbTablesI->count() - 1;
            }
            gcbTablesI->setCurrentIndex(t);
        } else {
            SourceDatabaseChosen();
        }
        // The grid gets its alias after the calls to SourceDatabaseChosen above. Until then
        // ClearMainMap returns at once; with an alias set it would delete the stored map without
        // asking, since inCreate_ is on.
        TfCtlFields->SetTfAlias(QStringLiteral("TRANS_FL"));
        TfCtlFields->SetShowStatusPanel(false);
        TRestrictInfo& r = TfCtlFields->RestrictInfo();
        r.NumKeyFields = 1;
        r.KeyField[0] = QStringLiteral("ETAP");
        r.NumKeyVals = 1;
        r.KeyVal[0] = codeAtLoad_;
        const QString tovrazd = names_.Fields.FieldNameByAlias(QStringLiteral("TOVRAZD"));
        // The rows of the goods sections lie in the same table under the same stage code. The
        // filter leaves the main map, whose section number is 0 or empty.
        TfCtlFields->Table().SetFilter(tovrazd + QStringLiteral("=0 OR ") + tovrazd + QStringLiteral("=NULL"));
        TfCtlFields->Table().SetFiltered(true);
        if (readOnly_) TfCtlFields->Table().ReadOnly = true;
        if (!isNew_)
            for (const TGoodsValues& g : ReadGoodsSections(names_, codeAtLoad_)) AddSectionPage(g.Name, g.Code);
        // Added after the sections so that it is the last tab; AddSectionPage inserts later
        // sections in front of it.
        PageControl1->addTab(tsAddTov, T(AddSection));
        gbSave->setEnabled(isNew_);
        // The handlers called above ran while SetModified was muted. From here on a change counts
        // as the user's.
        modified_ = false;
        loading_ = false;
    } catch (const std::exception& e) {
        inCreate_ = false;
        ShowAppException(e);
        // The error has been shown already. EAbort tells OpenStageSettings to give up without
        // showing it a second time.
        throw EAbort();
    }
    inCreate_ = false;
}

void TTEtapTransp::SetModified(bool value)
{
    // While controls are being filled by code, neither the flag nor the save button may react.
    if (loading_) return;
    modified_ = value;
    gbSave->setEnabled(value);
}

QString TTEtapTransp::TargetAlias() const
{
    return gcbTables->currentIndex() < 0 ? QString() : gcbTables->currentText().section(u'=', 0, 0);
}

bool TTEtapTransp::FileSource() const { return gcbDbAliasesP->currentIndex() == 0; }

QString TTEtapTransp::SourceName() const
{
    if (FileSource()) return geTableI->text().trimmed();
    return gcbTablesI->currentIndex() < 0 ? QString() : gcbTablesI->currentText();
}

void TTEtapTransp::TargetChosen()
{
    const QString alias = TargetAlias();
    if (alias == QStringLiteral("G_X")) geDupPriem->setText(QStringLiteral("NOM"));
    // Takes all that follows the first "=", so a caption that itself contains "=" stays whole:
    // "A=B=C" gives "B=C".
    lTableCaption->setText(gcbTables->currentText().section(u'=', 1));
    if (gcbTables->currentIndex() >= 0 && geName->text().isEmpty()) geName->setText(gcbTables->currentText().section(u'=', 1));
    SetModified(true);
}

// Switches the form between a file and a database alias. The old map and both open source tables
// belong to the previous database, so they are dropped before the table lists are filled again.
void TTEtapTransp::SourceDatabaseChosen()
{
    const bool file = FileSource();
    geTableI->setVisible(file);
    gcbTablesI->setVisible(!file);
    geTovTableI->setVisible(file);
    gcbTovTablesI->setVisible(!file);
    ClearMainMap();
    source_.reset();
    goodsSource_.reset();
    gcbTablesI->clear();
    gcbTovTablesI->clear();
    if (gcbDbAliasesP->currentIndex() > 0) {
        const QString alias = gcbDbAliasesP->currentText();
        TStringList list;
        try {
            GetTblMan()->GetTableNames(alias, list, true);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        for (int i = 0; i < list.Count(); ++i) {
            gcbTablesI->addItem(list[i]);
            gcbTovTablesI->addItem(list[i]);
        }
        // Adding the first item selected it. A section's table is left for the user to choose.
        gcbTovTablesI->setCurrentIndex(-1);
        // While a stage is loading, an unreachable or empty database is no reason for this
        // message.
        if (list.Count() == 0 && !loading_) ShowError(T(NoTables).arg(alias));
        const QString target = TargetAlias();
        for (int i = 0; i < gcbTablesI->count() && !target.isEmpty(); ++i)
            if (WithoutExtension(gcbTablesI->itemText(i)).compare(target, Qt::CaseInsensitive) == 0) {
                gcbTablesI->setCurrentIndex(i);
                break;
            }
        if (gcbTablesI->currentIndex() >= 0 && gcbTablesI->itemText(gcbTablesI->currentIndex()).isEmpty()) gcbTablesI->setCurrentIndex(-1);
    } else if (file && !loading_ && geTableI->text().isEmpty()) {
        // A user who picks the file entry with no name typed gets the file dialog at once. Loading
        // a stage must not open it.
        LookUp(geTableI);
    }
    SetModified(true);
}

void TTEtapTransp::ClearMainMap()
{
    TTfCtl* grid = TfCtlFields;
    // A grid without an alias has not been set up by Load yet, so there is no map to clear.
    if (!grid || grid->TfAlias().isEmpty()) return;
    try {
        if (!grid->Active()) grid->SetActive(true);
        TXTable& t = grid->Table();
        if (!t.IsEmpty()) {
            // While the form is being created the rows go without a question; later the user
            // decides and may keep them.
            if (inCreate_ || ShowMsgBox(T(ClearMap), T(ClearMapCaption), QStringLiteral("YN")) == mrYes) {
                t.First();
                while (!t.IsEmpty()) t.Delete();
            }
        }
        // The grid is switched off whatever the answer was. FieldsPage switches it on again and
        // decides whether rows must be generated.
        grid->SetActive(false);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTEtapTransp::SourceTableChosen()
{
    source_.reset();
    SetModified(true);
    ClearMainMap();
    // Changing the page runs PageChanging, which saves the stage, opens the new source and
    // generates a map if the old one was cleared.
    PageControl1->setCurrentWidget(tsFields);
}

void TTEtapTransp::SourceFileChosen()
{
    const QString name = geTableI->text().trimmed();
    // A name ending in "гмм" ticks the monthly box. Another name leaves the box as the user set
    // it.
    if (name.right(3).compare(QStringLiteral("гмм"), Qt::CaseInsensitive) == 0) gcbGMMFile->setChecked(true);
    SetModified(true);
    ClearMainMap();
    source_.reset();
    if (!name.isEmpty()) PageControl1->setCurrentWidget(tsFields);
}

// Opens the stage's source once and keeps it in source_ until a new choice resets it. Failures are
// reported here, so callers just stop on false.
bool TTEtapTransp::OpenSourceTable()
{
    if (source_) return true;
    QString name = SourceName();
    try {
        if (name.isEmpty()) throw Exception(T(NoSourceName));
        const QString base = QFileInfo(name).completeBaseName();
        if (FileSource() && (name.right(3).compare(QStringLiteral("гмм"), Qt::CaseInsensitive) == 0 ||
                             base.right(3).compare(QStringLiteral("гмм"), Qt::CaseInsensitive) == 0)) {
            QString path = name;
            // A relative path counts from the installation directory, not from the current
            // directory of the process.
            if (QFileInfo(path).isRelative()) path = QDir(Session().InstallationDir()).filePath(path);
            const QString found = FindMonthlyFile(path);
            if (found.isEmpty()) {
                ShowWarning(T(NoMonthly));
                return false;
            }
            name = found;
        }
        source_ = OpenTransportSource(FileSource() ? QString() : gcbDbAliasesP->currentText(), name);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    return true;
}

void TTEtapTransp::PageChanging(int index)
{
    // The tab widget has already switched, so the page being left is known only from lastPage_.
    // Code that changes tabs with signals blocked must update it too.
    const int left = lastPage_;
    lastPage_ = index;
    QWidget* leftPage = PageControl1->widget(left);
    QWidget* page = PageControl1->widget(index);
    const bool toSection = page && page->property("goods").toInt() != 0;
    // Work is needed when a field page or section is entered, or when a section with unsaved
    // changes is left. Other switches end here.
    if (page != tsFields && !toSection && !(leftPage && leftPage->property("goods").toInt() != 0 && modified_)) return;
    try {
        // A goods section left with changes is saved with the stage.
        if (leftPage && leftPage != page && leftPage->property("goods").toInt() != 0 && modified_ && !readOnly_) SaveStage();
        if (page == tsFields) FieldsPage();
        else if (toSection) ShowSection(page);
    } catch (const EAbort&) {
        // Goes back to the tab left, with signals blocked so that this does not run as another
        // page change.
        QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(left);
        lastPage_ = left;
    } catch (const std::exception& e) {
        {
            QSignalBlocker block(PageControl1);
            PageControl1->setCurrentIndex(left);
            lastPage_ = left;
        }
        ShowAppException(e);
    }
}

void TTEtapTransp::FieldsPage()
{
    if (!TfCtlFields->Active()) {
        if (TargetAlias().isEmpty() || SourceName().isEmpty()) throw Exception(T(NeedBoth));
        TfCtlFields->SetActive(true);
    }
    // The stage must be stored before map rows refer to its code. Saving also moves the grid's
    // restriction to a changed code.
    if (modified_ && !readOnly_) SaveStage();
    OpenSourceTable();
    TXTable& t = TfCtlFields->Table();
    TTblInfo target;
    if (!t.IsEmpty() || readOnly_ || !GetTblMan()->GetTblInfo(TargetAlias(), target)) return;
    // Section 0 is the main map. The grid's restriction covers the stage code alone, so the
    // section number has to be written into the rows.
    AppendMapRows(*TfCtlFields, GeneratedMainMap(target, ColumnNames(source_.get())), 0, true);
}

// The generated rows of a map appended to its grid (which stays off meanwhile), each with the
// stage's code and its goods section: set always, or (`always` off) only where the grid's key
// restriction has not given it already.
void TTEtapTransp::AppendMapRows(TTfCtl& ctl, const std::vector<TMapRow>& rows, int section, bool always)
{
    TXTable& t = ctl.Table();
    const auto name = [&](const char* alias) { return names_.Fields.FieldNameByAlias(QLatin1String(alias)); };
    // The grid is disabled while rows are appended and enabled again on both ways out, by the
    // catch block or after it.
    ctl.setEnabled(false);
    try {
        for (const TMapRow& row : rows) {
            t.Append();
            // The grid's key restriction gives the new row its stage code.
            TField& etap = t.FieldByName(name("ETAP"));
            if (etap.AsString().trimmed() != geEtap->text().trimmed()) etap.SetAsString(geEtap->text().trimmed());
            TField& part = t.FieldByName(name("TOVRAZD"));
            // In a section's grid the restriction covers TOVRAZD as well: for section 3 a new row
            // already holding 3 is left alone. For the main map the value is set even when an
            // empty field reads as 0.
            if (always || part.AsInteger() != section) part.SetAsInteger(section);
            t.FieldByName(name("NAME")).SetAsString(row.Name);
            t.FieldByName(name("PRIEM")).SetAsString(row.Priem);
            if (!row.Expression.isEmpty()) t.FieldByName(name("ISTOCH_EXP")).SetAsString(row.Expression);
            t.Post();
        }
    } catch (...) {
        ctl.setEnabled(true);
        throw;
    }
    ctl.setEnabled(true);
    t.First();
}

TStageValues TTEtapTransp::Values() const
{
    TStageValues v;
    v.Code = geEtap->text();
    v.Name = geName->text();
    v.Source = SourceName();
    // Index 0 is the file entry and -1 means no choice; both store an empty alias.
    v.SourceAlias = gcbDbAliasesP->currentIndex() > 0 ? gcbDbAliasesP->currentText() : QString();
    v.FilterSql = geFiltr_Sql->text();
    v.FilterFml = geFiltr_Jpft->text();
    v.DateSql = geFdatei_Sql->text();
    v.DateFml = geFdatei_Jpft->text();
    v.Target = TargetAlias();
    v.DupField = geDupPriem->text();
    v.DateField = geDatePriem->text();
    v.AutoInc = geAutoInc->text();
    v.OwnJournal = cbG_X_ZebSql->isChecked();
    v.Monthly = gcbGMMFile->isChecked();
    v.SkipDuplicates = gcbNoTranspDup->isChecked();
    // toInt gives 0 for a group code that is not a number.
    v.Group = groupCode_.toInt();
    return v;
}

// Writes the stage and the section in the panel, then brings the form in line with what was
// stored. It throws on failure, and its callers decide what happens to the page or window.
void TTEtapTransp::SaveStage()
{
    RequireAdministratorRight();
    TStageValues v = Values();
    const TGoodsValues goods = GoodsValues();
    SaveStageValues(
        names_, v, isNew_, isNew_ ? QString() : codeAtLoad_,
        [](const QString& code) { return ShowMsgBox(T(CodeUsed).arg(code), T(CodeUsedCaption), QStringLiteral("YN")) == mrYes; },
        // The current goods section is written with the stage, a new stage's first save too.
        [&] {
            // Uses v.Code as it stands when the callback runs, not the text of the edit.
            if (goods.Code != 0) WriteGoodsSection(names_, v.Code, goods);
        });
    // The code is shown from v, which SaveStageValues was given to work on. From here the stage
    // counts as existing under this code, so the next save is an update.
    geEtap->setText(v.Code);
    isNew_ = false;
    codeAtLoad_ = v.Code;
    modified_ = false;
    gbSave->setEnabled(false);
    setWindowTitle(T(EditCaption));
    TRestrictInfo& r = TfCtlFields->RestrictInfo();
    // After a change of code the grid must be restricted to the new one; with the old key it would
    // look for rows under the former code. If the code is the same, a refresh shows what the save
    // changed.
    if (r.KeyVal[0] != v.Code) {
        r.KeyVal[0] = v.Code;
        if (TfCtlFields->Active()) TfCtlFields->ApplyRestriction();
    } else if (TfCtlFields->Active()) {
        TfCtlFields->Table().Refresh();
    }
    TRestrictInfo& g = TfCtlTovFields->RestrictInfo();
    // KeyVal of this grid is set by LoadGoodsSection, so it is touched only once a section has
    // been loaded.
    if (goodsCode_ != 0 && g.KeyVal[0] != v.Code) {
        g.KeyVal[0] = v.Code;
        if (TfCtlTovFields->Active()) TfCtlTovFields->ApplyRestriction();
    }
    RefreshTableForms(QStringLiteral("TRANSP"));
}

void TTEtapTransp::EditSpecialFills()
{
    try {
        // The dialog keeps references to both lists, so they are declared before it and outlive
        // it.
        TFieldList fields;
        TSpecFillList fills;
        QStringList filled;
        const QString code = geEtap->text().trimmed();
        ReadStageFills(names_, code, fields, fills, filled);
        TFEtapTransp2 dialog(fields, fills, this);
        // Nothing is written after a cancel, nor after an OK without changes.
        if (dialog.exec() != QDialog::Accepted || !fills.IsModified()) return;
        WriteStageFills(names_, code, filled, fills);
        if (TfCtlFields->Active()) TfCtlFields->Table().Refresh();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

bool TTEtapTransp::ChooseTargetField(QString& field)
{
    TTblInfo info;
    if (TargetAlias().isEmpty() || !GetTblMan()->GetTblInfo(TargetAlias(), info)) {
        // The fields offered are those of the target table, so a target must be chosen and known
        // to the table manager. On false the caller's value is unchanged.
        ShowError(T(NeedTarget));
        return false;
    }
    const TTblField* f = SelectTblField(info, info.Fields.Count() > 0 ? info.Fields.GetItem(0)->Alias : QString(), this);
    if (!f) return false;
    field = f->Alias;
    return true;
}

// Lets the user build a formula over the fields of the stage's source, which must be open for its
// fields to be offered. The text is replaced only when the constructor is confirmed.
bool TTEtapTransp::EditFormula(QString& text)
{
    if (SourceName().isEmpty()) {
        ShowError(T(NeedSource));
        return false;
    }
    if (!OpenSourceTable()) return false;
    TEvaluate ev;
    ev.SetUseTabTran(true);
    ev.SetText(text);
    auto* ids = new TEvIdsDB(QStringLiteral("MY DB"));
    ev.AddIds(ids, true, true);
    // Formulas refer to the source by its file name without folder and extension: "data/sales.dbf"
    // is known as "sales". CheckFormula must register the same name, or formulas built here would
    // not pass it.
    ids->AddDataSet(source_.get(), TEvSId(WithoutExtension(QFileInfo(SourceName()).fileName())));
    if (!ShowExprBuilder(ev, 7, QString())) return false;
    text = ev.GetText();
    return true;
}

bool TTEtapTransp::CheckFormula(QLineEdit* edit)
{
    const QString text = edit->text().trimmed();
    // An empty formula is allowed. If the source cannot be opened the names cannot be resolved, so
    // the text is accepted rather than holding the user in the line.
    if (text.isEmpty() || !OpenSourceTable()) return true;
    TEvaluate ev;
    ev.SetUseTabTran(true);
    ev.SetText(text);
    auto* ids = new TEvIdsDB(QStringLiteral("MY DB"));
    ev.AddIds(ids, true, true);
    ids->AddDataSet(source_.get(), TEvSId(WithoutExtension(QFileInfo(SourceName()).fileName())));
    // The formula is parsed but not computed, so no row of the source is needed.
    ev.Flags |= TEvaluate::efSyntaxOnly;
    try {
        ev.Calc();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Serves F7 for the edits of the form. Each branch leaves a new value and sets applied; a
// cancelled choice changes neither the edit nor the modified state.
void TTEtapTransp::LookUp(QLineEdit* edit)
{
    if (readOnly_) return;
    QString value = edit->text();
    bool applied = false;
    if (edit == geEtap) {
        try {
            value = NextStageCode();
            applied = true;
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    } else if (edit == geDupPriem || edit == geDatePriem || edit == geAutoInc) {
        applied = ChooseTargetField(value);
    } else if (edit == geFiltr_Jpft || edit == geFdatei_Jpft) {
        applied = EditFormula(value);
    } else if (edit == geTovAutoIncTov || edit == geAutoIncTov) {
        TTblInfo info;
        if (GoodsTargetAlias().isEmpty() || !GetTblMan()->GetTblInfo(GoodsTargetAlias(), info)) {
            ShowError(T(NeedGoodsTarget));
            return;
        }
        if (const TTblField* f = SelectTblField(info, info.Fields.Count() > 0 ? info.Fields.GetItem(0)->Alias : QString(), this)) {
            value = f->Alias;
            applied = true;
        }
    } else if (edit == geCodeTovIst) {
        // The key expression for the main table is built over the stage's source, unlike
        // geCodeTovTov below, which works on the section's source.
        applied = EditFormula(value);
    } else if (edit == geCodeTovTov) {
        if (gcbCodeTovIsSQL->isChecked()) return;
        if (GoodsSourceName().isEmpty()) {
            ShowError(T(NeedGoodsSource));
            return;
        }
        if (!OpenGoodsSourceTable()) return;
        TEvaluate ev;
        ev.SetUseTabTran(true);
        ev.SetText(value);
        auto* ids = new TEvIdsDB(QStringLiteral("MY DB"));
        ev.AddIds(ids, true, true);
        ids->AddDataSet(goodsSource_.get(), TEvSId(WithoutExtension(QFileInfo(GoodsSourceName()).fileName())));
        applied = ShowExprBuilder(ev, 7, QString());
        if (applied) value = ev.GetText();
    } else if (edit == geTableI || edit == geTovTableI) {
        TOpenFileArgs args;
        args.Title = T(ChooseTable);
        args.FileName = edit->text();
        args.Filter = T(AllFiles);
        value = GetPrompts().OpenFileName(args);
        // An empty name means that the file dialog was cancelled.
        applied = !value.isEmpty();
    }
    if (!applied) return;
    // setText clears the edit's own modified flag, so a later editingFinished does not handle the
    // same file name again.
    edit->setText(value);
    SetModified(true);
    // A file name has further effects, so it goes through the same handler as a typed one. After
    // other choices the focus moves on, except from the stage code.
    if (edit == geTableI) SourceFileChosen();
    else if (edit == geTovTableI) GoodsSourceChosen();
    else if (edit != geEtap) focusNextChild();
}

bool TTEtapTransp::eventFilter(QObject* watched, QEvent* event)
{
    // A list whose choice has consequences (the map cleared, the tables listed again) takes
    // the item the keys move to when it is left or Enter is pressed, not at every key.
    if (auto* box = qobject_cast<QComboBox*>(watched)) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int last = box->count() - 1;
            // -2 means that the key does not move the selection. With nothing selected (-1), Down
            // gives min(last, 0) and Up gives max(0, -2), so both land on the first item.
            int to = -2;
            // Combinations with Alt are left to the combo box, so that Alt+Down still opens its
            // list.
            if (!(key->modifiers() & Qt::AltModifier)) switch (key->key()) {
                case Qt::Key_Up: to = std::max(0, box->currentIndex() - 1); break;
                case Qt::Key_Down: to = std::min(last, box->currentIndex() + 1); break;
                case Qt::Key_Home: case Qt::Key_PageUp: to = 0; break;
                case Qt::Key_End: case Qt::Key_PageDown: to = last; break;
                default: break;
            }
            // In an empty list last is -1 and the key goes on to the box itself.
            if (to >= -1 && last >= 0) {
                box->setCurrentIndex(to);
                // setCurrentIndex does not emit activated, so the property records that the
                // consequences of the move are still due.
                box->setProperty("pending", true);
                return true;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && box->property("pending").toBool()) {
                // Cleared before the signal: the handler may move the focus to another page, and
                // the FocusOut that follows would otherwise run it a second time.
                box->setProperty("pending", false);
                emit box->activated(box->currentIndex());
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && box->property("pending").toBool()) {
            box->setProperty("pending", false);
            emit box->activated(box->currentIndex());
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F7)
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            LookUp(edit);
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

void TTEtapTransp::CallLookup(TField& field, bool goods)
{
    const QString alias = names_.Fields.FieldNameByAlias(QStringLiteral("PRIEM"));
    const QString expr = names_.Fields.FieldNameByAlias(QStringLiteral("ISTOCH_EXP"));
    QString value = field.AsString();
    bool applied = false;
    // Lookup exists for two columns, the target field and the source expression. Their aliases are
    // resolved to the table's real field names first; other columns leave applied false.
    if (field.FieldName().compare(alias, Qt::CaseInsensitive) == 0) {
        if (!goods) applied = ChooseTargetField(value);
        else {
            TTblInfo info;
            if (GoodsTargetAlias().isEmpty() || !GetTblMan()->GetTblInfo(GoodsTargetAlias(), info)) ShowError(T(NeedGoodsTarget));
            else if (const TTblField* f = SelectTblField(info, info.Fields.Count() > 0 ? info.Fields.GetItem(0)->Alias : QString(), this)) {
                value = f->Alias;
                applied = true;
            }
        }
    } else if (field.FieldName().compare(expr, Qt::CaseInsensitive) == 0) {
        if (!goods) applied = EditFormula(value);
        else if (OpenGoodsSourceTable()) {
            // The goods source is known to the map's formulas by the goods target's alias.
            TEvaluate ev;
            ev.SetUseTabTran(true);
            ev.SetText(value);
            auto* ids = new TEvIdsDB(QStringLiteral("MY DB"));
            ev.AddIds(ids, true, true);
            ids->AddDataSet(goodsSource_.get(), TEvSId(GoodsTargetAlias()));
            applied = ShowExprBuilder(ev, 7, QString());
            if (applied) value = ev.GetText();
        }
    }
    if (!applied) return;
    TXTable& t = goods ? TfCtlTovFields->Table() : TfCtlFields->Table();
    // Setting a field needs the table in edit or insert mode. A new row is already in insert mode
    // and must stay in it.
    if (t.State() != dsEdit && t.State() != dsInsert) t.Edit();
    field.SetAsString(value);
    t.Post();
}

void TTEtapTransp::CloseWith(int result)
{
    // Set just for the duration of close(), which calls closeEvent before it returns. The reset
    // matters when the user cancels and the window stays open.
    closeResult_ = result;
    // Inside the main window's MDI area the frame has to be closed, or an empty frame would
    // remain. The frame asks this widget in turn, so closeEvent can still refuse.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
    closeResult_ = 0;
}

void TTEtapTransp::CloseDeleted()
{
    ShowWarning(T(StageGone).arg(codeAtLoad_));
    // The stage's record is gone, so the window must close without offering to save it.
    modified_ = false;
    CloseWith(0);
}

void TTEtapTransp::closeEvent(QCloseEvent* event)
{
    // With the OK button changes are saved without a question, and with Cancel the user is asked.
    // In both cases a save that fails keeps the window open.
    if (modified_ && !readOnly_ && closeResult_ != 0) {
        bool save = closeResult_ == kClosedOk;
        if (closeResult_ == kClosedCancel) {
            const int answer = ShowMsgBox(T(AskSave), windowTitle(), QStringLiteral("YNC"));
            if (answer == mrCancel) {
                event->ignore();
                return;
            }
            save = answer == mrYes;
        }
        if (save) {
            try {
                SaveStage();
            } catch (const EAbort&) {
                event->ignore();
                return;
            } catch (const std::exception& e) {
                ShowAppException(e);
                event->ignore();
                return;
            }
        }
    }
    if (TfCtlFields->Active()) TfCtlFields->SetActive(false);
    QWidget::closeEvent(event);
}

// Finds a visible settings window by the code now in its edit, which may be one typed but not yet
// saved.
TTEtapTransp* FindStageSettings(const QString& code)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* w = qobject_cast<TTEtapTransp*>(widget))
            if (w->isVisible() && w->geEtap->text().trimmed() == code.trimmed()) return w;
    return nullptr;
}

void OpenStageSettings(TDataSet& stages, const QString& groupCode)
{
    TTEtapTransp* w = nullptr;
    try {
        w = new TTEtapTransp(stages, groupCode);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    if (QMdiArea* area = MainWindow().MdiArea()) {
        QMdiSubWindow* sub = area->addSubWindow(w, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        // The frame owns the form, so deleting the frame on close deletes the form too. Without an
        // MDI area the form gets the attribute itself.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(w->windowTitle());
        // SaveStage changes the form's caption when a new stage becomes an existing one, and the
        // frame has to follow.
        QObject::connect(w, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
        // The size is capped by the visible area: in a viewport of 800 by 600 the window becomes
        // 800 by 540.
        sub->resize(QSize(860, 540).boundedTo(area->viewport()->size()));
        sub->show();
        w->geEtap->setFocus();
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
}

void OpenStageSettingsByCode(const QString& code)
{
    // A stage that is already open is brought to the front, so that two windows do not edit it
    // side by side.
    if (TTEtapTransp* open = FindStageSettings(code)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget())) sub->mdiArea()->setActiveSubWindow(sub);
        else open->activateWindow();
        return;
    }
    try {
        TTransportNames names;
        TTransportNames::Load(names);
        TQuery q;
        q.DatabaseName = names.Stages.Database;
        q.SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(names.Stages.PhysicalName, names.Stages.EffectiveServerKind(), true) +
                     QStringLiteral(" WHERE ") + names.Stage("ETAP") + QStringLiteral(" = :etap");
        // The code is passed as a parameter, so quotes in it cannot break the statement.
        q.ParamByName(QStringLiteral("etap")).SetAsString(code);
        q.Open();
        if (q.Eof()) throw Exception(T(TransportText::NoStage).arg(code));
        TField* group = q.FindField(names.Stages.FieldNameByAlias(QStringLiteral("SUBCOD")));
        // The query is open for browsing, not inserting, so Load treats the stage as an existing
        // one. A missing or null group becomes "0".
        OpenStageSettings(q, QString::number(group && !group->IsNull() ? group->AsInteger() : 0));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
