#pragma once
// The anchor of the chat rows' measure: Pango laying a text out in the row's font at the text's
// width in a row of the given width (PangoMeasure).

#include "bench/PangoMeasure.h"
#include "chat/ShowReadMoreModel.h"

namespace qvbench {

class ChatPangoMeasure : public PangoMeasure {
public:
    explicit ChatPangoMeasure(double rowWidth)
        : PangoMeasure(qv::ShowReadMoreModel::textFont(), rowWidth - qv::ShowReadMoreModel::kTextInsetFromRowWidth) {}
};

}  // namespace qvbench
