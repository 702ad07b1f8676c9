/*
 * Runs the windows of the G_X and G_X_V journals: offers the views at opening, narrows the rows,
 * carries out the toolbar commands, colours rows, moves the day view and rounds sums on the
 * server. Each journal has a form component whose events go to one long-lived handler; DoInit
 * prepares the table and the form description, and DoFormCreate later finishes the window from
 * what DoInit left. State of a single window sits in a TGXCargo, found by the form's address until
 * DoDestroy drops it. Functions of other units are reached through the slots of GxJournalServices,
 * and a slot is tested before it is called. Parameter values are current only after ReadGxParams,
 * which DoInit calls first.
 */
#include "accounting/gx_journal.h"

#include "accounting/buh_period.h"
#include "accounting/gx_class.h"
#include "accounting/gx_journal_ops.h"
#include "accounting/gx_journal_texts.h"
#include "accounting/journal_params.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/common_messages.h"
#include "common/detail_date.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/rounding.h"
#include "common/sql_literal.h"
#include "common/wait_window.h"
#include "commondb/table_state.h"
#include "common/command_services.h"
#include "configdb/config_db.h"
#include "formula/propis.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_auth_filter.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_man_messages.h"
#include "tableforms/tf_refresh.h"
#include "tables/code_filters.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <array>
#include <cmath>
#include <map>
#include <algorithm>
#include <memory>
#include <vector>

using namespace Corr_xoz;

namespace {

bool Is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// ---- parameters ---------------------------------------------------------------------------

std::array<TDescript, kGxParamCount>& OwnParams()
{
    // The order of the records must follow TGxParam, because GxParam and ReadGxParams use the enum
    // value as the index here. The array is static so that the pointers kept in g_params and given
    // to the parameter database stay valid.
    static std::array<TDescript, kGxParamCount> records = {
        TDescript(QStringLiteral("cfg_valcolor"), QStringLiteral("Цвет для выделения валютных строк"), ckString, true,
                  QString()),
        TDescript(QStringLiteral("cfg_autor"), QStringLiteral("Авторизация доступа к базе данных"), ckBoolean, true,
                  QStringLiteral("False")),
        TDescript(QStringLiteral("cfg_gxview"), QStringLiteral("Режим визуализации (0-все,1-с периода,2-только период)"),
                  ckInteger, true, QStringLiteral("0")),
        TDescript(QStringLiteral("cfg_gx_reg"), QStringLiteral("Режим работы (0-все, 1-день, 2-отбор, 3-ввод)"),
                  ckInteger, true, QStringLiteral("0")),
        TDescript(QStringLiteral("kfg_gkflag"), QStringLiteral("Какие итоги рассчитаны: 1-рублевые, 2-валютные"),
                  ckInteger, false, QStringLiteral("0")),
        TDescript(QStringLiteral("cfg_SpecRegion"), QStringLiteral("Специальный режим учета региональных настроек"),
                  ckBoolean, true, QStringLiteral("True")),
    };
    return records;
}

// Filled by ReadGxParams; a null entry makes GxParam fall back to the record in OwnParams, so a
// parameter can be asked for before the first read.
std::array<TDescript*, kGxParamCount> g_params{};

// The record a parameter is read through: one the parameter database already knows (the
// journal unit registers kfg_gkflag too), else this unit's own, registered once.
TDescript* ResolveParam(int index)
{
    // Without a parameter database the own record serves with its default. The choice is made anew
    // on each ReadGxParams, so the shared record is taken up once the database exists.
    TDescript& own = OwnParams()[size_t(index)];
    TConfigDB* db = GetConfigDB();
    if (!db) return &own;
    if (TDescript* known = db->FindDescript(own.Name, 1)) return known;
    db->RegisterDescripts(&own, 1);
    return &own;
}

// The bounds the journal windows write their remembered choices with.
void WriteRemembered(TDescript& d, const QString& text)
{
    // With no parameter database the choice is simply not remembered and the caller goes on.
    if (TConfigDB* db = GetConfigDB()) db->WriteValue(d, text);
}

// ---- components ---------------------------------------------------------------------------

struct TGxComponents {
    // The handlers are owned here, while the forms below are plain pointers: a non-null one also
    // tells the Register functions that the form has already been set up.
    std::unique_ptr<TTfXoz> journal;
    std::unique_ptr<TTfXozV> currency;
    TTfCom* gx = nullptr;
    TTfCom* gxv = nullptr;
    TTfCom* view = nullptr;
};

TGxComponents& Components()
{
    static TGxComponents components;
    return components;
}

std::map<const TTfCom*, std::unique_ptr<TGXCargo>>& Cargos()
{
    // Keyed by the form's address, so an entry must go when its form goes: a later form could get
    // the same address and would then find a foreign cargo. DoDestroy does this.
    static std::map<const TTfCom*, std::unique_ptr<TGXCargo>> cargos;
    return cargos;
}

// Takes ownership and frees a cargo the form had before, so a pointer got earlier from GxCargo
// must not be used after this call.
void SetCargo(TTfCom& com, std::unique_ptr<TGXCargo> cargo) { Cargos()[&com] = std::move(cargo); }

// ---- field access -------------------------------------------------------------------------

const TTblField* DescOf(const TXTable& table, const char* alias) { return table.TblInfo().FindField(QLatin1String(alias)); }

// The field of the alias in the data set: through its description when it is an extended
// table, else by the field name the alias names.
TField* AliasField(TDataSet& dataSet, const QString& alias)
{
    // For an extended table an unknown alias gives null even if a physical field bears that name:
    // the alias is not tried as a field name there.
    if (auto* x = dynamic_cast<TXTable*>(&dataSet)) {
        if (const TTblField* d = x->TblInfo().FindField(alias)) return dataSet.FindField(d->FieldName);
        return nullptr;
    }
    return dataSet.FindField(alias);
}

QString AliasText(TDataSet& dataSet, const char* alias)
{
    // A missing field, a null and a blank text may all come out as an empty text, so callers can't
    // tell them apart.
    TField* f = AliasField(dataSet, QLatin1String(alias));
    return f ? f->AsString().trimmed() : QString();
}

// The alias of the loaded description wins; the component's own alias serves when no description
// is attached.
QString TfAliasOf(const TTfCom& com) { return com.Info ? com.Info->TfAlias : com.TfAlias; }


// ---- the view filter ----------------------------------------------------------------------

// The rows from the first day of the period on: the day is a typed date, written as the
// server kind's literal in the table's query and compared as a date on each record.
class TGxFromDateFilter final : public TCodeFilter {
public:
    // The field is given by name, since the filter is built before it is tied to a data set;
    // SetDataSet and Accept look the field up.
    TGxFromDateFilter(QString fieldName, TMDate from, int serverKind)
        : TCodeFilter(QStringLiteral("GxPeriodFilter")), fieldName_(std::move(fieldName)), from_(from),
          serverKind_(serverKind)
    {
    }
    void SetDataSet(TDataSet* dataSet) override
    {
        TCodeFilter::SetDataSet(dataSet);
        // The field pointer belongs to the data set, so it is looked up again on each change of
        // data set and cleared when there is none.
        field_ = dataSet ? dataSet->FindField(fieldName_) : nullptr;
    }
    void GetSQL(const QString& prefix, QString& text) override
    {
        // With an empty prefix the condition is the bare field, with prefix A it is A.field, each
        // followed by >= and the literal. The first day itself is therefore included.
        const QString name = SqlIdentifier(fieldName_, serverKind_);
        text = (prefix.isEmpty() ? name : prefix + u'.' + name) + QStringLiteral(">=") +
               SqlKindDateLiteral(from_, serverKind_, true);
    }
    void Accept(bool& accept) override
    {
        // The fields may not exist yet when the data set is attached, so a failed lookup is tried
        // again on the record.
        if (!field_ && DataSet) field_ = DataSet->FindField(fieldName_);
        // A record with no date is refused, just as the server's comparison with NULL doesn't
        // hold, so both forms of the filter pass the same rows. A missing field refuses every row.
        accept = field_ && !field_->IsNull() && TMDate(TMValue(field_)) >= from_;
    }

private:
    QString fieldName_;
    TMDate from_;
    int serverKind_;
    TField* field_ = nullptr;
};

void AddCodeFilter(TXTable& table, const QString& key, std::unique_ptr<TCodeFilter> filter)
{
    // A filter under the same key is replaced, not doubled, so adding it twice is harmless.
    // UpdateFiltered comes last because it has to see the new list.
    if (table.CodeFilters.Contains(key)) table.CodeFilters.Delete(key);
    table.CodeFilters.Add(key, std::move(filter));
    table.UpdateFiltered();
}

// The operator's own lines: the authorization filter over USR with the operator's code.
void AddOwnLinesFilter(TXTable& table)
{
    const TTblField* usr = DescOf(table, "USR");
    // With no USR field there is nothing to compare with the operator's code, so the table stays
    // without this filter.
    if (!usr) return;
    AddCodeFilter(table, QString::fromUtf16(TfManMsg::AuthFilterKey),
                  std::make_unique<TAutorizationFilter>(GetTblServices().LogonUserName(), QStringList{usr->FieldName}));
}

void HideToolButtons(TTfInfo& info, std::initializer_list<const char*> ids)
{
    // Identifiers the toolbar doesn't have are passed over, so one list can serve forms with
    // different buttons. The buttons are only marked as not shown, not removed.
    for (const char* id : ids)
        if (TTfToolItem* item = info.ToolBar.FindItem(QLatin1String(id))) item->NoShow = true;
}

// The key slot of the day view: the key of DATA_D or the first empty one, else the next free
// slot; -1 when four keys hold other values.
int DaySlot(const TRestrictInfo& r, const QString& dateField)
{
    // Example: with one key in use that holds a value of another field, slot 0 fails all three
    // tests, and slot 1, beyond NumKeyFields with an empty name, is returned. The caller must then
    // raise the key counts to take in the new slot.
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i)
        if (r.KeyField[i].compare(dateField, Qt::CaseInsensitive) == 0 || (i < r.NumKeyFields && r.KeyVal[i].isEmpty()) ||
            (i >= r.NumKeyFields && r.KeyField[i].isEmpty()))
            return i;
    return -1;
}

QString DayText(const TMDate& day) { return day.AsText(); }

// The query of one value on the journal's database.
QVariant JournalScalar(const TXTable& table, const QString& sql, const std::vector<QVariant>& binds = {})
{
    // The day view asks the same question at every move: the last few queries stay, each
    // keeping its prepared statement.
    struct TKept {
        QString database, sql;
        std::unique_ptr<TQuery> query;
    };
    constexpr size_t kKept = 4;
    // The list is separate for each thread, so a prepared query is never shared between threads
    // and needs no lock.
    thread_local std::vector<TKept> kept;
    auto it = std::find_if(kept.begin(), kept.end(),
                           [&](const TKept& k) { return k.sql == sql && k.database == table.DatabaseName; });
    if (it == kept.end()) {
        // The entry added first is dropped, however recently it was used. Erasing moves the
        // others, so the iterator is set only after the new entry is in.
        if (kept.size() >= kKept) kept.erase(kept.begin());
        auto q = std::make_unique<TQuery>();
        q->DatabaseName = table.DatabaseName;
        // The query text is kept as a list of lines, hence the split. The unsplit text stays in
        // the entry as the search key, so two spellings of one question are two entries.
        q->SQL = sql.split(u'\n');
        kept.push_back({table.DatabaseName, sql, std::move(q)});
        it = kept.end() - 1;
    }
    TQuery& q = *it->query;
    try {
        // Values are bound by position to parameters named p0, p1 and so on; the text must name
        // them in that order.
        for (size_t i = 0; i < binds.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(binds[i]);
        q.Open();
        // MIN or MAX over no rows still returns one row holding NULL, while another query may
        // return no row at all. DateOf turns both results into an empty date.
        const QVariant v = q.IsEmpty() ? QVariant() : q.Fields()[0].Value();
        q.Close();
        return v;
    } catch (...) {
        // A query that failed is thrown out with its statement, so the next call prepares a fresh
        // one instead of reusing one in an unknown state.
        kept.erase(it);
        throw;
    }
}

QString PhysicalTable(const TXTable& table)
{
    const TTblInfo& info = table.TblInfo();
    return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true);
}

QString FieldSql(const TXTable& table, const TTblField& field)
{
    return SqlIdentifier(field.FieldName, table.TblInfo().EffectiveServerKind());
}

TMDate DateOf(const QVariant& v)
{
    // No value becomes an empty date, which callers test with IsNull to learn that no row matched.
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return TMDate(FromQDate(v.toDate()), false);
    if (v.typeId() == QMetaType::QDateTime) return TMDate(FromQDate(v.toDateTime().date()), false);
    // SQLite gives its dates back as their ISO texts.
    const QString text = v.toString().trimmed();
    // Ten characters hold year, month and day, so a time after them is ignored. A text that is not
    // ISO goes to the general parser, and one that can't be read there gives an empty date.
    if (const QDate iso = QDate::fromString(text.left(10), Qt::ISODate); iso.isValid()) return TMDate(FromQDate(iso), false);
    bool ok = false;
    const TMDate parsed = TMDate::Parse(text, ok);
    return ok ? parsed : TMDate();
}

// The mark list and the currency field of a cargo, for the colour choice.
enum class TColorTarget { None, Marks, Currency, Ask };
// The answer is Ask only when both the marks and the currency field are present; with one of them
// there is nothing to choose between.
TColorTarget ColorTarget(const TGXCargo& cargo)
{
    if (cargo.Marks && !cargo.NomVFld) return TColorTarget::Marks;
    if (cargo.NomVFld && !cargo.Marks) return TColorTarget::Currency;
    if (cargo.NomVFld && cargo.Marks) return TColorTarget::Ask;
    return TColorTarget::None;
}

}  // namespace

// ---- parameters ---------------------------------------------------------------------------

void ReadGxParams()
{
    std::vector<TDescript*> list;
    for (int i = 0; i < kGxParamCount; ++i) {
        // All records are resolved before anything is read, because GxParam below and the list for
        // the database must refer to the same records.
        g_params[size_t(i)] = ResolveParam(i);
        list.push_back(g_params[size_t(i)]);
    }
    // The colour's default is the colour in use.
    GxParam(TGxParam::ValColor).DefaultText = FormatGxColor(CurrencyRowColor());
    // The default colour has to be set before this read, so that a parameter with no stored value
    // yields the colour in use.
    if (TConfigDB* db = GetConfigDB()) db->ReadDescriptList(list);
}

TDescript& GxParam(TGxParam which)
{
    TDescript* d = g_params[size_t(which)];
    return d ? *d : OwnParams()[size_t(which)];
}

quint32& CurrencyRowColor()
{
    // Returned by reference as the one colour shared by the journal windows: DoFormCreate and
    // ChooseGxColor assign through it, GxRowColor reads it.
    static quint32 color = 16711680;
    return color;
}

// The 10 is the field width, not the number base: 255 becomes seven blanks and then 255.
// DoFormCreate therefore trims the stored text before it checks for digits.
QString FormatGxColor(quint32 color) { return QStringLiteral("%1").arg(qulonglong(color), 10); }

const QStringList& GxDocLinkFields()
{
    // Four groups of identifier, type and number fields, told apart by the endings D, O, A and B.
    // Both VIEW_DOK handlers pass this same list.
    static const QStringList fields = {
        QStringLiteral("ID_D"), QStringLiteral("TIP_D"), QStringLiteral("NOM_D"), QStringLiteral("ID_O"),
        QStringLiteral("TIP_O"), QStringLiteral("NOM_O"), QStringLiteral("ID_A"), QStringLiteral("TIP_A"),
        QStringLiteral("NOM_A"), QStringLiteral("ID_B"), QStringLiteral("TIP_B"), QStringLiteral("NOM_B")};
    return fields;
}

TGxJournalServices& GxJournalServices()
{
    // The slots are empty until another unit fills them, so a caller must test a slot before
    // calling it.
    static TGxJournalServices services;
    return services;
}

// ---- rights -------------------------------------------------------------------------------

bool GxOwnLinesOnly(const QString& tfAlias)
{
    const int code = TfMenuAccess(tfAlias);
    // The code for a missing menu item is ruled out before the bit test, since it is a special
    // value and not a set of rights bits.
    return code != kTfNoMenuItem && (code & kTfOwnRecordsBit);
}

bool GxLineAllowed(const QString& tfAlias, TDataSet& journal)
{
    // Besides answering, the function shows a message on refusal, so it should be asked when a
    // command is carried out, not to decide how something is drawn.
    if (!GxOwnLinesOnly(tfAlias)) return true;
    TField* usr = AliasField(journal, QStringLiteral("USR"));
    // Both codes are trimmed, so padding blanks in the field don't make an operator's own line
    // look foreign. A journal with no USR field passes, as there is no author to compare.
    if (!usr || usr->AsString().trimmed() == GetTblServices().LogonUserName().trimmed()) return true;
    InfoBox(ApplicationTitle(), T(GxJournalText::OtherUsersLine));
    return false;
}

// ---- the handler objects ------------------------------------------------------------------

TTfXoz::TTfXoz() = default;
TTfXoz::~TTfXoz() = default;

TGXCargo* Corr_xoz::GxCargo(const TTfCom& com)
{
    // Null means the form has no cargo yet. The map keeps ownership, so the caller must not delete
    // the result or hold it beyond the form's life.
    auto it = Cargos().find(&com);
    return it == Cargos().end() ? nullptr : it->second.get();
}

void TTfXoz::ShowAnalitForm(qint32 lineId, TPlanInfo& debit, TPlanInfo& credit, TDataSet& journal)
{
    TWaitCursor wait;
    try {
        // IsCurrency tells the window which of the two journals asks. With an empty slot nothing
        // happens. An EAbort is a silent cancel and ends here, while other errors are shown to the
        // user.
        if (GxJournalServices().ShowAnalitWindow)
            GxJournalServices().ShowAnalitWindow(lineId, debit, credit, journal, IsCurrency());
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTfXozV::ShowAnalitForm(qint32 lineId, TPlanInfo& debit, TPlanInfo& credit, TDataSet& journal)
{
    TTfXoz::ShowAnalitForm(lineId, debit, credit, journal);
}

void TTfXoz::DoInit(TTfCom& com)
{
    // Works on the description and the table of the form before the window is finished. Setting
    // com.Cancel gives up the opening, and the return after it leaves no filter or cargo behind.
    if (!com.Info || !com.Table) return;
    TTfInfo& info = *com.Info;
    TXTable& table = *com.Table;
    ReadGxParams();
    const int gxView = GxParam(TGxParam::GxView).Value.AsInteger();
    const QString tfAlias = info.TfAlias;

    // The view.
    int view = 0;
    // A lookup asks nothing and keeps view 0, but still gets the period and own lines filters
    // further down.
    if (!com.InLookup) {
        QString items = T(GxJournalText::ViewAll) + u'\n' + T(GxJournalText::ViewDays);
        int lastView = 1;
        if (info.Conds.Count() > 0) {
            items += u'\n' + T(GxJournalText::ViewFilter);
            lastView = 2;
        }
        const TGxJournalServices& s = GxJournalServices();
        const bool massOffered = s.ShowMassEntry && !(s.MassEntryOpen && s.MassEntryOpen());
        if (massOffered) items += u'\n' + T(GxJournalText::MassEntry);
        const int remembered = GxParam(TGxParam::GxReg).Value.AsInteger();
        // The number of choices varies. Without form conditions the views are 0 and 1 and mass
        // entry is 2; with conditions mass entry is 3. The remembered number is clamped to what is
        // offered: a stored 3 becomes 1 when there are neither conditions nor mass entry.
        const int choice = AskChoice(info.Title, QString(), items, std::clamp(remembered, 0, lastView + (massOffered ? 1 : 0)), 105);
        if (choice < 0) {
            com.Cancel = true;
            return;
        }
        WriteRemembered(GxParam(TGxParam::GxReg), QString::number(choice));
        view = choice;
        // A choice past lastView exists only if mass entry was offered, so ShowMassEntry is known
        // to be set when it is called below.
        if (choice > lastView) {
            // Mass entry: its window instead of the journal, or the whole journal when the
            // description names no screen form.
            const QString formName = info.ScrForm.trimmed();
            // From here the mass entry choice counts as the whole journal, for the case where no
            // screen form is named.
            view = 0;
            if (formName.isEmpty()) {
                InfoBox(ApplicationTitle(), T(GxJournalText::NoScrForm) + tfAlias);
                if (GxOwnLinesOnly(tfAlias)) AddOwnLinesFilter(table);
                if (table.ReadOnly) HideToolButtons(info, {"ID_ARHIV", "DOUBLE"});
                return;
            }
            s.ShowMassEntry(formName, Is(tfAlias, "G_X_V"));
            com.Cancel = true;
            return;
        }
    }

    const TTblField* dateFld = DescOf(table, "DATA_D");
    if (view == 2) {
        // Under the filter the journal is read into a local copy by the form's conditions.
        table.SetUseTempCargo(true);
        TTblField* first = table.TblInfo().Fields.Count() > 0 ? table.TblInfo().Fields.GetItem(0) : nullptr;
        // The first field's subtype is changed from 15 to 11 only for the setup of the local copy.
        // The flag records that it was changed here, so DoFormCreate puts back 15 only in that
        // case.
        KeySubtypeSwitched = first && first->Kind == 0 && first->SubType == 15;
        if (KeySubtypeSwitched) first->SubType = 11;
    } else if (view == 1) {
        if (!dateFld)
            throw Exception(AddTableToMessage(table.TblAlias(), FormatTblString(TblMsg::NoFieldAlias, {QStringLiteral("DATA_D")})));
        const TMDate periodBeg = BuhPeriodBegDate();
        const QString field = FieldSql(table, *dateFld);
        QString sql = QStringLiteral("SELECT MAX(") + field + QStringLiteral(") FROM ") + PhysicalTable(table);
        std::vector<QVariant> binds;
        if (gxView > 0) {
            sql += QStringLiteral("\nWHERE ") + field + QStringLiteral(">=:p0");
            // The value is added together with the WHERE clause, so the bound values match the
            // placeholders in the text in either case.
            binds.push_back(ToQDate(periodBeg.DateTime()));
        }
        TMDate day;
        qint32 lastNom = 0;
        if (GxJournalServices().MassEntryOpen && GxJournalServices().MassEntryOpen() && GxJournalServices().MassEntryLast)
            GxJournalServices().MassEntryLast(lastNom, day);
        // The day of the last operation in an open mass entry window goes first, and the query
        // runs only without one. When neither yields a day, the first day of the period is taken,
        // so the view always has a day.
        if (!lastNom) day = DateOf(JournalScalar(table, sql, binds));
        if (day.IsNull()) day = periodBeg;
        TRestrictInfo& r = info.Restrict;
        const int slot = DaySlot(r, dateFld->FieldName);
        if (slot < 0) {
            // Four keys with values of their own leave the day nowhere: the whole journal.
            InfoBox(ApplicationTitle(), T(GxJournalText::NoDayKey));
        } else {
            r.KeyField[slot] = dateFld->FieldName;
            r.KeyVal[slot] = DayText(day);
            // The day goes to the server as a date, never as a text of the regional format.
            r.KeyDateText[slot] = true;
            // The counts must reach the slot for the key to take part: slot 1 raises counts of 1
            // to 2, while slot 0 leaves them as they are.
            r.NumKeyFields = std::max(r.NumKeyFields, slot + 1);
            r.NumKeyVals = std::max(r.NumKeyVals, slot + 1);
            // The cargo keeps the slot, the form and the day, which is what UpdateGxDayView and
            // MoveGxDay need later to move this window.
            SetCargo(com, std::make_unique<TGXCargo>(slot, &com, day));
            com.OnDestroy = [this](TTfCom& c) { DoDestroy(c); };
        }
    }
    // The day view already has its own date key and the filter view its own conditions, so only
    // the whole journal gets the period filter, and its title tells the user so.
    if (view == 0 && gxView > 0 && dateFld) {
        const TMDate from = BuhPeriodBegDate();
        info.Title += T(GxJournalText::PeriodTitle) + from.AsText() + T(GxJournalText::YearWord);
        AddCodeFilter(table, QStringLiteral("GxPeriodFilter"),
                      std::make_unique<TGxFromDateFilter>(dateFld->FieldName, from, table.TblInfo().EffectiveServerKind()));
    }
    // Whose lines are shown is the user's role's to say; cfg_autor grants nothing.
    if (GxOwnLinesOnly(tfAlias)) AddOwnLinesFilter(table);
    if (table.ReadOnly) HideToolButtons(info, {"ID_ARHIV", "DOUBLE"});
    // A command with no service behind it is not offered.
    const TGxJournalServices& s = GxJournalServices();
    // An empty service slot hides its button here, and the click handler tests the slot again
    // before calling it.
    if (!s.IncludeDocsInOplata) HideToolButtons(info, {"SETOPL"});
    if (!s.CalcSalRemainders) HideToolButtons(info, {"SAL_CNT"});
    if (!s.ViewDocFromRow) HideToolButtons(info, {"VIEW_DOK"});
}

void TTfXoz::DoFormCreate(TTfCom& com)
{
    if (!com.Table || !com.Info) return;
    TXTable& table = *com.Table;
    // The journal is never edited in its grid.
    for (const auto& d : table.TblInfo().Fields) {
        // Fields with no data set field behind them are skipped. The lookup source is cleared for
        // each description, with or without such a field.
        if (TField* f = d->Field) f->ReadOnly = true;
        d->LookupSource = 0;
    }
    int firstRec = 0;
    if (TConfigDB* db = GetConfigDB()) db->GetInt(QStringLiteral("cfg_FirstRec"), firstRec, 0);
    // The subtype goes back to 15 before the local copy is loaded, undoing the change DoInit made
    // for the filter view.
    if (table.FUseTempCargo && KeySubtypeSwitched) {
        if (TTblField* first = table.TblInfo().Fields.Count() > 0 ? table.TblInfo().Fields.GetItem(0) : nullptr)
            first->SubType = 15;
    }
    // A local copy is loaded by the filter the user gives; giving up opens no window.
    if (table.FUseTempCargo && !LoadTableFormFiltered(com, 0)) throw EAbort();
    qint32 lastNom = 0;
    TMDate lastDate;
    if (GxJournalServices().MassEntryOpen && GxJournalServices().MassEntryOpen() && GxJournalServices().MassEntryLast)
        GxJournalServices().MassEntryLast(lastNom, lastDate);
    // The position is chosen in this order: the last operation of mass entry, then cfg_FirstRec. A
    // 2 goes to the last row, a 0 does so only for a local copy or a database that is not SQL, and
    // other values leave the cursor where it is.
    if (lastNom)
        LocateGxOperation(table, lastNom, lastDate, false);
    else if (firstRec == 2 || (firstRec == 0 && (table.FUseTempCargo || !IsSQLDatabase(table.DatabaseName))))
        table.Last();

    const QString valColor = GxParam(TGxParam::ValColor).Value.AsString().trimmed();
    // Only a non-empty text made wholly of digits replaces the colour in use; anything else leaves
    // it as it is.
    bool digits = !valColor.isEmpty();
    for (QChar c : valColor) digits = digits && c.isDigit();
    if (digits) CurrencyRowColor() = valColor.toUInt();

    // The day view got its cargo in DoInit and must keep it, with its day and slot. The other
    // views get an empty one here.
    TGXCargo* cargo = GxCargo(com);
    if (!cargo) {
        SetCargo(com, std::make_unique<TGXCargo>());
        cargo = GxCargo(com);
        com.OnDestroy = [this](TTfCom& c) { DoDestroy(c); };
    }
    // The pointer leads into the table's own field descriptions and is null when there is no
    // NOM_V; GxRowColor and ColorTarget read that null as a journal without currency rows.
    cargo->NomVFld = DescOf(table, "NOM_V");
    // Called last, so the service finds the rows loaded, the cursor placed and the cargo filled
    // in.
    if (GxJournalServices().FormCreate) GxJournalServices().FormCreate(*this, com, *cargo);
}

void TTfXoz::DoPlusRecord(TTfCom& com)
{
    if (!com.Table || !com.Info || com.Table->ReadOnly) return;
    TXTable& table = *com.Table;
    // The new record is put at the end for a local copy or a non-SQL database and at the cursor
    // otherwise. OpenOperation then gets 1 for this new record, where DoCallScrForm passes 0 and
    // the DOUBLE button 2.
    if (table.FUseTempCargo || !IsSQLDatabase(table.DatabaseName)) table.Append();
    else table.Insert();
    OpenOperation(*this, table, *com.Info, &com, 1);
}

void TTfXoz::DoCallScrForm(TTfCom& com)
{
    if (com.Table && com.Info) OpenOperation(*this, *com.Table, *com.Info, &com, 0);
}

void TTfXoz::DoCustButtonClick(TTfCom& com, const QString& buttonId)
{
    if (!com.Table) return;
    TXTable& table = *com.Table;
    const TGxJournalServices& s = GxJournalServices();
    const QString tfAlias = TfAliasOf(com);
    // Only a form that exists and is not a lookup counts; this decides between the 9 and the 10
    // handed to the payment service.
    const bool mdi = com.Form && !com.Form->IsLookup();
    if (buttonId == u"SHOW_ANALIT") {
        ShowAnalit(*this, table);
    } else if (buttonId == u"SETOPL") {
        // The slot is tested before the rights, so no message about another user's line appears
        // for a command that can't run.
        if (s.IncludeDocsInOplata && GxLineAllowed(tfAlias, table)) s.IncludeDocsInOplata(table, true, mdi ? 9 : 10, nullptr);
    } else if (buttonId == u"SAL_CNT") {
        if (s.CalcSalRemainders) {
            TField* date = AliasField(table, QStringLiteral("DATA_D"));
            // A row without a date passes an empty date, and missing accounts pass as empty texts,
            // so the service is called for such rows too.
            s.CalcSalRemainders(table, date && !date->IsNull() ? TMDate(TMValue(date)) : TMDate(), AliasText(table, "V_DBT"),
                                AliasText(table, "C_KRT"));
        }
    } else if (buttonId == u"VIEW_DOK") {
        if (s.ViewDocFromRow && GxLineAllowed(tfAlias, table))
            s.ViewDocFromRow(table, GxDocLinkFields(), T(GxJournalText::DocWord));
    } else if (buttonId == u"DOUBLE") {
        if (com.Info) OpenOperation(*this, table, *com.Info, &com, 2);
    } else if (buttonId == u"ROUND") {
        RoundGxSums(table);
    } else if (buttonId == u"INSBUTTON" && GxCargo(com) && GxCargo(com)->Marks) {
        GxCargo(com)->Marks->ToggleMark();
    } else {
        // The list of the G_X handler is used even when the click comes from the currency journal,
        // so a button registered there serves both. A click nobody takes is reported to the user.
        TTfButList& buttons = GxJournalHandler().Buttons;
        if (!buttons.Execute(com, buttonId)) ShowNoButtonHandler(buttons, com, buttonId);
    }
}

// Erasing a form that has no cargo does nothing, so the call is also right for a window whose
// opening was given up.
void TTfXoz::DoDestroy(TTfCom& com) { Cargos().erase(&com); }

void TTfXoz::ShowAnalit(TTfXoz& handler, TDataSet& journal)
{
    // Both plans live on the stack and go to the window by reference, so they are valid only until
    // ShowAnalitForm returns.
    TPlanInfo debit;
    TPlanInfo credit;
    try {
        bool any = false;
        {
            // The inner block ends the wait cursor before a message or the analytics window
            // appears.
            TWaitCursor wait;
            auto side = [&any](TPlanInfo& plan, const QString& account) {
                // A side counts only if its account loads and has a non-blank ANAL_CODE. Otherwise
                // that parameter is emptied, so the window never gets a blank or leftover code for
                // it. Both sides are loaded even if the first already counts.
                const bool found = plan.Load(account) && !plan.Text(QStringLiteral("ANAL_CODE")).trimmed().isEmpty();
                if (!found)
                    for (int i = 0; i < plan.Params.Count(); ++i)
                        if (plan.Params[i].Name.compare(QLatin1String("ANAL_CODE"), Qt::CaseInsensitive) == 0)
                            plan.Params[i].SetValue(QString());
                any = any || found;
            };
            side(debit, AliasText(journal, "V_DBT"));
            side(credit, AliasText(journal, "C_KRT"));
        }
        // One side with analytics is enough to open the window; the message is for the case where
        // neither has any.
        if (!any) {
            InfoBox(ApplicationTitle(), T(GxJournalText::NoAnalit));
            return;
        }
        TField* id = AliasField(journal, QStringLiteral("NOM_PROV"));
        // The handler passed in decides which journal the window is opened for. A journal without
        // NOM_PROV gives the line number 0.
        handler.ShowAnalitForm(id ? id->AsInteger() : 0, debit, credit, journal);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// ---- registration -------------------------------------------------------------------------

void RegisterGxHandlers(TTfXoz& handler, TTfCom& com)
{
    // The callbacks keep this plain pointer, so the handler must outlive the form. The handlers
    // owned by Components meet this.
    TTfXoz* h = &handler;
    com.OnInit = [h](TTfCom& c) { h->DoInit(c); };
    com.OnPlusRecord = [h](TTfCom& c) { h->DoPlusRecord(c); };
    com.SetOnCallScrForm([h](TTfCom& c) { h->DoCallScrForm(c); });
    com.OnFormCreate = [h](TTfCom& c) { h->DoFormCreate(c); };
    com.OnMinusRecord = [h](TTfCom& c, TMRMode& result) { h->DeleteOperation(c, result); };
    com.OnCustButtonClick = [h](TTfCom& c, const QString& id) { h->DoCustButtonClick(c, id); };
    com.OnDestroy = [h](TTfCom& c) { h->DoDestroy(c); };
}

TTfXoz& GxJournalHandler()
{
    TGxComponents& c = Components();
    // Created at the first request, so the handler can be used, for instance to add buttons,
    // before RegisterGxJournal has run.
    if (!c.journal) c.journal = std::make_unique<TTfXoz>();
    return *c.journal;
}

TTfXoz& GxVJournalHandler()
{
    TGxComponents& c = Components();
    if (!c.currency) c.currency = std::make_unique<TTfXozV>();
    return *c.currency;
}

void RegisterGxJournal()
{
    TGxComponents& c = Components();
    // A second call returns at once: the form and its callbacks must be set up only once.
    if (c.gx) return;
    c.gx = new TTfCom();
    c.gx->SetMultiForm(true);
    c.gx->TfAlias = QStringLiteral("G_X");
    RegisterGxHandlers(GxJournalHandler(), *c.gx);
    // Written and deleted operations show in the open journal windows.
    SetGxJournalsRefresher(RefreshGxJournalWindows);
}

void RegisterGxVJournal()
{
    TGxComponents& c = Components();
    if (c.gxv) return;
    c.gxv = new TTfCom();
    c.gxv->SetMultiForm(true);
    c.gxv->TfAlias = QStringLiteral("G_X_V");
    RegisterGxHandlers(GxVJournalHandler(), *c.gxv);
}

void RegisterGxViewHandlers()
{
    TGxComponents& c = Components();
    if (c.view) return;
    c.view = new TTfCom();
    c.view->SetMultiForm(true);
    // Tied to a table type and not to a form alias, unlike the two journals. Its events go to free
    // functions, as these forms keep no state of their own.
    c.view->TblType = QStringLiteral("G_X");
    c.view->OnInit = GxViewInit;
    c.view->OnCustButtonClick = GxViewCustButtonClick;
}

// ---- colours ------------------------------------------------------------------------------

bool GxRowColor(const TGXCargo& cargo, TDataSet& row, quint32& color)
{
    // Marks come before currency: a marked currency row takes the mark colour. When false is
    // returned, color has not been touched, so the caller's own colour stays.
    if (cargo.Marks && cargo.Marks->RowMarked(row)) {
        color = cargo.Marks->Color();
        return true;
    }
    if (cargo.NomVFld) {
        TField* nomV = row.FindField(cargo.NomVFld->FieldName);
        // Only a number above zero makes a currency row; null, zero and negative values don't.
        if (nomV && !nomV->IsNull() && nomV->AsInteger() > 0) {
            color = CurrencyRowColor();
            return true;
        }
    }
    return false;
}

void ChooseGxColor(TGXCargo& cargo, TTfCom& com)
{
    TColorTarget target = ColorTarget(cargo);
    if (target == TColorTarget::None) return;
    if (target == TColorTarget::Ask) {
        const int choice = AskChoice(T(GxJournalText::ColorsCaption), T(GxJournalText::ColorsPrompt),
                                     T(GxJournalText::ColorsItems), 0, 105);
        // Giving up the question changes nothing. Answer 0 stands for the currency rows and any
        // other for the marks.
        if (choice < 0) return;
        target = choice == 0 ? TColorTarget::Currency : TColorTarget::Marks;
    }
    if (target == TColorTarget::Marks) {
        cargo.Marks->ChooseColor();
        return;
    }
    quint32 color = CurrencyRowColor();
    const auto& pick = GxJournalServices().PickColor;
    // The picker starts from the colour in use and works on a copy, so a refusal leaves the shared
    // colour unchanged.
    if (!pick || !pick(color)) return;
    CurrencyRowColor() = color;
    if (GxJournalServices().RepaintGrid) GxJournalServices().RepaintGrid(com);
    // Read after the new colour is in place, so that it also becomes the parameter's default, and
    // before the write, so that GxParam returns the record the database knows.
    ReadGxParams();
    WriteRemembered(GxParam(TGxParam::ValColor), FormatGxColor(color));
}

// ---- the day view -------------------------------------------------------------------------

void UpdateGxDayView(TGXCargo& cargo, bool apply)
{
    TTfCom* com = cargo.Owner;
    if (!com || !com->Info) return;
    // With apply false only the caption is set and the rows stay as they are.
    if (apply && com->Table) {
        TXTable& table = *com->Table;
        table.RestrictInfo.KeyVal[cargo.DayKey] = DayText(cargo.Day);
        table.RestrictInfo.KeyDateText[cargo.DayKey] = true;
        // The day is kept in two places, the table's restriction and the form's description. Both
        // change together, or a later use of the description would bring back the old day.
        com->Info->Restrict.KeyVal[cargo.DayKey] = DayText(cargo.Day);
        // The window hears of the new day once, when its rows stand: not of the steps between
        // (the first row of the range, the change, the move to the first row), each of which
        // would read and paint the grid anew.
        struct TControlsOff {
            TXTable& t;
            explicit TControlsOff(TXTable& table) : t(table) { t.DisableControls(); }
            // The destructor turns the controls on again even if ApplyRestriction throws;
            // otherwise the grid would stay frozen after an error.
            ~TControlsOff() { t.EnableControls(); }
        } off(table);
        table.ApplyRestriction(nullptr);
    }
    com->SetCaption(com->Info->Title + T(GxJournalText::DayTitle) + PropisDateFmt(cargo.Day, QString(), 0));
}

bool MoveGxDay(TGXCargo& cargo, int tag)
{
    TTfCom* com = cargo.Owner;
    if (!com || !com->Table) return false;
    TXTable& table = *com->Table;
    // Tag 1 goes to the next day with postings, tag 2 to the one before, and any other tag asks
    // for a day. False means that the day is unchanged.
    if (tag == 1 || tag == 2) {
        try {
            const TTblField* dateFld = DescOf(table, "DATA_D");
            if (!dateFld) return false;
            const QString field = FieldSql(table, *dateFld);
            // The strict comparison leaves out the current day, and MIN or MAX then picks its
            // nearest neighbour, skipping days without postings. With postings on the 7th, 10th
            // and 15th and the 10th shown, tag 1 gives the 15th and tag 2 the 7th.
            const QString sql = QStringLiteral("SELECT ") + (tag == 1 ? QStringLiteral("MIN(") : QStringLiteral("MAX(")) + field +
                                QStringLiteral(")\nFROM ") + PhysicalTable(table) + QStringLiteral("\nWHERE ") + field +
                                (tag == 1 ? QStringLiteral(">") : QStringLiteral("<")) + QStringLiteral(":p0");
            const TMDate day = DateOf(JournalScalar(table, sql, {ToQDate(cargo.Day.DateTime())}));
            if (day.IsNull()) {
                InfoBox(T(GxJournalText::ChooseDay), T(GxJournalText::NoPostings) +
                                                         T(tag == 1 ? GxJournalText::After : GxJournalText::Before) +
                                                         cargo.Day.AsText() + T(GxJournalText::NoPostingsTail));
                return false;
            }
            // Set only after a day was found, so the cargo keeps its day when the query fails or
            // finds none.
            cargo.Day = day;
        } catch (const EAbort&) {
            return false;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
    } else {
        TDetailDate choice;
        // An empty day is passed as 0, as it has no day number.
        choice.StartDate = cargo.Day.IsNull() ? 0 : cargo.Day.DayNumber();
        if (SelectDate(&choice) != mrOk) return false;
        cargo.Day = TMDate(TDateTime(choice.ResultDate), false);
    }
    try {
        UpdateGxDayView(cargo, true);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return true;
}

// ---- rounding -----------------------------------------------------------------------------

namespace {

// One line still to be written: its NOM_PROV value and both sums already rounded to two places.
struct TRoundedLine {
    QVariant Key;
    double Sum = 0;
    double SumV = 0;
};

// The lines of one batch and their analytics rounded in one transaction with kfg_gkflag 0.
void WriteRoundedBatch(TXTable& table, const std::vector<TRoundedLine>& lines, size_t from, size_t to)
{
    // Handles the lines from index from up to but not including to. The caller must have checked
    // that NOM_PROV exists; at least one sum field exists too, since a line is listed only when a
    // sum differs.
    const TTblInfo& info = table.TblInfo();
    const int kind = info.EffectiveServerKind();
    const TTblField* key = info.FindField(QStringLiteral("NOM_PROV"));
    const TTblField* sum = info.FindField(QStringLiteral("S_SUM"));
    const TTblField* sumV = info.FindField(QStringLiteral("S_SUM_V"));
    TTblInfo ancd;
    const bool withAnalit = GetTblMan()->GetTblInfo(QStringLiteral("G_X_ANCD"), ancd);
    const QString database = info.Database.isEmpty() ? table.DatabaseName : info.Database;
    TXTransaction tx(database);
    tx.Start();
    try {
        // The lock is taken before the first update, so the totals flag is held while the sums
        // beneath it change.
        LockJournalParams(tx, {&GxParam(TGxParam::GkFlag)});
        // Both statements are declared inside the try block, so they are destroyed before the
        // handler rolls the transaction back.
        TQuery update;
        update.DatabaseName = database;
        QStringList sets;
        // The parameter names are fixed: p0 and p1 for the sums and p2 for the key. A table with
        // just one of the sums needs no renumbering, only a skipped bind.
        if (sum) sets << SqlIdentifier(sum->FieldName, kind) + QStringLiteral("=:p0");
        if (sumV) sets << SqlIdentifier(sumV->FieldName, kind) + QStringLiteral("=:p1");
        update.SQL = QStringList{QStringLiteral("UPDATE ") + SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" SET ") +
                                 sets.join(u',') + QStringLiteral(" WHERE ") + SqlIdentifier(key->FieldName, kind) +
                                 QStringLiteral("=:p2")};
        update.Prepare();
        std::unique_ptr<TQuery> analit;
        const TTblField* aId = withAnalit ? ancd.FindField(QStringLiteral("ID")) : nullptr;
        const TTblField* aSum = withAnalit ? ancd.FindField(QStringLiteral("S_SUM")) : nullptr;
        const TTblField* aSumV = withAnalit ? ancd.FindField(QStringLiteral("S_SUM_V")) : nullptr;
        // Analytics are optional: without the table, its ID or both sum fields, no second
        // statement is made and only the journal lines are written.
        if (aId && (aSum || aSumV)) {
            const int akind = ancd.EffectiveServerKind();
            QStringList asets;
            for (const TTblField* f : {aSum, aSumV}) {
                if (!f) continue;
                const QString n = SqlIdentifier(f->FieldName, akind);
                // The server rounds these itself, because the values of the analytics rows were
                // not read. One statement covers all rows whose ID equals the line's key.
                asets << n + QStringLiteral("=ROUND(") + n + QStringLiteral(",2)");
            }
            analit = std::make_unique<TQuery>();
            analit->DatabaseName = database;
            analit->SQL = QStringList{QStringLiteral("UPDATE ") + SqlIdentifier(ancd.PhysicalName, akind, true) +
                                      QStringLiteral(" SET ") + asets.join(u',') + QStringLiteral(" WHERE ") +
                                      SqlIdentifier(aId->FieldName, akind) + QStringLiteral("=:p0")};
            analit->Prepare();
        }
        for (size_t i = from; i < to; ++i) {
            const TRoundedLine& line = lines[i];
            if (sum) update.ParamByName(QStringLiteral("p0")).SetValue(line.Sum);
            if (sumV) update.ParamByName(QStringLiteral("p1")).SetValue(line.SumV);
            update.ParamByName(QStringLiteral("p2")).SetValue(line.Key);
            update.ExecSQL();
            if (analit) {
                analit->ParamByName(QStringLiteral("p0")).SetValue(line.Key);
                analit->ExecSQL();
            }
        }
        // The stored totals no longer hold.
        WriteJournalParams({{&GxParam(TGxParam::GkFlag), 0}});
        tx.Commit();
    } catch (...) {
        tx.Rollback();
        throw;
    }
}

}  // namespace

// Lines written in one transaction. It must be at least 1, since the write loop moves on by this
// number. A larger value means fewer commits, but more work lost when a batch fails.
int GxRoundBatchSize = 500;

int RoundGxSums(TXTable& table)
{
    // A pending edit is settled first; if the table is still not browsing after that, or has no
    // rows, nothing is asked and 0 is returned.
    if (table.State() == dsEdit || table.State() == dsInsert) table.CheckBrowseMode();
    if (table.State() != dsBrowse || table.IsEmpty()) return 0;
    const QString scope = table.Conds.Filter.HasConditions() ? T(GxJournalText::Filtered) : T(GxJournalText::All);
    if (GetPrompts().Message(TMsgKind::Confirmation, T(GxJournalText::JournalCaption),
                             T(GxJournalText::RoundAsk) + scope + T(GxJournalText::RoundAskTail), mbYes | mbNo,
                             mrNo) != mrYes)
        return 0;
    ReadGxParams();
    // Set by the wait box when the user stops the work. It is declared before the box, so it
    // outlives the callback that refers to it.
    bool stopped = false;
    TWaitBox wait(T(GxJournalText::Rounding), [&stopped] { stopped = true; });
    int examined = 0;
    int written = 0;
    QString last;
    {
        // Remembers the place in the table, because the scan moves the cursor through all the
        // rows.
        TSaveArea saved(table);
        TField* key = AliasField(table, QStringLiteral("NOM_PROV"));
        TField* sum = AliasField(table, QStringLiteral("S_SUM"));
        TField* sumV = AliasField(table, QStringLiteral("S_SUM_V"));
        std::vector<TRoundedLine> changed;
        try {
            if (!key) throw Exception(AddTableToMessage(table.TblAlias(), FormatTblString(TblMsg::NoFieldAlias, {QStringLiteral("NOM_PROV")})));
            // The lines to change are found first; the writes follow by their keys.
            for (table.First(); !table.Eof() && !stopped; table.Next()) {
                const double s = sum ? sum->AsFloat() : 0;
                const double v = sumV ? sumV->AsFloat() : 0;
                const double rs = RoundTo(s, 2);
                const double rv = RoundTo(v, 2);
                // The margin keeps floating-point noise from counting as a change: 10.126 against
                // 10.13 differs by 0.004 and is listed, while a difference of 0.00004 is not. If
                // one sum differs, both are stored.
                if (std::fabs(rs - s) > 0.00005 || std::fabs(rv - v) > 0.00005) changed.push_back({key->Value(), rs, rv});
                ++examined;
                if (examined % 100 == 0) {
                    wait.SetText(T(GxJournalText::Examined) + QString::number(examined) + T(GxJournalText::Changed) +
                                 QString::number(changed.size()));
                    // Lets the wait box react, so a stop can be noticed during the scan; doing it
                    // once in 100 rows keeps the cost low.
                    GetPrompts().ProcessMessages();
                }
            }
            // With 1200 lines and a size of 500 the batches are 0 to 499, 500 to 999 and 1000 to
            // 1199. A stop during the scan means nothing is written, and a later stop keeps the
            // batches already committed.
            for (size_t at = 0; at < changed.size() && !stopped; at += size_t(GxRoundBatchSize)) {
                const size_t to = std::min(changed.size(), at + size_t(GxRoundBatchSize));
                WriteRoundedBatch(table, changed, at, to);
                // Raised only after a batch is committed, so if the second batch of 500 fails, the
                // count reported and returned is 500.
                written = int(to);
                GetPrompts().ProcessMessages();
            }
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            // The wait box is hidden first, so that it doesn't stand over the error message.
            wait.HideWaitBox();
            ShowAppException(e);
        }
        last = T(GxJournalText::Examined) + QString::number(examined) + T(GxJournalText::Changed) + QString::number(written);
        wait.SetText(last);
        saved.Restore();
    }
    // When nothing was written the rows shown still match the server, so no reloading is needed.
    if (written > 0) {
        if (table.FUseTempCargo) {
            // The local copy takes the rounded values the server now holds.
            TSaveArea saved(table);
            TField* sum = AliasField(table, QStringLiteral("S_SUM"));
            TField* sumV = AliasField(table, QStringLiteral("S_SUM_V"));
            for (table.First(); !table.Eof(); table.Next()) {
                const double s = sum ? sum->AsFloat() : 0, v = sumV ? sumV->AsFloat() : 0;
                if (std::fabs(RoundTo(s, 2) - s) <= 0.00005 && std::fabs(RoundTo(v, 2) - v) <= 0.00005) continue;
                table.Edit();
                if (sum) sum->SetValue(RoundTo(s, 2));
                if (sumV) sumV->SetValue(RoundTo(v, 2));
                table.Post();
            }
            saved.Restore();
        } else {
            RefreshAnyDataSet(table);
        }
    }
    wait.HideWaitBox();
    InfoBox(T(GxJournalText::JournalCaption), last);
    return written;
}

// ---- analytics from a screen form and the other forms over G_X ------------------------------

void ShowGxRowAnalit(const TTfInfo& info, TDataSet& dataSet)
{
    // The screen form may stand over any data set, so both its kind and its table alias are
    // checked before the journal's fields are used.
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table || !Is(table->TblAlias(), "G_X")) {
        InfoBox(info.Title, T(GxJournalText::NoAnalitHere));
        return;
    }
    // Bof and Eof together mean an empty set, where there is no row to show.
    if (dataSet.Bof() && dataSet.Eof()) return;
    // The form's alias, not the table, tells the journals apart, as both stand over G_X. The
    // answer picks both the alias the rights are asked for and the handler.
    const bool currency = info.TfAlias.contains(QLatin1String("_V"), Qt::CaseInsensitive);
    if (!GxLineAllowed(currency ? QStringLiteral("G_X_V") : QStringLiteral("G_X"), dataSet)) return;
    TTfXoz::ShowAnalit(currency ? GxVJournalHandler() : GxJournalHandler(), dataSet);
}

void GxViewInit(TTfCom& com)
{
    if (!com.Table) return;
    // Lookups and forms over other tables pass. Any other form over G_X is refused by an
    // exception, and the two branches below differ only in the message.
    if (!Is(com.Table->TblAlias(), "G_X") || com.InLookup) return;
    const QString alias = TfAliasOf(com);
    if (Is(alias, "G_X") || Is(alias, "G_X_V"))
        throw Exception(T(GxJournalText::FormNotHere) + alias + T(GxJournalText::FormNotHereTail));
    throw Exception(T(GxJournalText::OnlyJournalForms));
}

void GxViewCustButtonClick(TTfCom& com, const QString& buttonId)
{
    if (buttonId != u"VIEW_DOK" || !com.Table) return;
    const auto& view = GxJournalServices().ViewDocFromRow;
    // These forms have no rights entry of their own here, so the right to the line is asked under
    // the alias G_X, whatever form the click came from.
    if (view && GxLineAllowed(QStringLiteral("G_X"), *com.Table)) view(*com.Table, GxDocLinkFields(), T(GxJournalText::DocWord));
}
