#pragma once
// The shared table-form routines that act on controls: keeping a control from being used
// while a procedure runs, placing a drop-down list under a grid cell, enabling whole groups
// of controls, quiet radio buttons, the grid's in-place editor and appends that keep the
// column, and the two choosers (a query's field, an element of the common places).

#include <QPoint>
#include <QPointer>
#include <QString>

class QLineEdit;
class QRadioButton;
class QWidget;
class TDataSet;
class TField;
class TXCustomDBGrid;
struct TQueryFieldRef;
struct TQueryFieldsView;

// For its lifetime a button keeps its look but does nothing when clicked; any other control
// is disabled. Its end gives the control back as it was. Objects that are no controls are
// left alone.
class TControlDisabler {
public:
    explicit TControlDisabler(QObject* component);
    ~TControlDisabler();
    TControlDisabler(const TControlDisabler&) = delete;
    TControlDisabler& operator=(const TControlDisabler&) = delete;

private:
    QPointer<QWidget> control_;
    bool button_ = false;
    bool signalsWereBlocked_ = false;
    bool wasEnabled_ = false;
};

// The grid of the table-form component that owns the data set (the windows keep their
// TXCustomDBGrid in the component's Grid); null for other data sets.
TXCustomDBGrid* GridOfDataSet(const TDataSet* dataSet);

// Switches the in-place editor of the data set's grid; nothing changes (and `mode` comes
// back) without such a grid, when it is in that mode already, or when `field` is given and
// is not the grid's selected field. Otherwise the grid's resulting mode.
bool SetTfEditorMode(TDataSet* dataSet, bool mode, TField* field);
// Appends a record; a grid that is not editing in place gets back the column it had.
void AppendKeepingColumn(TDataSet& dataSet);

// The screen point for a drop-down list of that size: under the grid's current cell (above
// it at the bottom of the screen, beside it at the screen's sides), or without a grid in
// the middle of the main window.
QPoint PlaceListUnderCell(TXCustomDBGrid* grid, int width, int height);

// Enables or disables the control and every control inside it; disabling empties edits,
// takes the selection off combo boxes and unchecks check boxes and radio buttons.
void EnableControlsTree(QWidget* control, bool enable);
// Checks or unchecks the button without its handlers hearing of it.
void SetRadioSilently(QRadioButton* button, bool checked);

// "Выбор поля запроса: " and the query's name over its fields, the first preselected; the
// chosen field or null. OK also puts the name, " - [", its caption and "]" on the clipboard.
const TQueryFieldRef* ChooseQueryField(QWidget* owner, const TQueryFieldsView& query);

// The constructor of the common-places array as the choosers reach it; the common-places
// layer installs its own. Until then no places are loaded and nothing is shown.
class TCommonPlaceChooser {
public:
    virtual ~TCommonPlaceChooser() = default;
    // The base places of the configuration have been loaded.
    virtual bool BasesLoaded();
    // The constructor as a chooser under the caption, with OK and the cancel button's
    // caption; the chosen place's full name ("group@name") when closed with OK on a place.
    virtual bool ChooseElement(const QString& caption, const QString& cancelCaption, QString& fullName);
    // The constructor as it is, choosing nothing.
    virtual void ShowConstructor();
};
TCommonPlaceChooser& GetCommonPlaceChooser();
TCommonPlaceChooser* SetCommonPlaceChooser(TCommonPlaceChooser* chooser);
// The chosen element's full name into the edit.
void ChooseCommonPlaceElement(QLineEdit* edit);
