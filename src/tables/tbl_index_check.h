#pragma once
// "Проверка индексов" of the mass table operations: the index names repeated among the tables
// of a database alias, looked for and shown by the table forms, which install the step.

#include <QString>

#include <functional>

class QObject;

struct TTblIndexCheckSteps {
    std::function<void(QObject* owner, const QString& databaseAlias)> CheckIndexNames;
};
TTblIndexCheckSteps& TblIndexCheckSteps();
