#include "common/main_window.h"

#include "common/seam.h"

namespace {

TMainWindowIface& MainWindowSeamRef()
{
    static TMainWindowIface none;
    return none;
}

TSeam<TMainWindowIface>& MainWindowSeam()
{
    static TSeam<TMainWindowIface> seam(MainWindowSeamRef());
    return seam;
}

}  // namespace

TMainWindowIface& MainWindow() { return MainWindowSeam().Get(); }

TMainWindowIface* SetMainWindow(TMainWindowIface* window) { return MainWindowSeam().Set(window); }
