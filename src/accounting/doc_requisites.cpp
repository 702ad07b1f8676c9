/*
 * Carries the requisites of a document into a line of the operations journal: sums, currency and
 * rate, department, partner and personnel number. AskFillFromDoc starts from the line's document
 * type and ID, reads the document from its register and lets FillProvRequisites fill a scratch
 * copy of the line; only a full success reaches the form, the table and the analytic breakdown.
 * The settings of the document type, cached in op.ReeInfo, say which places to read, and where
 * they are silent the user may be asked. A place chosen that way is written back to the cache, so
 * later lines of the same type are filled without a question.
 */
#include "accounting/doc_requisites.h"

#include "accounting/doc_types.h"
#include "accounting/gx_class.h"
#include "accounting/journal_names.h"
#include "accounting/journal_params.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/field_access.h"
#include "common/mdate.h"
#include "common/message_boxes.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "commondb/currency_rate.h"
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
#include <vector>

namespace {

namespace Txt {
const char16_t PostingCaption[] = u"Проводка документа";
const char16_t SeveralDepts[] = u"В документе упоминается несколько отделов, складов, цехов или бригад";
const char16_t SeveralTabs[] = u"В документе упоминается несколько табельных номеров";
const char16_t WhatToPost[] = u" Что указывать в проводке? ";
const char16_t BadDeptSetting[] = u"Неверная настройка типа документа в отношении\nиспользования отдела в проводке: ";
const char16_t BadTabSetting[] = u"Неверная настройка типа документа в отношении\nиспользования таб.N в проводке: ";
const char16_t AskFill[] = u"Перенести в проводку реквизиты документа?";
const char16_t Filling[] = u"Перенос реквизитов документа...";
const char16_t FillFailed[] = u"Не удалось перенести реквизиты документа:\n";
const char16_t FillError[] = u"Ошибка при переносе реквизитов документа:\n";
const char16_t NotInRegister[] = u"Документ не найден в реестре";
const char16_t NoPlaceField[] = u"Нет поля для места ";
}  // namespace Txt

constexpr int kChoiceHelp = 104;

double Number(TMasOb& places, const QString& name) { return places.GetValue(name, TMValue(0.0)).AsDouble(); }
int Integer(TMasOb& places, const QString& name) { return places.GetValue(name, TMValue(0)).AsInteger(); }
QString Text(TMasOb& places, const QString& name) { return places.GetValue(name, TMValue(QString())).AsString(); }

// A place of the document that may give the posting its department or personnel number.
struct TCandidate {
    // Name is what gets remembered and cached, Value is what goes into the posting, and Line is
    // only the text shown in the dialog.
    QString Name;
    QString Value;
    QString Line;
};

TCandidate Candidate(TMesto& place, const QString& name, const QString& value)
{
    return TCandidate{name, value, place.Caption.trimmed() + QStringLiteral(": ") + value.trimmed()};
}

void Candidates(TMasOb& doc, const auto& names, std::vector<TCandidate>& into)
{
    // Absent and blank places are dropped and the order of `names` is kept, which becomes the
    // order of the dialog's lines. The value is stored untrimmed, as the document holds it.
    for (const QString& name : names) {
        TMesto* place = doc.FindMesto(name);
        if (!place) continue;
        const QString value = place->Value.AsString();
        if (value.trimmed().isEmpty()) continue;
        into.push_back(Candidate(*place, name, value));
    }
}

QString ReadRemembered(TDescript& param)
{
    QString value;
    // The remembered place only preselects a line, so a failed read counts as nothing remembered
    // and does not stop the filling.
    try {
        if (TConfigDB* db = GetConfigDB()) db->ReadStr(param, value);
    } catch (const std::exception&) {
        value.clear();
    }
    return value.trimmed();
}

void WriteRemembered(TDescript& param, const QString& value)
{
    // Unlike the reading, a failure here is let through; the callers' handlers show it and treat
    // the choice as cancelled.
    if (TConfigDB* db = GetConfigDB()) db->WriteStr(param, value);
}

// The choice among the candidates: 1 the only one taken, 2 chosen in the dialog (`chosen` set
// either way), 0 none, 3 cancelled. The dialog preselects the remembered place.
int ChooseCandidate(const std::vector<TCandidate>& candidates, const QString& remembered, bool rememberAll,
                    size_t comparedFrom, const QString& prompt, TDescript& param, TCandidate& chosen)
{
    if (candidates.empty()) return 0;
    if (candidates.size() == 1) {
        chosen = candidates.front();
        return 1;
    }
    int preset = 0;
    // Candidates before `comparedFrom` are never matched with the remembered name. With 1 own
    // place in front and the remembered one at index 2, the preset is 2; without a match it stays
    // 0, the own place.
    for (size_t i = comparedFrom; i < candidates.size(); ++i)
        if (candidates[i].Name.compare(remembered, Qt::CaseInsensitive) == 0) {
            preset = int(i);
            break;
        }
    QStringList lines;
    for (const TCandidate& c : candidates) lines << c.Line;
    // The wait window is taken down for the dialog and comes back only if it was visible before.
    const bool waitShown = IsWaitWindowVisible();
    if (waitShown) HideWaitWindow();
    const int answer = AskChoice(T(Txt::PostingCaption), prompt, lines.join(u'\n'), preset, kChoiceHelp,
                                 T(Txt::WhatToPost), QString(), 0, true);
    if (waitShown) ShowWaitWindow(true);
    // An answer outside the list counts as cancelled, which also keeps the index below in range.
    if (answer < 0 || answer >= int(candidates.size())) return 3;
    chosen = candidates[size_t(answer)];
    Q_UNUSED(rememberAll);
    // The name of the place is remembered, not its value, so it can serve other documents. A sole
    // candidate returned earlier and never changes what is remembered.
    WriteRemembered(param, chosen.Name);
    return 2;
}

// The type's settings for the document: the operation's copy when it is of that type, else
// read quietly into the copy; false when there are none.
bool TypeSettings(TGX_Class& op, qint32 type, int flags)
{
    if (type == 0) return false;
    // Reusing the copy saves a read and also keeps the places chosen by the user for earlier
    // lines, which a fresh read would replace. With riNeedRegister a copy without NAME_R is not
    // enough and is read again.
    if (op.ReeInfo.TIP == type && (!(flags & riNeedRegister) || !op.ReeInfo.NAME_R.trimmed().isEmpty())) return true;
    qint32 code = type;
    try {
        if (GetReeInfo(code, riQuiet | flags, op.ReeInfo)) return true;
    } catch (const std::exception&) {
    }
    // A failed read must not leave settings behind that a later call could take for those of this
    // type.
    op.ReeInfo.Clear(true);
    return false;
}

// The line's field of the alias, or null when the lines table has none.
TField* LineField(TXTable& lines, const char* alias)
{
    // The description is asked first, so FieldByAlias is called only for an alias the table has.
    const QString name = QLatin1String(alias);
    return lines.TblInfo().FindField(name) ? &lines.FieldByAlias(name) : nullptr;
}

void SetFirstVisibleNomV(TGX_Class& op, TMasOb& oper, int flag)
{
    // Only the first data place bound to the NOM_V column gets the flag and is redrawn; any later
    // place of the same column is left alone.
    const TTblField* nomV = op.GxTblInfo.FindField(QStringLiteral("NOM_V"));
    const QString field = nomV ? nomV->FieldName : QStringLiteral("NOM_V");
    oper.First(QString());
    while (TMesto* place = oper.Next(QString())) {
        if (place->FieldName.compare(field, Qt::CaseInsensitive) != 0 || !place->IsDataPlace()) continue;
        place->SetValue(TMValue(flag));
        place->ShowValue();
        return;
    }
}

}  // namespace

TDocSumPlaces DocSumPlaces(const QString& typeSumPlace)
{
    TDocSumPlaces places;
    // An empty setting means SUM@SUM_DN. The currency place follows the sum place: SUM@SUM_D pairs
    // with VAL@SUM_V, and any other sum place, including one set by hand, pairs with VAL@SUM_DN_V.
    places.Sum = typeSumPlace.trimmed().isEmpty() ? QStringLiteral("SUM@SUM_DN") : typeSumPlace.trimmed();
    places.CurrencySum = places.Sum.compare(QStringLiteral("SUM@SUM_D"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("VAL@SUM_V")
                             : QStringLiteral("VAL@SUM_DN_V");
    return places;
}

void CompleteDocCurrency(TMasOb& doc, const TDocSumPlaces& places, const QString& currencyCode, bool rateFromDate,
                         const TMDate& rateDate, TDocCurrency& c)
{
    Q_UNUSED(rateFromDate);
    // The steps run in a fixed order, each using what the previous one found: currency sum, rate,
    // then whichever sum is still missing. Amounts under 0.005 and rates under 0.00005 count as
    // absent, being below half of the last decimal kept.
    if (std::fabs(c.CurrencySum) < 0.005) {
        const double vat = Number(doc, QStringLiteral("VAL@SUM_NDS_V"));
        // The other currency sum of the document stands in, corrected by the VAT: with
        // VAL@SUM_DN_V 120 and VAT 20, VAL@SUM_V is taken as 100, and the other way round 100
        // gives 120.
        if (places.CurrencySum == u"VAL@SUM_V")
            c.CurrencySum = Number(doc, QStringLiteral("VAL@SUM_DN_V")) - vat;
        else
            c.CurrencySum = Number(doc, QStringLiteral("VAL@SUM_V")) + vat;
    }
    if (c.Rate < 0.00005) {
        // The document's own sums take precedence over the rate book: 9050 against 100 gives a
        // rate of 90.5. The book is asked only when one of the sums is absent.
        if (std::fabs(c.Sum) > 0.005 && std::fabs(c.CurrencySum) > 0.005) {
            c.Rate = RoundTo(c.Sum / c.CurrencySum, 4);
        } else {
            TMDate date = rateDate;
            // The date given by the caller comes first, then the document's date. Without a date
            // or a rate found for it, the rate stays as it was and the sums below are not derived.
            if (date.IsEmpty()) {
                const TMValue docDate = doc.GetValue(QStringLiteral("DOC@DATA_D"));
                if (docDate.Type() == vtDate && !docDate.IsEmpty()) date = TMDate(docDate);
            }
            double rate = 0;
            if (!date.IsEmpty() && GetCurrencyRate(currencyCode, date, rate)) c.Rate = rate;
        }
    }
    // Only an absent sum is computed: 100 at 90.5 gives 9050, and 9050 at 90.5 gives 100 rounded
    // to the currency's digits. When both sums are present they stay, even if the rate does not
    // reproduce them.
    if (std::fabs(c.Sum) < 0.005 && std::fabs(c.CurrencySum) > 0.005 && c.Rate > 0.00005)
        c.Sum = RoundTo(c.CurrencySum * c.Rate, 2);
    else if (std::fabs(c.Sum) > 0.005 && std::fabs(c.CurrencySum) < 0.005 && c.Rate > 0.00005)
        c.CurrencySum = RoundTo(c.Sum / c.Rate, c.Digits);
}

void TGX_Class::SetDefaultCurrency()
{
    if (!IsCurrency || DefCurrency.trimmed().isEmpty() || !LinesTable) return;
    // A copy is passed because GetValKodInfo rewrites the code to its stored form, and DefCurrency
    // has to stay as set.
    QString code = DefCurrency;
    TValKodInfo info;
    if (!GetValKodInfo(code, 0, info)) return;
    double rate = 0;
    // A missing rate does not prevent the currency from being set; the line then gets a rate of 0.
    if (!GetCurrencyRate(info.Kod, Date, rate)) rate = 0;
    TXTable& lines = *LinesTable;
    SetFieldValue(lines.FieldByAlias(QStringLiteral("NOM_V")), TMValue(1), true);
    SetFieldValue(lines.FieldByAlias(QStringLiteral("KOD")), TMValue(info.Kod), true);
    SetFieldValue(lines.FieldByAlias(QStringLiteral("VALUTA")), TMValue(info.Valuta), true);
    SetFieldValue(lines.FieldByAlias(QStringLiteral("KURS")), TMValue(rate), true);
}

// Returns 1 when the places are filled and 3 when the user cancelled, a setting names a missing
// place or the choice failed. By then the sums and currency are already in `oper`, so after 3 the
// caller must not use it. With `load` the line is read from the lines table first and bound to it
// at the end; without it the caller brings a loaded array.
int FillProvRequisites(TGX_Class& op, TMasOb& doc, TMasOb& oper, bool load)
{
    TXTable* lines = op.LinesTable.get();
    if (load && lines) oper.LoadFromDataSet(lines);

    // 1 the payer, 2 the recipient, 0 undecided.
    int side = 0;
    if (lines && lines->Active()) {
        if (TField* control = LineField(*lines, "CONTROL")) {
            const QString c = control->AsString().trimmed();
            // The sign in the line itself wins; the CONTROL of the document type is consulted
            // below only if this leaves the side undecided.
            side = c == u"+" ? 1 : c == u"-" ? 2 : 0;
        }
    }
    const qint32 type = Integer(doc, QStringLiteral("DOC@TYP_D"));
    QString sumPlace, deptPlace, tabPlace;
    if (TypeSettings(op, type, 0)) {
        if (side == 0) {
            const QString c = op.ReeInfo.CONTROL.trimmed();
            side = c == u"+" ? 1 : c == u"-" ? 2 : 0;
        }
        sumPlace = op.ReeInfo.SUMMESTO;
        deptPlace = op.ReeInfo.OTDMESTO.trimmed();
        tabPlace = op.ReeInfo.TABMESTO.trimmed();
    }
    const TDocSumPlaces sums = DocSumPlaces(sumPlace);
    // This general fill comes before the SetValue calls below, so the computed sums, currency and
    // partner replace whatever it brought in.
    oper.FillEmptyFrom(doc);

    TDocCurrency money;
    money.Sum = Number(doc, sums.Sum);
    QString code = Text(doc, QStringLiteral("VAL@VALCOD"));
    TMDate rateDate;
    // The operation's default currency serves only a document that names none, and then the rate
    // is sought by the operation's date instead of the document's.
    if (code.trimmed().isEmpty() && op.IsCurrency) {
        code = op.DefCurrency;
        rateDate = op.Date;
    }
    int currencyFlag = 0;
    QString currencyName;
    TValKodInfo info;
    const QString local = JournalText(TJournalParam::Rubli).trimmed();
    // The order of the tests matters: a blank code must not reach GetValKodInfo, which would open
    // the look-up window. The code of the local currency and a code not found both lead to the
    // branch without currency.
    if (!code.trimmed().isEmpty() && code.trimmed() != local && GetValKodInfo(code, 0, info)) {
        currencyName = info.Valuta;
        money.CurrencySum = Number(doc, sums.CurrencySum);
        money.Rate = Number(doc, QStringLiteral("VAL@VALCURS"));
        money.Digits = info.RouVal;
        // This may also fill an absent money.Sum from the currency sum and the rate, so it has to
        // run before the sums are written below.
        CompleteDocCurrency(doc, sums, info.Kod, !rateDate.IsEmpty(), rateDate, money);
        oper.SetValue(QStringLiteral("VAL@VALCOD"), TMValue(info.Kod));
        currencyFlag = 1;
    } else {
        // Zeros and empty texts are written on purpose below, so no currency details from the
        // document or an earlier filling remain in the line.
        money.CurrencySum = 0;
        money.Rate = 0;
        oper.SetValue(QStringLiteral("VAL@VALCOD"), TMValue(QString()));
    }
    SetFirstVisibleNomV(op, oper, currencyFlag);
    // Whichever places the sums were read from, they are written to the same two, SUM@SUM_DN and
    // VAL@SUM_DN_V.
    oper.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(money.Sum));
    oper.SetValue(QStringLiteral("VAL@SUM_DN_V"), TMValue(money.CurrencySum));
    oper.SetValue(QStringLiteral("VAL@VALCURS"), TMValue(money.Rate));
    oper.SetValue(QStringLiteral("VAL@VALUTA"), TMValue(currencyName));
    oper.SetValue(QStringLiteral("_FIELDS@ВАЛЮТА"), TMValue(currencyName));
    oper.SetValue(QStringLiteral("DOC@TYP_D"), TMValue(int(type)));
    oper.SetValue(QStringLiteral("DOC@NOM_D"), TMValue(Text(doc, QStringLiteral("DOC@NOM_D"))));
    oper.SetValue(QStringLiteral("DOC@ID"), TMValue(Integer(doc, QStringLiteral("DOC@ID"))));

    int result = 1;
    bool haveDept = false;
    QString dept;
    // Tells whether op.ReeInfo really holds this type's settings; only then may a choice be stored
    // in it for later lines.
    const bool typedCopy = type != 0 && op.ReeInfo.TIP == type;
    if (deptPlace.isEmpty()) {
        try {
            TDescript& param = JournalOtdPlaceParam();
            const QString remembered = ReadRemembered(param);
            std::vector<TCandidate> candidates;
            Candidates(doc, GxDeptPlaces, candidates);
            TCandidate chosen;
            const int answer = ChooseCandidate(candidates, remembered, true, 0, T(Txt::SeveralDepts), param, chosen);
            if (answer == 3) {
                result = 3;
            } else if (answer != 0) {
                haveDept = true;
                dept = chosen.Value;
                // Further lines of this operation and type take the place the user chose without
                // asking; a place taken because it was the only one filled binds nothing.
                if (typedCopy && answer == 2) op.ReeInfo.OTDMESTO = chosen.Name;
            }
        } catch (const std::exception& e) {
            ShowAppException(e);
            result = 3;
        }
    } else {
        // A place named in the settings must exist in the document, or the whole filling ends with
        // 3. An existing but empty place is accepted and writes an empty department.
        TMesto* place = doc.FindMesto(deptPlace);
        if (!place) {
            if (IsWaitWindowVisible()) HideWaitWindow();
            ErrorBox(T(Txt::PostingCaption), T(Txt::BadDeptSetting) + deptPlace);
            return 3;
        }
        haveDept = true;
        dept = place->Value.AsString();
    }

    if (result == 1) {
        if (haveDept) oper.SetValue(QStringLiteral("OTHER@OTD"), TMValue(dept));
        const int self = SelfPartnerCode();
        const int pol = Integer(doc, QStringLiteral("POL@COD1"));
        const int plat = Integer(doc, QStringLiteral("PLAT@COD1"));
        int partner = 0;
        // The partner is the side that is not our own organisation. If our code is 1, a recipient
        // 1 with payer 57 makes the side 1 and the partner 57; recipient 57 with payer 1 makes the
        // side 2 and again 57. KORR@COD1 is used only when the side is undecided and both codes
        // are 0. The side settled here also steers the personnel number below.
        if (side != 0 || pol != 0 || plat != 0) {
            if (side == 0) side = pol == self ? 1 : 2;
            partner = side == 1 ? plat : pol;
        } else {
            partner = Integer(doc, QStringLiteral("KORR@COD1"));
        }
        oper.SetValue(QStringLiteral("G_X@COD1"), TMValue(partner));

        bool haveTab = false;
        QString tab;
        // "PLAT/POL" is not a place but a rule: take the number of the document's own side without
        // asking. If that number is blank, the line's personnel number is not set here.
        const bool partnerTab = tabPlace.compare(QStringLiteral("PLAT/POL"), Qt::CaseInsensitive) == 0;
        if (tabPlace.isEmpty() || partnerTab) {
            const QString polTab = Text(doc, QStringLiteral("POL@TAB_N"));
            const QString platTab = Text(doc, QStringLiteral("PLAT@TAB_N"));
            // The payer's number is used only for side 1 and only when filled; in the other cases
            // the recipient's is taken, even if blank.
            const bool fromPlat = side == 1 && !platTab.trimmed().isEmpty();
            const QString own = fromPlat ? platTab : polTab;
            if (partnerTab) {
                haveTab = !own.trimmed().isEmpty();
                tab = own;
            } else {
                try {
                    TDescript& param = JournalTabnPlaceParam();
                    const QString remembered = ReadRemembered(param);
                    std::vector<TCandidate> candidates;
                    if (!own.trimmed().isEmpty()) {
                        const QString ownName = fromPlat ? QStringLiteral("PLAT@TAB_N") : QStringLiteral("POL@TAB_N");
                        if (TMesto* place = doc.FindMesto(ownName)) candidates.push_back(Candidate(*place, ownName, own));
                    }
                    // The number of the document's side stands first and is left out of the
                    // comparison with the remembered place, so it is preselected unless one of the
                    // places from GxPersonPlaces was remembered.
                    const size_t compared = candidates.size();
                    Candidates(doc, GxPersonPlaces, candidates);
                    TCandidate chosen;
                    const int answer =
                        ChooseCandidate(candidates, remembered, false, compared, T(Txt::SeveralTabs), param, chosen);
                    if (answer == 3) {
                        result = 3;
                    } else if (answer != 0) {
                        haveTab = true;
                        tab = chosen.Value;
                        if (typedCopy && answer == 2) op.ReeInfo.TABMESTO = chosen.Name;
                    }
                } catch (const std::exception& e) {
                    ShowAppException(e);
                    result = 3;
                }
            }
        } else {
            TMesto* place = doc.FindMesto(tabPlace);
            // Handled like the department: a named place that is absent stops the filling, one
            // that is merely empty writes an empty number.
            if (!place) {
                if (IsWaitWindowVisible()) HideWaitWindow();
                ErrorBox(T(Txt::PostingCaption), T(Txt::BadTabSetting) + tabPlace);
                return 3;
            }
            haveTab = true;
            tab = place->Value.AsString();
        }
        if (result == 1 && haveTab) oper.SetValue(QStringLiteral("G_X@TAB_N"), TMValue(tab));
    }
    // Binding waits for full success, so a cancelled filling never gets bound to the table.
    if (load && lines && result == 1) BindMasOb(oper, *lines);
    return result;
}

void AskFillFromDoc(TGX_Class& op, TXTable& lines)
{
    // The filling needs the setting switched on, a form for the lines and both a type and an ID of
    // the document; if one is lacking it ends without a message.
    if (JournalInt(TJournalParam::FillRec) == 0) return;
    TMasOb* form = GxFormLink().GridPlaces(lines);
    if (!form) return;
    const qint32 type = form->GetValue(QStringLiteral("DOC@TYP_D"), TMValue(0)).AsInteger();
    const qint32 id = form->GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger();
    if (type == 0 || id == 0) return;
    // The register's name is required here because the document is read from the table behind it.
    if (!TypeSettings(op, type, riNeedRegister)) return;
    if (JournalInt(TJournalParam::FRDialog) != 0) {
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), T(Txt::AskFill),
                                                mbYes | mbNo, mrNo);
        if (answer != mrYes) return;
    }
    TWaitBox wait(T(Txt::Filling));
    // The prefix tells the user how far it got: this one covers finding and reading the document,
    // and it is replaced once writing into the line begins.
    QString prefix = T(Txt::FillFailed);
    try {
        TTfInfo tf;
        if (!GetTfMan()->FindItem(op.ReeInfo.NAME_R.trimmed())) throw ETfError(12011, op.ReeInfo.NAME_R.trimmed());
        GetTfMan()->LoadInfo(op.ReeInfo.NAME_R.trimmed(), tf, false);
        TTblInfo info;
        GetTblMan()->ReadTblInfo(tf.TblAlias, info);
        // Turns a place into the column bound to it and throws when there is none, so the query is
        // never built with a missing column name.
        const auto fieldOf = [&info](const QString& place) {
            const TTblField* f = info.FindFieldByArrayElement(place);
            if (!f) throw Exception(T(Txt::NoPlaceField) + place);
            return f->FieldName;
        };
        const int kind = info.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL = QStringList{QStringLiteral("SELECT * FROM ") + SqlIdentifier(info.PhysicalName, kind, true),
                            QStringLiteral("WHERE ") + SqlIdentifier(fieldOf(QStringLiteral("DOC@ID")), kind) +
                                QStringLiteral("=:ID"),
                            QStringLiteral("AND ") + SqlIdentifier(fieldOf(QStringLiteral("DOC@TYP_D")), kind) +
                                QStringLiteral("=:TYP")};
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("TYP")).SetAsInteger(type);
        q.Open();
        if (q.IsEmpty()) throw Exception(T(Txt::NotInRegister));
        TMasOb doc;
        doc.BuildForTable(info, true);
        doc.LoadFromTable(&info, &q);
        // The filling works on a scratch copy of the line, so a cancel or an error in it leaves
        // both the form and the table untouched.
        TMasOb line;
        line.BuildForTable(lines.TblInfo(), true);
        line.LoadFromDataSet(&lines);
        if (FillProvRequisites(op, doc, line, false) != 1) return;
        prefix = T(Txt::FillError);
        form->CopyValuesFrom(line);
        // The table must be in an editing state before the places are stored into its fields; a
        // line already being edited or inserted is continued.
        if (lines.State() != dsEdit && lines.State() != dsInsert) lines.Edit();
        form->First(QString());
        while (TMesto* place = form->Next(QString())) {
            // Places that are not data, have no field name or whose field the table lacks have
            // nowhere to be stored.
            if (!place->IsDataPlace() || place->FieldName.isEmpty() || !lines.FindField(place->FieldName)) continue;
            place->StoreToField(&lines, form);
        }
        form->RefreshControls(nullptr);
        lines.Post();
        const bool refill = JournalInt(TJournalParam::FRAnals) != 0;
        const QString debit = lines.FieldByAlias(QStringLiteral("V_DBT")).AsString();
        const QString credit = lines.FieldByAlias(QStringLiteral("C_KRT")).AsString();
        // A changed account always gets its breakdown set up anew, with mode 2 when refilling is
        // on and 1 otherwise. With the account unchanged the breakdown is rebuilt only when
        // refilling is on. The credit side follows the same rule.
        if (debit != op.DbtAccount)
            op.SetupAnalit(debit, true, refill ? 2 : 1);
        else if (refill)
            op.RebuildAnalit(true);
        if (credit != op.KrtAccount)
            op.SetupAnalit(credit, false, refill ? 2 : 1);
        else if (refill)
            op.RebuildAnalit(false);
        // Without refilling, the new sums of the line still have to be passed on to the breakdown,
        // after both sides are set up.
        if (!refill)
            op.SpreadSumsToAnalit(lines.FieldByAlias(QStringLiteral("S_SUM_V")).AsFloat(),
                                  lines.FieldByAlias(QStringLiteral("S_SUM")).AsFloat());
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // The wait window goes first so that it does not stand over the warning.
        wait.PopAll();
        WarningBox(ApplicationTitle(), prefix + ExceptionText(e));
    }
}

// The leading :: is required: without it the name would resolve to this same method, which would
// call itself without end.
void TGxLineServices::AskFillFromDoc(TGX_Class& op, TXTable& lines) { ::AskFillFromDoc(op, lines); }
