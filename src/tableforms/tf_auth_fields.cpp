/*
 * Adds missing creation and change fields to a table's description and hides their columns in a
 * table form. Such fields are recognized by their default value, the user text or the date text,
 * and not by their names. Adding works on a local description read from the table manager: fields
 * are appended for the wanted groups, the history is extended, and the result is saved before a
 * restructuring is offered. The entry by table form only finds the table's alias and hands over to
 * the entry by table.
 */
#include "tableforms/tf_auth_fields.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/message_boxes.h"
#include "common/month_texts.h"
#include "config/store_environment.h"
#include "platform/base/prompts.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "platform/base/utf16_text.h"
#include "tableforms/tf_auth_fields_messages.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_man_messages.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"

#include <cstdlib>

namespace {

enum TRole { roleUser, roleDate, roleTime };

// The six standard fields, creation fields first.
struct TAuthField {
    const char16_t* name;
    const char16_t* caption;
    int kind;
    int subType;
    int length;
    TRole role;
    bool onChange;
};
constexpr TAuthField kAuthFields[] = {
    {u"CREATED_BY", u"Идентификатор автора записи", TblKind::Character, 34, 20, roleUser, false},
    {u"CREATED_ON", u"Дата создания записи", TblKind::Date, 65, 0, roleDate, false},
    {u"CREATED_AT", u"Время создания записи", TblKind::Character, 34, 8, roleTime, false},
    {u"CHANGED_BY", u"Идентификатор автора изменения", TblKind::Character, 34, 20, roleUser, true},
    {u"CHANGED_ON", u"Дата последнего изменения записи", TblKind::Date, 65, 0, roleDate, true},
    {u"CHANGED_AT", u"Время последнего изменения записи", TblKind::Character, 34, 8, roleTime, true},
};

QString UserText() { return TblString(TblMsg::DefaultUser); }
QString DateText() { return TblString(TblMsg::DefaultDate); }

// Whether the description has an authorization field of that group and role.
bool HasRole(const TTblInfo& info, bool onChange, TRole role)
{
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField& f = *info.Fields.GetItem(i);
        bool change = false;
        if (!IsAuthorizationField(f, &change) || change != onChange) continue;
        // Date and time fields both carry the date text, so their kind tells them apart: Date for
        // the day, Character for the time. A user field is Character too, hence the test of its
        // text first.
        const bool user = f.DefaultValue == UserText();
        switch (role) {
        case roleUser:
            if (user) return true;
            break;
        case roleDate:
            if (!user && f.Kind == TblKind::Date) return true;
            break;
        case roleTime:
            if (!user && f.Kind == TblKind::Character) return true;
            break;
        }
    }
    return false;
}

// A new field uses one string as both name and alias, so a match with either, in any letter case,
// rules the name out.
bool NameTaken(const TTblInfo& info, const QString& name)
{
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField& f = *info.Fields.GetItem(i);
        if (f.FieldName.compare(name, Qt::CaseInsensitive) == 0 || f.Alias.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString FreeName(const TTblInfo& info, const QString& name)
{
    if (!NameTaken(info, name)) return name;
    // With CREATED_BY taken the next tries are CREATED_BY0 and CREATED_BY1; the description has
    // finitely many fields, so a free name is found.
    for (int n = 0;; ++n)
        if (!NameTaken(info, name + QString::number(n))) return name + QString::number(n);
}

}  // namespace

bool IsAuthorizationField(const TTblField& field, bool* changeGroup)
{
    // When the result is false, changeGroup is not written and the caller's variable keeps its
    // value.
    if (!field.HasDefault || (field.DefaultValue != UserText() && field.DefaultValue != DateText())) return false;
    if (changeGroup) *changeGroup = field.DefaultOnChange;
    return true;
}

void AddAuthorizationFields(const QString& tableAlias, int mode)
{
    TTblMan& man = *GetTblMan();
    TTblItem* item = man.FindItem(tableAlias);
    // Comes before the administrator check, so an unknown alias raises for every user, and with a
    // negative mode too.
    if (!item) throw EXTableError(tableAlias, tableAlias, TblMsg::NoTableInfo);
    const bool silent = mode < 0;
    // The description is the table dictionary's: only an administrator changes it.
    if (CurrentUserKind() != ukAdministrator) {
        if (!silent) InfoBox(ApplicationTitle(), T(TfAuthText::AdminOnly));
        return;
    }
    int groups = std::abs(mode);
    if (groups == 0) {
        const int chosen = AskChoice(T(TfAuthText::ChoiceCaption) + tableAlias, item->Info.Caption,
                                     T(TfAuthText::ChoiceItems), 0, 0, T(TfAuthText::ChoiceGroup));
        if (chosen < 0) return;
        // Choices count from 0, so adding 1 yields afCreation, afChange or afBoth; the lines of
        // ChoiceItems must stay in that order.
        groups = chosen + 1;
    }
    TTblInfo info;
    man.ReadTblInfo(tableAlias, info);
    int added = 0;
    for (const TAuthField& a : kAuthFields) {
        if (!(groups & (a.onChange ? afChange : afCreation))) continue;
        // Presence is judged by group and role: a table whose user-default field has another name
        // gets no second one, and a repeated run adds nothing.
        if (HasRole(info, a.onChange, a.role)) continue;
        TTblField& f = *info.Fields.Add();
        f.FieldName = f.Alias = FreeName(info, T(a.name));
        f.Caption = T(a.caption);
        f.Kind = quint8(a.kind);
        f.SubType = quint8(a.subType);
        f.Length = a.length;
        f.HasDefault = true;
        // The time field takes the date text as well; HasRole finds it later by that text together
        // with the Character kind.
        f.DefaultValue = a.role == roleUser ? UserText() : DateText();
        f.DefaultOnChange = a.onChange;
        f.ProtectName = true;
        f.ProtectType = true;
        f.ProtectLength = a.role == roleTime;
        ++added;
    }
    if (added == 0) {
        if (!silent)
            InfoBox(QString(), T(TfAuthText::AllPresentBegin) + tableAlias + T(TfAuthText::AllPresentEnd));
        return;
    }
    info.ChangedBy = NetUserName();
    info.ChangedAt = DateTimeToStr(Now());
    info.History = info.History.trimmed().isEmpty() ? T(TfAuthText::Comment)
                                                    : info.History + u'\n' + T(TfAuthText::Comment);
    // Until this call only the local copy has changed, so the early returns above leave the stored
    // description untouched.
    man.SaveTblInfo(info, false);
    if (silent) return;
    const QString text = T(TfAuthText::AddedBegin) + tableAlias + T(TfAuthText::AddedMiddle) + QString::number(added) +
                         PluralFormText(T(TfAuthText::AddedForms), added);
    // Only an administrator reaches this point.
    if (GetPrompts().Message(TMsgKind::Confirmation, info.Caption, text + T(TfAuthText::AskRestruct), mbYes | mbNo,
                             mrYes) == mrYes)
        man.RestructTable(tableAlias);
}

void AddAuthorizationFieldsByTf(const QString& tfAlias, int mode)
{
    TTfItem* item = GetTfMan()->FindItem(tfAlias);
    if (!item) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), TfManMsg::Text(TfManMsg::NoDescription).arg(tfAlias),
                             mbOK, mrOk);
        return;
    }
    AddAuthorizationFields(item->TblAlias, mode);
}

void HideAuthorizationColumns(TTfInfo& info, const TTblInfo& table, int flags)
{
    // Flags of -3 do nothing for an administrator and work as 3 for anyone else. Zero matches
    // neither group and hides nothing.
    if (flags < 0) {
        if (CurrentUserKind() == ukAdministrator) return;
        flags = -flags;
    }
    for (int i = 0; i < table.Fields.Count(); ++i) {
        const TTblField& f = *table.Fields.GetItem(i);
        // The calculated and dictionary fields that a table form's columns add.
        if (f.ColumnKind == 1 || f.ColumnKind == 3) continue;
        if (f.DefaultValue != UserText() && f.DefaultValue != DateText()) continue;
        const bool creation = (flags & afCreation) && !f.DefaultOnChange && f.HasDefault;
        const bool change = (flags & afChange) && f.DefaultOnChange;
        if (!creation && !change) continue;
        // The column is sought by alias, or by field name when the alias is empty; a form without
        // such a column is left as it is.
        if (TTfColumn* column = info.FindColumn(f.Alias.isEmpty() ? f.FieldName : f.Alias)) {
            column->Hidden = true;
            column->LookupVisible = false;
        }
    }
}
