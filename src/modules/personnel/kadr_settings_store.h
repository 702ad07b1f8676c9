#pragma once
// The writes of the dependency settings, which hold for every user: administrators only, each
// condition a logical formula, one audit entry per setting written.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TEvaluate;

// The names a condition reads: the translator tables, and the fields of KADRY and of the table.
void AddKadrConditionIds(TEvaluate& ev, const QString& alias);
// Empty when the condition is ИСТИНА, ЛОЖЬ or a formula with a logical result over KADRY and
// the table; else the message of what is wrong with it.
QString KadrConditionError(const QString& alias, const QString& condition);
// Writes the settings (index, text) of the table; raises without writing anything when the
// user is no administrator or a condition is not logical.
void SaveKadrRelSettings(const QString& alias, const std::vector<std::pair<int, QString>>& settings);
// Writes the added subordinate tables to kfg_KadrPer, joined by ";".
void SaveKadrPerList(const QStringList& added);
