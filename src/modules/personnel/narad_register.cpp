/*
 * Decides how a register of work orders, orders and pay documents looks and which of its cells may
 * be edited. IsNaradRegister finds the table behind the subordinate form, hides the columns set
 * for that form, hides buttons and, when its answer is false, attaches NaradBeforeEditCell as the
 * cell guard. The hidden columns come from a built-in list that a configuration record can
 * replace. ReeTfAliasOfDocType gives the lines table of a document type. InstallNaradRegisters
 * connects these to the document and cash-order code at start-up and installs the deletion steps
 * as well.
 */
#include "modules/personnel/narad_register.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "documents/cash_orders.h"
#include "documents/doc_edit_permission.h"
#include "documents/ree_handlers.h"
#include "fixedassets/tf_view_only.h"
#include "formula/descript.h"
#include "formula/propis.h"
#include "modules/personnel/narad_delete.h"
#include "modules/personnel/narad_messages.h"
#include "modules/personnel/narad_settings.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "refbooks/spr_handlers.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/table_owner.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <optional>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

bool SameNoCase(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// FindPrikazTable returns pointers into this array, which stay valid for the whole run.
const TPrikazTable kPrikazTables[] = {
    {"PRIKAZ_M", false, false}, {"VEDOM_M", false, false}, {"NARAD_M", false, false}, {"Z_NARAD", true, true},
    {"Z_NARADS", true, false},  {"N_RB_LST", true, false}, {"N_RI_LST", true, false}, {"N_SV_DET", true, false},
};

// Before the equals sign stands "f" with a form alias or "t" with a table alias, after it the
// column names. The first matching line wins, so a form's own line must stand above its table's:
// NARAD_M2 over NARAD_M takes the fNARAD_M2 list only because it comes before tNARAD_M.
const char* const kHiddenLists[] = {
    "tPRIKAZ_M=VID_OPL2;SUM_DOP;COD_TR_ST;CHET_ZATR;OTDEL;OTD",
    "fPREMII  =VID_PREM;PR_PREM;SUM_PREM;BRIGAD;SHPZ;SUM_VREM;VID_OPL2;SUM_DOP;COD_TR_ST;CHET_ZATR;OTD;ITOGO",
    "fNARAD_M2=VID_PREM;PR_PREM;SUM_PREM;VID_OPL2;SUM_DOP;COD_TR_ST;CHET_ZATR;OTDEL;ITOGO",
    "tNARAD_M =VID_OPL2;SUM_DOP;COD_TR_ST;CHET_ZATR;OTDEL;OTD",
    "tZ_NARAD =VID_PREM;PR_PREM;SUM_PREM;VID_OPL2;SUM_DOP;COD_TR_ST;CHET_ZATR;OTDEL;OTD;ITOGO",
    "tZ_NARADS=PR_PREM;VID_OPL2;SUM_DOP;COD_TR_ST;CHET_ZATR;OTDEL;OTD",
    "tN_RB_LST=VID_PREM;PR_PREM;SUM_PREM;OTDEL",
    "fN_RI_LST=VID_PREM;PR_PREM;SUM_PREM;VID_OPL2;SUM_DOP;COD_TR_ST;OTDEL;ITOGO",
    "fN_RR_LST=VID_PREM;PR_PREM;SUM_PREM;COD_TR_ST;OTDEL",
    "tN_SV_DET=VID_PREM;PR_PREM;SUM_PREM;VID_OPL;BRIGAD;SHPZ;VID_OPL2;SUM_DOP;COD_TR_ST;CHET_ZATR;OTDEL;OTD;ITOGO",
};

// The places whose values the document's screen form carries into its lines.
const char* const kScreenFormOnly[] = {"OTHER@GM_RAS",  "OTHER@BRIGADA", "OTHER@KOD_ZPL", "DOC@SHPZ",
                                       "OTHER@CHET_ZATR", "OTHER@COD_TR_ST", "VAL@VALCOD", "VAL@VALUTA"};

// The table alias of a table form's description, or null when the manager has none.
std::optional<QString> FormTable(const QString& formAlias)
{
    TTfItem* item = GetTfMan()->FindItem(formAlias.trimmed());
    if (!item) return std::nullopt;
    return item->TblAlias.trimmed();
}

// Upper case and no empty names: "Brigad; shpz;;" gives BRIGAD and SHPZ. HideColumns raises the
// column names to upper case too, so the comparison ignores case.
QStringList SplitNames(const QString& list)
{
    QStringList names;
    for (const QString& n : list.split(u';'))
        if (!n.trimmed().isEmpty()) names << n.trimmed().toUpper();
    return names;
}

void HideColumns(TTfInfo& info, const TPrikazTable& entry, const QString& formAlias)
{
    QString list;
    // False means an empty list, and the columns stay as they are. The loop only hides, so a
    // column hidden earlier is not shown again by a shorter list.
    if (!HiddenColumnsSetting(list, entry, formAlias)) return;
    const QStringList names = SplitNames(list);
    for (int i = 0; i < info.Columns.Count(); ++i) {
        TTfColumn* c = info.Columns.GetItem(i);
        const QString name = RegisterColumnName(*c).trimmed().toUpper();
        if (name.isEmpty() || !names.contains(name)) continue;
        c->LookupVisible = false;
        c->Hidden = true;
    }
}

// The field of the table under the grid's selected column.
TTblField* SelectedField(TTfCom& com)
{
    // The grid is reached through a step the window layer supplies. Without it, or with no table,
    // grid or selected name, the result is null and the caller lets the edit pass.
    auto& selected = SprWindowSteps().GridSelectedField;
    if (!com.Table || !com.Grid || !selected) return nullptr;
    const QString name = selected(com.Grid);
    return name.isEmpty() ? nullptr : com.Table->TblInfo().FindFieldByName(name);
}

[[noreturn]] void Refuse(TTfCom& com, const QString& text)
{
    // The in-place editor is closed before the exception leaves, or it would stay open over a cell
    // that may not be changed.
    if (auto& hide = SprWindowSteps().HideGridEditor; hide && com.Grid) hide(com.Grid);
    throw Exception(text);
}

TField* OpenField(TXTable& table, const char* alias)
{
    const TTblField* desc = table.TblInfo().FindField(QLatin1String(alias));
    return desc ? table.FindField(desc->FieldName) : nullptr;
}

}  // namespace

const TPrikazTable* FindPrikazTable(const QString& tableAlias)
{
    // Null for a table outside the list, which IsNaradRegister treats as a case of its own.
    for (const TPrikazTable& t : kPrikazTables)
        if (SameNoCase(tableAlias, t.Alias)) return &t;
    return nullptr;
}

// `out` is left alone when no line matches, so the caller must clear it first.
void DefaultHiddenColumns(QString& out, const QString& tableAlias, const QString& formAlias)
{
    const QString formKey = u'f' + formAlias.trimmed().toUpper();
    const QString tableKey = u't' + tableAlias.trimmed().toUpper();
    for (const char* text : kHiddenLists) {
        const QString line = QLatin1String(text);
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq).trimmed();
        if (key == formKey || key == tableKey) {
            out = line.mid(eq + 1).trimmed();
            return;
        }
    }
}

// The stored name is the prefix and the form alias in upper case, for example hidN_RB_LST.
// Changing the prefix or the case would lose the lists already stored.
TDescript HiddenColumnsRecord(const QString& formAlias, const QString& defaultList)
{
    return TDescript(QStringLiteral("hid") + formAlias.trimmed().toUpper(), QString(), ckString, false, defaultList);
}

// Differs from the column list's record by its prefix, so one form can have both; the value is a
// number, 0 by default.
TDescript HiddenShpzRecord(const QString& formAlias)
{
    return TDescript(QStringLiteral("his") + formAlias.trimmed().toUpper(), QString(), ckInteger, false, QStringLiteral("0"));
}

bool HiddenColumnsSetting(QString& out, const TPrikazTable& entry, const QString& formAlias)
{
    out.clear();
    DefaultHiddenColumns(out, QLatin1String(entry.Alias), formAlias);
    TDescript record = HiddenColumnsRecord(formAlias, out);
    if (TConfigDB* db = GetConfigDB()) {
        QString value;
        // A stored list replaces the built-in one and is not merged with it. A stored empty text
        // that is read successfully therefore hides nothing, and the function returns false.
        if (db->ReadStr(record, value)) out = value;
    }
    return !out.trimmed().isEmpty();
}

// Columns of kind 0 are known by their field alias, others by their own name; the hidden lists
// must use the same names.
QString RegisterColumnName(const TTfColumn& column) { return column.Kind == 0 ? column.FieldAlias : column.ColName; }

bool IsNaradRegister(const QString& tForms, const QString& format, TTfCom* com)
{
    const QString alias = tForms.trimmed();
    bool result = false;
    const TPrikazTable* entry = nullptr;
    if (!alias.isEmpty()) {
        // An alias the form manager does not know gives true. For a known form over a listed table
        // the answer comes from the entry, with PREMII true regardless; over an unlisted table
        // only the format PRIKAZ_M gives true.
        const std::optional<QString> table = FormTable(alias);
        if (!table) {
            result = true;
        } else if ((entry = FindPrikazTable(*table))) {
            result = entry->Elsewhere || SameNoCase(alias, "PREMII");
        } else {
            result = format == u"PRIKAZ_M";
        }
    }
    // Callers may pass no form just to get the answer. The changes below are made only to a
    // register over NARAD, and this alias is compared with regard to case.
    if (!com || !com->Info || com->Info->TblAlias.trimmed() != u"NARAD") return result;
    // The format stands in only when there is no subordinate form. A named form over an unlisted
    // table leaves `entry` null, so no columns are hidden.
    if (alias.isEmpty()) entry = FindPrikazTable(format);
    if (entry) {
        try {
            // Without a subordinate form the type's lines are those of the form the format
            // names: its setting is the one the column settings dialog stores for such a type.
            HideColumns(*com->Info, *entry, alias.isEmpty() ? QLatin1String(entry->Alias) : alias);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            // A failure to read the list is shown and then dropped, so the register still opens,
            // with its columns as they were; an EAbort passes silently.
            ShowAppException(e);
        }
    }
    QStringList buttons;
    // With a form over Z_NARAD, RELOAD stays and CHECK_NARAD, SUM_NARAD, SHOW_NARAD and REBUILD
    // are hidden. REBUILD stays only for the form N_SV_DET, and without an entry all five are
    // hidden.
    if (!entry || !entry->KeepsReload) buttons << QStringLiteral("RELOAD");
    buttons << QStringLiteral("CHECK_NARAD") << QStringLiteral("SUM_NARAD") << QStringLiteral("SHOW_NARAD");
    if (!entry || !SameNoCase(alias, "N_SV_DET")) buttons << QStringLiteral("REBUILD");
    MarkTfButtonsHidden(*com->Info, buttons.join(u'\n'));
    // On a true answer the form keeps whatever handler it had.
    if (!result) com->BeforeEditCell = [](TTfCom& sender) { NaradBeforeEditCell(sender); };
    return result;
}

// Returns the alias of the table, not of the form. An open register's cargo is preferred, which
// spares reading the type's description; otherwise a failed quiet read ends in EAbort. A type
// without a subordinate form gives an empty string, but a form the manager does not know is an
// error.
QString ReeTfAliasOfDocType(qint32 type, TXTable* table)
{
    QString alias;
    TTfCom* com = table ? dynamic_cast<TTfCom*>(TableOwner(table)) : nullptr;
    if (TReeCargo* cargo = com ? TTfREE::Cargo(*com) : nullptr) {
        alias = cargo->TForms;
    } else {
        TReeInfo info;
        qint32 code = type;
        if (!GetReeInfo(code, riQuiet, info)) throw EAbort();
        alias = info.TFORMS;
    }
    if (alias.trimmed().isEmpty()) return {};
    const std::optional<QString> tableAlias = FormTable(alias);
    if (!tableAlias) throw ETfError(12011, QStringList{alias.trimmed()});
    return *tableAlias;
}

void NaradBeforeEditCell(TTfCom& com)
{
    TXTable* table = com.Table;
    if (!table) return;
    if (table->TblInfo().TableType.trimmed().compare(QLatin1String("REE"), Qt::CaseInsensitive) == 0) {
        TReeCargo* cargo = TTfREE::Cargo(com);
        // The restriction is for editing in the grid: while the document's screen form is open,
        // the listed fields may be changed.
        if (!cargo || cargo->ScrFormOpen != 0) return;
        TTblField* field = SelectedField(com);
        if (!field) return;
        for (const char* place : kScreenFormOnly)
            if (field->ElementName == QLatin1String(place)) Refuse(com, field->Caption + T(NaradText::ScreenFormOnly));
        return;
    }
    // From here the table holds document lines. The two settings work in opposite senses: a line
    // with DATA_F filled is refused when EditDataF is nonzero, an executed order line when
    // EditExecut is 0. A missing or null field refuses nothing.
    if (TField* dataF = OpenField(*table, "DATA_F"); dataF && !dataF->IsNull() && NaradParamInt(TNaradParam::EditDataF) != 0)
        Refuse(com, T(NaradText::LineInStatement) +
                        PropisDateFmt(TMDate(dataF->AsDateTime(), false), QStringLiteral("dd mmm yyyy"), 0) +
                        T(NaradText::EditForbidden));
    if (TField* executed = OpenField(*table, "EXECUTED");
        executed && !executed->IsNull() && executed->AsInteger() != 0 && NaradParamInt(TNaradParam::EditExecut) == 0)
        Refuse(com, T(NaradText::OrderExecuted));
}

void InstallNaradRegisters()
{
    DocEditPermissionSteps().IsNaradRegister = [](const QString& tForms, const QString& format, TTfCom* com) {
        return IsNaradRegister(tForms, format, com);
    };
    // Cash orders know only the type, so no table is passed and the form alias is read from the
    // type's description.
    CashOrderSteps().LinesTableAliasOfDocType = [](qint32 type) { return ReeTfAliasOfDocType(type, nullptr); };
    InstallNaradDeletion();
}
