/*
 * Keeps typed links between pairs of documents in the database, together with the types, kinds and
 * properties that describe them. To make a link, the kind for the type and the pair of document
 * types is looked up, its property formulas are computed over the two register rows, and the link
 * is saved with the values in one transaction. The stored objects share TLinkObj, which runs the
 * statements of a table description with parameters named by alias. Link types are cached in
 * LinkMan until it is reset. InstallDocLinks hands these operations to the document store, the
 * basis parameters and the register delete.
 */
#include "documents/doc_links.h"
#include "documents/ree_delete.h"

#include "documents/doc_link_books.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "documents/doc_links_messages.h"
#include "documents/doc_save_info.h"
#include "platform/base/utf16_text.h"
#include "tableforms/mas_ob.h"
#include "documents/osn_params.h"
#include "formula/evaluate.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_man.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtransaction.h"

#include <utility>

namespace {

QString Quoted(const TTblInfo& info, const QString& name) { return SqlIdentifier(name, info.ServerKind, true); }
QString Table(const TTblInfo& info) { return Quoted(info, info.PhysicalName); }
// Conditions need the physical column name; an alias exists only in the output of SelectList.
QString Field(const TTblInfo& info, const QString& alias) { return Quoted(info, info.FieldNameByAlias(alias)); }

// Every field of the description under its alias, so that rows are read by the aliases
// whatever the physical names; `prefix` names the table in a join.
QString SelectList(const TTblInfo& info, const QString& prefix = {})
{
    QStringList items;
    // Quoting aside, a column F1 with the alias ID and the prefix DL. becomes DL.F1 AS ID.
    for (const auto& f : info.Fields) items << prefix + Quoted(info, f->FieldName) + QLatin1String(" AS ") + Quoted(info, f->Alias);
    return items.join(QLatin1Char(','));
}

using TBinds = std::vector<std::pair<QString, qint32>>;

// Builds the statement and leaves it unopened, so that Load and Run can add their own parameters
// first.
std::unique_ptr<TQuery> Query(const QString& database, const QString& sql, const TBinds& binds)
{
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = database;
    q->SQL = QStringList{sql};
    for (const auto& [name, value] : binds) q->ParamByName(name).SetAsInteger(value);
    return q;
}

std::unique_ptr<TQuery> Open(const QString& database, const QString& sql, const TBinds& binds)
{
    auto q = Query(database, sql, binds);
    q->Open();
    return q;
}

// The rows of the table whose field (alias) holds the value.
int CountRows(const TTblInfo& info, const QString& alias, qint32 value)
{
    auto q = Open(info.Database,
                  QLatin1String("select count(*) from ") + Table(info) + QLatin1String(" where ") + Field(info, alias) +
                      QLatin1String(" = :V"),
                  {{QStringLiteral("V"), value}});
    // count(*) yields one row holding 0 when nothing matches.
    return q->Eof() ? 0 : q->Fields()[0].AsInteger();
}

// Reads a flag whatever the type of the column. A number counts by its value, so 0 is false and
// both 1 and -1 are true; a text is true only as one of the three words below, in either case.
// Null, an empty text and other words such as Y are false.
bool FlagOf(TField& field)
{
    if (field.IsNull()) return false;
    const QString text = field.AsString().trimmed();
    bool number = false;
    const double value = text.toDouble(&number);
    if (number) return value != 0;
    return text.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || text.compare(QStringLiteral("Да"), Qt::CaseInsensitive) == 0;
}

// Relies on result columns named by alias, as SelectList names them. A null column reads as 0, the
// value that also stands for an identifier not set.
qint32 IntOf(TDataSet& ds, const char* alias)
{
    TField& f = ds.FieldByName(QLatin1String(alias));
    return f.IsNull() ? 0 : f.AsInteger();
}
QString TextOf(TDataSet& ds, const char* alias)
{
    TField& f = ds.FieldByName(QLatin1String(alias));
    return f.IsNull() ? QString() : f.AsString();
}
bool BoolOf(TDataSet& ds, const char* alias) { return FlagOf(ds.FieldByName(QLatin1String(alias))); }

// A parameter the statement does not have is passed over, so one SetParams can serve both the
// insert and the update text.
void SetInt(TQuery& q, const char* name, qint32 value)
{
    if (TParam* p = q.Params().FindParam(QLatin1String(name))) p->SetAsInteger(value);
}
void SetText(TQuery& q, const char* name, const QString& value)
{
    // An empty text is written as one, not as NULL.
    if (TParam* p = q.Params().FindParam(QLatin1String(name))) p->SetAsString(value.isNull() ? QStringLiteral("") : value);
}

// One transaction of the database: begun unless one is open, ended by its own owner only;
// an error rolls back what the guard began and goes on.
template <class Work>
void InTransaction(const QString& database, Work&& work)
{
    TXTransaction guard(database);
    guard.Start();
    try {
        work();
        guard.Commit();
    } catch (...) {
        if (guard.IsStarted()) guard.Rollback();
        // The error goes on to the caller after the rollback; SaveWithProperties needs it to put
        // its objects back.
        throw;
    }
}

// The properties of an owner deleted one by one in one transaction.
template <class Properties>
void DeleteAllOf(Properties& properties, const QString& database)
{
    // An empty list begins no transaction.
    if (properties.empty()) return;
    InTransaction(database, [&] {
        while (!properties.empty()) {
            // A property leaves the list only after its own delete has succeeded, so the one that
            // is refused stays in it with those not yet reached.
            properties.back()->Delete(true);
            properties.pop_back();
        }
    });
}

// An owner saved with its properties in one transaction, each property bound to the owner
// first; when anything fails nothing was written, and the objects say so again.
template <class Properties, class SaveOwner, class Bind>
void SaveWithProperties(bool& stored, qint32& id, Properties& properties, const QString& database, SaveOwner saveOwner,
                        Bind bind)
{
    // Remembered before anything is written: saving a new object gives it an Id and sets Stored,
    // and a rollback in the database undoes neither.
    const bool wasStored = stored;
    const qint32 wasId = id;
    std::vector<std::pair<bool, qint32>> before;
    for (const auto& p : properties) before.emplace_back(p->Stored, p->Id);
    try {
        InTransaction(database, [&] {
            // The owner goes first, since a new one gets its Id only here and bind copies that Id
            // into each property.
            saveOwner();
            for (auto& p : properties) {
                bind(*p);
                p->Save();
            }
        });
    } catch (...) {
        // stored and id refer to the owner's own fields. Say a new owner with Id 0 is given 501
        // and its second property fails: the owner returns to 0 and not stored, the first property
        // likewise to its former state, and Save can be called again as for new objects.
        stored = wasStored;
        id = wasId;
        for (size_t i = 0; i < before.size(); ++i) std::tie(properties[i]->Stored, properties[i]->Id) = before[i];
        throw;
    }
}

// The refusal text for a pair of types.
QString PairText(const QString& head, bool noRow, qint32 masterType, qint32 slaveType)
{
    // noRow tells a pair that has no kind at all from a pair whose kind or type is banned by its
    // state; both texts end with the two type numbers.
    return head + T(noRow ? DocLinksText::NotAllowed : DocLinksText::Forbidden) + T(DocLinksText::ForTypes) +
           QString::number(masterType) + T(DocLinksText::Master) + QString::number(slaveType) + T(DocLinksText::Slave);
}

QString KindHead(const QString& name) { return T(DocLinksText::KindHead) + name + QLatin1Char('\''); }

// The link rows chosen by the statement, each read with its values and deleted, in one
// transaction on the database of DL_LINKS.
void DeleteLinkRows(const QString& sql, const TBinds& binds)
{
    const QString database = DlLinks().Get().TblInfo().Database;
    // All rows are collected before the first delete, so the query does not run over a table that
    // is losing the rows it reads.
    std::vector<std::unique_ptr<TFixDocLink>> links;
    {
        auto q = Open(database, sql, binds);
        for (q->First(); !q->Eof(); q->Next()) {
            auto link = std::make_unique<TFixDocLink>();
            // Delete removes only the values held in the object, so each link has to be read
            // together with them here.
            link->ReadFields(*q);
            links.push_back(std::move(link));
        }
    }
    if (links.empty()) return;
    InTransaction(database, [&] {
        for (auto& link : links) link->Delete(true);
    });
}

}  // namespace

// ---- the tables --------------------------------------------------------------------------

PStorData& DlTypesSpr()
{
    // This holder and the four below are made at their first call; ResetDocLinkTables therefore
    // also makes those not used so far.
    static PStorData d(0, QStringLiteral("DL_TYPES_SPR"));
    return d;
}
PStorData& DlLinksSpr()
{
    static PStorData d(1, QStringLiteral("DL_LINKS_SPR"));
    return d;
}
PStorData& DlPropsSpr()
{
    static PStorData d(1, QStringLiteral("DL_PROPS_SPR"));
    return d;
}
PStorData& DlLinks()
{
    static PStorData d(1, QStringLiteral("DL_LINKS"));
    return d;
}
PStorData& DlProps()
{
    static PStorData d(1, QStringLiteral("DL_PROPS"));
    return d;
}
void ResetDocLinkTables()
{
    for (PStorData* d : {&DlTypesSpr(), &DlLinksSpr(), &DlPropsSpr(), &DlLinks(), &DlProps()}) d->Reset();
}

// ---- TLinkObj ----------------------------------------------------------------------------

void TLinkObj::Run(const QString& text, bool withAll)
{
    // withAll chooses the parameters: the whole object for an insert or an update, the ID alone
    // for a delete. SetParams is the one of the derived class, which knows its columns.
    TStorData& d = stor_.Get();
    auto q = Query(d.TblInfo().Database, text, {});
    if (withAll) {
        SetParams(*q);
        // A column the object does not keep is written empty.
        for (int i = 0; i < q->Params().Count(); ++i)
            if (!q->Params()[i].Bound()) q->Params()[i].Clear();
    } else {
        SetIdParam(*q);
    }
    q->ExecSQL();
}

// The caller sets Id beforehand. A missing row raises ELinks; otherwise ReadFields of the derived
// class fills the object and, for a kind or a link, its properties too.
void TLinkObj::Load()
{
    TStorData& d = stor_.Get();
    auto q = Query(d.TblInfo().Database, d.SelectText(), {});
    SetIdParam(*q);
    q->Open();
    if (q->Eof()) throw ELinks(T(DocLinksText::NotFound));
    ReadFields(*q);
}

void TLinkObj::Save()
{
    TStorData& d = stor_.Get();
    // Stored decides between update and insert. A new object takes a fresh identifier, so a value
    // its Id held before is replaced.
    if (Stored) {
        Run(d.UpdateText(), true);
        return;
    }
    const TTblInfo& info = d.TblInfo();
    const qint32 previous = Id;
    // Must come before Run, which writes Id as one of the parameters.
    Id = qint32(GetTblServices().NewId(info.PhysicalName, info.Database, info.FieldNameByAlias(QStringLiteral("ID")), 1));
    try {
        Run(d.InsertText(), true);
    } catch (...) {
        // After a failed insert the object is as it was, not stored and with its former Id.
        Id = previous;
        throw;
    }
    Stored = true;
}

// Does nothing for an object without a row or when really is false. Id keeps its value after the
// delete, but as Stored is cleared, a later Save inserts the object again under a new identifier.
void TLinkObj::Delete(bool really)
{
    if (!really || !Stored) return;
    Run(stor_.Get().DeleteText(), false);
    Stored = false;
}

void TLinkObj::SetIdParam(TQuery& query) { query.ParamByName(QStringLiteral("ID")).SetAsInteger(Id); }

void TLinkObj::ReadFields(TDataSet& dataSet)
{
    Id = IntOf(dataSet, "ID");
    // From here on Save updates the row and Delete removes it, which is right only for data that
    // came from the table.
    Stored = true;
}

// ---- TDocLinkProperty --------------------------------------------------------------------

TDocLinkProperty::TDocLinkProperty() : TLinkObj(DlPropsSpr()) {}

// Rows of DL_PROPS name their description in PROPERTY_ID, so one recorded value is enough to
// refuse. A description that was never saved has no such rows and passes without a query.
void TDocLinkProperty::CheckDelete() const
{
    if (Stored && CountRows(DlProps().Get().TblInfo(), QStringLiteral("PROPERTY_ID"), Id) > 0)
        throw ELinks(T(DocLinksText::PropertyInUseHead) + NAME + T(DocLinksText::PropertyInUseTail));
}

// The check runs even when really is false, which makes such a call a test: it raises ELinks or
// returns with nothing changed.
void TDocLinkProperty::Delete(bool really)
{
    CheckDelete();
    TLinkObj::Delete(really);
}

void TDocLinkProperty::SetParams(TQuery& q)
{
    SetInt(q, "ID", Id);
    SetInt(q, "LINK_ID_EX", LINK_ID_EX);
    SetText(q, "NAME", NAME);
    SetText(q, "DESCRIPTION", DESCRIPTION);
    SetText(q, "FORMULA", FORMULA);
}

void TDocLinkProperty::ReadFields(TDataSet& ds)
{
    LINK_ID_EX = IntOf(ds, "LINK_ID_EX");
    NAME = TextOf(ds, "NAME");
    DESCRIPTION = TextOf(ds, "DESCRIPTION");
    FORMULA = TextOf(ds, "FORMULA");
    TLinkObj::ReadFields(ds);
}

// ---- TDocLink ----------------------------------------------------------------------------

TDocLink::TDocLink() : TLinkObj(DlLinksSpr()) {}

void TDocLink::SetParams(TQuery& q)
{
    SetInt(q, "ID", Id);
    SetInt(q, "LINK_ID", LINK_ID);
    SetInt(q, "MASTER_TYPE", MASTER_TYPE);
    SetInt(q, "SLAVE_TYPE", SLAVE_TYPE);
    SetText(q, "DESCRIPTION", DESCRIPTION);
    // Written as 1 or 0, which FlagOf reads back as a number.
    SetInt(q, "AUTO_SAVE", AUTO_SAVE ? 1 : 0);
    // Written as it was read, so that saving a kind never clears its ban.
    SetInt(q, "STATE", STATE);
}

void TDocLink::ReadFields(TDataSet& ds)
{
    LINK_ID = IntOf(ds, "LINK_ID");
    MASTER_TYPE = IntOf(ds, "MASTER_TYPE");
    SLAVE_TYPE = IntOf(ds, "SLAVE_TYPE");
    DESCRIPTION = TextOf(ds, "DESCRIPTION");
    AUTO_SAVE = BoolOf(ds, "AUTO_SAVE");
    STATE = IntOf(ds, "STATE");
    // Sets Id, to which the property query below is bound; called any later, the query would fetch
    // the properties of the former Id.
    TLinkObj::ReadFields(ds);
    const TTblInfo& props = DlPropsSpr().Get().TblInfo();
    auto q = Open(props.Database,
                  QLatin1String("select ") + SelectList(props) + QLatin1String(" from ") + Table(props) +
                      QLatin1String(" where ") + Field(props, QStringLiteral("LINK_ID_EX")) + QLatin1String(" = :V"),
                  {{QStringLiteral("V"), Id}});
    // The rows replace what the object held, so reading a kind twice does not double its
    // properties.
    ClearProperties();
    for (q->First(); !q->Eof(); q->Next()) AddProperty().ReadFields(*q);
}

// A kind not marked as stored is loaded by its Id first, which raises ELinks when there is no such
// row. A stored kind is counted from memory, without a query.
int TDocLink::PropertyCount()
{
    if (!Stored) Load();
    return int(properties_.size());
}

TDocLinkProperty& TDocLink::AddProperty()
{
    auto p = std::make_unique<TDocLinkProperty>();
    // In a new kind this is not yet the final value; Save binds each property again once the kind
    // has its identifier.
    p->LINK_ID_EX = Id;
    properties_.push_back(std::move(p));
    return *properties_.back();
}

// at() raises for an index out of range, including a negative one, which becomes a huge size_t. As
// Delete also raises for a property in use, the list is shortened only after a delete that
// succeeded.
void TDocLink::DeleteProperty(int index)
{
    properties_.at(size_t(index))->Delete(true);
    properties_.erase(properties_.begin() + index);
}

// Each property checks its own use, so a single one with recorded values stops the run, and the
// transaction begun for it is rolled back.
void TDocLink::DeleteAllProperties() { DeleteAllOf(properties_, Stor().Get().TblInfo().Database); }

void TDocLink::Save()
{
    // The base method is named outright; a plain Save() would call this method again without end.
    SaveWithProperties(Stored, Id, properties_, Stor().Get().TblInfo().Database, [this] { TLinkObj::Save(); },
                       [this](TDocLinkProperty& p) { p.LINK_ID_EX = Id; });
}

// Links name their kind in LINK_ID_EX, so one link is enough to refuse. KindBeforeDelete puts the
// same question for a row deleted in the book.
void TDocLink::CheckDelete() const
{
    if (Stored && CountRows(DlLinks().Get().TblInfo(), QStringLiteral("LINK_ID_EX"), Id) > 0)
        throw ELinks(T(DocLinksText::KindInUse));
}

// A kind without a row is passed over before any check. For a stored one the use is checked even
// when really is false, so that such a call only asks whether the delete is allowed.
void TDocLink::Delete(bool really)
{
    if (!Stored) return;
    CheckDelete();
    if (!really) return;
    InTransaction(Stor().Get().TblInfo().Database, [&] {
        // The properties go while the row they name in LINK_ID_EX still exists, and a refusal by
        // one of them keeps the kind as well.
        DeleteAllProperties();
        TLinkObj::Delete(true);
    });
}

// ---- TFixDocLinkProperty -----------------------------------------------------------------

TFixDocLinkProperty::TFixDocLinkProperty() : TLinkObj(DlProps()) {}

void TFixDocLinkProperty::SetParams(TQuery& q)
{
    SetInt(q, "ID", Id);
    SetInt(q, "ID_DOCS_LINKS", ID_DOCS_LINKS);
    SetInt(q, "PROPERTY_ID", PROPERTY_ID);
    // The value is kept as text, whatever type the formula gave.
    SetText(q, "PROP_VALUE", PROP_VALUE);
}

void TFixDocLinkProperty::ReadFields(TDataSet& ds)
{
    ID_DOCS_LINKS = IntOf(ds, "ID_DOCS_LINKS");
    PROPERTY_ID = IntOf(ds, "PROPERTY_ID");
    PROP_VALUE = TextOf(ds, "PROP_VALUE");
    TLinkObj::ReadFields(ds);
}

// ---- TFixDocLink -------------------------------------------------------------------------

TFixDocLink::TFixDocLink() : TLinkObj(DlLinks()) {}

void TFixDocLink::SetParams(TQuery& q)
{
    SetInt(q, "ID", Id);
    SetInt(q, "MASTER_DOC_ID", MASTER_DOC_ID);
    SetInt(q, "MASTER_TYP_D", MASTER_TYP_D);
    SetInt(q, "LINK_ID", LINK_ID);
    SetInt(q, "LINK_ID_EX", LINK_ID_EX);
    SetInt(q, "SLAVE_DOC_ID", SLAVE_DOC_ID);
    SetInt(q, "SLAVE_TYP_D", SLAVE_TYP_D);
    SetText(q, "SLAVE_NUM", SLAVE_NUM);
    if (TParam* p = q.Params().FindParam(QStringLiteral("SLAVE_DATE"))) p->SetAsDateTime(SLAVE_DATE);
}

void TFixDocLink::ReadFields(TDataSet& ds)
{
    MASTER_DOC_ID = IntOf(ds, "MASTER_DOC_ID");
    MASTER_TYP_D = IntOf(ds, "MASTER_TYP_D");
    LINK_ID = IntOf(ds, "LINK_ID");
    LINK_ID_EX = IntOf(ds, "LINK_ID_EX");
    SLAVE_DOC_ID = IntOf(ds, "SLAVE_DOC_ID");
    SLAVE_TYP_D = IntOf(ds, "SLAVE_TYP_D");
    SLAVE_NUM = TextOf(ds, "SLAVE_NUM");
    TField& date = ds.FieldByName(QStringLiteral("SLAVE_DATE"));
    SLAVE_DATE = date.IsNull() ? TDateTime() : date.AsDateTime();
    TLinkObj::ReadFields(ds);
    // PrepareFixedLink gives a link without a kind no values, so the query for them is spared.
    if (LINK_ID_EX == 0) return;
    const TTblInfo& props = DlProps().Get().TblInfo();
    auto q = Open(props.Database,
                  QLatin1String("select ") + SelectList(props, QStringLiteral("DLP.")) + QLatin1String(" from ") +
                      Table(props) + QLatin1String(" DLP where DLP.") + Field(props, QStringLiteral("ID_DOCS_LINKS")) +
                      QLatin1String(" = :V"),
                  {{QStringLiteral("V"), Id}});
    // As with a kind, values already in the object give way to those of the table.
    ClearProperties();
    for (q->First(); !q->Eof(); q->Next()) AddProperty().ReadFields(*q);
}

// The value is not bound to the link here: ID_DOCS_LINKS is set in Save, after the link has got
// its Id.
TFixDocLinkProperty& TFixDocLink::AddProperty()
{
    properties_.push_back(std::make_unique<TFixDocLinkProperty>());
    return *properties_.back();
}

void TFixDocLink::DeleteAllProperties() { DeleteAllOf(properties_, DlProps().Get().TblInfo().Database); }

void TFixDocLink::Save()
{
    SaveWithProperties(Stored, Id, properties_, Stor().Get().TblInfo().Database, [this] { TLinkObj::Save(); },
                       [this](TFixDocLinkProperty& p) { p.ID_DOCS_LINKS = Id; });
}

// Makes no check of use, unlike the delete of a kind. The values go first and the link's row after
// them, in one transaction, so an error leaves both in the table.
void TFixDocLink::Delete(bool really)
{
    if (!really || !Stored) return;
    InTransaction(Stor().Get().TblInfo().Database, [&] {
        DeleteAllProperties();
        TLinkObj::Delete(true);
    });
}

void TFixDocLink::FillFromDocLink(TDocLink& kind, qint32 masterId, qint32 slaveId)
{
    // LINK_ID_EX below takes the kind's Id, which points at something only when the kind has a
    // row.
    if (!kind.Stored) throw ELinks(T(DocLinksText::SaveKindFirst));
    MASTER_DOC_ID = masterId;
    MASTER_TYP_D = kind.MASTER_TYPE;
    LINK_ID = kind.LINK_ID;
    LINK_ID_EX = kind.Id;
    SLAVE_DOC_ID = slaveId;
    SLAVE_TYP_D = kind.SLAVE_TYPE;
    // Comes last because the formulas read the register rows named by the document fields set
    // above. SLAVE_NUM and SLAVE_DATE are not touched here; NewFixDocLink fills them.
    ComputeFixedLinkProperties(*this, &kind);
}

// ---- link types --------------------------------------------------------------------------

void TLink::CheckDelete() const
{
    // Kinds are asked before links, so a type used by both is refused with the text about kinds.
    if (CountRows(DlLinksSpr().Get().TblInfo(), QStringLiteral("LINK_ID"), ID) > 0)
        throw ELinks(T(DocLinksText::TypeHead) + NAME + T(DocLinksText::TypeUsedInKinds));
    // Links are counted apart from kinds because a link can be fixed under a type alone, with no
    // kind between them.
    if (CountRows(DlLinks().Get().TblInfo(), QStringLiteral("LINK_ID"), ID) > 0)
        throw ELinks(T(DocLinksText::TypeHead) + NAME + T(DocLinksText::TypeUsedInLinks));
}

TLinkMan& LinkMan()
{
    static TLinkMan man;
    return man;
}

void TLinkMan::LoadTypes()
{
    if (loaded_) return;
    try {
        // Filled aside and moved in only when complete, so an error halfway never leaves a partial
        // list that passes for loaded.
        std::vector<std::unique_ptr<TLink>> types;
        TStorData& d = DlTypesSpr().Get();
        auto q = Open(d.TblInfo().Database, d.SelectText(), {});
        for (q->First(); !q->Eof(); q->Next()) {
            auto t = std::make_unique<TLink>();
            t->NAME = TextOf(*q, "NAME");
            t->LINK_TYPE = IntOf(*q, "LINK_TYPE");
            t->CONTROL_LEVEL = IntOf(*q, "CONTROL_LEVEL");
            t->AUTO_SAVE = BoolOf(*q, "AUTO_SAVE");
            t->OWNER_ID = IntOf(*q, "OWNER_ID");
            t->ID = IntOf(*q, "ID");
            types.push_back(std::move(t));
        }
        types_ = std::move(types);
        loaded_ = true;
    } catch (const EAbort&) {
        // An abort goes on to the caller without a warning box.
        throw;
    } catch (const std::exception& e) {
        // Unloaded, so the next request reads the book again once it is mended.
        types_.clear();
        ResetDocLinkTables();
        // The failure is shown and not raised. The callers then search an empty list: GetLinkType
        // raises its own ELinks and FindLinkType returns null.
        WarningBox(ApplicationTitle(), T(DocLinksText::LoadTypesHead) + ExceptionText(e) + T(DocLinksText::LoadTypesTail));
    }
}

void TLinkMan::Reset()
{
    loaded_ = false;
    // The list owns the types, so references from GetLinkType and pointers from FindLinkType end
    // here. They must not be kept across a change to the book of types, whose handlers call Reset.
    types_.clear();
}

// Searches by ID, the identifier of the row, and raises when there is none; FindLinkType searches
// by the code in LINK_TYPE and returns null.
const TLink& TLinkMan::GetLinkType(qint32 id)
{
    LoadTypes();
    for (const auto& t : types_)
        if (t->ID == id) return *t;
    throw ELinks(T(DocLinksText::NoLinkType) + QString::number(id));
}

const TLink* TLinkMan::FindLinkType(qint32 code)
{
    LoadTypes();
    // When two types carry the same code, the one read first is returned.
    for (const auto& t : types_)
        if (t->LINK_TYPE == code) return t.get();
    return nullptr;
}

std::unique_ptr<TDocLink> TLinkMan::LoadDocLinkById(qint32 id)
{
    auto k = std::make_unique<TDocLink>();
    k->Id = id;
    k->Load();
    return k;
}

std::unique_ptr<TDocLinkProperty> TLinkMan::LoadDocLinkProperty(qint32 id)
{
    auto p = std::make_unique<TDocLinkProperty>();
    p->Id = id;
    p->Load();
    return p;
}

std::unique_ptr<TDocLink> TLinkMan::LoadDocLinkByTypeId(qint32 masterType, qint32 slaveType, qint32 typeId,
                                                        bool refuseForbidden)
{
    const TTblInfo& kinds = DlLinksSpr().Get().TblInfo();
    qint32 id = 0, state = 0;
    bool found = false;
    {
        // Only the identifier and the state are read at first; the kind and its properties are
        // loaded once the state has been judged.
        auto q = Open(kinds.Database,
                      QLatin1String("select DL.") + Field(kinds, QStringLiteral("ID")) + QLatin1String(", DL.") +
                          Field(kinds, QStringLiteral("STATE")) + QLatin1String(" from ") + Table(kinds) +
                          QLatin1String(" DL  where DL.") + Field(kinds, QStringLiteral("MASTER_TYPE")) +
                          QLatin1String(" = :M and DL.") + Field(kinds, QStringLiteral("SLAVE_TYPE")) +
                          QLatin1String(" = :S and DL.") + Field(kinds, QStringLiteral("LINK_ID")) + QLatin1String(" = :L"),
                      {{QStringLiteral("M"), masterType}, {QStringLiteral("S"), slaveType}, {QStringLiteral("L"), typeId}});
        if (!q->Eof()) {
            found = true;
            id = q->Fields()[0].AsInteger();
            state = q->Fields()[1].IsNull() ? 0 : q->Fields()[1].AsInteger();
        }
    }
    // A STATE other than 0 is a ban, but it is refused here only on request. PrepareFixedLink
    // passes false and judges the state itself, because there the ban can be overridden.
    if (!found || (refuseForbidden && state != 0))
        throw ELinks(PairText(KindHead(GetLinkType(typeId).NAME), !found, masterType, slaveType));
    return LoadDocLinkById(id);
}

// ---- operations --------------------------------------------------------------------------

std::unique_ptr<TDocLink> LoadDocLink(qint32 masterType, qint32 slaveType, qint32 code, bool refuseForbidden)
{
    // Takes the type by its code where LoadDocLinkByTypeId takes the identifier of the type's row,
    // hence the join: LINK_ID of the kind leads to ID of the type, whose LINK_TYPE is compared
    // with the code.
    const TTblInfo& kinds = DlLinksSpr().Get().TblInfo();
    const TTblInfo& types = DlTypesSpr().Get().TblInfo();
    qint32 id = 0, state = 0;
    bool found = false;
    {
        auto q = Open(kinds.Database,
                      QLatin1String("select DL.") + Field(kinds, QStringLiteral("ID")) + QLatin1String(", DL.") +
                          Field(kinds, QStringLiteral("STATE")) + QLatin1String(" from ") + Table(kinds) +
                          QLatin1String(" DL,") + Table(types) + QLatin1String(" L where DL.") +
                          Field(kinds, QStringLiteral("MASTER_TYPE")) + QLatin1String(" = :M and DL.") +
                          Field(kinds, QStringLiteral("SLAVE_TYPE")) + QLatin1String(" = :S and DL.") +
                          Field(kinds, QStringLiteral("LINK_ID")) + QLatin1String(" = L.") +
                          Field(types, QStringLiteral("ID")) + QLatin1String(" and L.") +
                          Field(types, QStringLiteral("LINK_TYPE")) + QLatin1String(" = :C"),
                      {{QStringLiteral("M"), masterType}, {QStringLiteral("S"), slaveType}, {QStringLiteral("C"), code}});
        if (!q->Eof()) {
            found = true;
            id = q->Fields()[0].AsInteger();
            state = q->Fields()[1].IsNull() ? 0 : q->Fields()[1].AsInteger();
        }
    }
    if (!found || (refuseForbidden && state != 0)) {
        const TLink* type = LinkMan().FindLinkType(code);
        // A code that the book of types does not know has no name to show, so the text quotes the
        // number itself.
        const QString head = type ? KindHead(type->NAME) : T(DocLinksText::CodeHead) + QString::number(code);
        throw ELinks(PairText(head, !found, masterType, slaveType));
    }
    return LinkMan().LoadDocLinkById(id);
}

namespace {

// The settings of the document type and the description of its register's table.
void ReadRegisterOf(qint32 type, TReeInfo& ree, TTblInfo& info)
{
    // A copy, so that the refusal below names the type as it was asked for, whatever the call does
    // with its argument.
    qint32 code = type;
    if (!GetReeInfo(code, riQuiet, ree))
        throw ELinks(T(DocLinksText::NoDocTypeHead) + QString::number(type) + T(DocLinksText::NoDocTypeTail));
    const QString tfAlias = ree.NAME_R.trimmed();
    // ree is filled by now, so a caller that catches this error can still name the document type;
    // DocDependants relies on that.
    if (tfAlias.isEmpty()) throw ELinks(ree.NAME_D.trimmed() + T(DocLinksText::NoRegister));
    // The register is a table form: its alias leads to the form's item, the item to the alias of
    // the table, and that to the description.
    TTfItem* item = GetTfMan()->FindItem(tfAlias);
    if (!item) throw ETfError(12011, tfAlias);
    GetTblMan()->ReadTblInfo(item->TblAlias, info);
}

std::unique_ptr<TQuery> OpenRegisterRow(const TTblInfo& info, qint32 id)
{
    // The columns keep their physical names here, unlike those of SelectList, so the reader has to
    // go through the description to find a field.
    return Open(info.Database,
                QLatin1String("select * from ") + Table(info) + QLatin1String(" where ") + Field(info, QStringLiteral("ID")) +
                    QLatin1String(" = :ID"),
                {{QStringLiteral("ID"), id}});
}

}  // namespace

// A document that does not exist is no error: the query comes back open and at its end. A type
// that is unknown or has no register raises.
std::unique_ptr<TQuery> OpenDocRecord(qint32 id, qint32 type)
{
    TReeInfo ree;
    TTblInfo info;
    ReadRegisterOf(type, ree, info);
    return OpenRegisterRow(info, id);
}

// Works in two passes. The slaves are collected from the link table in the order of the links'
// IDs, and then each is looked up in the register of its own type, which may be another table in
// another database. One unreadable register costs only the details of its own label.
QStringList DocDependants(qint32 id, qint32 type)
{
    const TTblInfo& links = DlLinks().Get().TblInfo();
    struct TSlave {
        qint32 Id, Type;
        TLinkSlaveMark Mark;
    };
    std::vector<TSlave> slaves;
    {
        auto q = Open(links.Database,
                      QLatin1String("select ") + SelectList(links, QStringLiteral("DL.")) + QLatin1String(" from ") +
                          Table(links) + QLatin1String(" DL where DL.") + Field(links, QStringLiteral("MASTER_TYP_D")) +
                          QLatin1String(" = :T and DL.") + Field(links, QStringLiteral("MASTER_DOC_ID")) +
                          QLatin1String(" = :I order by DL.") + Field(links, QStringLiteral("ID")),
                      {{QStringLiteral("T"), type}, {QStringLiteral("I"), id}});
        for (q->First(); !q->Eof(); q->Next()) {
            TFixDocLink link;
            link.ReadFields(*q);
            // A document linked to itself does not depend on another one, so it is left out.
            if (link.SLAVE_DOC_ID == id && link.SLAVE_TYP_D == type) continue;
            slaves.push_back({link.SLAVE_DOC_ID, link.SLAVE_TYP_D, {link.SLAVE_NUM.trimmed(), link.SLAVE_DATE}});
        }
    }
    QStringList out;
    for (const TSlave& slave : slaves) {
        TReeInfo ree;
        TTblInfo info;
        // The bare type number serves as the name until the settings of the type give a better
        // one.
        QString name = QString::number(slave.Type);
        TLinkSlaveMark mark = slave.Mark;
        try {
            ReadRegisterOf(slave.Type, ree, info);
            name = ree.NAME_D.trimmed();
            auto row = OpenRegisterRow(info, slave.Id);
            // A link left behind by a document that is gone holds nothing up.
            if (row->Eof()) continue;
            // The row as it stands now names the document, whatever the link remembered.
            const auto fieldOf = [&](const char* place) -> TField* {
                const TTblField* f = info.FindFieldByArrayElement(QLatin1String(place));
                return f ? row->FindField(f->FieldName.trimmed()) : nullptr;
            };
            // Registers differ in their column names, so number and date are found by the array
            // place their description gives. A missing or null field leaves the mark taken from
            // the link.
            if (TField* num = fieldOf("DOC@NOM_D"); num && !num->IsNull()) mark.Num = num->AsString().trimmed();
            if (TField* date = fieldOf("DOC@DATA_D"); date && !date->IsNull()) mark.Date = date->AsDateTime();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            // A type kept in no register cannot be read: the link's own marks name it.
            if (!ree.NAME_D.trimmed().isEmpty()) name = ree.NAME_D.trimmed();
        }
        QString label = name + T(DocLinksText::NumberSign) + mark.Num;
        // A TDateTime of 0 is the unset value, so the label then ends after the number.
        if (double(mark.Date) != 0) label += T(DocLinksText::DatedOn) + DateToStr(mark.Date);
        out << label;
    }
    return out;
}

void ComputeFixedLinkProperties(TFixDocLink& link, TDocLink* kind)
{
    // Clears the values in the table as well as in the object, so computing twice does not add a
    // second set. Values not yet stored have no row and are just dropped from the list.
    link.DeleteAllProperties();
    if (!kind) return;
    link.LINK_ID_EX = kind->Id;
    const int count = kind->PropertyCount();
    // Declared before ev on purpose: the evaluator works on these queries through plain pointers,
    // and locals are destroyed in reverse order, so the rows outlive it.
    std::unique_ptr<TQuery> master, slave;
    TEvaluate ev;
    ev.Flags |= TEvaluate::efDottedNames;
    for (int i = 0; i < count; ++i) {
        TDocLinkProperty& desc = kind->Property(i);
        // Made before the formula is looked at, so each described property has its value in the
        // link, if only an empty one.
        TFixDocLinkProperty& value = link.AddProperty();
        value.PROPERTY_ID = desc.Id;
        if (desc.FORMULA.trimmed().isEmpty()) continue;
        // master also marks that the evaluator is set up. With three properties of which only the
        // second has a formula, the registers are opened at i = 1 and three values result, the
        // first and third of them empty. A kind without formulas never touches the registers.
        if (!master) {
            // The register rows, read once the first formula needs them.
            master = OpenDocRecord(link.MASTER_DOC_ID, link.MASTER_TYP_D);
            slave = OpenDocRecord(link.SLAVE_DOC_ID, link.SLAVE_TYP_D);
            // A property formula reads the two rows and the plain functions only: nothing that
            // runs procedures or moves counters while a link is fixed.
            ev.RemoveIdsByName(QStringLiteral("BP"), false);
            auto* masterIds = new TEvIdsDB(QString());
            // MASTER and SLAVE are the names by which formulas tell the two rows apart.
            masterIds->AddDataSet(master.get(), TEvSId(QStringLiteral("MASTER")));
            ev.AddIds(masterIds, true, true);
            auto* slaveIds = new TEvIdsDB(QString());
            slaveIds->AddDataSet(slave.get(), TEvSId(QStringLiteral("SLAVE")));
            ev.AddIds(slaveIds, true, true);
        }
        try {
            ev.CalcText(desc.FORMULA);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // One failing formula stops the whole link; the property's name tells which formula it
            // was.
            throw ELinks(T(DocLinksText::FormulaError) + desc.NAME + QStringLiteral(":\n") + ExceptionText(e));
        }
        value.PROP_VALUE = ev.Result.AsString();
    }
}

// Fills the link without saving it, and the result says whether it is to be saved. False means
// that links of this pair are not fixed automatically; EFixNotPosible means that a rule stands
// against the link, one that force overrides.
bool PrepareFixedLink(TFixDocLink& link, const TLink& type, qint32 masterId, qint32 masterType, qint32 slaveId,
                      qint32 slaveType, bool force)
{
    std::unique_ptr<TDocLink> kind;
    try {
        // Called without the refusal, so a banned kind is returned here and judged below.
        kind = LinkMan().LoadDocLinkByTypeId(masterType, slaveType, type.ID, false);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // A kind that cannot be loaded, for whatever reason, is treated like a missing one, and
        // the rules of the type apply.
        kind.reset();
    }
    const QString head = KindHead(type.NAME);
    if (kind) {
        // An existing kind decides alone: the type's AUTO_SAVE and CONTROL_LEVEL count only for a
        // pair without one. AUTO_SAVE is asked before the ban, so a banned kind that is not saved
        // automatically gives a quiet false and no error.
        if (!kind->AUTO_SAVE) return false;
        if (!force && kind->STATE != 0) throw EFixNotPosible(PairText(head, false, masterType, slaveType));
        link.FillFromDocLink(*kind, masterId, slaveId);
        return true;
    }
    if (!type.AUTO_SAVE) return false;
    // With no kind and AUTO_SAVE set, a CONTROL_LEVEL of 0 lets the link through. At 1 the call
    // raises when force is false and goes on to fill the link when it is true.
    if (!force && type.CONTROL_LEVEL != 0) throw EFixNotPosible(PairText(head, true, masterType, slaveType));
    link.MASTER_DOC_ID = masterId;
    link.MASTER_TYP_D = masterType;
    link.LINK_ID = type.ID;
    // 0 marks a link without a kind; ReadFields then looks for no values.
    link.LINK_ID_EX = 0;
    link.SLAVE_DOC_ID = slaveId;
    link.SLAVE_TYP_D = slaveType;
    // Without a kind this only removes values the link may still hold.
    ComputeFixedLinkProperties(link, nullptr);
    return true;
}

// The caller gets a link in either case. When nothing was to be fixed it is unsaved, so Stored
// tells the two outcomes apart.
std::unique_ptr<TFixDocLink> NewFixDocLink(const TLink& type, qint32 masterId, qint32 masterType, qint32 slaveId,
                                           qint32 slaveType, bool force, const TLinkSlaveMark& slave)
{
    auto link = std::make_unique<TFixDocLink>();
    if (PrepareFixedLink(*link, type, masterId, masterType, slaveId, slaveType, force)) {
        link->SLAVE_NUM = slave.Num;
        link->SLAVE_DATE = slave.Date;
        link->Save();
    }
    return link;
}

void DeleteDocLinks(qint32 id, qint32 type)
{
    try {
        const TTblInfo& links = DlLinks().Get().TblInfo();
        const auto f = [&](const char* alias) { return QLatin1String(" DL.") + Field(links, QLatin1String(alias)); };
        // Takes the links on both sides, those where the document is the slave and those where it
        // is the master. One condition with an or, not two statements, so a link that names the
        // document on both sides is read and deleted once.
        DeleteLinkRows(QLatin1String("select ") + SelectList(links, QStringLiteral("DL.")) + QLatin1String(" from ") +
                           Table(links) + QLatin1String(" DL  where (") + f("SLAVE_TYP_D") + QLatin1String(" = :T and") +
                           f("SLAVE_DOC_ID") + QLatin1String(" = :I) or (") + f("MASTER_TYP_D") +
                           QLatin1String(" = :T and") + f("MASTER_DOC_ID") + QLatin1String(" = :I)"),
                       {{QStringLiteral("T"), type}, {QStringLiteral("I"), id}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw ELinks(T(DocLinksText::DeleteError) + ExceptionText(e));
    }
}

namespace {

// The statement of the links of the type code in which the document of :T and :I is the slave.
QString SlaveLinksSql()
{
    const TTblInfo& links = DlLinks().Get().TblInfo();
    const TTblInfo& types = DlTypesSpr().Get().TblInfo();
    return QLatin1String("select ") + SelectList(links, QStringLiteral("DL.")) + QLatin1String(" from ") +
                       Table(links) + QLatin1String(" DL,") + Table(types) + QLatin1String(" L where DL.") +
                       Field(links, QStringLiteral("SLAVE_TYP_D")) + QLatin1String(" = :T and DL.") +
                       Field(links, QStringLiteral("SLAVE_DOC_ID")) + QLatin1String(" = :I and DL.") +
                       Field(links, QStringLiteral("LINK_ID")) + QLatin1String(" = L.") + Field(types, QStringLiteral("ID")) +
                       QLatin1String(" and L.") + Field(types, QStringLiteral("LINK_TYPE")) + QLatin1String(" = :C");
}

}  // namespace

// Narrower than DeleteDocLinks: only links of the one type code go, and only those in which the
// document is the slave. Links to its own slaves stay, and errors pass through without an added
// heading.
void DeleteSlaveDocLinks(qint32 code, qint32 id, qint32 type)
{
    DeleteLinkRows(SlaveLinksSql(), {{QStringLiteral("T"), type}, {QStringLiteral("I"), id}, {QStringLiteral("C"), code}});
}

// mode says what happens when a rule stands against the link: 0 fixes it regardless, 1 asks the
// user, and other values give it up silently. It is passed by reference so that an answer can hold
// for the caller's next calls.
void FixDocLinkUnderControl(const TLink& type, int& mode, qint32 masterId, qint32 masterType, qint32 slaveId,
                            qint32 slaveType, const TLinkSlaveMark& slave)
{
    if (mode != 0) {
        try {
            // The first attempt is not forced. A refusal comes from PrepareFixedLink, before
            // anything is saved, so the forced call at the end starts afresh.
            NewFixDocLink(type, masterId, masterType, slaveId, slaveType, false, slave);
            return;
        } catch (const EFixNotPosible& e) {
            if (mode != 1) return;
            if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), e.Message() + T(DocLinksText::FixAnyway),
                                     mbYes | mbNo, mrYes) != mrYes)
                return;
            // One Yes covers the rest of a run. With mode 1 and three bases that are not allowed,
            // Yes at the first fixes it and sets 0, and the other two are fixed without a
            // question; after a No mode stays 1 and the next base asks again.
            mode = 0;
        }
    }
    NewFixDocLink(type, masterId, masterType, slaveId, slaveType, true, slave);
}

namespace {

bool LinksDescribed()
{
    // The order matters: the description of the link table is read for the last test only when its
    // item was found.
    return GetTblMan()->FindItem(DlTypesSpr().TableAlias()) && GetTblMan()->FindItem(DlLinks().TableAlias()) &&
           GetTblMan()->TableExists(DlLinks().Get().TblInfo());
}

qint32 PlaceInt(TMasOb& array, const char* name)
{
    const TMesto* place = array.FindMesto(QLatin1String(name));
    // A place absent from the array reads as 0, which the code below takes as no basis.
    return place ? place->AsInteger() : 0;
}

// The store's side of the links: the basis place and the bases of a new document become
// links of the basis type (and of the advance kinds) from the bases to the document.
class TStoreDocLinks : public TDocLinkServices {
public:
    // A changed basis: the links to the old basis go with the store, and the link to the new
    // one is fixed after the commit, its values computed afresh. Saved again, the old links
    // would go on naming the basis the document no longer has.
    void UpdateSlaveDocLinks(int linkType, int docId, int docType) override
    {
        if (!LinksDescribed()) return;
        DeleteSlaveDocLinks(linkType, docId, docType);
    }

    void FixOsnLinks(TMasOb& array, bool osnChanged, bool newOsn) override
    {
        if (!LinksDescribed()) return;
        try {
            const qint32 docType = PlaceInt(array, "DOC@TYP_D");
            const qint32 docId = PlaceInt(array, "DOC@ID");
            TLinkSlaveMark slave;
            if (const TMesto* num = array.FindMesto(QStringLiteral("DOC@NOM_D"))) slave.Num = num->Value.AsString().trimmed();
            if (const TMesto* date = array.FindMesto(QStringLiteral("DOC@DATA_D")); date && !date->Value.IsBlank())
                slave.Date = TDateTime(date->Value.AsDouble());
            const bool basisPlaces = array.FindMesto(QStringLiteral("OSN@ID")) && array.FindMesto(QStringLiteral("OSN@T_OSN"));
            if (osnChanged && basisPlaces) {
                const qint32 basisId = PlaceInt(array, "OSN@ID");
                const qint32 basisType = PlaceInt(array, "OSN@T_OSN");
                // A document named as its own basis is no link: it would stand as its own master.
                const bool itself = basisId == docId && basisType == docType;
                if (const TLink* type = LinkMan().FindLinkType(olBasis); type && basisId != 0 && basisType != 0 && !itself) {
                    int mode = type->CONTROL_LEVEL;
                    FixDocLinkUnderControl(*type, mode, basisId, basisType, docId, docType, slave);
                }
            }
            // With the link kind olBasis the list is used only when the basis did not change;
            // otherwise the branch above is in charge, and the same basis could be linked twice.
            const TOsnParams* params = TOsnParams::Of(array);
            if (newOsn && params && params->LinkKind != olNone && params->Ids.Count() > 0 &&
                (params->LinkKind != olBasis || !osnChanged)) {
                if (const TLink* type = LinkMan().FindLinkType(params->LinkKind)) {
                    // Declared outside the loop so that one Yes holds for the remaining bases, and
                    // a copy so that the cached type keeps its level.
                    int mode = type->CONTROL_LEVEL;
                    for (int i = 0; i < params->Ids.Count(); ++i) {
                        const qint32 masterId = params->Ids.Text(i).toInt();
                        // The same rule as for the basis place: a document is not made its own
                        // master, while the other bases are still linked.
                        if (masterId == docId && params->BasisType == docType) continue;
                        FixDocLinkUnderControl(*type, mode, masterId, params->BasisType, docId, docType, slave);
                    }
                }
            }
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            // Errors are shown here and do not reach the store; an abort ends the work without a
            // message.
            ShowAppException(e);
        }
    }
};

}  // namespace

void InstallDocLinks()
{
    RegisterDocLinkBooks();
    TOsnParamsSteps& steps = OsnParamsSteps();
    steps.LinkTypeMode = [](int code) -> std::optional<int> {
        // An installation that describes no link types links nothing and asks nothing.
        if (!GetTblMan()->FindItem(DlTypesSpr().TableAlias())) return std::nullopt;
        const TLink* type = LinkMan().FindLinkType(code);
        // An unknown code gets the same answer as a missing book, so the caller can tell no type
        // from a type with level 0.
        if (!type) return std::nullopt;
        return type->CONTROL_LEVEL;
    };
    // Turns the refusal into a text: an empty one means that the kind exists and carries no ban.
    // Exceptions other than ELinks pass through.
    steps.LoadDocLink = [](qint32 masterType, qint32 slaveType, int code) -> QString {
        try {
            LoadDocLink(masterType, slaveType, code, true);
        } catch (const ELinks& e) {
            return e.Message();
        }
        return {};
    };
    // A deleted register document takes its links with it, where links are described and
    // their table is there: an installation made before the links were shipped has the
    // description from its next start but no table yet, and so no link to delete.
    static TStoreDocLinks storeLinks;
    // Only the address is handed over, so the object is static and lives on after this function
    // returns.
    SetDocLinkServices(&storeLinks);
    RegisterDeleteSeams().Dependants = [](qint32 id, qint32 type) -> QStringList {
        // Where links are not described a document has no dependants, and the delete is not held
        // up.
        if (!LinksDescribed()) return {};
        return DocDependants(id, type);
    };
    RegisterDeleteSeams().DeleteDocLinks = [](const QString& id, const QString& type) {
        // Unlike LinksDescribed this asks nothing about the types, which DeleteDocLinks does not
        // read.
        if (!GetTblMan()->FindItem(DlLinks().TableAlias())) return;
        if (!GetTblMan()->TableExists(DlLinks().Get().TblInfo())) return;
        DeleteDocLinks(id.toInt(), type.toInt());
    };
}
