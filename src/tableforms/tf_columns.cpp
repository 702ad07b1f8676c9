#include "tableforms/tf_columns.h"

#include "tableforms/tf_props.h"
#include "tables/store_nodes.h"

#include <QSet>

namespace {

using C = TTfColumn;
// In the order a column is written; item 201 and the imported look-ups are written apart.
const TfProp<C> kHeadProps[] = {
    {1, TfWrite::Text, &C::ColName},          {2, TfWrite::Word, &C::Uniq},
    {103, TfWrite::Word, &C::Kind},           {104, TfWrite::Text, &C::Formula},
    {106, TfWrite::Word, &C::CalcType},       {107, TfWrite::Integer, &C::CalcLen},
    {105, TfWrite::Word, &C::ReadOnly},       {111, TfWrite::Text, &C::LookupTable},
    {112, TfWrite::Text, &C::KeyFields},      {113, TfWrite::Text, &C::LookupKeyFields},
    {114, TfWrite::Text, &C::LookupResultField},
};
const TfProp<C> kTailProps[] = {
    {202, TfWrite::Text, &C::RangeBegin},     {203, TfWrite::Text, &C::RangeEnd},
    {204, TfWrite::Text, &C::VerifyExpr},     {205, TfWrite::Text, &C::VerifyErrMsg},
    {206, TfWrite::Text, &C::RangeErrorMsg},  {207, TfWrite::Text, &C::UniqErrorMsg},
    {208, TfWrite::Bool, &C::RangeCheck},     {210, TfWrite::Bool, &C::Flag210},
    {209, TfWrite::Bool, &C::VerifyCheck},    {3, TfWrite::Integer, &C::Width},
    {4, TfWrite::Word, &C::Align},            {5, TfWrite::Text, &C::ColTitle},
    {6, TfWrite::Word, &C::TitleAlign},       {7, TfWrite::Bool, &C::LookupVisible},
    {15, TfWrite::Bool, &C::Hidden},          {308, TfWrite::Text, &C::Format},
    {309, TfWrite::Text, &C::FormatForNull},  {310, TfWrite::Text, &C::FormatForNeg},
    {311, TfWrite::Text, &C::EditFormat},     {312, TfWrite::Bool, &C::Flag312},
    {17, TfWrite::Word, &C::LinkSource},      {8, TfWrite::Word, &C::LinkType},
    {9, TfWrite::Text, &C::LinkTf},           {10, TfWrite::Text, &C::LinkField},
    {11, TfWrite::Integer, &C::LookupGroupNo},{14, TfWrite::Bool, &C::AutoAdd},
    {12, TfWrite::Text, &C::RestrictExpr},    {13, TfWrite::Word, &C::RestrictPrefix},
    {16, TfWrite::Text, &C::FilterExpr},      {42, TfWrite::Text, &C::MsgText},
    {18, TfWrite::Text, &C::CaptionExpr},     {40, TfWrite::Word, &C::RestrictValidate},
    {41, TfWrite::Word, &C::FilterValidate},  {501, TfWrite::Bool, &C::CallLookupHandled},
    {502, TfWrite::Bool, &C::FieldChangeHandled},
    {503, TfWrite::Bool, &C::FieldValidateHandled},
    {505, TfWrite::Bool, &C::CalcHandled},    {504, TfWrite::Text, &C::CalcFieldName},
};

constexpr int kLegacyCheckItem = 201;
// A column whose key is taken by an earlier column of the part (two columns of one field, two
// calculated columns of one name) is stored under a key of its own, and its field alias in
// this item.
constexpr int kOwnKeyFieldItem = 600;
// The writer marks its range and expression switches as the ones to believe.
constexpr quint16 kLegacyCheckWritten = 65535;

// Imported look-up i is stored as these numbers plus i, as in the table dictionary.
using L = TImportedLookup;
const TfProp<L> kLookupProps[] = {
    {400, TfWrite::Integer, &L::Number}, {410, TfWrite::Word, &L::Code},
    {420, TfWrite::Text, &L::Text1},     {430, TfWrite::Text, &L::Text2},
    {440, TfWrite::Bool, &L::Flag},      {450, TfWrite::Word, &L::Action},
};

template <class Each>
void ForLookupItem(int position, Each each)
{
    for (const TfProp<L>& p : kLookupProps) each(TfProp<L>{p.number + position, p.write, p.member});
}

// Every stored position is read, so an older save's gap does not cut off what follows,
// and no more than the ten positions the numbering has room for.
void LoadLookups(TConfigBase& store, int coll, TImportedLookups& lookups)
{
    lookups.Clear();
    for (int i = 0; i < TImportedLookup::kMaxCount; ++i) {
        if (store.GetPropertySize(coll, kLookupProps[0].number + i) < 0) continue;
        TImportedLookup& l = *lookups.Add();
        ForLookupItem(i, [&](const TfProp<L>& p) { ReadTfProp(store, coll, l, p); });
    }
}

// Written without gaps; empty entries are not stored.
void SaveLookups(TConfigBase& store, int coll, const TImportedLookups& lookups)
{
    int position = 0;
    for (const auto& l : lookups) {
        if (l->IsEmpty()) continue;
        if (position == TImportedLookup::kMaxCount) break;
        ForLookupItem(position++, [&](const TfProp<L>& p) { WriteTfProp(store, coll, *l, p); });
    }
}

void LoadColumn(TConfigBase& store, int coll, const QString& key, TTfColumn& c)
{
    ReadTfProps(store, coll, c, kHeadProps);
    quint16 legacy = 0;
    if (store.ReadWord(coll, kLegacyCheckItem, legacy)) c.LegacyCheckMode = quint8(legacy & 0xFF);
    ReadTfProps(store, coll, c, kTailProps);
    // An older writer, or none at all, kept one switch for both checks in item 201.
    if ((legacy & 0xFF) != 0xFF) {
        c.RangeCheck = (legacy & 0xFF) == 1;
        c.VerifyCheck = (legacy & 0xFF) == 2;
    }
    LoadLookups(store, coll, c.ImportedLookups);
    QString field;
    if ((c.Kind == 0 || c.Kind == 3) && store.ReadString(coll, kOwnKeyFieldItem, field)) {
        c.FieldAlias = field;
        return;
    }
    switch (c.Kind) {
    case 0: c.FieldAlias = key; break;
    case 3: {
        // A key without "_" keeps all of it rather than lose the field's name.
        const qsizetype sep = key.indexOf(u'_');
        c.FieldAlias = sep < 0 ? key : key.mid(sep + 1);
        break;
    }
    default: c.FieldAlias.clear(); break;
    }
}

void SaveColumn(TConfigBase& store, int coll, const TTfColumn& c, bool ownKey)
{
    WriteTfProps(store, coll, c, kHeadProps);
    store.WriteWord(coll, kLegacyCheckItem, kLegacyCheckWritten);
    WriteTfProps(store, coll, c, kTailProps);
    SaveLookups(store, coll, c.ImportedLookups);
    if (ownKey && (c.Kind == 0 || c.Kind == 3)) store.WriteString(coll, kOwnKeyFieldItem, c.FieldAlias);
}

// Keys meet whatever the letter case: a store may compare them either way.
QString KeyOf(const QString& key) { return key.toUpper(); }

}  // namespace

void TTfColumn::Assign(const TTfColumn& source)
{
    if (&source == this) return;
    CopyTfProps(*this, source, kHeadProps);
    CopyTfProps(*this, source, kTailProps);
    FieldAlias = source.FieldAlias;
    LegacyCheckMode = source.LegacyCheckMode;
    ImportedLookups.Assign(source.ImportedLookups);
}

QString TTfColumn::GetCalcName(int n) const
{
    return CalcFieldName.isEmpty() ? QStringLiteral("__CALC") + QString::number(n) : CalcFieldName;
}

void TTfColumns::SetItem(int index, const TTfColumn& source)
{
    if (TTfColumn* item = GetItem(index)) item->Assign(source);
}

void TTfColumns::Load(TConfigBase& store, int parent, const QString& partName)
{
    Clear();
    TStoreNode part(store, store.OpenPart(parent, partName, false), true);
    if (!part) return;
    ForEachStoredCollection(store, part.Handle(), [&](const QString& key, int coll) {
        LoadColumn(store, coll, key, *Add());
    });
}

void TTfColumns::Save(TConfigBase& store, int parent, const QString& partName) const
{
    store.DeletePart(parent, partName);
    TStoreNode part(store, CreatedNode(store.OpenPart(parent, partName, true), partName, true), true);
    // These keys are never read back for calculated columns; the table names their fields
    // by its own rule (TfColumnFieldName).
    int counter = 0;
    int position = 0;
    QSet<QString> taken;
    for (const auto& c : *this) {
        ++position;
        QString key;
        switch (c->Kind) {
        case 0: key = c->FieldAlias; break;
        case 3:
            counter += 2;
            key = QStringLiteral("DICT") + QString::number(counter) + u'_' + c->FieldAlias;
            break;
        default: key = c->GetCalcName(++counter); break;
        }
        const bool ownKey = key.isEmpty() || taken.contains(KeyOf(key));
        if (ownKey) {
            int n = position;
            do key = QStringLiteral("~COL") + QString::number(n++);
            while (taken.contains(KeyOf(key)));
        }
        taken.insert(KeyOf(key));
        TStoreNode coll(store, CreatedNode(store.OpenCollection(part.Handle(), key, true), key, false), false);
        SaveColumn(store, coll.Handle(), *c, ownKey);
    }
}
