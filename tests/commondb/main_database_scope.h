#pragma once
// Makes a test's database the main connection of the common services for its scope.

#include "commondb/commondb_seams.h"

class MainIs final : public TCommonDbConnections {
public:
    explicit MainIs(TDatabase* db) : db_(db) { previous_ = CommonDbConnectionsSeam().Set(this); }
    ~MainIs() override { CommonDbConnectionsSeam().Set(previous_); }
    TDatabase* MainDatabase() override { return db_; }

private:
    TDatabase* db_;
    TCommonDbConnections* previous_ = nullptr;
};
