#pragma once
// TStoredProc: a procedure of the server, run with ExecProc (output parameters filled) or
// opened as a data set of the rows it returns. SQLite has no procedures.

#include "platform/db/db_dataset.h"
#include "platform/db/param.h"

class TStoredProc : public TDBDataSet {
public:
    TStoredProc();
    ~TStoredProc() override;

    QString StoredProcName;
    TParams& Params() { return params_; }
    TParam& ParamByName(const QString& name) { return params_.ParamByName(name); }

    // Reads the procedure's parameters from the server, keeping the values of those that stay.
    void Prepare();
    bool Prepared() const { return prepared_; }
    void ExecProc();

protected:
    QString SelectSql(std::vector<QVariant>& binds) override;

private:
    QString CallText(std::vector<QVariant>& binds, bool select);
    void CheckServer();

    TParams params_;
    QString preparedFor_;
    bool prepared_ = false;
};
