/*
 * Carries the values of common places between memory, data-set fields and the controls that show
 * them, and holds the helpers for place names and state lists. Reading finds a field, directly or
 * by its description, and ends in TakeRead; writing goes through StoreToField, which first checks
 * that the field may be written. A binary place over a non-binary field takes a detour both ways,
 * because the field holds only a key to a companion table. SetValue tells the control and its form
 * of a change, whereas the Load methods set Value silently, so showing the new value is left to
 * their caller.
 */
#include "tableforms/mesto.h"

#include "common/field_access.h"
#include "commondb/g_table.h"
#include "platform/db/field.h"
#include "tableforms/field_actions.h"
#include "tableforms/m_bases.h"
#include "tableforms/places_messages.h"
#include "tables/xtable.h"

#include <algorithm>

namespace {

const QString& FreeFieldsGroup()
{
    static const QString group = QStringLiteral("_FIELDS");
    return group;
}

// Whether the text names GROUP@NAME of the place, as its full name compares (asked of every
// field for every place of every row read: the name is not made for it). Letters whose capital
// differs in length (the German sharp s, ligatures) are left to the full name itself.
bool IsFullNameOf(const QString& text, const TMesto& place)
{
    // Within these two ranges a letter and its capital both take one character, which is what lets
    // the sizes be compared below.
    const auto plain = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0xDF || (c.unicode() >= 0x400 && c.unicode() < 0x500); });
    };
    if (!plain(place.Group) || !plain(place.Name)) return text.compare(place.FullName(), Qt::CaseInsensitive) == 0;
    // JoinPlaceName drops a blank group together with the separator, so the name alone has to
    // match.
    if (place.Group.trimmed().isEmpty()) return text.compare(place.Name, Qt::CaseInsensitive) == 0;
    const qsizetype g = place.Group.size();
    // Group DOC and name SUM need a text of 3 + 1 + 3 = 7 characters with "@" at index 3. The size
    // test also keeps at(g) within the text.
    if (text.size() != g + 1 + place.Name.size() || text.at(g) != u'@') return false;
    const QStringView view(text);
    return view.left(g).compare(place.Group, Qt::CaseInsensitive) == 0 &&
           view.mid(g + 1).compare(place.Name, Qt::CaseInsensitive) == 0;
}

// The field description belongs to the place: a free field's place, or the place it names.
// A field may name its place by the key or by the formula name (GROUP.FORMULA-NAME).
bool NamesPlace(const TTblField& desc, const TMesto& place)
{
    if (IsFullNameOf(desc.ElementName, place)) return true;
    // The test for a dot comes first so that the full name is built only for a text that can be a
    // formula name. That name comes out in capitals, hence toUpper on the other side.
    return desc.ElementName.contains(u'.') && desc.ElementName.toUpper() == place.Names().FullName();
}

// For the free-fields group any description passes, so the caller must already have found desc by
// the place's own FieldName.
bool FieldOfPlace(const TTblField& desc, const TMesto& place)
{
    return place.Group == FreeFieldsGroup() || NamesPlace(desc, place);
}

// A field the places may write.
bool WritableField(const TField& field)
{
    // StoreToField leaves such fields alone without an error.
    return !field.ReadOnly && !field.Calculated() && field.DataType() != ftAutoInc;
}

TMValue EmptyBinary()
{
    TMValue v;
    v.AssignBlob(Blob());
    return v;
}

}  // namespace

// Group "doc", name "sum" and separator "@" give DOC@SUM; a blank group gives just SUM.
QString JoinPlaceName(const QString& group, const QString& name, const QString& separator)
{
    if (group.trimmed().isEmpty()) return name.toUpper();
    return (group + separator + name).toUpper();
}

// Name and Group are put into capitals here, and the case-sensitive comparisons of Group with
// _FIELDS depend on that. The other texts keep their case.
TMName::TMName(const QString& baseName, const QString& name, const QString& fieldName, const QString& caption,
               const QString& group, const QString& tableType, const QString& formulaName)
    : Name(name.toUpper()), Group(group.toUpper()), BaseName(baseName), Caption(caption), FieldName(fieldName),
      TableType(tableType), FormulaName(formulaName)
{
}

// With a formula name the result is GROUP.FORMULANAME, otherwise the key form GROUP@NAME. A place
// thus has two spellings, and NamesPlace accepts both.
QString TMName::FullName() const
{
    if (FormulaName.trimmed().isEmpty()) return TMesto::FullName(*this);
    return JoinPlaceName(Group, FormulaName, QStringLiteral("."));
}

TMesto::TMesto(const TMName& names, uint8_t stored, int32_t flags, const QString& verFrom, const QString& verTo,
               const QString& history, const QByteArray& raw)
    : TMName(names), VerFrom(verFrom), VerTo(verTo), History(history), Raw(raw), Flags(flags), Stored(stored)
{
    // The base gives Value its type before anything is read, and TakeRead and StoreToField choose
    // their branch by that type. With no base of this name the value and the four handlers keep
    // their defaults.
    if (TMBase* base = GetMBases().FindBase(BaseName)) {
        Value.ChangeType(base->ValueType);
        Valid = base->Valid;
        Spr = base->Spr;
        Alt = base->Alt;
        Init = base->Init;
    }
}

// The copy starts its own reference count and gets its own States, since each place deletes the
// list it holds. Control is copied as a plain pointer, so both places refer to the same control.
// Raw and Owner are not taken over.
TMesto::TMesto(const TMesto& other)
    : TBaseRefCnt(), TMName(other), Value(other.Value), States(other.States ? new TWizCtlInfo(*other.States) : nullptr),
      Control(other.Control), VerFrom(other.VerFrom), VerTo(other.VerTo), History(other.History), Flags(other.Flags),
      Valid(other.Valid), Spr(other.Spr), Alt(other.Alt), Init(other.Init), Stored(other.Stored)
{
}

TMesto::~TMesto() { delete States; }

QString TMesto::FullName(const TMName& names) { return JoinPlaceName(names.Group, names.Name, QStringLiteral("@")); }

// An empty place reads as 0, so a caller that must tell empty from zero has to look at Value
// itself.
int TMesto::AsInteger() const
{
    if (Value.Value().IsEmpty() || Value.Value().IsNull()) return 0;
    return Value.AsInteger();
}

double TMesto::AsFloat() const
{
    if (Value.Value().IsEmpty() || Value.Value().IsNull()) return 0;
    return Value.AsDouble();
}

TDateTime TMesto::AsDate() const
{
    // An empty place has no date: the null date, never "now".
    if (Value.Value().IsEmpty() || Value.Value().IsNull()) return TDateTime(NullDateNumber);
    if (Value.Type() == vtDate) return TDateTime(NullDateToDateTime(TMDate(Value)));
    return Value.Value().AsDateTime();
}

QString TMesto::ShownText() const
{
    // While a place edit is bound, its text wins over Value, so typed text that has not reached
    // the place yet is what gets returned.
    if (Control && Control->IsPlaceEdit()) return Control->EditText();
    if (Value.Value().IsEmpty() || Value.Value().IsNull()) return QString();
    // A date value can be filled and still hold the null date; it shows as blank.
    if (Value.Type() == vtDate && TMDate(Value).IsNull()) return QString();
    try {
        return Value.AsText();
    } catch (const Exception&) {
        return Value.AsString();
    }
}

// The list takes ownership of the item. The heading counts only on the first call, which creates
// the list; from then on StateCount and GetState ignore the states of the base, even if only one
// state was added here.
void TMesto::AddState(const QString& heading, TWizCtlItem* item)
{
    if (!States) States = new TWizCtlInfo(heading);
    States->Add(item);
}

int TMesto::StateCount() const
{
    if (States) return States->Count();
    const TMBase* base = GetMBases().FindBase(BaseName);
    return base && base->States ? base->States->Count() : 0;
}

TWizCtlItem* TMesto::GetState(int index) const
{
    if (States) return States->Item(index);
    const TMBase* base = GetMBases().FindBase(BaseName);
    return base && base->States ? base->States->Item(index) : nullptr;
}

// Hands the value to the control only; Value stays as it was. False means that no control took it.
bool TMesto::PutValue(const TMValue& value) { return Control && Control->PutPendingValue(value); }

void TMesto::SetValue(const TMValue& value)
{
    // An equal value stops here, so neither control nor form hears of it. This also ends the
    // circle when a notified form sets the same value again.
    if (MValuesEqual(value, Value)) return;
    Value = value;
    ValueChanged();
}

TDataSet* TMesto::GridDataSet() const { return Control && Control->IsPlaceGrid() ? Control->GridDataSet() : nullptr; }

void TMesto::ShowValue()
{
    if (Control) Control->ShowPlaceValue();
}

// The control is refreshed before the form is told, so the form's answer finds the new value on
// show. A place without a control notifies nobody. The name lives only for the duration of the
// call.
void TMesto::ValueChanged()
{
    if (!Control) return;
    Control->ShowPlaceValue();
    if (TPlaceNoticeTarget* form = Control->OwnerForm()) {
        const QString name = FullName();
        form->PlaceNotice(1, &name);
    }
}

void TMesto::TakeRead(const TMValue& read, const TTblInfo* info, const QString& tableAlias)
{
    // The branch depends on the type the place had before this read, so that a key never replaces
    // binary contents.
    if (Value.Type() == vtBlob && read.Type() != vtBlob) {
        // What the field holds is the key of the value in the companion table.
        TMValue blob = EmptyBinary();
        // With no description or a blank key the place ends up with an empty binary, not with its
        // earlier contents.
        if (info && !read.IsBlank()) ReadValueFromGTable(tableAlias, read, blob);
        Value = blob;
        return;
    }
    // The value is taken with its type, so a field that was not found resets the place to a
    // default value.
    Value = read;
}

void TMesto::LoadFromDataSet(TDataSet* dataSet)
{
    if (!IsDataPlace() || !dataSet) return;
    TMValue read;
    if (auto* table = dynamic_cast<TXTable*>(dataSet)) {
        const TTblInfo& info = table->TblInfo();
        const TTblField* desc = info.FindFieldByName(FieldName);
        // A description found by field name must also belong to this place; otherwise the place is
        // read as empty.
        TField* field = desc && FieldOfPlace(*desc, *this) ? dataSet->FindField(desc->FieldName) : nullptr;
        if (field) read = TMValue(field);
        TakeRead(read, &info, info.Alias.isEmpty() ? table->TblAlias() : info.Alias);
        return;
    }
    TField* field = FieldName.trimmed().isEmpty() ? nullptr : dataSet->FindField(FieldName);
    if (field) read = TMValue(field);
    // A plain data set has no description to find a companion table by, so a binary place over a
    // non-binary field becomes empty here.
    TakeRead(read, nullptr, QString());
}

// Looks for the first description that names the place, whereas LoadFromDataSet starts from
// FieldName. Without a matching description Value stays untouched; with one but no data set or
// field it is reset.
void TMesto::LoadFromField(const TTblInfo* info, TDataSet* dataSet, bool ownFields)
{
    if (!IsDataPlace() || !info) return;
    const TTblField* desc = nullptr;
    if (Group == FreeFieldsGroup()) {
        desc = info->FindFieldByName(FieldName);
    } else {
        for (int i = 0; i < info->Fields.Count() && !desc; ++i)
            if (NamesPlace(*info->Fields.GetItem(i), *this)) desc = info->Fields.GetItem(i);
    }
    if (!desc) return;
    TMValue read;
    // With ownFields the field object bound to the description is preferred to a search by name.
    TField* field = !dataSet ? nullptr : ownFields && desc->Field ? desc->Field : dataSet->FindField(desc->FieldName);
    if (field) read = TMValue(field);
    TakeRead(read, info, info->Alias);
}

void TMesto::StoreToField(TDataSet* dataSet, TMasOb* array)
{
    // Validation works on the owner's Changed flag while the caller watches the array's. The flag
    // is copied in here and copied back by the destructor below on every way out, early returns
    // and exceptions included.
    if (Owner && array) Owner->Changed = array->Changed;
    struct ChangedBack {
        TMesto& place;
        TMasOb* array;
        ~ChangedBack()
        {
            if (place.Owner && array) array->Changed = place.Owner->Changed;
        }
    } back{*this, array};

    // A place of this type never reaches a field; storing it means running its validator, and only
    // when it has a control and an array.
    if (Value.Type() == vtSpecial1) {
        if (Valid && Control && array) {
            TValidInfo info;
            info.Value = TMValue(true);
            info.Apply = false;
            Valid->Validate(info, *this, *array);
        }
        return;
    }
    if (!IsDataPlace() || !dataSet) return;
    if (auto* table = dynamic_cast<TXTable*>(dataSet)) {
        const TTblInfo& info = table->TblInfo();
        const TTblField* desc = info.FindFieldByName(FieldName);
        if (!desc || !FieldOfPlace(*desc, *this) || desc->SubType == 15) return;
        TField* field = desc->Field ? desc->Field : dataSet->FindField(desc->FieldName);
        if (!field || !WritableField(*field)) return;
        // The binary goes to the companion table; the field is passed along because it holds the
        // key, as TakeRead expects.
        if (Value.Type() == vtBlob && !field->IsBlob()) {
            SaveFieldValueToGTable(info.Alias.isEmpty() ? table->TblAlias() : info.Alias, Value, *field, QString());
            return;
        }
        SetFieldValue(*field, Value, true);
        return;
    }
    // In a plain data set only free-field places are written, although LoadFromDataSet reads
    // places of other groups from it too.
    if (Group != FreeFieldsGroup()) return;
    TField* field = dataSet->FindField(FieldName);
    if (!field || !WritableField(*field)) return;
    // Without a table description there is no companion table to put the binary in.
    if (Value.Type() == vtBlob && !field->IsBlob()) return;
    SetFieldValue(*field, Value, true);
}

// Each state is copied because both lists free their own items.
TWizCtlInfo::TWizCtlInfo(const TWizCtlInfo& other) : Text(other.Text)
{
    Items.reserve(other.Items.size());
    for (const TWizCtlItem* item : other.Items) Items.push_back(new TWizCtlItem(*item));
}

TWizCtlInfo::~TWizCtlInfo() { Clear(); }

void TWizCtlInfo::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    delete Items[size_t(index)];
    Items.erase(Items.begin() + index);
}

void TWizCtlInfo::Clear()
{
    for (TWizCtlItem* item : Items) delete item;
    Items.clear();
}

void TWizCtlInfo::Assign(const TWizCtlInfo& other)
{
    // Clear would otherwise free the very states that are about to be copied.
    if (&other == this) return;
    Text = other.Text;
    Clear();
    Items.reserve(other.Items.size());
    for (const TWizCtlItem* item : other.Items) Items.push_back(new TWizCtlItem(*item));
}

// States 1 "Yes" and 2 "No" give ";1;Yes;2;No". The leading ";" must come off before PopStateItem
// reads the text, or it takes an empty first value. Nothing is escaped, so values and captions
// must not contain ";".
QString WizCtlInfoToText(const TWizCtlInfo* states)
{
    QString text;
    if (!states) return text;
    for (const TWizCtlItem* item : states->Items) {
        QString value;
        try {
            value = item->Value.AsText();
        } catch (const Exception&) {
            value = item->Value.AsString();
        }
        text += u';' + value + u';' + item->Caption;
    }
    return text;
}

// From "1;Yes;2;No" the first call takes value 1 and caption Yes and leaves "2;No"; the second
// leaves an empty text, and the third returns false.
bool PopStateItem(TValueType type, QString& states, QString& caption, TMValue& value)
{
    if (type == vtOther || states.trimmed().isEmpty()) return false;
    value = TMValue().ChangeType(type);
    qsizetype cut = states.indexOf(u';');
    const QString valueText = cut < 0 ? states : states.left(cut);
    if (type == vtLogical) {
        // The stored forms write a logical state as 1 or 0, true or false, or as the value's
        // own text (Да, Нет); anything else reads as false.
        const QString word = valueText.trimmed().toLower();
        value = TMValue(word == u"1" || word == u"true" || word == u"да");
    } else {
        try {
            value.AssignFromText(valueText);
        } catch (const Exception&) {
            // Text that does not parse gives an empty value of the type, and the call still
            // succeeds, so the captions after it stay paired with their values.
            value = TMValue().ChangeType(type);
        }
    }
    states = cut < 0 ? QString() : states.mid(cut + 1);
    cut = states.indexOf(u';');
    caption = cut < 0 ? states : states.left(cut);
    states = cut < 0 ? QString() : states.mid(cut + 1);
    return true;
}

// Only the first "@" divides: "DOC@A@B" has the group DOC and the name "A@B".
QString PlaceNameOf(const QString& fullName)
{
    const qsizetype at = fullName.indexOf(u'@');
    return at < 0 ? fullName : fullName.mid(at + 1);
}

QString PlaceGroupOf(const QString& fullName)
{
    const qsizetype at = fullName.indexOf(u'@');
    return at < 0 ? fullName : fullName.left(at);
}

// Dates are compared as TMDate; for the rest only the contents are compared, not the type tags.
// SetValue relies on this to decide whether anything changed.
bool MValuesEqual(const TMValue& a, const TMValue& b)
{
    if (a.Type() == vtDate && b.Type() == vtDate) return TMDate(a) == TMDate(b);
    return a.Value() == b.Value();
}

Blob MValueToBlob(const TMValue& value) { return Blob(value.Value()); }

EMesto::EMesto(const QString& name)
    : EMasOb(PlaceMessage(PlaceText::NoElement) + u'"' + name + u'"'), Name(name)
{
}
