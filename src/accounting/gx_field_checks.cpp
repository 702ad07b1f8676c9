// The validation and the F7 look-up of a posting line's fields and of its analytics codes.
// A refused value raises the silent abort once its check has told the user why; the field then
// keeps its old value. A code that a check brings into its stored form cannot be written while
// its field is validated: it is left as the pending correction, which the change handler writes
// right after the typed value is stored.

#include "accounting/account_checks.h"
#include "accounting/anal_decode.h"
#include "accounting/anal_info.h"
#include "accounting/buh_period.h"
#include "accounting/doc_types.h"
#include "accounting/gx_class.h"
#include "accounting/journal_names.h"
#include "accounting/journal_params.h"
#include "accounting/kadry_info.h"
#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "commondb/sql_conditions.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <memory>

namespace {

namespace Txt {
const char16_t BadNom[] = u"Такой номер проводки вводить нельзя!";
// The number is inserted between these two parts, which is why one ends and the other begins with
// a space.
const char16_t NomTaken1[] = u"В журнале уже имеется проводка с номером ";
const char16_t NomTaken2[] = u" и за тот же отчетный период";
const char16_t DateEarly[] = u"Эта дата меньше начала отчетного периода.";
const char16_t DateLate[] = u"Эта дата больше конца отчетного периода.";
// This text and the next are appended to DateEarly or DateLate, so they open with a line break.
const char16_t DateAsk[] = u"\nВы уверены, что дата введена верно?";
const char16_t DateForbidden[] = u"\nВвод такой даты запрещен конфигурацией";
const char16_t NeedCurrency[] = u"Сначала укажите код валюты";
const char16_t SetCurrencyFirst[] = u"Сначала задайте код валюты";
const char16_t NoDocType[] = u"Не задан тип документа!";
const char16_t NoBook[] = u"Здесь справочник не предусмотрен!";
const char16_t RateTitle[] = u"Выбор курса для валюты: ";
const char16_t ContractChoice[] = u"выбор договора";
const char16_t StageChoice[] = u"выбор этапа договора";
}  // namespace Txt

// Checks compare this upper-case alias with upper-case literals, so they do not depend on the
// physical column names.
QString Logical(const TXTable& table, const TField& field) { return table.GetTblField(field).Alias.toUpper(); }

// Null when the table has no such column and also when the column has no field attached; callers
// must test the result.
TField* LineField(TXTable& table, const char* alias)
{
    const TTblField* desc = table.TblInfo().FindField(QLatin1String(alias));
    return desc ? desc->Field : nullptr;
}
TField* LineField(TXTable& table, const QString& alias)
{
    const TTblField* desc = table.TblInfo().FindField(alias);
    return desc ? desc->Field : nullptr;
}
// A missing column reads as an empty string, so callers treat it the same as a blank value.
QString LineText(TXTable& table, const char* alias)
{
    TField* f = LineField(table, alias);
    return f ? f->AsString() : QString();
}

void Info(const QString& text) { GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), text, mbOK, mrOk); }

// The component of an analytics code column: 1 for ANAL_CODE, the digit after it otherwise,
// -1 for a column that holds no code.
int AnalComponent(const QString& name)
{
    if (name.left(9).toUpper() != u"ANAL_CODE") return -1;
    if (name.size() == 9) return 1;
    const QChar c = name[9];
    // A character that is not a digit gives 0, which the callers treat like -1: the column has no
    // kind.
    return c.isDigit() ? c.digitValue() : 0;
}

// The kind of the column on its side, empty when the column lies beyond the side's kinds.
QString ColumnKind(TGX_Class& op, TXTable& table, int n)
{
    // The side is told by the table's address: whatever is not the debit analytics table counts as
    // credit. Components start at 1 and the kinds at 0, so component 2 reads Info(1).
    TAncdInfos& kinds = &table == op.DbtAnalit ? op.DbtKinds : op.KrtKinds;
    if (n < 1 || n > kinds.Count()) return QString();
    TAncdInfo* info = kinds.Info(n - 1);
    return info ? info->Code.trimmed() : QString();
}

// The document group of the name: its index, and whether the name is the group's type.
int DocGroup(const QString& name, bool& isType)
{
    // GxLineFields holds the type columns first and the number columns after them in the same
    // order. For group 1 the type is entry 1 and the number is entry GxDocSlotCount + 1; the same
    // index also selects the group's identifier in GxDocIdFields. When -1 is returned, isType is
    // left as it was.
    for (int k = 0; k < GxDocSlotCount; ++k) {
        if (name == GxLineFields[size_t(k)]) {
            isType = true;
            return k;
        }
        if (name == GxLineFields[size_t(GxDocSlotCount + k)]) {
            isType = false;
            return k;
        }
    }
    return -1;
}

// A blank code passes; otherwise the code of the kind is checked with its messages.
bool CheckKindCode(TGX_Class& op, TField& field, const char16_t* kind)
{
    // The check works on a copy of the text, because the field cannot be rewritten during its own
    // validation; the copy is then handed over as the correction. The decoded name is not used.
    QString code = field.AsString();
    if (code.trimmed().isEmpty()) return true;
    QString name;
    if (!DecodeAnalCode(code, QString::fromUtf16(kind), false, name, false)) return false;
    op.DeferCorrection(field, code);
    return true;
}

// False when the form has no grid places for the table, no VAL@VALCOD place, or no control on that
// place. FieldLookup passes the answer on to the choice of codes, contracts and stages.
bool CurrencyMode(TXTable& table)
{
    TMasOb* places = GxFormLink().GridPlaces(table);
    if (!places) return false;
    TMesto* place = places->FindMesto(QStringLiteral("VAL@VALCOD"));
    return place && place->Control;
}

// The number of the operation's lines read from the journal that have the number and lie in
// the period: the journal counts them, but they are the operation itself.
qint32 OwnRows(const TGX_Class& op, qint32 nom, const TMDate& first, const TMDate& last)
{
    if (!op.NomFld || !op.DateFld) return 0;
    // The rows that were read are keyed by upper-case physical names, not by aliases, so the names
    // come from the fields themselves.
    const QString nomName = op.NomFld->FieldName.toUpper();
    const QString dateName = op.DateFld->FieldName.toUpper();
    qint32 own = 0;
    for (const auto& [id, row] : op.ReadLines()) {
        if (row.value(nomName).toInt() != nom) continue;
        const QVariant d = row.value(dateName);
        // A line without a date cannot fall within the period's bounds, so it is not subtracted.
        if (d.isNull()) continue;
        const TMDate date(FromQDate(d.toDate()), false);
        // Both bounds are included, matching the >= and <= of the count in CheckNom; a line dated
        // on the first or last day of the period is therefore subtracted too.
        if (!(date < first) && !(last < date)) ++own;
    }
    return own;
}

// A number is free when the journal holds no lines with it in the period apart from those of this
// operation. The period is taken from the line's own DATA_D, so the same number may pass for one
// date and be refused for another.
bool CheckNom(TGX_Class& op, TXTable& table, TField& field)
{
    const qint32 n = field.AsInteger();
    if (n < 1) {
        Info(T(Txt::BadNom));
        return false;
    }
    TField* dateField = LineField(table, "DATA_D");
    TMDate date;
    if (dateField && !dateField->IsNull()) date = TMDate(TMValue(dateField));
    TMDate first, last;
    PeriodBounds(first, last, date);
    const qint32 count = CountRecords(op.GxTblInfo, TFSCond(QStringLiteral("NOM"), TMValue(int(n)), QStringLiteral("=")),
                                      TFSCond(QStringLiteral("DATA_D"), TMValue(first), QStringLiteral(">=")),
                                      TFSCond(QStringLiteral("DATA_D"), TMValue(last), QStringLiteral("<=")));
    // With 3 journal lines under the number, all read by this operation, 3 - 3 = 0 and the number
    // passes; a fourth line of another operation leaves 1 and it is refused.
    if (count - OwnRows(op, n, first, last) > 0) {
        Info(T(Txt::NomTaken1) + QString::number(n) + T(Txt::NomTaken2));
        return false;
    }
    return true;
}

// Dates from PeriodBeg to PeriodEnd inclusive pass without a message. Outside them the DatesWarn
// levels decide, separately for the past and the future.
bool CheckDate(TGX_Class& op, TField& field)
{
    const TDatesWarnLevels levels = DatesWarnLevels(op.DatesWarn);
    TDateWarn level = TDateWarn::None;
    QString text;
    const bool null = field.IsNull();
    const TMDate d = null ? TMDate() : TMDate(TMValue(&field));
    // A null date is handled as one before the period. Unless the past level is Choice the date is
    // refused, even if that level is None; after the period, None lets the date through silently.
    if (null || d < op.PeriodBeg) {
        // Before the period only the question lets a date through.
        level = levels.past == TDateWarn::Choice ? TDateWarn::Choice : TDateWarn::Forbid;
        text = T(Txt::DateEarly);
    } else if (op.PeriodEnd < d) {
        level = levels.future;
        text = T(Txt::DateLate);
    }
    if (level == TDateWarn::None) return true;
    // Any answer other than Yes refuses the date.
    if (level == TDateWarn::Choice)
        return GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text + T(Txt::DateAsk), mbYes | mbNo,
                                    mrNo) == mrYes;
    Info(text + T(Txt::DateForbidden));
    return false;
}

// The 0 is the fallback for places that name no document, and the line's identifier columns use 0
// for "none".
qint32 DocIdOf(TMasOb& places) { return places.GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger(); }

// Line tables need not have all the companion columns; one that is absent is skipped without an
// error.
void SetIfPresent(TGX_Class& op, TXTable& table, const QString& alias, const TMValue& value)
{
    if (TField* f = LineField(table, alias)) op.SetLineField(*f, value);
}
void SetIfPresent(TGX_Class& op, TXTable& table, const char* alias, const TMValue& value)
{
    SetIfPresent(op, table, QLatin1String(alias), value);
}

}  // namespace

// Bit 32 accepts a non-blank number that the search did not find. FieldValidate passes 48, which
// contains that bit, so an unknown number can be typed; FieldLookup passes 16, which does not, so
// there a document must be found.
bool TGxLineServices::FindLineDocument(qint32 type, QString& number, int flags, TMasOb& places)
{
    if (FindDocInRee(type, number, places, flags)) return true;
    return (flags & 32) != 0 && !number.trimmed().isEmpty();
}

// Any typed number is accepted and neither number nor places is filled; a request to choose is
// answered with a message and false, so FieldLookup writes nothing.
bool TGxLineServices::LookupContract(QString&, bool choose, bool, TMasOb&, TDataSet*)
{
    if (!choose) return true;
    InfoBox(ApplicationTitle(), QString::fromUtf16(CommonText::CommandNotAvailable) + T(Txt::ContractChoice));
    return false;
}

// Typed codes pass, while a choice is refused without a message, unlike the two contract services
// beside it.
bool TGxLineServices::CheckCod1(qint32&, bool choose) { return !choose; }

// A typed stage is accepted with the contract and its identifier untouched, so FieldValidate sees
// no change of contract and writes neither back.
bool TGxLineServices::ChooseContractStage(QString&, qint32&, qint32&, bool choose, bool)
{
    if (!choose) return true;
    InfoBox(ApplicationTitle(), QString::fromUtf16(CommonText::CommandNotAvailable) + T(Txt::StageChoice));
    return false;
}

// Finds the check by the column's alias and changes companion columns only once the value has been
// accepted. Columns not named here pass unchecked, as do fields of a dataset that is not a
// TXTable.
void TGX_Class::FieldValidate(TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return;
    const QString name = Logical(*table, field);
    bool valid = true;
    if (table->TblAlias().compare(QStringLiteral("G_X_ANCD"), Qt::CaseInsensitive) == 0) {
        const int n = AnalComponent(name);
        const QString kind = n >= 1 ? ColumnKind(*this, *table, n) : QString();
        // A column without a kind on this side is accepted as typed. A blank code is not let
        // through early here, unlike in CheckKindCode: it goes to DecodeAnalCode as well.
        if (!kind.isEmpty()) {
            QString code = field.AsString();
            QString decoded;
            valid = DecodeAnalCode(code, kind, false, decoded, false);
            if (valid) DeferCorrection(field, code);
        }
        if (!valid) throw EAbort();
        return;
    }
    bool isType = false;
    const int group = DocGroup(name, isType);
    if (name == u"OPER") {
        QString code = field.AsString();
        valid = CheckOper(code);
        if (valid) DeferCorrection(field, code);
    } else if (name == u"NOM") {
        valid = CheckNom(*this, *table, field);
    } else if (name == u"DATA_D") {
        valid = CheckDate(*this, field);
    } else if (name == u"V_DBT") {
        // The typed account is passed twice, as the one being checked and in its debit place; the
        // credit account comes from the line. C_KRT below mirrors this.
        const QString account = field.AsString();
        valid = CheckProvAccounts(account, account, LineText(*table, "C_KRT"));
    } else if (name == u"C_KRT") {
        const QString account = field.AsString();
        valid = CheckProvAccounts(account, LineText(*table, "V_DBT"), account);
    } else if (name == u"COD1") {
        qint32 code = field.AsInteger();
        valid = code == 0 || GxLineServices().CheckCod1(code, false);
    } else if (name == u"TAB_N") {
        QString number = field.AsString();
        if (!number.trimmed().isEmpty()) {
            valid = SelectKadryPerson(number, false, nullptr, QString(), 1, nullptr);
            if (valid) DeferCorrection(field, number);
        }
    } else if (name == u"OTD") {
        valid = CheckKindCode(*this, field, u"отд");
    } else if (name == u"S_S") {
        valid = CheckKindCode(*this, field, u"с/с");
    } else if (name == u"SHZ") {
        valid = CheckKindCode(*this, field, u"шпз");
    } else if (name == u"N_DOG_M") {
        QString number = field.AsString();
        TMasOb places;
        // A blank number skips the look-up and leaves places empty, so clearing the contract also
        // clears ID_DOG.
        if (!number.trimmed().isEmpty()) valid = GxLineServices().LookupContract(number, false, false, places, nullptr);
        if (valid) {
            DeferCorrection(field, number);
            SetIfPresent(*this, *table, "ID_DOG", TMValue(int(DocIdOf(places))));
            // The stage belonged to the previous contract, so it is reset along with the contract.
            SetIfPresent(*this, *table, "N_ET", TMValue(0));
        }
    } else if (name == u"N_ET") {
        qint32 stage = field.AsInteger();
        // Stage 0 means no stage and needs no contract.
        if (stage != 0) {
            QString contract = LineText(*table, "N_DOG_M");
            const QString typed = contract;
            TField* idField = LineField(*table, "ID_DOG");
            qint32 contractId = idField ? idField->AsInteger() : 0;
            valid = GxLineServices().ChooseContractStage(contract, contractId, stage, false, false);
            // The service may replace the contract through its reference arguments; the line is
            // rewritten only if the number now differs from the one it held.
            if (valid && contract != typed) {
                SetIfPresent(*this, *table, "N_DOG_M", TMValue(contract));
                SetIfPresent(*this, *table, "ID_DOG", TMValue(int(contractId)));
            }
        }
    } else if (name == u"KOD") {
        // No result comes back from this call, so a refusal can reach the caller only as an
        // exception thrown inside it.
        KodValidate(field);
    } else if (name == u"KURS" || name == u"S_SUM_V") {
        // This refusal carries its own text in the exception, where the other branches end in the
        // silent abort below.
        if (LineText(*table, "KOD").trimmed().isEmpty()) throw Exception(T(Txt::NeedCurrency));
    } else if (group >= 0) {
        if (isType) {
            qint32 type = field.AsInteger();
            if (type != 0) {
                TReeInfo info;
                valid = GetReeInfo(type, 0, info);
            }
            // The number and identifier belonged to the former type, so both are cleared. Type 0
            // skips the check of the type but clears them just the same.
            if (valid) {
                SetIfPresent(*this, *table, GxDocIdFields[size_t(group)], TMValue(0));
                SetIfPresent(*this, *table, GxLineFields[size_t(GxDocSlotCount + group)], TMValue(QString()));
            }
        } else {
            QString number = field.AsString();
            TField* typeField = LineField(*table, GxLineFields[size_t(group)]);
            const qint32 type = typeField ? typeField->AsInteger() : 0;
            // Without a type there is no register to search: the typed number is kept as it is and
            // the identifier becomes 0.
            if (type == 0 || number.trimmed().isEmpty()) {
                SetIfPresent(*this, *table, GxDocIdFields[size_t(group)], TMValue(0));
            } else {
                TMasOb places;
                valid = GxLineServices().FindLineDocument(type, number, 48, places);
                if (valid) {
                    DeferCorrection(field, number);
                    // For a number accepted without being found, places may hold no document, and
                    // the identifier then falls back to 0.
                    SetIfPresent(*this, *table, GxDocIdFields[size_t(group)], TMValue(int(DocIdOf(places))));
                }
            }
        }
    }
    if (!valid) throw EAbort();
}

// Opens the list that suits the column and writes the choice into the line. A cancelled or refused
// choice returns before any write. Only the document and rate branches catch exceptions
// themselves; from the others they pass to the caller.
void TGX_Class::FieldLookup(TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return;
    const QString name = Logical(*table, field);
    const bool currency = CurrencyMode(*table);
    if (table->TblAlias().compare(QStringLiteral("G_X_ANCD"), Qt::CaseInsensitive) == 0) {
        const int n = AnalComponent(name);
        const QString kind = n >= 1 ? ColumnKind(*this, *table, n) : QString();
        if (kind.isEmpty()) {
            InfoBox(ApplicationTitle(), T(Txt::NoBook));
            return;
        }
        QString code;
        if (!ChooseAnalCode(code, kind, currency)) return;
        // The row must be in edit or insert state before the field is written. Analytics rows are
        // written directly, not through SetLineField, so the form is told of the change
        // afterwards.
        if (table->State() != dsEdit && table->State() != dsInsert) table->Edit();
        SetFieldValue(field, TMValue(code), true);
        GxFormLink().RunRowChanged(*table);
        return;
    }
    bool isType = false;
    const int group = DocGroup(name, isType);
    if (group >= 0) {
        TField* typeField = LineField(*table, GxLineFields[size_t(group)]);
        const qint32 lineType = typeField ? typeField->AsInteger() : 0;
        if (isType) {
            qint32 type = 0;
            TReeInfo info;
            // The choice starts from 0, not from the line's type. If the line has type 3 and 3 is
            // chosen again, the number and identifier survive; choosing 5 writes 5 and clears
            // both.
            if (GetReeInfo(type, 0, info) && type != lineType) {
                SetLineField(field, TMValue(int(type)));
                SetIfPresent(*this, *table, GxDocIdFields[size_t(group)], TMValue(0));
                SetIfPresent(*this, *table, GxLineFields[size_t(GxDocSlotCount + group)], TMValue(QString()));
            }
            return;
        }
        if (lineType == 0) {
            Info(T(Txt::NoDocType));
            return;
        }
        try {
            QString number;
            TMasOb places;
            if (GxLineServices().FindLineDocument(lineType, number, 16, places)) {
                SetIfPresent(*this, *table, GxDocIdFields[size_t(group)], TMValue(int(DocIdOf(places))));
                SetLineField(field, TMValue(number));
            }
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        return;
    }
    if (name == u"OPER") {
        TXTable chosen;
        if (GetTfMan()->Lookup(nullptr, chosen, nullptr, nullptr, QStringLiteral("KOR_CH"))) {
            SetLineField(field, TMValue(chosen.FieldByAlias(QStringLiteral("OPERS")).AsString()));
            // The name is refilled after OPER is stored, because the operation has just changed.
            FillNameFromDocument(*table);
        }
    } else if (name == u"V_DBT" || name == u"C_KRT") {
        const bool debit = name == u"V_DBT";
        const QString account = ChooseAccount();
        if (account.trimmed().isEmpty()) return;
        const QString other = LineText(*table, debit ? "C_KRT" : "V_DBT");
        // The pair is checked as debit, then credit, whichever side was chosen: for C_KRT the
        // line's V_DBT goes first. While the other side is blank there is no pair to check.
        if (!other.trimmed().isEmpty() && !(debit ? CheckKorCh(account, other) : CheckKorCh(other, account))) return;
        SetLineField(field, TMValue(account));
    } else if (name == u"NAME") {
        TParams chosen;
        // The parameters must exist before the call, since the chosen values are read back from
        // them by these names. One choice then sets the name and both accounts together.
        for (const char* alias : {"COMMENT", "V_DBT", "C_KRT"}) chosen.CreateParam(ftString, QLatin1String(alias), ptInput);
        if (!ListKorChOpers(&chosen)) return;
        SetLineField(field, TMValue(chosen.ParamByName(QStringLiteral("COMMENT")).AsString()));
        SetIfPresent(*this, *table, "V_DBT", TMValue(chosen.ParamByName(QStringLiteral("V_DBT")).AsString()));
        SetIfPresent(*this, *table, "C_KRT", TMValue(chosen.ParamByName(QStringLiteral("C_KRT")).AsString()));
    } else if (name == u"COD1") {
        qint32 code = 0;
        if (GxLineServices().CheckCod1(code, true)) SetLineField(field, TMValue(int(code)));
    } else if (name == u"TAB_N") {
        QString number;
        if (SelectKadryPerson(number, true, nullptr, QString(), 1, nullptr)) SetLineField(field, TMValue(number));
    } else if (name == u"OTD" || name == u"S_S" || name == u"SHZ") {
        // These kinds must stay the same as those FieldValidate checks for the three columns, or a
        // chosen code would be refused when typed.
        const QString kind = name == u"OTD" ? QStringLiteral("отд") : name == u"S_S" ? QStringLiteral("с/с") : QStringLiteral("шпз");
        QString code;
        if (ChooseAnalCode(code, kind, false)) SetLineField(field, TMValue(code));
    } else if (name == u"N_DOG_M") {
        QString number;
        TMasOb places;
        if (!GxLineServices().LookupContract(number, true, currency, places, table)) return;
        SetIfPresent(*this, *table, "ID_DOG", TMValue(int(DocIdOf(places))));
        SetIfPresent(*this, *table, "N_ET", TMValue(0));
        SetLineField(field, TMValue(number));
    } else if (name == u"N_ET") {
        QString contract = LineText(*table, "N_DOG_M");
        const bool hadContract = !contract.trimmed().isEmpty();
        TField* idField = LineField(*table, "ID_DOG");
        qint32 contractId = idField ? idField->AsInteger() : 0;
        qint32 stage = 0;
        if (!GxLineServices().ChooseContractStage(contract, contractId, stage, true, currency)) return;
        // If the line already had a contract and stage 0 comes back, the contract is left alone
        // and only the stage is written. A line without a contract takes the returned one even
        // with stage 0.
        if (!hadContract || stage != 0) {
            SetIfPresent(*this, *table, "N_DOG_M", TMValue(contract));
            SetIfPresent(*this, *table, "ID_DOG", TMValue(int(contractId)));
        }
        SetLineField(field, TMValue(int(stage)));
    } else if (name == u"KOD") {
        QString code;
        TValKodInfo details;
        // The empty code asks for a choice; the details returned with it supply both the
        // currency's format and the VALUTA text, so they are applied before the code itself is
        // written.
        if (!GetValKodInfo(code, 0, details)) return;
        SetValFormat(table, details);
        SetIfPresent(*this, *table, "VALUTA", TMValue(details.Valuta));
        SetLineField(field, TMValue(code));
    } else if (name == u"KURS") {
        QString code = LineText(*table, "KOD");
        // Rates are listed for one currency, so the line must have its code first; here that is a
        // warning, not the exception FieldValidate throws.
        if (code.trimmed().isEmpty()) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(Txt::SetCurrencyFirst), mbOK, mrOk);
            return;
        }
        TValKodInfo details;
        if (!GetValKodInfo(code, 0, details)) return;
        try {
            TTblInfo rates;
            GetTblMan()->ReadTblInfo(QStringLiteral("SPR_CURS"), rates);
            // The key limits the list to rows whose KOD equals the line's currency. LookupEx
            // receives a plain pointer, so this object has to outlive the call.
            auto restriction = std::make_unique<TRestrictInfo>();
            restriction->KeyField[0] = rates.FieldNameByAlias(QStringLiteral("KOD"));
            restriction->KeyVal[0] = code;
            restriction->CountKeys();
            restriction->Caption = T(Txt::RateTitle) + LineText(*table, "VALUTA");
            TXTable chosen;
            if (GetTfMan()->LookupEx(nullptr, chosen, nullptr, restriction.get(), QStringLiteral("SPR_CURS")))
                SetLineField(field, TMValue(chosen.FieldByAlias(QStringLiteral("KURS")).AsFloat()));
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    } else {
        // Columns without a list end here, among them NOM, DATA_D and S_SUM_V, which FieldValidate
        // does check.
        InfoBox(ApplicationTitle(), T(Txt::NoBook));
    }
}
