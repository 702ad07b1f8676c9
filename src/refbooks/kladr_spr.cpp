/*
 * Turns edits and look-ups of address fields into a choice from the classifier. The row of
 * ADR_FIELDS for a table names its address fields; FieldLevel finds the row and the level of one
 * field, and ChooseAddress runs that level's query under the record's higher codes, shows the
 * window and writes the chosen row back. FieldLevel has to run first, because it leaves in
 * current_ the map row ChooseAddress works on. A cancelled choice and a failure both leave
 * ChooseAddress as an Abort, so its normal return means the choice was written to the record.
 */
#include "refbooks/kladr_spr.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "refbooks/spr_handlers.h"
#include "refbooks/spr_lookups.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>

namespace {

// The columns of a map row, in the order of its query.
enum TMapColumn { mcRelevant, mcKodReg, mcNameReg, mcPostIndex, mcCodeRai, mcNameRai, mcCodeGor, mcNameGor,
                  // The order carries meaning: clearing "from a column on" runs to mcCount, so
                  // each level's columns must stand after those of the levels above it. The postal
                  // index stands before the district and so escapes that clearing. TRow::Values
                  // holds exactly these twelve entries.
                  mcCodeNsp, mcNameNsp, mcCodeUlc, mcNameUlc, mcCount };
const char* const kMapAliases[mcCount] = {"RELEVANT", "KOD_REG",  "NAME_REG", "POSTINDEX", "CODE_RAI", "NAME_RAI",
                                          "CODE_GOR", "NAME_GOR", "CODE_NSP", "NAME_NSP",  "CODE_ULC", "NAME_ULC"};

// The address levels.
struct TAddressLevel {
    // Both columns are TMapColumn positions in a map row, where the name of the table's own field
    // is found.
    int CodeColumn;
    int NameColumn;
    const char16_t* Noun;
    const char16_t* Query;
    const char16_t* Caption;
    const char16_t* Zero;
};
// Indexed by level minus one: level 3 is kLevels[2], the city. FieldLevel returns the position
// plus one, which leaves 0 free for "no address field".
const TAddressLevel kLevels[5] = {
    {mcKodReg, mcNameReg, u"Регион", u"Выбор_адреса.KLAD_SEL", u"Справочник рeгионов РФ", u"00"},
    {mcCodeRai, mcNameRai, u"Район", u"Выбор_адреса.KLAD_R_SEL", u"Справочник районов РФ", u"000"},
    {mcCodeGor, mcNameGor, u"Город", u"Выбор_адреса.KLAD_G_SEL", u"Справочник городов РФ", u"000"},
    {mcCodeNsp, mcNameNsp, u"Населенный пункт", u"Выбор_адреса.KLAD_N_SEL", u"Справочник населенных пунктов РФ", u"000"},
    {mcCodeUlc, mcNameUlc, u"Улицу", u"Выбор_адреса.STREET_SEL", u"Справочник улиц", u"0000"},
};
// The code parameters of the queries and the words of the caption addition, levels 1 to 4.
const char* const kCodeParams[4] = {"codereg", "coderai", "codegor", "codenas"};
const char16_t* const kCaptionWords[4] = {u"региону ", u"району ", u"городу ", u"населенному пункту "};

constexpr char16_t kQuestion1[] = u" можно изменять только";
constexpr char16_t kQuestion2[] = u"\nвыбором значения из справочника.";
constexpr char16_t kQuestion3[] = u"\n\nВызвать справочник?";
constexpr char16_t kNoQuery[] = u"Не найден запрос '";

TXTable* TableOf(TField& field) { return dynamic_cast<TXTable*>(field.DataSet()); }

// Answers from the queries already in memory and reads the file again when the alias is not among
// them, so a query added while the program runs is still found. The first call always loads.
bool FindStoredAddressQuery(const QString& alias, TQueryInfo& info)
{
    static TQueryMan man;
    static bool loaded = false;
    man.Path = QStringLiteral("QuerComm.dat");
    if (loaded && man.GetQuery(alias, info)) return true;
    man.Load();
    loaded = true;
    return man.GetQuery(alias, info);
}

QString FieldTextOrEmpty(TField* f) { return !f || f->IsNull() ? QString() : f->AsString(); }

}  // namespace

TKladrSteps& KladrSteps()
{
    static TKladrSteps steps;
    return steps;
}

TKladrSpr::TKladrSpr() = default;
TKladrSpr::~TKladrSpr() = default;

bool TKladrSpr::LoadFieldMap(TXTable& table)
{
    const QString physical = table.TblInfo().PhysicalName;
    // One object serves one table: asked about a table with another physical name, it answers
    // false and does not load a second map.
    if (loaded_) return map_ && tableName_.compare(physical, Qt::CaseInsensitive) == 0;
    // Set before the attempt, so a failed load is not repeated, nor its message shown again, at
    // each later field.
    loaded_ = true;
    tableName_ = physical;
    try {
        TTblInfo info;
        if (!GetTblMan() || !GetTblMan()->GetTblInfo(QStringLiteral("ADR_FIELDS"), info))
            throw Exception(QStringLiteral("Нет описания таблицы ADR_FIELDS"));
        const int kind = info.ServerKind;
        const auto name = [&](const char* alias) {
            const QString f = info.FieldNameByAlias(QLatin1String(alias));
            if (f.isEmpty()) throw Exception(QStringLiteral("Нет поля ") + QLatin1String(alias) + QStringLiteral(" в таблице ADR_FIELDS"));
            return SqlIdentifier(f, kind);
        };
        QStringList columns;
        for (const char* alias : kMapAliases) columns << name(alias) + QStringLiteral(" AS ") + QLatin1String(alias);
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));
        q.SQL << QStringLiteral(" FROM ") + SqlIdentifier(info.PhysicalName, kind, true);
        // The table's name is a value: bound.
        q.SQL << QStringLiteral(" WHERE ") + name("TBL_NAME") + QStringLiteral(" = :tbl");
        q.ParamByName(QStringLiteral("tbl")).SetAsString(physical);
        q.Open();
        auto rows = std::make_unique<std::vector<TRow>>();
        for (; !q.Eof(); q.Next()) {
            TRow row;
            // Read by position, which works because the SELECT list was built from kMapAliases in
            // the order of TMapColumn. A NULL becomes an empty name, later taken as a field the
            // table does not keep.
            for (int i = 0; i < mcCount; ++i) row.Values[i] = FieldTextOrEmpty(&q.Fields()[i]);
            rows->push_back(row);
        }
        q.Close();
        if (rows->empty()) return false;
        map_ = std::move(rows);
        current_ = 0;
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        map_.reset();
        return false;
    }
}

int TKladrSpr::FieldLevel(TXTable& table, const QString& fieldName)
{
    // Reset on each call, since the answer for a postal index examined earlier would otherwise
    // still let typing through.
    refuse_ = true;
    if (!LoadFieldMap(table)) return -1;
    // The first map row that names the field wins and becomes current_. The comparison is
    // case-sensitive, and a failed search leaves current_ as it was.
    const auto find = [&](int column) {
        for (size_t i = 0; i < map_->size(); ++i)
            if ((*map_)[i].Values[column] == fieldName) {
                current_ = int(i);
                return true;
            }
        return false;
    };
    // Levels are tried from the region down, code before name, over all map rows; a field named at
    // two levels therefore counts as the higher one.
    for (int level = 0; level < 5; ++level)
        if (find(kLevels[level].CodeColumn) || find(kLevels[level].NameColumn)) {
            noun_ = T(kLevels[level].Noun);
            return level + 1;
        }
    if (find(mcPostIndex)) {
        // The index may be typed freely, yet F7 on it opens the region list, because level 1 is
        // returned. noun_ keeps its earlier value here.
        refuse_ = false;
        return 1;
    }
    return 0;
}

bool TKladrSpr::CheckEdit(TField& field)
{
    TXTable* table = TableOf(field);
    if (!table) return false;
    const int level = FieldLevel(*table, field.FieldName());
    if (level <= 0 || !refuse_) return false;
    const QString text = noun_ + T(kQuestion1) + T(kQuestion2) + T(kQuestion3);
    // Any answer but Yes aborts, which stops the change without a message of its own; returning
    // false here would let the typed value through.
    if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text, mbYes | mbNo, mrYes) != mrYes) Abort();
    ChooseAddress(*table, level);
    return true;
}

bool TKladrSpr::CallLookup(TField& field)
{
    TXTable* table = TableOf(field);
    if (!table) return false;
    const int level = FieldLevel(*table, field.FieldName());
    if (level <= 0) return false;
    ChooseAddress(*table, level);
    return true;
}

void TKladrSpr::ChooseAddress(TXTable& table, int level)
{
    if (!map_ || current_ < 0 || current_ >= int(map_->size()) || level < 1 || level > 5) Abort();
    // A copy, so the choice keeps its own row even if another field is examined and current_ moves
    // while the window is open.
    const TRow row = (*map_)[size_t(current_)];
    try {
        // 1. The fields the table keeps.
        TField* fields[mcCount] = {};
        // Starts after mcRelevant, whose entry is a value for the query and not a field name. A
        // blank name or a field missing from the table leaves a null pointer, which
        // SetAddressField skips.
        for (int i = mcKodReg; i < mcCount; ++i) {
            const QString n = row.Values[i].trimmed();
            if (!n.isEmpty()) fields[i] = table.FindField(n);
        }
        // 2. The record's codes.
        const QString recReg = fields[mcKodReg] ? FieldTextOrEmpty(fields[mcKodReg]).trimmed().left(2) : QStringLiteral("0");
        const auto code = [&](int column) { return fields[column] ? FieldTextOrEmpty(fields[column]) : QStringLiteral("0"); };
        // Read before the window opens; step 9 compares the chosen row with these values and not
        // with fields it has already overwritten.
        const QString recCodes[4] = {recReg, code(mcCodeRai), code(mcCodeGor), code(mcCodeNsp)};
        // 3, 4. The level's query with the record's codes, and the caption's addition.
        const TAddressLevel& lv = kLevels[level - 1];
        const QString alias = T(lv.Query);
        TQueryInfo info;
        const auto& find = KladrSteps().FindQuery;
        if (!(find ? find(alias, info) : FindStoredAddressQuery(alias, info)))
            throw Exception(T(kNoQuery) + alias + u'\'');
        TQuery rows;
        QString addition;
        {
            TWaitCursor cursor;
            TQueryMan::PrepareQuery(&rows, info);
            if (TParam* p = rows.Params().FindParam(QStringLiteral("relevant"))) p->SetAsString(row.Values[mcRelevant]);
            // Only the levels above the chosen one restrict the rows: a city (level 3) is sought
            // by region and district, a region by nothing. A blank code is passed as "0" and left
            // out of the caption. Region "50" and district "001" give " (по региону 50, району
            // 001)".
            for (int i = 0; i < level - 1 && i < 4; ++i) {
                TParam* p = rows.Params().FindParam(QLatin1String(kCodeParams[i]));
                if (recCodes[i].trimmed().isEmpty()) {
                    if (p) p->SetAsString(QStringLiteral("0"));
                    continue;
                }
                if (p) p->SetAsString(recCodes[i]);
                if (i == 0) addition = QStringLiteral(" (по ");
                else addition += addition.isEmpty() ? QStringLiteral(" (по ") : QStringLiteral(", ");
                addition += T(kCaptionWords[i]) + recCodes[i];
            }
            if (!addition.isEmpty()) addition += u')';
            rows.Open();
        }
        // 5, 6. The window.
        info.Description = T(lv.Caption);
        const auto& lookup = KladrSteps().Lookup;
        bool chosen = false;
        if (lookup) chosen = lookup(info, rows, addition);
        else if (const auto& window = QueryWindows().LookupQuery) chosen = window(info, rows, addition);
        QCoreApplication::processEvents();
        // Comes before Edit, so a cancelled choice does not put the record into edit mode.
        if (!chosen) Abort();
        // 7. The record in edit mode.
        if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
        const auto result = [&](const char* column) { return rows.FieldByName(QLatin1String(column)).AsString(); };
        const auto put = [&](int column, const QString& value) { SetAddressField(table, fields[column], value); };
        // 8. A street.
        if (level == 5) {
            const QString street = result("CODE_ULI");
            // The code "0000" stands for no street and is stored as NULL.
            put(mcCodeUlc, street.trimmed() == QLatin1String("0000") ? QString() : street);
            put(mcNameUlc, result("NAME_ULI"));
            const QString index = result("POSTINDEX");
            // A street without an index keeps the one the record has, unlike the region step
            // below, which writes the index even when it is empty.
            if (!index.trimmed().isEmpty()) put(mcPostIndex, index);
            return;
        }
        // 9. From the region down to the chosen level; the lower levels cleared once.
        bool cleared = false;
        // Empties every column from the given one to the street. The flag makes it a single pass:
        // a second one, started further down, would find those fields already empty.
        const auto clearFrom = [&](int column) {
            for (int i = column; i < mcCount; ++i) put(i, QString());
            cleared = true;
        };
        const QString codeReg = result("CODE_REG").trimmed();
        if (level == 1 || codeReg > QLatin1String("00")) {
            // Another region makes all lower levels stale, so they go before the new values are
            // written; the reverse order would wipe the choice itself.
            if (recReg.compare(codeReg, Qt::CaseInsensitive) != 0) clearFrom(mcCodeRai);
            // Two digits and eleven zeros make the thirteen-digit code: "77" becomes
            // "7700000000000". A result starting with "00" means no region and is stored as NULL.
            const QString full = codeReg + QStringLiteral("00000000000");
            put(mcKodReg, full.startsWith(QLatin1String("00")) ? QString() : full);
            put(mcNameReg, result("NAME_REG"));
            put(mcPostIndex, result("POSTINDEX"));
        }
        const struct {
            int Level;
            const char* Code;
            const char* Name;
            int CodeColumn;
            int NameColumn;
            const QString& Record;
        } lower[3] = {{2, "CODE_RAI", "NAME_RAI", mcCodeRai, mcNameRai, recCodes[1]},
                      {3, "CODE_GOR", "NAME_GOR", mcCodeGor, mcNameGor, recCodes[2]},
                      {4, "CODE_NSP", "NAME_NSP", mcCodeNsp, mcNameNsp, recCodes[3]}};
        for (const auto& l : lower) {
            if (level < l.Level) break;
            const QString value = result(l.Code);
            const QString& recorded = l.Record;
            // A blank record code and a chosen "000" both mean "no such level" and do not count as
            // a change. Take the record 50/001/002 and a chosen city 50/001/005: the district
            // matches, the city differs, so the settlement and street are cleared and then the
            // city is written.
            if (!cleared && value.compare(recorded, Qt::CaseInsensitive) != 0 &&
                (!recorded.trimmed().isEmpty() || value.trimmed() != QLatin1String("000")))
                clearFrom(l.NameColumn + 1);
            if (l.Level == 4 || level == l.Level || value.trimmed() > QLatin1String("000")) {
                put(l.CodeColumn, value == QLatin1String("000") ? QString() : value);
                put(l.NameColumn, result(l.Name));
            }
        }
    } catch (const EAbort&) {
        // Passed on untouched, so that a cancelled choice shows no error message; the handler
        // below would otherwise show it.
        throw;
    } catch (const std::exception& e) {
        ShowAppException(e);
        Abort();
    }
}

void SetAddressField(TXTable& table, TField* field, const QString& value)
{
    if (!field) return;
    // An empty value is stored as NULL: an unassigned value.
    SetFieldValue(*field, value.isEmpty() ? TMValue() : TMValue(value), true);
    // Noted even when the new value equals the old one, as no comparison is made here.
    if (table.FChangedFields) table.FChangedFields->push_back(field);
}

std::shared_ptr<TKladrSpr> AttachAddressFields(TXTable& table, TTfInfo* form)
{
    // The map itself is read from ADR_FIELDS, so that table gets no address object.
    if (table.TblAlias().compare(QLatin1String("ADR_FIELDS"), Qt::CaseInsensitive) == 0) return nullptr;
    std::shared_ptr<TKladrSpr> kladr;
    const bool readOnly = table.ReadOnly;
    TTblInfo& info = table.TblInfo();
    for (int i = 0; i < info.Fields.Count(); ++i) {
        TTblField* f = info.Fields.GetItem(i);
        if (!f || !f->AccountGroup.startsWith(QLatin1String("ADR_"))) continue;
        if (!kladr) kladr = std::make_shared<TKladrSpr>();
        const int level = kladr->FieldLevel(table, f->FieldName);
        // The map is loaded at the first "ADR_" field, so a missing map ends the loop before any
        // field or column has been changed.
        if (level < 0) return nullptr;
        if (level == 0) continue;
        // Takes away the field's ordinary look-up, also in a read-only table, where no address
        // handler is set in its place.
        f->LookupType = 0;
        if (TTfColumn* column = form ? form->FindColumn(f->FieldName) : nullptr) {
            column->LinkType = 0;
            if (!readOnly && !column->ReadOnly) {
                column->CallLookupHandled = column->FieldChangeHandled = true;
                f->HandlerMarks[1] = f->HandlerMarks[2] = true;
            }
        } else if (!readOnly) {
            f->HandlerMarks[1] = f->HandlerMarks[2] = true;
        }
    }
    return kladr;
}

void InstallKladrSpr()
{
    SprSteps().AttachAddressFields = [](TXTable& table, TTfInfo* form) { return AttachAddressFields(table, form); };
    // The result of CheckEdit is dropped: a refusal reaches the caller as the Abort it raises.
    SprSteps().CheckAddressField = [](TKladrSpr& kladr, TField& field) { kladr.CheckEdit(field); };
    SprLookupSteps().ChooseAddress = [](TSprCargo& cargo, TField& field) {
        if (cargo.Kladr) cargo.Kladr->CallLookup(field);
    };
}
