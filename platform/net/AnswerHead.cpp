/*
 * Gathers the lines of an answer's head into header fields, one call per line. The field read last
 * waits in pendingField_ between calls and moves into the caller's list when the next line proves
 * not to continue it. One object must therefore see a head's lines in order, up to the empty line
 * that hands over the last field.
 */
#include "platform/net/AnswerHead.h"

#include <algorithm>
#include <string>

namespace pf {

namespace {

std::string trimmedText(std::string_view text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// A field value as received: trimmed, and a bare CR inside it read as a blank (RFC 9112).
std::string fieldValue(std::string_view text) {
    std::string value = trimmedText(text);
    std::replace(value.begin(), value.end(), '\r', ' ');
    return value;
}

}  // namespace

bool AnswerHead::takeLine(std::string_view line, HttpHeaders& headers) {
    if (line.empty()) return false;
    if (line.starts_with("HTTP/")) {
        headers.clear();
        headers.reserve(kUsualFieldCount);
        pendingField_.reset();
        return false;
    }
    const bool continuation = line.front() == ' ' || line.front() == '\t';
    // With no field waiting, such a line goes on below and is read like any other.
    if (continuation && pendingField_) {
        // An obsolete folded line: non-empty parts joined by one blank.
        const std::string part = fieldValue(line);
        std::string& value = pendingField_->value;
        if (!part.empty()) value += value.empty() ? part : " " + part;
        return false;
    }
    // This comes before the test for the empty line, so the head's last field is in the list when
    // true is returned.
    if (pendingField_) {
        headers.add(std::move(pendingField_->name), std::move(pendingField_->value));
        pendingField_.reset();
    }
    if (line == "\r\n" || line == "\n") return true;
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        pendingField_ = HttpHeaders::Field{trimmedText(line.substr(0, colon)), fieldValue(line.substr(colon + 1))};
    }
    return false;
}

int64_t AnswerHead::contentLength(const HttpHeaders& headers) {
    const auto text = headers.value("Content-Length");
    // Eighteen digits reach at most 999,999,999,999,999,999, below the 64-bit limit of about
    // 9.2e18, so stoll cannot throw.
    if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos || text->size() > 18) {
        return -1;
    }
    return std::stoll(std::string(*text));
}

}  // namespace pf
