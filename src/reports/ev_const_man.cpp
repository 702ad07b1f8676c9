/*
 * Keeps up to three id sets for a formula evaluator: constants built from descriptors, places made
 * by an installed hook, and fields of data sets and tables. A set goes to the evaluator as soon as
 * it is made, or when SetEvaluator supplies one later. The ownership flag decides whether the sets
 * stay with the manager or pass to the evaluator. Constants are also indexed by upper-case id, so
 * their values can be read and changed after their ids have moved into the set.
 */
#include "reports/ev_const_man.h"

#include "common/mdate.h"
#include "formula/evaluate.h"
#include "formula/ev_id_const.h"
#include "formula/ev_ids.h"
#include "formula/number_value.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "tables/ev_ids_db.h"
#include "tables/xtable.h"

namespace {

TPlacesToIdsHook& PlacesHook()
{
    // Built at the first call, so a hook can be installed even during static initialization
    // elsewhere.
    static TPlacesToIdsHook hook;
    return hook;
}

// Turns the default text into a value of the constant's type; blank text and types without a case
// stay text. A conversion that throws is reported to the user and the raw text is used, so one bad
// default does not stop the others from being added.
Number_Value Converted(const TEvConstDesc& d)
{
    Number_Value value(d.Default);
    if (d.Default.trimmed().isEmpty()) return value;
    try {
        switch (d.Type) {
        case 0:
        case 8: value = Number_Value(StrToFloat(d.Default.trimmed())); break;
        case 2: value = Number_Value(TMDate(d.Default.trimmed())); break;
        case 3: {
            const bool on = d.Default.trimmed() != QStringLiteral("False") && StrToInt(d.Default.trimmed()) != 0;
            value = Number_Value(TMValue(on));
            break;
        }
        default: break;
        }
    } catch (const Exception& e) {
        GetPrompts().Message(TMsgKind::Error, QString::fromUtf16(ConstText::ConversionCaption),
                             QString::fromUtf16(ConstText::ConversionText) + e.Message(), mbOK, mrOk);
        value = Number_Value(d.Default);
    }
    return value;
}

}  // namespace

void SetPlacesToIdsHook(TPlacesToIdsHook hook) { PlacesHook() = std::move(hook); }

TEvCons::TEvCons(const TEvConstDesc& d, const QString& groupCaption)
    : Pending(std::make_unique<TEvIdConst>(d.Id, d.Name, Converted(d), d.Caption, TEvGroup(4, groupCaption, 1)))
{
    // AddConsts later moves Pending into the set; this plain pointer still reaches the id and must
    // not be used once the id is destroyed.
    Id = Pending.get();
}

TMValue TEvCons::GetValue() const { return Id ? Id->Value().GetValue() : TMValue(0.0); }

void TEvCons::SetValue(const TMValue& value)
{
    if (Id) Id->SetValue(Number_Value(value));
}

TEvConstMan::TEvConstMan() = default;

TEvConstMan::TEvConstMan(TEvaluate* evaluator, bool ownsSets) : ownsSets_(ownsSets), evaluator_(evaluator) {}

// The entries go first because they point at ids inside the constant set. When the manager owns
// the sets, the evaluator must still be alive here: the sets are removed from it before the
// members free them.
TEvConstMan::~TEvConstMan()
{
    consts_.clear();
    if (ownsSets_ && evaluator_) {
        // Removing a set drops the evaluator's compiled form, which may refer to it.
        if (constSet_) evaluator_->RemoveIds(constSet_, false);
        if (placesSet_) evaluator_->RemoveIds(placesSet_, false);
        if (fieldSet_) evaluator_->RemoveIds(fieldSet_, false);
    }
}

// Without an evaluator the set simply waits for SetEvaluator. The owning pointer must already hold
// the set, since it is compared here to find which one to release; the plain pointers stay valid
// for later use.
void TEvConstMan::Attach(TEvIds* ids)
{
    if (!evaluator_) return;
    evaluator_->AddIds(ids, true, !ownsSets_);
    if (ownsSets_) return;
    // The evaluator owns the set from now on.
    if (ids == ownConst_.get()) (void)ownConst_.release();
    else if (ids == ownPlaces_.get()) (void)ownPlaces_.release();
    else if (ids == ownFields_.get()) (void)ownFields_.release();
}

void TEvConstMan::SetEvaluator(TEvaluate* evaluator)
{
    // Only the first evaluator is accepted, so no set is attached to two of them.
    if (evaluator_ || !evaluator) return;
    evaluator_ = evaluator;
    if (constSet_) Attach(constSet_);
    if (placesSet_) Attach(placesSet_);
    if (fieldSet_) Attach(fieldSet_);
}

TEvIdsBF& TEvConstMan::ConstSet()
{
    if (!constSet_) {
        ownConst_ = std::make_unique<TEvIdsBF>(QString(), QString());
        constSet_ = ownConst_.get();
        Attach(constSet_);
    }
    return *constSet_;
}

TEvIdsDB& TEvConstMan::FieldSet()
{
    if (!fieldSet_) {
        ownFields_ = std::make_unique<TEvIdsDB>(QString());
        fieldSet_ = ownFields_.get();
        Attach(fieldSet_);
    }
    return *fieldSet_;
}

void TEvConstMan::AddConsts(const TEvConstDesc* descs, int count, const QString& groupCaption)
{
    TEvIdsBF& set = ConstSet();
    for (int i = 0; i < count; ++i) {
        const QString key = descs[i].Id.toUpper();
        // The first descriptor with an id wins: after "Rate", a later "RATE" is skipped and its
        // default is not even converted.
        if (consts_.count(key)) continue;
        auto cons = std::make_unique<TEvCons>(descs[i], groupCaption);
        set.AddId(std::move(cons->Pending));
        consts_.emplace(key, std::move(cons));
    }
}

bool TEvConstMan::SetConst(const QString& id, const TMValue& value)
{
    const auto it = consts_.find(id.toUpper());
    if (it == consts_.end()) return false;
    it->second->SetValue(value);
    return true;
}

TMValue TEvConstMan::GetConst(const QString& id) const
{
    const auto it = consts_.find(id.toUpper());
    // An unknown id also reads as 0.0; HasConst tells it from a constant that is really zero.
    return it == consts_.end() ? TMValue(0.0) : it->second->GetValue();
}

bool TEvConstMan::HasConst(const QString& id) const { return consts_.count(id.toUpper()) > 0; }

// Such an id gets no entry in the index, so SetConst, GetConst and HasConst do not find it.
void TEvConstMan::AddId(std::unique_ptr<TEvId> id) { ConstSet().AddId(std::move(id)); }

void TEvConstMan::AddDataSet(TDataSet* dataSet, const QString& queryAlias)
{
    if (!dataSet) return;
    const qsizetype point = queryAlias.indexOf(u'.');
    // Only the part after the first point is used: "a.b" gives "b", "a.b.c" gives "b.c", and an
    // alias without a point is taken whole.
    FieldSet().AddDataSet(dataSet, TEvSId(point < 0 ? queryAlias : queryAlias.mid(point + 1)));
}

void TEvConstMan::AddFields(TXTable* table)
{
    if (!table) return;
    FieldSet().AddTable(table);
}

void TEvConstMan::SetPlaces(TMasOb* array)
{
    if (!array || !PlacesHook()) return;
    if (placesSet_) {
        // The old set leaves the evaluator before it is freed. If the evaluator owned it,
        // ownPlaces_ is already empty and the reset below does nothing.
        if (evaluator_) evaluator_->RemoveIds(placesSet_, !ownsSets_);
        placesSet_ = nullptr;
        ownPlaces_.reset();
    }
    ownPlaces_ = PlacesHook()(*array);
    placesSet_ = ownPlaces_.get();
    if (placesSet_) Attach(placesSet_);
}
