/*
 * Resolves seven text settings for a subordinate table by laying the values stored in the
 * parameter database over built-in defaults. An alias is cut to a key, a prefix per setting turns
 * the key into a parameter name, and LoadKadrRelSettings fills one shared set of records under
 * those names. GetKadrRelSetting loads first and then reads from that set, which belongs to the
 * alias loaded last. The list of subordinate tables comes from a stored text followed by the
 * default rows.
 */
#include "modules/personnel/kadr_relations.h"

#include "configdb/config_db.h"
#include "modules/personnel/kadr_messages.h"

#include <array>

using namespace KadrText;

// By default the rows of a plain table forbid nothing and follow a change of number, and both ban
// messages are empty, which is what gives such a table level 1.
#define KADR_PLAIN(alias) {alias, u"TAB_N", u"1", False, False, True, u"", u""}

// Values follow the member order of TKadrRelations, where ChangeCond stands after both bans, while
// in KadrRel Change is index 1. A row added here needs kDefaultKadrRelationCount raised with it; a
// count above the number of rows would leave rows of null pointers at the end.
const TKadrRelations DefaultKadrRelations[kDefaultKadrRelationCount] = {
    {u"CH_70_S", u"TAB_N", u"0", True, True, False, MsgCh70NoDelete, MsgCh70NoChange},
    {u"NAZN", u"TAB_N", u"1", NaznNoDeleteCond, True, True, MsgNaznNoDelete, MsgNaznNoChange},
    {u"LIC_CH", u"TAB_N", u"1", False, True, True, u"", MsgLicChNoChange},
    KADR_PLAIN(u"TABRAB"),
    KADR_PLAIN(u"OTPUSK"),
    KADR_PLAIN(u"PARAM"),
    KADR_PLAIN(u"ANACH"),
    KADR_PLAIN(u"ASTAG"),
    KADR_PLAIN(u"ANKET"),
    KADR_PLAIN(u"MEMOES"),
    KADR_PLAIN(u"DETY"),
    KADR_PLAIN(u"GRAFIK"),
    KADR_PLAIN(u"ESN_BASE"),
};

#undef KADR_PLAIN

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Prefixes and captions stand in the order of the KadrRel indices, since both are picked by
// position. The prefixes are part of the stored parameter names, so changing one cuts the table
// off from its saved value.
constexpr std::array<const char16_t*, KadrRel::Count> kPrefixes = {u"Clr_", u"Chg_", u"NoD_", u"NoC_",
                                                                   u"Als_", u"MsD_", u"MsC_"};
constexpr std::array<const char16_t*, KadrRel::Count> kCaptions = {ClrCaption, ChgCaption,  NoDCaption, NoCCaption,
                                                                   AlsCaption, MsDCaption, MsCCaption};

// The one shared set of the seven records, named for the table read last.
struct TKadrRelState {
    std::array<TDescript, KadrRel::Count> Records;
    QString Key;
    QString Alias;
    int Level = 0;
    // LoadKadrRelSettings works only with 0 or a positive count, so -1 matches neither and the
    // first call is sure to load.
    qint32 Stamp = -1;
    const TConfigDB* Db = nullptr;

    TKadrRelState()
    {
        // The captions are set once here; a load changes only the names and the texts.
        for (int i = 0; i < KadrRel::Count; ++i) Records[i] = TDescript(QString(), T(kCaptions[i]), ckString, false, {});
    }
};

TKadrRelState& State()
{
    static TKadrRelState state;
    return state;
}

TDescript& KadrPerRecord()
{
    static TDescript record(T(KadrPerName), T(KadrPerCaption), ckString, false, QString());
    return record;
}

// The parameter database holds values only once it is loaded; before that (a bare engine)
// the defaults stand.
TConfigDB* LoadedConfigDB()
{
    TConfigDB* db = GetConfigDB();
    return db && db->ChangeCount > 0 ? db : nullptr;
}

}  // namespace

// An alias of 13 characters loses its first two, so long aliases with the same ending get one key.
QString KadrRelTableKey(const QString& alias) { return alias.size() > 11 ? alias.right(11) : alias; }

QString KadrSharedSettingsWarning(const QString& alias, const QStringList& tables)
{
    const QString key = KadrRelTableKey(alias);
    for (const QString& other : tables)
        if (other.compare(alias, Qt::CaseInsensitive) != 0 && KadrRelTableKey(other) == key)
            return T(SharedSettings).arg(other, alias);
    return {};
}

QString KadrRelSettingName(const QString& alias, int index)
{
    // An index outside 0 to 6 makes at() throw std::out_of_range.
    return T(kPrefixes.at(size_t(index))) + KadrRelTableKey(alias);
}

QString KadrRelSettingCaption(int index) { return T(kCaptions.at(size_t(index))); }

const TKadrRelations* FindDefaultKadrRelation(const QString& alias)
{
    for (const TKadrRelations& row : DefaultKadrRelations)
        if (alias == T(row.TableAlias)) return &row;
    return nullptr;
}

// The level is judged by the built-in messages, not by the stored ones, so editing a setting does
// not move it. The ban on deletion is tested first and outranks the other: LIC_CH, whose deletion
// message is empty, cannot reach 3, and TABRAB with both empty gets 1.
int DefaultLevel(const QString& alias)
{
    const TKadrRelations* row = FindDefaultKadrRelation(alias);
    if (!row) return 0;
    if (!T(row->MsgNoDelete).trimmed().isEmpty()) return 3;
    if (!T(row->MsgNoChange).trimmed().isEmpty()) return 2;
    return 1;
}

int LoadKadrRelSettings(const QString& alias)
{
    TKadrRelState& s = State();
    TConfigDB* db = LoadedConfigDB();
    const QString key = KadrRelTableKey(alias);
    // Zero stands for "no loaded database", so plain defaults are kept as well, until a database
    // is loaded or another alias is asked for.
    const qint32 stamp = db ? db->ChangeCount : 0;
    // The defaults of a default table depend on the whole alias, not only on its key.
    if (key == s.Key && alias == s.Alias && db == s.Db && stamp == s.Stamp && (!db || stamp != 0)) return s.Level;
    const TKadrRelations* row = FindDefaultKadrRelation(alias);
    // Listed in KadrRel order, not in the member order of the row. A table outside the default
    // list gets clear flag "1", follows changes, forbids nothing and has no number field named.
    const std::array<QString, KadrRel::Count> defaults =
        row ? std::array<QString, KadrRel::Count>{T(row->ClearFlag), T(row->ChangeCond), T(row->NoDeleteCond),
                                                  T(row->NoChangeCond), T(row->FieldAlias), T(row->MsgNoDelete),
                                                  T(row->MsgNoChange)}
            : std::array<QString, KadrRel::Count>{QStringLiteral("1"), T(True), T(False), T(False), {}, {}, {}};
    // The records still hold the previous table's names and texts, so all seven are renamed and
    // reset before the read; otherwise a value of that table could pass for this one's.
    for (int i = 0; i < KadrRel::Count; ++i) {
        TDescript& d = s.Records[i];
        d.Name = KadrRelSettingName(alias, i);
        d.DefaultText = defaults[i];
        d.ValueText = defaults[i];
        d.SetFromText(defaults[i], 0);
    }
    if (db) db->ReadDescripts(s.Records.data(), KadrRel::Count);
    s.Key = key;
    s.Alias = alias;
    s.Db = db;
    s.Stamp = stamp;
    s.Level = DefaultLevel(alias);
    return s.Level;
}

QString GetKadrRelSetting(const QString& alias, int index)
{
    LoadKadrRelSettings(alias);
    // The text is returned by value, so a later load for another table does not change what the
    // caller holds.
    return State().Records.at(size_t(index)).ValueText;
}

QString ReadKadrPerList()
{
    TConfigDB* db = LoadedConfigDB();
    QString value;
    if (db) db->ReadStr(KadrPerRecord(), value);
    return value;
}

QStringList KadrPerTables()
{
    QStringList list;
    const QString stored = ReadKadrPerList();
    // Empty parts are dropped and blanks trimmed: "A;; B" adds A and B.
    if (!stored.trimmed().isEmpty())
        for (const QString& alias : stored.split(u';'))
            if (!alias.trimmed().isEmpty()) list << alias.trimmed();
    for (const TKadrRelations& row : DefaultKadrRelations) list << T(row.TableAlias);
    return list;
}

// A text for which this and IsKadrFalse both give false is treated by the callers as a formula.
bool IsKadrTrue(const QString& condition) { return condition.trimmed().toUpper() == T(True); }
bool IsKadrFalse(const QString& condition) { return condition.trimmed().toUpper() == T(False); }

QString KadrBanMessage(const QString& message, const QString& number)
{
    QString text = message;
    const qsizetype at = text.indexOf(T(Placeholder));
    // A message without the placeholder comes back unchanged.
    if (at >= 0) text.replace(at, T(Placeholder).size(), number);
    return text;
}
