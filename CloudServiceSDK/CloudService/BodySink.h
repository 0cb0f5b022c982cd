#pragma once
// Where the bytes of a downloaded piece go as they arrive: straight from the transfer's own
// buffer into their destination (an open file, or memory where the caller asked for memory),
// so that no byte is copied on its way more than once.

#include <cstddef>
#include <cstdint>

namespace qv {

class BodySink {
public:
    virtual ~BodySink() = default;

    // Takes the next bytes of the piece; false when they could not be kept (the transfer then
    // stops).
    virtual bool append(const uint8_t* data, size_t length) = 0;
    // Takes back what the piece received so far: a failed request leaves nothing of it, and a
    // retried one starts the piece again.
    virtual void restart() = 0;
    // The bytes of the piece received so far.
    [[nodiscard]] virtual uint64_t received() const = 0;
};

}  // namespace qv
