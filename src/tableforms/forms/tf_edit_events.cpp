/*
 * Edits the event procedures kept in Form.Info.EventProcs, one string for each row of Form.EvList.
 * Selecting a row unpacks its string into a radio choice, a name edit and a text editor, and
 * StoreEvent packs the three back into one string when the focus leaves them. The string itself
 * carries the kind: empty is none, one with a line feed is a text, anything else is an alias. The
 * two choosers taken from TfEditServices store directly instead of waiting for the focus.
 */
#include "tableforms/forms/tf_edit_events.h"

#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tf_edit_page_widgets.h"
#include "tableforms/forms/tf_edit_toolbar.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/tf_edit_messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using TfEditMsg::Text;

namespace {

const char EventsObject[] = "TfEditEvents";

// Each value is at once an index into EventRbtn, a page index of EventOptNoteBook and a result of
// Kind(), so the radios, the pages and these constants must keep the same order.
enum { evNone, evAlias, evText };

}  // namespace

TTfEditEvents::TTfEditEvents(TTfEditForm& form, QWidget* group) : QObject(group), Form(form)
{
    setObjectName(QLatin1String(EventsObject));
    auto* layout = new QHBoxLayout(group);
    Form.EvList = Named(new QListWidget(group), "EvList");
    Form.EvList->setMinimumWidth(230);
    layout->addWidget(Form.EvList);

    auto* right = new QVBoxLayout;
    EventActionGroup = Named(new QGroupBox(QStringLiteral(" Задается "), group), "EventActionGroup");
    auto* radios = new QHBoxLayout(EventActionGroup);
    const char* names[3] = {"RadioButton4", "RadioButton5", "RadioButton6"};
    const char16_t* captions[3] = {u"нет", u"псевдоним", u"текст"};
    for (int i = 0; i < 3; ++i) {
        EventRbtn[i] = Named(new QRadioButton(Text(captions[i]), EventActionGroup), names[i]);
        radios->addWidget(EventRbtn[i]);
        connect(EventRbtn[i], &QRadioButton::clicked, this, &TTfEditEvents::EventActionGroupClick);
    }
    radios->addStretch(1);
    right->addWidget(EventActionGroup);

    EventOptNoteBook = Named(new QStackedWidget(group), "EventOptNoteBook");
    EventOptNoteBook->addWidget(Named(new QWidget, "PageNull"));
    auto* alias = Named(new QWidget, "AliasBP");
    auto* aliasGrid = new QGridLayout(alias);
    aliasGrid->setContentsMargins(0, 0, 0, 0);
    aliasGrid->addWidget(new QLabel(QStringLiteral("Псевдоним бизнес-процедуры"), alias), 0, 0, 1, 3);
    edEventBPName = Named(new QLineEdit(alias), "edEventBPName");
    btEventBPName = TfChooserButton(alias, "btEventBPName");
    btnEventEdit = Named(new QPushButton(QStringLiteral("Редактировать"), alias), "btnEventEdit");
    btnEventEdit->setAutoDefault(false);
    aliasGrid->addWidget(edEventBPName, 1, 0);
    aliasGrid->addWidget(btEventBPName, 1, 1);
    aliasGrid->addWidget(btnEventEdit, 1, 2);
    aliasGrid->setColumnStretch(0, 1);
    aliasGrid->setRowStretch(2, 1);
    EventOptNoteBook->addWidget(alias);
    auto* source = Named(new QWidget, "SourceBP");
    auto* sourceBox = new QVBoxLayout(source);
    sourceBox->setContentsMargins(0, 0, 0, 0);
    Memo2 = Named(new QPlainTextEdit(source), "Memo2");
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    sourceBox->addWidget(Memo2);
    EventOptNoteBook->addWidget(source);
    right->addWidget(EventOptNoteBook, 1);
    layout->addLayout(right, 1);

    // With a SelectBP service the alias comes from the chooser and the edit is read-only; without
    // one it is typed by hand.
    const TTfEditServices& services = TfEditServices();
    edEventBPName->setReadOnly(bool(services.SelectBP));
    btEventBPName->setEnabled(bool(services.SelectBP));
    btnEventEdit->setEnabled(bool(services.ChooseBP));
    connect(Form.EvList, &QListWidget::currentRowChanged, this, &TTfEditEvents::EvListClick);
    connect(edEventBPName, &QLineEdit::textChanged, &Form, &TTfEditForm::TfDataChanged);
    connect(Memo2, &QPlainTextEdit::textChanged, &Form, &TTfEditForm::TfDataChanged);
    connect(btEventBPName, &QToolButton::clicked, this, &TTfEditEvents::BPNameChoose);
    connect(btnEventEdit, &QPushButton::clicked, this, &TTfEditEvents::BPListClick);
    Form.AddChooser(edEventBPName, [this] { BPNameChoose(); });
    // Leaving the editors writes the event's procedure; the focus moves before a click on the
    // list selects another event.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Moves between the radios, the name edit and the memo stay inside and store nothing. When
        // the application loses the focus, `now` is null, which counts as leaving and stores too.
        if (Inside(old) && !Inside(now)) StoreEvent();
    });
}

TTfEditEvents* TTfEditEvents::Of(TTfEditForm& form)
{
    // Found by object name among the form's descendants; null when the form holds no such object.
    return form.findChild<TTfEditEvents*>(QLatin1String(EventsObject));
}

bool TTfEditEvents::Inside(const QWidget* w) const
{
    // The event list lies outside both containers, so going to it counts as leaving the editors.
    return w && (w == EventActionGroup || w == EventOptNoteBook || EventActionGroup->isAncestorOf(w) ||
                 EventOptNoteBook->isAncestorOf(w));
}

int TTfEditEvents::Kind() const
{
    for (int i = 0; i < 3; ++i)
        if (EventRbtn[i]->isChecked()) return i;
    // With no radio checked the event counts as none, and StoreEvent then clears its procedure.
    return evNone;
}

void TTfEditEvents::EvListClick()
{
    const int row = Form.EvList->currentRow();
    // The row is -1 while nothing is selected, and a row past the end of EventProcs has no
    // procedure to show.
    if (row < 0 || row >= int(Form.Info.EventProcs.size())) return;
    // The previous value is put back at the end rather than true: ShowInfo selects the first row
    // with tracking already off, and it has to stay off for the pages filled after that.
    const bool tracking = Form.Tracking;
    Form.Tracking = false;
    for (QRadioButton* r : EventRbtn) SetRadioSilently(r, false);
    edEventBPName->clear();
    Memo2->clear();
    const QString& proc = Form.Info.EventProcs[size_t(row)];
    int kind = evNone;
    if (proc.contains(u'\n')) {
        kind = evText;
        // Drops the one line feed that StoreEvent adds: "a", line feed, "b", line feed is shown as
        // the two lines a and b.
        QString text = proc;
        text.chop(1);
        Memo2->setPlainText(text);
    } else if (!proc.isEmpty()) {
        kind = evAlias;
        edEventBPName->setText(ProcDisplayText(proc));
    }
    SetRadioSilently(EventRbtn[kind], true);
    EventOptNoteBook->setCurrentIndex(kind);
    Form.Tracking = tracking;
}

void TTfEditEvents::EventActionGroupClick()
{
    // Only the page and the modified mark change here; EventProcs waits for the focus to leave.
    // The editors are not cleared, so going to "нет" and back keeps what was typed until another
    // event is loaded.
    EventOptNoteBook->setCurrentIndex(Kind());
    Form.SetModified();
}

void TTfEditEvents::StoreEvent()
{
    const int row = Form.EvList->currentRow();
    if (Form.ReadOnly || row < 0 || row >= int(Form.Info.EventProcs.size())) return;
    QString& proc = Form.Info.EventProcs[size_t(row)];
    switch (Kind()) {
    case evAlias: proc = ProcAliasOf(edEventBPName->text()); break;
    case evText: {
        // The line feed at the end tells a text from an alias.
        QString text = Memo2->toPlainText();
        while (text.endsWith(u'\n')) text.chop(1);
        // "x" with three line feeds after it is stored with one. An empty memo becomes a lone line
        // feed, so it is loaded again as a text and not as none.
        proc = text + u'\n';
        break;
    }
    default: proc.clear();
    }
}

void TTfEditEvents::BPNameChoose()
{
    const TTfEditServices& services = TfEditServices();
    if (!services.SelectBP || Form.ReadOnly) return;
    edEventBPName->setFocus();
    QString alias, title;
    if (!services.SelectBP(&Form, alias, title)) return;
    edEventBPName->setText(DisplayTextOf(alias, title));
    // The chooser took the focus away before the name came: the event keeps it now.
    StoreEvent();
    // Needed besides the edit's own signal, because setText emits no textChanged when the chosen
    // name equals the one shown.
    Form.SetModified();
}

void TTfEditEvents::BPListClick()
{
    const TTfEditServices& services = TfEditServices();
    if (!services.ChooseBP) return;
    const QString old = ProcAliasOf(edEventBPName->text());
    QString alias = old, title;
    if (!services.ChooseBP(&Form, alias, title)) return;
    // Has to come before tracking goes off, since SetModified does nothing while it is off. Only
    // another alias counts as a change; a new title for the same alias just refreshes the display.
    if (alias != old) Form.SetModified();
    TTfTrackingOff off(Form);
    edEventBPName->setText(DisplayTextOf(alias, title));
    StoreEvent();
}

void TTfEditEvents::SetReadOnly()
{
    // The event list stays usable so that the procedures can be looked through. BPListClick does
    // not alter the description in this mode, because SetModified and StoreEvent both return on
    // ReadOnly.
    EventActionGroup->setEnabled(false);
    edEventBPName->setReadOnly(true);
    btEventBPName->setEnabled(false);
    Memo2->setReadOnly(true);
}
