/*
 * Decides what becomes of the journal operation behind an accounting document when its posting is
 * cancelled, the document is deleted or it is posted again. ProvDokAction runs one TDecision,
 * which reads the document's mark, loads the journal lines with that number and questions the
 * operator; in the cancel and delete modes Finish then does the database work. The caller's
 * TDelProv is the shared state: it brings keys in and carries the chosen operation, the line ids
 * and the locks out. ShowProvForm takes the same TDelProv and opens the operation it names for
 * editing or viewing.
 */
#include "tables/tbl_messages.h"
#include "accounting/prov_dok_action.h"

#include "accounting/doc_types.h"
#include "accounting/gx_class.h"
#include "accounting/gx_journal.h"
#include "accounting/gx_noms.h"
#include "accounting/gx_journal_ops.h"
#include "accounting/journal_params.h"
#include "accounting/oplata_marks.h"
#include "accounting/post_doc.h"
#include "accounting/prov_numbers.h"
#include "common/mvalue.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/message_boxes.h"
#include "common/month_texts.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QDate>

#include <array>
#include <map>
#include <vector>

namespace {

// The texts of the decision, each in one place.
namespace T {
constexpr char16_t TitleCancel[] = u"Отмена проводки";
constexpr char16_t TitleDelete[] = u"Удаление документа";
constexpr char16_t TitlePost[] = u"Проводка документа";
constexpr char16_t NotFoundRow[] = u"Документ не найден в базе данных";
constexpr char16_t NoPlaceHead[] = u"В описании таблицы с псевдонимом ";
constexpr char16_t NoPlaceTail[] = u"\nнет поля, соответствующего элементу ";
constexpr char16_t RemovedByOther[] = u"Проводка уже удалена другим оператором";
constexpr char16_t NotPosted[] = u"Документ не был проведен в ЖХО";
constexpr char16_t NoNumber[] = u"Не задан номер документа";
constexpr char16_t BadJournal[] = u"Неверно описана таблица с псевдонимом ";
constexpr char16_t DoneSuffix[] = u" в ЖХО";
constexpr char16_t DoneByOther[] = u" другим оператором";
// The optional items start with a line break because they are appended to a choice list whose
// items are separated by line breaks. An option that is not offered is an empty string, so it
// drops out and the later items move up by one; the index arithmetic in Decide depends on this.
constexpr char16_t AltCancel[] = u"\nТолько снять отметку о проводке";
constexpr char16_t AltDelete[] = u"\nДокумент удалить, проводки оставить";
constexpr char16_t AltPost[] = u"\nДобавить новую хоз.операцию";
constexpr char16_t EditOld[] = u"\nРедактировать старую операцию";
constexpr char16_t ChooseEdit[] = u"\nВыбрать операцию и редактировать";
constexpr char16_t ViewOld[] = u"\nПросматривать старую операцию";
constexpr char16_t WasPosted[] = u"Документ был проведен";
constexpr char16_t AlreadyPosted[] = u"Документ уже был проведен";
constexpr char16_t Several[] = u"Документ упоминается в нескольких операциях c номером ";
constexpr char16_t ChooseToDelete[] = u"Выбрать операцию для удаления";
constexpr char16_t PickTitle[] = u"Выбор операции с номером ";
constexpr char16_t PickedAbsent[] = u"В выбранной операции документ не упоминается.";
constexpr char16_t OperNumber[] = u"Номер операции ";
constexpr char16_t MeetsIn[] = u" встречается в ";
constexpr char16_t LineForms[] = u"@ строке;@ строках";
constexpr char16_t OfSettlements[] = u"\nжурнала взаиморасчетов по этому документу";
constexpr char16_t MarkWillGo[] = u".\nПри удалении проводки отметка о проводке\nбудет исключена из журнала взаиморасчетов";
constexpr char16_t OperWithNumber[] = u"Операция с номером ";
constexpr char16_t NotInJournal[] = u" не найдена в ЖХО.\n";
constexpr char16_t AskCancel[] = u"Будем снимать отметку о проводке?";
constexpr char16_t AskDeleteDoc[] = u"Будем удалять документ без корректировки ЖХО?";
constexpr char16_t AskRepost[] = u"Будем проводить документ повторно?";
constexpr char16_t OtherUser[] = u"Проводка по документу не может быть удалена,\nтак как она принадлежит другому пользователю.";
constexpr char16_t DeleteDocAnyway[] = u"\nБудем удалять документ без корректировки ЖХО?";
constexpr char16_t BeforePeriod[] = u"Дата проводки - до начала отчетного периода.";
constexpr char16_t AfterPeriod[] = u"Дата проводки - после конца отчетного периода.";
constexpr char16_t CannotDelete[] = u"\nПроводка по документу не может быть удалена.";
constexpr char16_t CannotEdit[] = u"\nТакую операцию редактировать запрещено.";
constexpr char16_t ViewOldChoice[] = u"Просматривать старую операцию\nДобавить новую хоз.операцию";
constexpr char16_t InOper[] = u"В операции ";
constexpr char16_t From[] = u" от ";
constexpr char16_t SeveralDocs[] = u" упомянуто несколько документов";
constexpr char16_t OnlyOwnLines[] = u"Удалить только нужные строки операции\nУдалить всю операцию деликом";
constexpr char16_t AskDateDelete[] = u"\nУдалить операцию с такой датой?";
constexpr char16_t DateDelete[] = u"Удалить операцию с такой датой";
constexpr char16_t DeleteOper[] = u"Удалить операцию с номером ";
constexpr char16_t YearSuffix[] = u" г.";
constexpr char16_t LockDelProv[] = u"Удаление проводки";
constexpr char16_t LockDelDoc[] = u"Удаление документа";
constexpr char16_t LockRepost[] = u"Повторная проводка";
constexpr char16_t LockUnmark[] = u"Снятие отметки о проводке";
constexpr char16_t MarkMayStay[] = u"Отметка о проводке может сохраниться";
// Our texts: a mark that another operator changed meanwhile is never overwritten.
constexpr char16_t MarkChanged[] = u"Отметка о проводке документа изменена другим оператором";
// ShowProvForm.
constexpr char16_t NoScrForm[] = u"Не задана экранная форма в описании табличной формы ";
constexpr char16_t LockView[] = u"Просмотр проводки";
constexpr char16_t LockEdit[] = u"Редактирование проводки";
constexpr char16_t MovingMarks[] = u"Отметка в журнале взаиморасчетов";
}  // namespace T

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// The five settings of the decision; cfg_dates_warn is read through DatesWarnLevels alone and
// kfg_gkflag written by DeleteProv.
struct TSettings {
    // These defaults apply when there is no parameter database and agree with the defaults in the
    // descriptors below: no authorization, quarterly periods, first quarter of 1999.
    bool Autor = false;
    int OtP = 1;
    QString Perd = QStringLiteral("19991");
};

// The records are static because Resolve may return a pointer to one of them, and ReadSettings
// goes on using that pointer after the call.
std::array<TDescript, 2>& DecisionParams()
{
    static std::array<TDescript, 2> records = {
        TDescript(QStringLiteral("cfg_autor"), QStringLiteral("Авторизация доступа к базе данных"), ckBoolean, false,
                  QStringLiteral("False")),
        TDescript(QStringLiteral("cfg_DelProvDok"), QStringLiteral("Разрешить удаление документа без корректировки ЖХО"),
                  ckInteger, true, QStringLiteral("0")),
    };
    return records;
}
std::array<TDescript, 2>& PeriodParams()
{
    static std::array<TDescript, 2> records = {
        TDescript(QStringLiteral("kfg_ot_p"), QStringLiteral("Размер отчетного периода: 0-месяц, 1-квартал"), ckInteger,
                  false, QStringLiteral("1")),
        TDescript(QStringLiteral("kfg_perd"), QStringLiteral("Текущий отчетный период (ггггмм-месяц, ггггк-квартал)"),
                  ckString, false, QStringLiteral("19991")),
    };
    return records;
}

// The parameter database's own record of a code, else ours registered once.
TDescript* Resolve(TDescript& own)
{
    // With no database the own record is returned unregistered, so the result is never null. A
    // record the database already knows wins over ours, and that lookup also keeps a second call
    // from registering the same code twice.
    TConfigDB* db = GetConfigDB();
    if (!db) return &own;
    if (TDescript* known = db->FindDescript(own.Name, 1)) return known;
    db->RegisterDescripts(&own, 1);
    return &own;
}

// Reads all descriptors in one ReadDescriptList call and converts them afterwards. delProvDok
// stays 0 unless withDelProv is set, which Run does for pdDelete alone; Decide therefore treats a
// nonzero value as permission to delete the document and leave the journal as it is.
TSettings ReadSettings(bool withDelProv, int& delProvDok)
{
    TSettings s;
    delProvDok = 0;
    TConfigDB* db = GetConfigDB();
    if (!db) return s;
    TDescript* autor = Resolve(DecisionParams()[0]);
    TDescript* otP = Resolve(PeriodParams()[0]);
    TDescript* perd = Resolve(PeriodParams()[1]);
    std::vector<TDescript*> list = {autor, otP, perd};
    TDescript* delProv = withDelProv ? Resolve(DecisionParams()[1]) : nullptr;
    if (delProv) list.push_back(delProv);
    db->ReadDescriptList(list);
    s.Autor = autor->Value.AsBool();
    s.OtP = otP->Value.AsInteger();
    s.Perd = perd->Value.AsString().trimmed();
    if (delProv) delProvDok = delProv->Value.AsInteger();
    return s;
}

// Accepts a date column in whatever form the driver returns it: a date, a date with time, or text.
// Text is tried as ISO on its first ten characters, so "2024-03-05 10:00:00" gives 5 March 2024,
// and then through TMDate::Parse. Null and unreadable values both become an empty date.
TMDate DateOfField(const TField& field)
{
    if (field.IsNull()) return {};
    const QVariant v = field.Value();
    if (v.typeId() == QMetaType::QDate) return TMDate(FromQDate(v.toDate()), false);
    if (v.typeId() == QMetaType::QDateTime) return TMDate(FromQDate(v.toDateTime().date()), false);
    const QString text = v.toString().trimmed();
    if (const QDate iso = QDate::fromString(text.left(10), Qt::ISODate); iso.isValid()) return TMDate(FromQDate(iso), false);
    bool ok = false;
    const TMDate parsed = TMDate::Parse(text, ok);
    return ok ? parsed : TMDate();
}

// The result is eight characters wide even for an empty date. ReadLines appends a number of
// varying length to it, and the fixed width keeps two different date and number pairs from
// producing the same key.
QString KeyDate(const TMDate& date)
{
    return date.IsEmpty() ? QStringLiteral("00000000") : ToQDate(date.DateTime()).toString(QStringLiteral("yyyyMMdd"));
}

qint32 IntOfField(const TField& field) { return field.IsNull() ? 0 : qint32(field.AsInteger()); }

// The first and last day of the reporting period of kfg_ot_p and kfg_perd.
void ReportingPeriod(const TSettings& s, TMDate& first, TMDate& last)
{
    // The first four characters are the year and the rest is a month or a quarter. A quarter
    // becomes its first month by 3n-2: "19991" gives month 1 and "19994" gives month 10.
    const int year = s.Perd.left(4).toInt();
    int n = s.Perd.mid(4).toInt();
    if (s.OtP != 0) n = 3 * n - 2;
    // The clamp keeps the month valid when the tail is empty or out of range: an empty tail reads
    // as 0 and ends up as January.
    const QDate start(year, std::clamp(n, 1, 12), 1);
    first = TMDate(FromQDate(start), false);
    // Steps past the end of the period, then goes back to the day before the first of the month
    // reached. From 1 January 1999, 93 days lead to 4 April, so the last day is 31 March; from 1
    // February 1999, 31 days lead to 4 March and give 28 February. A quarter has at most 92 days
    // and a month at most 31, so the step always leaves the period.
    const QDate beyond = start.addDays(s.OtP != 0 ? 93 : 31);
    last = TMDate(FromQDate(QDate(beyond.year(), beyond.month(), 1).addDays(-1)), false);
}

// Holds the replaceable operation chooser in a function-local static, created on first use. While
// it is empty, Decide falls back to LookupOperation.
TGxOperPicker& Picker()
{
    static TGxOperPicker picker;
    return picker;
}

// The look-up window of "G_X" over the lines of the number.
bool LookupOperation(const QString& title, qint32 nom, TMDate& date, qint32& nomProv)
{
    TXTable table;
    TRestrictInfo restriction;
    TTblInfo gx;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    restriction.KeyField[0] = gx.FieldNameByAlias(QStringLiteral("NOM"));
    restriction.KeyVal[0] = QString::number(nom);
    restriction.NumKeyFields = 1;
    restriction.NumKeyVals = 1;
    restriction.Caption = title;
    if (!GetTfMan()->LookupEx(nullptr, table, nullptr, &restriction, QStringLiteral("G_X"))) return false;
    date = DateOfField(table.FieldByAlias(QStringLiteral("DATA_D")));
    nomProv = IntOfField(table.FieldByAlias(QStringLiteral("NOM_PROV")));
    return true;
}

// One run of the decision.
class TDecision {
public:
    // A data set that is not a TXTable is dropped, so Run skips ReadDocument. In that case the
    // caller must already have put the number, document type and document number into prov,
    // because the journal search works from those.
    TDecision(TDelProv& prov, int mode, TTblInfo& gx, TDataSet* docSet, TWaitBox* wait, bool decideOnly)
        : p(prov), mode(mode), gx(gx), docSet(docSet), wait(wait), decideOnly(decideOnly)
    {
        title = S(mode == pdCancel ? T::TitleCancel : mode == pdDelete ? T::TitleDelete : T::TitlePost);
        reg = dynamic_cast<TXTable*>(docSet);
        if (!reg) this->docSet = nullptr;
    }

    int Run();

private:
    // Messages hide the caller's wait window and show it again when the decision goes on.
    void Hide()
    {
        if (wait) wait->SetVisible(false);
    }
    void Show()
    {
        if (wait) wait->SetVisible(true);
    }
    void Info(const QString& text)
    {
        Hide();
        InfoBox(title, text);
    }
    void Warn(const QString& text)
    {
        Hide();
        WarningBox(title, text);
    }
    // The wait window comes back only after Yes. Every caller turns a refusal into result 2, so
    // the window stays hidden then.
    bool YesNo(const QString& text, bool warning)
    {
        Hide();
        const int answer =
            GetPrompts().Message(warning ? TMsgKind::Warning : TMsgKind::Confirmation, title, text, mbYes | mbNo, mrYes);
        if (answer == mrYes) Show();
        return answer == mrYes;
    }
    // Returns the zero-based index of the chosen item, or a negative value when the operator backs
    // out; only a real choice brings the wait window back.
    int Choice(const QString& text, const QString& items, int defaultIndex)
    {
        Hide();
        const int chosen = AskChoice(title, text, items, defaultIndex);
        if (chosen >= 0) Show();
        return chosen;
    }
    // Builds one message out of several findings: "A" followed by "B" becomes "A.", a line break
    // and "B". An empty prompt gets no separator, so the first finding starts cleanly.
    void Continue(const QString& text)
    {
        if (!prompt.trimmed().isEmpty()) prompt += QStringLiteral(".\n");
        prompt += text;
    }
    QString NoPlace(const QString& place) const
    {
        return S(T::NoPlaceHead) + (reg ? reg->TblInfo().Alias : QString()) + S(T::NoPlaceTail) + place + u'.';
    }

    bool ReadDocument(int& result);
    bool ReadLines();
    int Decide();
    int Finish(int result);
    void ClearMark();

    // A reference to the caller's record, so the date, line number, ids and locks set during the
    // run are visible to the caller afterwards.
    TDelProv& p;
    int mode;
    TTblInfo& gx;
    TDataSet* docSet;
    TXTable* reg = nullptr;
    TWaitBox* wait;
    // When set, Finish returns the decision without touching the database and without releasing
    // locks; locks taken in Decide are then still held when ProvDokAction returns.
    bool decideOnly;
    QString title;
    QString prompt;
    QString doneSuffix = S(T::DoneSuffix);
    TSettings settings;
    int delProvDok = 0;
    // Whether the final confirmation is still due. It starts from p.Ask and is switched off once
    // the operator has answered a question that already settles the removal.
    bool ask = true;
    // Set after the operator has chosen an operation by hand; ReadLines then searches by that
    // operation's keys instead of by the number alone.
    bool picked = false;
    // Of the lines read.
    bool found = false, several = false, mixed = false;
    // Key of the operation found first: its date as yyyyMMdd followed by the prefix of its line
    // number. Lines with equal keys belong to one operation.
    QString opKey;
    // Line ids grouped by operation key, other documents' lines included; this is the source for
    // removing the whole operation.
    std::map<QString, std::vector<qint32>> keyLines;
    // Ids of this document's own lines within the opKey operation, used when only those lines are
    // to go.
    std::vector<qint32> ownLines;
    QStringList owners;  // USR of every own line, blanks included
    bool hasUsr = false;
    // Of the document.
    bool fresh = false;
    QString nomField, idField, typField, nomDField;
};

// Fills p with the document's keys. On false, result holds the code to return: 7 when there is no
// posting to deal with and the mode is not cancel, otherwise 2 after a message. An unusable
// register description or a vanished row is thrown and reported by ProvDokAction.
bool TDecision::ReadDocument(int& result)
{
    const TTblInfo& info = reg->TblInfo();
    const TTblField* fTyp = info.FindFieldByArrayElement(QStringLiteral("DOC@TYP_D"));
    const TTblField* fNomD = info.FindFieldByArrayElement(QStringLiteral("DOC@NOM_D"));
    const TTblField* fNom = info.FindFieldByArrayElement(QStringLiteral("DOC@NOM"));
    const TTblField* fId = info.FindFieldByArrayElement(QStringLiteral("DOC@ID"));
    if (fTyp) typField = fTyp->FieldName;
    if (fNomD) nomDField = fNomD->FieldName;
    if (fNom) nomField = fNom->FieldName;
    if (fId) idField = fId->FieldName;
    TDataSet* source = reg;
    // A row that is merely being browsed may be out of date, so it is read again from the database
    // by its id. In any other state, such as editing or inserting, the register's own buffer is
    // used and fresh stays false.
    if (reg->State() == dsBrowse && !reg->IsEmpty()) {
        if (!fId) throw Exception(NoPlace(QStringLiteral("DOC@ID")));
        // The query is kept in p and only reopened with another id on later runs, so the SQL text
        // is built once per TDelProv.
        if (!p.DocQuery) {
            const int kind = info.EffectiveServerKind();
            p.DocQuery = std::make_unique<TQuery>();
            p.OwnsDocQuery = true;
            p.DocQuery->DatabaseName = info.Database;
            p.DocQuery->SQL = QStringList{QStringLiteral("SELECT * FROM ") + SqlIdentifier(info.PhysicalName, kind, true) +
                                          QStringLiteral(" WHERE ") + SqlIdentifier(idField, kind) + QStringLiteral("=:ID")};
        }
        TQuery& q = *p.DocQuery;
        q.Close();
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(IntOfField(reg->FieldByName(idField)));
        q.Open();
        if (q.IsEmpty()) throw Exception(S(T::NotFoundRow));
        source = &q;
        fresh = true;
    }
    prompt.clear();
    // Without a field for the operation number the register cannot tell whether a document is
    // posted. Deleting and posting then go on with 7, while cancelling has nothing to act on and
    // stops.
    if (!fNom) {
        if (mode != pdCancel) {
            result = 7;
            return false;
        }
        Info(NoPlace(QStringLiteral("DOC@NOM")));
        result = 2;
        return false;
    }
    p.Nom = IntOfField(source->FieldByName(nomField));
    // Comparing the number on screen with the one just read shows what happened in between. Screen
    // 125 and database 0 mean that another operator removed the posting; screen 0 and database 125
    // mean that another operator made it, which changes the suffix of the later prompt.
    const qint32 onScreen = IntOfField(reg->FieldByName(nomField));
    if (p.Nom == 0) {
        if (mode != pdCancel) {
            result = 7;
            return false;
        }
        Info(S(fresh && onScreen != 0 ? T::RemovedByOther : T::NotPosted));
        result = 2;
        return false;
    }
    if (fresh && onScreen == 0) doneSuffix = S(T::DoneByOther);
    if (!fTyp || !fNomD) {
        Warn(NoPlace(fTyp ? QStringLiteral("DOC@NOM_D") : QStringLiteral("DOC@TYP_D")));
        result = 2;
        return false;
    }
    // Type and number together identify the document in the journal lines, so a missing type or a
    // blank number ends the run before any search.
    p.DocType = IntOfField(source->FieldByName(typField));
    if (p.DocType == 0) {
        Warn(TblTextOf(TblText::NoDocType));
        result = 2;
        return false;
    }
    p.DocNumber = source->FieldByName(nomDField).AsString().trimmed();
    if (p.DocNumber.isEmpty()) {
        Warn(S(T::NoNumber));
        result = 2;
        return false;
    }
    if (fId) p.DocId = IntOfField(source->FieldByName(idField));
    return true;
}

// Loads the candidate journal lines and sorts them into operations, marking which belong to this
// document. It resets all its results first because Decide calls it again after a manual pick. It
// also overwrites p.Date and p.NomProv with those of the first own line. It always returns true;
// failures leave as exceptions.
bool TDecision::ReadLines()
{
    found = several = mixed = false;
    opKey.clear();
    keyLines.clear();
    ownLines.clear();
    owners.clear();
    const int kind = gx.EffectiveServerKind();
    const TTblField* usr = gx.FindField(QStringLiteral("USR"));
    const TTblField* idD = gx.FindField(QStringLiteral("ID_D"));
    // Without a USR column there are no owners to compare, and Decide skips the check for other
    // users' lines.
    hasUsr = usr != nullptr;
    auto name = [&](const char* alias) { return SqlIdentifier(gx.FieldNameByAlias(QLatin1String(alias)), kind); };
    const QString nomProv = name("NOM_PROV");
    // The column order matters because the rows are read by position: 0 date, 1 line number, 2
    // document type, 3 document number, then the optional USR and ID_D.
    QString sql = QStringLiteral("SELECT ") + name("DATA_D") + u',' + nomProv + u',' + name("TIP_D") + u',' + name("NOM_D") +
                  (usr ? u',' + SqlIdentifier(usr->FieldName, kind) : QString()) +
                  (idD ? u',' + SqlIdentifier(idD->FieldName, kind) : QString()) + QStringLiteral(" FROM ") +
                  SqlIdentifier(gx.PhysicalName, kind, true) + QStringLiteral(" WHERE ");
    TQuery q;
    q.DatabaseName = gx.Database;
    if (picked) {
        sql += GxProvWhere(gx, p.Nom, p.NomProv, p.Date);
    } else {
        sql += name("NOM") + QStringLiteral("=:NOM");
        if (p.NomProv != 0)
            sql += QStringLiteral(" AND ") + nomProv + QStringLiteral(">=:LO AND ") + nomProv + QStringLiteral("<:HI");
    }
    // With the earliest date and number first, the first own line met selects the earliest
    // operation that mentions the document.
    sql += QStringLiteral(" ORDER BY ") + name("DATA_D") + u',' + nomProv;
    q.SQL = QStringList{sql};
    if (!picked) {
        q.ParamByName(QStringLiteral("NOM")).SetAsInteger(p.Nom);
        if (p.NomProv != 0) {
            // Lines of one operation share a number prefix, so a known line number narrows the
            // search to a half-open range. For prefix 12 it runs from 12 * kProvRangeSize up to,
            // but not including, 13 * kProvRangeSize.
            const int prefix = ProvNumPrefix(p.NomProv);
            q.ParamByName(QStringLiteral("LO")).SetAsInteger(prefix * kProvRangeSize);
            q.ParamByName(QStringLiteral("HI")).SetAsInteger((prefix + 1) * kProvRangeSize);
        }
    }
    q.Open();
    // Per operation: 1 means only own lines so far, 2 only lines of other documents, 3 both. Once
    // at 3 the value no longer changes.
    std::map<QString, int> kinds;
    const int usrAt = usr ? 4 : -1;
    // ID_D sits at position 5 behind USR, or at 4 when there is no USR column.
    const int idDAt = idD ? (usr ? 5 : 4) : -1;
    for (; !q.Eof(); q.Next()) {
        const qint32 tip = IntOfField(q.Fields()[2]);
        // With a blank document number every line is skipped, found stays false and Decide goes on
        // to the question about a missing operation.
        if (tip == 0 || p.DocNumber.trimmed().isEmpty()) continue;
        const TMDate date = DateOfField(q.Fields()[0]);
        const qint32 id = IntOfField(q.Fields()[1]);
        const QString key = KeyDate(date) + QString::number(ProvNumPrefix(id));
        const qint32 rowDocId = idDAt >= 0 ? IntOfField(q.Fields()[idDAt]) : 0;
        // Ids count against a match only when both sides have one. A journal line without an id
        // still belongs to the document if type and number agree, while two different nonzero ids
        // separate documents that share a number.
        const bool own = tip == p.DocType && q.Fields()[3].AsString().trimmed() == p.DocNumber.trimmed() &&
                         !(p.DocId != 0 && rowDocId != 0 && p.DocId != rowDocId);
        keyLines[key].push_back(id);
        int& k = kinds[key];
        if (!own) {
            if (k == 0) k = 2;
            else if (k == 1) {
                // An operation reaches 3 only if it holds an own line. When several is false, all
                // own lines lie in the opKey operation, so mixed then describes exactly that
                // operation.
                k = 3;
                mixed = true;
            }
            continue;
        }
        if (!found) {
            found = true;
            opKey = key;
            p.Date = date;
            p.NomProv = id;
        } else if (key != opKey) {
            several = true;
        }
        if (key == opKey) {
            ownLines.push_back(id);
            if (usrAt >= 0) owners << q.Fields()[usrAt].AsString().trimmed();
        }
        if (k == 0) k = 1;
        else if (k == 2) {
            k = 3;
            mixed = true;
        }
    }
    q.Close();
    return true;
}

// Order of work: the document, the journal description, the settings, then the questions. The
// settings are read only once a posting is known to be worth examining.
int TDecision::Run()
{
    int result = 6;
    ask = p.Ask;
    if (docSet) {
        if (!ReadDocument(result)) return result;
    }
    // An empty description is filled in place, so the caller's gxInfo is loaded afterwards too.
    // The five aliases are checked next because ReadLines builds its SQL from them.
    if (gx.Alias.trimmed().isEmpty()) GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    for (const char* alias : {"NOM", "NOM_PROV", "DATA_D", "TIP_D", "NOM_D"})
        if (!gx.FindField(QLatin1String(alias))) {
            Warn(S(T::BadJournal) + gx.Alias);
            return 2;
        }
    settings = ReadSettings(mode == pdDelete, delProvDok);
    return Decide();
}

// Goes through the checks in a fixed order and leaves at the first that settles the matter. result
// starts as 6, removal, and becomes 1 when the operator picks an operation to edit. Backing out of
// a question gives 2.
int TDecision::Decide()
{
    int result = 6;
    const QString altItem = S(mode == pdCancel ? T::AltCancel : mode == pdDelete ? T::AltDelete : T::AltPost);
    // Only posting with AllowEditOld offers the items for editing or viewing the old operation; in
    // all other cases these strings are empty and vanish from the lists.
    const bool editable = mode == pdPost && p.AllowEditOld;
    const QString editOldItem = editable ? S(T::EditOld) : QString();
    const QString chooseEditItem = editable ? S(T::ChooseEdit) : QString();
    const QString viewOldItem = editable ? S(T::ViewOld) : QString();
    const QString nomText = QString::number(p.Nom);
    // Normally one pass. If the document occurs in several operations, the operator picks one and
    // the lines are read again for that pick, so that found, mixed and the id lists describe it
    // alone.
    for (;;) {
        try {
            ReadLines();
        } catch (const EAbort&) {
            return 2;
        } catch (const std::exception& e) {
            Hide();
            ShowAppException(e);
            return 2;
        }
        prompt = mode == pdCancel ? QString() : S(mode == pdDelete ? T::WasPosted : T::AlreadyPosted) + doneSuffix;
        if (!several) break;
        prompt = S(T::Several) + nomText;
        const int chosen = Choice(prompt, S(T::ChooseToDelete) + chooseEditItem + altItem, 0);
        if (chosen < 0) return 2;
        // The last item is at index 2 when the edit item is present and at 1 when it is not.
        const int altIndex = chooseEditItem.isEmpty() ? 1 : 2;
        if (chosen == altIndex) return Finish(7);
        if (chosen == 1 && !chooseEditItem.isEmpty()) result = 1;
        qint32 nomProv = 0;
        TMDate date;
        bool chose = false;
        try {
            Hide();
            const QString pickTitle = S(T::PickTitle) + nomText;
            // An installed picker replaces the look-up window; both give back the date and line
            // number that identify the operation.
            chose = Picker() ? Picker()(pickTitle, p.Nom, date, nomProv) : LookupOperation(pickTitle, p.Nom, date, nomProv);
        } catch (const EAbort&) {
            return 2;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return 2;
        }
        if (!chose) return 2;
        Show();
        p.Date = date;
        p.NomProv = nomProv;
        picked = true;
        // Picking the operation by hand already counts as the confirmation, so the final question
        // is dropped.
        ask = false;
    }
    // 9.1
    if (picked && !found) {
        // The operator may pick an operation with the right number that does not mention this
        // document; nothing is changed in that case.
        Info(S(T::PickedAbsent));
        return 2;
    }
    // 9.2 The settlement lines.
    if ((mode == pdCancel || mode == pdPost) && p.WhereOpl != 0) {
        // A negative WhereOpl means not determined yet: it is taken from the document type's
        // description and stored in p. Zero means there are no settlement marks to count, and a
        // positive value starts the count.
        if (p.WhereOpl < 0) {
            TReeInfo ree;
            qint32 type = p.DocType;
            Hide();
            // The type reader has told why; nothing goes on with marks never counted.
            if (!GetReeInfo(type, 0, ree)) return 2;
            Show();
            p.WhereOpl = ree.WHERE_OPL;
        }
        if (p.WhereOpl > 0) {
            if (!CountOplataMarks(p, wait)) return 2;
            if (p.OplataCount > 0) {
                Continue(S(T::OperNumber) + nomText + S(T::MeetsIn) + PluralFormText(S(T::LineForms), p.OplataCount) +
                         S(T::OfSettlements));
                if (found) prompt += S(T::MarkWillGo);
                // Existing settlement marks make a new operation a sensible alternative to
                // replacing the old one, so later questions include it and preselect it in several
                // places.
                if (editable) p.OfferNewOper = true;
            }
        }
    }
    // 9.3 The operation missing.
    if (!found) {
        Continue(S(T::OperWithNumber) + nomText + S(T::NotInJournal) +
                 S(mode == pdCancel ? T::AskCancel : mode == pdDelete ? T::AskDeleteDoc : T::AskRepost));
        // A hand-picked operation without the document has already ended above, so ask can be
        // false here only because the caller wanted no questions.
        if (!ask) return Finish(7);
        return Finish(YesNo(prompt, false) ? 7 : 2);
    }
    // 9.4 Another user's lines: every own line is checked, and a line without an owner is
    // nobody's, so only an administrator removes it.
    if (hasUsr && settings.Autor && CurrentUserKind() != ukAdministrator) {
        const QString me = GetTblServices().LogonUserName().trimmed();
        bool foreign = false;
        // One line that is blank or carries another name is enough to refuse removal. With owners
        // "anna" and "" the user anna is refused, because the blank line is not hers.
        for (const QString& owner : owners) foreign = foreign || owner.isEmpty() || owner != me;
        if (foreign) {
            Continue(S(T::OtherUser));
            // The refusal still leaves a way on where one exists: deleting just the document if
            // the setting allows it, or adding a new operation. Otherwise the text is shown and
            // the run stops.
            if (delProvDok != 0) return Finish(YesNo(prompt + S(T::DeleteDocAnyway), false) ? 7 : 2);
            if (p.OfferNewOper) return Finish(YesNo(prompt + altItem + u'?', false) ? 7 : 2);
            Info(prompt);
            return 2;
        }
    }
    // 9.5 The reporting period.
    TMDate first, last;
    ReportingPeriod(settings, first, last);
    const TDatesWarnLevels levels = DatesWarnLevels();
    TDateWarn level = TDateWarn::None;
    QString dateText;
    // Both borders belong to the period: a date equal to first or last produces no date text and
    // passes without a warning.
    if (p.Date < first) {
        level = levels.past;
        dateText = S(T::BeforePeriod);
    } else if (p.Date > last) {
        level = levels.future;
        dateText = S(T::AfterPeriod);
    }
    const bool editing = result == 1;
    // 9.6 A forbidden date.
    if (!dateText.isEmpty() && level == TDateWarn::Forbid) {
        if (!editing && viewOldItem.isEmpty()) {
            Continue(dateText + S(T::CannotDelete));
        } else {
            // While editing, the text gathered so far is dropped and only the date problem is
            // shown; otherwise the date text is added as a further sentence.
            prompt = (editing || prompt.trimmed().isEmpty() ? QString() : prompt + QStringLiteral(".\n")) + dateText +
                     S(T::CannotEdit);
        }
        if (delProvDok != 0) return Finish(YesNo(prompt + S(T::DeleteDocAnyway), false) ? 7 : 2);
        // A non-empty viewOldItem occurs only when posting, where Finish would return the code
        // unchanged, so this branch returns directly. Adding a new operation is preselected when
        // settlement marks exist.
        if (p.OfferNewOper && !viewOldItem.isEmpty()) {
            const int chosen = Choice(prompt, S(T::ViewOldChoice), p.OplataCount > 0 ? 1 : 0);
            if (chosen < 0) return 2;
            if (chosen == 0) {
                p.ViewOnly = true;
                return 1;
            }
            return 7;
        }
        if (!p.OfferNewOper && viewOldItem.isEmpty()) {
            Info(prompt);
            return 2;
        }
        if (!YesNo(prompt + (p.OfferNewOper ? altItem : viewOldItem) + u'?', false)) return 2;
        if (p.OfferNewOper) return 7;
        // The date forbids changes, so the old operation is opened for reading; ShowProvForm takes
        // its lock type and form mode from this flag.
        p.ViewOnly = true;
        return 1;
    }
    // 10.1 Several documents.
    bool ownOnly = false;
    const QString dateShown = p.Date.AsText();
    if (mixed && !editing) {
        Continue(S(T::InOper) + nomText + S(T::From) + dateShown + S(T::SeveralDocs));
        // Items 0 and 1 remove the own lines or the whole operation. The alternative follows at 2,
        // or at 3 when the edit item stands between them.
        const int altIndex = editOldItem.isEmpty() ? 2 : 3;
        const int chosen = Choice(prompt, S(T::OnlyOwnLines) + editOldItem + altItem,
                                  mode == pdPost && p.OplataCount > 0 ? altIndex : 0);
        if (chosen < 0) return 2;
        if (chosen >= 2) return Finish(chosen == 2 && !editOldItem.isEmpty() ? 1 : 7);
        ownOnly = chosen == 0;
        ask = false;
        // The answer has settled both the question and its text, so a later date warning starts
        // with an empty prompt.
        prompt.clear();
    }
    // 10.2 A date that warns.
    const bool offerMore = delProvDok != 0 || p.OfferNewOper;
    const QString moreItems = offerMore ? editOldItem + altItem : editOldItem;
    const int moreDefault =
        mode == pdPost && p.OfferNewOper && p.OplataCount > 0 ? (editOldItem.isEmpty() ? 1 : 2) : 0;
    // Translates a later list item into a result code. With the edit item present, 1 means edit
    // and 2 gives code 7; without it, 1 already gives 7.
    auto laterItem = [&](int chosen) { return chosen == 1 && !editOldItem.isEmpty() ? 1 : 7; };
    if (!dateText.isEmpty() && level != TDateWarn::None) {
        if (!prompt.trimmed().isEmpty()) prompt += QStringLiteral(".\n");
        // With nothing to offer besides removal, a plain yes or no is enough; otherwise the date
        // removal becomes the first item of a list.
        if (delProvDok == 0 && !p.OfferNewOper && editOldItem.isEmpty()) {
            prompt += dateText + S(T::AskDateDelete);
            if (!YesNo(prompt, true)) return 2;
            result = 6;
        } else {
            prompt += dateText;
            const int chosen = Choice(prompt, S(T::DateDelete) + moreItems, editing ? 1 : moreDefault);
            if (chosen < 0) return 2;
            if (chosen > 0) return Finish(laterItem(chosen));
        }
        ask = false;
    }
    // 10.3 The final question.
    if (ask) {
        const QString deleteText = S(T::DeleteOper) + nomText + S(T::From) + dateShown + S(T::YearSuffix);
        // A list is used as soon as there is an alternative to removal. With none, cancelling and
        // posting ask yes or no, and pdDelete asks nothing here.
        if (offerMore || !editOldItem.isEmpty()) {
            const int chosen = Choice(prompt, deleteText + moreItems, moreDefault);
            if (chosen < 0) return 2;
            if (chosen > 0) return Finish(laterItem(chosen));
        } else if (mode != pdDelete) {
            Continue(deleteText + u'?');
            if (!YesNo(prompt, true)) return 2;
        }
    }
    // 10.4 The lines to remove, from integers only.
    p.DeleteIds = ownOnly ? ownLines : keyLines[opKey];
    QStringList ids;
    for (qint32 id : p.DeleteIds) ids << QString::number(id);
    p.DeleteWhere = QStringLiteral(" WHERE ") + SqlIdentifier(gx.FieldNameByAlias(QStringLiteral("NOM_PROV")),
                                                              gx.EffectiveServerKind()) +
                    QStringLiteral(" IN (") + ids.join(u',') + u')';
    // 10.5 The locks.
    if (result == 6) {
        auto* del = new TLockOper(QStringLiteral("DEL_GX"),
                                  S(mode == pdCancel ? T::LockDelProv : mode == pdDelete ? T::LockDelDoc : T::LockRepost));
        del->Params << QStringLiteral("DOC@NOM=%1").arg(p.Nom) << QStringLiteral("DOC@DATA_D=") + p.Date.AsText();
        p.Locks.Add(del);
        // When posting, the lock operation is only placed in p.Locks and not acquired here. The
        // other modes take the locks now, before Finish changes the database, and a failed attempt
        // is undone and ends with 2.
        if (mode != pdPost) {
            // The document's lock carries its values itself, as the journal's deletion gives them.
            if (mode == pdCancel && reg) {
                auto* mark = new TLockOper(QStringLiteral("PROV_DOK"), S(T::LockUnmark));
                mark->Params << QStringLiteral("DOC@TYP_D=%1").arg(p.DocType) << QStringLiteral("DOC@NOM_D=") + p.DocNumber;
                if (p.DocId) mark->Params << QStringLiteral("DOC@ID=%1").arg(p.DocId);
                p.Locks.Add(mark);
            }
            Hide();
            const bool locked = p.Locks.Lock(nullptr);
            if (!locked) {
                p.Locks.Unlock(0, QString());
                return 2;
            }
            Show();
        }
    }
    return Finish(result);
}

// Sets the document's operation number to 0, finding the row by id if there is one and by type and
// number otherwise. It starts no transaction of its own; both callers in Finish decide what
// surrounds it.
void TDecision::ClearMark()
{
    if (!reg || nomField.isEmpty()) return;
    const TTblInfo& info = reg->TblInfo();
    const int kind = info.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = info.Database;
    QString sql = QStringLiteral("UPDATE ") + SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" SET ") +
                  SqlIdentifier(nomField, kind) + QStringLiteral("=0 WHERE ");
    QVariantList values;
    if (!idField.isEmpty() && p.DocId != 0) {
        sql += SqlIdentifier(idField, kind) + QStringLiteral("=:p0");
        values << int(p.DocId);
    } else {
        sql += SqlIdentifier(typField, kind) + QStringLiteral("=:p0 AND ") + SqlIdentifier(nomDField, kind) +
               QStringLiteral("=:p1");
        values << int(p.DocType) << p.DocNumber;
    }
    // The mark is cleared only where it still names this operation.
    sql += QStringLiteral(" AND ") + SqlIdentifier(nomField, kind) + QStringLiteral("=:p%1").arg(values.size());
    values << int(p.Nom);
    q.SQL = QStringList{sql};
    RunGxStatementHook(sql);
    for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
    q.ExecSQL();
    // No updated row means the mark no longer holds this number. Throwing makes the caller abandon
    // its work instead of reporting success.
    if (q.RowsAffected() < 1) throw Exception(S(T::MarkChanged));
}

// Carries out a decision in the cancel and delete modes. When posting, when only deciding, or when
// the old operation is to be opened, the code goes back unchanged and the work is left to the
// caller.
int TDecision::Finish(int result)
{
    if (mode == pdPost || decideOnly || result == 1) return result;
    struct TRelease {
        TDelProv& p;
        int& result;
        // Releases the locks on every way out. It holds result by reference, so it sees the final
        // value, including a change to 2 after a failure, and it runs after the register row has
        // been refreshed.
        ~TRelease()
        {
            if (p.Locks.Count() > 0) p.Locks.Unlock(result == 2 ? 0 : 1, result == 2 ? QString() : S(T::MarkMayStay));
        }
    } release{p, result};
    bool cleared = false;
    try {
        if (result == 6) {
            const bool markIt = reg != nullptr;
            // The callback clears the mark only if journal lines were really removed. If none
            // were, the mark stays, the operator is told that the posting is already gone, and the
            // result becomes 2.
            DeleteProv(gx, p, [&] {
                if (p.Removed < 1) return;
                if (markIt) {
                    ClearMark();
                    cleared = true;
                }
            });
            if (p.Removed < 1) {
                Info(S(T::RemovedByOther));
                result = 2;
            }
        } else if (result == 7 && reg && p.Nom != 0) {
            // Here the journal stays as it is and only the mark changes, so this path needs a
            // transaction of its own. The rethrow passes the error to the outer handlers, which
            // turn it into 2.
            TXTransaction tx(reg->TblInfo().Database);
            tx.Start();
            try {
                ClearMark();
                tx.Commit();
                cleared = true;
            } catch (...) {
                if (tx.IsStarted()) tx.Rollback();
                throw;
            }
        }
    } catch (const EAbort&) {
        result = 2;
    } catch (const std::exception& e) {
        Hide();
        ShowAppException(e);
        result = 2;
    }
    if (result != 2 && reg) {
        // The database work is finished at this point, so an error while refreshing the display is
        // shown but does not change the result.
        try {
            // A register kept in a local copy is shown the cleared mark without reading the
            // copy again.
            if (cleared && !nomField.isEmpty()) ShowWrittenRow(*reg, {{nomField, TMValue(0)}});
            else reg->RefreshRecord();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        if (const auto& include = GxJournalServices().IncludeDocsInOplata) include(*reg, false, -3, nullptr);
    }
    return result;
}

}  // namespace

// Entry point of the decision. It returns 1 to open the old operation, 2 to stop, 6 when the
// operation is removed or chosen for removal, and 7 to go on without removing it. With posting or
// decideOnly a 6 means only that prov now holds DeleteIds, DeleteWhere and the locks for the
// caller's own removal. No standard exception escapes: EAbort ends quietly with 2, others are
// shown first.
int ProvDokAction(TDelProv& prov, int mode, TTblInfo& gxInfo, TDataSet* docSet, TWaitBox* wait, bool decideOnly)
{
    TDecision decision(prov, mode, gxInfo, docSet, wait, decideOnly);
    try {
        return decision.Run();
    } catch (const EAbort&) {
        return 2;
    } catch (const std::exception& e) {
        if (wait) wait->SetVisible(false);
        ShowAppException(e);
        return 2;
    }
}

// Returns the previous picker so that a caller can put it back later. Passing an empty one
// restores the built-in look-up window.
TGxOperPicker SetGxOperPicker(TGxOperPicker picker)
{
    TGxOperPicker previous = std::move(Picker());
    Picker() = std::move(picker);
    return previous;
}

// Returns true only if the operation was written and its number or date changed; prov then holds
// the new keys. Closing the form, saving without such a change, and failures all give false.
bool ShowProvForm(TDelProv& prov, const TTblInfo& gxInfo, TWaitBox* wait, TDataSet* docSet, bool currency)
{
    const QString alias = currency ? QStringLiteral("G_X_V") : QStringLiteral("G_X");
    TTfInfo info;
    try {
        GetTfMan()->LoadInfo(alias, info, false);
    } catch (const std::exception& e) {
        if (wait) wait->SetVisible(false);
        ShowAppException(e);
        return false;
    }
    const QString formName = info.ScrForm.trimmed();
    if (formName.isEmpty()) {
        if (wait) wait->SetVisible(false);
        ErrorBox(ApplicationTitle(), S(T::NoScrForm) + info.TfAlias);
        return false;
    }
    auto* reg = dynamic_cast<TXTable*>(docSet);
    // Locks already present in prov are taken as they are. Otherwise the operation is locked here,
    // for viewing or editing, and the document as well when it may be changed. The locks remain in
    // prov.Locks on return.
    if (prov.Locks.Count() == 0) {
        auto* oper = new TLockOper(prov.ViewOnly ? QStringLiteral("VIEW_GX") : QStringLiteral("EDIT_GX"),
                                   S(prov.ViewOnly ? T::LockView : T::LockEdit));
        oper->Params << QStringLiteral("DOC@NOM=%1").arg(prov.Nom) << QStringLiteral("DOC@DATA_D=") + prov.Date.AsText();
        prov.Locks.Add(oper);
        if (reg && !prov.ViewOnly) {
            auto* mark = new TLockOper(QStringLiteral("PROV_DOK"), S(T::LockEdit));
            mark->Params << QStringLiteral("DOC@TYP_D=%1").arg(prov.DocType) << QStringLiteral("DOC@NOM_D=") + prov.DocNumber;
            if (prov.DocId) mark->Params << QStringLiteral("DOC@ID=%1").arg(prov.DocId);
            prov.Locks.Add(mark);
        }
        if (!prov.Locks.Lock(nullptr)) return false;
    }
    std::unique_ptr<TWaitBox> own;
    // Creates a wait window when the caller has none. own keeps it alive to the end of the
    // function, and from here on wait is not null, which the callback below needs.
    if (!wait) {
        own = std::make_unique<TWaitBox>(S(T::LockEdit));
        wait = own.get();
    }
    // The keys are saved before the form opens, since they are compared afterwards with what was
    // written.
    const qint32 oldNom = prov.Nom;
    const TMDate oldDate = prov.Date;
    bool changed = false;
    try {
        TGX_Class op(gxInfo, reg);
        op.Nom = prov.Nom;
        op.NomProv = prov.NomProv;
        op.Date = prov.Date;
        if (op.Start(false) == 3) return false;
        op.IsCurrency = currency;
        // The settlement marks follow a new number inside the operation's own write.
        op.OnWritten = [&prov, oldNom, wait](qint32 nom, qint32) {
            // Marks need moving only if some were counted and the number really changed. For a
            // change from 125 to 130 the settlement marks are rewritten to 130.
            if (prov.OplataCount <= 0 || nom == oldNom) return;
            wait->SetText(S(T::MovingMarks));
            SetOplataMarks(prov, nom);
        };
        const TGxOperKey key{prov.Nom, prov.NomProv, prov.Date};
        TXTable& lines = StartOperationLines(op, *wait, TGxLinesStart::JournalLine, key,
                                             gxInfo.FieldNameByAlias(QStringLiteral("NOM_PROV")));
        // When only viewing, the lines are not attached to the operation.
        if (!prov.ViewOnly) op.AttachToTable(lines, nullptr);
        // The wait window is cleared before the form appears, so that it does not cover it.
        wait->PopAll();
        const auto& show = GxJournalServices().ShowPostingForm;
        if (!show) {
            ErrorBox(ApplicationTitle(), QStringLiteral("Не могу открыть экранную форму!"));
            return false;
        }
        show(op, formName, prov.ViewOnly, false);
        if (op.Written && (op.Nom != oldNom || op.Date != oldDate)) {
            changed = true;
            // Open settlement tables are refreshed only if the marks were changed during this
            // write.
            if (prov.OplataChanged) RefreshTableForms(QStringLiteral("OPLATA"));
            prov.Nom = op.Nom;
            prov.Date = op.Date;
            prov.NomProv = op.NomProv;
        }
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        wait->PopAll();
        ShowAppException(e);
        return false;
    }
    return changed;
}
