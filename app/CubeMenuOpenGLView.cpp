#include "app/CubeMenuOpenGLView.h"

#include "common/SystemHelpers.h"

#include "platform/graphics/Color.h"

namespace qv {

CubeMenuOpenGLView::CubeMenuOpenGLView(pf::Rect frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::black());
}

bool CubeMenuOpenGLView::checkNetworkStatusOnSelect(int64_t face) {
    if (face != kFaceCalendar && face != kFacePhoneBook) return true;
    return showNetworkErrorAlert();
}

}  // namespace qv
