// The calculator's own texts: messages and input prompts (UTF-8).
#pragma once

namespace pixmetra {

inline constexpr const char* kCaptionError = "Fehler";
inline constexpr const char* kMessageFillAllFields = "Bitte füllen Sie alle Felder aus. ";
inline constexpr const char* kMessageChooseMode = "Bitte wählen Sie die bekannten Bilddaten. ";

inline constexpr const char* kPromptInteger = "Geben Sie bitte eine ganze Zahl ein.";
inline constexpr const char* kPromptIntegerRange = "Geben Sie bitte eine ganze Zahl zwischen %1 und %2 ein.";
inline constexpr const char* kPromptReal = "Geben Sie bitte eine Zahl ein.";
inline constexpr const char* kPromptRealRange = "Geben Sie bitte eine Zahl zwischen %1 und %2 ein.";

// A border or loss text that means "none".
inline constexpr const char* kZeroText = "0.00";

}  // namespace pixmetra
