// "Длины текстовых полей" of "Умолчания": the lengths that text fields keep in every table,
// the four built-in ones and the administrator's own ("L_" + table + "." + field mask), each
// written the moment it is accepted, its description row in CFGDB_DSC made, renamed or
// deleted at once; and "Проверить", which sets every table description against them.

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/message_boxes.h"
#include "common/text_utils.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "configdb/config_db.h"
#include "common/forms/control_utils.h"
#include "configdb/config_lengths.h"
#include "configdb/config_list_messages.h"
#include "configdb/forms/config_form.h"
#include "configdb/forms/config_list_pages.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace ConfigListText;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

const QString kDescAlias = QStringLiteral("CFGDB_DSC");

// Obj stays null until Ensure makes it, and the entry owns it. Being on the heap, a descriptor
// keeps its address when the vector of entries grows.
struct TLensEntry {
    QString Text;  // key "=" caption, for the built-in ones Tab and the default
    std::unique_ptr<TDescObj> Obj;
};

// The key is what stands before the first "=", so "L_TBL.FLD=Name" gives "L_TBL.FLD"; an empty
// text gives an empty key, which marks the line for a new entry.
QString KeyOf(const QString& text) { return text.section(u'=', 0, 0).trimmed(); }
// Cuts only at the first "=" and then at the first tab, so a caption may hold "=" itself:
// "L_A.B=Code=1" gives "Code=1".
QString CaptionOf(const QString& text) { return text.section(u'=', 1).section(u'\t', 0, 0); }

class TLensPage;

// Two columns, the caption and the length padded to three characters.
class TLensDelegate : public QStyledItemDelegate {
public:
    TLensDelegate(TLensPage& page, QObject* parent) : QStyledItemDelegate(parent), page_(page) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TLensPage& page_;
};

// Keeps entries and the rows of the box in step: row i shows entries[i], and the last one is a
// blank entry where a new length is typed. Whatever adds or removes an entry must do the same to
// the box. The edits always belong to the current row, and their OnValid handlers act on it at
// once, without waiting for the dialog's save.
class TLensPage : public QObject {
public:
    explicit TLensPage(TFKConfig& form) : QObject(&form), form_(form)
    {
        // FillLensPage finds the page by this name, so the two strings must stay the same. The
        // class has no Q_OBJECT, so the name alone tells it from the form's other children and
        // must be unique among them.
        setObjectName(QStringLiteral("LensPage"));
        QWidget* page = form.tsLens;
        box = Named(new QListWidget(page), "LensBox");
        box->setItemDelegate(new TLensDelegate(*this, box));
        name = Named(new TGetEdit(page), "geLensName");
        name->SetType(gtChar);
        vals = Named(new TGetEdit(page), "geLensVals");
        vals->SetType(gtInt);
        table = Named(new TGetEdit(page), "geLensTable");
        table->SetType(gtChar);
        field = Named(new TGetEdit(page), "geLensField");
        field->SetType(gtChar);
        del = Named(new TGetButton(T(DeleteButton), page), "gbLensDel");
        del->setEnabled(false);
        check = Named(new TGetButton(T(CheckButton), page), "gbLensCheck");

        auto* grid = new QGridLayout;
        const std::pair<const char16_t*, TGetEdit*> rows[] = {{LensName, name}, {LensVals, vals}, {LensTable, table}, {LensField, field}};
        int r = 0;
        for (const auto& [caption, edit] : rows) {
            auto* label = new QLabel(T(caption), page);
            label->setBuddy(edit);
            grid->addWidget(label, r, 0);
            grid->addWidget(edit, r++, 1);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(check);
        buttons->addWidget(del);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(box, 1);
        layout->addLayout(grid);
        layout->addLayout(buttons);

        // A row change by the user refills the edits. Code that moves the row itself blocks this
        // signal and then calls Show or sets the controls on its own.
        QObject::connect(box, &QListWidget::currentRowChanged, this, [this] { Show(); });
        vals->OnValid = [this](TGetEdit*, TValidInfo& res) { ValsValid(res); };
        name->OnValid = [this](TGetEdit*, TValidInfo& res) { NameValid(res); };
        // The alias is put back in upper case, so the key later built from it has one spelling. An
        // empty alias is accepted; one that the table manager does not know is refused with a
        // message.
        table->OnValid = [this](TGetEdit*, TValidInfo& res) {
            const QString alias = res.Value.AsString().trimmed().toUpper();
            res.Value = TMValue(alias);
            if (alias.isEmpty() || GetTblMan()->FindItem(alias)) return;
            res.Apply = false;
            res.RefuseAction = 2;
            InfoBox(form_.windowTitle(), TblString(TblMsg::NoTableInfo).replace(QStringLiteral("%s"), alias));
        };
        table->SetOnF7([this](TGetEdit*, TF7Info& res) {
            TTblItem* item = GetTblMan()->SelectTable(&form_, QString(), table->Value().AsString().trimmed());
            if (!item) return;
            res.Value = TMValue(item->Alias());
            res.Apply = true;
        });
        field->OnValid = [this](TGetEdit*, TValidInfo& res) { FieldValid(res); };
        // The list of fields depends on the table, so an alias must be entered first. Leaving the
        // choice empty keeps the field as it was.
        field->SetOnF7([this](TGetEdit*, TF7Info& res) {
            const QString alias = table->Value().AsString().trimmed();
            if (alias.isEmpty()) return InfoBox(form_.windowTitle(), T(TableFirst));
            const QString chosen = ChooseTableField(alias, field->Value().AsString().trimmed());
            if (chosen.isEmpty()) return;
            res.Value = TMValue(chosen);
            res.Apply = true;
        });
        del->OnClick = [this](TGetButton*) { Delete(); };
        check->OnClick = [this](TGetButton*) { Check(); };
    }

    // The built-in entries come first so that Find can skip a description row that repeats one of
    // them. The values are read in one call once the list is complete, and the blank entry is
    // added last.
    void Fill()
    {
        entries.clear();
        for (const QString& text : LengthBuiltInEntries()) entries.push_back({text, nullptr});
        try {
            // Without the description table the page still works, with the built-in lengths alone.
            if (GetTblMan()->FindItem(kDescAlias)) {
                TWaitCursor hourglass;
                TQuery q;
                PrepareDesc(q, QStringLiteral("SELECT XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV FROM %1"));
                q.Open();
                for (; !q.Eof(); q.Next()) {
                    const QString key = q.FieldByName(QStringLiteral("XAR_OBOZ")).AsString().trimmed();
                    // Takes just the rows of the kind Store writes: a key beginning with "L_",
                    // type 0 and private flag "F". A key already listed, in whatever letter case,
                    // is skipped, so no key gets two lines.
                    if (!key.startsWith(QLatin1String("L_")) || q.FieldByName(QStringLiteral("XAR_TYPE")).AsInteger() != 0 ||
                        q.FieldByName(QStringLiteral("XAR_PRIV")).AsString().trimmed() != u"F" || Find(key) >= 0)
                        continue;
                    entries.push_back({key + u'=' + q.FieldByName(QStringLiteral("XAR_NAIM")).AsString().trimmed(), nullptr});
                }
            }
            std::vector<TDescObj*> objs;
            for (int i = 0; i < int(entries.size()); ++i)
                if (TDescObj* o = Ensure(i)) objs.push_back(o);
            // The descriptors must exist before this call, which is why the loop above runs Ensure
            // over every entry.
            GetConfigDB()->ReadDescObjs(objs);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            // After a failed read the whole page is disabled, so that lengths which were not read
            // cannot be edited; the list is still filled below. An EAbort passes silently and
            // leaves the page as it is.
            ShowAppException(e);
            form_.tsLens->setEnabled(false);
        }
        // This entry has an empty key, so Ensure gives no descriptor for it. Store turns it into a
        // real entry and adds a new blank one.
        entries.push_back({QString(), nullptr});
        // Rebuilding the list would fire currentRowChanged along the way; with the signals
        // blocked, Show runs once, at the end.
        const QSignalBlocker quiet(box);
        box->clear();
        for (const TLensEntry& e : entries) box->addItem(e.Text);
        box->setCurrentRow(0);
        Show();
    }

    // The entry's descriptor, made or brought up to its text; null for a blank key.
    TDescObj* Ensure(int index)
    {
        if (index < 0 || index >= int(entries.size())) return nullptr;
        TLensEntry& e = entries[size_t(index)];
        const QString key = KeyOf(e.Text);
        if (key.isEmpty()) return nullptr;
        // The default follows the tab: "KEY=Caption" + tab + "10" gives "10". With no tab, or with
        // anything but digits after it, the default is "1".
        QString def = e.Text.contains(u'\t') ? e.Text.section(u'\t', 1).trimmed() : QString();
        if (def.isEmpty() || !IsDigitsOnly(def)) def = QStringLiteral("1");
        if (e.Obj) {
            // A key that differs only in letter case does not count as changed. The caption is not
            // compared here: for an existing descriptor NameValid sets it, and the text is rebuilt
            // from it in Store.
            if (e.Obj->Descript.Name.compare(key, Qt::CaseInsensitive) != 0 || e.Obj->Descript.DefaultText != def) {
                e.Obj->Descript.Name = key;
                e.Obj->Descript.DefaultText = def;
                e.Obj->Descript.Stamp = 0;
            }
        } else {
            e.Obj = std::make_unique<TDescObj>(key, CaptionOf(e.Text), ckInteger, false, def, false);
        }
        return e.Obj.get();
    }

    // Ignores letter case and returns the first match, or -1. The blank entry has an empty key, so
    // an empty argument would find it.
    int Find(const QString& key) const
    {
        for (int i = 0; i < int(entries.size()); ++i)
            if (KeyOf(entries[size_t(i)].Text).compare(key, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    // Checks the range because the delegate passes whatever row it is asked to paint; null means
    // there is nothing to draw.
    const TLensEntry* Entry(int row) const { return row >= 0 && row < int(entries.size()) ? &entries[size_t(row)] : nullptr; }

    std::vector<TLensEntry> entries;
    QListWidget* box;
    TGetEdit *name, *vals, *table, *field;
    TGetButton *del, *check;

private:
    int Row() const { return box->currentRow(); }
    bool Last(int row) const { return row == int(entries.size()) - 1; }

    // Looks up the database and the physical name by the alias and puts the name in place of %1.
    // Callers first make sure with FindItem that the table is described, since the result is used
    // without a check.
    void PrepareDesc(TQuery& q, const QString& sql)
    {
        std::shared_ptr<const TTblInfo> info = GetTblMan()->SharedTblInfo(kDescAlias);
        q.DatabaseName = info->Database;
        q.SQL << sql.arg(info->PhysicalName);
    }

    // Refills the edits from the current entry and decides what may be changed. On the blank line
    // all four edits are open and there is nothing to delete. On an entry whose key ParseLengthKey
    // accepts, the name, the length and the delete button are open. On the others only the length
    // is. With GeneralReadOnly everything here is disabled.
    void Show()
    {
        const int row = Row();
        TDescObj* obj = Ensure(row);
        QString mask, tableAlias;
        bool user = false;
        if (obj) {
            user = ParseLengthKey(obj->Descript.Name, mask, tableAlias);
            name->SetValue(TMValue(obj->Descript.Caption));
            vals->SetValue(TMValue(obj->Descript.Value.AsInteger()));
        } else {
            name->SetValue(TMValue(QString()));
            vals->SetValue(TMValue(1));
        }
        field->SetValue(TMValue(mask));
        table->SetValue(TMValue(tableAlias));
        const bool locked = form_.GeneralReadOnly();
        name->setEnabled(!locked && (Last(row) || user));
        vals->setEnabled(!locked);
        // The table and the field make up the key, so they can be typed only while the entry is
        // still blank; later the key is fixed.
        table->setEnabled(!locked && Last(row));
        field->setEnabled(!locked && Last(row));
        del->setEnabled(!locked && user);
        check->setEnabled(!locked);
    }

    // The delegate paints the length from the descriptor, not from the item's text. A new length
    // leaves the text unchanged, so the viewport is told to repaint explicitly.
    void Redraw(int row)
    {
        if (QListWidgetItem* item = box->item(row)) item->setText(entries[size_t(row)].Text);
        box->viewport()->update();
    }

    void ValsValid(TValidInfo& res)
    {
        const int row = Row();
        const int length = res.Value.AsInteger();
        const QString refusal = LengthRefusal(row, length);
        if (!refusal.isEmpty()) {
            InfoBox(form_.windowTitle(), refusal);
            res.Apply = false;
            res.RefuseAction = 2;
            return;
        }
        TDescObj* obj = Ensure(row);
        // On the blank line there is no key to write under yet. The length waits in the edit until
        // Store reads it.
        if (!obj) return;
        try {
            GetConfigDB()->WriteInt(obj->Descript, length);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        Redraw(row);
    }

    void NameValid(TValidInfo& res)
    {
        TDescObj* obj = Ensure(Row());
        // On the blank line the name only stays in the edit; Store picks it up when the field is
        // accepted.
        if (!obj) return;
        // Must come before Store, which builds both the entry's text and the description row from
        // the descriptor's caption.
        obj->Descript.Caption = res.Value.AsString().trimmed();
        Store(obj->Descript.Name);
    }

    // Accepting the field is what creates a new entry: the key is built here from the mask and the
    // alias already in the table edit. An empty mask is refused without a message; a key that is
    // too long or belongs to another line is refused with one. If the key is the current row's
    // own, nothing is written.
    void FieldValid(TValidInfo& res)
    {
        const QString mask = res.Value.AsString().trimmed().toUpper();
        res.Value = TMValue(mask);
        const QString key = LengthKeyText(mask, table->Value().AsString());
        res.RefuseAction = 2;
        if (mask.isEmpty()) {
            res.Apply = false;
            return;
        }
        if (key.size() > LengthKeyLimit()) {
            InfoBox(form_.windowTitle(), T(KeyTooLong).arg(key));
            res.Apply = false;
            return;
        }
        const int at = Find(key);
        if (at >= 0 && at != Row()) {
            InfoBox(form_.windowTitle(), T(LineExists));
            res.Apply = false;
        } else if (at < 0) {
            Store(key);
        }
    }

    // The entry made or renamed under the key, its length written and its description row
    // brought in line at once.
    void Store(const QString& key)
    {
        // From NameValid the key refers to the descriptor's own Name, so that Name must not be
        // changed while the key is still in use below.
        const int row = Row();
        TLensEntry& e = entries[size_t(row)];
        const bool made = !e.Obj;
        if (made) {
            // The text is set first because Ensure makes the descriptor from it. It has no tab, so
            // the default length is "1".
            e.Text = key + u'=' + name->Value().AsString().trimmed();
            TDescObj* obj = Ensure(row);
            try {
                // An empty, zero or negative length in the edit is stored as 1.
                GetConfigDB()->WriteInt(obj->Descript, std::max(1, vals->Value().AsInteger()));
            } catch (const EAbort&) {
            } catch (const std::exception& ex) {
                ShowAppException(ex);
            }
        } else if (name->isEnabled()) {
            e.Text = key + u'=' + e.Obj->Descript.Caption;
        }
        // The name edit is enabled just for the administrator's own lines and the blank one, so
        // the built-in lengths get no description row from here.
        if (GetTblMan()->FindItem(kDescAlias) && name->isEnabled()) {
            try {
                TWaitCursor hourglass;
                const QString caption = e.Obj->Descript.Caption;
                TQuery q;
                PrepareDesc(q, QStringLiteral("SELECT XAR_NAIM, XAR_TYPE, XAR_PRIV FROM %1 WHERE XAR_OBOZ = :oboz"));
                q.ParamByName(QStringLiteral("oboz")).SetAsString(key);
                q.Open();
                // Stays without SQL when the row already has this caption, type 0 and flag "F";
                // then nothing is executed and no form is refreshed.
                TQuery w;
                if (q.Eof()) {
                    PrepareDesc(w, QStringLiteral("INSERT INTO %1 (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV) VALUES (:oboz, :naim, 0, 'F')"));
                } else if (q.FieldByName(QStringLiteral("XAR_NAIM")).AsString().trimmed() != caption ||
                           q.FieldByName(QStringLiteral("XAR_TYPE")).AsInteger() != 0 ||
                           q.FieldByName(QStringLiteral("XAR_PRIV")).AsString().trimmed() != u"F") {
                    PrepareDesc(w, QStringLiteral("UPDATE %1 SET XAR_NAIM=:naim, XAR_TYPE=0, XAR_PRIV='F' WHERE XAR_OBOZ = :oboz"));
                }
                q.Close();
                if (!w.SQL.isEmpty()) {
                    // Both statements use the same two parameters, so one pair of assignments
                    // serves the insert and the update.
                    w.ParamByName(QStringLiteral("oboz")).SetAsString(key);
                    w.ParamByName(QStringLiteral("naim")).SetAsString(caption);
                    w.ExecSQL();
                    if (w.RowsAffected() > 0) RefreshTableForms(kDescAlias);
                }
            } catch (const EAbort&) {
            } catch (const std::exception& ex) {
                ShowAppException(ex);
            }
        }
        if (made) {
            // Growing the vector may move its entries, so the reference e must not be used from
            // here on; the code below goes by row.
            entries.push_back({QString(), nullptr});
            const QSignalBlocker quiet(box);
            box->addItem(QString());
        }
        Redraw(row);
        {
            // Blocked so that Show cannot refill the edits while one of them is still inside its
            // own OnValid.
            const QSignalBlocker quiet(box);
            box->setCurrentRow(row);
        }
        // Sets by hand what Show would have set: the line is now an ordinary one, which can be
        // deleted and whose key is fixed.
        if (made) {
            del->setEnabled(true);
            table->setEnabled(false);
            field->setEnabled(false);
        }
    }

    // The database row goes first and the line in the list after it, so a refusal, an error or a
    // row that was not found leaves the list unchanged. Lines whose key ParseLengthKey does not
    // accept are passed over without a question.
    void Delete()
    {
        const int row = Row();
        TDescObj* obj = Ensure(row);
        QString mask, tableAlias;
        if (!obj || !ParseLengthKey(obj->Descript.Name, mask, tableAlias)) return;
        const QString key = obj->Descript.Name;
        if (ShowMsgBox(T(DeleteVariable).arg(key), form_.windowTitle(), QStringLiteral("YN")) != mrYes) return;
        if (!GetTblMan()->FindItem(kDescAlias)) return;
        try {
            TWaitCursor hourglass;
            TQuery q;
            PrepareDesc(q, QStringLiteral("DELETE FROM %1 WHERE XAR_OBOZ = :oboz"));
            q.ParamByName(QStringLiteral("oboz")).SetAsString(key);
            q.ExecSQL();
            if (q.RowsAffected() <= 0) return InfoBox(form_.windowTitle(), T(VariableNotFound));
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& ex) {
            ShowAppException(ex);
            return;
        }
        RefreshTableForms(kDescAlias);
        // This destroys the descriptor too, so obj must not be used after it.
        entries.erase(entries.begin() + row);
        {
            const QSignalBlocker quiet(box);
            // takeItem hands the item over to the caller, hence the delete.
            delete box->takeItem(row);
            // The blank line always remains, so the new row is valid. With 7 lines, deleting row 5
            // leaves 6, and row 5 is then the blank one.
            box->setCurrentRow(std::min(row, box->count() - 1));
        }
        QApplication::processEvents();
        Show();
    }

    void Check()
    {
        std::vector<TLengthRule> rules;
        for (int i = 0; i < int(entries.size()); ++i) {
            TDescObj* obj = Ensure(i);
            if (!obj) continue;
            TLengthRule rule;
            // The result is not tested, because the built-in lengths serve as rules too; only the
            // blank entry is left out, having no descriptor.
            ParseLengthKey(obj->Descript.Name, rule.Mask, rule.Table);
            rule.Length = obj->Descript.Value.AsInteger();
            rules.push_back(rule);
        }
        TWaitClick& stop = WaitClick();
        // The stop object outlives one check, so a stop left from an earlier run is cleared here,
        // and the question is removed again after the run.
        stop.FStopped = false;
        stop.FQuestion = T(CheckStopQuestion);
        TLengthCheckResult result;
        {
            TWaitBox wait(T(CheckCaption) + QStringLiteral("..."), stop.Handler());
            TLengthCheckActions actions;
            // Processing messages lets a click on the wait window arrive between steps; once it
            // has set FStopped, the callback returns false.
            actions.Progress = [&](int percent) {
                wait.SetText(T(CheckProgress).arg(percent));
                GetPrompts().ProcessMessages();
                return !stop.FStopped;
            };
            // This callback and the two below hide the wait window while their own dialog is open
            // and show it again afterwards.
            actions.Choose = [&](const QString& prompt) {
                wait.SetVisible(false);
                const int answer = AskChoice(T(CheckCaption), prompt, T(CheckChoices), 2);
                wait.SetVisible(true);
                return answer;
            };
            actions.Edit = [&](TTblItem& item) {
                wait.SetVisible(false);
                GetTblMan()->EditTblInfo(&form_, item, false);
                wait.SetVisible(true);
            };
            actions.Unreadable = [&](const QString& alias, const QString& error) {
                wait.SetVisible(false);
                ShowError(T(NotReadable).arg(alias, error));
                wait.SetVisible(true);
            };
            try {
                result = CheckTableLengths(*GetTblMan(), rules, actions);
            } catch (const EAbort&) {
                // The assignment did not take place, so the result holds nothing but this flag.
                // The protocol is shown in this case as well, after the wait window has closed
                // with its block.
                result.Stopped = true;
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
        }
        stop.FQuestion.clear();
        GetPrompts().ShowProtocol(LengthCheckProtocol(result), T(ProtocolCaption), QString());
    }

    TFKConfig& form_;
};

// Lets the style draw the background, selection and focus with an empty text, then draws the two
// columns itself from the entry, so the item's raw "key=caption" text is not seen.
void TLensDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    const TLensEntry* e = page_.Entry(index.row());
    if (!e) return;
    QString caption, value;
    if (e->Obj) {
        caption = e->Obj->Descript.Caption;
        // Padded to three places, so 10 becomes " 10"; longer numbers are kept whole.
        value = QString::number(e->Obj->Descript.Value.AsInteger()).rightJustified(3, u' ');
    } else {
        caption = CaptionOf(e->Text);
    }
    const QFontMetrics fm(o.font);
    const QRect r = o.rect.adjusted(2, 0, -2, 0);
    // The caption takes what the length leaves: it is cut only in a list too narrow for it.
    const int w2 = std::max(27, fm.horizontalAdvance(QStringLiteral("0000")));
    // Measures the captions of all entries, not just this row's, so that the length column starts
    // at the same place in every row.
    int widest = 0;
    for (const TLensEntry& other : page_.entries)
        widest = std::max(widest, fm.horizontalAdvance(other.Obj ? other.Obj->Descript.Caption : CaptionOf(other.Text)));
    // With the widest caption 200, a row 396 wide and w2 of 28, the column is max(269, 216) = 269.
    // In a row 196 wide it shrinks to 168, and longer captions end in an ellipsis. It does not go
    // below 0.
    const int w1 = std::max(0, std::min(std::max(269, widest + 16), r.width() - w2));
    painter->save();
    painter->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(r.left(), r.top(), w1 - 4, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      fm.elidedText(caption, Qt::ElideRight, w1 - 4));
    painter->drawText(QRect(r.left() + w1, r.top(), w2, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                      fm.elidedText(value, Qt::ElideRight, w2));
    painter->restore();
}

}  // namespace

// The form becomes the page's parent and deletes it. tsLens must exist by now, because the
// constructor places its controls on it.
void BuildLensPage(TFKConfig& form) { new TLensPage(form); }

void FillLensPage(TFKConfig& form)
{
    // Does nothing when the page has not been built on this form. Each call reloads the list from
    // the database and selects the first row.
    if (auto* page = form.findChild<TLensPage*>(QStringLiteral("LensPage"))) page->Fill();
}
