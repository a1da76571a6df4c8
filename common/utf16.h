// Conversions between the platform's UTF-16 text and the host's UTF-8.
#ifndef TAVRO_UTF16_H
#define TAVRO_UTF16_H

#include <cstddef>
#include <string>
#include <string_view>

// Appends one code point as UTF-8 (the caller gives a valid one).
void AppendUtf8(std::string& out, char32_t codePoint);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string ToUtf16(std::string_view text);
// The text of a NUL-terminated buffer of at most `capacity` units: up to its first
// NUL, or the whole buffer when it holds none.
std::u16string_view BoundedText(const char16_t* text, std::size_t capacity);

#endif
