/*
 * Runs a check of one database's index names that the user can stop, then either says that nothing
 * was found or opens a table form over the findings. The owner key given to the check also
 * restricts the form, so the form shows the rows of that key.
 */
#include "tableforms/forms/index_name_check.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "tableforms/tbl_struct.h"
#include "tableforms/tbl_struct_messages.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

namespace S = TblStructText;

void ShowIndexNameCheck(QObject* owner, const QString& databaseAlias)
{
    TWaitClick& stop = WaitClick();
    // The stop object outlives this call, so the flags of an earlier run are cleared first.
    stop.FStopped = false;
    stop.FKeepWait = false;
    stop.FQuestion = T(S::CheckStopQuestion);
    int found = 0;
    try {
        {
            // This block closes the wait window before a message or the form appears.
            TWaitBox wait(T(S::CheckWait) + databaseAlias, stop.Handler());
            // Messages are pumped at each call so that a click on Stop can arrive; false asks the
            // check to end.
            found = CheckIndexNames(databaseAlias, StructOwnerKey(), [&] {
                GetPrompts().ProcessMessages();
                return !stop.FStopped;
            });
        }
        if (found == 0) {
            InfoBox(ApplicationTitle(), T(S::CheckNothing));
            return;
        }
        TTfInfo info;
        GetTfMan()->LoadInfo(T(S::IndexesAlias), info);
        info.Title = T(S::CheckTitle) + databaseAlias;
        TRestrictInfo& r = info.Restrict;
        r.NumKeyFields = 1;
        r.KeyField[0] = T(S::OwnerField);
        r.NumKeyVals = 1;
        r.KeyVal[0] = StructOwnerKey();
        GetTfMan()->ShowFormOfInfo(owner, info);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
