#pragma once
// The white panel of a form, ruled into N rows by N + 1 lines: line i (tag kFirstLineTag + i)
// lies at i × (height − 1) / N each time the panel gets a frame, so the first line is the top
// edge and the last ends at the bottom edge. Main thread only.

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace qv {

class QVBackView : public pf::View {
public:
    static constexpr int64_t kFirstLineTag = 5000;

    // nullptr for fewer than one row.
    static std::shared_ptr<QVBackView> createNewQVBackView(int64_t lineNumber);

    void setFrame(pf::Rect frame) override;
    // Adds or removes lines at the end; the lines are placed again by the next frame.
    void changeNumber(int64_t lineNumber);

    int64_t lineNumber() const { return lineNumber_; }
    void setLineNumber(int64_t lineNumber) { lineNumber_ = lineNumber; }

private:
    void addLines(int64_t from, int64_t to);

    int64_t lineNumber_ = 0;
    std::recursive_mutex lock_;
};

}  // namespace qv
