#pragma once
// The department book shows the departments valid for a period the user chooses: six modes
// kept per operator, a date filter on the book's table, the title's suffix that says what is
// shown, and the date forced by the row the book is opened from for a choice.

#include "common/mdate.h"
#include "tables/code_filters.h"

#include <QString>

#include <functional>

class TField;
class TTblInfo;
class TTfCom;
class TXTable;

// Shows the rows whose period [start alias, end alias] shares at least one day with [from,
// to]; a null date on either side is unbounded.
class TDateFilter : public TCodeFilter {
public:
    TDateFilter(const TTblInfo* info, QString startAlias, QString endAlias, TMDate from, TMDate to);

    void SetDataSet(TDataSet* dataSet) override;
    std::unique_ptr<TCodeFilter> Clone() const override;
    // The condition with the field names after `prefix` and "." (no prefix: plain names).
    void GetSQLCondition(const QString& prefix, QString& text) const;
    void AcceptRecord(bool& accept);
    void GetSQL(const QString& prefix, QString& text) override { GetSQLCondition(prefix, text); }
    void Accept(bool& accept) override { AcceptRecord(accept); }

    const TTblInfo* Info;  // not owned
    QString StartAlias;
    QString EndAlias;
    TField* StartField = nullptr;  // not owned
    TField* EndField = nullptr;
    TMDate FromDate;
    TMDate ToDate;
};

// The selection: opening mode (ask false, the book's OnInit) or the button SET_REGIM (ask
// true). False when a dialog is cancelled, a number of months below 1 is entered or the
// opening is refused because the calling row has no start date yet.
bool SetOtdelSelection(TTfCom& com, bool ask);
// Appends the title's selection suffix to the window caption.
void ShowOtdelSelectionCaption(TTfCom& com);

// The selection period of a mode: from and to, and the title's suffix; `rgm` is the
// settlement month "yyyymm", `date` the date of mode 4.
struct TOtdelPeriod {
    TMDate From;
    TMDate To;
    QString Suffix;
};
TOtdelPeriod OtdelSelectionPeriod(int mode, const QString& rgm, const TMDate& date);
// The stored mode as the selection reads it: 0, 2, 3, 4, 5 or -N (N of 1 to 1200); any other
// value is 0.
int OtdelSelectionMode(int stored);

// The two settings, made and freed by the unit's start-up and exit.
void MakeOtdelSettings();
void FreeOtdelSettings();

// What the selection does in the book's window; the window layer fills it at start-up. A
// tree window of tree mode 1 rebuilds its tree.
struct TOtdelWindowSteps {
    std::function<void(TTfCom& com)> RebuildTree;
};
TOtdelWindowSteps& OtdelWindowSteps();
