#pragma once
// The package parameters that this program defines for the parameter database: one
// definition text per parameter and the layout of the parameter editor's pages, as data,
// with the definition component that reads them. A parameter that a unit registers itself
// keeps its own record: the database asks the definitions only for codes it does not know.

#include "configdb/config_db_services.h"

#include <QStringList>

class TConfigDB;

// The definition component: Descripts holds "key=caption&" + a type digit + a per-operator
// digit ("1" sets the flag, "2" leaves it clear) + the default text + "&"; TemplEdit the
// count, that many lines "key=caption" (skipped) and the pages "caption=key&key&...".
class TCfgDBdef final : public CfgDBDefinitions {
public:
    TCfgDBdef(QStringList descripts, QStringList templEdit);

    bool DescribeCode(const QString& code, TDescript& descript) override;
    QStringList DescribedCodes() override;
    QStringList GetGroups() override;
    bool GetGroupCodes(const QString& group, QStringList& codes) override;

    const QStringList& Descripts() const { return FDescripts; }
    const QStringList& TemplEdit() const { return FTemplEdit; }
    // The property setters copy the lines; while `designing`, the layout's count and
    // parameter lines are made again from the new definitions, its pages kept.
    void SetDescripts(const QStringList& lines, bool designing = false);
    void SetTemplEdit(const QStringList& lines);

private:
    // The index of the code's text; -1 when it has none. Codes compare ignoring case.
    int IndexOf(const QString& code) const;
    // The page texts of TemplEdit, after the count and its lines.
    QStringList PageTexts() const;

    QStringList FDescripts;
    QStringList FTemplEdit;
};

// The program's definitions, made once.
TCfgDBdef& PackageParams();
// Registers them with the database unless a definition component is registered already.
void RegisterPackageParams(TConfigDB& db);
