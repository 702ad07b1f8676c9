/*
 * Opens a partner's row in a table of its own, shows the card over it and keeps the code and path
 * consistent while the row is saved. The record of the opening values is shared by all steps: the
 * check of a typed code, the settling before a post and the retry after a failed one compare with
 * it or start from it. A successful store moves these values forward, so the same window can save
 * again. Handlers set on the table and the code field point to that record, which therefore has to
 * outlive their use.
 */
#include "refbooks/partner_card.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/next_keys.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "refbooks/spr_form_messages.h"
#include "refbooks/spr_handlers.h"
#include "refbooks/spr_row_rules.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <utility>

namespace {

constexpr auto kPartnersForm = "PL_TR";

TField* FieldOf(TXTable& table, const char* alias)
{
    TTblField* f = table.TblInfo().FindField(QLatin1String(alias));
    return f ? f->Field : nullptr;
}

// An empty field and a missing one both read as 0, the value that stands for a partner without a
// code.
qint32 CodeOf(const TField* field) { return field && !field->IsNull() ? qint32(field->AsFloat()) : 0; }

// How many other rows of the card's table hold the value in the field of the alias.
qint64 CountRows(TXTable& table, const char* alias, qint32 value)
{
    const TTblInfo& info = table.TblInfo();
    const TTblField* f = info.FindField(QLatin1String(alias));
    // A table without this field has no rows to count, so a check that relies on the count passes.
    if (!f) return 0;
    TQuery q;
    q.DatabaseName = info.Database;
    // The count is taken in the database, so a row that is still being entered is not part of it.
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdentifier(info.PhysicalName, info.ServerKind, true) +
                 QStringLiteral(" WHERE ") + SqlIdentifier(f->FieldName, info.ServerKind) + QStringLiteral("=:V");
    q.ParamByName(QStringLiteral("V")).SetValue(QVariant(value));
    q.Open();
    const qint64 count = q.Eof() ? 0 : q.Fields()[0].AsLargeInt();
    q.Close();
    return count;
}

// The code's own check stays out of the settling: the value set there is free when set, and
// another user taking it meanwhile is the post's retry to settle.
class TQuietCode {
public:
    explicit TQuietCode(TField* field) : field_(field)
    {
        // The handler is moved out for the lifetime of the object and put back by the destructor,
        // also when an exception leaves the block.
        if (field_) saved_ = std::exchange(field_->OnValidate, {});
    }
    ~TQuietCode()
    {
        if (field_) field_->OnValidate = std::move(saved_);
    }
    // A copy would put the handler back a second time, so copying is ruled out.
    TQuietCode(const TQuietCode&) = delete;
    TQuietCode& operator=(const TQuietCode&) = delete;

private:
    TField* field_;
    std::function<void(TField&)> saved_;
};

// PATH follows the code the post settled on.
void FollowPath(TSaveCod1& save)
{
    if (!save.PathField || !save.CodeField) return;
    bool changed = false;
    // Starting from the path at opening lets this run again on each retry: with "12-45", code 50
    // gives "12-50", and a later 51 gives "12-51".
    const QString path = PartnerPathWithCode(save.PathAtOpening, save.CodeAtOpening, CodeOf(save.CodeField), &changed);
    if (!changed || save.PathField->AsString() == path) return;
    save.PathField->SetValue(path);
    if (save.Array)
        if (TMesto* place = save.Array->FindMesto(QStringLiteral("_FIELDS@") + save.PathField->FieldName())) {
            place->Value.SetFromText(path, false);
            place->ShowValue();
        }
}

// The card's post-error handler: a code another user took meanwhile is given up for the next
// one and the post retried, PATH following it; anything else goes to the table's handler.
struct TCardPostRetry {
    TSaveCod1* Save;
    TDataSetErrorEvent Saved;
    void operator()(TDataSet& data, EDatabaseError& error, TDataAction& action) const
    {
        {
            // The inner block ends before the path or the earlier handler is dealt with, so the
            // code's check is back in place by then.
            const TQuietCode quiet(Save->CodeField);
            SprPostError(data, error, action);
        }
        if (action == daRetry) {
            FollowPath(*Save);
            return;
        }
        if (Saved) Saved(data, error, action);
    }
};

}  // namespace

TPartnerCardSteps& PartnerCardSteps()
{
    static TPartnerCardSteps steps;
    return steps;
}

QString PartnerPathWithCode(const QString& path, qint32 oldCode, qint32 newCode, bool* changed)
{
    const QString old = QString::number(oldCode);
    // The dash makes the match a whole step of the path: code 45 fits "12-45" but not "12-145".
    const QString tail = QLatin1Char('-') + old;
    QString result = path;
    bool replaced = false;
    // A path that is the code alone has no dash. This is also how the "0" of a new partner becomes
    // its first real code.
    if (path == old) {
        result = QString::number(newCode);
        replaced = true;
    } else if (path.endsWith(tail)) {
        result = path.left(path.size() - old.size()) + QString::number(newCode);
        replaced = true;
    }
    if (changed) *changed = replaced;
    return result;
}

void TiePartnerCardFields(TXTable& table, const TTfInfo& info)
{
    TTfSPR* spr = GetTfSPR();
    if (!spr) return;
    const auto validate = [](TField& f) {
        // The book's handlers are looked up at each call, so the field holds no pointer to them.
        if (TTfSPR* s = GetTfSPR()) s->DoFieldValidate(f);
    };
    for (const auto& desc : table.TblInfo().Fields) {
        if (!desc->Field) continue;
        const TTfColumn* column = info.FindColumn(desc->FieldName);
        // Either mark is enough: the one in the table's description or the one on the form's
        // column.
        if (!desc->HandlerMarks[0] && !(column && column->FieldValidateHandled)) continue;
        // A field that already has a handler keeps it, and the book's validation goes to the
        // table's own event instead.
        if (desc->Field->OnValidate) table.FOnFieldValidate = validate;
        else desc->Field->OnValidate = validate;
    }
}

void PartnerCardBeforePost(TSaveCod1& save, TDataSet& table)
{
    // Runs for each post, also when the code is unchanged, so that retries counted for an earlier
    // post do not carry over.
    ForgetSprPostRetries(table);
    if (!save.CodeField || !save.Table) return;
    const qint32 code = CodeOf(save.CodeField);
    // A row saved under its opening code needs no new code, and its path stays as entered.
    if (code == save.CodeAtOpening) return;
    // Settles at the last moment, because the number proposed at opening may have been taken while
    // the card was open.
    const qint64 settled = NextKeyValue(*save.Table, *save.CodeField, true);
    const TQuietCode quiet(save.CodeField);
    if (settled != code) save.CodeField->SetValue(QVariant(settled));
    FollowPath(save);
}

bool PartnerCardStore(TSaveCod1& save, TMasOb& array)
{
    // Set before the store, since FollowPath needs the places while the row is being posted.
    save.Array = &array;
    if (save.Table) {
        save.Table->BeforePost = [&save](TDataSet& t) { PartnerCardBeforePost(save, t); };
        // On a second save the retry handler is already there; wrapping it again would make it
        // call itself as the earlier handler.
        if (!save.Table->OnPostError.target<TCardPostRetry>())
            save.Table->OnPostError = TCardPostRetry{&save, save.Table->OnPostError};
    }
    array.StoreToTable();
    if (array.Changed != 0) return false;
    // From here on the saved values count as the opening ones: after a change from 45 to 50, the
    // next save compares with 50.
    save.CodeAtOpening = CodeOf(save.CodeField);
    if (save.PathField) save.PathAtOpening = save.PathField->AsString();
    return true;
}

void PartnerCardValidateCode(TSaveCod1& save, TField& field)
{
    const qint32 code = CodeOf(&field);
    if (code <= 0) throw Exception(T(SprFormMsg::CodeRequired));
    // The code the card was opened with passes without a query; the row itself would be counted as
    // a holder of it.
    if (code == save.CodeAtOpening || !save.Table) return;
    // Rows that name the old code in SUBCOD would lose their group, so the head of a group keeps
    // its code. A row not yet stored is exempt.
    if (save.Table->State() != dsInsert && save.CodeAtOpening != 0 && save.GroupField &&
        CountRows(*save.Table, "SUBCOD", save.CodeAtOpening) > 0)
        throw Exception(T(SprFormMsg::GroupHead) + QString::number(save.CodeAtOpening) + T(SprFormMsg::GroupHasMembers));
    if (CountRows(*save.Table, "COD1", code) > 0) throw Exception(T(SprFormMsg::CodeTaken));
}

bool OpenPartnerCard(qint32& code)
{
    TXTable table;
    TTfInfo info;
    TSaveCod1 save;
    bool saved = false;
    TWaitBox wait{TNotifyEvent()};
    // Tells whether the wait message is up, so that a later step does not take it down twice.
    bool pushed = false;
    try {
        // The card is a screen form: the table type's toolbar is not merged in.
        GetTfMan()->LoadInfo(QLatin1String(kPartnersForm), info, true, false);
        if (info.ScrForm.trimmed().isEmpty())
            throw Exception(T(SprFormMsg::NoCardForm) + QLatin1Char('"') + info.Title + QStringLiteral("\"!"));
        // A code below zero names no partner and cannot be given to one.
        if (code < 0) throw Exception(T(SprFormMsg::CodeRequired));
        wait.Push(T(SprFormMsg::OpeningForm));
        pushed = true;
        table.SetTblAlias(info.TblAlias.isEmpty() ? QLatin1String(kPartnersForm) : info.TblAlias);
        ApplyTfInfo(table, info);
        table.Open();
        TField* cod1 = FieldOf(table, "COD1");
        if (!cod1) throw Exception(T(SprFormMsg::CodeRequired));
        if (code != 0) {
            if (!table.Locate(cod1->FieldName(), Variant(code))) {
                // The wait message goes before the question is asked.
                if (pushed) {
                    wait.Pop();
                    pushed = false;
                }
                const int answer = GetPrompts().Message(
                    TMsgKind::Confirmation, ApplicationTitle(),
                    T(SprFormMsg::PartnerHead) + QString::number(code) + T(SprFormMsg::PartnerNotFound), mbYes | mbNo, mrYes);
                if (answer != mrYes) Abort();
                table.Append();
                cod1->SetValue(QVariant(code));
            }
        } else {
            table.Append();
        }
        // The user's rights on the partners' book.
        const int access = TfMenuAccess(QLatin1String(kPartnersForm));
        if (TfAccessDenied(access, info.Title)) Abort();
        const bool readOnly = (access & kTfReadOnlyBit) != 0 && access < kTfDenied;
        // A row just added has no earlier operator, so the test applies to existing rows only.
        if ((access & kTfOwnRecordsBit) && table.State() != dsInsert)
            if (auto& own = PartnerCardSteps().IsOwnRecord; own && !own(table)) throw Exception(T(SprFormMsg::OtherOperator));
        save.Table = &table;
        save.CodeField = cod1;
        save.GroupField = FieldOf(table, "SUBCOD");
        save.PathField = FieldOf(table, "PATH");
        save.CodeAtOpening = CodeOf(cod1);
        if (save.PathField) save.PathAtOpening = save.PathField->AsString();
        if (save.CodeAtOpening == 0) {
            // Gives FollowPath something to replace: a new partner settled at 17 gets the path
            // "17".
            if (save.PathField && save.PathAtOpening.trimmed().isEmpty()) save.PathAtOpening = QStringLiteral("0");
            if (table.State() != dsInsert) table.Edit();
            // Only a proposal; PartnerCardBeforePost settles the final number.
            cod1->SetValue(QVariant(NextKeyValue(table, *cod1, false)));
        }
        TiePartnerCardFields(table, info);
        auto& show = PartnerCardSteps().ShowCard;
        if (!show) throw Exception(T(SprFormMsg::CannotOpenCard));
        if (pushed) {
            wait.Pop();
            pushed = false;
        }
        // Set after TiePartnerCardFields, so the card's own check takes the place of a handler
        // that call put on the code field.
        cod1->OnValidate = [&save](TField& f) { PartnerCardValidateCode(save, f); };
        if (show(table, info, save, readOnly) == 1) {
            // The caller's code changes only here, so a cancelled card leaves it as it was.
            code = CodeOf(save.CodeField);
            saved = true;
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (pushed) {
            wait.Pop();
            pushed = false;
        }
        ShowAppException(e);
    }
    try {
        // Drops a row that is still open, such as one appended for a card that was then cancelled.
        if (table.Active() && (table.State() == dsEdit || table.State() == dsInsert)) table.Cancel();
        // The handler refers to save, which is destroyed before the table, so it is removed while
        // both exist.
        table.BeforePost = nullptr;
        if (table.Active()) table.Close();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return saved;
}
