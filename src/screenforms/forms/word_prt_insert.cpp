/*
 * Carries out the insert commands of the template designer. A click on a tool button goes through
 * Run, which calls the command, and the commands for formulas, tables and pictures first let
 * PlaceCursor turn the selected node of the structural view into a position in the document. The
 * kind of table row found there decides which names are offered: the template's parameters, the
 * places of its table, or the columns of the row source. Bind prepares the parameters, places and
 * arrays that the commands read later. Run tells the designer about a change only when the
 * document is marked as modified.
 */
#include "screenforms/forms/word_prt_insert.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/common_messages.h"
#include "common/forms/get_messages.h"
#include "common/forms/input_value_box.h"
#include "common/message_boxes.h"
#include "commondb/field_ids.h"
#include "formula/ev_ids.h"
#include "screenforms/form_storage.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "screenforms/forms/any_params_forms.h"
#include "screenforms/forms/doc_fmls.h"
#include "screenforms/forms/masob_sel.h"
#include "screenforms/forms/wfml_dialog.h"
#include "screenforms/forms/word_prt.h"
#include "screenforms/forms/wrd_frm_table.h"
#include "screenforms/forms/wrd_frm_table_messages.h"
#include "screenforms/forms/wrd_preferences.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/prt_masob.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QBoxLayout>

#include <algorithm>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace L = WrdInsertText;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

void Tell(const QString& text) { GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

bool IsPictureField(const TTblField& f) { return f.Kind == 4 && f.SubType == 134; }

// Parameter names need an evaluation function when they are added to a name set; this one ignores
// its arguments and gives a default value.
Calc_Value NoValue(TEvCallArgs&) { return Calc_Value(); }

// "Выбор поля": one of the entries "name=caption", sorted; its name, empty on Cancel.
QString ChooseField(QStringList entries, QWidget* owner)
{
    // The list came by value, so sorting it leaves the caller's list as it was.
    entries.sort(Qt::CaseInsensitive);
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("FieldChoice"));
    dialog.setWindowTitle(T(L::FieldChoice));
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(new QLabel(T(L::ChooseField), &dialog));
    auto* list = new QComboBox(&dialog);
    // The name ends at the first "="; the rest is kept as item data, so "Logo=Size=big" shows
    // "Logo" and keeps "Size=big".
    for (const QString& e : std::as_const(entries)) list->addItem(e.section(u'=', 0, 0), e.section(u'=', 1));
    list->view()->setMinimumWidth(300);
    column->addWidget(list);
    auto* box = new QDialogButtonBox(&dialog);
    QPushButton* ok = box->addButton(T(GetText::OkText), QDialogButtonBox::AcceptRole);
    box->addButton(T(GetText::CancelText), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(box);
    // An empty list has the current index -1, so even OK then gives an empty name, which Image
    // takes as a cancel.
    if (dialog.exec() != QDialog::Accepted || list->currentIndex() < 0) return QString();
    return list->currentText();
}

}  // namespace

// The designer is the QObject parent and so deletes this object. Bind reads the designer's
// properties at once, so they must be filled in before this is created.
TWordPrtInsert::TWordPrtInsert(TWordPrt& designer) : QObject(&designer), designer_(designer)
{
    Bind();
}

// Finish runs in the body because the arrays and places, being members, are still alive there. No
// exception may leave a destructor, as that would end the program.
TWordPrtInsert::~TWordPrtInsert()
{
    try {
        dataFunction_.Finish();
    } catch (const std::exception&) {
        // the function's own release failed: the arrays are gone with it all the same
    }
}

// Loads the parameters, then builds the places, then binds the data function. A failure in the
// first or last step is shown and the designer still opens with what was loaded.
void TWordPrtInsert::Bind()
{
    // Made before anything that can fail, because PlaceIds and Image use the pointer without
    // testing it.
    places_ = std::make_unique<TMasOb>();
    const TWordProps& p = designer_.Props();
    // The template's parameters as its item of the printed-form list keeps them.
    try {
        // A template with a blank alias, or one not yet in the printed-form list, has no stored
        // item, and the parameters stay as they are.
        if (TPWMan& man = GetPWMan(); !p.Alias.isEmpty() && man.ItemExists(p.Alias, QString())) {
            auto item = man.NewItem();
            man.LoadItem(*item, p.Alias);
            params_.Assign(static_cast<TPWMan::TPWItem&>(*item).Params);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    TTblInfo info;
    QString tableType;
    // The order of the tests matters: the manager and alias are checked before they are used. If
    // one test fails, the places stay unbuilt and the table type stays empty for BindType below.
    if (TTblMan* tables = GetTblMan(); tables && !p.TableAlias.isEmpty() && tables->FindItem(p.TableAlias) &&
                                       tables->GetTblInfo(p.TableAlias, info)) {
        // Set ahead of Build, so that the form alias is already known while the places are built.
        if (!p.TfAlias.isEmpty()) places_->FormAlias = p.TfAlias;
        places_->Build(info, 1);
        tableType = info.TableType;
    }
    try {
        // Once the type is bound, only arrays that have no places yet are requested from the data
        // function.
        if (dataFunction_.BindType(tableType, *places_, arrays_))
            for (int i = 0; i < arrays_.Count(); ++i)
                if (!arrays_.Items(i)->HasPlaces()) dataFunction_.Request(ddrBuild, places_.get(), arrays_.Items(i));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TWordPrtInsert::AddTools(QBoxLayout* row)
{
    auto* host = new QWidget(&designer_);
    host->setObjectName(QStringLiteral("InsertTools"));
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    // Each button is tied to Run and not to the command itself, so a new tool made here also gets
    // the blocked watcher, the error message and the check for changes. The command pointer is
    // captured by value because the connection outlives this call.
    auto tool = [&](const char16_t* text, const char* name, void (TWordPrtInsert::*command)()) {
        auto* b = new QToolButton(host);
        b->setObjectName(QLatin1String(name));
        b->setText(T(text));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, command] { Run(command); });
        return b;
    };
    rsbFml = tool(L::Formula, "rsbFml", &TWordPrtInsert::Formula);
    sbNewGrid = tool(L::Table, "sbNewGrid", &TWordPrtInsert::Table);
    rsbImage = tool(L::Image, "rsbImage", &TWordPrtInsert::Image);
    rsbFmlDoc = tool(L::DocFormulas, "rsbFmlDoc", &TWordPrtInsert::DocumentFormulas);
    rsbDocParams = tool(L::DocParams, "rsbDocParams", &TWordPrtInsert::DocumentParams);
    miPreferences = tool(L::Preferences, "miPreferences", &TWordPrtInsert::Preferences);
    // The stretch takes the spare height and keeps the buttons together at the top.
    column->addStretch();
    // After the designer's own tool strip, before the structural view.
    row->insertWidget(row->count() > 1 ? 1 : 0, host);
}

TDocxDocument& TWordPrtInsert::Document() const { return designer_.Document(); }

// Keeps one server for as long as the designer holds the same document object, so the cursor set
// by PlaceCursor is still there for later calls. Another document object gets a new server, whose
// cursor must be placed again.
WordCtl::TWordServer& TWordPrtInsert::Server()
{
    // The designer reads its document again whenever the office program writes it.
    if (!server_ || serverDoc_ != &Document()) {
        server_ = std::make_unique<WordCtl::TWordServer>(Document());
        serverDoc_ = &Document();
    }
    return *server_;
}

// Asked of the designer at each call, so a changed property takes effect in the next name list
// without Bind.
bool TWordPrtInsert::NewGoodsSection() const { return designer_.Props().NewGoods; }

// Row kinds outside 0 to 2 take the nearest style: -1 gives that of 0, and 5 that of 2.
TDocxRunFormat TWordPrtInsert::StyleFor(int rowKind)
{
    const TWordFmlStyle& style = WordFmlStyleFor(TWordFmlPlace(std::clamp(rowKind, 0, 2)));
    return {style.Bold, style.Italic, style.Underline};
}

// Builds a new set from the places at each call; the caller owns it and passes it on with
// release().
std::unique_ptr<TEvIds> TWordPrtInsert::PlaceIds() const
{
    return MasObToEvIds(*places_, false, 0, false, NewGoodsSection(), false);
}

// Gives nullptr when there are no parameters, so callers must test the result before adding it to
// their sets.
std::unique_ptr<TEvIds> TWordPrtInsert::ParamIds() const
{
    if (params_.Count() == 0) return nullptr;
    auto ids = std::make_unique<TEvIdsBF>(QString(), QString());
    const TEvGroup group(TEvGroup::Other, T(L::ParamsGroup));
    for (int i = 0; i < params_.Count(); ++i) {
        const TAnyParam* p = params_.Item(i);
        ids->AddId(std::make_unique<TEvIdMem>(p->GetName(), QString(), quint8(p->GetType()), &NoValue, p->GetCaption(), group));
    }
    return ids;
}

// Chooses the names by the item's source. An unknown source, a missing array or query, and a
// failed read, which is shown to the user, all give nullptr; callers then go on with the other
// sets.
std::unique_ptr<TEvIds> TWordPrtInsert::TableItemIds(const WordCtl::TWordTableItem& item)
{
    const QString& source = item.Source;
    try {
        if (source == u"Table") {
            if (TPrtMasob* array = FindPrtMasob(arrays_, item.ArrayName))
                return MasObToEvIds(*array, false, 0, false, NewGoodsSection(), false);
        } else if (source.startsWith(QStringLiteral("TableReg"), Qt::CaseInsensitive)) {
            TTblInfo info;
            GetTblMan()->ReadTblInfo(item.TableName, info);
            // Without a table form the names come straight from the table's fields; with one, from
            // the form's columns.
            if (item.FormAlias.isEmpty()) return MakeEvalIds(info, false, 0);
            TTfInfo form;
            GetTfMan()->LoadInfo(item.FormAlias, form, false, false);
            TTfColumnList columns;
            columns.Title = form.Title;
            for (int i = 0; i < form.Columns.Count(); ++i) {
                const TTfColumn* c = form.Columns.GetItem(i);
                // Kind 0 stays 0 and any other kind becomes the calculated one, with its CalcType
                // passed along.
                columns.Columns.push_back({quint8(c->Kind == 0 ? 0 : TTfColumnList::kCalculated), c->FieldAlias, c->ColName,
                                           c->ColTitle, c->CalcType});
            }
            return MakeTfColumnIds(columns, info, false, 0);
        } else if (source.startsWith(QStringLiteral("TableSQL"), Qt::CaseInsensitive)) {
            TQueryMan man;
            // The path must be set before Reload, which reads the item's own query store into this
            // local manager.
            man.Path = item.QueryStore();
            man.Reload();
            if (TQueryInfo* q = man.FindQuery(item.TableName)) {
                TQueryFieldList fields;
                fields.Caption = q->Description;
                for (int i = 0; i < q->Fields.Count(); ++i) {
                    const TFieldDesc* f = q->Fields.GetItem(i);
                    // A negative type code would wrap in a quint8, -1 becoming 255, so 1 is passed
                    // in its place.
                    fields.Fields.push_back({f->Name, quint8(f->TypeCode < 0 ? 1 : f->TypeCode), f->Description});
                }
                return MakeQueryFieldIds(fields, false, 0);
            }
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return nullptr;
}

// Offers the parameters, the columns of this table's row source and the template's places, added
// in that order. The first two are left out when there are none.
void TWordPrtInsert::EditTableFormulas(TTList<TPrtItem>& formulas, const WordCtl::TWordTableItem& item, QWidget* owner)
{
    TEvIdsList sets(true);
    if (auto params = ParamIds()) sets.Add(params.release());
    if (auto ids = TableItemIds(item)) sets.Add(ids.release());
    sets.Add(PlaceIds().release());
    EditDocFormulas(formulas, &sets, {}, owner);
}

// Rebuilds the view's node list from the document and finds the selected node by its index. The
// order here must therefore match the one in which the designer fills the view, or the cursor
// lands on another element.
void TWordPrtInsert::PlaceCursor()
{
    WordCtl::TWordServer& server = Server();
    TDocxDocument& doc = Document();
    const std::vector<TDocxParagraph> paragraphs = doc.Paragraphs();
    // The view's top nodes: each paragraph, and after it the table that follows it.
    struct TNode {
        TDocxParagraph paragraph;
        TDocxTable table;
    };
    // With two paragraphs and a table after the first, the nodes are 0 paragraph, 1 table, 2
    // paragraph, so the third top node of the view gives index 2.
    std::vector<TNode> nodes;
    for (const TDocxParagraph& p : paragraphs) {
        nodes.push_back({p, TDocxTable()});
        if (TDocxTable t = doc.TableAfter(p); !t.IsNull()) nodes.push_back({TDocxParagraph(), t});
    }
    QTreeWidget* tree = designer_.Structure();
    QTreeWidgetItem* current = tree ? tree->currentItem() : nullptr;
    // Form fields are children of their paragraph or table, so a selected field is traced to its
    // parent first. With nothing selected the index below becomes -1.
    const QTreeWidgetItem* top = current && current->parent() ? current->parent() : current;
    const int index = top ? tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(top)) : -1;
    // Cleared so that the paragraph of an earlier command cannot be used by NewLineAtCursor.
    cursorParagraph_ = TDocxParagraph();
    // With no usable selection the cursor goes to the end of the last paragraph, or to the start
    // of a document that has none.
    if (index < 0 || index >= int(nodes.size())) {
        if (!paragraphs.empty()) {
            cursorParagraph_ = paragraphs.back();
            server.GotoParagraphEnd(paragraphs.back());
        } else {
            server.GotoStart();
        }
        return;
    }
    const TNode& node = nodes[size_t(index)];
    // Position among the parent's fields, or -1 when the paragraph or table itself is selected.
    const int child = current->parent() ? current->parent()->indexOfChild(current) : -1;
    if (!node.table.IsNull()) {
        std::vector<TDocxFormField> fields;
        // Rows count from 1, and the fields of all rows form one run. With two fields in row 1 and
        // three in row 2, child 3 is the second field of row 2.
        for (int r = 1; r <= node.table.RowCount(); ++r)
            for (const TDocxFormField& f : doc.FormFields(node.table, r)) fields.push_back(f);
        if (child >= 0 && child < int(fields.size())) {
            server.GotoField(fields[size_t(child)]);
        } else {
            // The table's own node: the end of the first cell of its detail row.
            const std::vector<TDocxTable> tables = doc.Tables();
            for (size_t i = 0; i < tables.size(); ++i)
                if (tables[i].Node() == node.table.Node()) {
                    // The cursor must stand in the table before FindTableItem can look for its
                    // item. Table numbers count from 1, hence the index plus one.
                    server.GotoCell(int(i) + 1, 1, 1);
                    WordCtl::TWordTableItem item;
                    int kind = 0;
                    const int detail = server.FindTableItem(item, kind) ? item.DetailRow : 2;
                    // The row is held within the table: detail row 2 in a table of one row becomes
                    // 1. If that cell cannot be reached, the cursor returns to the first one.
                    if (!server.GotoCell(int(i) + 1, std::min(detail, node.table.RowCount()), 1)) server.GotoCell(int(i) + 1, 1, 1);
                }
        }
        return;
    }
    // Set only for a paragraph node; after a table node it stays null, and NewLineAtCursor must
    // find its place in another way.
    cursorParagraph_ = node.paragraph;
    const std::vector<TDocxFormField> fields = doc.FormFields(node.paragraph);
    if (child >= 0 && child < int(fields.size())) server.GotoField(fields[size_t(child)]);
    else server.GotoParagraphEnd(node.paragraph);
}

// Inserts a paragraph at that of the current form field, else at the one PlaceCursor kept, else at
// the last of the document. Call it after PlaceCursor, which sets the first two.
TDocxParagraph TWordPrtInsert::NewLineAtCursor()
{
    TDocxParagraph at = cursorParagraph_;
    if (TDocxFormField f = Server().CurrentField(); !f.IsNull()) at = f.Paragraph();
    if (at.IsNull()) {
        const std::vector<TDocxParagraph> all = Document().Paragraphs();
        if (!all.empty()) at = all.back();
    }
    return Document().InsertParagraph(at);
}

// Wraps every tool command: blocks the file watcher, shows exceptions as messages and works out
// whether the document changed. A command that fails after a change still has that change shown in
// the view.
void TWordPrtInsert::Run(void (TWordPrtInsert::*command)())
{
    designer_.raise();
    // The working copy is not read again while a command works on the document: its own
    // dialogs let events run, and a save of the copy would otherwise replace the document
    // under the command.
    QFileSystemWatcher* watcher = designer_.findChild<QFileSystemWatcher*>();
    // Accepts a null pointer when there is no watcher, and lifts the block on leaving this
    // function, thus after DocumentChanged has run.
    const QSignalBlocker still(watcher);
    // If the designer holds another document after the command, this reference is only compared by
    // address and no flag is touched.
    TDocxDocument& doc = Document();
    // The flag is cleared so that it shows the work of this command alone. If it was true and the
    // user cancels the dialog, it is still false afterwards and is set back to true.
    const bool was = doc.Modified();
    doc.SetModified(false);
    try {
        (this->*command)();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Only a change of the document reads the view again and marks the template modified.
    if (&Document() == &doc && doc.Modified()) designer_.DocumentChanged();
    else if (&Document() == &doc) doc.SetModified(was);
}

// Edits the formula field under the cursor or inserts a new one. The dialog works on the local
// item, and the document is written only after it is accepted.
void TWordPrtInsert::Formula()
{
    PlaceCursor();
    WordCtl::TWordServer& server = Server();
    WordCtl::TWordFmlItem item;
    const bool inField = server.IsInFormField();
    // A field of another kind is refused here, before WriteFml could replace it; Run shows the
    // message.
    if (inField && !server.ReadFml(item)) throw Exception(T(L::NotFormula) + ApplicationTitle());
    WordCtl::TWordTableItem table;
    int rowKind = 0;
    // Outside a table item the kind counts as 0 whatever the call left in it, so no row names or
    // column sum are offered.
    if (!server.FindTableItem(table, rowKind)) rowKind = 0;
    TPrtMasob* array = nullptr;
    // For the source "Table" the row's names reach the dialog as an array of places; the other
    // sources add theirs as a name set below.
    if (table.Source.compare(QStringLiteral("Table"), Qt::CaseInsensitive) == 0 && (rowKind == 1 || rowKind == 2))
        array = FindPrtMasob(arrays_, table.ArrayName);
    TEvIdsList sets(true);
    if (auto params = ParamIds()) sets.Add(params.release());
    if (table.Source.compare(QStringLiteral("Table"), Qt::CaseInsensitive) != 0 && rowKind != 0)
        if (auto ids = TableItemIds(table)) sets.Add(ids.release());
    sets.Add(PlaceIds().release());
    TWFmlInputs in;
    in.New = !inField;
    in.Formulas = &designer_.Formulas();
    // The dialog gets pointers to locals of this method, so the item, the sets and the table must
    // stay declared outside its lifetime.
    in.Item = &item;
    in.Index = -1;
    in.Places = array;
    in.GoodsNaming = NewGoodsSection();
    in.ColumnSum = rowKind == 2;
    in.Sets = &sets;
    in.InGrid = rowKind == 1 || rowKind == 2;
    TWFmlDialog dialog(in, &designer_);
    if (dialog.exec() != QDialog::Accepted) return;
    server.WriteFml(item);
    // Only a new field takes the preferred style for its row kind; an edited one keeps its format.
    if (!inField)
        if (TDocxFormField f = server.CurrentField(); !f.IsNull()) f.SetFormat(StyleFor(rowKind));
}

// On a table that already has an item only its detail row is edited; elsewhere the dialog for a
// new table opens.
void TWordPrtInsert::Table()
{
    PlaceCursor();
    WordCtl::TWordServer& server = Server();
    WordCtl::TWordTableItem item;
    if (server.ReadTable(item)) {
        TMValue value(item.DetailRow);
        if (!InputValueBox(T(L::DetailRowPrompt), value)) return;
        const int row = value.AsInteger();
        // Rows count from 1, so 0 and negative numbers are refused before the item is changed.
        if (row <= 0) throw Exception(T(L::DetailRowZero));
        item.DetailRow = row;
        server.WriteTable(item);
        return;
    }
    // Reached only when ReadTable found no item here. A new table is refused within another table
    // and within a form field, before the dialog opens.
    if (server.SelInfo(12) == -1) throw Exception(T(L::TableInTable));
    if (server.IsInFormField()) throw Exception(T(L::TableInField));
    TWrdFrmTable dialog(*this, &designer_);
    dialog.ShowModal();
}

// Lists the picture columns of the table's row source and returns the chosen name, empty when
// cancelled or when there is nothing to choose.
QString TWordPrtInsert::ChooseTableImage(const WordCtl::TWordTableItem& item)
{
    QStringList entries;
    const QString source = item.Source;
    if (source.compare(QStringLiteral("Table"), Qt::CaseInsensitive) == 0) {
        if (TPrtMasob* array = FindPrtMasob(arrays_, item.ArrayName)) return ChoosePlace(*array, 9, &designer_);
    } else if (source.startsWith(QStringLiteral("TableReg"), Qt::CaseInsensitive)) {
        if (item.FormAlias.isEmpty()) {
            TTblInfo info;
            GetTblMan()->ReadTblInfo(item.TableName, info);
            for (int i = 0; i < info.Fields.Count(); ++i)
                if (const TTblField* f = info.Fields.GetItem(i); IsPictureField(*f)) entries << f->Alias + u'=' + f->Caption;
        } else {
            TTfInfo form;
            GetTfMan()->LoadInfo(item.FormAlias, form, false, false);
            std::unique_ptr<TTblInfo> table;
            for (int i = 0; i < form.Columns.Count(); ++i) {
                const TTfColumn* c = form.Columns.GetItem(i);
                if (c->Kind == 2 && c->CalcType == 4) {
                    // This kind of column is named by its own ColName, while a column over a table
                    // field is named below by the field's alias; both show the column's title.
                    entries << c->ColName + u'=' + c->ColTitle;
                } else if (c->Kind == 0) {
                    try {
                        if (!table) {
                            // Read into a local first, so that a failed read leaves the shared
                            // pointer null and not pointing at a half-filled table. Later columns
                            // reuse the table once it is read.
                            auto read = std::make_unique<TTblInfo>();
                            GetTblMan()->ReadTblInfo(form.TblAlias, *read);
                            table = std::move(read);
                        }
                    } catch (const std::exception& e) {
                        ShowAppException(e);
                        continue;
                    }
                    if (const TTblField* f = table->FindField(c->FieldAlias); f && IsPictureField(*f))
                        entries << c->FieldAlias + u'=' + c->ColTitle;
                }
            }
        }
    } else if (source.startsWith(QStringLiteral("TableSQL"), Qt::CaseInsensitive)) {
        TQueryMan man;
        man.Path = item.QueryStore();
        man.Reload();
        if (TQueryInfo* q = man.FindQuery(item.TableName)) {
            for (int i = 0; i < q->Fields.Count(); ++i) {
                const TFieldDesc* f = q->Fields.GetItem(i);
                if (f->TypeCode != qvtPicture) continue;
                // A copy, since replace and remove change the string in place. A description
                // "Photo\r\nfront" becomes "Photo front" and fits on one line.
                QString caption = f->Description;
                entries << f->Name + u'=' + caption.replace(u'\n', u' ').remove(u'\r');
            }
        }
    }
    return ChooseField(entries, &designer_);
}

// Edits the picture field under the cursor or inserts a new one, taking the picture from the
// template's places or from the table's rows. Rows can be the source only when the row kind is 1.
void TWordPrtInsert::Image()
{
    PlaceCursor();
    WordCtl::TWordServer& server = Server();
    WordCtl::TWordImageItem item;
    const bool inField = server.IsInFormField();
    if (inField && !server.ReadImage(item)) throw Exception(T(L::NotImage) + ApplicationTitle());
    WordCtl::TWordTableItem table;
    int rowKind = 0;
    if (!server.FindTableItem(table, rowKind)) rowKind = 0;
    bool fromPlaces = true;
    if (rowKind == 1 && inField) {
        // An existing field keeps its origin without a question; only a new one in such a row asks
        // for it.
        fromPlaces = item.FromTable != 1;
    } else if (rowKind == 1) {
        const int choice = AskChoice(T(L::InsertCaption) + T(L::OfImage), QString(), T(L::ImageChoices), 0, 0, T(L::ImageFrom));
        // A negative answer is a cancel; 0 takes the picture from the table's rows and 1 from the
        // places.
        if (choice < 0) return;
        fromPlaces = choice == 1;
    }
    // Makes FromTable 0 below for a picture from the places, even inside a table row: answer 1 in
    // a row of kind 1 stores 0, answer 0 stores 1.
    if (fromPlaces) rowKind = 0;
    const QString name = fromPlaces ? ChoosePlace(*places_, 9, &designer_) : ChooseTableImage(table);
    // Leaving before WriteImage keeps the document unchanged, so Run restores its earlier flag.
    if (name.isEmpty()) return;
    item.SourceName = name;
    item.FromTable = rowKind == 1 ? 1 : 0;
    server.WriteImage(item);
}

// Offers the parameters and places but no row columns, because the cursor is not placed and no
// table row is known.
void TWordPrtInsert::DocumentFormulas()
{
    TEvIdsList sets(true);
    if (auto params = ParamIds()) sets.Add(params.release());
    sets.Add(PlaceIds().release());
    designer_.EditFormulas(&sets);
}

void TWordPrtInsert::DocumentParams()
{
    if (!CreateAnyParams(params_)) return;
    paramsChanged_ = true;
    // The parameters are kept outside the document, so Run sees no change in it; the designer has
    // to be marked here.
    designer_.SetModified(true);
}

void TWordPrtInsert::Preferences() { designer_.EditPreferences(); }
