#include "common/main_window.h"

#include "common/seam.h"

#include <utility>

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

namespace {

TMainCloseQuery& CloseQuery()
{
    static TMainCloseQuery query;
    return query;
}

}  // namespace

void SetMainCloseQuery(TMainCloseQuery query) { CloseQuery() = std::move(query); }

bool RunMainCloseQuery() { return !CloseQuery() || CloseQuery()(); }
