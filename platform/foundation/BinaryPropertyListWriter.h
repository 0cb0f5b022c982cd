#pragma once
// Writes Value trees as binary property lists ("bplist00"): header, objects, offset table
// and trailer, readable by BinaryPropertyList and by any other reader of the standard form.
// Persisted queues are rewritten on every change, so this runs in linear time: one pass
// numbers the objects, a second writes them.
//
// Property lists have no null: a null inside a dictionary is left out; a null anywhere
// else, a string or key holding a NUL character, a date that is not finite and nesting
// deeper than maxNesting are refused. Text that is not valid UTF-8 is written with U+FFFD
// in place of each bad byte.

#include "platform/foundation/BinaryPropertyList.h"
#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace pf {

class BinaryPropertyListWriter {
public:
    // Writes some values in another form without a converted copy of the whole tree
    // (keyed archives put markers where property lists have no form).
    class Adapter {
    public:
        virtual ~Adapter() = default;
        // What to write in place of `value`, or nullptr to write it as it is. Called once for
        // each value in the tree; the contents of a replacement are offered in turn, the
        // replacement itself is not. It must live until the write ends.
        virtual const Value* replace(const Value& value) = 0;
    };

    struct Options {
        // Equal strings (keys and values alike), numbers, booleans and dates are stored once
        // and referenced from each use.
        bool shareEqualValues = true;
        Adapter* adapter = nullptr;  // not owned
    };

    // nullopt when the tree has no property-list form; `problem` then says why.
    static std::optional<Bytes> write(const Value& root, std::string* problem = nullptr);
    static std::optional<Bytes> write(const Value& root, const Options& options, std::string* problem = nullptr);

    // The same limit the reader enforces, so whatever is written can be read back.
    static constexpr int maxNesting = BinaryPropertyList::maxNesting;
};

}  // namespace pf
