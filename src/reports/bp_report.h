#pragma once
// The procedures' reports: the class Report, whose object fills a report of a template row by
// row (its columns are the object's properties), and PrintReport, which forms a whole report
// from its template with a title and parameter values.

#include "scripting/cls_object.h"

#include <QStringList>

#include <memory>

class TXReport;

class BP_Report : public TClsObject {
public:
    explicit BP_Report(const QString& alias);
    ~BP_Report() override;
    QString ClassName() const override;

    std::unique_ptr<TXReport> Report;
    // Start succeeded; Next, Stop and Print refuse a report not started.
    bool Started = false;
};

class H_BP_Report : public TClsHandle {
public:
    H_BP_Report() : TClsHandle(QStringLiteral("Report")) {}
    T_HRef<TClsObject> CreateInstance(BPPrg* program, TValueList& args) override;
};

// The parameter values of the lines NAME=VALUE put into the template's parameters of the
// report, each then hidden; the names the template lacks are collected with the joining text
// of the warning. False when a value did not fit its parameter's type (the loop stops there).
bool ApplyReportParams(TXReport& report, const QStringList& lines, QString& missing, QString& joining);

// Installs PrintReport and the class Report into the procedure manager.
void InstallBPReport();
