/*
 * Lets the user pick an add-in and one of its functions, view an add-in's details, or bring in
 * another library from the add-in folder. Rows of lbPI run parallel to FList, and rows of lbFuncs
 * to the Functions of the selected add-in, so a row number serves directly as an index. A row
 * change in lbPI reads the functions and fills lbFuncs, whose own row change fills the function
 * labels. Confirm stores both row numbers, and the installed callback passes them on when the
 * dialog was accepted.
 */
#include "admin/forms/plug_ins_forms.h"

#include "admin/menu_messages.h"
#include "common/app_exception.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString M(const char16_t* text) { return MenuMessage(text); }

// Text can be selected with the mouse, so a file name or version can be copied out of the dialog.
QLabel* ValueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

}  // namespace

// FList refers to the caller's list, which must outlive the dialog. Add-ins brought in by Browse
// therefore stay in it even when the dialog is cancelled.
TFPlugInsList::TFPlugInsList(TPlugInsList& list, const QString& caption, QWidget* parent)
    : QDialog(parent), FList(list)
{
    setObjectName(QStringLiteral("FPlugInsList"));
    setWindowTitle(caption.isEmpty() ? M(MenuText::PlugInsCaption) : caption);

    lbPI = new QListWidget(this);
    lbPI->setObjectName(QStringLiteral("lbPI"));
    lbFuncs = new QListWidget(this);
    lbFuncs->setObjectName(QStringLiteral("lbFuncs"));
    auto* piLabel = new QLabel(M(MenuText::PlugInsListLabel), this);
    piLabel->setBuddy(lbPI);
    auto* fLabel = new QLabel(M(MenuText::PlugInsFuncsLabel), this);
    fLabel->setBuddy(lbFuncs);

    auto* group = new QGroupBox(M(MenuText::PlugInsFullDescription), this);
    lDescr = ValueLabel(group, "lDescr");
    lName = ValueLabel(group, "lName");
    lVersion = ValueLabel(group, "lVersion");
    lDescrF = ValueLabel(group, "lDescrF");
    lNameF = ValueLabel(group, "lNameF");
    auto* g = new QVBoxLayout(group);
    for (QLabel* l : {lDescr, lName, lVersion, lDescrF, lNameF}) g->addWidget(l);
    g->addStretch();

    gbOk = new QPushButton(M(MenuText::PlugInsOk), this);
    gbOk->setObjectName(QStringLiteral("gbOk"));
    gbOk->setDefault(true);
    // Starts disabled like gbAbout; PlugInChanged enables both at the first valid row, so with an
    // empty list neither can be pressed.
    gbOk->setEnabled(false);
    gbCancel = new QPushButton(M(MenuText::PlugInsCancel), this);
    gbCancel->setObjectName(QStringLiteral("gbCancel"));
    gbAbout = new QPushButton(M(MenuText::PlugInsAbout), this);
    gbAbout->setObjectName(QStringLiteral("gbAbout"));
    gbAbout->setEnabled(false);
    bBrowse = new QPushButton(M(MenuText::PlugInsBrowse), this);
    bBrowse->setObjectName(QStringLiteral("bBrowse"));

    auto* lists = new QGridLayout;
    lists->addWidget(piLabel, 0, 0);
    lists->addWidget(fLabel, 0, 1);
    lists->addWidget(lbPI, 1, 0);
    lists->addWidget(lbFuncs, 1, 1);
    lists->addWidget(group, 0, 2, 2, 1);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(1, 1);
    lists->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bBrowse);
    buttons->addWidget(gbAbout);
    buttons->addStretch();
    buttons->addWidget(gbOk);
    buttons->addWidget(gbCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(lists);
    main->addLayout(buttons);
    resize(720, 320);

    BrowseFile = [this] {
        return QFileDialog::getOpenFileName(this, M(MenuText::PlugInsBrowseCaption), FList.Folder,
                                            M(MenuText::PlugInsBrowseFilter));
    };

    connect(lbPI, &QListWidget::currentRowChanged, this, [this](int row) { PlugInChanged(row); });
    connect(lbFuncs, &QListWidget::currentRowChanged, this, [this](int row) { FunctionChanged(row); });
    // A double click does not pass through the button, so the button's state is tested here.
    connect(lbFuncs, &QListWidget::itemDoubleClicked, this, [this] {
        if (gbOk->isEnabled()) Confirm();
    });
    connect(gbOk, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(gbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(gbAbout, &QPushButton::clicked, this, [this] { About(); });
    connect(bBrowse, &QPushButton::clicked, this, [this] { Browse(); });

    // Filled after the signals are connected, so that choosing row 0 runs PlugInChanged and fills
    // the rest of the dialog. The rows must keep the order of FList: sorting lbPI would break the
    // match between row and index.
    for (int i = 0; i < FList.Count(); ++i) lbPI->addItem(FList[i].Description);
    if (lbPI->count() > 0) lbPI->setCurrentRow(0);
    lbPI->setFocus();
}

// FShown is the row the details were last filled for. A repeated call for it returns at once, so
// the functions are not read again.
void TFPlugInsList::PlugInChanged(int row)
{
    if (row == FShown) return;
    FShown = row;
    lbFuncs->clear();
    // Empties the function labels directly, as an add-in without functions raises no row change
    // that would do it.
    FunctionChanged(-1);
    if (row < 0 || row >= FList.Count()) return;
    gbOk->setEnabled(true);
    gbAbout->setEnabled(true);
    TPlugIns& p = FList[row];
    // A failure is shown but does not end the method: the description, file name and version still
    // appear, with whatever functions the add-in holds, and OK stays enabled.
    try {
        p.ReadFunctions();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    lDescr->setText(p.Description);
    lName->setText(QFileInfo(p.FileName).fileName());
    lVersion->setText(M(MenuText::PlugInsVersion) + QString::number(p.Version));
    for (const TPlugInsFunction& f : p.Functions) lbFuncs->addItem(f.Description);
    // Fills the function labels through the row-change signal. With no functions the current row
    // stays -1, and Confirm hands that on as the chosen function.
    if (lbFuncs->count() > 0) lbFuncs->setCurrentRow(0);
}

// The row is looked up in the add-in now current in lbPI. No row, or one beyond that add-in's
// functions, empties both labels.
void TFPlugInsList::FunctionChanged(int row)
{
    const int p = lbPI->currentRow();
    if (row < 0 || p < 0 || p >= FList.Count() || row >= int(FList[p].Functions.size())) {
        lDescrF->clear();
        lNameF->clear();
        return;
    }
    const TPlugInsFunction& f = FList[p].Functions[size_t(row)];
    lDescrF->setText(f.Description);
    lNameF->setText(f.Name);
}

void TFPlugInsList::Browse()
{
    const QString path = BrowseFile ? BrowseFile() : QString();
    if (path.isEmpty()) return;
    const QFileInfo file(path);
    // Libraries load from the add-in folder alone: a file elsewhere is refused, not run.
    if (QDir(file.absolutePath()).canonicalPath() != QDir(FList.Folder).canonicalPath()) {
        ShowError(M(MenuText::PlugInOutsideFolder).arg(QDir::toNativeSeparators(FList.Folder)));
        return;
    }
    const QString name = PlugInNameOfFile(file.fileName());
    if (name.isEmpty()) {
        ShowError(M(MenuText::PlugInNotLoaded) + file.fileName());
        return;
    }
    // A library already in the list is just selected, so browsing to it again adds no second row.
    int index = FList.IndexOf(name);
    if (index < 0) {
        TPlugIns* p = FList.Add(name);
        // A failed read is shown, yet the entry stays in FList. Its row is added all the same,
        // because a missing row would shift every later index.
        try {
            p->ReadDescription();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        lbPI->addItem(p->Description);
        index = FList.Count() - 1;
    }
    // Forces a refill even when the row is already current. In that case setCurrentRow raises no
    // signal and the direct call does the work; when the row does change, the signal does it and
    // the direct call returns at the FShown test.
    FShown = -1;
    lbPI->setCurrentRow(index);
    PlugInChanged(index);
    lbPI->setFocus();
}

void TFPlugInsList::About()
{
    const int row = lbPI->currentRow();
    if (row < 0 || row >= FList.Count()) return;
    try {
        FList[row].ShowAbout();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The one place that sets the two chosen indexes; after Cancel both keep their -1.
void TFPlugInsList::Confirm()
{
    ChosenPlugIn = lbPI->currentRow();
    ChosenFunction = lbFuncs->currentRow();
    accept();
}

TFPlugInsAbout::TFPlugInsAbout(const TPlugIns& plugIn, const TPlugInsAboutInfo& info, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FPlugInsAbout"));
    setWindowTitle(M(MenuText::PlugInsAbout));
    lTitle = ValueLabel(this, "lTitle");
    lTitle->setText(plugIn.Description);
    ePath = new QLineEdit(plugIn.FileName, this);
    ePath->setObjectName(QStringLiteral("ePath"));
    ePath->setReadOnly(true);
    lVersion = ValueLabel(this, "lVersion");
    lVersion->setText(QString::number(plugIn.Version));
    lCopyrightInfo = ValueLabel(this, "lCopyrightInfo");
    lCopyrightInfo->setText(info.Info.isEmpty() ? M(MenuText::AboutNoInfo) : info.Info);
    auto* form = new QFormLayout;
    form->addRow(M(MenuText::AboutDescription), lTitle);
    form->addRow(M(MenuText::AboutPath), ePath);
    form->addRow(M(MenuText::AboutVersion), lVersion);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(lCopyrightInfo);
    for (int i = 0; i < 4; ++i) {
        // Object names count from 1: i = 0 gives lAddress1 and i = 3 gives lAddress4. The
        // temporary byte array lives until the call ends, and ValueLabel has copied the name into
        // a QString by then.
        lAddress[i] = ValueLabel(this, QStringLiteral("lAddress%1").arg(i + 1).toLatin1().constData());
        lAddress[i]->setText(info.Address[i]);
        main->addWidget(lAddress[i]);
    }
    bClose = new QPushButton(M(MenuText::AboutClose), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setDefault(true);
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bClose);
    buttons->addStretch();
    main->addLayout(buttons);
    setMinimumWidth(420);
}

void InstallPlugInsForms()
{
    // The two output indexes are written after acceptance alone, so a cancelled dialog leaves the
    // caller's values untouched.
    SetPlugInsListDialog([](TPlugInsList& list, const QString& caption, int& plugIn, int& function) {
        TFPlugInsList dialog(list, caption, MainWindowWidget());
        if (dialog.exec() != QDialog::Accepted) return false;
        plugIn = dialog.ChosenPlugIn;
        function = dialog.ChosenFunction;
        return true;
    });
    SetPlugInsAboutDialog([](const TPlugIns& plugIn, const TPlugInsAboutInfo& info) {
        TFPlugInsAbout dialog(plugIn, info, MainWindowWidget());
        dialog.exec();
    });
}
