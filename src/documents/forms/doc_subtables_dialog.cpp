/*
 * Edits the list of subordinate tables kept as text in a document type's settings, and adjusts
 * that list when a table form is chosen. The dialog parses SettingsText into Tables and shows a
 * row for each table plus an empty last one for a new table. The checks of the edits write
 * complete entries back into Tables, and only OK turns them into text again. SettingsText must be
 * set and FormShow called before exec. Two field actions, registered by name, work on places of
 * the array they get: one runs this dialog, the other chooses the form and swaps its linked
 * tables.
 */
#include "documents/forms/doc_subtables_dialog.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/help_topic_forms.h"
#include "common/prompts.h"
#include "common/valid_info.h"
#include "platform/base/exception.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob.h"
#include "screenforms/save_table.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/tf_man.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

namespace Txt {
constexpr char16_t Caption[] = u"Подчиненные таблицы для типа документа ";
constexpr char16_t Table[] = u"Псевдоним подчиненной таблицы";
constexpr char16_t IdsField[] = u"Имя поля для кода документа";
constexpr char16_t TipField[] = u"Имя поля для типа документа";
constexpr char16_t Osn[] = u"Заимствовать из образца или основания?";
constexpr char16_t Del[] = u"Удалять таблицу при удалении документа?";
constexpr char16_t Delete[] = u"Удалить";
constexpr char16_t Ok[] = u"OK";
constexpr char16_t Cancel[] = u"Отмена";
constexpr char16_t Help[] = u"Справка";
constexpr char16_t F7Hint[] = u"Справочник";
constexpr char16_t AliasFirst[] = u"Сначала укажите псевдоним таблицы";
constexpr char16_t HelpTopic[] = u"SPR_DOK_REE@";
constexpr char16_t NoAlias[] = u"Какую-то таблицу указать надо";
// Head and tail pieces are joined around an alias, so the spaces at their inner ends are needed.
constexpr char16_t NotHereHead[] = u"Таблицу ";
constexpr char16_t NotHereTail[] = u" здесь использовать нельзя";
constexpr char16_t ListedHead[] = u"Таблица ";
constexpr char16_t ListedTail[] = u" уже есть в списке";
constexpr char16_t NoFieldName[] = u"Какое-то имя поля надо указать";
constexpr char16_t NoFieldHead[] = u"В таблице с псевдонимом ";
constexpr char16_t NoFieldMid[] = u" нет поля ";
constexpr char16_t NotLong[] = u"Поле должно иметь подтип \"длинный целый\"";
constexpr char16_t SameNames[] = u"Нельзя указывать одинаковые имена полей";
constexpr char16_t NotHere[] = u"Эта операция здесь не предусмотрена!";
constexpr char16_t TooLongHead[] = u"Размер поля с псевдонимом ";
constexpr char16_t TooLongTail[] = u" недостаточен\nдля записи настроек по всем подчиненным таблицам";
// Starts with the sign that parts alias from description, so the row of an undescribed table
// splits like the others.
constexpr char16_t Unknown[] = u"=???";
constexpr char16_t FormatFirst[] = u"Сначала укажите формат товарного раздела!";
constexpr char16_t ChooseForm[] = u"Выбор подчиненной табличной формы";
constexpr char16_t NoFormAlias[] = u" <нет>";
constexpr char16_t NoFormTitle[] = u"Табличная форма не указана";
}  // namespace Txt

QString T(const char16_t* s) { return QString::fromUtf16(s); }

// The rows in two columns: the alias and the table's description.
class TTabsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the whole row itself, background included, since the base painting is not called. Only
    // the first equals sign parts the columns: ABC=Rate=5 gives ABC at the left and Rate=5 in the
    // second column. A text without the sign is all alias.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        const QString text = index.data().toString();
        const qsizetype eq = text.indexOf(u'=');
        const QString name = eq < 0 ? text : text.left(eq);
        const QRect r = option.rect;
        painter->drawText(QRect(r.left() + 2, r.top(), 80 - 4, r.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
        if (!name.trimmed().isEmpty())
            painter->drawText(QRect(r.left() + 82, r.top(), 242 - 4, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              eq < 0 ? QString() : text.mid(eq + 1));
    }
};

QLabel* Label(QWidget* parent, const char* name, const char16_t* text, const QRect& rect)
{
    auto* l = new QLabel(T(text), parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(rect);
    return l;
}

}  // namespace

TReeTablesForm::TReeTablesForm(QWidget* parent) : TKGetForm(parent)
{
    setObjectName(QStringLiteral("TReeTablesForm"));
    setWindowTitle(T(Txt::Caption));
    setFixedSize(700, 300);
    TabsBox = new QListWidget(this);
    TabsBox->setObjectName(QStringLiteral("TabsBox"));
    TabsBox->setGeometry(8, 8, 330, 284);
    TabsBox->setItemDelegate(new TTabsDelegate(TabsBox));
    Label(this, "lbTable", Txt::Table, QRect(346, 8, 346, 18));
    geTblAlias = new QLineEdit(this);
    geTblAlias->setObjectName(QStringLiteral("geTblAlias"));
    geTblAlias->setGeometry(346, 26, 346, 22);
    Label(this, "lbIdsField", Txt::IdsField, QRect(346, 54, 346, 18));
    geIdsField = new QLineEdit(this);
    geIdsField->setObjectName(QStringLiteral("geIdsField"));
    geIdsField->setGeometry(346, 72, 346, 22);
    Label(this, "lbTipField", Txt::TipField, QRect(346, 100, 346, 18));
    geTipField = new QLineEdit(this);
    geTipField->setObjectName(QStringLiteral("geTipField"));
    geTipField->setGeometry(346, 118, 346, 22);
    gcbOsn = new QCheckBox(T(Txt::Osn), this);
    gcbOsn->setObjectName(QStringLiteral("gcbOsn"));
    gcbOsn->setGeometry(346, 148, 346, 22);
    gcbDel = new QCheckBox(T(Txt::Del), this);
    gcbDel->setObjectName(QStringLiteral("gcbDel"));
    gcbDel->setGeometry(346, 172, 346, 22);
    gbTableDel = new QPushButton(T(Txt::Delete), this);
    gbTableDel->setObjectName(QStringLiteral("gbTableDel"));
    gbTableDel->setGeometry(346, 204, 100, 26);
    gbOk = new QPushButton(T(Txt::Ok), this);
    gbOk->setObjectName(QStringLiteral("gbOk"));
    gbOk->setGeometry(380, 264, 100, 26);
    gbCancel = new QPushButton(T(Txt::Cancel), this);
    gbCancel->setObjectName(QStringLiteral("gbCancel"));
    gbCancel->setGeometry(486, 264, 100, 26);
    gbHelp = new QPushButton(T(Txt::Help), this);
    gbHelp->setObjectName(QStringLiteral("gbHelp"));
    gbHelp->setGeometry(592, 264, 100, 26);
    gbHelp->setAutoDefault(false);
    // The filter brings F7 to eventFilter before the edit itself sees the key.
    for (QLineEdit* e : {geTblAlias, geIdsField, geTipField}) {
        e->setToolTip(T(Txt::F7Hint));
        e->installEventFilter(this);
    }
    // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter in an edit
    // would then press one of them. With this off Enter only finishes the edit and starts its
    // check.
    gbOk->setAutoDefault(false);
    gbCancel->setAutoDefault(false);
    gbTableDel->setAutoDefault(false);

    // AliasValid refuses these tables whatever their description says, comparing without regard to
    // case.
    Excluded = {QStringLiteral("AVOT_M"), QStringLiteral("ET"),      QStringLiteral("PRIKAZ_M"), QStringLiteral("MOVIES"),
                QStringLiteral("DOC_UD"), QStringLiteral("DOC_CUST"), QStringLiteral("AKT_VZM"), QStringLiteral("KUPL"),
                QStringLiteral("PROD"),   QStringLiteral("OPLATA"),   QStringLiteral("DESCRIPT")};

    connect(TabsBox, &QListWidget::currentRowChanged, this, [this] { TabsBoxClick(); });
    // editingFinished also comes when the user merely leaves the edit, so the modified flag limits
    // the check to typed changes. It is cleared before the check because a message box takes the
    // focus away, and the signal could otherwise start the same check again.
    connect(geTblAlias, &QLineEdit::editingFinished, this, [this] {
        if (geTblAlias->isModified()) {
            geTblAlias->setModified(false);
            AliasValid();
        }
    });
    for (QLineEdit* e : {geIdsField, geTipField})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (e->isModified()) {
                e->setModified(false);
                FieldValid(e);
            }
        });
    connect(gcbOsn, &QCheckBox::toggled, this, [this] { FlagsChanged(); });
    connect(gcbDel, &QCheckBox::toggled, this, [this] { FlagsChanged(); });
    connect(gbTableDel, &QPushButton::clicked, this, [this] { TableDelClick(); });
    // Finish must come before closing, so that SettingsText already holds the new list when exec
    // returns. Cancel skips it and leaves the old text.
    connect(gbOk, &QPushButton::clicked, this, [this] {
        Finish(true);
        CloseGetForm(true);
    });
    connect(gbCancel, &QPushButton::clicked, this, [this] { CloseGetForm(false); });
    connect(gbHelp, &QPushButton::clicked, this, [this] { HelpClick(); });
}

bool TReeTablesForm::eventFilter(QObject* watched, QEvent* event)
{
    // F7 with or without Alt, Ctrl or Shift chooses from the reference book of the edit.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F7) {
        if (watched == geTblAlias) {
            AliasF7();
            // The key is used up here; passing it on would let the edit and the form handle it as
            // well.
            return true;
        }
        if (watched == geIdsField || watched == geTipField) {
            FieldF7(static_cast<QLineEdit*>(watched));
            return true;
        }
    }
    return TKGetForm::eventFilter(watched, event);
}

void TReeTablesForm::AliasF7()
{
    if (!geTblAlias->isEnabled()) return;
    TTblItem* chosen = GetTblMan()->SelectTable(this, QString(), geTblAlias->text().trimmed());
    if (!chosen) return;
    geTblAlias->setText(chosen->Alias());
    geTblAlias->setModified(false);
    // Text set by the program does not count as modified, so the editingFinished handler would
    // skip it and the check has to be called directly.
    AliasValid();
}

void TReeTablesForm::FieldF7(QLineEdit* edit)
{
    if (!edit->isEnabled()) return;
    const QString alias = geTblAlias->text().trimmed();
    if (alias.isEmpty()) {
        GetPrompts().Message(TMsgKind::Information, windowTitle(), T(Txt::AliasFirst), mbOK, mrOk);
        return;
    }
    // The description may still be that of another table, or not read at all; the field list must
    // belong to the alias now in the edit. LoadInfo has already shown the error when it fails.
    if (TblInfo.Alias.compare(alias, Qt::CaseInsensitive) != 0 && !LoadInfo(alias)) return;
    const TTblField* chosen = SelectTblField(TblInfo, edit->text().trimmed(), this);
    if (!chosen) return;
    edit->setText(chosen->FieldName);
    edit->setModified(false);
    FieldValid(edit);
}

void TReeTablesForm::HelpClick()
{
    ShowHelpTopic(this, T(Txt::HelpTopic) + ApplicationHelpFile() + QStringLiteral(">conf"));
}

// Fills the list from SettingsText in the order of Tables, so that a row number is also the index
// of its table. A table the manager does not know still gets a row and stays in Tables, so OK does
// not drop its settings.
void TReeTablesForm::FormShow()
{
    Tables.Parse(SettingsText);
    TabsBox->clear();
    for (int i = 0; i < Tables.Count(); ++i) {
        const QString name = Tables.Name(i);
        TTblInfo info;
        if (GetTblMan()->FindItem(name) && GetTblMan()->GetTblInfo(name, info))
            TabsBox->addItem(name + u'=' + info.Caption);
        else
            TabsBox->addItem(name + T(Txt::Unknown));
    }
    // The empty last row is where a new table is entered; its number equals the count of tables.
    TabsBox->addItem(QString());
    // Forgetting the current row makes TabsBoxClick load the edits even if row 0 was current
    // before.
    CurRow = -1;
    TabsBox->setCurrentRow(0);
    // Needed when setCurrentRow changes nothing and so sends no signal. If the signal did come,
    // CurRow is already 0 and this call returns at once.
    TabsBoxClick();
}

void TReeTablesForm::Finish(bool ok)
{
    if (ok) SettingsText = Tables.ToText();
}

// Loads the edits from the entry of the chosen row. It runs on the list's signal and by direct
// call, and CurRow tells which row the edits now hold. Without a current row, as after clearing
// the list, the edits and the delete button are only disabled.
void TReeTablesForm::TabsBoxClick()
{
    const int row = TabsBox->currentRow();
    if (row < 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{geTblAlias, geIdsField, geTipField, gbTableDel}) w->setEnabled(false);
        return;
    }
    if (row == CurRow) return;
    CurRow = row;
    const QString text = TabsBox->item(row)->text();
    const qsizetype eq = text.indexOf(u'=');
    const QString name = eq < 0 ? text : text.left(eq);
    geTblAlias->setEnabled(true);
    geTblAlias->setText(name);
    // AliasValid puts this alias back when it refuses a typed one.
    aliasBefore_ = name;
    // The alias edit already names the new row, so a toggle signal here would make FlagsChanged
    // write into it. Going from a table with only deletion set to one with only borrowing, ticking
    // gcbOsn would store both flags, because gcbDel still shows the old row.
    const QSignalBlocker b1(gcbOsn), b2(gcbDel);
    const int index = name.trimmed().isEmpty() ? -1 : Tables.IndexOfName(name);
    if (index >= 0 && Tables.Table(index)) {
        geIdsField->setText(Tables.Table(index)->IdsField);
        geTipField->setText(Tables.Table(index)->TipField);
        gcbOsn->setChecked(Tables.Table(index)->Flags & kReeTableBorrow);
        gcbDel->setChecked(Tables.Table(index)->Flags & kReeTableDelete);
    } else {
        // A row without an entry starts with empty field names, no borrowing and deletion together
        // with the document.
        geIdsField->setText(QString());
        geTipField->setText(QString());
        gcbOsn->setChecked(false);
        gcbDel->setChecked(true);
    }
    // Field names can only be checked against a table, so they stay closed until the row has an
    // alias.
    geIdsField->setEnabled(!name.trimmed().isEmpty());
    geTipField->setEnabled(!name.trimmed().isEmpty());
    // The last row stands for no table yet and cannot be deleted.
    gbTableDel->setEnabled(row != TabsBox->count() - 1);
}

void TReeTablesForm::Refuse(const QString& text)
{
    GetPrompts().Message(TMsgKind::Information, windowTitle(), text, mbOK, mrOk);
}

bool TReeTablesForm::LoadInfo(const QString& alias)
{
    // TblInfo serves as a cache of one table: the description is read again only when the alias
    // differs, ignoring case. A read error is shown here, and callers just stop on false.
    if (TblInfo.Alias.compare(alias, Qt::CaseInsensitive) == 0) return true;
    try {
        GetTblMan()->ReadTblInfo(alias, TblInfo);
        return true;
    } catch (const Exception& e) {
        ShowAppException(e);
        return false;
    }
}

// Checks the alias and prepares the field edits, but adds nothing to Tables: an entry is made by
// FieldValid once both field names are known. Most refusals put back the alias the row had when it
// was chosen.
bool TReeTablesForm::AliasValid()
{
    const QString alias = geTblAlias->text().trimmed();
    if (alias.isEmpty()) {
        Refuse(T(Txt::NoAlias));
        geTblAlias->setText(aliasBefore_);
        return false;
    }
    if (!GetTblMan()->FindItem(alias)) {
        Refuse(FormatTblString(TblMsg::NoTableInfo, {alias}));
        return false;
    }
    TTblInfo info;
    GetTblMan()->GetTblInfo(alias, info);
    // To pass, a table must not be in Excluded, must have a blank TableType and must belong to the
    // one database named here.
    if (Excluded.contains(alias, Qt::CaseInsensitive) || !info.TableType.trimmed().isEmpty() ||
        info.Database.trimmed().compare(QLatin1String("TRAMIN"), Qt::CaseInsensitive) != 0) {
        Refuse(T(Txt::NotHereHead) + alias + T(Txt::NotHereTail));
        geTblAlias->setText(aliasBefore_);
        return false;
    }
    const int index = Tables.IndexOfName(alias);
    // An index equal to CurRow is the row's own table, so entering its alias again is no
    // duplicate.
    if (index >= 0 && index != CurRow) {
        Refuse(T(Txt::ListedHead) + alias + T(Txt::ListedTail));
        geTblAlias->setText(aliasBefore_);
        return false;
    }
    if (index < 0) {
        // The table is not in the list yet, so field names left from another table would not fit
        // it.
        geIdsField->setText(QString());
        geTipField->setText(QString());
        geIdsField->setEnabled(true);
        geTipField->setEnabled(true);
    }
    return true;
}

// Checks one field name and, when both names are there, writes the whole entry into Tables and the
// row's text into the list. The name is put in upper case first, so the search and the comparison
// of the two names work on the same spelling.
bool TReeTablesForm::FieldValid(QLineEdit* edit)
{
    const QString name = edit->text().trimmed().toUpper();
    edit->setText(name);
    if (name.isEmpty()) {
        Refuse(T(Txt::NoFieldName));
        return false;
    }
    const QString alias = geTblAlias->text().trimmed();
    if (!LoadInfo(alias)) return false;
    const TTblField* field = TblInfo.FindFieldByName(name);
    if (!field) {
        Refuse(T(Txt::NoFieldHead) + alias + T(Txt::NoFieldMid) + name);
        return false;
    }
    // Both document fields, the one for the code and the one for the type, must be of the long
    // integer subtype that the message asks for.
    if (field->Kind != 0 || field->SubType != 11) {
        Refuse(T(Txt::NotLong));
        return false;
    }
    // The edit being checked gives the name just normalised, the other one gives what it holds.
    // With only one name filled in, the check succeeds but nothing is stored yet.
    const QString ids = edit == geIdsField ? name : geIdsField->text().trimmed();
    const QString tip = edit == geTipField ? name : geTipField->text().trimmed();
    if (ids.isEmpty() || tip.isEmpty()) return true;
    if (ids == tip) {
        Refuse(T(Txt::SameNames));
        return false;
    }
    const int flags = (gcbOsn->isChecked() ? kReeTableBorrow : 0) + (gcbDel->isChecked() ? kReeTableDelete : 0);
    const QString text = TblInfo.Alias + u'=' + TblInfo.Caption;
    const int index = Tables.IndexOfName(alias);
    if (index < 0) {
        // Tables takes over the new entry. An existing one is changed in place and keeps its
        // position in the list.
        Tables.Add(text, std::make_unique<TReeTable>(ids, tip, flags));
    } else {
        Tables.SetString(index, text);
        Tables.Table(index)->IdsField = ids;
        Tables.Table(index)->TipField = tip;
        Tables.Table(index)->Flags = flags;
    }
    const QSignalBlocker blocker(TabsBox);
    TabsBox->item(CurRow)->setText(text);
    // Filling the empty last row uses it up, so another is added: with two tables, row 2 becomes
    // the third table and row 3 the new empty one.
    if (CurRow == TabsBox->count() - 1) TabsBox->addItem(QString());
    gbTableDel->setEnabled(true);
    return true;
}

// Writes the ticks into the entry at once. For a table not yet in the list there is nothing to
// change; the ticks wait in the boxes until FieldValid adds the entry.
void TReeTablesForm::FlagsChanged()
{
    const QString alias = geTblAlias->text().trimmed();
    const int index = alias.isEmpty() ? -1 : Tables.IndexOfName(alias);
    if (index < 0 || !Tables.Table(index)) return;
    Tables.Table(index)->Flags = (gcbOsn->isChecked() ? kReeTableBorrow : 0) + (gcbDel->isChecked() ? kReeTableDelete : 0);
}

void TReeTablesForm::TableDelClick()
{
    // Leaves out the empty last row, which has no entry in Tables.
    if (CurRow < 0 || CurRow >= TabsBox->count() - 1) return;
    const QString text = TabsBox->item(CurRow)->text();
    const qsizetype eq = text.indexOf(u'=');
    const QString name = eq < 0 ? text : text.left(eq);
    const int index = name.trimmed().isEmpty() ? -1 : Tables.IndexOfName(name);
    if (index < 0) return;
    Tables.Delete(index);
    const int row = CurRow;
    {
        // Removing the item moves the current row, and the signal would load the edits while
        // CurRow still has its old meaning. They are loaded once, after both lists agree again.
        const QSignalBlocker blocker(TabsBox);
        delete TabsBox->takeItem(row);
        TabsBox->setCurrentRow(std::min(row, TabsBox->count() - 1));
    }
    // The row number often stays the same: with A, B and the empty row, deleting B leaves row 1
    // current, now the empty one. Without this reset TabsBoxClick would take it for the row
    // already loaded and keep B in the edits.
    CurRow = -1;
    TabsBoxClick();
}

// An applied action's value is what the edit keeps and writes into its place: an action that
// stored into the place it was called for gives that value back as the applied one.
static void GiveBackOwnValue(TValidInfo* info, const TMesto* own, const TMesto& stored)
{
    // Places are compared by address, and nothing happens unless Apply is already set, so callers
    // must set it before this call.
    if (info && info->Apply && own == &stored) info->Value = stored.Value;
}

// Runs the dialog on the list stored in the array's _FIELDS@REETABLES place and stores the result
// after OK. An array without that place gets a message and no dialog.
void TReetablesValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* own, TMasOb* array)
{
    // Cleared first, so that a refusal, Cancel or a text that is too long leaves the caller
    // nothing to apply.
    if (info) info->Apply = false;
    TMesto* place = array ? array->FindMesto(QStringLiteral("_FIELDS@REETABLES")) : nullptr;
    if (!place) {
        GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), T(Txt::NotHere), mbOK, mrOk);
        return;
    }
    try {
        TReeTablesForm form;
        form.SettingsText = place->Value.AsString();
        form.FormShow();
        if (form.exec() != QDialog::Accepted) return;
        const QString text = form.SettingsText;
        // A text longer than its field is never stored: it would be cut.
        if (auto* table = dynamic_cast<TXTable*>(array->GetDataSet()); table && !place->FieldName.isEmpty()) {
            const TTblField* field = table->TblInfo().FindFieldByName(place->FieldName);
            // A Length of zero or less sets no limit. With a Length of 250, a text of 250
            // characters passes and one of 251 is refused.
            if (field && field->Length > 0 && field->Length < text.size()) {
                GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), T(Txt::TooLongHead) + field->Alias + T(Txt::TooLongTail),
                                     mbOK, mrOk);
                return;
            }
        }
        if (info) info->Apply = true;
        place->SetValue(TMValue(text));
        GiveBackOwnValue(info, own, *place);
    } catch (const Exception& e) {
        ShowAppException(e);
    }
}

// Lets the user choose a table form that suits the document's format, stores its alias, then
// brings the list of subordinate tables in line with it. Links from TfTableLinks tell which tables
// belong to which form. The format must be filled in first, because the choice is filtered by it.
void TTformsValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* own, TMasOb* array)
{
    if (info) info->Apply = false;
    TMesto* format = array ? array->FindMesto(QStringLiteral("_FIELDS@FORMAT")) : nullptr;
    TMesto* tforms = array ? array->FindMesto(QStringLiteral("_FIELDS@TFORMS")) : nullptr;
    if (!format || !tforms) {
        GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), T(Txt::NotHere), mbOK, mrOk);
        return;
    }
    const QString formatAlias = format->Value.AsString().trimmed();
    if (formatAlias.isEmpty()) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(Txt::FormatFirst), mbOK, mrOk);
        return;
    }
    try {
        const QString previous = tforms->Value.AsString().trimmed();
        // The chooser's own first row stands for "no form".
        TTfItem none;
        // This item is declared before the chooser and so outlives it. Its address is later
        // compared with the selected item to tell the row from a real form.
        none.TfAlias = T(Txt::NoFormAlias);
        none.Title = T(Txt::NoFormTitle);
        TSelTfForm chooser(QApplication::activeWindow());
        chooser.setWindowTitle(T(Txt::ChooseForm));
        chooser.AddItem(&none);
        TTfItem* preselect = nullptr;
        TTfCollect& forms = GetTfMan()->GetList();
        for (int i = 0; i < forms.Count(); ++i) {
            TTfItem* item = forms.GetItem(i);
            // A form is offered if its table is the format itself or the save table counts it as a
            // kind of that format.
            if (item->TblAlias.trimmed().compare(formatAlias, Qt::CaseInsensitive) != 0 &&
                !GetSaveTable().IsTableKind(formatAlias.toUpper(), item->TblAlias.trimmed()))
                continue;
            chooser.AddItem(item);
            if (!preselect && item->TfAlias.trimmed().compare(previous, Qt::CaseInsensitive) == 0) preselect = item;
        }
        // When the stored form is missing from the filtered forms, the row for no form is
        // selected, and accepting it clears the stored alias.
        chooser.SetSelectedItem(preselect ? preselect : &none);
        if (chooser.exec() != QDialog::Accepted || !chooser.SelectedItem()) return;
        const QString chosen = chooser.SelectedItem() == &none ? QString() : chooser.SelectedItem()->TfAlias.trimmed();
        // Case is ignored, so choosing the same form again does not rewrite the place.
        const bool changed = chosen.compare(previous, Qt::CaseInsensitive) != 0;
        if (changed) {
            if (info) info->Apply = true;
            tforms->SetValue(TMValue(chosen));
            GiveBackOwnValue(info, own, *tforms);
        }
        TMesto* reetables = array->FindMesto(QStringLiteral("_FIELDS@REETABLES"));
        if (!reetables) return;
        TReeTables tables;
        tables.Parse(reetables->Value.AsString());
        bool edited = false;
        if (changed)
            for (const TTfTableLink& link : TfTableLinks()) {
                // Tables linked to the former form leave the list first. A table linked to both
                // forms is thus removed here and added again below with the field names and flags
                // of the new link.
                if (previous.isEmpty() || link.FormAlias.compare(previous, Qt::CaseInsensitive) != 0) continue;
                if (const int index = tables.IndexOfName(link.TableAlias); index >= 0) {
                    tables.Delete(index);
                    edited = true;
                }
            }
        // Runs even when the form is unchanged, so choosing it again restores linked tables that
        // were deleted from the list.
        for (const TTfTableLink& link : TfTableLinks()) {
            if (chosen.isEmpty() || link.FormAlias.compare(chosen, Qt::CaseInsensitive) != 0) continue;
            // A table already listed keeps its own field names and flags.
            if (tables.IndexOfName(link.TableAlias) >= 0) continue;
            TTblInfo described;
            GetTblMan()->ReadTblInfo(link.TableAlias, described);
            // The link names the two fields by alias, while an entry holds field names, so they
            // are translated through the table's description.
            tables.Add(described.Alias + u'=' + described.Caption,
                       std::make_unique<TReeTable>(described.FieldNameByAlias(link.IdsAlias),
                                                   described.FieldNameByAlias(link.TipAlias), link.Flags));
            edited = true;
        }
        // An unchanged list is not written back, so its place keeps the text exactly as it was.
        if (!edited) return;
        const QString text = tables.ToText();
        if (auto* table = dynamic_cast<TXTable*>(array->GetDataSet()); table && !reetables->FieldName.isEmpty()) {
            const TTblField* field = table->TblInfo().FindFieldByName(reetables->FieldName);
            if (field && field->Length > 0 && field->Length < text.size()) {
                GetPrompts().Message(TMsgKind::Information, ApplicationTitle(),
                                     T(Txt::TooLongHead) + field->Alias + T(Txt::TooLongTail), mbOK, mrOk);
                return;
            }
        }
        reetables->SetValue(TMValue(text));
        // Apply may still be false here if only the tables changed. It has to be set before the
        // two calls below, and since own is one place, the call that matches it gives the value
        // back.
        if (info) info->Apply = true;
        GiveBackOwnValue(info, own, *tforms);
        GiveBackOwnValue(info, own, *reetables);
    } catch (const Exception& e) {
        ShowAppException(e);
    }
}

// Makes both actions available by name. The cast hides their signature from the compiler, so
// whoever calls them must use the same parameter list, and a change to it here will not be
// reported there.
void InstallDocSubtablesActions()
{
    RegisterExport(QStringLiteral("TReetablesValidaction"), reinterpret_cast<TExportProc>(&TReetablesValidaction));
    RegisterExport(QStringLiteral("TTformsValidaction"), reinterpret_cast<TExportProc>(&TTformsValidaction));
}
