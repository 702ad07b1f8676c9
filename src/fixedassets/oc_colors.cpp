/*
 * Decides which colour a cell or row of the asset grids gets. Five setting texts are parsed once
 * into a shared set, and the two providers look up the field's table in fixed lists, by column for
 * sums and by row state for records. A movement with CONS 2 has no state of its own, so its card's
 * movements are read in order and the result is cached per table and card. The caches last until
 * the Reload or Forget functions are called, so code that changes settings or movements must call
 * them.
 */
#include "fixedassets/oc_colors.h"

#include "configdb/config_db.h"
#include "fixedassets/oc_settings.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_com.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <map>
#include <unordered_map>
#include <vector>

namespace {

QString Key(TOCColor c) { return QString::fromUtf16(kOCColorKeys[size_t(c)]); }

TOCColorSet& Colors()
{
    static TOCColorSet colors;
    return colors;
}

// False makes the next OCColors call parse the settings; SetOCColorTexts turns it to true.
bool& ColorsRead()
{
    static bool read = false;
    return read;
}

void ParseAll()
{
    std::array<QString, kOCColorCount> texts;
    for (int i = 0; i < kOCColorCount; ++i) texts[size_t(i)] = CfgOCValue(Key(TOCColor(i)));
    SetOCColorTexts(texts);
}

// The sum columns of a table: rouble ones, then currency ones.
struct TSumColumns {
    const char* Table;
    std::vector<const char*> Rouble, Currency;
};

// Tables are matched by alias and columns by field name. No column stands in both lists of its
// table, so the order of testing does not change the colour.
const std::vector<TSumColumns>& SumColumns()
{
    static const std::vector<TSumColumns> columns = {
        {"OC_NOM", {"CTOIM", "IZNOC", "OSTCTOIM", "AMMEC", "S_IZNOC"}, {"CTOIV", "IZNOV", "OSTCTOIV", "AVMEC", "S_IZNOV"}},
        {"OC_MOVE", {"CTOIM", "E_CTOIM", "S_IZNOC", "E_IZNOC", "OSTCTOIM"}, {"CTOIV", "E_CTOIV", "S_IZNOV", "E_IZNOV", "OSTCTOIV"}},
        {"OC_POCR", {"CTOIM", "E_CTOIM", "S_IZNOC", "E_IZNOC", "OSTCTOIM"}, {"CTOIV", "E_CTOIV", "S_IZNOV", "E_IZNOV", "OSTCTOIV"}},
        {"OC_COMP", {"CENA", "SUMMA", "S_IZNOC"}, {"CENAV", "SUMMAV", "S_IZNOV"}},
        {"OC_AMORT",
         {"CTOIM", "S_IZNOC", "E_IZNOC", "OSTCTOIM", "SAM", "SAM_KR", "SAMO_KR", "SAM_KR_VO", "C_IZNOC", "G_IZNOC", "C_CTOIM", "SAMO"},
         {"CTOIV", "S_IZNOV", "E_IZNOV", "OSTCTOIV", "SAM_V", "SAM_KR_V", "C_IZNOV", "G_IZNOV", "C_CTOIV", "SAM_VO"}},
    };
    return columns;
}

bool InList(const std::vector<const char*>& list, const QString& name)
{
    for (const char* n : list)
        if (name == QLatin1String(n)) return true;
    return false;
}

// A row rule: the field (by its logical name) and the test, the colour it gives.
enum class TTest { Positive, One, Two, Text };
// Text is used by the Text test alone and is null for the others.
struct TRowRule {
    const char* Table;
    const char* Field;
    TTest Test;
    const char16_t* Text;
    TOCColor Colour;
};

// The order is the priority, since the first rule that applies decides. An OC_MOVE row that is
// both a disposal and has CONS 1 takes the written-off colour.
const std::vector<TRowRule>& RowRules()
{
    static const std::vector<TRowRule> rules = {
        {"OC_NOM", "OPER_SPIS", TTest::Positive, nullptr, TOCColor::WrittenOff},
        {"OC_NOM", "CONS", TTest::Positive, nullptr, TOCColor::Conserved},
        {"OC_MOVE", "OPER_TYPE", TTest::Text, u"ВЫБ", TOCColor::WrittenOff},
        {"OC_MOVE", "CONS", TTest::One, nullptr, TOCColor::Conserved},
        {"OC_MOVE", "CONS", TTest::Two, nullptr, TOCColor::Conserved},
        {"OC_MOVE", "OPER_TYPE", TTest::Text, u"ПЕРЕОЦ", TOCColor::Revaluation},
        {"OC_POCR", "CONF", TTest::Positive, nullptr, TOCColor::Revaluation},
        {"OC_AMORT", "SPIS", TTest::Positive, nullptr, TOCColor::WrittenOff},
        {"OC_AMORT", "CONS", TTest::Positive, nullptr, TOCColor::Conserved},
    };
    return rules;
}

// Null for a field whose dataset is not a TXTable, and the callers then give no colour.
const TXTable* TableOf(const TField& field) { return dynamic_cast<const TXTable*>(field.DataSet()); }

// The card's movements, read once: the state at each ID.
struct TCardWalk {
    std::unordered_map<qint64, bool> StateAt;
};
// The key is the dataset's address, then the card's code as text. Entries stay until
// ForgetOCConservation removes them.
std::map<const TDataSet*, std::map<QString, TCardWalk>>& Walks()
{
    static std::map<const TDataSet*, std::map<QString, TCardWalk>> walks;
    return walks;
}

TOCGridColorsInstaller& Installer()
{
    static TOCGridColorsInstaller installer;
    return installer;
}

}  // namespace

bool ParseOCColor(const QString& text, quint32& value)
{
    const QString t = text.trimmed();
    // Ten digits are enough for the largest 32-bit number, 4294967295. The limit also keeps the
    // conversion below far from overflowing.
    if (t.isEmpty() || t.size() > 10) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok);
    // Ten digits can still be too many for 32 bits: 4294967296 is refused here. The caller's value
    // is untouched on every refusal.
    if (!ok || v > 0xFFFFFFFFull) return false;
    value = quint32(v);
    return true;
}

// The value 255 becomes seven spaces and 255; ParseOCColor trims the spaces again when reading.
QString FormatOCColor(quint32 value)
{
    const QString digits = QString::number(value);
    return digits.size() > 10 ? QString(10, u'*') : digits.rightJustified(10, u' ');
}

// The reference is to the one shared set, so a later reload changes what it shows.
const TOCColorSet& OCColors()
{
    if (!ColorsRead()) ParseAll();
    return Colors();
}

// Refreshes the settings array from the database first and parses afterwards. Without a database
// the values already in memory are parsed again.
void ReloadOCColors()
{
    TOCSettings& settings = GetOCSettings();
    if (TConfigDB* db = GetConfigDB()) db->ReadDescripts(settings.Array(1), settings.Count(1));
    ParseAll();
}

void ForgetOCColors() { ColorsRead() = false; }

void SetOCColorTexts(const std::array<QString, kOCColorCount>& texts)
{
    TOCColorSet& set = Colors();
    for (int i = 0; i < kOCColorCount; ++i) {
        quint32 value = 0;
        // A text that does not parse marks the colour as not set and leaves 0 as its value, so Has
        // must be asked before Of: 0 is also a valid colour.
        set.Set[size_t(i)] = ParseOCColor(texts[size_t(i)], value);
        set.Value[size_t(i)] = value;
    }
    ColorsRead() = true;
}

bool OCSumColumnColor(const TField& field, quint32& color)
{
    const TXTable* table = TableOf(field);
    if (!table) return false;
    const QString alias = table->TblAlias();
    const TOCColorSet& colors = OCColors();
    for (const TSumColumns& c : SumColumns()) {
        if (alias != QLatin1String(c.Table)) continue;
        const QString name = field.FieldName();
        if (colors.Has(TOCColor::Rouble) && InList(c.Rouble, name)) {
            color = colors.Of(TOCColor::Rouble);
            return true;
        }
        if (colors.Has(TOCColor::Currency) && InList(c.Currency, name)) {
            color = colors.Of(TOCColor::Currency);
            return true;
        }
        // The table was found but the column is not a listed sum or its colour is not set; each
        // table has one entry, so there is nothing further to search.
        return false;
    }
    return false;
}

bool OCRowStateColor(const TField& field, quint32& color)
{
    const TXTable* table = TableOf(field);
    if (!table) return false;
    const QString alias = table->TblAlias();
    const TOCColorSet& colors = OCColors();
    try {
        for (const TRowRule& r : RowRules()) {
            // A rule whose colour is not set is passed over, so a later one may still apply: with
            // no written-off colour, a disposal row with CONS 1 takes the conserved colour. The
            // check comes before the field is read.
            if (alias != QLatin1String(r.Table) || !colors.Has(r.Colour)) continue;
            const TField& value = table->FieldByAlias(QLatin1String(r.Field));
            bool applies = false;
            switch (r.Test) {
            case TTest::Positive: applies = value.AsInteger() > 0; break;
            case TTest::One: applies = value.AsInteger() == 1; break;
            case TTest::Text: applies = value.AsString().trimmed() == QString::fromUtf16(r.Text); break;
            case TTest::Two:
                // A CONS 2 row with the conserved colour set gets that colour or none.
                if (value.AsInteger() != 2) break;
                if (IsConservedAtMove(field)) applies = true;
                else return false;
                break;
            }
            if (applies) {
                color = colors.Of(r.Colour);
                return true;
            }
        }
    } catch (const std::exception&) {
        // A missing field or a failed read colours nothing.
    }
    return false;
}

// Walks the card's movements by date and ID, carrying a state: CONS 1 turns it on, 0 or null turns
// it off, and other values keep it. For CONS 1, 2, 0, 2 the stored states are true, true, false,
// false, so the first 2 is conserved and the second is not.
bool IsConservedAtMove(const TField& field)
{
    const TXTable* table = TableOf(field);
    if (!table) return false;
    try {
        const TTblInfo& info = table->TblInfo();
        const QString codField = info.FieldNameByAlias(QStringLiteral("COD"));
        const QString dateField = info.FieldNameByAlias(QStringLiteral("OPER_DATE"));
        const QString idField = info.FieldNameByAlias(QStringLiteral("ID"));
        const QString consField = info.FieldNameByAlias(QStringLiteral("CONS"));
        const QString card = table->FieldByAlias(QStringLiteral("COD")).AsString();
        const qint64 id = table->FieldByAlias(QStringLiteral("ID")).Value().toLongLong();
        auto& walks = Walks()[table];
        auto found = walks.find(card);
        if (found == walks.end()) {
            // One ordered read of the card's movements, its code bound.
            TCardWalk walk;
            TQuery q;
            q.DatabaseName = const_cast<TXTable*>(table)->Database().DatabaseName;
            const int kind = const_cast<TXTable*>(table)->Database().ServerKind();
            q.SQL << QStringLiteral("SELECT ") + SqlIdentifier(consField, kind) + u',' + SqlIdentifier(idField, kind) +
                         QStringLiteral(" FROM ") + SqlIdentifier(info.PhysicalName.trimmed(), kind, true) +
                         QStringLiteral(" WHERE ") + SqlIdentifier(codField, kind) + QStringLiteral(" = :COD ORDER BY ") +
                         SqlIdentifier(dateField, kind) + u',' + SqlIdentifier(idField, kind);
            // The field's own value is bound here, while its text form serves only as the cache
            // key.
            q.ParamByName(QStringLiteral("COD")).SetValue(table->FieldByAlias(QStringLiteral("COD")).Value());
            q.Open();
            bool state = false;
            for (q.First(); !q.Eof(); q.Next()) {
                const TField& cons = q.Fields()[0];
                if (cons.IsNull() || cons.AsInteger() == 0) state = false;
                else if (cons.AsInteger() == 1) state = true;
                // Every movement gets its state, so further rows of the same card need no query.
                walk.StateAt[q.Fields()[1].Value().toLongLong()] = state;
            }
            // Stored only after the whole read succeeded; a read that raised leaves no entry, and
            // the next call tries again.
            found = walks.emplace(card, std::move(walk)).first;
        }
        // An ID that was not there when the card was read counts as not conserved until the cache
        // is dropped.
        const auto at = found->second.StateAt.find(id);
        return at != found->second.StateAt.end() && at->second;
    } catch (const std::exception&) {
        return false;
    }
}

// Null drops the results of all tables. Needed after movements change, because nothing here
// notices that by itself.
void ForgetOCConservation(const TDataSet* table)
{
    if (table) Walks().erase(table);
    else Walks().clear();
}

void SetOCGridColorsInstaller(TOCGridColorsInstaller installer) { Installer() = std::move(installer); }

void InstallOCGridColors(TTfCom& com)
{
    // Nothing happens until an installer is registered, or for a form without a table.
    if (!Installer() || !com.Table) return;
    const QString alias = com.Table->TblAlias();
    // OC_COMP has sum columns in the list above but gets no providers from here. The true passed
    // on asks for row colours as well.
    for (const char* coloured : {"OC_NOM", "OC_AMORT", "OC_MOVE", "OC_POCR"})
        if (alias == QLatin1String(coloured)) {
            Installer()(com, true);
            return;
        }
}
