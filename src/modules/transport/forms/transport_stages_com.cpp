#include "modules/transport/forms/transport_stages_com.h"

#include "admin/audit_log.h"
#include "common/app_exception.h"
#include "config/store_environment.h"
#include "commondb/commondb_seams.h"
#include "commondb/next_keys.h"
#include "configdb/forms/store_path_forms.h"
#include "modules/transport/forms/stage_settings_form.h"
#include "modules/transport/stage_settings.h"
#include "modules/transport/transport_texts.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "tableforms/tf_table_setup.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QTimer>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStyle>

#include <functional>
#include <memory>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

bool IsStages(const TDataSet& table)
{
    const auto* x = dynamic_cast<const TXTable*>(&table);
    return x && x->TblAlias().compare(QStringLiteral("TRANSP"), Qt::CaseInsensitive) == 0;
}

TXTable& X(TDataSet& table) { return static_cast<TXTable&>(table); }

QString Physical(TXTable& table, const char* alias) { return table.TblInfo().FieldNameByAlias(QLatin1String(alias)); }

// The group the tree has chosen; 0 for "all groups" or outside a tree.
int ChosenGroup(const TTfCom& com)
{
    if (!com.Form) return 0;
    const TTfTreeNodeInfo node = com.Form->SelectedTreeNode();
    return node.Selected && node.IsGroup ? node.Code.trimmed().toInt() : 0;
}

void ProposeKey(TDataSet& table, bool keepCurrent)
{
    TXTable& t = X(table);
    if (IsStages(table)) {
        TField& etap = t.FieldByName(Physical(t, "ETAP"));
        etap.SetAsString(SelectMaxValue(t, etap, u'0', keepCurrent));
        return;
    }
    TField& cod = t.FieldByName(Physical(t, "COD"));
    cod.SetAsInteger(int(NextKeyValue(t, cod, keepCurrent)));
}

// The group tree of the stages: the groups in TRANSGRP, a filter that shows a group's own stages.
void SetStageTree(TTfInfo& info)
{
    info.TreeMode = 2;
    info.GroupTable = QStringLiteral("TRANSGRP");
    info.CodeField = QStringLiteral("COD");
    info.GroupField = QStringLiteral("SUBCOD");
    info.GroupNameField = QStringLiteral("GR_NAME");
    info.FullPathField = QStringLiteral("PATH");
    info.GroupTableCodeField = QStringLiteral("SUBCOD");
    info.GroupFilterFlags = 2;
    info.GroupsEditable = true;
    if (info.TreePanelWidth < 160) info.TreePanelWidth = 160;
}

// A table of the alias, on the database of another alias when one is given.
std::unique_ptr<TXTable> TableOfDatabase(const QString& alias, const QString& database)
{
    TTblInfo described;
    GetTblMan()->ReadTblInfo(alias, described);
    if (!database.isEmpty()) described.Database = database;
    auto table = std::make_unique<TXTable>();
    table->SetTblInfo(described);
    return table;
}

}  // namespace

void WidenStageTree(QWidget* window)
{
    auto* tree = window ? window->findChild<TDBTreeView*>() : nullptr;
    if (!tree) return;
    QWidget* panel = tree;
    while (panel->parentWidget() && !qobject_cast<QSplitter*>(panel->parentWidget())) panel = panel->parentWidget();
    auto* splitter = qobject_cast<QSplitter*>(panel->parentWidget());
    if (!splitter) return;
    // Every group's name whole, its own nodes' too once they are opened.
    int needed = 0;
    const QFontMetrics metrics(tree->font());
    std::function<void(QTreeWidgetItem*, int)> measure = [&](QTreeWidgetItem* node, int depth) {
        needed = std::max(needed, metrics.horizontalAdvance(node->text(0)) + (depth + 1) * tree->indentation());
        for (int i = 0; i < node->childCount(); ++i) measure(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) measure(tree->topLevelItem(i), 0);
    needed += 2 * tree->frameWidth() + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    QList<int> sizes = splitter->sizes();
    const int at = splitter->indexOf(panel);
    if (at < 0 || sizes.size() != 2) return;
    int total = sizes[0] + sizes[1];
    if (total <= 0) total = window->width();
    // At least 160 pixels, and never more than half the window's width.
    const int width = std::min(std::max(needed, 160), std::max(160, window->width() / 2));
    if (sizes[at] >= width) return;
    sizes[1 - at] = std::max(1, total - width);
    sizes[at] = width;
    splitter->setSizes(sizes);
}

namespace {

// The stage to copy, chosen in the tree look-up of the stages and groups of another database;
// empty when the user cancels or the database's stages cannot be opened (the table says why).
QString ChooseStageOfDatabase(const QString& database)
{
    TStageLookupTables tables;
    try {
        OpenStageLookupTables(database, tables);
    } catch (const EAbort&) {
        return {};
    } catch (const std::exception& e) {
        if (tables.Stages) tables.Stages->ShowError(ExceptionText(e));
        else ShowAppException(e);
        return {};
    }
    TXTable& stages = *tables.Stages;
    std::unique_ptr<TTfLookupWindow> window = MakeTfLookupWindow(nullptr, tables.Info, std::move(tables.Groups));
    if (!window) return {};
    window->SetShortForm();
    window->Init(stages, tables.Info, nullptr);
    WidenStageTree(qobject_cast<QWidget*>(window->Form()));
    window->SetCaption(T(TransportSettingsText::CopyChoose));
    if (!window->ShowModal() || stages.IsEmpty()) return {};
    return stages.FieldByName(Physical(stages, "ETAP")).AsString().trimmed();
}

void OpenCurrentStage(TTfCom& com)
{
    TXTable* table = com.Table;
    if (!table) return;
    if (table->IsEmpty() && table->State() != dsInsert) table->Append();
    TField* etap = table->FindField(Physical(*table, "ETAP"));
    const QString code = etap && !etap->IsNull() ? etap->AsString().trimmed() : QString();
    if (TTEtapTransp* open = FindStageSettings(code)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget())) sub->mdiArea()->setActiveSubWindow(sub);
        else open->activateWindow();
        if (table->State() == dsInsert) table->Cancel();
        return;
    }
    TField* group = table->FindField(Physical(*table, "SUBCOD"));
    int code0 = group && !group->IsNull() ? group->AsInteger() : 0;
    if (table->State() == dsInsert) code0 = ChosenGroup(com);
    OpenStageSettings(*table, QString::number(code0));
    // The window writes a new stage itself when it is saved.
    if (table->State() == dsInsert) table->Cancel();
    else if (table->State() == dsEdit) table->Post();
}

// A stage's window whose stage went (alone or with its group) says so and closes.
void CloseDeletedStageWindows()
{
    TTransportNames names;
    TTransportNames::Load(names);
    QList<QPointer<TTEtapTransp>> gone;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* settings = qobject_cast<TTEtapTransp*>(w))
            if (settings->isVisible() && !settings->IsNew()) {
                TStageValues v;
                if (!ReadStageValues(names, settings->CodeAtLoad(), v)) gone << settings;
            }
    for (const QPointer<TTEtapTransp>& w : gone)
        if (w) w->CloseDeleted();
}

void BeforeDelete(TDataSet& table)
{
    auto names = std::make_shared<TTransportNames>();
    TTransportNames::Load(*names);
    TXTable& t = X(table);
    TDataSetNotify previous = t.FOnRecordDeleted;
    if (IsStages(table)) {
        const QString code = t.FieldByName(Physical(t, "ETAP")).AsString().trimmed();
        RequireAdministratorRight();
        // The maps go in the transaction of the row's own delete.
        t.FOnRecordDeleted = [names, code, previous](TDataSet& ds) {
            DeleteStageMaps(*names, code);
            if (previous) previous(ds);
        };
        return;
    }
    const int group = t.FieldByName(Physical(t, "COD")).AsInteger();
    bool withStages = false;
    if (TXTable* stages = TransportTfCom() ? TransportTfCom()->Table : nullptr; stages && !stages->IsEmpty()) {
        TAskChoiceArgs args;
        args.caption = T(TransportSettingsText::DeleteGroupCaption);
        args.prompt = T(TransportSettingsText::GroupHasStages);
        args.items = {T(TransportSettingsText::DeleteWithStages), T(TransportSettingsText::DeleteGroupOnly)};
        const int answer = GetPrompts().AskChoice(args);
        if (answer < 0) throw EAbort();
        withStages = answer == 0;
    }
    RequireAdministratorRight();
    // The tree deletes the group although it shows records: they stay, or they go with it.
    if (TransportTfCom()) TransportTfCom()->GroupRecordsStay = true;
    // Without them only the group goes: its stages keep their group code and stay under
    // "Все группы". With them the stages, their maps and sections go in the transaction of the
    // group row's own delete, so that a failing delete keeps them all.
    // The tree does not pass the group's delete to AfterDelete: once the transaction is over, the
    // stages' table is refreshed and the windows of the stages that went close (a rolled-back
    // delete leaves their stages, and the windows stay).
    t.FOnRecordDeleted = withStages ? TDataSetNotify([names, group](TDataSet&) {
        DeleteGroupStages(*names, group);
        // Noted as the other changes of the stages' descriptions are.
        TChangeMetaDataEvent event(T(TransportSettingsText::AuditDeleteGroup).arg(group));
        AuditLog().Write(&event);
        QTimer::singleShot(0, [] {
            if (TXTable* stages = TransportTfCom() ? TransportTfCom()->Table : nullptr) stages->Refresh();
            CloseDeletedStageWindows();
        });
    })
                                    : TDataSetNotify();
}

void AfterDelete(TDataSet& table)
{
    TXTable& t = X(table);
    t.FOnRecordDeleted = nullptr;
    if (!IsStages(table)) {
        if (TXTable* stages = TransportTfCom() ? TransportTfCom()->Table : nullptr) stages->Refresh();
        RefreshTableForms(QStringLiteral("TRANSP"));
    }
    CloseDeletedStageWindows();
}

}  // namespace

void OpenStageLookupTables(const QString& database, TStageLookupTables& tables)
{
    GetTfMan()->LoadInfo(QStringLiteral("TRANSP"), tables.Info, true, true);
    SetStageTree(tables.Info);
    tables.Stages = TableOfDatabase(QStringLiteral("TRANSP"), database);
    ApplyTfInfo(*tables.Stages, tables.Info);
    tables.Stages->Open();
    tables.Groups = TableOfDatabase(QStringLiteral("TRANSGRP"), database);
    tables.Groups->Open();
}

QString& TransportCopyAlias()
{
    static QString alias;
    return alias;
}

TTfCom* TransportTfCom()
{
    static TTfCom* com = nullptr;
    if (!com) {
        com = new TTfCom(nullptr);
        com->TfAlias = QStringLiteral("TRANSP");
    }
    return com;
}

void CopyTransportStage(TTfCom& com)
{
    TXTable* table = com.Table;
    if (!table || table->State() != dsBrowse) return;
    TAskChoiceArgs args;
    args.caption = T(TransportSettingsText::CopyCaption);
    args.groupCaption = T(TransportSettingsText::CopyFrom);
    args.items = {T(TransportSettingsText::CopyCurrent), T(TransportSettingsText::CopyOther)};
    args.okCaption = QStringLiteral("OK");
    args.helpContext = 210;
    const bool empty = table->IsEmpty();
    args.defaultIndex = empty ? 1 : 0;
    if (empty) args.disabledMask = 1;
    const int answer = GetPrompts().AskChoice(args);
    if (answer < 0) return;
    try {
        TTransportNames names;
        TTransportNames::Load(names);
        QString database, code;
        if (answer == 0) {
            code = table->FieldByName(Physical(*table, "ETAP")).AsString().trimmed();
        } else {
            TFGetDBAlias dialog(QString(), QApplication::activeWindow());
            dialog.Result = TransportCopyAlias();
            if (dialog.exec() != QDialog::Accepted) return;
            TransportCopyAlias() = dialog.Result;
            if (dialog.Result.trimmed().isEmpty()) throw Exception(T(TransportText::NoAlias).arg(T(TransportSettingsText::PathAndFile)));
            database = dialog.Result;
            if (!Session().IsAlias(database) && !Session().FindDatabase(database))
                throw Exception(T(TransportText::NoAlias).arg(database));
            code = ChooseStageOfDatabase(database);
        }
        if (code.isEmpty()) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString copy = CopyStage(names, database, code, ChosenGroup(com));
        QApplication::restoreOverrideCursor();
        table->Refresh();
        table->Locate(Physical(*table, "ETAP"), Variant(copy));
    } catch (const EAbort&) {
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ShowAppException(e);
        table->Refresh();
    }
}

void RegisterTransportTfCom()
{
    TTfCom* com = TransportTfCom();
    com->OnInit = [](TTfCom& c) {
        if (c.Info) SetStageTree(*c.Info);
    };
    com->OnFormCreate = [](TTfCom& c) {
        if (!c.Form) return;
        // The tree's own group commands are offered.
        if (auto* window = dynamic_cast<QWidget*>(c.Form))
            for (const char* name : {"TreeAdd", "TreeDelete"})
                if (auto* action = window->findChild<QAction*>(QLatin1String(name))) action->setVisible(true);
        c.Form->AddPopupCommand(T(TransportSettingsText::CopyCommand), QStringLiteral("CTRL+F3"), [&c] { CopyTransportStage(c); });
        // The window builds its tree as it is shown.
        if (auto* window = dynamic_cast<QWidget*>(c.Form)) QTimer::singleShot(0, window, [window] { WidenStageTree(window); });
    };
    com->OnNewRecord = [](TDataSet& table) { ProposeKey(table, false); };
    com->BeforePost = [](TDataSet& table) {
        if (table.State() == dsInsert) ProposeKey(table, true);
    };
    com->SetOnCallScrForm([](TTfCom& c) { OpenCurrentStage(c); });
    com->OnPlusRecord = [](TTfCom& c) {
        if (!c.Table) return;
        c.Table->Append();
        OpenCurrentStage(c);
    };
    com->BeforeDelete = BeforeDelete;
    com->AfterDelete = AfterDelete;
    com->OnCustButtonClick = [](TTfCom& c, const QString& button) {
        if (button.compare(QStringLiteral("DOUBLE"), Qt::CaseInsensitive) == 0) CopyTransportStage(c);
    };
}

void ShowTransportStages() { GetTfManWindows().ShowFormOf(nullptr, QStringLiteral("TRANSP"), false); }
