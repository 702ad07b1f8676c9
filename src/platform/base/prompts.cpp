/*
 * Supplies the behaviour for running without windows: a quiet implementation and the base class's
 * default answers. An implementation must provide Message, InputText and Choose; the base builds
 * several other questions on Message and Choose and answers the rest as not shown or cancelled.
 * GetPrompts and SetPrompts reach the current implementation through one seam that starts with the
 * quiet one.
 */
#include "platform/base/prompts.h"

#include "platform/base/rtl_messages.h"
#include "platform/base/seam.h"

#include <cstdio>

namespace {

// Keeps the wait window's state where no window can be shown.
class MemoryWaitView final : public TWaitView {
public:
    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    void SetCaption(const QString&) override {}
    void SetDetail(const QString&) override {}
    // Only the presence of a handler is kept, for StopVisible; the handler itself is not stored or
    // called.
    void SetStopHandler(TNotifyEvent onStop) override { stop_ = static_cast<bool>(onStop); }
    bool StopVisible() const override { return visible_ && stop_; }
    void BringToFront() override {}
    void TakeFocus() override {}
    void SetOnDeactivate(TNotifyEvent) override {}

private:
    bool visible_ = false;
    bool stop_ = false;
};

class MemoryProgressView final : public TProgressView {
public:
    void SetRange(qint64, qint64) override {}
    void SetPosition(qint64) override {}
    void SetCaption(const QString&) override {}
    void SetText(const QString&) override {}
    void SetVisible(bool) override {}
    // An operation that polls this runs to its end.
    bool Stopped() const override { return false; }
};

class QuietPrompts final : public Prompts {
public:
    int Message(TMsgKind, const QString& caption, const QString& text, int,
                int defaultResult) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
        // Nothing waits for a user, so the caller's defaultResult decides how the operation goes
        // on.
        return defaultResult;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    // The cancelled answer whatever the current index, so the base AskChoice, AskPrintChoice and
    // ChoosePrintForm end cancelled too.
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
};

// Defined before g_prompts, which is built from it, so it is constructed first and destroyed last.
QuietPrompts g_quiet;
TSeam<Prompts> g_prompts(g_quiet);

}  // namespace

Prompts::Prompts() = default;
Prompts::~Prompts() = default;

int Prompts::AskChoice(const TAskChoiceArgs& args)
{
    return Choose(args.caption, args.prompt, args.items, args.defaultIndex);
}

int Prompts::AskPrintChoice(TAskPrintChoiceArgs& args)
{
    return Choose(args.caption, args.prompt, args.items, args.defaultIndex);
}

int Prompts::ChoosePrintForm(const TPrintFormChoiceArgs& args)
{
    QStringList items;
    for (const TPrintFormChoiceArgs::Row& row : args.rows) items << row.alias;
    const int chosen = Choose(args.caption, args.prompt, items, args.selected);
    // The range is tested before the row is read. Items keep the order of rows, so the index fits
    // both: choosing row 1 when its image is 1 returns -1, as a cancel does.
    if (chosen < 0 || chosen >= int(args.rows.size()) || args.rows[size_t(chosen)].image == 1) return -1;
    return chosen;
}

int Prompts::AskNotFound(const QString& text, bool, bool)
{
    // The message only informs; its result is ignored and the answer is nfCancel even where adding
    // or ignoring is enabled.
    Message(TMsgKind::Error, RtlMessage(RtlText::ErrorCaption), text, mbOK, mrOk);
    return nfCancel;
}

bool Prompts::InputPassword(const QString&, const QString&, QString&) { return false; }

int Prompts::SelectDate(TDetailDate*) { return mrNone; }

int Prompts::InputParamValue(TInputParamArgs&) { return mrNone; }

int Prompts::Calculator(double&) { return mrNone; }

// -2 rather than -1, so a caller can tell a list that was never shown from a cancelled one.
int Prompts::SelectFromList(const QStringList&, const QString&, int) { return kListNotShown; }

QString Prompts::SelectFolder(const QString&, const QString&) { return {}; }

QString Prompts::OpenFileName(const TOpenFileArgs&) { return {}; }

void Prompts::ShowProtocol(const QStringList& lines, const QString& caption, const QString&)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(caption));
    for (const QString& line : lines) std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

bool Prompts::ShowProtocolView(const TProtocolShowArgs& args)
{
    // A virtual call, so an implementation that overrides only ShowProtocol receives these lines
    // as well.
    ShowProtocol(args.Lines, args.Caption, args.FileName);
    return false;
}

TWaitView& Prompts::WaitView()
{
    // Made on first use and kept, so later calls see the same visibility and stop state. The
    // reference lasts as long as this object.
    if (!wait_) wait_ = std::make_unique<MemoryWaitView>();
    return *wait_;
}

void Prompts::ProcessMessageWindow(bool, const QString&) {}

std::unique_ptr<TProgressView> Prompts::CreateProgress(bool)
{
    return std::make_unique<MemoryProgressView>();
}

// A reference kept across SetPrompts still names the earlier implementation.
Prompts& GetPrompts() { return g_prompts.Get(); }
Prompts* SetPrompts(Prompts* prompts) { return g_prompts.Set(prompts); }
