#pragma once
// Both ends of a document posting: OpenProvForm applies the typical operation to the lines,
// writes a complete operation without showing anything when asked to, and otherwise shows
// the posting's screen form; FillProvFromDoc forms the lines of a multi-line advance report
// (table AVOT_M) one per report line or grouped by account, in one operation or one per line.

#include "common/mvalue.h"

#include <QString>

#include <functional>

class TDataSet;
class TGX_Class;
class TMasOb;
class TMDate;
class TWaitBox;
struct TReeInfo;
struct TValKodInfo;

// The number of the operation written, or 0. `places` is bound to the lines table.
qint32 OpenProvForm(TGX_Class& op, TWaitBox* wait, const QString& code, int extra, bool attachHandlers,
                    bool writeDirectly, const QString& formName, TMasOb& places, const QString& errorCaption);

// Called by a caller's mark step (TGX_Class::OnWritten) that refuses the write: after such a
// direct write OpenProvForm returns 0 instead of offering the form.
void RefuseFormAfterDirectWrite(const TGX_Class& op);

// Results of FillProvFromDoc.
enum TAvotResult : int {
    avNotHandled = 0,  // the caller posts the document the ordinary way
    avOneOperationWritten = 1,
    avCancelled = 3,
    avMultiLine = 6,  // every line in one operation; the caller opens the form
    avOneLine = 7,    // the single report line in the current line; the caller opens the form
};

// Bits of the mode word (cfg_avot + type, or the flags argument).
enum TAvotMode : int {
    amByLines = 0,
    amByAccounts = 1,
    amOrdinary = 2,
    amByCipher = 4,
    amByCostItem = 8,
    amMultiLine = 16,
    amNewOperation = 32,  // flags only: the operation already holds another document's posting
};

// The advance-report mode setting of a document type (cfg_avot + type, per operator, default
// 16), and its value read afresh.
class TDescript;
TDescript& AvotModeParam(qint32 type);
int ReadAvotModeSetting(qint32 type);

// A negative `flags` asks the user (the setting and the dialog).
int FillProvFromDoc(TMasOb& doc, TGX_Class& op, const QString& formName, int flags, QString& code,
                    bool& writeDirectly, TWaitBox* wait, TMasOb& oper);

// The value of a report row's column; empty of its type when the row's COUNT_ column says the
// group's lines differ.
TMValue AvotGroupValue(TDataSet& row, const QString& column);
// a unless it is blank (0, blank text, null date, any other type), else b.
TMValue FirstNonBlank(const TMValue& a, const TMValue& b);
// One report row into the operation array. `currency` null: local currency.
void FillLineFromAvotRow(qint32 type, TMasOb& doc, TDataSet& row, const TMDate& rateDate,
                         const TValKodInfo* currency, const TReeInfo& settings, const QString& sumPlace,
                         TMasOb& oper);

// What the dialog "Многострочный авансовый отчет" shows and gives back.
struct TProvAvotChoice {
    bool HasCipher = true;    // AVOT_M has SHZ
    bool HasCostItem = true;  // AVOT_M has S_S
    int Mode = amByLines;     // 0, 1 or 2
    bool ByCipher = false;
    bool ByCostItem = false;
    bool MultiLine = true;
    bool ShowForm = true;
    // The mode word of the choice.
    int Setting() const;
    // The choice of a mode word.
    void SetSetting(int setting);
};
// The dialog: true on OK. Without a window installed the choice stands as given.
using TProvAvotRunner = std::function<bool(TProvAvotChoice& choice)>;
TProvAvotRunner SetProvAvotRunner(TProvAvotRunner runner);

// The screen form of the posting table form G_X_TEMP (G_X_TEMPV for a currency operation);
// empty, after the message, when its description names none.
QString PostingFormName(bool currency);
