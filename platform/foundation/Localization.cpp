/*
 * Finds the text for a key by choosing a string table, which a small hand-written scanner parses
 * from its file. A lookup asks the installed table if there is one, else the first table found
 * among the preferred languages, else the English one. Language names lead to file paths and paths
 * to parsed tables, each step with its own cache. tablesLock guards the installed table and both
 * caches. The helpers that touch them expect it held, and parse() takes no lock, so it can run
 * under it.
 */
#include "platform/foundation/Localization.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Utf8.h"

#include <map>
#include <mutex>

namespace pf {
namespace {

constexpr const char* kLocalizationErrorDomain = "LocalizationErrorDomain";

// Reads the tokens of a .strings file: quoted strings, bare words, '=' and ';'.
class StringsParser {
public:
    // Only a view is kept, so the text must outlive the parser.
    explicit StringsParser(std::string_view text) : text_(text) {}

    // Collects entries until the text ends between two of them. A repeated key keeps its last
    // value. After a failure index_ stays where reading stopped, and line() counts from there.
    std::optional<StringMap> parse(std::string& problem) {
        StringMap table;
        for (;;) {
            if (!skipSpaceAndComments(problem)) return std::nullopt;
            if (atEnd()) return table;
            auto key = token(problem);
            if (!key) return std::nullopt;
            if (!skipSpaceAndComments(problem)) return std::nullopt;
            std::string value = *key;  // "key"; alone means the key is its own text
            if (peek() == '=') {
                ++index_;
                if (!skipSpaceAndComments(problem)) return std::nullopt;
                auto text = token(problem);
                if (!text) return std::nullopt;
                value = *text;
                if (!skipSpaceAndComments(problem)) return std::nullopt;
            }
            // At the end of the text peek() gives '\0', so a last entry without its semicolon
            // fails here too.
            if (peek() != ';') return fail(problem, "expected ';'");
            ++index_;
            table[*key] = value;
        }
    }

    // Counts the newlines before index_, starting at 1. An unterminated comment is reported at the
    // line where it opens, because index_ has not moved past it; an unterminated string is
    // reported at the end of the text.
    size_t line() const {
        size_t count = 1;
        for (size_t i = 0; i < index_ && i < text_.size(); ++i) count += text_[i] == '\n';
        return count;
    }

private:
    bool atEnd() const { return index_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[index_]; }

    std::nullopt_t fail(std::string& problem, const char* what) {
        problem = what;
        return std::nullopt;
    }

    bool skipSpaceAndComments(std::string& problem) {
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++index_;
            } else if (text_.substr(index_, 2) == "//") {
                size_t end = text_.find('\n', index_);
                index_ = end == std::string_view::npos ? text_.size() : end;
            } else if (text_.substr(index_, 2) == "/*") {
                size_t end = text_.find("*/", index_ + 2);
                if (end == std::string_view::npos) {
                    problem = "unterminated comment";
                    return false;
                }
                index_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // White space, quotes, '=' and ';' are left out, and that is what ends a bare word. A slash is
    // allowed, so "a//b" is one word: comments are recognised only between tokens.
    static bool isBareCharacter(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '-' || c == '$' || c == '/' || c == ':';
    }

    std::optional<std::string> token(std::string& problem) {
        if (peek() == '"') return quoted(problem);
        size_t start = index_;
        while (!atEnd() && isBareCharacter(peek())) ++index_;
        if (start == index_) return fail(problem, "expected a quoted string");
        return std::string(text_.substr(start, index_ - start));
    }

    // Moves index_ past the characters it reads, including one that turns out not to be a digit; a
    // caller that wants to carry on after a failure has to restore it.
    std::optional<int32_t> hexDigits(int count) {
        if (index_ + static_cast<size_t>(count) > text_.size()) return std::nullopt;
        int32_t value = 0;
        for (int i = 0; i < count; ++i) {
            char c = text_[index_++];
            int digit = (c >= '0' && c <= '9') ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        return value;
    }

    // \uXXXX, combining a surrogate pair written as two escapes.
    bool unicodeEscape(std::string& out, std::string& problem) {
        auto unit = hexDigits(4);
        if (!unit) {
            problem = "bad \\u escape";
            return false;
        }
        int32_t codePoint = *unit;
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF &&
            (text_.substr(index_, 2) == "\\u" || text_.substr(index_, 2) == "\\U")) {
            size_t saved = index_;
            index_ += 2;
            auto low = hexDigits(4);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*low - 0xDC00);
            } else {
                index_ = saved;
            }
        }
        utf8::append(out, codePoint);
        return true;
    }

    std::optional<std::string> quoted(std::string& problem) {
        ++index_;  // opening quote
        std::string out;
        while (!atEnd()) {
            char c = text_[index_++];
            if (c == '"') return out;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // A backslash as the very last character has nothing to escape and counts as an
            // unterminated string.
            if (atEnd()) break;
            char escaped = text_[index_++];
            switch (escaped) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case 'U':
            case 'u':
                if (!unicodeEscape(out, problem)) return std::nullopt;
                break;
            default: out.push_back(escaped); break;  // \" \\ \' and the like
            }
        }
        return fail(problem, "unterminated string");
    }

    std::string_view text_;
    size_t index_ = 0;
};

std::mutex tablesLock;
std::optional<StringMap> installedTable;
std::map<std::string, std::optional<StringMap>> loadedTables;  // by file path; nullopt = unreadable

// The table in a file, loaded once. Caller holds tablesLock.
const StringMap* tableAt(const std::string& path) {
    // A file that cannot be read or parsed is remembered as well, so it is not opened again before
    // clearTable(). Map elements stay in place when others are added, so a returned pointer holds
    // until the cache is cleared.
    auto it = loadedTables.find(path);
    if (it == loadedTables.end()) {
        std::optional<StringMap> table;
        if (auto text = FileUtil::readText(path)) table = Localization::parse(*text);
        it = loadedTables.emplace(path, std::move(table)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// "zh-Hans-CN" → "zh-Hans-CN", "zh-Hans", "zh".
std::vector<std::string> languageCandidates(const std::string& tag) {
    std::vector<std::string> candidates;
    std::string current = tag;
    while (!current.empty()) {
        candidates.push_back(current);
        // An underscore separates as well as a dash, so "ja_JP" also falls back to "ja". An empty
        // tag gives no candidates.
        size_t dash = current.find_last_of("-_");
        if (dash == std::string::npos) break;
        current = current.substr(0, dash);
    }
    return candidates;
}

// Where each language's table is (nullopt: the bundle has none), by the bundle's resources
// folder and the language: the bundle's files do not change while the process runs, so a
// lookup does not ask the file system each time. Caller holds tablesLock.
std::map<std::string, std::optional<std::string>> tablePaths;

const StringMap* tableForLanguage(const std::string& language) {
    const std::string name = "strings/" + language + ".strings";
    // The resources folder is part of the key, so a different folder gets entries of its own
    // instead of stale paths.
    const std::string key = Bundle::main().resourcesPath() + '\n' + name;
    auto found = tablePaths.find(key);
    if (found == tablePaths.end()) found = tablePaths.emplace(key, Bundle::main().pathForResource(name)).first;
    return found->second ? tableAt(*found->second) : nullptr;
}

// Settles on a table without looking at the key: for "fr-CA", "ja" it tries fr-CA, fr, then ja,
// and stops at the first that loads. A key missing there is not sought in the later languages.
const StringMap* preferredTable() {
    for (const std::string& language : Locale::preferredLanguages()) {
        for (const std::string& candidate : languageCandidates(language)) {
            if (const StringMap* table = tableForLanguage(candidate)) return table;
        }
    }
    return nullptr;
}

// Returns a copy, so the text stays valid once the lock is released and the caches are cleared.
std::optional<std::string> lookUp(const StringMap* table, const std::string& key) {
    if (!table) return std::nullopt;
    auto it = table->find(key);
    if (it == table->end()) return std::nullopt;
    return it->second;
}

}  // namespace

std::string localized(const std::string& key) { return Localization::localizedString(key); }

std::string Localization::localizedString(const std::string& key) {
    std::lock_guard guard(tablesLock);
    // An installed table stands alone: a key it lacks shows as itself, without a try at the
    // languages or "en". Even an empty table counts as installed.
    if (installedTable) return lookUp(&*installedTable, key).value_or(key);
    if (auto text = lookUp(preferredTable(), key)) return *text;
    if (auto text = lookUp(tableForLanguage("en"), key)) return *text;
    return key;
}

void Localization::setTable(StringMap table) {
    std::lock_guard guard(tablesLock);
    installedTable = std::move(table);
}

// Reads and parses before anything is replaced, so on failure the table in use stays. The lock is
// left to setTable(), since the mutex is not recursive.
bool Localization::loadFile(const std::string& path, Error* error) {
    auto text = FileUtil::readText(path, error);
    if (!text) return false;
    auto table = parse(*text, error);
    if (!table) return false;
    setTable(std::move(*table));
    return true;
}

// Dropping both caches along with the installed table makes the next lookup search for the files
// and read them again.
void Localization::clearTable() {
    std::lock_guard guard(tablesLock);
    installedTable.reset();
    loadedTables.clear();
    tablePaths.clear();
}

std::optional<StringMap> Localization::parse(const std::string& text, Error* error) {
    StringsParser parser(text);
    std::string problem;
    auto table = parser.parse(problem);
    if (!table && error) {
        *error = Error{kLocalizationErrorDomain, 1, "line " + std::to_string(parser.line()) + ": " + problem, nullptr};
    }
    return table;
}

}  // namespace pf
