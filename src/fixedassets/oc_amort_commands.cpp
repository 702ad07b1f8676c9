// The register's amortisation and mileage commands.

#include "fixedassets/oc_amort_commands.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/prompts.h"
#include "commondb/commondb_seams.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_mileage.h"
#include "fixedassets/oc_mileage_texts.h"
#include "fixedassets/oc_new_amort.h"
#include "fixedassets/oc_period.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

namespace {

using namespace OCMileageText;

QString M(const char16_t* text) { return OCMileageMessage(text); }
QString L(const char* text) { return QString::fromLatin1(text); }

// Each entry is a thin adapter with the signature the commands use. Arguments that the commands do
// not vary, such as the 1 for RunNewAmortisation, are fixed here.
TOCRegisterEngines ProgramEngines()
{
    TOCRegisterEngines e;
    e.Calculate = [](int group, bool sub, int card) { GetOCAmCalc().Calculate(group, sub, card); };
    e.RunNewAmortisation = [](int mode) { RunNewAmortisation(mode, 1); };
    e.CalcNewAmortisation = [](const QString& p, int g, bool s, int c, bool sd, const QString& d) {
        return CalcNewAmortisation(p, g, s, c, sd, d);
    };
    e.DeleteNewAmortisation = [](const QString& p, int g, bool s, int c, bool sd, const QString& d) {
        return DeleteNewAmortisation(p, g, s, c, sd, d);
    };
    e.FillMileageTable = [](int mode, const QString& department) { FillMileageTable(mode, department, true, false); };
    e.ChangeCardMileageRow = [](TTfCom& com, int mode) {
        // Without a table there is no row to change, and the call does nothing.
        if (com.Table) ChangeCardMileageRow(*com.Table, com.Table->TblInfo(), mode);
    };
    return e;
}

int Ask(TMsgKind kind, const QString& caption, const QString& text, int buttons, int defaultResult)
{
    return GetPrompts().Message(kind, caption, text, buttons, defaultResult);
}

// The callers read the answer as the position of the chosen item, counted from 0, and take a
// negative one as no choice.
int Choose(const QString& caption, const QString& prompt, const QString& items)
{
    return OCAskChoice(caption, prompt, items, 0, 0, M(ChoiceGroup));
}

QString PeriodName() { return GetOCPeriod().PeriodText(1); }

// A form shown for reading only takes no writing command.
bool MayWrite(const TTfCom& com)
{
    const TXTable* t = com.Table;
    // A form without a table passes this check; CurrentInw and RefreshTable deal with that case
    // themselves.
    if (t && (t->ReadOnly || t->FViewOnly)) {
        Ask(TMsgKind::Warning, ApplicationTitle(), M(ReadOnly), mbOK, mrOk);
        return false;
    }
    return true;
}

// The settings read afresh: a period closed in another window since counts.
bool PeriodOpen(const QString& refusal)
{
    TOCPeriod& per = GetOCPeriod();
    per.ReadSettings(true);
    if (!per.IsClosed(per.CurPeriod)) return true;
    Ask(TMsgKind::Warning, ApplicationTitle(), refusal, mbOK, mrOk);
    return false;
}

// INW of the current row; blank when the form shows no row.
QString CurrentInw(TTfCom& com)
{
    TXTable* t = com.Table;
    if (!t || !t->Active() || t->IsEmpty()) return {};
    return t->FieldByAlias(L("INW")).AsString().trimmed();
}

// Reads through com.Table unchecked, so it may be called only after CurrentInw has returned a
// number, which shows that there is an open table with a row.
int CurrentCod(TTfCom& com) { return int(FieldAsDouble(com.Table->FieldByAlias(L("COD")))); }

bool SelectedNode(const TTfCom& com, TTfTreeNodeInfo& node)
{
    // Without a form the node is reset to its defaults, so nothing from an earlier use is left in
    // it.
    node = com.Form ? com.Form->SelectedTreeNode() : TTfTreeNodeInfo{};
    return node.Selected;
}
// Positions 0 and 1 of the tree stand for everything; a node at any other position is one group or
// department.
bool StandsForAll(const TTfTreeNodeInfo& node) { return node.Position == 0 || node.Position == 1; }

void RefreshTable(TTfCom& com)
{
    if (com.Table && com.Table->Active()) com.Table->Refresh();
}

// The engine step and everything after it: an error is shown and the rest skipped.
template <class F>
void EngineStep(F&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// What the different menus of AmortGroupCommand come down to, so that the engine is called in one
// place whichever menu was shown. None calls no engine.
enum class TAction { None, All, GroupWithSub, GroupAlone, Card };

}  // namespace

TOCRegisterEngines& OCRegisterEngines()
{
    // Built at the first call and handed out by reference, so a function assigned through it stays
    // in force for later commands until ResetOCRegisterEngines.
    static TOCRegisterEngines engines = ProgramEngines();
    return engines;
}

void ResetOCRegisterEngines() { OCRegisterEngines() = ProgramEngines(); }

void AmortCardCommand(TTfCom& com)
{
    // The order matters: a form that may not write is refused first, and the period is then
    // neither read nor reported on.
    if (!MayWrite(com) || !PeriodOpen(M(OpenPeriodFirst))) return;
    const QString inw = CurrentInw(com);
    if (inw.isEmpty()) {
        Ask(TMsgKind::Warning, M(AmortCaption), M(ChooseCard), mbOK, mrOk);
        return;
    }
    const QString question = M(AskCardHead) + PeriodName() + M(AskCardMiddle) + inw + M(AskCardTail);
    if (Ask(TMsgKind::Confirmation, M(AmortCaption), question, mbYes | mbNo | mbCancel, mrYes) != mrYes) return;
    EngineStep([&] {
        // Group -1 without subgroups leaves the card code as the only thing that selects.
        OCRegisterEngines().Calculate(-1, false, CurrentCod(com));
        RefreshTable(com);
    });
}

// The menu depends on the node and on where the command began. A node for everything offers all
// groups and, if there is one, the current card. A button on a group offers the group with or
// without its subgroups and the card, while a pop-up item offers only the two group choices.
void AmortGroupCommand(TTfCom& com, TOCCommandSource source)
{
    if (!MayWrite(com) || !PeriodOpen(M(OpenPeriodFirst))) return;
    const QString inw = CurrentInw(com);
    const QString period = PeriodName();
    const QString cardItem = M(CardItem) + inw + M(ItemEnd);
    TAction action = TAction::None;
    int group = -1;
    TTfTreeNodeInfo node;
    if (!SelectedNode(com, node)) {
        // The action stays None here, so the step at the end only refreshes the table.
        Ask(TMsgKind::Warning, M(AmortCaption), M(ChooseGroup), mbOK, mrOk);
    } else if (StandsForAll(node)) {
        if (inw.isEmpty()) {
            if (Ask(TMsgKind::Confirmation, M(AmortCaption), M(AskCardHead) + period + M(AskAllGroupsTail),
                    mbYes | mbNo | mbCancel, mrYes) == mrYes)
                action = TAction::All;
        } else {
            const int answer = Choose(M(AmortCaption), M(AboutToCalc) + period, M(AllGroupsItem) + cardItem);
            // The numbers follow the order in which the items were joined: 0 is all groups, 1 is
            // the card, and anything else does nothing.
            action = answer == 0 ? TAction::All : answer == 1 ? TAction::Card : TAction::None;
        }
    } else if (source == TOCCommandSource::Button) {
        QString items = M(GroupAndSubItem) + node.Text + M(GroupAndSubTail) + M(GroupOnlyItem) + node.Text + M(ItemEnd);
        if (!inw.isEmpty()) items += cardItem;
        const int answer = Choose(M(AmortCaption), M(AboutToCalc) + period, items);
        // The third item is in the menu only when there is a current card, so answer 2 counts only
        // then.
        action = answer == 0   ? TAction::GroupWithSub
                 : answer == 1 ? TAction::GroupAlone
                 : answer == 2 && !inw.isEmpty() ? TAction::Card
                                                 : TAction::None;
    } else {
        const int answer = Choose(M(AmortCaption), M(AboutToCalc) + period + M(ForGroup) + node.Text, M(PopupGroupItems));
        action = answer == 0 ? TAction::GroupWithSub : answer == 1 ? TAction::GroupAlone : TAction::None;
    }
    EngineStep([&] {
        if (action == TAction::GroupWithSub || action == TAction::GroupAlone) {
            bool ok = false;
            group = node.Code.trimmed().toInt(&ok);
            if (!ok) group = int(node.Code.trimmed().toDouble(&ok));
            // Thrown inside the step, so the engine is not called and EngineStep shows the
            // message.
            if (!ok) throw Exception(M(ChooseGroup));
        }
        TOCRegisterEngines& e = OCRegisterEngines();
        switch (action) {
        case TAction::All: e.Calculate(-1, true, 0); break;
        case TAction::GroupWithSub: e.Calculate(group, true, 0); break;
        case TAction::GroupAlone: e.Calculate(group, false, 0); break;
        case TAction::Card: e.Calculate(-1, false, CurrentCod(com)); break;
        case TAction::None: break;
        }
        RefreshTable(com);
    });
}

// The first menu item hands the work to RunNewAmortisation, with mode 1 to calculate and 2 to
// delete. The second, when offered, treats the current card alone.
void NewAmortCommand(TTfCom& com, const QString& code)
{
    const bool calc = code == L("CALC_NEWAMORT");
    const TNewAmortWords& w = calc ? CalcWords : DeleteWords;
    const int mode = calc ? 1 : 2;
    if (!MayWrite(com) || !PeriodOpen(M(Before) + M(w.Instrumental) + M(OpenFirstTail))) return;
    const QString inw = CurrentInw(com);
    const QString caption = M(w.Caption) + M(OfAmort);
    const QString prompt = M(AboutToDo) + M(w.Accusative) + M(OfAmortFor) + PeriodName();
    const QString menu = M(MenuItem) + M(w.Genitive) + M(MenuItemTail);
    QString items = menu;
    TTfTreeNodeInfo node;
    const bool onGroup = SelectedNode(com, node) && !StandsForAll(node);
    // With a current card, a group node offers the card item for both commands. Elsewhere only
    // calculating offers it, so deleting then has a menu of one item.
    if (!inw.isEmpty() && (onGroup || calc))
        items += M(onGroup ? DoItemOnGroup : DoItem) + M(w.Accusative) + M(ForCardItem) + inw + M(ItemEnd);
    const int answer = Choose(caption, prompt, items);
    // Leaving the menu ends the command here, without a refresh.
    if (answer < 0) return;
    EngineStep([&] {
        TOCRegisterEngines& e = OCRegisterEngines();
        if (answer == 0) {
            e.RunNewAmortisation(mode);
        } else {
            // An answer above 0 means the card item, which is offered only when CurrentInw gave a
            // number, so CurrentCod has its row.
            const int cod = CurrentCod(com);
            const QString period = GetOCPeriod().CurPeriod;
            if (calc)
                e.CalcNewAmortisation(period, 0, false, cod, false, L("0"));
            else
                e.DeleteNewAmortisation(period, 0, false, cod, false, L("0"));
        }
        // Both refreshes follow the engine call, so an error above skips them.
        RefreshTableForms(L("OC_NOM"));
        RefreshTable(com);
    });
}

void MileageCardCommand(TTfCom& com)
{
    if (!MayWrite(com)) return;
    const QString inw = CurrentInw(com);
    if (inw.isEmpty()) {
        Ask(TMsgKind::Warning, M(FillCaption), M(ChooseCardToFill), mbOK, mrOk);
        return;
    }
    const int answer = Choose(M(ChangeCaption), M(AboutToChangeRow) + inw + M(RowEnd), M(RowItems));
    // Only 0 to 2 may index kModes, whose order has to follow the items of RowItems: answer 1, the
    // second item, gives mmZero.
    if (answer < 0 || answer > 2) return;
    static constexpr int kModes[] = {mmFill, mmZero, mmDelete};
    EngineStep([&] {
        OCRegisterEngines().ChangeCardMileageRow(com, kModes[answer]);
        RefreshTable(com);
    });
}

void MileageDeptCommand(TTfCom& com)
{
    if (!MayWrite(com)) return;
    int answer = -1;
    QString department;
    TTfTreeNodeInfo node;
    if (!SelectedNode(com, node)) {
        Ask(TMsgKind::Warning, M(ChangeCaption), M(ChooseDepartment), mbOK, mrOk);
    } else {
        QString items;
        if (StandsForAll(node)) {
            // The department stays blank in this case, which is how the whole tree is passed on.
            items = M(AllDepartmentItems);
        } else {
            department = node.Code;
            const QString n = node.Text + M(ItemEnd);
            // The answer is passed on as the mode itself, so these items have to stand in the
            // order of the mm constants. MileageCardCommand has no supplementing item and
            // translates its answer through kModes instead.
            items = M(FillDepartment) + n + M(ZeroDepartment) + n + M(SupplementDepartment) + n + M(DeleteDepartment) + n;
        }
        answer = Choose(M(ChangeCaption), M(AboutToChangeTable) + PeriodName(), items);
    }
    EngineStep([&] {
        // An answer outside the range of modes changes nothing, but the table is still refreshed.
        if (answer >= mmFill && answer <= mmDelete) OCRegisterEngines().FillMileageTable(answer, department);
        RefreshTable(com);
    });
}
