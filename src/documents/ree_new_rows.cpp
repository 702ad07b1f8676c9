/*
 * Fills a new register row with its start values in a fixed order: the settlement month, the
 * unit's own handler, the document type with its relations, and the payment mark. The type comes
 * from the register's state when there is one, otherwise from the document-type table. Kinds that
 * may not be created here are refused by an exception after the type has been settled.
 * InstallRegisterNewRows makes this the registers' NewRecord step.
 */
#include "documents/ree_new_rows.h"
#include "documents/doc_edit_permission.h"

#include "accounting/doc_types.h"
#include "accounting/settle_month.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "configdb/config_lookups.h"
#include "documents/ree_handlers.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

namespace {

// The open field of the alias, or null.
TField* AliasField(TXTable& table, const char* alias)
{
    const TTblField* d = table.TblInfo().FindField(QLatin1String(alias));
    return d ? d->Field : nullptr;
}

// Only the first key value counts: a restriction whose first value is blank is treated as none.
bool HasKeyValues(const TRestrictInfo& r) { return r.NumKeyVals > 0 && !r.KeyVal[0].trimmed().isEmpty(); }

void Write(TField& field, const TMValue& value) { SetFieldValue(field, value, true); }

}  // namespace

QString NewRowSettlementMonth(const QString& current, const QString& periodBeg, const QString& periodEnd)
{
    // A blank start means no period at all, so the end is not looked at.
    if (periodBeg.trimmed().isEmpty()) return current;
    if (periodBeg == periodEnd) return periodBeg;
    if (current < periodBeg) return periodBeg;
    // A blank end leaves the period open. For 202401 to 202403, a current month of 202405 gives
    // 202403 and 202312 gives 202401.
    if (!periodEnd.trimmed().isEmpty() && current > periodEnd) return periodEnd;
    return current;
}

void ReeNewRecord(TTfREE& ree, TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    auto* com = dynamic_cast<TTfCom*>(TableOwner(table));
    TReeCargo* cargo = com ? TTfREE::Cargo(*com) : nullptr;

    // 1. The settlement month.
    if (TField* rgm = table->FieldByArrayElement(QStringLiteral("OTHER@GM_RAS"), TXTable::erSilent)) {
        const QString current = GetCurRgm();
        const QString month = cargo ? NewRowSettlementMonth(current, cargo->PeriodBeg, cargo->PeriodEnd) : current;
        Write(*rgm, TMValue(month));
    }
    // 2. The unit's own handler.
    if (!com) return;
    // Runs after the month is set, so the handler can see or change it, but before the type is
    // written, so the values it puts into TYP_D may be replaced below.
    ree.Buttons().Execute(*com, QStringLiteral("OnNewRecord"));
    // 3. A bare table gets no more.
    if (!com->Info || (!com->Form && !cargo)) return;

    // 4. The start values.
    qint32 type = 0, sklOtn = 0, usaOtn = 0;
    QString format, tForms;
    if (cargo) {
        type = cargo->DocType;
        sklOtn = cargo->SklOtn;
        usaOtn = cargo->UsaOtn;
        format = cargo->Format;
        tForms = cargo->TForms;
    }
    // Replaces the five values together, so the relations and names always belong to the same
    // type.
    const auto takeType = [&](const TReeInfo& info) {
        type = info.TIP;
        sklOtn = info.SKL_OTN;
        usaOtn = info.USA_OTN;
        format = info.FORMAT;
        tForms = info.TFORMS;
    };
    TField* sklField = AliasField(*table, "SKL_OTN");
    TField* usaField = AliasField(*table, "USA_OTN");
    if (!HasKeyValues(com->Info->Restrict) && !HasKeyValues(com->RestrictInfo())) {
        // 5. The register's type.
        if (!cargo) {
            TReeInfo info;
            if (GetReeInfoByTf(com->Info->TfAlias, info, 1)) takeType(info);
        }
        // Written only in this branch; under a restriction TYP_D is read from the row instead.
        if (TField* typ = AliasField(*table, "TYP_D")) Write(*typ, TMValue(type));
        if (sklField) Write(*sklField, TMValue(sklOtn));
        if (usaField) Write(*usaField, TMValue(usaOtn));
    } else {
        // 6. The restriction gives the type.
        if (!cargo) {
            type = FieldIntValue(table->FieldByAlias(QStringLiteral("TYP_D")));
            TReeInfo info;
            qint32 code = type;
            if (type != 0 && GetReeInfo(code, riQuiet, info)) takeType(info);
        }
        // A zero is not written here, so a value already in the field survives, whereas USA_OTN is
        // written even when it is 0.
        if (sklField && sklOtn != 0) Write(*sklField, TMValue(sklOtn));
        if (usaField) Write(*usaField, TMValue(usaOtn));
    }
    // 7, 8. Kinds of documents made elsewhere.
    if (sklField && sklOtn > 0) throw Exception(QString::fromUtf16(ReeNewRowText::WarehouseOnly));
    const auto& hasSave = ConfigLookups().HasSaveEvent;
    // AKT_VZM is allowed only when the HasSaveEvent step is set and confirms it; a step that is
    // not set means refusal.
    const bool aktWithoutSave = format == u"AKT_VZM" && !(hasSave && hasSave(QStringLiteral("AKT_VZM")));
    const auto& narad = DocEditPermissionSteps().IsNaradRegister;
    if (aktWithoutSave || (narad && narad(tForms, format, nullptr)))
        throw Exception(QString::fromUtf16(ReeNewRowText::NotInThisTask).arg(ApplicationTitle()));
    // 9. The payment mark of the purchase and sales books.
    if (TField* noOplata = AliasField(*table, "NO_OPLATA")) {
        // Read again because, with a register's state present, the type record may not have been
        // read above.
        TReeInfo info;
        qint32 code = type;
        if (type != 0 && GetReeInfo(code, riQuiet, info) && info.WHERE_BOOK == 4)
            Write(*noOplata, TMValue(info.NO_OPLATA));
    }
    // 10. The row starts at its first column.
    if (com->Form) com->Form->SelectFirstColumn();
}

void InstallRegisterNewRows()
{
    ReeHandlerSteps().NewRecord = [](TTfREE& ree, TDataSet& t) { ReeNewRecord(ree, t); };
}
