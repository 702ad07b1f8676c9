#pragma once
// TRepSelForm: the base of the data-entry forms from which reports are printed. The standard
// print of reports recognises such a form and takes from it the table to report on and the
// report templates to offer.

#include "common/forms/kget_form.h"

#include <QString>

class TTblInfo;

class TRepSelForm : public TKGetForm {
    Q_OBJECT
public:
    explicit TRepSelForm(QWidget* owner = nullptr);
    ~TRepSelForm() override;

    TTblInfo* Table = nullptr;  // the table whose records the reports print
    QString Alias;              // names the form for the report print
    QString NoReportText;       // shown when the form names no report template
    QString ReportNames;        // the form's report templates, separated by ";"
};
