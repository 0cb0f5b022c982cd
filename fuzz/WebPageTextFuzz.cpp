// A page's bytes as the web view shows them: any HTML or text gives valid UTF-8 text without a
// crash.

#include "fuzz/FuzzInput.h"
#include "platform/foundation/Utf8.h"
#include "platform/ui/WebPageText.h"

#include <string>

namespace {

bool validUtf8(const std::string& text) {
    for (size_t index = 0; index < text.size();) {
        if (pf::utf8::next(text, index) == pf::utf8::invalid) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = qvfuzz::textOf(data, size);
    qvfuzz::require(validUtf8(pf::WebPageText::fromPlainText(bytes)), "plain text shows as UTF-8");
    qvfuzz::require(validUtf8(pf::WebPageText::fromHtml(bytes)), "a page shows as UTF-8");
    return 0;
}
