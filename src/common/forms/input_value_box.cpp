/*
 * Builds a small modal dialog in code, runs it and writes the entered value back only when it was
 * confirmed. The prompt's measured height is worked out first, because the edit, the buttons and
 * the form's size all shift by the same extra amount. The closing checks themselves are those of
 * TKGetForm, reached through ShowModal.
 */
#include "common/forms/input_value_box.h"

#include "common/common_messages.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/kget_form.h"
#include "common/forms/get_messages.h"
#include "common/prompts.h"
#include "common/mvalue.h"

#include <QApplication>
#include <QLabel>

#include <memory>

bool InputValueBox(const QString& prompt, TMValue& value, const QString& caption)
{
    auto form = std::make_unique<TKGetForm>();
    form->setObjectName(QStringLiteral("InputValueBox"));
    form->setWindowTitle(IsBlankText(caption) ? CommonMessage(CommonText::InputValueCaption) : caption);
    form->setFixedSize(287, 97);
    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* label = new QLabel(prompt, form.get());
    label->setObjectName(QStringLiteral("PromptLabel"));
    label->setWordWrap(true);
    label->setGeometry(12, 15, 275, 13);
    // A prompt of several lines grows upward and ends just above the edit; one that would
    // reach above the form's top makes the form taller instead, the edit and the buttons
    // moving down, so its first lines can be read.
    constexpr int kTopMargin = 6;
    // The label's bottom stays at 27, five pixels above the edit, whatever its height. A height of
    // 13 gives top 14 and grow 0. A height of 39 gives top -12 and grow 18, so the label starts at
    // 6, the edit moves to 50 and the form becomes 115 high.
    const int height = std::max(13, label->heightForWidth(275));
    const int top = 15 - (height - 12);
    const int grow = std::max(0, kTopMargin - top);
    label->setGeometry(12, top + grow, 275, height);
    form->setFixedSize(287, 97 + grow);

    auto* edit = new TGetEdit(form.get());
    edit->setObjectName(QStringLiteral("ValueEdit"));
    edit->setGeometry(12, 32 + grow, 264, 20);
    edit->SetValue(value);
    label->setBuddy(edit);

    auto* ok = new TGetButton(GetMessage(GetText::OkText), form.get());
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setGeometry(12, 64 + grow, 75, 25);
    ok->setDefault(true);
    ok->AutoClose = true;
    auto* cancel = new TGetButton(GetMessage(GetText::CancelText), form.get());
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setGeometry(103, 64 + grow, 75, 25);
    cancel->Cancel = true;
    cancel->AutoClose = true;

    edit->setFocus();
    const bool confirmed = form->ShowModal() == mrOk;
    // The caller's value is untouched up to here, so a cancel needs no restoring.
    if (confirmed) value = edit->Value();
    // Handles events still queued after the dialog closed, such as repaints, before the caller
    // goes on; other handlers may therefore run inside this call.
    QCoreApplication::processEvents();
    return confirmed;
}
