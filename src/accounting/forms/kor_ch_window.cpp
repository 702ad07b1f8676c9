// The window side of the KOR_CH windows: the grid's column and cell editor, the header rows'
// colour and the status line's two panels.

#include "accounting/kor_ch_form.h"
#include "platform/db/field.h"
#include "tableforms/forms/tf_grid.h"
#include "tables/xtable.h"

#include <QLabel>
#include <QStatusBar>
#include <QWidget>

namespace {

QWidget* WidgetOf(TTfCom& com) { return dynamic_cast<QWidget*>(com.Form); }

TXDBGrid* GridOf(TTfCom& com)
{
    QWidget* w = WidgetOf(com);
    return w ? w->findChild<TXDBGrid*>() : nullptr;
}

const QString kStatusName = QStringLiteral("KorChOperName");

QLabel* StatusPanel(TTfCom& com)
{
    QWidget* w = WidgetOf(com);
    return w ? w->findChild<QLabel*>(kStatusName) : nullptr;
}

}  // namespace

void InstallKorChWindowSteps()
{
    TKorChSteps& steps = KorChSteps();
    steps.SelectColumn = [](TTfCom& com, const QString& fieldName) {
        TXDBGrid* grid = GridOf(com);
        if (!grid || !com.Table) return;
        if (TField* f = com.Table->FindField(fieldName)) grid->SetSelectedField(f);
    };
    steps.SelectedColumn = [](TTfCom& com) {
        TXDBGrid* grid = GridOf(com);
        TField* f = grid ? grid->SelectedField() : nullptr;
        return f ? f->FieldName() : QString();
    };
    steps.CellEditing = [](TTfCom& com) {
        TXDBGrid* grid = GridOf(com);
        return grid && grid->EditorMode();
    };
    steps.FormCreated = [](TTfCom& com, TKorSprCargo& cargo) {
        if (TXDBGrid* grid = GridOf(com)) {
            auto before = grid->Colors.FontHook;
            TKorSprCargo* c = &cargo;
            grid->Colors.FontHook = [c, before](TField& field, QColor& color) {
                quint32 stored = 0;
                if (c->RowFontColor(field, stored)) color = ColorFromStored(stored);
                if (before) before(field, color);
            };
            grid->viewport()->update();
            if (!com.InLookup) {
                auto rowBefore = grid->OnRowChanged;
                grid->OnRowChanged = [c, rowBefore](QObject* sender) {
                    if (rowBefore) rowBefore(sender);
                    if (c->OwnCom) c->RowChanged(*c->OwnCom);
                };
            }
        }
        if (com.InLookup) return;
        QWidget* w = WidgetOf(com);
        QStatusBar* bar = w ? w->findChild<QStatusBar*>() : nullptr;
        if (!bar || StatusPanel(com)) return;
        // Two panels in place of the one message, the operation's name first; kept in view
        // whatever the window and its local copy write as messages.
        auto* name = new QLabel(bar);
        name->setObjectName(kStatusName);
        name->setFixedWidth(300);
        bar->addPermanentWidget(name);
        auto* second = new QLabel(bar);
        second->setObjectName(QStringLiteral("KorChSecondPanel"));
        bar->addPermanentWidget(second, 1);
    };
    steps.StatusText = [](TTfCom& com, const QString& text) {
        QLabel* panel = StatusPanel(com);
        if (!panel) return;
        panel->setText(text);
    };
}
