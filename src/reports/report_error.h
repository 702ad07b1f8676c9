#pragma once
// EXReportError: the error of the report generator, a message of its table with arguments.

#include "platform/base/exception.h"

#include <QStringList>

class EXReportError : public Exception {
public:
    explicit EXReportError(int message);
    EXReportError(int message, const QString& argument);
    EXReportError(int message, const QStringList& arguments);
    int Number() const { return number_; }

private:
    int number_;
};

// The text of a message of the table with its "%s" places filled in order; empty for a
// number the table does not hold.
QString XReportMessage(int message, const QStringList& arguments = {});
