#pragma once
// The index that serves a list of key fields, and key restrictions filled from formulas.

#include <QString>
#include <QStringList>

class TEvaluate;
class TTblIndex;
class TTblInfo;
class TXTable;

// The first index whose leading fields are the ";"-separated names (at most 16); raises
// "Не найден индекс для поля ..." / "... полей ..." when there is none.
TTblIndex& FindIndexByFields(const TTblInfo& description, const QString& fieldList);
// Makes the table use the index over the fields (the primary one by the empty name, except on
// Oracle tables that are not temporary copies); raises before changing the table when there
// is none.
void SetRangeByFields(TXTable& table, const QString& fieldList);
// The same for field aliases, each of which must be one of the table's description.
void SetRangeByAliases(TXTable& table, const QString& aliasList);
// pairs: key field name, formula, key field name, formula...: the key values of the table's
// restriction from the formulas of their fields, then the restriction applied.
void SetRangeFromFormulas(const QStringList& pairs, TXTable& table, TEvaluate& evaluator);

// How a table's key restriction takes effect: the table layer registers the real one at
// start-up. Until then applying one raises the table error "Ошибка ограничения по ключу",
// so no caller takes unrestricted rows for restricted ones.
class TRestrictionService {
public:
    virtual ~TRestrictionService() = default;
    virtual void ApplyRestriction(TXTable& table);
};
TRestrictionService& GetRestrictionService();
// Installs `service` (not owned) and returns the one it replaces; nullptr restores the default.
TRestrictionService* SetRestrictionService(TRestrictionService* service);
