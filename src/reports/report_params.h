#pragma once
// The run-time parameters of a report: the template's report parameters and the parameters of
// its source and title queries merged by name and type into one list, the hidden ones applied
// at once, the others left as rows for the user ("Параметры для формирования отчета"), and
// their values checked and written into the template and the queries.

#include "common/tlist.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TXReport;

// Sources of a merged entry.
enum : quint16 {
    psReportParam = 0x1,
    psSourceQuery = 0x10,
    psTitleQuery = 0x100,
};

struct TCommonParam {
    QString Name;
    int Type = 0;
    QString Value;
    QString Description;
    quint16 Sources = 0;
    quint8 Visible = 1;
};

// An owning list of entries.
template <class T>
class TListBuffer : public TTList<T> {
public:
    TListBuffer() : TTList<T>(true) {}
    // A copy appended.
    void AddCopy(const T& item) { TTList<T>::Add(new T(item)); }
};

// An entry of the same name (letter case ignored) and type takes the new sources; the rest
// of the first entry stays. Otherwise a copy is appended.
void AddCommonParam(TListBuffer<TCommonParam>& list, const TCommonParam& param);

// What one shown row keeps.
struct TObjectParam {
    QString Name;
    int Type = 0;
    QString Value;
    quint16 Sources = 0;
};

// "числовой" ... "целый" for 0 to 4, "неизвестный" for any other type.
QString ReportParamTypeName(int type);

// The entries of a report and the rows left for the user; the dialog shows the rows.
class TAskRepParams {
public:
    // Collects and merges the entries and applies the hidden ones (a failure is shown and
    // leaves its entry as a row).
    explicit TAskRepParams(TXReport& report);

    // Each row's value converted and written into its targets in order; the first failure
    // shows its message and gives false. The rows applied before it stay applied.
    bool ApplyValues();
    // The OK of the dialog: the values applied, then the output kind set from ToExcel.
    bool Accept();

    TXReport& Report;
    TListBuffer<TCommonParam> Entries;
    struct Row {
        QString Caption;  // the description, the name when it has none
        TObjectParam Param;
    };
    std::vector<Row> Rows;
    bool HasEntries = false;
    // Every entry is a hidden report parameter (true also when there is none).
    bool AllHidden = true;
    bool ToExcel = false;

private:
    // `caption` names the parameter in the message of a value that does not convert.
    bool Apply(const TObjectParam& param, const QString& caption);
};

// The value a parameter left empty in its template starts with, by its name and type: the
// module fills the enterprise and the period from its settings. Empty: the value stays empty.
using TReportParamDefault = std::function<QString(const QString& name, int type)>;
void SetReportParamDefault(TReportParamDefault provider);

// The dialog that shows the rows, modal; true when it ended with OK (it has applied the values
// then). Installed by the windows; without one the rows are applied as they stand.
using TAskRepParamsDialog = std::function<bool(TAskRepParams& params)>;
void SetAskRepParamsDialog(TAskRepParamsDialog dialog);

// Asks the run-time parameters of a report being formed; true when formation may go on.
bool AskRepParams(TXReport& report);

namespace RepParamsText {
inline constexpr char16_t Caption[] = u"Параметры для формирования отчета";
inline constexpr char16_t ErrorCaption[] = u"Ошибка";
inline constexpr char16_t BadValue[] = u"Значение параметра ";
inline constexpr char16_t BadValueTail[] = u" не соответствует его типу !";
inline constexpr const char16_t* TypeNames[] = {u"числовой", u"символьный", u"дата", u"логический", u"целый"};
inline constexpr char16_t UnknownType[] = u"неизвестный";
}  // namespace RepParamsText
