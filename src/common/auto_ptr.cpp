/*
 * Shows a destructor's exception in an error box: its message, then a tail naming stdk::auto_ptr.
 */
#include "common/auto_ptr.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/common_messages.h"

namespace stdk::detail {

void ShowDestructorFailure(const Exception& e)
{
    ShowError(e.Message() + CommonMessage(CommonText::AutoPtrDestructorTail));
}

}  // namespace stdk::detail
