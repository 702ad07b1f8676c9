/*
 * Turns the stored mode and date, or the answers of a dialog, into a period of days, then applies
 * it to the book's table as a code filter and to the window as a title suffix. On opening, the row
 * the book is called from may replace the stored mode with its own date; from the button, the
 * answers are written to the parameters first. The filter is reused between changes, given new
 * bounds or switched off. In tree mode 1 the period also goes into the form's select condition,
 * which is built on the one saved at opening.
 */
#include "refbooks/otdel_selection.h"

#include "accounting/settle_month.h"
#include "common/config_params.h"
#include "common/message_boxes.h"
#include "common/sql_literal.h"
#include "commondb/input_param.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "refbooks/otdel_dates.h"
#include "refbooks/otdel_messages.h"
#include "refbooks/otdel_rules.h"
#include "refbooks/spr_handlers.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

TMDate Today() { return TMDate(Date(), false); }

TMDate FirstDay(int year, int month) { return TMDate(EncodeDate(year, month, 1), false); }

// The settings of the unit, as the parameter source registers them by code.
struct TOtdelSettings {
    TParamDef Limit{T(OtdMsg::LimitParam), T(OtdMsg::LimitCaption), 0, true, QStringLiteral("0")};
    TParamDef Date{T(OtdMsg::DateParam), T(OtdMsg::DateCaption), 3, true, QString()};
};
// One holder for the whole program. It can be emptied by FreeOtdelSettings, and SettingsOrMade
// fills it again on the next use.
std::unique_ptr<TOtdelSettings>& Settings()
{
    static std::unique_ptr<TOtdelSettings> settings;
    return settings;
}
TOtdelSettings& SettingsOrMade()
{
    if (!Settings()) MakeOtdelSettings();
    return *Settings();
}

// A stored date: "yyyymmdd" as the parameter database keeps it, or a date text.
TMDate StoredDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // Only eight characters that read as a positive number come here: "20240315" gives 15 March
    // 2024, while "01.02.24" is no number and goes on to Parse.
    if (t.size() == 8 && t.toInt() > 0) {
        TDateTime d;
        if (TryEncodeDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt(), d)) return TMDate(d, false);
        // Eight digits that name no day, such as "20241350", end as a null date and are not tried
        // as a date text.
        return {};
    }
    bool ok = false;
    const TMDate d = TMDate::Parse(t, ok);
    return ok ? d : TMDate();
}

// The form StoredDate reads back: 5 March 2024 gives "20240305", and a null date gives an empty
// text, which is read as null again.
QString StoredText(const TMDate& date)
{
    if (date.IsNull()) return {};
    return QStringLiteral("%1%2%3")
        .arg(date.Year(), 4, 10, QLatin1Char('0'))
        .arg(date.Month(), 2, 10, QLatin1Char('0'))
        .arg(date.Day(), 2, 10, QLatin1Char('0'));
}

// Both settings in one read: the mode and the date of mode 4.
void ReadSettings(int& mode, TMDate& date)
{
    TOtdelSettings& s = SettingsOrMade();
    // Both results are reset first, so a failed or short read leaves mode 0 and no date.
    mode = 0;
    date = {};
    // The order of this list fixes the indexes used below: 0 is the mode, 1 is the date.
    const std::optional<QStringList> texts = ReadParamTexts({s.Limit, s.Date});
    if (!texts || texts->size() < 2) return;
    bool ok = false;
    const int stored = (*texts)[0].trimmed().toInt(&ok);
    mode = ok ? OtdelSelectionMode(stored) : 0;
    date = StoredDate((*texts)[1]);
}

void HideModeButton(TTfCom& com)
{
    if (!com.Info) return;
    if (TTfToolItem* item = com.Info->ToolBar.FindItem(T(OtdMsg::ModeButton))) item->NoShow = true;
}

// The table the book is opened from for a choice: the owner of a look-up's table; or, for a
// book opened as the second form of a look-up window, the table that window serves, and then
// the book may not change its selection either.
TXTable* CallingTable(TTfCom& com, bool& secondForm)
{
    secondForm = false;
    if (!com.Table) return nullptr;
    auto* owner = dynamic_cast<TXTable*>(com.Table->OwnerDataSet);
    // In a look-up the direct owner is the answer. A table without an owner gives null, which
    // TakeCallingRow treats as a book opened on its own.
    if (com.InLookup || !owner) return owner;
    const auto* lookup = dynamic_cast<const TTfCom*>(TableOwner(owner));
    // An owner table that belongs to no look-up form means the book was not opened for a choice,
    // so no row forces a date.
    if (!lookup || !lookup->InLookup) return nullptr;
    secondForm = true;
    return dynamic_cast<TXTable*>(owner->OwnerDataSet);
}

// Opening mode: the forced date of a calling row. False when the row must have a date first.
bool TakeCallingRow(TTfCom& com, int& mode, TMDate& date)
{
    bool secondForm = false;
    TXTable* caller = CallingTable(com, secondForm);
    // Done before the test for a caller, so a second form loses the button even when no calling
    // table is found.
    if (secondForm) HideModeButton(com);
    if (!caller) return true;
    // The loop goes on after a match: if several entries fit the calling table, the last one with
    // a filled start date decides, and an empty date can still refuse the opening.
    for (const TOtdChild& entry : OtdelChildTables()) {
        if (entry.StartAlias.trimmed().isEmpty() ||
            entry.TableAlias.compare(caller->TblAlias(), Qt::CaseInsensitive) != 0)
            continue;
        const TTblField* desc = caller->TblInfo().FindField(entry.StartAlias);
        if (!desc || !desc->Field) continue;
        if (!desc->Field->IsNull()) {
            date = OtdelDay(desc->Field);
            HideModeButton(com);
            // The forced mode is not written to the parameters, so the operator's own choice is
            // back at the next opening.
            mode = 4;
        } else if (entry.OrderDates == 0) {
            // Only entries with OrderDates 0 refuse an empty start date; with other values the
            // stored mode stays in force.
            InfoBox(T(OtdMsg::ChoiceCaption), T(OtdMsg::StartFirst) + entry.StartWord);
            return false;
        }
    }
    return true;
}

// Button mode: the mode chosen and its value asked. False when cancelled or refused.
bool AskMode(int& mode, TMDate& date)
{
    TAskChoiceArgs args;
    args.caption = T(OtdMsg::ModeCaption);
    args.groupCaption = T(OtdMsg::ModeGroup);
    args.items = T(OtdMsg::ModeItems).split(u'\n');
    // The position in the list is the mode itself, except for position 1, which stands for all the
    // -N modes.
    args.defaultIndex = mode >= 0 ? mode : 1;
    const int item = GetPrompts().AskChoice(args);
    if (item < 0) return false;
    TOtdelSettings& s = SettingsOrMade();
    if (item == 1) {
        // The stored -6 is offered as 6; coming from another mode, the proposal is 1.
        TMValue value(mode < 0 ? -mode : 1);
        if (InputParamValue(T(OtdMsg::ModeCaption), T(OtdMsg::MonthsPrompt), value, nullptr, T(OtdMsg::MonthsLabel),
                            QString(), QString(), 0, 0) != mrOk)
            return false;
        const int months = value.AsInteger();
        if (months < 1) {
            InfoBox(T(OtdMsg::ModeCaption), T(OtdMsg::MonthsTooFew));
            return false;
        }
        // A hundred years back shows every department already; the stored mode stays readable.
        mode = -std::min(months, 1200);
    } else if (item == 4) {
        TMValue value(date.IsNull() ? Today() : date);
        if (InputParamValue(T(OtdMsg::ModeCaption), T(OtdMsg::DatePrompt), value, nullptr, T(OtdMsg::DateLabel),
                            QString(), QString(), 0, 3) != mrOk)
            return false;
        const TMDate entered(value);
        if (entered.IsNull()) return false;
        date = entered;
        // Written for this item alone, so choosing another mode leaves the last date stored, to be
        // proposed again.
        WriteParamText(s.Date, StoredText(date));
        mode = 4;
    } else {
        mode = item;
    }
    // Cancelled or refused answers have returned before this point and leave the stored mode as it
    // was.
    WriteParamText(s.Limit, QString::number(mode));
    return true;
}

}  // namespace

// ---- the date filter

TDateFilter::TDateFilter(const TTblInfo* info, QString startAlias, QString endAlias, TMDate from, TMDate to)
    : TCodeFilter(T(OtdMsg::FilterName)), Info(info), StartAlias(std::move(startAlias)), EndAlias(std::move(endAlias)),
      FromDate(from), ToDate(to)
{
    Enabled = 1;
    State = fsExactSql;
    ForTempCopy = 1;
}

// A field whose alias is not in the description, or is not in the data set, stays null, and
// AcceptRecord then ignores that end of the period.
void TDateFilter::SetDataSet(TDataSet* dataSet)
{
    TCodeFilter::SetDataSet(dataSet);
    StartField = EndField = nullptr;
    if (!dataSet || !Info) return;
    if (const TTblField* f = Info->FindField(StartAlias)) StartField = dataSet->FindField(f->FieldName);
    if (const TTblField* f = Info->FindField(EndAlias)) EndField = dataSet->FindField(f->FieldName);
}

// The bound fields are not carried over, as they belong to the source's data set; the copy finds
// its own in SetDataSet.
std::unique_ptr<TCodeFilter> TDateFilter::Clone() const
{
    return std::make_unique<TDateFilter>(Info, StartAlias, EndAlias, FromDate, ToDate);
}

// Each bound that is set gives one part, so a period with only a From tests the end field alone,
// and one without bounds gives an empty text.
void TDateFilter::GetSQLCondition(const QString& prefix, QString& text) const
{
    text.clear();
    if (!Info) return;
    const TTblField* s = Info->FindField(StartAlias);
    const TTblField* e = Info->FindField(EndAlias);
    const int kind = Info->ServerKind;
    const QString head = prefix.isEmpty() ? QString() : prefix + u'.';
    QStringList parts;
    if (!ToDate.IsNull() && s) {
        const QString start = head + SqlIdentifier(s->FieldName, kind);
        // The brackets keep the OR inside its part when the parts are joined with AND.
        parts << u'(' + start + QStringLiteral(" IS NULL OR ") + start + QStringLiteral("<=") +
                     ValueToSQL(TMValue(ToDate), true, kind) + u')';
    }
    if (!FromDate.IsNull() && e) {
        const QString end = head + SqlIdentifier(e->FieldName, kind);
        parts << u'(' + end + QStringLiteral(" IS NULL OR ") + end + QStringLiteral(">=") +
                     ValueToSQL(TMValue(FromDate), true, kind) + u')';
    }
    text = parts.join(QStringLiteral(" AND "));
}

void TDateFilter::AcceptRecord(bool& accept)
{
    accept = true;
    // The fields are made anew at every opening of the table: they are found again each time.
    if (DataSet) SetDataSet(DataSet);
    // Cuts off the time of day: an end at 15:00 on the 31st still counts as the 31st.
    const auto day = [](const TField* f) { return std::floor(f->AsDateTime().Val); };
    if (StartField && !StartField->IsNull() && !ToDate.IsNull() && day(StartField) > ToDate.DayNumber()) accept = false;
    if (EndField && !EndField->IsNull() && !FromDate.IsNull() && day(EndField) < FromDate.DayNumber()) accept = false;
}

// ---- the modes

int OtdelSelectionMode(int stored)
{
    // 1 is no stored mode, since a number of months is kept as -N; it becomes 0, as 6 or -1201 do.
    if (stored == 0 || (stored >= 2 && stored <= 5)) return stored;
    if (stored < 0 && stored >= -1200) return stored;
    return 0;
}

TOtdelPeriod OtdelSelectionPeriod(int mode, const QString& rgm, const TMDate& date)
{
    int year = rgm.left(4).toInt();
    int month = rgm.mid(4, 2).toInt();
    // An unreadable month falls back to January 1999, which keeps the dates encodable and the
    // index into the month names within 0 to 11.
    if (year < 1 || month < 1 || month > 12) {
        year = 1999;
        month = 1;
    }
    TOtdelPeriod p;
    switch (mode) {
    case 0: break;
    case 2: {
        p.From = FirstDay(year, month);
        // The last day comes from the calendar, so "202402" ends on 29 February 2024.
        p.To = TMDate(TDateTime(EncodeDate(year, month, QDate(year, month, 1).daysInMonth())), false);
        // The names count from 0, so March is entry 2. Its last letter is cut off and MonthEnding
        // takes its place in the suffix.
        QString name = QString::fromUtf16(OtdMsg::GenitiveMonths[month - 1]);
        name.chop(1);
        p.Suffix = T(OtdMsg::ValidIn) + name + T(OtdMsg::MonthEnding) + QString::number(year).rightJustified(4, u'0') +
                   T(OtdMsg::YearWord);
        break;
    }
    case 3:
        // With To left null, only rows that ended before this day drop out; rows that start later
        // stay.
        p.From = FirstDay(year, month);
        p.Suffix = T(OtdMsg::ClosedBefore) + p.From.AsText();
        break;
    case 4:
    case 5: {
        // Mode 5 ignores the stored date and follows the current day at each call; mode 4 does so
        // only without a date.
        const TMDate on = mode == 5 || date.IsNull() ? Today() : date;
        p.From = p.To = on;
        p.Suffix = T(OtdMsg::ValidOn) + on.AsText();
        break;
    }
    default: {
        const int n = std::abs(mode);
        // For "202402" and -14, the remainder 2 makes the month 0 and the year 2023; the
        // correction below gives 1 December 2022. One correction is enough, because the remainder
        // is at most 11.
        month -= n % 12;
        year -= n / 12;
        if (month <= 0) {
            month += 12;
            year -= 1;
        }
        p.From = FirstDay(year, month);
        p.Suffix = T(OtdMsg::ClosedBefore) + p.From.AsText();
        break;
    }
    }
    return p;
}

bool SetOtdelSelection(TTfCom& com, bool ask)
{
    TTfInfo* info = com.Info;
    TXTable* table = com.Table;
    if (!info || !table) return true;
    QString title = info->Title;
    // Everything from the first ": " on is taken for an earlier suffix and replaced, so a book's
    // own title must not contain that pair.
    const qsizetype colon = title.indexOf(QStringLiteral(": "));
    TSprCargo& cargo = TTfSPR::MakeCargo(com);
    int mode = 0;
    TMDate date;
    ReadSettings(mode, date);
    if (ask) {
        if (!AskMode(mode, date)) return false;
    } else {
        // Saved before the early return for mode 0, so that a later use of the button has the
        // form's original condition to build on.
        cargo.SavedSelectCondition = info->ExtCondition;
        if (!TakeCallingRow(com, mode, date)) return false;
        if (com.InLookup) HideModeButton(com);
        if (mode == 0) return true;
        if (date.IsNull()) date = Today();
    }
    if (colon >= 0) title = title.left(colon);
    if (mode != 0) {
        const TOtdelPeriod period = OtdelSelectionPeriod(mode, GetCurRgm(), date);
        title += QStringLiteral(": ") + period.Suffix;
        if (cargo.DateFilter) {
            cargo.DateFilter->FromDate = period.From;
            cargo.DateFilter->ToDate = period.To;
            cargo.DateFilter->Enabled = 1;
        } else {
            const QString key = T(OtdMsg::FilterKey);
            // A filter under this key that the cargo does not know is removed before the new one
            // takes the key.
            if (table->CodeFilters.Contains(key)) table->CodeFilters.Delete(key);
            auto made = std::make_unique<TDateFilter>(&table->TblInfo(), QStringLiteral("DATE_START"),
                                                      QStringLiteral("DATE_END"), period.From, period.To);
            // The table's filter list takes the object over; the cargo keeps a plain pointer to
            // change it later.
            cargo.DateFilter = static_cast<TDateFilter*>(table->CodeFilters.Add(key, std::move(made)));
        }
        if (info->TreeMode == 1) {
            QString condition;
            cargo.DateFilter->GetSQLCondition(QString(), condition);
            // Starting from the saved condition, not the current one, keeps the periods of
            // successive choices from piling up.
            const QString saved = cargo.SavedSelectCondition;
            if (!condition.trimmed().isEmpty() && !saved.trimmed().isEmpty())
                info->ExtCondition = condition + QStringLiteral(" AND ") + saved;
            else
                info->ExtCondition = condition.trimmed().isEmpty() ? saved : condition;
        }
    } else if (cargo.DateFilter) {
        // The filter stays in the table, switched off, and is switched on again by the next choice
        // of a period.
        cargo.DateFilter->Enabled = 0;
        if (info->TreeMode == 1) info->ExtCondition = cargo.SavedSelectCondition;
    }
    info->Title = title;
    table->UpdateFiltered();
    if (table->Active()) {
        if (info->TreeMode == 1 && com.Form && com.Form->IsTreeWindow()) {
            // The steps are optional: without an installed rebuild the tree is left as it is.
            if (auto& step = OtdelWindowSteps().RebuildTree) step(com);
        } else if (cargo.CacheAttached()) {
            cargo.ReloadNow();
        }
    }
    if (com.Form) com.Form->SetCaption(title);
    return true;
}

void ShowOtdelSelectionCaption(TTfCom& com)
{
    if (!com.Info || !com.Form) return;
    const qsizetype colon = com.Info->Title.indexOf(QStringLiteral(": "));
    if (colon < 0) return;
    const QString tail = com.Info->Title.mid(colon);
    const QString caption = com.Form->Caption();
    // The test keeps a second call from adding the same suffix twice.
    if (!caption.contains(tail)) com.Form->SetCaption(caption + tail);
}

void MakeOtdelSettings()
{
    if (!Settings()) Settings() = std::make_unique<TOtdelSettings>();
}

void FreeOtdelSettings() { Settings().reset(); }

TOtdelWindowSteps& OtdelWindowSteps()
{
    static TOtdelWindowSteps steps;
    return steps;
}
