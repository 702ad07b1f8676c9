/*
 * Decides whether the designer's edits of a table form can be accepted, and moves them between the
 * page texts and the description. Each check gives nullopt or a single fault with its message,
 * box, page and control, so one problem is reported at a time. Tree data goes from the description
 * into TTfTreeTexts by Of, through CheckTreePage, which trims and tests the texts of the current
 * mode, and back by StoreInto. StoreInto tests nothing itself, so the check has to come first. The
 * services object is one instance shared by its callers.
 */
#include "tableforms/tf_edit_checks.h"

#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "tableforms/tf_edit_messages.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"

#include <QStringList>

#include <algorithm>

using namespace TfEditMsg;

namespace {

constexpr int kDateKind = 2;

// The page is passed before the box, unlike the member order of TTfEditFault, so that the box can
// have a default. The braces fill the members by position, so a reordering of the struct must be
// followed here.
TTfEditFault Fault(const QString& message, int page, const QString& control,
                   TTfEditFault::TBox box = TTfEditFault::Error)
{
    return TTfEditFault{message, box, page, control};
}

// Puts the same value in place of every "%s", so it suits texts with one argument.
QString FormatS(int code, const QString& value)
{
    QString text = TblString(code);
    text.replace(QLatin1String("%s"), value);
    return text;
}

// The table line of 11030 and 10022 for an alias the table lacks.
QString NoFieldText(const QString& tableAlias, const QString& fieldAlias)
{
    return FormatS(11030, tableAlias) + FormatS(10022, fieldAlias);
}

bool HasFieldAlias(const TTblInfo& table, const QString& alias)
{
    for (const auto& f : table.Fields)
        if (f->Alias.compare(alias, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Expects a trimmed text: a lone space would pass the empty test and then be reported as an
// unknown field.
TTfEditResult CheckTreeFieldAlias(const TTblInfo& table, const QString& text, const char* control)
{
    if (text.isEmpty()) return Fault(Text(NoFieldAlias), pgTree, QLatin1String(control));
    if (!HasFieldAlias(table, text)) return Fault(NoFieldText(table.Alias, text), pgTree, QLatin1String(control));
    return std::nullopt;
}

TTfEditResult CheckSelfTree(TTfTreeTexts& t, const TTblInfo& table)
{
    // The pointers lead into the caller's texts, so a later StoreInto copies the trimmed aliases.
    for (QString* s : {&t.CodeFieldAliasSelf, &t.GroupCodeFieldAliasSelf, &t.NameFieldAliasSelf,
                       &t.GroupIdentFieldAlias, &t.FullPathFieldAlias})
        *s = s->trimmed();
    // Each test runs only while there is no fault yet, so the first bad field in this order is
    // reported. The group flag and the full path are optional and are tested only when filled in.
    TTfEditResult fault = CheckTreeFieldAlias(table, t.CodeFieldAliasSelf, "CodeFieldAliasSelf");
    if (!fault) fault = CheckTreeFieldAlias(table, t.GroupCodeFieldAliasSelf, "GroupCodeFieldAliasSelf");
    if (!fault) fault = CheckTreeFieldAlias(table, t.NameFieldAliasSelf, "NameFieldAliasSelf");
    if (!fault && !t.GroupIdentFieldAlias.isEmpty())
        fault = CheckTreeFieldAlias(table, t.GroupIdentFieldAlias, "GroupIdentFieldAlias");
    if (!fault && !t.FullPathFieldAlias.isEmpty())
        fault = CheckTreeFieldAlias(table, t.FullPathFieldAlias, "FullPathFieldAlias");
    // The duplicate test runs whatever the field tests gave, and only with a group flag.
    if (!t.GroupIdentFieldAlias.isEmpty()) {
        QStringList all{t.CodeFieldAliasSelf, t.GroupCodeFieldAliasSelf, t.NameFieldAliasSelf,
                        t.GroupIdentFieldAlias, t.FullPathFieldAlias};
        // Sorting puts equal aliases side by side. ID, PARENT and NAME with the flag ID and no
        // path sort to "", ID, ID, NAME, PARENT, and the second ID gives the fault. That fault
        // replaces an earlier field fault, and its page of -1 leaves the page and focus alone.
        all.sort();
        for (int i = 1; i < all.size(); ++i)
            if (all[i] == all[i - 1]) return Fault(Text(SameAliasesSelf), -1, QString());
    }
    return fault;
}

TTfEditResult CheckSpecTree(TTfTreeTexts& t, const TTblInfo& table)
{
    for (QString* s : {&t.GroupCodeFieldAliasSpec, &t.edKindAlias, &t.GroupTableAlias, &t.NameFieldAliasSpec,
                       &t.CodeFieldAliasSpec, &t.GroupRefAlias})
        *s = s->trimmed();
    const QString keys = QStringLiteral("GroupCodeFieldAliasSpec");
    // split gives at least one piece even for an empty text, so front() is valid. A blank first
    // piece counts as no alias given, while a blank later one, as in "A;", is a bad list.
    const QStringList entries = t.GroupCodeFieldAliasSpec.split(u';');
    if (entries.front().trimmed().isEmpty()) return Fault(Text(NoFieldAlias), pgTree, keys);
    QStringList seen;
    for (QString entry : entries) {
        // Drops a "=value" tail: "KIND=5" becomes KIND, and " =5" becomes empty. The search starts
        // at the second character, so "=5" stays whole and is looked up as an alias.
        const qsizetype eq = entry.indexOf(u'=', 1);
        if (eq > 0) entry.truncate(eq);
        entry = entry.trimmed();
        if (entry.isEmpty()) return Fault(Text(BadKeyList), pgTree, keys);
        if (!HasFieldAlias(table, entry)) return Fault(NoFieldText(table.Alias, entry), pgTree, keys);
        // Case is ignored: "KIND=1;CODE;kind" fails at its third entry.
        for (const QString& earlier : seen)
            if (earlier.compare(entry, Qt::CaseInsensitive) == 0) return Fault(Text(SameAliasesSpec), pgTree, keys);
        seen << entry;
    }
    TTblMan& tables = *GetTblMan();
    // The aliases tested from here on belong to the group table, not to the form's own, so that
    // table must be known before its description is fetched.
    if (!tables.FindItem(t.GroupTableAlias)) return Fault(Text(BadGroupTable), pgTree, QStringLiteral("GroupTableAlias"));
    TTblInfo group;
    tables.GetTblInfo(t.GroupTableAlias, group);
    const std::pair<const QString*, const char*> fields[] = {
        {&t.NameFieldAliasSpec, "NameFieldAliasSpec"},
        {&t.CodeFieldAliasSpec, "CodeFieldAliasSpec"},
        {&t.GroupRefAlias, "GroupRefAlias"},
        {&t.edKindAlias, "edKindAlias"},
    };
    for (const auto& [text, control] : fields) {
        // The kind alias is optional. Comparing addresses picks out that one edit, whatever text
        // the others hold.
        if (text == &t.edKindAlias && text->isEmpty()) continue;
        if (!HasFieldAlias(group, *text))
            return Fault(NoFieldText(group.Alias, *text), pgTree, QLatin1String(control));
    }
    const bool same = t.GroupRefAlias == t.NameFieldAliasSpec || t.GroupRefAlias == t.CodeFieldAliasSpec ||
                      t.NameFieldAliasSpec == t.CodeFieldAliasSpec ||
                      (!t.edKindAlias.isEmpty() && (t.edKindAlias == t.GroupRefAlias ||
                                                    t.edKindAlias == t.NameFieldAliasSpec ||
                                                    t.edKindAlias == t.CodeFieldAliasSpec));
    if (same) return Fault(Text(SameAliasesSpec), pgTree, QStringLiteral("GroupRefAlias"));
    return std::nullopt;
}

}  // namespace

QString AliasOfDisplayText(const QString& text)
{
    // p is the place of the first "[" counted from 1. In "ab - [Title]" it is 6, and left(2) gives
    // "ab". At least 5 means an alias of one character or more; without a "[" p is 0.
    const qsizetype p = text.indexOf(u'[') + 1;
    return p >= 5 ? text.left(p - 4) : QString();
}

QString DisplayTextOf(const QString& alias, const QString& title)
{
    return alias + Text(DisplayOpen) + title + Text(DisplayClose);
}

TTfEditResult CheckTfAliasGiven(const QString& alias)
{
    if (alias.trimmed().isEmpty()) return Fault(Text(NoAlias), pgGeneral, QStringLiteral("TfAliasEdit"));
    return std::nullopt;
}

TTfEditResult CheckCalendarField(const TTblInfo& table, const QString& dateField)
{
    if (dateField.trimmed().isEmpty()) return std::nullopt;
    const TTblField* field = table.FindFieldByName(dateField);
    // An unknown name gives a null field and ends in the same fault as a field of another kind.
    if (field && field->Kind == kDateKind) return std::nullopt;
    return Fault(Text(BadCalendarField), pgGeneral, QStringLiteral("edCLDDateField"));
}

TTfEditResult CheckTfAlias(TTfMan& man, const TTfItem* edited, const QString& alias)
{
    const QString trimmed = alias.trimmed();
    TTfCollect& list = man.GetList();
    for (int i = 0; i < list.Count(); ++i) {
        const TTfItem* other = list.GetItem(i);
        // The edited entry is skipped by address, so a form can keep its own alias. With a null
        // edited, every entry is compared.
        if (other != edited && other->TfAlias.compare(trimmed, Qt::CaseInsensitive) == 0) {
            QString text = TfManString(15016);
            text.replace(QLatin1String("%s"), trimmed);
            return Fault(text, pgGeneral, QStringLiteral("TfAliasEdit"), TTfEditFault::Info);
        }
    }
    return std::nullopt;
}

TTfEditResult CheckTable(const QString& tableText)
{
    if (tableText.isEmpty()) return Fault(Text(NoTable), pgGeneral, QStringLiteral("TblAliasEdit"));
    return std::nullopt;
}

// The modes share members of the description: CodeField fills CodeFieldAliasSelf in mode 1 but
// CodeFieldAliasSpec in mode 2. The texts of the other mode stay empty.
TTfTreeTexts TTfTreeTexts::Of(const TTfInfo& info)
{
    TTfTreeTexts t;
    t.TreeMode = info.TreeMode;
    if (info.TreeMode == 1) {
        t.CodeFieldAliasSelf = info.CodeField;
        t.GroupCodeFieldAliasSelf = info.GroupField;
        t.NameFieldAliasSelf = info.GroupNameField;
        t.GroupIdentFieldAlias = info.GroupFlagField;
        t.FullPathFieldAlias = info.FullPathField;
    } else if (info.TreeMode == 2) {
        t.GroupTableAlias = info.GroupTable;
        t.CodeFieldAliasSpec = info.CodeField;
        t.GroupCodeFieldAliasSpec = info.GroupTableCodeField;
        t.GroupRefAlias = info.GroupField;
        t.NameFieldAliasSpec = info.GroupNameField;
        t.edKindAlias = info.GroupKindField;
    }
    return t;
}

// Mirrors Of, so a pair changed in one must be changed in the other. TreeMode itself is not
// written, and members without a text in the current mode keep their old values.
void TTfTreeTexts::StoreInto(TTfInfo& info) const
{
    if (TreeMode == 1) {
        info.CodeField = CodeFieldAliasSelf;
        info.GroupField = GroupCodeFieldAliasSelf;
        info.GroupNameField = NameFieldAliasSelf;
        info.GroupFlagField = GroupIdentFieldAlias;
        info.FullPathField = FullPathFieldAlias;
    } else if (TreeMode == 2) {
        info.GroupTable = GroupTableAlias;
        info.CodeField = CodeFieldAliasSpec;
        info.GroupTableCodeField = GroupCodeFieldAliasSpec;
        info.GroupField = GroupRefAlias;
        info.GroupNameField = NameFieldAliasSpec;
        info.GroupKindField = edKindAlias;
    }
}

TTfEditResult CheckTreePage(TTfTreeTexts& texts, const TTblInfo& table, bool readOnly)
{
    if (readOnly) return std::nullopt;
    if (texts.TreeMode == 1) return CheckSelfTree(texts, table);
    if (texts.TreeMode == 2) return CheckSpecTree(texts, table);
    return std::nullopt;
}

void StoreKeyRestriction(const TTfKeyRows& rows, TRestrictInfo& restrict)
{
    restrict.HideKeyColumns = rows.HideKeyColumns;
    restrict.CheckPrefix = rows.CheckPrefix;
    // The keys are cleared in a pass of their own because the next loop can stop early and would
    // leave old ones behind. The rows have four places, so kMaxKeys must not exceed 4.
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) {
        restrict.KeyField[i].clear();
        restrict.KeyVal[i].clear();
    }
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) {
        // The first empty row ends the key: rows A, empty, C store A alone.
        if (rows.Fields[i].isEmpty()) break;
        restrict.KeyField[i] = rows.Fields[i];
        restrict.KeyVal[i] = rows.Values[i];
        // A prefix is checked on the first key alone.
        if (rows.CheckPrefix) break;
    }
}

void StampAuthor(TTfInfo& info)
{
    const QString user = NetUserName();
    info.Author = user.isEmpty() ? QStringLiteral("?") : user;
    info.ChangeTime = DateTimeToStr(Now());
}

// A service is installed by assigning to a member through this reference. An unset member tests
// false, and calling it throws std::bad_function_call, so test it first.
TTfEditServices& TfEditServices()
{
    static TTfEditServices services;
    return services;
}
