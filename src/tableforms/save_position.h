#pragma once
// TSavePosition: while a look-up window is prepared over a data set, the preparation moves the
// data set's record. The object holds the data set's controls and, when the window is shown
// for the first time (or at its own end, whichever comes first), moves the data set to a
// remembered record and releases the controls. Restored once, never twice; the window's own
// show handling is left as it was in every case.

#include "platform/db/dataset.h"
#include "platform/base/variant.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QObject;
class TXTable;

class TSavePosition {
public:
    // Holds the controls only.
    TSavePosition(TDataSet* dataSet, QObject* form);
    // Remembers the bookmark, or without one the data set's current record when it is open.
    TSavePosition(TDataSet* dataSet, QObject* form, const std::optional<TBookmark>& bookmark);
    // Remembers the key of the table's current record by its last unique index.
    TSavePosition(TDataSet* dataSet, QObject* form, TXTable& keyTable);
    // Stands on the row whose fields ("A;B") hold the values.
    TSavePosition(TDataSet* dataSet, QObject* form, const QString& keyFields, std::vector<Variant> keyValues);
    ~TSavePosition();
    TSavePosition(const TSavePosition&) = delete;
    TSavePosition& operator=(const TSavePosition&) = delete;

    void RememberKey(TXTable& table);
    void Restore();
    // The window's first show: its own show handling, then the restore (also when that
    // handling raised; the error then passes on).
    void FormShow(QObject* sender, QEvent* event);

    bool Armed() const { return !done_; }
    const QString& KeyFieldNames() const { return keyFields_; }

private:
    void Arm(TDataSet* dataSet, QObject* form);

    std::optional<TBookmark> bookmark_;
    QPointer<QObject> form_;
    TDataSet* dataSet_ = nullptr;
    std::vector<Variant> keyValues_;
    QString keyFields_;
    std::unique_ptr<QObject> showHook_;
    bool done_ = true;
};
