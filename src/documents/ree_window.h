#pragma once
// The register window: its period in the caption and moved by month, quarter or year; the
// selection of the period in the local copy; the settlements items of its pop-up menu; the
// colours of posted and executed documents; new rows refused where documents cannot be
// numbered. The widgets are reached through TReeWindowSteps, which the window layer sets.

#include "tables/restrict_info.h"

#include <QString>

#include <functional>
#include <vector>

class TDataSet;
class TMasOb;
class TOsnParams;
class TReeCargo;
class TTfCom;
class TTfREE;
struct TReeInfo;

namespace ReeWindowText {
inline constexpr char16_t OplataControl[] = u"Контроль взаиморасчетов...";
inline constexpr char16_t OplataUncontrol[] = u"Снять с контроля...";
inline constexpr char16_t OplataJournal[] = u"Просмотр журнала...";
inline constexpr char16_t Next[] = u"Следующий ";
inline constexpr char16_t Prev[] = u"Предыдущий ";
inline constexpr char16_t Choose[] = u"Выбор ";
inline constexpr char16_t WordMonth[] = u"месяц";
inline constexpr char16_t WordQuarter[] = u"квартал";
inline constexpr char16_t WordYear[] = u"год";
inline constexpr char16_t For[] = u" за ";
inline constexpr char16_t Year[] = u" год";
inline constexpr char16_t Quarter[] = u"-й квартал ";
inline constexpr char16_t OfYear[] = u" года";
inline constexpr char16_t ColorsCaption[] = u"Настройка цветов";
inline constexpr char16_t ColorsGroup[] = u"Какой цвет будем настраивать?";
inline constexpr char16_t ColorExecuted[] = u"Цвет для выделения исполненных приказов";
inline constexpr char16_t ColorPart[] = u"Цвет для выделения частично исполненных";
inline constexpr char16_t ColorFor[] = u"Цвет для выделения ";
inline constexpr char16_t ColorPosted[] = u"проведенных документов\n";
inline constexpr char16_t ColorNot[] = u"не";
inline constexpr char16_t ColorExecutedPart[] = u"исполненных приказов\nЦвет для выделения частично исполненных\n";
inline constexpr char16_t ColorMarks[] = u"Цвет для выделения отмеченных строк";
}  // namespace ReeWindowText

// The shortcuts of the period and settlements items.
inline constexpr auto kReeNextKey = "Ctrl+PgDn";
inline constexpr auto kReePrevKey = "Ctrl+PgUp";
inline constexpr auto kReeChooseKey = "Ctrl+M";
inline constexpr auto kReeColorKey = "Ctrl+F9";

// The colours every register shares for the program's life (stored Windows values, blue in
// the high byte): posted documents (navy at first) and partly executed orders (0: none), and
// cfg_ProvColor as last read (1: the unposted rows are coloured, else the posted ones).
struct TReeColors {
    quint32 Posted = 8388608;
    quint32 Part = 0;
    int ProvColor = 1;
};
TReeColors& ReeColors();

// What moved the period: one of the period items (by its shortcut), the window's first
// showing (the copy is bound and loaded), or another register's period taken over (no load).
enum class TReeShiftBy { MenuItem, Component, Nothing };

// A period "yyyymm" to "yyyymm".
struct TReePeriod {
    QString Beg;
    QString End;
    bool operator==(const TReePeriod&) const = default;
};
// The next or previous period of a kind ("1" month, "9" year, else quarter). A quarter is the
// calendar quarter of the new first month, so a chosen period that is no calendar quarter
// still gives a first month before its last.
TReePeriod NextReePeriod(const QString& kind, const TReePeriod& period);
TReePeriod PrevReePeriod(const QString& kind, const TReePeriod& period);
// The caption cut at its last " за " and given the period: a month in words, " за 2024 год",
// " за 2-й квартал 2024 года". A blank first month leaves the caption as it is.
QString ReePeriodCaption(const QString& caption, const TReePeriod& period);

// Moves the period of the register (shortCut: the item's, for TReeShiftBy::MenuItem), then
// the caption, the selection and the load; false when nothing changed (a question cancelled,
// a register without a period kind that can be asked).
bool ShiftReePeriod(TReeCargo& cargo, TReeShiftBy by, const QString& shortCut = {});

// A row as the colours see it.
struct TReeRowState {
    bool Marked = false;      // the row-mark list of the window marks it
    quint32 MarkColor = 0;
    bool Posted = false;      // DOC@NOM not 0
    int Executed = 0;         // EXECUTED: 1 fully, 2 partly executed
};
// The colour of a row, first match: the mark colour; the posted colour for the posted rows
// (unposted ones with cfg_ProvColor 1); an executed order; a partly executed one when a part
// colour is set. False when the grid's own colour stays.
bool ReeRowColor(const TReeCargo& cargo, const TReeRowState& row, quint32& color);
// The state of the data set's current row by the register's posting and execution fields.
TReeRowState ReeRowStateOf(const TReeCargo& cargo, TDataSet& row);

// One item of the register component's pop-up menu; every register window shows it.
struct TReeMenuItem {
    QString Caption;
    QString ShortCut;
    std::function<void(TTfREE& ree, TTfCom& com)> Click;
};
const std::vector<TReeMenuItem>& ReeComMenuItems();
// The settlements items: control (mode 3, after the document is read again), release (-2)
// and the journal (7 in the main window's area, 8 otherwise).
void BuildReeSettlementMenu(TTfREE& ree, TTfCom& com);

// The register window's parts, set by the window layer, and the later subsystems the
// window calls. A part not set is skipped.
struct TReeWindowSteps {
    // The pop-up item with the shortcut, made when missing, shown and enabled, with the
    // caption and the command.
    std::function<void(TTfCom& com, const QString& shortCut, const QString& caption, std::function<void()> run)> ShowItem;
    // The pop-up item with the shortcut hidden and disabled, when there is one.
    std::function<void(TTfCom& com, const QString& shortCut)> HideItem;
    // The row marks, the grid's colour record with ReeRowColor and the colour item.
    std::function<void(TTfREE& ree, TTfCom& com, TReeCargo& cargo)> BindColors;
    // The window positions itself (a window opened from a look-up window over a keyed table).
    std::function<bool(TTfCom& com)> PositionedByLookup;
    // The month, quarter or year question by the period kind; false when cancelled.
    std::function<bool(const QString& kind, QString& beg, QString& end)> AskPeriod;
    // Whether the window is a child of the main window's area.
    std::function<bool(TTfCom& com)> IsMdiChild;
    // The settlements control of the current, marked or filtered documents of the register.
    std::function<void(TTfCom& com, int mode)> IncludeDocsInOplata;
    // The settlements control of one document stored from its screen form (advance reports,
    // offset acts, bases); not set: no document is put under control.
    std::function<void(const TReeInfo& type, TMasOb& array, TOsnParams& params)> OplataControlDoc;
    // Whether the new-identifier service can number the table's documents; not set: the
    // common services' check.
    std::function<bool(const QString& tableAlias)> IdServiceUsable;
};
TReeWindowSteps& ReeWindowSteps();

// The register's OnFormCreate.
void ReeFormCreate(TTfREE& ree, TTfCom& com);

// Makes the window's steps of the register handlers (FormCreate, ShiftPeriod and the
// settlements menu) those of this unit.
void InstallReeWindow();
