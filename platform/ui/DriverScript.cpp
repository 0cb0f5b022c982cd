/*
 * Turns the text of a script into a list of steps and later fills the ${name} references in a
 * step's text. parse cuts the text at line feeds and hands the lines to parseLine, which looks up
 * the first word in the keyword table and lets a LineReader fill the step from the rest. The
 * readers answer with a problem text, empty for success, and parseLine turns it into an Error
 * carrying the line number. Parsing checks the form of references but keeps them unexpanded, so
 * one parsed script can run with different values. Checking and expanding share forEachReference
 * and so agree on what a reference is.
 */
#include "platform/ui/DriverScript.h"

#include "platform/foundation/TextUtil.h"

#include <charconv>
#include <cmath>
#include <map>

namespace pf {

namespace {

using Kind = DriverScriptStep::Kind;

// What parseLine needs before it reads an argument: the step's kind and whether an argument must
// be there or must be absent.
struct Keyword {
    Kind kind;
    bool takesArgument;
};

// The transparent comparator std::less<> lets find take a string_view, so looking up a word builds
// no std::string. A new action needs an entry here, a case in LineReader::read and one in the
// runner's runStep.
const std::map<std::string, Keyword, std::less<>>& keywords() {
    static const std::map<std::string, Keyword, std::less<>> table = {
        {"tap", {Kind::Tap, true}},         {"tap-at", {Kind::TapAt, true}}, {"type", {Kind::Type, true}},
        {"drag", {Kind::Drag, true}},       {"pinch", {Kind::Pinch, true}},
        {"return", {Kind::Return, false}},  {"alert", {Kind::Alert, true}},  {"back", {Kind::Back, false}},
        {"wait", {Kind::Wait, true}},       {"png", {Kind::Picture, true}},  {"app", {Kind::LifeCycle, true}},
        {"do", {Kind::HostStep, true}},     {"double-tap", {Kind::DoubleTapAt, true}},
        {"two-finger-tap", {Kind::TwoFingerTap, true}}, {"swipe-page", {Kind::SwipePage, true}},
        {"long-press", {Kind::LongPress, true}},     {"swipe", {Kind::Swipe, true}},
        {"pick", {Kind::Pick, true}},
    };
    return table;
}

const char* const kLifeCycleEvents[] = {"resign-active", "become-active", "background", "foreground",
                                        "memory-warning"};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Also drops '\r' at both ends, so lines ending in CR LF read like lines ending in LF. A '\r'
// inside a line stays and is refused later as a control character. The result points into the
// caller's buffer.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Plain ASCII ranges keep the answer independent of the locale; bytes of multi-byte UTF-8
// characters are not name characters.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Walks the ${name} references of `text`; `visit` gets each name. False on an unclosed or
// empty reference.
template <class Visit>
bool forEachReference(std::string_view text, std::string& out, Visit visit) {
    size_t index = 0;
    while (index < text.size()) {
        // For "a ${x}b" start is 2 and end stops at 5, the '}'. The name is "x", the walk goes on
        // at 6, and the next round appends "b". A '$' without '{' is ordinary text.
        const size_t start = text.find("${", index);
        if (start == std::string_view::npos) {
            out.append(text.substr(index));
            break;
        }
        out.append(text.substr(index, start - index));
        size_t end = start + 2;
        while (end < text.size() && isNameCharacter(text[end])) ++end;
        // Refuses "${}", a name cut off by the end of the text, and a name with another character
        // in it, such as "${a-b}". The size test must come before text[end] is read.
        if (end == start + 2 || end >= text.size() || text[end] != '}') return false;
        // The visitor appends the replacement to `out` itself. When it answers false the walk
        // stops too, and `out` is left holding just the part before that reference.
        if (!visit(std::string(text.substr(start + 2, end - start - 2)), out)) return false;
        index = end + 1;
    }
    return true;
}

// The whole text must be a number: "12px" stops short of `end` and fails, as does empty text.
// from_chars ignores the locale but accepts "inf" and "nan", hence the isfinite test. Both bounds
// are inclusive, and `value` may be changed even when the answer is false.
bool parseNumber(std::string_view text, double& value, double low, double high) {
    const char* end = text.data() + text.size();
    auto [next, status] = std::from_chars(text.data(), end, value);
    return status == std::errc() && next == end && std::isfinite(value) && value >= low && value <= high;
}

// The name becomes a file name in the picture folder. With no slash allowed and no leading '.', it
// can't lead into another folder or be "..".
bool isPictureName(std::string_view name) {
    if (name.empty() || name.size() > DriverScript::kMaxPictureNameBytes || name.front() == '.') return false;
    for (char c : name) {
        if (!isNameCharacter(c) && c != '-' && c != '.') return false;
    }
    return true;
}

bool hasControlCharacter(std::string_view text) {
    // The unsigned type matters: where char is signed, UTF-8 bytes from 0x80 up would be negative
    // and count as below 0x20.
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t') || c == 0x7f) return true;
    }
    return false;
}

// Reads the argument of one line into the step it was given. It holds a reference and a view, so
// the step and the script text must outlive it. The argument arrives trimmed and, for kinds that
// take one, not empty; several readers rely on that. After a problem the step may be half filled,
// and parseLine drops it.
class LineReader {
public:
    LineReader(DriverScriptStep& step, std::string_view argument) : step_(step), argument_(argument) {}

    // Fills the step from the argument; an empty answer means the line is good.
    std::string read() {
        // There is no default case, so a compiler that warns about unhandled enumerators can point
        // at a newly added Kind.
        switch (step_.kind) {
            case Kind::Tap:
            case Kind::LongPress:
            case Kind::Type:
            case Kind::Alert: return readText(argument_);
            case Kind::TapAt: return readPoint("tap-at");
            case Kind::DoubleTapAt: return readPoint("double-tap");
            case Kind::Drag: return readDrag("drag");
            case Kind::TwoFingerTap: return readDrag("two-finger-tap");
            case Kind::SwipePage:
                if (argument_ != "left" && argument_ != "right") return "swipe-page needs left or right";
                step_.text = std::string(argument_);
                return {};
            case Kind::Swipe: return readSwipe();
            case Kind::Pick: return readPick();
            case Kind::Pinch: return readPinch();
            case Kind::Wait: return readWait();
            case Kind::Picture: return readPicture();
            case Kind::LifeCycle: return readEvent();
            case Kind::HostStep: return readHostStep();
            case Kind::Return:
            case Kind::Back: return {};
        }
        return "unknown action";
    }

private:
    std::string readText(std::string_view text) {
        // The walk is used just for its verdict and its output is thrown away. The step keeps the
        // raw text, because values are known first when the script runs.
        std::string ignored;
        if (!forEachReference(text, ignored, [](const std::string&, std::string&) { return true; })) {
            return "a ${ without a name and a closing }";
        }
        step_.text = std::string(text);
        return {};
    }

    std::string readPoint(const std::string& command) {
        std::vector<double> xy;
        if (!readCoordinates(2, xy)) return command + " needs two numbers from 0 to 100000";
        step_.point = Point{xy[0], xy[1]};
        return {};
    }

    std::string readDrag(const std::string& command) {
        std::vector<double> xy;
        if (!readCoordinates(4, xy)) return command + " needs four numbers from 0 to 100000: x1 y1 x2 y2";
        // The same two fields serve two meanings: start and end for a drag, first and second
        // finger for a two-finger tap.
        step_.point = Point{xy[0], xy[1]};
        step_.endPoint = Point{xy[2], xy[3]};
        return {};
    }

    // A direction, then the text of what is swiped.
    std::string readSwipe() {
        const size_t gap = argument_.find_first_of(" \t");
        // With no blank, gap is npos and substr takes the whole argument. "swipe left" therefore
        // passes the direction test and gets the more exact message about the missing text.
        const std::string_view direction = argument_.substr(0, gap);
        if (direction != "left" && direction != "right" && direction != "up" && direction != "down") {
            return "swipe needs left, right, up or down, then a text";
        }
        if (gap == std::string_view::npos) return "swipe needs a text after its direction";
        const std::string problem = readText(trimBlanks(argument_.substr(gap)));
        step_.argument = std::string(direction);
        return problem;
    }

    std::string readPick() {
        // The label is a single word, while the row's text may contain blanks. For "hours 3 9:"
        // labelEnd is 5, rest is "3 9:", columnEnd is 1, so the column is 3 and the text "9:".
        const size_t labelEnd = argument_.find_first_of(" \t");
        const std::string_view rest = labelEnd == std::string_view::npos ? std::string_view{} : trimBlanks(argument_.substr(labelEnd));
        const size_t columnEnd = rest.find_first_of(" \t");
        double column = -1;
        // The order counts: parseNumber limits the column to 0 to 100 before the cast to int64_t,
        // which is undefined for values out of range. Comparing with the cast value refuses
        // fractions such as 2.5.
        if (rest.empty() || columnEnd == std::string_view::npos ||
            !parseNumber(rest.substr(0, columnEnd), column, 0, 100) || column != static_cast<double>(static_cast<int64_t>(column))) {
            return "pick needs a picker's label, a column number and a row's text";
        }
        step_.argument = std::string(argument_.substr(0, labelEnd));
        step_.column = static_cast<int64_t>(column);
        return readText(trimBlanks(rest.substr(columnEnd)));
    }

    std::string readPinch() {
        // parseNumber accepts its lower bound, so a scale of exactly 0 has to be refused
        // separately.
        if (!parseNumber(argument_, step_.scale, 0, DriverScript::kMaxPinchScale) || step_.scale <= 0) {
            return "pinch needs a scale above 0 and at most 100";
        }
        return {};
    }

    // Exactly `count` coordinates separated by blanks.
    bool readCoordinates(size_t count, std::vector<double>& values) {
        std::string_view rest = argument_;
        while (!rest.empty()) {
            const size_t gap = rest.find_first_of(" \t");
            double value = 0;
            // The size test comes first, so a number too many fails at once; too few are caught
            // after the loop. With count 2, "187.5 300" gives both values, while "1 2 3" stops at
            // the "3". `values` must come in empty.
            if (values.size() == count || !parseNumber(rest.substr(0, gap), value, 0, DriverScript::kMaxCoordinate)) {
                return false;
            }
            values.push_back(value);
            rest = gap == std::string_view::npos ? std::string_view() : trimBlanks(rest.substr(gap));
        }
        return values.size() == count;
    }

    std::string readWait() {
        // Since the argument is trimmed, a blank in it means that some text follows. "wait 10 Main
        // menu" gives 10 seconds and the text "Main menu".
        const size_t gap = argument_.find_first_of(" \t");
        if (gap == std::string_view::npos) return "wait needs seconds and a text";
        if (!parseNumber(argument_.substr(0, gap), step_.seconds, 0, DriverScript::kMaxWaitSeconds)) {
            return "wait needs a number of seconds from 0 to 3600 first";
        }
        return readText(trimBlanks(argument_.substr(gap)));
    }

    std::string readPicture() {
        std::string name(argument_);
        // "main-menu" and "main-menu.png" both give the name "main-menu"; the runner adds the
        // extension again. A bare ".png" becomes empty here and is refused by isPictureName.
        if (hasSuffix(name, ".png")) name.resize(name.size() - 4);
        if (!isPictureName(name)) return "a picture name is letters, digits, '_', '-' and '.', not starting with '.'";
        step_.text = name;
        return {};
    }

    std::string readEvent() {
        // The match is exact, including case. A new event also needs a branch in the runner's
        // lifeCycle and a mention in the message below.
        for (const char* event : kLifeCycleEvents) {
            if (argument_ == event) {
                step_.text = event;
                return {};
            }
        }
        return "unknown life-cycle event (resign-active, become-active, background, foreground, memory-warning)";
    }

    std::string readHostStep() {
        const size_t gap = argument_.find_first_of(" \t");
        const std::string_view name = argument_.substr(0, gap);
        for (char c : name) {
            if (!isNameCharacter(c) && c != '-') return "a step name is letters, digits, '_' and '-'";
        }
        step_.text = std::string(name);
        if (gap == std::string_view::npos) return {};
        // readText writes to step_.text, so the argument passes through that field, moves on to
        // step_.argument, and then the name is put back. "do uploads-done 60" ends with text
        // "uploads-done" and argument "60".
        const std::string problem = readText(trimBlanks(argument_.substr(gap)));
        step_.argument = std::move(step_.text);
        step_.text = std::string(name);
        return problem;
    }

    DriverScriptStep& step_;
    std::string_view argument_;
};

bool fail(Error* error, int line, std::string message) {
    if (error) {
        *error = Error{std::string(DriverScript::kErrorDomain), line,
                       line > 0 ? "line " + std::to_string(line) + ": " + message : message, nullptr};
    }
    return false;
}

// Adds one step for a good line and none for a blank line or comment, which also answer true. The
// length limit applies to the raw line, before trimming.
bool parseLine(std::string_view raw, int number, std::vector<DriverScriptStep>& steps, Error* error) {
    if (raw.size() > DriverScript::kMaxLineBytes) return fail(error, number, "the line is too long");
    const std::string_view line = trimBlanks(raw);
    // Comments leave before the control character test, so that test doesn't apply to them. A '#'
    // further along a line is ordinary text.
    if (line.empty() || line.front() == '#') return true;
    if (hasControlCharacter(line)) return fail(error, number, "a control character");
    const size_t gap = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, gap);
    const std::string_view argument = gap == std::string_view::npos ? std::string_view() : trimBlanks(line.substr(gap));
    const auto found = keywords().find(word);
    if (found == keywords().end()) return fail(error, number, "unknown action \"" + std::string(word) + "\"");
    // Equality catches both mistakes: an argument needed but empty (true == true), and one given
    // where none is taken (false == false).
    if (found->second.takesArgument == argument.empty()) {
        return fail(error, number, found->second.takesArgument ? std::string(word) + " needs an argument"
                                                               : std::string(word) + " takes no argument");
    }
    DriverScriptStep step;
    step.kind = found->second.kind;
    step.line = number;
    step.source = std::string(line);
    const std::string problem = LineReader(step, argument).read();
    if (!problem.empty()) return fail(error, number, problem);
    steps.push_back(std::move(step));
    return true;
}

}  // namespace

std::optional<DriverScript> DriverScript::parse(std::string_view text, Error* error) {
    if (text.size() > kMaxScriptBytes) {
        fail(error, 0, "the script is larger than 1 MiB");
        return std::nullopt;
    }
    if (!isValidUtf8(text)) {
        fail(error, 0, "the script is not UTF-8 text");
        return std::nullopt;
    }
    DriverScript script;
    int number = 0;
    size_t start = 0;
    // The bound is inclusive so that the piece after the last line feed, even an empty one, is
    // still read. For "a\nb" the pieces start at 0 and 2, then start becomes 4, past the size of
    // 3, and the loop ends.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        ++number;
        // One bad line gives up the whole script; steps read before it go away with the local
        // object.
        if (!parseLine(text.substr(start, end - start), number, script.steps_, error)) return std::nullopt;
        start = end + 1;
    }
    return script;
}

std::optional<std::string> DriverScript::expand(const std::string& text, const StringMap& values,
                                                std::string* missing) {
    std::string out;
    // Inserted values are not searched again, so a value that itself contains "${b}" ends up in
    // the result as written. `missing` is set for an unknown name but stays untouched when the
    // reference is malformed.
    const bool complete = forEachReference(text, out, [&](const std::string& name, std::string& into) {
        const auto value = values.find(name);
        if (value == values.end()) {
            if (missing) *missing = name;
            return false;
        }
        into += value->second;
        return true;
    });
    if (!complete) return std::nullopt;
    return out;
}

}  // namespace pf
