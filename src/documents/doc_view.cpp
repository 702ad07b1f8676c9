#include "documents/doc_view.h"

#include "platform/db/dataset.h"

TTriDok::~TTriDok()
{
    if (OwnsLines) delete Lines;
}

TDocViewSeams& DocViewSeams()
{
    static TDocViewSeams seams;
    return seams;
}

bool LocateDocInRee(TDataSet&, const QString&, qint32) { return false; }

void ShowDocByNumber(qint32, qint32, const QString&) {}

void ViewDocFromRow(TXTable&, const QStringList&, const QString&, const QString&) {}

void InstallDocView() {}
