/*
 * A modal dialog that shows and changes the properties of a designer's selected controls or, when
 * asked to or when nothing is selected, of the form itself. Build makes the widgets, then Open
 * reads the values and picks mode_: 0 for one control, 1 for several, 2 for the form. Selected
 * controls can add tabs of their own through PageOp. On OK the layout fields and then the pages
 * are checked before anything is written; ApplyControls or ApplyForm writes the layout, and done
 * tells the pages how the dialog ended.
 */
#include "screenforms/forms/wiz_inspect.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "screenforms/forms/wiz_engine.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/wiz_messages.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/mas_ob.h"
#include "tableforms/places_messages.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

QString None() { return T(PlaceText::NoTableForm); }

void Say(const QString& text) { GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

// The leading whole number of a text, 0 when it starts with none.
int LeadingNumber(const QString& text)
{
    // A sign counts and what follows the digits does not: "12px" gives 12 and "-5" gives -5. A
    // number too large for an int gives 0 as well.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*([-+]?\\d+)")).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The picker text of a table alias as the table manager knows it.
QString TableText(const QString& alias)
{
    if (alias.trimmed().isEmpty()) return None();
    TTblMan* tables = GetTblMan();
    const TTblItem* item = tables ? tables->FindItem(alias) : nullptr;
    return TWizInspect::PickerText(alias, item ? item->Info.Caption : QString(), item != nullptr);
}

QString TableFormText(const QString& alias)
{
    if (alias.trimmed().isEmpty() || alias == None()) return None();
    const TTfItem* item = GetTfMan()->FindItem(alias);
    return TWizInspect::PickerText(alias, item ? item->Title : QString(), item != nullptr);
}

}  // namespace

// A known entry with alias GOODS and name Stock becomes "GOODS - [Stock]". AliasPart reads the
// alias back from that form, so the two have to change together.
QString TWizInspect::PickerText(const QString& alias, const QString& name, bool known)
{
    if (alias.isEmpty()) return None();
    return known ? alias + QStringLiteral(" - [") + name + u']' : alias + T(WizText::InspectUnknown);
}

QString TWizInspect::AliasPart(const QString& text)
{
    // The bracket stands three characters after the alias: in "GOODS - [Stock]" it is at 8, so the
    // first 5 characters are the alias. The first bracket counts, so brackets in the name do not
    // matter. No bracket, or one before position 4, gives an empty alias.
    const qsizetype bracket = text.indexOf(u'[');
    return bracket < 4 ? QString() : text.left(bracket - 3);
}

TWizInspect::TWizInspect(bool formFlag, TWizEngine& designer, QWidget* owner)
    : QDialog(owner), designer_(designer), formFlag_(formFlag)
{
    // Open fills the widgets Build makes and counts on its connections: ticking cbCenter there
    // already locks the position fields.
    Build();
    Open();
}

TWizInspect::~TWizInspect() = default;

void TWizInspect::Build()
{
    setObjectName(QStringLiteral("WizInspect"));
    setWindowTitle(T(WizText::InspectCaption));
    auto* outer = new QVBoxLayout(this);
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    outer->addWidget(pcPages, 1);
    tsMaket = new QWidget;
    tsMaket->setObjectName(QStringLiteral("tsMaket"));
    pcPages->addTab(tsMaket, T(WizText::InspectLayout));

    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(tsMaket);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto* grid = new QGridLayout(tsMaket);
    lbName = new QLabel(T(WizText::InspectName), tsMaket);
    eName = edit("eName");
    eName->setMaxLength(256);
    lbText = new QLabel(T(WizText::InspectText), tsMaket);
    eText = edit("eText");
    eText->setMaxLength(256);
    lbName->setBuddy(eName);
    lbText->setBuddy(eText);
    grid->addWidget(lbName, 0, 0);
    grid->addWidget(eName, 0, 1, 1, 2);
    grid->addWidget(lbText, 1, 0);
    grid->addWidget(eText, 1, 1, 1, 2);

    gbCoords = new QGroupBox(T(WizText::InspectCoords), tsMaket);
    auto* coords = new QFormLayout(gbCoords);
    eLeft = edit("eLeft");
    eTop = edit("eTop");
    eWidth = edit("eWidth");
    eHeight = edit("eHeight");
    coords->addRow(T(WizText::InspectLeft), eLeft);
    coords->addRow(T(WizText::InspectTop), eTop);
    coords->addRow(T(WizText::InspectWidth), eWidth);
    coords->addRow(T(WizText::InspectHeight), eHeight);
    grid->addWidget(gbCoords, 2, 0, 1, 2);
    auto* checks = new QVBoxLayout;
    cbCenter = new QCheckBox(T(WizText::InspectCentre), tsMaket);
    cbCenter->setObjectName(QStringLiteral("cbCenter"));
    cbNewTov = new QCheckBox(T(WizText::InspectNewGoods), tsMaket);
    cbNewTov->setObjectName(QStringLiteral("cbNewTov"));
    cbCenter->hide();
    cbNewTov->hide();
    checks->addWidget(cbCenter);
    checks->addWidget(cbNewTov);
    checks->addStretch(1);
    grid->addLayout(checks, 2, 2);

    const auto picker = [this, grid](int row, const char16_t* caption, QLabel*& label, QLineEdit*& field,
                                     QToolButton*& button, const char* fieldName, const char* buttonName) {
        label = new QLabel(T(caption), tsMaket);
        field = new QLineEdit(tsMaket);
        field->setObjectName(QLatin1String(fieldName));
        // Not editable, so that the field holds only texts set by this dialog, which AliasPart can
        // take apart. The event filter lets a right click open the same choice as the button.
        field->setReadOnly(true);
        field->installEventFilter(this);
        button = new QToolButton(tsMaket);
        button->setObjectName(QLatin1String(buttonName));
        button->setText(QStringLiteral("..."));
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(button, row, 2, Qt::AlignLeft);
    };
    picker(3, WizText::InspectTable, Label5, TblAliasEdit, TblAliasBtn, "TblAliasEdit", "TblAliasBtn");
    picker(4, WizText::InspectTableForm, lbTF, LinkTfEdit, LinkTfBtn, "LinkTfEdit", "LinkTfBtn");
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bOk = new QPushButton(T(WizText::Ok), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    bCnacel = new QPushButton(T(WizText::Cancel), this);
    bCnacel->setObjectName(QStringLiteral("bCnacel"));
    buttons->addWidget(bOk);
    buttons->addWidget(bCnacel);
    outer->addLayout(buttons);

    connect(bOk, &QPushButton::clicked, this, &TWizInspect::bOkClick);
    connect(bCnacel, &QPushButton::clicked, this, &QDialog::reject);
    connect(eName, &QLineEdit::editingFinished, this, &TWizInspect::eNameExit);
    // While the box is ticked the position cannot be typed. The numbers stay in the fields and
    // ApplyForm still writes them.
    connect(cbCenter, &QCheckBox::toggled, this, [this](bool centred) {
        eTop->setEnabled(!centred);
        eLeft->setEnabled(!centred);
    });
    connect(TblAliasBtn, &QToolButton::clicked, this, &TWizInspect::ChooseTable);
    connect(LinkTfBtn, &QToolButton::clicked, this, &TWizInspect::ChooseTableForm);
    // Another page is shown only once "Макет" passes its checks.
    connect(pcPages, &QTabWidget::currentChanged, this, [this](int index) {
        // Only leaving the first page is checked. A refusal goes back to it with signals held, and
        // lastPage_ stays 0, so the next try is checked again.
        if (lastPage_ == 0 && index != 0 && !CheckLayout()) {
            const QSignalBlocker blocker(pcPages);
            pcPages->setCurrentIndex(0);
            return;
        }
        lastPage_ = index;
    });
    resize(420, 330);
}

bool TWizInspect::Printed() const { return designer_.ClassName() == QLatin1String("TWizPrint"); }

// The order is that of the designer's collection, not of the user's clicks, so front() is the
// earliest selected control there. Open, CheckLayout and ApplyControls each ask anew and count on
// the selection not changing meanwhile.
std::vector<TWizCtl*> TWizInspect::Selected() const
{
    std::vector<TWizCtl*> out;
    if (!designer_.Ctls) return out;
    for (int i = 0; i < designer_.Ctls->Count(); ++i)
        if (designer_.Ctls->Item(i)->IsSelected()) out.push_back(designer_.Ctls->Item(i));
    return out;
}

void TWizInspect::Open()
{
    auto* surface = dynamic_cast<TWizPanel*>(designer_.Panel);
    const std::vector<TWizCtl*> selected = formFlag_ ? std::vector<TWizCtl*>() : Selected();
    if (!selected.empty()) {
        const TWizCtl& first = *selected.front();
        displayName_ = first.DisplayName();
        const TPropHeader r = first.Props().GetRect();
        eName->setText(first.Props().GetName());
        eText->setText(first.Props().GetPropByCode(TWCtlProp::kText).Value.toString());
        // Edges are stored, sizes are shown: edges 10, 20, 110, 45 appear as left 10, top 20,
        // width 100, height 25.
        const int values[4] = {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
        QLineEdit* fields[4] = {eLeft, eTop, eWidth, eHeight};
        for (int i = 0; i < 4; ++i) fields[i]->setText(QString::number(values[i]));
        for (size_t c = 1; c < selected.size(); ++c) {
            const TPropHeader o = selected[c]->Props().GetRect();
            const int others[4] = {o.Left, o.Top, o.Right - o.Left, o.Bottom - o.Top};
            // A field stays filled only if all controls agree with the first; widths 80, 80 and 95
            // leave it blank. ApplyControls then lets each control keep its own value.
            for (int i = 0; i < 4; ++i)
                if (others[i] != values[i]) fields[i]->clear();
        }
        for (QWidget* w : std::initializer_list<QWidget*>{Label5, TblAliasEdit, TblAliasBtn, lbTF, LinkTfEdit, LinkTfBtn})
            w->hide();
        mode_ = selected.size() == 1 ? 0 : 1;
        if (mode_ == 0) {
            const QString name = first.Props().GetName();
            setWindowTitle(T(WizText::InspectCaption) +
                           (name.isEmpty() ? T(WizText::InspectNoName) : QStringLiteral(": ") + name) +
                           QStringLiteral(" - ") + displayName_);
        } else {
            // A name may belong to one control only, so name and text are not offered for several
            // at once; ApplyControls writes them for a single control only.
            eName->clear();
            eText->clear();
            for (QWidget* w : std::initializer_list<QWidget*>{lbName, eName, lbText, eText}) w->setEnabled(false);
            setWindowTitle(T(WizText::InspectCaption) + T(WizText::InspectSeveral));
        }
        if (surface && (surface->Props().Options() & 1)) {
            lbText->hide();
            eText->hide();
        }
        for (TWizCtl* control : selected) {
            try {
                control->PageOp(0);
                // Listed only after PageOp(0) has succeeded, so CheckPages and done never call a
                // control whose pages did not start. If a later call throws, the control stays
                // listed and the loop goes on with the next one.
                paged_.push_back(control);
                // A control that answers no tab widget gets no tab. Otherwise its widget is moved
                // under a new tab named after the control, which makes it part of this dialog's
                // widget tree.
                if (auto* pages = qobject_cast<QTabWidget*>(control->PageOp(2))) {
                    auto* tab = new QWidget;
                    auto* fill = new QVBoxLayout(tab);
                    fill->setContentsMargins(0, 0, 0, 0);
                    pages->setParent(tab);
                    fill->addWidget(pages);
                    pcPages->addTab(tab, control->Props().GetName());
                }
                control->PageOp(1);
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
        }
    } else {
        mode_ = 2;
        if (surface) {
            const TWPanelProp& form = surface->Props();
            const TPropHeader r = form.GetRect();
            eLeft->setText(QString::number(r.Left));
            eTop->setText(QString::number(r.Top));
            eWidth->setText(QString::number(r.Right - r.Left));
            eHeight->setText(QString::number(r.Bottom - r.Top));
            lbName->setText(T(WizText::InspectTitle));
            eName->setText(form.GetName());
            cbCenter->setChecked(form.GetCentre());
            lbText->setText(T(WizText::InspectAlias));
            eText->setText(surface->StoredAlias());
            // Alias(), and not the displayed StoredAlias(), is what ApplyForm compares the typed
            // alias with to decide whether the alias check is due.
            storedAlias_ = surface->Alias();
            if (Printed()) {
                cbNewTov->show();
                cbNewTov->setChecked(form.GetPropByCode(739).Value.toBool());
            } else {
                cbCenter->show();
            }
        }
        // Whatever is typed stands in capitals.
        connect(eText, &QLineEdit::textEdited, this, [this](const QString& text) {
            // textEdited is not sent by setText, so this does not call itself. setText moves the
            // cursor to the end, hence the saved position: a "b" typed between A and C gives "ABC"
            // with the cursor still after B.
            const int at = eText->cursorPosition();
            eText->setText(text.toUpper());
            eText->setCursorPosition(at);
        });
        if (formFlag_) eText->setFocus();
        setWindowTitle(T(WizText::InspectCaption) + T(WizText::InspectFormTail));
    }
    pcPages->setCurrentIndex(0);
    if (surface) TblAliasEdit->setText(TableText(surface->Props().GetPropByCode(TWPanelProp::kTableAlias).Value.toString()));
    LinkTfEdit->setText(TableFormText(designer_.Places ? designer_.Places->FormAlias : QString()));
}

// A blank field passes, since it leaves the value as it is. The rule depends on formFlag_ and on
// whether the designer holds controls, not on the selection: TWCtlProp::CheckCoord judges the
// text, or else its leading number must not be negative, so "px" passes as 0.
bool TWizInspect::CheckCoordField(QLineEdit* field)
{
    const QString text = field->text();
    if (text.trimmed().isEmpty()) return true;
    bool passes;
    if (!formFlag_ && designer_.Ctls && designer_.Ctls->Count() > 0) {
        passes = TWCtlProp::CheckCoord(text);
    } else {
        passes = LeadingNumber(text) >= 0;
        if (!passes) Say(T(WizText::NegativeCoord));
    }
    if (!passes) field->setFocus();
    return passes;
}

// Checks without writing and stops at the first refusal, with the focus on the field concerned. It
// runs on leaving the page as well as on OK.
bool TWizInspect::CheckLayout()
{
    if (mode_ == 0) {
        const std::vector<TWizCtl*> selected = Selected();
        const QString name = eName->text();
        const TWizCtl* holder = designer_.Ctls ? designer_.Ctls->FindByName(name) : nullptr;
        // Finding the name on the control itself is no clash, so an unchanged name passes; an
        // empty name or one held by another control is refused.
        if (name.isEmpty() || (holder && (selected.empty() || holder != selected.front()))) {
            Say(T(WizText::NameTaken));
            eName->setFocus();
            return false;
        }
    }
    for (QLineEdit* field : {eTop, eLeft, eHeight, eWidth})
        if (!CheckCoordField(field)) return false;
    if (mode_ == 2 && TblAliasEdit->text() == None()) {
        Say(T(WizText::TableRequired));
        TblAliasEdit->setFocus();
        return false;
    }
    return true;
}

void TWizInspect::eNameExit()
{
    if (mode_ != 0) return;
    setWindowTitle(T(WizText::InspectCaption) + QStringLiteral(" - ") + displayName_ + QStringLiteral(": ") + eName->text());
}

void TWizInspect::ApplyControls()
{
    const std::vector<TWizCtl*> selected = Selected();
    for (TWizCtl* control : selected) {
        TPropHeader r = control->Props().GetRect();
        // Taken before the edges change, so that a move keeps the size: a control from 10 to 110
        // with 30 typed as left and a blank width ends up from 30 to 130.
        const int width = r.Right - r.Left, height = r.Bottom - r.Top;
        if (!eLeft->text().trimmed().isEmpty()) r.Left = eLeft->text().trimmed().toInt();
        if (!eTop->text().trimmed().isEmpty()) r.Top = eTop->text().trimmed().toInt();
        r.Right = r.Left + (eWidth->text().trimmed().isEmpty() ? width : eWidth->text().trimmed().toInt());
        r.Bottom = r.Top + (eHeight->text().trimmed().isEmpty() ? height : eHeight->text().trimmed().toInt());
        control->Props().SetRect(r);
    }
    if (selected.size() == 1) {
        selected.front()->Props().SetName(eName->text());
        selected.front()->Props().SetProp(TPropValue(uint16_t(TWCtlProp::kText), eText->text()));
    }
}

// Answers false when the dialog has to stay open. The alias checks come before the first write, so
// a refused alias leaves the form untouched.
bool TWizInspect::ApplyForm()
{
    auto* surface = dynamic_cast<TWizPanel*>(designer_.Panel);
    if (!surface) return true;
    const QString alias = eText->text().trimmed();
    if (alias.isEmpty() || alias.contains(u'=') || alias.contains(u';')) {
        Say(T(alias.isEmpty() ? WizText::EmptyFormAlias : WizText::BadFormAlias));
        eText->setFocus();
        return false;
    }
    const TWizardInfo info = designer_.GetWizardInfo(true);
    // The designer may give no check. An alias equal to the one read at opening is not checked
    // again.
    if (info.AliasCheck && alias != storedAlias_ && !info.AliasCheck(alias)) {
        eText->setFocus();
        return false;
    }
    TWPanelProp& form = surface->Props();
    TPropHeader r = form.GetRect();
    const int width = r.Right - r.Left, height = r.Bottom - r.Top;
    // Read as in CheckCoordField's rule for a form, so "12px" is stored as 12; a blank field keeps
    // the old value.
    if (!eLeft->text().trimmed().isEmpty()) r.Left = LeadingNumber(eLeft->text());
    if (!eTop->text().trimmed().isEmpty()) r.Top = LeadingNumber(eTop->text());
    r.Right = r.Left + (eWidth->text().trimmed().isEmpty() ? width : LeadingNumber(eWidth->text()));
    r.Bottom = r.Top + (eHeight->text().trimmed().isEmpty() ? height : LeadingNumber(eHeight->text()));
    form.SetRect(r);
    form.SetName(eName->text());
    surface->SetStoredAlias(alias);
    form.SetCentre(cbCenter->isChecked());
    if (Printed()) form.SetProp(TPropValue(uint16_t(739), cbNewTov->isChecked()));

    // Set when the table or the table form differs from what is stored. The places are then built
    // once, after both are written, and an OK that changes neither leaves them alone.
    bool rebuild = false;
    const QString table = AliasPart(TblAliasEdit->text());
    if (table != form.GetPropByCode(TWPanelProp::kTableAlias).Value.toString()) {
        form.SetProp(TPropValue(uint16_t(TWPanelProp::kTableAlias), table));
        rebuild = true;
    }
    const QString tableForm = AliasPart(LinkTfEdit->text());
    if (designer_.Places && tableForm != designer_.Places->FormAlias) {
        designer_.Places->FormAlias = tableForm;
        rebuild = true;
    }
    if (rebuild && designer_.Places) designer_.Places->BuildSmart(table, 0);
    return true;
}

bool TWizInspect::CheckPages()
{
    // PageOp(3) answers the widget that was refused, or null when there is nothing to refuse. An
    // exception counts as a refusal.
    for (TWizCtl* control : paged_) {
        QWidget* refused = nullptr;
        try {
            refused = control->PageOp(3);
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
        if (!refused) continue;
        // The page has said why; its tab is shown with the refused row.
        for (int i = 0; i < pcPages->count(); ++i)
            if (pcPages->widget(i)->isAncestorOf(refused)) {
                // With signals held the currentChanged handler does not run, so lastPage_ has to
                // be set by hand.
                const QSignalBlocker quiet(pcPages);
                pcPages->setCurrentIndex(i);
                lastPage_ = i;
            }
        return false;
    }
    return true;
}

void TWizInspect::bOkClick()
{
    // CheckLayout may put the focus on a layout field, which has to be on the visible page.
    if (pcPages->currentIndex() != 0) pcPages->setCurrentIndex(0);
    if (!CheckLayout()) return;
    // Every page's rows pass before any control is written.
    if (!CheckPages()) return;
    // An exception here keeps the dialog open: accept is not reached, so the pages are not told to
    // store their fields either.
    try {
        if (mode_ == 2) {
            if (!ApplyForm()) return;
        } else {
            ApplyControls();
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    designer_.SetModified(true);
    accept();
}

// accept and reject both end here, so each listed control gets one closing call: 4 after OK, 5
// after anything else. An exception is shown and the remaining controls still get theirs. Clearing
// the list keeps a second call of done from reaching them again.
void TWizInspect::done(int result)
{
    // The pages give their fields to their controls after "Макет", on OK only.
    for (TWizCtl* control : paged_) {
        try {
            control->PageOp(result == QDialog::Accepted ? 4 : 5);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    paged_.clear();
    QDialog::done(result);
}

bool TWizInspect::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == TblAliasEdit || watched == LinkTfEdit) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (watched == TblAliasEdit) ChooseTable();
        else ChooseTableForm();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TWizInspect::ChooseTable()
{
    TblAliasEdit->setFocus();
    try {
        TTblMan* tables = GetTblMan();
        if (!tables) return;
        // A local entry for no table, told from the real ones by its address. It is declared
        // before the dialog and so outlives it.
        TTblItem none;
        none.Info.Alias = None();
        TSelTableForm dialog(this);
        dialog.setWindowTitle(T(WizText::InspectTablesCaption));
        dialog.AddItem(&none);
        TTblCollect& items = tables->GetItems();
        const QString current = AliasPart(TblAliasEdit->text());
        for (int i = 0; i < items.Count(); ++i) {
            dialog.AddItem(items.GetItem(i));
            if (items.GetItem(i)->Alias().compare(current, Qt::CaseInsensitive) == 0) dialog.SelectEntry(items.GetItem(i));
        }
        if (current.isEmpty()) dialog.SelectEntry(&none);
        if (dialog.exec() != QDialog::Accepted || !dialog.SelectedItem()) return;
        const TTblItem* chosen = dialog.SelectedItem();
        // A linked table form goes with its table, so another table or none clears it. Picking the
        // current table again changes nothing, whatever the case of its letters.
        if (chosen == &none) {
            TblAliasEdit->setText(None());
            LinkTfEdit->setText(None());
        } else if (chosen->Alias().compare(current, Qt::CaseInsensitive) != 0) {
            TblAliasEdit->setText(PickerText(chosen->Alias(), chosen->Info.Caption, true));
            LinkTfEdit->setText(None());
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TWizInspect::ChooseTableForm()
{
    LinkTfEdit->setFocus();
    try {
        TTfMan* man = GetTfMan();
        const QString table = AliasPart(TblAliasEdit->text());
        TTfItem none;
        none.TfAlias = None();
        TSelTfForm dialog(this);
        dialog.setWindowTitle(table.isEmpty() ? T(WizText::InspectTfsCaption)
                                              : T(WizText::InspectTfsCaption) + T(WizText::InspectForTable) + table);
        dialog.AddItem(&none);
        TTfCollect& list = man->GetList();
        const QString current = AliasPart(LinkTfEdit->text());
        for (int i = 0; i < list.Count(); ++i) {
            TTfItem* item = list.GetItem(i);
            // With a table chosen only its forms are offered; without one the list holds them all.
            if (!table.isEmpty() && item->TblAlias.compare(table, Qt::CaseInsensitive) != 0) continue;
            dialog.AddItem(item);
            if (item->TfAlias.compare(current, Qt::CaseInsensitive) == 0) dialog.SetSelectedItem(item);
        }
        if (current.isEmpty()) dialog.SetSelectedItem(&none);
        if (dialog.exec() != QDialog::Accepted || !dialog.SelectedItem()) return;
        const TTfItem* chosen = dialog.SelectedItem();
        if (chosen == &none) {
            LinkTfEdit->setText(None());
            return;
        }
        LinkTfEdit->setText(PickerText(chosen->TfAlias, chosen->Title, true));
        // Because of the filter this happens only when no table was chosen: the table form then
        // brings its own table along.
        if (chosen->TblAlias.compare(table, Qt::CaseInsensitive) != 0) TblAliasEdit->setText(TableText(chosen->TblAlias));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void InstallWizInspector()
{
    // Mode 1 inspects the form even when controls are selected; other modes take the selection.
    // The result of exec is not needed, as the dialog writes to the designer itself.
    WizEngineSteps().ShowInspector = [](TWizEngine& designer, int mode) {
        TWizInspect inspector(mode == 1, designer, &designer);
        inspector.exec();
    };
}
