#pragma once
// The tax engine: the schemes of the tax reference book (SPR_NAL with its taxes in NALOGI and
// their names in VID_NAL), and one calculation of the taxes contained in a sum or added to it
// by one scheme. Given two of the three sums (without tax, with tax, tax) the engine chooses
// the scheme (by code, by recognising the percentage already present, or by asking the user),
// evaluates every tax by its main and its reverse variant and completes the sums.
#include "common/mvalue.h"
#include "common/tlist.h"
#include "platform/base/currency.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class EEvExcept;
class TEvaluate;
class TEvIds;
class TNalog;

// One tax of a scheme, its texts as read.
struct TNalRec {
    QString COD;
    QString SX_COD;
    double PROC1 = 0;
    double PROC2 = 0;
    QString FORMULA1;
    QString NAL_ALIAS;
    QString N_NAME;
    QString FORMULA2;
};

// One scheme with its taxes in load order.
struct TNalSxema {
    QString COD;
    QString SX_NAME;
    QString TYP_NAL;
    double Proc1Sum = 0;
    double Proc2Sum = 0;
    TTList<TNalRec> Taxes{true};
};

// Every scheme of the reference book, in the order of their codes.
class TArNals : public TTList<TNalSxema> {
public:
    // Empty; Load reads the book.
    TArNals();
    TArNals(const TArNals&) = delete;
    TArNals& operator=(const TArNals&) = delete;
    void Load();
    // A deep copy (schemes and taxes).
    void CopyFrom(const TArNals& other);
    // The index of the first scheme of the code (compared as stored text), -1 when none.
    int IndexOfCode(const QString& code) const;
};

// The schemes kept between silent calculations (the tax functions of formulas): read once,
// read again after a row of SPR_NAL, NALOGI or VID_NAL was written or after the reset.
void ResetTaxSchemesCache();
struct TTaxBookCache {
    TArNals Schemes;
    // The first scheme of each code, and whether all its taxes are percent taxes.
    std::map<QString, int> ByCode;
    std::vector<bool> PercentOnly;
    int TaxDigits = 2;
    int RateDigits = 2;
    // Differs between every two readings of the book, so that what was found in one is
    // never taken for the next (which may be made where the last one was).
    quint64 Serial = 0;
};
// The kept book, read now when it is not kept; raises as the engine's constructor does.
std::shared_ptr<const TTaxBookCache> CachedTaxBook();
// The same for the calling thread, without a lock while the book is not written; valid until
// the next call on the thread.
const TTaxBookCache& CachedTaxBookRef();

// The dialog the engine opens in dialog mode: true when the user accepted the state. Set by
// the window layer at start-up; without it dialog mode fails as a cancelled dialog would.
using TTaxDialogStep = std::function<bool(TNalog& engine)>;
void SetTaxDialogStep(TTaxDialogStep step);

// The messages of the engine.
namespace NalogMsg {
inline constexpr auto NoSchemes = u"В справочнике налогов не описана ни одна схема";
inline constexpr auto ThreeSums = u"Неверный вызов функции расчета налогов: должны быть заполнены только две функции";
inline constexpr auto SchemeHead = u"Схему ";
inline constexpr auto CannotUse = u" использовать нельзя: формула имеется\nтолько для расчета в противоположном направлении";
inline constexpr auto NoRowsHead = u"В схеме расчета налогов";
inline constexpr auto NoRowsNumber = u" с номером ";
inline constexpr auto NoRowsTail = u" нет ни одной строки";
inline constexpr auto FormulaError = u"Ошибка в формуле ";
inline constexpr auto FormulaPos = u"\nпоз. ";
inline constexpr auto NotNumberHead = u"Ошибка в формуле. ";
inline constexpr auto NotNumberTail = u"\nФормула возвратила не число.";
inline constexpr auto Cycle = u"Обнаружена циклическая ссылка в формуле";
inline constexpr auto CalcFailed = u"Ошибка при вычислении налога";
inline constexpr auto SchemeNotFound = u"Схема налогов с кодом %1 не найдена";
inline constexpr auto TaxNotFound = u"В схеме налогов %1 нет налога с кодом %2";
inline constexpr auto ZeroDivisor = u"Налог %1 не рассчитан: делитель %2 равен нулю";
}  // namespace NalogMsg

// The sums of the row that every tax formula may use.
namespace TaxIds {
inline constexpr auto WithoutTax = u"безналога";
inline constexpr auto WithTax = u"сналогом";
}  // namespace TaxIds

// A formula's error as the calculation reports it: the text, the position and the message.
QString TaxFormulaErrorText(const QString& formula, const EEvExcept& error);

class TNalog {
public:
    enum : quint8 { ModeDialog = 0, ModeSilent = 1, ModeAuto = 2 };

    // Takes over the identifier set (may be null). Reads the whole book, or copies the kept
    // one when cached; raises NoSchemes when there is no scheme.
    explicit TNalog(TEvIds* ids, bool cached = false);
    ~TNalog();
    TNalog(const TNalog&) = delete;
    TNalog& operator=(const TNalog&) = delete;

    void MarkChanged(quint8 kind, double oldValue);
    bool Calc(const TMValue& reverse, const TMValue& withoutTax, const TMValue& withTax, const TMValue& tax,
              const QString& schemeCode, quint8 mode);
    bool Calculate();
    bool EvalScheme();
    bool CanUseScheme(int index) const;
    void Totals(bool reverse);
    void NoTax();
    void PercentTax(int tax, bool reverse);
    bool UseReverse() const;
    QString SchemeCode() const;
    bool IsReverse() const { return FReverse.Filled() && FReverse.AsBool(); }

    int FindTax(const QString& schemeCode, const QString& taxCode) const;
    void CalcForFunction(const QString& schemeCode, double tax, double withoutTax, double withTax, const QString& sign);
    bool HasFormula(int tax) const;

    // --- state ---
    QStringList Names, Codes, LoadCodes, Formulas1, Aliases, Formulas2;
    std::vector<double> Proc1, Proc2, MainResults, RevResults, Results;
    int Scheme = -1;
    QString RequestedCode;
    quint8 EntryMode = ModeSilent;
    quint8 Mode = ModeSilent;
    TMValue FWithoutTax, FWithTax, FTax, FReverse;
    quint8 Direction = 0;
    quint8 Changed = 0;
    double OldValue = 0;
    double MainTotal = 0;
    double RevTotal = 0;
    TArNals Schemes;
    int TaxDigits = 2;
    int RateDigits = 2;
    TEvaluate* Caller = nullptr;
    double ResWithoutTax = 0;
    double ResWithTax = 0;
    double ResTax = 0;
    TMValue Note;
    QStringList Errors;

    int TaxCount() const { return static_cast<int>(Names.size()); }
    QString ErrorText() const { return Errors.join(QLatin1Char('\n')); }

private:
    // W, G, T from the filled inputs among x, y, z; false when two of them are not filled.
    bool CompleteSums(double& w, double& g, double& t, const TMValue& x, const TMValue& y, const TMValue& z) const;
    // True when a scheme was recognised (it then counts as chosen explicitly).
    bool Recognise();
    void SetupEvaluator(TEvaluate& ev) const;
    void OrderByDependencies();
    void RestoreLoadOrder();
    void Reorder(const std::vector<int>& order);
    void AddError(const QString& text);
    std::unique_ptr<TEvIds> ids_;
};

// The entry of the sum field actions: of the three sums two are filled on entry; true with
// the sums, the scheme code, the reverse flag and (when filled on entry) the note written back.
bool TaxCalcEntry(quint8 interactive, TMValue* withoutTax, TMValue* withTax, TMValue* tax, qint32 changed,
                  TMValue oldValue, TMValue* schemeCode, TMValue* reverse, TMValue* note, TEvIds* ids);

// A value as a fixed-point number of four decimals; empty, null or a blank text give 0.
Currency MValueToInt(const TMValue& value);
