// Program entry: the application object, the window prompts and the main window.

#include "common/forms/qt_prompts.h"
#include "common/forms/progress_forms.h"
#include "common/message_boxes.h"
#include "fixedassets/forms/main_form.h"
#include "platform/ui/application.h"

#include <QLocale>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    app.SetTitle(QStringLiteral("Dezareri zirod"));
    SetApplicationTitle(app.Title());

    TQtPrompts prompts;
    SetPrompts(&prompts);

    TMainForm form;
    form.show();
    const int rc = app.exec();
    SetPrompts(nullptr);
    return rc;
}
