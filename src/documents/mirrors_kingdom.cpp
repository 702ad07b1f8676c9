// Loading the posting schemes of a document action: the choice of the schemes for the
// document, their data sets, and the methods of each moment with their field maps and links.
#include "documents/mirrors_kingdom.h"

#include "common/mvalue_variant.h"
#include "documents/mirrors_texts.h"
#include "formula/ev_error.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_param_values.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/mas_ob.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <algorithm>

namespace {

using namespace MirrorsText;

// Only a "T", with blanks around it ignored, counts as set. A missing field, an empty one and a
// small "t" all read as false.
bool Flag(TField* field) { return field && field->AsString().trimmed() == u"T"; }

bool ContainsThis(const QString& text) { return text.contains(QLatin1String("@THIS"), Qt::CaseInsensitive); }

// One of the five tables read by its description: the stored columns under their physical
// names, each read back by its alias.
class TSchemeTable {
public:
    TSchemeTable(const QString& alias, QString& context) : alias_(alias)
    {
        // The context is set before the description is read. If that read fails, the message built
        // in LoadFirst can name the table concerned.
        context = MText(TableContext) + alias;
        GetTblMan()->ReadTblInfo(alias, info_);
        query_.DatabaseName = info_.Database;
        kind_ = info_.ServerKind;
    }

    QString Select() const
    {
        QStringList columns;
        // Only fields of column kind 0 go into the statement, since the others are not stored
        // columns and the server could not select them.
        for (const auto& field : info_.Fields)
            if (field->ColumnKind == 0) columns << SqlIdentifier(field->FieldName, kind_);
        return QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") +
               SqlIdentifier(info_.PhysicalName.trimmed(), kind_, true);
    }
    QString Column(const QString& alias) const { return SqlIdentifier(info_.FieldNameByAlias(alias), kind_); }
    TQuery& Query() { return query_; }
    void Open(QString& context)
    {
        context = MText(TableContext) + alias_;
        query_.Open();
        // The cached field pointers belong to the earlier result of the query and are dropped once
        // it has been opened anew.
        fields_.clear();
    }
    // Finds a column by alias once and remembers it, so reading many rows does not search the
    // description each time. The field object follows the current row, so the pointer stays good
    // while the query moves. A missing alias is remembered as null, and the readers below turn
    // that into an empty text, 0 or false.
    TField* Field(const QString& alias)
    {
        auto it = std::find_if(fields_.begin(), fields_.end(), [&](const auto& p) { return p.first == alias; });
        if (it != fields_.end()) return it->second;
        const TTblField* desc = info_.FindField(alias);
        TField* field = desc ? query_.FindField(desc->FieldName) : nullptr;
        fields_.emplace_back(alias, field);
        return field;
    }
    QString Text(const QString& alias)
    {
        TField* f = Field(alias);
        return f ? f->AsString() : QString();
    }
    int Integer(const QString& alias)
    {
        TField* f = Field(alias);
        return f && !f->IsNull() ? f->AsInteger() : 0;
    }
    bool IsFlag(const QString& alias) { return Flag(Field(alias)); }
    int Kind() const { return kind_; }

private:
    QString alias_;
    TTblInfo info_;
    TQuery query_;
    int kind_ = 0;
    std::vector<std::pair<QString, TField*>> fields_;
};

// The keys of the schemes bound one by one: ID_MIRRORS IN (:K0,:K1,...).
QString KeyList(TSchemeTable& table, const QStringList& ids)
{
    // The list must not be empty, because "IN ()" is not valid SQL; LoadFirst keeps to this by
    // reading the rows only when a scheme was chosen. The parameter names must agree with those in
    // BindKeys.
    QStringList marks;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString name = QStringLiteral("K%1").arg(i);
        marks << u':' + name;
    }
    QString sql = table.Select() + QStringLiteral(" WHERE ") + table.Column(QStringLiteral("ID_MIRRORS")) +
                  QStringLiteral(" IN (") + marks.join(u',') + u')';
    return sql;
}

void BindKeys(TSchemeTable& table, const QStringList& ids)
{
    // The parameters exist only once the statement has been given to the query, so this comes
    // after the SQL text is complete and before Open.
    for (qsizetype i = 0; i < ids.size(); ++i)
        table.Query().ParamByName(QStringLiteral("K%1").arg(i)).SetAsString(ids[i]);
}

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

// The place of the array that MASOB names among the places the choice counts (values of the
// simple types), or null.
TMesto* CountedPlace(TMasOb& array, const QString& name)
{
    if (Blank(name)) return nullptr;
    TMesto* place = array.FindMesto(name);
    // A place that is found counts only when its full name is exactly the given one, letter case
    // included.
    if (!place || place->FullName() != name) return nullptr;
    switch (place->Value.Type()) {
    case vtNumber:
    case vtString:
    case vtDate:
    case vtLogical:
    case vtInteger:
        return place;
    default:
        return nullptr;
    }
}

}  // namespace

// --- the small collections ---

const TMirrorField* TMirrorFields::FindByName(const QString& name) const
{
    for (const TMirrorField& f : *this)
        if (f.FNAME == name) return &f;
    return nullptr;
}

bool TMirrorDataSet::IsThis() const { return ContainsThis(GET_SOURCE); }

TMirrorDataSet* TMirrorDataSets::FindByID(const QString& id) const
{
    for (const auto& item : *this)
        if (item->ID == id) return item.get();
    return nullptr;
}

TMirrorTableTargets& MirrorTableTargets()
{
    // One set serves the whole program; it is created at the first call and handed out by
    // reference, so changes are seen by everyone who uses it.
    static TMirrorTableTargets targets;
    return targets;
}

// --- schemes ---

TCurvyMirror::TCurvyMirror(TCurvyMirrorsKingdom& kingdom, QString id, int priority, QString name)
    : ID(std::move(id)), PRIORITY(priority), MNAME(std::move(name)), kingdom_(kingdom)
{
}

// ReleaseMethods goes back to the kingdom and walks all its schemes, so a scheme must not outlive
// its kingdom.
TCurvyMirror::~TCurvyMirror() { ReleaseMethods(); }

// Picks the rows of this scheme and moment from those the kingdom has already read. Another moment
// can therefore be loaded without going to the database again. The rows came sorted by NPP, and
// the methods keep that order.
void TCurvyMirror::LoadMethods(const QString& moment)
{
    for (const TMirrorMethodRow& row : kingdom_.MethodRows) {
        if (row.ID_MIRRORS != ID || row.MOMENT != moment) continue;
        auto method = std::make_unique<TMirrorMethod>(*this);
        method->ID = row.ID;
        method->ID_MIRRORS = row.ID_MIRRORS;
        method->NPP = row.NPP;
        method->TYP_M = row.TYP_M;
        method->PROC_NAME = row.PROC_NAME;
        method->ON_EXCEPT = row.ON_EXCEPT;
        method->TABNAME = row.TABNAME;
        method->TABWHERE = row.TABWHERE;
        method->AREFRESH = row.AREFRESH;
        method->MOMENT = row.MOMENT;
        // The reference stays valid after the move, because the method itself stays where it is on
        // the heap. It is added to the list before Prepare, so that ReleaseMethods also covers a
        // method whose Prepare throws.
        TMirrorMethod& m = *method;
        Methods.push_back(std::move(method));
        m.Prepare();
    }
}

// Gives each data set row of the scheme a live data set. It tries, in this order, a set already
// opened for the same source, the array's own set for "@THIS", the grid at a place for another
// source with "@", and finally a stored query opened by name. The order matters, because "@THIS"
// contains the sign that marks a place.
void TCurvyMirror::LoadDataSets()
{
    for (const TMirrorDataSetRow& row : kingdom_.DataSetRows) {
        if (row.ID_MIRRORS != ID) continue;
        auto item = std::make_unique<TMirrorDataSet>();
        item->ID = row.ID;
        item->ID_MIRRORS = row.ID_MIRRORS;
        item->DSNAME = row.DSNAME;
        item->GET_SOURCE = row.GET_SOURCE;
        TMirrorDataSet& ds = *item;
        kingdom_.DataSets.push_back(std::move(item));
        TMasOb* array = kingdom_.Array();
        // The item is already in the list but has no data set yet, so the search finds an earlier
        // one. Two schemes naming the same source thus share one open set.
        if (TMirrorDataSet* shared = kingdom_.FindDataSetBySource(ds.GET_SOURCE); shared && shared != &ds) {
            ds.DataSet = shared->DataSet;
        } else if (ds.IsThis()) {
            ds.DataSet = array ? array->GetDataSet() : nullptr;
        } else if (ds.GET_SOURCE.contains(u'@')) {
            TMesto* place = array ? array->FindMesto(ds.GET_SOURCE) : nullptr;
            // Only a place whose value is of type vtSpecial1 is asked for a grid. Another place,
            // or none, ends in the error below.
            TDataSet* grid = place && place->Value.Type() == vtSpecial1 ? place->GridDataSet() : nullptr;
            if (!grid)
                throw Exception(MText(DataSetBadPlace1) + ds.DSNAME + MText(DataSetBadPlace2) + ds.GET_SOURCE + u'\'');
            ds.DataSet = grid;
        } else {
            if (!QueryMan().FindQuery(ds.GET_SOURCE, 0))
                throw Exception(MText(DataSetBadPlace1) + ds.DSNAME + MText(DataSetBadQuery2) + ds.GET_SOURCE + u'\'');
            try {
                std::unique_ptr<TQueryInfo> info;
                LoadQueryWithValues(info, ds.GET_SOURCE, QString(), QueryMan(), QString());
                // The parameters take their values from the array's current data set, so this has
                // to precede the preparing and opening of the query.
                ResolveQueryParamValues(*info, array ? array->GetDataSet() : nullptr, nullptr);
                auto query = std::make_unique<TQuery>();
                TQueryMan::PrepareQuery(query.get(), *info);
                query->Open();
                // Owned keeps the query in existence and DataSet is the pointer everybody uses.
                // Later items with the same source copy only the pointer, so the query is released
                // once.
                ds.Owned = std::move(query);
                ds.DataSet = ds.Owned.get();
            } catch (const EAbort&) {
                throw;
            } catch (const Exception& e) {
                throw Exception(MText(DataSetOpenFailed) + ds.DSNAME + MText(SchemeTail) + e.Message());
            }
        }
        if (ds.DataSet && !ds.IsThis()) {
            // The first item of a source keeps the state the data set had before any scheme.
            TMirrorDataSet* first = kingdom_.FindDataSetBySource(ds.GET_SOURCE);
            // With two schemes on one grid, the first item saves the user's filter. The second
            // finds that done and saves nothing; otherwise it would keep the cleared filter as the
            // original one.
            if (first == &ds || !first->FilterSaved) {
                ds.SavedFiltered = ds.DataSet->Filtered();
                ds.SavedFilter = ds.DataSet->Filter();
                ds.SavedOnFilterRecord = ds.DataSet->OnFilterRecord;
                ds.FilterSaved = true;
            }
            // The old filter is switched off and emptied, and the new handler accepts no record.
            // The array's own data set does not come here, so the document's current record is not
            // disturbed.
            ds.DataSet->SetFiltered(false);
            ds.DataSet->SetFilter(QString());
            ds.DataSet->OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
        }
        if (ds.DataSet) {
            // The fields become names in formulas under the item's DSNAME. The second name is
            // built from the key, so an item with ID 12 gets "MDS_12". The pointer is kept so that
            // ReleaseDataSets can remove the names again.
            auto* ids = new TEvIdsDB(ds.DataSet, TEvSId(ds.DSNAME), QStringLiteral("MDS_") + ds.ID);
            kingdom_.Evaluator().AddIds(ids, true, true);
            ds.Ids = ids;
        }
    }
}

void TCurvyMirror::ReleaseMethods()
{
    for (const auto& method : Methods) {
        // A target whose name holds "@" is not released here, and neither is a method without one.
        if (method->TABNAME.contains(u'@') || !method->Target) continue;
        // The name is copied first. ForgetTarget then clears the pointer in every method of every
        // scheme that has this table name, so none is left pointing to a target that is gone.
        const QString name = method->TABNAME;
        method->OwnTarget.reset();
        kingdom_.ForgetTarget(name);
    }
    Methods.clear();
}

// --- the scheme set ---

TCurvyMirrorsKingdom::TCurvyMirrorsKingdom()
{
    evaluator_.SetUseTabTran(true);
    evaluator_.Flags |= TEvaluate::efDottedNames;
}

TCurvyMirrorsKingdom::~TCurvyMirrorsKingdom()
{
    // Goes first, while the evaluator still stands, because it takes the data sets' names out of
    // it and puts the changed filters back.
    ReleaseDataSets();
    // Every scheme lets its targets go while all the schemes still stand.
    for (const auto& scheme : Schemes) scheme->ReleaseMethods();
    // The destructors call ReleaseMethods once more and find no methods left, so they do not walk
    // the list of schemes while it is being emptied.
    Schemes.clear();
}

// The first call chooses the schemes and opens their data sets. Later calls only change the
// methods to those of the new moment, and the array and action given then are not looked at.
void TCurvyMirrorsKingdom::Load(TMasOb* array, const QString& action, const QString& moment)
{
    if (!loaded_) {
        LoadFirst(array, action, moment);
        return;
    }
    for (const auto& scheme : Schemes) {
        try {
            // LoadMethods adds to the list, so without this step the methods of the earlier moment
            // would run again with the new ones.
            scheme->ReleaseMethods();
            scheme->LoadMethods(moment);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            throw Exception(MText(SchemeHead) + scheme->MNAME + MText(SchemeTail) + e.Message());
        }
    }
}

void TCurvyMirrorsKingdom::LoadFirst(TMasOb* array, const QString& action, const QString& moment)
{
    loaded_ = true;
    action_ = action;
    // Posting schemes run on every server kind.
    array_ = array;
    if (array_) {
        // The names of the array's places must be known to the evaluator before SelectSchemes
        // compiles the schemes' conditions.
        placeIds_ = MasObToEvIds(*array_, true, 0, false, false, false).release();
        evaluator_.AddIds(placeIds_, true, true);
    }
    QString context;
    try {
        SelectSchemes(context);
        if (!Schemes.empty()) ReadSchemeRows(context);
        // The tables have been read, so an error from here on belongs to a scheme and must not
        // name the last table.
        context.clear();
        for (const auto& scheme : Schemes) {
            try {
                scheme->LoadMethods(moment);
                scheme->LoadDataSets();
            } catch (const EAbort&) {
                throw;
            } catch (const Exception& e) {
                throw Exception(MText(SchemeHead) + scheme->MNAME + MText(SchemeTail) + e.Message());
            }
        }
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        QString text = MText(InitFailed) + e.Message();
        // The context is the table that was being read and is added as a second line. It is empty
        // when the failure had nothing to do with a table.
        if (!context.isEmpty()) text += u'\n' + context;
        throw Exception(text);
    }
}

void TCurvyMirrorsKingdom::SelectSchemes(QString& context)
{
    TSchemeTable mirrors(QStringLiteral("LST_MIRRORS"), context);
    TQuery& q = mirrors.Query();
    // The server narrows the list to active schemes of the action, which is bound as a parameter.
    // The order by PRIORITY and then MNAME becomes the order of Schemes.
    q.SQL << mirrors.Select() + QStringLiteral(" WHERE ") + mirrors.Column(QStringLiteral("IS_ACTIVE")) +
                 QStringLiteral("='T' AND ") + mirrors.Column(QStringLiteral("MACTION")) + QStringLiteral("=:ACTION");
    q.SQL << QStringLiteral(" ORDER BY ") + mirrors.Column(QStringLiteral("PRIORITY")) + QStringLiteral(", ") +
                 mirrors.Column(QStringLiteral("MNAME"));
    q.ParamByName(QStringLiteral("ACTION")).SetAsString(action_);
    mirrors.Open(context);
    context.clear();
    for (; !q.Eof(); q.Next()) {
        // The place condition: no place named, or a place of the document whose value the
        // scheme accepts (any value when MASOBVAL is blank, an empty value only then).
        const QString masob = mirrors.Text(QStringLiteral("MASOB")).trimmed();
        if (!Blank(masob)) {
            // Without an array, or when the place is not found, a scheme that names a place is
            // left out without an error.
            TMesto* place = array_ ? CountedPlace(*array_, masob) : nullptr;
            if (!place) continue;
            const QString wanted = mirrors.Text(QStringLiteral("MASOBVAL"));
            if (!Blank(wanted)) {
                if (place->Value.IsNullOrEmpty()) continue;
                const QString have = MValueToVariant(place->Value).AsString();
                // The values are compared as text with outer blanks removed, so " 5 " matches 5
                // but "05" does not.
                if (wanted.trimmed() != have.trimmed()) continue;
            }
        }
        const QString name = mirrors.Text(QStringLiteral("MNAME"));
        const QString formula = mirrors.Text(QStringLiteral("FORMULA"));
        if (!Blank(formula)) {
            QString failure;
            try {
                const TEvError error = evaluator_.Compile(formula);
                // The evaluator counts positions from 0 and the message from 1, so an error at
                // position 4 is shown as 5.
                if (error.Code != 0)
                    failure = MText(ErrorPosition) + QString::number(error.Pos + 1) + QStringLiteral(".\n") +
                              error.GetMessage() + u'.';
            } catch (const EAbort&) {
                throw;
            } catch (const Exception& e) {
                failure = e.Message() + u'.';
            }
            // The text stays null only when the condition compiled without an error. A faulty
            // condition stops the whole load, while one that is merely false skips its own scheme.
            if (!failure.isNull())
                throw Exception(MText(ConditionFailed) + name + QStringLiteral("'\n") + MText(ByFormula) + formula +
                                QStringLiteral("'\n") + failure);
            if (!evaluator_.Result.AsBool()) continue;
        }
        Schemes.push_back(std::make_unique<TCurvyMirror>(*this, mirrors.Text(QStringLiteral("ID")),
                                                         mirrors.Integer(QStringLiteral("PRIORITY")), name));
    }
}

// Reads the rows of all chosen schemes with one query for each table and keeps them in memory, for
// every moment. Each block ends the life of its query before the next one is opened.
void TCurvyMirrorsKingdom::ReadSchemeRows(QString& context)
{
    QStringList ids;
    for (const auto& scheme : Schemes) ids << scheme->ID;
    const auto open = [&](TSchemeTable& table, bool ordered) {
        table.Query().SQL << KeyList(table, ids);
        // Methods and fields are read in the order of NPP, since their sequence matters; data sets
        // and links come as the server gives them.
        if (ordered) table.Query().SQL << QStringLiteral(" ORDER BY ") + table.Column(QStringLiteral("NPP"));
        BindKeys(table, ids);
        table.Open(context);
    };
    {
        TSchemeTable methods(QStringLiteral("LST_METHODS"), context);
        open(methods, true);
        for (TQuery& q = methods.Query(); !q.Eof(); q.Next()) {
            TMirrorMethodRow row;
            row.ID = methods.Text(QStringLiteral("ID"));
            row.ID_MIRRORS = methods.Text(QStringLiteral("ID_MIRRORS"));
            row.NPP = methods.Integer(QStringLiteral("NPP"));
            row.MOMENT = methods.Text(QStringLiteral("MOMENT"));
            row.TYP_M = methods.Integer(QStringLiteral("TYP_M"));
            row.PROC_NAME = methods.Text(QStringLiteral("PROC_NAME"));
            row.ON_EXCEPT = methods.IsFlag(QStringLiteral("ON_EXCEPT"));
            row.TABNAME = methods.Text(QStringLiteral("TABNAME"));
            row.TABWHERE = methods.Text(QStringLiteral("TABWHERE"));
            row.AREFRESH = methods.IsFlag(QStringLiteral("AREFRESH"));
            MethodRows.push_back(std::move(row));
        }
    }
    {
        TSchemeTable sets(QStringLiteral("LST_MDATASETS"), context);
        open(sets, false);
        for (TQuery& q = sets.Query(); !q.Eof(); q.Next())
            DataSetRows.push_back({sets.Text(QStringLiteral("ID")), sets.Text(QStringLiteral("ID_MIRRORS")),
                                   sets.Text(QStringLiteral("DSNAME")), sets.Text(QStringLiteral("GET_SOURCE"))});
    }
    {
        TSchemeTable links(QStringLiteral("LST_MLINKS"), context);
        open(links, false);
        for (TQuery& q = links.Query(); !q.Eof(); q.Next()) {
            TMirrorLink link;
            link.ID_MIRRORS = links.Text(QStringLiteral("ID_MIRRORS"));
            link.ID_METHODS = links.Text(QStringLiteral("ID_METHODS"));
            link.ID_MDATASETS = links.Text(QStringLiteral("ID_MDATASETS"));
            link.KEYFIELDS = links.Text(QStringLiteral("KEYFIELDS"));
            link.IS_PRIMARY = links.IsFlag(QStringLiteral("IS_PRIMARY"));
            link.AINSERT = links.IsFlag(QStringLiteral("AINSERT"));
            link.ADELETE = links.IsFlag(QStringLiteral("ADELETE"));
            LinkRows.push_back(std::move(link));
        }
    }
    {
        TSchemeTable fields(QStringLiteral("LST_MFIELDS"), context);
        open(fields, true);
        for (TQuery& q = fields.Query(); !q.Eof(); q.Next()) {
            TMirrorField field;
            field.ID_MIRRORS = fields.Text(QStringLiteral("ID_MIRRORS"));
            field.ID_METHODS = fields.Text(QStringLiteral("ID_METHODS"));
            field.NPP = fields.Integer(QStringLiteral("NPP"));
            field.FNAME = fields.Text(QStringLiteral("FNAME"));
            field.FFORMULA = fields.Text(QStringLiteral("FFORMULA"));
            field.IS_SUM = fields.IsFlag(QStringLiteral("IS_SUM"));
            field.UPDATESTR = fields.Text(QStringLiteral("UPDATESTR")).trimmed();
            field.INSERTSTR = fields.Text(QStringLiteral("INSERTSTR")).trimmed();
            FieldRows.push_back(std::move(field));
        }
    }
}

TMirrorDataSet* TCurvyMirrorsKingdom::FindDataSetBySource(const QString& source) const
{
    // An item whose data set is not open yet, or has been forgotten, is passed over. LoadDataSets
    // depends on that when it searches for a set to share.
    for (const auto& item : DataSets)
        if (item->GET_SOURCE == source && item->DataSet) return item.get();
    return nullptr;
}

void TCurvyMirrorsKingdom::ForgetDataSetSource(const QString& source)
{
    // Only the pointers are cleared, in all items of that source, and nothing is closed.
    // FindDataSetBySource then no longer offers the source.
    for (const auto& item : DataSets)
        if (item->GET_SOURCE == source) item->DataSet = nullptr;
}

TDataSet* TCurvyMirrorsKingdom::FindTarget(const QString& tabName) const
{
    for (const auto& scheme : Schemes)
        for (const auto& method : scheme->Methods)
            if (method->TYP_M == 0 && method->TABNAME == tabName && method->Target) return method->Target;
    return nullptr;
}

void TCurvyMirrorsKingdom::ForgetTarget(const QString& tabName)
{
    for (const auto& scheme : Schemes)
        for (const auto& method : scheme->Methods)
            if (method->TABNAME == tabName) method->Target = nullptr;
}

void TCurvyMirrorsKingdom::ReleaseDataSets()
{
    for (const auto& item : DataSets) {
        if (item->Ids) {
            // The names go first, because they refer to the data set that is released or given
            // back below.
            evaluator_.RemoveIds(item->Ids, true);
            item->Ids = nullptr;
        }
        if (!item->DataSet) continue;
        if (item->Owned) {
            const QString source = item->GET_SOURCE;
            // The address is kept only for comparison. After the query is gone, the loop clears it
            // in the items that shared it, this one included, so none of them tries to restore a
            // filter on it.
            TDataSet* owned = item->DataSet;
            item->Owned.reset();
            for (const auto& other : DataSets)
                if (other->DataSet == owned) other->DataSet = nullptr;
            continue;
        }
        // The array's own data set had no filter changed by LoadDataSets, so there is nothing to
        // put back.
        if (item->IsThis()) continue;
        if (item->FilterSaved) {
            TDataSet* ds = item->DataSet;
            // Filtering is set last, so that when it comes on again the old handler and the old
            // text are both in place.
            ds->OnFilterRecord = item->SavedOnFilterRecord;
            ds->SetFilter(item->SavedFilter);
            ds->SetFiltered(item->SavedFiltered);
            // Clearing the pointer in all items of this set makes the restore happen once, from
            // the item that saved the state.
            for (const auto& other : DataSets)
                if (other->DataSet == ds) other->DataSet = nullptr;
        }
    }
    DataSets.clear();
    // The next Load goes through LoadFirst again, since the data sets it would rely on are gone.
    loaded_ = false;
}
