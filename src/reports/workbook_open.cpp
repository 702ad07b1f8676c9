#include "reports/workbook_open.h"

#include "common/app_exception.h"
#include "platform/base/prompts.h"
#include "platform/os/shell_open.h"

#include <QDir>
#include <QFileInfo>

TWorkbookOpen OpenWorkbook(const QString& path)
{
    // A workbook the writer left nowhere on the disk can only be shown in the program's window.
    if (!QFileInfo::exists(path)) return TWorkbookOpen::OwnWindow;
    QString failure;
    if (ShellOpen(path, &failure)) return TWorkbookOpen::Opened;
    const QString text = QString::fromUtf16(WorkbookOpenText::NotOpened).arg(QDir::toNativeSeparators(path), failure) +
                         QString::fromUtf16(WorkbookOpenText::OfferOwnWindow);
    const int answer =
        GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text, mbYes | mbNo, mrYes);
    return answer == mrYes ? TWorkbookOpen::OwnWindow : TWorkbookOpen::Left;
}
