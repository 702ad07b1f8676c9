#pragma once
// TStorData: the four statements that read, insert, change and delete one record of a
// described table by its field of alias ID, generated once from the dictionary so that
// code binds the field aliases (:ALIAS, and :ID for the row) whatever the physical names.

#include "platform/base/exception.h"
#include "tables/tbl_info.h"

#include <QString>

#include <memory>

// The error of the document-links machinery; it carries only its message.
class ELinks : public Exception {
public:
    using Exception::Exception;
};

class TStorData {
public:
    // Reads the description of `tableAlias` (10010 for an empty alias, 10011 for an unknown
    // one) and builds the texts; `withWhere` restricts the select to the row of :ID. A
    // description without a field of alias ID raises ELinks.
    TStorData(const QString& tableAlias, bool withWhere);
    TStorData(const TStorData&) = delete;
    TStorData& operator=(const TStorData&) = delete;

    const TTblInfo& TblInfo() const { return info_; }
    const QString& InsertText() const { return insert_; }
    const QString& DeleteText() const { return delete_; }
    const QString& UpdateText() const { return update_; }
    const QString& SelectText() const { return select_; }

    QString BuildInsert() const;
    QString BuildDelete() const;
    QString BuildUpdate() const;
    QString BuildSelect(bool withWhere) const;

private:
    // The ID field's physical name, written the server's way; ELinks without one.
    QString IdName() const;
    QString Name(const QString& name) const;

    TTblInfo info_;
    QString insert_;
    QString delete_;
    QString update_;
    QString select_;
};

// The statements of one link table, made from its description on first use and kept; kind 0
// selects every row, kind 1 the row of :ID. Reset forgets them, so that a description changed
// or a table not described before is read again.
class PStorData {
public:
    PStorData(int kind, QString tableAlias) : kind_(kind), alias_(std::move(tableAlias)) {}
    PStorData(const PStorData&) = delete;
    PStorData& operator=(const PStorData&) = delete;

    TStorData& Get();
    void Reset() { data_.reset(); }
    int Kind() const { return kind_; }
    const QString& TableAlias() const { return alias_; }

private:
    int kind_;
    QString alias_;
    std::unique_ptr<TStorData> data_;
};
