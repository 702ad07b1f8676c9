/*
 * Shows the program's message, question and folder boxes, all through the object that GetPrompts
 * returns. ShowMsgBox turns button letters into a button set and a default result by way of
 * kLetterSets, and the existence checks ask their question through it. The three plain boxes share
 * PlainBox.
 */
#include "common/message_boxes.h"

#include "common/common_messages.h"
#include "common/prompts.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A zero in `results` marks a place without a button; ShowMsgBox relies on it when it checks the
// default.
struct Letters {
    const char* letters;
    int buttons;
    int results[3];
};

// Button sets by their letters, with the results in the order the buttons are numbered.
constexpr Letters kLetterSets[] = {
    {"O", mbOK, {mrOk, 0, 0}},
    {"OC", mbOK | mbCancel, {mrOk, mrCancel, 0}},
    {"YNC", mbYes | mbNo | mbCancel, {mrYes, mrNo, mrCancel}},
    {"YN", mbYes | mbNo, {mrYes, mrNo, 0}},
};

void PlainBox(TMsgKind kind, const QString& caption, const QString& fallback,
              const QString& text)
{
    Prompts& p = GetPrompts();
    // Nothing here puts the former cursor back after the box, so a caller that still needs another
    // one must set it again.
    p.SetScreenCursor(crDefault);
    p.Message(kind, caption.isEmpty() ? fallback : caption, text, mbOK, mrOk);
}

// A missing path is accepted only by a Yes to the question; with `ask` false it is refused without
// a box. The 2 passed below makes No the default button, so a hasty Enter accepts nothing.
bool CheckExists(bool exists, const QString& path, bool ask, const char16_t* what,
                 const char16_t* caption)
{
    if (exists) return true;
    if (!ask) return false;
    const QString text =
        CommonMessage(what) + path + CommonMessage(CommonText::AcceptInputTail);
    return ShowMsgBox(text, CommonMessage(caption), QStringLiteral("YN"), 2) == mrYes;
}

}  // namespace

int ShowError(const QString& text)
{
    return GetPrompts().Message(TMsgKind::Error, CommonMessage(CommonText::ErrorCaption), text, mbOK,
                                mrOk);
}

int ShowWarning(const QString& text)
{
    return GetPrompts().Message(TMsgKind::Warning, CommonMessage(CommonText::WarningCaption), text,
                                mbOK, mrOk);
}

int ShowMsgBox(const QString& text, const QString& caption, const QString& letters,
               int defaultButton)
{
    const QString up = letters.isEmpty() ? QStringLiteral("YN") : letters.toUpper();
    // The first set, OK alone, serves letters that the table lacks, so `set` is never null.
    const Letters* set = &kLetterSets[0];
    for (const Letters& l : kLetterSets) {
        if (up == QLatin1String(l.letters)) set = &l;
    }
    // "YNC" with 3 gives index 2, Cancel. "YN" with 3 meets the zero there and falls back to the
    // first button, Yes, and so does 4. The bound is tested before the entry is read, because
    // `results` has three places.
    int index = defaultButton <= 0 ? 0 : defaultButton - 1;
    if (index > 2 || set->results[index] == 0) index = 0;
    return GetPrompts().Message(TMsgKind::Confirmation, caption, text, set->buttons,
                                set->results[index]);
}

void ErrorBox(const QString& caption, const QString& text, bool beep)
{
    if (beep) GetPrompts().Beep();
    PlainBox(TMsgKind::Error, caption, CommonMessage(CommonText::ErrorBoxCaption), text);
}

void WarningBox(const QString& caption, const QString& text)
{
    PlainBox(TMsgKind::Warning, caption, CommonMessage(CommonText::WarningBoxCaption), text);
}

void InfoBox(const QString& caption, const QString& text)
{
    PlainBox(TMsgKind::Information, caption, CommonMessage(CommonText::InfoBoxCaption), text);
}

QString SelectFolder(const QString& start, const QString& title)
{
    const QString t =
        title.trimmed().isEmpty() ? CommonMessage(CommonText::SelectFolderTitle) : title;
    try {
        QString path = GetPrompts().SelectFolder(start, t);
        if (path.isEmpty()) return {};
        path = QDir::toNativeSeparators(path);
        // The root of a drive already ends in a separator and must not get a second one.
        if (!path.endsWith(QDir::separator())) path += QDir::separator();
        return path;
    } catch (...) {
        // The picker's failures are not the user's business: nothing was chosen.
        return {};
    }
}

bool CheckFolderExists(const QString& path, bool ask)
{
    return CheckExists(QFileInfo::exists(path), path, ask, CommonText::NoSuchFolder,
                       CommonText::CheckFolderCaption);
}

bool CheckFileExists(const QString& path, bool ask)
{
    return CheckExists(QFileInfo::exists(path), path, ask, CommonText::NoSuchFile,
                       CommonText::CheckFileCaption);
}
