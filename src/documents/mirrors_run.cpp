// Running a moment of the posting schemes: scheme by scheme, the methods of the moment by
// their kind (a table method over the document or a grid, a business procedure, a function
// of the program, a stored query), with the error policy of a method and the refreshes.
#include "documents/mirrors_kingdom.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "documents/mirrors_target.h"
#include "documents/mirrors_texts.h"
#include "formula/ev_error.h"
#include "platform/base/exception.h"
#include "platform/db/db_dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/os/export_table.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_param_values.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "scripting/bp_dataset.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "tableforms/mas_ob.h"
#include "tables/ev_ids_db.h"
#include "tables/xtable.h"

#include <QRegularExpression>

namespace {

using namespace MirrorsText;

bool Editing(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

// A field of the data set by the name a scheme gives: a field alias of a described table,
// else the field's own name.
TField* NamedField(TDataSet& ds, const QString& name)
{
    // An alias wins over an equal column name. When the alias is described but its column is not
    // among the open fields, the search goes on with the plain name instead of failing here.
    if (auto* table = dynamic_cast<TXTable*>(&ds)) {
        if (const TTblField* desc = table->TblInfo().FindField(name))
            if (TField* f = ds.FindField(desc->FieldName)) return f;
    }
    return ds.FindField(name);
}

// The field pairs of a link's KEYFIELDS between two named data sets: the name in `from`, the
// name in `to`.
using TLinkPairs = std::vector<std::pair<QString, QString>>;

// Each pair comes out as (name in `from`, name in `to`), whichever way round it was written. With
// from "A" and to "B", "B.X=A.Y", "X=A.Y" and "B.X=Y" all give (Y, X): the prefix of one side is
// enough to tell the direction. With no prefix on either side the written order stands.
TLinkPairs ParseLinkPairs(const QString& keyFields, const QString& fromName, const QString& toName)
{
    TLinkPairs pairs;
    static const QRegularExpression separators(QStringLiteral("[;,&]"));
    for (const QString& pair : keyFields.split(separators, Qt::SkipEmptyParts)) {
        if (pair.trimmed().isEmpty()) continue;
        const qsizetype eq = pair.indexOf(u'=');
        QString left = (eq < 0 ? pair : pair.left(eq)).trimmed();
        QString right = (eq < 0 ? QString() : pair.mid(eq + 1)).trimmed();
        const bool leftDotted = left.contains(u'.'), rightDotted = right.contains(u'.');
        const bool leftTo = left.contains(toName + u'.');
        const bool rightFrom = right.contains(fromName + u'.');
        // The prefixes have to be compared before the next two lines cut them off, since they are
        // the sole sign of a pair written backwards.
        if ((leftTo && (rightFrom || !rightDotted)) || (!leftDotted && rightFrom)) std::swap(left, right);
        if (const qsizetype dot = left.indexOf(u'.'); dot >= 0) left = left.mid(dot + 1);
        if (const qsizetype dot = right.indexOf(u'.'); dot >= 0) right = right.mid(dot + 1);
        pairs.emplace_back(left, right);
    }
    return pairs;
}

// The pairs of the link text last read between those names: a method's run links every
// source row by the same text.
const TLinkPairs& LinkPairs(const QString& keyFields, const QString& fromName, const QString& toName)
{
    struct TKept {
        QString KeyFields, FromName, ToName;
        TLinkPairs Pairs;
    };
    // Four slots shared by all methods, filled in turn: the fifth different link overwrites the
    // first. The reference handed out points into a slot, so a caller uses it at once and does not
    // keep it across other lookups.
    static TKept kept[4];
    static int next = 0;
    // A null KeyFields marks a slot not yet filled. Qt treats a null and an empty string as equal,
    // so without the isNull test an empty link text could match an unused slot.
    for (const TKept& k : kept)
        if (k.KeyFields == keyFields && k.FromName == fromName && k.ToName == toName && !k.KeyFields.isNull())
            return k.Pairs;
    TKept& k = kept[next];
    next = (next + 1) % 4;
    // Parsed before the key strings are replaced: if the parsing throws, the slot still holds its
    // old keys with their own old pairs.
    k.Pairs = ParseLinkPairs(keyFields, fromName, toName);
    // A null link text is kept as an empty, non-null one, or the slot would look unused and the
    // text would be parsed again for each row.
    k.KeyFields = keyFields.isNull() ? QStringLiteral("") : keyFields;
    k.FromName = fromName;
    k.ToName = toName;
    return k.Pairs;
}

// The fields a link pairs between two data sets that stand through a method's run, found at
// its first row.
struct TKeptLink {
    // The three addresses are the identity under which the fields were found. FromFields points at
    // fields owned by the source, so an object of this type must not outlive the run that filled
    // it or a reopening of the source.
    const TMirrorLink* Link = nullptr;
    const TDataSet* From = nullptr;
    const TDataSet* To = nullptr;
    std::vector<TField*> FromFields;
    QStringList ToFields;
};

// Positions `to` on the record whose fields match the current record of `from` by the
// link's key pairs; true when found (or when the link names no pair). With `kept`, the fields
// found for the same link and data sets serve again.
bool LinkDataSets(const TMirrorLink& link, TDataSet& from, TDataSet& to, const QString& fromName,
                  const QString& toName, TKeptLink* kept = nullptr)
{
    try {
        QStringList toFields;
        std::vector<Variant> values;
        // Later rows of the same run come here: the source values are read afresh from the current
        // record, and the search by name is skipped.
        if (kept && kept->Link == &link && kept->From == &from && kept->To == &to) {
            values.reserve(kept->FromFields.size());
            for (TField* f : kept->FromFields) values.push_back(f->AsVariant());
            toFields = kept->ToFields;
        } else {
            const TLinkPairs& pairs = LinkPairs(link.KEYFIELDS, fromName, toName);
            values.reserve(pairs.size());
            std::vector<TField*> fromFields;
            for (const auto& [left, right] : pairs) {
                TField* fromField = NamedField(from, left);
                if (!fromField) throw Exception(MText(NoField) + fromName + u'.' + left + u'\'');
                TField* toField = NamedField(to, right);
                if (!toField) throw Exception(MText(NoField) + toName + u'.' + right + u'\'');
                // Values and target names grow together, so position i in one belongs to position
                // i in the other; both ways of locating rely on that.
                values.push_back(fromField->AsVariant());
                toFields << toField->FieldName();
                fromFields.push_back(fromField);
            }
            // Filled once every pair has been resolved, so a missing field that throws above
            // leaves nothing half kept.
            if (kept) {
                kept->Link = &link;
                kept->From = &from;
                kept->To = &to;
                kept->FromFields = std::move(fromFields);
                kept->ToFields = toFields;
            }
        }
        // Without pairs `to` is not moved: the record it stands on counts as the match, and for a
        // primary link that is the record the run then edits.
        if (toFields.isEmpty()) return true;
        // A table method's own query over a table finds its rows through an index.
        if (auto* target = dynamic_cast<TMirrorTarget*>(&to)) return target->LocateIndexed(toFields, values);
        return to.Locate(toFields.join(u';'), values);
    } catch (const EAbort&) {
        // An abort passes without the link text added. Execute and RunMoment do the same, so it
        // reaches the caller of the moment still as an EAbort.
        throw;
    } catch (const Exception& e) {
        throw Exception(MText(LinkFailed) + e.Message());
    }
}

// Whether the formula reads another data set than the primary one (NAME. anywhere in it).
bool UsesOtherDataSet(const TMirrorField& entry, const TMirrorDataSets& dataSets, const QString& primaryName)
{
    // A plain text search: with a data set ORD, both "ORD.SUM" and "MYORD.SUM" count as reading
    // it. A false hit merely moves the field to the second pass of RunTable, after the secondary
    // links.
    for (const auto& item : dataSets) {
        if (item->DSNAME.isEmpty() || item->DSNAME == primaryName) continue;
        if (entry.FFORMULA.contains(item->DSNAME + u'.', Qt::CaseInsensitive)) return true;
    }
    return false;
}

}  // namespace

// --- data sets ---

void TMirrorDataSet::Refresh()
{
    // A data set that is closed stays closed; refreshing does not open it.
    if (!DataSet || !DataSet->Active()) return;
    if (dynamic_cast<TXTable*>(DataSet)) {
        // A table whose source is @THIS is left as it stands, so a refresh does not touch the
        // document's own record.
        if (GET_SOURCE.trimmed().compare(QLatin1String("@THIS"), Qt::CaseInsensitive) != 0) DataSet->Refresh();
    } else if (dynamic_cast<TTable*>(DataSet)) {
        DataSet->Refresh();
    } else {
        // A data set that is not a table is read again by running it anew, which loses its
        // position and leaves it on the first row.
        DataSet->Close();
        DataSet->Open();
    }
}

void TMirrorDataSets::RefreshAll()
{
    for (const auto& item : *this) item->Refresh();
}

// --- methods ---

TMirrorMethod::TMirrorMethod(TCurvyMirror& scheme) : scheme_(scheme) {}

TMirrorMethod::~TMirrorMethod()
{
    // Undoes the AddIds that Prepare does for a grid target. The evaluator is reached through the
    // scheme and its kingdom, so both must still stand when a method is destroyed.
    if (targetIds_) Kingdom().Evaluator().RemoveIds(targetIds_, true);
}

TCurvyMirrorsKingdom& TMirrorMethod::Kingdom() const { return scheme_.Kingdom(); }

bool TMirrorMethod::TargetIsThis() const { return TABNAME.toUpper().contains(QLatin1String("@THIS")); }

// Copies this method's rows out of the kingdom's lists and, for a table method, finds its target
// by the form of TABNAME: @THIS is the document's data set, another name with "@" is a grid of the
// document, and a name without it is a table alias. @THIS is tested first because it holds an "@"
// too.
void TMirrorMethod::Prepare()
{
    TCurvyMirrorsKingdom& kingdom = Kingdom();
    if (TYP_M == 0) {
        try {
            for (const TMirrorField& f : kingdom.FieldRows)
                if (f.ID_MIRRORS == scheme_.ID && f.ID_METHODS == ID) Fields.push_back(f);
            TMasOb* array = kingdom.Array();
            if (TargetIsThis()) {
                Target = array ? array->GetDataSet() : nullptr;
            } else if (const qsizetype at = TABNAME.indexOf(u'@'); at >= 0) {
                TMesto* place = array ? array->FindMesto(TABNAME) : nullptr;
                TDataSet* grid = place && place->Value.Type() == vtSpecial1 ? place->GridDataSet() : nullptr;
                if (!grid) throw Exception(MText(TargetBadPlace1) + TABNAME + MText(TargetBadPlace2));
                Target = grid;
                // The identifiers take the part after the "@": for "DOC@LINES" the grid's fields
                // are known to formulas under LINES.
                targetIds_ = new TEvIdsDB(grid, TEvSId(TABNAME.mid(at + 1)), QStringLiteral("MTG_") + ID);
                kingdom.Evaluator().AddIds(targetIds_, true, true);
            } else {
                const TMirrorTableTargets& targets = MirrorTableTargets();
                // The opener is a function pointer that InstallMirrorTableTargets sets; until that
                // has been called, a method with an alias target cannot be prepared.
                if (!targets.OpenAliasTarget) throw Exception(MText(AliasTargetLater));
                // The opener gives back a target already open under the same TABNAME when the
                // kingdom has one. Several methods may thus share one data set, which belongs to
                // the method that opened it through OwnTarget.
                Target = targets.OpenAliasTarget(*this, kingdom);
            }
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            throw Exception(MText(TargetOpenFailed) + TABNAME + MText(SchemeTail) + e.Message());
        }
    }
    // Links must not change during a run: FindPrimary hands out a pointer into this vector, and
    // the kept link fields are recognised by the same address.
    for (const TMirrorLink& link : kingdom.LinkRows)
        if (link.ID_MIRRORS == scheme_.ID && link.ID_METHODS == ID) Links.push_back(link);
}

bool TMirrorMethod::Execute(TMirrorDataSets& dataSets)
{
    // Stays true when a call below throws, so a failure that ON_EXCEPT forgives counts as passed
    // and the scheme goes on. An answer of false is not a failure in this sense: ON_EXCEPT does
    // not cover it, and TCurvyMirror::Run stops on it.
    bool result = true;
    try {
        switch (TYP_M) {
        case 0:
            result = RunTable(dataSets);
            break;
        case 1:
            result = RunProcedure(dataSets);
            break;
        case 2:
            result = CallProcedure();
            break;
        case 3:
            result = RunQuery();
            break;
        default:
            break;
        }
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        // An exception with no text has nothing to show: it is skipped without a box under
        // ON_EXCEPT, and otherwise becomes an abort, which the levels above pass on without adding
        // words.
        if (e.Message().isEmpty()) {
            if (ON_EXCEPT) return result;
            throw EAbort();
        }
        if (ON_EXCEPT) {
            WarningBox(ApplicationTitle(), MText(OnExceptWarning1) + e.Message() + MText(OnExceptWarning2));
            return result;
        }
        throw Exception(MText(MethodPrefix) + QString::number(NPP) + QStringLiteral(": ") + e.Message());
    }
    return result;
}

TMirrorDataSet* TMirrorMethod::FindPrimary(TMirrorDataSets& dataSets, const TMirrorLink*& link) const
{
    // `link` stays null when no link is primary. It can be set while the answer is null, when the
    // link names a data set that is not in the list, so a caller checks the two apart.
    link = nullptr;
    for (const TMirrorLink& l : Links) {
        if (!l.IS_PRIMARY) continue;
        link = &l;
        return dataSets.FindByID(l.ID_MDATASETS);
    }
    return nullptr;
}

// One evaluator for each formula, made at its first use. A run of 100 rows with 5 formulas
// therefore needs 5 of them, as long as the shared identifier sets stay the same.
TEvaluate& TMirrorMethod::EntryEvaluator(size_t index)
{
    TEvaluate& shared = Kingdom().Evaluator();
    // The kept forms hold the identifiers they were compiled over: a change of the shared
    // sets compiles them again.
    if (entryIdsStamp_ != shared.IdsStamp() || entryEvaluators_.size() != Fields.size()) {
        // Replaced evaluators are set aside, not destroyed, so a reference returned earlier in the
        // run stays valid until DropEntryEvaluators.
        for (auto& ev : entryEvaluators_)
            if (ev) retiredEvaluators_.push_back(std::move(ev));
        entryEvaluators_.clear();
        entryEvaluators_.resize(Fields.size());
        entryIdsStamp_ = shared.IdsStamp();
    }
    std::unique_ptr<TEvaluate>& ev = entryEvaluators_[index];
    if (!ev) {
        ev = std::make_unique<TEvaluate>(shared.Depth);
        ev->Ids.Clear();
        ev->CopySettingsFrom(shared);
        ev->Flags |= TEvaluate::efKeepPol;
    }
    return *ev;
}

// Also switches off the keeping of fields, so RunTable has to call this before it sets
// keepEntryFields_. The field pointers go too, because the target may be reopened between runs.
void TMirrorMethod::DropEntryEvaluators()
{
    entryEvaluators_.clear();
    retiredEvaluators_.clear();
    entryFields_.clear();
    keepEntryFields_ = false;
}

// Finds where the entry's value goes, computes the formula, and stores the result by its type. The
// destination is looked up first, so a wrong name is reported before the formula runs.
void TMirrorMethod::StoreEntry(size_t index)
{
    const TMirrorField& entry = Fields[index];
    TMasOb* array = Kingdom().Array();
    TField* field = nullptr;
    TMesto* place = nullptr;
    if (!entry.FNAME.contains(u'@')) {
        // Kept for alias targets alone, where RunTable has set the flag; other targets look the
        // field up by name for each row.
        if (keepEntryFields_ && index < entryFields_.size()) field = entryFields_[index];
        if (!field) {
            field = Target ? NamedField(*Target, entry.FNAME) : nullptr;
            if (!field) throw Exception(MText(NoField) + TABNAME + u'.' + entry.FNAME + u'\'');
            if (keepEntryFields_) {
                entryFields_.resize(Fields.size(), nullptr);
                entryFields_[index] = field;
            }
        }
    } else if (runTargetThis_) {
        // A name with "@" in a method over the document itself is a place of its array. Grids and
        // blobs are refused, since a single computed value cannot be put into them.
        place = array ? array->FindMesto(entry.FNAME) : nullptr;
        const TValueType type = place ? place->Value.Type() : TValueType(vtOther);
        if (!place || type == vtSpecial1 || type == vtSpecial2 || type == vtBlob)
            throw Exception(MText(NoPlace) + entry.FNAME + u'\'');
    } else {
        auto* table = dynamic_cast<TXTable*>(Target);
        if (!TABNAME.contains(u'@') || !table) throw Exception(MText(NoArray));
        // The silent mode gives back null for an unknown element, so that the message below, with
        // the entry's own name, is the one raised.
        field = table->FieldByArrayElement(entry.FNAME, TXTable::erSilent);
        if (!field) throw Exception(MText(NoPlace) + entry.FNAME + u'\'');
    }

    // Compile also computes: the value is read from Result straight after it, with no separate
    // call.
    TEvaluate& ev = EntryEvaluator(index);
    // A lambda, so that the text is put together on a failure and not for each stored value.
    const auto head = [&] {
        return MText(CannotCalc1) + entry.FNAME + MText(CannotCalc2) + TABNAME + QStringLiteral("'.\n");
    };
    TEvError error;
    try {
        error = ev.Compile(entry.FFORMULA);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(head() + MText(ByFormula) + entry.FFORMULA + QStringLiteral("'\n") + e.Message() + u'.');
    }
    if (error.Code == 1009) return;  // a division by zero leaves the field as it was
    if (error.Code != 0) {
        // Pos counts from zero and the message from one: an error at the first character has Pos 0
        // and is shown as 1.
        QString text = head() + error.GetMessage() + QStringLiteral(".\n\n") + MText(Function) +
                       QString::number(entry.NPP) + QStringLiteral(". ") + entry.FFORMULA + MText(ErrorPosition) +
                       QString::number(error.Pos + 1);
        if (!error.Name.isEmpty()) text += MText(Line) + error.Name;
        throw Exception(text);
    }
    const Number_Value& result = ev.Result;
    // A place takes the value as it is, whatever its type, and needs no edit or post.
    if (place) {
        place->SetValue(result.GetValue());
        return;
    }
    // The document's own record takes the value in an edit of its own, written at once.
    TDataSet& ds = *field->DataSet();
    // A record already being edited is left open for whoever began the edit. For an alias or grid
    // target RunTable has begun it and posts once for the whole row.
    const bool ownEdit = runTargetThis_ && ds.State() == dsBrowse;
    if (ownEdit) ds.Edit();
    switch (result.Type) {
    case evtNumber:
        field->SetAsFloat(result.AsDouble());
        break;
    case evtString:
        field->SetAsString(result.AsString());
        break;
    case evtDate: {
        const TMDate date = result.AsDate();
        if (date.IsNull())
            field->Clear();
        else
            field->SetAsDateTime(date.DateTime());
        break;
    }
    case evtLogical:
        field->SetAsBoolean(result.AsBool());
        break;
    default:
        break;
    }
    if (ownEdit) ds.Post();
}

// Moves each secondary data set to the record that matches the target's current one. As the key
// values are read from the target, fields stored in the first pass of RunTable already take part
// in the search.
void TMirrorMethod::LinkSecondary(TMirrorDataSets& dataSets)
{
    for (const TMirrorLink& link : Links) {
        if (link.IS_PRIMARY) continue;
        TMirrorDataSet* item = dataSets.FindByID(link.ID_MDATASETS);
        if (!item || !item->DataSet || item->IsThis() || !Target) continue;
        // Found, the data set shows all its rows and stands on the match; not found, the
        // reject-all filter makes it look empty to the formulas.
        item->DataSet->SetFiltered(false);
        if (!LinkDataSets(link, *Target, *item->DataSet, TABNAME, item->DSNAME)) item->DataSet->SetFiltered(true);
    }
}

// Walks the source rows; for each it finds, appends or skips a target row, stores the fields in
// two passes, and posts. A document as the source is one pass over its current record, with no
// movement.
bool TMirrorMethod::RunTable(TMirrorDataSets& dataSets)
{
    const TMirrorLink* primaryLink = nullptr;
    TMirrorDataSet* primary = FindPrimary(dataSets, primaryLink);
    const bool targetThis = TargetIsThis();
    bool sourceThis = primary && primary->IsThis();
    TDataSet* source = nullptr;
    if (primary && primary->DataSet) {
        source = primary->DataSet;
        // An earlier method may have used this data set as a secondary one and left the reject-all
        // filter on it, which would make the walk see no rows.
        if (!sourceThis) source->SetFiltered(false);
    } else if (!primary && targetThis) {
        // No source at all is allowed when the document is the target: the formulas then run once,
        // all of them in the second pass, since the first needs a primary data set.
        source = Target;
        sourceThis = true;
    } else {
        throw Exception(MText(NoPrimary1) + TABNAME + MText(NoPrimary2));
    }
    if (!targetThis && !Target) throw Exception(MText(TargetOpenFailed) + TABNAME + MText(SchemeTail));
    const QString primaryName = primary ? primary->DSNAME : QString();

    // The field formulas are compiled once for the run; their kept forms go at its end, however
    // it ends, while the data sets' identifier sets they refer to stand.
    DropEntryEvaluators();
    // Set after the drop above, which resets the keeping of fields.
    runTargetThis_ = targetThis;
    keepEntryFields_ = !targetThis && dynamic_cast<TMirrorTarget*>(Target) != nullptr;
    struct TDrop {
        TMirrorMethod& method;
        ~TDrop() { method.DropEntryEvaluators(); }
    } drop{*this};
    // The source and the target stand through the run: the primary link finds its fields once.
    TKeptLink keptLink;
    // Counts the rows stored since the last Flush; skipped rows do not count.
    int counter = 0;
    if (!sourceThis) source->First();
    bool once = true;
    while (sourceThis ? once : !source->Eof()) {
        once = false;
        if (!targetThis) {
            // primaryLink is not null here: a target other than the document without a primary
            // data set has already thrown above.
            if (LinkDataSets(*primaryLink, *source, *Target, primaryName, TABNAME, &keptLink)) {
                Target->Edit();
            } else if (primaryLink->AINSERT) {
                Target->Append();
            } else {
                // A source row with no match and no AINSERT is passed over. The step forward has
                // to be made before `continue`, or the loop would stay on this row for ever.
                if (!sourceThis) source->Next();
                continue;
            }
        }
        // Marks the fields stored in the first pass, those whose formulas read no other data set,
        // so that the second pass stores just the rest, each field once.
        std::vector<bool> taken(Fields.size(), false);
        if (primary)
            for (size_t i = 0; i < Fields.size(); ++i)
                if (!UsesOtherDataSet(Fields[i], dataSets, primaryName)) {
                    StoreEntry(i);
                    taken[i] = true;
                }
        LinkSecondary(dataSets);
        for (size_t i = 0; i < Fields.size(); ++i)
            if (!taken[i]) StoreEntry(i);
        // Posted before the row is noted: on a target with an auto-increment key the post also
        // applies the row and fetches the key that NoteWritten records.
        if (!targetThis && Editing(*Target)) Target->Post();
        // The noted key protects the row from DeleteUnmatchedTargetRows, and a built index learns
        // of the row, so a later source row with the same link values finds it and does not append
        // another.
        if (auto* written = targetThis ? nullptr : dynamic_cast<TMirrorTarget*>(Target)) written->NoteWritten();
        // The 21st stored row triggers the write. For 25 rows, 21 go out here and the last 4 with
        // the Flush after the loop.
        if (++counter > 20) {
            counter = 0;
            Flush();
        }
        if (!sourceThis) source->Next();
    }
    if (!targetThis) Flush();
    // The rows the run matched or appended are applied already: the pass keeps them by their
    // key and deletes only the selected rows that no source row matched.
    if (!targetThis && primaryLink && primaryLink->ADELETE) DeleteUnmatchedTargetRows(*this);
    return true;
}

// Posts an open edit and sends the cached changes to the database. The pass that deletes unmatched
// rows calls it as well.
void TMirrorMethod::Flush()
{
    LastUpdateError.clear();
    if (!Target) return;
    auto* target = dynamic_cast<TMirrorTarget*>(Target);
    // Cleared on both sides, so an error text left from an earlier write cannot be shown for this
    // one.
    if (target) target->LastUpdateError.clear();
    try {
        if (Editing(*Target)) Target->Post();
        if (auto* db = dynamic_cast<TDBDataSet*>(Target); db && db->CachedUpdates() && db->UpdatesPending()) {
            db->ApplyUpdates();
            db->CommitUpdates();
        }
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        // The target's own text is preferred because its update handler adds the key of the record
        // that could not be written.
        if (target && !target->LastUpdateError.isEmpty()) LastUpdateError = target->LastUpdateError;
        throw Exception(MText(CannotSave) + TABNAME + MText(SchemeTail) +
                        (LastUpdateError.isEmpty() ? e.Message() : LastUpdateError));
    }
}

void TMirrorMethod::RefreshTarget()
{
    // A target in the middle of an edit is skipped, since reading it again would lose the values
    // not yet posted.
    if (TYP_M != 0 || !Target || !Target->Active() || Target->State() != dsBrowse) return;
    if (dynamic_cast<TTable*>(Target)) {
        Target->Refresh();
    } else {
        // Closing a mirror target also drops its row index and found fields, so the next search
        // builds them over the new rows.
        Target->Close();
        Target->Open();
    }
}

// Runs a business procedure with the scheme's data sets as its objects. The answer has to be a
// whole number of zero or more: "0" and " 5 " go on, while "-1", "abc" and no answer stop the
// scheme.
bool TMirrorMethod::RunProcedure(TMirrorDataSets& dataSets)
{
    TBPMan& man = BPMan();
    const TBPInfo* info = man.FindBP(PROC_NAME);
    if (!info) throw Exception(MText(NoProcedure1) + PROC_NAME + MText(NoProcedure2));
    TMasOb* array = Kingdom().Array();
    BPPrg program(man.Scanned(PROC_NAME, *info), nullptr, array);
    program.RaiseErrors = true;
    program.Name = PROC_NAME;
    for (const auto& item : dataSets) {
        // A data set without a name has nothing the procedure could call it by.
        if (!item->DataSet || item->DSNAME.isEmpty()) continue;
        // Over the data set, not owning it; its fields are members of the object.
        auto object = std::make_shared<BP_UsedDataSet>(item->DataSet);
        TClsObject::SetVar(&program, item->DSNAME, xVar(T_HRef<TClsObject>(object)));
    }
    if (auto* table = array ? dynamic_cast<TXTable*>(array->GetDataSet()) : nullptr) {
        TClsObject::SetVar(&program, QStringLiteral("TableName"), xVar(table->TableName));
        TClsObject::SetVar(&program, QStringLiteral("TableAlias"), xVar(table->TblInfo().Alias));
    }
    // The procedure's expressions get the identifiers that the scheme's formulas use.
    if (program.Evaluate) Kingdom().Evaluator().CopyIdsTo(*program.Evaluate);
    // A procedure that ends without Return answers nothing, which stops the scheme.
    program.Result = QString();
    // A positive number is the line on which the procedure stopped, and becomes an error naming
    // it.
    const int line = program.Run();
    if (line > 0)
        throw Exception(MText(ProcLine1) + QString::number(line) + MText(ProcLine2) + PROC_NAME + u'\'');
    bool ok = false;
    const int answer = program.Result.trimmed().toInt(&ok);
    return ok && answer >= 0;
}

bool TMirrorMethod::CallProcedure()
{
    // A blank name answers false, which stops the scheme through Run, whereas an unknown name
    // raises an error that ON_EXCEPT can forgive.
    if (PROC_NAME.trimmed().isEmpty()) return false;
    const auto proc = FindExportAs<TMirrorActionProc>(PROC_NAME);
    if (!proc) throw Exception(MText(NoModule) + PROC_NAME);
    const TFieldActionEnv env = InitFieldActionEnv();
    TValidInfo info;
    // Agreed beforehand: a procedure that leaves Apply alone lets the scheme go on, and one that
    // clears it stops the scheme.
    info.Apply = true;
    proc(env, &info, this, &Kingdom());
    return info.Apply;
}

// Has no answer of its own: it returns true or throws, so a query can stop the scheme just by
// failing.
bool TMirrorMethod::RunQuery()
{
    if (!QueryMan().FindQuery(PROC_NAME, 0)) throw Exception(MText(MirrorsText::NoQuery) + PROC_NAME + u'\'');
    try {
        std::unique_ptr<TQueryInfo> info;
        LoadQueryWithValues(info, PROC_NAME, QString(), QueryMan(), QString());
        TMasOb* array = Kingdom().Array();
        // Parameters are resolved from the document's data set, which is null when the kingdom has
        // no array.
        ResolveQueryParamValues(*info, array ? array->GetDataSet() : nullptr, nullptr);
        TQuery query;
        TQueryMan::PrepareQuery(&query, *info);
        query.ExecSQL();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(MText(QueryFailed) + PROC_NAME + MText(SchemeTail) + e.Message());
    }
    return true;
}

// --- schemes and the set ---

void TCurvyMirror::Run(const QString& moment)
{
    TCurvyMirrorsKingdom& kingdom = Kingdom();
    for (const auto& method : Methods) {
        // Methods run in the order in which the list holds them; NPP serves the messages and is
        // not sorted by here.
        if (method->MOMENT != moment) continue;
        const bool ok = method->Execute(kingdom.DataSets);
        // The method may have changed places of the document, so the identifiers are rebuilt
        // before the next method's formulas read them.
        kingdom.RefreshPlaceIds();
        // Done before the answer is checked, so the data sets are read again even when this method
        // stops the scheme.
        if (method->AREFRESH) {
            kingdom.DataSets.RefreshAll();
            kingdom.RefreshTargets();
        }
        if (!ok) throw Exception(MText(MethodStopped) + QString::number(method->NPP) + u')');
    }
}

void TCurvyMirrorsKingdom::RunMoment(const QString& moment)
{
    // The document may have changed since the previous moment, so the first method must not start
    // with the old place values.
    RefreshPlaceIds();
    for (const auto& scheme : Schemes) {
        try {
            scheme->Run(moment);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            throw Exception(MText(SchemeFailed) + scheme->MNAME + MText(SchemeTail) + e.Message());
        }
    }
}

// Goes over all schemes, not just the running one, because any of their targets may show rows the
// last method changed. A target shared by several methods is read again for each of them.
void TCurvyMirrorsKingdom::RefreshTargets()
{
    for (const auto& scheme : Schemes)
        for (const auto& method : scheme->Methods) method->RefreshTarget();
}

void TCurvyMirrorsKingdom::RefreshPlaceIds()
{
    // Replaces an existing set and does not create the first one: with no array or no set yet
    // there is nothing to do.
    if (!array_ || !placeIds_) return;
    // The old set leaves the evaluator before the pointer is overwritten, as that pointer is what
    // RemoveIds finds it by.
    evaluator_.RemoveIds(placeIds_, true);
    placeIds_ = MasObToEvIds(*array_, true, 0, false, false, false).release();
    evaluator_.AddIds(placeIds_, true, true);
}
