#pragma once
// TOCAmCalc: the module's amortisation engine, one object for the program: the descriptions
// of the tables a run reads and writes, the physical names of their fields, the maps of card
// fields into amortisation rows, the run's group list and department shares, and the card
// services (wear, carrying a period into the card totals and back).

#include "fixedassets/oc_dialogs.h"
#include "tables/tbl_info.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TDataSet;
class TMDate;
class TQuery;

// The tax settings as last read (Init, every run).
extern double TaxNPervMin;
extern int TaxSrocPIMin;
extern int TaxNPSS;
extern int TaxNalRound;
extern int AmFirst;

// One asset group of OC_GROUP.
class TGroupParam {
public:
    // The query's current row; a field the description or the row lacks stays 0.
    TGroupParam(const TQuery& query, const TTblInfo& groupInfo);
    TGroupParam() = default;

    int COD = 0;
    int SUBCOD = 0;
    int FNEWDIV = 0;
    int FAFTERC = 0;
    bool FAMSTART = false;
    bool FAMEND = false;
    bool FAMKAP = false;
    QString TEMPTABLE_FORM;
};

// The groups of OC_GROUP and the formulas of OC_FORMULA, read once for a run. A failed read
// tells so and keeps what was read before.
class TOC_AmGroupList {
public:
    TOC_AmGroupList();

    // FAMSTART, FAMEND, FAMKAP (0 or 1), FNEWDIV, FAFTERC, FCOD, FSUBCOD; -1 for a group not
    // listed or another name.
    int GetParam(int groupCode, const QString& name) const;
    QString GetTempTableForm(int groupCode) const;
    QString GetFormula(int formulaCode) const;
    const TGroupParam* FindGroup(int groupCode) const;
    int Count() const { return int(groups_.size()); }
    const TGroupParam& At(int i) const { return groups_[size_t(i)].second; }

private:
    std::vector<std::pair<QString, TGroupParam>> groups_;
    std::map<QString, QString> formulas_;
};

// One department's share of the current card's period.
struct TOtdelStruct {
    explicit TOtdelStruct(double share) : Share(share) {}
    double Share;
};

struct TOC_ProbegInfo {
    QString Account;
    double Mileage = 0;
};

// A card's split over its cost accounts (0 by percent, 1 by mileage).
struct TOC_DopChInfo {
    QStringList Accounts;
    QStringList AccountShpz;
    QStringList Percents;
    std::vector<TOC_ProbegInfo> MileageRows;
    double TotalMileage = 0;
    int SplitMode = 0;
};

// One additional cost account of a card.
struct TOC_DopAccount {
    QString Account;
    QString Percent;
    double Share = 0;
    QString Extra;
    int Position = 0;
};

// Accounts in ascending order of percentage; equal ones keep the order they came in.
class TOC_DopSortAccounts {
public:
    void Add(std::unique_ptr<TOC_DopAccount> account);
    // Every share rounded by the period's amortisation rounding; the last of several takes
    // the remainder, so the shares add up to the amount.
    void Distribute(double amount);
    int Count() const { return int(accounts_.size()); }
    TOC_DopAccount& At(int i) const { return *accounts_[size_t(i)]; }

private:
    std::vector<std::unique_ptr<TOC_DopAccount>> accounts_;
};

// What carrying and undoing ask of a card's row. With tmAgain a carry takes the row marked
// or not: the carry sets the card's totals from the row, so doing it twice is harmless.
enum TTransferMode : int { tmCarry = 1, tmAgain = 2, tmUndo = 16 };

class TOCAmCalc {
public:
    using TFieldMap = std::vector<std::pair<QString, QString>>;

    // The fixed maps (logical names).
    static const TFieldMap& NomToAmortMap();
    static const TFieldMap& SplitMap();
    static const TFieldMap& RowCarryMap();
    static const TFieldMap& SplitRowMap();

    // Loads the descriptions and names and reads the five settings; a failure is told as
    // "Ошибка при инициализации компонента.\n" + the error, and false is returned.
    bool Init();
    // The tax amortisation of the run's current card: the pre-run check, then the procedure
    // OC_CALC_NAL with the card's data and the run's tax settings (in oc_tax_check.cpp).
    void CalcTaxValue(const TDataSet& card, double x);
    // Binds the card tables to a formula: with `check` the text must evaluate to a number,
    // otherwise the formula constructor edits it. Failures answer false with the message in
    // the text (in edit mode other errors are shown). True, text unchanged, when OC_NOM, OC_PS
    // or OC_AMORT cannot be opened.
    bool BindCardIds(QString& text, bool check);
    bool Initialized() const { return initialized_; }

    TTblInfo AmortInfo, MoveInfo, NomInfo, ProbInfo, AmortChInfo, DopChInfo;
    // Physical name of a field of one of the descriptions, by alias; empty when Init has not
    // resolved it.
    QString Name(const TTblInfo& table, const QString& alias) const;

    std::unique_ptr<TOC_AmGroupList> GroupList;
    bool AmortByAccounts = false;  // cfg_OCTAmByCh: amortisation kept by cost account
    bool AmortiseMonth = false;

    // The card's cost accounts: its own CH_ZT and SHPZ first with what its OC_DOP_CH rows leave
    // of 100, then those rows with their percentages cut to what is left. `dopChQuery` holds
    // every OC_DOP_CH row ordered by COD and moves forward with the run's cards. A negative
    // percentage is refused with "Отрицательный процент счета затрат у карточки " + COD.
    std::unique_ptr<TOC_DopChInfo> LoadAccountSplit(TDataSet& card, TDataSet& dopChQuery);
    // The card's mileage rows of the period into the split, which then goes by mileage.
    void LoadMileageSplit(TDataSet& probQuery, TOC_DopChInfo& split);
    // FIELD=code for the group and every group below it in the group list, joined by " OR ";
    // a group reached twice (a cycle of parents) is listed once.
    QString GroupCondition(int groupCode, const QString& fieldName) const;

    // The card's department rows of the period (OC_AMORT) and its extra account rows
    // (OC_AMORT_CH): every row with MAINFLAG above 0. Errors reach the caller.
    void DeleteSplitRows(const QString& period, int card);
    void DeleteAccountRows(const QString& period, int card);

    // The current card's department shares, in the order the departments came up.
    using TOtdelList = std::vector<std::pair<QString, std::unique_ptr<TOtdelStruct>>>;
    void CreateOtdelList();
    void ClearOtdelList(bool free);
    TOtdelList* OtdelList() { return otdel_.get(); }
    // Adds the share to the department's entry (a new one at the end for a new department).
    void AddOtdelShare(const QString& department, double share);

    // The card's history (oc_am_moves.cpp). `row` is the new amortisation row of the current
    // period in edit state, `card` the card's record; the group list must be there. Errors
    // reach the caller and leave the row as it was.
    void ApplyMovesToRow(TDataSet& row, TDataSet& card);
    // The row's start wear from the card's main row of the previous period, when there is one.
    // A failed read leaves the row as it was and goes to IgnoredErrors.
    void StartWearFromPrevPeriod(TDataSet& row);
    // The card's mileage rows of the current period and, unless noFormula, its row of the
    // group's additional table. The mileage rows' errors reach the caller; the group table's
    // error is returned (empty when it opened) for the caller to weigh.
    QString OpenMileageQueries(int card, TQuery& probQuery, bool noFormula, const QString& tempTableForm,
                               TQuery& dopQuery);
    // The card's start values for the current period (current) or the next one from its
    // amortisation row and movements; the date of the last movement that changed the wear.
    // A movement whose moment of change is neither "ТМЕС" nor "СМЕС" (a revaluation whose
    // operation names none) is carried into the card when it is saved, while the run
    // amortises it from the next month only; the month's row does not hold it. For the
    // current period the wear such movements of the period added is given in `atOnce`
    // (book, currency), so that an opening can give it back to the card.
    TMDate ApplyMovesToCard(bool current, TDataSet& card, const TDataSet& amortRow, double (*atOnce)[2] = nullptr);
    // The card's department, responsible person and group as of the end of the current period.
    void StateAtDate(TDataSet& card);

    // Wear at the end of a closed period from the card's main row (both never raise).
    bool CardWearInPeriod(double& rub, double& cur, const QString& period, int card);
    // The same from the latest main row up to the period.
    bool CardWearByPeriods(double& rub, double& cur, const QString& period, int card);

    // Whether a marked main row of the period exists, for the card (> 0) or any card.
    bool HasTransfer(const QString& period, int card);
    // Carries (tmCarry) or undoes (tmUndo) every card of the period once, or the one card.
    // Each card is one transaction (the caller's when one is open); cards done stay done
    // when a later one fails, and the error goes on.
    void TransferPeriod(const QString& period, int mode, int card);
    void TransferToCards(const QString& period, int card, int mode);
    // Runs between a card's update and its mark (tests break a card there).
    std::function<void(int card)> BetweenUpdateAndMark;

    // --- one card's amortisation of the current period (oc_am_card.cpp) ---
    // The run's current card and every OC_DOP_CH row ordered by COD; both set by the run.
    TDataSet* NomQuery = nullptr;
    TDataSet* DopChQuery = nullptr;
    // cfg_OCTKapRem: the capital-repair slots are computed too, for the cards of groups whose
    // FAMKAP is 1. The row's AMMEC_KR and AVMEC_KR stay the card's opening values: carrying
    // to the cards adds the month's SAM_KR and SAM_KR_V to them.
    bool CapitalRepair = false;
    // The formula errors of the last card, for the caller to show once the card's
    // transaction is over.
    QStringList FormulaErrors;
    // The errors of the last card's steps it was computed without (the wear of the previous
    // period, the group's additional table that no formula of the card names).
    QStringList IgnoredErrors;
    // Fills the computed fields of the new main row (in insert state) of the card; `split`
    // receives the card's cost-account split. False when the card is fully worn in both
    // values and its group stops it. Errors reach the caller.
    bool ComputeRow(TDataSet& row, TDataSet& card, std::unique_ptr<TOC_DopChInfo>& split);
    // Rebuilds the current card's rows of the period in one transaction (the caller's when
    // one is open): on failure the card's old rows stay and the error goes on.
    void CalcCard(bool amortise);
    // The department rows of the main row, the account rows of the split.
    void SplitByDepartments(const QString& period, int card);
    void SplitByAccounts(const QString& period, TOC_DopChInfo* split);
    void SplitByPercent(const QString& period, TOC_DopChInfo& split);
    void SplitByMileage(const QString& period, TOC_DopChInfo& split);
    // Frees the statements prepared for a run of cards.
    void EndCardRun() { writer_.reset(); }
    // Runs after the card's main row is written (tests break a card there).
    std::function<void(int card)> AfterMainRow;

    // --- the run of a period (oc_am_run.cpp) ---
    // The command "Расчет амортизации ОС": checks the current period, asks whether to
    // calculate, calculates every card and shows the result.
    void Run();
    // Calculates the current period for every card (group code negative, card code 0), the
    // cards of one group (with or without its subgroups) or one card. Each card is one
    // transaction committed on its own; the period is marked calculated only when every
    // card of the selection was calculated.
    void Calculate(int groupCode, bool withSubgroups, int cardCode);
    // Whether NomQuery's current card is amortised in the current period; may ask the
    // disposal question.
    bool IsInService();
    // Whether the month of the card's receipt ("DPRIH") or write-off ("DSPIS") counts.
    bool MonthOfMoveCounts(const QString& kind);
    // The period had been carried to the cards when Calculate began.
    bool CarriedBeforeRun = false;
    // Calculate reads the cards (and their OC_DOP_CH rows) this many codes at a time.
    int CardsPerRead = 500;
    // The disposal answers of the run: 2 and 3 hold until the next Run.
    TOCDisposalQuestion Disposal;

private:
    class TTransfer;
    class TCardWriter;
    TCardWriter& Writer();
    void AddTotalMileage(int card, const QString& tempTableForm);
    std::shared_ptr<TCardWriter> writer_;
    void ResolveNames();
    void ReadSettings();
    void CheckOneDatabase() const;

    bool initialized_ = false;
    bool byAccountsSet_ = false;  // Run has set AmortByAccounts
    std::map<const TTblInfo*, std::map<QString, QString>> names_;
    std::unique_ptr<TOtdelList> otdel_;
};

// Adds the share to the department's entry of the list, or a new entry at its end.
void AddOtdelShareTo(TOCAmCalc::TOtdelList& list, const QString& department, double share);

// The program's engine (PTOCAmCalc), made on first use.
TOCAmCalc& GetOCAmCalc();
// Installs another (a test's) and returns the one it replaces; nullptr restores the program's.
TOCAmCalc* SetOCAmCalc(TOCAmCalc* engine);

// The module commands for the current period; the open OC_NOM forms are refreshed after.
void CarryAmortToCards();
// Refuses with "Расчет в текущий периоде амортизации не был разанесен по карточкам" when the
// period was not carried.
void UndoAmortToCards();

// The menu command and the main window's button: the program's engine runs the current period.
void RunAmortisation();

// A field-change handler that does nothing.
void EmptyFieldChange(class TField& field);
