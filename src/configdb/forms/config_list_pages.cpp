// "Таблицы с номерами строк" of "Умолчания": the tables whose rows carry a number, each with
// the field that holds it (kfg_NumTables, "ALIAS=FIELD;..."); and the operator's mail client of
// "Почта" (cfg_MailHdlr), chosen among the desktop's mail handlers.

#include "configdb/forms/config_list_pages.h"
#include "common/forms/control_utils.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "configdb/config_list_messages.h"
#include "configdb/config_lookups.h"
#include "configdb/config_write_batch.h"
#include "configdb/forms/config_bindings.h"
#include "configdb/forms/config_form.h"
#include "configdb/mail_handlers.h"
#include "platform/base/exception.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace ConfigListText;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The text before the first "=": "SALES=NUM" gives "SALES". An entry without "=" is taken whole as
// the alias.
QString AliasOf(const QString& entry) { return entry.section(u'=', 0, 0); }
// Everything after the first "=", so "SALES=A=B" gives "A=B".
QString FieldOf(const QString& entry) { return entry.contains(u'=') ? entry.section(u'=', 1) : QString(); }

void Inform(TFKConfig& form, const QString& text) { InfoBox(form.windowTitle(), text); }

}  // namespace

// A cancelled choice and a failed read both come back empty. The failure has already been shown to
// the user here, so the caller has nothing to report and just leaves its edit alone.
QString ChooseTableField(const QString& alias, const QString& current)
{
    try {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(alias, info);
        QStringList lines;
        int at = 0;
        for (int i = 0; i < info.Fields.Count(); ++i) {
            const TTblField* f = info.Fields.GetItem(i);
            if (f->Alias.compare(current, Qt::CaseInsensitive) == 0) at = i;
            lines << f->Alias + QStringLiteral(" - ") + f->Caption;
        }
        // The lines were added one per field in the same order, so the returned index addresses
        // info.Fields directly. An index outside that range counts as no choice.
        const int chosen = GetPrompts().SelectFromList(lines, info.Caption, at);
        if (chosen >= 0 && chosen < info.Fields.Count()) return info.Fields.GetItem(chosen)->Alias;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return QString();
}

namespace {

// Two columns: the alias and the table's title for a table of the dictionary, otherwise the
// entry's field part (the whole entry without one); each cut with "..." where it does not fit.
class TNumTablesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString entry = o.text;
        // The style draws the row without text, which leaves it the background, selection and
        // focus; the two columns are then drawn over it by hand.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        const QString alias = AliasOf(entry);
        TTblItem* item = alias.trimmed().isEmpty() ? nullptr : GetTblMan()->FindItem(alias);
        QString first = item ? item->Alias() : entry.contains(u'=') ? FieldOf(entry) : entry;
        QString second = item ? item->Info.Caption : QString();
        const QFontMetrics fm(o.font);
        // For a row 300 wide the inner rectangle is 296: the first column has 77 - 4 = 73 pixels
        // for its text, the second begins at 77 and has 296 - 77 = 219.
        const QRect r = o.rect.adjusted(2, 0, -2, 0);
        const int w1 = 77;
        painter->save();
        // Text drawn by hand does not get the style's selection colour, so the pen follows the
        // state of the row.
        painter->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRect(r.left(), r.top(), w1 - 4, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          fm.elidedText(first, Qt::ElideRight, w1 - 4));
        painter->drawText(QRect(r.left() + w1, r.top(), r.width() - w1, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          fm.elidedText(second, Qt::ElideRight, r.width() - w1));
        painter->restore();
    }
};

// The list items are the data: each holds one "ALIAS=FIELD" entry, and the two edits show and
// rewrite the current one through Show, TableValid and FieldValid. The list ends with a blank row
// on which a new table is entered; Fill and Show restore it and Text drops it. The page is a child
// of the form, which deletes it.
class TNumTablesPage : public QObject {
public:
    explicit TNumTablesPage(TFKConfig& form) : QObject(&form), form_(form)
    {
        setObjectName(QStringLiteral("NumTablesPage"));
        QWidget* page = form.tsNumTables;
        list = Named(new QListWidget(page), "NumTables");
        list->setItemDelegate(new TNumTablesDelegate(list));
        table = Named(new TGetEdit(page), "geNumTable");
        table->SetType(gtChar);
        field = Named(new TGetEdit(page), "geNumField");
        field->SetType(gtChar);
        del = Named(new TGetButton(T(DeleteButton), page), "gbNumsDel");
        del->setEnabled(false);
        auto* grid = new QGridLayout;
        auto* tableLabel = new QLabel(T(NumTable), page);
        tableLabel->setBuddy(table);
        auto* fieldLabel = new QLabel(T(NumField), page);
        fieldLabel->setBuddy(field);
        grid->addWidget(tableLabel, 0, 0);
        grid->addWidget(table, 0, 1);
        grid->addWidget(fieldLabel, 1, 0);
        grid->addWidget(field, 1, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(del);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(list, 1);
        layout->addLayout(grid);
        layout->addLayout(buttons);

        QObject::connect(list, &QListWidget::currentRowChanged, this, [this] { Show(); });
        table->SetOnF7([this](TGetEdit*, TF7Info& res) {
            TTblItem* item = GetTblMan()->SelectTable(&form_, QString(), table->Value().AsString().trimmed());
            if (!item) return;
            res.Value = TMValue(item->Alias());
            res.Apply = true;
        });
        table->OnValid = [this](TGetEdit*, TValidInfo& res) { TableValid(res); };
        // A field is checked against the description of its table, so entering the field edit is
        // refused while the table is blank.
        field->OnWhen = [this](TGetEdit*, TValidInfo& res) {
            if (!table->Value().AsString().trimmed().isEmpty()) return;
            Inform(form_, T(TableFirst));
            res.Apply = false;
            // The table is what to fill in now.
            table->setFocus(Qt::OtherFocusReason);
        };
        field->SetOnF7([this](TGetEdit*, TF7Info& res) {
            const QString alias = table->Value().AsString().trimmed();
            if (alias.isEmpty()) return Inform(form_, T(TableFirst));
            const QString chosen = ChooseTableField(alias, field->Value().AsString().trimmed());
            if (chosen.isEmpty()) return;
            res.Value = TMValue(chosen);
            res.Apply = true;
        });
        field->OnValid = [this](TGetEdit*, TValidInfo& res) { FieldValid(res); };
        del->OnClick = [this](TGetButton*) { Delete(); };
    }

    // Replaces the whole list with the stored string. For "A=N1;B=N2" the list gets three rows,
    // the third one blank, and the first becomes current.
    void Fill(const QString& text)
    {
        // setCurrentRow would call Show through the signal; with it held back, Show runs once
        // below, when the list is complete.
        const QSignalBlocker quiet(list);
        list->clear();
        QStringList parts;
        SplitText(text, parts, QStringLiteral(";"));
        for (QString entry : parts) {
            // An entry stored without "=" gets one, "SALES" becoming "SALES=", the same form
            // TableValid writes for a table whose field is not chosen yet.
            if (!entry.contains(u'=') && !entry.trimmed().isEmpty()) entry += u'=';
            list->addItem(entry);
        }
        // The count is tested first, since an empty list has no last item to read. A list that
        // already ends in a blank entry does not get a second one.
        if (list->count() == 0 || !AliasOf(list->item(list->count() - 1)->text()).trimmed().isEmpty()) list->addItem(QString());
        list->setCurrentRow(0);
        Show();
        SetControlMark(form_.tsNumTables, false);
    }

    // Entries go back exactly as the rows hold them. Rows "A=N1", "B=" and a blank give "A=N1;B=",
    // so a table still without a field is kept while the blank row is dropped.
    QString Text() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (!AliasOf(list->item(i)->text()).trimmed().isEmpty()) out << list->item(i)->text();
        return out.join(u';');
    }

    QListWidget* list;
    TGetEdit* table;
    TGetEdit* field;
    TGetButton* del;

private:
    bool IsLast(int row) const { return row == list->count() - 1; }

    // The selected entry in the edits; a table chosen on the final empty entry gets a new one.
    void Show()
    {
        const int row = list->currentRow();
        const bool locked = form_.GeneralReadOnly();
        if (row < 0) {
            table->SetValue(TMValue(QString()));
            field->SetValue(TMValue(QString()));
            table->setEnabled(false);
            field->setEnabled(false);
            del->setEnabled(false);
            return;
        }
        const QString alias = AliasOf(list->item(row)->text());
        QString fieldText;
        // The field comes from the first row with exactly this alias: for "A=N1;A=N2" either row
        // shows N1. A blank alias skips the search and leaves the field empty.
        if (!alias.trimmed().isEmpty())
            for (int i = 0; i < list->count(); ++i)
                if (AliasOf(list->item(i)->text()) == alias) {
                    fieldText = FieldOf(list->item(i)->text());
                    break;
                }
        table->SetValue(TMValue(alias));
        field->SetValue(TMValue(fieldText));
        table->setEnabled(!locked);
        field->setEnabled(!locked);
        // Reached after TableValid has filled the blank row: a new blank one is added at once, so
        // the list again ends with one. The signals are held so that the insertion cannot call
        // back into Show.
        if (IsLast(row) && !alias.trimmed().isEmpty()) {
            const QSignalBlocker quiet(list);
            list->addItem(QString());
        }
        // Asked after the append above: a row that has just received its table is no longer the
        // last, so it can be deleted right away.
        del->setEnabled(!locked && !IsLast(list->currentRow()));
    }

    void Changed()
    {
        SetControlMark(form_.tsNumTables, true);
        form_.SetModified();
    }

    // An accepted table replaces the entry of the current row together with its field. The alias
    // stored is the one the dictionary item holds, not the typed text.
    void TableValid(TValidInfo& res)
    {
        const int row = list->currentRow();
        const QString value = res.Value.AsString().trimmed();
        res.RefuseAction = 2;
        auto refuse = [&](const QString& text) {
            Inform(form_, text);
            res.Apply = false;
        };
        // On the last row a blank is simply left alone; on any other row it would make an entry
        // without a table, so it is refused with a message.
        if (value.isEmpty()) {
            if (!IsLast(row)) refuse(T(NeedAlias));
            return;
        }
        TTblItem* item = GetTblMan()->FindItem(value);
        if (!item) return refuse(TblString(TblMsg::NoTableInfo).replace(QStringLiteral("%s"), value));
        const QString alias = item->Alias();
        const auto& implied = ConfigLookups().ImpliedNumbering;
        if (implied && implied(alias)) return refuse(T(ImpliedNumbering).arg(alias));
        // A table may be listed once, and the comparison ignores case: "sales" and "SALES" count
        // as the same table.
        for (int i = 0; i < list->count(); ++i)
            if (AliasOf(list->item(i)->text()).compare(alias, Qt::CaseInsensitive) == 0)
                return refuse(T(TableListed).arg(alias));
        res.Value = TMValue(alias);
        // The old field belonged to the old table, so it is dropped: "A=N1" with table B becomes
        // "B=".
        list->item(row)->setText(alias + u'=');
        Show();
        table->SetValue(TMValue(alias));
        Changed();
    }

    // The result is refused from the start and accepted after the last test, so each early return
    // leaves the entry as it was. An empty field is refused without a message.
    void FieldValid(TValidInfo& res)
    {
        const QString value = res.Value.AsString().trimmed().toUpper();
        res.RefuseAction = 2;
        res.Apply = false;
        const int row = list->currentRow();
        if (value.isEmpty() || row < 0) return;
        const QString alias = table->Value().AsString().trimmed();
        try {
            TTblInfo info;
            GetTblMan()->ReadTblInfo(alias, info);
            info.FieldNameByAlias(value);
            const TTblField* f = info.FindField(value);
            const bool fits = f->Kind == TblKind::Character || (f->Kind == TblKind::Number && f->SubType != TblSubtype::AutoInc);
            if (!fits) return Inform(form_, T(BadNumberField));
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return;
        }
        res.Apply = true;
        res.Value = TMValue(value);
        list->item(row)->setText(alias + u'=' + value);
        Changed();
    }

    void Delete()
    {
        const int row = list->currentRow();
        if (row < 0) return;
        const QString alias = AliasOf(list->item(row)->text());
        if (alias.trimmed().isEmpty()) return;
        if (ShowMsgBox(T(DeleteTable).arg(alias), form_.windowTitle(), QStringLiteral("YN")) != mrYes) return;
        {
            // Taking the row and setting the current one can both emit currentRowChanged; Show
            // runs once afterwards, on the final state.
            const QSignalBlocker quiet(list);
            delete list->takeItem(row);
            // The row that moved up becomes current. Deleting row 2 of rows 0 to 3 leaves rows 0
            // to 2 and selects row 2, the blank one.
            list->setCurrentRow(std::min(row, list->count() - 1));
        }
        Show();
        Changed();
    }

    TFKConfig& form_;
};

// The mail client of the operator: the desktop's mail handlers, read when "Почта" is first
// shown, and the stored name, kept among them even when its handler is gone.
class TMailPage : public QObject {
public:
    explicit TMailPage(TFKConfig& form) : QObject(&form), form_(form)
    {
        setObjectName(QStringLiteral("MailPage"));
        box = Named(new TGetComboBox(form.tsEMail), "DefaultMail");
        box->OnValid = [&form](QWidget*, TValidInfo&) { form.SetModified(); };
        auto* label = new QLabel(T(MailClient), form.tsEMail);
        label->setBuddy(box);
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(box, 1);
        // The row goes in before the layout's last item, the stretch added by BuildDialogPage, so
        // that page must be built first.
        if (auto* layout = qobject_cast<QVBoxLayout*>(form.tsEMail->layout())) layout->insertLayout(layout->count() - 1, row);
        QObject::connect(form.grb, &QTabWidget::currentChanged, this, [this] {
            if (form_.grb->currentWidget() == form_.tsEMail) Load();
        });
    }

    void Load()
    {
        // MailLoaded keeps a later visit to the tab from rereading the handlers and losing the
        // user's choice. Before the Dialog group has been read there is no stored name to select.
        if (form_.MailLoaded || !form_.PageLoaded(TConfigGroup::Dialog)) return;
        const bool loading = form_.Loading;
        form_.Loading = true;
        TDescript* d = Record();
        const QString stored = d ? d->Value.AsString().trimmed() : QString();
        QStringList names;
        for (const TMailHandler& h : ListMailHandlers()) names << h.Name;
        // With handlers A and B and the stored name C the list is C, A, B with C selected. Without
        // a stored name nothing matches, the index is -1 and nothing is selected.
        if (!stored.isEmpty() && !names.contains(stored)) names.prepend(stored);
        box->clear();
        box->addItems(names);
        box->SetItemIndexSilently(int(names.indexOf(stored)));
        box->SetModified(false);
        form_.MailLoaded = true;
        form_.Loading = loading;
    }

    static TDescript* Record() { return PackageConfigParams().Find(TConfigGroup::Dialog, QStringLiteral("cfg_MailHdlr")); }

    TGetComboBox* box;

private:
    TFKConfig& form_;
};

}  // namespace

void BuildListPages(TFKConfig& form)
{
    BuildLensPage(form);
    new TNumTablesPage(form);
    new TMailPage(form);
    BuildRegisterPages(form);
}

void FillListPages(TFKConfig& form, TConfigGroup group)
{
    FillRegisterPages(form, group);
    if (group == TConfigGroup::Defaults) {
        FillLensPage(form);
        if (auto* page = form.findChild<TNumTablesPage*>(QStringLiteral("NumTablesPage")))
            if (TDescript* d = PackageConfigParams().Find(group, QStringLiteral("kfg_NumTables"))) page->Fill(d->Value.AsString());
    }
    // When the tab is already in front, no tab change will come to trigger the load, so it is done
    // here.
    if (group == TConfigGroup::Dialog)
        if (auto* mail = form.findChild<TMailPage*>(QStringLiteral("MailPage")); mail && form.grb->currentWidget() == form.tsEMail)
            mail->Load();
}

void SaveListPages(TFKConfig& form, TConfigGroup group, TConfigWriteBatch& batch)
{
    SaveRegisterPages(form, group, batch);
    if (group == TConfigGroup::Defaults && ControlMarked(form.tsNumTables) && !form.GeneralReadOnly()) {
        auto* page = form.findChild<TNumTablesPage*>(QStringLiteral("NumTablesPage"));
        // The mark is cleared in the callback, not here, so an entry that is not stored stays
        // marked. The callback refers to the form, which must still exist when it runs.
        if (TDescript* d = PackageConfigParams().Find(group, QStringLiteral("kfg_NumTables")); d && page)
            batch.AddStr(*d, page->Text(), [&form] { SetControlMark(form.tsNumTables, false); });
    }
    if (group == TConfigGroup::Dialog) {
        auto* mail = form.findChild<TMailPage*>(QStringLiteral("MailPage"));
        if (TDescript* d = TMailPage::Record(); d && mail && mail->box->Modified())
            batch.AddStr(*d, mail->box->currentText(), [box = mail->box] { box->SetModified(false); });
    }
}
