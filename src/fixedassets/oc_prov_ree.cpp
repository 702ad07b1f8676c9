/*
 * Turns fixed-asset rows (movements, amortisation, summaries) into entries of the journal table
 * G_X and removes them again. A single row goes through Post, which fills named places from the
 * row and lets MakeEntry form the operation; whole periods go through PostUnits, fed one unit at a
 * time by PostAmortRows or PostSummaryRows, without a posting form. On both paths the operation's
 * number and identifier come back as NOM and NOM_PROV through the OnWritten callback, within the
 * write of the entry. Later calls read these marks to tell a posted row, and ask the journal
 * whether it still holds the operation.
 */
#include "fixedassets/oc_prov_ree.h"

#include "accounting/account_checks.h"
#include "accounting/doc_requisites.h"
#include "accounting/gx_class.h"
#include "accounting/gx_copy_edits.h"
#include "accounting/gx_entry_services.h"
#include "accounting/gx_journal.h"
#include "accounting/gx_journal_ops.h"
#include "accounting/journal_params.h"
#include "accounting/prov_form.h"
#include "accounting/typical_oper.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/protocol_view.h"
#include "platform/base/utf16_text.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "common/wait_window.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/oc_amort_marks.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/date_time.h"
#include "platform/db/field.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>

namespace {

namespace Txt {
const char16_t Caption[] = u"Проводка документа";
const char16_t Preparing[] = u"Подготовка проводки...";
const char16_t Deleting[] = u"Удаление проводки";
const char16_t NotPossible[] = u"В данной версии программы эта операция не возможна";
const char16_t NoNom1[] = u"В описании таблицы ";
const char16_t NoNom2[] = u" отсутствует поле \nс псевдонимом NOM. Провести документ невозможно";
const char16_t AlreadyPosted[] = u"Операция уже была проведена";
const char16_t DeleteOper[] = u"Удалить операцию с номером ";
const char16_t EditOper[] = u"Редактировать операцию";
const char16_t CardPosted[] = u"По инвентарному номеру ";
const char16_t InTable[] = u" есть проводки в таблице ";
// Used when the posting is held in OC_AMORT, and ByAccounts when it is in OC_AMORT_CH; either one
// ends the sentence begun by CardPosted, the card number and InTable.
const char16_t ByDepts[] = u" амортизации в разрезе по отделам ";
const char16_t ByAccounts[] = u" амортизации в разрезе по счетам";
const char16_t PastDate[] = u"Дата документа относится к прошлому отчетному периоду.\n";
const char16_t FutureDate[] = u"Дата документа относится к будущему отчетному периоду.\n";
const char16_t ChooseInside[] = u"Выбрать дату проводки в пределах отчетного периода?";
const char16_t NoScrForm[] = u"Не задана экранная форма в описании табличной формы ";
const char16_t NotPosted[] = u"Строка не проведена";
const char16_t AskDelete[] = u"Удалить проводку с номером ";
const char16_t NotFormed[] = u"Проводка не сформирована";
const char16_t NotWritten[] = u"Операция не записана";
const char16_t BadPeriod[] = u"Неверный период: ";
const char16_t InvNumber[] = u", инв. № ";
const char16_t AmortText[] = u"Начисление амортизации";
const char16_t ForPeriod[] = u" за ";
const char16_t AccountMissing[] = u"Счет '%1' не найден в плане счетов!";
const char16_t PeriodPosting[] = u"Проводка амортизации в главную книгу";
const char16_t PeriodPosted[] = u"Проведено карточек: %1, строк амортизации: %2.";
const char16_t PeriodRefused[] = u"Не проведены:";
const char16_t PeriodNothing[] = u"Нет строк амортизации для проводки.";
const char16_t SvodPosted[] = u"Проведено строк свода: %1, строк амортизации: %2.";
const char16_t SvodNothing[] = u"Нет строк свода для проводки.";
const char16_t SvodDebit[] = u"Дт ";
const char16_t SvodCredit[] = u" Кт ";
const char16_t SvodDept[] = u", подразделение ";
const char16_t SvodGroup[] = u", группа ";
const char16_t SvodShpz[] = u", шифр затрат ";
const char16_t SvodMol[] = u", МОЛ ";
const char16_t SvodNoAccount[] = u"Не задан счет дебета или кредита";
const char16_t SvodRowsPosted[] = u"Строки амортизации этой строки свода уже проведены в ЖХО";
}  // namespace Txt

// The four tables whose rows can be posted. PostAssetOperation compares these with an alias put in
// capitals, so they have to stay in capitals themselves.
const QString kMove = QStringLiteral("OC_MOVE");
const QString kAmort = QStringLiteral("OC_AMORT");
const QString kAmortCh = QStringLiteral("OC_AMORT_CH");
const QString kSvod = QStringLiteral("OC_ASVOD");

// The four tables share this code but not all their fields, so an optional alias is tested with
// Has before F is called. IntOf, TextOf and SumOf make the test themselves and give 0 or an empty
// text for an alias the table lacks.
bool Has(const TXTable& table, const char* alias) { return table.TblInfo().FindField(QLatin1String(alias)) != nullptr; }
TField& F(TXTable& table, const char* alias) { return table.FieldByAlias(QLatin1String(alias)); }
qint32 IntOf(TXTable& table, const char* alias) { return Has(table, alias) ? F(table, alias).AsInteger() : 0; }
QString TextOf(TXTable& table, const char* alias) { return Has(table, alias) ? F(table, alias).AsString() : QString(); }

// A field copied into the place unless it is null.
void CopyPlace(TXTable& table, TMasOb& places, const char* alias, const char* place)
{
    if (!Has(table, alias)) return;
    TField& f = F(table, alias);
    if (!f.IsNull()) places.SetValue(QLatin1String(place), TMValue(&f));
}

double SumOf(TXTable& table, const char* alias) { return Has(table, alias) ? F(table, alias).AsFloat() : 0.0; }

// The row's own marks: NOM, and NOM_PROV where the table has it.
void WriteRowMarks(TXTable& table, qint32 nom, qint32 nomProv)
{
    // Edit mode is entered only if the row is not being edited or inserted already. The row is not
    // posted here: the callers do that with PostWithoutEvents, which lets StoreAccounts add to the
    // same update first.
    if (table.State() != dsEdit && table.State() != dsInsert) EditWithoutEvents(table);
    SetFieldValue(F(table, "NOM"), TMValue(int(nom)), true);
    if (Has(table, "NOM_PROV")) SetFieldValue(F(table, "NOM_PROV"), TMValue(int(nomProv)), true);
}

// The rows an operation of this row covers.
TAmortMarkArgs MarksOf(TXTable& table, const QString& alias, qint32 nom, qint32 nomProv)
{
    TAmortMarkArgs a;
    a.Period = TextOf(table, "PERIOD").trimmed();
    a.Nom = nom;
    a.NomProv = nomProv;
    // Rows another operation holds keep its marks.
    a.OnlyUnmarked = true;
    // A summary row stands for a group of amortisation rows, so the filter is made of the group's
    // keys; a row of the other tables names its card by INW and COD.
    if (alias == kSvod) {
        a.BySummary = true;
        a.Otdel = TextOf(table, "OTDEL");
        a.Mol = TextOf(table, "MOL");
        // Null and zero are different groups: a null SUBCOD gives an empty text, a zero gives "0".
        a.Subcod = Has(table, "SUBCOD") && !F(table, "SUBCOD").IsNull() ? QString::number(F(table, "SUBCOD").AsInteger()) : QString();
        a.ChZt = TextOf(table, "DEBT");
        a.ChtAmo = TextOf(table, "CREDIT");
        a.Shpz = TextOf(table, "SHPZ");
    } else {
        a.Inw = TextOf(table, "INW").trimmed();
        a.Cod = IntOf(table, "COD");
        // Only OC_AMORT_CH narrows the marks to the row's cost account; for OC_AMORT the field
        // keeps its default.
        if (alias == kAmortCh) a.CostAccount = TextOf(table, "CH_ZT").trimmed();
    }
    return a;
}

TXTable* TableOf(TTfCom& com) { return com.Table; }

class TOCProvEntries final : public TOCEntries {
public:
    // The leading :: matters here: without it the name would resolve to this member, and the call
    // would recurse without end.
    void PostAssetOperation(TTfCom& com) override { ::PostAssetOperation(com); }
    void DeleteAssetEntry(TTfCom& com) override { ::DeleteAssetOperationEntry(com); }
};

// The text of the operation's lines: what was done, to which card or for which period.
QString EntryText(TXTable& table, const QString& alias)
{
    const QString inw = TextOf(table, "INW").trimmed();
    if (alias == kMove) {
        QString name;
        if (Has(table, "OPER_COD") && !F(table, "OPER_COD").IsNull()) {
            // A failed or empty lookup does not stop the posting: the name stays empty and
            // OPER_TYPE of the row is used instead.
            try {
                name = TMValue(SqlLookupValue(QStringLiteral("OC_MOVES"), QStringLiteral("COD"),
                                              QString::number(F(table, "OPER_COD").AsInteger()), QStringLiteral("NAIM")))
                           .AsString()
                           .trimmed();
            } catch (const std::exception&) {
                name.clear();
            }
        }
        if (name.isEmpty()) name = TextOf(table, "OPER_TYPE").trimmed();
        // The name "Ввод" with card 1045 gives "Ввод, инв. № 1045"; without a card number the name
        // stands alone.
        return inw.isEmpty() ? name : name + T(Txt::InvNumber) + inw;
    }
    if (alias == kSvod) {
        const QString period = TextOf(table, "PERIOD").trimmed();
        return period.isEmpty() ? T(Txt::AmortText) : T(Txt::AmortText) + T(Txt::ForPeriod) + GetOCPeriod().PeriodText(0, period);
    }
    return inw.isEmpty() ? T(Txt::AmortText) : T(Txt::AmortText) + T(Txt::InvNumber) + inw;
}

}  // namespace

// Maps the row to the places that MakeEntry works from. EntryDate has to be set before the call,
// as Post does. Accounts, departments and the like go through CopyPlace and may leave their place
// unset, while the sum is set in each branch, as 0 where the table lacks the field.
void TOCProvRee::FillPlaces(TXTable& table, TMasOb& places, const QString& alias)
{
    places.SetValue(QStringLiteral("DOC@DATA_D"), TMValue(EntryDate));
    places.SetValue(QStringLiteral("COMM@COMM1"), TMValue(EntryText(table, alias)));
    if (alias == kMove) {
        // The sum of a movement is a difference: E_CTOIM 1500 and CTOIM 1200 give 300, and the two
        // swapped give -300.
        places.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(SumOf(table, "E_CTOIM") - SumOf(table, "CTOIM")));
        CopyPlace(table, places, "DEBT_OPER", "DOC@V_DBT");
        CopyPlace(table, places, "CREDIT_OPER", "DOC@C_KRT");
        CopyPlace(table, places, "OTDEL", "OTHER@OTD");
        // The three document fields go together: with TYP_DOC zero or absent, neither the number
        // nor the identifier is passed on.
        if (IntOf(table, "TYP_DOC") != 0) {
            CopyPlace(table, places, "TYP_DOC", "DOC@TYP_D");
            CopyPlace(table, places, "NOM_DOC", "DOC@NOM_D");
            CopyPlace(table, places, "ID_DOC", "DOC@ID");
        }
    } else if (alias == kAmort || alias == kAmortCh) {
        // The two amortisation tables keep their sum under different aliases; and only OC_AMORT
        // passes on a department, below.
        places.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(SumOf(table, alias == kAmort ? "SAMO" : "SAM")));
        CopyPlace(table, places, "CH_ZT", "DOC@V_DBT");
        CopyPlace(table, places, "CHT_AMO", "DOC@C_KRT");
        if (alias == kAmort) CopyPlace(table, places, "OTDEL", "OTHER@OTD");
    } else if (alias == kSvod) {
        places.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(SumOf(table, "SUMMA")));
        CopyPlace(table, places, "DEBT", "DOC@V_DBT");
        CopyPlace(table, places, "CREDIT", "DOC@C_KRT");
        CopyPlace(table, places, "OTDEL", "OTHER@OTD");
        CopyPlace(table, places, "MOL", "G_X@TAB_N");
        CopyPlace(table, places, "SHPZ", "DOC@SHPZ");
    }
}

// Carries the accounts from the places back into a movement or summary row that has none of its
// own. It runs between WriteRowMarks and the posting of the row, and so relies on the table being
// in edit mode. Amortisation rows are left alone.
void TOCProvRee::StoreAccounts(TXTable& table, TMasOb& places, const QString& alias)
{
    const std::pair<const char*, const char*>* pairs = nullptr;
    static const std::pair<const char*, const char*> move[] = {{"DEBT_OPER", "DOC@V_DBT"}, {"CREDIT_OPER", "DOC@C_KRT"}};
    static const std::pair<const char*, const char*> svod[] = {{"DEBT", "DOC@V_DBT"}, {"CREDIT", "DOC@C_KRT"}};
    if (alias == kMove) pairs = move;
    else if (alias == kSvod) pairs = svod;
    else return;
    // The 2 is the length of both arrays above. A bare pointer carries no length, so an added pair
    // needs this bound changed, and both arrays kept equally long.
    for (int i = 0; i < 2; ++i) {
        const auto& [field, place] = pairs[i];
        // An account already in the row is kept, whatever the place holds.
        if (!Has(table, field) || !F(table, field).AsString().trimmed().isEmpty()) continue;
        SetFieldValue(F(table, field), TMValue(places.GetValue(QLatin1String(place), TMValue(QString())).AsString()), true);
    }
}

// Forms one operation and returns its number, or 0 if there is none. The answer of FillProvFromDoc
// picks the path: a cancel ends the call, an operation it has written itself is returned at once,
// an unhandled document gets a line filled from the places, and what remains goes to the posting
// form. `marks` runs inside the operation's write on whichever path writes it.
qint32 TOCProvRee::MakeEntry(const TTblInfo& journal, TWaitBox* wait, const QString& code, const TMDate& date, TMasOb& places,
                             const QString& caption, qint32& nomProv,
                             const std::function<void(qint32 nom, qint32 nomProv)>& marks)
{
    // Cleared first, so that each early return of 0 also leaves the caller without an identifier.
    nomProv = 0;
    // A filled currency code selects the screen form of G_X_V and makes this a currency operation;
    // a blank or unset one means G_X.
    const bool currency = !places.GetValue(QStringLiteral("VAL@VALCOD"), TMValue(QString())).AsString().trimmed().isEmpty();
    TTfInfo info;
    GetTfMan()->LoadInfo(currency ? QStringLiteral("G_X_V") : QStringLiteral("G_X"), info, false);
    const QString formName = info.ScrForm.trimmed();
    if (formName.isEmpty()) {
        ErrorBox(caption, T(Txt::NoScrForm) + info.TfAlias);
        return 0;
    }
    TGX_Class op(journal, nullptr);
    op.Date = date;
    op.IsCurrency = currency;
    // An answer of 3 means that the operation's date was declined; no line has been formed yet, so
    // there is nothing to undo.
    if (op.Start(true) == 3) return 0;
    // Has to be set before FillProvFromDoc, which can write an operation on its own; set later,
    // that operation would leave the row without marks.
    op.OnWritten = marks;
    TXTable& lines = op.GetTable(false);
    if (!lines.Active()) lines.Open();
    QString typical = code;
    bool direct = false;
    TMasOb linePlaces;
    linePlaces.BuildAndLoad(lines.TblInfo(), &lines);
    const int formed = FillProvFromDoc(places, op, formName, -1, typical, direct, wait, linePlaces);
    if (formed == avCancelled) return 0;
    if (formed == avOneOperationWritten) {
        nomProv = op.NomProv;
        return op.Nom;
    }
    // Nothing has formed lines from the document, so one is added here, and linePlaces is pointed
    // at the table only after that, before its requisites are filled.
    if (formed == avNotHandled) {
        op.AddLine(false);
        linePlaces.SetDataSet(&lines);
        if (FillProvRequisites(op, places, linePlaces, true) == 3) return 0;
    }
    linePlaces.SetDataSet(&lines);
    const qint32 nom = OpenProvForm(op, wait, typical, 0, true, direct, formName, linePlaces, caption);
    nomProv = op.NomProv;
    return nom;
}

// Opens an operation the journal already holds, found by number, identifier and date together. The
// fixed-asset row is neither read nor changed, hence the unnamed first parameter.
void TOCProvRee::EditEntry(TXTable&, qint32 nomProv, qint32 nom, const TTblInfo& journal, const TMDate& date)
{
    TWaitBox wait(T(Txt::Preparing));
    TTfInfo info;
    GetTfMan()->LoadInfo(QStringLiteral("G_X"), info, false);
    TGX_Class op(journal, nullptr);
    op.Nom = nom;
    op.NomProv = nomProv;
    op.Date = date;
    // The number, identifier and date are set before this call. It takes false because the
    // operation exists already; the two places that begin a new one pass true.
    if (op.Start(false) == 3) return;
    const TTblField* prov = journal.FindField(QStringLiteral("NOM_PROV"));
    StartOperationLines(op, wait, TGxLinesStart::JournalLine, TGxOperKey{nom, nomProv, date}, prov ? prov->FieldName : QString());
    op.AttachToTable(*op.Lines, nullptr);
    wait.PopAll();
    // The form is reached through a service that may not be installed; without it the call ends
    // here and shows nothing.
    if (const auto& show = GxJournalServices().ShowPostingForm) show(op, info.ScrForm.trimmed(), false, false);
}

// Deletes the journal entry and, in the callback given to DeleteProv, clears the marks that Post
// or a period posting left. The result is that of DeleteProv.
int TOCProvRee::DeleteEntry(TXTable& table, qint32 nomProv, qint32 nom, const TTblInfo& journal, const TMDate& date)
{
    TDelProv del(nom, 0, nomProv, 0, QString());
    del.Date = date;
    const QString alias = table.TblInfo().Alias.toUpper();
    return DeleteProv(journal, del, [&] {
        // Matches OC_AMORT and OC_AMORT_CH, but neither OC_MOVE nor OC_ASVOD. Such rows are
        // cleared by the operation's identifier, not through the current record, because one
        // operation can cover several of them.
        if (alias.contains(QStringLiteral("AMORT"))) {
            TAmortMarkArgs clear;
            clear.ByProv = nomProv;
            MarkAmortRows(clear);
            // The marks were changed past the open table, so the current record is read again;
            // otherwise it would still show the deleted operation.
            RefreshCurrentRecord(table);
            return;
        }
        // Zeros in both fields are the unposted state, the one that DeleteRowEntry turns away and
        // Post takes as free.
        WriteRowMarks(table, 0, 0);
        PostWithoutEvents(table);
        // The operation of a summary row also marked the rows of its group. Which of the two
        // tables they lie in is not looked up here, so both are cleared.
        if (alias == kSvod) {
            ClearAmortEntryMarks(kAmort, nomProv, nom);
            ClearAmortEntryMarks(kAmortCh, nomProv, nom);
        }
    });
}

// Posts the current row, or offers to delete or edit its operation if the journal holds one. The
// order matters: the existing operation is dealt with first, then other postings of the card, then
// the date, and only then are the places filled, since FillPlaces reads EntryDate. Without a G_X
// description nothing happens.
void TOCProvRee::Post(TXTable& table, const QString& alias)
{
    if (!GetTblMan()->FindItem(QStringLiteral("G_X"))) return;
    TWaitBox wait(T(Txt::Preparing));
    // The marks as they were before posting. The `marks` callback below compares the new ones with
    // them and passes the old identifier as the operation to be replaced.
    const qint32 nom = Has(table, "NOM") ? IntOf(table, "NOM") : 0;
    const qint32 nomProv = Has(table, "NOM") ? IntOf(table, "NOM_PROV") : 0;
    TTblInfo gx;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    if (!Has(table, "NOM")) {
        wait.PopAll();
        GetPrompts().Message(TMsgKind::Warning, T(Txt::Caption), T(Txt::NoNom1) + alias + T(Txt::NoNom2), mbOK, mrOk);
        return;
    }
    // Marks alone do not make a row posted. If the journal has lost the operation, the row goes on
    // as a new posting, and its old marks are replaced.
    if (nom > 0 && nomProv > 0 && GetOCEntries().IsEntryInJournal(nomProv)) {
        // The date is that of the entry in the journal, which can differ from the row's own date;
        // it goes with the number and identifier to EditEntry or DeleteEntry.
        const Variant found = SqlLookupValue(QStringLiteral("G_X"), QStringLiteral("NOM_PROV"), QString::number(nomProv),
                                             QStringLiteral("DATA_D"));
        const TMValue value(found);
        if (!found.IsNull() && !value.IsEmpty()) {
            const TMDate date(value);
            wait.HideWaitBox();
            // The choices are one text split by a line break, so the answer follows their order: 0
            // deletes, 1 edits, and anything else leaves the entry as it is.
            const int choice = AskChoice(T(Txt::Caption), T(Txt::AlreadyPosted),
                                         T(Txt::DeleteOper) + QString::number(nom) + u'\n' + T(Txt::EditOper), 0);
            if (choice == 1) {
                EditEntry(table, nomProv, nom, gx, date);
            } else if (choice == 0) {
                table.DisableControls();
                // A guard on the stack, so that the table's controls are enabled again even if
                // DeleteEntry throws.
                struct TEnable {
                    TXTable& t;
                    ~TEnable() { t.EnableControls(); }
                } enable{table};
                DeleteEntry(table, nomProv, nom, gx, date);
            }
            return;
        }
    }
    if (alias == kAmort || alias == kAmortCh) {
        const QString inw = TextOf(table, "INW").trimmed();
        // The row's own marks of an operation the journal no longer holds do not count.
        const TPostedAmortRows posted = CountPostedAmortRows(inw, TextOf(table, "PERIOD").trimmed(), nomProv, IntOf(table, "COD"));
        // An OC_AMORT row is refused if the card has a posting in either table. An OC_AMORT_CH row
        // is refused only if the postings are all in OC_AMORT: with AmortCh at 2 it passes, with
        // Amort 1 and AmortCh 0 it does not.
        if ((posted.Amort || posted.AmortCh) && !(alias == kAmortCh && posted.AmortCh)) {
            wait.PopAll();
            GetPrompts().Message(TMsgKind::Warning, T(Txt::Caption),
                                 T(Txt::CardPosted) + inw + T(Txt::InTable) + T(posted.Amort ? Txt::ByDepts : Txt::ByAccounts),
                                 mbOK, mrOk);
            return;
        }
    }
    {
        TWaitCursor cursor;
        const TDatesWarnLevels levels = DatesWarnLevels();
        TOCPeriod& period = GetOCPeriod();
        const TMDate first = period.FirstDay(), last = period.LastDay();
        if (Has(table, "OPER_DATE")) {
            TField& f = F(table, "OPER_DATE");
            // A null OPER_DATE takes the current date. A table without that field is dated by the
            // last day of the period and gets no question.
            EntryDate = f.IsNull() ? TMDate(::Date(), false) : TMDate(TMValue(&f));
            QString text;
            TDateWarn rule = TDateWarn::None;  // a forbidden date gets the box, as Confirm
            TMDate inside;
            // For a period from 1 to 31 March, 25 February gets the text for the past and 1 March
            // as its replacement, 4 April the text for the future and 31 March; 15 March passes
            // without a question.
            if (EntryDate < first) {
                text = T(Txt::PastDate);
                rule = levels.past;
                inside = first;
            } else if (EntryDate > last) {
                text = T(Txt::FutureDate);
                rule = levels.future;
                inside = last;
            }
            // With the rule None the date stays outside the period, and nothing is asked.
            if (!text.isEmpty() && rule != TDateWarn::None) {
                text += T(Txt::ChooseInside);
                wait.HideWaitBox();
                const bool choice = rule == TDateWarn::Choice;
                // Under Choice, Yes moves the date into the period, No keeps it and Cancel gives
                // up the posting. Under the other rules there is no way to keep it: OK moves it,
                // Cancel gives up.
                const int answer = GetPrompts().Message(TMsgKind::Warning, T(Txt::Caption), text,
                                                        choice ? (mbYes | mbNo | mbCancel) : (mbOK | mbCancel),
                                                        choice ? mrYes : mrOk);
                wait.SetVisible(true);
                if (answer == mrCancel) return;
                if (answer == mrYes || answer == mrOk) EntryDate = inside;
            }
        } else {
            EntryDate = last;
        }
    }
    TMasOb places;
    places.AddStandardPlaces(QStringLiteral("G_X"));
    FillPlaces(table, places, alias);
    wait.PopAll();
    qint32 written = 0, writtenProv = 0;
    // The row's marks and those of the amortisation rows it covers are written inside the
    // operation's own write: both stay or neither.
    const auto marks = [&](qint32 n, qint32 p) {
        // An operation written again under the same number and identifier finds its marks in
        // place. Where the row has no NOM_PROV this cannot be told, and the marks are written
        // anyway.
        if (n == nom && Has(table, "NOM_PROV") && p == nomProv) return;
        if (alias == kAmort || alias == kAmortCh || alias == kSvod) {
            TAmortMarkArgs args = MarksOf(table, alias, n, p);
            // MarksOf asks for unmarked rows only; Replaces adds those that still carry the row's
            // former operation, which would otherwise be passed over.
            args.Replaces = nomProv;
            MarkAmortRows(args);
        }
        if (alias == kAmort || alias == kAmortCh) {
            // MarkAmortRows has covered this row as well, so it is only read again. A summary row
            // is not among the rows it marks and goes on to get its own marks below.
            RefreshCurrentRecord(table);
            return;
        }
        WriteRowMarks(table, n, p);
        StoreAccounts(table, places, alias);
        PostWithoutEvents(table);
    };
    // The callback refers to locals of this method; that holds because the operation it is given
    // to lives and ends within MakeEntry.
    written = MakeEntry(gx, &wait, QString(), EntryDate, places, T(Txt::Caption), writtenProv, marks);
    Q_UNUSED(written);
}

// Posts the current row of a form. A form without a table is ignored silently, while a table other
// than the four known ones raises an exception, before anything is read from the row.
void PostAssetOperation(TTfCom& com)
{
    TXTable* table = TableOf(com);
    if (!table) return;
    const QString alias = table->TblInfo().Alias.toUpper();
    if (alias != kMove && alias != kAmort && alias != kAmortCh && alias != kSvod) throw Exception(T(Txt::NotPossible));
    TOCProvRee ree;
    ree.Post(*table, alias);
}

void DeleteAssetOperationEntry(TTfCom& com)
{
    // Unlike posting, this makes no check of the table's alias: DeleteRowEntry goes by the marks
    // of the row alone.
    if (TXTable* table = TableOf(com)) DeleteRowEntry(*table);
}

void DeleteRowEntry(TXTable& table)
{
    TWaitBox wait(T(Txt::Deleting));
    const qint32 nom = Has(table, "NOM") ? IntOf(table, "NOM") : 0;
    // Only a row with an identifier of its own names its operation: NOM_PROV 0 would name
    // every line without one. A row without a posting says so.
    const qint32 nomProv = Has(table, "NOM_PROV") ? IntOf(table, "NOM_PROV") : 0;
    if (nom == 0 || nomProv <= 0) {
        wait.PopAll();
        InfoBox(T(Txt::Caption), T(Txt::NotPosted));
        return;
    }
    wait.HideWaitBox();
    // No is the default, and any answer other than Yes leaves both the entry and the marks
    // untouched.
    if (GetPrompts().Message(TMsgKind::Confirmation, T(Txt::Caption), T(Txt::AskDelete) + QString::number(nom) + u'?',
                             mbYes | mbNo, mrNo) != mrYes)
        return;
    wait.SetVisible(true);
    TTblInfo gx;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    TOCProvRee ree;
    // The date is left empty: the operation is named by its number and identifier, both checked
    // above to be set.
    ree.DeleteEntry(table, nomProv, nom, gx, TMDate());
}

namespace {

// One operation of a posting without a window: its lines, and its marks written in its own
// write.
struct TPostingUnit {
    QString Name;      // how the protocol names it
    QString Document;  // the entry's document for a typical operation (DOC@NOM_D)
    std::vector<TAmortRow> Lines;
    QString Refusal;  // refused before anything is formed
    // Runs inside the write with the operation's number and identifier: the rows it counts in
    // the operation; raises to refuse the unit, its write then undone.
    std::function<int(qint32 nom, qint32 prov)> Marks;
};

// The period is a text of year and month: "202402" becomes 20240201, a month forward is 1 March,
// and a day back gives 29 February 2024. A text that makes no date raises an exception, which both
// callers let happen before anything is posted.
TMDate LastDayOf(const QString& period)
{
    const QDate month = QDate::fromString(period.trimmed() + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
    if (!month.isValid()) throw Exception(T(Txt::BadPeriod) + period);
    return TMDate(FromQDate(month.addMonths(1).addDays(-1)), false);
}

// Makes the next unit of a posting in `unit`; false after the last. Units are made as the
// posting reaches them, so that a large posting does not hold every unit at once.
using TNextUnit = std::function<bool(TPostingUnit& unit)>;

// The units posted in their order, each an operation of its own dated `date`, its lines from
// its rows' accounts, sums, departments, persons and cost codes (with a typical operation's
// code, the lines that operation forms from them).
TAmortRowsPosting PostUnits(const TMDate& date, const TNextUnit& next, const QString& code)
{
    TAmortRowsPosting result;
    // A refusal is kept as "name: reason" for the protocol and does not end the run by itself.
    const auto refuse = [&](const QString& name, const QString& why) { result.Refused << name + QStringLiteral(": ") + why; };
    TTblInfo gx;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    // One operation object serves the whole run. NextInSameTables turns it to the next unit, so
    // the temporary tables are not made anew for each.
    TGX_Class op(gx, nullptr);
    op.Date = date;
    // The user's answer to the date's question stops the run: nothing is written.
    if (op.Start(true) == 3) Abort();
    TXTable& lines = op.GetTable(false);
    // Each unit's lines go with NextInSameTables once written.
    op.LinesDroppedAfterWrite = true;
    // The units' marks are rows of the fixed-asset tables only.
    op.StepLeavesChartAndParams = true;
    // The first unit with lines uses the operation begun by Start above; the ones after it need
    // NextInSameTables. Units refused beforehand do not clear the flag.
    bool firstUnit = true;
    // The units' edits of the operation's temporary tables go into their files together, a
    // number of units at a time: the copies are the run's own scratch, which nobody else reads,
    // and a unit's edits stay in them whatever becomes of its write, so how often their files
    // commit changes nothing that is read or stored.
    constexpr int kUnitsPerCopyCommit = 256;
    std::optional<TGxCopyEdits> lineEdits, analEdits;
    int unitsInCopyEdits = 0;
    const auto holdCopyEdits = [&](std::optional<TGxCopyEdits>& edits, TXTable* table) {
        // A zero counter ends the batch by dropping the holder, and a holder that no longer holds
        // is replaced at once. Without a table there is none to make.
        if (unitsInCopyEdits == 0 || (edits && !edits->Holds())) edits.reset();
        if (!edits && table) edits.emplace(*table);
    };
    const bool typical = !code.trimmed().isEmpty();
    TPostingUnit unit;
    while (next(unit)) {
        if (!unit.Refusal.isEmpty()) {
            // Skipped before the operation is touched, so a refused unit costs neither a number
            // nor a place in the batch of copy edits.
            refuse(unit.Name, unit.Refusal);
            continue;
        }
        holdCopyEdits(lineEdits, op.LinesTable.get());
        holdCopyEdits(analEdits, op.AnalitTable.get());
        // Advanced only after both holders were seen to, so that they start anew on the same unit:
        // with 256, on the 1st, the 257th and the 513th.
        unitsInCopyEdits = (unitsInCopyEdits + 1) % kUnitsPerCopyCommit;
        try {
            bool formed = true;
            TMasOb linePlaces;
            for (size_t i = 0; i < unit.Lines.size() && formed; ++i) {
                const TAmortRow& r = unit.Lines[i];
                // Each unit starts an operation of its own.
                if (i == 0 && !firstUnit) op.NextInSameTables();
                // True only for the first line of the whole run: two units of 2 and 3 lines give
                // true, then false four times.
                op.AddLine(i == 0 && firstUnit);
                firstUnit = false;
                // The row's accounts, sum and department are the line's; a typical operation
                // reads them there and in the places of the entry.
                const auto put = [&](const char* alias, const TMValue& value) {
                    // An alias that the lines' table lacks is skipped without an error. The bound
                    // field is used where there is one, which saves a search by alias for each
                    // value.
                    if (const TTblField* d = lines.TblInfo().FindField(QLatin1String(alias)))
                        SetFieldValue(d->Field ? *d->Field : F(lines, alias), value, true);
                };
                // The accounts are written even when blank, and the chart check below lets a blank
                // one pass. Department, person and cost code are written only when given, so a
                // blank one leaves the line's field as it is.
                put("V_DBT", TMValue(r.ChZt.trimmed()));
                put("C_KRT", TMValue(r.ChtAmo.trimmed()));
                put("S_SUM", TMValue(r.Sum));
                if (!r.Otdel.trimmed().isEmpty()) put("OTD", TMValue(r.Otdel.trimmed()));
                if (!r.Mol.trimmed().isEmpty()) put("TAB_N", TMValue(r.Mol.trimmed()));
                if (!r.Shpz.trimmed().isEmpty()) put("SHZ", TMValue(r.Shpz.trimmed()));
                // Without a typical operation the line is complete at this point, and the places
                // below are not built at all.
                if (!typical) {
                    lines.Post();
                    // The line's analytics by its accounts' kinds, from its own fields.
                    op.SetupAnalitFromLine(lines);
                    continue;
                }
                // Built once for each unit, from its first line, because linePlaces is local to
                // the unit; later lines only point it at the table again.
                if (i == 0) linePlaces.BuildAndLoad(lines.TblInfo(), &lines);
                linePlaces.SetDataSet(&lines);
                TMasOb places;
                places.AddStandardPlaces(QStringLiteral("G_X"));
                places.SetValue(QStringLiteral("DOC@DATA_D"), TMValue(date));
                places.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(r.Sum));
                if (!r.ChZt.trimmed().isEmpty()) places.SetValue(QStringLiteral("DOC@V_DBT"), TMValue(r.ChZt));
                if (!r.ChtAmo.trimmed().isEmpty()) places.SetValue(QStringLiteral("DOC@C_KRT"), TMValue(r.ChtAmo));
                if (!r.Otdel.trimmed().isEmpty()) places.SetValue(QStringLiteral("OTHER@OTD"), TMValue(r.Otdel));
                // The unit is the entry's document: a typical operation's data set reads the
                // unit's rows only, never the whole period's for each unit.
                places.SetValue(QStringLiteral("DOC@NOM_D"), TMValue(unit.Document));
                // Only 1 counts as formed. Any other answer ends the loop over the lines and,
                // below, the whole run.
                formed = CalcTypicalOper(op, lines, code, nullptr, &linePlaces, false, &places) == 1;
                // The line may still be in edit at this point; it is posted before the next line
                // is added or the table is walked.
                if (lines.State() == dsEdit || lines.State() == dsInsert) lines.Post();
            }
            if (!formed) {
                // What the typical operation cannot form for one unit it forms for none: the
                // run stops rather than ask about every unit.
                refuse(unit.Name, T(Txt::NotFormed));
                // The remaining units are still drawn from `next`, only to be named in the
                // protocol. Each gets this reason, even one that came with a refusal of its own.
                for (TPostingUnit rest; next(rest);) refuse(rest.Name, T(Txt::NotFormed));
                break;
            }
            // The journal takes any text for an account: an account the chart lacks, from the
            // typical operation or the unit's rows, keeps the unit out.
            QString unknown;
            // Walks the table, not unit.Lines, since a typical operation can form lines of its
            // own. The first unknown account ends the search, and only that one is named; blank
            // accounts are not looked up.
            for (lines.First(); !lines.Eof() && unknown.isEmpty(); lines.Next())
                for (const char* side : {"V_DBT", "C_KRT"}) {
                    const QString account = TextOf(lines, side).trimmed();
                    TParams none;
                    if (!account.isEmpty() && !GetAccountInfo(account, none)) {
                        unknown = account;
                        break;
                    }
                }
            if (!unknown.isEmpty()) {
                refuse(unit.Name, T(Txt::AccountMissing).arg(unknown));
                continue;
            }
            op.Lines = &lines;
            TXTable& analytics = op.GetTable(true);
            if (!analytics.Active()) analytics.Open();
            // Debit and credit analytics are kept in one table, so both pointers are set to it.
            op.DbtAnalit = op.KrtAnalit = &analytics;
            // No form has edited this operation, so the flags that tell of changed lines and
            // analytics are raised here before the write.
            op.LinesChanged = op.AnalitChanged = true;
            // Filled by the callback inside the write, but added to the result only after the
            // write has answered 1, so a unit that was undone adds no rows.
            int rows = 0;
            op.OnWritten = [&](qint32 nom, qint32 prov) { rows = unit.Marks(nom, prov); };
            if (op.ValidateAndWrite(nullptr, true) == 1) {
                ++result.Operations;
                result.Rows += rows;
            } else {
                refuse(unit.Name, op.LastError.isEmpty() ? T(Txt::NotWritten) : op.LastError);
            }
        } catch (const EAbort&) {
            // An abort is refused under a general text, any other error under its own. Either way
            // only this unit is lost, and the run goes on with the next.
            refuse(unit.Name, T(Txt::NotWritten));
        } catch (const std::exception& e) {
            refuse(unit.Name, ExceptionText(e));
        }
        // The callback refers to `rows`, which ended with the block above, so it must not stay in
        // the operation.
        op.OnWritten = {};
    }
    return result;
}

// The protocol of a posting without a window: what was posted, and what was refused and why.
void ShowPostingProtocol(const QString& posted, const TAmortRowsPosting& result)
{
    QStringList lines{posted};
    if (!result.Refused.isEmpty()) lines << QString() << T(Txt::PeriodRefused) << result.Refused;
    qsizetype longest = 0;
    for (const QString& line : lines) longest = std::max(longest, line.size());
    // The width follows the longest line within limits: 100 characters give 760, 20 would give 200
    // and are raised to 400, 150 would give 1110 and are cut to 1000.
    TProtocolView(lines, T(Txt::PeriodPosting)).Execute(0x100, int(std::clamp<qsizetype>(longest * 7 + 60, 400, 1000)));
}

// Runs a posting under the posting's wait window; false when it stopped with an error, which
// was shown.
bool UnderWait(const std::function<void()>& run)
{
    TWaitBox wait(T(Txt::PeriodPosting));
    try {
        run();
    } catch (const EAbort&) {
        // An abort shows no message but gives false as well, so the callers leave out the
        // protocol. The wait window is taken down on each way out, and before an error is shown.
        wait.PopAll();
        return false;
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
        return false;
    }
    wait.PopAll();
    return true;
}

}  // namespace

// Posts the listed OC_AMORT rows of a period, one operation for each card with a line for each of
// its rows. The marked rows are read first, to learn which cards are taken and which carry marks
// of a lost operation; then nextCard hands the cards to PostUnits one by one. An empty list or a
// missing G_X gives an empty result.
TAmortRowsPosting PostAmortRows(const QString& period, const QList<qint32>& rows, const QString& code)
{
    if (rows.isEmpty() || !GetTblMan()->FindItem(QStringLiteral("G_X"))) return {};
    const TMDate date = LastDayOf(period);
    // The listed codes in order: as given where they come so, else a sorted copy.
    std::vector<qint32> sorted;
    if (!std::is_sorted(rows.begin(), rows.end())) {
        sorted.assign(rows.begin(), rows.end());
        std::sort(sorted.begin(), sorted.end());
    }
    // Points into `rows` or into `sorted`, so both have to outlive isListed. An empty `sorted` can
    // only mean that the list came in order, since `rows` is not empty here.
    const qint32* const listed = sorted.empty() ? rows.constData() : sorted.data();
    const qint32* const listedEnd = listed + rows.size();
    const auto isListed = [&](qint32 cod) { return std::binary_search(listed, listedEnd, cod); };

    // The cards that operations of the journal already hold: by number, or by code for a
    // table that names its cards by code only (of a listed row). Of a card held in both
    // tables OC_AMORT's word holds.
    std::map<QString, bool> held;  // card → in OC_AMORT (else OC_AMORT_CH)
    std::map<qint32, bool> heldByCode;
    QHash<qint32, bool> inJournal;
    // Asks the journal once for each identifier and remembers the answer, because the rows of one
    // operation share its identifier.
    const auto holds = [&](qint32 prov) {
        auto it = inJournal.find(prov);
        if (it == inJournal.end()) it = inJournal.insert(prov, GetOCEntries().IsEntryInJournal(prov));
        return *it;
    };
    // Card → the marks of an operation the journal no longer holds, the last one read.
    struct TStale {
        // The place of the mark in reading order, counted from 1. At 0 there is none, so in
        // nextCard any mark found beats the initial value.
        int Read = 0;
        qint32 Prov = 0;
    };
    std::map<QString, TStale> stale;
    std::map<qint32, TStale> staleByCode;
    int readStale = 0;
    // The order matters for stale marks: OC_AMORT is read last, so where a card has them in both
    // tables, those of OC_AMORT are the ones kept.
    for (const QString& alias : {kAmortCh, kAmort})
        for (const TAmortRow& r : ReadAmortRows(alias, period, true)) {
            const bool byCode = r.Inw.isEmpty();
            // A row without a card number can be tied to this posting only by its code, so codes
            // outside the list are left out.
            if (byCode && !isListed(r.Cod)) continue;
            if (holds(r.NomProv)) {
                bool& inAmort = byCode ? heldByCode[r.Cod] : held[r.Inw];
                // A new key starts at false, which means held in OC_AMORT_CH; a row of OC_AMORT
                // raises it to true, and nothing lowers it again.
                inAmort = inAmort || alias == kAmort;
            } else {
                (byCode ? staleByCode[r.Cod] : stale[r.Inw]) = {++readStale, r.NomProv};
            }
        }

    // The listed rows, by card in the order of the cards' numbers, a card's rows by code. They
    // are read a range of cards at a time, in the server's order where it is that of the
    // numbers, else the whole period at once, ordered here. Of each row what the posting uses.
    struct TCardRow {
        qint32 Cod;
        double Sum;
        QString Inw, ChZt, ChtAmo, Otdel;
    };
    constexpr int kRangeRows = 4096;
    const std::vector<TAmortCardRange> ranges = AmortCardRanges(kAmort, period, kRangeRows);
    std::vector<TCardRow> amortRows;
    // The state of the reader: `at` is the first row in memory not yet made part of a unit,
    // nextRange the next range to read.
    std::size_t nextRange = 0, at = 0;
    // Reads the next range that has listed rows; false after the last.
    const auto readRange = [&]() {
        amortRows.clear();
        at = 0;
        // Ranges without a listed row are passed over here, so an answer of true means that there
        // is a row at `at`.
        while (amortRows.empty()) {
            // Without ranges the whole period is read once: nextRange is 0 on the first round, 1
            // on the next, and that ends it. With 3 ranges the end comes at 3.
            if (ranges.empty() ? nextRange > 0 : nextRange == ranges.size()) return false;
            const TAmortCardRange* range = ranges.empty() ? nullptr : &ranges[nextRange];
            ++nextRange;
            ReadAmortRows(kAmort, period, false, [&](TAmortRow& r) {
                // Rows are filtered as they are read, so the unlisted ones of a large period are
                // never kept.
                if (isListed(r.Cod))
                    amortRows.push_back({r.Cod, r.Sum, std::move(r.Inw), std::move(r.ChZt), std::move(r.ChtAmo), std::move(r.Otdel)});
            }, range);
            // The whole period comes in the order of the cards' numbers already, unless the
            // server orders texts otherwise.
            const auto byNumber = [](const TCardRow& a, const TCardRow& b) { return a.Inw < b.Inw; };
            // The grouping in nextCard needs equal card numbers side by side. The sort is stable,
            // so the rows of one card keep the order in which they were read.
            if (!std::is_sorted(amortRows.begin(), amortRows.end(), byNumber))
                std::stable_sort(amortRows.begin(), amortRows.end(), byNumber);
        }
        return true;
    };

    // Shared by the callbacks of all units, which hold a reference to it; it has to live until
    // PostUnits returns.
    TAmortMarker marker;
    // Makes one unit of the rows with the same card number, starting at `at`: for cards 7, 7, 7, 9
    // the first unit takes three rows and leaves `at` on 9. It looks no further than the range in
    // memory, so a card's rows have to lie within one range.
    const auto nextCard = [&](TPostingUnit& unit) {
        if (at == amortRows.size() && !readRange()) return false;
        // A copy is needed: the row's own text is moved into the unit below, and the callback uses
        // the number later.
        const QString inw = amortRows[at].Inw;
        std::size_t end = at + 1;
        while (end < amortRows.size() && amortRows[end].Inw == inw) ++end;
        unit.Name = unit.Document = inw;
        // PostUnits passes the same unit object each time, so the refusal and the lines of the
        // card before have to be cleared.
        unit.Refusal.clear();
        // Has three states: unset for a card no operation holds, true for one held in OC_AMORT,
        // false for one held only in OC_AMORT_CH.
        std::optional<bool> inAmort;
        TStale replaced;
        // Called once by card number and then by the code of each row, it gathers the answers: a
        // true for OC_AMORT stays, and of stale marks the one read last wins, so marks read 4th
        // and 9th leave the 9th.
        const auto note = [&](const auto& heldIn, const auto& staleIn, const auto& key) {
            if (const auto it = heldIn.find(key); it != heldIn.end()) inAmort = inAmort.value_or(false) || it->second;
            if (const auto it = staleIn.find(key); it != staleIn.end() && it->second.Read > replaced.Read) replaced = it->second;
        };
        note(held, stale, inw);
        // The codes are looked up only if some row was recorded by code above; otherwise the loop
        // over the card's rows is spared.
        if (!heldByCode.empty() || !staleByCode.empty())
            for (std::size_t i = at; i < end; ++i) note(heldByCode, staleByCode, amortRows[i].Cod);
        // A card already held still becomes a unit, so that the protocol can name it with the
        // table where its posting lies.
        if (inAmort) unit.Refusal = T(Txt::CardPosted) + inw + T(Txt::InTable) + T(*inAmort ? Txt::ByDepts : Txt::ByAccounts);
        unit.Lines.clear();
        for (; at < end; ++at) {
            TCardRow& r = amortRows[at];
            TAmortRow& line = unit.Lines.emplace_back();
            line.Cod = r.Cod;
            line.Sum = r.Sum;
            line.Inw = std::move(r.Inw);
            line.ChZt = std::move(r.ChZt);
            line.ChtAmo = std::move(r.ChtAmo);
            line.Otdel = std::move(r.Otdel);
        }
        const int expected = int(unit.Lines.size());
        const qint32 cod = unit.Lines.front().Cod;
        const qint32 replaces = replaced.Prov;
        // What belongs to the card is captured by value, since the next call overwrites it;
        // `marker` and `period` outlast the run and are captured by reference.
        unit.Marks = [&marker, &period, inw, cod, replaces, expected](qint32 nom, qint32 prov) {
            TAmortMarkArgs a;
            a.Inw = inw;
            a.Cod = cod;
            a.Period = period;
            a.Nom = nom;
            a.NomProv = prov;
            a.OnlyUnmarked = true;
            a.Replaces = replaces;
            int amortRows = 0;
            marker.Mark(a, &amortRows);
            // Another workstation posted the card meanwhile: its operation stands alone.
            if (amortRows < expected) throw Exception(T(Txt::CardPosted) + inw + T(Txt::InTable) + T(Txt::ByDepts));
            return expected;
        };
        return true;
    };
    return PostUnits(date, nextCard, code);
}

// Posts the listed OC_ASVOD rows of a period, each as an operation with one line and without a
// typical operation. Unlike the cards above, the units are all built before the first is posted.
// An empty list or a missing G_X gives an empty result.
TAmortRowsPosting PostSummaryRows(const QString& period, const QList<qint32>& ids)
{
    if (ids.isEmpty() || !GetTblMan()->FindItem(QStringLiteral("G_X"))) return {};
    const TMDate date = LastDayOf(period);
    TTblInfo svod;
    GetTblMan()->ReadTblInfo(kSvod, svod);
    // Column names come from the table's description by alias, in the form its server needs, so
    // the statements below hold no physical names.
    const auto name = [&](const char* alias) {
        return SqlIdentifier(svod.FieldNameByAlias(QLatin1String(alias)), svod.EffectiveServerKind());
    };
    const QString table = SqlIdentifier(svod.PhysicalName, svod.EffectiveServerKind(), true);
    struct TSvodRow {
        qint32 Id = 0;
        TAmortMarkArgs Group;
        TAmortRow Line;
        qint32 NomProv = 0;
        bool FromAmort = true;
    };
    std::vector<TSvodRow> rows;
    {
        // The order fixes the indexes used below with q.Fields() and text(): 0 is ID, 3 is SUMMA,
        // 8 is NOM_PROV. A new column belongs at the end, or the numbers have to follow.
        static const char* const columns[] = {"ID", "DEBT", "CREDIT", "SUMMA", "OTDEL", "SUBCOD", "SHPZ", "MOL", "NOM_PROV", "SVODUS"};
        QStringList select;
        for (const char* c : columns) select << name(c);
        TQuery q;
        q.DatabaseName = svod.Database;
        q.SQL = QStringList{QStringLiteral("SELECT ") + select.join(u',') + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") +
                            name("PERIOD") + QStringLiteral(" = :PERIOD ORDER BY ") + name("ID")};
        q.ParamByName(QStringLiteral("PERIOD")).SetAsString(period.trimmed());
        q.Open();
        const QSet<qint32> listed(ids.begin(), ids.end());
        const auto text = [&](int i) { return q.Fields()[i].IsNull() ? QString() : q.Fields()[i].AsString().trimmed(); };
        for (; !q.Eof(); q.Next()) {
            TSvodRow r;
            r.Id = q.Fields()[0].AsInteger();
            // The list is applied here and not in the statement, which keeps the statement the
            // same for any number of ids. An id that the period does not have is passed over
            // without a refusal.
            if (!listed.contains(r.Id)) continue;
            TAmortMarkArgs& g = r.Group;
            g.BySummary = true;
            g.Period = period.trimmed();
            g.ChZt = text(1);
            g.ChtAmo = text(2);
            g.Otdel = text(4);
            // As in MarksOf, null becomes an empty text and zero becomes "0", so that the two
            // groups stay apart.
            g.Subcod = q.Fields()[5].IsNull() ? QString() : QString::number(q.Fields()[5].AsInteger());
            g.Shpz = text(6);
            g.Mol = text(7);
            g.OnlyUnmarked = true;
            r.Line.ChZt = g.ChZt;
            r.Line.ChtAmo = g.ChtAmo;
            r.Line.Sum = q.Fields()[3].AsFloat();
            r.Line.Otdel = g.Otdel;
            r.Line.Mol = g.Mol;
            r.Line.Shpz = g.Shpz;
            r.NomProv = q.Fields()[8].IsNull() ? 0 : q.Fields()[8].AsInteger();
            // A summary split by department is that of OC_AMORT, any other that of OC_AMORT_CH.
            r.FromAmort = text(9).startsWith(u'+');
            rows.push_back(std::move(r));
        }
    }

    TAmortMarker marker;
    std::vector<TPostingUnit> units;
    units.reserve(rows.size());
    for (const TSvodRow& r : rows) {
        TPostingUnit unit;
        // Debit 20, credit 02 and department 5 give "Дт 20 Кт 02, подразделение 5"; keys that are
        // empty are left out.
        unit.Name = T(Txt::SvodDebit) + r.Line.ChZt + T(Txt::SvodCredit) + r.Line.ChtAmo;
        if (!r.Group.Otdel.isEmpty()) unit.Name += T(Txt::SvodDept) + r.Group.Otdel;
        if (!r.Group.Subcod.isEmpty()) unit.Name += T(Txt::SvodGroup) + r.Group.Subcod;
        if (!r.Group.Shpz.isEmpty()) unit.Name += T(Txt::SvodShpz) + r.Group.Shpz;
        if (!r.Group.Mol.isEmpty()) unit.Name += T(Txt::SvodMol) + r.Group.Mol;
        unit.Document = QString::number(r.Id);
        // A mark whose operation the journal has lost does not refuse the row. Its identifier goes
        // into `replaces`, so that the new marks may overwrite it in the group's rows and in the
        // summary row.
        const bool stale = r.NomProv > 0 && !GetOCEntries().IsEntryInJournal(r.NomProv);
        if (r.NomProv > 0 && !stale)
            unit.Refusal = T(Txt::AlreadyPosted);
        else if (r.Line.ChZt.isEmpty() || r.Line.ChtAmo.isEmpty())
            unit.Refusal = T(Txt::SvodNoAccount);
        const qint32 replaces = stale ? r.NomProv : 0;
        // The rows of its group that the summary was built from: all of them take the
        // operation's marks, or the row is not posted.
        const QString source = r.FromAmort ? kAmort : kAmortCh;
        // Counted before any unit is posted, as the measure for the check in Marks. A refused unit
        // needs no count, because its callback is never run.
        const int expected = unit.Refusal.isEmpty() ? CountAmortRows(source, r.Group) : 0;
        // The row, `replaces` and `expected` are copied because they end with each round of the
        // loop; the marker, the description and the names are held by reference and last until
        // PostUnits returns.
        unit.Marks = [&, r, replaces, expected](qint32 nom, qint32 prov) {
            TAmortMarkArgs a = r.Group;
            a.Nom = nom;
            a.NomProv = prov;
            a.Replaces = replaces;
            int amortRows = 0;
            const int all = marker.Mark(a, &amortRows);
            // Mark returns the rows of both tables together and those of OC_AMORT apart: 12 in all
            // with 5 in OC_AMORT leave 7 for OC_AMORT_CH.
            const int covered = r.FromAmort ? amortRows : all - amortRows;
            if (covered < expected) throw Exception(T(Txt::SvodRowsPosted));
            TQuery q;
            q.DatabaseName = svod.Database;
            // The condition tests the marks again at the moment of writing: the row must be
            // unmarked or still carry the stale identifier. With nothing to replace, OLD is 0 and
            // adds nothing to the test for zero.
            q.SQL = QStringList{QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + name("NOM") + QStringLiteral(" = :NOM, ") +
                                name("NOM_PROV") + QStringLiteral(" = :NOM_PROV WHERE ") + name("ID") + QStringLiteral(" = :ID AND (") +
                                name("NOM_PROV") + QStringLiteral(" IS NULL OR ") + name("NOM_PROV") + QStringLiteral(" = 0 OR ") +
                                name("NOM_PROV") + QStringLiteral(" = :OLD)")};
            q.ParamByName(QStringLiteral("NOM")).SetAsInteger(nom);
            q.ParamByName(QStringLiteral("NOM_PROV")).SetAsInteger(prov);
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(r.Id);
            q.ParamByName(QStringLiteral("OLD")).SetAsInteger(replaces);
            q.ExecSQL();
            // Posted meanwhile from another workstation: its operation stands alone.
            if (q.RowsAffected() < 1) throw Exception(T(Txt::AlreadyPosted));
            return covered;
        };
        unit.Lines.push_back(r.Line);
        units.push_back(std::move(unit));
    }
    std::size_t at = 0;
    return PostUnits(date, [&](TPostingUnit& unit) {
        if (at == units.size()) return false;
        // Each unit is moved out once, together with its callback, so its lines are not held
        // twice.
        unit = std::move(units[at++]);
        return true;
    }, QString());
}

// Posts without a typical operation, under the wait window, and then shows the protocol. If the
// run ends with an exception the assignment does not take place, and the empty result is returned
// without a protocol.
TAmortRowsPosting PostAmortPeriodRows(const QString& period, const QList<qint32>& rows)
{
    TAmortRowsPosting result;
    if (!UnderWait([&] { result = PostAmortRows(period, rows, QString()); })) return result;
    // Only an empty list gets the text about nothing to post; a list refused as a whole shows a
    // count of 0, followed by the reasons.
    ShowPostingProtocol(rows.isEmpty() ? T(Txt::PeriodNothing) : T(Txt::PeriodPosted).arg(result.Operations).arg(result.Rows), result);
    return result;
}

// Does the same for summary rows. The two counts differ in kind: operations are summary rows
// posted, rows are the amortisation rows they cover, so 3 operations can come with 40 rows.
TAmortRowsPosting PostAmortSummaryRows(const QString& period, const QList<qint32>& ids)
{
    TAmortRowsPosting result;
    if (!UnderWait([&] { result = PostSummaryRows(period, ids); })) return result;
    ShowPostingProtocol(ids.isEmpty() ? T(Txt::SvodNothing) : T(Txt::SvodPosted).arg(result.Operations).arg(result.Rows), result);
    return result;
}

void InstallOCProvEntries()
{
    // Static because SetOCEntries is given its address, which has to stay valid after this call; a
    // second call installs the same object.
    static TOCProvEntries entries;
    SetOCEntries(&entries);
}
