#pragma once
// What the tests of form locks and event procedures share: a business-procedure manager and
// a screen-form layer that record what they are asked and answer from the test, and a
// table-form window that is an object the locks can hold.

#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class RecordingProcedures final : public TTfProcedures {
public:
    RecordingProcedures() { previous_ = SetTfProcedures(this); }
    ~RecordingProcedures() override { SetTfProcedures(previous_); }

    QString RunBP(const QString& alias, TDataSet* dataSet, QObject* control, TMasOb* places) override
    {
        return Run(QStringLiteral("alias:") + alias, dataSet, control, places);
    }
    QString RunBPText(const QString& text, const QString& name, TDataSet* dataSet, QObject* control,
                      TMasOb* places) override
    {
        return Run(QStringLiteral("text:") + text + u'|' + name, dataSet, control, places);
    }

    QString answer = QStringLiteral("0");
    // Runs inside the procedure (a nested event, a window closed, a failure).
    std::function<void()> during;
    QStringList runs;
    TDataSet* lastDataSet = nullptr;
    QObject* lastControl = nullptr;
    TMasOb* lastPlaces = nullptr;

private:
    QString Run(const QString& what, TDataSet* dataSet, QObject* control, TMasOb* places)
    {
        runs << what;
        lastDataSet = dataSet;
        lastControl = control;
        lastPlaces = places;
        if (during) {
            auto step = std::move(during);
            step();
        }
        return answer;
    }
    TTfProcedures* previous_ = nullptr;
};

// A stand-in for the common-places array the screen-form layer builds.
class TestPlaces : public TMasOb {
public:
    explicit TestPlaces(QString of) : Of(std::move(of)) {}
    QString Of;
};

class RecordingScreenForms final : public TTfScreenForms {
public:
    RecordingScreenForms() { previous_ = SetTfScreenForms(this); }
    ~RecordingScreenForms() override { SetTfScreenForms(previous_); }

    std::shared_ptr<TMasOb> LoadCommonPlaces(TDataSet&) override
    {
        ++built;
        return std::shared_ptr<TMasOb>(new TestPlaces(QStringLiteral("built")), [this](TMasOb* m) {
            ++freed;
            delete m;
        });
    }
    bool ShowScreenForm(const QString& formName, TMasOb* places, bool inserting) override
    {
        shown << formName + (inserting ? QStringLiteral("/new") : QStringLiteral("/current"));
        shownWithPlaces = places != nullptr;
        return loads;
    }

    bool loads = true;
    int built = 0, freed = 0;
    bool shownWithPlaces = false;
    QStringList shown;

private:
    TTfScreenForms* previous_ = nullptr;
};

// A table-form window that the form locks can hold.
class LockableWindow final : public QObject, public TTfWindowLink {
public:
    explicit LockableWindow(const QString& title) { setProperty("windowTitle", title); }
    QString Caption() const override { return property("windowTitle").toString(); }
    void SetCaption(const QString& c) override { setProperty("windowTitle", c); }
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
};
