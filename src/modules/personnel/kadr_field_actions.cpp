#include "modules/personnel/kadr_field_actions.h"

#include "common/app_exception.h"
#include "common/mvalue.h"
#include "common/valid_info.h"
#include "modules/personnel/kadr_messages.h"
#include "modules/personnel/tabn_change.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "refbooks/spr_handlers.h"
#include "refbooks/spr_row_rules.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <memory>

using namespace KadrText;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

const QString kFamalio = QStringLiteral("KADRY@FAMALIO");

QString PlaceText(TMasOb& array, const QString& name)
{
    TMesto* m = array.FindMesto(name);
    return m ? m->Value.AsString().trimmed() : QString();
}

void SetFamalio(TMasOb& array, const QString& text)
{
    if (TMesto* m = array.FindMesto(kFamalio)) m->SetValue(TMValue(text));
}

const TExportRegistration kFamaly("TFamalyValidaction", &TFamalyValidaction);
const TExportRegistration kImyOt("TImy_otValidaction", &TImy_otValidaction);
const TExportRegistration kTabN("TTab_nzValidaction", &TTab_nzValidaction);

}  // namespace

QString KadrInitials(const QString& firstNames)
{
    const QString i = firstNames.trimmed();
    if (i.isEmpty()) return {};
    QString out = i.left(1) + u'.';
    const qsizetype blank = i.indexOf(u' ');
    if (blank >= 1 && blank + 1 < i.size()) out += i.mid(blank + 1, 1) + u'.';
    return out;
}

void TFamalyValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    if (!info || !array || !array->FindMesto(kFamalio)) return;
    const QString surname = info->Value.AsString().trimmed();
    const QString current = PlaceText(*array, kFamalio);
    QString f;
    if (current.isEmpty()) {
        f = surname;
    } else if (const qsizetype blank = current.indexOf(u' '); blank >= 0) {
        f = surname + u' ' + current.mid(blank + 1);
    } else {
        f = surname;
        const QString initials = KadrInitials(PlaceText(*array, QStringLiteral("KADRY@IMY_OT")));
        if (!initials.isEmpty()) f += u' ' + initials;
    }
    SetFamalio(*array, f);
}

void TImy_otValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    if (!info || !array || !array->FindMesto(kFamalio)) return;
    QString f = PlaceText(*array, QStringLiteral("KADRY@FAMALY"));
    const QString initials = KadrInitials(info->Value.AsString());
    if (!initials.isEmpty()) f += u' ' + initials;
    SetFamalio(*array, f);
}

void TTab_nzValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !array) return;
    TDataSet* data = array->GetDataSet();
    const bool newCard = data && data->State() == dsInsert;
    QString number = info->Value.AsString();
    const auto refuse = [&] {
        info->Apply = false;
        info->RefuseAction = 2;
    };
    // On a cached local copy the card's number can change only in a new row.
    if (auto* table = dynamic_cast<TXTable*>(data); table && !newCard && place) {
        TTblField* field = table->TblInfo().FindField(place->FieldName);
        if (!field) field = table->TblInfo().FindFieldByName(place->FieldName);
        try {
            TTfSPR* spr = GetTfSPR();
            std::unique_ptr<TTfSPR> own;
            if (!spr) spr = (own = std::make_unique<TTfSPR>()).get();
            CheckKeyFieldEdit(*spr, *table, field, nullptr);
        } catch (const std::exception& e) {
            ShowAppException(e);
            return refuse();
        }
    }
    if (!CheckTabNChange(CurrentTabN(), number, newCard)) return refuse();
    if (!newCard && number != CurrentTabN()) {
        try {
            if (array->Changed &&
                GetPrompts().Message(TMsgKind::Confirmation, T(CardCaption), T(SaveBeforeChange), mbYes | mbNo, mrYes) != mrYes) {
                TabNChangeList().reset();
                return refuse();
            }
            // The card's new number and the rows that follow it are stored together.
            const std::shared_ptr<const TTblInfo> cards = GetTblMan()->SharedTblInfo(QStringLiteral("KADRY"));
            TXTransaction transaction(cards->Database);
            transaction.Start();
            try {
                if (place) place->SetValue(TMValue(number));
                array->StoreToTable();
                // A store that left the card's number as it was refuses: the rows must not
                // take a number their card does not have.
                const TTblField* tabN = cards->FindField(QStringLiteral("TAB_N"));
                TField* stored = data && tabN ? data->FindField(tabN->FieldName) : nullptr;
                if (!stored || stored->AsString().trimmed() != number) throw EAbort();
                ChangeTabNInTables(CurrentTabN(), number);
                transaction.Commit();
            } catch (...) {
                transaction.Rollback();
                TabNChangeList().reset();
                if (place) place->SetValue(info->OldValue);
                throw;
            }
        } catch (const EAbort&) {
            return refuse();
        } catch (const std::exception& e) {
            ShowAppException(e);
            return refuse();
        }
    }
    CurrentTabN() = number;
    info->Value = TMValue(number);
}
