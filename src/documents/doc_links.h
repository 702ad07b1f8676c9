#pragma once
// Document links: a master document tied to a slave one by a link of a type, with property
// values computed by formulas over the register rows of both; the objects mirroring one row
// of the link tables, the process-wide manager of link types, and the operations that fix and
// delete links for documents.

#include "platform/base/date_time.h"
#include "tables/stor_data.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDataSet;
class TQuery;

// Raised when a link may not be fixed for a pair of document types.
class EFixNotPosible : public ELinks {
public:
    using ELinks::ELinks;
};

// The statements of the five link tables, made on first use.
PStorData& DlTypesSpr();
PStorData& DlLinksSpr();
PStorData& DlPropsSpr();
PStorData& DlLinks();
PStorData& DlProps();
// Forgets the statements of the five tables (their descriptions are read again).
void ResetDocLinkTables();

// One row of a link table. Every write of an object and of the rows it owns is one
// transaction on the table's database, joining one that is open already.
class TLinkObj {
public:
    explicit TLinkObj(PStorData& stor) : stor_(stor) {}
    virtual ~TLinkObj() = default;
    TLinkObj(const TLinkObj&) = delete;
    TLinkObj& operator=(const TLinkObj&) = delete;

    virtual void Load();
    virtual void Save();
    // Deletes the row only when `really` is set and the row is stored.
    virtual void Delete(bool really);
    virtual void SetParams(TQuery& query) = 0;
    virtual void SetIdParam(TQuery& query);
    virtual void ReadFields(TDataSet& dataSet);

    PStorData& Stor() const { return stor_; }
    bool Stored = false;
    qint32 Id = -1;

protected:
    // Runs one of the object's statements with its parameters.
    void Run(const QString& text, bool withAll);

private:
    PStorData& stor_;
};

class TDocLinkProperty : public TLinkObj {
public:
    TDocLinkProperty();
    // Raises while fixed links keep values of the property.
    void CheckDelete() const;
    void Delete(bool really) override;
    void SetParams(TQuery& query) override;
    void ReadFields(TDataSet& dataSet) override;

    qint32 LINK_ID_EX = 0;
    QString NAME;
    QString DESCRIPTION;
    QString FORMULA;
};

// A link kind: a pair of document types allowed (or forbidden) for one link type.
class TDocLink : public TLinkObj {
public:
    TDocLink();
    // Raises while links of the kind are fixed.
    void CheckDelete() const;
    void Save() override;
    void Delete(bool really) override;
    void SetParams(TQuery& query) override;
    void ReadFields(TDataSet& dataSet) override;

    // Loads the kind first when it is not stored.
    int PropertyCount();
    TDocLinkProperty& Property(int index) { return *properties_.at(size_t(index)); }
    TDocLinkProperty& AddProperty();
    void DeleteProperty(int index);
    void DeleteAllProperties();
    void ClearProperties() { properties_.clear(); }

    qint32 LINK_ID = 0;
    qint32 MASTER_TYPE = 0;
    qint32 SLAVE_TYPE = 0;
    QString DESCRIPTION;
    bool AUTO_SAVE = false;
    qint32 STATE = 0;

private:
    std::vector<std::unique_ptr<TDocLinkProperty>> properties_;
};

class TFixDocLinkProperty : public TLinkObj {
public:
    TFixDocLinkProperty();
    void SetParams(TQuery& query) override;
    void ReadFields(TDataSet& dataSet) override;

    qint32 ID_DOCS_LINKS = 0;
    qint32 PROPERTY_ID = 0;
    QString PROP_VALUE;
};

// A link fixed between two documents, with its property values.
class TFixDocLink : public TLinkObj {
public:
    TFixDocLink();
    void Save() override;
    void Delete(bool really) override;
    void SetParams(TQuery& query) override;
    void ReadFields(TDataSet& dataSet) override;

    int PropertyCount() const { return int(properties_.size()); }
    TFixDocLinkProperty& Property(int index) { return *properties_.at(size_t(index)); }
    TFixDocLinkProperty& AddProperty();
    void DeleteAllProperties();
    void ClearProperties() { properties_.clear(); }
    // The link of the kind between the two documents, its property values computed.
    void FillFromDocLink(TDocLink& kind, qint32 masterId, qint32 slaveId);

    qint32 MASTER_DOC_ID = 0;
    qint32 MASTER_TYP_D = 0;
    qint32 LINK_ID = 0;
    qint32 LINK_ID_EX = 0;
    qint32 SLAVE_DOC_ID = 0;
    qint32 SLAVE_TYP_D = 0;
    QString SLAVE_NUM;
    TDateTime SLAVE_DATE;

private:
    std::vector<std::unique_ptr<TFixDocLinkProperty>> properties_;
};

// A link type, a row of DL_TYPES_SPR.
struct TLink {
    QString NAME;
    qint32 LINK_TYPE = 0;
    qint32 CONTROL_LEVEL = 2;
    bool AUTO_SAVE = false;
    qint32 OWNER_ID = 0;
    qint32 ID = 0;
    // Raises while link kinds or fixed links name the type.
    void CheckDelete() const;
};

// The link types, read on the first request.
class TLinkMan {
public:
    // A failed read is shown as a warning and leaves the manager unloaded, so the next
    // request reads again.
    void LoadTypes();
    void Reset();
    const TLink& GetLinkType(qint32 id);
    const TLink* FindLinkType(qint32 code);
    std::unique_ptr<TDocLink> LoadDocLinkById(qint32 id);
    std::unique_ptr<TDocLinkProperty> LoadDocLinkProperty(qint32 id);
    // The kind of the pair for the link type of that ID; refused when there is none, or with
    // `refuseForbidden` when it is forbidden.
    std::unique_ptr<TDocLink> LoadDocLinkByTypeId(qint32 masterType, qint32 slaveType, qint32 typeId,
                                                  bool refuseForbidden);
    bool Loaded() const { return loaded_; }
    int Count() const { return int(types_.size()); }

private:
    bool loaded_ = false;
    std::vector<std::unique_ptr<TLink>> types_;
};
TLinkMan& LinkMan();

// The kind of the pair for the link type of that code (LINK_TYPE).
std::unique_ptr<TDocLink> LoadDocLink(qint32 masterType, qint32 slaveType, qint32 code, bool refuseForbidden);
// The document's row of its register table, open.
std::unique_ptr<TQuery> OpenDocRecord(qint32 id, qint32 type);
// The property values of the link for the kind (none: the link keeps no values), over the
// register rows as MASTER.<field> and SLAVE.<field>; stored when the link is saved.
void ComputeFixedLinkProperties(TFixDocLink& link, TDocLink* kind);
// Whether the link between the two documents is to be stored, the link then filled.
bool PrepareFixedLink(TFixDocLink& link, const TLink& type, qint32 masterId, qint32 masterType, qint32 slaveId,
                      qint32 slaveType, bool force);
// The slave document's number and date, kept in its link so that the link names the
// document without a read of its register.
struct TLinkSlaveMark {
    QString Num;
    TDateTime Date;
};
// A new link, saved with its values when PrepareFixedLink says so, else returned unsaved.
std::unique_ptr<TFixDocLink> NewFixDocLink(const TLink& type, qint32 masterId, qint32 masterType, qint32 slaveId,
                                           qint32 slaveType, bool force, const TLinkSlaveMark& slave = {});
// The documents that stand on the document as their master and are still in their
// registers, one label a line: the type's name, the number and the date.
QStringList DocDependants(qint32 id, qint32 type);
// Every link the document takes part in, with its values, in one transaction.
void DeleteDocLinks(qint32 id, qint32 type);
// The links of the type code in which the document is the slave, with their values, in one
// transaction (joining one already open).
void DeleteSlaveDocLinks(qint32 code, qint32 id, qint32 type);
// The link of the type from the master to the slave, under the type's control mode: a mode
// other than 0 checks the pair, and mode 1 then asks whether to fix a refused link anyway (a
// Yes sets the mode to 0 for the links that follow); mode 0 fixes without checks.
void FixDocLinkUnderControl(const TLink& type, int& mode, qint32 masterId, qint32 masterType, qint32 slaveId,
                            qint32 slaveType, const TLinkSlaveMark& slave = {});

// Puts the link checks where the basis parameters ask for them, the store's and the
// deletion's side of the links, and the books of link types, kinds and properties.
void InstallDocLinks();
