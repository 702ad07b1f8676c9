#include "documents/oplata_queries.h"

#include "documents/doc_requisites_copy.h"
#include "platform/base/exception.h"
#include "queries/query_man.h"

#include <QDateTime>
#include <QFileInfo>

#include <memory>

namespace {

struct TOplataStore {
    std::unique_ptr<TQueryMan> Man = std::make_unique<TQueryMan>();
    // The file the list was read from and its state then: a store replaced or changed on
    // disk (the administrator's query editor, another installation) is read again.
    QString Path;
    QDateTime Modified;
    qint64 Size = -1;
};

TOplataStore& Store()
{
    static TOplataStore store;
    return store;
}

}  // namespace

TQueryInfo* OpenOplataQuery(const QString& name, int flags)
{
    TOplataStore& s = Store();
    s.Man->Path = QLatin1String(kOplataQueryStore);
    const QString path = s.Man->StorePath();
    const QFileInfo file(path);
    if (s.Man->Count() == 0 || path != s.Path || file.lastModified() != s.Modified || file.size() != s.Size) {
        try {
            s.Man->Load();
        } catch (const EAbort&) {
            // The store has said why it cannot be read.
            s.Path.clear();
            return nullptr;
        }
        s.Path = path;
        s.Modified = file.lastModified();
        s.Size = file.size();
    }
    return s.Man->FindQuery(name, flags);
}

void ForgetOplataQueries() { Store() = TOplataStore(); }
