/*
 * Shows the links of one document as a tree that is loaded level by level, with the register row
 * of the selected document beside it. A root type and identifier, given by the caller or picked in
 * the dialog, lead to BuildTree, which makes the root node and calls Expand for its links. Expand
 * groups linked documents by link type and puts a placeholder under each, so the next query runs
 * only when the user opens that node. The map nodes_ ties tree items to the objects that describe
 * them, and tree and map must be cleared together. Selecting an item goes to ShowDocument, which
 * copies the row into a read-only grid; treeReady_ holds this back while the tree is being built.
 */
#include "documents/forms/doc_links_dialog.h"

#include "accounting/doc_types.h"
#include "commondb/table_form_commands.h"
#include "common/app_exception.h"
#include "common/forms/get_edit.h"
#include "common/forms/help_topic_forms.h"
#include "common/valid_info.h"
#include "documents/doc_links.h"
#include "documents/doc_links_messages.h"
#include "documents/doc_view.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/os/registry.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_ctl_commands.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kPlacementKey = QStringLiteral("\\Software\\Tramin\\SQL\\Settings\\TfrmDocLinks");

// Table and field names cannot be bound as query parameters, so they are quoted for the table's
// server kind; values go in as parameters.
QString Quoted(const TTblInfo& info, const QString& name) { return SqlIdentifier(name, info.ServerKind, true); }

}  // namespace

// What a node of the tree stands for.
class TTreeNodeInfo {
public:
    // Virtual because nodes_ destroys the different node kinds through this base.
    virtual ~TTreeNodeInfo() = default;
    virtual QString Caption() = 0;
};

// Serves directly as the root node and as the base of linked documents, so a cast to it tells
// document items from link-type items.
class TDocNode : public TTreeNodeInfo {
public:
    TDocNode(qint32 type, qint32 id) : Type(type), Id(id)
    {
        // GetReeInfo works on a copy, so Type stays as given. If it fails the node still exists,
        // and its caption reports the missing table form.
        qint32 code = type;
        hasType_ = GetReeInfo(code, riQuiet, Ree);
    }
    // "<type name> № <number>", or what went wrong in its place.
    QString Caption() override
    {
        // Building the caption costs a database query, so the result is kept and later calls
        // return it.
        if (!caption_.isEmpty()) return caption_;
        caption_ = MakeCaption();
        return caption_;
    }
    qint32 Type;
    qint32 Id;
    // Filled as a side effect of Caption(); empty before that call, when no row is found, or when
    // the number cannot be read.
    QString Number;
    TReeInfo Ree;

private:
    // Goes from the type to its table form, then to the table, then to the number. A failure at
    // any of these steps returns the type name with a matching message, so one broken document
    // does not stop the tree from being built.
    QString MakeCaption()
    {
        const QString name = Ree.NAME_D.trimmed();
        const QString tfAlias = Ree.NAME_R.trimmed();
        TTfItem* item = hasType_ && !tfAlias.isEmpty() ? GetTfMan()->FindItem(tfAlias) : nullptr;
        if (!item) return name + T(DocLinksText::NoTableForm) + tfAlias;
        if (item->TblAlias.trimmed().isEmpty()) return name + T(DocLinksText::BadTableForm) + tfAlias;
        try {
            TTblInfo info;
            GetTblMan()->ReadTblInfo(item->TblAlias, info);
            const TTblField* number = info.FindFieldByArrayElement(QStringLiteral("DOC@NOM_D"));
            const TTblField* id = info.FindFieldByArrayElement(QStringLiteral("DOC@ID"));
            if (!number || !id) return name + T(DocLinksText::BadTable) + item->TblAlias;
            // The inner handler separates a failed number query from a table whose description
            // cannot be read, which the outer one reports.
            try {
                TQuery q;
                q.DatabaseName = info.Database;
                q.SQL = QStringList{QLatin1String("select ") + Quoted(info, number->FieldName) + QLatin1String(" from ") +
                                    Quoted(info, info.PhysicalName) + QLatin1String(" where ") +
                                    Quoted(info, id->FieldName) + QLatin1String(" = :ID")};
                q.ParamByName(QStringLiteral("ID")).SetAsInteger(Id);
                q.Open();
                // A document that no longer exists gives no row: the caption then ends with the
                // number sign and nothing after it.
                Number = q.Eof() ? QString() : q.Fields()[0].AsString().trimmed();
            } catch (const std::exception&) {
                return name + T(DocLinksText::BadNumber);
            }
            return name + T(DocLinksText::NumberSign) + Number;
        } catch (const std::exception&) {
            return name + T(DocLinksText::BadTable) + item->TblAlias;
        }
    }
    bool hasType_ = false;
    QString caption_;
};

// The document at the other end of a fixed link; the node keeps the link.
class TLinkedDocNode : public TDocNode {
public:
    // The master flag says which end of the link this node shows. The base class is initialised
    // before Link, so the identifiers are read while the parameter still owns the link.
    TLinkedDocNode(std::unique_ptr<TFixDocLink> link, bool master)
        : TDocNode(master ? link->MASTER_TYP_D : link->SLAVE_TYP_D, master ? link->MASTER_DOC_ID : link->SLAVE_DOC_ID),
          Link(std::move(link))
    {
    }
    std::unique_ptr<TFixDocLink> Link;
};

class TLinkNode : public TTreeNodeInfo {
public:
    explicit TLinkNode(const TLink& type) : Type(type) {}
    QString Caption() override { return Type.NAME; }
    // A reference, not a copy: the link type has to outlive the tree.
    const TLink& Type;
};

namespace {

// Runs a handler of the dialog; its error goes to the application's box.
template <class Work>
void Guarded(Work&& work)
{
    // EAbort is caught first and dropped, so a cancelled action shows no message.
    try {
        work();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

}  // namespace

// Builds the widgets, connects them, and only then loads data, because the handlers and BuildTree
// use widgets created throughout. A type of 0 leaves the dialog empty until the user chooses one.
TfrmDocLinks::TfrmDocLinks(qint32 id, qint32 type, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDocLinks"));
    setWindowTitle(T(DocLinksText::Caption));
    auto* root = new QVBoxLayout(this);

    auto* group = new QGroupBox(T(DocLinksText::RootGroup), this);
    group->setObjectName(QStringLiteral("gbRootDoc"));
    auto* top = new QGridLayout(group);
    top->addWidget(new QLabel(T(DocLinksText::TypeLabel), group), 0, 0);
    geRootDocType = new TGetEdit(group);
    geRootDocType->setObjectName(QStringLiteral("geRootDocType"));
    geRootDocType->SetType(0);
    top->addWidget(geRootDocType, 0, 1);
    lbRootDoc = new QLabel(group);
    lbRootDoc->setObjectName(QStringLiteral("lbRootDoc"));
    lbRootDoc->setMinimumWidth(220);
    top->addWidget(lbRootDoc, 0, 2);
    top->addWidget(new QLabel(T(DocLinksText::NumberLabel), group), 1, 0);
    geRootDocNum = new TGetEdit(group);
    geRootDocNum->setObjectName(QStringLiteral("geRootDocNum"));
    geRootDocNum->SetType(1);
    top->addWidget(geRootDocNum, 1, 1);
    top->addWidget(new QLabel(T(DocLinksText::DirectionLabel), group), 2, 0);
    cbLinkDirection = new QComboBox(group);
    cbLinkDirection->setObjectName(QStringLiteral("cbLinkDirection"));
    // The order is significant: BuildTree reads index 0 as towards slaves and any other index as
    // towards masters.
    cbLinkDirection->addItems({T(DocLinksText::ToSlaves), T(DocLinksText::ToMasters)});
    top->addWidget(cbLinkDirection, 2, 1);
    top->setColumnStretch(2, 1);
    root->addWidget(group);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    tvDocTree = new QTreeWidget(splitter_);
    tvDocTree->setObjectName(QStringLiteral("tvDocTree"));
    tvDocTree->setHeaderHidden(true);
    // Long captions of documents scroll sideways instead of being cut.
    tvDocTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvDocTree->header()->setStretchLastSection(false);
    auto* right = new QWidget(splitter_);
    right->setObjectName(QStringLiteral("pnDoc"));
    auto* stack = new QStackedLayout(right);
    // StackAll would show both pages at once, so HideDocument and ShowDocument hide and show them
    // explicitly.
    stack->setStackingMode(QStackedLayout::StackAll);
    lbNothing = new QLabel(T(DocLinksText::Nothing), right);
    lbNothing->setObjectName(QStringLiteral("lbNothing"));
    lbNothing->setAlignment(Qt::AlignCenter);
    tfcDoc = new TTfCtl(right);
    tfcDoc->setObjectName(QStringLiteral("tfcDoc"));
    stack->addWidget(tfcDoc);
    stack->addWidget(lbNothing);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({360, 500});
    root->addWidget(splitter_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnExit = new QPushButton(T(DocLinksText::Exit), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnHelp = new QPushButton(T(DocLinksText::Help), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    bottom->addWidget(btnExit);
    bottom->addWidget(btnHelp);
    root->addLayout(bottom);
    resize(860, 540);

    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, QString::number(DocLinksText::HelpContext)); });
    // The activated signal comes from the user's choice and not from changes made in code, so the
    // tree is rebuilt only on request.
    connect(cbLinkDirection, QOverload<int>::of(&QComboBox::activated), this, [this] { Guarded([this] { BuildTree(); }); });
    // A lone placeholder means the links were never loaded. Once Expand has run, the placeholder
    // is gone, so closing and reopening the node runs no second query.
    connect(tvDocTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (item->childCount() == 1 && item->child(0)->text(0) == T(DocLinksText::FakeNode))
            Guarded([&] { Expand(item); });
    });
    connect(tvDocTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (treeReady_) Guarded([&] { ShowDocument(item); });
    });
    // A type that AcceptType rejects is refused in the field, and the previous root and tree stay.
    geRootDocType->OnValid = [this](TGetEdit*, TValidInfo& res) {
        qint32 code = res.Value.AsInteger();
        if (AcceptType(code)) res.Value = TMValue(code);
        else res.Apply = false;
    };
    geRootDocType->SetOnF7([this](TGetEdit*, TF7Info& res) {
        qint32 code = 0;
        TReeInfo info;
        if (!ChooseDocType(this, code, info)) return;
        res.Value = TMValue(code);
        res.Apply = true;
    });
    // NumberF7 is not wrapped in Guarded, so its exceptions go on to the caller of the event.
    geRootDocNum->SetOnF7([this](TGetEdit*, TF7Info&) { NumberF7(); });
    // F9 or a double click on the shown row opens the document read-only in its screen form.
    tfcDoc->SetOnCallScrForm([this](TTfCtl&) { Guarded([this] { OpenShownDocument(); }); });

    HideDocument();
    // Comes after the default size and splitter sizes, so that a stored placement overrides them.
    RestorePlacement();
    // Must precede AcceptType, which calls BuildTree; with rootId_ still 0 no tree would be built.
    rootId_ = id;
    if (type != 0) {
        geRootDocType->SetValue(TMValue(type));
        AcceptType(type);
    }
}

TfrmDocLinks::~TfrmDocLinks()
{
    // Clearing the tree can signal a change of the current item, and that handler reads nodes_, so
    // the map is emptied second.
    tvDocTree->clear();
    nodes_.clear();
}

// Reject and accept both end here, so the placement is saved whichever way the dialog is closed.
void TfrmDocLinks::done(int result)
{
    SavePlacement();
    QDialog::done(result);
}

// The members change only after the type is found. rootType_ takes the code as it stands after the
// call, not the argument.
bool TfrmDocLinks::AcceptType(qint32 type)
{
    TReeInfo info;
    qint32 code = type;
    if (!GetReeInfo(code, 0, info)) return false;
    rootType_ = code;
    lbRootDoc->setText(info.NAME_D.trimmed());
    BuildTree();
    return true;
}

// Lets the user pick the root document from the register form of the chosen type. Cancelling
// leaves the present root untouched, since rootId_ is written only after a successful choice.
void TfrmDocLinks::NumberF7()
{
    if (rootType_ == 0) throw Exception(T(DocLinksText::ChooseTypeFirst));
    TReeInfo ree;
    qint32 code = rootType_;
    if (!GetReeInfo(code, 0, ree)) return;
    const QString tfAlias = ree.NAME_R.trimmed();
    TXTable table;
    TTfInfo tf;
    GetTfMan()->LoadInfo(tfAlias, tf, true, true);
    TTblInfo info;
    GetTblMan()->ReadTblInfo(tf.TblAlias, info);
    TRestrictInfo restriction;
    // One key, TYP_D, limits the list to the root type: for type 12 the restriction reads TYP_D =
    // "12".
    restriction.KeyField[0] = info.FieldNameByAlias(QStringLiteral("TYP_D"));
    restriction.KeyVal[0] = QString::number(rootType_);
    restriction.NumKeyFields = 1;
    restriction.NumKeyVals = 1;
    if (!GetTfMan()->LookupEx(this, table, nullptr, &restriction, tfAlias)) return;
    const TTblField* id = table.TblInfo().FindFieldByArrayElement(QStringLiteral("DOC@ID"));
    const TTblField* number = table.TblInfo().FindFieldByArrayElement(QStringLiteral("DOC@NOM_D"));
    if (!id) return;
    rootId_ = table.FieldByName(id->FieldName).AsInteger();
    if (number) geRootDocNum->SetValue(TMValue(table.FieldByName(number->FieldName).AsString().trimmed()));
    BuildTree();
}

void TfrmDocLinks::OpenShownDocument()
{
    TXTable& table = tfcDoc->Table();
    if (!tfcDoc->Active() || table.IsEmpty()) return;
    const TTblField* number = table.TblInfo().FindFieldByArrayElement(QStringLiteral("DOC@NOM_D"));
    // A table without a number field still opens the document; the number is then passed on empty.
    const QString text = number ? table.FieldByName(number->FieldName).AsString().trimmed() : QString();
    ShowDocByNumber(table.FieldByAlias(QStringLiteral("ID")).AsInteger(),
                    table.FieldByAlias(QStringLiteral("TYP_D")).AsInteger(), text);
}

void TfrmDocLinks::BuildTree()
{
    // Clearing and filling the tree may change the current item; while this is false, such changes
    // do not load documents into the grid.
    treeReady_ = false;
    HideDocument();
    // Both parts identify the root. Opened through ShowDocLinks() they are 0 and 0, so nothing is
    // built until a type and a number are chosen.
    if (rootType_ == 0 || rootId_ == 0) return;
    tvDocTree->clear();
    nodes_.clear();
    auto node = std::make_unique<TDocNode>(rootType_, rootId_);
    auto* item = new QTreeWidgetItem(tvDocTree, QStringList{node->Caption()});
    // Has to follow the Caption() call above, which is what reads Number from the database.
    geRootDocNum->SetValue(TMValue(node->Number));
    nodes_[item] = std::move(node);
    // Kept in a member because nodes opened later must follow the direction this tree was started
    // with.
    toMasters_ = cbLinkDirection->currentIndex() != 0;
    Expand(item);
    // This raises itemExpanded, but the root holds no placeholder, so the links are not read
    // twice.
    item->setExpanded(true);
    treeReady_ = true;
}

// Reads one level of links. Since deeper levels wait for the user, documents linked in a ring (A
// to B, B to A) only add a level each time a node is opened and cannot loop. Items that stand for
// a link type are ignored.
void TfrmDocLinks::Expand(QTreeWidgetItem* item)
{
    auto it = nodes_.find(item);
    auto* doc = it == nodes_.end() ? nullptr : dynamic_cast<TDocNode*>(it->second.get());
    if (!doc) return;
    if (item->childCount() == 1 && item->child(0)->text(0) == T(DocLinksText::FakeNode)) delete item->takeChild(0);
    const TTblInfo& links = DlLinks().Get().TblInfo();
    const auto f = [&](const char* alias) { return Quoted(links, links.FieldNameByAlias(QLatin1String(alias))); };
    QStringList select;
    // Physical names are renamed to aliases, so the rows handed to ReadFields have the same column
    // names whatever the table calls them.
    for (const auto& field : links.Fields) select << Quoted(links, field->FieldName) + QLatin1String(" AS ") + Quoted(links, field->Alias);
    TQuery q;
    q.DatabaseName = links.Database;
    // The filter is on the end where this document stands, and the child shows the other end. For
    // a link with master 10 and slave 20, expanding 10 towards slaves matches MASTER_DOC_ID = 10
    // and adds 20; towards masters, expanding 20 adds 10.
    q.SQL = QStringList{QLatin1String("select ") + select.join(QLatin1Char(',')) + QLatin1String(" from ") +
                        Quoted(links, links.PhysicalName) + QLatin1String(" where ") +
                        (toMasters_ ? f("SLAVE_DOC_ID") : f("MASTER_DOC_ID")) + QLatin1String(" = :ID and ") +
                        (toMasters_ ? f("SLAVE_TYP_D") : f("MASTER_TYP_D")) + QLatin1String(" = :T order by ") + f("LINK_ID")};
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(doc->Id);
    q.ParamByName(QStringLiteral("T")).SetAsInteger(doc->Type);
    q.Open();
    QTreeWidgetItem* group = nullptr;
    qint32 groupType = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        auto link = std::make_unique<TFixDocLink>();
        link->ReadFields(q);
        // Relies on the sorting by LINK_ID: rows 1, 1, 3 make two groups, whereas 1, 3, 1 would
        // make three. Testing group as well covers the first row, even if its LINK_ID is 0.
        if (!group || link->LINK_ID != groupType) {
            auto typeNode = std::make_unique<TLinkNode>(LinkMan().GetLinkType(link->LINK_ID));
            group = new QTreeWidgetItem(item, QStringList{typeNode->Caption()});
            groupType = link->LINK_ID;
            nodes_[group] = std::move(typeNode);
        }
        // Takes over the link, which is empty from here on; LINK_ID had to be read before.
        auto other = std::make_unique<TLinkedDocNode>(std::move(link), toMasters_);
        auto* child = new QTreeWidgetItem(group, QStringList{other->Caption()});
        // Gives the document an expand arrow before it is known whether it has links. If it has
        // none, the arrow disappears on the first opening.
        new QTreeWidgetItem(child, QStringList{T(DocLinksText::FakeNode)});
        nodes_[child] = std::move(other);
    }
}

void TfrmDocLinks::HideDocument()
{
    // Closes the table too, so OpenShownDocument finds nothing to open while no document is shown.
    if (tfcDoc->Active()) tfcDoc->SetActive(false);
    tfcDoc->hide();
    lbNothing->show();
}

// Loads the selected document's row into the grid. An empty selection or a link-type item shows
// the "nothing" label instead.
void TfrmDocLinks::ShowDocument(QTreeWidgetItem* item)
{
    auto it = item ? nodes_.find(item) : nodes_.end();
    auto* doc = it == nodes_.end() ? nullptr : dynamic_cast<TDocNode*>(it->second.get());
    if (!doc) {
        HideDocument();
        return;
    }
    // Keeps the user from selecting another item while this one loads. Both ways out must enable
    // the dialog again, or it would stay blocked.
    setEnabled(false);
    try {
        tfcDoc->SetActive(false);
        tfcDoc->SetTfAlias(doc->Ree.NAME_R.trimmed());
        TXTable& table = tfcDoc->Table();
        // The copied row keeps its identifier in the local copy.
        table.BeforeOpen = [](TDataSet& dataSet) {
            auto* x = dynamic_cast<TXTable*>(&dataSet);
            if (!x) return;
            // The change has to be made before opening, as the local copy is created from this
            // description. Only the first field is considered, and only with this kind and
            // subtype.
            auto& info = const_cast<TTblInfo&>(x->TblInfo());
            if (info.Fields.Count() > 0 && info.Fields.GetItem(0)->Kind == 0 && info.Fields.GetItem(0)->SubType == 15)
                info.Fields.GetItem(0)->SubType = 11;
        };
        TTblInfo source;
        GetTblMan()->ReadTblInfo(tfcDoc->TfInfo().TblAlias, source);
        TQuery q;
        q.DatabaseName = source.Database;
        // Identifier and type are both needed: the same identifier under another type is not the
        // selected document, just as in the link query.
        q.SQL = QStringList{QLatin1String("select * from ") + Quoted(source, source.PhysicalName) + QLatin1String(" where ") +
                            Quoted(source, source.FieldNameByAlias(QStringLiteral("ID"))) + QLatin1String(" = :ID and ") +
                            Quoted(source, source.FieldNameByAlias(QStringLiteral("TYP_D"))) + QLatin1String(" = :T")};
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(doc->Id);
        q.ParamByName(QStringLiteral("T")).SetAsInteger(doc->Type);
        q.Open();
        // The control opens a local copy of the query's rows, never the register table itself.
        tfcDoc->SourceDataSet = &q;
        tfcDoc->MaxRecordCount = 0;
        // The register row shown as a read-only view: the editing commands hidden, the table
        // open, every field read-only.
        TTfCtlCommands commands(*tfcDoc);
        // The query is local to the outer try block and is destroyed before the outer handler
        // runs, so the control's pointer to it must be cleared here.
        try {
            SetTfHotKeys(&commands, 1 | 2);
        } catch (...) {
            tfcDoc->SourceDataSet = nullptr;
            throw;
        }
        // The rows are copied by now, and the control must not keep a pointer to a query that ends
        // with this block.
        tfcDoc->SourceDataSet = nullptr;
        // Read-only once the row is in: the copy itself writes every field.
        SetTfHotKeys(&commands, 4);
        lbNothing->hide();
        tfcDoc->show();
    } catch (...) {
        // Returns to the empty view, so a half-loaded document is not left on screen; the error
        // then travels on to Guarded, which reports it.
        HideDocument();
        setEnabled(true);
        throw;
    }
    setEnabled(true);
}

void TfrmDocLinks::RestorePlacement()
{
    try {
        TRegistry reg;
        // With no stored key, as on a first start, the default layout stays.
        if (!reg.OpenKeyReadOnly(kPlacementKey)) return;
        // Geometry and splitter state are binary and stored as Base64 text. The value names must
        // match those in SavePlacement.
        const QByteArray geometry = QByteArray::fromBase64(reg.ReadString(QStringLiteral("Geometry")).toLatin1());
        if (!geometry.isEmpty()) restoreGeometry(geometry);
        const QByteArray sizes = QByteArray::fromBase64(reg.ReadString(QStringLiteral("Splitter")).toLatin1());
        if (!sizes.isEmpty()) splitter_->restoreState(sizes);
    } catch (const std::exception&) {
        // A placement that cannot be read leaves the default one.
    }
}

void TfrmDocLinks::SavePlacement()
{
    // A failure to save is ignored, so it cannot keep the dialog from closing.
    try {
        TRegistry reg;
        if (!reg.OpenKey(kPlacementKey, true)) return;
        reg.WriteString(QStringLiteral("Geometry"), QString::fromLatin1(saveGeometry().toBase64()));
        reg.WriteString(QStringLiteral("Splitter"), QString::fromLatin1(splitter_->saveState().toBase64()));
    } catch (const std::exception&) {
    }
}

void ShowDocLinks(qint32 id, qint32 type)
{
    // Also covers the constructor, which already reads the database when a type is given.
    Guarded([&] {
        TfrmDocLinks dialog(id, type, QApplication::activeWindow());
        dialog.exec();
    });
}

// Zeros mean no root document: the user chooses the type and the number in the dialog.
void ShowDocLinks() { ShowDocLinks(0, 0); }
