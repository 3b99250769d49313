/*
 * Applies each frame's erasures and then its typed UTF-8 text to value, and rewrites the label
 * only if something changed. Text entry begins in OnEnable and ends in OnDisable, so the two must
 * stay paired.
 */
#include "platform/ui/UiTextField.h"

#include <cctype>

#include "platform/core/Input.h"
#include "platform/ui/UiText.h"

std::size_t UiTextField::CharCount(const std::string& s) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: "é" (C3 A9) counts as
    // 1.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

void UiTextField::OnEnable() {
    Input::BeginTextEntry();
    Refresh();
}

void UiTextField::OnDisable() { Input::EndTextEntry(); }

void UiTextField::Update() {
    bool changed = false;
    if (Input::TextErased() > 0) replaceOnType = false;
    for (int i = 0; i < Input::TextErased() && !value.empty(); ++i) {
        while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xC0) == 0x80) value.pop_back();
        if (!value.empty()) value.pop_back();
        changed = true;
    }
    const std::string& typed = Input::TypedText();
    for (std::size_t i = 0; i < typed.size();) {
        unsigned char c = static_cast<unsigned char>(typed[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        std::string ch = typed.substr(i, len);
        i += len;
        if (len == 1 && (c < 0x20 || c == 0x7F)) continue;
        if (replaceOnType) {
            value.clear();
            replaceOnType = false;
        }
        // Checked after the replacement above, so a full field that reads as selected still
        // accepts its first character.
        if (CharCount(value) >= maxChars) break;
        if (upperCase && len == 1) ch[0] = static_cast<char>(std::toupper(c));
        value += ch;
        changed = true;
    }
    if (changed) Refresh();
}

void UiTextField::Refresh() {
    if (label) label->SetText(value + "|");
}
