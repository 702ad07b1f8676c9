/*
 * Builds the property pages for form wizard controls: label, input field, check box, radio group
 * or combo box, and image. Each constructor lays out its tabs, Load copies the control's
 * properties into the widgets, and Apply writes them back; until Apply runs, edits live only in
 * the page. Pages with a data source share one text property, the Place, made of a place name,
 * then ";", then a format or a list of states. ShowPlace sets the current place name and type, and
 * the rest of a page depends on that type, so it runs before formats or states are filled.
 */
#include "screenforms/forms/wiz_pages.h"

#include "screenforms/forms/wiz_kind_props.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "platform/base/prompts.h"
#include "screenforms/forms/masob_sel.h"
#include "screenforms/forms/wiz_engine.h"
#include "screenforms/forms/wiz_font_text.h"
#include "screenforms/forms/wiz_kinds.h"
#include "formula/evaluate.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "tableforms/mas_ob.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tables/tbl_info.h"
#include "tableforms/mesto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Short names for the property codes passed to GetPropByCode and SetProp. Load and Apply of a page
// must use the same code for the same widget, or an edit would land in another property.
enum : uint16_t {
    cFocusControl = WizCode::FocusControl,
    cPlace = WizCode::Place,
    cOCButtons = WizCode::OCButtons,
    cWordWrap = WizCode::WordWrap,
    cColumns = WizCode::Columns,
    cFont = WizCode::Font,
    cStyle = WizCode::Style,
    cFormula = WizCode::Formula,
    cAlignment = WizCode::Alignment,
    cReadOnly = WizCode::ReadOnly,
    cGEAlign = WizCode::GEAlign,
    cUseValid = WizCode::UseValid,
    cText = TWCtlProp::kText,
};

constexpr char16_t kNone[] = u"<нет>";
constexpr char16_t kBadChar[] = u"Недопустимый символ \"";
// Item data role under which the states list keeps a value's text, apart from the caption that the
// item displays.
constexpr int kValueRole = Qt::UserRole + 1;

// Adds an empty tab and returns its page; addTab hands the widget to the tab control, so the
// caller fills it but doesn't delete it.
QWidget* Tab(QTabWidget* pages, const char16_t* caption)
{
    auto* page = new QWidget;
    pages->addTab(page, T(caption));
    return page;
}

// The place name of a Place text: before its first ";".
QString NameOf(const QString& place)
{
    // The whole text is the name when there is no ";". With "Sum;0.00" the cut is 3 and the result
    // is "Sum".
    const qsizetype cut = place.indexOf(u';');
    return cut < 0 ? place : place.left(cut);
}

// A value's text as a Place keeps it; the empty text for a value without one.
QString ValueText(const TMValue& value)
{
    try {
        return value.AsText();
    } catch (const std::exception&) {
        return {};
    }
}

// The value of a text read in the type.
TMValue ValueOf(TValueType type, const QString& text)
{
    // The type is set before the text is read, so the text is interpreted as that type. Empty text
    // is never parsed, and text that fails to parse raises nothing to the caller: the value comes
    // back as the failed read left it.
    TMValue value;
    value.ChangeType(type);
    try {
        if (!text.isEmpty()) value.AssignFromText(text);
    } catch (const std::exception&) {
    }
    return value;
}

// The dialog "Атрибуты элемента" of one state: its caption and its value's text.
bool EditState(QWidget* owner, QString& caption, QString& value)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("WizAddItem"));
    dialog.setWindowTitle(QStringLiteral("Атрибуты элемента"));
    auto* form = new QFormLayout(&dialog);
    auto* geText = new QLineEdit(caption, &dialog);
    geText->setObjectName(QStringLiteral("geText"));
    auto* geVal = new QLineEdit(value, &dialog);
    geVal->setObjectName(QStringLiteral("geVal"));
    form->addRow(QStringLiteral("&Текст:"), geText);
    form->addRow(QStringLiteral("Значение:"), geVal);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("bOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), &dialog);
    cancel->setObjectName(QStringLiteral("bCancel"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // A state's caption and value stand between the ";" of a Place: neither may hold one.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        // A rejected field gets the focus and the dialog stays open, so the user corrects the text
        // instead of typing both again. The caption is checked first, so one click reports one
        // field at most.
        if (!StateTextAccepted(geText->text())) {
            geText->setFocus();
            return;
        }
        if (!StateTextAccepted(geVal->text())) {
            geVal->setFocus();
            return;
        }
        dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return false;
    caption = geText->text();
    value = geVal->text();
    return true;
}

}  // namespace

// Not a silent test: it shows a message naming the forbidden character and then returns false. It
// stops at the first one found, testing ";" before "@", so "a@b;c" reports only ";". Empty text
// passes.
bool StateTextAccepted(const QString& text)
{
    for (QChar bad : {QChar(u';'), QChar(u'@')}) {
        if (!text.contains(bad)) continue;
        GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), T(kBadChar) + bad + u'"', mbOK, mrOk);
        return false;
    }
    return true;
}

// ---- the common part ----

TWizPage::TWizPage(TWizCtl& control, const QString& caption) : control_(control)
{
    setWindowTitle(caption);
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    pagesGuard_ = pcPages;
}

TWizPage::~TWizPage()
{
    // The inspector may have taken the page control into its own tab: it goes with the page.
    if (pagesGuard_ && pagesGuard_->parent() != this) delete pagesGuard_.data();
}

QWidget* TWizPage::PageControl() const { return pcPages; }

// Null when the control is in no list, the list has no engine, or the engine holds no places, so
// callers test the result. The engine keeps ownership of the object.
TMasOb* TWizPage::Places() const
{
    TWizCtls* list = control_.List();
    TWizEngine* engine = list ? list->Engine() : nullptr;
    return engine ? engine->Places.get() : nullptr;
}

QString TWizPage::PlaceProp() const { return control_.Props().GetPropByCode(cPlace).Value.toString(); }

// Creates the source labels and buttons that ShowPlace writes to, so a page must call this in its
// constructor before any Load. The filter is kept for the later call of ChoosePlace, which runs
// only when the user presses the select button.
QWidget* TWizPage::MakeSourceBox(QWidget* page, quint16 filter)
{
    filter_ = filter;
    auto* box = new QGroupBox(QStringLiteral("&Источник данных"), page);
    auto* grid = new QGridLayout(box);
    lData = new QLabel(T(kNone), box);
    lData->setObjectName(QStringLiteral("lData"));
    lDescr = new QLabel(T(kNone), box);
    lDescr->setObjectName(QStringLiteral("lDescr"));
    bSelect = new QPushButton(QStringLiteral("&Выбрать..."), box);
    bSelect->setObjectName(QStringLiteral("bSelect"));
    Button1 = new QPushButton(QStringLiteral("&Очистить"), box);
    Button1->setObjectName(QStringLiteral("Button1"));
    grid->addWidget(lData, 0, 0);
    grid->addWidget(bSelect, 0, 1);
    grid->addWidget(lDescr, 1, 0);
    grid->addWidget(Button1, 1, 1);
    grid->setColumnStretch(0, 1);
    connect(bSelect, &QPushButton::clicked, this, [this] {
        TMasOb* places = Places();
        if (!places) return;
        const QString chosen = ChoosePlace(*places, filter_, window(), false);
        if (chosen.isEmpty()) return;
        // ShowPlace comes first because PlaceChanged works from the new name and type. Load calls
        // ShowPlace alone, without PlaceChanged, so that opening a page doesn't reset the stored
        // format or states.
        ShowPlace(chosen);
        PlaceChanged();
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        // An empty name sets the type to vtOther, which is how the pages recognise that no source
        // is chosen.
        ShowPlace(QString());
        PlaceChanged();
    });
    return box;
}

// Sets the name and type that the rest of the page relies on. A name that isn't found among the
// places is still kept and shown, with type vtOther and no description, so Apply can write it back
// unchanged.
void TWizPage::ShowPlace(const QString& name)
{
    placeName_ = name;
    TMasOb* places = Places();
    const TMesto* place = name.isEmpty() || !places ? nullptr : places->FindMesto(name);
    placeType_ = place ? place->Value.Type() : TValueType(vtOther);
    lData->setText(name.isEmpty() ? T(kNone) : name);
    lDescr->setText(place ? place->Caption : T(kNone));
}

// ---- label ----

TWizPGLabel::TWizPGLabel(TWizCtl& control) : TWizPage(control, QStringLiteral("Свойства метки"))
{
    QWidget* page = Tab(pcPages, u"Метка");
    auto* layout = new QGridLayout(page);
    auto* link = new QLabel(QStringLiteral("Элемент для &связи:"), page);
    cbWctls = new QComboBox(page);
    cbWctls->setObjectName(QStringLiteral("cbWctls"));
    link->setBuddy(cbWctls);
    bUnLink = new QPushButton(QStringLiteral("&Удалить связь"), page);
    bUnLink->setObjectName(QStringLiteral("bUnLink"));
    cbWordWrap = new QCheckBox(QStringLiteral("Перенос слов"), page);
    cbWordWrap->setObjectName(QStringLiteral("cbWordWrap"));
    bFont = new QPushButton(QStringLiteral("&Шрифт"), page);
    bFont->setObjectName(QStringLiteral("bFont"));
    lSample = new QLabel(page);
    lSample->setObjectName(QStringLiteral("lSample"));
    lSample->setFrameShape(QFrame::StyledPanel);
    lSample->setMinimumHeight(40);
    layout->addWidget(link, 0, 0);
    layout->addWidget(cbWctls, 0, 1);
    layout->addWidget(bUnLink, 0, 2);
    layout->addWidget(cbWordWrap, 1, 0, 1, 2);
    layout->addWidget(lSample, 2, 0, 1, 2);
    layout->addWidget(bFont, 2, 2, Qt::AlignTop);
    layout->setRowStretch(3, 1);
    connect(bUnLink, &QPushButton::clicked, this, [this] {
        // Only the selection is dropped here; the control's link changes when Apply finds index -1
        // and writes an empty name.
        cbWctls->setCurrentIndex(-1);
        cbWctls->setFocus();
    });
    connect(bFont, &QPushButton::clicked, this, &TWizPGLabel::ChooseFont);
    lSample->installEventFilter(this);
}

void TWizPGLabel::Load()
{
    // The cast is unchecked: this page may only be created for a TWizCtlLabel.
    auto& label = static_cast<TWizCtlLabel&>(control_);
    cbWctls->clear();
    TWizCtls* list = control_.List();
    for (int i = 0; list && i < list->Count(); ++i) {
        TWizCtl* c = list->Item(i);
        if (c->IsGraphic()) continue;
        // The user sees the control's text, while the item data carries its name, which is what
        // Apply stores as the link. Two controls with the same text therefore remain distinct.
        cbWctls->addItem(QIcon(c->GetBitmap()), c->Props().GetPropByCode(cText).Value.toString(), c->Props().GetName());
        if (c == label.Linked) cbWctls->setCurrentIndex(cbWctls->count() - 1);
    }
    // A combo box that was empty selects its first entry by itself when items are added. Without
    // this reset, an unlinked label would appear linked to the first control, and Apply would
    // store that link.
    if (!label.Linked) cbWctls->setCurrentIndex(-1);
    cbWordWrap->setChecked(control_.Props().GetPropByCode(cWordWrap).Value.toBool());
    TWizFont wf;
    const QString text = control_.Props().GetPropByCode(cFont).Value.toString();
    // With a blank font property the defaults of TWizFont stay in force, as there is nothing to
    // parse.
    if (!text.trimmed().isEmpty()) FontFromText(text, wf);
    // The font dialog edits only the QFont, so colour and character set are held beside it;
    // otherwise Apply would lose them when it rebuilds the font text.
    font_ = wf.Font;
    colour_ = wf.Color;
    charSet_ = wf.CharSet;
    lSample->setFont(font_);
    lSample->setText(control_.Props().GetPropByCode(cText).Value.toString());
}

void TWizPGLabel::ChooseFont()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font_, this);
    if (!ok) return;
    font_ = chosen;
    lSample->setFont(font_);
}

void TWizPGLabel::Apply()
{
    const QString linked = cbWctls->currentIndex() < 0 ? QString() : cbWctls->currentData().toString();
    control_.Props().SetProp(TPropValue(cFocusControl, linked));
    control_.Props().SetProp(TPropValue(cWordWrap, cbWordWrap->isChecked()));
    TWizFont wf;
    wf.Font = font_;
    wf.Color = colour_;
    wf.CharSet = charSet_;
    control_.Props().SetProp(TPropValue(cFont, FontToText(wf)));
}

// ---- input field ----

TWizPGEdit::TWizPGEdit(TWizCtl& control) : TWizPage(control, QStringLiteral("Свойства поля ввода"))
{
    QWidget* main = Tab(pcPages, u"Основное");
    auto* layout = new QVBoxLayout(main);
    layout->addWidget(MakeSourceBox(main, vtOther));
    pPicture = new QWidget(main);
    auto* picture = new QFormLayout(pPicture);
    cbPicture = new QComboBox(pPicture);
    cbPicture->setObjectName(QStringLiteral("cbPicture"));
    cbPicture->setEditable(true);
    picture->addRow(QStringLiteral("&Формат:"), cbPicture);
    // "Образец": what the format makes of sample numbers, or of today's date.
    auto* sample = new QGroupBox(QStringLiteral("Образец"), pPicture);
    auto* samples = new QGridLayout(sample);
    // Row 0 shows the plain sample and row 1 the formatted one. The three columns hold a positive
    // number, a negative number and zero; a date uses only the middle column.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            auto* cell = new QLabel(sample);
            cell->setObjectName(QStringLiteral("sample%1%2").arg(row).arg(column));
            samples->addWidget(cell, row, column);
            sample_[row][column] = cell;
        }
    picture->addRow(sample);
    layout->addWidget(pPicture);
    // The signal fires for typed text and for text set by code, so the sample follows both the
    // user and FillFormats.
    connect(cbPicture, &QComboBox::editTextChanged, this, &TWizPGEdit::ShowSample);
    cbReadOnly = new QCheckBox(QStringLiteral("Только для &чтения"), main);
    cbReadOnly->setObjectName(QStringLiteral("cbReadOnly"));
    layout->addWidget(cbReadOnly);
    layout->addStretch(1);

    QWidget* other = Tab(pcPages, u"Прочее");
    auto* more = new QFormLayout(other);
    cbOCButtons = new QCheckBox(QStringLiteral("Кнопки OK и Отмена в поле ввода"), other);
    cbOCButtons->setObjectName(QStringLiteral("cbOCButtons"));
    cbWordWrap = new QCheckBox(QStringLiteral("Перенос слов"), other);
    cbWordWrap->setObjectName(QStringLiteral("cbWordWrap"));
    geFormula = new QLineEdit(other);
    geFormula->setObjectName(QStringLiteral("geFormula"));
    gcbAlignment = new QComboBox(other);
    gcbAlignment->setObjectName(QStringLiteral("gcbAlignment"));
    gcbAlignment->addItems({QStringLiteral("Авто"), QStringLiteral("Влево"), QStringLiteral("Вправо")});
    more->addRow(cbOCButtons);
    more->addRow(cbWordWrap);
    more->addRow(QStringLiteral("&Формула:"), geFormula);
    geFormula->setToolTip(QStringLiteral("Конструктор"));
    geFormula->installEventFilter(this);
    more->addRow(QStringLiteral("&Выравнивание:"), gcbAlignment);
}

// Rebuilds the format list for the current place type, so ShowPlace must have run. An empty format
// means none is chosen and leaves the edit text blank.
void TWizPGEdit::FillFormats(const QString& format)
{
    cbPicture->clear();
    QStringList formats;
    if (placeType_ == vtNumber || placeType_ == vtInteger)
        formats = {"0", "0.00", "#.##", "#,##0.00", "#,##0.00;(#,##0.00)", "#,##0.00;(#,##0.00);Ноль"};
    else if (placeType_ == vtDate)
        formats = {"dd.mm.yy", "dd/mm/yy", "dd.mmm.yy", "dd.mm.yyyy"};
    // A stored format outside the standard list is appended, so that it can be selected below and
    // isn't lost on Apply. This also holds for types without standard formats: the panel is
    // hidden, but the text stays in the combo box.
    if (!format.isEmpty() && !formats.contains(format)) formats << format;
    cbPicture->addItems(formats);
    const bool shown = !formats.isEmpty() && (placeType_ == vtNumber || placeType_ == vtInteger || placeType_ == vtDate);
    pPicture->setVisible(shown);
    // Filling an empty combo box selects its first entry, so the choice is always set explicitly.
    // For a number place with format "0.00" the index is 1; with no format it is -1 and the edit
    // text is emptied too.
    cbPicture->setCurrentIndex(format.isEmpty() ? -1 : int(formats.indexOf(format)));
    if (format.isEmpty()) cbPicture->setEditText(QString());
}

void TWizPGEdit::ShowSample()
{
    const QString format = cbPicture->currentText();
    // The cells are cleared before anything can throw. If the format fails to read, the cells not
    // yet reached stay blank instead of showing the result of an earlier format.
    for (auto& row : sample_)
        for (QLabel* cell : row) cell->clear();
    try {
        if (placeType_ == vtDate) {
            const TDateTime today = Date();
            sample_[0][1]->setText(DateToStr(today));
            sample_[1][1]->setText(format.isEmpty() ? DateToStr(today) : FormatDateTime(format, today));
            return;
        }
        const double numbers[3] = {1234567.8, -1234567.8, 0};
        for (int i = 0; i < 3; ++i) {
            sample_[0][i]->setText(FloatToStr(numbers[i]));
            sample_[1][i]->setText(format.isEmpty() ? FloatToStr(numbers[i]) : FormatFloat(format, numbers[i]));
        }
    } catch (const std::exception&) {
        // A format being typed may not read yet: the sample waits for it.
    }
}

void TWizPGEdit::Load()
{
    const QString place = PlaceProp();
    // Only the first ";" separates name and format, since a number format may contain ";" itself.
    // "Sum;#,##0.00;(#,##0.00)" gives the name "Sum" and the format "#,##0.00;(#,##0.00)".
    const qsizetype cut = place.indexOf(u';');
    ShowPlace(cut < 0 ? place : place.left(cut));
    FillFormats(cut < 0 ? QString() : place.mid(cut + 1));
    cbOCButtons->setChecked(control_.Props().GetPropByCode(cOCButtons).Value.toBool());
    cbWordWrap->setChecked(control_.Props().GetPropByCode(cWordWrap).Value.toBool());
    geFormula->setText(control_.Props().GetPropByCode(cFormula).Value.toString());
    cbReadOnly->setChecked(control_.Props().GetPropByCode(cReadOnly).Value.toBool());
    // The clamp keeps a stored number outside the list from leaving the combo box without a
    // selection: 7 becomes 2, the last of the three entries, and Apply then writes 2.
    gcbAlignment->setCurrentIndex(std::clamp(control_.Props().GetPropByCode(cGEAlign).Value.toInt(), 0, 2));
}

// A format suits one type of value, so a new or cleared source starts with an empty format and the
// list for its type.
void TWizPGEdit::PlaceChanged() { FillFormats(QString()); }

bool TWizPGEdit::eventFilter(QObject* watched, QEvent* event)
{
    // F7 in the formula field opens the constructor. Returning true consumes the key, so the field
    // doesn't process it as well; every other event goes on to the base class.
    if (watched == geFormula && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F7) {
        OpenConstructor();
        return true;
    }
    return TWizPage::eventFilter(watched, event);
}

void TWizPGEdit::OpenConstructor()
{
    // The formula constructor over the identifiers of the designer's places, any result.
    try {
        TEvaluate evaluator;
        // Without places the constructor still opens, only with no identifiers added. After
        // release() the smart pointer no longer owns the object, so AddIds receives a raw pointer
        // that this function doesn't free.
        if (TMasOb* places = Places())
            evaluator.AddIds(MasObToEvIds(*places, false, 0, false, false, false).release(), true, true);
        evaluator.SetText(geFormula->text());
        // The field changes only if the constructor is confirmed. It's still just page text at
        // that point, and Apply stores it.
        if (ShowExprBuilder(evaluator, vtOther, QString())) geFormula->setText(evaluator.GetText());
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TWizPGEdit::Apply()
{
    // The ";" is written even when the format is empty, so place "Sum" without a format is stored
    // as "Sum;", which Load reads back as the name "Sum" and an empty format.
    control_.Props().SetProp(TPropValue(cPlace, placeName_ + u';' + cbPicture->currentText()));
    control_.Props().SetProp(TPropValue(cOCButtons, cbOCButtons->isChecked()));
    control_.Props().SetProp(TPropValue(cWordWrap, cbWordWrap->isChecked()));
    control_.Props().SetProp(TPropValue(cReadOnly, cbReadOnly->isChecked()));
    control_.Props().SetProp(TPropValue(cFormula, geFormula->text()));
    control_.Props().SetProp(TPropValue(cGEAlign, gcbAlignment->currentIndex()));
}

// ---- states ----

TWizPGStates::TWizPGStates(TWizCtl& control, const QString& caption) : TWizPage(control, caption) {}

// The empty name for vtOther goes with the hidden states panel; a type not listed here takes the
// default branch and is shown as a date.
QString TWizPGStates::TypeName(TValueType type)
{
    switch (type) {
    case vtString: return QStringLiteral("Текст");
    case vtNumber: return QStringLiteral("Число");
    case vtInteger: return QStringLiteral("Целое");
    case vtLogical: return QStringLiteral("Логический");
    case vtDate: return QStringLiteral("Дата");
    case vtBlob: return QStringLiteral("Двоичный");
    case vtOther: return {};
    default: return QStringLiteral("Дата");
    }
}

// Uses eType and pStates, which the derived constructors create, so it must not be called before
// those have run. Without a typed place the whole states panel is hidden.
void TWizPGStates::ShowType()
{
    eType->setText(TypeName(placeType_));
    pStates->setVisible(placeType_ != vtOther);
}

TWizPGCheckBox::TWizPGCheckBox(TWizCtl& control) : TWizPGStates(control, QStringLiteral("Свойства поля ввода"))
{
    QWidget* main = Tab(pcPages, u"Основное");
    auto* layout = new QVBoxLayout(main);
    layout->addWidget(MakeSourceBox(main, vtOther));
    pStates = new QWidget(main);
    auto* states = new QFormLayout(pStates);
    eType = new QLabel(pStates);
    eType->setObjectName(QStringLiteral("eType"));
    states->addRow(QStringLiteral("&Тип:"), eType);
    cbPush = new QComboBox(pStates);
    cbPush->setObjectName(QStringLiteral("cbPush"));
    cbPop = new QComboBox(pStates);
    cbPop->setObjectName(QStringLiteral("cbPop"));
    gePush = new QLineEdit(pStates);
    gePush->setObjectName(QStringLiteral("gePush"));
    gePop = new QLineEdit(pStates);
    gePop->setObjectName(QStringLiteral("gePop"));
    auto* push = new QHBoxLayout;
    push->addWidget(cbPush);
    push->addWidget(gePush);
    auto* pop = new QHBoxLayout;
    pop->addWidget(cbPop);
    pop->addWidget(gePop);
    auto* pushLabel = new QLabel(QStringLiteral("&Нажатое:"), pStates);
    pushLabel->setBuddy(cbPush);
    auto* popLabel = new QLabel(QStringLiteral("&Отжатое:"), pStates);
    popLabel->setBuddy(cbPop);
    states->addRow(pushLabel, push);
    states->addRow(popLabel, pop);
    layout->addWidget(pStates);
    auto* align = new QFormLayout;
    gcbLeftRight = new QComboBox(main);
    gcbLeftRight->setObjectName(QStringLiteral("gcbLeftRight"));
    gcbLeftRight->addItems({QStringLiteral("Влево"), QStringLiteral("Вправо")});
    align->addRow(QStringLiteral("Выравнивание:"), gcbLeftRight);
    layout->addLayout(align);
    cbUseValid = new QCheckBox(QStringLiteral("Учитывать проверки, предусмотренные для поля"), main);
    cbUseValid->setObjectName(QStringLiteral("cbUseValid"));
    layout->addWidget(cbUseValid);
    layout->addStretch(1);
    // A state value stands between the ";" of the Place: neither ";" nor "@" is taken.
    for (QLineEdit* field : {gePush, gePop}) {
        // textEdited fires only for changes by the user, so putting the old text back with setText
        // doesn't call this handler again. The "accepted" property holds the last good text to
        // return to.
        connect(field, &QLineEdit::textEdited, this, [field](const QString& text) {
            if (StateTextAccepted(text)) {
                field->setProperty("accepted", text);
                return;
            }
            field->setText(field->property("accepted").toString());
        });
    }
}

// Shows the two states from kept_, with combo boxes for a logical place and text fields for other
// types. kept_ must belong to the current place, as the values are read in placeType_.
void TWizPGCheckBox::ShowStates()
{
    ShowType();
    const bool logical = placeType_ == vtLogical;
    for (QComboBox* box : {cbPush, cbPop}) {
        box->clear();
        box->addItems({QStringLiteral("Да"), QStringLiteral("Нет")});
        box->setVisible(logical);
    }
    gePush->setVisible(!logical);
    gePop->setVisible(!logical);
    QString ticked, cleared;
    // The parts are name, ticked value, empty caption, cleared value, empty caption. "Paid;1;;0;"
    // splits into "Paid", "1", "", "0", "", so the values are parts 1 and 3. value() gives an
    // empty string for a part that isn't there.
    const QStringList parts = kept_.split(u';');
    const bool stored = kept_.contains(u';');
    if (stored) {
        ticked = parts.value(1);
        cleared = parts.value(3);
    }
    if (logical) {
        // With no ";" nothing has been stored yet, so the defaults are Да for ticked and Нет for
        // cleared.
        const bool on = stored ? ValueOf(vtLogical, ticked).AsBool() : true;
        const bool off = stored ? ValueOf(vtLogical, cleared).AsBool() : false;
        cbPush->setCurrentIndex(on ? 0 : 1);
        cbPop->setCurrentIndex(off ? 0 : 1);
    } else {
        gePush->setText(stored ? ValueText(ValueOf(placeType_, ticked)) : QString());
        gePop->setText(stored ? ValueText(ValueOf(placeType_, cleared)) : QString());
        // setText doesn't emit textEdited, so the last good text must be set here as well.
        // Otherwise a forbidden character typed first would bring back an empty or older text.
        gePush->setProperty("accepted", gePush->text());
        gePop->setProperty("accepted", gePop->text());
    }
}

void TWizPGCheckBox::Load()
{
    gcbLeftRight->setCurrentIndex(std::clamp(control_.Props().GetPropByCode(cAlignment).Value.toInt(), 0, 1));
    cbUseValid->setChecked(control_.Props().GetPropByCode(cUseValid).Value.toInt() != 0);
    kept_ = PlaceProp();
    ShowPlace(NameOf(kept_));
    ShowStates();
}

void TWizPGCheckBox::PlaceChanged()
{
    // Another place starts its states again.
    kept_ = placeName_;
    // kept_ is now the bare name without ";", so ShowStates treats the states as not stored and
    // shows the defaults.
    ShowStates();
}

void TWizPGCheckBox::Apply()
{
    QString place = placeName_;
    // Without a typed place only the name is written. Otherwise both captions are left empty:
    // place "Paid" with Да and Нет becomes "Paid;1;;0;", the layout that ShowStates takes apart.
    if (placeType_ != vtOther) {
        const bool logical = placeType_ == vtLogical;
        const QString on = logical ? QString(cbPush->currentIndex() == 0 ? u'1' : u'0') : gePush->text();
        const QString off = logical ? QString(cbPop->currentIndex() == 0 ? u'1' : u'0') : gePop->text();
        place += u';' + on + QStringLiteral(";;") + off + u';';
    }
    control_.Props().SetProp(TPropValue(cPlace, place));
    control_.Props().SetProp(TPropValue(cAlignment, gcbLeftRight->currentIndex()));
    control_.Props().SetProp(TPropValue(cUseValid, cbUseValid->isChecked() ? 1 : 0));
}

// ---- radio group and combo box ----

TWizPGList::TWizPGList(TWizCtl& control, bool radio)
    : TWizPGStates(control, QStringLiteral("Свойства поля ввода")), radio_(radio)
{
    QWidget* main = Tab(pcPages, u"Основное");
    auto* layout = new QVBoxLayout(main);
    layout->addWidget(MakeSourceBox(main, vtOther));
    pStates = new QWidget(main);
    auto* states = new QGridLayout(pStates);
    auto* typeLabel = new QLabel(QStringLiteral("&Тип:"), pStates);
    states->addWidget(typeLabel, 0, 0);
    eType = new QLabel(pStates);
    eType->setObjectName(QStringLiteral("eType"));
    typeLabel->setBuddy(eType);
    states->addWidget(eType, 0, 1);
    lbStates = new QListWidget(pStates);
    lbStates->setObjectName(QStringLiteral("lbStates"));
    // The list spans grid rows 1 to 5, beside the five buttons that take one row each.
    states->addWidget(lbStates, 1, 0, 5, 2);
    bAdd = new QPushButton(QStringLiteral("&Добавить"), pStates);
    bAdd->setObjectName(QStringLiteral("bAdd"));
    bEdit = new QPushButton(QStringLiteral("&Правка"), pStates);
    bEdit->setObjectName(QStringLiteral("bEdit"));
    bDel = new QPushButton(QStringLiteral("&Удалить"), pStates);
    bDel->setObjectName(QStringLiteral("bDel"));
    sbUp = new QToolButton(pStates);
    sbUp->setObjectName(QStringLiteral("sbUp"));
    sbUp->setArrowType(Qt::UpArrow);
    sbDown = new QToolButton(pStates);
    sbDown->setObjectName(QStringLiteral("sbDown"));
    sbDown->setArrowType(Qt::DownArrow);
    states->addWidget(bAdd, 1, 2);
    states->addWidget(bEdit, 2, 2);
    states->addWidget(bDel, 3, 2);
    states->addWidget(sbUp, 4, 2);
    states->addWidget(sbDown, 5, 2);
    layout->addWidget(pStates, 1);
    cbUseValid = new QCheckBox(QStringLiteral("Учитывать проверки, предусмотренные для поля"), main);
    cbUseValid->setObjectName(QStringLiteral("cbUseValid"));
    layout->addWidget(cbUseValid);

    QWidget* other = Tab(pcPages, u"Прочее");
    auto* more = new QFormLayout(other);
    // Only one of seColumns and rgStyle is created. Load and Apply test the pointers instead of
    // radio_, so the one not created must remain null.
    if (radio_) {
        seColumns = new QSpinBox(other);
        seColumns->setObjectName(QStringLiteral("seColumns"));
        seColumns->setRange(1, 16);
        more->addRow(QStringLiteral("Количество колонок:"), seColumns);
    } else {
        rgStyle = new QComboBox(other);
        rgStyle->setObjectName(QStringLiteral("rgStyle"));
        rgStyle->addItems({QStringLiteral("&Выпадающий"), QStringLiteral("Всегда &раскрытый")});
        more->addRow(QStringLiteral("Тип списка"), rgStyle);
    }
    connect(bAdd, &QPushButton::clicked, this, &TWizPGList::AddItem);
    connect(bEdit, &QPushButton::clicked, this, &TWizPGList::EditItem);
    connect(bDel, &QPushButton::clicked, this, &TWizPGList::DeleteItem);
    connect(sbUp, &QToolButton::clicked, this, [this] { MoveItem(-1); });
    connect(sbDown, &QToolButton::clicked, this, [this] { MoveItem(1); });
    connect(lbStates, &QListWidget::currentRowChanged, this, &TWizPGList::Buttons);
    connect(lbStates, &QListWidget::itemDoubleClicked, this, &TWizPGList::EditItem);
    lbStates->installEventFilter(this);
    // Both filters are needed: key presses reach the list widget itself, but mouse events go to
    // its viewport.
    lbStates->viewport()->installEventFilter(this);
}

// Runs on each change of the current row, and is also called directly after edits, because the
// down button depends on the number of items, which can change while the row number stays the
// same.
void TWizPGList::Buttons()
{
    const int row = lbStates->currentRow();
    sbUp->setEnabled(row > 0);
    sbDown->setEnabled(row >= 0 && row < lbStates->count() - 1);
    bEdit->setEnabled(row >= 0);
    bDel->setEnabled(row >= 0);
}

void TWizPGList::ShowStates()
{
    ShowType();
    // Leaves before the list is cleared, so entries already shown survive while no typed place is
    // selected.
    if (placeType_ == vtOther) return;
    lbStates->clear();
    const qsizetype cut = kept_.indexOf(u';');
    QString states = cut < 0 ? QString() : kept_.mid(cut + 1);
    QString caption;
    TMValue value;
    // PopStateItem takes one state at a time off the local copy until none is left; kept_ itself
    // isn't changed. For "Colour;1;Red;2;Blue" the cut is 6 and the loop starts with
    // "1;Red;2;Blue".
    while (PopStateItem(placeType_, states, caption, value)) {
        // Passing the list to the item's constructor appends the item and gives the list
        // ownership.
        auto* item = new QListWidgetItem(caption, lbStates);
        item->setData(kValueRole, ValueText(value));
    }
    if (lbStates->count() > 0) lbStates->setCurrentRow(0);
    Buttons();
}

void TWizPGList::Load()
{
    kept_ = PlaceProp();
    ShowPlace(NameOf(kept_));
    ShowStates();
    // The spin box limits the number to 1 to 16, so a stored 0 is shown as 1 and written back as
    // 1.
    if (seColumns) seColumns->setValue(control_.Props().GetPropByCode(cColumns).Value.toInt());
    if (rgStyle) {
        const QString style = control_.Props().GetPropByCode(cStyle).Value.toString();
        // The style number stands before the ";": "1;" gives 1. Without a ";" indexOf returns -1,
        // and left(-1) yields the whole text, so a plain "1" is read the same way.
        rgStyle->setCurrentIndex(std::clamp(style.left(style.indexOf(u';')).toInt(), 0, 1));
    }
    cbUseValid->setChecked(control_.Props().GetPropByCode(cUseValid).Value.toInt() != 0);
}

void TWizPGList::PlaceChanged()
{
    // The entries stay, their values read again in the new place's type.
    QString states;
    // Collects the entries in the form Apply writes, value before caption. Entries 1/Red and
    // 2/Blue moved to place "Shade" give "Shade;1;Red;2;Blue", which ShowStates then parses in the
    // new type. This must happen before ShowStates clears the list.
    for (int i = 0; i < lbStates->count(); ++i)
        states += u';' + lbStates->item(i)->data(kValueRole).toString() + u';' + lbStates->item(i)->text();
    kept_ = placeName_ + states;
    ShowType();
    if (placeType_ != vtOther) {
        ShowStates();
        bAdd->setFocus();
    }
}

void TWizPGList::AddItem()
{
    QString caption, value;
    if (!EditState(window(), caption, value)) return;
    auto* item = new QListWidgetItem(caption, lbStates);
    // The typed text goes through a value of the place's type and back, so the list keeps that
    // type's own text form instead of the raw input.
    item->setData(kValueRole, ValueText(ValueOf(placeType_, value)));
    lbStates->setCurrentItem(item);
    lbStates->setFocus();
    Buttons();
}

void TWizPGList::EditItem()
{
    QListWidgetItem* item = lbStates->currentItem();
    // With nothing selected, editing turns into adding.
    if (!item) return AddItem();
    QString caption = item->text();
    QString value = item->data(kValueRole).toString();
    if (!EditState(window(), caption, value)) return;
    item->setText(caption);
    item->setData(kValueRole, ValueText(ValueOf(placeType_, value)));
    lbStates->setFocus();
}

void TWizPGList::DeleteItem()
{
    const int row = lbStates->currentRow();
    if (row < 0) return;
    // takeItem removes the item from the list and gives up ownership, so it must be deleted here.
    delete lbStates->takeItem(row);
    // The entry above the deleted one is selected: after row 2 goes, row 1 is current; after row 0
    // goes, the new first row is.
    if (lbStates->count() > 0) lbStates->setCurrentRow(std::max(0, row - 1));
    lbStates->setFocus();
    Buttons();
}

void TWizPGList::MoveItem(int step)
{
    const int row = lbStates->currentRow();
    const int to = row + step;
    // Moves with no selection or past either end do nothing, so the method doesn't rely on the
    // arrow buttons being disabled.
    if (row < 0 || to < 0 || to >= lbStates->count()) return;
    QListWidgetItem* item = lbStates->takeItem(row);
    // The target index is right in both directions because the item is already out: moving A down
    // in A, B, C leaves B, C, and inserting at 1 gives B, A, C. The selection is then set again so
    // repeated clicks move the same entry.
    lbStates->insertItem(to, item);
    lbStates->setCurrentRow(to);
    Buttons();
}

bool TWizPGList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbStates && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the plain Delete key removes an entry; with a modifier the event goes on to the
        // base class.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            DeleteItem();
            return true;
        }
    }
    // itemDoubleClicked needs an item under the pointer, so an empty list has to catch the double
    // click itself to offer a first entry.
    if (watched == lbStates->viewport() && event->type() == QEvent::MouseButtonDblClick && lbStates->count() == 0) {
        AddItem();
        return true;
    }
    return TWizPGStates::eventFilter(watched, event);
}

void TWizPGList::Apply()
{
    QString place = placeName_;
    for (int i = 0; i < lbStates->count(); ++i)
        place += u';' + lbStates->item(i)->data(kValueRole).toString() + u';' + lbStates->item(i)->text();
    control_.Props().SetProp(TPropValue(cPlace, place));
    if (seColumns) control_.Props().SetProp(TPropValue(cColumns, seColumns->value()));
    // The ";" after the number is part of the stored style: the first entry is written as "0;" and
    // the second as "1;".
    if (rgStyle) control_.Props().SetProp(TPropValue(cStyle, QString::number(rgStyle->currentIndex()) + u';'));
    control_.Props().SetProp(TPropValue(cUseValid, cbUseValid->isChecked() ? 1 : 0));
}

// ---- image ----

TWizPGImage::TWizPGImage(TWizCtl& control) : TWizPage(control, QStringLiteral("Свойства изображения"))
{
    QWidget* main = Tab(pcPages, u"Основное");
    auto* layout = new QVBoxLayout(main);
    // The vtBlob filter is passed on to ChoosePlace, where the other pages pass vtOther.
    layout->addWidget(MakeSourceBox(main, vtBlob));
    layout->addStretch(1);
}

// An image needs only the place name, so Load ignores anything after the first ";" and Apply
// writes the bare name.
void TWizPGImage::Load() { ShowPlace(NameOf(PlaceProp())); }

void TWizPGImage::Apply() { control_.Props().SetProp(TPropValue(cPlace, placeName_)); }
