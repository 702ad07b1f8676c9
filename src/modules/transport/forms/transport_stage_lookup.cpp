/*
 * Lets the user pick a group of transport stages or one stage and hands the pick to the caller
 * through TTransportChoice. SelectTransportStage opens the tables, builds the window and runs it
 * modally; the two buttons and the grid's OK path all end in bbSelEtapClick. That method sets
 * IsGroup and Code before the base class closes the window, because the accepted signal copies
 * those two members into the caller's choice.
 */
#include "modules/transport/forms/transport_stage_lookup.h"

#include "common/app_exception.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "modules/transport/forms/transport_run_form.h"
#include "modules/transport/forms/transport_stages_com.h"
#include "modules/transport/transport_texts.h"
#include "platform/db/field.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "tables/xtable.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

TFLookSubTransp::TFLookSubTransp(QWidget* parent) : TFTreeLookup(parent)
{
    namespace Txt = TransportSettingsText;
    // The base form must hold OkBtn, ControlPanel2 and EditBtn under exactly these object names:
    // the pointers found here are used without a test.
    auto* ok = findChild<QPushButton*>(QStringLiteral("OkBtn"));
    ok->setText(T(Txt::GroupButton));
    ok->setToolTip(T(Txt::GroupHint));
    // "Группа" chooses the tree's group, not the grid's row.
    disconnect(ok, &QPushButton::clicked, this, nullptr);
    connect(ok, &QPushButton::clicked, this, [this] { bbSelEtapClick(false); });
    QWidget* commands = findChild<QWidget*>(QStringLiteral("ControlPanel2"));
    auto* layout = static_cast<QVBoxLayout*>(commands->layout());
    bbSelEtap = new QPushButton(T(Txt::StageButton), commands);
    bbSelEtap->setObjectName(QStringLiteral("bbSelEtap"));
    bbSelEtap->setToolTip(T(Txt::StageHint));
    layout->insertWidget(layout->indexOf(ok) + 1, bbSelEtap);
    connect(bbSelEtap, &QPushButton::clicked, this, [this] { bbSelEtapClick(true); });
    findChild<QPushButton*>(QStringLiteral("EditBtn"))->hide();
    commands->resize(commands->width(), commands->sizeHint().height());
    // A double click in the tree opens or closes the group only.
    disconnect(&Tree(), &QTreeWidget::itemDoubleClicked, this, nullptr);
    Tree().Caption1 = T(Txt::AllGroups);
    Tree().Caption2 = T(Txt::StageGroups);
    SetCaption(T(Txt::LookupCaption));
}

void TFLookSubTransp::Init(TXTable& table, TTfInfo& info, TTfCom* com)
{
    TFTreeLookup::Init(table, info, com);
    if (QAction* edit = Item("EditItem")) edit->setVisible(false);
}

void TFLookSubTransp::OkBtnClick() { bbSelEtapClick(true); }

void TFLookSubTransp::bbSelEtapClick(bool stage)
{
    TXTable& table = *Table();
    if (stage) {
        if (table.IsEmpty()) {
            ShowError(T(TransportSettingsText::StageFirst));
            return;
        }
        IsGroup = false;
        Code = table.FieldByName(table.TblInfo().FieldNameByAlias(QStringLiteral("ETAP"))).AsString().trimmed();
    } else {
        // The two top nodes stand for no group: all the stages.
        const TCodes* entry = Tree().NodeEntry(Tree().currentItem());
        IsGroup = true;
        // With no entry behind the current node the code stays empty, which together with IsGroup
        // means all groups.
        Code = entry ? entry->Code.trimmed() : QString();
    }
    // Called with its class name on purpose: a plain OkBtnClick() would reach the override above,
    // which calls this method again without end.
    TLookupForm::OkBtnClick();
}

bool SelectTransportStage(TTransportChoice& choice)
{
    // Declared before the window, so destroyed after it: the window works on tables.Stages by
    // reference, while the groups' table is moved into the form.
    TStageLookupTables tables;
    auto* form = new TFLookSubTransp(MainWindowWidget());
    std::unique_ptr<TTfLookupWindow> window = TfLookupWindowOf(form);
    try {
        OpenStageLookupTables(QString(), tables);
        form->GroupTable = std::move(tables.Groups);
        window->Init(*tables.Stages, tables.Info, nullptr);
        WidenStageTree(form);
    } catch (const std::exception& e) {
        ShowAppException(e);
        window->CloseUnshown();
        return false;
    }
    // The window goes when it closes: the choice is taken as it closes with OK.
    QObject::connect(form, &QDialog::accepted, form, [&choice, form] {
        // Runs on OK only, so a cancelled window leaves the caller's choice as it was.
        choice.IsGroup = form->IsGroup;
        choice.Code = form->Code;
    });
    return window->ShowModal();
}
