#pragma once
// What the cube asks of its parent screen (the main menu): a tap beside the cube, and the
// image view that shows the title of the face turned to the user.

#include <memory>

namespace pf {
class ImageView;
}  // namespace pf

namespace qv {

class CubeMenuViewDelegate {
public:
    virtual ~CubeMenuViewDelegate() = default;
    virtual void showhideButton() = 0;
    virtual std::shared_ptr<pf::ImageView> faceTitleImage() const = 0;
};

}  // namespace qv
