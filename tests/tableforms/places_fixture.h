#pragma once
// What the tests of common places share: a control and a form that record the notices they
// get, a procedure store whose procedures are steps of the test, a base-place set, and small
// builders of places.

#include "tableforms/field_actions.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/tf_event_procs.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <map>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }
QT_END_NAMESPACE

// The form of a screen form: records every notice, answers as told.
class RecordingForm final : public TPlaceNoticeTarget {
public:
    intptr_t PlaceNotice(uint8_t flag, const QString* name) override
    {
        notices << QString::number(flag) + u':' + (name ? *name : QStringLiteral("-"));
        return answer;
    }
    QStringList notices;
    intptr_t answer = 1;
};

// A control bound to a place; an edit or a grid when asked.
class RecordingControl final : public TMestoControl {
public:
    explicit RecordingControl(RecordingForm* form = nullptr) : form_(form) {}
    intptr_t ShowPlaceValue() override
    {
        ++shown;
        return showAnswer;
    }
    TPlaceNoticeTarget* OwnerForm() const override { return form_; }
    bool IsPlaceEdit() const override { return edit; }
    QString EditText() const override { return editText; }
    TMValue* LookupValue() override { return hasLookup ? &lookup : nullptr; }
    bool ExplicitChoice() const override { return explicitChoice; }
    void ClearExplicitChoice() override { explicitChoice = false; }
    void ClearFilledFields() override { ++filledCleared; }
    bool IsPlaceGrid() const override { return grid; }
    TDataSet* GridDataSet() const override { return gridDataSet; }
    bool GridActive() const override { return gridActive; }
    void SetGridActive(bool on) override { gridActive = on; }
    void ShowGridInner() override { ++innerShown; }
    void KeyPlaceChanged(TMesto& place) override { keys << place.FullName() + u'=' + place.Value.AsString(); }
    TGridKeys* GridKeys() override { return gridKeys; }
    void SetControlEnabled(bool on) override { enabled = on; }
    bool ControlEnabled() const override { return enabled; }
    TGridKeys* gridKeys = nullptr;
    bool enabled = true;

    int shown = 0;
    intptr_t showAnswer = 1;
    bool edit = false;
    QString editText;
    bool hasLookup = false;
    TMValue lookup;
    bool explicitChoice = false;
    int filledCleared = 0;
    bool grid = false;
    TDataSet* gridDataSet = nullptr;
    bool gridActive = true;
    int innerShown = 0;
    QStringList keys;

private:
    RecordingForm* form_;
};

// The procedure store: a procedure is a text (searched for "@Arg") and a step that plays the
// run, given the record of the action.
class StepProcedures final : public TTfProcedures {
public:
    using Step = std::function<QString(TValidInfo* valid, TF7Info* f7)>;
    StepProcedures() { previous_ = SetTfProcedures(this); }
    ~StepProcedures() override { SetTfProcedures(previous_); }

    void Add(const QString& name, const QString& text, Step step) { procs[name] = {text, std::move(step)}; }

    bool FindBP(const QString& name, QString& text) override
    {
        const auto it = procs.find(name);
        if (it == procs.end()) return false;
        text = it->second.text;
        return true;
    }
    QString RunBPAction(const QString& text, TDataSet* dataSet, TMasOb* places, TValidInfo* valid,
                        TF7Info* f7) override
    {
        runs << text;
        lastDataSet = dataSet;
        lastPlaces = places;
        for (auto& [name, proc] : procs)
            if (proc.text == text) return proc.step(valid, f7);
        return {};
    }
    QString RunBPText(const QString& text, const QString& name, TDataSet* dataSet, QObject*, TMasOb* places) override
    {
        runs << text;
        textNames << name;
        lastDataSet = dataSet;
        lastPlaces = places;
        for (auto& [n, proc] : procs)
            if (proc.text == text) return proc.step(nullptr, nullptr);
        return {};
    }

    struct Proc {
        QString text;
        Step step;
    };
    std::map<QString, Proc> procs;
    QStringList runs, textNames;
    TDataSet* lastDataSet = nullptr;
    TMasOb* lastPlaces = nullptr;

private:
    TTfProcedures* previous_ = nullptr;
};

// Base places by name, installed while the set lives.
class TestBases final : public TMBases {
public:
    TestBases() { previous_ = SetMBases(this); }
    ~TestBases() override { SetMBases(previous_); }
    TMBase* FindBase(const QString& name) override
    {
        const auto it = bases.find(name);
        return it == bases.end() ? nullptr : &it->second;
    }
    TMGroup* LoadStoredGroup(const QString& code) override
    {
        return storedGroups.contains(code) ? new TMGroup(code, storedGroups.value(code)) : nullptr;
    }
    void DeleteStoredMesto(const QString& fullName) override { deleted << fullName; }
    bool SaveStoredMesto(const TMesto& place) override
    {
        saved << place.FullName();
        return true;
    }

    std::map<QString, TMBase> bases;
    QHash<QString, QString> storedGroups;
    QStringList deleted, saved;

private:
    TMBases* previous_ = nullptr;
};

// A place of the group and name with a value, its field named as given.
inline TMesto* MakePlace(const QString& group, const QString& name, const TMValue& value,
                         const QString& field = {}, const QString& formula = {})
{
    auto* place = new TMesto(TMName(QString(), name, field, name, group, QString(), formula), 0, 0);
    place->Value = value;
    return place;
}
