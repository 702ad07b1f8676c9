// The window side of the KOR_CH windows: the grid's column and cell editor, the header rows'
// colour and the status line's two panels.

#include "accounting/kor_ch_form.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/forms/tf_grid.h"
#include "tables/xtable.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Gives null when the form is not a widget, and the two lookups below pass that on as "not found".
QWidget* WidgetOf(TTfCom& com) { return dynamic_cast<QWidget*>(com.Form); }

TXDBGrid* GridOf(TTfCom& com)
{
    QWidget* w = WidgetOf(com);
    return w ? w->findChild<TXDBGrid*>() : nullptr;
}

// FormCreated gives the first panel this object name and StatusPanel finds it by the same name, so
// the two must stay in step.
const QString kStatusName = QStringLiteral("KorChOperName");

QLabel* StatusPanel(TTfCom& com)
{
    QWidget* w = WidgetOf(com);
    return w ? w->findChild<QLabel*>(kStatusName) : nullptr;
}

// OK (the default) and "Отмена" at the right of a dialog's last row.
QHBoxLayout* DialogButtons(QDialog& dialog, QPushButton*& ok)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // OK is handed back unconnected because the callers differ: one checks the number before
    // accepting, the other accepts at once. Cancel is wired here for both.
    ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), &dialog);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// True only when `check` let the text through. `number` then holds what `check` returned, which
// need not be the text as typed; after a cancel it is untouched.
bool AskNewOperNumber(TTfCom&, int size, const std::function<QString(const QString&)>& check, QString& number)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("KorChNewOper"));
    dialog.setWindowTitle(T(KorChText::NewOperCaption));
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(T(KorChText::NewOperLabel), &dialog));
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("GETEDIT"));
    // A size of 0 or less leaves the line edit's own default limit.
    if (size > 0) edit->setMaxLength(size);
    layout->addWidget(edit);
    QPushButton* ok = nullptr;
    layout->addLayout(DialogButtons(dialog, ok));
    // A refused number keeps the dialog open with its message.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        // Exceptions are stopped here because Qt does not support letting them pass out of a slot.
        // EAbort also leaves the dialog open, but with no message. Capturing locals by reference
        // works since exec() below keeps this function running.
        try {
            number = check(edit->text());
            dialog.accept();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
            edit->setFocus();
        }
    });
    dialog.resize(std::max(dialog.sizeHint().width(), 287), dialog.sizeHint().height());
    edit->setFocus();
    return dialog.exec() == QDialog::Accepted;
}

// Returns the position in `items`, or -1 after a cancel; an empty list gives -1 as well, even with
// OK.
int ChooseGroup(TTfCom&, const QStringList& items, int current)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("KorChGroup"));
    dialog.setWindowTitle(T(KorChText::GroupCaption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(T(KorChText::GroupLabel), &dialog);
    layout->addWidget(label);
    auto* list = new QComboBox(&dialog);
    list->setObjectName(QStringLiteral("GroupList"));
    // Splits at the first "=": "12=A=B" is listed as "12" with "A=B" kept as its name. An item
    // without "=" has an empty name.
    for (const QString& item : items) list->addItem(item.section(u'=', 0, 0), item.section(u'=', 1));
    list->setCurrentIndex(current);
    label->setBuddy(list);
    layout->addWidget(list);
    // The name of the chosen group in blue under the list.
    auto* name = new QLabel(&dialog);
    name->setObjectName(QStringLiteral("GroupName"));
    name->setStyleSheet(QStringLiteral("color: blue"));
    // The signal is connected only after the current index was set, so the first name has to be
    // written by hand.
    name->setText(list->currentData().toString());
    QObject::connect(list, &QComboBox::currentIndexChanged, name, [list, name] { name->setText(list->currentData().toString()); });
    layout->addWidget(name);
    QPushButton* ok = nullptr;
    layout->addLayout(DialogButtons(dialog, ok));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.resize(std::max(dialog.sizeHint().width(), 220), dialog.sizeHint().height());
    list->setFocus();
    return dialog.exec() == QDialog::Accepted ? list->currentIndex() : -1;
}

}  // namespace

// Fills the KorChSteps() slots. The grid and status steps look up their widget on every call and,
// if it is missing, do nothing or answer with an empty name or false.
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
            // The hook that was there before is kept and runs last, so it can still override the
            // header colour. The lambda holds a bare pointer to the cargo, which must therefore
            // outlive the grid's painting.
            auto before = grid->Colors.FontHook;
            TKorSprCargo* c = &cargo;
            grid->Colors.FontHook = [c, before](TField& field, QColor& color) {
                quint32 stored = 0;
                if (c->RowFontColor(field, stored)) color = ColorFromStored(stored);
                if (before) before(field, color);
            };
            // Asks for a repaint, so rows drawn before the hook was set take the colour too.
            grid->viewport()->update();
            if (!com.InLookup) {
                // Here the order is the other way round: the earlier handler runs first, then the
                // cargo's RowChanged. OwnCom is tested at each row change because it may be null.
                // A lookup window gets no such handler.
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
        // If the named panel exists already, a repeated call does not add a second pair.
        if (!bar || StatusPanel(com)) return;
        // Two panels in place of the one message, the operation's name first; kept in view
        // whatever the window and its local copy write as messages.
        auto* name = new QLabel(bar);
        name->setObjectName(kStatusName);
        // The first panel keeps 300 pixels, and the stretch of 1 gives the second the room that
        // remains.
        name->setFixedWidth(300);
        bar->addPermanentWidget(name);
        auto* second = new QLabel(bar);
        second->setObjectName(QStringLiteral("KorChSecondPanel"));
        bar->addPermanentWidget(second, 1);
    };
    steps.AskNewOperNumber = &AskNewOperNumber;
    steps.ChooseGroup = &ChooseGroup;
    steps.StatusText = [](TTfCom& com, const QString& text) {
        QLabel* panel = StatusPanel(com);
        // Lookup windows get no panel from FormCreated, so their status text is dropped here.
        if (!panel) return;
        panel->setText(text);
    };
}
