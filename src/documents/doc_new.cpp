#include "documents/doc_new.h"

#include "documents/doc_numbering.h"

TNewDocSeams& NewDocSeams()
{
    static TNewDocSeams seams;
    return seams;
}

bool CopyDocRequisites(TReeInfo& type, TMasOb& array, int mode)
{
    const auto& copy = NewDocSeams().CopyDocRequisites;
    return copy ? copy(type, array, mode) : true;
}

TNewDocNumber::~TNewDocNumber() { Release(); }

void TNewDocNumber::Hold(qint32 type, const QString& number, const TMDate& date)
{
    Release();
    type_ = type;
    number_ = number;
    date_ = date;
}

void TNewDocNumber::Keep()
{
    type_ = 0;
    number_.clear();
}

void TNewDocNumber::Release()
{
    if (type_ == 0) return;
    const qint32 type = type_;
    type_ = 0;
    ReleaseDocNumber(type, number_, date_);
    number_.clear();
}

int PrepareNewDoc(TMasOb&, TXTable&, TReeInfo&, TOsnParams&, TWaitBox*, TMasOb*, quint8, qint32&, TTriDok*, TDataSet*&)
{
    return 0;
}

void InitNewDocNumberAndDate(TMasOb&, TReeInfo&, TMesto&, TMesto&, TDokSaveInfo&, TTriDok*, TNewDocNumber&) {}
