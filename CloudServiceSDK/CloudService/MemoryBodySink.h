#pragma once
// A piece appended to a buffer in memory, after what the buffer already held.

#include "CloudServiceSDK/CloudService/BodySink.h"
#include "platform/foundation/Types.h"

namespace qv {

class MemoryBodySink final : public BodySink {
public:
    explicit MemoryBodySink(pf::Bytes& buffer) : buffer_(buffer), start_(buffer.size()) {}

    bool append(const uint8_t* data, size_t length) override {
        buffer_.insert(buffer_.end(), data, data + length);
        return true;
    }
    void restart() override { buffer_.resize(start_); }
    [[nodiscard]] uint64_t received() const override { return buffer_.size() - start_; }

private:
    pf::Bytes& buffer_;
    size_t start_;
};

}  // namespace qv
