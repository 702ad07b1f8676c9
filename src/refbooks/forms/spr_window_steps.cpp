/*
 * Fills the reference books' window steps with closures over the window classes. Those that take a
 * component work on its TTfWndForm and return false or do nothing when it has another form or
 * none; the grid steps take an untyped pointer instead.
 */
#include "refbooks/forms/spr_window_steps.h"

#include "platform/db/field.h"
#include "queries/forms/page_help.h"
#include "refbooks/spr_handlers.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QToolButton>

namespace {

TTfWndForm* WndForm(TTfCom& com) { return dynamic_cast<TTfWndForm*>(com.Form); }

}  // namespace

void InstallSprWindowSteps()
{
    TSprWindowSteps& s = SprWindowSteps();
    // Climbs from the form through its parents. The first sub-window met decides, and one that
    // belongs to no area counts as not being a child.
    s.IsMdiChild = [](TTfCom& com) {
        TTfWndForm* form = WndForm(com);
        for (QWidget* w = form; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub->mdiArea() != nullptr;
        return false;
    };
    s.DisableScrForm = [](TTfCom& com) {
        TTfWndForm* form = WndForm(com);
        if (!form) return;
        if (QToolButton* button = form->Button(QStringLiteral("ScrFormBtn"))) button->setEnabled(false);
        if (QAction* item = form->PopupAction(QStringLiteral("ScrFormBtnClick"))) item->setEnabled(false);
        if (QAction* item = form->MainMenuAction(QStringLiteral("ScrFormBtnClick"))) item->setEnabled(false);
    };
    s.SetupRowMarks = [](TTfCom& com, const QString& keyAlias) {
        TTfWndForm* form = WndForm(com);
        if (!form || !com.Table) return;
        // The key is found by alias in the description and then by its real name among the table's
        // fields. If either is missing, no marks are set up.
        const TTblField* key = com.Table->TblInfo().FindField(keyAlias);
        TField* field = key ? com.Table->FindField(key->FieldName) : nullptr;
        if (!field) return;
        // Set up first, then handed over: the form owns the list from then on.
        auto list = std::make_unique<TInsList>();
        list->Setup(&form->Grid(), field, form->PopupMenu());
        form->SetInsList(std::move(list));
    };
    s.ToggleRowMark = [](TTfCom& com) {
        TTfWndForm* form = WndForm(com);
        if (!form || !form->InsList()) return false;
        form->InsList()->ToggleMark(false);
        return true;
    };
    s.CopyRecord = [](TTfCom& com) {
        TTfWndForm* form = WndForm(com);
        if (!form) return false;
        form->CopyRecItemClick();
        return true;
    };
    s.GridSelectedField = [](void* grid) {
        // A cast from void* checks nothing, so the caller must pass a pointer that was a
        // TXCustomDBGrid* when it was converted.
        auto* g = static_cast<TXCustomDBGrid*>(grid);
        TField* f = g ? g->SelectedField() : nullptr;
        return f ? f->FieldName() : QString();
    };
    s.HideGridEditor = [](void* grid) {
        if (auto* g = static_cast<TXCustomDBGrid*>(grid)) g->SetEditorMode(false);
    };
    s.FindHelpTopic = [](TPageHelpList& list, const QString& formName) { return list.FindContext(formName); };
    // An existing list is kept, since replacing it would lose the topics already registered.
    if (TTfSPR* spr = GetTfSPR(); spr && !spr->HelpTopics()) spr->SetHelpTopics(std::make_shared<TPageHelpList>());
}
