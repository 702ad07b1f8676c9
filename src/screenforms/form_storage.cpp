/*
 * Forms live as named root parts of a store file, and this code moves them between that store and
 * TItem objects in memory. An operation opens the store through OpenFile and holds a TStoreGuard
 * until it is done. Reading goes through ReadItemNode and then the virtual ReadExtra; saving
 * writes the common collections and then calls WriteExtra, which is where printed forms add their
 * own data. Both managers share one set of three setting descriptors, so LoadSettings must run
 * before Settings() is handed on. With no file named, FilesFor sets the order of search, and a
 * load stops at the first file that has the alias.
 */
#include "screenforms/form_storage.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/base/utf16_text.h"
#include "platform/os/system_info.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/form_storage_messages.h"

#include <QStringList>

#include <array>

namespace {

// These names are part of the stored format. ReadItemNode takes a part for a form only when it
// finds the collection kForm in it, so a changed name would hide the forms already saved.
const QString kForm = QStringLiteral("Form");
const QString kTableForm = QStringLiteral("TableForm");
const QString kControls = QStringLiteral("Controls");
const QString kOther = QStringLiteral("Other");
const QString kParams = QStringLiteral("Params");

// The store closes on every way out; a closing error while another is on its way is dropped
// so that the first reaches the user.
class TStoreGuard {
public:
    explicit TStoreGuard(TConfigBase& store) : store_(store) {}
    // A destructor is noexcept by default, and an error from Close would then end the program;
    // noexcept(false) lets it reach the caller.
    ~TStoreGuard() noexcept(false)
    {
        try {
            store_.Close();
        } catch (...) {
            // The Close error already counts as caught here, so a nonzero count means that another
            // exception is unwinding the stack. Throwing a second one at that moment would call
            // std::terminate.
            if (!std::uncaught_exceptions()) throw;
        }
    }
    TStoreGuard(const TStoreGuard&) = delete;
    TStoreGuard& operator=(const TStoreGuard&) = delete;

private:
    TConfigBase& store_;
};

// A property that cannot be read gives an empty string, so callers cannot tell a missing text from
// a blank one.
QString ReadText(TConfigBase& store, int coll, int number)
{
    QString value;
    if (!store.ReadString(coll, number, value)) return {};
    return value;
}

// Opens without creating, so the question itself leaves no new part behind; a handle below 1 means
// there is none.
bool PartExists(TConfigBase& store, const QString& name)
{
    const int part = store.OpenPart(-1, name, false);
    if (part < 1) return false;
    store.ClosePart(part);
    return true;
}

// The leading decimal digits of a name without leading zeros ("" for none).
QString LeadingNumber(const QString& name)
{
    qsizetype n = 0;
    while (n < name.size() && name[n] >= u'0' && name[n] <= u'9') ++n;
    // Zeros go because NumberLess takes the longer string for the larger number. "0012ab" gives
    // "12"; "000" gives "", the same as a name with no digits.
    QString digits = name.left(n);
    while (digits.startsWith(u'0')) digits.remove(0, 1);
    return digits;
}

// Compares numbers as text, so their length is not bound by an integer type. It holds only without
// leading zeros: "9" is less than "10" by length, "12" less than "15" by character.
bool NumberLess(const QString& a, const QString& b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

QString Increment(QString digits)
{
    if (digits.isEmpty()) return QStringLiteral("1");
    // Carries from the right: "199" turns to "190", then "100", and the 1 becomes 2, giving "200".
    // When all digits are nines the loop runs out and a 1 goes in front: "99" becomes "00", then
    // "100".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

std::array<TDescript, 3>& SharedSettings()
{
    // Built on the first call, so no other static object can meet it before it is constructed.
    static std::array<TDescript, 3> settings;
    return settings;
}

}  // namespace

// ---- items ----

QBuffer& TWMan::TItem::TBinData::Stream()
{
    if (!stream_) {
        stream_ = std::make_unique<QBuffer>();
        stream_->open(QIODevice::ReadWrite);
    }
    return *stream_;
}

// Replaces the whole content and puts the position back to 0, so that the next reader of the
// stream starts at the first byte.
void TWMan::TItem::TBinData::SetBytes(const QByteArray& bytes)
{
    QBuffer& s = Stream();
    s.buffer() = bytes;
    s.seek(0);
}

void TWMan::TItem::TBinData::CopyFrom(const TBinData& other)
{
    if (&other == this) return;
    if (other.Size() == 0) {
        // Clear destroys the buffer itself, so a reference taken earlier from Stream() must not be
        // used after copying from an empty item.
        Clear();
        return;
    }
    SetBytes(other.Bytes());
}

void TWMan::TItem::Assign(const TItem& other)
{
    if (&other == this) return;
    Alias = other.Alias;
    Caption = other.Caption;
    TableAlias = other.TableAlias;
    TfAlias = other.TfAlias;
    VerFrom = other.VerFrom;
    VerTo = other.VerTo;
    History = other.History;
    Controls.CopyFrom(other.Controls);
}

void TPWMan::TPWItem::Assign(const TItem& other)
{
    TItem::Assign(other);
    const auto* source = dynamic_cast<const TPWItem*>(&other);
    if (!source) throw Exception(T(FormStoreText::NotPWItem));
    if (source == this) return;
    TemplateFile = source->TemplateFile;
    WordVersion = source->WordVersion;
    NewGoodsSection = source->NewGoodsSection;
    Params.Assign(source->Params);
}

int TWMan::TItemList::IndexOf(const QString& alias) const
{
    for (int i = 0; i < Count(); ++i)
        if ((*this)[i]->Alias == alias) return i;
    return -1;
}

// ---- the manager ----

bool TWMan::OpenFile(TConfigBase& store, QString& fileName, bool askToCreate)
{
    // The name is passed by reference so that the caller learns which file was really opened;
    // ListItems, LoadItem and SaveItem keep it as the item's DatFile.
    if (fileName.trimmed().isEmpty()) fileName = DefaultDatFile();
    return store.Open(fileName, askToCreate, Signature());
}

// Screen forms use these empty versions, having nothing stored beyond the common collections.
void TWMan::ReadExtra(TConfigBase&, int, TItem&) const {}
void TWMan::WriteExtra(TConfigBase&, int, const TItem&, int) const {}

// SaveItem leaves the collections named here out of its copy of the old node. The list must
// therefore match what SaveItem and WriteExtra write for the same flags: a name listed but not
// written would lose its stored data.
QStringList TWMan::RewrittenCollections(int flags) const
{
    QStringList names{kForm, kTableForm};
    if (flags & 1) names << kControls;
    return names;
}

TDescript* TWMan::Settings() { return SharedSettings().data(); }

void TWMan::LoadSettings()
{
    const TSettingNames names = GetSettingNames();
    std::array<TDescript, 3>& s = SharedSettings();
    s[0] = TDescript(names.ListKey, names.ListCaption, ckString, false, DefaultFileName());
    s[1] = TDescript(names.DefaultKey, names.DefaultCaption, ckInteger, false, QStringLiteral("0"));
    // The third key is the second with an F added, so kfg_fwdefault gives kfg_fwdefaultF for
    // screen forms.
    s[2] = TDescript(names.DefaultKey + u'F', names.DefaultCaption, ckString, false, QString());
    // Without a parameter database the defaults stand.
    for (TDescript& d : s) {
        d.ValueText = d.DefaultText;
        d.SetFromText(d.ValueText, 0);
    }
}

QString TWMan::DefaultDatFile()
{
    LoadSettings();
    TStorageList list;
    int index = ReadDatFileList(DefaultFileName(), list, Settings());
    // An index outside the list falls back to the first entry: with three files, both -1 and 3
    // give entry 0. The list is expected to hold at least that one entry.
    if (index < 0 || index >= list.Count()) index = 0;
    const QString name = list[index]->FileName;
    return name.trimmed().isEmpty() ? DefaultFileName() : name;
}

bool TWMan::EditDatFiles(const QString& kindText, int helpContext)
{
    LoadSettings();
    return EditDatFileList(DefaultFileName(), kindText, Settings(), helpContext);
}

QStringList TWMan::FilesFor(const QString& datFile)
{
    // A named file is searched alone; only a blank name brings in the list. The order of the
    // result matters, since LoadItem and ListItems give earlier files precedence.
    if (!datFile.trimmed().isEmpty()) return {datFile};
    LoadSettings();
    TStorageList list;
    ReadDatFileList(DefaultFileName(), list, Settings());
    QStringList files;
    for (int i = 0; i < list.Count(); ++i) files << list[i]->FileName;
    return files;
}

std::unique_ptr<TWMan::TItem> TWMan::ReadItemNode(TConfigBase& store, int node, const QString& alias) const
{
    const int form = store.OpenCollection(node, kForm, false);
    // Without the collection Form the part is not a form, and null tells the caller so. The caller
    // keeps ownership of the node handle and closes it in either case.
    if (form < 1) return nullptr;
    std::unique_ptr<TItem> item = NewItem();
    item->Alias = alias;
    item->Caption = ReadText(store, form, 3);
    item->TableAlias = ReadText(store, form, 2);
    item->VerFrom = ReadText(store, form, 100);
    item->VerTo = ReadText(store, form, 101);
    item->History = ReadText(store, form, 102);
    item->Author = ReadText(store, form, 103);
    item->ModTime = ReadText(store, form, 104);
    store.CloseCollection(form);
    const int tf = store.OpenCollection(node, kTableForm, false);
    if (tf >= 1) {
        const QString value = ReadText(store, tf, 0);
        // A table form can be marked as absent by the text "(нет)" as well as by a blank; both
        // become a blank alias in memory.
        item->TfAlias = value == T(FormStoreText::NoTableForm) ? QString() : value;
        store.CloseCollection(tf);
    }
    // Runs last, when the alias is already set, because the printed-form version names it in its
    // warnings.
    ReadExtra(store, node, *item);
    return item;
}

bool TWMan::ListItems(TItemList& list, const QString& datFile, bool allowDuplicates)
{
    list.Clear();
    bool firstRead = false;
    QStringList failed;
    try {
        const QStringList files = FilesFor(datFile);
        for (int f = 0; f < files.size(); ++f) {
            QString fileName = files[f];
            TConfigBase store;
            if (!OpenFile(store, fileName, false)) {
                failed << fileName;
                continue;
            }
            if (f == 0) firstRead = true;
            // Declared after the store and therefore destroyed before it, so the store is still
            // alive when the guard closes it, also on continue and on an exception.
            TStoreGuard guard(store);
            QString name;
            TConfigBaseFindRec rec;
            for (bool more = store.FindFirst(-1, name, rec); more; more = store.FindNext(-1, name, rec)) {
                if (!rec.hasPart) continue;
                // From the second file on, an alias already listed is skipped, so the form of the
                // earlier file stays. With allowDuplicates both are listed, told apart by DatFile.
                if (f > 0 && !allowDuplicates && list.IndexOf(name) >= 0) continue;
                const int part = store.OpenPart(-1, name, false);
                if (part < 1) continue;
                std::unique_ptr<TItem> item = ReadItemNode(store, part, name);
                store.ClosePart(part);
                if (!item) continue;
                item->DatFile = fileName;
                list.Add(item.release());
            }
        }
    } catch (const EAbort&) {
        // An abort ends the listing without a message, while other errors are shown. Either way
        // the items read so far stay in the list and the warning about unopened files is not
        // given.
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    if (!failed.isEmpty())
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(),
                             T(FormStoreText::FilesNotRead) + failed.join(QStringLiteral(", ")), mbOK, mrOk);
    return firstRead;
}

void TWMan::LoadItem(TItem& item, const QString& alias)
{
    for (const QString& file : FilesFor(item.DatFile)) {
        QString fileName = file;
        TConfigBase store;
        if (!OpenFile(store, fileName, false)) continue;
        TStoreGuard guard(store);
        const int part = store.OpenPart(-1, alias, false);
        if (part < 1) continue;
        std::unique_ptr<TItem> read = ReadItemNode(store, part, alias);
        // A part without its collection Form holds no form: nothing is loaded.
        if (!read) {
            store.ClosePart(part);
            break;
        }
        QByteArray controls;
        const int coll = store.OpenCollection(part, kControls, false);
        if (coll >= 1) {
            if (store.GetPropertySize(coll, 0) > 0) store.ReadBinary(coll, 0, -1, controls);
            store.CloseCollection(coll);
        }
        store.ClosePart(part);
        // The item is touched only now, after everything has been read, so an error while reading
        // leaves it unchanged. It must suit this manager: a TPWItem refuses the plain item that
        // TFWMan reads.
        item.Assign(*read);
        // Assign leaves DatFile alone, so it is set here; a later save then goes back to the file
        // the form came from.
        item.DatFile = fileName;
        if (controls.isEmpty())
            item.Controls.Clear();
        else
            item.Controls.SetBytes(controls);
        return;
    }
    throw Exception(T(FormStoreText::LoadError) + alias);
}

void TWMan::SaveItem(int flags, TItem& item, const QString& alias)
{
    // A screen form's controls run their procedures and queries in every user's program.
    RequireAdministratorRight();
    TConfigBase store;
    // A blank DatFile is filled in with the default name by this call. If the store does not open,
    // the save ends with EAbort.
    if (!OpenFile(store, item.DatFile, true)) throw EAbort();
    TStoreGuard guard(store);
    store.RunAtomic([&] {
        QString target = alias.trimmed().isEmpty() ? item.Alias : alias;
        if (target.trimmed().isEmpty()) target = NewKey(store);
        // An item with no alias of its own counts as stored under the target, so this is not a
        // rename. With item alias "12" and alias "15", old is "12", target is "15", and the form
        // moves.
        const QString old = item.Alias.trimmed().isEmpty() ? target : item.Alias;
        const bool renamed = old != target;
        if (renamed && PartExists(store, target))
            throw Exception(T(FormStoreText::AliasExistsHead) + target + T(FormStoreText::AliasExistsTail));
        const bool oldExists = PartExists(store, old);
        // Form is written anew from the item, so without flag 2 the stored attributes 100-102 are
        // first read into the item. Otherwise the item's own values would replace them.
        if (!(flags & 2) && oldExists) {
            const int part = store.OpenPart(-1, old, false);
            const int form = store.OpenCollection(part, kForm, false);
            if (form >= 1) {
                item.VerFrom = ReadText(store, form, 100);
                item.VerTo = ReadText(store, form, 101);
                item.History = ReadText(store, form, 102);
                store.CloseCollection(form);
            }
            store.ClosePart(part);
        }
        const QStringList rewritten = RewrittenCollections(flags);
        // The name to write under is chosen by SavePartBySpare, so the callback must use writeName
        // and not target. The old node is still in place while it runs, and the untouched
        // collections are copied from it.
        SavePartBySpare(store, -1, target, [&](const QString& writeName) {
            const int node = store.OpenPart(-1, writeName, true);
            if (node < 1) throw EAbort();
            if (oldExists) {
                const int from = store.OpenPart(-1, old, false);
                if (from >= 1) {
                    // The callback picks out the names not to copy. For a printed form saved with
                    // flags 0 these are Form, TableForm and Other, so Controls and Params come
                    // over from the old node.
                    store.CopyParts(node, store, from,
                                    [&](const QString& name) { return rewritten.contains(name); });
                    store.ClosePart(from);
                }
            }
            store.DeleteCollection(node, kForm);
            const int form = store.OpenCollection(node, kForm, true);
            store.WriteString(form, 3, item.Caption);
            store.WriteString(form, 2, item.TableAlias);
            store.WriteString(form, 100, item.VerFrom);
            store.WriteString(form, 101, item.VerTo);
            store.WriteString(form, 102, item.History);
            item.Author = LoginUserName().left(80);
            store.WriteString(form, 103, item.Author);
            store.WriteString(form, 104, DateTimeToStr(Now()));
            store.CloseCollection(form);
            const int tf = store.OpenCollection(node, kTableForm, true);
            store.WriteString(tf, 0, item.TfAlias);
            store.CloseCollection(tf);
            if (flags & 1) {
                store.DeleteCollection(node, kControls);
                const int coll = store.OpenCollection(node, kControls, true);
                const QByteArray bytes = item.Controls.Bytes();
                store.WriteBinary(coll, 0, qint32(bytes.size()), bytes.constData());
                store.CloseCollection(coll);
            }
            // Must follow the writing of Form above: the printed-form version opens that
            // collection again and adds to it, and a later DeleteCollection would remove what it
            // added.
            WriteExtra(store, node, item, flags);
            store.ClosePart(node);
        });
        // The old part goes only after the new one is written; an exception before this point
        // skips the deletion.
        if (renamed && oldExists) store.DeletePart(-1, old);
    });
}

// A blank datFile means the default file alone here, not the whole list as in ItemExists. False
// stands both for a file that did not open and for an alias not found.
bool TWMan::DeleteItem(const QString& alias, const QString& datFile)
{
    QString fileName = datFile;
    TConfigBase store;
    if (!OpenFile(store, fileName, false)) return false;
    TStoreGuard guard(store);
    if (!PartExists(store, alias)) return false;
    return store.DeletePart(-1, alias);
}

bool TWMan::ItemExists(const QString& alias, const QString& datFile)
{
    for (const QString& file : FilesFor(datFile)) {
        QString fileName = file;
        TConfigBase store;
        if (!OpenFile(store, fileName, false)) continue;
        TStoreGuard guard(store);
        QString name;
        TConfigBaseFindRec rec;
        // Compares names exactly, including case, and does not look inside the part. Files that do
        // not open are passed over silently.
        for (bool more = store.FindFirst(-1, name, rec); more; more = store.FindNext(-1, name, rec))
            if (name == alias) return true;
    }
    return false;
}

// Looks only at the given open store, so the key is new in that file but may be in use in another.
// Names "7", "012abc" and "x" give "7", "12" and "", so the result is "13".
QString TWMan::NewKey(TConfigBase& store)
{
    QString largest;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(-1, name, rec); more; more = store.FindNext(-1, name, rec)) {
        const QString number = LeadingNumber(name);
        if (NumberLess(largest, number)) largest = number;
    }
    return Increment(largest);
}

// ---- screen forms ----

TWMan::TSettingNames TFWMan::GetSettingNames() const
{
    return {T(FormStoreText::ScreenListKey), T(FormStoreText::ScreenListCaption),
            T(FormStoreText::ScreenDefaultKey), T(FormStoreText::ScreenDefaultCaption)};
}
QString TFWMan::DefaultFileName() const { return T(FormStoreText::ScreenFormsFile); }
QString TFWMan::Signature() const { return T(FormStoreText::ScreenFormsSign); }

// ---- printed forms ----

TWMan::TSettingNames TPWMan::GetSettingNames() const
{
    return {T(FormStoreText::PrintListKey), T(FormStoreText::PrintListCaption),
            T(FormStoreText::PrintDefaultKey), T(FormStoreText::PrintDefaultCaption)};
}
QString TPWMan::DefaultFileName() const { return T(FormStoreText::PrintFormsFile); }
QString TPWMan::Signature() const { return T(FormStoreText::PrintFormsSign); }

// Params is listed only with flag 4, the same condition under which WriteExtra writes it;
// otherwise the stored parameters are carried over.
QStringList TPWMan::RewrittenCollections(int flags) const
{
    QStringList names = TWMan::RewrittenCollections(flags);
    names << kOther;
    if (flags & 4) names << kParams;
    return names;
}

void TPWMan::ReadExtra(TConfigBase& store, int node, TItem& item) const
{
    // The item has to come from this manager's NewItem; a plain TItem has no place for these
    // fields and is refused.
    auto* pw = dynamic_cast<TPWItem*>(&item);
    if (!pw) throw Exception(T(FormStoreText::NotPWItem));
    const int form = store.OpenCollection(node, kForm, false);
    if (form >= 1) {
        pw->TemplateFile = ReadText(store, form, 1);
        bool flag = false;
        pw->NewGoodsSection = store.ReadBool(form, 739, flag) && flag;
        store.CloseCollection(form);
    }
    // The stored version counts only with a template file; without one it stays -1, whatever Other
    // holds.
    pw->WordVersion = -1;
    if (!pw->TemplateFile.trimmed().isEmpty()) {
        const int other = store.OpenCollection(node, kOther, false);
        if (other >= 1) {
            qint32 version = -1;
            if (store.ReadInteger(other, 0, version)) pw->WordVersion = version;
            store.CloseCollection(other);
        }
    }
    pw->Params.Clear();
    const int params = store.OpenCollection(node, kParams, false);
    if (params < 1) return;
    // Each parameter takes four properties in a row: type, name, value, caption. Parameter 2 has
    // numbers 8 to 11. The loop stops at the first incomplete group or when a group would pass
    // kMaxPropertyNumber, while a blank name skips just its own group.
    for (int i = 0; 4 * i + 3 <= kMaxPropertyNumber; ++i) {
        qint32 type = 0;
        QString name, value, caption;
        if (!store.ReadInteger(params, 4 * i, type) || !store.ReadString(params, 4 * i + 1, name) ||
            !store.ReadString(params, 4 * i + 2, value) || !store.ReadString(params, 4 * i + 3, caption))
            break;
        if (name.trimmed().isEmpty()) continue;
        // A value that does not parse loses only its own parameter; the rest of the form loads.
        TStringParam parsed;
        try {
            parsed.SetValueText(value, TValueType(quint16(type)));
        } catch (const Exception& e) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(),
                                 T(FormStoreText::ParamNotReadHead) + name + T(FormStoreText::ParamNotReadMiddle) +
                                     pw->Alias + T(FormStoreText::ParamNotReadTail) + e.Message(),
                                 mbOK, mrOk);
            continue;
        }
        // Added only after the value has parsed, so a failed one leaves no half-filled parameter.
        TAnyParam* p = pw->Params.Add(name);
        p->SetValue(parsed.GetValue());
        p->SetCaption(caption);
    }
    store.CloseCollection(params);
}

void TPWMan::WriteExtra(TConfigBase& store, int node, const TItem& item, int flags) const
{
    const auto* pw = dynamic_cast<const TPWItem*>(&item);
    if (!pw) throw Exception(T(FormStoreText::NotPWItem));
    const int form = store.OpenCollection(node, kForm, true);
    store.WriteString(form, 1, pw->TemplateFile);
    store.WriteBool(form, 739, pw->NewGoodsSection);
    store.CloseCollection(form);
    const int other = store.OpenCollection(node, kOther, true);
    store.WriteInteger(other, 0, pw->WordVersion);
    store.CloseCollection(other);
    if (flags & 4) {
        // Reading goes on until the first gap, so groups left from a longer list would come back
        // as parameters. Going from five to three, numbers 12 to 19 would remain.
        store.DeleteCollection(node, kParams);
        const int params = store.OpenCollection(node, kParams, true);
        for (int i = 0; i < pw->Params.Count(); ++i) {
            const TAnyParam* p = pw->Params.Item(i);
            store.WriteInteger(params, 4 * i, qint32(p->GetType()));
            store.WriteString(params, 4 * i + 1, p->GetName());
            store.WriteString(params, 4 * i + 2, p->GetValueText());
            store.WriteString(params, 4 * i + 3, p->GetCaption());
        }
        store.CloseCollection(params);
    }
}

TFWMan& GetFWMan()
{
    static TFWMan man;
    return man;
}

TPWMan& GetPWMan()
{
    static TPWMan man;
    return man;
}

// Callers that know the kind only at run time get the common interface; the object is the same
// static one that GetPWMan or GetFWMan returns.
TWMan& GetFormsMan(bool printed)
{
    if (printed) return GetPWMan();
    return GetFWMan();
}
