#pragma once
// The pre-run conditions of the tax amortisation: the twelve conditions with their switches
// (per operator, in the parameter database), the check of one card against them, the check
// protocol gathered over a run, and the tax-value call of a card.

#include "formula/descript.h"

#include <QString>
#include <QStringList>

#include <QByteArray>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TTblInfo;

// A condition's code is this base plus its number.
constexpr int kReasonCodeBase = 16777216;

// One condition as the table fixes it.
struct TReasonDef {
    int Number;
    const char16_t* AbortKey;
    const char16_t* AbortCaption;
    const char16_t* ProtocolKey;
    const char16_t* ProtocolCaption;
    const char16_t* Text;
};
// The twelve conditions in their order (numbers 1 to 10, 12 and 13).
const std::vector<TReasonDef>& ReasonDefs();

// cfg_OCNPervMin, cfg_OCSrocPIMin and the closing entry.
extern TDescript AmortMinDescripts[3];
// The 24 switches (abort key, then protocol key of each condition) and the closing entry.
extern TDescript ReasonDescripts[25];

struct TReasonBreakAmort {
    int Code = 0;
    QString Text;
    bool NeedAbort = true;
    bool NeedProtocol = true;
    bool Changed = false;
};

// The conditions in table order, filled by LoadReasonsBreakAmort.
std::vector<TReasonBreakAmort>& ReasonsBreakAmort();

// Reads the two arrays (a failed read shows the database's message and keeps the defaults) and
// rebuilds the list; creates the protocol when it does not exist yet.
void LoadReasonsBreakAmort();

struct TReasonChoice {
    int Code = 0;
    bool Abort = true;
    bool Protocol = true;
};
// Applies the choices to the list and writes both switches of each changed condition only.
// False, with `error` holding the database's reason, when a write failed; the choices are
// applied in memory all the same.
bool SaveReasonsBreakAmort(const std::vector<TReasonChoice>& choices, QString* error = nullptr);

bool FindReasonBreakAmort(int code, QString& text, bool& abort, bool& protocol);

// --- the protocol ---

// Lines in ascending inventory-number order (byte by byte); equal numbers keep their order.
class TProtocolAmort {
public:
    void Add(const QString& inv, const QString& kind, const QString& text);
    // Empties `lines` and writes two lines per item; nothing without a list.
    void GetLines(QStringList* lines) const;
    void Clear();
    int Count() const { return int(keys_.size()); }

private:
    // An item's place in the order: the number's first eight UTF-16 units packed (zeros past
    // its end), its length, its arrival and its kind and text. A number of at most eight
    // units is kept in its key alone; items are put in order once, when they are listed, so
    // that a long run's protocol is sorted and written in passes over one array.
    struct TKey {
        quint64 hi = 0, lo = 0;
        quint32 index = 0;   // arrival
        quint32 note = 0;    // into notes_
        quint32 length = 0;  // of the number
        quint32 slot = 0;    // into longs_, for a number longer than eight units
    };
    struct TNote {
        QString Kind;
        QString Text;
    };
    // The number of `k`; a short one is written into `units`.
    QStringView InvOf(const TKey& k, char16_t (&units)[8]) const;
    bool Less(const TKey& a, const TKey& b) const;
    void Sort() const;
    mutable std::vector<TKey> keys_;
    std::vector<QString> longs_;
    std::vector<TNote> notes_;  // a run of items with the same kind and text shares one
    bool packed_ = true;        // no number has a unit outside the basic plane in its first eight
    mutable bool sorted_ = true;
};

TProtocolAmort& ProtocolAmort();
bool ProtocolAmortExists();

// The protocol window; tests install a recorder. The default is the program's protocol
// window through the prompts.
using TProtocolAmortWindow = std::function<void(const QString& caption, const QStringList& lines)>;
TProtocolAmortWindow SetProtocolAmortWindow(TProtocolAmortWindow window);

// Shows the protocol when it has lines (or always when asked) and empties it.
void ShowProtocolAmort(bool showEmpty);

// --- the check ---

// One run's check: the descriptions, the two minimum settings and the statements are taken
// once; every card is then checked with bound values.
class TTaxAmortCheck {
public:
    TTaxAmortCheck();
    ~TTaxAmortCheck();

    // True when the card's tax value may be computed; false when a condition with its abort
    // switch holds, or the card row is not found. Database errors and missing tables or fields
    // are raised.
    bool Check(int cod);
    // The cards about to be checked: they are read a block of `perBlock` (at most 500) at a time.
    void Announce(std::vector<int> codes, int perBlock = 500);

    double NPervMin = 10000;
    int SrocPIMin = 12;

private:
    struct TImpl;
    std::unique_ptr<TImpl> d_;
};

// The run's check (made on first use); EndTaxAmortRun drops it so that the next run reads
// its settings and descriptions afresh.
bool CheckTaxAmortConditions(int cod);
// The run's next cards, in the order they come (see TTaxAmortCheck::Announce).
void AnnounceTaxAmortCards(std::vector<int> codes, int perBlock = 500);
void EndTaxAmortRun();

// --- the tax-value call ---

// The tax settings of one run.
struct TTaxSettings {
    double NPervMin = 10000;
    int SrocPIMin = 12;
    int NPSS = 20;
    int NalRound = 3;
};
// Reads the four settings in one read; a failed read shows the database's message and keeps
// the defaults.
TTaxSettings ReadTaxSettings();

// The procedure runner; the business procedures replace the default, which records the text.
using TBPPrgRun = std::function<void(const QString& text)>;
TBPPrgRun SetBPPrgRun(TBPPrgRun run);
// The texts the default runner was given, for the check of what would have run.
QStringList& BPPrgRecorded();

// A number as the procedure call writes it: general format with a point ("1234.5", "0").
QString CallNumber(double value);

// The one-line procedure text of a card.
QString TaxValueCallText(double x, int method, const TTaxSettings& s, const QString& period, int cod, int dbKind);

