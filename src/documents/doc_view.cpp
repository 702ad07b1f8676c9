#include "documents/doc_view.h"

#include "accounting/doc_types.h"
#include "accounting/gx_journal.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "documents/doc_edit_permission.h"
#include "documents/doc_find.h"
#include "documents/ree_form_names.h"
#include "documents/ree_handlers.h"
#include "documents/screen_form_ree.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <memory>
#include <vector>

namespace {

// The name triples of the places by which a row mentions a document: type, number, id.
struct TPlaceTriple {
    QString Type, Number, Id;
};
const std::vector<TPlaceTriple>& FixedPlaceTriples()
{
    static const std::vector<TPlaceTriple> triples = {
        {QStringLiteral("TYP_D"), QStringLiteral("NOM_D"), QStringLiteral("ID")},
        {QStringLiteral("T_OSN"), QStringLiteral("N_OSN"), QStringLiteral("ID")},
        {QStringLiteral("DOC_TYPE"), QStringLiteral("DOC_NOM"), QStringLiteral("DOC_ID")},
    };
    return triples;
}

// The document of a row is found and its places loaded, or the view ends (false) after its
// message; errors are raised.
bool PositionOnDocument(TXTable& table, TMasOb& array, const TReeInfo& info, const QString& reeAlias, qint32 id,
                        qint32 type, const QString& number, TWaitBox& wait)
{
    if (TMesto* idPlace = array.FindMesto(QStringLiteral("DOC@ID"))) {
        const QString idField = idPlace->FieldName;
        if (id != 0 && LocateDocInRee(table, idField, id)) {
            array.LoadSmart(&table, 0);
            return true;
        }
        // The number the user gave may be short: the search completes it by the numbering form.
        qint32 wantedType = type;
        QString wanted = number;
        QString alias;
        qint32 foundId = 0;
        TMasOb found;
        if (!FindDocInRee(wantedType, wanted, fdWarnOnly, &found, nullptr, alias, 0, &foundId)) return false;
        if (TMesto* place = found.FindMesto(QStringLiteral("DOC@ID"))) foundId = place->AsInteger();
        if (!LocateDocInRee(table, idField, foundId))
            throw Exception(T(DocViewText::NotFound) + CheckSkladPeriod(info, TMDate()));
        array.LoadSmart(&table, 0);
        return true;
    }
    TMesto* typePlace = array.FindMesto(QStringLiteral("DOC@TYP_D"));
    TMesto* numberPlace = array.FindMesto(QStringLiteral("DOC@NOM_D"));
    if (!typePlace || !numberPlace) {
        wait.PopAll();
        InfoBox(T(DocViewText::Caption), T(DocViewText::NoPlaceHead) + reeAlias + T(DocViewText::NoPlaceMiddle) +
                                             T(typePlace ? DocViewText::NoPlaceNumber : DocViewText::NoPlaceType) +
                                             T(DocViewText::NoPlaceTail));
        return false;
    }
    // Both values as given: the number with its trailing blanks, its letter case kept.
    if (!table.Locate(typePlace->FieldName + u';' + numberPlace->FieldName, {Variant(type), Variant(number)}, 0))
        throw Exception(T(DocViewText::NotFound));
    array.LoadSmart(&table, 0);
    return true;
}

void ShowDocument(qint32 id, qint32 type, const QString& number, const TReeInfo& info)
{
    // The context's component keeps the description while it lives.
    TTfInfo description;
    auto own = std::make_unique<TXTable>();
    TXTable& table = *own;
    TScreenFormREE context(std::move(own), nullptr);
    TWaitBox wait(T(DocViewText::Opening));
    const QString reeAlias = info.NAME_R.trimmed();
    GetTfMan()->LoadInfo(reeAlias, description);
    ResolveDocFormNames(description, info.NAME_SD, QString(), QString());
    if (description.ScrForm.trimmed().isEmpty()) throw Exception(T(DocViewText::NoScreenForm) + reeAlias);
    context.SingleDoc = 1;
    context.SetTfInfo(description, info);
    // The array goes before the table it is bound to.
    TMasOb array;
    array.LoadSmart(&table, TMasOb::mbNoLoad);
    if (!PositionOnDocument(table, array, info, reeAlias, id, type, number, wait)) return;

    const int access = TfMenuAccess(description.TfAlias);
    if (access >= kTfDenied) {
        wait.PopAll();
        TfAccessDenied(access, description.Title);
        return;
    }
    if (access & kTfOwnRecordsBit) {
        const auto& own = DocEditPermissionSteps().IsOwnRecord;
        if (own && !own(table)) {
            wait.PopAll();
            InfoBox(T(DocViewText::Caption), T(DocViewText::OtherOperator));
            return;
        }
    }
    const auto& show = DocViewSeams().ShowViewForm;
    if (!show) throw Exception(T(DocViewText::FormNotLoaded));
    show(array, description, wait);
}

// One document a row mentions, with the text it is offered under.
struct TCandidate {
    std::unique_ptr<TTriDok> Doc;
    QString Text;
};

// The mention is offered once, and only when its type is kept in a register.
void TakeCandidate(std::vector<TCandidate>& candidates, qint32 id, qint32 type, const QString& number)
{
    if (type == 0 || number.trimmed().isEmpty()) return;
    for (const TCandidate& c : candidates)
        if (c.Doc->Id == id && c.Doc->Type == type && c.Doc->Number == number) return;
    TReeInfo info;
    qint32 code = type;
    if (!GetReeInfo(code, riQuiet | riNeedRegister, info)) return;
    auto doc = std::make_unique<TTriDok>();
    doc->Id = id;
    doc->Type = type;
    doc->Number = number;
    candidates.push_back({std::move(doc), info.NAME_D.trimmed() + T(DocViewText::WithNumber) + number.trimmed()});
}

// The field of a common-array element, null when the table has none or it is closed.
TField* ElementField(TXTable& table, const QString& element)
{
    const TTblField* described = table.TblInfo().FindFieldByArrayElement(element);
    return described ? table.FindField(described->FieldName) : nullptr;
}

void CandidatesOfNames(TXTable& table, const QStringList& names, std::vector<TCandidate>& candidates)
{
    for (qsizetype i = 0; i + 2 < names.size(); i += 3) {
        const QString& idName = names[i];
        qint32 id = 0;
        qint32 type = 0;
        QString number;
        if (idName.contains(u'@')) {
            if (TField* f = ElementField(table, idName)) id = f->AsInteger();
            if (TField* f = ElementField(table, names[i + 1])) type = f->AsInteger();
            if (TField* f = ElementField(table, names[i + 2])) number = f->AsString();
        } else {
            if (const TTblField* described = table.TblInfo().FindField(idName))
                if (TField* f = table.FindField(described->FieldName)) id = f->AsInteger();
            type = table.FieldByAlias(names[i + 1]).AsInteger();
            number = table.FieldByAlias(names[i + 2]).AsString();
        }
        TakeCandidate(candidates, id, type, number);
    }
}

void CandidatesOfPlaces(TXTable& table, std::vector<TCandidate>& candidates)
{
    TMasOb array;
    array.LoadSmart(&table, 0);
    array.First(QString());
    while (TMesto* place = array.Next(QString())) {
        for (const TPlaceTriple& triple : FixedPlaceTriples()) {
            if (place->Name != triple.Type) continue;
            const qint32 type = place->AsInteger();
            const TMasOb::Position saved = array.GetPos();
            const TMesto* numberPlace = array.FindMesto(JoinPlaceName(place->Group, triple.Number, QStringLiteral("@")));
            const TMesto* idPlace = array.FindMesto(JoinPlaceName(place->Group, triple.Id, QStringLiteral("@")));
            const QString number = numberPlace ? numberPlace->Value.AsString() : QString();
            const qint32 id = idPlace ? idPlace->AsInteger() : 0;
            array.SetPos(saved);
            TakeCandidate(candidates, id, type, number);
        }
    }
}

}  // namespace

TTriDok::~TTriDok()
{
    if (OwnsLines) delete Lines;
}

TDocViewSeams& DocViewSeams()
{
    static TDocViewSeams seams;
    return seams;
}

bool LocateDocInRee(TDataSet& dataSet, const QString& idField, qint32 id)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    auto* com = table ? dynamic_cast<TTfCom*>(TableOwner(table)) : nullptr;
    TReeCargo* cargo = com ? TTfREE::Cargo(*com) : nullptr;
    if (cargo && cargo->HasTempCopy() && cargo->SingleDoc) {
        // Only the document's row comes from the server; the value is bound.
        cargo->ExtraWhere = SqlIdentifier(idField, table->TblInfo().ServerKind) + QStringLiteral(" = :DOC_ID");
        cargo->ExtraValues.clear();
        cargo->ExtraValues.emplace_back(QStringLiteral("DOC_ID"), QVariant(id));
        cargo->TempReload(nullptr);
    }
    return dataSet.Locate(idField, Variant(id));
}

void ShowDocByNumber(qint32 id, qint32 type, const QString& number)
{
    if (type == 0 || number.trimmed().isEmpty()) {
        InfoBox(T(DocViewText::Caption), T(type == 0 ? DocViewText::NoType : DocViewText::NoNumber));
        return;
    }
    TReeInfo info;
    qint32 code = type;
    if (!GetReeInfo(code, riNeedRegister, info)) return;
    try {
        ShowDocument(id, type, number, info);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void ViewDocFromRow(TXTable& dataSet, const QStringList& names, const QString& where, const QString& caption)
{
    QString title = T(DocViewText::Caption);
    std::vector<TCandidate> candidates;
    try {
        {
            TWaitCursor hourglass;
            if (!names.isEmpty()) {
                CandidatesOfNames(dataSet, names, candidates);
            } else {
                CandidatesOfPlaces(dataSet, candidates);
                if (!caption.isEmpty()) title = caption;
            }
        }
        if (candidates.empty()) {
            InfoBox(title, T(DocViewText::NothingHead) + where + T(DocViewText::NothingTail));
            return;
        }
        int chosen = 0;
        if (candidates.size() > 1) {
            TAskChoiceArgs args;
            args.caption = title;
            for (const TCandidate& c : candidates) args.items << c.Text;
            args.groupCaption = T(DocViewText::Which);
            args.defaultIndex = 0;
            chosen = GetPrompts().AskChoice(args);
            if (chosen < 0 || chosen >= int(candidates.size())) return;
        }
        const TTriDok& doc = *candidates[size_t(chosen)].Doc;
        ShowDocByNumber(doc.Id, doc.Type, doc.Number);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void InstallDocView()
{
    GxJournalServices().ViewDocFromRow = [](TDataSet& journal, const QStringList& aliases, const QString& word) {
        if (auto* table = dynamic_cast<TXTable*>(&journal)) ViewDocFromRow(*table, aliases, word);
    };
}
