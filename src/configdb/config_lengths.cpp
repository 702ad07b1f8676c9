#include "configdb/config_lengths.h"

#include "configdb/config_db_tables.h"
#include "configdb/config_list_messages.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"

#include <algorithm>

namespace {

using namespace ConfigListText;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

const TLengthBuiltIn kBuiltIns[kLengthBuiltIns] = {
    {u"kfg_cfglen", u"XAR_OBOZ", 15, 0, CfgLenRule},
    {u"kfg_tablen", u"TAB_N", 4, 10, TabLenRule},
    {u"kfg_kodlen", u"KOD_ZPL", 2, 4, KodLenRule},
    {u"kfg_uchlen", u"WORK#?", 6, 0, UchLenRule},
};

bool AllDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString Outcome(TLengthOutcome outcome)
{
    switch (outcome) {
    case TLengthOutcome::Fixed: return T(OutcomeFixed);
    case TLengthOutcome::Opened: return T(OutcomeOpened);
    case TLengthOutcome::Left: return T(OutcomeLeft);
    case TLengthOutcome::Unreadable: return T(OutcomeUnread);
    case TLengthOutcome::Unchecked: return T(OutcomeUnchecked);
    }
    return QString();
}

}  // namespace

const TLengthBuiltIn& LengthBuiltIn(int index) { return kBuiltIns[index]; }

QStringList LengthBuiltInEntries() { return T(LensBuiltIns).split(u'\n'); }

QString LengthRefusal(int position, int length)
{
    if (position >= 0 && position < kLengthBuiltIns) {
        const TLengthBuiltIn& b = kBuiltIns[position];
        return length < b.Min || (b.Max > 0 && length > b.Max) ? T(b.Rule) : QString();
    }
    return length > 0 ? QString() : T(PositiveRule);
}

bool ParseLengthKey(const QString& key, QString& mask, QString& table)
{
    mask.clear();
    table.clear();
    for (const TLengthBuiltIn& b : kBuiltIns)
        if (key.compare(QString::fromUtf16(b.Key), Qt::CaseInsensitive) == 0) {
            mask = T(b.Mask);
            return false;
        }
    if (!key.startsWith(QLatin1String("L_"))) return false;
    const QString rest = key.mid(2);
    const qsizetype dot = rest.indexOf(u'.');
    if (dot < 0) {
        mask = rest;
    } else {
        table = rest.left(dot);
        mask = rest.mid(dot + 1);
    }
    return true;
}

QString LengthKeyText(const QString& mask, const QString& table)
{
    const QString t = table.trimmed().toUpper();
    return QStringLiteral("L_") + t + (t.isEmpty() ? QString() : QStringLiteral(".")) + mask.trimmed().toUpper();
}

int LengthKeyLimit()
{
    const QString alias = QStringLiteral("CFGDB_VAL");
    TTblInfo fallback;
    const TTblInfo* info = &fallback;
    std::shared_ptr<const TTblInfo> shared;
    if (GetTblMan()->FindItem(alias)) {
        shared = GetTblMan()->SharedTblInfo(alias);
        info = shared.get();
    } else {
        DefaultConfigDBDescription(alias, fallback);
    }
    const TTblField* field = info ? info->FindField(QStringLiteral("XAR_OBOZ")) : nullptr;
    return field ? field->Length : 15;
}

bool LengthMaskHasWildcards(const QString& mask)
{
    return mask.contains(u'*') || mask.contains(u'?') || mask.contains(u'#');
}

bool LengthMaskMatches(const QString& mask, const QString& alias)
{
    if (!LengthMaskHasWildcards(mask)) return alias.compare(mask, Qt::CaseInsensitive) == 0;
    qsizetype first = mask.size();
    for (QChar c : {QChar(u'*'), QChar(u'?'), QChar(u'#')}) {
        const qsizetype at = mask.indexOf(c);
        if (at >= 0) first = std::min(first, at);
    }
    if (alias.size() < first || alias.left(first) != mask.left(first)) return false;
    const qsizetype lastAny = mask.lastIndexOf(u'?');
    if (lastAny >= 0 && alias.size() != lastAny + 1) return false;
    return !mask.contains(u'#') || AllDigits(alias.mid(first));
}

std::vector<TLengthFix> ApplyLengthRules(TTblInfo& info, const std::vector<TLengthRule>& rules)
{
    std::vector<TLengthFix> fixes;
    std::vector<const TTblField*> handled;
    auto isHandled = [&](const TTblField* f) { return std::find(handled.begin(), handled.end(), f) != handled.end(); };
    auto take = [&](TTblField* f, const TLengthRule& rule, bool pattern) {
        handled.push_back(f);
        if (f->Length == rule.Length) return;
        fixes.push_back({f->Alias, f->Length, rule.Length, pattern});
        f->Length = rule.Length;
    };
    for (const bool ownTable : {true, false}) {
        for (const TLengthRule& rule : rules) {
            const bool applies = ownTable ? !rule.Table.isEmpty() && rule.Table.compare(info.Alias, Qt::CaseInsensitive) == 0
                                          : rule.Table.isEmpty();
            if (!applies || rule.Mask.isEmpty()) continue;
            if (LengthMaskHasWildcards(rule.Mask)) {
                for (int i = 0; i < info.Fields.Count(); ++i) {
                    TTblField* f = info.Fields.GetItem(i);
                    if (f->Kind != TblKind::Character || isHandled(f) || !LengthMaskMatches(rule.Mask, f->Alias)) continue;
                    take(f, rule, true);
                }
            } else if (TTblField* f = info.FindField(rule.Mask); f && f->Kind == TblKind::Character && !isHandled(f)) {
                take(f, rule, false);
            }
        }
    }
    return fixes;
}

TLengthCheckResult CheckTableLengths(TTblMan& man, const std::vector<TLengthRule>& rules, const TLengthCheckActions& actions)
{
    TLengthCheckResult result;
    TTblCollect& items = man.GetItems();
    // The aliases first: a correction saved may reorder the list.
    std::vector<QString> aliases;
    std::vector<QString> titles;
    for (int i = 0; i < items.Count(); ++i) {
        aliases.push_back(items.GetItem(i)->Alias());
        titles.push_back(items.GetItem(i)->Info.Caption);
    }
    const int n = int(aliases.size());
    int shown = -1;
    for (int i = 0; i < n; ++i) {
        const int percent = (i + 1) * 20 / n * 5;
        if (percent != shown) {
            shown = percent;
            if (actions.Progress && !actions.Progress(percent)) {
                result.Stopped = true;
                break;
            }
        }
        TTblInfo info;
        try {
            man.ReadTblInfo(aliases[size_t(i)], info);
        } catch (const std::exception& e) {
            ++result.Checked;
            result.Tables.push_back({aliases[size_t(i)], titles[size_t(i)], {}, TLengthOutcome::Unreadable, QString::fromUtf8(e.what())});
            if (actions.Unreadable) actions.Unreadable(aliases[size_t(i)], result.Tables.back().Error);
            continue;
        }
        ++result.Checked;
        std::vector<TLengthFix> fixes = ApplyLengthRules(info, rules);
        if (fixes.empty()) continue;
        QString prompt = info.Alias + QStringLiteral(" (") + info.Caption + u')';
        int patterned = 0;
        for (const TLengthFix& f : fixes) {
            if (f.ByPattern && ++patterned > 2) continue;
            prompt += T(WrongLength).arg(f.Field).arg(f.OldSize);
        }
        TLengthTable table{info.Alias, info.Caption, std::move(fixes), TLengthOutcome::Left, {}};
        const int answer = actions.Choose ? actions.Choose(prompt) : 2;
        if (answer < 0) {
            table.Outcome = TLengthOutcome::Unchecked;
            result.Tables.push_back(std::move(table));
            result.Stopped = true;
            break;
        }
        if (answer == 0) {
            GetNetUserAndTime(info.ChangedBy, info.ChangedAt);
            try {
                man.SaveTblInfo(info, false);
                table.Outcome = TLengthOutcome::Fixed;
            } catch (const std::exception& e) {
                table.Outcome = TLengthOutcome::Unreadable;
                table.Error = QString::fromUtf8(e.what());
            }
        } else if (answer == 1) {
            table.Outcome = TLengthOutcome::Opened;
            if (TTblItem* item = man.FindItem(info.Alias); item && actions.Edit) actions.Edit(*item);
        }
        result.Tables.push_back(std::move(table));
    }
    return result;
}

QStringList LengthCheckProtocol(const TLengthCheckResult& result)
{
    QStringList lines;
    lines << T(ProtocolChecked).arg(result.Checked);
    if (result.Stopped) lines << T(ProtocolStopped);
    if (result.Tables.empty()) lines << T(ProtocolAllRight);
    for (const TLengthTable& t : result.Tables) {
        lines << T(ProtocolTable).arg(t.Alias, t.Title, Outcome(t.Outcome));
        if (!t.Error.isEmpty()) lines << QStringLiteral("    ") + t.Error;
        for (const TLengthFix& f : t.Fixes) lines << T(ProtocolField).arg(f.Field).arg(f.OldSize).arg(f.NewSize);
    }
    return lines;
}
