/*
 * Wires the journal windows to their grid marks, row colours, menu commands and dialogs through
 * the slots of GxJournalServices(). InstallGxJournalWindows fills those slots and then registers
 * the journal components, while FormCreate sets up a single window by hanging hooks and actions on
 * its form. The handlers keep a pointer to the window's TTfCom and look up its TGXCargo through
 * GxCargo when they run, so the TTfCom has to live as long as the form can still paint or emit
 * signals. The colour, settlement and check commands catch exceptions inside their slots: EAbort
 * ends the command quietly, any other is shown.
 */
#include "accounting/forms/gx_journal_window.h"

#include "accounting/forms/inp_oper.h"
#include "accounting/forms/show_analit.h"
#include "accounting/gx_journal_ops.h"
#include "platform/base/utf16_text.h"
#include "tableforms/form_locks.h"
#include "accounting/gx_class.h"
#include "accounting/gx_journal.h"
#include "accounting/gx_journal_texts.h"
#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

using namespace Corr_xoz;

namespace {

// The window's mark list as the journal's row colour and Ins button see it.
class TGxWindowMarks final : public QObject, public TGxRowMarks {
public:
    // The form is the QObject parent, so Qt deletes this adapter together with the window.
    TGxWindowMarks(TTfWndForm& form) : QObject(&form), form_(form) {}
    bool RowMarked(TDataSet& row) const override
    {
        // The list is asked for at each call rather than stored, and a missing list or an empty
        // key name counts as "not marked".
        TInsList* list = form_.InsList();
        if (!list || list->KeyName().isEmpty()) return false;
        TField* key = row.FindField(list->KeyName());
        // Marks are matched by the key's display text, not by its raw value, so a change in how
        // the field is shown also changes what matches.
        return key && list->IsMarkedKey(key->DisplayText());
    }
    quint32 Color() const override
    {
        TInsList* list = form_.InsList();
        return list ? ColorToStored(list->Color) : 0;
    }
    void ChooseColor() override
    {
        if (TInsList* list = form_.InsList()) list->ChooseColor();
    }
    void ToggleMark() override
    {
        if (TInsList* list = form_.InsList()) list->ToggleMark(false);
    }

private:
    TTfWndForm& form_;
};

// With a shortcut the item comes from FindMenuItemByShortCut and may be one the menu already holds
// under that key, which then takes the new caption and name. An empty shortcut appends a new item.
QAction* AddItem(TTfWndForm& form, const QString& caption, const QString& shortcut, const QString& name)
{
    QAction* item = shortcut.isEmpty() ? form.PopupMenu()->addAction(caption)
                                       : FindMenuItemByShortCut(*form.PopupMenu(), shortcut, true);
    item->setText(caption);
    item->setObjectName(name);
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut context covers the form and its children, and Qt applies it through the widgets
    // that own the action. Without this call the key would not work while the grid has the focus.
    if (!form.actions().contains(item)) form.addAction(item);
    return item;
}

bool IsMdiChild(const TTfWndForm& form) { return qobject_cast<QMdiSubWindow*>(TfWindowFrame(const_cast<TTfWndForm*>(&form))); }

void FormCreate(TTfXoz&, TTfCom& com, TGXCargo& cargo)
{
    auto* form = dynamic_cast<TTfWndForm*>(com.Form);
    if (!form || !com.Table) return;
    TXTable& table = *com.Table;
    TTfCom* c = &com;
    // Marks over NOM_PROV.
    if (const TTblField* nomProv = table.TblInfo().FindField(QStringLiteral("NOM_PROV"))) {
        TField* key = table.FindField(nomProv->FieldName);
        // A mark list the form already has is kept. The adapter below is made for either kind of
        // list, which is why it is tested separately.
        if (key && !form->InsList()) {
            auto list = std::make_unique<TInsList>();
            list->Setup(&form->Grid(), key, form->PopupMenu());
            form->SetInsList(std::move(list));
        }
    }
    if (form->InsList()) cargo.Marks = new TGxWindowMarks(*form);
    // The colour of currency lines goes before the conditions' colours of the row and the
    // marks' colour over both.
    form->Grid().Colors.RowHook = [c](TCellColors& canvas, TDataSet* dataSet) {
        // The conditions paint first and a currency line then replaces only the font, so anything
        // else they set on the canvas stays. The result is true when a currency colour was
        // applied, else the conditions' own answer.
        const bool conds = ApplyCondDrawColors(canvas, dataSet);
        TGXCargo* cg = GxCargo(*c);
        quint32 color = 0;
        if (cg && dataSet && cg->NomVFld && GxRowColor(*cg, *dataSet, color)) {
            // The marks are painted by the mark list's own hook.
            canvas.Font = ColorFromStored(color);
            return true;
        }
        return conds;
    };
    // Ctrl+F9 chooses among the journal's colours.
    QAction* colors = AddItem(*form, T(GxJournalText::ColorsCaption), QStringLiteral("Ctrl+F9"), QStringLiteral("GxColorItem"));
    // The Ctrl+F9 item may have been in the menu before with a handler of its own. It is dropped
    // before the new one is connected, or one key press would run both.
    QObject::disconnect(colors, &QAction::triggered, nullptr, nullptr);
    QObject::connect(colors, &QAction::triggered, form, [c] {
        try {
            if (TGXCargo* cg = GxCargo(*c)) ChooseGxColor(*cg, *c);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    });
    // The settlements and the analytics check, where they are installed.
    const TGxJournalServices& s = GxJournalServices();
    // Tested once, as the window is created: a service installed later adds no items to a window
    // that is already open.
    if (s.IncludeDocsInOplata) {
        struct TItem {
            const char16_t* caption;
            const char* key;
            int code;
        };
        for (const TItem& item : {TItem{GxJournalText::OplataControl, "Shift+F3", 3}, TItem{GxJournalText::OplataRelease, "Shift+F4", -2},
                                  TItem{GxJournalText::OplataView, "Shift+F5", 7}}) {
            QAction* a = AddItem(*form, T(item.caption), QString::fromLatin1(item.key), QStringLiteral("GxOplata%1").arg(item.code));
            const int code = item.code;
            QObject::connect(a, &QAction::triggered, form, [form, c, code] {
                if (!c->Table) return;
                // Only the view command depends on the window: its 7 becomes 8 when the form is
                // not an MDI child at the moment of the click. Codes 3 and -2 go through
                // unchanged.
                const int actual = code == 7 && !IsMdiChild(*form) ? 8 : code;
                try {
                    // The alias comes from the form's description when there is one, else from the
                    // TTfCom itself. The service is called only if GxLineAllowed agrees for the
                    // current line.
                    if (GxLineAllowed(c->Info ? c->Info->TfAlias : c->TfAlias, *c->Table))
                        GxJournalServices().IncludeDocsInOplata(*c->Table, true, actual, nullptr);
                } catch (const EAbort&) {
                } catch (const std::exception& e) {
                    ShowAppException(e);
                }
            });
        }
    }
    if (s.ShowAnalitCheck && !table.ReadOnly) {
        QAction* a = AddItem(*form, T(GxJournalText::AnalitCheck), QStringLiteral("Shift+F9"), QStringLiteral("GxAnalitCheck"));
        QObject::connect(a, &QAction::triggered, form, [c] {
            try {
                GxJournalServices().ShowAnalitCheck(*c);
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
        });
    } else if (QAction* a = FindMenuItemByShortCut(*form->PopupMenu(), QStringLiteral("Shift+F9"), false)) {
        // Disabled as well as hidden, so that the key does nothing either.
        a->setVisible(false);
        a->setEnabled(false);
    }
    if (table.FUseTempCargo) {
        // The filter and refresh commands load the local copy by the filter again.
        auto reroute = [form, c](QObject* sender, const char* signal, int mode, const QString& lockText) {
            // All earlier handlers of the signal go first, otherwise the standard command would
            // run beside the filtered load. The sender may be an action or a button, hence the two
            // ways to connect below.
            QObject::disconnect(sender, signal, nullptr, nullptr);
            auto run = [form, c, mode, lockText] {
                // The order matters: a locked form stops here with its message, then the table is
                // asked to leave editing, and if it is still not browsing nothing is loaded over
                // the unfinished row. A load that returns false closes the window.
                if (CheckFormLocked(form, lockText)) return;
                if (c->Table) c->Table->CheckBrowseMode();
                if (c->Table && c->Table->State() != dsBrowse) return;
                if (!LoadTableFormFiltered(*c, mode)) form->Close();
            };
            if (auto* a = qobject_cast<QAction*>(sender)) QObject::connect(a, &QAction::triggered, form, run);
            else if (auto* b = qobject_cast<QAbstractButton*>(sender)) QObject::connect(b, &QAbstractButton::clicked, form, run);
        };
        const QString filterLock = T(GxJournalText::FilterLocked);
        const QString closedLock = T(GxJournalText::OperationClosed);
        // Mode 1 goes with the filter commands and mode 2 with refresh, each with its own lock
        // message. A command the form does not have is skipped.
        if (QAction* a = form->PopupAction(QStringLiteral("FilterBtnClick"))) reroute(a, SIGNAL(triggered(bool)), 1, filterLock);
        if (QToolButton* b = form->Button(QStringLiteral("FilterBtn"))) reroute(b, SIGNAL(clicked(bool)), 1, filterLock);
        for (QAction* a : {form->PopupAction(QStringLiteral("mnRefreshClick")), form->MainMenuAction(QStringLiteral("mnRefreshClick"))})
            if (a) reroute(a, SIGNAL(triggered(bool)), 2, closedLock);
    }
    if (cargo.DayMode) {
        UpdateGxDayView(cargo, false);
        form->PopupMenu()->addSeparator();
        struct TDayItem {
            const char16_t* caption;
            const char* key;
            int tag;
            const char* name;
        };
        for (const TDayItem& item : {TDayItem{GxJournalText::NextDay, "Ctrl+PgDown", 1, "GxNextDay"},
                                     TDayItem{GxJournalText::PrevDay, "Ctrl+PgUp", 2, "GxPrevDay"},
                                     TDayItem{GxJournalText::ChooseDay, "", 3, "GxChooseDay"}}) {
            // The tag tells MoveGxDay what to do: 1 next day, 2 previous day, 3 choose a day. The
            // third has no key, so AddItem simply appends it.
            QAction* a = AddItem(*form, T(item.caption), QString::fromLatin1(item.key), QString::fromLatin1(item.name));
            const int tag = item.tag;
            QObject::connect(a, &QAction::triggered, form, [c, tag] {
                if (TGXCargo* cg = GxCargo(*c)) MoveGxDay(*cg, tag);
            });
        }
    }
}

void ShowAnalitWindow(qint32 lineId, TPlanInfo& debit, TPlanInfo& credit, TDataSet& journal, bool currency)
{
    // The arguments arrive debit first but both window classes take credit first. The two have the
    // same type, so a mix-up here would compile unnoticed.
    std::unique_ptr<TFShowAnalit> window = currency ? std::make_unique<TVShowAnalit>(lineId, journal, credit, debit)
                                                    : std::make_unique<TFShowAnalit>(lineId, journal, credit, debit);
    // A window still reporting Preparing() after construction is dropped without being shown;
    // otherwise it runs modally and is freed on return.
    if (!window->Preparing()) window->exec();
}

}  // namespace

void InstallGxJournalWindows()
{
    TGxJournalServices& s = GxJournalServices();
    s.FormCreate = FormCreate;
    s.ShowAnalitWindow = ShowAnalitWindow;
    s.PickColor = [](quint32& color) {
        const QColor chosen = QColorDialog::getColor(ColorFromStored(color), QApplication::activeWindow());
        // A cancelled colour dialog returns an invalid colour, and the caller's value then stays
        // as it was.
        if (!chosen.isValid()) return false;
        color = ColorToStored(chosen);
        return true;
    };
    s.RepaintGrid = [](TTfCom& com) {
        if (auto* form = dynamic_cast<TTfWndForm*>(com.Form)) form->Grid().viewport()->update();
    };
    s.IsMdiChild = [](TTfCom& com) {
        auto* form = dynamic_cast<TTfWndForm*>(com.Form);
        return form && IsMdiChild(*form);
    };
    InstallInpOper();
    RegisterGxJournal();
    RegisterGxVJournal();
    RegisterGxViewHandlers();
}
