#pragma once
// How the keyboard behaves for a text input, and ranges of text in UTF-16 units.

#include <cstddef>

namespace pf {

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
                          EmailAddress, DecimalPad, Twitter, WebSearch, ASCIICapableNumberPad };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall, Continue };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class TextAutocorrectionType { Default, No, Yes };

// A range of text counted in UTF-16 code units, as the platform's delegates receive it.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    constexpr size_t end() const { return location + length; }
    constexpr bool operator==(const TextRange&) const = default;
};

struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    TextAutocapitalizationType autocapitalizationType = TextAutocapitalizationType::Sentences;
    TextAutocorrectionType autocorrectionType = TextAutocorrectionType::Default;
    bool secureTextEntry = false;
    bool enablesReturnKeyAutomatically = false;
};

}  // namespace pf
