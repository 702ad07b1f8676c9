#pragma once
// Texts of the personnel file that the accounting side and the document forms both show.

namespace KadryCommonText {
// The caption of the personnel look-up restricted to agents.
inline constexpr char16_t AgentCaption[] = u"Физические лица - агенты";
}  // namespace KadryCommonText
