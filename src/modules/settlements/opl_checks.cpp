/*
 * Decides whether a document may take part in the settlements journal or the books, and which way
 * its money goes. CheckDocForJournal drives the rest: it checks the type settings, looks for the
 * document in its register, by identifier first, and loads it into the places, or else fills them
 * from the given requisites. Only then does it ask GetPaymentDirection, which reads the partner
 * codes from those same places, and compare the answer with the expected direction.
 * GetDocPartnerCode picks the partner from places already filled, for a direction already known.
 */
#include "modules/settlements/opl_checks.h"

#include "accounting/doc_types.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "documents/doc_find.h"
#include "documents/osn_params.h"
#include "modules/settlements/opl_doks.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QCoreApplication>

namespace {

bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

// A place that is absent reads as 0, the same as a code that was not filled in.
int Whole(TMasOb& places, const char* name) { return places.GetValue(QLatin1String(name), TMValue(0)).AsInteger(); }

QString Named(const QString& typeName, const QString& number)
{
    return typeName + QStringLiteral(" с номером ") + number.trimmed();
}

// The value into the place, the place added when the standard places lack it.
void Put(TMasOb& places, const char* base, const char* group, const char* name, const TMValue& value)
{
    const QString key = QLatin1String(group) + u'@' + QLatin1String(name);
    if (!places.FindMesto(key))
        places.AddMesto(new TMesto(TMName(QLatin1String(base), QLatin1String(name), QLatin1String(name), QString(),
                                          QLatin1String(group), QString(), QString()),
                                   0, 0));
    places.SetValue(key, value);
}

void SetError(QString* errorText, const QString& text)
{
    if (errorText) *errorText = text;
}

// The register's row of the identifier, by one keyed statement; true when it is the document
// of that type and number (the places then hold it). `missing` tells that no row has the
// identifier.
bool FindById(const QString& tfAlias, qint32 type, const QString& number, qint32 id, TMasOb& places, bool& missing)
{
    missing = false;
    TTfInfo form;
    GetTfMan()->LoadInfo(tfAlias, form, false, false);
    TTblInfo info;
    GetTblMan()->ReadTblInfo(form.TblAlias, info);
    // The register's own column names are found through the places they are tied to, as these
    // names may differ from one register to another.
    QString idField, numberField, typeField;
    for (const auto& f : info.Fields) {
        const QString place = f->ElementName.toUpper();
        if (place == u"DOC@ID") idField = f->FieldName;
        else if (place == u"DOC@NOM_D") numberField = f->FieldName;
        else if (place == u"DOC@TYP_D") typeField = f->FieldName;
    }
    // Without all three columns the row could not be verified. `missing` stays false here, so the
    // identifier is not taken for one that has no row.
    if (idField.isEmpty() || numberField.isEmpty() || typeField.isEmpty()) return false;
    const int kind = info.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL = QStringList{QStringLiteral("SELECT * FROM ") + SqlIdentifier(info.PhysicalName, kind, true),
                        QStringLiteral("WHERE ") + SqlIdentifier(idField, kind) + QStringLiteral(" = :i")};
    q.ParamByName(QStringLiteral("i")).SetAsInteger(id);
    q.Open();
    if (q.IsEmpty()) {
        missing = true;
        return false;
    }
    // The identifier alone is not enough: a row of another type or number is refused before the
    // places are loaded, so they keep their former contents.
    if (q.FieldByName(typeField).AsInteger() != type || q.FieldByName(numberField).AsString() != number) return false;
    places.BuildAndLoad(info, &q);
    return true;
}

}  // namespace

// The sign in the type settings goes first, then the posting's own sign, and only when both are
// silent the partner codes. With `noOwnCheck` the codes are not consulted at all, so an
// undetermined direction stays 0.
int GetPaymentDirection(bool fromPosting, TMasOb& places, bool noOwnCheck, TReeInfo type, const QString& caption)
{
    int direction = 0;
    const QString control = type.CONTROL.trimmed();
    if (control == u"+") direction = odPartnerPays;
    else if (control == u"-") direction = odWePay;
    else if (fromPosting) {
        const QString own = places.GetValue(QStringLiteral("_FIELDS@CONTROL"), TMValue(QString())).AsString().trimmed();
        direction = own == u"+" ? odPartnerPays : own == u"-" ? odWePay : odUnknown;
    }
    if (noOwnCheck) return direction;
    const int self = SelfPartnerCode();
    const int receiver = Whole(places, "POL@COD1"), payer = Whole(places, "PLAT@COD1");
    // The partner is the payer when he pays and the receiver when the own enterprise pays; the
    // question arises only when the own code stands on that side.
    QString side;
    if (direction == odPartnerPays && payer == self) side = QStringLiteral("плательщика");
    else if (direction == odWePay && receiver == self) side = QStringLiteral("получателя");
    else if (direction == odUnknown) {
        // The receiver is tested first, so two empty codes mean that the partner pays. With own
        // code 1, receiver 7 and payer 1 give odWePay, while receiver 7 and payer 8 leave the
        // direction undetermined.
        if (receiver == 0 || receiver == self) direction = odPartnerPays;
        else if (payer == 0 || payer == self) direction = odWePay;
    }
    if (side.isEmpty()) return direction;
    const QString text = Named(type.NAME_D, places.GetValue(QStringLiteral("DOC@NOM_D"), TMValue(QString())).AsString()) +
                         QStringLiteral(":\nв качестве кода ") + side +
                         QStringLiteral(" указан собственный код,\nчто не соответствует направлению платежа");
    // The wait window is hidden while the question is open. Abort leaves the function, so the
    // window comes back only after OK.
    const bool waitShown = IsWaitWindowVisible();
    if (waitShown) ShowWaitWindow(false);
    if (GetPrompts().Message(TMsgKind::Information, caption, text, mbOK | mbCancel, mrOk) != mrOk) Abort();
    if (waitShown) ShowWaitWindow(true);
    QCoreApplication::processEvents();
    return direction;
}

// A posting line's own code wins. When it is 0 the document's codes are used, unless `postingOnly`
// forbids it. A direction other than odPartnerPays, the undetermined one included, reads the
// receiver.
int GetDocPartnerCode(bool fromPosting, TMasOb& places, int direction, bool postingOnly)
{
    if (fromPosting) {
        const int code = Whole(places, "G_X@COD1");
        if (code != 0 || postingOnly) return code;
    }
    return Whole(places, direction == odPartnerPays ? "PLAT@COD1" : "POL@COD1");
}

int CheckDocForJournal(qint32 type, const QString& number, qint32 id, const TMDate& date, TMasOb& places, TReeInfo& info,
                       int expectedDirection, bool journal, QString* errorText)
{
    if (type == 0 || Blank(number)) {
        SetError(errorText, QStringLiteral("Не задан тип или номер документа"));
        return 0;
    }
    // With no expected direction `info` is not read here, so the caller must bring it already
    // filled.
    if (expectedDirection != 0) {
        qint32 code = type;
        if (!GetReeInfo(code, riQuiet, info)) {
            SetError(errorText, QStringLiteral("Неизвестный тип документа: ") + QString::number(type));
            return 0;
        }
    }
    const QString named = Named(info.NAME_D, number);
    if ((journal ? info.WHERE_OPL : info.WHERE_BOOK) == 0) {
        SetError(errorText, named + QStringLiteral("\nне имеет отношения ") +
                                (journal ? QStringLiteral("к журналу взаиморасчетов") : QStringLiteral("к книгам продаж/покупок")));
        return 0;
    }
    bool found = false;
    qint32 remembered = 0;
    const QString register_ = info.NAME_R.trimmed();
    // A type without a register is not refused yet: with an expected direction it may still pass
    // on its requisites. The error text can therefore be set although the result is 2, and the
    // caller must judge by the result.
    if (register_.isEmpty() || !GetTfMan()->FindItem(register_)) {
        SetError(errorText, named + QStringLiteral("\nв реестрах не хранится"));
    } else {
        if (id != 0) {
            bool missing = false;
            found = FindById(register_, type, number, id, places, missing);
            if (missing) remembered = id;
        }
        // A failed search by identifier is final when the caller takes the error text. Without
        // one, the search by type and number follows, and it may warn the operator itself.
        if (!found && (id == 0 || !errorText)) {
            qint32 t = type;
            QString n = number;
            QString alias;
            found = FindDocInRee(t, n, errorText ? fdSilent : fdWarnOnly, &places, nullptr, alias, 0, nullptr);
        }
        if (!found) SetError(errorText, named + QStringLiteral("\nотсутствует в реестре"));
    }
    if (expectedDirection == 0) return found ? 1 : 0;
    // The requisites stand in for the register row. The identifier is kept only when the register
    // has no row for it; one that belongs to another document is dropped.
    if (!found) {
        places.AddStandardPlaces(QStringLiteral("REE"));
        Put(places, "TYP_D", "DOC", "TYP_D", TMValue(int(type)));
        Put(places, "PLTEXT", "DOC", "NOM_D", TMValue(number));
        Put(places, "DATA_D", "DOC", "DATA_D", TMValue(date));
        if (remembered != 0) Put(places, "PLINT", "DOC", "ID", TMValue(int(remembered)));
    }
    // A document that was not found is judged by its type's sign alone, without the question about
    // the own code.
    const int direction = GetPaymentDirection(false, places, !found, info,
                                              journal ? QString::fromUtf16(OsnText::Caption) : QStringLiteral("Книги продаж и покупок"));
    // An undetermined direction (0) is accepted; only a definite opposite one is refused. A type
    // signed "-" gives 2 and fails where 1 is expected.
    if (direction != 0 && direction != expectedDirection) {
        SetError(errorText, named + QStringLiteral("\nне подходит по направлению платежа"));
        return 0;
    }
    return found ? 1 : 2;
}
