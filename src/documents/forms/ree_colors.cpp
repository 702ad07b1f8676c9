#include "documents/forms/ree_colors.h"

#include "accounting/forms/ask_rgm_form.h"
#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "documents/ree_handlers.h"
#include "documents/ree_window.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_buttons.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

TTfWndForm* WndForm(TTfCom& com) { return dynamic_cast<TTfWndForm*>(com.Form); }
TLookupForm* LookupForm(TTfCom& com) { return dynamic_cast<TLookupForm*>(com.Form); }

QMenu* PopupOf(TTfCom& com)
{
    if (TTfWndForm* form = WndForm(com)) return form->PopupMenu();
    if (TLookupForm* form = LookupForm(com)) return form->PopupMenu();
    return nullptr;
}
QWidget* WidgetOf(TTfCom& com) { return dynamic_cast<QWidget*>(com.Form); }
TXDBGrid* GridOf(TTfCom& com)
{
    if (TTfWndForm* form = WndForm(com)) return &form->Grid();
    if (TLookupForm* form = LookupForm(com)) return &form->Grid();
    return nullptr;
}

// The program's key names as Qt reads them ("PgDn" is Qt's "PgDown").
QString QtKeyText(const QString& shortCut)
{
    QString text = shortCut;
    text.replace(QStringLiteral("PgDn"), QStringLiteral("PgDown"));
    return text;
}

void ShowItem(TTfCom& com, const QString& shortCut, const QString& caption, std::function<void()> run)
{
    QMenu* menu = PopupOf(com);
    QWidget* window = WidgetOf(com);
    if (!menu || !window) return;
    QAction* item = FindMenuItemByShortCut(*menu, QtKeyText(shortCut), true);
    if (!item) return;
    item->setText(caption);
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The window carries the key too, so it works with the menu closed.
    if (!window->actions().contains(item)) window->addAction(item);
    QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
    QObject::connect(item, &QAction::triggered, window, [run = std::move(run)] { run(); });
}

void HideItem(TTfCom& com, const QString& shortCut)
{
    if (QMenu* menu = PopupOf(com)) FindMenuItemByShortCut(*menu, QtKeyText(shortCut), false);
}

void BindColors(TTfREE& ree, TTfCom& com, TReeCargo& cargo)
{
    TTfWndForm* form = WndForm(com);
    TXTable* table = com.Table;
    if (!table) return;
    if (form && !form->InsList()) {
        // The rows are marked by the field a button registration of the form names, else by
        // the table's first field.
        QString keyName;
        const int entry = FindAliasedListEntry(ree.Buttons(), com);
        if (entry >= 0)
            if (const TTblField* f = table->TblInfo().FindField(ree.Buttons().Item(entry)->MarkField)) keyName = f->FieldName;
        if (keyName.isEmpty())
            if (const TTblField* first = table->TblInfo().Fields.GetItem(0)) keyName = first->FieldName;
        if (TField* key = keyName.isEmpty() ? nullptr : table->FindField(keyName)) {
            auto list = std::make_unique<TInsList>();
            list->Setup(&form->Grid(), key, form->PopupMenu());
            form->SetInsList(std::move(list));
        }
    }
    const bool listed = form && form->InsList();
    if (!cargo.NomField && !cargo.ExecutedField && !listed) return;
    TXDBGrid* grid = GridOf(com);
    if (!grid) return;
    TTfCom* c = &com;
    if (cargo.NomField || cargo.ExecutedField) {
        // The grid paints the rows other than the current one from its buffer and shows the
        // field hooks each row's own field on its reading cursor: the colour goes there. The
        // marks' hook runs after it, so a marked row shows the marks' colour.
        auto marks = grid->Colors.FontHook;
        grid->Colors.FontHook = [c, marks](TField& field, QColor& font) {
            TReeCargo* cg = TTfREE::Cargo(*c);
            if (cg && field.DataSet()) {
                quint32 color = 0;
                if (ReeRowColor(*cg, ReeRowStateOf(*cg, *field.DataSet()), color)) font = ColorFromStored(color);
            }
            if (marks) marks(field, font);
        };
        grid->viewport()->update();
    }
    QWidget* window = WidgetOf(com);
    if (QMenu* menu = PopupOf(com))
        if (QAction* item = FindMenuItemByShortCut(*menu, QLatin1String(kReeColorKey), false); item && window) {
            item->setVisible(true);
            item->setEnabled(true);
            QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
            QObject::connect(item, &QAction::triggered, window, [c] {
                try {
                    if (TTfREE* r = GetTfREE()) SetupReeColors(*r, *c);
                } catch (const EAbort&) {
                } catch (const std::exception& e) {
                    ShowAppException(e);
                }
            });
        }
}

bool AskReePeriod(const QString& kind, QString& beg, QString& end)
{
    if (kind == u"1") {
        QString month = beg;
        if (!::AskRgm(month)) return false;
        beg = end = month;
        return true;
    }
    QString first = beg, last = end;
    const bool ok = kind == u"9" ? ::AskYear(first, last) : ::AskPeriod(first, last);
    if (!ok) return false;
    beg = first;
    end = last;
    return true;
}

bool IsMdiChild(TTfCom& com)
{
    QWidget* window = WidgetOf(com);
    return window && qobject_cast<QMdiSubWindow*>(TfWindowFrame(window));
}

// The posted or part colour chosen and kept.
void ChooseColor(TReeCargo& cargo, TTfCom& com, bool part)
{
    TReeColors& colors = ReeColors();
    quint32& value = part ? colors.Part : colors.Posted;
    const QColor chosen = TInsList::PickColor ? TInsList::PickColor(ColorFromStored(value), WidgetOf(com)) : QColor();
    if (!chosen.isValid()) return;
    value = ColorToStored(chosen);
    (part ? cargo.PartColor : cargo.PostedColor) = qint32(value);
    if (cargo.NomField || cargo.ExecutedField)
        if (TXDBGrid* grid = GridOf(com)) grid->viewport()->update();
    if (TConfigDB* db = GetConfigDB())
        db->WriteStr(ReeParam(part ? TReeParam::SubColor : TReeParam::NomColor), QString::number(value));
}

}  // namespace

void SetupReeColors(TTfREE&, TTfCom& com)
{
    TReeCargo* cargo = TTfREE::Cargo(com);
    if (!cargo) return;
    TTfWndForm* form = WndForm(com);
    TInsList* list = form ? form->InsList() : nullptr;
    const bool fields = cargo->NomField || cargo->ExecutedField;
    enum { Posted, Part, Marks } which = Posted;
    auto ask = [](const QStringList& items) {
        TAskChoiceArgs args;
        args.caption = T(ReeWindowText::ColorsCaption);
        args.groupCaption = T(ReeWindowText::ColorsGroup);
        args.items = items;
        args.defaultIndex = 0;
        return GetPrompts().AskChoice(args);
    };
    if (list && !fields) {
        which = Marks;
    } else if (fields && !list) {
        if (!cargo->NomField) {
            const int choice = ask({T(ReeWindowText::ColorExecuted), T(ReeWindowText::ColorPart)});
            if (choice < 0) return;
            which = choice == 0 ? Posted : Part;
        }
    } else {
        const QString subject = cargo->NomField ? (ReeColors().ProvColor != 0 ? T(ReeWindowText::ColorNot) : QString()) +
                                                      T(ReeWindowText::ColorPosted)
                                                : T(ReeWindowText::ColorExecutedPart);
        const QStringList items = (T(ReeWindowText::ColorFor) + subject + T(ReeWindowText::ColorMarks)).split(u'\n');
        const int choice = ask(items);
        if (choice < 0) return;
        which = choice == items.size() - 1 ? Marks : choice == 0 ? Posted : Part;
    }
    if (which == Marks) {
        if (list) list->ChooseColor();
        return;
    }
    ChooseColor(*cargo, com, which == Part);
}

void InstallReeWindowForms()
{
    TReeWindowSteps& s = ReeWindowSteps();
    s.ShowItem = ShowItem;
    s.HideItem = HideItem;
    s.BindColors = BindColors;
    s.PositionedByLookup = [](TTfCom& com) {
        TTfWndForm* form = WndForm(com);
        return form && form->ChoiceMode();
    };
    s.AskPeriod = AskReePeriod;
    s.IsMdiChild = IsMdiChild;
}
