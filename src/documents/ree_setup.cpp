/*
 * Prepares a document register while its form opens. SetUpRegister first settles which document
 * type the form shows, from its key values, the SPR_DOK rows or the user's choice, and binds the
 * table to that type by filter or key. It then creates the TReeCargo that later steps read, hides
 * the buttons the type has no use for and, where the type allows it, attaches a temporary copy
 * with a first period from ReeFirstPeriod. The table must still be closed for that copy. The
 * button handlers "OnInit", "OnLookup" or "OnInitAll" run last, over the finished state.
 */
#include "documents/ree_setup.h"

#include "accounting/buh_period.h"
#include "accounting/doc_types.h"
#include "accounting/settle_month.h"
#include "common/app_exception.h"
#include "common/tf_view_only_seam.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "configdb/config_dialog_params.h"
#include "configdb/config_lookups.h"
#include "documents/doc_edit_permission.h"
#include "documents/doc_print.h"
#include "documents/ree_form_names.h"
#include "documents/ree_handlers.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_auth_fields.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_cache_config.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tt_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

// The view-only flags of the table-form windows (0: adding and deleting refused, read-only).
namespace Vo {
inline constexpr quint16 Full = 0;
inline constexpr quint16 ReadOnly = 0x4;
inline constexpr quint16 HideGx = 0x8;
inline constexpr quint16 HideIdBook = 0x10;
inline constexpr quint16 HideSetOpl = 0x20;
inline constexpr quint16 HideGxB = 0x100;
}  // namespace Vo

void Box(TMsgKind kind, const QString& text) { GetPrompts().Message(kind, ApplicationTitle(), text, mbOK, mrOk); }

// Ids the toolbar does not have are skipped, so callers may name buttons that only some forms
// carry.
void Hide(TTfCom& com, std::initializer_list<const char*> ids)
{
    if (!com.Info) return;
    for (const char* id : ids)
        if (TTfToolItem* item = com.Info->ToolBar.FindItem(QString::fromLatin1(id))) item->NoShow = true;
}

// Only Full also marks the table itself; other flags reach the window alone and leave FViewOnly as
// it was, which is what IsViewOnly reads later.
void ViewOnly(TTfCom& com, quint16 flags)
{
    CallSetViewOnlyTf(com, flags);
    if (flags == Vo::Full && com.Table) com.Table->FViewOnly = true;
}

bool IsViewOnly(const TTfCom& com) { return com.Table && com.Table->FViewOnly; }

// The table is not open yet: its fields are known by the description.
const TTblField* FieldOfAlias(TXTable& table, const QString& alias) { return table.TblInfo().FindField(alias); }
// Finds a field by the place it fills in the document array, such as DOC@DATA_D, so the physical
// field name may differ from table to table.
const TTblField* FieldOfPlace(TXTable& table, const QString& place)
{
    return table.TblInfo().FindFieldByArrayElement(place);
}

// Zero-padded to a fixed width: year 2024 and month 3 give "202403". Because of this, plain string
// comparison of two months is also comparison in time.
QString MonthText(int year, int month)
{
    return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}
QString MonthOf(const TMDate& date) { return date.IsNull() ? QString() : MonthText(date.Year(), date.Month()); }

// A parameter of the parameter database read as text; blank when it is not there.
QString ParamText(const QString& name)
{
    TConfigDB* db = GetConfigDB();
    if (!db) return {};
    QString value;
    try {
        // A name the parameter database does not know reads as blank.
        if (!db->GetStr(name, value, 2)) return {};
    } catch (const std::exception&) {
        // A failing read counts as a missing parameter, so a bad setting leads to the defaults and
        // does not stop the register from opening.
        return {};
    }
    return value;
}

// The result counts only when `ok` is true; blank and unreadable texts leave it false.
TMDate ParamDate(const QString& name, bool& ok)
{
    const QString text = ParamText(name).trimmed();
    ok = false;
    if (text.isEmpty()) return {};
    // Dates are kept as yyyymmdd; a typed-in one as dd.mm.yyyy.
    if (text.size() == 8 && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) {
        // Eight digits are judged here alone: "20240230" is no calendar day and is refused without
        // a second try as a typed-in date.
        const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (d.isValid()) {
            ok = true;
            return TMDate(d.toString(QStringLiteral("dd.MM.yyyy")));
        }
        return {};
    }
    TMDate date = TMDate::Parse(text, ok);
    // A null date is no usable bound, even if the parser accepted the text.
    if (date.IsNull()) ok = false;
    return date;
}

// True for an empty string as well, so callers test the length or emptiness themselves where it
// matters.
bool AllDigits(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

// The SPR_DOK rows of the form, ordered by type; false when the table lacks NAME_D, NAME_R or
// TIP.
bool OpenTypesOfForm(TQuery& q, TTblInfo& info, const QString& tfAlias)
{
    // On true, `q` is open and `info` describes SPR_DOK, which callers need to turn aliases into
    // field names. On false the query has not been touched.
    TTblMan* man = GetTblMan();
    if (!man || !man->FindItem(QStringLiteral("SPR_DOK"))) return false;
    man->ReadTblInfo(QStringLiteral("SPR_DOK"), info);
    const TTblField* name = info.FindFieldByName(QStringLiteral("NAME_D"));
    const TTblField* reg = info.FindFieldByName(QStringLiteral("NAME_R"));
    const TTblField* tip = info.FindFieldByName(QStringLiteral("TIP"));
    if (!name || !reg || !tip) return false;
    const int kind = info.EffectiveServerKind();
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" WHERE");
    // The alias is bound, never written into the text.
    q.SQL << SqlIdentifier(reg->FieldName, kind) + QStringLiteral(" = :NAME_R");
    q.SQL << QStringLiteral("ORDER BY ") + SqlIdentifier(tip->FieldName, kind);
    q.ParamByName(QStringLiteral("NAME_R")).SetValue(QVariant(tfAlias));
    q.Open();
    return true;
}

// The stored shortcut Ctrl+Del (virtual key 0x2E with the Ctrl bit).
constexpr quint16 kCtrlDelete = 0x4000 | 0x2E;

// The table of the look-up window whose record is edited, when it shows a table of the alias:
// the window the component serves, else the one owning the table; null otherwise.
TXTable* LookupTable(TTfCom& com, TXTable& table, const QString& tblAlias)
{
    // The component's own window is tried first. When that gives nothing, or the very table being
    // edited, the owner of the table is asked, provided it is another component shown as a
    // look-up.
    TXTable* theirs = nullptr;
    if (com.Form && com.Form->IsLookup()) theirs = dynamic_cast<TXTable*>(com.Form->FormDataSet());
    if (!theirs || theirs == &table) {
        auto* owner = dynamic_cast<TTfCom*>(TableOwner(&table));
        theirs = owner && owner != &com && owner->Form && owner->Form->IsLookup() ? owner->Table : nullptr;
    }
    // A window over a different table cannot supply the record: its current row would not be a row
    // of the copied table.
    if (!theirs || theirs == &table || theirs->TblInfo().Alias.compare(tblAlias, Qt::CaseInsensitive) != 0) return nullptr;
    return theirs;
}

// The copy is loaded every time the table opens, after what the table did on opening before.
void ReloadOnOpen(TXTable& table, TTempCargo& copy)
{
    // The earlier handler is kept by value and still runs first. The copy is held by reference, so
    // it has to live for as long as this handler can be called.
    TDataSetNotify before = table.AfterOpen;
    table.AfterOpen = [before, &copy](TDataSet& d) {
        if (before) before(d);
        if (copy.Table && copy.Table->FUseTempCargo) copy.TempReload(nullptr);
    };
}

// The period of the register of the look-up window the table belongs to, when that register
// has one over its temporary copy.
void TakeOverLookupPeriod(TTfCom& com, TXTable& table, TReeCargo& cargo)
{
    // On any early return the cargo keeps the period it already has. Otherwise months and dates
    // are taken together, because the period condition uses one pair or the other and they must
    // agree.
    auto* owner = dynamic_cast<TTfCom*>(TableOwner(&table));
    if (!owner || owner == &com || !owner->Form || !owner->Form->IsLookup()) return;
    auto* theirs = dynamic_cast<TReeCargo*>(owner->TempCargo);
    if (!theirs || theirs == &cargo || !theirs->Table || theirs->PeriodBeg.isEmpty()) return;
    cargo.PeriodBeg = theirs->PeriodBeg;
    cargo.PeriodEnd = theirs->PeriodEnd;
    cargo.DateBeg = theirs->DateBeg;
    cargo.DateEnd = theirs->DateEnd;
}

}  // namespace

// Works in two stages: the source named by REEPERIOD gives a beginning and perhaps an end, then
// the period kind stretches or narrows them to a month, a quarter or a year. A kind other than
// "1", "3" or "9" keeps the months as found.
TReeFirstPeriod ReeFirstPeriod(const QString& periodKind, const QString& reePeriod, bool hasRgmField)
{
    TReeFirstPeriod p;
    const QString source = reePeriod.trimmed();
    if (source == u"kfg_perm" || (source.isEmpty() && hasRgmField)) {
        // A single settlement month; the end stays blank and is worked out from the period kind
        // below.
        p.Beg = GetCurRgm();
    } else if (source == u"kfg_perd" || source.isEmpty()) {
        TMDate first, last;
        PeriodBounds(first, last, TMDate());
        p.Beg = MonthOf(first);
        p.End = MonthOf(last);
    } else if (source == u"Календарный") {
    } else {
        // Any other REEPERIOD is taken as the name of a parameter holding a month or a date.
        const QString text = ParamText(source).trimmed();
        if (text.isEmpty() || AllDigits(text)) {
            // Keeps the month of a longer number: "20240315" becomes "202403". A blank text stays
            // blank and falls to the current month below.
            p.Beg = text.left(6);
        } else {
            bool ok = false;
            const TMDate beg = ParamDate(source, ok);
            if (ok) {
                p.Beg = MonthOf(beg);
                if (source == u"Начало периода") {
                    const TMDate end = ParamDate(QStringLiteral("Конец периода"), ok);
                    if (ok) p.End = MonthOf(end);
                }
            }
        }
    }
    // A month that is no month is the current one.
    if (p.Beg.size() != 6 || !AllDigits(p.Beg) || p.Beg.mid(4).toInt() < 1 || p.Beg.mid(4).toInt() > 12)
        p.Beg = MonthOf(TodayDateValue());
    // A dropped end is harmless: kind "1" then uses the beginning, while "3" and "9" compute the
    // end anew.
    if (!p.End.isEmpty() && (p.End.size() != 6 || !AllDigits(p.End))) p.End.clear();
    const QString today = MonthOf(TodayDateValue());
    const QString year = p.Beg.left(4);
    if (periodKind == u"1") {
        // The current month is held within the bounds. For 202401 to 202412, a today of 202405
        // gives 202405, 202312 gives 202401 and 202501 gives 202412.
        if (!p.End.isEmpty() && p.End > p.Beg) {
            if (today < p.Beg) p.End = p.Beg;
            else if (today > p.End) p.Beg = p.End;
            else p.Beg = p.End = today;
        } else {
            p.End = p.Beg;
        }
    } else if (periodKind == u"3") {
        // Two-digit months compare correctly as text. Beginning 202405 has "05", which is not
        // below "04" but is below "07", so the period becomes 202404 to 202406.
        const QString m = p.Beg.mid(4, 2);
        const char* from = m < u"04" ? "01" : m < u"07" ? "04" : m < u"10" ? "07" : "10";
        const char* to = m < u"04" ? "03" : m < u"07" ? "06" : m < u"10" ? "09" : "12";
        p.Beg = year + QLatin1String(from);
        p.End = year + QLatin1String(to);
    } else if (periodKind == u"9") {
        p.Beg = year + QStringLiteral("01");
        p.End = year + QStringLiteral("12");
    }
    return p;
}

// The order matters: all-registers views and look-ups with their own keys leave early, then the
// type is found, bound and checked, and only then are rights, buttons and period set from it.
// EAbort ends the opening without a further message; the other refusals are raised with their
// text.
void SetUpRegister(TTfREE& ree, TTfCom& com)
{
    if (!com.Info || !com.Table) return;
    TTfInfo& info = *com.Info;
    TXTable& table = *com.Table;
    const QString alias = info.TfAlias;
    const bool lookup = com.InLookup;

    // The documents of registers print through the document print.
    try {
        // A list of types not read yet is not opened here: its file may be asked for.
        if (TTTypeMan* types = GetTTypeMan(); types && types->Loaded)
            if (TTTypeItem* item = types->FindType(QLatin1String(kReeTableType)))
                item->Info.PrintHook = [](TTfInfo& i, TDataSet* d, int mode) { return d && PrintDocument(i, *d, mode); };
    } catch (const EAbort&) {
    }
    // Who changed a document last, and when, is not shown in a register.
    HideAuthorizationColumns(info, table.TblInfo(), -afBoth);

    // All-registers views: plain lists over every document of their table.
    const QStringList all = ParamText(QStringLiteral("kfg_Ree_All")).split(QLatin1Char(';'));
    // The parameter lists form aliases separated by semicolons; blank parts are skipped so that a
    // trailing semicolon matches nothing.
    for (const QString& part : all) {
        if (part.trimmed().isEmpty() || part.trimmed().compare(alias, Qt::CaseInsensitive) != 0) continue;
        if (lookup) {
            table.FViewOnly = true;
            com.LookupInPlace = true;
        } else {
            ViewOnly(com, Vo::Full);
            // Called directly because the line before has already marked the table; this call only
            // adds the columns and buttons to hide.
            CallSetViewOnlyTf(com, Vo::HideIdBook | Vo::HideSetOpl | Vo::HideGx | Vo::HideGxB);
            Hide(com, {"PRIKAZ_M", "DOC_CUST", "DOC_UD", "MOVIES", "ET", "ETV", "ID_CLEAR"});
        }
        if (GetTfCacheConfig().ApplyToForm(com) > 0) {
            auto* copy = new TTempCargo();
            com.TempCargo = copy;
            // The component holds the copy by a plain pointer, so its release is tied to the end
            // of the component.
            com.OnDestroy = [](TTfCom& c) { FreeTempCargo(c); };
            copy->Attach(com);
            if (com.InRecordEdit) {
                // One record edited from a look-up window: the copy holds that record, loaded
                // whenever the table opens (no window is made that would load it).
                TXTable* theirs = LookupTable(com, table, info.TblAlias);
                // The restriction is set before the reload is hooked, so the first load already
                // fetches the one record. Without a look-up table to take the key from, no reload
                // is hooked.
                if (theirs && RestrictCopyToRecord(*copy, table.TblInfo(), *theirs)) ReloadOnOpen(table, *copy);
            } else {
                copy->SortMode = QStringLiteral("3");
            }
        }
        ree.Buttons().Execute(com, QStringLiteral("OnInitAll"));
        // Such a view spans several types, so none of the type search, checks or period below
        // applies to it.
        return;
    }

    const TTblField* typeField = FieldOfAlias(table, QStringLiteral("TYP_D"));
    TRestrictInfo& r = com.RestrictInfo();
    const bool firstKeyIsType =
        typeField && r.NumKeyFields > 0 && r.KeyField[0].compare(typeField->FieldName, Qt::CaseInsensitive) == 0;
    const bool firstValue = r.NumKeyVals > 0 && !r.KeyVal[0].trimmed().isEmpty();
    // The opener has already narrowed the look-up by keys of its own, or by a type plus a further
    // value. No type is searched for, no register state is made, and only the caption is taken
    // over.
    if (lookup && typeField && ((r.NumKeyVals >= 1 && !firstKeyIsType) || (r.NumKeyVals >= 2 && firstValue))) {
        if (!r.Caption.trimmed().isEmpty()) info.Title = r.Caption;
        return;
    }
    // Worked out before the key values are rewritten below. A register opened on a first value
    // plus at least one more gets neither a temporary copy nor a period.
    const bool periodAllowed = !(r.NumKeyVals >= 2 && firstValue);

    // The document type.
    qint32 type = 0;
    bool found = false;
    bool cancelled = false;
    TReeInfo ri;
    if (r.NumKeyVals > 0 && firstValue && firstKeyIsType) {
        // Only the number is known on this path; the type's record is read by GetReeInfo further
        // down.
        type = r.KeyVal[0].trimmed().toInt();
        found = true;
    } else {
        TTblInfo sprDok;
        TQuery q;
        if (OpenTypesOfForm(q, sprDok, alias)) {
            int rows = 0;
            // The rows are counted by walking through them, so the query has to be put back on its
            // first row afterwards.
            for (q.First(); !q.Eof(); q.Next()) ++rows;
            q.First();
            const TTblField* tipDesc = sprDok.FindFieldByName(QStringLiteral("TIP"));
            const QString tipField = tipDesc->FieldName;
            if (rows == 1) {
                found = true;
            } else if (rows > 1 && lookup) {
                if (table.TblInfo().Alias.compare(QStringLiteral("G_DOG"), Qt::CaseInsensitive) == 0 && typeField) {
                    // A look-up over G_DOG shows all types of the form at once. Types 5 and 7 give
                    // a filter of the form TYP_D=5 OR TYP_D=7, with the field's physical name, and
                    // the set-up ends without a register state.
                    QStringList parts;
                    for (q.First(); !q.Eof(); q.Next())
                        parts << typeField->FieldName + QLatin1Char('=') + QString::number(q.FieldByName(tipField).AsInteger());
                    table.SetFilter(parts.join(QStringLiteral(" OR ")));
                    table.SetFiltered(true);
                    return;
                }
                // Other look-ups do not ask the user: the rows are ordered by type, so the lowest
                // one is taken.
                q.First();
                found = true;
            } else if (rows > 1) {
                // The last choice is remembered separately for each form alias; 0 stands for no
                // choice yet.
                TDescript last(QStringLiteral("typ_") + alias, T(ReeSetupText::LastTypeCaption), ckInteger, true,
                               QStringLiteral("0"));
                int remembered = 0;
                if (TConfigDB* db = GetConfigDB()) db->ReadInt(last, remembered);
                if (remembered != 0) q.Locate(tipField, Variant(remembered));
                const TTblField* nameDesc = sprDok.FindFieldByName(QStringLiteral("NAME_D"));
                // The setter hands back the runner it replaces, so the current one is read by
                // swapping in an empty one and is put back at once.
                const TSelecTipRunner runner = SetSelecTipRunner({});
                SetSelecTipRunner(runner);
                // The choice is the row the query stands on when the runner returns; title,
                // remembered type and TReeInfo are all read from that row.
                if (runner && runner(q, tipField, nameDesc->FieldName)) {
                    found = true;
                    if (const TTblField* nameF = sprDok.FindFieldByName(QStringLiteral("NAME_F")))
                        info.Title = q.FieldByName(nameF->FieldName).AsString();
                    if (TConfigDB* db = GetConfigDB()) db->WriteInt(last, q.FieldByName(tipField).AsInteger());
                } else {
                    // Also reached when no runner is installed; either way the opening then ends
                    // without a message.
                    cancelled = true;
                }
            }
            if (found) {
                // The query must still stand on the chosen row here, since the whole type record
                // is read from it.
                TReeInfo::Load(q, &ri, sprDok);
                type = ri.TIP;
            }
        }
    }

    // The type bound to the table.
    if (!found) {
        if (!cancelled) Box(TMsgKind::Information, T(ReeSetupText::NotUsed1) + alias + T(ReeSetupText::NotUsed2));
        throw EAbort();
    }
    // The type's condition joins a filter the opener gave the table (a procedure's register
    // with its own condition), never replaces it.
    const auto filterByType = [&] {
        // A given filter SUMMA>0 with type 5 becomes (SUMMA>0) AND TYP_D=5. The brackets keep an
        // OR in the given text from reaching past the type, and a filter equal to the condition is
        // not doubled. Needs typeField, which both callers check first.
        const QString condition = typeField->FieldName + QLatin1Char('=') + QString::number(type);
        const QString given = table.Filtered() ? table.Filter().trimmed() : QString();
        table.SetFilter(given.isEmpty() || given == condition ? condition
                                                              : QStringLiteral("(") + given + QStringLiteral(") AND ") + condition);
        table.SetFiltered(true);
    };
    if (r.NumKeyFields == 0) {
        if (!typeField) {
            Box(TMsgKind::Warning, T(ReeSetupText::NoTypeField1) + table.TblInfo().Alias + T(ReeSetupText::NoTypeField2));
            throw EAbort();
        }
        filterByType();
    } else if (typeField && !firstKeyIsType) {
        filterByType();
    } else {
        // The form is restricted by keys, so the type goes in as the first key value and no filter
        // is needed.
        r.KeyVal[0] = QString::number(type);
        int given = 0;
        // Only the unbroken run of filled values counts: with 5, blank, 7 the restriction uses one
        // value, because a key cannot be applied past a gap.
        while (given < r.NumKeyFields && given < TRestrictInfo::kMaxKeys && !r.KeyVal[given].trimmed().isEmpty())
            ++given;
        r.NumKeyVals = given;
    }

    // A type read from SPR_DOK already has its record; one given by the key is read here, quietly,
    // so that only the message below is shown.
    if (type == 0 || (ri.TIP == 0 && !GetReeInfo(type, riQuiet, ri))) {
        Box(TMsgKind::Information, T(ReeSetupText::UnknownType1) + alias + T(ReeSetupText::UnknownType2) +
                                       QString::number(type));
        throw EAbort();
    }
    // The type may name another form as its register, but that form must work over the same table.
    // The table alias comes from the named form when it is found, otherwise from the type's
    // record.
    if (ri.NAME_R.compare(alias, Qt::CaseInsensitive) != 0) {
        if (ri.NAME_R.trimmed().isEmpty()) throw Exception(T(ReeSetupText::NoRegister));
        if (TTfMan* tf = GetTfMan())
            if (TTfItem* item = tf->FindItem(ri.NAME_R.trimmed())) ri.NAME_T = item->TblAlias;
        if (ri.NAME_T.trimmed().compare(info.TblAlias.trimmed(), Qt::CaseInsensitive) != 0)
            throw Exception(T(ReeSetupText::OtherTable));
    }

    ResolveDocFormNames(info, ri.NAME_SD, ri.NAME_REP, ri.NAME_R);
    // From here on the component carries the register state that the window and period steps look
    // for in TempCargo.
    auto* cargo = new TReeCargo(ri);
    com.TempCargo = cargo;

    const bool gDog = table.TblInfo().Alias.compare(QStringLiteral("G_DOG"), Qt::CaseInsensitive) == 0;
    if (!lookup) {
        // 11.1 the rights of the register.
        const auto& hasSave = ConfigLookups().HasSaveEvent;
        const bool aktWithoutSave = ri.FORMAT == u"AKT_VZM" && !(hasSave && hasSave(QStringLiteral("AKT_VZM")));
        // A type of work orders is edited elsewhere; the register is adapted to it.
        const auto& narad = DocEditPermissionSteps().IsNaradRegister;
        if (ri.SKL_OTN > 0 || aktWithoutSave || (narad && narad(ri.TFORMS, ri.FORMAT, &com))) {
            ViewOnly(com, Vo::Full);
        } else if (ri.WHERE_OPL > 0 && !IsViewOnly(com) && GetOplatEditMode(ri.WHERE_OPL) > 11) {
            // Entered only when the table was not view-only before. Setting FViewOnly back to
            // false keeps IsViewOnly below answering no, so the clean-up button stays for
            // administrators.
            CallSetViewOnlyTf(com, Vo::ReadOnly);
            table.FViewOnly = false;
        }
        // 11.2 to 11.5 the buttons the type does not use.
        if (ri.AUTO_G_X.trimmed().isEmpty() || aktWithoutSave) Hide(com, {"TO_GX", "DEL_GX"});
        else if (TTfToolItem* del = info.ToolBar.FindItem(QStringLiteral("DEL_GX")); del && !del->NoShow)
            del->HotKey = kCtrlDelete;
        if (ri.WHERE_BOOK == 0) Hide(com, {"ID_BOOK"});
        if (ri.WHERE_OPL == 0) {
            // The value -1 differs from 0 when the window is built: both hide the two settlement
            // control items, but only 0 hides the journal on Shift+F5 as well.
            if (gDog) cargo->OplataKind = -1;
            else Hide(com, {"SETOPL"});
        } else {
            cargo->OplataKind = ri.WHERE_OPL;
        }
        if (ri.ISTEXT.trimmed().isEmpty()) Hide(com, {"VIEW_TEXTDOC", "EDIT_TEXTDOC"});
        if (ri.MAILSEND.trimmed().isEmpty()) Hide(com, {"EMAIL"});
        if (ri.AUTO_G_X_B.trimmed().isEmpty()) Hide(com, {"TO_GX_B", "DEL_GX_B"});
        // 11.6 every column validated through the register.
        for (int i = 0; i < info.Columns.Count(); ++i)
            if (TTfColumn* c = info.Columns.GetItem(i)) c->FieldValidateHandled = true;
        // 11.7 the clean-up deletes every old document: only administrators see it.
        bool admin = true;
        // The check reports a refusal by raising, so any exception here is read as having no
        // administrator right.
        try {
            RequireAdministratorRight();
        } catch (const std::exception&) {
            admin = false;
        }
        if (IsViewOnly(com) || !admin) Hide(com, {"ID_CLEAR"});
        const QString tblAlias = table.TblInfo().Alias.toUpper();
        if (ri.FORMAT != u"PRIKAZ_M" ||
            (ri.TFORMS.trimmed().isEmpty() && tblAlias.contains(u"PRIKAZ") && tblAlias.contains(u"NARAD")))
            Hide(com, {"PRIKAZ_M"});
        // For MOVIES with a blank TFORMS only the MOVIES button goes; DOC_CUST and DOC_UD stay.
        if (ri.FORMAT != u"MOVIES") Hide(com, {"DOC_CUST", "DOC_UD", "MOVIES"});
        else if (ri.TFORMS.trimmed().isEmpty()) Hide(com, {"MOVIES"});
        if (ri.FORMAT != u"ET") Hide(com, {"ET", "ETV"});
        // 11.11 the position columns.
        if (const auto& positions = ReeSetupSteps().DolgnTableInit) positions(table.TblInfo(), info, false);
    } else if (ri.WHERE_OPL != 0) {
        // A look-up gets the same settlement kind, without the button changes made for a full
        // register.
        cargo->OplataKind = ri.WHERE_OPL;
    } else if (gDog) {
        cargo->OplataKind = -1;
    }

    // The temporary copy and the first period.
    const bool periodKind = ri.EDITREG == u"1" || ri.EDITREG == u"3" || ri.EDITREG == u"9";
    // The copy has to be attached before the table opens. A non-blank EDITREG other than "1", "3"
    // or "9" still gets a copy, but no period; a look-up gets one only when VIEWREG is "+".
    if (periodAllowed && !ri.EDITREG.trimmed().isEmpty() && !table.Active() &&
        (!lookup || ri.VIEWREG == u"+")) {
        // These three handlers are saved around Attach and put back after it, so the register's
        // own ones stay in force whatever Attach does to them.
        auto formCreate = com.OnFormCreate;
        auto beforePost = com.BeforePost;
        auto beforeDelete = com.BeforeDelete;
        cargo->Attach(com);
        com.OnFormCreate = formCreate;
        com.BeforePost = beforePost;
        com.BeforeDelete = beforeDelete;
        if (com.InRecordEdit) {
            // One record edited from a look-up window: the copy holds that record only.
            // No window is made that would load the copy: it loads whenever the table opens.
            cargo->PeriodKind = QStringLiteral("*");
            // PeriodBeg stays blank on this path, so ShiftReePeriod later leaves the record's
            // condition in place and does not write a period over it.
            ReloadOnOpen(table, *cargo);
            if (TXTable* theirs = LookupTable(com, table, info.TblAlias))
                RestrictCopyToRecord(*cargo, table.TblInfo(), *theirs);
            ree.Buttons().Execute(com, lookup ? QStringLiteral("OnLookup") : QStringLiteral("OnInit"));
            return;
        }
        // The array place is preferred to the alias. Finding either also tells ReeFirstPeriod that
        // a blank REEPERIOD means the settlement month.
        const TTblField* rgm = FieldOfPlace(table, QStringLiteral("OTHER@GM_RAS"));
        if (!rgm) rgm = FieldOfAlias(table, QStringLiteral("GM_RAS"));
        if (periodKind) {
            const TReeFirstPeriod p = ReeFirstPeriod(ri.EDITREG, ri.REEPERIOD, rgm != nullptr);
            cargo->PeriodBeg = p.Beg;
            cargo->PeriodEnd = p.End;
            // The months are kept as dates too, because a table without a settlement month is
            // filtered by its document date.
            RgmToDate(p.Beg, false, cargo->DateBeg);
            RgmToDate(p.End, true, cargo->DateEnd);
        }
        // Only one of the two fields is set, the settlement month first. With neither,
        // PeriodCondition yields an empty condition.
        if (!cargo->PeriodBeg.isEmpty()) {
            if (rgm) cargo->RgmField = rgm->FieldName;
            else if (const TTblField* d = FieldOfPlace(table, QStringLiteral("DOC@DATA_D")))
                cargo->DateField = d->FieldName;
            // A register opened from a look-up window of a register shows that one's period.
            if (!lookup) TakeOverLookupPeriod(com, table, *cargo);
        }
    }

    // Runs last, so the handlers find the type, the buttons and the period already in place.
    ree.Buttons().Execute(com, lookup ? QStringLiteral("OnLookup") : QStringLiteral("OnInit"));
}

// When it returns false the copy's condition and values are left as they were.
bool RestrictCopyToRecord(TTempCargo& copy, const TTblInfo& info, TDataSet& lookupTable)
{
    const TTblField* first = info.Fields.GetItem(0);
    if (!first) return false;
    TField* field = lookupTable.FindField(first->FieldName);
    if (!field) return false;
    const QString name = SqlIdentifier(first->FieldName, info.EffectiveServerKind());
    // Values of an earlier condition must go first: the IS NULL form has no parameter to take
    // them.
    copy.ExtraValues.clear();
    if (field->IsNull()) {
        // In SQL an equality with NULL is never true, so a bound null would find no row.
        copy.ExtraWhere = name + QStringLiteral(" IS NULL");
    } else {
        // The value is bound, never written into the condition.
        copy.ExtraWhere = name + QStringLiteral(" = :REC_KEY");
        copy.ExtraValues.emplace_back(QStringLiteral("REC_KEY"), field->Value());
    }
    return true;
}

// One instance for the whole program, made on first use; callers test the step before calling it
// because it may be unset.
TReeSetupSteps& ReeSetupSteps()
{
    static TReeSetupSteps steps;
    return steps;
}

// Has to run before a register opens, since the set-up is reached through the Init step;
// installing again simply replaces that step.
void InstallRegisterSetUp() { ReeHandlerSteps().Init = [](TTfREE& ree, TTfCom& com) { SetUpRegister(ree, com); }; }
