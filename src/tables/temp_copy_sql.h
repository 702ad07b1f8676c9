#pragma once
// The statements of a server temporary copy in its server kind's SQL, every name checked and
// quoted: the fill from the server table, the read of the copy, the write-back of one row by
// its key and the drop of the copy.

#include <QString>
#include <QStringList>

class TTblInfo;

class TTempCopySql {
public:
    // `copy` is the copy's description (its first field the copy's own key), `server` the
    // physical name of the server table (empty for the drop alone), `key` the field pairing
    // their rows.
    TTempCopySql(const TTblInfo& copy, const QString& server, const QString& key);

    // The physical fields from the second on, and the place of the key among them (-1: none).
    const QStringList& Fields() const { return fields_; }
    int KeyColumn() const { return int(fields_.indexOf(key_)); }

    // "INSERT INTO copy (F , ...) SELECT F , ... FROM server", with " WHERE " and the text;
    // the fields of `fromBoolean` are BOOLEAN columns on the server that the copy holds as
    // numbers 1 and 0.
    QString Fill(const QString& where, const QStringList& fromBoolean = {}) const;
    // The fields of the copy's rows, in the order of Fields().
    QString Read() const;
    // The server row of key :K takes :P0, :P1, ... (the fields other than the key, in order).
    QString Update() const;
    QString Delete() const;
    // A new server row of :P0, :P1, ... (the server numbers its key).
    QString Insert() const;
    // The copy's table, and on Oracle its sequence (InterBase drops its generator apart).
    QStringList Drop() const;

private:
    QString Name(const QString& field) const;
    QString Marks() const;
    int kind_;
    QString copyName_;
    QString copy_;
    QString server_;
    QString key_;
    QStringList fields_;
};
