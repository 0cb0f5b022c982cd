#pragma once
// The search controls of a folder screen's tool bar: a bar that slides in from the right
// over the path bar, its text field, and a cancel button at the right end. The screen keeps
// the search kind and runs the search; this class only opens and closes the bar.
//
//   closed ──open (0.2 s ease-out: path bar fades out, bar slides left, cancel shown)──▶ open
//   open ──close (field gives up the keyboard, the reverse animation, cancel hidden)──▶ closed
//
// Main thread.

#include <functional>
#include <memory>

namespace pf {
class Button;
class TextField;
class TextFieldDelegate;
class View;
}  // namespace pf

namespace qv {

class FolderSearchBar {
public:
    static constexpr double kCancelWidth = 80;
    static constexpr double kBarHeight = 42;
    static constexpr double kFieldInset = 5;
    static constexpr double kSlideSeconds = 0.2;

    // addSearch: the controls go into the tool bar (the screen's width wide); the field's
    // delegate is the screen; the cancel button runs `cancel`.
    FolderSearchBar(pf::View& toolbar, std::weak_ptr<pf::TextFieldDelegate> fieldDelegate,
                    std::function<void()> cancel);

    // byAuthor / byFileName choose the field's placeholder.
    void openSearchBar(pf::View* pathBar, bool byAuthor, bool byFileName);
    // Nothing when the bar is closed.
    void closeSearchBar(pf::View* pathBar);
    [[nodiscard]] bool searchBarShown() const { return shown_; }

    const std::shared_ptr<pf::TextField>& searchTextField() const { return field_; }
    const std::shared_ptr<pf::View>& searchBar() const { return bar_; }
    const std::shared_ptr<pf::Button>& searchCancelButton() const { return cancelButton_; }

private:
    std::shared_ptr<pf::View> bar_;
    std::shared_ptr<pf::TextField> field_;
    std::shared_ptr<pf::Button> cancelButton_;
    bool shown_ = false;
};

}  // namespace qv
