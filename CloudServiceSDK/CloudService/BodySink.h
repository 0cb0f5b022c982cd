#pragma once
// Where the bytes of a downloaded piece go as they arrive: from the transfer's own buffer into
// their destination (an open file, or memory where the caller asked for memory), each byte
// copied on its way at most once.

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
    // Puts what the sink still holds of a piece that arrived whole where it belongs; false when
    // it could not (the piece then failed).
    [[nodiscard]] virtual bool settle() { return true; }
    // The bytes of the piece received so far.
    [[nodiscard]] virtual uint64_t received() const = 0;
};

}  // namespace qv
