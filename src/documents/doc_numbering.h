#pragma once
// Document numbers by the numbering form of their type: the form read into prefix, digit run
// and suffix, numbers composed from it, the numbering periods, the test whether a number is
// free in the register, the generation of the next number and the completion of a short
// typed number. A number that GenDocNumber hands out is reserved in DOCNUM_RES on the lock
// connection, which commits each statement at once, so two programs never get one number;
// a reservation ends when the number is in the register, when ReleaseDocNumber is called, or
// when the program that made it has ended (its live mark is gone).

#include "accounting/doc_types.h"
#include "common/mdate.h"

#include <QString>

class TMasOb;
class TTblInfo;
class TMesto;
struct TValidInfo;

// The refusal of every document step that needs the type and finds none.
inline constexpr char16_t NoDocTypeText[] = u"Не задан тип документа!";

// The numbering form as ParseNumberForm reads it.
struct TNumberForm {
    QString Prefix;
    QString Digits;  // the digit run as it stands in N_START, its leading blanks included
    QString Suffix;
    int Width = 0;
};

// Reads the form of the settings; a number of 0 on entry becomes the last number + 1. May
// set N_POS. Returns the width.
int ParseNumberForm(TReeInfo& info, QString& prefix, QString& suffix, QString& digits, qint32& number);
// The form of the settings (number 0 on entry), the next number in `next`.
TNumberForm ReadNumberForm(TReeInfo& info, qint32* next = nullptr);
// The pad character of a form: a blank for a blank prefix and digits not beginning with "0".
QChar NumberPadChar(const TNumberForm& form);
// A number composed from the form with the digits given; a growing number takes over blanks
// of a blank prefix (N_POS and the width change in the settings and the form), and is never
// cut.
QString ComposeDocNumber(TReeInfo& info, TNumberForm& form, QChar pad, const QString& digits);

struct TNumberingPeriod {
    TMDate Start;  // first day
    TMDate End;    // first day of the following period
    QString Text;
};
// The period of the letter ("М"/"M" month, "К"/"Q" quarter, any other a year) that holds the
// date.
TNumberingPeriod NumberingPeriod(QChar letter, const TMDate& date);
// Whether numbering restarts by periods: N_TIME not blank and its first letter not "В".
bool NumberingRestarts(const QString& nTime);

// The number control level D_LEVEL as a number; `blankLevel` for a blank or unreadable text.
int DocNumberLevel(const QString& text, int blankLevel);

// Prefix, digits and suffix of a number; the digits start at N_POS (1-based), or at the first
// digit after a non-digit prefix when N_POS is 0. A number without digits is all suffix.
void SplitDocNumber(const QString& number, int nPos, QString& prefix, QString& suffix, QString& digits);

// True when no other document of the type holds the number (in the numbering period of the
// document date when numbering restarts); `periodText` receives " за " + the period's text
// then. One count query with bound values on the register table's database.
bool IsDocNumberFree(const TReeInfo& info, TMesto* numberPlace, TMesto* datePlace, TMesto* typePlace, TMasOb& array,
                     QString& periodText, const QString& number);

// The next number for the document of the array, reserved for this program; empty when no
// number is to be given. Flags of GetReeInfo (bit 1 also silences this operation's warnings).
QString GenDocNumber(TMasOb& array, int flags, TMesto* place = nullptr, const TValidInfo* valid = nullptr);
// Reserves the number for this program (a number the check moved the document to); false when
// another running program holds it. Failures of the reservation table raise.
bool ReserveDocNumber(const TReeInfo& info, const QString& number, const TMDate& date);
// The register field of a document place: the field the place is bound to, else the
// description's field of that place name; empty when neither.
QString DocPlaceField(TMesto* place, const TTblInfo& info, const QString& placeName);
// Ends this program's reservation of the number of the type at the date (the document was not
// saved). Nothing when there is none; failures are not reported.
void ReleaseDocNumber(qint32 type, const QString& number, const TMDate& date);
// The reservation of a number the register now holds, ended by the saving document.
inline void NumberSaved(qint32 type, const QString& number, const TMDate& date) { ReleaseDocNumber(type, number, date); }

// The typed text completed to the numbering form ("7" to "АБ-0007/99").
QString CompleteDocNumber(TReeInfo& info, const QString& typed);
// The same for the type's settings read silently; empty when they cannot be read.
QString CompleteDocNumberForType(qint32 type, const QString& typed);

// The reservation table and its connection.
inline constexpr char kDocNumResTable[] = "DOCNUM_RES";
