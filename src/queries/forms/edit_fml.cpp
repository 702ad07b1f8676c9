#include "queries/forms/edit_fml.h"

#include "common/message_boxes.h"
#include "commondb/next_keys.h"
#include "commondb/tab_tran.h"
#include "formula/evaluate.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "queries/forms/edit_fml_messages.h"
#include "tables/xtable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

struct TTextRow {
    EditFmlText id;
    const char16_t* text;
};

const TTextRow kTexts[] = {
    {EditFmlText::Caption, u"Переменная/функция"},
    {EditFmlText::NewPrefix, u"Новая "},
    {EditFmlText::PageDescr, u"Описание"},
    {EditFmlText::Identifier, u"Идентификатор"},
    {EditFmlText::LatName, u"Латинский"},
    {EditFmlText::LocName, u"Локализованный"},
    {EditFmlText::Descr, u"Описание:"},
    {EditFmlText::RetType, u"Тип результата:"},
    {EditFmlText::Formula, u"Формула:"},
    {EditFmlText::Internal, u"В&нутренняя функция/переменная"},
    {EditFmlText::Arguments, u"Аргументы"},
    {EditFmlText::Default, u"Умлч.:"},
    {EditFmlText::Save, u"&Сохранить"},
    {EditFmlText::Ok, u"OK"},
    {EditFmlText::Cancel, u"Отмена"},
    {EditFmlText::BadName, u"Недопустимое имя!"},
    {EditFmlText::NoName, u"Не задано имя переменной/функции!"},
    {EditFmlText::NoFormula,
     u"Предупреждение! Остался незаполненным текст формулы. Данной переменной/функцией пользоваться будет нельзя!"},
    {EditFmlText::BackToFormula, u"Вы хотите вернуться и ввести формулу?"},
    {EditFmlText::NoRetType,
     u"Предупреждение! Остался незаполненным тип возвращаемого значения. Данной переменной/функцией пользоваться "
     u"будет нельзя!"},
    {EditFmlText::BackToType, u"Вы хотите вернуться и заполнить тип?"},
};

const char16_t* const kTypeNames[] = {u"<(нет)>", u"Строковый", u"Числовой", u"Целый", u"Логический", u"Дата"};
const char* const kTypeLetters[] = {"", "C", "N", "I", "L", "D"};
constexpr int kTypeCount = 6;

QString Column(TXTable& t, const QString& alias) { return t.FieldByAlias(alias).AsString(); }
QString ArgColumn(const char* stem, int n) { return QString::fromLatin1(stem).arg(n); }

}  // namespace

QString Txt(EditFmlText id)
{
    for (const TTextRow& row : kTexts)
        if (row.id == id) return QString::fromUtf16(row.text);
    return {};
}

QString TypeName(int index)
{
    return index >= 0 && index < kTypeCount ? QString::fromUtf16(kTypeNames[index]) : QString();
}

int TEditFml::TypeIndex(const QString& letter)
{
    const QString first = letter.trimmed().left(1);
    if (first.isEmpty()) return 0;
    for (int i = 1; i < kTypeCount; ++i)
        if (first == QLatin1String(kTypeLetters[i])) return i;
    return 0;
}

QString TEditFml::TypeLetter(int index)
{
    return index > 0 && index < kTypeCount ? QString::fromLatin1(kTypeLetters[index]) : QString();
}

TEditFml::TEditFml(QWidget* parent) : TKGetForm(parent)
{
    setWindowTitle(Txt(EditFmlText::Caption));
    auto* root = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    root->addWidget(PageControl1);

    auto* page = new QWidget;
    PageControl1->addTab(page, Txt(EditFmlText::PageDescr));
    auto* pageLayout = new QVBoxLayout(page);
    auto* names = new QGroupBox(Txt(EditFmlText::Identifier), page);
    auto* namesLayout = new QFormLayout(names);
    geLatName = new QLineEdit(names);
    geLocName = new QLineEdit(names);
    geLatName->setMaxLength(40);
    geLocName->setMaxLength(40);
    namesLayout->addRow(Txt(EditFmlText::LatName) + QLatin1Char(':'), geLatName);
    namesLayout->addRow(Txt(EditFmlText::LocName) + QLatin1Char(':'), geLocName);
    pageLayout->addWidget(names);

    auto* form = new QFormLayout;
    geDescr = new QLineEdit(page);
    gcbRetType = new QComboBox(page);
    geFml = new QPlainTextEdit(page);
    geFml->setTabChangesFocus(true);
    form->addRow(Txt(EditFmlText::Descr), geDescr);
    form->addRow(Txt(EditFmlText::RetType), gcbRetType);
    form->addRow(Txt(EditFmlText::Formula), geFml);
    pageLayout->addLayout(form);
    gcbInternal = new QCheckBox(Txt(EditFmlText::Internal), page);
    pageLayout->addWidget(gcbInternal);

    auto* args = new QGroupBox(Txt(EditFmlText::Arguments), page);
    auto* grid = new QGridLayout(args);
    for (int i = 0; i < 5; ++i) {
        lArgType[i] = new QLabel(QString::number(i + 1) + QLatin1Char('.'), args);
        gcbArgType[i] = new QComboBox(args);
        geArgDef[i] = new QLineEdit(args);
        gcbArgAll[i] = new QCheckBox(QStringLiteral("*"), args);
        grid->addWidget(lArgType[i], i, 0);
        grid->addWidget(gcbArgType[i], i, 1);
        grid->addWidget(new QLabel(Txt(EditFmlText::Default), args), i, 2);
        grid->addWidget(geArgDef[i], i, 3);
        grid->addWidget(gcbArgAll[i], i, 4);
    }
    grid->setColumnStretch(3, 1);
    pageLayout->addWidget(args);
    for (QComboBox* box : gcbArgType) {
        for (int t = 0; t < kTypeCount; ++t) box->addItem(TypeName(t));
    }
    for (int t = 0; t < kTypeCount; ++t) gcbRetType->addItem(TypeName(t));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    gbOk = new QPushButton(Txt(EditFmlText::Ok), this);
    gbCancel = new QPushButton(Txt(EditFmlText::Cancel), this);
    gbSave = new QPushButton(Txt(EditFmlText::Save), this);
    gbOk->setDefault(true);
    buttons->addWidget(gbOk);
    buttons->addWidget(gbCancel);
    buttons->addWidget(gbSave);
    root->addLayout(buttons);
    setMinimumWidth(520);

    connect(gbOk, &QPushButton::clicked, this, [this] { CloseGetForm(true); });
    connect(gbCancel, &QPushButton::clicked, this, [this] { CloseGetForm(false); });
    connect(gbSave, &QPushButton::clicked, this, [this] { SaveRow(); });
    for (QLineEdit* edit : {geLatName, geLocName}) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { NameValid(edit); });
        connect(edit, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    }
    connect(geDescr, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    connect(geFml, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    connect(gcbRetType, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    connect(gcbInternal, &QCheckBox::toggled, this, [this] { MarkChanged(); });
    for (int i = 0; i < 5; ++i) {
        connect(gcbArgType[i], &QComboBox::activated, this, [this, i] { ArgTypeChosen(i); });
        connect(geArgDef[i], &QLineEdit::textEdited, this, [this] { MarkChanged(); });
        connect(gcbArgAll[i], &QCheckBox::toggled, this, [this] { MarkChanged(); });
    }
    OnValid = [this](TKGetForm*, TValidInfo& res) {
        if (!SaveRow()) res.Apply = false;
    };
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    geLatName->setObjectName(QStringLiteral("geLatName"));
    geLocName->setObjectName(QStringLiteral("geLocName"));
    geDescr->setObjectName(QStringLiteral("geDescr"));
    gcbRetType->setObjectName(QStringLiteral("gcbRetType"));
    geFml->setObjectName(QStringLiteral("geFml"));
    gcbInternal->setObjectName(QStringLiteral("gcbInternal"));
    gbOk->setObjectName(QStringLiteral("gbOk"));
    gbCancel->setObjectName(QStringLiteral("gbCancel"));
    gbSave->setObjectName(QStringLiteral("gbSave"));
    for (int i = 0; i < 5; ++i) {
        gcbArgType[i]->setObjectName(QStringLiteral("gcbArg%1Type").arg(i + 1));
        geArgDef[i]->setObjectName(QStringLiteral("geArg%1Def").arg(i + 1));
        gcbArgAll[i]->setObjectName(QStringLiteral("gcbArg%1All").arg(i + 1));
    }
    EnableArgs();
}

void TEditFml::MarkChanged()
{
    if (!loading_) gbSave->setEnabled(true);
}

bool TEditFml::NameValid(QLineEdit* edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) return true;
    TEvaluate ev;
    QString message;
    if (ev.CheckName(text, message)) return true;
    ShowError(Txt(EditFmlText::BadName));
    edit->setFocus();
    return false;
}

void TEditFml::EnableArgs()
{
    for (int i = 0; i < 5; ++i) {
        const bool typed = gcbArgType[i]->currentIndex() > 0;
        const bool reachable = i == 0 || gcbArgType[i - 1]->currentIndex() > 0;
        lArgType[i]->setEnabled(reachable);
        gcbArgType[i]->setEnabled(reachable);
        geArgDef[i]->setEnabled(typed);
        gcbArgAll[i]->setEnabled(typed);
    }
}

void TEditFml::ArgTypeChosen(int n)
{
    if (gcbArgType[n]->currentIndex() == 0) {
        // The list has no gaps: the arguments after the cleared one move up a place.
        for (int i = n; i < 4; ++i) {
            gcbArgType[i]->setCurrentIndex(gcbArgType[i + 1]->currentIndex());
            geArgDef[i]->setText(geArgDef[i + 1]->text());
            gcbArgAll[i]->setChecked(gcbArgAll[i + 1]->isChecked());
        }
        gcbArgType[4]->setCurrentIndex(0);
        geArgDef[4]->clear();
        gcbArgAll[4]->setChecked(false);
        for (int i = 0; i < 5; ++i) {
            if (gcbArgType[i]->currentIndex() > 0) continue;
            geArgDef[i]->clear();
            gcbArgAll[i]->setChecked(false);
        }
    }
    EnableArgs();
    MarkChanged();
}

bool TEditFml::LoadRow(TXTable& table)
{
    loading_ = true;
    table_ = &table;
    try {
        IsNew = table.State() == dsInsert;
        gbSave->setEnabled(IsNew);
        if (IsNew) {
            setWindowTitle(Txt(EditFmlText::NewPrefix) + Txt(EditFmlText::Caption));
        } else {
            geLatName->setText(Column(table, QStringLiteral("LATNAME")).trimmed());
            geLocName->setText(Column(table, QStringLiteral("LOCNAME")).trimmed());
            geDescr->setText(Column(table, QStringLiteral("DESCR")));
            options_ = Column(table, QStringLiteral("OPTIONS"));
            gcbInternal->setChecked(OptionChar(options_, 1) == QLatin1String("1"));
            geFml->setPlainText(Column(table, QStringLiteral("FORMULA")));
            for (int i = 0; i < 5; ++i) {
                gcbArgType[i]->setCurrentIndex(TypeIndex(Column(table, ArgColumn("ARG%1TYPE", i + 1))));
                geArgDef[i]->setText(Column(table, ArgColumn("ARG%1DEF", i + 1)));
                const TField& all = table.FieldByAlias(ArgColumn("ARG%1ALL", i + 1));
                gcbArgAll[i]->setChecked(!all.IsNull() && all.AsInteger() != 0);
            }
            gcbRetType->setCurrentIndex(TypeIndex(Column(table, QStringLiteral("RETTYPE"))));
        }
        EnableArgs();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    loading_ = false;
    return true;
}

bool TEditFml::SaveRow()
{
    if (!table_) return false;
    if (!NameValid(geLatName) || !NameValid(geLocName)) return false;
    const auto toFront = [this](QWidget* control) {
        PageControl1->setCurrentIndex(0);
        control->setFocus();
    };
    if (geLatName->text().trimmed().isEmpty() && geLocName->text().trimmed().isEmpty()) {
        ShowError(Txt(EditFmlText::NoName));
        toFront(geLatName);
        return false;
    }
    if (geFml->toPlainText().trimmed().isEmpty() &&
        ShowMsgBox(Txt(EditFmlText::NoFormula) + QLatin1Char('\n') + Txt(EditFmlText::BackToFormula), windowTitle(),
                   QStringLiteral("YN")) == mrYes) {
        toFront(geFml);
        return false;
    }
    if (gcbRetType->currentIndex() == 0 &&
        ShowMsgBox(Txt(EditFmlText::NoRetType) + QLatin1Char('\n') + Txt(EditFmlText::BackToType), windowTitle(),
                   QStringLiteral("YN")) == mrYes) {
        toFront(gcbRetType);
        return false;
    }
    TXTable& t = *table_;
    try {
        if (IsNew) {
            if (t.State() != dsInsert) t.Insert();
        } else {
            t.Edit();
        }
        const auto set = [&t](const QString& alias, const QVariant& value) { t.FieldByAlias(alias).SetValue(value); };
        set(QStringLiteral("LATNAME"), geLatName->text().trimmed());
        set(QStringLiteral("LOCNAME"), geLocName->text().trimmed());
        set(QStringLiteral("FORMULA"), geFml->toPlainText());
        set(QStringLiteral("DESCR"), geDescr->text());
        options_ = SetOptionChar(options_, 1, gcbInternal->isChecked() ? QStringLiteral("1") : QString());
        set(QStringLiteral("OPTIONS"), options_);
        for (int i = 0; i < 5; ++i) set(ArgColumn("ARG%1TYPE", i + 1), TypeLetter(gcbArgType[i]->currentIndex()));
        for (int i = 0; i < 5; ++i) set(ArgColumn("ARG%1DEF", i + 1), geArgDef[i]->text());
        for (int i = 0; i < 5; ++i) set(ArgColumn("ARG%1ALL", i + 1), gcbArgAll[i]->isChecked());
        set(QStringLiteral("RETTYPE"), TypeLetter(gcbRetType->currentIndex()));
        // A new row takes the table's next free number.
        if (IsNew)
            InsertWithNextKey(t, QStringLiteral("ID"));
        else
            t.Post();
    } catch (const std::exception& e) {
        if (t.State() == dsEdit || t.State() == dsInsert) t.Cancel();
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    TEvaluate::RefreshTabTran();
    IsNew = false;
    gbSave->setEnabled(false);
    return true;
}
