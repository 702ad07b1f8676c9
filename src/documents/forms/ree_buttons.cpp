#include "documents/forms/ree_buttons.h"

#include "documents/doc_new_current.h"
#include "documents/forms/doc_links_dialog.h"
#include "documents/forms/ree_posting_buttons.h"
#include "documents/ree_cleanup.h"
#include "documents/ree_guards.h"
#include "documents/ree_handlers.h"
#include "documents/ree_window.h"
#include "platform/db/field.h"
#include "screenforms/forms/tf_print_choice.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

namespace {

constexpr char16_t kStandardReport[] = u"Стандартный отчет по табличной форме";

// The register's window in the main window's area, not a look-up window.
bool InMdiWindow(const TTfCom& com) { return com.Form && !com.Form->IsLookup(); }

void Settlements(TTfCom& com)
{
    const auto& include = ReeWindowSteps().IncludeDocsInOplata;
    if (!include || !com.Table) return;
    const TReeCargo* cargo = TTfREE::Cargo(com);
    const bool mdi = InMdiWindow(com);
    // The contract register views the journal; any other includes its documents, the current
    // one first brought up to date.
    if (cargo && cargo->OplataKind < 0) {
        include(com, mdi ? 7 : 8);
    } else if (ReReadDocument(*com.Table) == 0) {
        include(com, mdi ? 9 : 10);
    }
}

void Links(TTfCom& com)
{
    if (!com.Table) return;
    TXTable& table = *com.Table;
    if (table.State() == dsBrowse && table.IsEmpty()) return;
    TField* type = table.FieldByArrayElement(QStringLiteral("DOC@TYP_D"), TXTable::erRaise);
    TField* id = table.FieldByArrayElement(QStringLiteral("DOC@ID"), TXTable::erRaise);
    ShowDocLinks(id->AsInteger(), type->AsInteger());
}

}  // namespace

void ReeCustButtonClick(TTfREE& ree, TTfCom& com, const QString& buttonId)
{
    if (buttonId == u"SETOPL") {
        Settlements(com);
    } else if (buttonId == u"TO_GX" || buttonId == u"DEL_GX") {
        ReePostingButtonClick(ree, com, buttonId);
    } else if (buttonId == u"DOUBLE") {
        NewDocByCurrentTf(com, false, nullptr, QString(), nullptr, 0, QString());
    } else if (buttonId == u"ID_CLEAR") {
        if (com.Table) RegisterRoutineCleanup(*com.Table);
    } else if (buttonId == u"LINKS") {
        Links(com);
    } else {
        auto* window = dynamic_cast<TTfWndForm*>(com.Form);
        if (buttonId == u"INSBUTTON" && window && window->InsList()) {
            window->InsList()->ToggleMark(false);
            return;
        }
        // The subordinate table's button opens the type's own form of it.
        QString id = buttonId;
        const TReeCargo* cargo = TTfREE::Cargo(com);
        if (cargo && !cargo->TForms.trimmed().isEmpty() && (id == u"AVOT_M" || id == u"MOVIES"))
            id = cargo->TForms.trimmed();
        else if (id == u"MOVIES")
            id = QStringLiteral("NOTHING");
        if (!ree.Buttons().Execute(com, id)) ShowNoButtonHandler(ree.Buttons(), com, id);
    }
}

void ReePrintClick(TTfREE& ree, TTfCom& com)
{
    int mode = 2;
    if (com.Info)
        if (TReePrintHook* hook = ree.FindPrintHook(com.Info->TfAlias)) {
            hook->TfInfo = com.Info;
            hook->Table = com.Table;
            hook->Handled = 1;
            hook->Handler(*hook);
            if (hook->Handled) return;
            mode = hook->Mode;
        }
    if (auto* window = dynamic_cast<TTfWndForm*>(com.Form)) PrintTfStandard(window, mode, QString::fromUtf16(kStandardReport), true);
}

void InstallReeButtons()
{
    ReeHandlerSteps().CustButtonClick = &ReeCustButtonClick;
    ReeHandlerSteps().PrintClick = &ReePrintClick;
}
