/*
 * Edits a designed button on two tabs: what pressing it does, and its picture and hint. Load fills
 * the widgets from the control's properties and Apply writes them back; Load has to run first,
 * because Apply compares the hint, the procedure text and the picture state with what Load
 * remembered. The chosen result kind is kept in item_, and rgResClick makes the visible notebook
 * page follow it. A procedure and a program share one result code and one place property, and a
 * carriage return in the place text is what tells them apart.
 */
#include "screenforms/forms/wiz_pg_button.h"

#include "screenforms/forms/wiz_kind_props.h"

#include "screenforms/forms/mas_image.h"
#include "screenforms/forms/wiz_ctls.h"
#include "tableforms/mas_ob.h"
#include "screenforms/forms/masob_sel.h"
#include "tableforms/tf_edit_checks.h"
#include "tableforms/tf_event_procs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Load reads and Apply writes with the same codes, except that the place is read through PlaceProp
// and only written by its code.
enum : uint16_t {
    cDefault = WizCode::Default,
    cCancel = WizCode::Cancel,
    cModalResult = WizCode::ModalResult,
    cPlace = WizCode::Place,
    cGlyph = WizCode::Glyph,
    cNumGlyphs = WizCode::NumGlyphs,
    cReadOnly = WizCode::ReadOnly,
    cHint = WizCode::Hint,
};

// The items of the result kind and the code each writes.
struct TResultItem {
    const char16_t* Caption;
    int Code;
};
// The index in this table is also the radio button's id and the value of item_, so the order has
// to agree with the enum below and with the index tests in Load. Code 110 stands here twice, for
// the procedure and for the program, so a code alone does not determine the item.
constexpr TResultItem kItems[] = {{u"&Команда", 108}, {u"П&роцедура", 110}, {u"&ОК", 1},        {u"От&мена", 2},
                                  {u"&Сохранить", 107}, {u"&Печать", 109},  {u"Про&грамма", 110}};
enum { kCommand = 0, kProcedure = 1, kProgram = 6 };
// The notebook's pages.
enum { kDataPage = 0, kProcedurePage = 1, kEmptyPage = 2, kProgramPage = 3 };

// The folder the picture dialog used last, for every button page of the program's life.
QString& LastPictureFolder()
{
    // Starts as the process's current folder at the first call and then keeps its value between
    // pages.
    static QString folder = QDir::currentPath();
    return folder;
}

// The items that hold a place of their own: a command, a procedure, a program.
bool HoldsPlace(int item) { return item == kCommand || item == kProcedure || item == kProgram; }

}  // namespace

// Only builds and connects the widgets; the control's values arrive with Load.
TWizPGButton::TWizPGButton(TWizCtl& control) : TWizPage(control, QStringLiteral("Свойства кнопки"))
{
    auto* page = new QWidget;
    pcPages->addTab(page, QStringLiteral("Кнопка"));
    auto* layout = new QVBoxLayout(page);
    auto* result = new QGroupBox(QStringLiteral(" &Результат "), page);
    auto* results = new QGridLayout(result);
    rgRes = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(kItems)); ++i) {
        auto* b = new QRadioButton(QString::fromUtf16(kItems[i].Caption), result);
        b->setObjectName(QStringLiteral("rgRes%1").arg(i));
        rgRes->addButton(b, i);
        // Three buttons to a row: item 4 lands in row 1, column 1, and item 6 alone in row 2.
        results->addWidget(b, i / 3, i % 3);
    }
    layout->addWidget(result);
    auto* roles = new QGroupBox(QStringLiteral(" &Тип кнопки "), page);
    auto* rolesLayout = new QHBoxLayout(roles);
    cbDefault = new QCheckBox(QStringLiteral("&По умочанию (Enter)"), roles);
    cbDefault->setObjectName(QStringLiteral("cbDefault"));
    cbCancel = new QCheckBox(QStringLiteral("О&тмена (Esc)"), roles);
    cbCancel->setObjectName(QStringLiteral("cbCancel"));
    rolesLayout->addWidget(cbDefault);
    rolesLayout->addWidget(cbCancel);
    layout->addWidget(roles);

    // The pages are added in the order of the page enum, since rgResClick selects them by index.
    NoteREZ = new QStackedWidget(page);
    NoteREZ->setObjectName(QStringLiteral("NoteREZ"));
    auto* data = new QWidget;
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(MakeSourceBox(data, vtSpecial2));
    NoteREZ->addWidget(data);
    auto* bp = new QGroupBox(QStringLiteral(" Бизнес-процедура "));
    auto* bpLayout = new QHBoxLayout(bp);
    edBPName = new QLineEdit(bp);
    edBPName->setObjectName(QStringLiteral("edBPName"));
    btBPName = new QPushButton(QStringLiteral("..."), bp);
    btBPName->setObjectName(QStringLiteral("btBPName"));
    btBPName->setToolTip(QStringLiteral("Стандартные кнопки"));
    btnEdit = new QPushButton(QStringLiteral("Редактировать"), bp);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    // The alias is typed, or chosen in "Бизнес-процедуры"; the procedure list window comes later.
    btBPName->setEnabled(bool(TfEditServices().SelectBP));
    connect(btBPName, &QPushButton::clicked, this, [this] { ChooseProcedure(); });
    btnEdit->setEnabled(false);
    bpLayout->addWidget(edBPName, 1);
    bpLayout->addWidget(btBPName);
    bpLayout->addWidget(btnEdit);
    NoteREZ->addWidget(bp);
    // The blank page for the items that need no further choice. It also keeps the program page at
    // index 3.
    NoteREZ->addWidget(new QWidget);
    auto* program = new QWidget;
    auto* programLayout = new QVBoxLayout(program);
    programLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    auto* insertPlace = new QToolButton(program);
    insertPlace->setObjectName(QStringLiteral("RxSpeedButton10"));
    insertPlace->setText(QStringLiteral("Место"));
    insertPlace->setToolTip(QStringLiteral("Выбрать элемент массива общих мест"));
    auto* clearAll = new QToolButton(program);
    clearAll->setObjectName(QStringLiteral("RxSpeedButton6"));
    clearAll->setText(QStringLiteral("Очистить"));
    clearAll->setToolTip(QStringLiteral("Очистить все"));
    auto* btnGrid = new QToolButton(program);
    btnGrid->setObjectName(QStringLiteral("btnGrid"));
    btnGrid->setText(QStringLiteral("Таблица"));
    btnGrid->setToolTip(QStringLiteral("Выбрать таблицу экранной формы"));
    bar->addWidget(insertPlace);
    bar->addWidget(btnGrid);
    bar->addWidget(clearAll);
    bar->addStretch(1);
    programLayout->addLayout(bar);
    EvalFormula = new QPlainTextEdit(program);
    EvalFormula->setObjectName(QStringLiteral("EvalFormula"));
    programLayout->addWidget(EvalFormula, 1);
    NoteREZ->addWidget(program);
    layout->addWidget(NoteREZ, 1);
    cbReadOnly = new QCheckBox(QStringLiteral("Неактивна в режиме \"только чтение\""), page);
    cbReadOnly->setObjectName(QStringLiteral("cbReadOnly"));
    layout->addWidget(cbReadOnly);

    auto* look = new QWidget;
    pcPages->addTab(look, QStringLiteral("Изображение и подсказка"));
    auto* lookLayout = new QGridLayout(look);
    PictBtn = new QLabel(look);
    PictBtn->setObjectName(QStringLiteral("PictBtn"));
    PictBtn->setFrameShape(QFrame::StyledPanel);
    PictBtn->setMinimumSize(64, 40);
    PictBtn->setAlignment(Qt::AlignCenter);
    auto* load = new QPushButton(QStringLiteral("Загрузить..."), look);
    load->setObjectName(QStringLiteral("PictLoadBtn"));
    PictCopyBtn = new QPushButton(QStringLiteral("Копировать"), look);
    PictCopyBtn->setObjectName(QStringLiteral("PictCopyBtn"));
    PictCopyBtn->setEnabled(false);
    auto* paste = new QPushButton(QStringLiteral("Вставить"), look);
    paste->setObjectName(QStringLiteral("PictPasteBtn"));
    auto* clear = new QPushButton(QStringLiteral("Очистить"), look);
    clear->setObjectName(QStringLiteral("bClearPict"));
    PictNumGlyphsEdit = new QSpinBox(look);
    PictNumGlyphsEdit->setObjectName(QStringLiteral("PictNumGlyphsEdit"));
    // SetPicture and Load clamp to the same 1 to 4 before they set a value.
    PictNumGlyphsEdit->setRange(1, 4);
    eHint = new QLineEdit(look);
    eHint->setObjectName(QStringLiteral("eHint"));
    lookLayout->addWidget(PictBtn, 0, 0, 4, 1);
    lookLayout->addWidget(load, 0, 1);
    lookLayout->addWidget(PictCopyBtn, 1, 1);
    lookLayout->addWidget(paste, 2, 1);
    lookLayout->addWidget(clear, 3, 1);
    auto* numbers = new QFormLayout;
    numbers->addRow(QStringLiteral("Вариантов:"), PictNumGlyphsEdit);
    auto* hintLabel = new QLabel(QStringLiteral("&Подсказка:"), look);
    hintLabel->setBuddy(eHint);
    numbers->addRow(hintLabel, eHint);
    lookLayout->addLayout(numbers, 4, 0, 1, 2);
    lookLayout->setRowStretch(5, 1);

    // idClicked comes only from a user's click, not from setChecked, which is why SetItem calls
    // rgResClick itself.
    connect(rgRes, &QButtonGroup::idClicked, this, &TWizPGButton::rgResClick);
    connect(insertPlace, &QToolButton::clicked, this, [this] { InsertPlace(vtOther); });
    connect(btnGrid, &QToolButton::clicked, this, [this] { InsertPlace(vtSpecial1); });
    connect(clearAll, &QToolButton::clicked, EvalFormula, &QPlainTextEdit::clear);
    connect(load, &QPushButton::clicked, this, [this] {
        // The dialog leaves the process's current folder alone.
        QFileDialog dialog(this, QString(), LastPictureFolder(), QStringLiteral("Файлы bitmap (*.bmp)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        // The folder is remembered even when the dialog was cancelled, so the next opening starts
        // where the user last browsed.
        LastPictureFolder() = dialog.directory().absolutePath();
        if (chosen) SetPicture(QImage(dialog.selectedFiles().front()));
    });
    connect(PictCopyBtn, &QPushButton::clicked, this, [this] {
        if (!picture_.isNull()) QGuiApplication::clipboard()->setImage(picture_);
    });
    connect(paste, &QPushButton::clicked, this, [this] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasImage()) SetPicture(qvariant_cast<QImage>(data->imageData()));
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        // Done without SetPicture, because the variant count has to go back to 1 here, while
        // SetPicture leaves it alone for a null picture. The changed flag makes Apply store empty
        // bytes.
        picture_ = QImage();
        pictureChanged_ = true;
        PictBtn->clear();
        PictCopyBtn->setEnabled(false);
        PictNumGlyphsEdit->setValue(1);
    });
}

int TWizPGButton::Item() const { return item_; }

// Selects an item from code the way a click would. An id without a button checks nothing, but
// rgResClick still runs with it and shows the blank page.
void TWizPGButton::SetItem(int item)
{
    if (QAbstractButton* b = rgRes->button(item)) b->setChecked(true);
    rgResClick(item);
}

// Runs for clicks and for SetItem alike. The old item_ is compared with the new item before it is
// overwritten; choosing the same item again, or moving to one that holds no place, clears nothing.
void TWizPGButton::rgResClick(int item)
{
    // Another kind of what the button runs needs a choice of its own: a command place is no
    // procedure and a program no command.
    if (item != item_ && HoldsPlace(item) && HoldsPlace(item_)) {
        ShowPlace(QString());
        edBPName->clear();
        EvalFormula->clear();
    }
    item_ = item;
    // A command, item 0, has no read-only choice; Apply stores false for it whatever the hidden
    // box holds.
    cbReadOnly->setVisible(item > 0);
    NoteREZ->setCurrentIndex(item == kCommand     ? kDataPage
                             : item == kProcedure ? kProcedurePage
                             : item == kProgram   ? kProgramPage
                                                  : kEmptyPage);
    if (item == kProgram) EvalFormula->setFocus();
}

QString TWizPGButton::ProcedureText(const QString& alias) const
{
    QString title;
    if (GetTfProcedures().FindBPTitle(alias, title)) return alias + QStringLiteral(" - [") + title + u']';
    return alias + QStringLiteral(" - [???]");
}

void TWizPGButton::ChooseProcedure()
{
    const auto& choose = TfEditServices().SelectBP;
    if (!choose) return;
    edBPName->setFocus();
    QString alias, title;
    // A false result leaves the typed name as it was.
    if (!choose(window(), alias, title)) return;
    edBPName->setText(alias + QStringLiteral(" - [") + title + u']');
}

void TWizPGButton::InsertPlace(quint16 filter)
{
    TMasOb* places = Places();
    if (!places) return;
    const QString chosen = ChoosePlace(*places, filter, window(), false);
    // Goes in at the text cursor and replaces a selection, if there is one.
    if (!chosen.isEmpty()) EvalFormula->insertPlainText(chosen);
}

// The way in for a picture loaded from a file or pasted. It marks the picture as changed, so Apply
// encodes it anew; a null picture disables copying and leaves the variant count as it is.
void TWizPGButton::SetPicture(const QImage& picture)
{
    picture_ = picture;
    pictureChanged_ = true;
    PictBtn->setPixmap(QPixmap::fromImage(picture_));
    const bool some = !picture_.isNull() && picture_.height() > 0;
    PictCopyBtn->setEnabled(some);
    // Variants are taken to be squares side by side, so the count is width over height in whole
    // numbers: 48 x 16 gives 3, 100 x 16 gives 6 and is cut to 4, and 10 x 16 gives 0 and is
    // raised to 1.
    if (some) PictNumGlyphsEdit->setValue(std::clamp(picture_.width() / picture_.height(), 1, 4));
}

void TWizPGButton::Load()
{
    TWCtlProp& props = control_.Props();
    // Kept so that Apply writes the hint only when the user has changed it.
    hint_ = props.GetPropByCode(cHint).Value.toString();
    eHint->setText(hint_);
    const QString place = PlaceProp();
    // The place box shows a command place; a procedure or a program is shown in its own page.
    ShowPlace(place);
    cbDefault->setChecked(props.GetPropByCode(cDefault).Value.toBool());
    cbCancel->setChecked(props.GetPropByCode(cCancel).Value.toBool());
    const int code = props.GetPropByCode(cModalResult).Value.toInt();
    // The command is the fallback: its own code 108 and any code not in the table both end up
    // here.
    int item = kCommand;
    // Item 0 is left out as the fallback, and item 6 because its code 110 also belongs to item 1;
    // the place text decides between those two further down.
    for (int i : {5, 4, 3, 2, 1})
        if (kItems[i].Code == code) {
            item = i;
            break;
        }
    edBPName->clear();
    // A carriage return marks a program's text, which is not to be taken for a procedure name.
    if (!place.trimmed().isEmpty() && !place.contains(u'\r')) {
        // The stored form has no dash: "PAY [Payment]" yields the name "PAY", and ProcedureText
        // looks its title up afresh. A place without a bracket leaves the box empty.
        const qsizetype bracket = place.indexOf(u'[');
        const QString name = bracket < 0 ? QString() : place.left(bracket).trimmed();
        if (!name.isEmpty()) edBPName->setText(ProcedureText(name));
    }
    // Remembers the text as shown, not as stored. While the box still holds it, Apply does not
    // rebuild the place from it, so a title that has changed in the meantime does not alter the
    // control.
    bpShown_ = edBPName->text();
    EvalFormula->clear();
    // Both conditions are needed: with another result code, a place of several lines does not turn
    // the button into a program.
    if (code == 110 && place.contains(u'\r')) {
        EvalFormula->setPlainText(place);
        item = kProgram;
    }
    // Set before SetItem, so that rgResClick sees no change of kind. Otherwise it could clear the
    // place, the procedure name or the formula that were filled in just above.
    item_ = item;
    SetItem(item);
    // isVisibleTo asks whether the box is hidden within this page, so it works even before the
    // page itself is on the screen. For a command the box is hidden and the property is not read.
    if (cbReadOnly->isVisibleTo(this)) cbReadOnly->setChecked(props.GetPropByCode(cReadOnly).Value.toBool());
    storedGlyph_ = props.GetPropByCode(cGlyph).Value.toByteArray();
    // Assigned directly and not through SetPicture, which would replace the stored variant count
    // with one worked out from the proportions.
    picture_ = storedGlyph_.isEmpty() ? QImage() : ImageFromBmpBytes(storedGlyph_);
    if (!picture_.isNull()) PictBtn->setPixmap(QPixmap::fromImage(picture_));
    // A missing or zero count is shown as 1.
    PictNumGlyphsEdit->setValue(std::clamp(props.GetPropByCode(cNumGlyphs).Value.toInt(), 1, 4));
    PictCopyBtn->setEnabled(!picture_.isNull() && picture_.height() > 0);
    pictureChanged_ = false;
}

void TWizPGButton::Apply()
{
    TWCtlProp& props = control_.Props();
    if (eHint->text() != hint_) props.SetProp(TPropValue(cHint, eHint->text()));
    // A local copy, because a program is stored as a procedure below while item_ has to go on
    // naming the program page.
    int item = item_;
    QString place = placeName_;
    if (item == kProgram) {
        // At least two lines, each ended by CR LF: so a program is told from a procedure.
        QStringList lines = EvalFormula->toPlainText().split(u'\n');
        // A final line break yields an empty last element, which is dropped so that the text does
        // not grow with each save. "A" becomes "A", CR LF, CR LF; loaded and saved again, it comes
        // out the same. An empty formula is stored as two empty lines.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        while (lines.size() < 2) lines << QString();
        place.clear();
        for (const QString& line : lines) place += QString(line).remove(u'\r') + QStringLiteral("\r\n");
        // The code is 110 either way, but as a procedure the item passes the test below that
        // writes the place.
        item = kProcedure;
    } else if (item == kProcedure && edBPName->text() != bpShown_) {
        // A typed alias, with the procedure's description when the store knows it; the name
        // as loaded keeps the place as it was.
        const QString typed = edBPName->text();
        // The title part is cut off and looked up again, so only the alias in the box counts: "PAY
        // - [old]" gives "PAY".
        const qsizetype cut = typed.indexOf(QStringLiteral(" - ["));
        const QString alias = (cut < 0 ? typed : typed.left(cut)).trimmed();
        QString title;
        // A known alias is stored as "PAY [Payment]", the form Load splits at the bracket, and an
        // unknown one as the bare alias. An emptied box stores an empty place.
        place = alias.isEmpty() ? QString()
                : GetTfProcedures().FindBPTitle(alias, title) ? alias + QStringLiteral(" [") + title + u']'
                                                               : alias;
    }
    // The other items do not touch the place property, so the control keeps the one it had.
    if (item == kCommand || item == kProcedure) props.SetProp(TPropValue(cPlace, place));
    props.SetProp(TPropValue(cDefault, cbDefault->isChecked()));
    props.SetProp(TPropValue(cCancel, cbCancel->isChecked()));
    props.SetProp(TPropValue(cModalResult, kItems[item].Code));
    props.SetProp(TPropValue(cReadOnly, cbReadOnly->isChecked() && item > 0));
    // An unchanged picture keeps the bytes it was stored with.
    if (pictureChanged_)
        props.SetProp(TPropValue(cGlyph, picture_.isNull() ? QByteArray() : BmpBytesOfImage(picture_)));
    // Written even when the picture is unchanged, since the user can set the count by hand.
    props.SetProp(TPropValue(cNumGlyphs, PictNumGlyphsEdit->value()));
}
