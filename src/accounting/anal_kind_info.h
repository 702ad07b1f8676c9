#pragma once
// The analytic kind of one analytic level of a posting side, the owning list of them an
// operation keeps per side, the resolution of an analytic code into a kind, the text form of
// an analytic code held in a described field, and the list of saved table states that puts
// every saved table back when it goes.

#include "commondb/table_state.h"
#include "common/tlist.h"
#include "platform/base/string_list.h"

#include <QString>

#include <functional>

class TTblField;
class TXTable;

class TAncdInfo {
public:
    TAncdInfo() = default;
    virtual ~TAncdInfo() = default;

    QString Code;     // as the account's description gives it, e.g. "пар"
    QString Name;
    QString Caption;  // title of the analytic column, ";" between its lines
    QString Table;    // table or table form whose rows the codes name
    quint8 Alignment = 0;  // 0 left, 1 right, 2 centred
};

// Each item's object is a TAncdInfo that the list owns.
class TAncdInfos : public TStringList {
public:
    TAncdInfos() = default;
    ~TAncdInfos();
    TAncdInfos(const TAncdInfos&) = delete;
    TAncdInfos& operator=(const TAncdInfos&) = delete;
    // Appends an empty kind and returns it.
    TAncdInfo* AddEmpty();
    TAncdInfo* Info(int index) const { return static_cast<TAncdInfo*>(Objects(index)); }
};

// Fills the kind of an analytic code: the four built-in kinds (compared exactly), a document
// type (a trimmed code of digits only), else the analytic dictionary; whether it is known.
bool FillAnalKindInfo(const QString& code, TAncdInfo& info);

// The text form of the current value of a described field as analytic codes use it: a
// string as it stands, an integer key right-aligned in 12 characters (0 gives ""); false for
// any other field or when no dataset field stands behind the description.
bool DescFieldText(const TTblField& field, QString& text);

// The analytic dictionary ANCD as the chart of accounts answers for a kind it knows; the
// chart's unit installs it. Without one no further kind is known.
using TAccountAnalDescSource = std::function<bool(const QString& code, TAncdInfo& info)>;
TAccountAnalDescSource SetAccountAnalDescSource(TAccountAnalDescSource source);
