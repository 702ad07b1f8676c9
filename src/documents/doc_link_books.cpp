/*
 * Ties three editable reference tables to the rules of the link objects: before a row is deleted,
 * a handler builds a link object from it and asks whether it may go, and a new row is given an
 * identifier. RegisterDocLinkBooks hangs the handlers on one static set of form components, in
 * which DocLinkBookCom then searches by alias. Deleting a kind takes two steps that share a slot:
 * its properties are read before the delete and removed by a hook on the table's record-deleted
 * event.
 */
#include "documents/doc_link_books.h"

#include "documents/doc_links.h"
#include "platform/db/field.h"
#include "tableforms/tf_com.h"
#include "tables/tbl_info.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <memory>

namespace {

// Null for a data set of another class; the handlers then return without a check or a change.
TXTable* AsXTable(TDataSet& data) { return dynamic_cast<TXTable*>(&data); }

qint32 IntOf(TXTable& table, const char* alias)
{
    TField& f = table.FieldByAlias(QLatin1String(alias));
    return f.IsNull() ? 0 : f.AsInteger();
}

QString TextOf(TXTable& table, const char* alias)
{
    TField& f = table.FieldByAlias(QLatin1String(alias));
    return f.IsNull() ? QString() : f.AsString();
}

// A new row of a book takes the next identifier of the service that the link objects take
// theirs from, so rows made in the book and by the program never meet.
void NewRowId(TDataSet& data)
{
    TXTable* table = AsXTable(data);
    if (!table) return;
    const TTblInfo& info = table->TblInfo();
    TField& id = table->FieldByAlias(QStringLiteral("ID"));
    // An identifier that is already set is kept; only null and 0 count as missing.
    if (!id.IsNull() && id.AsInteger() != 0) return;
    id.SetValue(QVariant(qint64(GetTblServices().NewId(info.PhysicalName, info.Database,
                                                        info.FieldNameByAlias(QStringLiteral("ID")), 1))));
}

void TypeBeforeDelete(TDataSet& data)
{
    TXTable* table = AsXTable(data);
    if (!table) return;
    TLink type;
    type.ID = IntOf(*table, "ID");
    // The check counts by ID alone; the name serves the refusal text.
    type.NAME = TextOf(*table, "NAME");
    type.CheckDelete();
}

void PropertyBeforeDelete(TDataSet& data)
{
    TXTable* table = AsXTable(data);
    if (!table) return;
    TDocLinkProperty property;
    property.Id = IntOf(*table, "ID");
    property.NAME = TextOf(*table, "NAME");
    property.Stored = true;
    property.CheckDelete();
}

// The property descriptions of a deleted kind go in the transaction of the kind's row.
struct TKindDeleted {
    // The handler found on the table when the hook was first set; it still runs, ahead of the
    // property delete.
    TDataSetNotify Previous;
    // Shared because a stored handler must be copyable and is called as const: each copy sees the
    // same slot, which KindBeforeDelete fills and the call empties.
    std::shared_ptr<std::unique_ptr<TDocLink>> Kind = std::make_shared<std::unique_ptr<TDocLink>>();
    void operator()(TDataSet& data) const
    {
        // Emptied first, so that a later delete cannot meet this kind again even when Previous
        // throws.
        std::unique_ptr<TDocLink> kind = std::move(*Kind);
        if (Previous) Previous(data);
        if (kind) kind->DeleteAllProperties();
    }
};

void KindBeforeDelete(TDataSet& data)
{
    TXTable* table = AsXTable(data);
    if (!table) return;
    auto kind = std::make_unique<TDocLink>();
    kind->Id = IntOf(*table, "ID");
    // Without this mark CheckDelete would pass at once and count no links.
    kind->Stored = true;
    kind->CheckDelete();
    // Read with its properties; a row that never reached the table has none.
    try {
        kind = LinkMan().LoadDocLinkById(kind->Id);
    } catch (const ELinks&) {
        kind.reset();
    }
    // A hook already in place only gets its slot refilled; wrapping it again would lengthen the
    // chain with each deleted row.
    if (auto* hook = table->FOnRecordDeleted.target<TKindDeleted>()) {
        *hook->Kind = std::move(kind);
        return;
    }
    TKindDeleted hook;
    hook.Previous = table->FOnRecordDeleted;
    *hook.Kind = std::move(kind);
    table->FOnRecordDeleted = hook;
}

// A changed type is what the next link is fixed under.
void TypesChanged(TDataSet&) { LinkMan().Reset(); }

struct TBooks {
    std::unique_ptr<TTfCom> Types, Kinds, Properties;
};
TBooks& Books()
{
    static TBooks books;
    return books;
}

}  // namespace

void RegisterDocLinkBooks()
{
    TBooks& books = Books();
    // Types is made first and stands for all three, so a second call ends here.
    if (books.Types) return;
    books.Types = std::make_unique<TTfCom>();
    books.Types->TfAlias = QStringLiteral("DL_TYPES_SPR");
    books.Types->OnNewRecord = NewRowId;
    books.Types->BeforeDelete = TypeBeforeDelete;
    // LinkMan caches types but no kinds or properties, so the other two books need no such
    // handlers.
    books.Types->AfterPost = TypesChanged;
    books.Types->AfterDelete = TypesChanged;

    books.Kinds = std::make_unique<TTfCom>();
    books.Kinds->TfAlias = QStringLiteral("DL_LINKS_SPR");
    books.Kinds->OnNewRecord = NewRowId;
    books.Kinds->BeforeDelete = KindBeforeDelete;

    books.Properties = std::make_unique<TTfCom>();
    books.Properties->TfAlias = QStringLiteral("DL_PROPS_SPR");
    books.Properties->OnNewRecord = NewRowId;
    books.Properties->BeforeDelete = PropertyBeforeDelete;
}

TTfCom* DocLinkBookCom(const char* tfAlias)
{
    TBooks& books = Books();
    for (TTfCom* com : {books.Types.get(), books.Kinds.get(), books.Properties.get()})
        if (com && com->TfAlias == QLatin1String(tfAlias)) return com;
    return nullptr;
}
