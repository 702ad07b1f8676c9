#pragma once
// The database configuration store's own texts, each kept once.

namespace ConfigDbText {

extern const char* const kCacheLacksData;
extern const char* const kNotSupported;
extern const char* const kNoBinaryRead;
extern const char* const kConfigurationNotFound;  // + name + kNotFoundEnd
extern const char* const kMetadataNotFound;       // + name + kMetadataNotFoundEnd
extern const char* const kNotFoundEnd;
extern const char* const kMetadataNotFoundEnd;
extern const char* const kCreatedAutomatically;
extern const char* const kNotANumber;  // + text + kNotANumberEnd
extern const char* const kNotANumberEnd;
extern const char* const kNoIdService;

}  // namespace ConfigDbText
