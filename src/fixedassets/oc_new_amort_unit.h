#pragma once
// The unit of work of the amortisation run by stored queries, shared with the closing and
// opening of its periods: a transaction on every database it writes, begun at the first
// write there, committed together or rolled back together.

#include "platform/db/query.h"
#include "tables/xtransaction.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TNewAmortUnit {
public:
    TNewAmortUnit() = default;
    TNewAmortUnit(const TNewAmortUnit&) = delete;
    TNewAmortUnit& operator=(const TNewAmortUnit&) = delete;
    ~TNewAmortUnit() { Rollback(); }

    void On(const QString& databaseName)
    {
        if (Holds(databaseName)) return;
        TEntry& e = entries_.emplace_back();
        e.name = databaseName;
        // The probe keeps the database open for as long as the unit holds its transaction.
        e.probe = std::make_unique<TQuery>();
        e.probe->DatabaseName = databaseName;
        e.tx = std::make_unique<TXTransaction>(&e.probe->Database());
        e.tx->Start();
    }
    bool Holds(const QString& databaseName) const
    {
        for (const auto& e : entries_)
            if (e.name.compare(databaseName, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    void Commit()
    {
        for (auto& e : entries_) e.tx->Commit();
        entries_.clear();
    }
    void Rollback()
    {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->tx->IsStarted()) it->tx->Rollback();
        entries_.clear();
    }

private:
    struct TEntry {
        QString name;
        std::unique_ptr<TQuery> probe;
        std::unique_ptr<TXTransaction> tx;
    };
    std::vector<TEntry> entries_;
};

// The described query of the alias with these macro values, in order, run statement by
// statement inside the unit; the query observer of the run hears of it first. A missing
// query raises "Нет запроса с псевдонимом " with the alias.
void RunNewAmortQuery(TNewAmortUnit& unit, const QString& alias, const QStringList& values);
// The first column of the first row of the described query of the alias, opened with these
// macro values; 0 when it gives no row.
int OpenNewAmortCount(const QString& alias, const QStringList& values);
