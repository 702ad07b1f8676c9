#pragma once
// "Проверка индексов": the check of index names under the wait window with its Stop button,
// then "Замечаний по индексам нет", or the table form TBLINDEX titled "Замечания по индексам "
// and the alias over the rows found, owned by `owner`. Errors are shown.

#include <QString>

class QObject;

void ShowIndexNameCheck(QObject* owner, const QString& databaseAlias);
