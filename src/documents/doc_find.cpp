/*
 * Finds the row of one document in its register table, or lets the user pick it, and hands the
 * row's number, identifier and common places back to the caller. A search starts from a type,
 * which leads to the register, or from the register's alias; it then goes by identifier, by
 * number, or by number with partner. Both public ways, FindDocInRee and ChooseDocInRee, end in
 * FillFromDocRow, so the table must stand on the wanted row by then. When several rows fit, or no
 * number was typed, a table-form window offers the choice. The classes at the end put these
 * functions behind the program's service interfaces, and InstallDocNumbering hooks them in and may
 * be run more than once.
 */
#include "documents/doc_find.h"
#include "documents/service_chains.h"

#include "accounting/doc_types.h"
#include "accounting/gx_class.h"
#include "common/app_exception.h"
#include "common/text_utils.h"
#include "common/valid_info.h"
#include "common/wait_window.h"
#include "documents/doc_number_check.h"
#include "documents/doc_numbering.h"
#include "documents/ree_delete.h"
#include "documents/mas_edit_actions.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/doc_services.h"
#include "screenforms/doc_sums.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

const QString kCheckCaption = QStringLiteral("Проверка документа");

// The window's state is taken once, when the object is made. A call that began without a wait
// window therefore gets none from ShowAgain, and Hide does nothing for it.
struct TWaitHidden {
    bool wasVisible = IsWaitWindowVisible();
    void Hide()
    {
        if (wasVisible) HideWaitWindow();
    }
    void ShowAgain()
    {
        if (wasVisible) ShowWaitWindow(true);
    }
};

void Message(TMsgKind kind, const QString& caption, const QString& text)
{
    GetPrompts().Message(kind, caption, text, mbOK, mrOk);
}

// The physical names of the fields of the register table, by their places.
struct TDocFields {
    // An empty name means that no field carrying that place was met. The later steps test for this
    // before they put a field into a condition.
    QString Number, Type, Id, Payer, Recipient, Corr;
    const TTblField* IdField = nullptr;
};

// The database named in the table's description wins; the table's own DatabaseName serves only
// where the description leaves it empty.
QString DatabaseOf(const TTblInfo& info, const TXTable& table) { return info.Database.isEmpty() ? table.DatabaseName : info.Database; }

// The identifier field, an autoincrement, becomes a plain integer in a local copy.
void PlainIdentifier(TXTable& table, const QString& idField)
{
    if (idField.isEmpty()) return;
    // The change is made in the table's own description, hence the const_cast, so it has to come
    // before the table is opened. As a plain integer the field can take the register's identifier
    // as copied, where an autoincrement would number the rows itself.
    if (TTblField* f = const_cast<TTblInfo&>(table.TblInfo()).Fields.FindByName(idField))
        if (f->Kind == 0 && f->SubType == 15) f->SubType = 11;
}

// The query's rows in a local copy of the register table, shown for choice with the short
// form; true with the table on the chosen (or only) row.
bool ChooseAmongRows(TXTable& table, TQuery& rows, const QString& reeAlias, const QString& caption, bool shortForm,
                     bool copyRows, const TRestrictInfo* restriction, TWaitHidden* wait)
{
    auto info = std::make_unique<TTfInfo>();
    GetTfMan()->LoadInfo(reeAlias, *info, true, true);
    // The restriction joins the form's own before ApplyTfInfo sets the table up, so the window
    // works under both.
    if (restriction) info->Restrict.Merge(restriction);
    TTfCom* registered = GetTfMan()->FindTfCom(reeAlias, table.TblInfo().TableType, true);
    // The window gets its own clone, so the registered component is not tied to this table. Where
    // none is registered the clone is null, and the two event calls below are skipped.
    std::unique_ptr<TTfCom> clone = registered ? TTfCom::CreateClone(*registered) : nullptr;
    // Set before Open, because it makes the table a local copy; the rows appended below then do
    // not go into the register.
    table.SetUseTempCargo(true);
    ApplyTfInfo(table, *info, clone.get());
    table.Open();
    if (copyRows && !rows.IsEmpty()) table.BatchMoveFrom(rows, batAppend, 0);
    table.Last();
    table.Refresh();
    std::unique_ptr<TTfLookupWindow> window = MakeTfLookupWindow(nullptr, *info);
    // No window counts as no choice. The clone is still held by its unique_ptr here, so this
    // return frees it.
    if (!window) return false;
    if (shortForm) window->SetShortForm();
    // Ownership leaves this function only now that the window exists; com is a plain pointer from
    // here on.
    TTfCom* com = clone.release();
    window->Init(table, *info, com);
    window->SetCaption(caption);
    // The wait window goes before any window or error box that waits for the user can open behind
    // it.
    if (wait) wait->Hide();
    if (com) {
        try {
            // A failing OnInit calls the choice off: the table is closed, the window is dropped
            // unshown and the caller sees a refusal. A failing OnFormCreate below is only
            // reported, and the window still opens.
            if (com->OnInit) com->OnInit(*com);
        } catch (const std::exception& e) {
            ShowAppException(e);
            table.Close();
            window->CloseUnshown();
            return false;
        }
        try {
            if (com->OnFormCreate) com->OnFormCreate(*com);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    const bool chosen = window->ShowModal();
    // Only a made choice brings the wait window back, since the work then goes on. After a refusal
    // it stays hidden.
    if (chosen && wait) wait->ShowAgain();
    return chosen;
}

}  // namespace

// Cuts blanks at the end only: "  15  " gives "  15", and a text of blanks gives an empty one.
// Leading blanks stay, as they may be part of a stored number.
QString RTrimText(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    return text.left(n);
}

// Works in two ways. With an array and without fdNoPlaces the whole row is loaded into the places,
// and number is left as it was: the caller reads it from DOC@NOM_D. Otherwise the field
// descriptions are scanned and number is set from the row. The result is true in both, so a caller
// detects a missing number by its text staying blank.
bool FillFromDocRow(TDataSet& dataSet, TMasOb* array, QString& number, int flags, qint32* id)
{
    // A data set of another class has no table description. This is then null, and neither the
    // loading of places nor the scan of fields can be done.
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (array && !IsFlagSet(flags, fdNoPlaces)) {
        QCoreApplication::processEvents();
        if (table) array->BuildAndLoad(table->TblInfo(), &dataSet);
        // The sums are completed from the places, so this follows the loading. fdNoSums leaves
        // them as the row gave them.
        if (!IsFlagSet(flags, fdNoSums)) CompleteDocSums(*array);
        // A register without the DOC@ID place answers 0, which FindDocInRee in turn takes as no
        // identifier given.
        if (id) *id = array->FindMesto(QStringLiteral("DOC@ID")) ? array->GetMesto(QStringLiteral("DOC@ID")).AsInteger() : 0;
        return true;
    }
    if (!table) return true;
    const TTblInfo& info = table->TblInfo();
    // The scan ends at the number's field, so it relies on DOC@ID standing before DOC@NOM_D in the
    // description. An identifier not met leaves *id unchanged.
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* f = info.Fields.GetItem(i);
        TField* field = dataSet.FindField(f->FieldName);
        if (f->ElementName.compare(QStringLiteral("DOC@ID"), Qt::CaseInsensitive) == 0 && field) {
            if (id) *id = field->AsInteger();
            if (array) {
                // An array gets here only under fdNoPlaces. The identifier is then the one place
                // added to it, so the document can still be told by its key.
                auto* place = new TMesto(TMName(QStringLiteral("PLINT"), QStringLiteral("ID"), f->FieldName, f->Caption,
                                                QStringLiteral("DOC"), QString(), QString()),
                                         0, 0);
                array->AddMesto(place);
                place->SetValue(TMValue(field->AsInteger()));
            }
        }
        if (f->ElementName.compare(QStringLiteral("DOC@NOM_D"), Qt::CaseInsensitive) == 0) {
            if (field) number = field->AsString();
            break;
        }
    }
    return true;
}

// A true result does not prove that a row was found: it is also given for a type without a
// register under fdNoRegister, and when the user accepts a number that is not in the register. In
// both cases the array and *id are untouched. A blank reeAlias is filled with the alias found for
// the type.
bool FindDocInRee(qint32& type, QString& number, int flags, TMasOb* array, TDataSet* dataSet, QString& reeAlias,
                  qint32 partner, qint32* id)
{
    const bool silent = IsFlagSet(flags, fdSilent);
    // Made before any other step, so it records whether the caller's wait window was up when the
    // call began.
    TWaitHidden wait;
    std::unique_ptr<TXTable> own;
    try {
        QString docName = QStringLiteral("Документ");
        QString listTitle;
        // A blank alias means the type leads the search: it gives the register and becomes a
        // condition on the rows. With an alias given, type takes no part and documents of all
        // types in that register can match.
        const bool typeKnown = reeAlias.trimmed().isEmpty();
        TReeInfo ree;
        bool reeRead = false;
        if (typeKnown) {
            // fdNoRegister asks for the type's description without requiring a register. If there
            // is none, the check below ends with true, as there is nothing to search.
            if (!GetReeInfo(type, IsFlagSet(flags, fdNoRegister) ? 0 : riNeedRegister, ree)) return false;
            reeRead = true;
            reeAlias = ree.NAME_R.trimmed();
            listTitle = ree.NAME_F;
            docName = ree.NAME_D.trimmed();
            if (IsFlagSet(flags, fdNoRegister) && reeAlias.isEmpty()) return true;
        }
        QString rowNumber;
        // The common last step of every successful way; the row passed must be the current one.
        // With places loaded the number comes from the array. Without them it comes from the field
        // scan, and a blank number there is a failure, told to the user unless the call is silent.
        const auto finish = [&](TDataSet& row) {
            FillFromDocRow(row, array, rowNumber, flags, id);
            if (array && !IsFlagSet(flags, fdNoPlaces)) {
                number = array->GetMesto(QStringLiteral("DOC@NOM_D")).Value.AsString();
                return true;
            }
            if (rowNumber.trimmed().isEmpty()) {
                if (!silent) {
                    wait.Hide();
                    Message(TMsgKind::Warning, ApplicationTitle(),
                            QStringLiteral("В массиве общих мест для реестра '") + reeAlias +
                                QStringLiteral("' отсутствует описание номера документа"));
                }
                return false;
            }
            number = rowNumber;
            return true;
        };
        // The caller's data set already stands on the document, so nothing is searched. The flag
        // without a data set has no effect here, and the search below runs.
        if (IsFlagSet(flags, fdCurrentRow) && dataSet) return finish(*dataSet);

        // Asked before LoadInfo, so an unknown alias ends in a plain message. The ETfError is
        // built only for its text and is not thrown.
        TTfItem* item = GetTfMan()->FindItem(reeAlias);
        if (!item) {
            if (!silent) {
                wait.Hide();
                Message(TMsgKind::Information, ApplicationTitle(), ETfError(12011, reeAlias).Message());
            }
            return false;
        }
        TTfInfo form;
        GetTfMan()->LoadInfo(reeAlias, form, false, false);
        // The caller's own table is used where it is a TXTable, so that it can be left on the
        // found row. Otherwise a table is made here; own is declared outside the try and keeps it
        // alive for the whole call.
        auto* given = dynamic_cast<TXTable*>(dataSet);
        TXTable* table = given;
        if (!table) {
            own = std::make_unique<TXTable>();
            table = own.get();
        }
        table->LoadTblAlias(form.TblAlias);
        const TTblInfo& tinfo = table->TblInfo();
        const int kind = tinfo.EffectiveServerKind();

        TDocFields f;
        for (int i = 0; i < tinfo.Fields.Count(); ++i) {
            const TTblField* d = tinfo.Fields.GetItem(i);
            const QString place = d->ElementName.toUpper();
            if (place == u"DOC@NOM_D") f.Number = d->FieldName;
            else if (place == u"DOC@TYP_D") f.Type = d->FieldName;
            else if (place == u"DOC@ID") {
                f.Id = d->FieldName;
                f.IdField = d;
            } else if (place == u"PLAT@COD1") f.Payer = d->FieldName;
            else if (place == u"POL@COD1") f.Recipient = d->FieldName;
            // Stops once the needed fields are known. With a known type and partner 0 these are
            // number and type; with partner 7 the scan also waits for both payer and recipient,
            // and runs to the end if one is lacking. The identifier is not waited for, and the
            // later steps allow for an empty f.Id.
            if (!f.Number.isEmpty() && (!typeKnown || !f.Type.isEmpty()) &&
                (partner == 0 || (!f.Payer.isEmpty() && !f.Recipient.isEmpty())))
                break;
        }
        // The number's field is needed in any case, the type's only when the type is a condition
        // of the search.
        if (f.Number.isEmpty() || (typeKnown && f.Type.isEmpty())) {
            if (!silent) {
                wait.Hide();
                Message(TMsgKind::Warning, ApplicationTitle(),
                        QStringLiteral("В массиве общих мест для таблицы ") + tinfo.Alias +
                            QStringLiteral(" отсутствует элемент для ") +
                            (f.Number.isEmpty() ? QStringLiteral("номера") : QStringLiteral("типа")) + QStringLiteral(" документа"));
            }
            return false;
        }

        // A blank number: the user chooses in the register, restricted to the type there.
        if (number.trimmed().isEmpty()) {
            TRestrictInfo restriction;
            if (typeKnown) {
                restriction.KeyField[0] = f.Type;
                restriction.KeyVal[0] = QString::number(type);
                restriction.NumKeyFields = restriction.NumKeyVals = 1;
            }
            // Without a known type the whole register is offered. Leaving the window without a
            // choice ends the search with false and no message.
            if (!GetTfMan()->LookupEx(nullptr, *table, nullptr, typeKnown ? &restriction : nullptr, reeAlias)) return false;
            return finish(*table);
        }

        const QString physical = SqlIdentifier(tinfo.PhysicalName, kind, true);
        // One keyed statement over the register: its values bound.
        const auto select = [&](TQuery& q, const QString& wanted, bool byId, bool withPartner, bool trimmed) {
            // The same query object serves several tries, so the last one is closed first. For
            // number 15, type 3 and partner 7 the condition reads number = :n AND type = :t AND
            // (payer = :c OR recipient = :c). With byId only the identifier is compared, and
            // number, type and partner are not checked.
            q.Close();
            q.DatabaseName = DatabaseOf(tinfo, *table);
            QStringList where;
            if (byId) {
                where << SqlIdentifier(f.Id, kind) + QStringLiteral(" = :i");
            } else {
                where << SqlIdentifier(f.Number, kind) + QStringLiteral(" = :n");
                if (typeKnown) where << SqlIdentifier(f.Type, kind) + QStringLiteral(" = :t");
                if (withPartner && partner != 0) {
                    // A register with only one of the two partner fields is searched by that one,
                    // and a register with neither is searched without the partner.
                    if (!f.Payer.isEmpty() && !f.Recipient.isEmpty())
                        where << u'(' + SqlIdentifier(f.Payer, kind) + QStringLiteral(" = :c OR ") + SqlIdentifier(f.Recipient, kind) +
                                     QStringLiteral(" = :c)");
                    else if (!f.Payer.isEmpty())
                        where << SqlIdentifier(f.Payer, kind) + QStringLiteral(" = :c");
                    else if (!f.Recipient.isEmpty())
                        where << SqlIdentifier(f.Recipient, kind) + QStringLiteral(" = :c");
                }
            }
            q.SQL = QStringList{QStringLiteral("/*** FindDocInRee ***/ SELECT * FROM ") + physical,
                                QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))};
            if (byId) {
                // id is read without a test, so byId may be passed only after the check that id is
                // given and not zero.
                q.ParamByName(QStringLiteral("i")).SetAsInteger(*id);
            } else {
                q.ParamByName(QStringLiteral("n")).SetAsString(trimmed ? RTrimText(wanted) : wanted);
                if (typeKnown) q.ParamByName(QStringLiteral("t")).SetAsInteger(type);
                // This must hold exactly when the condition above wrote :c into the text, or the
                // query would be asked for a parameter it does not have.
                if (withPartner && partner != 0 && (!f.Payer.isEmpty() || !f.Recipient.isEmpty()))
                    q.ParamByName(QStringLiteral("c")).SetAsInteger(partner);
            }
            q.Open();
            return !q.IsEmpty();
        };
        // The row of the query in the register table itself: a keyed opening of the table on
        // the found row's key.
        const auto loadRow = [&](TQuery& q) {
            // The order matters: local copy and plain identifier are settled before the opening,
            // and First puts the table on the copied row before finish reads it.
            table->SetUseTempCargo(true);
            PlainIdentifier(*table, f.Id);
            if (!table->Active()) table->Open();
            table->BatchMoveFrom(q, batAppend, 1);
            table->First();
            return finish(*table);
        };

        TQuery q;
        bool byQuery = false;
        bool found = false;
        // Three ways, the surest first. An identifier is searched alone. Without a data set, a
        // partner, or an interactive caller with an array in a register that has an identifier
        // field, leads to the query that may find several rows. The rest look up the number as
        // typed. A blank number has already left for the choice above, so a caller with only an
        // identifier must pass some text.
        if (!f.Id.isEmpty() && id && *id != 0) {
            found = select(q, number, true, false, false);
        } else if (!dataSet && (partner != 0 || (array && !silent && !f.Id.isEmpty()))) {
            byQuery = true;
            found = select(q, number, false, true, true);
            // A number of digits alone may be the short form of a full one, so it is completed by
            // the type's rules and tried once more. When the search began from an alias, those
            // rules are first read by the register.
            if (!found && IsDigitsOnly(number.trimmed())) {
                bool canComplete = reeRead;
                if (!typeKnown) canComplete = GetReeInfoByTf(reeAlias, ree, 1);
                if (canComplete) {
                    const QString completed = CompleteDocNumber(ree, number);
                    docName = ree.NAME_D.trimmed();
                    listTitle = ree.NAME_F;
                    if (!completed.trimmed().isEmpty() && select(q, completed, false, true, true)) {
                        found = true;
                        // Changed only after the completed number is found. The caption of the
                        // choice then shows it, while the message about a missing document keeps
                        // what the user typed.
                        number = completed;
                    }
                }
            }
        } else {
            // The typed text as typed, by one keyed statement in place of locating in the table.
            found = select(q, number, false, false, false);
            // Silent callers get the exact number or nothing. The completed number is not stored
            // here, since finish takes the number from the row.
            if (!found && !silent && IsDigitsOnly(number.trimmed())) {
                bool canComplete = reeRead;
                if (!reeRead && GetReeInfoByTf(reeAlias, ree, 1)) {
                    canComplete = true;
                    docName = ree.NAME_D.trimmed();
                }
                if (canComplete) {
                    const QString completed = CompleteDocNumber(ree, number);
                    if (!completed.isEmpty()) found = select(q, completed, false, false, false);
                }
            }
        }

        if (!found) {
            // The partner is named only if it took part in the search, so the message does not
            // blame a partner that was not compared.
            const bool partnerText = byQuery && partner != 0 && (!f.Payer.isEmpty() || !f.Recipient.isEmpty());
            QString text = docName + QStringLiteral(" с номером ") + number.trimmed() +
                           (partnerText ? QStringLiteral(" и партнером ") + QString::number(partner) : QString()) +
                           QStringLiteral("\nотсутствует в реестре");
            // A hint about the period replaces the closing exclamation mark and ends with a full
            // stop; an empty hint leaves the mark.
            const QString hint = CheckSkladPeriod(ree, TMDate());
            text += hint.isEmpty() ? QStringLiteral("!") : hint + u'.';
            if (silent) return false;
            wait.Hide();
            if (IsFlagSet(flags, fdWarnOnly)) {
                Message(TMsgKind::Warning, kCheckCaption, text);
                return false;
            }
            // Yes lets the typed number stand although no row exists: the result is true, but no
            // places are loaded. The default answer is No, so closing the question does not accept
            // the entry.
            const bool yes = GetPrompts().Message(TMsgKind::Confirmation, kCheckCaption, text + QStringLiteral("\nПринять ввод?"),
                                                  mbYes | mbNo, mrNo) == mrYes;
            if (yes) wait.ShowAgain();
            return yes;
        }

        if (!byQuery) {
            if (given) {
                // The caller's dataset stands on the row.
                if (!given->Active()) given->Open();
                std::vector<Variant> key;
                // Moving the caller's table to the row matters here, as the caller goes on with
                // its own data set. If the locate misses, the row is loaded from the query
                // instead.
                if (given->Locate(f.Id.isEmpty() ? f.Number : f.Id,
                                  f.Id.isEmpty() ? Variant(q.FieldByName(f.Number).AsString())
                                                 : Variant(q.FieldByName(f.Id).AsInteger())))
                    return finish(*given);
            }
            return loadRow(q);
        }
        // By query: one row is taken, several are offered for choice.
        if (q.RecordCount() == 1 || !array || silent) return loadRow(q);
        // Reached only with more than one row, an array to fill and a caller that allows windows.
        // Otherwise the first row of the query has been taken.
        TRestrictInfo restriction;
        if (typeKnown) {
            restriction.KeyField[0] = f.Type;
            restriction.KeyVal[0] = QString::number(type);
            restriction.NumKeyFields = restriction.NumKeyVals = 1;
        }
        // Done here because ChooseAmongRows opens the table itself.
        PlainIdentifier(*table, f.Id);
        const bool partnerText = partner != 0 && (!f.Payer.isEmpty() || !f.Recipient.isEmpty());
        // The list title of the type comes first. When it is blank, as when an alias was given and
        // no completion was tried, the form's title stands in.
        QString caption = listTitle.trimmed();
        if (caption.isEmpty()) caption = form.Title.trimmed() + QStringLiteral(": документы");
        caption += QStringLiteral(" с номером ") + number.trimmed() +
                   (partnerText ? QStringLiteral(" и партнером ") + QString::number(partner) : QString());
        if (!ChooseAmongRows(*table, q, reeAlias, caption, true, true, typeKnown ? &restriction : nullptr, &wait)) return false;
        return finish(*table);
    } catch (const EAbort&) {
        // EAbort is the quiet way to break off, so it is caught ahead of the other exceptions and
        // gives false without a message.
        return false;
    } catch (const std::exception& e) {
        // Exceptions are shown even under fdSilent, which holds back only the messages of the
        // search itself.
        ShowAppException(e);
        return false;
    }
}

bool LookupDocInRee(qint32& type, QString& number, int flags, qint32 partner, TMasOb* array, qint32* id)
{
    // The choice that FindDocInRee offers for a blank number is restricted by type alone. With a
    // partner given, the choice goes to ChooseDocInRee, which can narrow the rows to that partner.
    if (number.trimmed().isEmpty() && !IsFlagSet(flags, fdCurrentRow) && partner != 0)
        return ChooseDocInRee(type, number, QString(), partner, array, flags, id);
    QString alias;
    return FindDocInRee(type, number, flags, array, nullptr, alias, partner, id);
}

// Lets the user choose a document and returns its number, identifier and places. number, array and
// id change only after a choice, so a cancelled window leaves them as they were.
bool ChooseDocInRee(qint32 type, QString& number, const QString& reeOrRole, qint32 partner, TMasOb* array, int flags,
                    qint32* id)
{
    // One parameter carries two meanings, told apart by length. Text of two or more characters is
    // a register alias; "+" means the partner as payer, "-" as recipient, "*" in any partner
    // field, and empty leaves it to the fields the register has.
    const QString role = reeOrRole.size() < 2 ? reeOrRole : QString();
    QString reeAlias = reeOrRole.size() < 2 ? QString() : reeOrRole;
    QStringList collected;
    try {
        if (reeAlias.isEmpty()) {
            TReeInfo ree;
            if (!GetReeInfo(type, riNeedRegister, ree)) return false;
            reeAlias = ree.NAME_R.trimmed();
        } else if (type == 0) {
            // With an alias and no type, the types kept in that register are collected from
            // SPR_DOK, to become a condition on the rows later.
            TTblInfo spr;
            if (!GetTblMan()->GetTblInfo(QStringLiteral("SPR_DOK"), spr)) throw Exception(QStringLiteral("Нет описания таблицы SPR_DOK"));
            const int k = spr.EffectiveServerKind();
            TQuery q;
            q.DatabaseName = spr.Database;
            q.SQL = QStringList{QStringLiteral("SELECT ") + SqlIdentifier(spr.FieldNameByAlias(QStringLiteral("TIP")), k),
                                QStringLiteral("FROM ") + SqlIdentifier(spr.PhysicalName, k, true),
                                QStringLiteral("WHERE ") + SqlIdentifier(spr.FieldNameByAlias(QStringLiteral("NAME_R")), k) + QStringLiteral(" = :r")};
            q.ParamByName(QStringLiteral("r")).SetAsString(reeAlias);
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) collected << QString::number(q.Fields()[0].AsInteger());
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }

    TTfInfo form;
    try {
        GetTfMan()->LoadInfo(reeAlias, form, true, true);
    } catch (const std::exception& e) {
        GetPrompts().Beep();
        GetPrompts().Message(TMsgKind::Error, reeAlias, ExceptionText(e), mbOK, mrOk);
        return false;
    }
    auto table = std::make_unique<TXTable>();
    try {
        table->LoadTblAlias(form.TblAlias);
    } catch (const std::exception& e) {
        table->ShowError(ExceptionText(e));
        return false;
    }
    try {
        const TTblInfo& tinfo = table->TblInfo();
        const int kind = tinfo.EffectiveServerKind();
        QString typeF, corrF, payerF, recF;
        for (int i = 0; i < tinfo.Fields.Count(); ++i) {
            const TTblField* d = tinfo.Fields.GetItem(i);
            const QString place = d->ElementName.toUpper();
            if (place == u"DOC@TYP_D") typeF = d->FieldName;
            else if (place == u"KORR@COD1") corrF = d->FieldName;
            else if (place == u"PLAT@COD1") payerF = d->FieldName;
            else if (place == u"POL@COD1") recF = d->FieldName;
            // Tells whether a needed field is still unknown. For partner 7 and role "+" the scan
            // ends with type and payer; role "-" needs type and recipient, and "*" waits for all
            // three partner fields. Without a partner the type is enough.
            const bool more = typeF.isEmpty() ||
                              (partner > 0 && ((role != u"-" && payerF.isEmpty()) || (role != u"+" && recF.isEmpty()) ||
                                               (role == u"*" && corrF.isEmpty())));
            if (!more) break;
        }
        const auto missing = [&](const QString& text) {
            table->ShowError(QStringLiteral("В массиве общих мест отсутствует\n") + text);
            return false;
        };
        if (typeF.isEmpty()) return missing(QStringLiteral("элемент DOC@TYP_D \"Тип документа\""));
        if (partner > 0 && role == u"+" && payerF.isEmpty()) return missing(QStringLiteral("элемент PLAT@COD1 \"Код плательщика\""));
        if (partner > 0 && role == u"-" && recF.isEmpty()) return missing(QStringLiteral("элемент POL@COD1 \"Код получателя\""));
        // For "*" one partner field of the three is enough. An empty role has no such check: if
        // the register has no fitting field, the partner is left out of the choice.
        if (partner > 0 && role == u"*" && corrF.isEmpty() && payerF.isEmpty() && recF.isEmpty())
            return missing(QStringLiteral("элемент мест для кода партнера"));

        const auto id_ = [&](const QString& n) { return SqlIdentifier(n, kind); };
        QString typeCond;
        if (type != 0) typeCond = id_(typeF) + QStringLiteral(" = :t");
        else if (!collected.isEmpty()) {
            // One parameter for each collected type: types 3 and 8 give IN (:t0,:t1), and the
            // values are bound below under the same names.
            QStringList marks;
            for (int i = 0; i < collected.size(); ++i) marks << QStringLiteral(":t%1").arg(i);
            typeCond = id_(typeF) + QStringLiteral(" IN (") + marks.join(u',') + u')';
        }
        QString partnerCond, suffix;
        const QString code = QString::number(partner);
        // Only a positive code counts as a partner here, whereas FindDocInRee takes any code other
        // than zero.
        if (partner > 0) {
            QStringList ors;
            if (role == u"*") {
                for (const QString& fld : {corrF, payerF, recF})
                    if (!fld.isEmpty()) ors << id_(fld) + QStringLiteral(" = :c");
                suffix = QStringLiteral(" по партнеру с кодом ");
            } else if (role == u"+" || (role.isEmpty() && recF.isEmpty() && !payerF.isEmpty())) {
                // An empty role also comes here when the register has a payer field but no
                // recipient field; the branch below is its mirror. With both fields present, an
                // empty role matches either of them.
                ors << id_(payerF) + QStringLiteral(" = :c");
                suffix = QStringLiteral(" по плательщику с кодом ");
            } else if (role == u"-" || (role.isEmpty() && payerF.isEmpty() && !recF.isEmpty())) {
                ors << id_(recF) + QStringLiteral(" = :c");
                suffix = QStringLiteral(" по получателю с кодом ");
            } else if (!payerF.isEmpty() && !recF.isEmpty()) {
                ors << id_(payerF) + QStringLiteral(" = :c") << id_(recF) + QStringLiteral(" = :c");
                suffix = QStringLiteral(" по партнеру с кодом ");
            }
            if (!ors.isEmpty()) {
                partnerCond = ors.join(QStringLiteral(" OR "));
                suffix += code;
            } else {
                suffix.clear();
            }
        }
        // The key restriction of the type, which the register opens with on the server.
        TRestrictInfo restriction;
        // A restriction holds a single type, so collected types are not put here; they act through
        // the IN condition of the query.
        if (type != 0) {
            restriction.KeyField[0] = typeF;
            restriction.KeyVal[0] = QString::number(type);
            restriction.NumKeyFields = restriction.NumKeyVals = 1;
        }
        bool chosen = false;
        if (partnerCond.isEmpty()) {
            // Without a partner the register itself is shown, restricted to the type on the
            // server: nothing is copied. (The types collected for a register alias are all the
            // types the register holds, so its rows are theirs.)
            chosen = GetTfMan()->LookupEx(nullptr, *table, nullptr, type != 0 ? &restriction : nullptr, reeAlias);
        } else {
            GetPrompts().SetScreenCursor(crHourGlass);
            QString where;
            // The brackets keep the OR of the partner fields together. Without them AND would bind
            // first, and rows of other types would come in through the last partner field.
            if (!typeCond.isEmpty() && !partnerCond.isEmpty()) where = typeCond + QStringLiteral(" AND (") + partnerCond + u')';
            else where = typeCond.isEmpty() ? partnerCond : typeCond;
            TQuery q;
            q.DatabaseName = DatabaseOf(tinfo, *table);
            q.SQL = QStringList{QStringLiteral("/*** ChooseDocInRee ***/ SELECT * FROM ") + SqlIdentifier(tinfo.PhysicalName, kind, true)};
            if (!where.isEmpty()) q.SQL << QStringLiteral("WHERE ") + where;
            if (type != 0) q.ParamByName(QStringLiteral("t")).SetAsInteger(type);
            else
                for (int i = 0; i < collected.size(); ++i) q.ParamByName(QStringLiteral("t%1").arg(i)).SetAsInteger(collected[i].toInt());
            if (!partnerCond.isEmpty()) q.ParamByName(QStringLiteral("c")).SetAsInteger(partner);
            q.Open();
            // The same change as in PlainIdentifier, made before ChooseAmongRows opens the table.
            // It looks at the first three fields at most, and the minimum keeps the index valid
            // for a shorter table.
            for (int i = 0; i < std::min(3, tinfo.Fields.Count()); ++i) {
                TTblField* d = const_cast<TTblInfo&>(table->TblInfo()).Fields.GetItem(i);
                if (d->ElementName.toUpper() == u"DOC@ID" && d->Kind == 0 && d->SubType == 15) d->SubType = 11;
            }
            // The query has run and a window follows, so the usual cursor comes back first. The
            // handler at the end does the same for a query that failed.
            GetPrompts().SetScreenCursor(crDefault);
            chosen = ChooseAmongRows(*table, q, reeAlias, form.Title.trimmed() + suffix, !suffix.isEmpty(), true,
                                     type != 0 ? &restriction : nullptr, nullptr);
        }
        if (!chosen) return false;
        QString rowNumber;
        FillFromDocRow(*table, array, rowNumber, flags, id);
        // The same rule as in finish of FindDocInRee: the number comes from the places if they
        // were loaded, otherwise from the row, where a blank one is an error.
        if (array && !IsFlagSet(flags, fdNoPlaces)) {
            number = array->GetMesto(QStringLiteral("DOC@NOM_D")).Value.AsString();
            return true;
        }
        if (rowNumber.trimmed().isEmpty()) {
            table->ShowError(QStringLiteral("В массиве общих мест отсутствует\nэлемент DOC@NOM_D \"Номер документа\""));
            return false;
        }
        number = rowNumber;
        return true;
    } catch (const std::exception& e) {
        GetPrompts().SetScreenCursor(crDefault);
        ShowAppException(e);
        return false;
    }
}

// ---- installation ------------------------------------------------------------------------

namespace {

// Puts the functions of this module in front of the services installed before; what is not
// overridden here is left to the chain class. The leading :: is needed in the calls, because the
// plain name would find the member of the same name first.
class TNumberingDocServices final : public TDocServicesChain {
public:
    using TDocServicesChain::TDocServicesChain;
    QString GenDocNumber(TMasOb& array) override { return ::GenDocNumber(array, 0); }
    bool MasEditValidImpl(TValidInfo& info, TMesto& place, TMasOb& array) override
    {
        ::MasEditValidImpl(info, place, array);
        // The interface expects an answer, and the checks report through info, so the call itself
        // counts as done.
        return true;
    }
    bool MasEditSprImpl(TF7Info& info, TMesto& place, TMasOb& array) override { return ::MasEditSprImpl(info, place, array); }
    bool CheckDocNumber(TMasOb& array, QString& number, int mode, const QString& text, int flag) override
    {
        // The interface passes whole numbers where the function takes flags; any value other than
        // zero means true.
        return ::CheckDocNumber(array, number, mode != 0, text, flag != 0);
    }
    bool FindDocInRee(int docType, int docId) override
    {
        // An identifier of zero would send the search on to the number, which is only a filler
        // here, so it is refused at once.
        if (docId == 0) return false;
        qint32 type = docType, id = docId;
        // Any number that is not blank: the identifier is searched first.
        QString number = QStringLiteral("?"), alias;
        // A pure test of existence: no window for a missing document, no places, and the values
        // written back go into locals that are dropped.
        return ::FindDocInRee(type, number, fdSilent | fdNoPlaces, nullptr, nullptr, alias, 0, &id);
    }
};

class TNumberingLineServices final : public TGxLineServicesChain {
public:
    using TGxLineServicesChain::TGxLineServicesChain;
    bool FindDocInRee(qint32 type, const QString& number, TMasOb& places, int flags) override
    {
        // The search may replace the number with the one from the register. These copies take the
        // change, so the caller's number stays; FindLineDocument below passes its own through to
        // receive it.
        qint32 t = type;
        QString n = number, alias;
        return ::FindDocInRee(t, n, flags, &places, nullptr, alias, 0, nullptr);
    }
    bool FindLineDocument(qint32 type, QString& number, int flags, TMasOb& places) override
    {
        QString alias;
        return ::FindDocInRee(type, number, flags, &places, nullptr, alias, 0, nullptr);
    }
};

}  // namespace

class TNumberingDateServices final : public TDocDateServices {
public:
    // The earlier service is only pointed to, not owned, and must live as long as this one.
    explicit TNumberingDateServices(TDocDateServices* next) : next_(next) {}
    QString GenDocNumber(TMasOb& array, TMesto& datePlace, TDataSet*, const TMValue& oldDate) override
    {
        // Carries the old date for the length of the call only; the generator gets its address,
        // together with the place that holds the new date.
        const TValidInfo valid(oldDate);
        return ::GenDocNumber(array, riQuiet, &datePlace, &valid);
    }
    bool GetCurrencyRate(const QString& currency, const TMDate& date, double& rate) override
    {
        return next_->GetCurrencyRate(currency, date, rate);
    }

private:
    TDocDateServices* next_;
};

// Each service is put in only if the current one is not already ours, so a repeated call adds no
// second layer. If something else was installed on top meanwhile, a new wrapper goes over it.
void InstallDocNumbering()
{
    // A deleted document's number may go back to the numbering.
    RegisterDeleteSeams().CheckDocNumberForm = [](const QString& number, TMasOb& places, TReeInfo& info) {
        return ::CheckDocNumberForm(number, places, info, guDeletion, false);
    };
    static std::unique_ptr<TNumberingDateServices> dates;
    if (&GetDocDateServices() != dates.get()) {
        // The current service is taken before ours replaces it; taken afterwards, next_ would
        // point to the wrapper itself and GetCurrencyRate would call itself without end.
        TDocDateServices* next = &GetDocDateServices();
        dates = std::make_unique<TNumberingDateServices>(next);
        SetDocDateServices(dates.get());
    }
    static TDocServices* docNext = nullptr;
    static TGxLineServices* lineNext = nullptr;
    static std::unique_ptr<TNumberingDocServices> docs;
    static std::unique_ptr<TNumberingLineServices> lines;
    // Services installed after these may wrap them, so a wrapper replaced by a later start
    // stays alive for the program's run.
    static std::vector<std::unique_ptr<TDocServices>> oldDocs;
    static std::vector<std::unique_ptr<TGxLineServices>> oldLines;
    if (&GetDocServices() != docs.get()) {
        docNext = &GetDocServices();
        // Say the first start put A over the base and another module then put W over A. The next
        // start puts B over W, and W still calls A, so A is kept in oldDocs and not destroyed.
        if (docs) oldDocs.push_back(std::move(docs));
        docs = std::make_unique<TNumberingDocServices>(docNext);
        SetDocServices(docs.get());
    }
    if (&GxLineServices() != lines.get()) {
        lineNext = &GxLineServices();
        // Kept for the same reason as the document services above: a later wrapper may still call
        // the replaced one.
        if (lines) oldLines.push_back(std::move(lines));
        lines = std::make_unique<TNumberingLineServices>(lineNext);
        SetGxLineServices(lines.get());
    }
}
