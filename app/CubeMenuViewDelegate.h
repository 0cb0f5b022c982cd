#pragma once
// What the cube asks of its parent screen (the main menu): a tap beside the cube, the image
// view that shows the title of the face turned to the user, and what to do when the cube's GL
// context, made in the background, never came.

#include <memory>
#include <string>

namespace pf {
class ImageView;
}  // namespace pf

namespace qv {

class CubeMenuViewDelegate {
public:
    virtual ~CubeMenuViewDelegate() = default;
    virtual void showhideButton() = 0;
    virtual std::shared_ptr<pf::ImageView> faceTitleImage() const = 0;
    virtual void cubeCannotDraw(const std::string& why) = 0;
};

}  // namespace qv
