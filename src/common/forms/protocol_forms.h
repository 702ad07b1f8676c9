#pragma once
// The protocol windows: a long operation's log shown modally, printed, saved to a text file
// (UTF-8, lines ended by CR LF) and shown in a font kept as a configuration parameter.
// TCashBookProtocolDlg shows it read-only; TCashProtocol lets it be edited, closes on Esc and
// keeps its size and place.

#include <QDialog>
#include <QFont>
#include <QStringList>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

// Reads (save false) or writes (save true) the font as the text parameter `key`; an empty or
// damaged value changes nothing. A write is for everybody, valid from 01.01.1900 to 07.12.2095;
// false when it was not stored.
bool FontConfigParam(QFont& font, const QString& key, const QString& caption, bool save);

// What a print of strings is given: the lines, the title, the font and the selected text
// (the print dialog offers the selection only when there is one).
struct TPrintStringsJob {
    QStringList Lines;
    QString Title;
    QFont Font;
    QString Selection;
};
void PrintStrings(const TPrintStringsJob& job);
// The printing itself (the print dialog and the preview); tests put their own in its place.
using TPrintStringsRunner = std::function<void(const TPrintStringsJob& job)>;
TPrintStringsRunner SetPrintStringsRunner(TPrintStringsRunner runner);

// The save dialog of the protocol windows: (parent, default name, filter) -> the chosen file,
// empty when cancelled. Tests put their own in its place.
using TProtocolFileChooser = std::function<QString(QWidget* parent, const QString& defaultName, const QString& filter)>;
TProtocolFileChooser SetProtocolFileChooser(TProtocolFileChooser chooser);
// The font dialog: (parent, current font, fixed pitch only, ok) -> the chosen font.
using TProtocolFontChooser = std::function<QFont(QWidget* parent, const QFont& current, bool fixedPitchOnly, bool& ok)>;
TProtocolFontChooser SetProtocolFontChooser(TProtocolFontChooser chooser);
// Asks the installed font dialog.
QFont ChooseProtocolFont(QWidget* parent, const QFont& current, bool fixedPitchOnly, bool& ok);

class TProtocolWindow : public QDialog {
    Q_OBJECT
public:
    // Hides the date line, shows the lines, sets the caption and, when given, the default
    // name of the saved file.
    void SetContent(const QStringList& lines, const QString& caption, const QString& fileName);
    // Appends the text to the date line and shows the lines.
    void SetDateText(const QString& text, const QStringList& lines);

    void SaveBtnClick();
    void PrnBtnClick();
    void bnFontClick();

    bool FixedPitchOnly = false;
    // The width the caller asked for: the window is not widened for its lines.
    bool WidthGiven = false;
    QString FontKey;
    QString FontCaption;

    QWidget* pUp;
    QLabel* Date;
    QPlainTextEdit* Protocol;
    QWidget* pDown;
    QToolButton* PrnBtn;
    QToolButton* SaveBtn;
    QToolButton* bnFont;
    QPushButton* PrintBtn;
    QPushButton* CancelBtn;
    // SaveBtn's tag: 1 after a successful save.
    int SaveTag() const;

protected:
    TProtocolWindow(QWidget* parent, bool editable, const char* name);
    void showEvent(QShowEvent* event) override;
    // Widens the window, within its screen, until its longest line is read without scrolling.
    void FitWidthToLines();
    // The lines a save writes and a print prints.
    virtual QStringList FileLines() const = 0;
    virtual void PrintProtocol() = 0;

    QString FDefaultFile;
    bool FShown = false;
};

class TCashBookProtocolDlg final : public TProtocolWindow {
    Q_OBJECT
public:
    explicit TCashBookProtocolDlg(QWidget* parent = nullptr);

protected:
    QStringList FileLines() const override;
    void PrintProtocol() override;
};

// The window filled and laid out as the options say (TProtocolShowArgs).
void ApplyProtocolArgs(TProtocolWindow& window, const struct TProtocolShowArgs& args);

class TCashProtocol final : public TProtocolWindow {
    Q_OBJECT
public:
    explicit TCashProtocol(QWidget* parent = nullptr);

protected:
    QStringList FileLines() const override;
    void PrintProtocol() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
};
