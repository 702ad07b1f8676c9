/*
 * Keeps the catalogue of bases in memory and in a configuration store that also holds places and
 * groups. The bases are read once, on first need, into a map under lower-case names; single places
 * and groups are read from or written to the store at each call. AddBase and DeleteBase change the
 * store first and the map only when that succeeded. A base that is replaced or deleted moves to
 * retired_ and lives as long as the catalogue, because TMasObRee::LoadStored gives its Valid, Spr,
 * Alt and Init to places.
 */
#include "tableforms/m_bases.h"

#include "common/app_exception.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/seam.h"
#include "config/config_base.h"
#include "tableforms/field_actions.h"
#include "tableforms/mesto.h"
#include "tableforms/places_messages.h"
#include "tables/config_node_image.h"
#include "tableforms/tt_man.h"

// Raised by Load when a catalogue's store could be opened, and not lowered there again. The answer
// for one catalogue is Available().
bool MasobAvailable = false;

namespace {

// The parts and the properties of MASOB.DAT.
const QString kBasesPart = QStringLiteral("Bases");
const QString kMestaPart = QStringLiteral("Mesta");
const QString kGroupsPart = QStringLiteral("Groups");
// Inside a base's part this name serves twice: for the part of the states and for the collection
// in it that holds their heading. The states themselves lie beside the heading as WIZ0, WIZ1 and
// so on.
const QString kStatesName = QStringLiteral("WIZCI");
const QString kStateName = QStringLiteral("WIZ");
const QString kStoreKind = QStringLiteral("EM");
// Stands in the store for an empty date: WriteStateValue writes it for one, and ReadStateValue
// starts from it in case the value cannot be read.
constexpr int kNullDateNumber = -693594;
// These are the property numbers in the stored collections, so an enumerator inserted in the
// middle would shift the later ones and existing stores would be misread. The second run starts at
// 100, which makes pbTableType 106.
enum : int { pbValueType = 0, pbName, pbCaption, pbDescription, pbValidModule, pbValidProc, pbSprModule,
             pbSprProc, pbSprHint, pbCategory, pbAltModule, pbAltProc, pbAltHint, pbCtrlHint, pbShiftHint,
             pbVerFrom = 100, pbVerTo, pbHistory, pbInitModule, pbInitProc, pbValidAfter, pbTableType };
// The table type every base has unless it names one.
const QString kAnyTableType = QStringLiteral("MSTDOCUMENT");
// Stored numbers as well, for places; ReadPlace and SaveStoredMesto must agree on them.
enum : int { pmBaseName = 0, pmFullName, pmFieldName, pmCaption, pmFormulaName, pmTableType, pmFlags,
             pmVerFrom = 100, pmVerTo, pmHistory };
enum : int { pgCode = 1, pgDescription = 3 };
enum : int { psHeading = 0, psType = 1, psCaption = 2, psValue = 3 };

void ShowError(const char16_t* text)
{
    GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), PlaceMessage(text), mbOK, mrOk);
}

// A property that cannot be read and one that is stored empty look the same to the caller. The
// readers below rely on this when they fall back to the key or to a default.
QString Str(TCustomConfigBase& store, int coll, int number)
{
    QString value;
    if (!store.ReadString(coll, number, value)) return {};
    return value;
}

// A failed read gives 0, even if it left something in the variable.
int Int(TCustomConfigBase& store, int coll, int number)
{
    qint32 value = 0;
    return store.ReadInteger(coll, number, value) ? value : 0;
}

// A value type whose states keep a value in the store.
bool IsStateType(int type)
{
    // A type listed here needs a case in both ReadStateValue and WriteStateValue. Without one it
    // would be written with no value and read back as an empty one, and the user would get no
    // message.
    switch (type) {
    case vtNumber: case vtString: case vtDate: case vtLogical: case vtInteger: case vtSpecial1: case vtSpecial2:
        return true;
    default: return false;
    }
}

TMValue ReadStateValue(TCustomConfigBase& store, int coll, int type)
{
    switch (type) {
    case vtNumber: {
        double v = 0;
        store.ReadFloat(coll, psValue, v);
        return TMValue(v);
    }
    case vtString: case vtSpecial1: case vtSpecial2: {
        TMValue value(Str(store, coll, psValue));
        // The special types are stored as plain strings, so the type has to be put back after
        // reading.
        if (type != vtString) value.ChangeType(TValueType(type));
        return value;
    }
    case vtDate: {
        double v = kNullDateNumber;
        store.ReadFloat(coll, psValue, v);
        return TMValue(TDateTime(v));
    }
    case vtLogical: {
        bool v = false;
        store.ReadBool(coll, psValue, v);
        return TMValue(v);
    }
    case vtInteger: return TMValue(Int(store, coll, psValue));
    default: return TMValue();
    }
}

void WriteStateValue(TCustomConfigBase& store, int coll, int type, const TMValue& value)
{
    switch (type) {
    case vtNumber: store.WriteFloat(coll, psValue, value.AsDouble()); break;
    case vtString: case vtSpecial1: case vtSpecial2: store.WriteString(coll, psValue, value.AsString()); break;
    // An empty date is written as the null number, so that it does not depend on what AsDouble
    // makes of an empty value.
    case vtDate: store.WriteFloat(coll, psValue, value.IsEmpty() ? double(kNullDateNumber) : value.AsDouble()); break;
    case vtLogical: store.WriteBool(coll, psValue, value.AsBool()); break;
    case vtInteger: store.WriteInteger(coll, psValue, value.AsInteger()); break;
    default: break;
    }
}

// The store opened for reading: never created, no kind asked.
bool OpenForReading(TConfigBase& store, const QString& name) { return store.Open(name, false, QString()); }

// Builds a new place that the caller must release or hand over. The full name is split at the
// first '@': "G@N" gives group G and name N, while "N" alone serves as both group and name. When
// no full name is stored, the collection's key takes its place.
TMesto* ReadPlace(TConfigBase& store, int coll, const QString& key, uint8_t stored, bool withRaw)
{
    QString full = Str(store, coll, pmFullName);
    if (full.isEmpty()) full = key;
    const int at = full.indexOf(u'@');
    const QString group = at < 0 ? full : full.left(at);
    const QString name = at < 0 ? full : full.mid(at + 1);
    const TMName names(Str(store, coll, pmBaseName), name, Str(store, coll, pmFieldName), Str(store, coll, pmCaption),
                       group, Str(store, coll, pmTableType), Str(store, coll, pmFormulaName));
    return new TMesto(names, stored, Int(store, coll, pmFlags), Str(store, coll, pmVerFrom),
                      Str(store, coll, pmVerTo), Str(store, coll, pmHistory),
                      withRaw ? ConfigNodeImage(store, coll) : QByteArray());
}

TSeam<TMBases>& Bases()
{
    // The catalogue is constructed before the seam that refers to it and is therefore destroyed
    // after it.
    static TMBases program;
    static TSeam<TMBases> seam(program);
    return seam;
}

}  // namespace

// A base owns its five parts. Each of them may be null, which delete accepts.
void FreeMBase(TMBase* base)
{
    if (!base) return;
    delete base->States;
    delete base->Valid;
    delete base->Spr;
    delete base->Alt;
    delete base->Init;
    delete base;
}

// The pointers passed in become the base's own and are deleted by FreeMBase, so one part must not
// be given to two bases. An empty table type becomes the general one.
TMBase::TMBase(TValueType valueType, QString name, QString caption, QString description, QString tableType,
               QString category, TMValid* valid, TMSpr* spr, TWizCtlInfo* states, TMShiftSpr* alt, TMInit* init,
               QString verFrom, QString verTo, QString history)
    : Name(std::move(name)), Caption(std::move(caption)), Description(std::move(description)),
      Category(std::move(category)),
      TableType(tableType.isEmpty() ? QStringLiteral("MSTDOCUMENT") : std::move(tableType)), ValueType(valueType),
      States(states), Valid(valid), Spr(spr), Alt(alt), Init(init), VerFrom(std::move(verFrom)),
      VerTo(std::move(verTo)), History(std::move(history))
{
}

namespace {
// Numbers start at 1 and are not reused, so a catalogue can be told from an earlier one that lived
// at the same address.
quint64 NextBasesSerial()
{
    static quint64 serial = 0;
    return ++serial;
}
}  // namespace

// Members are initialised in the order of their declaration, so bases_ has to be declared before
// pos_; otherwise end() would be called on a map not yet constructed.
TMBases::TMBases(QString storeName)
    : storeName_(std::move(storeName)), pos_(bases_.end()), serial_(NextBasesSerial())
{
}

TMBases::~TMBases()
{
    for (auto& [key, base] : bases_) FreeMBase(base);
    // Retired bases are freed only here, so pointers taken from them must not be used after the
    // catalogue is gone.
    for (TMBase* base : retired_) FreeMBase(base);
}

void TMBases::Load()
{
    if (loaded_) return;
    // Set before the store is opened, so a failed attempt is not repeated: a store that appears
    // later is not read by this catalogue.
    loaded_ = true;
    TConfigBase store;
    if (!store.Open(storeName_, false, kStoreKind)) return;
    MasobAvailable = true;
    // Set before the part of the bases is looked for: a store that opens but has no such part
    // counts as available, with an empty catalogue.
    available_ = true;
    const int bases = store.OpenPart(0, kBasesPart, false);
    if (bases <= 0) return;
    QString name;
    TConfigBaseFindRec rec;
    // Each base is a part of its own, so collections met at this level are passed over.
    for (bool found = store.FindFirst(bases, name, rec); found; found = store.FindNext(bases, name, rec))
        if (!rec.isCollection) ReadBase(store, bases, name);
    store.ClosePart(bases);
}

bool TMBases::Available()
{
    Load();
    return available_;
}

bool TMBases::ReadBase(TCustomConfigBase& store, int bases, const QString& name)
{
    // Names that differ only in case share one key, and the first one read wins. Without this test
    // a base would be built that emplace then refuses, and nobody would free it.
    if (bases_.count(name.toLower())) return false;
    const int part = store.OpenPart(bases, name, false);
    if (part <= 0) return false;
    // The properties lie in a collection that bears the same name as its part. A part without one
    // is no base and is skipped.
    const int coll = store.OpenCollection(part, name, false);
    if (coll <= 0) {
        store.ClosePart(part);
        return false;
    }
    auto* base = new TMBase;
    base->ValueType = TValueType(Int(store, coll, pbValueType));
    base->Name = Str(store, coll, pbName);
    if (base->Name.isEmpty()) base->Name = name;
    base->Caption = Str(store, coll, pbCaption);
    base->Description = Str(store, coll, pbDescription);
    base->Picture = QStringLiteral("MSTDOCUMENT");
    base->Category = Str(store, coll, pbCategory);
    base->VerFrom = Str(store, coll, pbVerFrom);
    base->VerTo = Str(store, coll, pbVerTo);
    base->History = Str(store, coll, pbHistory);
    if (const QString type = Str(store, coll, pbTableType); !type.trimmed().isEmpty()) base->TableType = type;
    // A handler exists only if its procedure is named. WriteBase writes empty strings for a
    // missing handler, so null comes back as null.
    if (const QString proc = Str(store, coll, pbValidProc); !proc.trimmed().isEmpty())
        base->Valid = new TMValid(proc, Str(store, coll, pbValidModule), uint8_t(Int(store, coll, pbValidAfter)));
    if (const QString proc = Str(store, coll, pbSprProc); !proc.trimmed().isEmpty())
        base->Spr = new TMSpr(proc, Str(store, coll, pbSprModule), Str(store, coll, pbSprHint));
    if (const QString proc = Str(store, coll, pbAltProc); !proc.trimmed().isEmpty())
        base->Alt = new TMShiftSpr(proc, Str(store, coll, pbAltModule), Str(store, coll, pbAltHint),
                                   Str(store, coll, pbCtrlHint), Str(store, coll, pbShiftHint));
    if (const QString proc = Str(store, coll, pbInitProc); !proc.trimmed().isEmpty())
        base->Init = new TMInit(proc, Str(store, coll, pbInitModule));
    store.CloseCollection(coll);

    if (const int states = store.OpenPart(part, kStatesName, false); states > 0) {
        auto* info = new TWizCtlInfo;
        if (const int head = store.OpenCollection(states, kStatesName, false); head > 0) {
            info->Text = Str(store, head, psHeading);
            store.CloseCollection(head);
        }
        // States are numbered from 0 without gaps, and the first number that does not open ends
        // the list: with WIZ0, WIZ1 and WIZ3 stored, two states are read.
        for (int i = 0;; ++i) {
            const int state = store.OpenCollection(states, kStateName + QString::number(i), false);
            if (state <= 0) break;
            const int type = Int(store, state, psType);
            TMValue value;
            // After the message a state of an unknown type is still added, with its caption and an
            // empty value, so the later states keep their positions.
            if (IsStateType(type)) value = ReadStateValue(store, state, type);
            else ShowError(PlaceText::WrongValueType);
            info->Add(new TWizCtlItem(Str(store, state, psCaption), value));
            store.CloseCollection(state);
        }
        store.ClosePart(states);
        // States stays null when no state was read, even if a heading was, so a non-null list from
        // the store has at least one entry.
        if (info->Count() > 0) base->States = info;
        else delete info;
    }
    store.ClosePart(part);
    // The key comes from the part's name and not from base->Name, which is read from a property
    // and may differ.
    bases_.emplace(name.toLower(), base);
    return true;
}

TMBase* TMBases::FindBase(const QString& name)
{
    Load();
    // This moves the position shared with First and Next. After a hit, Next returns the found base
    // itself first; after a miss it returns null. A walk over the bases must not call FindBase in
    // between.
    pos_ = bases_.find(name.toLower());
    return pos_ == bases_.end() ? nullptr : pos_->second;
}

TMBase* TMBases::First()
{
    Load();
    pos_ = bases_.begin();
    return Next();
}

TMBase* TMBases::Next()
{
    if (pos_ == bases_.end()) return nullptr;
    // Gives the base at the position and steps past it afterwards. This lets First simply set the
    // position to the beginning, and an empty catalogue gives null.
    return (pos_++)->second;
}

namespace {

// The base's part written whole under `partName`: its collection, and its states when it has some.
void WriteBase(TCustomConfigBase& store, int bases, const QString& partName, const TMBase& base)
{
    const int part = store.OpenPart(bases, partName, true);
    // The collection is named after the base even when the part is being written under another
    // name, because ReadBase looks for a collection named like the base's part.
    const int coll = part > 0 ? store.OpenCollection(part, base.Name, true) : -1;
    if (coll <= 0) {
        ShowError(PlaceText::CannotAddBase);
        // The user has been told, and the exception leaves the rewriting, so the failed part is
        // not taken for a finished one. AddBase catches it without a second message.
        throw EAbort();
    }
    // A base may lack any of its handlers; these give empty strings then, which ReadBase takes as
    // no handler.
    const auto proc = [](const TMCall* call) { return call ? call->Proc : QString(); };
    const auto module = [](const TMCall* call) { return call ? call->Module : QString(); };
    store.WriteInteger(coll, pbValueType, base.ValueType);
    store.WriteString(coll, pbName, base.Name);
    store.WriteString(coll, pbCaption, base.Caption);
    store.WriteString(coll, pbDescription, base.Description);
    store.WriteString(coll, pbValidModule, module(base.Valid));
    store.WriteString(coll, pbValidProc, proc(base.Valid));
    store.WriteString(coll, pbSprModule, module(base.Spr));
    store.WriteString(coll, pbSprProc, proc(base.Spr));
    store.WriteString(coll, pbSprHint, base.Spr ? base.Spr->Hint : QString());
    store.WriteString(coll, pbCategory, base.Category);
    store.WriteString(coll, pbAltModule, module(base.Alt));
    store.WriteString(coll, pbAltProc, proc(base.Alt));
    store.WriteString(coll, pbAltHint, base.Alt ? base.Alt->AltHint : QString());
    store.WriteString(coll, pbCtrlHint, base.Alt ? base.Alt->CtrlHint : QString());
    store.WriteString(coll, pbShiftHint, base.Alt ? base.Alt->ShiftHint : QString());
    store.WriteString(coll, pbVerFrom, base.VerFrom);
    store.WriteString(coll, pbVerTo, base.VerTo);
    store.WriteString(coll, pbHistory, base.History);
    store.WriteString(coll, pbInitModule, module(base.Init));
    store.WriteString(coll, pbInitProc, proc(base.Init));
    store.WriteInteger(coll, pbValidAfter, base.Valid ? base.Valid->After : 0);
    // A base for every table type is written as the stores without this property have it.
    if (!base.TableType.trimmed().isEmpty() && base.TableType != kAnyTableType)
        store.WriteString(coll, pbTableType, base.TableType);
    store.CloseCollection(coll);
    if (base.States && base.States->Count() > 0) {
        const int states = store.OpenPart(part, kStatesName, true);
        if (states > 0) {
            if (const int head = store.OpenCollection(states, kStatesName, true); head > 0) {
                store.WriteString(head, psHeading, base.States->Text);
                store.CloseCollection(head);
            }
            for (int i = 0; i < base.States->Count(); ++i) {
                const TWizCtlItem* item = base.States->Item(i);
                // The index becomes part of the name, WIZ0 for the first state, which is the
                // numbering ReadBase counts through.
                const int state = store.OpenCollection(states, kStateName + QString::number(i), true);
                if (state <= 0) continue;
                // The type is stored beside the value because ReadBase needs it to choose how to
                // read psValue.
                const int type = item->Value.Type();
                store.WriteInteger(state, psType, type);
                if (IsStateType(type)) WriteStateValue(store, state, type, item->Value);
                else ShowError(PlaceText::WrongValueType);
                store.WriteString(state, psCaption, item->Caption);
                store.CloseCollection(state);
            }
            store.ClosePart(states);
        }
    }
    store.ClosePart(part);
}

}  // namespace

// On true the catalogue owns the base and frees it in the end. On false the base has not been
// taken over and remains the caller's.
bool TMBases::AddBase(TMBase* base)
{
    // Counted before the first exit, so the counter also moves for an attempt that fails.
    ++writes_;
    if (!base) return false;
    Load();
    try {
        TConfigBase store;
        if (!store.Open(storeName_, true, kStoreKind)) {
            ShowError(PlaceText::CannotOpenMasob);
            return false;
        }
        const int bases = store.OpenPart(0, kBasesPart, true);
        if (bases <= 0) {
            ShowError(PlaceText::CannotAddBase);
            return false;
        }
        // Written whole before the stored base of that name goes: a failure halfway leaves it.
        RewritePart(store, bases, base->Name,
                    [&](const QString& writeName) { WriteBase(store, bases, writeName, *base); });
        store.ClosePart(bases);
        // Closed inside the try block, so that an exception from closing is reported below and the
        // map is left as it was.
        store.Close();
    } catch (const EAbort&) {
        // The store has told the user already.
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    const QString key = base->Name.toLower();
    if (const auto it = bases_.find(key); it != bases_.end()) {
        // A base edited in place comes back as the same pointer. Retiring it then would leave it
        // both in the map and in retired_, and the destructor would free it twice. A different
        // base is kept, since places may still use its handlers.
        if (it->second != base) retired_.push_back(it->second);
        it->second = base;
    } else {
        bases_.emplace(key, base);
    }
    // Ends a walk that was under way: Next gives null until First or FindBase sets the position
    // again.
    pos_ = bases_.end();
    return true;
}

// A name that the map does not know is no failure: the result is true as long as the store could
// be opened and changed.
bool TMBases::DeleteBase(const QString& name)
{
    ++writes_;
    Load();
    try {
        TConfigBase store;
        if (!OpenForReading(store, storeName_)) {
            ShowError(PlaceText::CannotOpenMasob);
            return false;
        }
        const int bases = store.OpenPart(0, kBasesPart, false);
        if (bases <= 0) {
            ShowError(PlaceText::CannotDeletePlace);
            return false;
        }
        // Deleting a part takes everything inside it, the states' part with it.
        store.DeletePart(bases, name);
        store.ClosePart(bases);
        store.Close();
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    if (const auto it = bases_.find(name.toLower()); it != bases_.end()) {
        // Kept and not freed, because places may have been given this base's handlers by
        // LoadStored.
        retired_.push_back(it->second);
        bases_.erase(it);
    }
    // The position may have stood on the erased entry, and such an iterator must not be used
    // again.
    pos_ = bases_.end();
    return true;
}

int TMBases::TableTypeCount() const
{
    // The type manager may be absent. The three table-type methods then answer 0 or an empty
    // string.
    TTTypeMan* manager = GetTTypeMan();
    return manager ? manager->GetItems().Count() : 0;
}

QString TMBases::TableTypeName(int index) const
{
    TTTypeMan* manager = GetTTypeMan();
    const TTTypeItem* item = manager ? manager->GetItems().GetItem(index) : nullptr;
    return item ? item->Info.Name : QString();
}

QString TMBases::TableTypeCaption(int index) const
{
    TTTypeMan* manager = GetTTypeMan();
    const TTTypeItem* item = manager ? manager->GetItems().GetItem(index) : nullptr;
    return item ? item->Info.Description : QString();
}

TMesto* TMBases::LoadStoredMesto(const QString& fullName, bool withRaw)
{
    TConfigBase store;
    if (!OpenForReading(store, storeName_)) return nullptr;
    const int part = store.OpenPart(0, kMestaPart, false);
    if (part <= 0) return nullptr;
    // The place is looked up by its upper-case full name, which also serves as the name if the
    // collection holds none. The caller receives a new object, or null when the store, the part or
    // the place is missing.
    const int coll = store.OpenCollection(part, fullName.toUpper(), false);
    TMesto* place = coll > 0 ? ReadPlace(store, coll, fullName.toUpper(), 0, withRaw) : nullptr;
    if (coll > 0) store.CloseCollection(coll);
    store.ClosePart(part);
    return place;
}

TMGroup* TMBases::LoadStoredGroup(const QString& code)
{
    TConfigBase store;
    if (!OpenForReading(store, storeName_)) return nullptr;
    const int part = store.OpenPart(0, kGroupsPart, false);
    if (part <= 0) return nullptr;
    const int coll = store.OpenCollection(part, code, false);
    TMGroup* group = nullptr;
    if (coll > 0) {
        QString stored = Str(store, coll, pgCode);
        // The stored spelling of the code wins over the one asked for, which is used only when
        // none is stored. The new group belongs to the caller.
        group = new TMGroup(stored.isEmpty() ? code : stored, Str(store, coll, pgDescription));
        store.CloseCollection(coll);
    }
    store.ClosePart(part);
    return group;
}

namespace {

// Gives no result and no message: where the store or the part does not exist there is nothing to
// delete, and neither is created for it.
void DeleteStored(const QString& storeName, const QString& partName, const QString& name)
{
    TConfigBase store;
    if (!OpenForReading(store, storeName)) return;
    const int part = store.OpenPart(0, partName, false);
    if (part <= 0) return;
    store.DeleteCollection(part, name);
    store.ClosePart(part);
}

}  // namespace

void TMBases::DeleteStoredMesto(const QString& fullName)
{
    ++writes_;
    DeleteStored(storeName_, kMestaPart, fullName.toUpper());
}
void TMBases::DeleteStoredGroup(const QString& code)
{
    ++writes_;
    DeleteStored(storeName_, kGroupsPart, code);
}

bool TMBases::SaveStoredMesto(const TMesto& place)
{
    ++writes_;
    const QString full = place.FullName();
    TConfigBase store;
    int part = 0;
    int coll = 0;
    // Each step runs only if the one before it succeeded, and coll stays 0 otherwise. One test
    // below therefore covers a store, a part or a collection that failed to open.
    if (store.Open(storeName_, true, QString()) && (part = store.OpenPart(0, kMestaPart, true)) > 0)
        coll = store.OpenCollection(part, full, true);
    if (coll <= 0) {
        // The part may be open although the collection failed, so it is closed before the message
        // waits for the user.
        if (part > 0) store.ClosePart(part);
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), PlaceMessage(PlaceText::PlaceNotStored) + full, mbOK, mrOk);
        return false;
    }
    store.WriteString(coll, pmBaseName, place.BaseName);
    // The full name is stored as well as used for the key, because ReadPlace takes group and name
    // from this property first.
    store.WriteString(coll, pmFullName, full);
    store.WriteString(coll, pmFieldName, place.FieldName);
    store.WriteString(coll, pmCaption, place.Caption);
    store.WriteString(coll, pmFormulaName, place.FormulaName);
    store.WriteString(coll, pmTableType, place.TableType);
    store.WriteInteger(coll, pmFlags, place.Flags);
    store.WriteString(coll, pmVerFrom, place.VerFrom);
    store.WriteString(coll, pmVerTo, place.VerTo);
    store.WriteString(coll, pmHistory, place.History);
    store.CloseCollection(coll);
    store.ClosePart(part);
    return true;
}

bool TMBases::SaveStoredGroup(const TMGroup& group)
{
    ++writes_;
    TConfigBase store;
    int part = 0;
    int coll = 0;
    // The same chain as in SaveStoredMesto: coll is above 0 only if all three steps succeeded.
    if (store.Open(storeName_, true, QString()) && (part = store.OpenPart(0, kGroupsPart, true)) > 0)
        coll = store.OpenCollection(part, group.Code, true);
    if (coll <= 0) {
        if (part > 0) store.ClosePart(part);
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), PlaceMessage(PlaceText::GroupNotStored) + group.Code, mbOK,
                             mrOk);
        return false;
    }
    store.WriteString(coll, pgCode, group.Code);
    store.WriteString(coll, pgDescription, group.Description);
    store.CloseCollection(coll);
    store.ClosePart(part);
    return true;
}

// Merges the stored groups and places into this registry. A group that is already known stays as
// it is, while a known place takes over the stored properties, and unknown ones are added.
void TMasObRee::LoadStored(TMBases& bases)
{
    TConfigBase store;
    if (!OpenForReading(store, bases.StoreName())) return;
    QString name;
    TConfigBaseFindRec rec;
    if (const int groups = store.OpenPart(0, kGroupsPart, false); groups > 0) {
        for (bool found = store.FindFirst(groups, name, rec); found; found = store.FindNext(groups, name, rec)) {
            if (!rec.isCollection) continue;
            const int coll = store.OpenCollection(groups, name, false);
            if (coll <= 0) continue;
            QString code = Str(store, coll, pgCode);
            if (code.isEmpty()) code = name;
            if (!FindGroup(code)) AddGroup(new TMGroup(code, Str(store, coll, pgDescription)));
            store.CloseCollection(coll);
        }
        store.ClosePart(groups);
    }
    const int mesta = store.OpenPart(0, kMestaPart, false);
    if (mesta <= 0) return;
    // The record still holds the state of the walk over the groups, so it is cleared before the
    // next walk.
    rec = {};
    for (bool found = store.FindFirst(mesta, name, rec); found; found = store.FindNext(mesta, name, rec)) {
        if (!rec.isCollection) continue;
        const int coll = store.OpenCollection(mesta, name, false);
        if (coll <= 0) continue;
        TMesto* stored = ReadPlace(store, coll, name, 1, false);
        store.CloseCollection(coll);
        // The registry is searched by full name. A key without '@' is doubled, "N" to "N@N", which
        // matches ReadPlace, where such a name is both group and name.
        TMesto* place = FindMesto(name.contains(u'@') ? name : name + u'@' + name);
        if (!place) {
            // The registry takes the object over here, so this branch goes on without the Release
            // at the end of the loop.
            AddMesto(stored);
            continue;
        }
        place->Caption = stored->Caption;
        place->Flags = stored->Flags;
        place->TableType = stored->TableType;
        if (stored->BaseName != place->BaseName) {
            // The base is changed only if the named one is known; otherwise the place keeps its
            // old base name, value and handlers together. The value is emptied and given the new
            // base's type, since the old one may not fit it. The handlers are the base's own
            // objects and not copies, which is why the catalogue retires bases instead of freeing
            // them.
            if (const TMBase* base = bases.FindBase(stored->BaseName)) {
                place->Value = TMValue();
                place->Value.ChangeType(base->ValueType);
                place->Valid = base->Valid;
                place->Spr = base->Spr;
                place->Alt = base->Alt;
                place->Init = base->Init;
                place->BaseName = stored->BaseName;
            }
        }
        place->FieldName = stored->FieldName;
        place->FormulaName = stored->FormulaName;
        place->VerFrom = stored->VerFrom;
        place->VerTo = stored->VerTo;
        place->History = stored->History;
        // For a known place the stored object only carried the properties over, so it is let go
        // once they are copied.
        stored->Release();
    }
    store.ClosePart(mesta);
}

TMBases& GetMBases() { return Bases().Get(); }
TMBases* SetMBases(TMBases* bases) { return Bases().Set(bases); }
