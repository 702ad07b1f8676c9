/*
 * Turns one posted document into journal lines, drawing on advance report rows of the AVOT_M table
 * where they apply, and writes or shows the resulting operation. FillProvFromDoc selects the rows,
 * decides how they are split or grouped, and passes each one through FillLineFromAvotRow, which
 * lets row values override the document's own. Depending on the mode, the lines stay in the
 * operation's table for the caller or go one by one to OpenProvForm, which writes directly or
 * opens the screen form. The operation object is shared state throughout: its lines table,
 * ReeInfo, Written and Nom carry the outcome between the steps.
 */
#include "accounting/prov_form.h"

#include "accounting/doc_requisites.h"
#include "accounting/doc_types.h"
#include "accounting/gx_class.h"
#include "accounting/gx_journal.h"
#include "accounting/journal_params.h"
#include "accounting/typical_oper.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mdate.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "commondb/table_state.h"
#include "configdb/config_db.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <cmath>

#include <set>

namespace {

namespace Txt {
const char16_t OpeningForm[] = u"Открытие экранной формы проводки";
const char16_t Forming[] = u"Формирование проводок";
const char16_t FormingMore[] = u"Формирование проводок...";
const char16_t GoOn[] = u"Будем продолжать формирование проводок?";
const char16_t PostingCaption[] = u"Проводка документа";
const char16_t AvotFailed[] = u"Не удалось провести документ как авансовый отчет. Причина:\n";
const char16_t ErrorCaption[] = u"Ошибка";
const char16_t ModeCaption[] = u"Режим проводки авансовых отчетов";
const char16_t NoScrForm[] = u"Не задана экранная форма в описании табличной формы ";
}  // namespace Txt

// Serves both as the alias of the table to read and as the FORMAT value that marks a document type
// as handled here.
const QString kAvot = QStringLiteral("AVOT_M");

// Kept inside a function so the runner is constructed on first use, whatever the order in which
// other static objects start.
TProvAvotRunner& AvotRunner()
{
    static TProvAvotRunner runner;
    return runner;
}

}  // namespace

// The mode setting of a type: cfg_avot followed by the type number, per operator.
TDescript& AvotModeParam(qint32 type)
{
    // The static is built once, with the bare name; the next line renames it on every call. Two
    // references obtained for different types are therefore the same object, and the earlier one
    // now names the later type. Use the result at once and don't keep it.
    static TDescript record(QStringLiteral("cfg_avot"), T(Txt::ModeCaption), ckInteger, true, QStringLiteral("16"));
    record.Name = QStringLiteral("cfg_avot") + QString::number(type);
    return record;
}

int ReadAvotModeSetting(qint32 type)
{
    TDescript& d = AvotModeParam(type);
    // One record serves every type: its value is read afresh each time.
    d.Stamp = 0;
    // 16 is the answer whenever no setting can be had: without a configuration database, when
    // ReadInt returns false, and when it throws. It is assigned again in the failing branches so
    // that a value touched by the failed read can't leak out.
    int value = 16;
    if (TConfigDB* db = GetConfigDB()) {
        try {
            if (!db->ReadInt(d, value)) value = 16;
        } catch (const std::exception&) {
            value = 16;
        }
    }
    return value;
}

namespace {

// Decides when a row value gives way to the document's. Zero counts as blank, as do strings of
// spaces and empty dates, and so does a value of a type not listed. A row therefore can't force a
// zero over a non-zero document value.
bool IsBlankValue(const TMValue& v)
{
    switch (v.Type()) {
    case vtNumber:
    case vtInteger: return v.IsEmpty() || std::fabs(v.AsDouble()) < 1e-12;
    case vtString: return v.AsString().trimmed().isEmpty();
    case vtDate: return v.IsEmpty() || TMDate(v).IsEmpty();
    default: return true;
    }
}

// Tolerates a missing column by returning an empty value. The grouped query selects fewer columns
// than the plain one, ID_DOC for instance, and the same filling code reads both.
TMValue RowValue(TDataSet& row, const QString& column)
{
    TField* f = row.FindField(column);
    return f ? TMValue(f) : TMValue();
}

// A row column the query must have (the dataset's own error otherwise).
TMValue RequiredRowValue(TDataSet& row, const QString& column) { return TMValue(&row.FieldByName(column)); }

QString TextOf(const TMValue& v) { return v.Type() == vtOther ? QString() : v.AsString(); }

// The AVOT_M fields of the aliases the posting reads.
struct TAvotFields {
    const TTblInfo* Info = nullptr;
    int Kind = 0;
    QString Table;
    QString Name(const char* alias) const { return SqlIdentifier(Info->FieldNameByAlias(QLatin1String(alias)), Kind); }
    bool Has(const char* alias) const { return Info->FindField(QLatin1String(alias)) != nullptr; }
};

}  // namespace

// Packs the choice into one integer: the mode takes the lowest two bits, so it must stay below 4,
// and the option flags are added above it. SetSetting unpacks the same layout.
int TProvAvotChoice::Setting() const
{
    return Mode + (ByCipher ? amByCipher : 0) + (ByCostItem ? amByCostItem : 0) + (MultiLine ? amMultiLine : 0);
}

void TProvAvotChoice::SetSetting(int setting)
{
    // The remainder is shifted so that a negative setting still gives 0 to 3: for -3, C++ yields
    // -3, and (-3 + 4) % 4 is 1. A mode beyond amOrdinary then falls back to amByLines.
    Mode = ((setting % 4) + 4) % 4;
    if (Mode > amOrdinary) Mode = amByLines;
    ByCipher = setting & amByCipher;
    ByCostItem = setting & amByCostItem;
    MultiLine = setting & amMultiLine;
}

// Hands back the runner that was installed before, so a caller can put it back later. An empty
// runner is allowed: FillProvFromDoc then takes the stored setting without asking.
TProvAvotRunner SetProvAvotRunner(TProvAvotRunner runner)
{
    TProvAvotRunner previous = std::move(AvotRunner());
    AvotRunner() = std::move(runner);
    return previous;
}

// Returns an empty string both when the table form can't be loaded and when it names no screen
// form. The user has been told in either case, so the caller needs no message of its own.
QString PostingFormName(bool currency)
{
    const QString alias = currency ? QStringLiteral("G_X_TEMPV") : QStringLiteral("G_X_TEMP");
    QString name;
    try {
        TTfInfo info;
        GetTfMan()->LoadInfo(alias, info, false);
        name = info.ScrForm.trimmed();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return QString();
    }
    if (name.isEmpty()) ErrorBox(ApplicationTitle(), T(Txt::NoScrForm) + alias);
    return name;
}

namespace {
// Holds addresses only, as a one-shot signal from inside ValidateAndWrite back to OpenProvForm.
// Entries are never dereferenced, merely compared with the operation at hand.
std::set<const TGX_Class*>& RefusedDirectWrites()
{
    static std::set<const TGX_Class*> refused;
    return refused;
}
}  // namespace

// Has to be called while the direct write is running: OpenProvForm drops older entries on entry
// and looks for a new one just after the write fails.
void RefuseFormAfterDirectWrite(const TGX_Class& op) { RefusedDirectWrites().insert(&op); }

// Returns the operation's number once it has been written, directly or through the form, and 0 in
// every other case: no lines table, failed calculation, refusal, no form service, or a form closed
// without writing.
qint32 OpenProvForm(TGX_Class& op, TWaitBox* wait, const QString& code, int extra, bool attachHandlers,
                    bool writeDirectly, const QString& formName, TMasOb& places, const QString& errorCaption)
{
    Q_UNUSED(extra);
    // A refusal of an earlier write of the object is no longer news.
    RefusedDirectWrites().erase(&op);
    auto* lines = dynamic_cast<TXTable*>(places.DataSet);
    if (!lines) return 0;
    if (!code.trimmed().isEmpty()) {
        // A calculation that did not end well never leads to a write: neither silent nor through
        // the form.
        if (CalcTypicalOper(op, *lines, code, wait, &places, true, nullptr) != 1) return 0;
        // The calculation works on the table's lines, so the places are loaded again; otherwise
        // they would still hold the values from before it.
        places.LoadFromDataSet(lines);
    }
    // A direct write is tried only when each line has both accounts and at least one sum of half a
    // kopeck or more. One unfinished line, or an empty table, sends the whole operation to the
    // form so the user can complete it.
    if (writeDirectly) {
        bool complete = true;
        {
            // The scope ends the saved state before the write below, so the scan for incomplete
            // lines is over and its cursor movement done with by then.
            TSaveArea saved(*lines);
            lines->CheckBrowseMode();
            for (lines->First(); !lines->Eof(); lines->Next()) {
                const bool accounts = !lines->FieldByAlias(QStringLiteral("V_DBT")).AsString().trimmed().isEmpty() &&
                                      !lines->FieldByAlias(QStringLiteral("C_KRT")).AsString().trimmed().isEmpty();
                // 0.005 is half of the smallest two-decimal unit, so 0.004 counts as no sum and
                // 0.01 as one. The absolute value lets negative sums through.
                const bool sums = std::fabs(lines->FieldByAlias(QStringLiteral("S_SUM")).AsFloat()) >= 0.005 ||
                                  std::fabs(lines->FieldByAlias(QStringLiteral("S_SUM_V")).AsFloat()) >= 0.005;
                if (!accounts || !sums) {
                    complete = false;
                    break;
                }
            }
        }
        if (complete && !lines->IsEmpty()) {
            // The write reads its lines and analytics from these members, so they are set first.
            // Debit and credit analytics share one table, which must be open before the pending
            // analytics are filled from the line.
            op.Lines = lines;
            TXTable& analytics = op.GetTable(true);
            if (!analytics.Active()) analytics.Open();
            op.DbtAnalit = op.KrtAnalit = &analytics;
            if (op.AnalitPending) op.SetupAnalitFromLine(*lines);
            // Any result but 1 is not final: unless a refusal was registered, control goes on to
            // the form, where the user can correct what kept the operation from being written.
            if (op.ValidateAndWrite(wait, true) == 1) return op.Nom;
            // The caller's marks refused the write: the caller tells why, no form follows.
            if (RefusedDirectWrites().erase(&op) > 0) return 0;
        }
    }
    if (wait) wait->SetText(T(Txt::OpeningForm));
    if (attachHandlers) op.AttachToTable(*lines, nullptr);
    const auto& show = GxJournalServices().ShowPostingForm;
    // The wait window is taken down before either the error box or the form appears, so that it
    // doesn't cover something the user must answer.
    if (wait) wait->PopAll();
    if (!show) {
        ErrorBox(errorCaption.isEmpty() ? ApplicationTitle() : errorCaption,
                 QString::fromUtf16(u"Не могу открыть экранную форму!"));
        return 0;
    }
    TMasOb* keptPlaces = op.FormPlaces;
    const QString keptCaption = op.FormErrorCaption;
    op.FormPlaces = &places;
    op.FormErrorCaption = errorCaption;
    // Puts the operation's former places and caption back on every way out, exceptions included.
    // Without it the operation would go on pointing to the caller's places object, which may not
    // live as long.
    struct TRestore {
        TGX_Class& op;
        TMasOb* places;
        QString caption;
        ~TRestore()
        {
            op.FormPlaces = places;
            op.FormErrorCaption = caption;
        }
    } restore{op, keptPlaces, keptCaption};
    show(op, formName, false, op.Mode != 3);
    // Nom may be filled although nothing was saved, so Written decides whether the number is
    // reported.
    return op.Written ? op.Nom : 0;
}

// The second value is returned as it is, even if blank too. With a row sum of 0 and a document sum
// of 500 the result is 500.
TMValue FirstNonBlank(const TMValue& a, const TMValue& b) { return IsBlankValue(a) ? b : a; }

// For a grouped row, a value counts only if the whole group agrees on it. If two merged lines
// carry document numbers 15 and 16, COUNT_N_DOK is 2 and the result is blank, though the minimum
// would be 15. A plain row has no COUNT_ columns and passes its value unchanged.
TMValue AvotGroupValue(TDataSet& row, const QString& column)
{
    TMValue value = RowValue(row, column);
    if (TField* count = row.FindField(QStringLiteral("COUNT_") + column); count && count->AsInteger() != 1)
        return TMValue().EmptyOfType(value.Type());
    return value;
}

// Builds the places of one journal line in layers: the document fills whatever is empty, then the
// explicit assignments below overwrite with row values, falling back to the document where the row
// is blank. The order matters, since reversing it would let the first step keep values that should
// be replaced.
void FillLineFromAvotRow(qint32 type, TMasOb& doc, TDataSet& row, const TMDate& rateDate,
                         const TValKodInfo* currency, const TReeInfo& settings, const QString& sumPlace,
                         TMasOb& oper)
{
    oper.FillEmptyFrom(doc);
    const TDocSumPlaces places = DocSumPlaces(sumPlace);
    TDocCurrency money;
    money.Sum = FirstNonBlank(TMValue(RequiredRowValue(row, QStringLiteral("SUM_D")).AsDouble()),
                              doc.GetValue(places.Sum, TMValue(0.0)))
                    .AsDouble();
    int flag = 0;
    QString name, codeText;
    // A null currency means the local one: the currency sum and rate keep their initial values,
    // name and code stay blank and the NOM_V flag is 0.
    if (currency) {
        flag = 1;
        name = currency->Valuta;
        codeText = currency->Kod;
        // SUM_V is demanded only here because the grouped query selects it only when there is a
        // foreign currency. Reading it outside this branch would raise a missing field error.
        money.CurrencySum = FirstNonBlank(TMValue(RequiredRowValue(row, QStringLiteral("SUM_V")).AsDouble()),
                                          doc.GetValue(places.CurrencySum, TMValue(0.0)))
                                .AsDouble();
        money.Rate = doc.GetValue(QStringLiteral("VAL@VALCURS"), TMValue(0.0)).AsDouble();
        money.Digits = currency->RouVal;
        // Must run before the sums and rate are stored in the line below, as it receives them in
        // money. The rate date is passed as usable only when the caller supplied one.
        CompleteDocCurrency(doc, places, currency->Kod, !rateDate.IsEmpty(), rateDate, money);
    }
    oper.SetValue(QStringLiteral("VAL@VALCOD"), TMValue(codeText));
    {
        // The place is searched for by field name alone, whatever its qualifier, and just the
        // first data place that matches gets the flag.
        const QString field = QStringLiteral("NOM_V");
        oper.First(QString());
        while (TMesto* place = oper.Next(QString())) {
            if (place->FieldName.compare(field, Qt::CaseInsensitive) != 0 || !place->IsDataPlace()) continue;
            place->SetValue(TMValue(flag));
            break;
        }
    }
    oper.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(money.Sum));
    oper.SetValue(QStringLiteral("VAL@SUM_DN_V"), TMValue(money.CurrencySum));
    oper.SetValue(QStringLiteral("VAL@VALCURS"), TMValue(money.Rate));
    oper.SetValue(QStringLiteral("VAL@VALUTA"), TMValue(name));
    oper.SetValue(QStringLiteral("DOC@TYP_D"), TMValue(int(type)));
    oper.SetValue(QStringLiteral("DOC@NOM_D"), doc.GetValue(QStringLiteral("DOC@NOM_D"), TMValue(QString())));
    oper.SetValue(QStringLiteral("DOC@ID"), doc.GetValue(QStringLiteral("DOC@ID"), TMValue(0)));
    oper.SetValue(QStringLiteral("_FIELDS@ВАЛЮТА"), TMValue(name));

    // The line's comment comes from the row's name if the group has a single one, else from the
    // document's contents text.
    oper.SetValue(QStringLiteral("COMM@COMM1"), FirstNonBlank(AvotGroupValue(row, QStringLiteral("NAME")),
                                                             doc.GetValue(QStringLiteral("DOC@SOD_RD"))));
    const std::pair<const char*, const char*> codes[] = {{"V_DBT", "DOC@V_DBT"}, {"SHZ", "DOC@SHPZ"}, {"S_S", "DOC@S_S"}};
    for (const auto& [column, place] : codes)
        oper.SetValue(QLatin1String(place),
                      FirstNonBlank(TMValue(TextOf(RequiredRowValue(row, QLatin1String(column)))),
                                    doc.GetValue(QLatin1String(place))));
    const std::pair<const char*, const char*> contract[] = {
        {"N_DOG_M", "DOG@N_DOG_M"}, {"ID_DOG", "DOG@ID_DOG"}, {"N_ET", "DOG@N_ET"}};
    for (const auto& [column, place] : contract)
        oper.SetValue(QLatin1String(place),
                      FirstNonBlank(AvotGroupValue(row, QLatin1String(column)), doc.GetValue(QLatin1String(place))));

    const QString control = settings.CONTROL.trimmed();
    const int pol = doc.GetValue(QStringLiteral("POL@COD1"), TMValue(0)).AsInteger();
    // Chooses whose side the partner is on. An explicit + gives 1 and - gives 2; otherwise 1 if
    // the recipient is the own organization, else 2. Side 1 takes the partner from the payer
    // (PLAT), side 2 from the recipient (POL). A non-zero partner in the row wins over both.
    const int side = control == u"+" ? 1 : control == u"-" ? 2 : pol == SelfPartnerCode() ? 1 : 2;
    const int rowPartner = AvotGroupValue(row, QStringLiteral("COD1")).AsInteger();
    const int partner = rowPartner != 0 ? rowPartner
                                        : doc.GetValue(side == 1 ? QStringLiteral("PLAT@COD1") : QStringLiteral("POL@COD1"),
                                                       TMValue(0))
                                              .AsInteger();
    oper.SetValue(QStringLiteral("G_X@COD1"), TMValue(partner));
    const QString platTab = doc.GetValue(QStringLiteral("PLAT@TAB_N"), TMValue(QString())).AsString();
    // The personnel number follows the same side, but a blank one at the payer falls back to the
    // recipient's.
    oper.SetValue(QStringLiteral("G_X@TAB_N"),
                  TMValue(side == 1 && !platTab.trimmed().isEmpty()
                              ? platTab
                              : doc.GetValue(QStringLiteral("POL@TAB_N"), TMValue(QString())).AsString()));

    TMValue srcType = AvotGroupValue(row, QStringLiteral("TYP_D"));
    TMValue srcId = AvotGroupValue(row, QStringLiteral("ID_DOC"));
    TMValue srcNumber = AvotGroupValue(row, QStringLiteral("N_DOK"));
    TMValue srcDate = AvotGroupValue(row, QStringLiteral("DATA_D"));
    const TMValue basisType = doc.GetValue(QStringLiteral("OSN@T_OSN"));
    const TMValue basisNumber = doc.GetValue(QStringLiteral("OSN@N_OSN"));
    const bool noType = IsBlankValue(srcType), noNumber = IsBlankValue(srcNumber);
    const bool basisFull = !IsBlankValue(basisType) && !IsBlankValue(basisNumber);
    // The reference is taken whole from one source, so a type from the row is never paired with a
    // number from the document. The document's basis is used if the row has neither type nor
    // number, or lacks one of them while the basis has both. A row with number 15, no type and an
    // incomplete basis keeps its own 15.
    if ((noType && noNumber) || ((noType || noNumber) && basisFull)) {
        srcType = basisType;
        srcId = doc.GetValue(QStringLiteral("OSN@ID"));
        srcNumber = basisNumber;
        srcDate = doc.GetValue(QStringLiteral("OSN@D_OSN"));
    }
    oper.SetValue(QStringLiteral("OSN@T_OSN"), srcType);
    oper.SetValue(QStringLiteral("OSN@ID"), srcId);
    oper.SetValue(QStringLiteral("OSN@N_OSN"), srcNumber);
    oper.SetValue(QStringLiteral("OSN@D_OSN"), srcDate);
}

// A negative flags value means interactive: the type's settings are loaded here and the user may
// choose the mode. Otherwise flags carries the choice in the same layout as the stored setting,
// plus amNewOperation, and the caller must have filled op.ReeInfo and code already. avNotHandled
// tells the caller that no report posting took place.
int FillProvFromDoc(TMasOb& doc, TGX_Class& op, const QString& formName, int flags, QString& code,
                    bool& writeDirectly, TWaitBox* wait, TMasOb& oper)
{
    const qint32 type = doc.GetValue(QStringLiteral("DOC@TYP_D"), TMValue(0)).AsInteger();
    const QString nom = doc.GetValue(QStringLiteral("DOC@NOM_D"), TMValue(QString())).AsString();
    const bool interactive = flags < 0;
    bool newOperation = false;
    if (interactive) {
        if (type == 0 || nom.trimmed().isEmpty()) return avNotHandled;
        // GetReeInfo receives a separate variable, so that the constant type used for the queries
        // further on stays as it was read from the document.
        qint32 typeCode = type;
        try {
            if (!GetReeInfo(typeCode, riQuiet, op.ReeInfo)) return avNotHandled;
        } catch (const std::exception&) {
            return avNotHandled;
        }
        const QString autoGx = op.ReeInfo.AUTO_G_X.trimmed();
        // The emptiness test is needed because contains() is true for an empty string, which would
        // switch direct writing on for types without the setting. A true value from the caller is
        // never turned off.
        writeDirectly = writeDirectly || (!autoGx.isEmpty() && QStringLiteral("бв").contains(autoGx));
        code = op.ReeInfo.N_XOZ;
        if (op.ReeInfo.FORMAT.trimmed().compare(kAvot, Qt::CaseInsensitive) != 0) return avNotHandled;
    } else {
        newOperation = flags & amNewOperation;
    }
    TXTable* lines = op.LinesTable.get();
    int result = avNotHandled;
    try {
        const QString sumPlace = op.ReeInfo.SUMMESTO.trimmed().isEmpty() ? QStringLiteral("SUM@SUM_DN")
                                                                          : op.ReeInfo.SUMMESTO.trimmed();
        TTblInfo info;
        GetTblMan()->ReadTblInfo(kAvot, info);
        TAvotFields f{&info, info.EffectiveServerKind(), SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true)};
        if (!doc.FindMesto(QStringLiteral("DOC@ID"))) doc.GetMesto(QStringLiteral("DOC@ID"));
        const int id = doc.GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger();
        // The lines of the report: its number, its identifier and type (or none), a sum.
        const QString selection = f.Name("NAME_D") + QStringLiteral("=:NOM_D AND (") + f.Name("ID_D") +
                                  QStringLiteral("=:ID_D AND ") + f.Name("TIP_D") + QStringLiteral("=:TIP_D OR ") +
                                  f.Name("ID_D") + QStringLiteral(" IS NULL AND ") + f.Name("TIP_D") +
                                  QStringLiteral(" IS NULL) AND ") + f.Name("SUM_D") + QStringLiteral("<>0 AND ") +
                                  f.Name("SUM_D") + QStringLiteral(" IS NOT NULL");
        const auto bind = [&](TQuery& q) {
            q.ParamByName(QStringLiteral("NOM_D")).SetAsString(nom);
            q.ParamByName(QStringLiteral("ID_D")).SetAsInteger(id);
            q.ParamByName(QStringLiteral("TIP_D")).SetAsInteger(type);
        };
        int count = 0;
        {
            TQuery q;
            q.DatabaseName = info.Database;
            q.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM ") + f.Table + QStringLiteral(" WHERE ") + selection};
            bind(q);
            q.Open();
            count = q.IsEmpty() ? 0 : q.Fields()[0].AsInteger();
        }
        // Leaves before any line is added or the user is asked, so the caller finds the
        // operation's lines untouched.
        if (!lines || count == 0) return avNotHandled;

        QString currencyCode = doc.GetValue(QStringLiteral("VAL@VALCOD"), TMValue(QString())).AsString();
        TMDate rateDate;
        // A currency operation whose document names no currency uses the operation's default and
        // its date for the rate. In the other cases rateDate stays empty, which
        // FillLineFromAvotRow passes on as having no date.
        if (op.IsCurrency && currencyCode.trimmed().isEmpty()) {
            currencyCode = op.DefCurrency;
            rateDate = op.Date;
        }
        const int setting = ReadAvotModeSetting(type);
        TValKodInfo currencyInfo;
        bool foreign = false;
        const QString local = JournalText(TJournalParam::Rubli).trimmed();
        // The local currency, or a code that can't be looked up, leaves foreign false, and the row
        // is then handled without a currency.
        if (!currencyCode.trimmed().isEmpty() && currencyCode.trimmed() != local)
            foreign = GetValKodInfo(currencyCode, 0, currencyInfo);
        const TValKodInfo* currency = foreign ? &currencyInfo : nullptr;

        // Expects a line already added to the table. Its values are loaded into the places,
        // completed from the row and bound back to the table, and the operation is marked as
        // changed.
        const auto fillRow = [&](TDataSet& row) {
            oper.LoadFromDataSet(lines);
            FillLineFromAvotRow(type, doc, row, rateDate, currency, op.ReeInfo, sumPlace, oper);
            BindMasOb(oper, *lines);
            op.LinesChanged = true;
        };

        // With a single row there is nothing to group or split, so no mode is asked and the line
        // is left for the caller to write or show.
        if (count == 1) {
            TQuery q;
            q.DatabaseName = info.Database;
            q.SQL = QStringList{QStringLiteral("SELECT * FROM ") + f.Table + QStringLiteral(" WHERE ") + selection};
            bind(q);
            q.Open();
            op.AddLine(newOperation);
            fillRow(q);
            return avOneLine;
        }

        bool byCipher = false, byCostItem = false, multiLine = false;
        int mode = amByLines;
        if (interactive) {
            TProvAvotChoice choice;
            // The choice is told which columns the table has, so grouping can be offered to match.
            // The flags are checked again below, since a stored setting or the caller's flags may
            // ask for a column that is absent.
            choice.HasCipher = f.Has("SHZ");
            choice.HasCostItem = f.Has("S_S");
            choice.SetSetting(setting);
            choice.ShowForm = !writeDirectly;
            const bool waitShown = IsWaitWindowVisible();
            if (waitShown) HideWaitWindow();
            if (AvotRunner() && !AvotRunner()(choice)) return avCancelled;
            if (waitShown) ShowWaitWindow(true);
            // The form question travels through the choice inverted: ShowForm starts as the
            // opposite of writeDirectly, and the answer goes back to the caller through the
            // reference.
            writeDirectly = !choice.ShowForm;
            mode = choice.Mode;
            byCipher = choice.ByCipher;
            byCostItem = choice.ByCostItem;
            multiLine = choice.MultiLine;
            // Stored before the mode is acted on, so choosing the ordinary mode is remembered as
            // well, even though the function then returns avNotHandled.
            if (TConfigDB* db = GetConfigDB()) db->WriteInt(AvotModeParam(type), choice.Setting());
        } else {
            byCipher = flags & amByCipher;
            byCostItem = flags & amByCostItem;
            multiLine = flags & amMultiLine;
            mode = flags % 4;
        }
        byCipher = byCipher && f.Has("SHZ");
        byCostItem = byCostItem && f.Has("S_S");
        if (mode == amOrdinary) return avNotHandled;
        // From here on, leaving without a written operation counts as cancelled, also after an
        // exception. Before this point a failure is reported as avNotHandled.
        result = avCancelled;

        TQuery q;
        q.DatabaseName = info.Database;
        if (mode == amByLines) {
            q.SQL = QStringList{QStringLiteral("SELECT * FROM ") + f.Table + QStringLiteral(" WHERE ") + selection};
            if (f.Has("N_PP")) q.SQL << QStringLiteral("ORDER BY ") + f.Name("N_PP");
        } else {
            // Merges the rows by debit account, and by SHZ and S_S if asked. Rows of 100 and 250
            // on one account give a single SUM_D of 350. Descriptive columns get a minimum plus a
            // distinct count, which AvotGroupValue needs to reject values the group doesn't share.
            QString sql = QStringLiteral("Select Min(%1) as V_DBT, Sum(%2) as SUM_D").arg(f.Name("V_DBT"), f.Name("SUM_D"));
            const auto minCount = [&](const char* alias) {
                sql += QStringLiteral(", Min(%1) as %2, Count(Distinct %1) as COUNT_%2").arg(f.Name(alias), QLatin1String(alias));
            };
            sql += QStringLiteral(", Max(%1) as NAME_D, Count(Distinct %1) as COUNT_NAME_D").arg(f.Name("NAME_D"));
            for (const char* alias : {"DATA_D", "TYP_D", "N_DOK", "NAME", "COD1", "N_DOG_M"}) minCount(alias);
            // These columns are optional in the table; naming an absent one would make the whole
            // statement fail.
            for (const char* alias : {"N_ET", "ID_DOG"})
                if (f.Has(alias)) minCount(alias);
            if (f.Has("SHZ")) sql += QStringLiteral(",Min(%1) as SHZ").arg(f.Name("SHZ"));
            if (f.Has("S_S")) sql += QStringLiteral(",Min(%1) as S_S").arg(f.Name("S_S"));
            if (currency) sql += QStringLiteral(",Sum(%1) as SUM_V").arg(f.Name("SUM_V"));
            // The grouping names the table's columns, never the result's columns of the same names.
            sql += QStringLiteral(" From ") + f.Table + QStringLiteral(" A Where ") + selection +
                   QStringLiteral(" Group By A.") + f.Name("V_DBT");
            if (byCipher) sql += QStringLiteral(",A.") + f.Name("SHZ");
            if (byCostItem) sql += QStringLiteral(",A.") + f.Name("S_S");
            q.SQL = QStringList{sql};
        }
        bind(q);
        q.Open();

        // All rows become lines of one operation, so only the first AddLine may start a new one.
        // The code is cleared for the caller, as the lines are already complete here, and the
        // table is left on its first line.
        if (multiLine) {
            if (wait) wait->SetText(T(Txt::Forming));
            code.clear();
            bool first = true;
            for (q.First(); !q.Eof(); q.Next()) {
                op.AddLine(first && newOperation);
                first = false;
                fillRow(q);
                op.SetupAnalitFromLine(*lines);
            }
            lines->First();
            return avMultiLine;
        }
        qint32 written = 0;
        bool firstRow = true;
        // Handlers are attached for the first row only, because every pass uses the same lines
        // table and a repeat would attach them again.
        bool attach = true;
        for (q.First(); !q.Eof(); q.Next()) {
            // Asks before going on when the previous row ended without a written operation, and
            // before the first row too if a new operation was requested. After a successful write
            // the next row follows without a question.
            if ((!firstRow || newOperation) && written == 0) {
                const bool waitShown = IsWaitWindowVisible();
                if (waitShown) HideWaitWindow();
                const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(Txt::PostingCaption), T(Txt::GoOn),
                                                        mbYes | mbNo, mrYes);
                if (waitShown) ShowWaitWindow(true);
                if (answer != mrYes) break;
            }
            firstRow = false;
            if (wait) wait->SetText(T(Txt::FormingMore));
            op.AddLine(true);
            // Drops what the previous row left in the places; otherwise FillEmptyFrom would find
            // them occupied and keep the old values.
            oper.ClearValues();
            fillRow(q);
            written = OpenProvForm(op, wait, code, 0, attach, writeDirectly, formName, oper, T(Txt::PostingCaption));
            attach = false;
            newOperation = true;
        }
        // written holds the number from the latest row only, so the last row attempted determines
        // the result.
        if (written != 0) result = avOneOperationWritten;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (IsWaitWindowVisible()) HideWaitWindow();
        ErrorBox(T(Txt::ErrorCaption), T(Txt::AvotFailed) + ExceptionText(e));
    }
    return result;
}
