#pragma once
// The completion of a document's sums (SUM@SUM_D without tax, SUM@SUM_DN with tax,
// SUM@SUM_NDS the tax, SUM@SUM_ZPL to pay) from one another, followed by the partner and
// person details of each group that names a partner (G@COD1) or a personnel number (G@TAB_N).

#include <QString>

class TMasOb;

// What the completion asks of the documents and of personnel: each fills the group's other
// places from the partner or the person. Until those subsystems register, nothing is filled.
class TDocSumServices {
public:
    virtual ~TDocSumServices() = default;
    virtual void CheckCod1(int code, int mode, TMasOb& array, const QString& group);
    virtual void SelectKadryPerson(const QString& tabNumber, int mode, TMasOb& array, const QString& group);
};
TDocSumServices& GetDocSumServices();
TDocSumServices* SetDocSumServices(TDocSumServices* services);

// A sum computed here is formed in fixed point, so 100.10 - 18.35 gives 81.75 exactly.
void CompleteDocSums(TMasOb& array);
