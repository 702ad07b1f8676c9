#pragma once
// The protocol window of a comparison of two descriptions: reads, saves, prints and sets the
// font of the protocol, goes on through a series or stops it, and offers "Импорт" of the
// compared description when the comparison found a difference.

#include "common/forms/protocol_forms.h"

#include <functional>

struct TCompareShowArgs;

namespace CompProtText {
inline constexpr char16_t Caption[] = u"Протокол сравнения описаний";
inline constexpr char16_t Import[] = u"Импорт";
inline constexpr char16_t Next[] = u"Дальше";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t Exit[] = u"&Выход";
inline constexpr char16_t FontKey[] = u"COMP_FONT";
inline constexpr char16_t FontCaption[] = u"Шрифт для показа протокола сравнения";
inline constexpr char16_t ImportQuestion[] = u"Вы действительно хотите заменить\nсуществующее описание на новое?";
}  // namespace CompProtText

class TComProtDlg final : public TProtocolWindow {
    Q_OBJECT
public:
    // Modal results besides Accepted (Дальше, Выход) and Rejected (Отмена, Esc in a series,
    // the close box).
    static constexpr int kImportResult = 6;

    explicit TComProtDlg(QWidget* parent = nullptr);

    // The lines, the caption, the buttons by the window flags (bit 0 a series, bit 1 a
    // difference found) and, when given, the file the save dialog proposes.
    void ShowProtocol(const QStringList& lines, const QString& caption, int flags, const QString& fileName);
    // "Импорт" for an administrator only (checked again when pressed), its question showing
    // `details` (what the imported description would run) when they are given.
    void SetImportGuard(std::function<void()> right, const QString& details);
    void ImportBtnClick();

    QPushButton* ImportBtn;
    QPushButton* NextBtn;
    QPushButton* ExitBtn;

protected:
    std::function<void()> importRight_;
    QString importDetails_;
    bool differences_ = false;

    QStringList FileLines() const override;
    void PrintProtocol() override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The window shown modally for one protocol: the user's decision as a run mode.
int RunCompareProtocolWindow(const TCompareShowArgs& args);
