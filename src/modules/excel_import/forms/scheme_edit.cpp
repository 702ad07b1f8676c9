/*
 * Runs the editor of one import scheme: which table is filled, from which workbook and sheet, and
 * which sheet column or fill text goes to which field. The controls write most edits at once into
 * the list's work copy of the scheme, and the saved scheme changes only when SaveBtnClick copies
 * it back. Prepare loads the controls from the work copy before the dialog is shown. The enabled
 * state of the Save button doubles as the mark of unsaved changes, which OK and Cancel read. A
 * second flag, links_, tells whether the columns have been linked since the table or form last
 * changed, and decides if opening the conversion page links them by itself.
 */
#include "modules/excel_import/forms/scheme_edit.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/wait_window.h"
#include "modules/excel_import/excel_import_texts.h"
#include "modules/excel_import/forms/excel_form.h"
#include "modules/excel_import/forms/excel_table.h"
#include "modules/excel_import/forms/list_scheme.h"
#include "modules/excel_import/forms/set_field_data.h"
#include "modules/excel_import/import_period.h"
#include "modules/excel_import/import_utils.h"
#include "modules/excel_import/scheme_store.h"
#include "modules/excel_import/sheet_rows.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "platform/sheet/forms/sheet_view.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "common/prompts.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The text must end with a zero character, since no length is passed to fromUtf16.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Node paths of the scheme store. Each ends in a backslash so that a field name can be appended
// directly. Below the first, a field's node holds entry 1, the linked column; 2, the fill text; 3,
// which is written here only as empty; and 4, 1 when the field must not be empty.
const QString kConvertation = QStringLiteral("CONVERTATION\\");
const QString kProperty = QStringLiteral("PROPERTY\\");
// Entries here: 10 the table alias, 20 the form alias, 30 show the results, 40 use a temporary
// table, 50 link automatically, 60 links are set, 70 generate keys. Under the property node, 1 is
// the Excel version, 10 the description and 50 the scheme alias.
const QString kTable = QStringLiteral("TABLE\\");
const QString kExcel = QStringLiteral("EXCEL\\PROPERTY\\");
// The field by which ViewTable finds the imported rows. It is kept out of the field list and of
// the automatic linking, so the user cannot tie a sheet column to it here.
const QString kMark = QStringLiteral("GM_TRAN");
// Only for display: the store keeps the bare column title, without this prefix.
const QString kLinkedTo = QStringLiteral("Установлена связь с колонкой ");
// List items carry a raw TTblField pointer under this role. The fields belong to tblInfo_, so the
// items must be dropped before tblInfo_ is replaced.
constexpr int kFieldRole = Qt::UserRole + 1;

// The pictures of the field list: a link, a fill, nothing.
QIcon Picture(int kind)
{
    // The size equals the icon size set for FieldList. Kind 0 returns a fully transparent picture,
    // not a null icon, so captions without a picture keep the same indent as the others.
    QPixmap p(15, 13);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (kind == 1) {
        g.setPen(QPen(QColor(0, 0, 160), 2));
        g.drawEllipse(QRectF(1.5, 3.5, 7, 6));
        g.drawEllipse(QRectF(6.5, 3.5, 7, 6));
    } else if (kind == 2) {
        g.setPen(QColor(0, 96, 0));
        g.setBrush(QColor(96, 192, 96));
        g.drawRect(QRectF(2.5, 1.5, 10, 10));
    }
    return QIcon(p);
}

// The list ends at the entry with a null name, and a null list leaves the combo empty. The code is
// stored as item data, which is what findData looks for in FieldListClick.
void FillCombo(QComboBox* combo, const TTblCodeName* list)
{
    combo->clear();
    for (const TTblCodeName* e = list; e && e->name; ++e) combo->addItem(QString::fromUtf16(e->name), e->code);
}

// Returns its argument so that it can wrap the creation of a control in one expression.
QLineEdit* ReadOnly(QLineEdit* edit)
{
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

// Builds the three pages and then connects the signals. The dialog keeps a reference to the list
// and works on the list's work scheme and Excel forms, so the list must outlive it.
TSchemeEdit::TSchemeEdit(TListScheme& list, QWidget* parent)
    : QDialog(parent), list_(list), tblInfo_(std::make_unique<TTblInfo>())
{
    setObjectName(QStringLiteral("SchemeEdit"));
    setWindowTitle(QStringLiteral("Описание схемы: ???"));
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    const auto button = [this](const char* name, const QString& text, QWidget* parent) {
        auto* b = Named(new QPushButton(text, parent), name);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line
        // edit would then press one of them.
        b->setAutoDefault(false);
        return b;
    };

    // "Общие данные".
    auto* page1 = Named(new QWidget, "TabSheet1");
    TblAliasEdit = ReadOnly(Named(new QLineEdit(page1), "TblAliasEdit"));
    TblDescrEdit = ReadOnly(Named(new QLineEdit(page1), "TblDescrEdit"));
    SetAliasNameBtn = button("SetAliasNameBtn", QStringLiteral("Выбрать..."), page1);
    SchemeAliasEdit = Named(new QLineEdit(page1), "SchemeAliasEdit");
    SchemeDescrEdit = Named(new QLineEdit(page1), "SchemeDescrEdit");
    ExcelFileNameEdit = Named(new QLineEdit(page1), "ExcelFileNameEdit");
    ExcelPageEdit = Named(new QLineEdit(page1), "ExcelPageEdit");
    // The file and sheet names are not typed in: they are set by SetExcel, and by ExcelDefBtnClick
    // after the user has chosen them.
    ExcelFileNameEdit->setEnabled(false);
    ExcelPageEdit->setEnabled(false);
    ExcelDefBtn = button("ExcelDefBtn", QStringLiteral("Выбрать/Просмотреть..."), page1);
    TFAliasEdit = ReadOnly(Named(new QLineEdit(page1), "TFAliasEdit"));
    TFDescrEdit = ReadOnly(Named(new QLineEdit(page1), "TFDescrEdit"));
    SetTFNameBtn = button("SetTFNameBtn", QStringLiteral("Выбрать..."), page1);
    ViewBtn = button("ViewBtn", QStringLiteral("Просмотреть..."), page1);
    // Lays out alias and description in rows 0 and 1 with a column of buttons beside them that
    // spans both rows. An empty button list leaves that column with a stretch only.
    const auto pairGroup = [](QWidget* parent, const QString& title, QLineEdit* first, QLineEdit* second,
                              std::initializer_list<QPushButton*> buttons) {
        auto* g = new QGroupBox(title, parent);
        auto* grid = new QGridLayout(g);
        grid->addWidget(new QLabel(QStringLiteral("Псевдоним:"), g), 0, 0);
        grid->addWidget(first, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Описание:"), g), 1, 0);
        grid->addWidget(second, 1, 1);
        auto* right = new QVBoxLayout;
        for (QPushButton* b : buttons) right->addWidget(b);
        right->addStretch(1);
        grid->addLayout(right, 0, 2, 2, 1);
        grid->setColumnStretch(1, 1);
        return g;
    };
    auto* excelGroup = new QGroupBox(QStringLiteral(" Таблица в книге Excel "), page1);
    {
        auto* grid = new QGridLayout(excelGroup);
        auto* file = new QGroupBox(QStringLiteral(" Имя файла "), excelGroup);
        (new QVBoxLayout(file))->addWidget(ExcelFileNameEdit);
        auto* sheet = new QGroupBox(QStringLiteral(" Название страницы "), excelGroup);
        (new QVBoxLayout(sheet))->addWidget(ExcelPageEdit);
        grid->addWidget(file, 0, 0);
        grid->addWidget(sheet, 0, 1);
        grid->addWidget(ExcelDefBtn, 0, 2, Qt::AlignBottom);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
    }
    auto* p1 = new QVBoxLayout(page1);
    p1->addWidget(pairGroup(page1, QStringLiteral(" Таблица в базе данных "), TblAliasEdit, TblDescrEdit, {SetAliasNameBtn}));
    p1->addWidget(pairGroup(page1, QStringLiteral(" Описание схемы "), SchemeAliasEdit, SchemeDescrEdit, {}));
    p1->addWidget(excelGroup);
    p1->addWidget(pairGroup(page1, QStringLiteral(" Табличная форма для таблицы "), TFAliasEdit, TFDescrEdit, {SetTFNameBtn, ViewBtn}));
    p1->addStretch(1);
    // The page was created without a parent; addTab hands it to the tab widget, which owns it from
    // here on.
    PageControl1->addTab(page1, QStringLiteral("Общие данные"));

    // "Конвертация".
    auto* page2 = Named(new QWidget, "TabSheet2");
    GetComboBox1 = Named(new QComboBox(page2), "GetComboBox1");
    StringGrid1 = Named(new QTableWidget(0, 2, page2), "StringGrid1");
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->setColumnWidth(0, 40);
    StringGrid1->setColumnWidth(1, 195);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Hidden carrier between two handlers: GetComboBox1DblClick puts the title of the shown column
    // here and SetConnectBtnClick stores it as the link. In the Excel 4.0 mode it differs from the
    // combo text, which holds the column's letters.
    ColumnGroupEdit = Named(new QLineEdit(page2), "ColumnGroupEdit");
    ColumnGroupEdit->hide();
    ColumnGroupEdit->setEnabled(false);
    FieldList = Named(new QListWidget(page2), "FieldList");
    FieldList->setIconSize(QSize(15, 13));
    FldDescEdit = ReadOnly(Named(new QLineEdit(page2), "FldDescEdit"));
    FieldNameEdit = ReadOnly(Named(new QLineEdit(page2), "FieldNameEdit"));
    FldAliasEdit = ReadOnly(Named(new QLineEdit(page2), "FldAliasEdit"));
    FldTypeCmb = Named(new QComboBox(page2), "FldTypeCmb");
    FldSubTypeCmb = Named(new QComboBox(page2), "FldSubTypeCmb");
    FldTypeCmb->setEnabled(false);
    FldSubTypeCmb->setEnabled(false);
    FillCombo(FldTypeCmb, kFieldKindNames);
    FldLenEdit = ReadOnly(Named(new QLineEdit(page2), "FldLenEdit"));
    FldDecEdit = ReadOnly(Named(new QLineEdit(page2), "FldDecEdit"));
    FldAllowNullRbtn = Named(new QRadioButton(QStringLiteral("допустимо"), page2), "FldAllowNullRbtn");
    FldNoNullRbtn = Named(new QRadioButton(QStringLiteral("нет"), page2), "FldNoNullRbtn");
    FldAllowNullRbtn->setEnabled(false);
    FldNoNullRbtn->setEnabled(false);
    ConnectEdit = ReadOnly(Named(new QLineEdit(page2), "ConnectEdit"));
    NotEmptyCheckBox = Named(new QCheckBox(QStringLiteral("Поле не может быть пустым"), page2), "NotEmptyCheckBox");
    SetConnectBtn = button("SetConnectBtn", QStringLiteral("Установить связь"), page2);
    DelConnectBtn = button("DelConnectBtn", QStringLiteral("Разорвать связь"), page2);
    FieldFillBtn = button("FieldFillBtn", QStringLiteral("Заполнить..."), page2);
    SetConnectAll = button("SetConnectAll", QStringLiteral("Связать автоматически"), page2);
    {
        auto* excel = new QGroupBox(QStringLiteral(" Таблица Excel "), page2);
        auto* ev = new QVBoxLayout(excel);
        ev->addWidget(new QLabel(QStringLiteral("Столбец таблицы Excel для установки связи"), excel));
        ev->addWidget(GetComboBox1);
        ev->addWidget(StringGrid1, 1);
        auto* fields = new QGroupBox(QStringLiteral(" Поля таблицы базы данных "), page2);
        auto* fg = new QGridLayout(fields);
        fg->addWidget(new QLabel(QStringLiteral("Список полей"), fields), 0, 0, 1, 2);
        fg->addWidget(FieldList, 1, 0, 12, 1);
        int r = 1;
        // Each call uses two grid rows, one for the label and one for the control. Starting at 1,
        // the three calls below leave r at 7.
        const auto row = [&](const QString& label, QWidget* w) {
            fg->addWidget(new QLabel(label, fields), r++, 1);
            fg->addWidget(w, r++, 1);
        };
        row(QStringLiteral("Описание поля:"), FldDescEdit);
        row(QStringLiteral("Имя поля в таблице:"), FieldNameEdit);
        row(QStringLiteral("Псевдоним поля:"), FldAliasEdit);
        auto* types = new QGridLayout;
        types->addWidget(new QLabel(QStringLiteral("Тип поля:"), fields), 0, 0);
        types->addWidget(FldTypeCmb, 1, 0);
        types->addWidget(new QLabel(QStringLiteral("Подтип:"), fields), 0, 1);
        types->addWidget(FldSubTypeCmb, 1, 1);
        types->addWidget(new QLabel(QStringLiteral("Длина:"), fields), 2, 0);
        types->addWidget(FldLenEdit, 3, 0);
        types->addWidget(new QLabel(QStringLiteral("Дес. точность:"), fields), 2, 1);
        types->addWidget(FldDecEdit, 3, 1);
        auto* nulls = new QHBoxLayout;
        nulls->addWidget(new QLabel(QStringLiteral("Пустое значение:"), fields));
        nulls->addWidget(FldAllowNullRbtn);
        nulls->addWidget(FldNoNullRbtn);
        types->addLayout(nulls, 4, 0, 1, 2);
        // The type block takes rows 7 to 9, and r moves on to 10. The field list beside it spans
        // rows 1 to 12, so a longer right column needs a larger span there.
        fg->addLayout(types, r, 1, 3, 1);
        r += 3;
        FieldList->setMinimumWidth(170);
        fg->setColumnStretch(0, 3);
        fg->setColumnStretch(1, 2);
        auto* link = new QGroupBox(page2);
        auto* lg = new QGridLayout(link);
        lg->addWidget(new QLabel(QStringLiteral("Связь с таблицей Excel или данные для поля"), link), 0, 0, 1, 4);
        lg->addWidget(ConnectEdit, 1, 0, 1, 4);
        lg->addWidget(NotEmptyCheckBox, 2, 0, 1, 4);
        lg->addWidget(SetConnectBtn, 3, 0);
        lg->addWidget(DelConnectBtn, 3, 1);
        lg->addWidget(FieldFillBtn, 3, 2);
        lg->addWidget(SetConnectAll, 3, 3);
        auto* top = new QHBoxLayout;
        top->addWidget(excel, 2);
        top->addWidget(fields, 4);
        auto* p2 = new QVBoxLayout(page2);
        p2->addLayout(top, 1);
        p2->addWidget(link);
    }
    PageControl1->addTab(page2, QStringLiteral("Конвертация"));

    // "Специальные настройки".
    auto* page3 = Named(new QWidget, "TabSheet3");
    GroupBox7 = Named(new QGroupBox(QStringLiteral(" Конвертация данных "), page3), "GroupBox7");
    ViewTableCheck = Named(new QCheckBox(QStringLiteral("Показывать результаты конвертации"), GroupBox7), "ViewTableCheck");
    TempTableCheck = Named(new QCheckBox(QStringLiteral("Для импорта использовать временную таблицу"), GroupBox7), "TempTableCheck");
    AutoFillTable = Named(new QCheckBox(QStringLiteral("Использовать автоматическое связывание полей"), GroupBox7), "AutoFillTable");
    AutoInc = Named(new QCheckBox(QStringLiteral("Генерировать значения для ключевого поля"), GroupBox7), "AutoInc");
    // The defaults are set before the toggled signals are connected, so they do not get written
    // into the work scheme.
    for (QCheckBox* c : {ViewTableCheck, TempTableCheck, AutoFillTable, AutoInc}) c->setChecked(true);
    auto* g7 = new QVBoxLayout(GroupBox7);
    for (QCheckBox* c : {ViewTableCheck, TempTableCheck, AutoFillTable, AutoInc}) g7->addWidget(c);
    VerExcel = Named(new QGroupBox(QStringLiteral("Версия Microsoft Excel"), page3), "VerExcel");
    auto* ve = new QVBoxLayout(VerExcel);
    const QString versions[] = {QStringLiteral("Microsoft Excel 3.0/4.0"), QStringLiteral("Microsoft Excel 5.0/7.0"),
                                QStringLiteral("Microsoft Excel 97 или 2000")};
    // The index of the button is the version number stored in the scheme: 0, 1 or 2.
    for (int i = 0; i < 3; ++i) {
        VerExcelItems[i] = new QRadioButton(versions[i], VerExcel);
        ve->addWidget(VerExcelItems[i]);
    }
    auto* p3 = new QVBoxLayout(page3);
    p3->addWidget(GroupBox7);
    p3->addWidget(VerExcel);
    p3->addStretch(1);
    PageControl1->addTab(page3, QStringLiteral("Специальные настройки"));

    SaveBtn = button("SaveBtn", QStringLiteral("Сохранить"), this);
    OkBtn = button("OkBtn", QStringLiteral("OK"), this);
    CancelBtn = button("CancelBtn", QStringLiteral("Отмена"), this);
    GoSchemeBtn = button("GoSchemeBtn", QStringLiteral("&Применить схему"), this);
    HelpBtn = button("HelpBtn", QStringLiteral("Справка"), this);
    // Enabled means there are changes to save. A save that is refused or fails leaves it enabled,
    // and OK and Cancel use this to tell whether they may close the dialog.
    SaveBtn->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveBtn);
    buttons->addStretch(1);
    for (QPushButton* b : {OkBtn, CancelBtn, GoSchemeBtn, HelpBtn}) buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addLayout(buttons);

    // The connections are made after the controls are built: adding the first tab and filling
    // combo boxes emit change signals, and the handlers expect a complete dialog.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(GetComboBox1, &QComboBox::currentIndexChanged, this, [this] { GetComboBox1DblClick(); });
    connect(FieldList, &QListWidget::currentRowChanged, this, [this] { FieldListClick(); });
    connect(SetConnectBtn, &QPushButton::clicked, this, [this] { SetConnectBtnClick(); });
    connect(DelConnectBtn, &QPushButton::clicked, this, [this] { DelConnectBtnClick(); });
    connect(FieldFillBtn, &QPushButton::clicked, this, [this] { FieldFillBtnClick(); });
    // It is clicked and not toggled that is connected, because clicked is not emitted by
    // setChecked. FieldListClick can thus show another field's state without writing it into the
    // scheme.
    connect(NotEmptyCheckBox, &QCheckBox::clicked, this, [this] { NotEmptyCheckBoxClick(); });
    connect(SetConnectAll, &QPushButton::clicked, this, [this] { SetConnectAllClick(); });
    connect(SetAliasNameBtn, &QPushButton::clicked, this, [this] { SetAliasNameBtnClick(); });
    connect(TblAliasEdit, &QLineEdit::textChanged, this, [this] { TblAliasEditChange(); });
    connect(SetTFNameBtn, &QPushButton::clicked, this, [this] { SetTFNameBtnClick(); });
    connect(TFAliasEdit, &QLineEdit::textChanged, this, [this] { TFAliasEditChange(); });
    connect(ViewBtn, &QPushButton::clicked, this, [this] { ViewBtnClick(); });
    connect(ExcelDefBtn, &QPushButton::clicked, this, [this] { ExcelDefBtnClick(); });
    connect(SchemeAliasEdit, &QLineEdit::textChanged, this, [this] { SchemeAliasEditChange(); });
    connect(SchemeDescrEdit, &QLineEdit::textChanged, this, [this] {
        Work().SetString(kProperty, 10, SchemeDescrEdit->text());
        EnableSave();
    });
    // Here toggled is wanted: a box changed by code has to reach the scheme too, as when
    // ChooseTable clears the temporary table option. While a scheme is being loaded this writes
    // back the value just read.
    const auto flag = [this](QCheckBox* box, int number) {
        connect(box, &QCheckBox::toggled, this, [this, number](bool on) {
            Work().SetBool(kTable, number, on);
            EnableSave();
        });
    };
    flag(ViewTableCheck, 30);
    flag(TempTableCheck, 40);
    flag(AutoFillTable, 50);
    flag(AutoInc, 70);
    for (int i = 0; i < 3; ++i)
        connect(VerExcelItems[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Choosing another version emits the signal twice, once for the button that goes off.
            // Only the button that goes on stores its number.
            if (!on) return;
            Work().SetLong(kProperty, 1, i);
            EnableSave();
        });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(GoSchemeBtn, &QPushButton::clicked, this, [this] { GoSchemeBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    resize(780, 520);
}

TSchemeEdit::~TSchemeEdit() = default;

// The copy being edited, not the saved scheme. Leaving the dialog without saving therefore leaves
// the stored scheme as it was.
TCBExt& TSchemeEdit::Work() { return list_.WorkScheme(); }

QString TSchemeEdit::LinkPath() const { return kConvertation + FieldNameEdit->text() + u'\\'; }

// Tells that the field has a node, which is less than having a link: the node stays after
// DelConnectBtnClick, and it may hold nothing but the not-empty flag. Ask LinkText for entries 1
// and 2 to learn what is really set.
bool TSchemeEdit::HasLink(const QString& field) { return !field.isEmpty() && Work().NodeExists(kConvertation, field); }

// The text starts out empty, so an entry that the store does not fill in reads the same as an
// empty one.
QString TSchemeEdit::LinkText(const QString& field, int number)
{
    QString text;
    Work().GetStringIn(kConvertation, field, text, number);
    return text;
}

// A scheme without an alias cannot be saved, so changes made before one is typed do not enable the
// button. SchemeAliasEditChange enables it once the alias is there.
void TSchemeEdit::EnableSave()
{
    if (!SchemeAliasEdit->text().isEmpty()) SaveBtn->setEnabled(true);
}

void TSchemeEdit::ShowCaption()
{
    const QString alias = SchemeAliasEdit->text();
    setWindowTitle(QStringLiteral("Описание схемы: ") + (alias.isEmpty() ? QStringLiteral("???") : alias));
}

// Loads the dialog from the current work scheme. False means it could not be loaded: an abort is
// passed over silently, and another exception has already been shown.
bool TSchemeEdit::Prepare()
{
    try {
        TWaitBox wait(T(ExcelImportText::RunWait));
        const bool all = list_.ImportMode() != imExcel4;
        // The version choice and the automatic linking are not offered in the Excel 4.0 mode.
        // PageControl1Change relies on this explicit hiding.
        VerExcel->setVisible(all);
        AutoFillTable->setVisible(all);
        SetStringsData();
        // Taken after the controls are loaded and kept until the next save, so SaveBtnClick can
        // tell a renamed scheme from one saved under its own alias.
        openedAlias_ = SchemeAliasEdit->text();
        SetExcel();
        PageControl1->setCurrentIndex(0);
        // Has to come after the loading: setting the texts and boxes runs their change handlers,
        // which enable the button although the user has changed nothing.
        SaveBtn->setEnabled(false);
        ShowCaption();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

// Copies the work scheme into the controls. The change handlers are live meanwhile, so setting a
// control may write to the same scheme; keep that in mind when adding a field or changing the
// order.
void TSchemeEdit::SetStringsData()
{
    // Without a current row in the list there is no scheme to show, and the controls keep what
    // they have.
    if (list_.CurrentRow() < 0) return;
    loading_ = true;
    TCBExt& w = Work();
    QString text;
    w.GetString(kTable, 10, text);
    TblAliasEdit->setText(text);
    TblDescrEdit->clear();
    TempTableCheck->setEnabled(true);
    if (TTblItem* item = GetTblMan()->FindItem(text)) {
        TblDescrEdit->setText(item->Info.Caption);
        // Kind 1 is the one that SetAliasNameBtnClick passes on as dBase; for such tables the
        // temporary table option is not available.
        TempTableCheck->setEnabled(item->Info.ServerKind != 1);
        // The variable starts from the present state of the box, so that state remains if the read
        // assigns nothing.
        bool temp = TempTableCheck->isChecked();
        w.GetBool(kTable, 40, temp);
        TempTableCheck->setChecked(temp);
    }
    text.clear();
    w.GetString(kTable, 20, text);
    TFAliasEdit->setText(text);
    TFDescrEdit->clear();
    ViewBtn->setEnabled(!text.trimmed().isEmpty());
    if (!text.trimmed().isEmpty())
        if (TTfItem* tf = GetTfMan()->FindItem(text)) TFDescrEdit->setText(tf->Title);
    text.clear();
    w.GetString(kProperty, 50, text);
    SchemeAliasEdit->setText(text);
    text.clear();
    w.GetString(kProperty, 10, text);
    SchemeDescrEdit->setText(text);
    bool on = ViewTableCheck->isChecked();
    w.GetBool(kTable, 30, on);
    ViewTableCheck->setChecked(on);
    // The key generation is the scheme's in both modes, as the list's run reads it.
    on = false;
    w.GetBool(kTable, 70, on);
    AutoInc->setChecked(on);
    if (list_.ImportMode() != imExcel4) {
        on = AutoFillTable->isChecked();
        w.GetBool(kTable, 50, on);
        AutoFillTable->setChecked(on);
        links_ = false;
        w.GetBool(kTable, 60, links_);
        qint32 version = 0;
        w.GetLong(kProperty, 1, version);
        // Any number other than 0 and 1 selects the last button: a stored 2 and a stored 7 both
        // do.
        VerExcelItems[version == 0 ? 0 : version == 1 ? 1 : 2]->setChecked(true);
    } else {
        links_ = false;
        w.GetBool(kTable, 60, links_);
    }
    loading_ = false;
}

// Brings the workbook named in the scheme back into the Excel form of the current mode. It serves
// Prepare, and also ExcelDefBtnClick after a cancel, where it puts back the stored file and sheet.
// Exceptions are shown here and do not reach the caller.
void TSchemeEdit::SetExcel()
{
    try {
        QString stored;
        Work().GetString(kExcel, 10, stored);
        ExcelFileNameEdit->setText(stored);
        const bool area = list_.ImportMode() == imExcel4;
        // The path is resolved against the installation directory only for finding the file; the
        // edit shows it as stored.
        const QString path = ResolveWorkbookPath(stored, Session().InstallationDir());
        if (!stored.isEmpty() && QFileInfo(path).isFile()) {
            QString sheet;
            Work().GetString(kExcel, 20, sheet);
            ExcelPageEdit->setText(sheet);
            if (!area) {
                list_.ExcelForm().OpenWorkbook(true);
            } else {
                TExcelTable& t = list_.ExcelTable();
                t.ReadFile(path);
                // A sheet that is no longer in the book falls back to the first one. With three
                // sheets, a name found at position 2 gives 2, and an unknown name gives 0.
                int found = 0;
                for (int n = 0; n < t.SheetCount(); ++n)
                    if (t.SheetName(n) == sheet) {
                        found = n;
                        break;
                    }
                t.SetCurrentSheet(found);
                t.SelectRC();
            }
        } else if (!stored.isEmpty()) {
            MsgError(QStringLiteral("Указанный Excel-файл '%1' не найден").arg(stored));
            if (area) {
                // The hidden sheet view is the sign that no workbook is shown.
                // GetComboBox1DblClick and ExcelDefBtnClick test it, so hide and show it with that
                // in mind.
                list_.ExcelTable().VCFormulaOne1->hide();
                list_.ExcelTable().GoBtn->setEnabled(false);
                list_.ExcelTable().OkBtn->setEnabled(false);
            }
            ExcelPageEdit->clear();
        } else {
            ExcelFileNameEdit->clear();
            ExcelPageEdit->clear();
            if (area) {
                list_.ExcelTable().VCFormulaOne1->hide();
                list_.ExcelTable().GoBtn->setEnabled(false);
                list_.ExcelTable().OkBtn->setEnabled(false);
            }
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Prepares the conversion page each time it is opened, since the table, workbook or form may have
// been changed on the first page in between.
void TSchemeEdit::PageControl1Change()
{
    if (PageControl1->currentIndex() != 1) return;
    if (TblAliasEdit->text().isEmpty()) {
        MsgError(QStringLiteral("Введите имя псевдонима таблицы"));
        // This calls the handler again for page 0, where the first line ends it at once.
        PageControl1->setCurrentIndex(0);
        return;
    }
    SetComboBox1();
    SetFieldsBox();
    // Linking runs last because it repaints the field list filled just before. It asks isHidden
    // and not isVisible: the box is on another page, so isVisible would be false here even when
    // the option is offered. LinkAutomatically sets links_, so coming back to the page does not
    // overwrite manual links.
    if (AutoFillTable->isChecked() && !AutoFillTable->isHidden() && !links_) LinkAutomatically();
}

void TSchemeEdit::SetComboBox1()
{
    const int kept = GetComboBox1->currentIndex();
    // Clearing and filling the combo would emit index changes and load the preview for passing
    // states. With signals blocked, it is loaded once by the explicit call at the end.
    const QSignalBlocker quiet(GetComboBox1);
    GetComboBox1->clear();
    if (list_.ImportMode() != imExcel4) {
        TDataSet& data = list_.ExcelForm().SheetData();
        for (int i = 0; i < data.Fields().Count(); ++i) GetComboBox1->addItem(data.Fields()[i].FieldName());
    } else {
        TExcelTable& t = list_.ExcelTable();
        if (t.HasBook())
            for (int c = 1; c < int(t.Area().ColumnFlags.size()); ++c)
                if (t.Area().Column(c)) GetComboBox1->addItem(ExcelImport::ColumnLetters(c));
    }
    if (GetComboBox1->count() == 0) return;
    // The position is kept, not the column name. A position beyond the new list goes to 0: with 6
    // columns before and 4 now, a kept 5 becomes 0 and a kept 2 stays.
    GetComboBox1->setCurrentIndex(kept >= 0 && kept < GetComboBox1->count() ? kept : 0);
    GetComboBox1DblClick();
}

// Fills the preview grid from the chosen column and notes the title to link by. It runs on a
// change of selection and directly from SetComboBox1.
void TSchemeEdit::GetComboBox1DblClick()
{
    const QString column = GetComboBox1->currentText();
    StringGrid1->setRowCount(0);
    if (column.isEmpty()) return;
    if (list_.ImportMode() != imExcel4) {
        TDataSet& data = list_.ExcelForm().SheetData();
        TField* field = data.FindField(column);
        if (!field) return;
        // Row 0 is set apart from the data, so 3 records take 4 grid rows and the record number
        // equals the grid row.
        StringGrid1->setRowCount(data.RecordCount() + 1);
        int i = 1;
        for (data.First(); !data.Eof(); data.Next(), ++i) {
            StringGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(i)));
            StringGrid1->setItem(i, 1, new QTableWidgetItem(field->AsString()));
        }
        // The walk leaves the data set at its end. It is shared with the Excel form and the
        // import, so it is put back on the first record.
        data.First();
        ColumnGroupEdit->setText(column);
        return;
    }
    TExcelTable& t = list_.ExcelTable();
    if (!t.HasBook() || t.VCFormulaOne1->isHidden()) return;
    // The combo holds column letters in this mode; they are turned back into the number that the
    // sheet model and the area use.
    const int c = ExcelImport::ColumnNumber(column.left(2));
    const TSheetModel* model = t.VCFormulaOne1->SheetModel();
    const int last = model->LastRow();
    StringGrid1->setRowCount(last + 1);
    StringGrid1->setItem(0, 1, new QTableWidgetItem(column.left(2)));
    for (int r = 1; r <= last; ++r) {
        StringGrid1->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
        StringGrid1->setItem(r, 1, new QTableWidgetItem(model->Text(r, c)));
    }
    // Links go by the area's title and not by the letters. A column with an empty title yields
    // nothing for SetConnectBtnClick to store.
    ColumnGroupEdit->setText(t.Area().Title(c));
}

// Lists the fields of the chosen table, keeping the selected row where it still exists. The table
// description is read again only if the alias differs, regardless of case, or no fields were
// loaded.
void TSchemeEdit::SetFieldsBox()
{
    const int kept = FieldList->currentRow();
    const QSignalBlocker quiet(FieldList);
    // Cleared before tblInfo_ may be replaced below, as the old items point into the old
    // description.
    FieldList->clear();
    if (tblInfo_->Alias.compare(TblAliasEdit->text(), Qt::CaseInsensitive) != 0 || tblInfo_->Fields.Count() == 0) {
        tblInfo_ = std::make_unique<TTblInfo>();
        GetTblMan()->ReadTblInfo(TblAliasEdit->text(), *tblInfo_);
    }
    for (const auto& f : tblInfo_->Fields) {
        if (f->FieldName.compare(kMark, Qt::CaseInsensitive) == 0) continue;
        auto* item = new QListWidgetItem(f->Caption.isEmpty() ? f->FieldName : f->Caption);
        item->setData(kFieldRole, QVariant::fromValue<void*>(f.get()));
        FieldList->addItem(item);
    }
    RepaintFields();
    if (FieldList->count() == 0) return;
    FieldList->setCurrentRow(kept >= 0 && kept < FieldList->count() ? kept : 0);
    // Signals are blocked, so selecting the row does not show the field's details by itself.
    FieldListClick();
}

// Marks each field by its node in the work scheme. A link comes before a fill: entry 1 set gives
// the link picture, only entry 2 set gives the square, and a node with just the not-empty flag
// gets the empty picture.
void TSchemeEdit::RepaintFields()
{
    for (int i = 0; i < FieldList->count(); ++i) {
        QListWidgetItem* item = FieldList->item(i);
        const auto* f = static_cast<const TTblField*>(item->data(kFieldRole).value<void*>());
        int kind = 0;
        if (f && HasLink(f->FieldName)) kind = !LinkText(f->FieldName, 1).isEmpty() ? 1 : !LinkText(f->FieldName, 2).isEmpty() ? 2 : 0;
        item->setIcon(Picture(kind));
    }
}

// Shows the selected field's description and its link or fill. It only reads the scheme, so it may
// be called whenever the entries have changed.
void TSchemeEdit::FieldListClick()
{
    QListWidgetItem* item = FieldList->currentItem();
    if (!item) return;
    const auto* f = static_cast<const TTblField*>(item->data(kFieldRole).value<void*>());
    if (!f) return;
    FldDescEdit->setText(f->Caption);
    FldAliasEdit->setText(f->Alias);
    FieldNameEdit->setText(f->FieldName);
    FldTypeCmb->setCurrentIndex(FldTypeCmb->findData(int(f->Kind)));
    if (f->Kind == TblKind::Logical) {
        FldSubTypeCmb->clear();
        FldSubTypeCmb->addItem(QStringLiteral("По умолчанию"), 0);
        FldDecEdit->clear();
    } else {
        FillCombo(FldSubTypeCmb, SubtypeList(f->Kind));
        // findData gives -1 for a subtype that is not in the list; the first entry is shown then.
        FldSubTypeCmb->setCurrentIndex(std::max(0, FldSubTypeCmb->findData(int(f->SubType))));
    }
    FldLenEdit->setText(QString::number(f->Length));
    if (f->Kind != TblKind::Logical) FldDecEdit->setText(QString::number(f->Decimals));
    FieldNameEdit->setEnabled(!f->ProtectName);
    FldLenEdit->setEnabled(!f->ProtectLength);
    FldDecEdit->setEnabled(!f->ProtectLength);
    (f->NotNull ? FldNoNullRbtn : FldAllowNullRbtn)->setChecked(true);
    ConnectEdit->clear();
    NotEmptyCheckBox->setChecked(false);
    if (HasLink(f->FieldName)) {
        qint32 required = 0;
        Work().GetLongIn(kConvertation, f->FieldName, required, 4);
        // Only the value 1 ticks the box; an entry that is absent or 0 leaves it clear.
        NotEmptyCheckBox->setChecked(required == 1);
        const QString link = LinkText(f->FieldName, 1), fill = LinkText(f->FieldName, 2);
        if (!link.isEmpty()) ConnectEdit->setText(kLinkedTo + link);
        // Set after the link, so the fill text is what the user sees when both entries have
        // content.
        if (!fill.isEmpty()) ConnectEdit->setText(fill);
    }
}

// Keeps the member and entry 60 of the scheme in step; change the flag only through here. True
// stops the automatic linking on opening the page and makes SetConnectAllClick ask first. A new
// table or form sets it back to false.
void TSchemeEdit::SetLinksEstablished(bool on)
{
    links_ = on;
    Work().SetBool(kTable, 60, on);
}

// Links the shown field to the column in the preview. An existing node keeps its not-empty flag,
// as only the link is replaced; a new node gets its four entries, with the flag at 0.
void TSchemeEdit::SetConnectBtnClick()
{
    const QString field = FieldNameEdit->text();
    const QString link = ColumnGroupEdit->text();
    if (!link.isEmpty() && !field.isEmpty()) {
        ConnectEdit->setText(kLinkedTo + link);
        const QString path = LinkPath();
        if (HasLink(field)) {
            Work().SetString(path, 1, link);
            // A link and the period marker exclude each other, so the marker goes. Any other fill
            // text stays beside the link.
            if (LinkText(field, 2) == T(ExcelImportText::PeriodMarker)) {
                Work().SetString(path, 2, QString());
                Work().SetString(path, 3, QString());
            }
        } else {
            Work().SetString(path, 1, link);
            Work().SetString(path, 2, QString());
            Work().SetString(path, 3, QString());
            Work().SetLong(path, 4, 0);
        }
        EnableSave();
    }
    // Set even if nothing was linked: once the user works on links by hand, opening the page again
    // must not link over them.
    SetLinksEstablished(true);
    RepaintFields();
}

// Only entry 1 is emptied. The node stays with its fill text and not-empty flag, and the edit
// falls back to the fill text if there is one.
void TSchemeEdit::DelConnectBtnClick()
{
    const QString field = FieldNameEdit->text();
    if (HasLink(field)) {
        Work().SetString(LinkPath(), 1, QString());
        ConnectEdit->setText(LinkText(field, 2));
    } else {
        ConnectEdit->clear();
    }
    SetLinksEstablished(true);
    RepaintFields();
    EnableSave();
}

// Lets the user edit the fill text. Accepting it empties the link, so a field is fed from one
// source; the not-empty flag of an existing node is left alone.
void TSchemeEdit::FieldFillBtnClick()
{
    const QString field = FieldNameEdit->text();
    if (field.isEmpty()) return;
    const bool existed = HasLink(field);
    QString text = existed ? LinkText(field, 2) : QString();
    if (EditFillText(text, this)) {
        ConnectEdit->setText(text);
        const QString path = LinkPath();
        Work().SetString(path, 1, QString());
        Work().SetString(path, 2, text);
        Work().SetString(path, 3, QString());
        if (!existed) Work().SetLong(path, 4, 0);
        EnableSave();
    }
    // Done after a cancel as well, so from then on automatic linking waits for the button.
    SetLinksEstablished(true);
    RepaintFields();
}

void TSchemeEdit::NotEmptyCheckBoxClick()
{
    const QString field = FieldNameEdit->text();
    if (field.isEmpty()) return;
    const QString path = LinkPath();
    // Ticking the box on a field without a node creates the node, with empty link and fill, so
    // that the flag has a place to be stored. The field then counts as present for HasLink.
    if (!HasLink(field)) {
        Work().SetString(path, 1, QString());
        Work().SetString(path, 2, QString());
        Work().SetString(path, 3, QString());
    }
    Work().SetLong(path, 4, NotEmptyCheckBox->isChecked() ? 1 : 0);
    EnableSave();
}

void TSchemeEdit::SetConnectAllClick()
{
    // The question comes only when links are already set, because matched fields lose their fill
    // text and not-empty flag.
    if (links_ && GetPrompts().Message(TMsgKind::Confirmation, windowTitle(),
                                       QStringLiteral("Вы действительно хотите произвести\nповторную автоматическую увязку колонок?"),
                                       mbYes | mbNo, mrYes) != mrYes)
        return;
    EnableSave();
    LinkAutomatically();
}

// Links fields to sheet columns whose names match. Fields are taken in table order, and a column
// name already used is passed over, so with two fields captioned alike the first one gets the
// column. Fields without a match keep the entries they have.
void TSchemeEdit::LinkAutomatically()
{
    const int kept = FieldList->currentRow();
    try {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(TblAliasEdit->text(), info);
        std::unique_ptr<TTfInfo> form;
        // The form is optional. Its column titles give extra names to match by; without it only
        // the caption and the field name are compared.
        if (!TFAliasEdit->text().trimmed().isEmpty())
            if (TTfItem* item = GetTfMan()->FindItem(TFAliasEdit->text())) {
                form = std::make_unique<TTfInfo>();
                GetTfMan()->LoadItemInfo(*item, *form, false, false);
            }
        QStringList columns;
        if (list_.ImportMode() != imExcel4) {
            TDataSet& data = list_.ExcelForm().SheetData();
            for (int i = 0; i < data.Fields().Count(); ++i) columns << data.Fields()[i].FieldName();
        } else {
            // The area's columns by their titles: the Excel 4.0 mode links what the user marked.
            const TExcelTable& t = list_.ExcelTable();
            for (int c = 1; c < int(t.Area().Titles.size()); ++c)
                if (t.Area().Column(c)) columns << t.Area().Title(c);
        }
        QStringList used;
        for (const auto& f : info.Fields) {
            if (f->FieldName.compare(kMark, Qt::CaseInsensitive) == 0) continue;
            const TTfColumn* col = form ? form->FindColumn(f->FieldName) : nullptr;
            const QString title = col ? col->ColTitle : QString();
            for (const QString& name : columns) {
                if (used.contains(name)) continue;
                const QString n = name.trimmed();
                bool match = n == f->Caption.trimmed() || n == f->FieldName.trimmed();
                // Form titles can have several lines. For a title of "Дата", a line break and
                // "оплаты", a sheet column named "Дата" matches by the first line, and one named
                // "Дата оплаты" by the lines joined with a space. Carriage returns are dropped
                // first, so both kinds of line break work.
                if (!match && col)
                    match = n == title.section(u'\n', 0, 0).trimmed() ||
                            n == QString(title).remove(u'\r').replace(u'\n', u' ').trimmed();
                if (!match) continue;
                const QString path = kConvertation + f->FieldName + u'\\';
                Work().SetString(path, 1, name);
                Work().SetString(path, 2, QString());
                Work().SetString(path, 3, QString());
                Work().SetLong(path, 4, 0);
                used << name;
            }
        }
        SetLinksEstablished(true);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Outside the try block, so links stored before an exception still show in the list.
    RepaintFields();
    if (FieldList->count() > 0 && kept >= 0 && kept < FieldList->count()) {
        FieldList->setCurrentRow(kept);
        // Called directly because selecting the row that is already current emits no signal, while
        // its link may just have changed.
        FieldListClick();
    }
}

void TSchemeEdit::SetAliasNameBtnClick()
{
    TTblItem* item = GetTblMan()->SelectTable(this, QString(), QString());
    if (!item) return;
    ChooseTable(item->Alias(), item->Info.Caption, item->Info.ServerKind == 1);
}

// Puts another table into the scheme. The stored links are named by the fields of the old table,
// so a different alias drops them all and leaves an empty node. Choosing the same table keeps
// them.
void TSchemeEdit::ChooseTable(const QString& alias, const QString& description, bool dbase)
{
    if (alias != TblAliasEdit->text()) {
        if (Work().DeleteNode(kConvertation)) Work().MakePartPath(kConvertation);
        if (dbase) {
            TempTableCheck->setChecked(false);
            TempTableCheck->setEnabled(false);
        }
    }
    {
        // With the signal blocked, the handler below runs exactly once, whether or not the text
        // has changed.
        const QSignalBlocker quiet(TblAliasEdit);
        TblAliasEdit->setText(alias);
    }
    TblDescrEdit->setText(description);
    TblAliasEditChange();
    EnableSave();
}

void TSchemeEdit::TblAliasEditChange()
{
    const QString tf = TFAliasEdit->text();
    if (!tf.isEmpty())
        if (TTfItem* item = GetTfMan()->FindItem(tf))
            if (item->TblAlias.compare(TblAliasEdit->text(), Qt::CaseInsensitive) != 0) {
                // A form made for another table cannot stay. Clearing the edit runs
                // TFAliasEditChange, which empties the stored form alias as well. A form that the
                // manager does not find is left as it is.
                TFAliasEdit->clear();
                TFDescrEdit->clear();
            }
    Work().SetString(kTable, 10, TblAliasEdit->text());
    // The matching compares with the fields of the table, so a new table calls for a new linking.
    SetLinksEstablished(false);
}

void TSchemeEdit::TFAliasEditChange()
{
    ViewBtn->setEnabled(!TFAliasEdit->text().trimmed().isEmpty());
    Work().SetString(kTable, 20, TFAliasEdit->text());
    // The form's column titles take part in the matching, so another form may give other links.
    SetLinksEstablished(false);
}

void TSchemeEdit::SetTFNameBtnClick()
{
    const QString table = TblAliasEdit->text();
    if (table.trimmed().isEmpty()) {
        GetPrompts().Message(TMsgKind::Information, windowTitle(), QStringLiteral("Сначала укажите псевдоним таблицы"), mbOK, mrOk);
        return;
    }
    try {
        TSelTfForm chooser(this);
        chooser.setWindowTitle(QStringLiteral("Табличные формы"));
        TTfCollect& forms = GetTfMan()->GetList();
        TTfItem* first = nullptr;
        for (int i = 0; i < forms.Count(); ++i)
            if (forms.GetItem(i)->TblAlias == table) {
                chooser.AddItem(forms.GetItem(i));
                if (!first) first = forms.GetItem(i);
            }
        if (!first) {
            GetPrompts().Message(TMsgKind::Information, windowTitle(),
                                 QStringLiteral("Нет ни одной табличной формы для таблицы ") + table, mbOK, mrOk);
            return;
        }
        chooser.SetSelectedItem(first);
        chooser.setWindowTitle(chooser.windowTitle() + QStringLiteral(" для таблицы ") + table);
        if (chooser.exec() != QDialog::Accepted || !chooser.SelectedItem()) return;
        TTfItem* chosen = chooser.SelectedItem();
        // The text change runs TFAliasEditChange, which stores the alias. The title is shown only.
        TFAliasEdit->setText(chosen->TfAlias);
        TFDescrEdit->setText(chosen->Title);
        EnableSave();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TSchemeEdit::ViewBtnClick()
{
    try {
        TTfInfo info;
        GetTfMan()->LoadInfo(TFAliasEdit->text(), info);
        GetTfMan()->ShowFormOfInfo(this, info);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Opens the Excel form of the current mode and takes over the file and sheet chosen there. In the
// Excel 4.0 mode the links are then checked against the newly marked area.
void TSchemeEdit::ExcelDefBtnClick()
{
    try {
        bool changed = false;
        // The Excel forms hand their choice over through the work scheme, not through a result.
        // Comparing it with the edits shows whether the file or the sheet is another one.
        const auto takeBack = [&](bool substitute) {
            QString file, sheet;
            Work().GetString(kExcel, 10, file);
            Work().GetString(kExcel, 20, sheet);
            if (substitute) {
                file = SubstituteImportValue(file);
                sheet = SubstituteImportValue(sheet);
            }
            if (file != ExcelFileNameEdit->text()) {
                ExcelFileNameEdit->setText(file);
                changed = true;
            }
            if (sheet != ExcelPageEdit->text()) {
                ExcelPageEdit->setText(sheet);
                changed = true;
            }
        };
        if (list_.ImportMode() != imExcel4) {
            TExcelForm& form = list_.ExcelForm();
            form.OpenWorkbook(false);
            if (form.Tag == 1) return;
            if (form.exec() != QDialog::Accepted) return;
            takeBack(false);
            if (changed) SetLinksEstablished(false);
            EnableSave();
            return;
        }
        TExcelTable& t = list_.ExcelTable();
        // With no sheet shown, the user is asked for a file first. If there is still none after
        // that, the area dialog has nothing to mark and is not opened.
        if (t.VCFormulaOne1->isHidden()) t.OpenBtnClick();
        if (!t.HasBook() || t.VCFormulaOne1->isHidden()) return;
        if (t.exec() != QDialog::Accepted) {
            // The form may have been moved to another file or sheet before the cancel, so the
            // stored one is loaded again.
            SetExcel();
            return;
        }
        takeBack(false);
        // A link to a column that the area no longer titles goes; fills stay.
        QStringList fields;
        // The names are collected first and the entries changed afterwards, so the walk over the
        // child nodes is not disturbed by writes. CloseStore pairs with this OpenStore.
        if (Work().OpenStore() > 0) {
            const int node = Work().OpenPartPath(kConvertation);
            QString name;
            TCBEntryKinds kinds;
            Work().RestartChildren();
            while (node > 0 && Work().NextChildEntry(node, name, kinds))
                if (kinds.HasCollection) fields << name;
            for (const QString& f : fields) {
                const QString link = LinkText(f, 1);
                // In the same file and sheet a link stays if its title is still in the area. With
                // links to "Дата" and "Сумма" and only "Дата" still marked, "Сумма" is emptied.
                // After a change of file or sheet both are emptied, even where a title happens to
                // be the same.
                if (!changed && t.Area().ColumnOfTitle(link) > 0) continue;
                Work().SetString(kConvertation + f + u'\\', 1, QString());
            }
            Work().CloseStore();
        }
        EnableSave();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// An empty alias turns saving off and is not written, so the work scheme keeps the last non-empty
// one.
void TSchemeEdit::SchemeAliasEditChange()
{
    const QString alias = SchemeAliasEdit->text();
    if (alias.isEmpty()) {
        SaveBtn->setEnabled(false);
    } else {
        SaveBtn->setEnabled(true);
        Work().SetString(kProperty, 50, alias);
    }
    ShowCaption();
}

// Schemes are told apart by the first 5 characters of the alias: "ПЛАТ-1" and "ПЛАТ-2" count as
// the same one. Returns the first such row, or -1.
int TSchemeEdit::FindScheme(const QString& alias) const
{
    for (int i = 0; i < list_.RowCount(); ++i)
        if (SameStart(list_.Row(i).Name, alias, 5)) return i;
    return -1;
}

// True if the alias is free or the user agrees to overwrite the scheme that holds its first 5
// characters.
bool TSchemeEdit::ValidAlias(const QString& alias)
{
    const int row = FindScheme(alias);
    if (row < 0) return true;
    return MsgYesNo(QStringLiteral("Первые %1 знаков названия (псевдонима) схемы\nуже использованы для схемы '%2'! Перезаписать эту схему?")
                        .arg(5)
                        .arg(list_.Row(row).Name)) == mrYes;
}

// Writes the work scheme to the store under its alias and brings the list's rows in line. If the
// user declines to overwrite, it returns with the Save button still enabled, which tells the
// callers that nothing was saved.
void TSchemeEdit::SaveBtnClick()
{
    QString alias;
    Work().GetString(kProperty, 50, alias);
    // No question is asked while the first 5 characters stay those of the opened scheme. Opened as
    // "ОТЧЕТ1" and saved as "ОТЧЕТ2", it still replaces itself.
    const bool allowed = (!openedAlias_.isEmpty() && SameStart(openedAlias_, alias, 5)) || ValidAlias(alias);
    Work().SetLong(QStringLiteral("IMTYPE\\"), 1, list_.ImportMode());
    // A scheme saved in the Excel 4.0 mode is of that version, or the version rule would read
    // a copy of an all-versions scheme back in that mode.
    if (list_.ImportMode() == imExcel4) Work().SetLong(kProperty, 1, 0);
    if (!allowed) return;
    TWaitBox wait(QStringLiteral("Сохранение схемы..."));
    int edited = list_.CurrentRow();
    // The copy first: a failure leaves the saved scheme as it was.
    SaveWorkScheme(Work(), alias);
    // After a rename, the scheme under the previous alias goes, or it would remain in the store
    // beside the new one.
    if (!openedAlias_.isEmpty() && openedAlias_ != alias) {
        TCBExt old(list_.SchemeFilePath(), QLatin1String(kAllSchemes), openedAlias_);
        old.DeleteOwnPart();
    }
    const int other = FindScheme(alias);
    if (other >= 0 && other != edited && alias != openedAlias_) {
        const QString otherAlias = list_.Row(other).Name;
        // With equal aliases the save above has already written over the other scheme. Deleting it
        // here would remove what was just saved.
        if (otherAlias != alias) {
            TCBExt replaced(list_.SchemeFilePath(), QLatin1String(kAllSchemes), otherAlias);
            replaced.DeleteOwnPart();
        }
        list_.RemoveRow(other);
        // Removing a row above shifts the edited one up: with other at 1 and edited at 4, the
        // scheme is now in row 3.
        if (other < edited) --edited;
    }
    // From now on this is the scheme's own alias, so a second save neither asks nor looks for an
    // old part to delete.
    openedAlias_ = alias;
    list_.SetRowInfo(edited, {alias, SchemeDescrEdit->text(), TblAliasEdit->text()});
    if (list_.RowCount() > 0) {
        // The row is selected for show only; the list's handlers for a change of row must not run
        // while this scheme is being edited.
        const QSignalBlocker quiet(list_.TblList);
        list_.TblList->setCurrentRow(edited);
    }
    SaveBtn->setEnabled(false);
}

void TSchemeEdit::OkBtnClick()
{
    if (SchemeAliasEdit->text().isEmpty()) {
        MsgError(QStringLiteral("Отсутствует псевдоним схемы!"));
        return;
    }
    if (SaveBtn->isEnabled()) {
        SaveBtnClick();
        // Still enabled means the save was refused, and the dialog stays open with the changes.
        if (!SaveBtn->isEnabled()) accept();
        return;
    }
    accept();
}

void TSchemeEdit::CancelBtnClick()
{
    if (!SaveBtn->isEnabled()) {
        reject();
        return;
    }
    // Yes closes the dialog as accepted, but only after a save that went through. No drops the
    // changes, and any other answer returns to editing.
    switch (MsgYesNoCancel(QStringLiteral("Сохранить изменения?"))) {
    case mrYes:
        SaveBtnClick();
        if (!SaveBtn->isEnabled()) accept();
        break;
    case mrNo: reject(); break;
    default: break;
    }
}

// Topics 40, 42 and 43 for pages 0, 1 and 2; number 41 is passed over.
void TSchemeEdit::HelpBtnClick() { ShowHelp(40 + (PageControl1->currentIndex() == 0 ? 0 : PageControl1->currentIndex() + 1)); }

// Runs the import from the work scheme as it stands, unsaved changes included. The stored scheme
// with the same first 5 characters, if there is one, goes along as a second source; the pointer
// may be null and is owned here for the length of the run.
void TSchemeEdit::GoSchemeBtnClick()
{
    const QString alias = SchemeAliasEdit->text();
    std::unique_ptr<TCBExt> saved;
    if (!alias.isEmpty()) {
        const int row = FindScheme(alias);
        if (row >= 0) saved = std::make_unique<TCBExt>(list_.SchemeFilePath(), QLatin1String(kAllSchemes), list_.Row(row).Name);
    }
    try {
        TImportRows rows;
        if (list_.ImportMode() != imExcel4) {
            rows = ImportRowsOfDataSet(list_.ExcelForm().SheetData());
        } else {
            TExcelTable& t = list_.ExcelTable();
            // Without a workbook the rows stay empty, and the import is still called.
            if (t.HasBook()) {
                t.ShowImportArea();
                rows = ImportRowsOfArea(t.VCFormulaOne1->SheetModel()->Sheet(), t.Area());
            }
        }
        TImportSettings settings;
        settings.SchemeAlias = alias;
        settings.TableAlias = TblAliasEdit->text();
        settings.AutoInc = AutoInc->isChecked();
        {
            // The box lives in its own block so that it is gone before any message or the result
            // form appears.
            TWaitBox wait(T(ExcelImportText::MakingTable));
            lastRun_ = RunImport(Work(), saved.get(), settings, rows);
            wait.PopAll();
        }
        if (lastRun_.Done) {
            if (lastRun_.Skipped > 0) MsgInfo(T(ExcelImportText::RowsSkipped) + QString::number(lastRun_.Skipped));
            // The result can only be shown through a table form. Without one the user gets a
            // warning, whatever the option to show results says.
            if (TFAliasEdit->text().trimmed().isEmpty())
                GetPrompts().Message(TMsgKind::Warning, T(ExcelImportText::AttentionPlain), T(ExcelImportText::NoResultForm), mbOK, mrOk);
            else if (ViewTableCheck->isChecked())
                ViewTable(lastRun_);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // A scheme that is not stored yet can be saved after the run, also when the run has failed.
    if (!saved && !alias.isEmpty()) SaveBtn->setEnabled(true);
}

// Opens the table form restricted to the rows of this run. The restriction has to follow an index
// of the table; if no index fits, nothing is shown.
void TSchemeEdit::ViewTable(const TImportOutcome& run)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(TblAliasEdit->text(), info);
    QStringList fields, values;
    // The run may name no period field, or one the table does not have. Both cases use the mark
    // alone.
    const TTblField* periodField = run.PeriodField.isEmpty() ? nullptr : info.Fields.FindByName(run.PeriodField);
    const QString period = periodField ? periodField->Alias : QString();
    const QString prefix = ImportSchemePrefix(SchemeAliasEdit->text());
    if (periodField) {
        // The keys are given in the order of the index that exists, mark first or period first,
        // and the values are listed in the same order. With a period the mark value is the
        // scheme's prefix; without one it is the mark of this single run.
        if (info.FindIndexByFields({kMark, period}, 2)) {
            fields = {kMark, period};
            values = {prefix, run.PeriodCode};
        } else if (info.FindIndexByFields({period, kMark}, 2)) {
            fields = {period, kMark};
            values = {run.PeriodCode, prefix};
        } else {
            return;
        }
    } else if (info.FindIndexByFields({kMark}, 1)) {
        fields = {kMark};
        values = {run.RunMark};
    } else {
        return;
    }
    TTfCom com;
    com.TfAlias = TFAliasEdit->text();
    TRestrictInfo& r = com.RestrictInfo();
    for (int i = 0; i < fields.size() && i < TRestrictInfo::kMaxKeys; ++i) {
        r.KeyField[i] = fields[i];
        r.KeyVal[i] = values[i];
    }
    // Both counts equal the number of pairs filled above, which is 1 or 2. Keep the two lists the
    // same length when adding a key.
    r.NumKeyFields = r.NumKeyVals = int(fields.size());
    QString words;
    if (periodField) {
        const QString year = SubstituteImportValue(QStringLiteral("гггг"));
        const QString quarter = SubstituteImportValue(QStringLiteral("к"));
        // Words for the title, by quarter if the period has one and otherwise by month. Quarter 2
        // of 2024 gives "за 2 квартал 2024 года"; for a month, "03" becomes 3 and is replaced by
        // the month's name.
        words = !quarter.isEmpty() ? QStringLiteral("за ") + quarter + QStringLiteral(" квартал ") + year + QStringLiteral(" года")
                                   : QStringLiteral("за ") + MonthNameNom(SubstituteImportValue(QStringLiteral("мм")).toInt()) + u' ' +
                                         year + QStringLiteral(" года");
    }
    const QString scheme = SchemeAliasEdit->text().left(5);
    // Set before ShowModal, as the form calls it while it opens. The texts are captured by value,
    // so the handler does not depend on this dialog's edits.
    com.OnInit = [words, scheme](TTfCom& c) {
        if (!c.Info) return;
        // Only the closing bracket is added here, so the ViewTitle text has to bring the opening
        // one.
        c.Info->Title += T(ExcelImportText::ViewTitle) + scheme + (words.isEmpty() ? QString() : u' ' + words) + u')';
        c.SetCaption(c.Info->Title);
        // The form's sort orders from the table's indexes: the one on the mark is among them.
        if (c.Table) c.Info->Orders.LoadFromIndexes(c.Table->TblInfo());
    };
    // The flag is set on the manager's entry for the form, and before ShowModal, which does not
    // return until the form is closed.
    if (TTfItem* item = GetTfMan()->FindItem(com.TfAlias)) item->ReadOnlyOnce = true;
    com.ShowModal();
}
