#pragma once
// TDescript: the description and cached value of one configuration parameter. Units declare
// static tables of them closed by an entry with an empty code.

#include "common/mvalue.h"

#include <QString>

// Parameter kinds as X_DESCR.XAR_TYPE stores them.
enum TCfgKind : int { ckInteger = 0, ckReal = 1, ckString = 2, ckDate = 3, ckBoolean = 4 };

class TDescript {
public:
    TDescript() = default;
    TDescript(const QString& name, const QString& caption, int type, bool isPrivate,
              const QString& defaultText, bool noCache = false)
        : Name(name), Caption(caption), Type(type), Private(isPrivate), DefaultText(defaultText),
          NoCache(noCache)
    {
    }

    // Converts a stored value text by the kind into Value and stamps it.
    void SetFromText(const QString& text, qint32 stamp);
    // The value text used when no row is current: date defaults (dd.mm.yyyy) as yyyymmdd.
    QString DefaultValueText() const;

    QString Name;
    QString Caption;
    qint32 Type = ckInteger;
    bool Private = false;
    QString DefaultText;
    TMValue Value;
    qint32 Stamp = 0;
    bool NoCache = false;
    QString ValueText;
    bool Owned = false;
};

// A TDescript that a string-list entry carries as its object.
class TDescObj {
public:
    TDescObj(const QString& name, const QString& caption, int type, bool isPrivate,
             const QString& defaultText, bool noCache = false)
        : Descript(name, caption, type, isPrivate, defaultText, noCache)
    {
        Descript.Owned = true;
    }
    virtual ~TDescObj() = default;

    TDescript Descript;
};

// The default text of a kind for parameters described only by X_DESCR.
QString KindDefaultText(int kind);
// A stored date text (yyyymmdd) from a day.month.year text, by character positions.
QString DayMonthYearToStored(const QString& text);
