#pragma once
// TEvError: a numbered error of the formula language with its position and the name it
// concerns. Operations and functions throw it; compilation and calculation return it.

#include <QString>

class TEvaluate;

class TEvError {
public:
    // No error: code 0, position -1.
    TEvError() = default;
    // An error that carries its own message (code -1 for a caught failure).
    TEvError(QString message, int code, int pos, QString name)
        : Message(std::move(message)), Code(code), Pos(pos), Name(std::move(name)) {}
    TEvError(int code, int pos, QString name) : Code(code), Pos(pos), Name(std::move(name)) {}
    // The name is the evaluator's current name (the call under way or the name just read);
    // empty without an evaluator.
    TEvError(int code, int pos, const TEvaluate* evaluator);

    // The user's message: the own text when it is not blank, else the string-table text of
    // the code with the name in place of "%s"; "Unknown error" when that is blank too.
    QString GetMessage() const;

    QString Message;
    int Code = 0;
    int Pos = -1;
    QString Name;
};
