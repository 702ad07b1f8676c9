/*
 * Moves form toolbars between memory and a store, and button pictures between buttons and the
 * clipboard. A toolbar is a part with one collection per button: loading fills a fresh button from
 * each collection, while saving deletes the part and writes the present buttons again. A button
 * that comes from the table type is written with blank texts and no picture, so saving and loading
 * it does not give back the same button. The property numbers below tie the two directions
 * together.
 */
#include "tableforms/tf_toolbar.h"

#include "common/mvalue_clipboard.h"
#include "config/config_base.h"
#include "tables/store_nodes.h"

namespace {

// These numbers are the keys under which the properties are stored. Renumbering one would make
// buttons already stored lose that value on loading.
enum : int {
    kHint = 10, kNoShow = 20, kPicture = 30, kNumGlyphs = 40, kAction = 50, kOrigin = 51,
    kInMenu = 52, kHotKey = 53, kDetailTf = 54, kMasterKey = 55, kDetailKey = 56,
    kDetailCaption = 57, kDetailReadOnly = 58,
};

void LoadButton(TConfigBase& store, int coll, TTfToolItem& b)
{
    // Origin, like InMenu below, is set before its read, so a read that stores nothing leaves the
    // button as the form's own and out of the menu.
    b.Origin = tboOwn;
    store.ReadInteger(coll, kOrigin, b.Origin);
    store.ReadString(coll, kHint, b.Hint);
    store.ReadBool(coll, kNoShow, b.NoShow);
    store.ReadString(coll, kAction, b.Action);
    store.ReadString(coll, kDetailTf, b.DetailTf);
    store.ReadString(coll, kMasterKey, b.MasterKey);
    store.ReadString(coll, kDetailKey, b.DetailKey);
    store.ReadString(coll, kDetailCaption, b.DetailCaption);
    store.ReadBool(coll, kDetailReadOnly, b.DetailReadOnly);
    // SaveButton writes zero bytes for a button of the type; the size test then skips the read and
    // a fresh button's Picture stays empty.
    if (store.GetPropertySize(coll, kPicture) > 0) store.ReadBinary(coll, kPicture, -1, b.Picture);
    store.ReadInteger(coll, kNumGlyphs, b.NumGlyphs);
    b.InMenu = false;
    store.ReadBool(coll, kInMenu, b.InMenu);
    store.ReadWord(coll, kHotKey, b.HotKey);
}

void SaveButton(TConfigBase& store, int coll, const TTfToolItem& b)
{
    // For a button of the type the origin, visibility, glyph count, menu flag and hot key are
    // stored in full. Blanking the rest keeps an outdated copy of the type's values out of the
    // store.
    const bool fromType = b.Origin == tboFromType;
    auto text = [&](int number, const QString& value) { store.WriteString(coll, number, fromType ? QString() : value); };
    store.WriteInteger(coll, kOrigin, b.Origin);
    text(kHint, b.Hint);
    store.WriteBool(coll, kNoShow, b.NoShow);
    text(kAction, b.Action);
    text(kDetailTf, b.DetailTf);
    text(kMasterKey, b.MasterKey);
    text(kDetailKey, b.DetailKey);
    text(kDetailCaption, b.DetailCaption);
    if (fromType) store.WriteString(coll, kDetailReadOnly, QString());
    else store.WriteBool(coll, kDetailReadOnly, b.DetailReadOnly);
    // Gives a zero-length write a valid address to pass.
    static const char kNoBytes = 0;
    if (fromType) store.WriteBinary(coll, kPicture, 0, &kNoBytes);
    else store.WriteBinary(coll, kPicture, qint32(b.Picture.size()), b.Picture.isEmpty() ? &kNoBytes : b.Picture.constData());
    store.WriteInteger(coll, kNumGlyphs, b.NumGlyphs);
    store.WriteBool(coll, kInMenu, b.InMenu);
    store.WriteWord(coll, kHotKey, b.HotKey);
}

}  // namespace

void TTfToolItem::Assign(const TTfToolItem& source)
{
    if (&source == this) return;
    ButtonID = source.ButtonID;
    Hint = source.Hint;
    NoShow = source.NoShow;
    Action = source.Action;
    DetailTf = source.DetailTf;
    MasterKey = source.MasterKey;
    DetailKey = source.DetailKey;
    DetailCaption = source.DetailCaption;
    DetailReadOnly = source.DetailReadOnly;
    Picture = source.Picture;
    NumGlyphs = source.NumGlyphs;
    Origin = source.Origin;
    InMenu = source.InMenu;
    HotKey = source.HotKey;
}

void TTfToolBar::SetItem(int index, const TTfToolItem& source)
{
    if (TTfToolItem* item = GetItem(index)) item->Assign(source);
}

void TTfToolBar::Load(TConfigBase& store, int parent, const QString& partName)
{
    Clear();
    TStoreNode part(store, store.OpenPart(parent, partName, false), true);
    if (!part) return;
    ForEachStoredCollection(store, part.Handle(), [&](const QString& name, int coll) {
        TTfToolItem& b = *Add();
        b.ButtonID = name;
        LoadButton(store, coll, b);
    });
}

void TTfToolBar::Save(TConfigBase& store, int parent, const QString& partName) const
{
    // Without this, a button removed from the toolbar would come back from its old collection at
    // the next load.
    store.DeletePart(parent, partName);
    TStoreNode part(store, CreatedNode(store.OpenPart(parent, partName, true), partName, true), true);
    for (const auto& b : *this) {
        TStoreNode coll(store, CreatedNode(store.OpenCollection(part.Handle(), b->ButtonID, true), b->ButtonID, false),
                        false);
        SaveButton(store, coll.Handle(), *b);
    }
}

TTfToolItem* TTfToolBar::FindItem(const QString& id) const
{
    for (const auto& b : *this)
        if (b->ButtonID.compare(id, Qt::CaseInsensitive) == 0) return b.get();
    return nullptr;
}

namespace {
const QString kBitmapFormat = QStringLiteral("image/bmp");
}

void CopyButtonGlyph(const TTfToolItem& button) { GetValueClipboard().PutData(kBitmapFormat, button.Picture); }

bool PasteButtonGlyph(TTfToolItem& button)
{
    const std::optional<QByteArray> bitmap = GetValueClipboard().Data(kBitmapFormat);
    if (!bitmap || bitmap->isEmpty()) return false;
    button.Picture = *bitmap;
    return true;
}
