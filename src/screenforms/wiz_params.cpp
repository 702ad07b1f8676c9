/*
 * Keeps one shared set of designer preferences in memory, mirrors it in the registry and has the
 * open design surfaces repaint when it changes. WizParams builds the shared set on first use, and
 * its constructor runs Load over the member defaults. An edit arrives through ApplyWizParams,
 * which assigns it to the shared set, repaints what OpenSurfaces lists and then saves. Steps pass
 * through ValidStep both when read and when used for snapping, so the divisions there never meet a
 * zero.
 */
#include "screenforms/wiz_params.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "platform/os/registry.h"
#include "screenforms/wiz_messages.h"

#include <algorithm>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// A step the grid painting and the snapping can divide by.
int ValidStep(int step)
{
    return step >= TWizParams::kMinStep && step <= TWizParams::kMaxStep ? step : TWizParams::kDefaultStep;
}

}  // namespace

void TWizOpenSurfaces::Add(TWizGridView* view)
{
    // Null and a view already listed are ignored, so a surface is repainted once per change.
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void TWizOpenSurfaces::Remove(TWizGridView* view) { std::erase(views_, view); }

TWizOpenSurfaces& OpenSurfaces()
{
    static TWizOpenSurfaces surfaces;
    return surfaces;
}

TWizParams::TWizParams() { Load(); }

TWizParams TWizParams::Defaults() { return TWizParams(NoLoad{}); }

void TWizParams::Load()
{
    TRegistry reg;
    if (!reg.OpenKey(T(WizText::RegistryKey), true)) return;
    try {
        ShowGrid = reg.ReadInteger(T(WizText::RegGrid)) != 0;
        AlignToGrid = reg.ReadInteger(T(WizText::RegGridAlign)) != 0;
        GridX = ValidStep(reg.ReadInteger(T(WizText::RegGridX)));
        GridY = ValidStep(reg.ReadInteger(T(WizText::RegGridY)));
        Font = reg.ReadString(T(WizText::RegFont));
        OCButtons = reg.ReadInteger(T(WizText::RegOCButtons)) != 0;
    } catch (const ERegistryException&) {
        // A value missing or of another type: the later ones keep what they had.
    }
}

void TWizParams::Save() const
{
    TRegistry reg;
    if (!reg.OpenKey(T(WizText::RegistryKey), true)) return;
    try {
        reg.WriteInteger(T(WizText::RegGrid), ShowGrid ? 1 : 0);
        reg.WriteInteger(T(WizText::RegGridAlign), AlignToGrid ? 1 : 0);
        reg.WriteInteger(T(WizText::RegGridX), GridX);
        reg.WriteInteger(T(WizText::RegGridY), GridY);
        reg.WriteString(T(WizText::RegFont), Font);
        reg.WriteInteger(T(WizText::RegOCButtons), OCButtons ? 1 : 0);
    } catch (const Exception& e) {
        GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), T(WizText::SaveParamsFailed) + e.Message(), mbOK,
                             mrOk);
    }
}

void TWizParams::Assign(const TWizParams& source)
{
    *this = source;
    // A surface may close itself while another repaints: walk a copy.
    const std::vector<TWizGridView*> views = OpenSurfaces().Items();
    for (TWizGridView* view : views) view->RefreshBase();
}

TWizParams& WizParams()
{
    static TWizParams params;
    return params;
}

void ApplyWizParams(const TWizParams& edited)
{
    // The values take effect before they are written, so a failed write still leaves them in force
    // for this run.
    WizParams().Assign(edited);
    WizParams().Save();
}

TPropHeader SnapRectToGrid(const TPropHeader& rect, const TWizParams& params)
{
    const int gridX = ValidStep(params.GridX);
    const int gridY = ValidStep(params.GridY);
    TPropHeader out = rect;
    const int width = rect.Right - rect.Left;
    const int height = rect.Bottom - rect.Top;
    // With a step of 8, Left 13 and Right 33 become 8 and 28. Left -5 becomes 0, so a negative
    // corner moves right, not left.
    out.Left = gridX * (rect.Left / gridX);
    out.Top = gridY * (rect.Top / gridY);
    out.Right = out.Left + width;
    out.Bottom = out.Top + height;
    return out;
}
