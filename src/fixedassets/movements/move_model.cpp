#include "fixedassets/movements/move_model.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/oc_register.h"
#include "screenforms/mesto.h"
#include "fixedassets/oc_settings.h"
#include "formula/descript.h"
#include "platform/db/field.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"

#include <algorithm>
#include <unordered_map>

namespace {
QString L(const char* text) { return QString::fromLatin1(text); }
}  // namespace

const TMoveOperType kMoveOperTypes[kMoveOperTypeCount] = {
    {u"ПОСТ", u"поступлении"},
    {u"ВВОД", u"вводе в эксплуатацию"},
    {u"ВЫБ", u"выбытии"},
    {u"ПЕРЕМ", u"перемещении"},
    {u"КОНС", u"консервации"},
    {u"МОЛ", u"смене материально ответственного лица"},
    {u"МОДЕР", u"модернизации основного средства"},
    {u"ПЕРЕОЦ", u"переоценке основного средства"},
};

int MoveOperTypeIndex(const QString& typeText)
{
    const QString t = typeText.trimmed();
    for (int i = 0; i < kMoveOperTypeCount; ++i)
        if (t == QString::fromUtf16(kMoveOperTypes[i].Text)) return i;
    return -1;
}

const char* const kMoveLinkedFields[6] = {"DATE_DOC", "ID_DOC", "TYP_DOC", "NOM_DOC", "OPER_COD", "OPER_DATE"};
const char* const kCardLinkedFields[3][6] = {
    {"DAT_POST", "ID_POST", "TYP_POST", "DOC_POST", "OPER_POST", "DPOST"},
    {"DAT_PRIH", "ID_PRIH", "TYP_PRIH", "DOC_PRIH", "OPER_PRIH", "DPRIH"},
    {"DAT_SPIS", "ID_SPIS", "TYP_SPIS", "DOC_SPIS", "OPER_SPIS", "DSPIS"},
};

bool MoveOperGroup(const QString& cardField, QString& group)
{
    for (int t = 0; t < 3; ++t)
        for (const char* f : kCardLinkedFields[t])
            if (cardField.compare(L(f), Qt::CaseInsensitive) == 0) {
                group = QString::fromUtf16(kMoveOperTypes[t].Text);
                return true;
            }
    return false;
}

void LockCardOperFields(TMasOb& places)
{
    for (int t = 0; t < 3; ++t)
        for (int p = 0; p < 4; ++p) {
            TMesto* place = places.FindMesto(L("_FIELDS@") + L(kCardLinkedFields[t][p]));
            if (!place || !place->Control) continue;
            place->Control->SetControlEnabled(false);
            if (place->Control->IsPlaceEdit()) place->Control->RemoveLookup();
        }
}

const char* const kTrackedMoveFields[kTrackedMoveFieldCount] = {
    "NOM_DOC", "TYP_DOC",  "ID_DOC",    "DATE_DOC", "OPER_DATE", "OPER_COD", "OPER_TYPE", "OTDEL",
    "OTD_OLD", "CONS",     "MOL",       "MOL_OLD",  "CTOIM",     "E_CTOIM",  "CTOIV",     "E_CTOIV",
    "S_IZNOC", "E_IZNOC",  "S_IZNOV",   "E_IZNOV",  "INW",       "C_CHANGE", "CTOIM_N",   "E_CTOIM_N",
    "S_IZNOVN", "E_IZNOVN", "SUBCOD",   "SUBCOD_OLD", "KOL",     "KOL_OLD",
};

void MarkMoveFieldChanged(const QString& field)
{
    for (int i = 0; i < kTrackedMoveFieldCount; ++i)
        if (field.compare(L(kTrackedMoveFields[i]), Qt::CaseInsensitive) == 0) GetMoveContext().Changed[size_t(i)] = true;
}

void ResetMoveFieldChanges() { GetMoveContext().Changed.fill(false); }

const char* const kCarriedFields[kCarriedCount] = {"OTDEL",   "OTD_OLD", "CONS",    "MOL",       "MOL_OLD", "E_CTOIM",
                                                   "E_CTOIV", "E_IZNOC", "E_IZNOV", "E_CTOIM_N", "SUBCOD",  "SUBCOD_OLD"};

void TMoveContext::EndRun()
{
    Rule.RuleState = 0;
    Rule.Deleting = false;
    Rule.CardView.reset();
}

TMoveContext& GetMoveContext()
{
    static TMoveContext context;
    return context;
}

// --- values ---

bool IsBlankValue(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return true;
    if (value.typeId() == QMetaType::QString) return value.toString().trimmed().isEmpty();
    return false;
}

QString RecordText(const TMoveRecord& record, const char* alias)
{
    const auto it = record.find(L(alias));
    if (it == record.end() || it->second.isNull()) return {};
    QString s = it->second.typeId() == QMetaType::QDate ? it->second.toDate().toString(u"dd.MM.yyyy")
                                                        : it->second.toString();
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

double RecordNumber(const TMoveRecord& record, const char* alias)
{
    const auto it = record.find(L(alias));
    return it == record.end() || it->second.isNull() ? 0.0 : it->second.toDouble();
}

// --- the card view ---

namespace {
// The query's field of each described field, found once for all rows.
struct TColumn {
    QString alias;
    int kind;
    const TField* field;
};
std::vector<TColumn> Columns(const TDataSet& q, const TTblInfo& info)
{
    std::vector<TColumn> out;
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* d = info.Fields.GetItem(i);
        if (!d) continue;
        if (const TField* f = q.FindField(d->FieldName)) out.push_back({d->Alias.toUpper(), d->Kind, f});
    }
    return out;
}

void ReadRecord(const std::vector<TColumn>& columns, const TDataSet&, TMoveRecord& out)
{
    out.clear();
    for (const TColumn& c : columns) {
        QVariant v;
        if (!c.field->IsNull()) {
            if (c.kind == TblKind::Date)
                v = ToQDate(c.field->AsDateTime());
            else if (c.kind == TblKind::Number)
                v = c.field->AsFloat();
            else
                v = c.field->AsString();
        }
        out.emplace_hint(out.end(), c.alias, std::move(v));
    }
}

QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }
QString Ident(const TTblInfo& info, const char* alias)
{
    return SqlIdentifier(info.FieldNameByAlias(L(alias)), info.EffectiveServerKind());
}
}  // namespace

bool TNomStruct::Open(const TTblInfo& moveInfo, int cod, int id, const QString& inw)
{
    Ok = false;
    HasCard = false;
    MoveInfo.Assign(moveInfo);
    Cod = cod;
    skipId_ = GetMoveContext().Rule.Deleting ? id : 0;
    const TOCCardFormState* form = OCCardFormState();
    FormMode = form && form->Open && form->MoveGrid && form->CardTable;
    MoveSet = FormMode ? form->MoveGrid : nullptr;
    CardSet = FormMode ? form->CardTable : nullptr;
    Places = FormMode ? form->Places : nullptr;
    try {
        if (!GetTblMan()->GetTblInfo(L("OC_NOM"), NomInfo))
            throw Exception(QStringLiteral("Нет такой таблицы OC_NOM"));
        ReloadMoves();
        if (FormMode) {
            ReadRecord(Columns(*CardSet, NomInfo), *CardSet, Card);
        } else {
            TQuery q;
            q.DatabaseName = NomInfo.Database;
            q.SQL << L("SELECT * FROM ") + Table(NomInfo) << L("WHERE ") + Ident(NomInfo, "COD") + L(" = :COD");
            q.ParamByName(L("COD")).SetAsInteger(cod);
            q.Open();
            if (q.Eof()) throw Exception(MoveText(MoveMsg::CardNotFound) + inw + MoveText(MoveMsg::CardNotFoundTail));
            ReadRecord(Columns(q, NomInfo), q, Card);
        }
        HasCard = true;
        Ok = true;
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return Ok;
}

void TNomStruct::ReloadMoves()
{
    Moves.clear();
    if (FormMode) {
        // The form's own rows, the one being deleted left out, in operation-date order.
        TDataSet& ds = *MoveSet;
        const std::vector<TColumn> columns = Columns(ds, MoveInfo);
        const TBookmark mark = ds.GetBookmark();
        const QString idAlias = MoveName("ID");
        ds.DisableControls();
        try {
            for (ds.First(); !ds.Eof(); ds.Next()) {
                TMoveRecord r;
                ReadRecord(columns, ds, r);
                if (skipId_ && r[idAlias].toInt() == skipId_) continue;
                Moves.push_back(std::move(r));
            }
        } catch (...) {
            ds.EnableControls();
            throw;
        }
        if (ds.BookmarkValid(mark)) ds.GotoBookmark(mark);
        ds.EnableControls();
        std::stable_sort(Moves.begin(), Moves.end(), [](const TMoveRecord& a, const TMoveRecord& b) {
            const QDate da = a.count(MoveName("OPER_DATE")) ? a.at(MoveName("OPER_DATE")).toDate() : QDate();
            const QDate db = b.count(MoveName("OPER_DATE")) ? b.at(MoveName("OPER_DATE")).toDate() : QDate();
            return da < db;
        });
        return;
    }
    TQuery q;
    q.DatabaseName = MoveInfo.Database;
    q.SQL << L("SELECT * FROM ") + Table(MoveInfo)
          << L("WHERE ") + Ident(MoveInfo, "COD") + L(" = :COD") +
                 (skipId_ ? L(" AND ") + Ident(MoveInfo, "ID") + L(" <> :ID") : QString())
          << L("ORDER BY ") + Ident(MoveInfo, "OPER_DATE") + L(", ") + Ident(MoveInfo, "ID");
    q.ParamByName(L("COD")).SetAsInteger(Cod);
    if (skipId_) q.ParamByName(L("ID")).SetAsInteger(skipId_);
    q.Open();
    const std::vector<TColumn> columns = Columns(q, MoveInfo);
    while (!q.Eof()) {
        TMoveRecord r;
        ReadRecord(columns, q, r);
        Moves.push_back(std::move(r));
        q.Next();
    }
}

void ReadMoveRecord(TDataSet& dataSet, const TTblInfo& info, TMoveRecord& out)
{
    ReadRecord(Columns(dataSet, info), dataSet, out);
}

const QString& MoveName(const char* alias)
{
    static std::unordered_map<const void*, QString> names;
    auto it = names.find(alias);
    if (it == names.end()) it = names.emplace(alias, QString::fromLatin1(alias)).first;
    return it->second;
}

// --- seams filled by the card form ---

void CardChangesToMoves(TMoveRecord&, const TTblInfo&, const QString&) {}
void RememberCardSums(const TMoveRecord&) {}

// --- reflection question ---

namespace {
int MoveSetting(const char16_t* key)
{
    const TDescript* d = GetOCSettings().Find(3, QString::fromUtf16(key));
    return d ? d->Value.AsInteger() : 0;
}
}  // namespace

bool ShouldReflectMove(const QString& typeText)
{
    const bool fromCard = GetMoveContext().Edit.FromCardChange;
    if (MoveSetting(fromCard ? u"cfg_OCIMove" : u"cfg_OCIMoveC1") == 2) return false;
    const int index = MoveOperTypeIndex(typeText);
    if (index < 0) return false;
    if (fromCard) return true;
    return AskReflectMoveChange(index, false);
}

bool AskReflectMoveChange(int typeIndex, bool intoMoveTable)
{
    const QString phrase = typeIndex >= 0 && typeIndex < kMoveOperTypeCount
                               ? QString::fromUtf16(kMoveOperTypes[typeIndex].Phrase)
                               : QString();
    const QString text = MoveText(MoveMsg::ReflectText) + MoveText(MoveMsg::ReflectAbout) + phrase +
                         MoveText(MoveMsg::ReflectIn) +
                         MoveText(intoMoveTable ? MoveMsg::ReflectIntoMoves : MoveMsg::ReflectIntoCard);
    const QString caption = MoveText(intoMoveTable ? MoveMsg::ReflectCaptionMoves : MoveMsg::ReflectCaptionCard);
    return GetPrompts().Message(TMsgKind::Confirmation, caption, text, mbYes | mbNo, mrYes) == mrYes;
}

// --- handler guard ---

TMoveHandlers::TMoveHandlers(TDataSet& dataSet)
    : afterPost_(std::move(dataSet.AfterPost)),
      beforeDelete_(std::move(dataSet.BeforeDelete)),
      afterDelete_(std::move(dataSet.AfterDelete)),
      dataSet_(dataSet)
{
    dataSet.AfterPost = nullptr;
    dataSet.BeforeDelete = nullptr;
    dataSet.AfterDelete = nullptr;
}

TMoveHandlers::~TMoveHandlers()
{
    dataSet_.AfterPost = std::move(afterPost_);
    dataSet_.BeforeDelete = std::move(beforeDelete_);
    dataSet_.AfterDelete = std::move(afterDelete_);
}

// --- SET lists ---

void AppendSetPair(const TTblField& field, int serverKind, const QVariant& value, QString& statement,
                   std::vector<TBoundValue>& binds)
{
    const QString name = L("p") + QString::number(binds.size());
    if (!statement.isEmpty()) statement += L(", ");
    statement += SqlIdentifier(field.FieldName, serverKind) + L(" = :") + name;
    binds.push_back({name, field.Kind, BlankForKind(field.Kind, value)});
}

QVariant BlankForKind(int kind, const QVariant& value)
{
    if (!IsBlankValue(value)) return value;
    if (kind == TblKind::Number) return 0.0;
    if (kind == TblKind::Character) return QString();
    return {};
}

void BindValues(TQuery& query, const std::vector<TBoundValue>& binds)
{
    for (const TBoundValue& b : binds) {
        TParam& p = query.ParamByName(b.Name);
        if (b.Value.isNull()) {
            p.DataType = b.Kind == TblKind::Date ? ftDate : b.Kind == TblKind::Number ? ftFloat : ftString;
            p.Clear();
        } else if (b.Kind == TblKind::Number) {
            p.SetAsFloat(b.Value.toDouble());
        } else if (b.Kind == TblKind::Date) {
            p.SetAsDate(b.Value.toDate());
        } else if (b.Kind == TblKind::Character) {
            p.SetAsString(b.Value.toString());
        } else {
            p.SetValue(b.Value);
        }
    }
}
