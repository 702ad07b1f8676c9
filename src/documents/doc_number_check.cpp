/*
 * Checks a document's number against its type's numbering and moves that numbering on when the
 * document is saved. CheckDocNumber completes a short number, looks for a duplicate, compares the
 * number with the next expected one and ends in StoreNumbering, which updates the type's row in
 * SPR_DOK. CheckDocNumberForm handles a number being given up and can set the numbering back so
 * that it is used again. Both work from the type's TReeInfo, where N_START is the last number
 * counted, N_POS the place of its digits and N_DATE the date of the numbering. Replacing a number
 * also moves its reservation.
 */
#include "documents/doc_number_check.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "commondb/commondb_seams.h"
#include "configdb/config_dialog_params.h"
#include "documents/doc_numbering.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

const QString kTypePlace = QStringLiteral("DOC@TYP_D");
const QString kDatePlace = QStringLiteral("DOC@DATA_D");
const QString kNumberPlace = QStringLiteral("DOC@NOM_D");

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }
bool AllDigits(const QString& text)
{
    // QChar counts digits of other scripts as digits too, so the code is limited to ASCII. An
    // empty text is not a number.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

int Ask(TMsgKind kind, const QString& caption, const QString& text, int buttons, int defaultButton)
{
    return GetPrompts().Message(kind, caption, text, buttons, defaultButton);
}
void Warn(const QString& text) { Ask(TMsgKind::Warning, ApplicationTitle(), text, mbOK, mrOk); }

TMDate PlaceDate(TMesto* place)
{
    // An empty place gives a null date, which CheckDocNumber refuses.
    if (!place || place->Value.IsNullOrEmpty()) return {};
    return TMDate(place->Value);
}

// The control level: blank counts as "2" (the levels' table), a number as that number.
int Level(const TReeInfo& info) { return DocNumberLevel(info.D_LEVEL, 2); }

// Whether the number fits the form: the prefix, then from N_POS + width the suffix.
bool FitsForm(const QString& number, const TReeInfo& info, const TNumberForm& form)
{
    // N_POS counts from 1. For prefix "A-", N_POS 3, width 4 and suffix "/1", the number
    // "A-0012/1" is cut at index 2 + 4 = 6, which leaves "/1" and fits. The digits themselves are
    // not examined here.
    if (!number.startsWith(form.Prefix)) return false;
    return number.mid(info.N_POS - 1 + form.Width).trimmed() == form.Suffix;
}

// The value of the number's digit run at the settings' N_POS, plus one (the number that would
// follow it).
qint32 FollowingValue(const TReeInfo& info, const QString& number)
{
    // The number stands in for N_START in a copy, so ReadNumberForm counts on from it while the
    // caller's settings stay as they are. A number whose digits read 12 gives 13.
    TReeInfo own = info;
    own.N_START = number;
    qint32 next = 0;
    ReadNumberForm(own, &next);
    return next;
}

// The digit run of a number of the form read as a whole number; 0 when the number does not
// fit or its digits are no positive number.
qint64 DigitValue(const QString& number, const TReeInfo& info, const TNumberForm& form)
{
    if (!FitsForm(number, info, form)) return 0;
    bool ok = false;
    // With the same form, "A-0012/1" gives the four characters "0012" and so 12. The result 0
    // serves as "unusable", which is why a digit run of zero is refused as well.
    const double value = number.mid(info.N_POS - 1, form.Width).trimmed().toDouble(&ok);
    return ok && value >= 1 ? qint64(value) : 0;
}

// The SPR_DOK description the numbering state is kept in.
struct TTypeTable {
    explicit TTypeTable(const TReeInfo& type)
    {
        // A type may keep its numbering in another table or database. Column names and quoting
        // still come from the description of SPR_DOK, so such a table has to have the same fields.
        GetTblMan()->ReadTblInfo(QStringLiteral("SPR_DOK"), info);
        kind = info.EffectiveServerKind();
        table = SqlIdentifier(type.DocTypeTable.isEmpty() ? info.PhysicalName : type.DocTypeTable, kind, true);
        database = type.DocTypeDatabase.isEmpty() ? info.Database : type.DocTypeDatabase;
    }
    TTblInfo info;
    QString table, database;
    int kind = 0;
    QString Col(const char* alias) const { return SqlIdentifier(info.FieldNameByAlias(QLatin1String(alias)), kind); }
};

// Store moves the numbering on within its period, NewPeriod starts it again from a date beyond
// that period, and Skip leaves the row untouched.
enum class TStore { Store, NewPeriod, Skip };

// Moves the type's numbering on to the number: N_START, N_POS and N_DATE of its row. The
// write carries the N_START read with the settings; when another save moved it meanwhile the
// row is read again and written only when the number lies beyond it (or in a later period).
// False, after the message, when the row cannot be written.
bool StoreNumbering(const TReeInfo& read, const TReeInfo& info, const QString& number, const TMDate& date, TStore decision)
{
    try {
        const TTypeTable t(info);
        // Both sides are compared as "the number that would follow": this is ours, and next below
        // is the one that follows the row's N_START.
        const qint32 ours = FollowingValue(info, number);
        // Each round reads the row and updates it on condition that N_START has not changed in
        // between. A failed condition leads to another reading, five rounds at most.
        for (int attempt = 0; attempt < 5; ++attempt) {
            TQuery current;
            current.DatabaseName = t.database;
            current.SQL = QStringList{QStringLiteral("/*** CheckDocNumber ***/ SELECT ") + t.Col("N_START") + u',' + t.Col("N_POS") +
                                          u',' + t.Col("N_DATE"),
                                      QStringLiteral("FROM ") + t.table + QStringLiteral(" WHERE ") + t.Col("TIP") + QStringLiteral(" = :t")};
            current.ParamByName(QStringLiteral("t")).SetAsInteger(info.TIP);
            current.Open();
            if (current.Eof()) break;
            const bool startNull = current.Fields()[0].IsNull();
            const QString start = current.Fields()[0].AsString();
            // The row is compared with the settings as first read, not with info, whose N_START
            // may already hold the new number. Trailing spaces are ignored, as a fixed-width
            // column may add them.
            if (TrimRight(start) != TrimRight(read.N_START)) {
                // Another save moved the numbering: ours only when it lies beyond.
                TReeInfo theirs = info;
                theirs.N_START = start;
                theirs.N_POS = current.Fields()[1].IsNull() ? 0 : current.Fields()[1].AsInteger();
                theirs.N_DATE = current.Fields()[2].IsNull() ? TMDate() : TMDate(current.Fields()[2].AsDateTime(), false);
                qint32 next = 0;
                ReadNumberForm(theirs, &next);
                // When numbering starts again with a period, a smaller number is right: number 1
                // of the new period must replace 250 of the old one. This holds only while the
                // row's own date is still in an earlier period, or is null; once another save has
                // opened the new period, the numbers are compared again.
                const bool laterPeriod = decision == TStore::NewPeriod && NumberingRestarts(info.N_TIME) &&
                                         (theirs.N_DATE.IsNull() ||
                                          NumberingPeriod(info.N_TIME.trimmed().at(0), theirs.N_DATE).Start <
                                              NumberingPeriod(info.N_TIME.trimmed().at(0), date).Start);
                // If the other save stored 15, next is 16. Our 15 or anything lower is already
                // covered, so there is nothing to write and the call succeeds.
                if (!laterPeriod && ours <= next) return true;
            }
            TQuery update;
            update.DatabaseName = t.database;
            // The old value goes into the condition exactly as it was read in this round. A null
            // one needs IS NULL, because a comparison with null by "=" matches no row.
            update.SQL = QStringList{QStringLiteral("/*** CheckDocNumber ***/ UPDATE ") + t.table + QStringLiteral(" SET ") + t.Col("N_START") +
                                         QStringLiteral(" = :ns, ") + t.Col("N_POS") + QStringLiteral(" = :np, ") + t.Col("N_DATE") +
                                         QStringLiteral(" = :nd"),
                                     QStringLiteral("WHERE ") + t.Col("TIP") + QStringLiteral(" = :t AND ") + t.Col("N_START") +
                                         (startNull ? QStringLiteral(" IS NULL") : QStringLiteral(" = :old"))};
            update.ParamByName(QStringLiteral("ns")).SetAsString(number);
            update.ParamByName(QStringLiteral("np")).SetAsInteger(info.N_POS);
            if (date.IsNull()) update.ParamByName(QStringLiteral("nd")).Clear();
            else update.ParamByName(QStringLiteral("nd")).SetAsDate(date.DateTime());
            update.ParamByName(QStringLiteral("t")).SetAsInteger(info.TIP);
            if (!startNull) update.ParamByName(QStringLiteral("old")).SetAsString(start);
            update.ExecSQL();
            // No row affected means that N_START changed after it was read, so the loop goes round
            // again. After success the open forms of SPR_DOK are refreshed to show the new number.
            if (update.RowsAffected() > 0) {
                RefreshTableForms(QStringLiteral("SPR_DOK"));
                return true;
            }
        }
        // Reached when the type has no row or five rounds were lost to other saves. The false
        // result makes CheckDocNumber fail, and so the save is not allowed to go on.
        Warn(QStringLiteral("Не могу отметить в справочнике видов документов!"));
        return false;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

// The document moves from its number to another: the new one is reserved before the old one is
// let go. False when another running program holds the new one.
bool MoveReservation(const TReeInfo& info, const QString& from, const QString& to, const TMDate& date)
{
    if (!ReserveDocNumber(info, to, date)) return false;
    // When both texts are the same number, nothing is released, as that would give up the
    // reservation just made.
    if (TrimRight(from) != TrimRight(to)) ReleaseDocNumber(info.TIP, from, date);
    return true;
}

}  // namespace

// The number is changed in place when it is completed or replaced, so the caller has to take it
// back from the argument. False means stop: something is missing, the user refused, or an error
// was shown. Without onSave the work ends after the duplicate check, and the numbering of the type
// is not moved.
bool CheckDocNumber(TMasOb& array, QString& number, bool onSave, const QString& previous, bool interactive)
{
    TMesto* numberPlace = array.FindMesto(kNumberPlace);
    TMesto* typePlace = array.FindMesto(kTypePlace);
    TMesto* datePlace = array.FindMesto(kDatePlace);
    qint32 type = typePlace ? typePlace->AsInteger() : 0;
    if (type == 0) {
        Warn(QString::fromUtf16(NoDocTypeText));
        return false;
    }
    if (!numberPlace || IsBlank(number)) {
        Warn(QStringLiteral("Не задан номер документа!"));
        return false;
    }
    const TMDate date = PlaceDate(datePlace);
    if (!datePlace || date.IsNull()) {
        Warn(QStringLiteral("Не задана дата документа!"));
        return false;
    }
    TReeInfo info;
    if (!GetReeInfo(type, 0, info)) return false;
    // This copy keeps N_START as it came from the settings. StoreNumbering needs it to notice that
    // another save has moved the row, while info may be changed on the way.
    const TReeInfo read = info;
    const int level = Level(info);

    // A number given up by a change of it.
    if (level > 2 && !IsBlank(previous) && previous != number &&
        !CheckDocNumberForm(previous, array, info, guNumberChange, interactive))
        return false;

    qint32 next = 0;
    TNumberForm form = ReadNumberForm(info, &next);
    const QChar pad = NumberPadChar(form);
    // A user may type just the digits when the form has no prefix or suffix; they are then brought
    // to the form's width and padding. Numbers from calls without interaction are taken literally.
    if (interactive && IsBlank(form.Prefix) && IsBlank(form.Suffix) && AllDigits(number.trimmed()))
        number = ComposeDocNumber(info, form, pad, number.trimmed());

    // Another document of the type with the number.
    try {
        // Level 0 allows duplicates without a word, level 1 looks for them at saving and lets the
        // user accept one, and from level 2 a duplicate is looked for on every call and has to be
        // replaced.
        if (level != 0 && (onSave || level != 1)) {
            QString period;
            if (!IsDocNumberFree(info, numberPlace, datePlace, typePlace, array, period, number)) {
                const QString message = TrimRight(info.NAME_D) + QStringLiteral(" с номером ") + number.trimmed() +
                                        QStringLiteral(" уже есть в реестре") + period + QStringLiteral("!\n");
                if (level == 1) {
                    if (Ask(TMsgKind::Confirmation, ApplicationTitle(),
                            message + QStringLiteral("Записать еще один документ под тем же номером?"), mbOK | mbCancel, mrOk) != mrOk)
                        return false;
                } else if (!interactive) {
                    Warn(message);
                    return false;
                } else {
                    // The lowest bit of cfg_AutoNums lets a new number be chosen without asking.
                    const bool autoNumbers = GetDialogSetting(QStringLiteral("cfg_AutoNums")) & 1;
                    if (!autoNumbers && Ask(TMsgKind::Confirmation, ApplicationTitle(),
                                            message + QStringLiteral("Подобрать другой номер для этого документа?"), mbOK | mbCancel,
                                            mrOk) != mrOk)
                        return false;
                    // The generated number is reserved for this document.
                    const QString given = GenDocNumber(array, 0);
                    if (IsBlank(given)) {
                        Warn(QStringLiteral("Не удалось подобрать номер документа"));
                        return false;
                    }
                    // The old number is let go only after the new one is in hand. If the generator
                    // returned the same number, releasing it would drop the reservation it has
                    // just made.
                    if (TrimRight(given) != TrimRight(number)) ReleaseDocNumber(type, number, date);
                    number = given;
                }
            }
        }
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    // A type with "*" in N_GRUP has its duplicates checked, but its numbering is not moved from
    // here.
    if (!onSave || info.N_GRUP.trimmed() == u"*") return true;

    TStore decision = TStore::Store;
    // The end of the period does not belong to it. For a period from 1 March with its end at 1
    // April, 31 March is stored as usual, 1 April opens a new period, and 28 February leaves the
    // numbering alone, since a late document must not pull it back.
    if (NumberingRestarts(info.N_TIME) && !info.N_DATE.IsNull()) {
        const TNumberingPeriod p = NumberingPeriod(info.N_TIME.trimmed().at(0), info.N_DATE);
        if (date < p.Start) decision = TStore::Skip;
        else if (!(date < p.End)) decision = TStore::NewPeriod;
    }

    // A number that opens a new period is not compared with the old form or sequence; it goes
    // straight to StoreNumbering.
    if (decision == TStore::Store) {
        try {
            if (!FitsForm(number, info, form)) {
                const QString text = QStringLiteral("Номер документа не отвечает форме нумерации документов этого типа");
                // Below 1 the user is asked; 1 changes the form to suit the number, 2 accepts the
                // number and leaves the form, and a higher value refuses the document. The option
                // stays -1 when refused, which is why a negative one ends with false.
                const int control = GetDialogSetting(QStringLiteral("cfg_NumDocs"));
                int option = -1;
                if (control < 1) {
                    option = AskChoice(TrimRight(info.NAME_D), text,
                                       QStringLiteral("изменить форму нумерации в справочнике\nэтот номер принять, но форму не менять"), 0, 102);
                } else if (control == 1) {
                    option = 0;
                } else if (control == 2) {
                    option = 1;
                } else {
                    Ask(TMsgKind::Information, TrimRight(info.NAME_D),
                        text + QStringLiteral(".\nДокумент с таким номером записывать в реестр не разрешается"), mbOK, mrOk);
                }
                if (option < 0) return false;
                // The number is accepted, but N_START is not touched, so later documents go on
                // from the old form.
                if (option == 1) return true;
                // The number becomes the type's form; where its prefix differs (a blank prefix
                // begins every number, so the prefix before its digits is compared) the digits
                // are found anew.
                QString prefix, suffix, digits;
                SplitDocNumber(number, 0, prefix, suffix, digits);
                if (!number.startsWith(form.Prefix) || prefix != form.Prefix) info.N_POS = 0;
                info.N_START = number;
                // StoreNumbering writes info.N_POS along with the number, so the form is read
                // again from the changed settings before the row is updated.
                form = ReadNumberForm(info);
            } else {
                // With 14 stored, next is 15. Number 12 gives m = 13 and is behind the numbering,
                // so nothing is stored; 15 gives 16 and simply moves it on; 18 gives 19 and leaves
                // out numbers. At levels 0 and 1 such a jump is stored without a question.
                const qint32 m = FollowingValue(info, number);
                if (m <= next) {
                    decision = TStore::Skip;
                } else if (m > next + 1 && level > 1) {
                    // The number skips numbers: the first free one is offered in its place.
                    for (qint32 k = next; k < m; ++k) {
                        TNumberForm own = form;
                        const QString candidate = ComposeDocNumber(info, own, pad, QString::number(k));
                        QString period;
                        if (!IsDocNumberFree(info, numberPlace, datePlace, typePlace, array, period, candidate)) continue;
                        if (TrimRight(candidate) == TrimRight(number)) break;
                        // Without interaction the answer is "no": the document keeps its number.
                        const int answer =
                            interactive ? Ask(TMsgKind::Confirmation, ApplicationTitle(),
                                              QStringLiteral("Следующим по порядку должен быть номер ") + candidate.trimmed() +
                                                  QStringLiteral("\nПрисвоить этот номер документу?"),
                                              mbYes | mbNo | mbCancel, mrYes)
                                        : int(mrNo);
                        if (answer == mrCancel) return false;
                        if (answer != mrYes) {
                            // The numbering stays where it was, so the free number just declined
                            // can still be given to a later document.
                            decision = TStore::Skip;
                            break;
                        }
                        // Still free, and not held by another running program: it is the document's.
                        if (!IsDocNumberFree(info, numberPlace, datePlace, typePlace, array, period, candidate) ||
                            !MoveReservation(info, number, candidate, date))
                            continue;
                        number = candidate;
                        break;
                    }
                } else if (level > 2) {
                    TNumberForm own = form;
                    const QString following = ComposeDocNumber(info, own, pad, QString::number(m));
                    QString period;
                    // This is reached when the number is exactly the expected one. If the number
                    // after it is already in the register, the row of the type is left unchanged.
                    if (!IsDocNumberFree(info, numberPlace, datePlace, typePlace, array, period, following))
                        decision = TStore::Skip;
                }
            }
        } catch (const EAbort&) {
            return false;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
    }

    // Skip is a success: the document may be saved, and just the type's numbering stays as it is.
    if (decision == TStore::Skip) return true;
    return StoreNumbering(read, info, number, date, decision);
}

bool CheckDocNumberForm(const QString& givenUp, TMasOb& array, TReeInfo& info, int kind, bool completion)
{
    // Gaps matter from level 3 on; below that a number may be given up freely. True lets the
    // caller go on, with or without a change of the numbering, and false stops the deletion or the
    // change.
    if (Level(info) <= 2) return true;
    qint32 next = 0;
    TNumberForm form = ReadNumberForm(info, &next);
    QString number = givenUp;
    // The number is completed just as CheckDocNumber does it, so that a short one is compared with
    // the register in its full form.
    if (completion && IsBlank(form.Prefix) && IsBlank(form.Suffix) && AllDigits(number.trimmed()))
        number = ComposeDocNumber(info, form, NumberPadChar(form), number.trimmed());

    QString reason;
    const qint64 v = DigitValue(number, info, form);
    if (v <= 0) {
        reason = QStringLiteral("Номер документа не отвечает форме нумерации документов этого вида\nи не может быть автоматически "
                                "использован для другого документа");
    } else if (v >= next) {
        return true;
    }

    // The register can be asked only when the array stands over a TXTable, has a date place and
    // the type has a numbering date. Otherwise both queries are left out, and the question about
    // using the number again is asked without them.
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    TMesto* datePlace = array.FindMesto(kDatePlace);
    const bool restarts = NumberingRestarts(info.N_TIME);
    const bool canQuery = table && datePlace && !info.N_DATE.IsNull();
    QString typeField, numberField, dateField, physical, database;
    int serverKind = 0;
    TNumberingPeriod period;
    if (canQuery) {
        const TTblInfo& tinfo = table->TblInfo();
        // When FSavedTblInfo is set, the physical table, database and quoting come from it, while
        // the field names still come from the table's own description.
        const TTblInfo& server = table->FSavedTblInfo ? *table->FSavedTblInfo : tinfo;
        serverKind = server.EffectiveServerKind();
        typeField = DocPlaceField(array.FindMesto(kTypePlace), tinfo, kTypePlace);
        numberField = DocPlaceField(array.FindMesto(kNumberPlace), tinfo, kNumberPlace);
        dateField = DocPlaceField(datePlace, tinfo, kDatePlace);
        physical = SqlIdentifier(server.PhysicalName, serverKind, true);
        database = server.Database.isEmpty() ? table->DatabaseName : server.Database;
        if (restarts) period = NumberingPeriod(info.N_TIME.trimmed().at(0), info.N_DATE);
    }
    const bool queries = canQuery && !typeField.isEmpty() && !numberField.isEmpty() && !dateField.isEmpty();
    // The rows of the type (of N_DATE's period when numbering restarts) compared with the number.
    const auto select = [&](const QString& what, const QString& numberOp, const QString& dateOp) {
        auto q = std::make_unique<TQuery>();
        q->DatabaseName = database;
        q->SQL = QStringList{QStringLiteral("/*** CheckDocNumberForm ***/ SELECT ") + what + QStringLiteral(" FROM ") + physical,
                             QStringLiteral("WHERE ") + SqlIdentifier(typeField, serverKind) + QStringLiteral(" = :t AND ") +
                                 SqlIdentifier(numberField, serverKind) + u' ' + numberOp + QStringLiteral(" :n AND ") +
                                 SqlIdentifier(dateField, serverKind) + u' ' + dateOp + QStringLiteral(" :d")};
        // When numbering restarts, the same numbers occur in every period, so rows dated before
        // the present one are kept out of the comparison.
        if (restarts) q->SQL << QStringLiteral("AND ") + SqlIdentifier(dateField, serverKind) + QStringLiteral(" >= :d0");
        q->ParamByName(QStringLiteral("t")).SetAsInteger(info.TIP);
        // The server compares the numbers as text. This follows their numeric order as long as the
        // digit runs are padded to one width.
        q->ParamByName(QStringLiteral("n")).SetAsString(TrimRight(number));
        q->ParamByName(QStringLiteral("d")).SetAsDate(info.N_DATE.DateTime());
        if (restarts) q->ParamByName(QStringLiteral("d0")).SetAsDate(period.Start.DateTime());
        q->Open();
        return q;
    };
    try {
        if (reason.isEmpty() && queries) {
            // A greater number dated before N_DATE means that using this one for the next document
            // would put a smaller number on a later date. The number is then treated as lost, and
            // the user is told so.
            auto later = select(QStringLiteral("COUNT(*)"), QStringLiteral(">"), QStringLiteral("<"));
            if (!later->Eof() && later->Fields()[0].AsInteger() > 0) {
                reason = QStringLiteral("В реестре");
                if (restarts) reason += QStringLiteral(" за ") + period.Text;
                reason += QStringLiteral(" есть номера документов,\nотносящиеся к прошедшей дате и большие ") + number.trimmed() +
                          u'.';
            }
        }
        if (!reason.isEmpty()) {
            const QString message = reason + QStringLiteral("\nНомер ") + number.trimmed() + QStringLiteral(" останется пропущенным.");
            // For a deletion or a change of number the user may still turn back. Other kinds just
            // show the message and go on.
            if (kind == guDeletion)
                return Ask(TMsgKind::Confirmation, QStringLiteral("Удаление документа"), message + QStringLiteral("\nБудем удалять документ?"),
                           mbOK | mbCancel, mrOk) == mrOk;
            if (kind == guNumberChange)
                return Ask(TMsgKind::Confirmation, QStringLiteral("Изменение номера документа"),
                           message + QStringLiteral("\nБудем менять номер документа?"), mbOK | mbCancel, mrOk) == mrOk;
            Ask(TMsgKind::Information, ApplicationTitle(), message, mbOK, mrOk);
            return true;
        }
        // The greatest smaller number of the type, when it fits the form.
        QString greatest;
        if (queries) {
            auto smaller = select(QStringLiteral("MAX(") + SqlIdentifier(numberField, serverKind) + u')', QStringLiteral("<"),
                                  QStringLiteral("<="));
            if (!smaller->Eof() && !smaller->Fields()[0].IsNull()) {
                const QString found = TrimRight(smaller->Fields()[0].AsString());
                // A number of another form cannot serve as N_START, because the next one is
                // counted from its digits. It is ignored, and the value just below the given-up
                // number is used instead.
                if (DigitValue(found, info, form) > 0) greatest = found;
            }
        }
        // With guNoQuestions the number is put back without asking. Otherwise "no" goes on and
        // leaves the numbering alone, while "cancel" stops the caller's operation.
        const int answer = kind == guNoQuestions
                               ? int(mrYes)
                               : Ask(TMsgKind::Confirmation, QStringLiteral("Нумерация документов"),
                                     QStringLiteral("Использовать номер ") + number.trimmed() + QStringLiteral(" для следующего документа?"),
                                     mbYes | mbNo | mbCancel, mrYes);
        if (answer == mrCancel) return false;
        if (answer != mrYes) return true;
        TNumberForm own = form;
        // N_START holds the last number used, so it is set below the one given up. For 14 with
        // nothing smaller in the register it becomes 13 and the next is 14; if the greatest
        // smaller number is 11, counting goes on from 12, which fills earlier gaps as well.
        const QString last = greatest.isEmpty() ? ComposeDocNumber(info, own, NumberPadChar(form), QString::number(v - 1)) : greatest;
        const TTypeTable t(info);
        TQuery update;
        update.DatabaseName = t.database;
        update.SQL = QStringList{QStringLiteral("/*** CheckDocNumberForm ***/ UPDATE ") + t.table + QStringLiteral(" SET ") + t.Col("N_START") +
                                     QStringLiteral(" = :ns WHERE ") + t.Col("TIP") + QStringLiteral(" = :t")};
        update.ParamByName(QStringLiteral("ns")).SetAsString(last);
        update.ParamByName(QStringLiteral("t")).SetAsInteger(info.TIP);
        update.ExecSQL();
        // The caller's settings follow the row, as CheckDocNumber reads the form from them
        // straight after this call.
        info.N_START = last;
        RefreshTableForms(QStringLiteral("SPR_DOK"));
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}
