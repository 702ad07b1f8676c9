#pragma once
// The shared data of the consolidated turnover statement: the parameter record TRep1Data that
// the summary form fills and the builders read, the record TRep1Temp of the card being
// processed, the presence mask of a card in the period, and the parameter text kept with the
// statement's rows in OC_SVVED.SVODUS (EncodeSvodUs, DecodeSvodUs).

#include "common/mdate.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One contribution of a card to a statement row, filed under the row's key.
class TOtdelMolParam {
public:
    virtual ~TOtdelMolParam() = default;

    double StartValue = 0;
    double StartWear = 0;
    double EndValue = 0;
    double EndWear = 0;
    double Amort = 0;
    double AmortYear = 0;
    double AmortKr = 0;
    double AmortKrYear = 0;
    QString Mask;  // the presence mask of the column groups the contribution feeds
};

// The contributions of the current card, each under its row key, owned.
using TSvodParams = std::vector<std::pair<QString, std::unique_ptr<TOtdelMolParam>>>;

class TRep1Data {
public:
    std::int32_t GroupCod = 0;  // 0: no group
    bool GroupWithSub = false;
    QString OtdelCod;           // blank: all departments
    QString MolCod;             // blank: all persons
    bool OtdelWithSub = false;
    std::uint8_t SortBy = 0;    // rows by 0 asset group, 1 department, 2 responsible person
    QString Period;             // "yyyymm"
    QString GroupCond;
    QString SvodUs;             // the parameter text of OC_SVVED.SVODUS
    QString OtdelCond;
    QString OtdelName;
    QString GroupName;
    QString MolName;
    QString MolCond;
    TMDate BeginDate;
    TMDate EndDate;
    // The two lists of one build: none between builds (TSvodBuildLists makes and frees them).
    std::unique_ptr<QStringList> SvodOtdelCodes;
    std::unique_ptr<TSvodParams> SvodParams;
    std::int32_t ObjectScope = 0;  // 0 all objects on the balance, 1 objects put into service

    // The selection before a new choice; the period, the parameter text, the dates and the
    // lists stay.
    void Clear();
};

// The card being processed.
class TRep1Temp {
public:
    QString Otdel;
    QString Mol;
    double StartValue = 0;
    double StartWear = 0;
    double EndValue = 0;
    double EndWear = 0;
    std::int32_t Subcod = 0;
    std::int32_t Cod = 0;
    QString Presence;  // the presence mask
};

// The program's records, kept for its whole run.
TRep1Data& OCRep1Data();
TRep1Temp& OCRep1Temp();

// The lists of one build of the statement: made empty when the build starts, freed and their
// pointers cleared when it ends, through an exception too.
class TSvodBuildLists {
public:
    explicit TSvodBuildLists(TRep1Data& data);
    ~TSvodBuildLists();
    TSvodBuildLists(const TSvodBuildLists&) = delete;
    TSvodBuildLists& operator=(const TSvodBuildLists&) = delete;

private:
    TRep1Data& data_;
};

// The presence mask of a card in the period: four characters "0" or "1" for held at the start,
// received in the period, disposed of in the period, held at the end. Each "1" adds the card
// once to the matching column group of its statement row.
namespace PresenceMask {
enum TPosition : int { Start = 0, Receipt = 1, Disposal = 2, End = 3 };
// Held at the start and at the end, neither received nor disposed of.
inline constexpr char16_t HeldThrough[] = u"1001";
// Four characters, each "0" or "1".
bool IsMask(const QString& mask);
// Whether the position holds "1"; false for a text that is no mask.
bool Counts(const QString& mask, TPosition position);
// Received in the period: not held at the start, received ("01" at positions 1 and 2).
QString WithReceipt(const QString& mask);
// Disposed of in the period: disposed of, not held at the end ("10" at positions 3 and 4).
QString WithDisposal(const QString& mask);
// From the four answers.
QString Of(bool start, bool receipt, bool disposal, bool end);
}  // namespace PresenceMask

// The widths of OC_SVVED's OTDEL and MOL, which bound the codes of a statement.
struct TSvodUsWidths {
    int Otdel = 0;
    int Mol = 0;
};
// From the table dictionary; raises when OC_SVVED or either field is not described.
TSvodUsWidths SvodUsWidths();

// The parameter text of the statement: "#2;" then the department, the subordinates flag, the
// group, the subgroups flag, the person, the grouping and the objects, separated by ";" (";" and
// "%" inside a code written as %3B and %25). The whole code is kept and "1" and "01" stay apart.
QString EncodeSvodUs(const TRep1Data& data);

// Gives the one code of a reference book whose left-'0'-padded form (to `width`, a longer code
// keeping its rightmost characters) equals the padded piece of an old text; empty when none
// or more than one does.
using TSvodCodeResolver = std::function<QString(const QString& piece, int width)>;

// Reads a parameter text into the selection of `data`: the text above, or the old positional
// text (the department padded with '0' to the width of OTDEL, its flag, the group in four
// digits, its flag, the person padded to the width of MOL, the grouping, the objects). Of the
// old text a code is taken when its piece is neither blank nor all '0', a flag when its
// character is neither blank nor '0', the grouping when it is '0', '1' or '2', the objects
// (only `withObjects`) when '0' or '1'. An empty, short or damaged text changes nothing and
// returns false; otherwise the text becomes SvodUs.
bool DecodeSvodUs(const QString& text, TRep1Data& data, bool withObjects, const TSvodUsWidths& widths,
                  const TSvodCodeResolver& otdel, const TSvodCodeResolver& mol);
// The program's reading: widths from the dictionary, padded codes found in OTDEL and KADRY.
// Errors of the dictionary or of the reference books reach the caller, `data` unchanged.
bool DecodeSvodUs(const QString& text, TRep1Data& data, bool withObjects);

// The old layout's padding of a code: '0' on the left to `width`, a longer code keeping its
// rightmost `width` characters.
QString SvodUsPadded(const QString& code, int width);
