#pragma once
// The data-access layer's own user texts, kept once each.

#include <QString>

enum class DbText {
    AliasNotFound,
    DriverNotSupported,
    DatabaseFileMissing,
    DatabaseNotConnected,
    DatabaseNameMissing,
    DatabaseInUse,
    OtherThread,
    NotInTransaction,
    AlreadyInTransaction,
    DataSetClosed,
    DataSetOpen,
    NotEditing,
    DataSetEmpty,
    DataSetReadOnly,
    FieldNotFound,
    FieldRequired,
    FieldReadOnly,
    InvalidInteger,
    InvalidFloat,
    InvalidDate,
    InvalidBoolean,
    IntegerOutOfRange,
    RecordChanged,
    RecordDeleted,
    KeyViolation,
    NoKeyForUpdate,
    TableNameMissing,
    SqlMissing,
    NotSelectQuery,
    ParamNotFound,
    NoResultSet,
    BookmarkNotFound,
    NotSetKey,
    NoIndexFields,
    NoStoredProcedures,
    BatchMoveNoSource,
    BatchMoveNoKey,
    FilterNoParser,
    FirebirdCreateFailed,
    FirebirdMissing,
    DatabaseLocked,
    GeneralSqlError,
    CircularDataLink,
    LookupFieldsMissing,
};

// The text of `id`; arguments are filled with QString::arg by the caller.
QString DbMessage(DbText id);
