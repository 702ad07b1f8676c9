#pragma once
// Errors of the table layer: a string-table message with the table's line in front once,
// and the engine code of the failure behind it.

#include "platform/base/exception.h"

#include <QString>
#include <QStringList>

class EDBEngineError;

class EXTableError : public Exception {
public:
    // The text with the table line.
    EXTableError(const QString& alias, const QString& text);
    // The code's text with the table line.
    EXTableError(const QString& alias, int code);
    // The code's text formatted with the argument, with the table line.
    EXTableError(const QString& alias, const QString& argument, int code);
    // The code's text formatted with the argument, never with a table line.
    EXTableError(int code, const QString& argument);
    // The code's text formatted with the arguments, with the table line.
    EXTableError(const QString& alias, const QStringList& arguments, int code);
    // As the two forms above, carrying the engine code of the failure.
    EXTableError(const QString& alias, const QString& argument, int engineCode, int code);
    EXTableError(const QString& alias, const QStringList& arguments, int engineCode, int code);

    int EngineCode() const { return engineCode_; }

private:
    int engineCode_ = 0;
};

// A restructuring that failed, with the code callers branch on (RestructCode); codes 7 to 12
// carry the failure's own message, the others their fixed text (RestructErrorText). Passes
// through the table manager unchanged.
namespace RestructCode {
inline constexpr int NoName = 1;
inline constexpr int PrimaryKeyDrop = 2;
inline constexpr int TempExists = 3;
inline constexpr int TempDrop = 4;
inline constexpr int Rename = 5;
inline constexpr int OldDrop = 6;
inline constexpr int Create = 7;
inline constexpr int Move = 8;
inline constexpr int SourceDrop = 9;
inline constexpr int AutoIncObjects = 10;
inline constexpr int Indexes = 11;
inline constexpr int AutoIncSwitch = 12;
inline constexpr int Declined = 13;
inline constexpr int NotAllMarked = 14;
inline constexpr int OnlyTemp = 15;
}  // namespace RestructCode

// The fixed text of a code; for 8 the text of an aborted move; empty for the others.
QString RestructErrorText(int code);

class ERestructError : public Exception {
public:
    ERestructError(const QString& message, int code) : Exception(message), code_(code) {}
    // The code's fixed text.
    explicit ERestructError(int code) : ERestructError(RestructErrorText(code), code) {}
    int Code() const { return code_; }

private:
    int code_;
};

// The string-table text with its "%s" filled in order; a missing argument leaves nothing, so
// that reporting an error never fails itself.
QString FormatTblString(int code, const QStringList& arguments = {});

// The message with the line "Таблица:  <alias>" in front, unless it already holds that line
// (compared in upper case) or the alias is empty.
QString AddTableToMessage(const QString& alias, const QString& message);

// The error box of operations that report a failure instead of raising it; never raises.
void ShowTblError(const QString& alias, const QString& message);

// The engine's message and the distinct messages of its error stack, one a line.
QString DbiErrorText(const EDBEngineError& error);
