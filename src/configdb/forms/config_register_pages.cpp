// The lists of "Конфигурация" over table forms and reference books: the register forms shown
// for all document types (kfg_Ree_All), the access groups of the journal of business
// operations (cfg_kor_grp) and the switches of the forms cached or loaded in the background.

#include "configdb/forms/config_list_pages.h"
#include "common/forms/control_utils.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/message_boxes.h"
#include "common/text_utils.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "configdb/config_dialog_messages.h"
#include "configdb/config_list_messages.h"
#include "configdb/config_lookups.h"
#include "configdb/config_write_batch.h"
#include "configdb/forms/config_bindings.h"
#include "configdb/forms/config_form.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace {

using namespace ConfigListText;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// A two-column list of codes with their texts, marked through its Tag.
QTreeWidget* CodeList(QWidget* parent, const char* name, const char16_t* first, int firstWidth, int secondWidth)
{
    auto* list = Named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({T(first), T(Description)});
    list->setColumnWidth(0, firstWidth);
    list->setColumnWidth(1, secondWidth);
    list->header()->setStretchLastSection(true);
    return list;
}

// Returns the first column in display order, so the order of the rows is also the order that
// SaveRegisterPages stores.
QStringList Codes(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
    return out;
}

// Refills a list from its stored text, such as "A;B", which gives two rows. The describe callback
// supplies only the second column, and that text is never saved.
void FillCodes(QTreeWidget* list, const QString& text, const std::function<QString(const QString&)>& describe)
{
    list->clear();
    QStringList parts;
    SplitText(text, parts, QStringLiteral(";"));
    // A blank first part counts as an empty list, so an empty setting gives no rows instead of one
    // row with an empty code.
    if (!parts.isEmpty() && !parts.first().trimmed().isEmpty())
        for (const QString& code : parts) list->addTopLevelItem(new QTreeWidgetItem({code, describe(code)}));
    // A fresh fill equals the stored value, so the mark that SaveRegisterPages checks is cleared
    // here.
    SetControlMark(list, false);
}

// The selected item deleted; the focus stays with the list.
void DeleteSelected(TFKConfig& form, QTreeWidget* list)
{
    // The current item can be unselected, for example after a refill, so both conditions must hold
    // before anything is deleted.
    QTreeWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected()) return;
    // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is needed.
    delete item;
    form.SetModified();
    SetControlMark(list, true);
    list->setFocus();
    // The tree moves its current item to a neighbour; selecting that one lets the user delete
    // several rows in turn.
    if (QTreeWidgetItem* now = list->currentItem()) now->setSelected(true);
}

// Appends a row without looking for duplicates: AddRee and AddKSpr do that before they call it.
// Selecting the new row also enables the delete button through DeleteFollows.
void Added(TFKConfig& form, QTreeWidget* list, const QString& code, const QString& text)
{
    list->setFocus();
    auto* item = new QTreeWidgetItem({code, text});
    list->addTopLevelItem(item);
    list->setCurrentItem(item);
    item->setSelected(true);
    form.SetModified();
    SetControlMark(list, true);
}

// "Удалить" follows the selection.
void DeleteFollows(QTreeWidget* list, TGetButton* del)
{
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, del, [list, del] {
        // A button locked by KeepReadOnly must stay disabled whatever is selected, so its state is
        // left alone here.
        if (!TFKConfig::IsKeptReadOnly(del)) del->setEnabled(!list->selectedItems().isEmpty());
    });
}

// The physical name and the field names of a described table; false when it is not described.
struct TDescribed {
    QString Database, Table;
    bool Found = false;
    // Without a table description the alias itself comes back as the field name.
    QString Field(const QString& alias) const { return info ? info->FieldNameByAlias(alias) : alias; }
    // Shared ownership keeps the description alive for as long as Field may be asked.
    std::shared_ptr<const TTblInfo> info;
};

// Looks an alias up before fetching its description. An unknown alias gives Found false with empty
// names, so callers test Found before they build a query.
TDescribed Described(const QString& alias)
{
    TDescribed d;
    if (!GetTblMan()->FindItem(alias)) return d;
    d.info = GetTblMan()->SharedTblInfo(alias);
    d.Database = d.info->Database;
    d.Table = d.info->PhysicalName;
    d.Found = true;
    return d;
}

// Holds the widgets of the three pages and everything that acts on them. The constructor builds
// empty lists, the Fill methods and LoadCache put stored values in without marking them, user
// actions set a mark on the list, and the save functions write only marked lists.
class TRegisterPages : public QObject {
public:
    // The form is the QObject parent, so it deletes this object, and the reference form_ stays
    // valid for the handlers.
    explicit TRegisterPages(TFKConfig& form) : QObject(&form), form_(form)
    {
        // Pages finds the object by this name, so the two strings must stay equal.
        setObjectName(QStringLiteral("RegisterPages"));
        BuildAllRee();
        BuildKorSpr();
        BuildCache();
    }

    QTreeWidget *lvAllRee, *lvKorSpr;
    TGetButton *gbAddRee, *gbDelRee, *gbDelKSpr;
    QListWidget *RChLst, *RThLst;

    void FillAllRee(const QString& text)
    {
        // The lookup may be unset; then, as with an empty title, the row shows the NoTableForm
        // text but keeps its code.
        const auto& title = ConfigLookups().TableFormTitle;
        FillCodes(lvAllRee, text, [&title](const QString& alias) {
            const QString t = title ? title(alias.trimmed()) : QString();
            return t.isEmpty() ? T(NoTableForm) : t;
        });
        // A refilled list has no selection, so there is nothing to delete yet.
        gbDelRee->setEnabled(false);
        // The list is the enterprise's: only an administrator changes it.
        if (form_.GeneralReadOnly())
            for (QWidget* w : {static_cast<QWidget*>(gbAddRee), static_cast<QWidget*>(gbDelRee)}) TFKConfig::KeepReadOnly(w);
    }

    // Shows the access groups with their names from the reference book. The whole book is read
    // once into a map, and codes missing from it show the NotInBook text. An error in reading is
    // shown or, for EAbort, passed over, and the codes are still listed.
    void FillKorSpr(const QString& text)
    {
        std::map<QString, QString> book;
        try {
            const TDescribed d = Described(QStringLiteral("KOR_GRP"));
            // With no codes to describe, the query is skipped.
            if (d.Found && !text.trimmed().isEmpty()) {
                TQuery q;
                q.DatabaseName = d.Database;
                q.SQL << QStringLiteral("SELECT %1, %2 FROM %3").arg(d.Field(QStringLiteral("KOD")), d.Field(QStringLiteral("DESCR")), d.Table);
                q.Open();
                const QString kod = d.Field(QStringLiteral("KOD")), descr = d.Field(QStringLiteral("DESCR"));
                // Keys are trimmed here and again at the lookup, so padding in the table or in the
                // setting does not prevent a match. If a code occurs twice, the later row wins.
                for (; !q.Eof(); q.Next()) book[q.FieldByName(kod).AsString().trimmed()] = q.FieldByName(descr).AsString().trimmed();
            }
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        FillCodes(lvKorSpr, text, [&book](const QString& code) {
            const auto it = book.find(code.trimmed());
            return it == book.end() ? T(NotInBook) : it->second;
        });
        gbDelKSpr->setEnabled(false);
    }

    // The cache lists, when "Кэширование" is first shown.
    void LoadCache()
    {
        // Runs once per form, and only after the Dialog group is loaded. Both the tab change and
        // FillRegisterPages call it, because either the tab or the group may be ready first.
        if (form_.CacheLoaded || !form_.PageLoaded(TConfigGroup::Dialog)) return;
        const bool loading = form_.Loading;
        // Adding switches emits itemChanged, and Clicked ignores it while Loading is set. Without
        // this, every entry would count as edited.
        form_.Loading = true;
        // Puts back the previous value on every way out, exceptions included, and so does not end
        // a load that was already running around this one.
        struct TRestore {
            TFKConfig& form;
            bool loading;
            ~TRestore() { form.Loading = loading; }
        } restore{form_, loading};
        const auto& entries = ConfigLookups().CacheEntries;
        std::vector<TConfigCacheEntry> list = entries ? entries() : std::vector<TConfigCacheEntry>{};
        // The objects of both lists are gathered first, so that one ReadDescObjs call reads them
        // all before their values are used.
        std::vector<TDescObj*> objs;
        for (const TConfigCacheEntry& e : list) {
            objs.push_back(e.Tmp);
            if (e.Thr) objs.push_back(e.Thr);
        }
        GetConfigDB()->ReadDescObjs(objs);
        RChLst->clear();
        RThLst->clear();
        for (const TConfigCacheEntry& e : list) {
            const int tmp = e.Tmp->Descript.Value.AsInteger();
            // A stored -1 shows grey, 1 shows checked, and any other value, such as 0 or 2, shows
            // unchecked.
            AddSwitch(RChLst, e.Title, e.Tmp, tmp == -1 ? Qt::PartiallyChecked : tmp == 1 ? Qt::Checked : Qt::Unchecked);
            // Thr is optional, so the second list can be shorter than the first. Here any nonzero
            // value is checked, -1 included.
            if (e.Thr) AddSwitch(RThLst, e.Title, e.Thr, e.Thr->Descript.Value.AsInteger() != 0 ? Qt::Checked : Qt::Unchecked);
        }
        SetControlMark(RChLst, false);
        SetControlMark(RThLst, false);
        // Set last: if the reading throws, the flag stays false and the next showing of the tab
        // tries again.
        form_.CacheLoaded = true;
    }

    // Adds the touched entries of each marked list to the batch. An entry counts as touched when
    // its Stamp is 0, which Clicked sets.
    void SaveCache(TConfigWriteBatch& batch)
    {
        for (QListWidget* list : {RChLst, RThLst}) {
            if (!ControlMarked(list)) continue;
            std::vector<std::pair<TDescObj*, int>> writes;
            for (int i = 0; i < list->count(); ++i) {
                auto* obj = static_cast<TDescObj*>(list->item(i)->data(Qt::UserRole).value<void*>());
                // Only a full check gives 1; the unchecked and the grey state both give 0.
                if (obj && obj->Descript.Stamp == 0) writes.emplace_back(obj, list->item(i)->checkState() == Qt::Checked ? 1 : 0);
            }
            // With nothing to write, no callback would ever clear the mark, so it is cleared at
            // once.
            if (writes.empty()) SetControlMark(list, false);
            // Only the last write of a list carries the callback that clears its mark: with three
            // writes it is the one at i = 2. The mark thus stays set until the batch reaches the
            // end of the list.
            for (size_t i = 0; i < writes.size(); ++i)
                batch.AddInt(writes[i].first->Descript, writes[i].second,
                             i + 1 == writes.size() ? std::function<void()>([list] { SetControlMark(list, false); }) : nullptr);
        }
    }

private:
    void BuildAllRee()
    {
        QWidget* page = form_.tsAllRee;
        lvAllRee = CodeList(page, "lvAllRee", ReeAlias, 105, 215);
        gbAddRee = Named(new TGetButton(QString::fromUtf16(ConfigDlgText::AddKSpr), page), "gbAddRee");
        gbDelRee = Named(new TGetButton(T(DeleteButton), page), "gbDelRee");
        gbDelRee->setEnabled(false);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(gbAddRee);
        buttons->addWidget(gbDelRee);
        buttons->addStretch();
        auto* layout = new QHBoxLayout(page);
        layout->addWidget(lvAllRee, 1);
        layout->addLayout(buttons);
        DeleteFollows(lvAllRee, gbDelRee);
        gbAddRee->OnClick = [this](TGetButton*) { AddRee(); };
        gbDelRee->OnClick = [this](TGetButton*) { DeleteSelected(form_, lvAllRee); };
    }

    // Adds a form chosen by the user, unless it is already listed or SPR_DOK ties it to a document
    // type. Each refusal tells the user and leaves the list unchanged.
    void AddRee()
    {
        const auto& choose = ConfigLookups().ChooseRegisterForm;
        if (!choose) return (void)ShowWarning(QString::fromUtf16(ConfigPageText::NoRefBook));
        try {
            QString alias, title;
            if (!choose(&form_, alias, title)) return;
            if (Codes(lvAllRee).contains(alias)) return InfoBox(title, T(FormListed));
            // If SPR_DOK is not described, the document type check is skipped and the form is
            // added.
            const TDescribed d = Described(QStringLiteral("SPR_DOK"));
            if (d.Found) {
                TQuery q;
                q.DatabaseName = d.Database;
                q.SQL << QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :alias")
                             .arg(d.Field(QStringLiteral("TIP")), d.Field(QStringLiteral("NAME_D")), d.Table,
                                  d.Field(QStringLiteral("NAME_R")));
                // The alias is bound as a parameter; only the names taken from the table
                // description are put into the SQL text.
                q.ParamByName(QStringLiteral("alias")).SetAsString(alias);
                q.Open();
                // No row and a stored type of 0 both mean that the form belongs to no single
                // document type. Only the first row is examined.
                const int type = q.Eof() ? 0 : q.FieldByName(d.Field(QStringLiteral("TIP"))).AsInteger();
                if (type != 0) {
                    InfoBox(ApplicationTitle(),
                            T(FormOfDocType).arg(alias).arg(type).arg(q.FieldByName(d.Field(QStringLiteral("NAME_D"))).AsString().trimmed()));
                    return;
                }
            }
            Added(form_, lvAllRee, alias, title);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }

    void BuildKorSpr()
    {
        QGroupBox* box = form_.AutorBox;
        lvKorSpr = CodeList(box, "lvKorSpr", GroupCode, 70, 175);
        gbDelKSpr = Named(new TGetButton(T(DeleteButton), box), "gbDelKSpr");
        gbDelKSpr->setEnabled(false);
        // AutorBox must already have a QVBoxLayout holding gbAddKSpr. The button is taken out of
        // it to be placed in the new column beside the list.
        auto* layout = qobject_cast<QVBoxLayout*>(box->layout());
        layout->removeWidget(form_.gbAddKSpr);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(form_.gbAddKSpr);
        buttons->addWidget(gbDelKSpr);
        buttons->addStretch();
        auto* row = new QHBoxLayout;
        row->addWidget(lvKorSpr, 1);
        row->addLayout(buttons);
        // Index 1 puts the row after the first item of the box and before whatever follows.
        layout->insertLayout(1, row);
        DeleteFollows(lvKorSpr, gbDelKSpr);
        form_.gbAddKSpr->OnClick = [this](TGetButton*) { AddKSpr(); };
        gbDelKSpr->OnClick = [this](TGetButton*) { DeleteSelected(form_, lvKorSpr); };
    }

    // Adds a group picked from the reference book. A cancelled choice and an empty code both end
    // it silently.
    void AddKSpr()
    {
        const auto& lookup = ConfigLookups().LookupRow;
        if (!lookup) return (void)ShowWarning(QString::fromUtf16(ConfigPageText::NoRefBook));
        try {
            QString code, text;
            if (!lookup(&form_, QStringLiteral("KOR_GRP"), QStringLiteral("KOD"), QStringLiteral("DESCR"), code, text) ||
                code.isEmpty())
                return;
            // Stored codes are trimmed for the comparison, so " B" in the list matches a chosen
            // "B". The exception is caught below and shown as a message.
            for (const QString& c : Codes(lvKorSpr))
                if (c.trimmed() == code) throw Exception(T(GroupAssigned));
            Added(form_, lvKorSpr, code, text);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }

    void BuildCache()
    {
        RChLst = Named(new QListWidget(form_.tsTFCache), "RChLst");
        RThLst = Named(new QListWidget(form_.tsTFThread), "RThLst");
        for (QListWidget* list : {RChLst, RThLst}) {
            (new QVBoxLayout(list->parentWidget()))->addWidget(list);
            // Any click on an entry writes it at the next save, as it is shown then.
            QObject::connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) { Clicked(list, item); });
            // Catches changes made without the mouse, such as the space bar. A mouse click on the
            // check box may raise both signals, which does no harm because Clicked can run twice
            // with the same result.
            QObject::connect(list, &QListWidget::itemChanged, this, [this, list](QListWidgetItem* item) { Clicked(list, item); });
        }
        // The lists stay empty until their tab is opened, so the entries are not read for a user
        // who never looks at them.
        QObject::connect(form_.grb, &QTabWidget::currentChanged, this, [this] {
            if (form_.grb->currentWidget() == form_.tsCache) LoadCache();
        });
    }

    static void AddSwitch(QListWidget* list, const QString& title, TDescObj* obj, Qt::CheckState state)
    {
        // Passing the list to the constructor inserts the item at once, so the setters below
        // already emit itemChanged; LoadCache holds Loading set for that reason.
        auto* item = new QListWidgetItem(title, list);
        // A grey entry comes only from the stored value: a click checks or clears it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(state);
        // The item only borrows the pointer. The object must outlive the list, since Clicked and
        // SaveCache read it back.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(obj)));
    }

    void Clicked(QListWidget* list, QListWidgetItem* item)
    {
        if (form_.Loading || !item) return;
        // Zero marks this entry for SaveCache, while the mark on the list tells it to look through
        // the entries at all.
        if (auto* obj = static_cast<TDescObj*>(item->data(Qt::UserRole).value<void*>())) obj->Descript.Stamp = 0;
        SetControlMark(list, true);
        form_.SetModified();
    }

    TFKConfig& form_;
};

// The class declares no Q_OBJECT, so the search tells it from other children by name alone. No
// other child of the form may use this name.
TRegisterPages* Pages(TFKConfig& form) { return form.findChild<TRegisterPages*>(QStringLiteral("RegisterPages")); }

// The result can be null, and callers then leave the list and the stored value as they are.
TDescript* Record(TConfigGroup group, const char* key) { return PackageConfigParams().Find(group, QLatin1String(key)); }

}  // namespace

// The form owns the new object. Call this once per form, after its tabs and boxes exist and before
// FillRegisterPages or SaveRegisterPages, which do nothing without it.
void BuildRegisterPages(TFKConfig& form) { new TRegisterPages(form); }

// Called for each loaded group; a group with no list here passes through without effect.
void FillRegisterPages(TFKConfig& form, TConfigGroup group)
{
    TRegisterPages* pages = Pages(form);
    if (!pages) return;
    if (group == TConfigGroup::Defaults)
        if (TDescript* d = Record(group, "kfg_Ree_All")) pages->FillAllRee(d->Value.AsString());
    if (group == TConfigGroup::Author)
        if (TDescript* d = Record(group, "cfg_kor_grp")) pages->FillKorSpr(d->Value.AsString());
    // If the cache tab is already in front, no currentChanged signal will follow, so the lists are
    // loaded from here.
    if (group == TConfigGroup::Dialog && form.grb->currentWidget() == form.tsCache) pages->LoadCache();
}

// Adds the changed lists of one group to the batch.
void SaveRegisterPages(TFKConfig& form, TConfigGroup group, TConfigWriteBatch& batch)
{
    TRegisterPages* pages = Pages(form);
    if (!pages) return;
    auto saveCodes = [&](QTreeWidget* list, const char* key) {
        TDescript* d = Record(group, key);
        if (!d || !ControlMarked(list)) return;
        // Rows A and B are stored as "A;B", and an emptied list as an empty string, the forms
        // FillCodes reads back. The callback uses the list later, so the widget must outlive the
        // batch.
        batch.AddStr(*d, Codes(list).join(u';'), [list] { SetControlMark(list, false); });
    };
    // The same condition that locks the buttons in FillAllRee also keeps this setting from being
    // written.
    if (group == TConfigGroup::Defaults && !form.GeneralReadOnly()) saveCodes(pages->lvAllRee, "kfg_Ree_All");
    if (group == TConfigGroup::Author) saveCodes(pages->lvKorSpr, "cfg_kor_grp");
    if (group == TConfigGroup::Dialog) pages->SaveCache(batch);
}
