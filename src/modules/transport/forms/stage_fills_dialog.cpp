/*
 * Edits a working copy of a stage's special fills and hands it back to the caller's list when the
 * dialog is accepted. The rows of the list box and the elements of own_.Items run in parallel, so
 * the current row picks the fill that the edits change. User edits go straight into that fill,
 * then mark it modified and recompute which controls are enabled. Code that refills the controls
 * raises showing_ while rows change, so that half-updated state is not displayed. Cancelling
 * leaves the caller's list alone, as nothing is written to it before accept().
 */
#include "modules/transport/forms/stage_fills_dialog.h"

#include "modules/transport/transport_texts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

// The field combo boxes: "name=caption" lines, the closed box showing the name.
QComboBox* FieldBox(QWidget* parent, const char* name, const TFieldList& fields)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    // The visible text is "name=caption", while the item data holds the bare name, which is what
    // FieldChosen stores. Items follow the order of fields.Items, so ShowSelected can use an index
    // from fields_ as a box index.
    for (const TOneField& f : fields.Items) box->addItem(f.Name + u'=' + f.Caption, f.Name);
    box->view()->setMinimumWidth(250);
    box->setMinimumWidth(90);
    // Adding items to an empty combo box selects the first one, so the selection is cleared to
    // show that no field is chosen yet.
    box->setCurrentIndex(-1);
    return box;
}

}  // namespace

TFEtapTransp2::TFEtapTransp2(const TFieldList& fields, TSpecFillList& fills, QWidget* parent)
    : QDialog(parent), fields_(fields), caller_(fills)
{
    setObjectName(QStringLiteral("TFEtapTransp2"));
    setWindowTitle(T(TransportSettingsText::FillsCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so Enter could press whichever has the
        // focus. With that off, Enter is left to gbOk, which UpdateControls makes the default when
        // the list may be confirmed.
        b->setAutoDefault(false);
        return b;
    };
    Label1 = label("Label1", QStringLiteral("Сец. заполнения:"));
    lbFills = new QListWidget(this);
    lbFills->setObjectName(QStringLiteral("lbFills"));
    lbFills->installEventFilter(this);
    geFillDescr = new QLineEdit(this);
    geFillDescr->setObjectName(QStringLiteral("geFillDescr"));
    // The limit also cuts text set by code: a stored description of 25 characters is shown as its
    // first 20, but the fill keeps all 25 until the user types in the line.
    geFillDescr->setMaxLength(20);
    geFillDescr->setMinimumWidth(200);
    dbAddFill = button("dbAddFill", QStringLiteral("&Добавить"));
    gbDelFill = button("gbDelFill", QStringLiteral("&Удалить"));
    lFillType = label("lFillType", QStringLiteral("Вид заполнения:"));
    cbFillType = new QComboBox(this);
    cbFillType->setObjectName(QStringLiteral("cbFillType"));
    // The item's index is the value stored in TSpecFill::Kind, so this entry stands for kind 0.
    // New kinds must be appended in the order of their numbers.
    cbFillType->addItem(T(TransportSettingsText::DocumentCode));
    cbFillType->setCurrentIndex(-1);
    lFieldToFill = label("lFieldToFill", QStringLiteral("Поле для заполнения:"));
    cbFieldToFill = FieldBox(this, "cbFieldToFill", fields);
    lParamToFill = label("lParamToFill", QStringLiteral("Параметры заполнения:"));
    pDocOsn = new QWidget(this);
    pDocOsn->setObjectName(QStringLiteral("pDocOsn"));
    cb0TypeField = FieldBox(pDocOsn, "cb0TypeField", fields);
    cb0NomField = FieldBox(pDocOsn, "cb0NomField", fields);
    auto* doc = new QGridLayout(pDocOsn);
    doc->setContentsMargins(12, 0, 0, 0);
    auto* l5 = new QLabel(QStringLiteral("Поле типа:"), pDocOsn);
    l5->setObjectName(QStringLiteral("Label5"));
    auto* l6 = new QLabel(QStringLiteral("Поле номера:"), pDocOsn);
    l6->setObjectName(QStringLiteral("Label6"));
    doc->addWidget(l5, 0, 0);
    doc->addWidget(cb0TypeField, 0, 1);
    doc->addWidget(l6, 1, 0);
    doc->addWidget(cb0NomField, 1, 1);
    gbOk = button("gbOk", QStringLiteral("OK"));
    gbCancel = button("gbCancel", QStringLiteral("Отмена"));

    auto* right = new QGridLayout;
    right->addWidget(new QLabel(QStringLiteral("Описание:"), this), 0, 0);
    right->addWidget(geFillDescr, 0, 1);
    right->addWidget(lFillType, 1, 0);
    right->addWidget(cbFillType, 1, 1);
    right->addWidget(lFieldToFill, 2, 0);
    right->addWidget(cbFieldToFill, 2, 1);
    right->addWidget(lParamToFill, 3, 0, 1, 2);
    right->addWidget(pDocOsn, 4, 0, 1, 2);
    right->setRowStretch(5, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(dbAddFill);
    listButtons->addWidget(gbDelFill);
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(lbFills, 1);
    left->addLayout(listButtons);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(gbOk);
    bottom->addWidget(gbCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(620, 300);

    // Rows also change while AddFill and DeleteFill rebuild the list. Those methods raise showing_
    // and call ShowSelected themselves once the list and own_.Items agree again.
    connect(lbFills, &QListWidget::currentRowChanged, this, [this] {
        if (!showing_) ShowSelected();
    });
    connect(dbAddFill, &QPushButton::clicked, this, &TFEtapTransp2::AddFill);
    connect(gbDelFill, &QPushButton::clicked, this, &TFEtapTransp2::DeleteFill);
    // activated and textEdited are emitted for user actions and not for setCurrentIndex or
    // setText, so ShowSelected can fill the controls without marking anything modified.
    connect(cbFillType, &QComboBox::activated, this, [this] { KindChosen(); });
    connect(geFillDescr, &QLineEdit::textEdited, this, [this](const QString& text) {
        TSpecFill* fill = Selected();
        if (!fill) return;
        fill->Description = text;
        lbFills->currentItem()->setText(text);
        MarkModified();
    });
    connect(cbFieldToFill, &QComboBox::activated, this, [this] { FieldChosen(cbFieldToFill, &TSpecFill::FieldToFill); });
    connect(cb0TypeField, &QComboBox::activated, this, [this] { FieldChosen(cb0TypeField, &TSpecFill::TypeField); });
    connect(cb0NomField, &QComboBox::activated, this, [this] { FieldChosen(cb0NomField, &TSpecFill::NumberField); });
    connect(gbOk, &QPushButton::clicked, this, &TFEtapTransp2::accept);
    connect(gbCancel, &QPushButton::clicked, this, &TFEtapTransp2::reject);

    // Just the items are copied. The caller's modified state is not taken over, so own_ reports
    // changes made in this dialog.
    own_.Items = caller_.Items;
    for (const TSpecFill& f : own_.Items) lbFills->addItem(f.Description);
    if (!own_.Items.empty()) lbFills->setCurrentRow(0);
    // Needed for an empty list, where no row change occurs: it blanks the controls and disables
    // them.
    ShowSelected();
}

// Returns null when no row is current or the row has no matching element. The pointer leads into
// own_.Items, so fetch it again after adding or erasing fills.
TSpecFill* TFEtapTransp2::Selected()
{
    const int row = lbFills->currentRow();
    return row >= 0 && row < int(own_.Items.size()) ? &own_.Items[size_t(row)] : nullptr;
}

void TFEtapTransp2::ShowSelected()
{
    showing_ = true;
    const TSpecFill* fill = Selected();
    geFillDescr->setText(fill ? fill->Description : QString());
    // A fill whose kind is not 0 shows an empty box, which also hides the document parameters in
    // UpdateControls.
    cbFillType->setCurrentIndex(fill && fill->Kind == 0 ? 0 : -1);
    cbFieldToFill->setCurrentIndex(fill ? fields_.IndexOf(fill->FieldToFill) : -1);
    cb0TypeField->setCurrentIndex(fill ? fields_.IndexOf(fill->TypeField) : -1);
    cb0NomField->setCurrentIndex(fill ? fields_.IndexOf(fill->NumberField) : -1);
    showing_ = false;
    UpdateControls();
}

// Derives the state of the controls from the selection and of OK from the whole list. Call it
// after any change to a fill, the selection or the list, as nothing else refreshes OK.
void TFEtapTransp2::UpdateControls()
{
    const bool selected = Selected() != nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{lFillType, cbFillType, cbFieldToFill, lFieldToFill, geFillDescr, gbDelFill})
        w->setEnabled(selected);
    const bool documentCode = selected && cbFillType->currentIndex() == 0;
    lParamToFill->setVisible(documentCode);
    pDocOsn->setVisible(documentCode);
    // Looks at the fills that are not selected too: one fill without its number field keeps OK
    // disabled even while a finished fill is on display.
    const bool complete = std::all_of(own_.Items.begin(), own_.Items.end(), [](const TSpecFill& f) {
        return f.Kind >= 0 && !Blank(f.FieldToFill) && !Blank(f.TypeField) && !Blank(f.NumberField);
    });
    // A list emptied by deleting its last fill is confirmed too, so that the last fill can go.
    const bool emptied = own_.Items.empty() && own_.IsModified();
    const bool ok = emptied || (!own_.Items.empty() && !Blank(geFillDescr->text()) && complete);
    gbOk->setEnabled(ok);
    gbOk->setDefault(ok);
}

void TFEtapTransp2::MarkModified()
{
    if (TSpecFill* fill = Selected()) fill->Modified = true;
    UpdateControls();
}

void TFEtapTransp2::AddFill()
{
    // The element goes in before its row, so that the row made current below already has a fill
    // behind it.
    own_.Items.push_back(TSpecFill{});
    showing_ = true;
    lbFills->addItem(QString());
    lbFills->setCurrentRow(lbFills->count() - 1);
    showing_ = false;
    ShowSelected();
    // KindChosen reads the box, so the kind has to be chosen there first. The new row's text is
    // blank, so KindChosen also gives the fill the kind's name as its description.
    cbFillType->setCurrentIndex(0);
    KindChosen();
    MarkModified();
    geFillDescr->setFocus();
}

void TFEtapTransp2::KindChosen()
{
    TSpecFill* fill = Selected();
    if (!fill || cbFillType->currentIndex() < 0) return;
    fill->Kind = cbFillType->currentIndex();
    // The kind's name is a default for an empty description; one typed by the user survives a
    // change of kind.
    if (Blank(lbFills->currentItem()->text())) {
        fill->Description = cbFillType->currentText();
        lbFills->currentItem()->setText(fill->Description);
    }
    ShowSelected();
    MarkModified();
}

// Shared by the three field boxes; the member pointer tells which name of the fill the box edits.
// The bare name comes from the item data, without the caption.
void TFEtapTransp2::FieldChosen(QComboBox* box, QString TSpecFill::*member)
{
    TSpecFill* fill = Selected();
    if (!fill || box->currentIndex() < 0) return;
    (*fill).*member = box->currentData().toString();
    MarkModified();
}

void TFEtapTransp2::DeleteFill()
{
    const int row = lbFills->currentRow();
    if (row < 0 || row >= int(own_.Items.size())) return;
    // Between the erase and takeItem the list has one row more than own_.Items, and taking the row
    // moves the current one. The flag keeps the row handler out until both agree.
    showing_ = true;
    own_.Items.erase(own_.Items.begin() + row);
    // takeItem hands ownership of the item to the caller, so it must be deleted here.
    delete lbFills->takeItem(row);
    // The erased fill can no longer carry a Modified mark, so the change is recorded on the list
    // itself. UpdateControls needs this mark to let an emptied list be confirmed.
    own_.SetModified(true);
    // Selects the fill that moved into the freed row, or the new last one. Deleting row 2 of three
    // leaves two rows and gives min(2, 1) = 1; deleting row 0 stays at 0.
    lbFills->setCurrentRow(lbFills->count() == 0 ? -1 : std::min(row, lbFills->count() - 1));
    showing_ = false;
    ShowSelected();
}

bool TFEtapTransp2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbFills && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift, Ctrl and Alt are tested by name so that the keypad's Delete, which carries a
        // keypad modifier, works too.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0 &&
            Selected()) {
            DeleteFill();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFEtapTransp2::accept()
{
    // accept() is public and can be reached without a click on gbOk, so the condition computed by
    // UpdateControls is tested again here.
    if (!gbOk->isEnabled()) return;
    const bool modified = own_.IsModified();
    caller_.Items = own_.Items;
    // The flag travels apart from the items. The stage form reads it after OK to decide whether
    // the fills must be written.
    caller_.SetModified(modified);
    QDialog::accept();
}
